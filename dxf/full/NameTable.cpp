/*
 * Handles the names that the inline check in Intern doesn't settle: each is found or appended
 * here, then remembered for the next call.
 */
#include "dxf/full/NameTable.h"

namespace dxf_full {

NameTable::NameTable(std::vector<std::string>& names) : names_(names)
{
    // Existing names keep their positions; of duplicates, emplace keeps the first.
    for (std::uint32_t i = 0; i < names_.size(); ++i)
        index_.emplace(names_[i], i);
}

std::uint32_t NameTable::InternOther(std::string_view name)
{
    auto found = index_.find(name);
    if (found == index_.end()) {
        const auto index = static_cast<std::uint32_t>(names_.size());
        names_.emplace_back(name);
        found = index_.emplace(names_.back(), index).first;
    }
    last_ = found->second;
    haveLast_ = true;
    return last_;
}

}  // namespace dxf_full
