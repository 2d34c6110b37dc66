// TRtRTFText: paragraphs and line pieces.
#include "richtext/model/RtRTFText.h"

#include "richtext/model/LineStarts.h"
#include "richtext/model/ParObject.h"
#include "richtext/model/RtCustomRtfEditClass.h"
#include "richtext/model/RtObjReferenceList.h"
#include "richtext/model/TextHeader.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Keeps a text as a doubly linked chain of paragraphs, each holding a chain of line pieces, and
// does the structural work on both: creating, splitting, joining, deleting and finding. Stored
// positions point straight at paragraphs and lines, so a step that frees or cuts one moves the
// positions to a surviving place. Paragraph indices are stored in the paragraphs and renumbered
// after a change, or left stale from a known paragraph on and settled later. Lookups by index
// start from remembered paragraphs, which count only while the chain epoch is unchanged.
constexpr int32_t kSplitHeadroom = 30;
constexpr int32_t kEmptyParCapacity = 100;
// Marks that belong to one paragraph's place, such as its cell links or page break. Without this
// mask a paragraph made after a table cell would itself claim to be a cell.
constexpr uint32_t kFlagsNotInherited =
    pfTableCell | pfPrevCell | pfNextCell | pfContentsEntry | pfNoWrap | pfPageBreak | pfMarked;

// Leaves some room for growth: size 5 gives 8, size 8 gives 12.
int32_t LineCapacityFor(int32_t size) { return size < 8 ? 8 : size + 4; }

}  // namespace

// ---- positions kept valid by structural changes

void TRtRTFText::MovePositions(TParagraph* from, TParagraph* to, TLine* toLine, int32_t toOffset) {
    // Offsets within the old paragraph are not kept: whatever pointed into it lands on the single
    // place given. Run it while the target line is alive and before the old paragraph is freed.
    ForEachPosition([&](TRtPosition& p) {
        if (p.par == from) p = {to, toLine, toOffset};
    });
}

void TRtRTFText::MovePositionsOnLine(TLine* from, TParagraph* to, TLine* toLine, int32_t toOffset) {
    // Matches by line instead of by paragraph, so positions on the paragraph's other pieces stay
    // as they are.
    ForEachPosition([&](TRtPosition& p) {
        if (p.line == from) p = {to, toLine, toOffset};
    });
}

// ---- paragraphs

TParagraph* TRtRTFText::NewParagraph() {
    auto* par = new TParagraph();
    par->uniqueId = ++idCounter_;
    return par;
}

void TRtRTFText::InheritFromPrevious(TParagraph& p, const TParagraph& prev, bool inheritBorders) {
    p.firstIndent = prev.firstIndent;
    p.leftIndent = prev.leftIndent;
    p.rightIndent = prev.rightIndent;
    p.spaceBefore = prev.spaceBefore;
    p.lineSpacing = prev.lineSpacing;
    p.spaceAfter = prev.spaceAfter;
    p.outlineLevel = prev.outlineLevel;
    p.parId = prev.parId;
    p.align = prev.align;
    p.shadingColor = prev.shadingColor;
    p.shadingPercent = prev.shadingPercent;
    // A cell's tabs stay with the cell, while its indents, spacing and shading are still taken
    // over.
    if (!prev.IsCell()) p.tabs = prev.tabs;
    p.flags = prev.flags & ~kFlagsNotInherited;
    // The band flags are not in the mask above, so they are dropped here, together with the
    // shading colour that came from the band.
    if (prev.flags & (pfHeaderBand | pfFooterBand)) {
        p.flags &= ~(pfHeaderBand | pfFooterBand);
        p.shadingColor = 0;
    }
    p.numberStyle = prev.numberStyle;
    p.numberLevel = prev.numberLevel;
    // The next paragraph of a numbered list counts on: after 3 comes 4.
    if (prev.numberStyle != 0) p.numberValue = static_cast<uint16_t>(prev.numberValue + 1);
    const TLine* last = GetLastLine(&prev);
    // The new paragraph-end attribute continues the look of the last character. An empty last line
    // has no character to ask, so the previous paragraph's own end attribute serves.
    p.markAttr = (last && last->Length() > 0) ? GetAttr(last, int32_t(last->Length()) - 1) : prev.markAttr;
    p.style = prev.style;
    if ((prev.border.flags & bfOn) && inheritBorders) {
        p.border = prev.border;
        // Only one paragraph may close a run of bordered ones. The mark moves on to the new
        // paragraph, which is why the previous one is changed here despite being const.
        if (prev.border.flags & bfLastOfRun) {
            const_cast<TParagraph&>(prev).border.flags &= ~bfLastOfRun;
            p.border.flags |= bfLastOfRun;
        }
    }
}

