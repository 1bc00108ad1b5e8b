#pragma once

// Layer and block names interned into DxfDrawing::names: each distinct name
// is stored once, entities keep its index. The last name looked up is
// checked first, as consecutive entities mostly share a layer.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace dxf_full {

// a == b, as a loop of byte compares: a library call costs more than the
// compare itself for names and handles of a few bytes.
inline bool SameShortText(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

class NameTable {
public:
    explicit NameTable(std::vector<std::string>& names);
    // Consecutive entities mostly share a layer: that case is told here,
    // without a call, by a byte loop over the few bytes of a name.
    std::uint32_t Intern(std::string_view name)
    {
        if (haveLast_ && SameShortText(names_[last_], name))
            return last_;
        return InternOther(name);
    }

private:
    std::uint32_t InternOther(std::string_view name);

    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::vector<std::string>& names_;
    std::unordered_map<std::string, std::uint32_t, Hash, std::equal_to<>> index_;
    std::uint32_t last_ = 0;
    bool haveLast_ = false;
};

}  // namespace dxf_full
