/*
 * Decides from a file's status and its first 4096 bytes whether it can be taken for a drawing. The
 * checks run in order (status, folder, open, read, empty, content), and the first that fails puts
 * its words in reason and ends the check. On success reason is left as it was. Nothing is parsed
 * beyond the first line that is not blank.
 */
#include "app/DrawingFileCheck.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "platform/Files.h"

namespace {

// The text is 18 characters, and CR, LF and 0x1A make it 21; the literal's closing NUL is not
// counted.
constexpr std::string_view kBinarySentinel("AutoCAD Binary DXF\r\n\x1a", 21);

// The first line that is not blank must be a whole number (a group code):
// every ASCII drawing, from the oldest to the newest, starts with "0" or
// "999" (a comment).
bool StartsLikeAsciiDxf(std::string_view head)
{
    // A UTF-8 byte order mark is dropped first, or its bytes would fail the digit test below.
    if (head.size() >= 3 && head.substr(0, 3) == "\xEF\xBB\xBF")
        head.remove_prefix(3);
    std::size_t at = 0;
    while (at < head.size()) {
        std::size_t end = head.find('\n', at);
        if (end == std::string_view::npos)
            end = head.size();
        std::string_view line = head.substr(at, end - at);
        // Padding and the CR of a CRLF line end do not count: "  0\r" becomes "0".
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.remove_suffix(1);
        if (!line.empty()) {
            // One sign is allowed, but a sign with no digit after it is refused.
            std::size_t i = (line.front() == '-' || line.front() == '+') ? 1 : 0;
            if (i == line.size())
                return false;
            for (; i < line.size(); ++i)
                if (line[i] < '0' || line[i] > '9')
                    return false;
            // The limit counts the sign: "-12345" passes, "1234567" does not.
            return line.size() <= 6;
        }
        at = end + 1;
    }
    // Reached only when the text is empty or holds nothing but blank lines.
    return false;
}

}  // namespace

bool CheckDrawingFile(const std::string& path, std::string& reason)
{
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(PathOfText(path), ec);
    if (ec) {
        reason = ec.message();
        return false;
    }
    // Tested before opening, because on Linux a folder can be opened for reading and only the read
    // fails, with a less helpful reason.
    if (std::filesystem::is_directory(status)) {
        reason = "it is a folder, not a drawing";
        return false;
    }
    std::FILE* file = OpenFile(path, "rb");
    if (!file) {
        reason = std::strerror(errno);
        return false;
    }
    char head[4096];
    const std::size_t n = std::fread(head, 1, sizeof head, file);
    const bool failed = std::ferror(file) != 0;
    // Saved before fclose, which may change errno.
    const int readError = errno;
    std::fclose(file);
    if (failed) {
        reason = std::strerror(readError);
        return false;
    }
    if (n == 0) {
        reason = "the file is empty";
        return false;
    }
    const std::string_view text(head, n);
    // The binary form is tested on the uncut bytes, before the text is cut at its first NUL. A
    // file shorter than 21 bytes simply does not match.
    if (text.substr(0, kBinarySentinel.size()) == kBinarySentinel)
        return true;
    // A NUL before the first group code is never text.
    if (!StartsLikeAsciiDxf(text.substr(0, std::min(text.find('\0'), text.size())))) {
        reason = "it holds no DXF drawing";
        return false;
    }
    return true;
}
