#pragma once

// The full reader's reports: each goes to the drawing's report list and,
// with the drawing line (or byte offset of a binary drawing), to the error
// log. Reports of a kind that may repeat all through a drawing (an unknown
// group code in every entity) are logged a few times, then counted.
#include <cstdint>
#include <string>
#include <string_view>

#include "dxf/full/DxfDrawing.h"

namespace dxf_full {

enum class Repeating : std::uint8_t {
    UnknownCode,
    StrayPair,
    Structure,
    SkippedKind,
    Count,
};

class Reporter {
public:
    explicit Reporter(DxfDrawing& drawing) : drawing_(drawing) {}

    // A reporter that sends nothing on and keeps nothing, for a read that
    // may be thrown away (and runs beside the one that logs): it only
    // remembers whether anything at all was reported (Finish is not for it).
    static Reporter Silent(DxfDrawing& drawing)
    {
        Reporter r(drawing);
        r.silent_ = true;
        return r;
    }
    bool Spoke() const { return spoke_; }

    void Warning(std::int64_t line, const char* format, ...) __attribute__((format(printf, 3, 4)));
    void Error(std::int64_t line, const char* format, ...) __attribute__((format(printf, 3, 4)));
    // A warning of a kind that may repeat: the first kLogged are reported.
    void Repeated(Repeating kind, std::int64_t line, const char* format, ...) __attribute__((format(printf, 4, 5)));
    // One closing warning per repeating kind that was cut.
    void Finish();

    // A value as a message may show it: at most 40 bytes, control bytes as '?'.
    static std::string Shown(std::string_view value);

    static constexpr int kLogged = 10;

    // The position the error log shows as the source line from now on.
    static void Publish(std::int64_t position);

private:
    void Add(int level, std::int64_t line, std::string text);

    DxfDrawing& drawing_;
    bool silent_ = false;
    bool spoke_ = false;
    std::int64_t repeats_[static_cast<int>(Repeating::Count)] = {};
};

}  // namespace dxf_full
