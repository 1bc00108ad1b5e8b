// The PNG module's entry (built as qvo1-png, loaded by the converter).
#include <exception>
#include <string>

#include "framework/PngModule.h"
#include "framework/qt/PngPreview.h"

// Drawing errors are caught here and become text, so they do not leave through the C interface.
extern "C" __attribute__((visibility("default"))) void qvo1_png_render_1(const PngModuleCall* call)
{
    std::string png;
    std::string error;
    bool drawn = false;
    try {
        drawn = RenderPng(
            call->width, call->height, [call](CDC& dc) { call->draw(call->context, dc); }, png, error);
    } catch (const std::exception& e) {
        error = e.what();
    } catch (...) {
        error = "the picture could not be drawn";
    }
    const std::string& bytes = drawn ? png : error;
    // The bytes belong to a local string, so the receiver must copy what it wants to keep.
    call->result(call->context, drawn, bytes.data(), bytes.size());
}
