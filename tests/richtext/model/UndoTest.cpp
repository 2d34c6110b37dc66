/*
 * Drives undo and redo in two ways: through a TRtRTFText that records its own changes, and through
 * a bare TRtUndoStack fed with empty records. The editor tests share one order of calls: switch
 * undo on, fill the text, call SaveUndo, change the model, then undo or redo and compare the text.
 * A record has to be made while the old state still stands, because undo can only bring back what
 * the record saw. Where paragraphs are split or removed, CheckInvariants also confirms that the
 * model's links still fit together.
 */
#include "ModelFixtures.h"

#include "richtext/model/RtUndoStack.h"
#include "richtext/model/ScribenUndoObject.h"
#include "richtext/model/TextHeader.h"

#include <gtest/gtest.h>

namespace {

// The options are only added, never removed: passing false leaves redo off on a fresh text but
// does not switch it off where it was on.
void EnableUndo(TRtRTFText& text, bool redo = true) {
    text.EditOptions |= rtActivateUndo | (redo ? rtActivateRedo : 0);
}

// Types a character at the end of a paragraph as the editor does: one undo
// group per key, the paragraph's text recorded before the change.
void Type(TRtRTFText& text, TParagraph* par, char ch) {
    text.BeginUndoGroup();
    // Recording comes before the insertion, so the record holds the text without the new
    // character.
    text.SaveUndo(par, uakText, 2);
    TLine* last = TRtRTFText::GetLastLine(par);
    text.InsertChar(par, last, nullptr, ch, int32_t(last->Length()));
    text.EndUndoGroup();
}

// A record without paragraph or content is enough where only the stack's counting and grouping is
// tested.
std::unique_ptr<TRtUndoObject> Record(uint8_t operation = uopChange) {
    auto r = std::make_unique<TRtUndoObject>();
    r->Operation = operation;
    return r;
}

}  // namespace

TEST(Undo, TypingIntoOneParagraphMakesOneRecord) {
    TRtRTFText text;
    EnableUndo(text);
    Fill(text, {"ab"});
    // Five keys open five groups, yet one record remains, because typing on in the same paragraph
    // joins the record already there. One Undo therefore goes from "abcdefg" straight back to
    // "ab".
    for (char c : std::string("cdefg")) Type(text, text.FirstPar(), c);
    EXPECT_EQ(TextOf(text), "abcdefg");
    EXPECT_EQ(text.GetUndoStack().UndoList().size(), 1u);
    EXPECT_EQ(text.GetUndoStack().UndoList().front()->GetDescription(), "Input");
    text.Undo();
    EXPECT_EQ(TextOf(text), "ab");
    EXPECT_TRUE(text.GetUndoStack().CanRedo());
    text.Redo();
    EXPECT_EQ(TextOf(text), "abcdefg");
    EXPECT_EQ(text.CheckInvariants(), "");
}

TEST(Undo, GroupsUndoTogetherAndRedoTogether) {
    TRtRTFText text;
    EnableUndo(text);
    Fill(text, {"one", "two"});
    // Two records share this group and a third follows outside it, so the stack counts two groups
    // but three records.
    text.BeginUndoGroup();
    text.SaveUndo(Par(text, 0), uakIndents, 5);
    Par(text, 0)->leftIndent = 720;
    text.SaveUndo(Par(text, 1), uakAlignment, 7);
    Par(text, 1)->align = paralCenter;
    text.EndUndoGroup();
    text.SaveUndo(Par(text, 1), uakSpacing, 6);  // a record of its own
    Par(text, 1)->spaceAfter = 120;

    TRtUndoStack& stack = text.GetUndoStack();
    EXPECT_EQ(stack.UndoGroupCount(), 2);
    text.Undo();
    EXPECT_EQ(Par(text, 1)->spaceAfter, 0);
    EXPECT_EQ(Par(text, 0)->leftIndent, 720);
    text.Undo();
    EXPECT_EQ(Par(text, 0)->leftIndent, 0);
    EXPECT_EQ(Par(text, 1)->align, paralLeft);
    EXPECT_FALSE(stack.CanUndo());
    // Entry 0 reverses the spacing change, which was undone first; entries 1 and 2 reverse the
    // group. Redo works from the back, so it restores indent and alignment while the spacing stays
    // at 0.
    ASSERT_EQ(stack.RedoList().size(), 3u);
    EXPECT_EQ(stack.RedoList()[1]->Group, stack.RedoList()[2]->Group);  // the reverse records form one group
    text.Redo();
    EXPECT_EQ(Par(text, 0)->leftIndent, 720);
    EXPECT_EQ(Par(text, 1)->align, paralCenter);
    EXPECT_EQ(Par(text, 1)->spaceAfter, 0);
}

TEST(Undo, ANewRecordClearsTheRedoList) {
    TRtUndoStack stack;
    stack.Add(Record(), false);
    // The second argument picks the list: true puts the record on the redo list, false on the undo
    // list.
    stack.Add(Record(), true);
    EXPECT_TRUE(stack.CanRedo());
    stack.Add(Record(), false);
    EXPECT_FALSE(stack.CanRedo());
}