// The argument goes in as the paragraph to insert after and comes out as the new one. With null it
// makes a detached paragraph with index 0 and no inherited look, which the caller links in.
// Returns the last index that the renumbering gave out.
int32_t TRtRTFText::InsertParagraphAfter(TParagraph*& par, int32_t capacity) {
    const TLineStarts::TMoving moving;
    TParagraph* created = NewParagraph();
    TParagraph* prev = par;
    if (prev) {
        created->prev = prev;
        created->next = prev->next;
        if (prev->next) prev->next->prev = created;
        prev->next = created;
        InheritFromPrevious(*created, *prev, !noBordersOnSplit_);
    } else {
        created->index = -1;
    }
    created->firstLine = NewLine(capacity);
    par = created;
    return RenumberFrom(created);
}

// Continues from the index of the paragraph before, so after index 4 the chain gets 5, 6 and so
// on. The walk ends with renumberStop_, which is still numbered itself, or at the chain's end.
// Returns the last index given, or -1 for null.
int32_t TRtRTFText::RenumberFrom(TParagraph* par) {
    // Comes first because the index of the paragraph before may itself be waiting for renumbering,
    // and the count below builds on it.
    SettleRenumbering();
    int32_t index = par && par->prev ? par->prev->index + 1 : 0;
    int32_t last = index - 1;
    for (TParagraph* p = par; p; p = p->next) {
        p->index = index;
        last = index++;
        if (p == renumberStop_) break;
    }
    pageCountValid_ = false;
    return last;
}

// The chain changed: paragraphs found before may be gone. The last one
// stays known (the one before it when it goes).
void TRtRTFText::ChainChangedAround(const TParagraph* par, TParagraph* lastAfter) noexcept {
    // Must be read before the epoch moves on, since afterwards the remembered last paragraph would
    // look outdated.
    const bool lastKnown = lastPar_ && lastParEpoch_ == chainEpoch_;
    if (lastKnown && par == lastPar_) lastPar_ = lastAfter;
    // Makes the paragraphs remembered by index invalid in one step, so no lookup follows a pointer
    // to a freed one.
    ++chainEpoch_;
    if (lastKnown && lastPar_) lastParEpoch_ = chainEpoch_;
}

// Takes the paragraph off the chain but neither frees it nor renumbers the rest. Its own links are
// cleared, so a caller that needs the neighbours must read them beforehand.
void TRtRTFText::UnlinkParagraph(TParagraph* par) {
    const TLineStarts::TMoving moving;
    ChainChangedAround(par, par->prev);
    if (par->prev) par->prev->next = par->next;
    if (par->next) par->next->prev = par->prev;
    if (par == first_) first_ = par->next;
    par->next = par->prev = nullptr;
}

// Positions go to the start of the following paragraph, or to the end of the previous one when the
// last is deleted. On return the argument is the follower, or null at the end, so a caller can go
// on deleting from there.
void TRtRTFText::DeleteParagraph(TParagraph*& par) {
    if (!par) return;
    TParagraph* follower = par->next;
    TParagraph* previous = par->prev;
    if (follower) {
        MovePositions(par, follower, follower->firstLine, 0);
    } else if (previous) {
        TLine* last = GetLastLine(previous);
        MovePositions(par, previous, last, int32_t(last->Length()));
    }
    // staleFromIndex_ stays as it is: if the deleted paragraph truly stood at 5, its follower now
    // does.
    if (par == staleFrom_) staleFrom_ = follower;  // its place passes on
    UnlinkParagraph(par);
    FreeParagraph(par);
    // Putting off the renumbering is allowed only while nobody listens and no limited renumbering
    // is under way. Otherwise the indices must be right at once.
    if (follower && deferRenumbering_ && !renumberStop_ && listeners_.empty()) {
        DeferRenumberingFrom(follower);
    } else if (follower) {
        RenumberFrom(follower);
    } else {
        pageCountValid_ = false;
    }
    par = follower;
}

