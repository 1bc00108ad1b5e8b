/*
 * Builds an in-memory Win32 dialog template from the program's own dialog data.
 * BuildWin32DialogTemplate writes a header and then one item per control through a WordWriter, in
 * the exact order the window system reads them. The format has no field names, so nothing may be
 * reordered or left out, not even the zero fields.
 */
#include "framework/win32/Win32DialogTemplate.h"

#include "framework/win32/WindowsApi.h"

#include <string>

#include "framework/win32/Win32Text.h"

namespace {

// Writes 16-bit words into a buffer of 32-bit ones.
class WordWriter {
public:
    void Word(std::uint16_t w) { words_.push_back(w); }
    void Dword(std::uint32_t d)
    {
        // Low word first, as Windows keeps a 32-bit value in memory: 0x00010002 goes out as
        // 0x0002, 0x0001.
        Word(static_cast<std::uint16_t>(d & 0xffff));
        Word(static_cast<std::uint16_t>(d >> 16));
    }
    // The cast keeps the bits of a negative value: -1 is written as 0xffff.
    void Short(int v) { Word(static_cast<std::uint16_t>(static_cast<std::int16_t>(v))); }
    void Text(const char* utf8)
    {
        for (wchar_t c : Widen(utf8 ? utf8 : ""))
            Word(static_cast<std::uint16_t>(c));
        Word(0);
    }
    void AlignDword()
    {
        // An odd count would start the next item in the middle of a 32-bit word: 5 words are
        // padded to 6.
        if (words_.size() % 2)
            Word(0);
    }
    std::vector<std::uint32_t> Finish()
    {
        AlignDword();
        std::vector<std::uint32_t> out(words_.size() / 2);
        // The earlier word goes into the low half, so in memory the words keep the order they were
        // written in. AlignDword has made the count even, so each pair is complete.
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = static_cast<std::uint32_t>(words_[2 * i]) | (static_cast<std::uint32_t>(words_[2 * i + 1]) << 16);
        return out;
    }

private:
    std::vector<std::uint16_t> words_;
};

bool IsStatic(ControlKind kind)
{
    return kind == ControlKind::StaticLeft || kind == ControlKind::StaticCenter || kind == ControlKind::StaticRight;
}

}  // namespace

std::uint16_t Win32ControlClass(ControlKind kind)
{
    switch (kind) {
    case ControlKind::Edit:
        return 0x0081;
    case ControlKind::StaticLeft:
    case ControlKind::StaticCenter:
    case ControlKind::StaticRight:
        return 0x0082;
    // Push buttons, check boxes and radio buttons share the button class; their BS_ styles tell
    // them apart.
    default:
        return 0x0080;
    }
}

std::uint32_t Win32ControlStyle(const ControlTemplate& c, bool groupStart)
{
    DWORD style = WS_CHILD | WS_VISIBLE;
    // A static text gets no tab stop, even when the data asks for one.
    if (c.tabStop && !IsStatic(c.kind))
        style |= WS_TABSTOP;
    if (groupStart)
        style |= WS_GROUP;
    switch (c.kind) {
    case ControlKind::DefPushButton:
        style |= BS_DEFPUSHBUTTON;
        break;
    case ControlKind::PushButton:
        style |= BS_PUSHBUTTON;
        break;
    case ControlKind::Edit:
        style |= ES_LEFT | ES_AUTOHSCROLL | WS_BORDER;
        break;
    case ControlKind::StaticLeft:
        style |= SS_LEFT;
        break;  // wraps at word breaks
    case ControlKind::StaticCenter:
        style |= SS_CENTER;
        break;  // centred, wrapping
    case ControlKind::StaticRight:
        style |= SS_RIGHT;
        break;
    case ControlKind::AutoCheckBox:
        style |= BS_AUTOCHECKBOX;
        break;
    case ControlKind::AutoRadioButton:
        style |= BS_AUTORADIOBUTTON;
        break;
    }
    return style;
}

std::uint32_t Win32DialogStyle(const DialogTemplate& t)
{
    // A modal frame and a caption; never minimise or maximise boxes.
    DWORD style = DS_MODALFRAME | DS_SETFONT | DS_CENTER | WS_POPUP | WS_CAPTION;
    if (t.systemMenu)
        style |= WS_SYSMENU;
    return style;
}

std::vector<std::uint32_t> BuildWin32DialogTemplate(const DialogTemplate& t)
{
    WordWriter w;
    w.Dword(Win32DialogStyle(t));
    w.Dword(0);  // extended style
    w.Word(static_cast<std::uint16_t>(t.controls.size()));
    w.Short(0);
    w.Short(0);
    w.Short(t.cx);
    w.Short(t.cy);
    w.Word(0);  // no menu
    w.Word(0);  // the standard dialog class
    w.Text(t.caption);
    // DS_SETFONT in the dialog style makes the size and face name part of the header, so both are
    // written even when the data gives none.
    w.Word(static_cast<std::uint16_t>(t.pointSize > 0 ? t.pointSize : 8));
    w.Text(t.font && *t.font ? t.font : "MS Sans Serif");

    bool previousRadio = false;
    bool first = true;
    for (const ControlTemplate& c : t.controls) {
        // Kinds radio, radio, push button, radio without any groupStart give group = true, false,
        // true, true.
        const bool radio = c.kind == ControlKind::AutoRadioButton;
        // A radio group runs from its first button to the next control that
        // starts a group; every other control starts one of its own, so a
        // group ends where its buttons end.
        const bool group = first || !radio || c.groupStart || !previousRadio;
        w.AlignDword();
        w.Dword(Win32ControlStyle(c, group));
        w.Dword(0);
        w.Short(c.x);
        w.Short(c.y);
        w.Short(c.cx);
        w.Short(c.cy);
        w.Word(static_cast<std::uint16_t>(c.id));  // IDC_STATIC (-1) is 0xffff
        // 0xffff says that a class atom follows and not a class name.
        w.Word(0xffff);
        w.Word(Win32ControlClass(c.kind));
        w.Text(c.text);
        w.Word(0);  // no creation data
        previousRadio = radio;
        first = false;
    }
    return w.Finish();
}