TEST(Undo, MaxCountRemovesTheOldestGroupWhole) {
    TRtUndoStack stack;
    for (int g = 0; g < 3; ++g) {
        stack.BeginGroup();
        stack.Add(Record(), false);
        stack.Add(Record(), false);
        stack.EndGroup();
    }
    // The limit counts groups, not records. Three groups of two are cut to two groups, or four
    // records, which leaves room for one more group.
    stack.SetMaxCount(3);
    EXPECT_EQ(stack.UndoGroupCount(), 2);  // fewer than MaxCount remain
    EXPECT_EQ(stack.UndoList().size(), 4u);
    stack.Add(Record(), false);
    EXPECT_EQ(stack.UndoGroupCount(), 3);
    // With three groups and five records the stack is full: the oldest group leaves with both its
    // records and the new one comes in, 5 - 2 + 1 = 4.
    stack.Add(Record(), false);
    EXPECT_EQ(stack.UndoGroupCount(), 3);
    EXPECT_EQ(stack.UndoList().size(), 4u);
}

TEST(Undo, CheckpointsAreNeverApplied) {
    TRtUndoStack stack;
    int applied = 0;
    stack.OnApplyUndoAction = [&applied](TRtUndoStack&, const void*, TRtUndoObject*&) { ++applied; };
    stack.Add(Record(uopCheckpoint), false);
    // A checkpoint lies on the undo list but does not count as something to undo.
    EXPECT_FALSE(stack.CanUndo());
    EXPECT_EQ(stack.CheckpointCount(), 1);
    stack.Add(Record(), false);
    EXPECT_TRUE(stack.CanUndo());
    stack.Undo();
    EXPECT_EQ(applied, 1);
    stack.Undo();  // the checkpoint goes without being applied
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(stack.CheckpointCount(), 0);
    EXPECT_TRUE(stack.UndoList().empty());
}

TEST(Undo, WithoutRedoOptionTheRedoListStaysEmpty) {
    TRtRTFText text;
    EnableUndo(text, false);
    Fill(text, {"ab"});
    Type(text, text.FirstPar(), 'c');
    text.Undo();
    EXPECT_EQ(TextOf(text), "ab");
    EXPECT_FALSE(text.GetUndoStack().CanRedo());
}

TEST(Undo, StreamedUndoKeepsParagraphKindsThatNeedNoSnapshot) {
    TRtRTFText text;
    EnableUndo(text);
    // With streaming on, an indent change still gets a record of its own kind, so ActionKind reads
    // back as it was passed in.
    text.EditOptions |= rtStreamUndoOperation;
    Fill(text, {"ab"});
    text.SaveUndo(text.FirstPar(), uakIndents, 5);
    ASSERT_EQ(text.GetUndoStack().UndoList().size(), 1u);
    auto* record = dynamic_cast<TScribenUndoObject*>(text.GetUndoStack().UndoList().back().get());
    EXPECT_EQ(record->ActionKind, uakIndents);
    // A spacing change becomes a whole-text snapshot, which this text cannot
    // stream yet: nothing is recorded rather than an empty snapshot.
    text.SaveUndo(text.FirstPar(), uakSpacing, 6);
    EXPECT_EQ(text.GetUndoStack().UndoList().size(), 1u);
}

TEST(Undo, CreatedAndDeletedParagraphsComeBack) {
    TRtRTFText text;
    EnableUndo(text);
    Fill(text, {"one", "two", "three"});
    text.BeginUndoGroup();
    TParagraph* two = Par(text, 1);
    // Both records are needed: the first paragraph is an end of the deleted range and the second
    // disappears. The range runs from offset 3 in "one" to offset 3 in "two", taking the paragraph
    // break and the whole word "two".
    text.SaveUndo(Par(text, 0), uakText, 10);
    text.SaveUndo(two, uakDeleted, 10);
    text.DeleteRange(Par(text, 0), two, 3, 3, two->firstLine, Par(text, 0)->firstLine);
    text.EndUndoGroup();
    EXPECT_EQ(TextOf(text), "one|three");
    text.Undo();
    EXPECT_EQ(TextOf(text), "one|two|three");
    EXPECT_EQ(text.CheckInvariants(), "");
    text.Redo();
    EXPECT_EQ(TextOf(text), "one|three");
    EXPECT_EQ(text.CheckInvariants(), "");
}

TEST(Undo, RecordsOfParagraphsThatNoLongerExistAreSkipped) {
    TRtRTFText text;
    EnableUndo(text);
    Fill(text, {"a", "b", "c"});
    text.SaveUndo(Par(text, 2), uakIndents, 5);
    Par(text, 2)->leftIndent = 100;
    // A change that nobody recorded removes the paragraph.
    text.DeleteRange(Par(text, 1), Par(text, 2), 1, 1, Par(text, 2)->firstLine, Par(text, 1)->firstLine);
    EXPECT_EQ(TextOf(text), "a|b");
    // The record still refers to the removed third paragraph, so Undo must pass over it and leave
    // "a|b" alone.
    text.Undo();
    EXPECT_EQ(TextOf(text), "a|b");
    EXPECT_EQ(text.CheckInvariants(), "");
}