void TRtRTFText::FreeParExtras(TParagraph& par) noexcept {
    FreeParObjectChain(par.objects);
    // The remembered extra must not outlive the object it points to.
    if (lastExtra_ == par.extra) lastExtra_ = nullptr;
    delete par.extra;
    par.extra = nullptr;
}

// For paragraphs that the lookups may have remembered: they are made to forget it before it is
// freed. FreeParagraphCopy leaves that step out and only releases the memory.
void TRtRTFText::FreeParagraph(TParagraph*& par) noexcept {
    if (!par) return;
    ChainChangedAround(par, nullptr);
    FreeParagraphCopy(par);
}

void TRtRTFText::FreeParagraphCopy(TParagraph*& par) noexcept {
    if (!par) return;
    FreeLineChain(par->firstLine);
    par->firstLine = nullptr;
    FreeParExtras(*par);
    delete par;
    par = nullptr;
}

void TRtRTFText::FreeParagraphChain(TParagraph* first) noexcept {
    while (first) {
        TParagraph* next = first->next;
        FreeParagraph(first);
        first = next;
    }
}

void TRtRTFText::FreeLineChain(TLine* first) noexcept {
    while (first) {
        TLine* next = first->next;
        delete first;
        first = next;
    }
}

void TRtRTFText::FreeAllParagraphs(bool addEmpty) {
    FreeParagraphChain(first_);
    first_ = nullptr;
    // Must be cleared before the empty paragraph is made, because the renumbering in there would
    // otherwise start from a freed paragraph.
    staleFrom_ = nullptr;
    lastExtra_ = nullptr;
    pendingObjects_.clear();
    if (addEmpty) {
        TParagraph* par = nullptr;
        // Starting from null gives a detached paragraph with default look, which then becomes the
        // whole chain.
        InsertParagraphAfter(par, kEmptyParCapacity);
        par->MarkChanged();
        first_ = par;
    }
    ClearPositions();
}

// Creates the extra data on first request, so merely asking for it changes the paragraph. The
// paragraph owns the result, and FreeParExtras deletes it.
TParExtra& TRtRTFText::GetParExtra(TParagraph& par) {
    if (!par.extra) par.extra = new TParExtra();
    lastExtra_ = par.extra;
    return *par.extra;
}

TParBandObject* TRtRTFText::GetParBand(const TParagraph& par) const {
    if (!(par.flags & (pfHeaderBand | pfFooterBand))) return nullptr;
    for (TParObject* o = par.objects; o; o = o->next) {
        if (auto* band = dynamic_cast<TParBandObject*>(o)) return band;
    }
    return nullptr;
}

void TRtRTFText::ForgetWordChecksAround(TLine* line, int32_t offset) {
    // Out-of-range places and lines without attributes are passed over, so the callers below need
    // not check the edges.
    const auto forget = [this](TLine* l, int32_t i) {
        if (!l || !l->HasAttrs() || i < 0 || uint32_t(i) >= l->Length()) return;
        TAttr a = GetAttr(l, i);
        if (!(a.style & afsWasChecked)) return;
        a.style &= ~afsWasChecked;
        PutAttr(l, i, a);
    };
    // The letters next to the place, in the lines before and after it where it is a line's edge.
    const bool atStart = offset <= 0 && line->prev;
    // At offset 0 after a line of 5 characters, this clears the mark on character 4 of that line,
    // and the call below clears it on character 0 of this one.
    forget(atStart ? line->prev : line, atStart ? int32_t(line->prev->Length()) - 1 : offset - 1);
    const bool atEnd = uint32_t(offset) >= line->Length() && line->next;
    forget(atEnd ? line->next : line, atEnd ? 0 : offset);
}

