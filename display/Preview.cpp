#include "display/Preview.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "display/Qvo1View.h"
#include "framework/SvgDC.h"
#include "job/Qvo1Doc.h"

void DrawPreview(CQvo1Doc& doc, CDC& dc) {
    CQvo1View view;
    view.AttachDocument(&doc);
    view.OnDraw(&dc);
    view.AttachDocument(nullptr);
}

std::string RenderSvgPreview(CQvo1Doc& doc, int width, int height) {
    SvgDC dc(width, height);
    DrawPreview(doc, dc);
    return dc.Svg();
}

namespace {

bool ParseSide(const char* first, const char* last, int& side) {
    int value = 0;
    const auto result = std::from_chars(first, last, value, 10);
    if (result.ec != std::errc() || result.ptr != last) return false;
    if (value < 1 || value > kMaxPreviewSide) return false;
    side = value;
    return true;
}

bool EndsWithNoCase(const std::string& s, const char* suffix) {
    const std::size_t n = std::strlen(suffix);
    if (s.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        char c = s[s.size() - n + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != suffix[i]) return false;
    }
    return true;
}

}  // namespace

bool ParsePreviewSize(const std::string& text, int& width, int& height) {
    const std::size_t x = text.find_first_of("xX");
    if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
    int w = 0, h = 0;
    if (!ParseSide(text.data(), text.data() + x, w) || !ParseSide(text.data() + x + 1, text.data() + text.size(), h))
        return false;
    width = w;
    height = h;
    return true;
}

PreviewFormat PreviewFormatOf(const std::string& path) {
    if (EndsWithNoCase(path, ".svg")) return PreviewFormat::Svg;
    if (EndsWithNoCase(path, ".png")) return PreviewFormat::Png;
    return PreviewFormat::None;
}

bool WriteFileReplacing(const std::string& path, const std::string& bytes, std::string& error) {
    auto fail = [&](int code) {
        error = "cannot write preview '" + path + "': " + std::strerror(code);
        return false;
    };
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return fail(EISDIR);
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string temp = folder + "/." + name + ".XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) return fail(errno);
    // Who may read the picture: as an existing one, else as a new file.
    mode_t mode;
    if (stat(path.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    int code = 0;
    if (fchmod(fd, mode) != 0) code = errno;
    for (std::size_t done = 0; code == 0 && done < bytes.size();) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno != EINTR) code = errno;
            continue;
        }
        done += static_cast<std::size_t>(n);
    }
    if (code == 0 && fsync(fd) != 0) code = errno;
    if (close(fd) != 0 && code == 0) code = errno;
    if (code == 0 && std::rename(temp.c_str(), path.c_str()) != 0) code = errno;
    if (code != 0) {
        std::remove(temp.c_str());
        return fail(code);
    }
    return true;
}
