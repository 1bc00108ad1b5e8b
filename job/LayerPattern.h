#pragma once

#include <string_view>

// Shell-style match of a layer name: * any run, ? one character, [abc],
// [a-z], [!a] or [^a] one character of (or not of) a set; an unclosed [ is
// an ordinary character. Pattern and name are UTF-8 and compare by
// character; a byte that is not part of valid UTF-8 is a character of its
// own. Letters compare without regard to case by a fixed simple folding
// (ASCII, Latin-1, Latin Extended-A, Greek, Cyrillic), so the answer does
// not depend on the locale.
bool LayerMatches(std::string_view pattern, std::string_view name);