// The text from the offset on moves into a new paragraph after this one, along with the later line
// pieces. Returns false, with nothing changed, when the position is missing or ValidatePosition
// reports true.
bool TRtRTFText::SplitParagraph(TParagraph* par, TLine* line, int32_t offset) {
    const TLineStarts::TMoving moving;
    if (!par || !line) return false;
    if (ValidatePosition(par, line, offset)) return false;
    offset = std::clamp(offset, 0, int32_t(line->Length()));
    ForgetWordChecksAround(line, offset);
    par->MarkChanged();
    const bool atVeryEnd = !line->next && uint32_t(offset) == line->Length();
    // A break at the very end, before a paragraph without borders, must not stretch the border
    // run. The member carries this to InsertParagraphAfter and is reset on both ways out, or later
    // insertions would lose their borders too.
    noBordersOnSplit_ = atVeryEnd && par->next && !(par->next->border.flags & bfOn);
    // Both numbers are taken before the tail moves, as the line is shorter afterwards. Splitting
    // 11 characters at 5 leaves a rest of 6 and asks for a capacity of 36.
    const int32_t parOffset = OffsetInParagraph(par, line, offset);
    const int32_t rest = int32_t(line->Length()) - offset;
    TParagraph* created = par;
    try {
        InsertParagraphAfter(created, rest + kSplitHeadroom);
    } catch (...) {
        noBordersOnSplit_ = false;
        throw;
    }
    noBordersOnSplit_ = false;
    if (atVeryEnd && par->next && par->next->next && par->next->next->objects) created->flags &= ~pfProtected;
    created->MarkChanged();
    TLine* target = created->firstLine;
    line->MoveTailTo(uint32_t(offset), *target);
    // The later pieces follow the new first line.
    TLine* later = line->next;
    line->next = nullptr;
    target->next = later;
    if (later) later->prev = target;
    // A position exactly at the split stays at the end of the first half; one at offset 8 of a
    // line split at 5 goes to offset 3 of the new line. Positions on later pieces keep line and
    // offset and change only their paragraph.
    ForEachPosition([&](TRtPosition& p) {
        if (p.line == line && p.offset > offset) {
            p = {created, target, p.offset - offset};
        } else if (p.par == par && p.line != line && IsLaterPiece(target, p.line)) {
            p.par = created;
        }
    });
    NotifyRange(par, parOffset, 0, 1);
    return true;
}

bool TRtRTFText::IsLaterPiece(const TLine* first, const TLine* line) {
    for (const TLine* l = first; l; l = l->next) {
        if (l == line) return true;
    }
    return false;
}

// The start is counted and the end is not; a null end counts to the end of the chain.
int32_t TRtRTFText::CountParagraphsTo(const TParagraph* from, const TParagraph* to) const {
    int32_t n = 0;
    for (const TParagraph* p = from; p && p != to; p = p->next) ++n;
    return n;
}

TLine* TRtRTFText::GetLastLine(const TParagraph* par) {
    if (!par) return nullptr;
    TLine* l = par->firstLine;
    while (l && l->next) l = l->next;
    return l;
}

// A text holding one empty paragraph counts as 0, not 1.
int32_t TRtRTFText::CountParagraphs() const {
    if (IsEmpty()) return 0;
    return CountParagraphsTo(first_, nullptr);
}

int32_t TRtRTFText::CountPages() {
    if (IsEmpty()) return 0;
    // The page starts on the lines are read below, so they have to be brought up to date first.
    EnsurePagesUpTo(nullptr);
    int32_t pages = 1;
    for (const TParagraph* p = first_; p; p = p->next) {
        if (p->Has(pfPageBreak)) ++pages;
        for (const TLine* l = p->firstLine; l; l = l->next) {
            if (l->flags & lfPageStart) ++pages;
        }
    }
    return pages;
}

// The sum is made in 64 bits so a large offset cannot overflow, and is at least 1. With an offset
// of 1, a count of 99 gives 100 and so 3 digits.
int32_t TRtRTFText::PageNumberDigits(int32_t count) const {
    return int32_t(std::to_string(std::max<int64_t>(1, int64_t(count) + PageNumberOffset)).size());
}

// Pages count from 0, so page 3 is the last of 4. The count is cached until a renumbering or a
// deletion drops it.
bool TRtRTFText::IsLastPage(int32_t page) {
    if (!pageCountValid_) {
        pageCountCache_ = CountPages();
        pageCountValid_ = true;
    }
    return page == pageCountCache_ - 1;
}

