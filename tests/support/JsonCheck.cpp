/*
 * Reads JSON by recursive descent into a tree of JsonValue. ParseJson starts a parser at offset 0;
 * Value picks the kind from one character and hands over to String, Number or Word, or calls
 * itself for nested values. They share the read position and the fault text, and a false result
 * passes straight up to ParseJson. What was read before a fault stays in the caller's value, so
 * use the value only after true.
 */
#include "tests/support/JsonCheck.h"

#include <cstdlib>

namespace {

// Refers to the text without copying it, so the text must outlive the parser. The offset at marks
// the next unread character and never passes the end.
struct Parser {
    const std::string& s;
    std::size_t at = 0;
    std::string fault;

    void Blanks()
    {
        while (at < s.size() && (s[at] == ' ' || s[at] == '\t' || s[at] == '\n' || s[at] == '\r'))
            ++at;
    }
    // Returns false so that a caller can report and leave in one statement. Only the first reason
    // is kept, with the offset reached at that moment.
    bool Fail(const std::string& why)
    {
        if (fault.empty())
            fault = why + " at offset " + std::to_string(at);
        return false;
    }
    bool Word(const char* word)
    {
        const std::string w = word;
        // compare stops at the end of the text, so a cut word such as "tru" is simply unequal.
        // What follows the word is left to the caller: "truex" passes here and ParseJson then
        // finds trailing text at offset 4.
        if (s.compare(at, w.size(), w) != 0)
            return Fail("expected " + w);
        at += w.size();
        return true;
    }
    // Appends to out without clearing it, so callers pass an empty string.
    bool String(std::string& out)
    {
        if (at >= s.size() || s[at] != '"')
            return Fail("expected a string");
        ++at;
        while (at < s.size() && s[at] != '"') {
            // Without the unsigned cast, UTF-8 bytes from 0x80 up could be negative and would be
            // refused as control characters.
            const unsigned char c = static_cast<unsigned char>(s[at]);
            if (c < 0x20)
                return Fail("control character in a string");
            if (c != '\\') {
                out += s[at++];
                continue;
            }
            if (++at >= s.size())
                return Fail("cut escape");
            const char e = s[at++];
            switch (e) {
            case '"':
                out += '"';
                break;
            case '\\':
                out += '\\';
                break;
            case '/':
                out += '/';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u': {
                if (at + 4 > s.size())
                    return Fail("cut \\u escape");
                const long code = std::strtol(s.substr(at, 4).c_str(), nullptr, 16);
                at += 4;
                if (code < 0x80) {
                    out += static_cast<char>(code);
                } else if (code < 0x800) {
                    out += static_cast<char>(0xC0 | (code >> 6));
                    out += static_cast<char>(0x80 | (code & 0x3F));
                } else {
                    out += static_cast<char>(0xE0 | (code >> 12));
                    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                    out += static_cast<char>(0x80 | (code & 0x3F));
                }
                break;
            }
            default:
                return Fail("bad escape");
            }
        }
        if (at >= s.size())
            return Fail("unterminated string");
        ++at;
        return true;
    }
    bool Number(double& out)
    {
        const std::size_t start = at;
        if (at < s.size() && s[at] == '-')
            ++at;
        // Asking for a digit here keeps out forms that strtod would take but JSON does not, such
        // as ".5", "+1" or "inf".
        if (at >= s.size() || s[at] < '0' || s[at] > '9')
            return Fail("expected a number");
        // Gathers any run of number characters and leaves their order to strtod. "1-2" is gathered
        // whole, strtod stops after the 1, and the end check below reports a bad number.
        while (at < s.size() && ((s[at] >= '0' && s[at] <= '9') || s[at] == '.' || s[at] == 'e' || s[at] == 'E' ||
                                 s[at] == '+' || s[at] == '-'))
            ++at;
        char* end = nullptr;
        const std::string text = s.substr(start, at - start);
        out = std::strtod(text.c_str(), &end);
        if (end != text.c_str() + text.size())
            return Fail("bad number");
        return true;
    }
    bool Value(JsonValue& v)
    {
        Blanks();
        if (at >= s.size())
            return Fail("expected a value");
        const char c = s[at];
        if (c == '{') {
            v.kind = JsonValue::Kind::Object;
            ++at;
            Blanks();
            // The empty object is settled before the loop, because the loop wants a key each time
            // round. That is also why {"a":1,} fails with "expected a string".
            if (at < s.size() && s[at] == '}') {
                ++at;
                return true;
            }
            for (;;) {
                Blanks();
                std::string key;
                if (!String(key))
                    return false;
                // Must come before members[key] below, which creates the entry and would make
                // every key look like a repeat.
                if (v.members.count(key) != 0)
                    return Fail("key " + key + " twice");
                Blanks();
                if (!Word(":") || !Value(v.members[key]))
                    return false;
                Blanks();
                if (at < s.size() && s[at] == ',') {
                    ++at;
                    continue;
                }
                return Word("}");
            }
        }
        if (c == '[') {
            v.kind = JsonValue::Kind::Array;
            ++at;
            Blanks();
            if (at < s.size() && s[at] == ']') {
                ++at;
                return true;
            }
            for (;;) {
                // The element is parsed in place. The reference from back() stays good because
                // nested calls grow only the element's own lists, not this one.
                v.items.emplace_back();
                if (!Value(v.items.back()))
                    return false;
                Blanks();
                if (at < s.size() && s[at] == ',') {
                    ++at;
                    continue;
                }
                return Word("]");
            }
        }
        if (c == '"') {
            v.kind = JsonValue::Kind::String;
            return String(v.text);
        }
        if (c == 't' || c == 'f') {
            v.kind = JsonValue::Kind::Bool;
            v.boolean = c == 't';
            return Word(c == 't' ? "true" : "false");
        }
        if (c == 'n') {
            v.kind = JsonValue::Kind::Null;
            return Word("null");
        }
        // Anything not recognised above ends up here, so a stray character is reported as
        // "expected a number".
        v.kind = JsonValue::Kind::Number;
        return Number(v.number);
    }
};

// Shared answer for absent keys. It has no members itself, so a chained lookup through a missing
// key gives null again instead of failing.
const JsonValue kNull;

}  // namespace

const JsonValue& JsonValue::operator[](const std::string& key) const
{
    // find leaves the map as it is, where the map's own operator[] would insert the key and cannot
    // be used on a const object.
    const auto found = members.find(key);
    return found != members.end() ? found->second : kNull;
}

bool ParseJson(const std::string& text, JsonValue& value, std::string& where)
{
    Parser p{text, 0, {}};
    // Clears what an earlier parse left, which would otherwise mix with the new members and items.
    value = JsonValue{};
    if (!p.Value(value)) {
        where = p.fault;
        return false;
    }
    p.Blanks();
    // Value stops after the first complete value. For "{} x" it ends at 2, the blank moves it to
    // 3, and the x there is the fault.
    if (p.at != text.size()) {
        where = "trailing text at offset " + std::to_string(p.at);
        return false;
    }
    return true;
}
