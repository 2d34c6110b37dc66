/*
 * Checks editing of a text held as a chain of paragraphs, each a chain of line pieces with the
 * characters and, in attribute mode, their attributes. Edits go through TRtRTFText, which also has
 * to keep paragraph indexes, the cursor and subscribers in step. Fill sets the paragraphs, Par
 * fetches one by index, and TextOf joins them with | for comparison. Many tests end with
 * CheckInvariants, where an empty string means that it found nothing wrong.
 */
#include "ModelFixtures.h"

#include "richtext/model/EngineSettings.h"
#include "richtext/model/ParExtra.h"
#include "richtext/model/TextHeader.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(TextModel, NewTextIsOneEmptyParagraph) {
    TRtRTFText text;
    EXPECT_TRUE(text.IsEmpty());
    // The count treats a text of one empty paragraph as having none, though FirstPar still gives
    // that paragraph. Code that walks the chain can therefore rely on a first paragraph.
    EXPECT_EQ(text.CountParagraphs(), 0);
    EXPECT_EQ(text.CountPages(), 0);
    EXPECT_EQ(text.FirstPar()->uniqueId, 1);
    EXPECT_EQ(text.FirstPar()->index, 0);
    EXPECT_EQ(text.FirstPar()->firstLine->Capacity(), 40u);
    EXPECT_EQ(text.CheckInvariants(), "");
}

TEST(TextModel, LineCapacities) {
    TRtRTFText text;
    struct Case {
        int32_t size;
        uint32_t capacity;
    };
    // The capacities fit one and a half times the size, rounded up to an even number and never
    // below 8: size 8 gives 12, 9 gives 13.5 and so 14, and 3 gives 8.
    for (const Case c : {Case{3, 8}, Case{8, 12}, Case{0, 8}, Case{9, 14}}) {
        TLine* line = nullptr;
        text.InsertLine(line, c.size);
        EXPECT_EQ(line->Capacity(), c.capacity) << c.size;
        // The line was made from a null pointer and belongs to no paragraph, so the test has to
        // delete it itself.
        delete line;
    }
    Fill(text, {"abcdefghij"});
    TLine* line = text.FirstPar()->firstLine;
    text.Cursor.offset = 10;
    // The capacity is raised from 7 to 8, but the text is still cut to 7 characters. The cursor
    // was put at 10 beforehand, so the closing check also sees what the cut does to a place past
    // the new end.
    EXPECT_TRUE(text.SetLineCapacity(line, 7));
    EXPECT_EQ(line->Capacity(), 8u);
    EXPECT_EQ(line->Length(), 7u);
    EXPECT_STREQ(line->Text(), "abcdefg");
    EXPECT_FALSE(text.SetLineCapacity(nullptr, 7));
    EXPECT_EQ(text.CheckInvariants(), "");
}

TEST(TextModel, CursorIndexCountsParagraphEnds) {
    TRtRTFText text;
    Fill(text, {"ab", "cd"});
    text.Cursor = {Par(text, 1), Par(text, 1)->firstLine, 0};
    // Two characters and one paragraph end come before the second paragraph. Index 2 is therefore
    // the end of the first paragraph, not the start of the second, and 99 is cut back to the end
    // of the text.
    EXPECT_EQ(text.GetCursorIndex(), 3);
    text.SetCursorToIndex(99);
    EXPECT_EQ(text.Cursor.par, Par(text, 1));
    EXPECT_EQ(text.Cursor.offset, 2);
    text.SetCursorToIndex(2);
    EXPECT_EQ(text.Cursor.par, Par(text, 0));
    EXPECT_EQ(text.Cursor.offset, 2);
}

