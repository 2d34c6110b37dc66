// A selection deleted, cut or typed over wraps its paragraph as a whole
// layout does, whichever way the selection was made: upwards or downwards,
// by Shift and the arrows, Home and End, by Ctrl+Shift and the arrows, or by
// a Shift+click, and whichever key, command or input method takes it away.
// After every step the layout is a fresh editor's whole layout of the text
// as saved, and the window shows what a whole paint and that editor show.
#include "EditorFixture.h"

#include "support/EditChecks.h"
#include "support/EditorEdits.h"
#include "support/Files.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace editor_selection_deletion {

using S = TEditStep;

// The text of a file of tests/fixtures/richtext-edits, in a view of `view`
// pixels beside the scroll bar, each step checked.
struct TEditorOn {
    TShownEditor e;
    TEditorEdits edits{e.edit};
    TEditChecks checks{e.edit};

    TEditorOn(const char* file, QSize view) {
        e.edit.resize(view + QSize(16, 2));
        e.edit.SetText(ReadFile(FixturePath(QStringLiteral("richtext-edits/") + QLatin1String(file))).toStdString());
    }
    // The place before the text's character `index`, as a step's fraction.
    double At(int32_t index) const { return (index + 0.5) / edits.Length(); }
    // The steps' first difference from a whole layout, paint or fresh editor, with the step's number; the
    // layout is compared after the steps that may change the text.
    std::string Steps(const std::vector<TEditStep>& steps) {
        for (size_t i = 0; i < steps.size(); ++i) {
            if (std::string what = checks.Step(edits, steps[i], TEditorEdits::Changes(steps[i])); !what.empty()) {
                return "step " + std::to_string(i + 1) + ": " + what;
            }
        }
        return {};
    }
    // A point of the view at the start of the line `lines` lines above the cursor's (below where negative).
    QPoint LineStartAbove(int32_t lines) {
        TRtEditText& t = e.edit.Text();
        const TParagraph* par = t.Cursor.par;
        const TLine* line = t.Cursor.line;
        for (; lines > 0 && (line->prev || par->prev); --lines) {
            line = line->prev ? line->prev : TRtRTFText::GetLastLine(par = par->prev);
        }
        for (; lines < 0 && (line->next || par->next); ++lines) line = line->next ? line->next : (par = par->next)->firstLine;
        return {0, t.ScaleByZoom(line->yPos + line->height / 2 - t.VertScroll + t.TopInset)};
    }
};

}  // namespace editor_selection_deletion

using namespace editor_selection_deletion;

// Six plain paragraphs in a window of 1000 x 700: from letter 1,115 (30 %
// of the text, in "adipis|cing" on the second paragraph's seventh line)
// Shift+Up three times and Shift+Home select from the fourth line's start,
// and Delete left "cing " a line of its own where a whole layout joins it
// to "aliqua labore sed", the paragraph's last line.
TEST(SelectionDeletion, ASelectionMadeUpwardsAndDeletedWrapsItsParagraphAsAWholeLayout) {
    TEditorOn on("six-plain-paragraphs-of-words.rtf", {1000, 700});
    EXPECT_EQ(on.Steps({{S::CursorTo, on.At(1115)}, MoveStep(Qt::Key_Up, 3), MoveStep(Qt::Key_Home), {S::Delete}}), "");
}

// A long text of many scripts, fields and tables at 80 % in a window of 489 x
// 619, the bar at 44,017: from letter 55,040 Shift+Up three times,
// Shift+Home and Ctrl+X left a line of 13 letters where a whole layout has 79.
TEST(SelectionDeletion, ASelectionMadeUpwardsAndCutInALongTextWrapsItsParagraphAsAWholeLayout) {
    TEditorOn on("a-long-text-of-many-scripts-fields-and-tables.rtf", {489, 619});
    EXPECT_EQ(on.Steps({{S::ZoomTo, 0, 80},
                        {S::ScrollTo, 0, 44017},
                        {S::CursorTo, on.At(55040)},
                        MoveStep(Qt::Key_Up, 3),
                        MoveStep(Qt::Key_Home),
                        {S::Cut}}),
              "");
}

// Every way of making a selection, upwards from letter 1,115 of the six
// paragraphs (a Shift+click at the start of the third line up among them)
// and downwards from letter 2,335 (on the second line of the fifth
// paragraph; a Shift+click in the middle of the third line down from the
// line's start), before every way of taking it away, each undone. A test
// for each way, the last the Shift+click downwards.
class SelectionDeletionWays : public testing::TestWithParam<int> {};

TEST_P(SelectionDeletionWays, BeforeEveryWayOfTakingTheSelectionWrapAsAWholeLayout) {
    const int way = GetParam();
    const bool clickDown = way == kSelectionWays;
    const bool downwards = clickDown || (way >= kHomeThenDown && way != kShiftClick);
    // Lines wrap at the page: the view shows less of them, as fast.
    TEditorOn on("six-plain-paragraphs-of-words.rtf", {600, 400});
    for (uint8_t taking = 0; taking < kSelectionTakings; ++taking) {
        SCOPED_TRACE("taken by " + std::to_string(taking));
        on.checks.Step(on.edits, {S::CursorTo, on.At(downwards ? 2335 : 1115)}, false);
        if (clickDown) on.checks.Step(on.edits, MoveStep(Qt::Key_Home, 1, false), false);
        const QPoint point = clickDown ? on.LineStartAbove(-3) + QPoint(300, 0) : on.LineStartAbove(3);
        const TSelectionWay made = clickDown ? kShiftClick : TSelectionWay(way);
        EXPECT_EQ(on.Steps(SelectionTakenSteps(made, 3, TSelectionTaking(taking), point)), "");
        if (on.e.edit.Text().GetUndoStack().CanUndo()) EXPECT_EQ(on.checks.Step(on.edits, {S::Undo}, false), "");
    }
}

