/*
 * Interns attributes: equal ones, width aside, share one index into formats_, and lookup_ maps
 * each back to it. Entries are only appended, which keeps earlier indexes valid.
 */
#include "richtext/model/AttrTable.h"

#include <algorithm>

size_t TAttrTable::Hash::operator()(const TAttr& a) const noexcept {
    // Width is not hashed; keys in lookup_ carry width 0.
    uint64_t h = a.style;
    h = h * 0x9E3779B97F4A7C15ull + static_cast<uint32_t>(a.reference);
    h = h * 0x9E3779B97F4A7C15ull + (uint64_t(a.baseLine) << 16 | a.height);
    h = h * 0x9E3779B97F4A7C15ull +
        (uint64_t(a.textColor) | uint64_t(a.backColor) << 8 | uint64_t(a.font) << 16 | uint64_t(a.measureA) << 24 |
         uint64_t(a.size) << 32 | uint64_t(a.measureB) << 40);
    return static_cast<size_t>(h ^ (h >> 29));
}

TAttrTable::TAttrTable() {
    formats_.push_back(TAttr{});
    lookup_.emplace(TAttr{}, 0);
}

uint32_t TAttrTable::Intern(const TAttr& attr) {
    TAttr key = attr;
    key.width = 0;
    // Runs of equal attributes skip the hashing here; the constructor's entry 0 makes the first
    // comparison valid.
    if (formats_[lastIndex_] == key) return lastIndex_;
    const auto [it, added] = lookup_.try_emplace(key, static_cast<uint32_t>(formats_.size()));
    if (added) {
        formats_.push_back(key);
        mostAscent_ = std::max<int32_t>(mostAscent_, key.baseLine);
        // Height 16 with baseLine 12 gives a descent of 4.
        mostDescent_ = std::max<int32_t>(mostDescent_, int32_t(key.height) - int32_t(key.baseLine));
    }
    lastIndex_ = it->second;
    return lastIndex_;
}
