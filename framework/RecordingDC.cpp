/*
 * Packs each drawing call into a record of a few 32-bit words and turns the records into text only
 * on demand. The drawing methods get room from Reserve and fill it, taking pen and brush from
 * state_. Lines walks the records in order, and Format decodes one and reports its length, which
 * is the only way to find the next. The writers and Format must therefore agree on the layout and
 * length of every record.
 */
#include "framework/RecordingDC.h"

#include <charconv>

namespace {

void AppendInt(std::string& s, std::uint32_t word)
{
    // Eleven characters are the most an int needs ("-2147483648"). to_chars writes no terminator,
    // hence the append by range.
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<std::int32_t>(word)).ptr;
    s += ' ';
    s.append(digits, end);
}

void AppendHex(std::string& s, std::uint32_t rgb)
{
    static const char hex[] = "0123456789abcdef";
    const COLORREF colour = rgb;
    const int parts[3] = {GetRValue(colour), GetGValue(colour), GetBValue(colour)};
    s += '#';
    for (int p : parts) {
        s += hex[p >> 4];
        s += hex[p & 15];
    }
}

std::uint32_t Word(int v)
{
    // Negative values wrap, -1 to 0xffffffff, and AppendInt casts them back.
    return static_cast<std::uint32_t>(v);
}

}  // namespace

std::uint32_t* RecordingDC::Reserve(std::size_t words)
{
    // A record is never split between chunks. With 65533 words used, a request for 6 starts a new
    // chunk and the last 3 words stay unused; Lines stops at used and does not read them.
    if (chunks_.empty() || chunks_.back().used + words > kChunkWords)
        chunks_.emplace_back();
    Chunk& chunk = chunks_.back();
    std::uint32_t* record = chunk.words.get() + chunk.used;
    chunk.used += words;
    // Reserve counts calls as well as words, so a drawing method must call it exactly once.
    ++calls_;
    return record;
}

std::uint32_t RecordingDC::PenHead(std::uint32_t op, const CPen* pen)
{
    // A green pen on LineTo gives 1 for the op, 2 << 4 for kColour and 0x00ff00 << 8 for the
    // colour, together 0x00ff0021.
    return pen ? (op | (kColour << 4) | ((pen->color & 0xffffffu) << 8)) : (op | (kNone << 4));
}

std::uint32_t RecordingDC::BrushKind(const CBrush* brush)
{
    return !brush ? kNone : brush->hollow ? kHollow : kColour;
}

void RecordingDC::MoveTo(int x, int y)
{
    std::uint32_t* r = Reserve(3);
    r[0] = kMoveTo;
    r[1] = Word(x);
    r[2] = Word(y);
}

void RecordingDC::LineTo(int x, int y)
{
    std::uint32_t* r = Reserve(3);
    r[0] = PenHead(kLineTo, state_.pen);
    r[1] = Word(x);
    r[2] = Word(y);
}

void RecordingDC::Rectangle(int x1, int y1, int x2, int y2)
{
    std::uint32_t* r = Reserve(6);
    r[0] = PenHead(kRectangle, state_.pen) | (BrushKind(state_.brush) << 6);
    r[1] = Word(x1);
    r[2] = Word(y1);
    r[3] = Word(x2);
    r[4] = Word(y2);
    // The pen colour already fills the top of the head, so the brush colour gets a word of its
    // own. Format reads it only when the brush kind is kColour.
    r[5] = state_.brush ? (state_.brush->color & 0xffffffu) : 0;
}

void RecordingDC::Ellipse(int x1, int y1, int x2, int y2)
{
    std::uint32_t* r = Reserve(6);
    r[0] = PenHead(kEllipse, state_.pen) | (BrushKind(state_.brush) << 6);
    r[1] = Word(x1);
    r[2] = Word(y1);
    r[3] = Word(x2);
    r[4] = Word(y2);
    r[5] = state_.brush ? (state_.brush->color & 0xffffffu) : 0;
}

void RecordingDC::TextOut(int x, int y, const char* text, int length)
{
    std::uint32_t* r = Reserve(4);
    r[0] = kTextOut;
    r[1] = Word(x);
    r[2] = Word(y);
    // The index is taken before the push, so it names the string added next. Null or empty text
    // still adds one, which keeps the index valid.
    r[3] = static_cast<std::uint32_t>(texts_.size());
    texts_.push_back((text && length > 0) ? std::string(text, static_cast<std::size_t>(length)) : "");
}

CPen* RecordingDC::SelectObject(CPen* pen)
{
    Reserve(1)[0] = PenHead(kSelectPen, pen);
    return state_.Select(pen);
}

