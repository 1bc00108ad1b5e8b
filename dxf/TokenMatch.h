#pragma once

#include <cstring>

#include "dxf/DxfReader.h"

// True for the section markers: a text token with this code and exactly this text.
inline bool TokenIs(const DxfToken& token, int code, const char* text)
{
    return token.code == code && std::strcmp(token.value.text, text) == 0;
}
