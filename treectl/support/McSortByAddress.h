#pragma once
// Pointers put in the order of their addresses in passes over a few bits of
// their distance from the lowest at a time: linear in their number, where
// comparing them costs a step per doubling as well (half a million items
// freed at a bracket's closing sort several times faster).

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

template <typename T>
void McSortByAddress(std::vector<T*>& pointers) {
    constexpr size_t kFew = 256;  // fewer are sorted by comparing
    if (pointers.size() < kFew) {
        std::sort(pointers.begin(), pointers.end(), std::less<>());
        return;
    }
    auto address = [](const T* p) { return reinterpret_cast<uintptr_t>(p); };
    const auto [lowest, highest] = std::minmax_element(pointers.begin(), pointers.end(), std::less<>());
    const uintptr_t base = address(*lowest);
    // The low bits that alignment leaves zero tell no pointers apart.
    constexpr int kAligned = std::countr_zero(alignof(T));
    const uintptr_t range = (address(*highest) - base) >> kAligned;
    constexpr int kBits = 11;
    constexpr size_t kBuckets = size_t(1) << kBits;
    std::vector<T*> other(pointers.size());
    for (int shift = 0; shift < 64 && (range >> shift) != 0; shift += kBits) {
        auto digit = [&](const T* p) { return ((address(p) - base) >> kAligned >> shift) & (kBuckets - 1); };
        std::array<size_t, kBuckets> starts{};
        for (const T* p : pointers) ++starts[digit(p)];
        size_t start = 0;
        for (size_t& count : starts) start += std::exchange(count, start);
        for (T* p : pointers) other[starts[digit(p)]++] = p;
        pointers.swap(other);
    }
}