INSTANTIATE_TEST_SUITE_P(SelectionDeletion, SelectionDeletionWays, testing::Range(0, int(kSelectionWays) + 1));

// Random places of the six paragraphs, in the window of the first text and
// in a smaller one, each a selection made a random way over one to four
// lines or words (a Shift+click at a random point from four lines above the
// cursor's to four below) and taken away a random way, then undone: every
// step as a whole layout, a whole paint and a fresh editor give.
TEST(SelectionDeletion, RandomSelectionsMadeAndTakenEveryWayWrapAsAWholeLayout) {
    constexpr int kRounds = 12;
    for (const uint32_t seed : {1u, 2u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        TEditorOn on("six-plain-paragraphs-of-words.rtf", seed % 2 ? QSize(1000, 700) : QSize(600, 400));
        for (int round = 0; round < kRounds; ++round) {
            const int32_t at = int32_t(random() % uint32_t(on.edits.Length()));
            const auto way = TSelectionWay(random() % kSelectionWays);
            const auto taking = TSelectionTaking(random() % kSelectionTakings);
            const int32_t times = 1 + int32_t(random() % 4);
            const int32_t lines = int32_t(random() % 9) - 4;
            const int32_t x = int32_t(random() % uint32_t(on.e.edit.viewport()->width()));
            SCOPED_TRACE("round " + std::to_string(round) + ": letter " + std::to_string(at) + ", way " +
                         std::to_string(way) + " " + std::to_string(times) + " times, taken by " + std::to_string(taking));
            on.checks.Step(on.edits, {S::CursorTo, on.At(at)}, false);
            const QPoint point = on.LineStartAbove(lines) + QPoint(x, 0);
            EXPECT_EQ(on.Steps(SelectionTakenSteps(way, times, taking, point)), "");
            if (on.e.edit.Text().GetUndoStack().CanUndo()) EXPECT_EQ(on.checks.Step(on.edits, {S::Undo}, false), "");
        }
    }
}

// Two rows of two empty cells, alone or before an empty paragraph: from
// each cell, a selection made every way (Shift+Right three times, up and
// down by lines and words, a Shift+click on each cell) and taken by Delete,
// Backspace, Ctrl+X, Ctrl+Delete or Ctrl+Backspace. Where the text is saved
// as before, no undo step was made (Ctrl+Z would change nothing); where it
// changed, one step was, which Ctrl+Z takes back to the text as it was.
TEST(SelectionDeletion, DeletionsOverEmptyCellsThatTakeNothingMakeNoUndoStep) {
    const auto written = [](TShownEditor& e) {
        e.edit.Core().SetTextSaveFormat("RTF");
        return e.edit.GetText();
    };
    const TSelectionTaking deletions[] = {kTakeDelete, kTakeBackspace, kTakeCut, kTakeWordDelete, kTakeWordBackspace};
    for (const char* file : {"two-rows-of-empty-cells-only.rtf", "two-rows-of-empty-cells.rtf"}) {
        TEditorOn on(file, {600, 400});
        std::vector<std::vector<TEditStep>> ways;
        for (uint8_t way = 0; way < kShiftClick; ++way) {
            for (const int32_t times : {1, 2}) ways.push_back(SelectionTakenSteps(TSelectionWay(way), times, kTakeDelete));
        }
        ways.push_back({MoveStep(Qt::Key_Right, 3), {S::Delete}});
        for (const int32_t x : {5, 300}) {
            for (const int32_t y : {5, 25}) ways.push_back(SelectionTakenSteps(kShiftClick, 1, kTakeDelete, {x, y}));
        }
        for (int32_t cell = 0; cell < 4; ++cell) {
            for (size_t way = 0; way < ways.size(); ++way) {
                for (const TSelectionTaking taking : deletions) {
                    SCOPED_TRACE(std::string(file) + ", cell " + std::to_string(cell) + ", way " + std::to_string(way) +
                                 ", taken by " + std::to_string(taking));
                    on.e.edit.SetText(ReadFile(FixturePath(QStringLiteral("richtext-edits/") + QLatin1String(file))).toStdString());
                    on.e.edit.Text().ClearUndo();
                    on.edits.Apply({S::CursorTo, on.At(cell)});
                    std::vector<TEditStep> steps = ways[way];
                    steps.back() = SelectionTakenSteps(kShiftClick, 1, taking).back();
                    const std::string before = written(on.e);
                    for (const TEditStep& step : steps) on.edits.Apply(step);
                    const int32_t made = on.e.edit.Text().GetUndoStack().UndoGroupCount();
                    if (written(on.e) == before) {
                        EXPECT_EQ(made, 0) << "a deletion that took nothing made an undo step";
                        continue;
                    }
                    EXPECT_EQ(made, 1);
                    on.edits.Apply({S::Undo});
                    EXPECT_EQ(written(on.e), before);
                }
            }
        }
    }
}