// Means exactly one paragraph with one line of length 0. A text with no paragraph at all is not
// empty in this sense.
bool TRtRTFText::IsEmpty() const {
    return first_ && !first_->next && first_->firstLine && !first_->firstLine->next &&
           first_->firstLine->Length() == 0;
}

namespace {

TParagraph* CountAlongChain(TParagraph* first, int32_t index) {
    TParagraph* p = first;
    while (p && index-- > 0) p = p->next;
    return p;
}

// From a paragraph towards the one with the index, by the indices of those between.
TParagraph* WalkByIndex(TParagraph* from, int32_t index) {
    while (from && from->index < index) from = from->next;
    while (from && from->index > index) from = from->prev;
    // Null here means the stored indices skip the wanted one, which the caller takes as a sign to
    // count instead.
    return from && from->index == index ? from : nullptr;
}

}  // namespace

// The indices run along the chain between changes of it, so the walk starts
// at whichever is nearest of the first paragraph, the last one and the two
// found before (a series of records applied by undo asks for neighbouring
// paragraphs, and for the cursor's). While a change renumbers once at its
// end, the places are counted.
TParagraph* TRtRTFText::ParagraphByIndex(int32_t index) const {
    if (index < 0 || !first_) return nullptr;
    if (renumberStop_) return CountAlongChain(first_, index);
    // With the waiting stretch starting at true index 5, index 7 is two steps on from its first
    // paragraph.
    if (staleFrom_ && index >= staleFromIndex_) return CountAlongChain(staleFrom_, index - staleFromIndex_);
    // Before the paragraphs that wait to be renumbered the indices hold:
    // the walk starts there, never among them.
    TParagraph* last = staleFrom_ ? staleFrom_->prev : GetLastParagraph();
    // The last paragraph exists here: if the waiting stretch began at the first paragraph, its
    // index would be 0 and the line above would have answered already.
    if (index > last->index) return nullptr;
    const int32_t heldBelow = staleFrom_ ? staleFromIndex_ : INT32_MAX;
    TParagraph* from = first_;
    int32_t distance = index;
    size_t slot = olderFound_;
    for (size_t i = 0; i < foundPars_.size(); ++i) {
        const TFoundParagraph& f = foundPars_[i];
        // The epoch is compared before the index is used for distance, and a paragraph whose index
        // is still too high is no starting point.
        if (f.par && f.epoch == chainEpoch_ && f.par->index < heldBelow && std::abs(f.par->index - index) < distance) {
            from = f.par;
            distance = std::abs(f.par->index - index);
            slot = i;
        }
    }
    // With 100 paragraphs, index 90 wanted and one found at 80, the last one at 99 is 9 steps away
    // against 10, so the walk goes backwards from it.
    if (last->index - index < distance) {
        from = last;
        slot = olderFound_;
    }
    TParagraph* found = WalkByIndex(from, index);
    if (!found) return CountAlongChain(first_, index);  // indices out of step: no shortcut
    // A walk that began at a remembered paragraph replaces that one, so the other is kept. This
    // lets two separate places in the text each keep a near starting point.
    foundPars_[slot] = {found, chainEpoch_};
    if (slot == olderFound_) olderFound_ = 1 - slot;
    return found;
}

void TRtRTFText::RememberFound(TParagraph* par) const {
    foundPars_[olderFound_] = {par, chainEpoch_};
    olderFound_ = 1 - olderFound_;
}

// A paragraph that undo takes out leaves those after it one too high: they
// wait, and are renumbered once when the records are applied (or before one
// puts a paragraph back), not once for every paragraph a paste brought.
// Their order holds meanwhile, and their true indices are counted from the
// first of them.
void TRtRTFText::DeferRenumberingFrom(TParagraph* follower) {
    // Example: removing the paragraph at 4 leaves its follower holding 5, and 4 is noted as its
    // true index. Removing one at 2 afterwards finds a follower holding 3, below 4, so the waiting
    // stretch now begins there.
    const bool waiting = staleFrom_ && follower != staleFrom_ && follower->index >= staleFromIndex_;
    if (waiting) return;  // it waits already, its index still too high
    staleFrom_ = follower;
    staleFromIndex_ = follower->prev ? follower->prev->index + 1 : 0;
}

