/*
 * Renders the layout preview to memory and then writes it to the chosen path. The path is first
 * compared with the drawing and the job file, then its extension picks SVG or PNG, and the
 * finished bytes go to WriteFileReplacing. Each failure before that last step returns false with
 * problem set and leaves an existing preview untouched. PNG drawing goes through a module looked
 * up at run time, if the build names one.
 */
#include "cli/PreviewFile.h"

#include <exception>
#include <filesystem>
#include <system_error>

#include "display/Preview.h"
#include "job/Qvo1Doc.h"
#include "platform/Files.h"

#ifdef QVO1_PNG_MODULE
#include "framework/PngModule.h"
#include "platform/Module.h"
#endif

namespace {

#ifdef QVO1_PNG_MODULE
// Draws the preview of doc as a PNG through the PNG module: png, or false
// with why not in error.
bool DrawPng(CQvo1Doc& doc, int width, int height, std::string& png, std::string& error)
{
    // The module is found from the program's folder, not the working directory. Normalising is
    // purely textual: /opt/bin joined with ../lib/x.so becomes /opt/lib/x.so.
    const std::string module = TextOfPath((PathOfText(ProgramFolder()) / QVO1_PNG_MODULE).lexically_normal());
    std::string why;
    const auto entry = reinterpret_cast<PngModuleEntry>(ModuleSymbol(module, kPngModuleEntry, why));
    if (entry == nullptr) {
        error = "PNG pictures need the module '" + module + "': " + why + "; use a .svg preview";
        return false;
    }
    struct Drawing {
        CQvo1Doc& doc;
        std::string& png;
        std::string& error;
        bool ok = false;
        std::string thrown;  // what the drawing threw: nothing may cross the module
    } drawing{doc, png, error, false, {}};
    // The callbacks capture nothing and reach the local drawing through context, so the module
    // must not keep the call after entry returns.
    PngModuleCall call{};
    call.width = width;
    call.height = height;
    call.context = &drawing;
    call.draw = [](void* context, CDC& dc) {
        auto& d = *static_cast<Drawing*>(context);
        try {
            DrawPreview(d.doc, dc);
        } catch (const std::exception& e) {
            d.thrown = e.what();
        } catch (...) {
            d.thrown = "the layout could not be drawn";
        }
    };
    call.result = [](void* context, bool ok, const char* bytes, std::size_t size) {
        auto& d = *static_cast<Drawing*>(context);
        // The bytes are copied here, so the module's buffer has to last only for this callback.
        // They hold the picture on success and the error text otherwise.
        d.ok = ok;
        (ok ? d.png : d.error).assign(bytes, size);
    };
    entry(&call);
    // Tested before ok, since the module may report success for a picture whose drawing broke off
    // halfway.
    if (!drawing.thrown.empty()) {
        error = drawing.thrown;
        return false;
    }
    return drawing.ok;
}
#endif

}  // namespace

bool WritePreviewFile(CQvo1Doc& doc, const ConverterOptions& options, std::string& problem)
{
    // The caller must have set previewPath; it is dereferenced without a test.
    const std::string& path = *options.previewPath;
    std::error_code ec;
    // equivalent compares the files themselves and so sees through links, but it yields false when
    // one is missing. Comparing absolute paths also catches a job file that does not exist yet.
    if ((options.input != "-" && std::filesystem::equivalent(PathOfText(options.input), PathOfText(path), ec)) ||
        std::filesystem::equivalent(PathOfText(options.output), PathOfText(path), ec) ||
        AbsolutePath(options.output, ec) == AbsolutePath(path, ec)) {
        problem = "preview '" + path + "' would replace the drawing or the job file";
        return false;
    }
    std::string bytes;
    switch (PreviewFormatOf(path)) {
    case PreviewFormat::Svg:
        bytes = RenderSvgPreview(doc, options.previewWidth, options.previewHeight);
        break;
    case PreviewFormat::Png: {
#ifdef QVO1_PNG_MODULE
        std::string error;
        if (!DrawPng(doc, options.previewWidth, options.previewHeight, bytes, error)) {
            problem = "cannot draw preview '" + path + "': " + error;
            return false;
        }
        break;
#else
        problem = "cannot write preview '" + path +
                  "': PNG pictures need Qt 6, which this dxf2qvo was built without; use a .svg preview";
        return false;
#endif
    }
    case PreviewFormat::None:
        problem = "preview '" + path + "' must end in .svg or .png";
        return false;
    }
    return WriteFileReplacing(path, bytes, problem);
}
