// The reader against a plain model of it: the C library's fgets with a
// 200-byte buffer, strtoul, strtod and strtol (a 32-bit long), and the
// section and entity steps written out the simple way. Both must yield the
// same entities with the same fields, read the same number of lines and
// write the same log.
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "dxf/DxfReader.h"
#include "dxf/ErrorLog.h"
#include "fuzz/FuzzInput.h"
#include "geometry/Entity.h"

namespace {

// What one entity came to: kind and fields, in the order of the struct.
struct Figure {
    char kind = '?';  // L line, A arc, C circle, T text
    double v[5] = {0, 0, 0, 0, 0};
    bool operator==(const Figure& o) const
    {
        return kind == o.kind && std::memcmp(v, o.v, sizeof v) == 0;  // bit for bit
    }
};

Figure Describe(const Entity& e)
{
    Figure f;
    if (const auto* l = dynamic_cast<const LineEntity*>(&e)) {
        f.kind = 'L';
        f.v[0] = l->start.x, f.v[1] = l->start.y, f.v[2] = l->end.x, f.v[3] = l->end.y;
    } else if (const auto* a = dynamic_cast<const ArcEntity*>(&e)) {
        f.kind = 'A';
        f.v[0] = a->centre.x, f.v[1] = a->centre.y, f.v[2] = a->radius;
        f.v[3] = a->start_angle, f.v[4] = a->end_angle;
    } else if (const auto* c = dynamic_cast<const CircleEntity*>(&e)) {
        f.kind = 'C';
        f.v[0] = c->centre.x, f.v[1] = c->centre.y, f.v[2] = c->radius;
    } else {
        f.kind = 'T';
    }
    return f;
}

struct Token {
    std::int32_t code = 0;
    double real = 0;
    std::int32_t integer = 0;
    std::string text;
};

class Model {
public:
    explicit Model(std::FILE* f) : file_(f) {}

    std::string log;
    std::int64_t lines = 0;
    std::vector<Figure> figures;

    void Run()
    {
        if (ReadHeader() != 0)
            Report(1, "dxf", "Bad Header Section");
        if (ReadTables() != 0)
            Report(1, "dxf", "Bad Tables Section");
        if (ReadBlocks() != 0)
            Report(1, "dxf", "Bad Blocks Section");
        if (ReadEntitiesStart() != 0)
            Report(1, "dxf", "Bad Entities Section");
        for (;;) {
            Figure f;
            if (!NextEntity(f))
                break;
            figures.push_back(f);
        }
    }

private:
    void Report(int level, const char* module, const char* format, ...)
        __attribute__((format(printf, 4, 5)))
    {
        char message[600];
        va_list args;
        va_start(args, format);
        std::vsnprintf(message, sizeof message, format, args);
        va_end(args);
        log += std::string(level == 0 ? "WARNING" : "ERROR") + " in " + module + ".cpp line 0: " +
               message + "\n";
    }

    static bool Is(const Token& t, int code, const char* text) { return t.code == code && t.text == text; }

    // fgets into 200 bytes, except that a piece whose 199th byte is the CR
    // of a CR LF takes the LF too: text-mode reading sees CR LF as one
    // character, and the reader counts it so.
    bool Piece(char (&line)[201])
    {
        const long before = std::ftell(file_);
        if (std::fgets(line, 200, file_) == nullptr)
            return false;
        if (std::ftell(file_) - before == 199 && line[198] == '\r') {
            const int next = std::fgetc(file_);
            if (next == '\n' && std::strlen(line) == 199) {
                line[199] = '\n';
                line[200] = '\0';
            } else if (next != '\n' && next != EOF) {
                std::ungetc(next, file_);
            }
        }
        return true;
    }