TEST(Undo, PageSettingsAndCurrentAttribute) {
    TRtRTFText text;
    EnableUndo(text);
    text.SaveUndo(text.FirstPar(), uakPage, 1);
    text.Header().SetLeftMargin(100);
    text.Header().SetLandscape(true);
    // Without a new group here, the first Undo could take the page settings back together with the
    // attribute. The single page record covers both the margin and the orientation.
    text.NewUndoGroup();
    text.SaveUndo(text.FirstPar(), uakCurrentAttr, 4);
    text.CurrentAttr.style = afsBold;
    text.Undo();
    EXPECT_EQ(text.CurrentAttr.style, 0u);
    text.Undo();
    EXPECT_EQ(text.Header().LeftMargin(), 1880);
    EXPECT_FALSE(text.Header().Landscape());
}

TEST(Undo, SharedStackKeepsEditorsApart) {
    // Declared before the editors, the stack is destroyed after them; both are also detached from
    // it at the end.
    TRtUndoStack shared;
    TRtRTFText a;
    TRtRTFText b;
    a.SetUndoStack(&shared);
    b.SetUndoStack(&shared);
    EnableUndo(a);
    EnableUndo(b);
    Fill(a, {"a"});
    Fill(b, {"b"});
    Type(a, a.FirstPar(), '1');
    Type(b, b.FirstPar(), '2');
    EXPECT_EQ(shared.UndoList().size(), 2u);
    // Only the records of b go, although its record is the newest. The next Undo on the stack
    // therefore reaches a, and b keeps its "2".
    b.ClearUndo();
    EXPECT_EQ(shared.UndoList().size(), 1u);
    shared.Undo();
    EXPECT_EQ(TextOf(a), "a");
    EXPECT_EQ(TextOf(b), "b2");
    a.SetUndoStack(nullptr);
    b.SetUndoStack(nullptr);
}

TEST(Undo, DisabledEditorsRecordNothing) {
    TRtRTFText text;
    EnableUndo(text);
    // Each of the two switches is tested alone: the count is back at 0 before UndoSwitch is turned
    // off. The characters are still inserted, only the records are missing.
    text.GetUndoStack().DisableCount = 1;
    Type(text, text.FirstPar(), 'x');
    text.GetUndoStack().DisableCount = 0;
    EXPECT_TRUE(text.GetUndoStack().UndoList().empty());
    text.UndoSwitch = false;
    Type(text, text.FirstPar(), 'y');
    EXPECT_TRUE(text.GetUndoStack().UndoList().empty());
}

// Pieces that an undo or redo replaces or takes out go to the reverse record
// with the object references they hold: an object keeps as many holders as
// there are paragraphs and records that hold its character, and is not
// placed while only a record holds it. Enter before an object, then undone
// and redone twice.
TEST(Undo, AnObjectKeepsItsHoldersThroughUndoAndRedo) {
    for (const bool take : {true, false}) {
        SCOPED_TRACE(take ? "pieces taken" : "pieces copied");
        TRtRTFText text;
        EnableUndo(text);
        text.ReverseRecordsTakePieces = take;
        Fill(text, {"ab", "cd"});
        // The object's character takes the place of the "d", which is why the paragraph later
        // reads "c" followed by \x01.
        const int32_t id = PutObjectChar(text, Par(text, 1), 1);
        const auto holders = [&] { return text.ObjRefs().FindItem(id)->refCount; };
        const int32_t inTheText = holders();
        text.BeginUndoGroup();
        TParagraph* par = Par(text, 1);
        // The split paragraph is recorded before the split, the new one after it, since par->next
        // is the new paragraph only once SplitParagraph has run.
        text.SaveUndo(par, uakParagraph, 2);
        ASSERT_TRUE(text.SplitParagraph(par, par->firstLine, 1));
        text.SaveUndo(par->next, uakCreated, 2);
        text.EndUndoGroup();
        // The second round shows a count that drifts: a holder lost or kept too long in one round
        // would move the number in the next.
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            ASSERT_EQ(TextOf(text), std::string("ab|c|\x01"));
            EXPECT_EQ(holders(), inTheText + 1);  // the undo record's snapshot
            // Set by hand as if the object had been placed, so that the 0 after Undo can only come
            // from the undo itself.
            text.ObjRefs().GetItem(id)->laidOut = 1;
            text.Undo();
            ASSERT_EQ(TextOf(text), std::string("ab|c\x01"));
            EXPECT_EQ(holders(), inTheText + 1);  // the redo record's snapshot of the paragraph taken out
            EXPECT_EQ(text.ObjRefs().GetItem(id)->laidOut, 0) << "placed while its character waits in a record";
            text.ObjRefs().GetItem(id)->laidOut = 1;
            text.Redo();
            EXPECT_EQ(text.ObjRefs().GetItem(id)->laidOut, 0);
            EXPECT_EQ(text.CheckInvariants(), "");
        }
        // Dropping the records releases the references they held, leaving only the holders counted
        // before the first record.
        text.ClearUndo();
        EXPECT_EQ(holders(), inTheText);
    }
}
