#pragma once
// Marks on the places of a list whose values were taken out while the list
// waits to close them all in one pass: a bit per place, and the number of
// marked places of each block of 512 places in a Fenwick tree over the
// blocks, so that the marked places before a place, and the place of the
// n-th unmarked one, are found in steps of the blocks' tree and one block's
// bits, however many places are marked and wherever they lie.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

class TMcPlaceMarks {
public:
    // size places, none marked.
    void Reset(int32_t size) {
        size_ = size;
        marked_ = 0;
        bits_.assign(static_cast<size_t>((size + 63) / 64), 0);
        blocks_.assign(static_cast<size_t>(BlockCount() + 1), 0);
    }
    // No places at all.
    void Release() {
        size_ = marked_ = 0;
        bits_.clear();
        bits_.shrink_to_fit();
        blocks_.clear();
        blocks_.shrink_to_fit();
    }
    int32_t Size() const { return size_; }
    int32_t Marked() const { return marked_; }
    bool IsMarked(int32_t place) const { return (Word(place) >> (place & 63)) & 1; }
    // Asks the processor to fetch the bits of the place ahead of their use.
    void Prefetch(int32_t place) const {
        const size_t at = static_cast<size_t>(place >> 6);
        if (place >= 0 && at < bits_.size()) __builtin_prefetch(bits_.data() + at);
    }
    // Marks a place that is not marked yet.
    void Mark(int32_t place) {
        bits_[static_cast<size_t>(place >> 6)] |= uint64_t{1} << (place & 63);
        ++marked_;
        for (int32_t b = (place >> kBlockShift) + 1; b <= BlockCount(); b += b & -b) ++blocks_[static_cast<size_t>(b)];
    }
    // The marked places among 0 .. place - 1.
    int32_t MarkedBefore(int32_t place) const {
        int32_t marked = 0;
        for (int32_t b = place >> kBlockShift; b > 0; b -= b & -b) marked += blocks_[static_cast<size_t>(b)];
        const int32_t word = place >> 6;
        for (int32_t w = (place >> kBlockShift) * kWordsPerBlock; w < word; ++w) marked += std::popcount(Word64(w));
        if (place & 63) marked += std::popcount(Word64(word) & ((uint64_t{1} << (place & 63)) - 1));
        return marked;
    }
    // The place of the unmarked place with n unmarked ones before it; n is
    // below Size() - Marked().
    int32_t UnmarkedAt(int32_t n) const {
        int32_t block = 0;  // the blocks before the one that holds it
        for (int32_t step = std::bit_floor(static_cast<uint32_t>(BlockCount())); step > 0; step >>= 1) {
            const int32_t next = block + step;
            if (next > BlockCount()) continue;
            // The places of the last block past the size count as unmarked:
            // that block is never skipped while it holds the place sought.
            const int32_t unmarked = step * kBlock - blocks_[static_cast<size_t>(next)];
            if (unmarked <= n) {
                block = next;
                n -= unmarked;
            }
        }
        for (int32_t w = block * kWordsPerBlock;; ++w) {
            const uint64_t free = ~Word64(w);
            const int32_t here = std::popcount(free);
            if (n < here) return w * 64 + NthSetBit(free, n);
            n -= here;
        }
    }
    // The first unmarked place from place on; Size() when none.
    int32_t NextUnmarked(int32_t place) const {
        if (place >= size_) return size_;
        int32_t w = place >> 6;
        uint64_t free = ~Word64(w) & (~uint64_t{0} << (place & 63));
        const int32_t words = static_cast<int32_t>(bits_.size());
        while (!free) {
            if (++w >= words) return size_;
            free = ~Word64(w);
        }
        const int32_t found = w * 64 + std::countr_zero(free);
        return found < size_ ? found : size_;
    }
    // The last unmarked place up to place; -1 when none.
    int32_t PrevUnmarked(int32_t place) const {
        if (place < 0) return -1;
        int32_t w = place >> 6;
        uint64_t free = ~Word64(w) & (~uint64_t{0} >> (63 - (place & 63)));
        while (!free) {
            if (--w < 0) return -1;
            free = ~Word64(w);
        }
        return w * 64 + 63 - std::countl_zero(free);
    }
    // The first marked place from place on; Size() when none.
    int32_t NextMarked(int32_t place) const {
        if (place >= size_) return size_;
        int32_t w = place >> 6;
        uint64_t marked = Word64(w) & (~uint64_t{0} << (place & 63));
        const int32_t words = static_cast<int32_t>(bits_.size());
        while (!marked) {
            if (++w >= words) return size_;
            marked = Word64(w);
        }
        return w * 64 + std::countr_zero(marked);
    }

private:
    static constexpr int32_t kBlockShift = 9;
    static constexpr int32_t kBlock = 1 << kBlockShift;
    static constexpr int32_t kWordsPerBlock = kBlock / 64;

    int32_t BlockCount() const { return (size_ + kBlock - 1) >> kBlockShift; }
    // The word of the bits of the place; the places past the size read as marked.
    uint64_t Word64(int32_t w) const {
        const size_t at = static_cast<size_t>(w);
        if (at >= bits_.size()) return ~uint64_t{0};
        const int32_t past = (w + 1) * 64 - size_;
        return past > 0 ? bits_[at] | (~uint64_t{0} << (64 - past)) : bits_[at];
    }
    uint64_t Word(int32_t place) const { return Word64(place >> 6); }
    static int32_t NthSetBit(uint64_t bits, int32_t n) {
        for (; n > 0; --n) bits &= bits - 1;
        return std::countr_zero(bits);
    }

    std::vector<uint64_t> bits_;
    std::vector<int32_t> blocks_;  // Fenwick tree of the marked places per block, from 1
    int32_t size_ = 0;
    int32_t marked_ = 0;
};
