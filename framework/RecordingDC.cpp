#include "framework/RecordingDC.h"

#include <charconv>

namespace {

void AppendInt(std::string& s, int v) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
    s += ' ';
    s.append(digits, end);
}

void AppendHex(std::string& s, COLORREF colour) {
    static const char hex[] = "0123456789abcdef";
    const int parts[3] = {GetRValue(colour), GetGValue(colour), GetBValue(colour)};
    s += '#';
    for (int p : parts) {
        s += hex[p >> 4];
        s += hex[p & 15];
    }
}

}  // namespace

RecordingDC::Call& RecordingDC::Record(Op op) {
    Call& call = calls_.emplace_back();
    call.op = op;
    call.pen = kNone;
    call.brush = kNone;
    call.penColour = 0;
    call.brushColour = 0;
    return call;
}

void RecordingDC::WithPen(Call& call, const CPen* pen) const {
    call.pen = pen ? kColour : kNone;
    call.penColour = pen ? pen->color : 0;
}

void RecordingDC::WithBrush(Call& call, const CBrush* brush) const {
    call.brush = !brush ? kNone : brush->hollow ? kHollow : kColour;
    call.brushColour = brush ? brush->color : 0;
}

void RecordingDC::MoveTo(int x, int y) {
    Call& call = Record(Op::MoveTo);
    call.v[0] = x;
    call.v[1] = y;
}

void RecordingDC::LineTo(int x, int y) {
    Call& call = Record(Op::LineTo);
    call.v[0] = x;
    call.v[1] = y;
    WithPen(call, state_.pen);
}

void RecordingDC::Rectangle(int x1, int y1, int x2, int y2) {
    Call& call = Record(Op::Rectangle);
    call.v[0] = x1;
    call.v[1] = y1;
    call.v[2] = x2;
    call.v[3] = y2;
    WithPen(call, state_.pen);
    WithBrush(call, state_.brush);
}

void RecordingDC::Ellipse(int x1, int y1, int x2, int y2) {
    Call& call = Record(Op::Ellipse);
    call.v[0] = x1;
    call.v[1] = y1;
    call.v[2] = x2;
    call.v[3] = y2;
    WithPen(call, state_.pen);
    WithBrush(call, state_.brush);
}

void RecordingDC::TextOut(int x, int y, const char* text, int length) {
    Call& call = Record(Op::TextOut);
    call.v[0] = x;
    call.v[1] = y;
    call.v[2] = static_cast<int>(texts_.size());
    texts_.push_back((text && length > 0) ? std::string(text, static_cast<std::size_t>(length)) : "");
}

CPen* RecordingDC::SelectObject(CPen* pen) {
    WithPen(Record(Op::SelectPen), pen);
    return state_.Select(pen);
}

CBrush* RecordingDC::SelectObject(CBrush* brush) {
    WithBrush(Record(Op::SelectBrush), brush);
    return state_.Select(brush);
}

int RecordingDC::SaveDC() {
    const int level = state_.Save();
    Record(Op::SaveDC).v[0] = level;
    return level;
}

bool RecordingDC::RestoreDC(int savedDC) {
    const bool ok = state_.Restore(savedDC);
    Call& call = Record(Op::RestoreDC);
    call.v[0] = savedDC;
    call.v[1] = ok ? 1 : 0;
    return ok;
}

std::string RecordingDC::Format(const Call& call) const {
    std::string s;
    s.reserve(48);
    auto pen = [&] {
        s += " pen=";
        if (call.pen == kNone)
            s += "none";
        else
            AppendHex(s, call.penColour);
    };
    auto brush = [&](const char* prefix) {
        s += prefix;
        if (call.brush == kNone)
            s += "none";
        else if (call.brush == kHollow)
            s += "hollow";
        else
            AppendHex(s, call.brushColour);
    };
    switch (call.op) {
    case Op::MoveTo:
        s += "MoveTo";
        AppendInt(s, call.v[0]);
        AppendInt(s, call.v[1]);
        break;
    case Op::LineTo:
        s += "LineTo";
        AppendInt(s, call.v[0]);
        AppendInt(s, call.v[1]);
        pen();
        break;
    case Op::Rectangle:
    case Op::Ellipse:
        s += call.op == Op::Rectangle ? "Rectangle" : "Ellipse";
        for (int v : call.v) AppendInt(s, v);
        pen();
        brush(" brush=");
        break;
    case Op::TextOut:
        s += "TextOut";
        AppendInt(s, call.v[0]);
        AppendInt(s, call.v[1]);
        s += " \"";
        s += texts_[static_cast<std::size_t>(call.v[2])];
        s += '"';
        break;
    case Op::SelectPen:
        s += "SelectPen ";
        if (call.pen == kNone)
            s += "none";
        else
            AppendHex(s, call.penColour);
        break;
    case Op::SelectBrush:
        brush("SelectBrush ");
        break;
    case Op::SaveDC:
        s += "SaveDC";
        AppendInt(s, call.v[0]);
        break;
    case Op::RestoreDC:
        s += "RestoreDC";
        AppendInt(s, call.v[0]);
        if (!call.v[1]) s += " failed";
        break;
    }
    return s;
}

const std::vector<std::string>& RecordingDC::Lines() const {
    if (lines_.empty()) lines_.reserve(calls_.size());
    for (std::size_t i = lines_.size(); i < calls_.size(); ++i) lines_.push_back(Format(calls_[i]));
    return lines_;
}

std::string RecordingDC::Trace() const {
    std::string s;
    for (const std::string& line : Lines()) {
        s += line;
        s += '\n';
    }
    return s;
}

void RecordingDC::Clear() {
    calls_.clear();
    texts_.clear();
    lines_.clear();
}
