// The QVO job file: a job line, then one record per block in list order.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "job/JobFileWriter.h"

#include "job/ImageBlock.h"
#include "job/JobChecks.h"
#include "job/JobFileFormat.h"
#include "job/JobSettings.h"
#include "job/LayoutType.h"
#include "platform/Files.h"

namespace {

template <std::size_t N>
void Put(char*& at, const char (&text)[N])
{
    std::memcpy(at, text, N - 1);
    at += N - 1;
}

void PutInt(char*& at, int value)
{
    at += FormatJobIntTo(value, at);
}

// The number texts of a job, remembered by the value's bits (the text is a
// function of them alone): a job repeats its positions (a column shares its
// x, the columns of an array their ys) and nearly all its steps and sizes.
class NumberTexts {
public:
    struct Entry {
        std::uint64_t bits = 0;
        std::uint32_t length = 0;  // 0: empty (a number text has four characters at least)
        bool readBackKnown = false;
        double readBack = 0.0;
        char text[kJobNumberRoom] = {};
    };

    explicit NumberTexts(int digits) : digits_(digits), entries_(new Entry[kEntries]) {}
    // The entry stays valid until the next Put.
    Entry& Put(char*& at, double value)
    {
        const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
        Entry& e = entries_[(bits * 0x9E3779B97F4A7C15u) >> (64 - kEntryBits)];
        if (e.length == 0 || e.bits != bits) {
            e.length = static_cast<std::uint32_t>(FormatJobNumberTo(value, digits_, e.text));
            e.bits = bits;
            e.readBackKnown = false;
        }
        std::memcpy(at, e.text, kJobNumberRoom);  // one fixed-size move
        at += e.length;
        return e;
    }
    // What the text of the entry reads back as.
    static double ReadBack(Entry& e)
    {
        if (!e.readBackKnown) {
            e.readBack = ReadBackJobText(e.text, e.length);
            e.readBackKnown = true;
        }
        return e.readBack;
    }

private:
    static constexpr int kEntryBits = 12;
    static constexpr std::size_t kEntries = std::size_t{1} << kEntryBits;
    int digits_;
    std::unique_ptr<Entry[]> entries_;
};

bool IsControlCode(char code)
{
    return code == 'F' || code == 'M' || code == 'P' || code == 'S';
}

// Everything of a record after its position: the block's own settings, the
// same in nearly every block of a job.
struct TailKey {
    int vacTime, expTime;
    std::uint64_t stepX, stepY, sizeX, sizeY;
    int xSteps, ySteps;
    bool sequenceY;
    char codes[8];
    bool operator==(const TailKey&) const = default;
};

// Builds records in memory and hands them to the stream in large pieces: a
// job of a few hundred thousand blocks would otherwise cost millions of
// calls into the C library.
class JobText {
public:
    // Room for the longest record: twelve lines of key and number, eight
    // control lines and the end mark.
    static constexpr std::size_t kRecordRoom = 1024;

    // digits: significant digits of every number with a fraction.
    JobText(char* buffer, std::size_t size, int digits) : buffer_(buffer), size_(size), numbers_(digits) {}

    // checks, unless null, is given the block's position as written.
    void Append(ImageBlock& block, int blockNumber, JobCheckCollector* checks = nullptr);

    bool RoomForRecord() const { return size_ - used_ >= kRecordRoom; }
    void WriteTo(std::FILE* stream)
    {
        if (used_ > 0)
            std::fwrite(buffer_, 1, used_, stream);
        used_ = 0;
    }

private:
    static constexpr std::size_t kTailRoom = 512;
    void MakeTail(const ImageBlock& block, const TailKey& key);

