// The QVO job file: a job line, then one record per block in list order.
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "job/ImageBlock.h"
#include "job/JobFileFormat.h"
#include "job/JobSettings.h"
#include "job/LayoutType.h"
#include "platform/Files.h"

namespace {

// Every record is built in memory and handed to the stream in large pieces:
// a job of a few hundred thousand blocks would otherwise cost millions of
// calls into the C library.
class JobText {
public:
    // Room for the longest record: twelve lines of key and number, eight
    // control lines and the end mark.
    static constexpr std::size_t kRecordRoom = 1024;

    // digits: significant digits of every number with a fraction.
    JobText(char* buffer, std::size_t size, int digits) : buffer_(buffer), size_(size), digits_(digits) {}

    template <std::size_t N>
    void Key(const char (&key)[N])
    {
        std::memcpy(buffer_ + used_, key, N - 1);
        used_ += N - 1;
    }
    // The numbers of one line across the records: steps and sizes are
    // mostly the same in every block and a column shares its x, so the text
    // of the value last written on that line is kept. The text is a function
    // of the value's bits alone.
    enum Field { kX, kY, kStepX, kStepY, kSizeX, kSizeY, kFields };
    void Number(Field field, double value)
    {
        Memo& memo = memos_[field];
        const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
        if (!memo.valid || memo.bits != bits) {
            memo.length = FormatJobNumberTo(value, digits_, memo.text);
            memo.bits = bits;
            memo.valid = true;
        }
        std::memcpy(buffer_ + used_, memo.text, kJobNumberRoom);
        used_ += memo.length;
    }
    void Int(int value) { used_ += FormatJobIntTo(value, buffer_ + used_); }
    void Char(char c) { buffer_[used_++] = c; }
    void LineEnd() { Key("\r\n"); }

    bool RoomForRecord() const { return size_ - used_ >= kRecordRoom; }
    void WriteTo(std::FILE* stream)
    {
        if (used_ > 0)
            std::fwrite(buffer_, 1, used_, stream);
        used_ = 0;
    }

private:
    struct Memo {
        bool valid = false;
        std::uint64_t bits = 0;
        std::size_t length = 0;
        char text[kJobNumberRoom] = {};  // copied whole: one fixed-size move
    };
    Memo memos_[kFields];
    char* buffer_;
    std::size_t size_;
    std::size_t used_ = 0;
    int digits_;
};

bool IsControlCode(char code)
{
    return code == 'F' || code == 'M' || code == 'P' || code == 'S';
}

void AppendRecord(ImageBlock& block, int blockNumber, JobText& out)
{
    out.Key("Block_no=");
    out.Int(blockNumber);
    out.LineEnd();
    out.Key("x_center=");
    out.Number(JobText::kX, block.center.x + global_offset_x);
    out.LineEnd();
    out.Key("y_center=");
    out.Number(JobText::kY, block.center.y + global_offset_y);
    out.LineEnd();
    out.Key("vac_time=");
    out.Int(block.vac_time);
    out.LineEnd();
    out.Key("exp_time=");
    out.Int(block.exp_time);
    out.LineEnd();
    out.Key("x_step..=");
    out.Number(JobText::kStepX, block.step.x);
    out.LineEnd();
    out.Key("y_step..=");
    out.Number(JobText::kStepY, block.step.y);
    out.LineEnd();
    out.Key("x_size..=");
    out.Number(JobText::kSizeX, block.x_size);
    out.LineEnd();
    out.Key("y_size..=");
    out.Number(JobText::kSizeY, block.y_size);
    out.LineEnd();
    out.Key("no_x_steps..=");
    out.Int(block.no_x_steps);
    out.LineEnd();
    out.Key("no_y_steps..=");
    out.Int(block.no_y_steps);
    out.LineEnd();
    out.Key("sequence..=");
    out.Char(block.sequence == 2 ? 'Y' : 'X');
    out.LineEnd();
    Plate& plate = block.plate;
    for (int slot = 0; slot < 8; ++slot) {
        plate.index3 = slot % plate.size3;
        plate.SelectCell();
        const char code = *plate.cell;
        if (IsControlCode(code)) {
            out.Key("xcontrol.=");
            out.Int(slot);
            out.Key(",1,1,");
            out.Char(code);
            out.LineEnd();
        }
    }
    out.Key("***");
    out.LineEnd();
    out.LineEnd();
}

}  // namespace

void ImageBlock::WriteJobRecord(int blockNumber, std::FILE* stream)
{
    char buffer[JobText::kRecordRoom];
    JobText text(buffer, sizeof buffer, job_digits);
    AppendRecord(*this, blockNumber, text);
    text.WriteTo(stream);
}

void LayoutType::WriteJob(const char* jobPath, std::FILE* stream)
{
    ImageBlock* const cursor = current;

    // The job name is the path without what follows its last dot, even when
    // that dot is in a folder name: the machine has always been given that.
    std::string jobName = jobPath;
    const std::size_t dot = jobName.rfind('.');
    if (dot != std::string::npos)
        jobName.resize(dot);
    std::fputs("Job..=", stream);
    std::fputs(jobName.c_str(), stream);
    std::fputs(kJobLineEnd, stream);

    // Records go out a MiB at a time, and the disk is set to work on each
    // MiB while the next is built: a safe save's sync at the end then finds
    // almost nothing left to wait for.
    constexpr std::size_t kPiece = std::size_t{1} << 20;
    const std::unique_ptr<char[]> buffer(new char[kPiece]);
    JobText text(buffer.get(), kPiece, job_digits);
    int number = 1;
    for (Rewind(); GetCurrent() != nullptr; MoveNext()) {
        if (!text.RoomForRecord()) {
            text.WriteTo(stream);
            StartWriteback(stream);
        }
        AppendRecord(*GetCurrent(), number++, text);
    }
    text.WriteTo(stream);

    current = cursor;
}
