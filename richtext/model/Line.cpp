/*
 * Manages the memory of one piece of text: characters with a closing NUL, optional widths, and a
 * format for each place including the end entry at length_. Formats cost no array while uniform_
 * covers the characters and end_ the places from the end on; formats_ is made only when that no
 * longer suffices. Edits that shift or copy entries call KeepEndEntry first, so that the end's
 * format is not lost. Callers provide room, usually through EnsureRoom, before inserting.
 * Replacement buffers are allocated before the old ones are freed.
 */
#include "richtext/model/Line.h"

#include "foundation/BlockPool.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

template <typename T>
T* AllocZeroed(uint32_t count) {
    void* p = std::calloc(count, sizeof(T));
    if (!p) throw std::bad_alloc();
    return static_cast<T*>(p);
}

// A piece's characters and, with attributes, their widths: one block, the
// widths after the `capacity` (even) characters, so that a piece costs one
// allocation and its values lie side by side. Under the address sanitizer
// each has its own, so that a write past the characters is still found.
struct TBlock {
    char* text = nullptr;
    uint16_t* widths = nullptr;
};

TBlock AllocBlock(uint32_t capacity, bool withWidths) {
    if (!ZORBIT_OBJECTS_IN_BLOCKS) {
        char* text = AllocZeroed<char>(capacity);
        if (!withWidths) return {text, nullptr};
        void* widths = std::calloc(capacity, sizeof(uint16_t));
        if (!widths) {
            std::free(text);
            throw std::bad_alloc();
        }
        return {text, static_cast<uint16_t*>(widths)};
    }
    // With widths each place takes three bytes: a capacity of 10 gives 30 bytes, the widths
    // starting at offset 10. The even capacity keeps them aligned for uint16_t.
    auto* text = static_cast<char*>(std::calloc(size_t(capacity) * (withWidths ? 1 + sizeof(uint16_t) : 1), 1));
    if (!text) throw std::bad_alloc();
    return {text, withWidths ? reinterpret_cast<uint16_t*>(text + capacity) : nullptr};
}

void FreeBlock(const TBlock& block) {
    std::free(block.text);
    // With a shared block, widths points into the text block and must not be freed by itself.
    if (!ZORBIT_OBJECTS_IN_BLOCKS) std::free(block.widths);
}

}  // namespace

void* TLine::operator new(size_t size) {
    // Relaxed order is enough for a plain count; it must not be used to order other memory between
    // threads.
    made_.fetch_add(1, std::memory_order_relaxed);
    return TBlockPool<TLine>::Take(size);
}

std::atomic<uint64_t> TLine::freed_{0};
std::atomic<uint64_t> TLine::made_{0};
std::atomic<uint64_t> TLine::lengthChanges_{0};

void TLine::operator delete(void* p, size_t size) noexcept {
    freed_.fetch_add(1, std::memory_order_relaxed);
    TBlockPool<TLine>::Give(p, size);
}

// Rounds up to an even number of at least 2: 0 gives 2, 5 gives 6, 6 stays 6. Beyond
// kMaxPieceCapacity the result is smaller than the request, so callers must test the size
// themselves, as EnsureRoom does.
uint32_t EvenCapacity(uint64_t size) {
    const uint64_t even = (size + 1) & ~uint64_t(1);
    return static_cast<uint32_t>(std::min<uint64_t>(std::max<uint64_t>(even, 2), kMaxPieceCapacity));
}

void TLine::SetFormatAt(uint32_t i, uint32_t format) {
    ForgetLeadTail();
    if (!formats_) {
        // Writing the format a place already has does not cost an array.
        if (format == FormatAt(i)) return;
        MakeFormatArray();
    }
    formats_[i] = format;
}

// Sets the places from `from` up to but not including `to`. With length 4, capacity 8 and no
// array, (0, 4) changes only uniform_, (4, 8) only end_, and (1, 3) with a new format forces the
// array.
void TLine::SetFormats(uint32_t from, uint32_t to, uint32_t format) {
    ForgetLeadTail();
    if (from >= to) return;
    if (!formats_) {
        if (from == 0 && to >= capacity_) {
            uniform_ = end_ = format;
            return;
        }
        // All the characters: the end entry keeps its own.
        if (from == 0 && to == length_) {
            uniform_ = format;
            return;
        }
        // The end entry and the places after it, which share one.
        if (from == length_ && to >= capacity_) {
            end_ = format;
            return;
        }
        if ((to <= length_ && format == uniform_) || (from >= length_ && format == end_)) return;
        MakeFormatArray();
    }
    std::fill(formats_ + from, formats_ + to, format);
}

void TLine::FillFormat(uint32_t format) {
    ForgetLeadTail();
    std::free(formats_);
    formats_ = nullptr;
    uniform_ = end_ = format;
}

