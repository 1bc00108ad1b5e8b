#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

// A tiny JSON reader for the converter's reports: enough to check that a
// line is one well-formed object and to look at its values.
struct JsonValue {
    enum class Kind { Null, Bool, Number, String, Array, Object } kind = Kind::Null;
    bool boolean = false;
    double number = 0.0;
    std::string text;
    std::vector<JsonValue> items;
    std::map<std::string, JsonValue> members;

    bool Has(const std::string& key) const { return members.count(key) != 0; }
    const JsonValue& operator[](const std::string& key) const;
    bool IsNull() const { return kind == Kind::Null; }
};

// Parses the whole text as one JSON value; false (with where) on any fault,
// trailing text included.
bool ParseJson(const std::string& text, JsonValue& value, std::string& where);
