// Opening and closing a drawing, and the walk over its preamble.
#include "dxf/DxfReader.h"
#include "dxf/ErrorLog.h"
#include "platform/Files.h"

namespace {

// The log shows the count of the reader that last opened a drawing. When
// that reader goes, its final count stays on show from here.
const DxfReader* g_publisher = nullptr;
std::int64_t g_finalCount = 0;

}  // namespace

DxfReader::DxfReader(const char* path)
{
    // Binary on every system: a Ctrl-Z byte is read on as on Linux, and "\r"
    // before "\n" is handled by the token reader. A folder is no drawing: it
    // is treated as a file that cannot be opened, without section reports.
    std::FILE* file = path != nullptr ? OpenFileForReading(path) : nullptr;
    openedByPath_ = file != nullptr;
    Open(file, true);
}

DxfReader::DxfReader(std::FILE* stream, SideReading) : file_(stream), owns_(true)
{}

DxfReader::DxfReader(std::FILE* stream, bool owns)
{
    Open(stream, owns);
}

DxfReader::~DxfReader()
{
    Close();
    if (g_publisher == this) {
        g_finalCount = lines_;
        SetSourceLineCounter(&g_finalCount);
        g_publisher = nullptr;
    }
}

void DxfReader::Open(std::FILE* stream, bool owns)
{
    file_ = stream;
    owns_ = owns;
    if (file_ == nullptr)
        return;  // no report: the caller asks IsOpen
    lines_ = 0;
    entitiesComplete_ = false;
    entitiesHeadingFound_ = false;
    g_publisher = this;
    SetSourceLineCounter(&lines_);
    ReadPreamble();
}

bool DxfReader::IsOpen() const
{
    return file_ != nullptr;
}

void DxfReader::Close()
{
    if (file_ != nullptr && owns_)
        std::fclose(file_);
    file_ = nullptr;
    buf_.reset();
    bufPos_ = 0;
    bufLen_ = 0;
}

DxfReader::DxfReader(std::FILE* stream, bool owns, std::size_t bufferSize)
{
    bufSize_ = bufferSize;
    Open(stream, owns);
}

bool DxfReader::FindEntitiesHeading()
{
    entitiesHeadingFound_ = ReadEntitiesStart() == 0;
    return entitiesHeadingFound_;
}

// Each step runs from wherever the one before left the file, so one broken
// section costs one box and the entities after it are still found.
//
// The log names each report by its source line, and logs of one drawing are
// compared across releases: these four reports keep the lines the released
// reader gave them (74, 76, 78, 80), whatever comes before them in this file.
// Keep this function last, so the numbering it sets touches nothing else.
#line 71
void DxfReader::ReadPreamble()
{
    if (ReadHeader() != 0)
        LOG_PROBLEM(1, "Bad Header Section");
    if (ReadTables() != 0)
        LOG_PROBLEM(1, "Bad Tables Section");
    if (ReadBlocks() != 0)
        LOG_PROBLEM(1, "Bad Blocks Section");
    if (!FindEntitiesHeading())
        LOG_PROBLEM(1, "Bad Entities Section");
}