int32_t TRtRTFText::IndexOf(const TParagraph* par) const {
    // Paragraphs before the waiting stretch hold right indices. Within it a stored index is too
    // high, so the place is counted from the stretch's start.
    if (!staleFrom_ || par->index < staleFromIndex_) return par->index;
    int32_t index = staleFromIndex_;
    for (const TParagraph* p = staleFrom_; p && p != par; p = p->next) ++index;
    return index;
}

void TRtRTFText::SettleRenumbering() {
    // The member is emptied before the call, because RenumberFrom settles first and would
    // otherwise call back here without end.
    if (TParagraph* from = std::exchange(staleFrom_, nullptr)) RenumberFrom(from);
}

int32_t TRtRTFText::ParagraphLength(const TParagraph* par) { return TLineStarts::LengthOf(par); }

std::string TRtRTFText::ParagraphString(const TParagraph* par) {
    std::string s;
    for (const TLine* l = par ? par->firstLine : nullptr; l; l = l->next) s.append(l->Text(), l->Length());
    return s;
}

int32_t TRtRTFText::GetParagraphText(int32_t index, char* buffer, int32_t size) const {
    const TParagraph* par = ParagraphByIndex(index);
    if (!par || !buffer || size <= 0) return 0;
    int32_t n = 0;
    // Two bytes are held back: a size of 10 gives at most 8 characters and the closing zero, a
    // size of 1 only the zero. The result does not count the zero.
    const int32_t room = std::max(size - 2, 0);
    for (const TLine* l = par->firstLine; l && n < room; l = l->next) {
        const int32_t take = std::min(int32_t(l->Length()), room - n);
        std::memcpy(buffer + n, l->Text(), size_t(take));
        n += take;
    }
    buffer[n] = 0;
    return n;
}

int32_t TRtRTFText::GetParagraphLength(int32_t index) const { return ParagraphLength(ParagraphByIndex(index)); }

// Replaces the whole content with one line, reusing the first line object. Positions in the
// paragraph go to its start, since the later pieces are gone. It reports nothing to listeners; the
// callers do that with the old length, which they must take beforehand.
void TRtRTFText::FillParagraph(TParagraph* par, const char* text, const TAttr* attrs, int32_t length) {
    const TLineStarts::TMoving moving;
    length = std::max(length, 0);
    ReleaseLineRefs(par->firstLine);
    FreeLineChain(par->firstLine->next);
    par->firstLine->next = nullptr;
    TLine* line = par->firstLine;
    ForEachPosition([&](TRtPosition& p) {
        if (p.par == par) p = {par, line, 0};
    });
    const uint32_t format = FormatOf(CurrentAttr);
    line->Allocate(uint32_t(LineCapacityFor(length)), IsAttrMode(), format);
    // Without attributes of their own the characters take the current one.
    for (int32_t i = 0; i < length; ++i) StoreChar(line, uint32_t(i), text[i], attrs ? attrs[i] : CurrentAttr);
    line->SetLength(uint32_t(length));
    par->MarkChanged();
}

void TRtRTFText::SetParagraphText(int32_t index, const char* text, const TAttr* attrs, int32_t length) {
    TParagraph* par = ParagraphByIndex(index);
    // An index outside the text means the last paragraph.
    if (!par) par = GetLastParagraph();
    const int32_t before = ParagraphLength(par);
    FillParagraph(par, text, attrs, length);
    NotifyRange(par, 0, before, length);
    Refresh(true);
}

// The walk starts at the last paragraph found, while no paragraph left the
// chain since, or else at the furthest one found by index since then.
TParagraph* TRtRTFText::GetLastParagraph() const {
    TParagraph* p = nullptr;
    // Insertions do not change the epoch, so the remembered paragraph may have gained followers.
    // That is why the walk below goes on from it even when it is known.
    if (lastPar_ && lastParEpoch_ == chainEpoch_) {
        p = lastPar_;
    } else {
        for (const TFoundParagraph& f : foundPars_) {
            if (f.par && f.epoch == chainEpoch_ && (!p || f.par->index > p->index)) p = f.par;
        }
    }
    if (!p) p = first_;
    while (p && p->next) p = p->next;
    lastPar_ = p;
    lastParEpoch_ = chainEpoch_;
    return p;
}

