#pragma once
// TLine: one piece of a paragraph's text, which is also one line of its
// layout. A piece holds its characters (8-bit, always NUL-terminated after the
// last one) and, in attribute mode, one attribute entry per buffer place:
// the character's width and the index of the rest of its attribute in the
// text's attribute table. While every character has the same attribute the
// piece keeps that one index instead of an array (the common case of plain
// runs), and one more for the end entry when that differs.
//
// The entry just after the last character is meaningful: it is the attribute
// that characters typed at the end of the piece inherit. The entries after it
// are no part of the text.
//
// Lengths and capacities are 32-bit; a piece never grows past
// kMaxPieceCapacity, so no counter can wrap.

#include <atomic>
#include <cstddef>
#include <cstdint>

// Line flags.
constexpr uint16_t lfChanged = 0x0001;        // must be repainted
constexpr uint16_t lfPageStart = 0x0002;      // starts a new page
constexpr uint16_t lfHyphenEnd = 0x0004;      // ends with a hyphen
constexpr uint16_t lfHasObjects = 0x0008;     // contains embedded objects
constexpr uint16_t lfRepositionObj = 0x0010;  // contains an object to reposition
constexpr uint16_t lfInSelection = 0x0040;
constexpr uint16_t lfWhollySelected = 0x0080;
constexpr uint16_t lfHotMark = 0x0200;  // holds part of the hot run under the mouse
// The first piece whose line breaks wait for its paragraph's wrap: it and
// the pieces after it hold the paragraph's characters, not yet its lines.
constexpr uint16_t lfWrapWaits = 0x0400;

constexpr uint32_t kMaxPieceCapacity = 0x40000000;  // 1 GiB of characters

class TLine {
public:
    TLine() = default;
    ~TLine() { FreeBuffers(); }
    TLine(const TLine&) = delete;
    TLine& operator=(const TLine&) = delete;
    // From blocks of many (BlockPool.h): the pieces laid out together lie
    // together, for the passes over a long text's pieces.
    static void* operator new(size_t size);
    static void operator delete(void* p, size_t size) noexcept;
    // How many pieces were freed so far (in any text): a piece remembered
    // with this count is still there while the count is the same.
    static uint64_t FreedCount() noexcept { return freed_.load(std::memory_order_relaxed); }
    // How many pieces were made so far (in any text).
    static uint64_t MadeCount() noexcept { return made_.load(std::memory_order_relaxed); }
    // How many times a piece's length changed so far (in any text): places
    // counted in characters are as they were while this and FreedCount are.
    static uint64_t LengthChangeCount() noexcept { return lengthChanges_.load(std::memory_order_relaxed); }

    TLine* next = nullptr;
    TLine* prev = nullptr;
    int32_t yPos = 0;           // top of the line in the laid-out text
    uint16_t height = 0;        // layout units
    uint16_t baseLine = 0;      // ascent above the base line
    uint16_t justFirst = 0;     // index of the first stretched blank
    uint16_t justAdd = 0;       // width added to a stretched blank
    uint16_t justRest = 0;      // remaining layout units
    uint16_t pageNumber = 0;    // from 0
    uint16_t spaceAbove = 0;
    uint16_t spaceBelow = 0;
    uint16_t layoutA = 0;
    uint16_t layoutB = 0;
    uint16_t flags = 0;

    uint32_t Length() const { return length_; }
    uint32_t Capacity() const { return capacity_; }
    bool HasAttrs() const { return widths_ != nullptr; }
    const char* Text() const { return text_ ? text_ : ""; }
    char* MutableText() {
        ForgetLeadTail();
        return text_;
    }
    char CharAt(uint32_t i) const { return text_[i]; }
    void SetCharAt(uint32_t i, char c) {
        ForgetLeadTail();
        text_[i] = c;
    }