TEST(TextModel, CopyTextAndAttrsWithAndWithoutAttributes) {
    TRtRTFText text;
    Fill(text, {"ab", "cd"});
    char buffer[16] = {};
    EXPECT_EQ(text.CopyTextAndAttrs(buffer, nullptr, 16), 6);
    EXPECT_EQ(std::string(buffer), "ab\r\ncd");
    TAttr attrs[16];
    // With attributes a paragraph end is the single character \r, without them it is \r\n, hence 5
    // against 6. The buffer still holds the longer first copy, so the comparison also needs the
    // terminator to be written.
    EXPECT_EQ(text.CopyTextAndAttrs(buffer, attrs, 16), 5);
    EXPECT_EQ(std::string(buffer), "ab\rcd");
    EXPECT_EQ(text.CopyTextAndAttrs(nullptr, nullptr, 0), 6);
    EXPECT_EQ(text.CopyTextAndAttrs(buffer, nullptr, 3), 3);  // stops at the maximum
}

TEST(TextModel, DeletingAtEndsOfParagraphsAndCells) {
    TRtRTFText text;
    Fill(text, {"ab", "cd"});
    TParagraph* last = Par(text, 1);
    EXPECT_FALSE(text.DeleteChar(last, last->firstLine, 2));  // end of the text
    EXPECT_EQ(TextOf(text), "ab|cd");

    TParagraph* first = Par(text, 0);
    // The flag is set by hand and taken away again below, so that the same deletion can be tried
    // with and without a cell end in its way.
    first->flags |= pfTableCell;
    EXPECT_FALSE(text.DeleteChar(first, first->firstLine, 2));  // end of a cell
    first->flags &= ~pfTableCell;

    // A paragraph followed by a cell takes over the cell's record and formatting.
    last->flags |= pfTableCell;
    last->align = paralRight;
    text.GetParExtra(*last).width = 200;
    EXPECT_TRUE(text.DeleteChar(first, first->firstLine, 2));
    EXPECT_EQ(TextOf(text), "abcd");
    EXPECT_TRUE(text.FirstPar()->IsCell());
    EXPECT_EQ(text.FirstPar()->align, paralRight);
    ASSERT_NE(text.FirstPar()->extra, nullptr);
    EXPECT_EQ(text.FirstPar()->extra->width, 200);
    EXPECT_EQ(text.CheckInvariants(), "");
}

TEST(TextModel, DeletingAnEmptyParagraphMovesTheCursorOn) {
    TRtRTFText text;
    Fill(text, {"ab", "", "cd"});
    TParagraph* empty = Par(text, 1);
    TParagraph* follower = Par(text, 2);
    text.Cursor = {empty, empty->firstLine, 0};
    // Deleting in an empty paragraph removes the paragraph itself. The cursor stood in it and
    // would be left pointing to a paragraph that is gone, so it moves to the follower, whose index
    // drops from 2 to 1.
    EXPECT_TRUE(text.DeleteChar(empty, empty->firstLine, 0));
    EXPECT_EQ(TextOf(text), "ab|cd");
    EXPECT_EQ(text.Cursor.par, follower);
    EXPECT_EQ(follower->index, 1);
    EXPECT_EQ(text.CheckInvariants(), "");
}

TEST(TextModel, InsertParagraphTextByIndex) {
    TRtRTFText text;
    // The first insertion fills the empty paragraph of a new text; otherwise the result would have
    // a second, empty one. After that the index is the place the new paragraph will take, and one
    // past the end, such as 9, appends.
    text.InsertParagraphText(0, "a", nullptr, 1);
    EXPECT_EQ(TextOf(text), "a");
    text.InsertParagraphText(0, "b", nullptr, 1);
    EXPECT_EQ(TextOf(text), "b|a");
    text.InsertParagraphText(1, "c", nullptr, 1);
    EXPECT_EQ(TextOf(text), "b|a|c");
    text.InsertParagraphText(9, "d", nullptr, 1);
    EXPECT_EQ(TextOf(text), "b|a|c|d");
    text.DeleteParagraphByIndex(1);
    EXPECT_EQ(TextOf(text), "b|c|d");
    char buffer[8];
    EXPECT_EQ(text.GetParagraphText(2, buffer, 8), 1);
    EXPECT_EQ(text.GetParagraphLength(5), 0);
    EXPECT_EQ(text.CheckInvariants(), "");
}