CBrush* RecordingDC::SelectObject(CBrush* brush)
{
    // No pen is involved here, so the brush colour can use the top 24 bits of the head.
    Reserve(1)[0] = kSelectBrush | (BrushKind(brush) << 6) | (brush ? (brush->color & 0xffffffu) << 8 : 0);
    return state_.Select(brush);
}

int RecordingDC::SaveDC()
{
    const int level = state_.Save();
    std::uint32_t* r = Reserve(2);
    r[0] = kSaveDC;
    r[1] = Word(level);
    return level;
}

bool RecordingDC::RestoreDC(int savedDC)
{
    const bool ok = state_.Restore(savedDC);
    std::uint32_t* r = Reserve(2);
    // Bit 8 holds the outcome. The argument is stored as the caller gave it, so -1 is shown as -1
    // and not as the level it led to.
    r[0] = kRestoreDC | (ok ? 1u << 8 : 0u);
    r[1] = Word(savedDC);
    return ok;
}

// Decodes the record whose head is at r and sets length to its size in words. Each length below
// must equal the count passed to Reserve for that op, or Lines would take an argument for the next
// head.
std::string RecordingDC::Format(const std::uint32_t* r, std::size_t& length) const
{
    const std::uint32_t head = r[0];
    const std::uint32_t op = head & 15u, penKind = (head >> 4) & 3u, brushKind = (head >> 6) & 3u;
    std::string s;
    s.reserve(48);
    const auto pen = [&](const char* prefix) {
        s += prefix;
        if (penKind == kNone)
            s += "none";
        else
            AppendHex(s, head >> 8);
    };
    const auto brush = [&](const char* prefix, std::uint32_t rgb) {
        s += prefix;
        if (brushKind == kNone)
            s += "none";
        else if (brushKind == kHollow)
            s += "hollow";
        else
            AppendHex(s, rgb);
    };
    switch (op) {
    case kMoveTo:
    case kLineTo:
        s += op == kMoveTo ? "MoveTo" : "LineTo";
        AppendInt(s, r[1]);
        AppendInt(s, r[2]);
        if (op == kLineTo)
            pen(" pen=");
        length = 3;
        break;
    case kRectangle:
    case kEllipse:
        s += op == kRectangle ? "Rectangle" : "Ellipse";
        for (int i = 1; i <= 4; ++i)
            AppendInt(s, r[i]);
        pen(" pen=");
        brush(" brush=", r[5]);
        length = 6;
        break;
    case kTextOut:
        s += "TextOut";
        AppendInt(s, r[1]);
        AppendInt(s, r[2]);
        s += " \"";
        s += texts_[r[3]];
        s += '"';
        length = 4;
        break;
    case kSelectPen:
        pen("SelectPen ");
        length = 1;
        break;
    case kSelectBrush:
        brush("SelectBrush ", head >> 8);
        length = 1;
        break;
    case kSaveDC:
        s += "SaveDC";
        AppendInt(s, r[1]);
        length = 2;
        break;
    default:  // kRestoreDC
        s += "RestoreDC";
        AppendInt(s, r[1]);
        if (!((head >> 8) & 1u))
            s += " failed";
        length = 2;
        break;
    }
    return s;
}

// Continues where the last call stopped and appends only new lines. The result refers to the cache
// itself, which later calls extend and Clear empties. Although const, it changes that cache, so
// simultaneous calls need a lock.
const std::vector<std::string>& RecordingDC::Lines() const
{
    if (lines_.empty())
        lines_.reserve(calls_);
    while (readChunk_ < chunks_.size()) {
        const Chunk& chunk = chunks_[readChunk_];
        while (readWord_ < chunk.used) {
            std::size_t length = 0;
            lines_.push_back(Format(chunk.words.get() + readWord_, length));
            readWord_ += length;
        }
        if (readChunk_ + 1 == chunks_.size())
            break;  // the chunk being filled: more may come
        // A newer chunk exists, so this one gets no more records and can be left for good.
        ++readChunk_;
        readWord_ = 0;
    }
    return lines_;
}

std::string RecordingDC::Trace() const
{
    std::string s;
    for (const std::string& line : Lines()) {
        s += line;
        s += '\n';
    }
    return s;
}

// Forgets the records but keeps state_: the selected pen and brush and the saved levels stay in
// force for the next calls. The read position must go back to zero together with the chunks, or
// Lines would skip new records.
void RecordingDC::Clear()
{
    chunks_.clear();
    calls_ = 0;
    texts_.clear();
    lines_.clear();
    readChunk_ = 0;
    readWord_ = 0;
}