void TRtRTFText::InsertParagraphText(int32_t index, const char* text, const TAttr* attrs, int32_t length) {
    const TLineStarts::TMoving moving;
    TParagraph* par = nullptr;
    if (index == 0 && IsEmpty()) {
        par = first_;
    } else if (index == 0) {
        // Made detached, because there is no paragraph before it to insert after or to inherit
        // from. It is linked ahead of the first one here and the whole chain is numbered again.
        InsertParagraphAfter(par, LineCapacityFor(length));
        par->next = first_;
        first_->prev = par;
        first_ = par;
        RenumberFrom(par);
        NotifyRange(par, 0, 0, 1);
    } else {
        TParagraph* prev = ParagraphByIndex(index);
        if (!prev) prev = GetLastParagraph();
        par = prev;
        InsertParagraphAfter(par, LineCapacityFor(length));
        NotifyRange(prev, ParagraphLength(prev), 0, 1);
    }
    FillParagraph(par, text, attrs, length);
    // The new paragraph was reported above as one added paragraph break; its text is reported
    // separately.
    NotifyRange(par, 0, 0, length);
    Refresh(true);
}

void TRtRTFText::DeleteParagraphByIndex(int32_t index) {
    TParagraph* par = ParagraphByIndex(index);
    if (!par) return;
    const int32_t length = ParagraphLength(par);
    // The text keeps at least one paragraph, so the only one is emptied instead of removed.
    if (!par->prev && !par->next) {
        FillParagraph(par, "", nullptr, 0);
        NotifyRange(par, 0, length, 0);
        return;
    }
    ReleaseLineRefs(par->firstLine);
    // Reported before the deletion, while the paragraph still exists. The extra 1 is its end:
    // removing "abc" takes 4 places from its own start or, for the last paragraph, from the end of
    // the one before.
    const TParagraph* reported = par->next ? par : par->prev;
    const int32_t at = par->next ? 0 : ParagraphLength(par->prev);
    NotifyRange(reported, at, length + 1, 0);
    DeleteParagraph(par);
}

// ---- lines

TLine* TRtRTFText::NewLine(int32_t capacity) {
    auto* created = new TLine();
    try {
        created->Allocate(uint32_t(std::max(capacity, 2)), IsAttrMode(), FormatOf(CurrentAttr));
    } catch (...) {
        delete created;
        throw;
    }
    if (created->HasAttrs()) created->SetWidthAt(0, CurrentAttr.width);
    created->height = static_cast<uint16_t>(DefaultLineHeight);
    return created;
}

// Adds an empty piece after the given one and hands it back through the argument. Null gives a
// piece linked to nothing; text and positions are left to the caller.
void TRtRTFText::InsertLine(TLine*& line, int32_t size) {
    TLine* created = NewLine(LineCapacityFor(size));
    if (line) {
        created->prev = line;
        created->next = line->next;
        if (line->next) line->next->prev = created;
        line->next = created;
    }
    line = created;
}

void TRtRTFText::AllocLineBuffer(TLine& line, int32_t size) {
    line.Allocate(uint32_t(std::max(size, 1)), line.HasAttrs() || IsAttrMode(), FormatOf(CurrentAttr));
}

void TRtRTFText::AllocLineAttrs(TLine& line, int32_t count) {
    // Forces attribute storage on, and never asks for less than the line's present capacity.
    line.Reallocate(uint32_t(std::max(count, int32_t(line.Capacity()))), true, FormatOf(CurrentAttr));
}

bool TRtRTFText::SetLineCapacity(TLine* line, int32_t size) {
    if (!line) return false;
    line->Reallocate(uint32_t(std::max(size, 1)), IsAttrMode(), FormatOf(CurrentAttr));
    // Positions past the length the line has after the change are pulled back to its end.
    ForEachPosition([line](TRtPosition& p) {
        if (p.line == line) p.offset = std::min(p.offset, int32_t(line->Length()));
    });
    return true;
}

