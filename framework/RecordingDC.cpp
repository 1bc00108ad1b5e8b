#include "framework/RecordingDC.h"

namespace {

std::string Ints(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s += " " + std::to_string(v);
    return s;
}

std::string PenName(const CPen* pen) { return pen ? HexColour(pen->color) : "none"; }

std::string BrushName(const CBrush* brush) {
    if (!brush) return "none";
    return brush->hollow ? "hollow" : HexColour(brush->color);
}

}  // namespace

std::string RecordingDC::PenText() const { return " pen=" + PenName(state_.pen); }

std::string RecordingDC::BrushText() const { return " brush=" + BrushName(state_.brush); }

void RecordingDC::MoveTo(int x, int y) { lines_.push_back("MoveTo" + Ints({x, y})); }

void RecordingDC::LineTo(int x, int y) { lines_.push_back("LineTo" + Ints({x, y}) + PenText()); }

void RecordingDC::Rectangle(int x1, int y1, int x2, int y2) {
    lines_.push_back("Rectangle" + Ints({x1, y1, x2, y2}) + PenText() + BrushText());
}

void RecordingDC::Ellipse(int x1, int y1, int x2, int y2) {
    lines_.push_back("Ellipse" + Ints({x1, y1, x2, y2}) + PenText() + BrushText());
}

void RecordingDC::TextOut(int x, int y, const char* text, int length) {
    const std::string shown = (text && length > 0) ? std::string(text, static_cast<std::size_t>(length)) : "";
    lines_.push_back("TextOut" + Ints({x, y}) + " \"" + shown + "\"");
}

CPen* RecordingDC::SelectObject(CPen* pen) {
    lines_.push_back("SelectPen " + PenName(pen));
    return state_.Select(pen);
}

CBrush* RecordingDC::SelectObject(CBrush* brush) {
    lines_.push_back("SelectBrush " + BrushName(brush));
    return state_.Select(brush);
}

int RecordingDC::SaveDC() {
    const int level = state_.Save();
    lines_.push_back("SaveDC " + std::to_string(level));
    return level;
}

bool RecordingDC::RestoreDC(int savedDC) {
    const bool ok = state_.Restore(savedDC);
    lines_.push_back("RestoreDC " + std::to_string(savedDC) + (ok ? "" : " failed"));
    return ok;
}

std::string RecordingDC::Trace() const {
    std::string s;
    for (const std::string& line : lines_) s += line + "\n";
    return s;
}
