#pragma once

#include <cstddef>

class CDC;

// The converter draws PNG pictures through a module of its own (qvo1-png),
// which it loads only when a PNG is asked for: linked into the program, the
// picture's libraries (Qt) would be loaded at every start, about ten times
// what a small drawing's whole conversion takes otherwise.
//
// One call, plain types only: the module and the program are built apart
// from each other's static libraries and hand no C++ library object over.
struct PngModuleCall {
    int width;
    int height;
    // Paints the picture on dc; must not throw.
    void (*draw)(void* context, CDC& dc);
    // Called once: the PNG file's bytes (ok), or why there are none.
    void (*result)(void* context, bool ok, const char* bytes, std::size_t size);
    void* context;
};

// The module's entry, found by this name; a new form of the call gets a new
// name, so a module of another build is refused rather than misread.
using PngModuleEntry = void (*)(const PngModuleCall* call);
inline constexpr char kPngModuleEntry[] = "qvo1_png_render_1";
