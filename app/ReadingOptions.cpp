/*
 * Keeps the Open DXF reading options in the profile store and turns them into status-bar text.
 * Loading starts from a default ImportOptions and replaces a field only when its entry exists and
 * passes its check, so one bad entry does not spoil the others. Saving writes the same four
 * entries through the formatters that match those parsers.
 */
#include "app/ReadingOptions.h"

#include <optional>

#include "dialogs/ReadingOptionsDlg.h"
#include "framework/CDialog.h"
#include "framework/CWinApp.h"

namespace {

const char* const kSection = "Reading Options";
const char* const kReader = "Reader";
const char* const kLayers = "Layers";
const char* const kTolerance = "Tolerance";
const char* const kScale = "Scale";

}  // namespace

ImportOptions LoadReadingOptions(CProfileStore& store, const std::string& company, const std::string& app)
{
    ImportOptions options;
    auto read = [&](const char* entry) { return store.Read(company, app, kSection, entry); };
    // The reader comes first because the layer check below depends on the mode it sets.
    if (const std::optional<std::string> reader = read(kReader))
        ParseDxfModeName(*reader, options.mode);
    if (const std::optional<std::string> layers = read(kLayers)) {
        std::vector<std::string> patterns;
        // The basic reader knows no layers: patterns kept with it would
        // be ignored without a word.
        if (SplitLayerPatterns(*layers, patterns) && options.mode != DxfMode::Basic)
            options.layerPatterns = std::move(patterns);
    }
    // Shared by both numbers; it reaches an option only after its own parse and range check
    // succeed.
    double d = 0.0;
    if (const std::optional<std::string> tolerance = read(kTolerance))
        if (ParseDialogDouble(*tolerance, d) && d >= 0.0)
            options.tolerance = d;
    // Zero is refused here, though a tolerance of zero is accepted: a scale of 0 would shrink the
    // drawing to a point.
    if (const std::optional<std::string> scale = read(kScale))
        if (ParseDialogDouble(*scale, d) && d > 0.0)
            options.scale = d;
    return options;
}

void SaveReadingOptions(CProfileStore& store, const std::string& company, const std::string& app,
                        const ImportOptions& options)
{
    // An empty value removes the entry: no patterns, no tolerance of its own.
    store.Write(company, app, kSection, kReader, DxfModeName(options.mode));
    store.Write(company, app, kSection, kLayers, JoinLayerPatterns(options.layerPatterns));
    store.Write(company, app, kSection, kTolerance, options.tolerance ? FormatDialogNumber(*options.tolerance) : "");
    store.Write(company, app, kSection, kScale, FormatDialogNumber(options.scale));
}

std::string ReadingOptionsText(const ImportOptions& options)
{
    std::string text;
    // The separator goes in only before a second or later part, so a single option stands without
    // a bar. Scale 25.4 alone gives "scale: 25.4".
    auto add = [&](const std::string& part) { text += (text.empty() ? "" : " | ") + part; };
    if (!options.layerPatterns.empty())
        add("layers: " + JoinLayerPatterns(options.layerPatterns));
    if (options.tolerance)
        add("tolerance: " + FormatDialogNumber(*options.tolerance));
    // The reader's mode is not reported, so a changed mode alone still gives an empty text.
    if (options.scale != 1.0)
        add("scale: " + FormatDialogNumber(options.scale));
    return text;
}