// Spells out the compact form: with length 3 and capacity 6, entries 0 to 2 get uniform_ and 3 to
// 5 get end_. It must run while length_ still describes the old text.
void TLine::MakeFormatArray() {
    formats_ = AllocZeroed<uint32_t>(capacity_);
    const uint32_t characters = std::min(length_, capacity_);
    std::fill_n(formats_, characters, uniform_);
    std::fill(formats_ + characters, formats_ + capacity_, end_);
}

void TLine::Allocate(uint32_t capacity, bool withAttrs, uint32_t format) {
    const uint32_t cap = EvenCapacity(capacity);
    // Taken before FreeBuffers, so a failed allocation leaves the piece as it was. On success the
    // old text is discarded.
    const TBlock block = AllocBlock(cap, withAttrs);
    FreeBuffers();
    text_ = block.text;
    widths_ = block.widths;
    uniform_ = end_ = format;
    capacity_ = cap;
    PutLength(0);
}

void TLine::Reallocate(uint32_t capacity, bool withAttrs, uint32_t format) {
    // Further down uniform_ and end_ receive one common value, so an end format of its own
    // survives only inside formats_. That is why this comes before the copying.
    if (widths_) KeepEndEntry();
    const uint32_t cap = EvenCapacity(capacity);
    const uint32_t keep = std::min(length_ + 1, cap);  // characters and the end entry
    const TBlock block = AllocBlock(cap, withAttrs);
    char* text = block.text;
    uint16_t* widths = block.widths;
    uint32_t* formats = nullptr;
    try {
        if (withAttrs && formats_) formats = AllocZeroed<uint32_t>(cap);
    } catch (...) {
        FreeBlock(block);
        throw;
    }
    if (text_) std::memcpy(text, text_, std::min(length_, cap));
    if (widths && widths_) {
        std::memcpy(widths, widths_, keep * sizeof(uint16_t));
        if (formats) {
            std::memcpy(formats, formats_, keep * sizeof(uint32_t));
            // Places past the kept ones repeat the last kept format, so they do not hold the zeros
            // of the fresh array.
            std::fill(formats + keep, formats + cap, formats_[keep - 1]);
        }
    }
    // The format argument counts only if the piece had no attributes before; otherwise its own
    // format stays.
    const uint32_t uniform = widths_ ? uniform_ : format;
    // One place is reserved for the NUL: shrinking a text of 5 to capacity 4 keeps 3 characters.
    const uint32_t length = std::min(length_, cap - 1);
    FreeBuffers();
    text_ = text;
    widths_ = widths;
    formats_ = formats;
    uniform_ = end_ = uniform;
    capacity_ = cap;
    PutLength(length);
    text_[length_] = 0;
}

// Leaves text_ null, so a new buffer must be assigned before SetLength or anything else that
// writes the NUL.
void TLine::FreeBuffers() {
    FreeBlock({text_, widths_});
    std::free(formats_);
    text_ = nullptr;
    widths_ = nullptr;
    formats_ = nullptr;
    uniform_ = end_ = 0;
    capacity_ = 0;
    PutLength(0);
}

// Returns false and changes nothing when the text would exceed the largest piece; the caller then
// has to put it elsewhere. The sum is 64-bit so that it cannot wrap. Growing replaces the buffers,
// so pointers into them become invalid.
bool TLine::EnsureRoom(uint32_t room, uint32_t headroom) {
    const uint64_t needed = uint64_t(length_) + room + 1;
    if (needed <= capacity_) return true;
    if (needed > kMaxPieceCapacity) return false;
    Reallocate(EvenCapacity(needed - 1 + headroom), HasAttrs());
    return true;
}

// Does not grow the buffer: length must be below the capacity, since the NUL is written at that
// index.
void TLine::SetLength(uint32_t length) {
    if (length != length_) KeepEndEntry();
    PutLength(length);
    text_[length_] = 0;
}

// The room must already exist, with index at most length_. For length 5, index 2 and count 3, the
// four tail bytes move from 2 to 5 and the length becomes 8. The gap keeps its old contents until
// the caller fills it.
void TLine::OpenGap(uint32_t index, uint32_t count) {
    KeepEndEntry();
    // The tail with its NUL moves right; the end entry travels with it.
    const uint32_t tail = length_ - index + 1;
    std::memmove(text_ + index + count, text_ + index, tail);
    if (widths_) {
        const uint32_t entries = std::min(tail, capacity_ - index - count);
        std::memmove(widths_ + index + count, widths_ + index, entries * sizeof(uint16_t));
        if (formats_) std::memmove(formats_ + index + count, formats_ + index, entries * sizeof(uint32_t));
    }
    PutLength(length_ + count);
}

void TLine::Erase(uint32_t index, uint32_t count) {
    KeepEndEntry();
    // A count past the end is cut: length 8, index 5 and count 10 erases 3 and moves just the NUL
    // and the end entry. An index above length_ would wrap this subtraction.
    count = std::min(count, length_ - index);
    const uint32_t tail = length_ - index - count + 1;
    std::memmove(text_ + index, text_ + index + count, tail);
    if (widths_) {
        std::memmove(widths_ + index, widths_ + index + count, tail * sizeof(uint16_t));
        if (formats_) std::memmove(formats_ + index, formats_ + index + count, tail * sizeof(uint32_t));
    }
    PutLength(length_ - count);
}

