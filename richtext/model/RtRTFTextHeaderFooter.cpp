// TRtRTFText: header and footer texts and the switch of the edited chain.
#include "richtext/model/RtRTFText.h"

#include "richtext/model/RtObjReferenceList.h"
#include "richtext/model/RtSpecialTextProperty.h"
#include "richtext/model/TextHeader.h"

namespace {

// Keeps one paragraph chain under edit in first_ while the others are put away: the body in
// bodyFirst_, a header or footer in its item. A switch first stores the current chain where it
// belongs, then takes the wanted one into first_, so the rest of the class works on first_
// whichever text it is. The lookups by range and kind choose the item for a page and find where an
// edited chain goes back.
constexpr int32_t kHeaderFooterCapacity = 40;

TRtPagePropertyKind KindOf(uint8_t editedKind) { return editedKind == 2 ? rtIsFooter : rtIsHeader; }

}  // namespace

TRtSpecialTextProperty* TRtRTFText::GetHeaderFooter(int32_t index) { return headerFooters_->GetItem(index); }

int32_t TRtRTFText::GetHeaderFooterCount() { return headerFooters_->Count(); }

// bodyFirst_ is set only while a header or footer is edited, so the body is not visited twice.
void TRtRTFText::ForEachParagraphChain(const std::function<void(TParagraph*)>& visit) {
    if (first_) visit(first_);
    if (bodyFirst_) visit(bodyFirst_);
    for (const auto& item : headerFooters_->Items()) {
        if (TParagraph* chain = item->Paragraphs()) visit(chain);
    }
}

TRtSpecialTextProperty* TRtRTFText::FindHeaderFooter(uint8_t range, uint8_t kind) {
    for (const auto& item : headerFooters_->Items()) {
        if (item->Range == range && item->Kind == kind) return item.get();
    }
    return nullptr;
}

// Adds without looking for an equal range and kind; FindHeaderFooter would go on returning the
// earlier item of such a pair.
TRtSpecialTextProperty* TRtRTFText::AddHeaderFooter(uint8_t range, uint8_t kind) {
    TRtSpecialTextProperty& item = headerFooters_->Add();
    item.Range = TRtPagePropertyRange(range);
    item.Kind = TRtPagePropertyKind(kind);
    return &item;
}

TRtSpecialTextProperty* TRtRTFText::GetOrAddHeaderFooter(uint8_t range, uint8_t kind) {
    TRtSpecialTextProperty* item = FindHeaderFooter(range, kind);
    return item ? item : AddHeaderFooter(range, kind);
}

// page counts from 0. The special ranges go first (first, last, then middle pages), next odd or
// even, then all pages: index 2 of 5 tries the middle item, then the one for odd pages, being the
// third page.
TRtSpecialTextProperty* TRtRTFText::GetHeaderFooterForPage(int32_t page, uint8_t kind, bool isLastPage) {
    // A one-page text shows its first-page item rather than a last-page footer.
    IsLastPage(0);
    const bool onePage = pageCountCache_ - 1 <= 0;
    if (page == 0 && onePage && FindHeaderFooter(rtraOnLastPage, rtIsFooter)) {
        if (TRtSpecialTextProperty* first = FindHeaderFooter(rtraOnFirstPage, kind)) return first;
        // Without a first-page item of this kind, the last-page one is still passed over, and the
        // choice falls to the odd-page or all-pages item.
        isLastPage = false;
    }
    TRtSpecialTextProperty* special = nullptr;
    if (page == 0) special = FindHeaderFooter(rtraOnFirstPage, kind);
    if (!special && isLastPage) special = FindHeaderFooter(rtraOnLastPage, kind);
    if (!special && page != 0 && !isLastPage) special = FindHeaderFooter(rtraNotOnFirstAndLastPages, kind);
    if (special) return special;
    const bool evenIndex = page % 2 == 0;
    if (TRtSpecialTextProperty* oddEven = FindHeaderFooter(evenIndex ? rtraOnOddPages : rtraOnEvenPages, kind)) {
        return oddEven;
    }
    for (const auto& item : headerFooters_->Items()) {
        if (item->Kind != kind) continue;
        const uint8_t r = item->Range;
        if (r == rtraOnAllPages || (r == rtraOnOddPages && evenIndex) || (r == rtraOnEvenPages && !evenIndex) ||
            (r == rtraOnFirstPage && page == 0)) {
            return item.get();
        }
    }
    return nullptr;
}

