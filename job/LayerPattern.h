#pragma once

#include <string_view>

// Shell-style match of a layer name: * any run, ? one character, [abc],
// [a-z], [!a] or [^a] one character of (or not of) a set; an unclosed [ is
// an ordinary character. Letters compare without regard to case (ASCII
// letters only, so the answer does not depend on the locale).
bool LayerMatches(std::string_view pattern, std::string_view name);
