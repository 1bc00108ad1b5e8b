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

class NameTable {
public:
    explicit NameTable(std::vector<std::string>& names);
    std::uint32_t Intern(std::string_view name);

private:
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
