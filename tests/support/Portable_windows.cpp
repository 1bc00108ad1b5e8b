/*
 * Implements the test helpers with the Windows API and the C runtime. Streams are backed by
 * scratch files: OpenBytes fills one and rewinds it for the caller, while CaptureStream lets the
 * callback fill one and reads it back. Names are built from the process id and a counter, so
 * parallel test processes and repeated calls get different ones.
 */
#include "tests/support/Portable.h"

#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>

namespace {

// A new file in the temporary folder that goes when it is closed ("D").
std::FILE* ScratchStream()
{
    static std::atomic<unsigned> counter{0};
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name =
            "qvo1-scratch-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(counter++);
        const std::string path = (folder / name).string();
        // "T" asks the runtime to keep the data in memory where it can. If the file cannot be
        // opened, the next counter value is tried, up to 100 times.
        if (std::FILE* f = std::fopen(path.c_str(), "w+bTD"))
            return f;
    }
    return nullptr;
}

}  // namespace

bool OnWindows()
{
    return true;
}

void SetEnvironment(const std::string& name, const char* value)
{
    // An empty value removes the variable on Windows, as nullptr does here.
    // Wide, as the program reads it: values are UTF-8 text.
    const auto wide = [](const std::string& text) {
        // UTF-16 never needs more units than UTF-8 has bytes, so this size is enough with the
        // null.
        std::wstring out(text.size() + 1, L'\0');
        const int n = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, out.data(), static_cast<int>(out.size()));
        // The length -1 makes n count the null too: a two-byte "é" gives n = 2 and is cut to one
        // unit. A failed conversion gives 0 and so an empty string.
        out.resize(n > 0 ? static_cast<std::size_t>(n - 1) : 0);
        return out;
    };
    _wputenv_s(wide(name).c_str(), wide(value != nullptr ? value : "").c_str());
}

std::string MakeTempFolder(const std::string& prefix)
{
    static std::atomic<unsigned> counter{0};
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path path =
            folder / (prefix + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount64()) + "-" +
                      std::to_string(counter++));
        // create_directory also returns false for a folder that already exists, so only one made
        // by this call is returned and a leftover just costs another try.
        if (std::filesystem::create_directory(path, ec))
            return path.string();
    }
    return {};
}

std::FILE* OpenBytes(const std::string& bytes)
{
    std::FILE* stream = ScratchStream();
    if (stream == nullptr)
        return nullptr;
    std::fwrite(bytes.data(), 1, bytes.size(), stream);
    // Besides going back to the start, this is the repositioning that C requires between writing
    // and reading one stream.
    std::rewind(stream);
    return stream;
}

std::string CaptureStream(const std::function<void(std::FILE*)>& write)
{
    std::FILE* stream = ScratchStream();
    if (stream == nullptr)
        return {};
    write(stream);
    std::fflush(stream);
    std::string result;
    std::rewind(stream);
    char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, stream)) > 0;)
        result.append(buffer, n);
    // Closing also deletes the scratch file, so the result must be complete by now.
    std::fclose(stream);
    return result;
}

const char* NullDevice()
{
    return "NUL";
}

std::string RunInChild(const ChildLimits&, const std::function<std::string()>&)
{
    return "no child process with limits on Windows";
}

int NewFileMode()
{
    return -1;
}

std::string CLibraryFormat(const char* format, double value)
{
    char buffer[128];
    // msvcrt's own; the standard names are MinGW's under libstdc++.
    const int n = _snprintf(buffer, sizeof buffer - 1, format, value);
    // _snprintf adds no null when the text fills the count, and returns a negative number when it
    // is longer. So n from 0 to 127 ends the text at n, and a negative n ends it at the last byte.
    buffer[n >= 0 && n < static_cast<int>(sizeof buffer) ? n : sizeof buffer - 1] = '\0';
    return buffer;
}