TEST(TextModel, SplitAtTheEndInheritsFormatting) {
    TRtRTFText text;
    Fill(text, {"xy"});
    TParagraph* p = text.FirstPar();
    p->leftIndent = 300;
    p->numberStyle = 6;
    p->numberValue = 4;
    p->border.flags = bfOn | bfBox | bfLastOfRun;
    // The new paragraph has no characters that could carry formatting, so it keeps the attribute
    // of the last character before the split in markAttr. Making that character bold lets the test
    // see this.
    TAttr bold = text.GetAttr(p->firstLine, 1);
    bold.style |= afsBold;
    text.PutAttr(p->firstLine, 1, bold);
    ASSERT_TRUE(text.SplitParagraph(p, p->firstLine, 2));
    TParagraph* created = p->next;
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(TextOf(text), "xy|");
    EXPECT_EQ(created->leftIndent, 300);
    EXPECT_EQ(created->numberValue, 5);
    EXPECT_TRUE(created->markAttr.Has(afsBold));
    EXPECT_TRUE(created->border.flags & bfLastOfRun);  // the end of the bordered run moves on
    EXPECT_FALSE(p->border.flags & bfLastOfRun);
    EXPECT_EQ(created->uniqueId, 2);
    EXPECT_EQ(text.CheckInvariants(), "");
}

TEST(TextModel, SplitAtTheEndBeforeAnUnborderedParagraphDropsBorders) {
    TRtRTFText text;
    Fill(text, {"xy", "z"});
    TParagraph* p = text.FirstPar();
    p->border.flags = bfOn | bfBox;
    ASSERT_TRUE(text.SplitParagraph(p, p->firstLine, 2));
    // What follows decides here: z has no border, so the empty paragraph made before it gets none.
    // In the test above nothing followed, and the border was handed on.
    EXPECT_EQ(p->next->border.flags, 0);
    // In the middle the new paragraph keeps them.
    ASSERT_TRUE(text.SplitParagraph(p, p->firstLine, 1));
    EXPECT_EQ(p->next->border.flags, bfOn | bfBox);
    EXPECT_EQ(TextOf(text), "x|y||z");
}

TEST(TextModel, RangeDeletionOverThreeParagraphs) {
    TRtRTFText text;
    Fill(text, {"abc", "def", "ghi", "jkl"});
    text.SetCursorToIndex(14);  // "jk|l"
    TParagraph* a = Par(text, 0);
    TParagraph* c = Par(text, 2);
    // The end of the range is passed before its start, for the offsets as well as the lines. It
    // runs from offset 1 of abc to offset 1 of ghi; the remains a and hi join in the first
    // paragraph, and def goes as a whole.
    text.DeleteRange(a, c, 1, 1, c->firstLine, a->firstLine);
    EXPECT_EQ(TextOf(text), "ahi|jkl");
    EXPECT_EQ(Par(text, 1)->prev, text.FirstPar());
    // A cursor after the range stands at its start (its old index would be in "jkl"); one before it stays.
    EXPECT_EQ(text.GetCursorIndex(), 1);
    text.SetCursorToIndex(0);
    text.DeleteRange(a, Par(text, 1), 1, 1, Par(text, 1)->firstLine, a->firstLine);
    EXPECT_EQ(TextOf(text), "akl");
    EXPECT_EQ(text.GetCursorIndex(), 0);
    EXPECT_EQ(text.CheckInvariants(), "");
}

