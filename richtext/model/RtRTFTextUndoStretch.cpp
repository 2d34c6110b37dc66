// TRtRTFText: undo records that keep the stretch of a paragraph an edit
// changes, not all of its characters: a key in a paragraph of megabytes
// copies a few dozen characters for undo.
#include "richtext/model/LineStarts.h"
#include "richtext/model/RtRTFText.h"

#include "richtext/model/ScribenUndoObject.h"

#include <algorithm>
#include <utility>

void TRtRTFText::NoteUndoStretch(const TParagraph* par, int32_t from, int32_t to) {
    undoStretch_ = {par, std::max(from, 0), std::max(from, to)};
}

bool TRtRTFText::StretchFits(const TParagraph& par) {
    return !par.objects && (par.flags & pfContentMarks) == 0;
}

void TRtRTFText::WidenStretch(TScribenUndoObject& record, TParagraph* par, const TUndoStretch& stretch) {
    const int32_t length = ParagraphLength(par);
    const int32_t end = length - record.StretchTail;
    const bool told = stretch.par == par && StretchFits(*par);
    const int32_t from = told ? std::min(stretch.from, record.StretchFrom) : 0;
    const int32_t to = told ? std::clamp(stretch.to, end, length) : length;
    // The characters outside the stretch are those the record was made before.
    if (to > end) {
        TLine* added = CopyStretch(par, end, to);
        TLine* last = record.Stretch;
        while (last->next) last = last->next;
        last->next = added;
        added->prev = last;
        record.StretchTail = length - to;
    }
    if (from < record.StretchFrom) {
        TLine* added = CopyStretch(par, from, record.StretchFrom);
        added->next = record.Stretch;
        record.Stretch->prev = added;
        record.Stretch = added;
        record.StretchFrom = from;
    }
    if (told) return;
    // A record of the whole paragraph, as one made before the change would be.
    record.Snapshot->firstLine = std::exchange(record.Stretch, nullptr);
    record.StretchFrom = record.StretchTail = 0;
}

TLine* TRtRTFText::CopyStretch(const TParagraph* par, int32_t from, int32_t to) {
    int32_t start = from;
    const TLine* l = LocateInParagraph(par, start);
    auto* copy = new TLine();
    try {
        const uint32_t count = uint32_t(to - from);
        copy->Allocate(count + 1, IsAttrMode(), l && l->HasAttrs() ? l->FormatAt(uint32_t(start)) : 0);
        uint32_t done = 0;
        // The characters, then the entry at `to` (a piece's end entry where `to` ends it).
        while (l && done <= count) {
            const uint32_t take = std::min(count - done, l->Length() - uint32_t(start));
            const bool endEntry = done + take == count && (uint32_t(start) + take < l->Length() || !l->next);
            TLine::CopyChars(*copy, done, *l, uint32_t(start), take + (endEntry ? 1 : 0));
            done += take;
            if (endEntry) break;
            l = l->next;
            start = 0;
        }
        copy->SetLength(count);
    } catch (...) {
        delete copy;
        throw;
    }
    return copy;
}

TLine* TRtRTFText::PieceStartingAt(TParagraph* par, int32_t offset) {
    int32_t at = 0;
    for (TLine* l = par->firstLine; l; l = l->next) {
        const auto length = int32_t(l->Length());
        if (offset == at && length > 0) return l;
        if (offset > at && offset < at + length) {
            auto* tail = new TLine();
            tail->Allocate(uint32_t(at + length - offset) + 1, l->HasAttrs(), l->FormatAt(l->Length()));
            l->MoveTailTo(uint32_t(offset - at), *tail);
            // Both are laid out again from the record's place on.
            MarkPutBack(*l);
            MarkPutBack(*tail);
            tail->next = l->next;
            tail->prev = l;
            if (l->next) l->next->prev = tail;
            l->next = tail;
            return tail;
        }
        at += length;
    }
    return nullptr;
}

TLine* TRtRTFText::SpliceStretch(TParagraph* par, int32_t from, int32_t to, TLine* stretch) {
    const TLineStarts::TMoving moving;
    // An empty stretch adds no piece (but where the paragraph would have none).
    if (stretch && stretch->Length() == 0 && !stretch->next && ParagraphLength(par) > to - from) {
        FreeLineChain(stretch);
        stretch = nullptr;
    }
    TLine* const first = PieceStartingAt(par, from);
    TLine* const after = PieceStartingAt(par, to);
    // The pieces before the stretch: up to the first one, or all.
    TLine* before = nullptr;
    if (first) {
        before = first->prev;
    } else {
        before = par->firstLine;
        while (before && before->next) before = before->next;
    }
    TLine* removed = first != after ? first : nullptr;
    if (removed) {
        TLine* last = removed;
        while (last->next != after) last = last->next;
        last->next = nullptr;
        removed->prev = nullptr;
    }
    TLine* stretchLast = stretch;
    while (stretchLast && stretchLast->next) stretchLast = stretchLast->next;
    TLine* const head = stretch ? stretch : after;
    TLine* const tail = stretch ? stretchLast : before;
    if (before) {
        before->next = head;
    } else {
        par->firstLine = head;
    }
    if (head) head->prev = before;
    if (stretch) stretchLast->next = after;
    if (after) after->prev = tail;
    // An empty piece left before what follows (the paragraph's first, emptied) goes with the removed ones.
    while (before && before->Length() == 0 && head) {
        TLine* const empty = before;
        before = empty->prev;
        if (before) {
            before->next = head;
        } else {
            par->firstLine = head;
        }
        head->prev = before;
        empty->prev = nullptr;
        empty->next = removed;
        if (removed) removed->prev = empty;
        removed = empty;
    }
    return removed;
}
