#include "cli/PreviewFile.h"

#include <filesystem>
#include <system_error>

#include "display/Preview.h"
#include "job/Qvo1Doc.h"
#include "platform/Files.h"

#ifdef QVO1_HAVE_QT
#include "framework/qt/PngPreview.h"
#endif

bool WritePreviewFile(CQvo1Doc& doc, const ConverterOptions& options, std::string& problem)
{
    const std::string& path = *options.previewPath;
    std::error_code ec;
    if ((options.input != "-" && std::filesystem::equivalent(PathOfText(options.input), PathOfText(path), ec)) ||
        std::filesystem::equivalent(PathOfText(options.output), PathOfText(path), ec) ||
        std::filesystem::absolute(PathOfText(options.output), ec).lexically_normal() ==
            std::filesystem::absolute(PathOfText(path), ec).lexically_normal()) {
        problem = "preview '" + path + "' would replace the drawing or the job file";
        return false;
    }
    std::string bytes;
    switch (PreviewFormatOf(path)) {
    case PreviewFormat::Svg:
        bytes = RenderSvgPreview(doc, options.previewWidth, options.previewHeight);
        break;
    case PreviewFormat::Png: {
#ifdef QVO1_HAVE_QT
        std::string error;
        const bool drawn = RenderPng(
            options.previewWidth, options.previewHeight, [&](CDC& dc) { DrawPreview(doc, dc); }, bytes, error);
        if (!drawn) {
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
