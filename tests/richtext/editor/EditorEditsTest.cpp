// Edits through the keys and commands of a shown editor lay out and paint
// only what they change; what the window then shows must be what a layout
// of the whole text and a paint of the whole window show. Long texts with
// pages, tables, keep chains and mixed font sizes, in a window of 1000 x 700.
#include "EditorFixture.h"

#include "support/EditorEdits.h"
#include "support/Files.h"
#include "support/WholeLayout.h"
#include "support/WholeRepaint.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct TEditsCase {
    const char* name;
    const char* file;
    std::vector<TEditStep> steps;
};

// A place as a fraction of the text's length.
constexpr double Percent(double percent) { return percent / 100; }

}  // namespace

TEST(EditorEdits, LayOutAndPaintAsTheWholeText) {
    using S = TEditStep;
    const std::vector<TEditsCase> cases{
        {"a paste after a page break at the start", "paragraphs-in-four-sizes.rtf",
         {{S::CursorTo, 0}, {S::PageBreak}, {S::Select, 0, 200}, {S::Copy}, {S::CursorTo, 0}, {S::Paste}}},
        {"a copy from a table cell pasted further down", "tables-and-keep-chains-1.rtf",
         {{S::Select, Percent(50.568), 2575}, {S::Copy}, {S::CursorTo, Percent(64.719)}, {S::Paste}}},
        {"a table cut from a keep chain, pasted, typed before and deleted", "tables-and-keep-chains-2.rtf",
         {{S::Select, Percent(14.162), 4504},
          {S::Cut},
          {S::CursorTo, 0},
          {S::Paste},
          {S::CursorTo, 0},
          {S::Type, 0, 57},
          {S::Select, 0, 4163},
          {S::Delete}}},
        {"a cut pasted further up", "tables-and-keep-chains-3.rtf",
         {{S::Select, Percent(62.853), 79}, {S::Cut}, {S::CursorTo, Percent(35.789)}, {S::Paste}}},
        {"Enter at the start", "tables-and-keep-chains-4.rtf", {{S::CursorTo, 0}, {S::Enter}}},
        {"Shift+Enter over a selection made backwards", "tables-and-keep-chains-3.rtf",
         {{S::SelectBack, Percent(5), 3}, {S::LineBreak}}},
        {"letters typed after a page break, moving lines a descender reaches the last row of",
         "small-pages-of-mixed-sizes.rtf",
         {{S::Select, Percent(4.2969), 1}, {S::Type, 0, 1}, {S::Type, 0, 48}, {S::PageBreak}, {S::Type, 0, 10}}},
        // Loading leaves the cursor at the text's end, in a cell aligned at the centre.
        {"Enter in a cell aligned at the centre", "small-pages-with-a-centred-cell.rtf",
         {{S::Enter}, {S::Enter}, {S::Enter}, {S::Enter}, {S::Enter}}},
        {"Backspace over a selection made backwards into a table", "small-pages-with-tables.rtf",
         {{S::Scroll, Percent(99.76)},
          {S::SelectBack, Percent(15.78), 51},
          {S::Enter},
          {S::LineBreak},
          {S::SelectBack, Percent(15.78), 51},
          {S::Backspace}}},
        {"a letter wrapping above a table with a cell aligned at the bottom", "small-pages-with-a-bottom-aligned-cell.rtf",
         {{S::Enter}, {S::Type, 0, 52}, {S::CursorTo, Percent(63.67)}, {S::Type, 0, 2}, {S::Type, 0, 31}}},
        {"the last letter of a paragraph deleted, its line as high as its end's larger font", "paragraphs-in-four-sizes.rtf",
         // From the second letter of the third paragraph (index 172 of 18,142) to the end of the fourth.
         {{S::Select, Percent(0.951), 370}, {S::Delete}, {S::Backspace}}},
    };
    for (const TEditsCase& c : cases) {
        SCOPED_TRACE(c.name);
        TShownEditor e;
        e.edit.resize(1016, 702);  // a view of 1000 x 700 beside the scroll bar
        e.edit.SetText(ReadFile(FixturePath(QStringLiteral("richtext-edits/") + QLatin1String(c.file))).toStdString());
        TEditorEdits edits(e.edit);
        int32_t number = 0;
        for (const TEditStep& step : c.steps) {
            SCOPED_TRACE("step " + std::to_string(++number));
            edits.Apply(step);
            EXPECT_EQ(DifferenceFromAWholeRepaint(e.edit), "");
        }
        EXPECT_EQ(DifferenceFromAWholeLayout(e.edit.Text()), "");
    }
}