    int ReadToken(Token& t)
    {
        if (pushedFull_) {
            t = pushed_;
            pushedFull_ = false;
            return 0;
        }
        char line[201];
        if (!Piece(line))
            return -1;
        ++lines;
        char* end = nullptr;
        errno = 0;
        const unsigned long long v = std::strtoull(line, &end, 10);
        if (end == line) {
            Report(0, "token", "Invalid Group number <%s>", line);
            return -1;
        }
        const char* p = line;
        while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
            ++p;
        const unsigned long long magnitude = *p == '-' ? 0ull - v : v;
        t.code = errno == ERANGE || magnitude > 0xFFFFFFFFull
                     ? -1
                     : static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
        if (!Piece(line))
            return -1;
        ++lines;
        t.text.clear();
        switch (ValueTypeOf(t.code)) {
        case DxfValueType::Text: {
            std::size_t n = std::strlen(line);
            if (n > 0 && line[n - 1] == '\n')
                --n;
            if (n > 0 && line[n - 1] == '\r')
                --n;
            t.text.assign(line, n < 19 ? n : 19);
            return 0;
        }
        case DxfValueType::Real:
            t.real = std::strtod(line, &end);
            if (end == line) {
                Report(0, "token", "Invalid floating <%s>", line);
                return -1;
            }
            return 0;
        case DxfValueType::Integer: {
            const long long i = std::strtoll(line, &end, 10);
            if (end == line) {
                Report(0, "token", "Invalid integer <%s>", line);
                return -1;
            }
            t.integer = i < INT32_MIN ? INT32_MIN : i > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(i);
            return 0;
        }
        case DxfValueType::Invalid:
            break;
        }
        Report(0, "token", "Invalid group number %d", t.code);
        return -1;
    }

    void PushBack(const Token& t)
    {
        if (pushedFull_)
            Report(1, "token", "Token already Pushed!!");
        pushed_ = t;
        pushedFull_ = true;
    }

    int ReadHeader()
    {
        Token t;
        if (ReadToken(t) != 0)
            return -1;
        if (!Is(t, 0, "SECTION")) {
            Report(0, "header", "Bad Section");
            return -1;
        }
        if (ReadToken(t) != 0)
            return -1;
        if (!Is(t, 2, "HEADER")) {
            Report(0, "header", "Bad Section");
            return -1;
        }
        do {
            if (ReadToken(t) != 0)
                return -1;
        } while (t.code != 0);
        if (t.text != "ENDSEC") {
            Report(0, "header", "Bad token <%s>", t.text.c_str());
            return -1;
        }
        return 0;
    }

    int ReadTables()
    {
        Token t;
        if (ReadToken(t) != 0)
            return -1;
        if (!Is(t, 0, "SECTION")) {
            Report(0, "tables", "Bad Table Section");
            return -1;
        }
        if (ReadToken(t) != 0)
            return -1;
        if (!Is(t, 2, "TABLES")) {
            Report(0, "tables", "Bad Tables SEction");
            return -1;
        }
        while (ReadTable() == 0) {
        }
        return 0;
    }

    int ReadTable()
    {
        Token t;
        if (ReadToken(t) != 0 || !Is(t, 0, "TABLE"))
            return -1;
        do {
            if (ReadToken(t) != 0)
                return -1;
        } while (!Is(t, 0, "ENDTAB"));
        return 0;
    }

    // The section body is skipped up to its ENDSEC, block definitions and
    // all; a drawing without the section has the ENTITIES heading here.
    int ReadBlocks()
    {
        Token t;
        if (ReadToken(t) != 0)
            return -1;
        if (!Is(t, 0, "SECTION")) {
            Report(0, "blocks", "Bad Sectioin Name");
            return -1;
        }
        if (ReadToken(t) != 0)
            return -1;
        if (Is(t, 2, "ENTITIES")) {
            entitiesHeadingRead_ = true;
            return 0;
        }
        while (!Is(t, 0, "ENDSEC"))
            if (ReadToken(t) != 0)
                return -1;
        return 0;
    }

    int ReadEntitiesStart()
    {
        if (entitiesHeadingRead_)
            return 0;
        Token t;
        if (ReadToken(t) != 0)
            return -1;
        if (!Is(t, 0, "SECTION")) {
            Report(0, "entites", "Bad Section");
            return -1;
        }
        if (ReadToken(t) != 0)
            return -1;
        if (!Is(t, 2, "ENTITIES")) {
            Report(0, "entites", "Bad ENTITIES");
            return -1;
        }
        return 0;
    }

    static bool In(int code, std::initializer_list<int> codes)
    {
        for (int c : codes)
            if (c == code)
                return true;
        return false;
    }

