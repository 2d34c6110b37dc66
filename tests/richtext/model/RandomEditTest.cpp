// Thousands of random edits, each recorded for undo as the editing layer
// records it, with the model's invariants checked after every step; then
// everything is undone (the text must be back where it started) and redone
// (the text must be back where the edits left it).
#include "ModelFixtures.h"

#include "richtext/model/RtUndoStack.h"
#include "richtext/model/ScribenUndoObject.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// These go to SaveUndo as its third argument, naming the sort of edit a record belongs to.
constexpr uint8_t kInput = 2;
constexpr uint8_t kDelete = 3;

// Makes one random edit per Step, straight through the model's calls, and saves the undo records
// itself where a call needs them. The text is held by reference and must outlive the editor. The
// same seed on the same text gives the same edits.
class TRandomEditor {
public:
    TRandomEditor(TRtRTFText& text, uint32_t seed) : text_(text), random_(seed) {}

    void Step() {
        // Each step's records keep the cursor of its start, which undo puts back.
        text_.Cursor = AnyPlace();
        // All records of a step fall into one group, however many paragraphs it touches. Forcing a
        // new group at the end keeps the next step apart from it.
        text_.BeginUndoGroup();
        // Out of ten draws three type and two delete a character; the other edits get one each.
        switch (Pick(10)) {
        case 0:
        case 1:
        case 2: Type(); break;
        case 3:
        case 4: DeleteOne(); break;
        case 5: Enter(); break;
        case 6: DeleteRange(); break;
        case 7: Embolden(); break;
        case 8: SplitPiece(); break;
        case 9: TableCommand(); break;
        }
        text_.EndUndoGroup();
        text_.ForceNewUndoGroup();
    }

private:
    TRtRTFText& text_;
    std::mt19937 random_;

    // Gives 0 to n - 1, and 0 for an empty range, so callers need not check for one.
    int32_t Pick(int32_t n) { return n <= 0 ? 0 : int32_t(random_() % uint32_t(n)); }

    TParagraph* AnyParagraph() {
        int32_t count = 0;
        for (TParagraph* p = text_.FirstPar(); p; p = p->next) ++count;
        return text_.ParagraphByIndex(Pick(count));
    }

    // A random place: paragraph, piece and offset.
    TRtPosition AnyPlace() {
        TParagraph* p = AnyParagraph();
        // The length itself is allowed, so the place may be the paragraph's end. LocateInParagraph
        // has to run before the offset is used: what goes in counts from the paragraph's start,
        // what comes out belongs to the piece it returns.
        int32_t offset = Pick(TRtRTFText::ParagraphLength(p) + 1);
        TLine* line = TRtRTFText::LocateInParagraph(p, offset);
        return {p, line, offset};
    }

    void Type() {
        const TRtPosition at = AnyPlace();
        // The record is saved before the insertion, while the paragraph still has its old content.
        text_.SaveUndo(at.par, uakText, kInput);
        const char ch = Pick(8) == 0 ? ' ' : char('a' + Pick(26));
        text_.InsertChar(at.par, at.line, nullptr, ch, at.offset);
    }

    void DeleteOne() {
        const TRtPosition at = AnyPlace();
        TParagraph* p = at.par;
        // Deleting at the end of the last piece takes in the next paragraph, so more than this
        // paragraph's text changes.
        const bool atEnd = !at.line->next && at.offset >= int32_t(at.line->Length());
        // An empty paragraph between two others disappears itself, so it is recorded as deleted.
        // This must be tested first, because such a place also counts as a paragraph end.
        const bool emptyBetween = at.offset == 0 && p->firstLine == at.line && !at.line->next &&
                                  at.line->Length() == 0 && p->prev && p->next && !p->IsCell();
        if (emptyBetween) {
            text_.SaveUndo(p, uakDeleted, kDelete);
        } else if (atEnd && p->next && !p->IsCell()) {
            // The following paragraph is recorded first. Undo applies a group from its last record
            // back, so this paragraph is restored before the one that follows it.
            text_.SaveUndo(p->next, uakDeleted, kDelete);
            text_.SaveUndo(p, uakParagraph, kDelete);
        } else {
            text_.SaveUndo(p, uakText, kDelete);
        }
        text_.DeleteChar(p, at.line, at.offset);
    }

