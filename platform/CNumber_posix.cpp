#include "platform/CNumber.h"

#include <locale.h>
#include <stdlib.h>

double StrtodInCLocale(const char* text, char** end)
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    // Without a locale object (out of memory) the program's own locale is
    // still "C": nothing here ever calls setlocale.
    return c != static_cast<locale_t>(0) ? strtod_l(text, end, c) : strtod(text, end);
}