// Overwrites places in the target without changing its length or writing a NUL, so the caller sets
// the length afterwards. Overlapping ranges within one piece are allowed. A target without widths
// takes the characters only; a source without them gives zero widths and leaves the target's
// formats alone.
void TLine::CopyChars(TLine& target, uint32_t targetIndex, const TLine& source, uint32_t sourceIndex,
                      uint32_t count) {
    if (count == 0) return;
    target.ForgetLeadTail();
    std::memmove(target.text_ + targetIndex, source.text_ + sourceIndex, count);
    if (!target.widths_) return;
    if (source.widths_) {
        std::memmove(target.widths_ + targetIndex, source.widths_ + sourceIndex, count * sizeof(uint16_t));
    } else {
        std::fill_n(target.widths_ + targetIndex, count, uint16_t(0));
        return;
    }
    target.KeepEndEntry();
    if (source.formats_) {
        const uint32_t* from = source.formats_ + sourceIndex;
        // Entries all of the target's one attribute leave it uniform.
        if (!target.formats_ && std::all_of(from, from + count, [&](uint32_t f) { return f == target.uniform_; })) {
            return;
        }
        if (!target.formats_) target.MakeFormatArray();
        std::memmove(target.formats_ + targetIndex, from, count * sizeof(uint32_t));
    } else if (sourceIndex < source.length_ && sourceIndex + count > source.length_ && source.uniform_ != source.end_) {
        // Characters and the end entry of their own: entry by entry.
        if (!target.formats_) target.MakeFormatArray();
        for (uint32_t k = 0; k < count; ++k) target.formats_[targetIndex + k] = source.FormatAt(sourceIndex + k);
    } else if (const uint32_t format = source.FormatAt(sourceIndex); target.formats_ || format != target.uniform_) {
        if (!target.formats_) target.MakeFormatArray();
        std::fill_n(target.formats_ + targetIndex, count, format);
    }
}

// The target needs room for the tail and its NUL. With length 10, offset 6 and a target of length
// 3, five places go to index 3, the fifth being the end entry; the lengths become 7 and 6. This
// piece is cut last, because the copy still reads its tail.
void TLine::MoveTailTo(uint32_t offset, TLine& target) {
    const uint32_t count = length_ - offset;
    const uint32_t at = target.length_;
    // The characters and the end entry of this piece.
    CopyChars(target, at, *this, offset, std::min(count + 1, target.capacity_ - at));
    target.SetLength(at + count);
    SetLength(offset);
}

namespace {

// The `used` values, and the last of them in the rest of the `count` places.
template <typename T>
void CopyFilled(T* target, const T* source, uint32_t used, uint32_t count) {
    std::memcpy(target, source, size_t(used) * sizeof(T));
    std::fill(target + used, target + count, used > 0 ? target[used - 1] : T{});
}

template <typename T>
T* AllocCopy(const T* source, uint32_t used, uint32_t count) {
    // No zeroing is needed, as CopyFilled writes each of the `count` places.
    void* p = std::malloc(size_t(count) * sizeof(T));
    if (!p) throw std::bad_alloc();
    T* target = static_cast<T*>(p);
    CopyFilled(target, source, used, count);
    return target;
}

}  // namespace

// The copy is sized to the text, not to the source's capacity. The source must be another object,
// because its fields are read again after FreeBuffers has reset this one.
void TLine::CopyFrom(const TLine& source) {
    const uint32_t used = source.length_ + 1;
    const uint32_t cap = EvenCapacity(used);
    const TBlock block = AllocBlock(cap, source.widths_ != nullptr);
    char* text = block.text;
    uint16_t* widths = block.widths;
    uint32_t* formats = nullptr;
    try {
        // The NUL is not copied; the freshly zeroed block supplies it.
        if (source.text_) std::memcpy(text, source.text_, source.length_);
        if (widths) CopyFilled(widths, source.widths_, used, cap);
        if (source.formats_) formats = AllocCopy(source.formats_, used, cap);
    } catch (...) {
        FreeBlock(block);
        throw;
    }
    FreeBuffers();
    text_ = text;
    widths_ = widths;
    formats_ = formats;
    uniform_ = source.uniform_;
    end_ = source.end_;
    capacity_ = cap;
    PutLength(source.length_);
    yPos = source.yPos;
    height = source.height;
    baseLine = source.baseLine;
    pageNumber = source.pageNumber;
    flags = source.flags;
}

// Counts the capacity, not the length: 10 places with widths and a format array give 10 + 20 + 40
// = 70 bytes. The object itself is not included.
size_t TLine::HeapBytes() const {
    size_t bytes = capacity_;
    if (widths_) bytes += capacity_ * sizeof(uint16_t);
    if (formats_) bytes += capacity_ * sizeof(uint32_t);
    return bytes;
}