    void Enter() {
        const TRtPosition at = AnyPlace();
        if (at.par->IsCell()) return;  // Enter in a cell makes a line break, never a paragraph
        text_.SaveUndo(at.par, uakParagraph, kInput);
        // The new paragraph exists only after a successful split, so its record comes after the
        // edit, unlike the others.
        if (text_.SplitParagraph(at.par, at.line, at.offset)) text_.SaveUndo(at.par->next, uakCreated, kInput);
    }

    void DeleteRange() {
        const TRtPosition a = AnyPlace();
        const int32_t span = Pick(4);
        TParagraph* to = a.par;
        // Reaches up to three paragraphs further, or fewer at the end of the text.
        for (int32_t i = 0; i < span && to->next; ++i) to = to->next;
        // All paragraphs are looked at before anything is saved, so giving up leaves no record of
        // a deletion that never happened.
        for (TParagraph* p = a.par;; p = p->next) {
            if (p->IsCell()) return;  // tables have their own deletion
            if (p == to) break;
        }
        int32_t toOffset = to == a.par ? a.offset + Pick(TRtRTFText::ParagraphLength(to) - a.offset + 1)
                                       : Pick(TRtRTFText::ParagraphLength(to) + 1);
        TLine* toLine = TRtRTFText::LocateInParagraph(to, toOffset);
        if (to == a.par && (toLine != a.line)) return;  // keep the simple form: one piece or several paragraphs
        // Saved from the last paragraph to the first, with the remaining one at the end. Undone in
        // reverse, the first paragraph is back before the deleted ones are put in behind it, one
        // after another.
        for (TParagraph* p = to; p != a.par; p = p->prev) text_.SaveUndo(p, uakDeleted, kDelete);
        text_.SaveUndo(a.par, uakParagraph, kDelete);
        text_.DeleteRange(a.par, to, toOffset, a.offset, toLine, a.line);
    }

    void Embolden() {
        const TRtPosition at = AnyPlace();
        // At the end of the piece there is no character to change.
        if (at.offset >= int32_t(at.line->Length())) return;
        text_.SaveUndo(at.par, uakText, 4);
        TAttr attr = text_.GetAttr(at.line, at.offset);
        // Toggles, so a second hit on the same character takes the bold off again.
        attr.style ^= afsBold;
        text_.PutAttr(at.line, at.offset, attr);
        // PutAttr is given only the piece, so the paragraph is marked as changed here.
        at.par->MarkChanged();
    }

    void SplitPiece() {
        const TRtPosition at = AnyPlace();
        // Saves no record, as a split only divides the same characters differently. Later records
        // and cursors must therefore cope with pieces that are cut in other places than before.
        text_.SplitLinePiece(at.line, at.offset);
    }

    void TableCommand() {
        const TRtPosition at = AnyPlace();
        // The table commands take no arguments and work from the cursor. No record is saved here,
        // so undoing them relies on what they record themselves.
        text_.Cursor = at;
        switch (Pick(3)) {
        // Splitting is tried outside cells too, while merging and deleting are kept to cells.
        case 0: text_.SplitMarkedCells(); break;
        case 1:
            if (at.par->IsCell()) text_.MergeMarkedCells();
            break;
        case 2:
            if (at.par->IsCell()) text_.DeleteMarkedCells();
            break;
        }
    }
};

// The paragraphs found by index are those met counting along the chain,
// before its first, past its last and between.
void ExpectParagraphsByIndexAsCounted(const TRtRTFText& text, std::mt19937& random) {
    std::vector<TParagraph*> chain;
    for (TParagraph* p = text.FirstPar(); p; p = p->next) chain.push_back(p);
    const auto count = int32_t(chain.size());
    for (int32_t i = 0; i < 6; ++i) {
        // Gives -1 to count + 1. With 4 paragraphs the draw is 0 to 6 and the index -1 to 5, of
        // which -1, 4 and 5 must find nothing.
        const int32_t index = int32_t(random() % uint32_t(count + 3)) - 1;
        const TParagraph* counted = index >= 0 && index < count ? chain[size_t(index)] : nullptr;
        // A failed ASSERT leaves only this function; the calling test is marked as failed but goes
        // on.
        ASSERT_EQ(text.ParagraphByIndex(index), counted) << "index " << index << " of " << count;
    }
}

