#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A drawing's layer names as text (UTF-8), for the layer filter. Up to
// R2004 (AC1018) a drawing writes its names in its code page ($DWGCODEPAGE);
// from R2007 on in UTF-8. Either may hold \U+XXXX for a character the
// encoding lacks. A byte that cannot be decoded (unknown code page, no
// character there) is kept as it is, so a pattern of bytes still matches.
class LayerNameText {
public:
    LayerNameText(std::string_view acadVersion, std::string_view codePage);

    std::string Text(std::string_view raw) const;

    // Whether the drawing's own bytes are decoded (a single-byte Windows code
    // page we know); false for UTF-8 drawings and unknown code pages.
    bool DecodesCodePage() const { return table_ != nullptr; }

private:
    const std::uint16_t* table_ = nullptr;  // bytes 0x80..0xFF; 0: no character
};
