#pragma once
// What bounds the widths of an item's children from their texts alone: the
// bytes of the longest text and how many children have it, and how many
// children no such bound holds for (drawn with cell styles, by the
// application, or with letters beyond Windows-1252). Kept as children come, go and change their texts, so that
// a folder opened for the first time reads one number instead of every
// child. When the longest text leaves, or a change comes that the count does
// not follow, the count is let go and taken again in one pass when next asked.

#include <algorithm>
#include <cstddef>
#include <cstdint>

class TMcChildTexts {
public:
    // Counted, and against the owner-draw mask of the given number of changes.
    bool Counted(uint32_t maskChanges) const { return counted_ && maskChanges_ == maskChanges; }
    // Nothing counted yet, for a count of every child (or for an empty list).
    void StartOver(uint32_t maskChanges) {
        longest_ = atLongest_ = unbounded_ = 0;
        counted_ = true;
        maskChanges_ = maskChanges;
    }
    void Forget() { counted_ = false; }

    void Add(size_t bytes, bool unbounded) {
        if (!counted_) return;
        const int32_t length = Clamped(bytes);
        if (length > longest_) {
            longest_ = length;
            atLongest_ = 0;
        }
        if (length == longest_) ++atLongest_;
        if (unbounded) ++unbounded_;
    }
    // unbounded is asked only while some child is counted so.
    template <typename IsUnbounded>
    void Remove(size_t bytes, IsUnbounded isUnbounded) {
        if (!counted_) return;
        if (unbounded_ > 0 && isUnbounded()) --unbounded_;
        // With a longest of 0 bytes every child has it: none is left then.
        if (Clamped(bytes) == longest_ && --atLongest_ == 0 && longest_ > 0) counted_ = false;
    }

    // The bytes of the longest text; -1 when a child needs measuring, or
    // without children.
    int32_t Longest() const { return unbounded_ > 0 || atLongest_ == 0 ? -1 : longest_; }

private:
    static int32_t Clamped(size_t bytes) { return static_cast<int32_t>(std::min<size_t>(bytes, INT32_MAX)); }

    int32_t longest_ = 0;
    int32_t atLongest_ = 0;  // the children whose text is longest_ bytes long
    int32_t unbounded_ = 0;  // the children whose texts bound not their widths
    uint32_t maskChanges_ = 0;
    bool counted_ = false;
};