    bool NextEntity(Figure& f)
    {
        Token t;
        if (ReadToken(t) != 0)
            return false;
        if (t.code != 0) {
            Report(0, "entites", "Bad object type %d", t.code);
            return false;
        }
        f = Figure{};
        if (t.text == "LINE")
            return ReadKind(f, 'L', {10, 20, 11, 21}, {5, 6, 8, 30, 31, 39}, "Bad LINE entity");
        if (t.text == "ARC")
            return ReadKind(f, 'A', {10, 20, 40, 50, 51}, {6, 8, 30, 39}, "Bad ARC entity");
        if (t.text == "TEXT")
            return ReadKind(f, 'T', {},
                            {1, 6, 7, 8, 10, 20, 30, 11, 21, 31, 40, 41, 50, 51, 71, 72, 73},
                            "Bad TEXT entity");
        if (t.text == "CIRCLE")
            return ReadKind(f, 'C', {10, 20, 40}, {6, 8, 30, 39}, "Bad CIRCLE entity");
        if (t.text == "ENDSEC")
            return false;
        Report(0, "entites", "Unsupported type \"%s\"", t.text.c_str());
        return false;
    }

    // The field a stored code fills, in Figure's order for that kind.
    static int Slot(char kind, int code)
    {
        switch (kind) {
        case 'L': return code == 10 ? 0 : code == 20 ? 1 : code == 11 ? 2 : code == 21 ? 3 : -1;
        case 'A': return code == 10 ? 0 : code == 20 ? 1 : code == 40 ? 2 : code == 50 ? 3 : code == 51 ? 4 : -1;
        case 'C': return code == 10 ? 0 : code == 20 ? 1 : code == 40 ? 2 : -1;
        default: return -1;
        }
    }

    bool ReadKind(Figure& f, char kind, std::initializer_list<int> stored,
                  std::initializer_list<int> ignored, const char* bad)
    {
        f.kind = kind;
        for (;;) {
            Token t;
            if (ReadToken(t) != 0)
                return false;
            if (t.code == 0) {
                PushBack(t);
                return true;
            }
            if (In(t.code, stored))
                f.v[Slot(kind, t.code)] = t.real;
            else if (!In(t.code, ignored)) {
                Report(0, "entites", "%s", bad);
                return false;
            }
        }
    }

    std::FILE* file_;
    Token pushed_;
    bool pushedFull_ = false;
    bool entitiesHeadingRead_ = false;
};

std::string g_logPath;

std::string ReadLog()
{
    std::string text;
    if (std::FILE* f = std::fopen(g_logPath.c_str(), "rb")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
            text.append(buffer, n);
        std::fclose(f);
    }
    return text;
}

// Source lines of report statements are the reader's own business.
std::string WithoutSourceLines(const std::string& log)
{
    static const std::regex origin("(^|\n)(WARNING|ERROR) in ([a-z]+\\.cpp) line [0-9]+: ");
    return std::regex_replace(log, origin, "$1$2 in $3 line #: ");
}

// The log with unprintable bytes as \xNN, for the report of a difference.
std::string Visible(const std::string& text)
{
    std::string out;
    for (unsigned char c : text) {
        if (c == '\n' || (c >= 32 && c < 127)) {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char dir[] = "/tmp/qvo1-fuzz-reference.XXXXXX";
    FUZZ_CHECK(mkdtemp(dir) != nullptr);
    g_logPath = std::string(dir) + "/error.txt";
    static std::string folder = dir;
    std::atexit([] {
        CloseErrorLog();
        ::unlink(g_logPath.c_str());
        ::rmdir(folder.c_str());
    });
    SetErrorLogPath(g_logPath);
    SetErrorBoxHandler(nullptr);
    SetErrorEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<Figure> figures;
    std::int64_t lines = 0;
    CloseErrorLog();
    ::unlink(g_logPath.c_str());
    {
        DxfReader reader(OpenInput(data, size), true);
        while (std::unique_ptr<Entity> e{reader.NextEntity()})
            figures.push_back(Describe(*e));
        lines = reader.LinesRead();
    }
    CloseErrorLog();
    const std::string log = ReadLog();

    std::FILE* in = OpenInput(data, size);
    Model model(in);
    model.Run();
    std::fclose(in);

    if (lines != model.lines)
        std::fprintf(stderr, "lines: reader %" PRId64 ", model %" PRId64 "\n", lines, model.lines);
    FUZZ_CHECK(lines == model.lines);
    FUZZ_CHECK(figures.size() == model.figures.size());
    for (std::size_t i = 0; i < figures.size(); ++i)
        FUZZ_CHECK(figures[i] == model.figures[i]);
    if (WithoutSourceLines(log) != WithoutSourceLines(model.log))
        std::fprintf(stderr, "log of the reader:\n%s\nlog of the model:\n%s\n", Visible(log).c_str(),
                     Visible(model.log).c_str());
    FUZZ_CHECK(WithoutSourceLines(log) == WithoutSourceLines(model.log));
    return 0;
}
