#include "platform/CNumber.h"

#include <stdlib.h>

double StrtodInCLocale(const char* text, char** end)
{
    // msvcrt's strtod and _strtod_l read no inf, nan or hexadecimal forms;
    // MinGW's own reads them as glibc does, and never looks at the locale
    // (the program never calls setlocale).
    return __mingw_strtod(text, end);
}