bool TRtRTFText::HasHeaderFooterText() {
    for (const auto& item : headerFooters_->Items()) {
        if (item->Range == rtraIgnored) continue;
        // The edited item's text is in first_, so this object's own IsEmpty answers for it.
        if (EditedKind != 0 && item->Id() == EditedId) {
            if (!IsEmpty()) return true;
        } else if (!item->IsEmpty()) {
            return true;
        }
    }
    return false;
}

bool TRtRTFText::SavesNothing() {
    if (!IsEmpty() || WritesCollectionStyles()) return false;
    const TTextHeader& h = Header();
    const bool noHeaderFooter = h.HasStoreOption(soNoHeaderText) && h.HasStoreOption(soNoFooterText);
    return noHeaderFooter || !HasHeaderFooterText();
}

void TRtRTFText::PutEditedChainAway() {
    if (EditedKind == 0) {
        bodyFirst_ = first_;
        bodyCursor_ = Cursor;
        return;
    }
    // Goes by EditedRange, not RangeToEdit, which may already name the next text to edit.
    GetOrAddHeaderFooter(EditedRange, KindOf(EditedKind))->SetParagraphs(first_);
}

// The old chain must be put away before first_ and EditedKind change, since PutEditedChainAway
// reads both. Going straight from header to footer leaves bodyFirst_ and bodyCursor_ as they were.
void TRtRTFText::SwitchEditedText(uint8_t kind) {
    if (!FullText || kind == EditedKind || kind > 2) return;
    objRefs_->ResetPlacement();
    PutEditedChainAway();
    first_ = nullptr;
    ++chainEpoch_;
    // The selection pointed into the chain just put away.
    SelStart = SelEnd = {};
    if (kind == 0) {
        first_ = bodyFirst_;
        bodyFirst_ = nullptr;
        Cursor = bodyCursor_;
        EditedId = 0;
    } else {
        TRtSpecialTextProperty* item = GetOrAddHeaderFooter(RangeToEdit, KindOf(kind));
        first_ = item->TakeParagraphs();
        // An item without paragraphs gets an empty one, as the cursor set below needs a paragraph
        // and a line.
        if (!first_) {
            TParagraph* par = nullptr;
            InsertParagraphAfter(par, kHeaderFooterCapacity);
            first_ = par;
        }
        RenumberFrom(first_);
        EditedId = item->Id();
        EditedRange = RangeToEdit;
        Cursor = {first_, first_->firstLine, 0};
        for (TParagraph* p = first_; p; p = p->next) p->MarkChanged();
    }
    EditedKind = kind;
    pageCountValid_ = false;
    NotifyReset();
    if (kind != 0) Refresh(true);
    if (OnHeaderFooterSwitch) OnHeaderFooterSwitch();
    CheckSelectionChange();
}

// Returns whether the text was being edited before the call, so a successful switch gives false,
// as does an unknown id. Id 0 is the body.
bool TRtRTFText::SwitchToHeaderFooterById(int32_t id) {
    const bool already = id == EditedId;
    if (!already) {
        if (id == 0) {
            SwitchEditedText(0);
        } else {
            for (const auto& item : headerFooters_->Items()) {
                if (item->Id() != id) continue;
                // SwitchEditedText ignores a switch to the same kind, so going from one header to
                // another has to pass through the body.
                if (EditedKind != 0) SwitchEditedText(0);
                RangeToEdit = item->Range;
                SwitchEditedText(item->Kind == rtIsFooter ? 2 : 1);
                break;
            }
        }
    }
    CheckSelectionChange();
    return already;
}

void TRtRTFText::ClearHeaderFooters() { headerFooters_->Clear(); }