// Breaks a line within its paragraph, so no paragraph is made or renumbered. After a split at 4, a
// position at 10 becomes 6 on the new piece, and one at 4 stays.
void TRtRTFText::SplitLinePiece(TLine* line, int32_t offset) {
    if (!line) return;
    offset = std::clamp(offset, 0, int32_t(line->Length()));
    TLine* created = line;
    InsertLine(created, int32_t(line->Length()) - offset + kSplitHeadroom);
    line->MoveTailTo(uint32_t(offset), *created);
    ForEachPosition([&](TRtPosition& p) {
        if (p.line == line && p.offset > offset) p = {p.par, created, p.offset - offset};
    });
}

void TRtRTFText::AppendLines(TParagraph* target, TLine* lines) {
    const TLineStarts::TMoving moving;
    if (!lines) return;
    TLine* last = GetLastLine(target);
    last->next = lines;
    lines->prev = last;
    // The pieces were laid out by their paragraph's look (its alignment,
    // indents, shading): in this one they show anew.
    MarkPutBackLines(lines);
}

// Takes a line out together with its text. The cases run from the mildest to the widest: a
// previous piece, a previous paragraph, a next piece, a next paragraph, and at last the only line
// of the text, which is just emptied.
void TRtRTFText::RemoveLine(TParagraph* par, TLine* line) {
    const TLineStarts::TMoving moving;
    if (!par || !line) return;
    if (line->prev) {
        TLine* prev = line->prev;
        prev->next = line->next;
        if (line->next) line->next->prev = prev;
        MovePositionsOnLine(line, par, prev, int32_t(prev->Length()));
        delete line;
        par->MarkChanged();
        return;
    }
    // Removing a paragraph's first line also removes the break before it, so its remaining pieces
    // join the previous paragraph.
    if (par->prev) {
        TParagraph* prev = par->prev;
        TLine* prevLast = GetLastLine(prev);
        MovePositionsOnLine(line, prev, prevLast, int32_t(prevLast->Length()));
        TLine* rest = line->next;
        if (rest) rest->prev = nullptr;
        par->firstLine = rest;
        ForEachPosition([&](TRtPosition& p) {
            if (p.par == par) p.par = prev;  // the remaining pieces keep their places
        });
        // The marks must be saved here, as the paragraph that carries them is freed below.
        prev->flags |= par->flags & pfContentMarks;
        AppendLines(prev, rest);
        // The pieces belong to the previous paragraph now; left attached, they would be freed with
        // this one.
        par->firstLine = nullptr;
        UnlinkParagraph(par);
        // Read after the unlinking, so this is the paragraph that came after the removed one.
        TParagraph* follower = prev->next;
        FreeParagraph(par);
        delete line;
        prev->MarkChanged();
        if (follower) RenumberFrom(follower);
        return;
    }
    if (line->next) {
        par->firstLine = line->next;
        line->next->prev = nullptr;
        MovePositionsOnLine(line, par, par->firstLine, 0);
        delete line;
        par->MarkChanged();
        return;
    }
    if (par->next) {
        TParagraph* follower = par->next;
        MovePositions(par, follower, follower->firstLine, 0);
        UnlinkParagraph(par);
        // The line is detached so that freeing the paragraph does not delete it a second time.
        par->firstLine = nullptr;
        FreeParagraph(par);
        delete line;
        RenumberFrom(follower);
        return;
    }
    line->SetLength(0);
    MovePositionsOnLine(line, par, line, 0);
    par->MarkChanged();
}

// ================= the editor's paragraph style collection

bool TRtRTFText::ApplyCollectionStyle(TParagraph& par) {
    TRtCustomStyleCollection* styles = Editor ? Editor->RtStyleCollection() : nullptr;
    if (!styles) return false;
    styles->ApplyStyleTo(*this, par);
    // Text stored afterwards without attributes of its own then follows the style just applied.
    if (par.style > 0) CurrentAttr = par.markAttr;
    return true;
}

bool TRtRTFText::WritesCollectionStyles() const {
    const TTextHeader& h = Header();
    return Editor && Editor->RtStyleCollection() && h.HasStoreOption(soAllStylesInCollection) &&
           !h.HasStoreOption(soNoStyleTable);
}