    // Attribute entries (attribute mode only; i < Capacity()).
    uint32_t FormatAt(uint32_t i) const { return formats_ ? formats_[i] : i < length_ ? uniform_ : end_; }
    uint16_t WidthAt(uint32_t i) const { return widths_[i]; }
    void SetWidthAt(uint32_t i, uint16_t w) { widths_[i] = w; }
    void SetFormatAt(uint32_t i, uint32_t format);
    // SetFormatAt for the entries [from, to).
    void SetFormats(uint32_t from, uint32_t to, uint32_t format);
    // Sets every entry to one attribute.
    void FillFormat(uint32_t format);
    // True while every entry shares one attribute index.
    bool IsUniform() const { return formats_ == nullptr && uniform_ == end_; }
    // Whether the entries are an array, not one index for the characters and one for the end entry.
    bool HasFormatArray() const { return formats_ != nullptr; }

    // A zeroed buffer of the capacity (rounded up to even), with attribute
    // entries when asked; the old content is dropped.
    void Allocate(uint32_t capacity, bool withAttrs, uint32_t format = 0);
    // Reallocates keeping the characters and entries that fit; the length
    // is cut to capacity - 1 when it no longer fits. Attribute entries are
    // made (filled with `format`) or dropped as withAttrs says.
    void Reallocate(uint32_t capacity, bool withAttrs, uint32_t format = 0);
    void FreeBuffers();
    // Grows the buffer so that `room` more characters fit after the length
    // (capacity at least length + room + 1); headroom as typing needs it.
    bool EnsureRoom(uint32_t room, uint32_t headroom);

    // Sets the length (< capacity) and the NUL after it.
    void SetLength(uint32_t length);
    // Opens `count` places at index (index <= length), moving the tail with
    // its NUL and entries right; the room must be there.
    void OpenGap(uint32_t index, uint32_t count);
    // Removes `count` characters with their entries at index.
    void Erase(uint32_t index, uint32_t count);
    // Copies characters and entries from another piece (of the same text)
    // into places that exist; ranges may overlap within one piece.
    static void CopyChars(TLine& target, uint32_t targetIndex, const TLine& source, uint32_t sourceIndex,
                          uint32_t count);
    // Moves the characters from `offset` on (with the end entry) to the end
    // of `target`, which must have the room; this piece ends at offset.
    void MoveTailTo(uint32_t offset, TLine& target);

    // Takes a copy of another piece's characters and entries (with the end
    // entry), in a buffer just large enough; the layout values are copied too.
    void CopyFrom(const TLine& source);

    // Heap bytes held by the buffers (for the memory benchmark and checks).
    size_t HeapBytes() const;

    // How many bytes at the piece's end may each start a letter of two
    // bytes, as the text that reads them under the stamp `stamp` (not 0:
    // its fonts' code pages, see TRtRTFText) kept it; false when not kept.
    // Any change of the piece's characters or attributes forgets it.
    bool KeptLeadTail(uint32_t stamp, uint32_t& tail) const {
        tail = leadTail_;
        return stamp != 0 && leadTailStamp_ == stamp;
    }
    void KeepLeadTail(uint32_t stamp, uint32_t tail) const {
        leadTailStamp_ = stamp;
        leadTail_ = tail;
    }

private:
    char* text_ = nullptr;
    uint16_t* widths_ = nullptr;
    uint32_t* formats_ = nullptr;
    uint32_t uniform_ = 0;  // without an array: the characters' entry
    uint32_t end_ = 0;      // and that of the end entry and the places after it
    uint32_t length_ = 0;
    uint32_t capacity_ = 0;
    static std::atomic<uint64_t> freed_;
    static std::atomic<uint64_t> made_;
    static std::atomic<uint64_t> lengthChanges_;
    mutable uint32_t leadTail_ = 0;
    mutable uint32_t leadTailStamp_ = 0;  // 0: nothing kept

    // Every change of the characters, their entries or the length calls
    // this (the length's through PutLength): a kept lead tail is never stale.
    void ForgetLeadTail() { leadTailStamp_ = 0; }
    void PutLength(uint32_t length) {
        ForgetLeadTail();
        if (length != length_) lengthChanges_.fetch_add(1, std::memory_order_relaxed);
        length_ = length;
    }

    void MakeFormatArray();
    // An array for a piece whose end entry differs from its characters', before the length changes.
    void KeepEndEntry() {
        if (!formats_ && uniform_ != end_) MakeFormatArray();
    }
};
using PTLine = TLine*;

// Even capacity that holds `size`, at most kMaxPieceCapacity.
uint32_t EvenCapacity(uint64_t size);
