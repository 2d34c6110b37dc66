#pragma once
// TScribenUndo_Looks: the owned object of a record of looks. A change of the
// characters' looks keeps the characters and their pieces; what a copy of
// each paragraph would give back besides them is kept here: per paragraph
// the values a restyle may change, and the attribute entries of its
// characters (and of the end entry of its last piece) as runs of one
// attribute. An undo gives the entries back in the pieces the paragraph has
// then, and the layout that follows measures and wraps them again.

#include "richtext/model/Attr.h"
#include "richtext/model/RtUndoObject.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class TLine;
struct TParagraph;

// An array that grows by blocks: nothing is copied as it grows, and each
// block is small enough to come from the memory the process keeps, which a
// large array would not (it would be mapped and given back each time). The
// blocks are small, too, because most records are: the look of a word
// changed keeps one paragraph, and the undo list keeps many such records.
// (A deque, whose blocks are a quarter as large, made the undo of a restyle
// of 2,500 pages in short paragraphs about 6 % slower.)
template <typename T>
class TBlockArray {
public:
    void PushBack(const T& value) {
        // Left as it comes: each place is written once, when it is pushed.
        if (size_ % kPerBlock == 0) blocks_.push_back(std::make_unique_for_overwrite<T[]>(kPerBlock));
        blocks_.back()[size_ % kPerBlock] = value;
        ++size_;
    }
    const T& operator[](size_t i) const { return blocks_[i / kPerBlock][i % kPerBlock]; }
    T& Back() { return blocks_[(size_ - 1) / kPerBlock][(size_ - 1) % kPerBlock]; }
    size_t Size() const { return size_; }
    // Frees the blocks that hold nothing below `size`, which becomes the size.
    void Shrink(size_t size) {
        if (size >= size_) return;
        blocks_.resize((size + kPerBlock - 1) / kPerBlock);
        size_ = size;
    }

private:
    static constexpr size_t kBlockBytes = 2 * 1024;
    static constexpr size_t kPerBlock = kBlockBytes / sizeof(T) > 0 ? kBlockBytes / sizeof(T) : 1;
    std::vector<std::unique_ptr<T[]>> blocks_;
    size_t size_ = 0;
};

// Its values are plain structs, written whole when captured.
class TScribenUndo_Looks : public TRtUndoPayload {
public:
    // Paragraphs are captured one after another, from the first on or (when
    // `descending`) from the last back; the record gives them back in the
    // other order, as records of each paragraph made in the capture's order
    // would be applied.
    explicit TScribenUndo_Looks(bool descending) : descending_(descending) {}
    void Capture(const TParagraph& par);
    size_t Paragraphs() const { return pars_.Size(); }
    bool Descending() const { return descending_; }
    // The paragraph captured `k`-th given back its values and, in the pieces
    // it holds now, the attribute entries it had, in one walk over them that
    // also captures each into `reverse` (when given) before it changes and
    // marks it put back; their widths are left to be measured again.
    // Answers the paragraph's length.
    uint32_t Restore(TParagraph& par, size_t k, TScribenUndo_Looks* reverse) const;
    // The paragraphs captured from the `k`-th on are given back: what the
    // record keeps of them goes, and the record is spent.
    void Forget(size_t k);
    bool Spent() const { return spent_; }

private:
    struct TParLooks {
        uint32_t firstRun;
        uint32_t runs;
        uint32_t flags;
        uint16_t numberValue;
        int16_t cellSpaceAfter;
        int16_t cellSpaceBefore;
        TAttr markAttr;
    };
    // Places of one attribute: the paragraph's characters one after another
    // over its pieces, then the end entry of its last piece.
    struct TRun {
        uint32_t length;
        uint32_t format;
    };
    bool descending_ = false;
    bool spent_ = false;
    TBlockArray<TParLooks> pars_;
    TBlockArray<TRun> runs_;

    // Where the runs of a paragraph being given back stand.
    struct TRunCursor {
        uint32_t run;
        uint32_t end;
        uint32_t left;
        // The next `count` places' attribute, as far as one run goes: how many.
        uint32_t Take(const TBlockArray<TRun>& runs, uint32_t count, uint32_t& format);
    };
    static TParLooks ValuesOf(const TParagraph& par, uint32_t firstRun);
    void CapturePiece(TParLooks& looks, const TLine& line);
    void EndCapture(TParLooks& looks, const TLine* last);
    void AddPlaces(TParLooks& looks, uint32_t length, uint32_t format);
};