// The cursor an undo gives back: the one kept by the record it applies
// last, placed by walking the chain from its start.
struct TKeptCursor {
    // -1 stands for no kept cursor.
    int32_t par = -1;
    int32_t offset = 0;
};

TKeptCursor CursorOfNextUndo(const TRtUndoStack& stack) {
    const auto& list = stack.UndoList();
    if (list.empty()) return {};
    size_t i = list.size() - 1;
    // Records of one group stand next to each other and are undone from the back, so the group's
    // first record is applied last. With groups 7, 8, 8 the search goes from index 2 to index 1.
    // Group 0 means ungrouped, and such a record stands alone.
    const int32_t group = list[i]->Group;
    while (group != 0 && i > 0 && list[i - 1]->Group == group) --i;
    const auto* record = dynamic_cast<const TScribenUndoObject*>(list[i].get());
    return record ? TKeptCursor{record->CursorParIndex, record->CursorOffset} : TKeptCursor{};
}

TRtPosition WalkedCursor(const TRtRTFText& text, const TKeptCursor& kept) {
    TParagraph* par = kept.par >= 0 ? text.FirstPar() : nullptr;
    // Stops at the last paragraph if the kept index lies beyond it.
    for (int32_t i = 0; par && par->next && i < kept.par; ++i) par = par->next;
    // Without a kept cursor the start of the text is expected.
    if (!par) return {text.FirstPar(), text.FirstPar()->firstLine, 0};
    int32_t offset = kept.offset;
    // The record keeps an offset in the paragraph, not a piece, so the piece is looked up in the
    // paragraph as it is now.
    TLine* line = TRtRTFText::LocateInParagraph(par, offset);
    return {par, line, offset};
}

// Adds one letter per paragraph behind the text, so a cell that comes back as a plain paragraph is
// noticed even when the characters agree.
std::string Snapshot(const TRtRTFText& text) {
    std::string s = TextOf(text);
    for (const TParagraph* p = text.FirstPar(); p; p = p->next) s += p->IsCell() ? 'c' : 'p';
    return s;
}

}  // namespace

TEST(RandomEdits, EveryStepKeepsTheModelSoundAndUndoRestoresTheText) {
    for (const uint32_t seed : {7u, 20240611u}) {
        TRtRTFText text;
        text.EditOptions |= rtActivateUndo | rtActivateRedo;
        Fill(text, {"The quick brown fox", "", "jumps over", "the lazy dog."});
        // Drops whatever filling the text has recorded, so undoing everything ends at this start
        // and not before it.
        text.GetUndoStack().ClearAll();
        const std::string start = Snapshot(text);
        TRandomEditor editor(text, seed);
        constexpr int kSteps = 3000;
        // The index checks draw from a generator of their own, so they do not alter the sequence
        // of edits.
        std::mt19937 indices(seed);
        for (int step = 0; step < kSteps; ++step) {
            editor.Step();
            ASSERT_EQ(text.CheckInvariants(), "") << "seed " << seed << ", step " << step;
            ExpectParagraphsByIndexAsCounted(text, indices);
        }
        const std::string edited = Snapshot(text);
        int undone = 0;
        while (text.GetUndoStack().CanUndo()) {
            // Must be read before Undo, which takes the records off the list.
            const TKeptCursor kept = CursorOfNextUndo(text.GetUndoStack());
            text.Undo();
            ASSERT_EQ(text.CheckInvariants(), "") << "seed " << seed << ", undo " << undone;
            ASSERT_EQ(text.Cursor, WalkedCursor(text, kept)) << "seed " << seed << ", undo " << undone;
            ExpectParagraphsByIndexAsCounted(text, indices);
            ++undone;
        }
        // Keeps the test from passing with hardly anything undone. Not every step leaves a record,
        // Enter in a cell for one, so the full number is not demanded.
        EXPECT_GT(undone, kSteps / 2);
        EXPECT_EQ(Snapshot(text), start) << "seed " << seed;
        // Redo starts from the fully undone text and has to arrive at the edited one again.
        while (text.GetUndoStack().CanRedo()) {
            text.Redo();
            ASSERT_EQ(text.CheckInvariants(), "") << "seed " << seed;
        }
        EXPECT_EQ(Snapshot(text), edited) << "seed " << seed;
    }
}