    char* buffer_;
    std::size_t size_;
    std::size_t used_ = 0;
    NumberTexts numbers_;
    bool tailValid_ = false;
    TailKey tailKey_{};
    std::size_t tailLength_ = 0;
    char tail_[kTailRoom];
};

void JobText::MakeTail(const ImageBlock& block, const TailKey& key)
{
    char* at = tail_;
    Put(at, "vac_time=");
    PutInt(at, block.vac_time);
    Put(at, "\r\nexp_time=");
    PutInt(at, block.exp_time);
    Put(at, "\r\nx_step..=");
    numbers_.Put(at, block.step.x);
    Put(at, "\r\ny_step..=");
    numbers_.Put(at, block.step.y);
    Put(at, "\r\nx_size..=");
    numbers_.Put(at, block.x_size);
    Put(at, "\r\ny_size..=");
    numbers_.Put(at, block.y_size);
    Put(at, "\r\nno_x_steps..=");
    PutInt(at, block.no_x_steps);
    Put(at, "\r\nno_y_steps..=");
    PutInt(at, block.no_y_steps);
    Put(at, "\r\nsequence..=");
    *at++ = key.sequenceY ? 'Y' : 'X';
    Put(at, "\r\n");
    for (int slot = 0; slot < 8; ++slot) {
        if (IsControlCode(key.codes[slot])) {
            Put(at, "xcontrol.=");
            *at++ = static_cast<char>('0' + slot);
            Put(at, ",1,1,");
            *at++ = key.codes[slot];
            Put(at, "\r\n");
        }
    }
    Put(at, "***\r\n\r\n");
    tailLength_ = static_cast<std::size_t>(at - tail_);
    tailKey_ = key;
    tailValid_ = true;
}

void JobText::Append(ImageBlock& block, int blockNumber, JobCheckCollector* checks)
{
    char* at = buffer_ + used_;
    Put(at, "Block_no=");
    PutInt(at, blockNumber);
    Put(at, "\r\nx_center=");
    const Point intended(block.center.x + global_offset_x, block.center.y + global_offset_y);
    NumberTexts::Entry& x = numbers_.Put(at, intended.x);
    const double writtenX = checks != nullptr ? NumberTexts::ReadBack(x) : 0.0;
    Put(at, "\r\ny_center=");
    NumberTexts::Entry& y = numbers_.Put(at, intended.y);
    if (checks != nullptr)
        checks->Add(blockNumber, intended, Point(writtenX, NumberTexts::ReadBack(y)));
    Put(at, "\r\n");

    // The control codes of the eight slots, the plate's current cell left
    // on the last slot as selecting each in turn leaves it.
    Plate& plate = block.plate;
    TailKey key{block.vac_time,
                block.exp_time,
                std::bit_cast<std::uint64_t>(block.step.x),
                std::bit_cast<std::uint64_t>(block.step.y),
                std::bit_cast<std::uint64_t>(block.x_size),
                std::bit_cast<std::uint64_t>(block.y_size),
                block.no_x_steps,
                block.no_y_steps,
                block.sequence == 2,
                {}};
    // Plate::SelectCell's cell, with the row it lies in computed once.
    const int size3 = plate.size3;
    char* const row = plate.cells + ((plate.index1 * plate.size2) + plate.index2) * size3;
    for (int slot = 0; slot < 8; ++slot)
        key.codes[slot] = row[slot % size3];
    plate.index3 = 7 % size3;
    plate.cell = row + plate.index3;
    if (!tailValid_ || !(key == tailKey_))
        MakeTail(block, key);
    std::memcpy(at, tail_, tailLength_);
    used_ = static_cast<std::size_t>(at + tailLength_ - buffer_);
}

}  // namespace

void ImageBlock::WriteJobRecord(int blockNumber, std::FILE* stream)
{
    char buffer[JobText::kRecordRoom];
    JobText text(buffer, sizeof buffer, job_digits);
    text.Append(*this, blockNumber);
    text.WriteTo(stream);
}

void LayoutType::WriteJob(const char* jobPath, std::FILE* stream)
{
    WriteJobFile(*this, jobPath, stream, nullptr);
}

void WriteJobFile(LayoutType& layout, const char* jobPath, std::FILE* stream, JobCheckCollector* checks)
{
    // The checks read back the texts the job holds: at another digit count
    // they take a walk of their own.
    JobCheckCollector* const fed =
        checks != nullptr && checks->Digits() == std::clamp(job_digits, kJobDigitsMin, kJobDigitsMax) ? checks
                                                                                                      : nullptr;
    ImageBlock* const cursor = layout.current;

    // The job name is the path without what follows its last dot, even when
    // that dot is in a folder name: the machine has always been given that.
    std::string jobName = jobPath;
    const std::size_t dot = jobName.rfind('.');
    if (dot != std::string::npos)
        jobName.resize(dot);
    std::fputs("Job..=", stream);
    std::fputs(jobName.c_str(), stream);
    std::fputs(kJobLineEnd, stream);

    // Records are built in a buffer that stays in the processor's cache
    // while the C library copies it out, and the disk is set to work on each
    // MiB while the next is built: a safe save's sync at the end then finds
    // almost nothing left to wait for.
    constexpr std::size_t kPiece = std::size_t{256} << 10;
    constexpr int kPiecesPerWriteback = 4;
    const std::unique_ptr<char[]> buffer(new char[kPiece]);
    JobText text(buffer.get(), kPiece, job_digits);
    int number = 1;
    int pieces = 0;
    for (layout.Rewind(); ImageBlock* block = layout.GetCurrent(); layout.MoveNext()) {
        PrefetchBlocksAhead(block);
        if (!text.RoomForRecord()) {
            text.WriteTo(stream);
            if (++pieces % kPiecesPerWriteback == 0)
                StartWriteback(stream);
        }
        text.Append(*block, number++, fed);
    }
    text.WriteTo(stream);

    layout.current = cursor;
    if (checks != nullptr && fed == nullptr)
        CollectJobChecks(layout, *checks);
}