// Within one piece: protected characters stay (also in a piece far longer
// than 16-bit lengths); the cursor that stood at the range's end stands at its start.
TEST(TextModel, RangeDeletionWithinAPieceKeepsWhatMayNotGo) {
    struct Case {
        const char* name;
        int32_t protectFrom, protectTo;  // of "abcdefgh"
        const char* expected;
    };
    // The range covers offsets 1 to 7, which is bcdefg. With d and e protected the rest of it goes
    // and adeh is left; equal bounds protect nothing.
    const Case cases[] = {
        {"nothing protected", 0, 0, "ah"},
        {"a run inside stays", 3, 5, "adeh"},
        {"runs at both ends stay", 1, 7, "abcdefgh"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TRtRTFText text;
        Fill(text, {"abcdefgh"});
        TLine* line = text.FirstPar()->firstLine;
        text.ProtectedProp = ppProtected;
        for (int32_t i = c.protectFrom; i < c.protectTo; ++i) {
            TAttr a = text.GetAttr(line, i);
            a.style |= afsProtected;
            text.PutAttr(line, i, a);
        }
        text.Cursor = {text.FirstPar(), line, 7};
        text.DeleteRange(text.FirstPar(), text.FirstPar(), 7, 1, line, line);
        EXPECT_EQ(TextOf(text), c.expected);
        // Holds for each case, also for the one where nothing could be deleted.
        EXPECT_EQ(text.Cursor.offset, 1);
    }
    TRtRTFText text;
    // 200000 does not fit in 16 bits. Cut down to them it would be 3392, and most of the x
    // characters would stay.
    Fill(text, {std::string(200000, 'x') + "end"});
    TLine* line = text.FirstPar()->firstLine;
    text.DeleteRange(text.FirstPar(), text.FirstPar(), 200000, 0, line, line);
    EXPECT_EQ(TextOf(text), "end");
    EXPECT_EQ(text.CheckInvariants(), "");
}

TEST(TextModel, ReplaceAndInsertWithinAPiece) {
    TRtRTFText text;
    Fill(text, {"hello"});
    TParagraph* p = text.FirstPar();
    // At offset 1 one character is taken out and three are put in; the result is the change in
    // length, 3 - 1 = 2. The next call asks for 99 characters from offset 3, finds only 4, and
    // answers -4.
    EXPECT_EQ(text.ReplaceText(p, p->firstLine, nullptr, 3, "ABC", 1, 1), 2);
    EXPECT_EQ(TextOf(text), "hABCllo");
    EXPECT_EQ(text.ReplaceText(p, p->firstLine, nullptr, 0, "", 99, 3), -4);  // cut to the end
    EXPECT_EQ(TextOf(text), "hAB");
    EXPECT_EQ(text.InsertString(p, p->firstLine, "xy", 0, 0), 2);
    EXPECT_EQ(TextOf(text), "xyhAB");
    text.InsertMode = false;
    EXPECT_TRUE(text.InsertChar(p, nullptr, nullptr, 'Z', 0));
    EXPECT_TRUE(text.InsertChar(p, nullptr, nullptr, '!', 5));  // overwriting at the end appends
    EXPECT_EQ(TextOf(text), "ZyhAB!");
    EXPECT_EQ(text.CheckInvariants(), "");
}

TEST(TextModel, LockedCellRefusesTypingWithABeep) {
    TRtRTFText text;
    TParagraph* p = text.FirstPar();
    p->flags |= pfTableCell;
    text.GetParExtra(*p).cellFlags = kCellTypingLocked;
    int beeps = 0;
    // The hook is global and refers to a local counter, so it has to be cleared before the test
    // ends, or a later beep would write to a variable that is gone.
    RtEngine().Beep = [&beeps] { ++beeps; };
    EXPECT_FALSE(text.InsertChar(p, p->firstLine, nullptr, 'a', 0));
    EXPECT_EQ(beeps, 1);
    RtEngine().Beep = nullptr;
}

TEST(TextModel, PiecesGrowPast16BitLengthsWithoutWrapping) {
    TRtRTFText text;
    TParagraph* p = text.FirstPar();
    // Without wrapping the paragraph stays one piece, so the length of its first line can be
    // compared with the full count.
    p->flags |= pfNoWrap;
    const int32_t count = 70000;
    for (int32_t i = 0; i < count; ++i) ASSERT_TRUE(text.InsertChar(p, p->firstLine, nullptr, char('a' + i % 26), i));
    EXPECT_EQ(p->firstLine->Length(), uint32_t(count));
    EXPECT_GT(p->firstLine->Capacity(), uint32_t(count));
    EXPECT_EQ(TRtRTFText::ParagraphLength(p), count);
    // 65536 is the first offset that 16 bits cannot hold. After the deletion the character from
    // 65537 stands there; a wrapped offset would have taken the first character of the paragraph
    // instead.
    EXPECT_TRUE(text.DeleteChar(p, p->firstLine, 65536));
    EXPECT_EQ(p->firstLine->CharAt(65536), char('a' + 65537 % 26));
    EXPECT_EQ(text.CheckInvariants(), "");
}

TEST(TextModel, PiecesJoinAndSplit) {
    TRtRTFText text;
    Fill(text, {"abcdef"});
    TParagraph* p = text.FirstPar();
    text.SplitLinePiece(p->firstLine, 3);
    ASSERT_NE(p->firstLine->next, nullptr);
    EXPECT_STREQ(p->firstLine->Text(), "abc");
    EXPECT_STREQ(p->firstLine->next->Text(), "def");
    // Deleting at the end of a piece deletes the first character of the next one.
    EXPECT_TRUE(text.DeleteChar(p, p->firstLine, 3));
    EXPECT_EQ(TextOf(text), "abcef");
    // The d was taken from the start of the second piece, and the two pieces have become one
    // again.
    EXPECT_EQ(p->firstLine->next, nullptr);
    text.InsertLineText(p, 2, nullptr, "XY");
    EXPECT_EQ(TextOf(text), "abXYcef");
    text.InsertLineText(p, 0, nullptr, "<");
    EXPECT_EQ(TextOf(text), "<abXYcef");
    // The numbers are a start and an end, not a count: offsets 1 to 4, abXY, go and the c at
    // offset 5 stays. CopyParChars below takes a start and a count.
    text.ClearParText(p, 1, 5);
    EXPECT_EQ(TextOf(text), "<cef");
    char copy[8];
    EXPECT_EQ(text.CopyParChars(p, 1, copy, 2), 2);
    EXPECT_STREQ(copy, "ce");
    EXPECT_EQ(text.CheckInvariants(), "");
}

// Places of one paragraph compare by the characters before them, also at
// the seams of its pieces (the end of one piece is the start of the next,
// across an empty one) and with places of the next paragraph.
TEST(TextModel, PlacesCompareInTextOrder) {
    TRtRTFText text;
    Fill(text, {"abcdef", "xy"});
    TParagraph* p = text.FirstPar();
    // The three splits leave ab, an empty piece, cd and ef. Splitting at offset 0 is what makes
    // the empty one.
    text.SplitLinePiece(p->firstLine, 2);
    text.SplitLinePiece(p->firstLine->next, 0);
    text.SplitLinePiece(p->firstLine->next->next, 2);
    std::vector<TLine*> lines;
    for (TLine* l = p->firstLine; l; l = l->next) lines.push_back(l);
    ASSERT_EQ(lines.size(), 4u);  // "ab", "", "cd", "ef"
    ASSERT_EQ(lines[1]->Length(), 0u);
    std::vector<TRtPosition> places;
    for (TLine* l : lines) {
        for (int32_t offset = 0; offset <= int32_t(l->Length()); ++offset) places.push_back({p, l, offset});
    }
    places.push_back({p->next, p->next->firstLine, 0});
    // A paragraph counts 100, more than the offsets used here, so the numbers order places across
    // paragraphs too. The end of ab, the empty piece and the start of cd all give 2, and of such
    // equal places neither may come before the other.
    const auto index = [](const TRtPosition& at) {
        return at.par->index * 100 + TRtRTFText::OffsetInParagraph(at.par, at.line, at.offset);
    };
    for (const TRtPosition& a : places) {
        for (const TRtPosition& b : places) {
            EXPECT_EQ(TRtRTFText::ComesBefore(a, b), index(a) < index(b))
                << index(a) << " " << index(b) << " (lines " << a.line->Text() << ", " << b.line->Text() << ")";
        }
    }
}

TEST(TextModel, ChangesAreToldToSubscribers) {
    TRtRTFText text;
    Fill(text, {"ab", "cd"});
    std::vector<TTextChange> changes;
    const int32_t id = text.Subscribe([&changes](const TTextChange& c) { changes.push_back(c); });
    TParagraph* second = Par(text, 1);
    text.InsertChar(second, second->firstLine, nullptr, 'x', 1);
    text.SplitParagraph(second, second->firstLine, 2);
    text.DeleteChar(text.FirstPar(), text.FirstPar()->firstLine, 2);
    // The first number is the paragraph where the change starts, and the second equals the offset
    // passed to the call. The last two fit the characters taken out and put in, with a paragraph
    // end counting as one: the split puts one in, and the join takes one out.
    const std::vector<TTextChange> expected = {{1, 1, 0, 1}, {1, 2, 0, 1}, {0, 2, 1, 0}};
    EXPECT_EQ(changes, expected);
    text.Unsubscribe(id);
    text.Clear();
    // Clear came after Unsubscribe, so the three earlier changes are still all there is.
    EXPECT_EQ(changes.size(), 3u);
}

TEST(TextModel, WordsAndNames) {
    TRtRTFText text;
    Fill(text, {"  hello, world"});
    TParagraph* p = text.FirstPar();
    text.SplitLinePiece(p->firstLine, 4);
    // Offset 0 is a blank, and the word after it is found. The same holds in the second piece,
    // where offset 3 is the comma and the answer is world.
    EXPECT_EQ(text.GetWordAt(p->firstLine, 0), "hello");  // crosses the piece boundary
    EXPECT_EQ(text.GetWordAt(p->firstLine->next, 3), "world");
    EXPECT_EQ(text.FindOrAddName("Intro"), 1);
    EXPECT_EQ(text.FindOrAddName("INTRO"), 1);
    // Names are numbered from 1, so 0 can stand for no name. An index without a name gives an
    // empty string.
    EXPECT_EQ(text.FindOrAddName(nullptr), 0);
    EXPECT_EQ(text.GetNameByIndex(1), "Intro");  // as first given: a name keeps its capitals
    EXPECT_EQ(text.GetNameByIndex(2), "");
    EXPECT_EQ(text.GetColor(1), 0x0000FFu);
    EXPECT_EQ(text.GetColor(255), 0u);
}

TEST(TextModel, TextModeSwitchesAttributeArrays) {
    TRtRTFText text;
    Fill(text, {"abc", "de"});
    text.SetTextMode(1);
    EXPECT_FALSE(text.IsAttrMode());
    EXPECT_FALSE(text.FirstPar()->firstLine->HasAttrs());
    EXPECT_EQ(text.CheckInvariants(), "");
    // Mode 1 dropped the attribute arrays, so the way back has to build new ones before an
    // attribute can be read.
    text.SetTextMode(0);
    EXPECT_TRUE(text.FirstPar()->firstLine->HasAttrs());
    EXPECT_EQ(text.GetAttr(text.FirstPar()->firstLine, 0).width, 16);
    EXPECT_EQ(text.CheckInvariants(), "");
}

TEST(TextModel, UnusedTabsAreDropped) {
    TRtRTFText text;
    Fill(text, {"a", "b"});
    TTextHeader& h = text.Header();
    h.NoTabRounding = true;
    const int32_t used = h.AddTab(1000, 0);
    h.NoTabRounding = true;
    const int32_t unused = h.AddTab(2000, 0);
    // A tab counts as used when a paragraph has its slot's bit set. The second tab is in no
    // paragraph, so its slot is cleared, while the first keeps its position.
    text.FirstPar()->tabs = uint64_t(1) << used;
    int notified = 0;
    text.OnTabChange = [&notified](int32_t) { ++notified; };
    text.DropUnreferencedTabs();
    EXPECT_EQ(h.Tabs[unused].position, 0);
    EXPECT_EQ(h.Tabs[used].position, 1000);
    // The call that clears a slot stays silent; the next one, which finds no unused tab left,
    // calls the hook once.
    EXPECT_EQ(notified, 0);
    text.DropUnreferencedTabs();
    EXPECT_EQ(notified, 1);
}

TEST(TextModel, ClearStartsAgainWithIdOne) {
    TRtRTFText text;
    Fill(text, {"a", "b", "c"});
    text.Clear();
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(text.FirstPar()->uniqueId, 1);
    // A cleared text starts with room for 100 characters, a newly made one with 40, so the two
    // differ in capacity though both are empty.
    EXPECT_EQ(text.FirstPar()->firstLine->Capacity(), 100u);
    EXPECT_EQ(text.CheckInvariants(), "");
}
