// The QVO job file: a job line, then one record per block in list order.
#include <cstring>
#include <string>

#include "job/ImageBlock.h"
#include "job/JobFileFormat.h"
#include "job/JobSettings.h"
#include "job/LayoutType.h"

namespace {

void WriteLine(std::FILE* stream, const char* key, const std::string& value)
{
    std::fputs(key, stream);
    std::fputs(value.c_str(), stream);
    std::fputs(kJobLineEnd, stream);
}

bool IsControlCode(char code)
{
    return code == 'F' || code == 'M' || code == 'P' || code == 'S';
}

}  // namespace

void ImageBlock::WriteJobRecord(int blockNumber, std::FILE* stream)
{
    WriteLine(stream, "Block_no=", FormatJobInt(blockNumber));
    WriteLine(stream, "x_center=", FormatJobNumber(center.x + global_offset_x));
    WriteLine(stream, "y_center=", FormatJobNumber(center.y + global_offset_y));
    WriteLine(stream, "vac_time=", FormatJobInt(vac_time));
    WriteLine(stream, "exp_time=", FormatJobInt(exp_time));
    WriteLine(stream, "x_step..=", FormatJobNumber(step.x));
    WriteLine(stream, "y_step..=", FormatJobNumber(step.y));
    WriteLine(stream, "x_size..=", FormatJobNumber(x_size));
    WriteLine(stream, "y_size..=", FormatJobNumber(y_size));
    WriteLine(stream, "no_x_steps..=", FormatJobInt(no_x_steps));
    WriteLine(stream, "no_y_steps..=", FormatJobInt(no_y_steps));
    WriteLine(stream, "sequence..=", sequence == 2 ? "Y" : "X");
    for (int slot = 0; slot < 8; ++slot) {
        plate.index3 = slot % plate.size3;
        plate.SelectCell();
        const char code = *plate.cell;
        if (IsControlCode(code))
            WriteLine(stream, "xcontrol.=", FormatJobInt(slot) + ",1,1," + code);
    }
    WriteLine(stream, "***", "");
    std::fputs(kJobLineEnd, stream);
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
    WriteLine(stream, "Job..=", jobName);

    int number = 1;
    for (Rewind(); GetCurrent() != nullptr; MoveNext())
        GetCurrent()->WriteJobRecord(number++, stream);

    current = cursor;
}
