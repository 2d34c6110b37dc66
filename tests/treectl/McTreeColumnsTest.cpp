// The tree's columns and sorting: measuring cells, sizing columns, the
// column settings, resizing a column through the header, sorting by a click
// on a column both ways, sorts while items change, the comparison of typed
// columns, the header's lookup and the vertical bar's hint.
#include "TreeTesting.h"

#include "foundation/Codepage1252.h"
#include "platform/gdi/DrawText.h"

#include <gtest/gtest.h>

namespace {

// Takes the expected width from the drawing code itself, so the tests hold for whatever font is in
// use. DT_CALCRECT fills in the rectangle and draws nothing, so a canvas of one pixel is enough;
// DT_NOPREFIX lets an & count as a character.
int32_t Measured(const gdi::LogFont& font, const std::string& text) {
    gdi::BitmapCanvas canvas(1, 1);
    canvas.SetFont(font);
    gdi::Rect r;
    gdi::DrawText(canvas, AnsiToWide(text), r, gdi::DT_CALCRECT | gdi::DT_SINGLELINE | gdi::DT_NOPREFIX);
    return r.Width();
}

// A tree with columns of the given captions, each 80 pixels wide.
struct ColumnWindow : TreeWindow {
    explicit ColumnWindow(std::initializer_list<const char*> captions) : TreeWindow(404) {
        for (const char* caption : captions) {
            TMcHeaderSection* s = tree->HeaderSections().AddSection();
            s->SetText(caption);
            s->SetWidth(80);
        }
        // Has to follow the sections, because ShowColumns stays off while there are none.
        tree->SetShowColumns(true);
    }
    // The texts of the top-level items in order.
    std::string Order() {
        std::string out;
        for (int i = 0; i < tree->RootItem()->GetChildCount(); ++i) out += (i ? " " : "") + tree->RootItem()->GetChild(i)->Text();
        return out;
    }
    // 20 pixels into the section keeps clear of its borders, where a press would resize the column
    // instead of clicking it.
    void ClickHeader(int section) {
        const gdi::Rect r = tree->Header().GetSectionRect(section);
        Click(&tree->Header(), {r.left + 20, 5});
    }
};

}  // namespace

TEST(McTreeColumns, MeasuringCells) {
    ColumnWindow w({"Name", "Secret"});
    w.tree->HeaderSections().Item(1)->SetPassword(true);
    w.tree->SetShowRoot(true);
    w.Build({"A", "  B", "    level two"});
    TMcTreeItem* deep = w.Find("level two");
    const gdi::LogFont& font = w.tree->Font();
    gdi::Point size;
    w.tree->MeasureCell(deep, 0, size);
    // The item is two levels deep and the indent is 17, so its text starts at 17 + 34 + 9 = 60.
    EXPECT_EQ(size.x, 17 + 2 * 17 + 9 + Measured(font, "level two") + 2) << "root column, levels, margin, text, 2";
    EXPECT_EQ(size.y, 17);
    // Without root column and root buttons a top-level item gets 17 / 5 = 3 pixels in place of the
    // indent.
    w.tree->SetShowRoot(false);
    w.tree->SetShowRootButtons(false);
    w.tree->MeasureCell(w.Find("A"), -1, size);
    EXPECT_EQ(size.x, 3 + 9 + Measured(font, "A") + 2) << "without a root column: a fifth of the indent";

    // The texts given here start at column 1; column 0 shows the item's own text.
    deep->SetColumnText({"a very long secret text"});
    w.tree->MeasureCell(deep, 1, size);
    EXPECT_EQ(size.x, 9 + Measured(font, "******") + 4) << "a password measures six stars";

    w.tree->HeaderSections().Item(1)->SetStyle(TMcSectionStyle::MchsOwnerDraw);
    gdi::Point owner;
    w.tree->MeasureCell(deep, 1, owner);
    EXPECT_EQ(owner, (gdi::Point{9, 0})) << "owner-drawn without a measuring handler: the margin only";
    // The margin is added to the handler's width but not to its height: 9 + 50 = 59, and 20 stays
    // 20.
    w.tree->OnMeasureCell = [](TCustomMcTree&, TMcTreeItem*, int32_t, gdi::Point& s) { s = {50, 20}; };
    w.tree->MeasureCell(deep, 1, owner);
    EXPECT_EQ(owner, (gdi::Point{59, 20}));
}

TEST(McTreeColumns, AutoSizingAndColumnSettings) {
    ColumnWindow w({"Name", "Size", "Type"});
    // Two leading spaces make a child, and the - builds A collapsed, so its child is not a visible
    // row at first.
    w.Build({"A-", "  a child with a rather long name", "B"});
    TMcHeaderSection* name = w.tree->HeaderSections().Item(0);
    name->SetAutoSize(true);
    // Inside the bracket the width is set to a known 80, which AutoSizeColumn must leave alone.
    // The measuring is made up for when SetUpdating(false) closes the bracket.
    w.tree->SetUpdating(true);
    name->SetWidth(80);
    w.tree->AutoSizeColumn(0);
    EXPECT_EQ(name->Width(), 80) << "nothing inside a bracket";
    w.Items().AddChild(nullptr, "C");
    w.tree->SetUpdating(false);
    int32_t caption = 0;
    EXPECT_EQ(name->Width(), w.tree->Header().MeasureSectionWidth(name, caption))
        << "the bracket's end sized it; the collapsed child does not count, the caption is wider";
    w.Find("A")->Expand(false);
    EXPECT_GT(name->Width(), 150) << "the child is shown now";

    w.tree->SetMainTreeColumn(5);
    EXPECT_EQ(w.tree->MainTreeColumn(), 0) << "no such section";
    while (w.tree->HeaderSections().Count() > 0) {
        w.tree->HeaderSections().DeleteSection(w.tree->HeaderSections().ItemByPos(0));
    }
    EXPECT_FALSE(w.tree->ShowColumns()) << "the last section went";
    w.tree->SetShowColumns(true);
    EXPECT_FALSE(w.tree->ShowColumns()) << "no columns without sections";
}

TEST(McTreeColumns, ResizingAColumnThroughTheHeader) {
    ColumnWindow w({"Name", "Size"});
    w.Build({"A", "B"});
    w.Find("A")->SetColumnText({"12"});
    std::vector<int32_t> resized;
    w.tree->OnHeaderColumnResize = [&](TCustomMcTree&, int32_t index) { resized.push_back(index); };
    TMcHeader& header = w.tree->Header();
    // 78 is close enough to the border at 80 to grip it. The distance of 2 is kept during the
    // drag, so 40 pixels of movement make the column 120 wide, not 118.
    Press(&header, {78, 5});
    MoveTo(&header, {118, 5});
    Release(&header, {118, 5});
    EXPECT_EQ(w.tree->HeaderSections().Item(0)->Width(), 120);
    // The move and the release together announce the resize once.
    EXPECT_EQ(resized, std::vector<int32_t>{0});
    w.Paint();
    TMcTreeHitPart part;
    int32_t column;
    w.View().HitTest(125, 8, part, column);
    EXPECT_EQ(part, TMcTreeHitPart::tpColumn) << "the second column begins at 120 now";
    EXPECT_EQ(column, 1);
}

TEST(McTreeColumns, ClickingAColumnSortsBothWays) {
    ColumnWindow w({"Name", "Size"});
    w.tree->HeaderSections().Item(1)->SetFieldType(TFieldTypes::sftNumber);
    w.Build({"b", "a", "c"});
    // As numbers 9 comes before 10, as text after it, so the order c b a further down shows that
    // the field type decides.
    w.Find("a")->SetColumnText({"10"});
    w.Find("b")->SetColumnText({"9"});
    w.Find("c")->SetColumnText({"x"});
    std::vector<std::string> events;
    w.tree->OnHeaderColumnClick = [&](TCustomMcTree&, int32_t index) { events.push_back("click " + std::to_string(index)); };
    w.tree->OnSortBegin = [&](TCustomMcTree&) { events.push_back("begin"); };
    w.tree->OnSortEnd = [&](TCustomMcTree&) { events.push_back("end"); };
    w.ClickHeader(1);
    EXPECT_EQ(w.Order(), "b a c") << "SortMode smNone: a click sorts nothing";
    EXPECT_EQ(events, std::vector<std::string>{"click 1"});

    w.tree->SetSortMode(TSortModes::smClick);
    events.clear();
    w.ClickHeader(1);
    EXPECT_EQ(w.Order(), "c b a") << "first click: ascending; x does not convert and comes first";
    // The sort is finished before the click is announced, so a click handler already sees the new
    // order.
    EXPECT_EQ(events, (std::vector<std::string>{"begin", "end", "click 1"}));
    w.ClickHeader(1);
    EXPECT_EQ(w.Order(), "a b c") << "second click: descending";
    EXPECT_EQ(w.tree->HeaderSections().Item(1)->SortMode(), TMcSSortMode::hsmDescend);

    // Column 0 has not been clicked before, so its first direction comes from the tree's SortDir.
    w.tree->SetSortDir(TSortDirs::sdDescend);
    w.tree->HeaderSections().Item(0)->SetFieldType(TFieldTypes::sftText);
    w.ClickHeader(0);
    EXPECT_EQ(w.Order(), "c b a") << "with SortDir descending the first click sorts descending";
}

TEST(McTreeColumns, TypedComparisons) {
    ColumnWindow w({"Name", "Flag"});
    w.tree->HeaderSections().Item(1)->SetFieldType(TFieldTypes::sftBool);
    w.tree->SetSortMode(TSortModes::smClick);
    w.Build({"yes", "no", "also yes"});
    w.Find("yes")->SetColumnText({"x"});
    w.Find("also yes")->SetColumnText({"1"});
    w.ClickHeader(1);
    // Just the first item is checked: the other two both count as true, and which of them leads is
    // left open. The item no was given no column text, which makes it false.
    EXPECT_EQ(w.Order().substr(0, 2), "no") << "empty (false) before non-empty (true) ascending";

    // Without columns only OnCompareItems orders, whatever SortType says.
    TreeWindow plain;
    plain.Build({"b", "c", "a"});
    plain.tree->SetSortType(TSortTypes::stText);
    plain.tree->SortItems(false);
    plain.tree->OnCompareItems = [](TCustomMcTree&, TMcTreeItem* a, TMcTreeItem* b, int32_t& res) {
        res = a->Text() < b->Text() ? -1 : a->Text() > b->Text() ? 1 : 0;
    };
    plain.tree->SortItems(false);
    EXPECT_EQ(plain.tree->RootItem()->GetChild(0)->Text(), "a");
    // The handler goes on answering in ascending order; the tree turns its result round.
    plain.tree->SetSortDir(TSortDirs::sdDescend);
    plain.tree->SortItems(false);
    EXPECT_EQ(plain.tree->RootItem()->GetChild(0)->Text(), "c");
}

TEST(McTreeColumns, ChangesInsideABracketSortOnceAtItsEnd) {
    TreeWindow w;
    w.tree->SetSortMode(TSortModes::smAdd);
    w.tree->SetSortSection(-1);
    w.tree->OnCompareItems = [](TCustomMcTree&, TMcTreeItem* a, TMcTreeItem* b, int32_t& res) {
        res = a->Text() < b->Text() ? -1 : a->Text() > b->Text() ? 1 : 0;
    };
    w.Build({"a", "b", "c"});
    std::vector<std::string> events;
    // These are set after Build, so sorts caused by adding the items do not get into the list.
    w.tree->OnSortBegin = [&](TCustomMcTree&) { events.push_back("begin"); };
    w.tree->OnSortEnd = [&](TCustomMcTree&) { events.push_back("end"); };
    // Two changes in the bracket would mean two sorts outside it. In between the level is neither
    // sorted nor announced, and the end of the bracket makes up for both changes together.
    w.tree->SetUpdating(true);
    w.Find("a")->SetText("z");
    w.Find("b")->SetText("y");
    EXPECT_TRUE(events.empty());
    w.tree->SetUpdating(false);
    EXPECT_EQ(events, (std::vector<std::string>{"begin", "begin", "end", "end"})) << "one sort, announced twice, nested";
    EXPECT_EQ(w.Rows(), "c y z");
}

TEST(McTreeColumns, HeaderLookupAndTheScrollHint) {
    ColumnWindow w({"Name", "Kind"});
    w.tree->SetAutoLookup(true);
    w.Build({"one", "two", "three", "four"});
    w.Find("one")->SetColumnText({"Abacus"});
    w.Find("three")->SetColumnText({"ABC"});
    w.Find("four")->SetColumnText({"abstract"});
    w.tree->SetFocusedItem(w.Find("two"));
    TMcHeaderSection* kind = w.tree->HeaderSections().Item(1);
    std::string text = "ab";
    // Calls the lookup handler directly with the text typed so far. The search starts at two, so
    // it passes over Abacus in the first row and finds ABC in the third.
    w.tree->Header().OnHeaderLookup(w.tree->Header(), kind, text);
    EXPECT_EQ(w.Focused(), "three") << "from the focused item on, any case";
    text = "abs";
    w.tree->Header().OnHeaderLookup(w.tree->Header(), kind, text);
    EXPECT_EQ(w.Focused(), "four");
    // The search does not begin again at the top, and without a match the focus stays where it is.
    text = "abac";
    w.tree->Header().OnHeaderLookup(w.tree->Header(), kind, text);
    EXPECT_EQ(w.Focused(), "four") << "a match above the focused item is not found";

    w.tree->SetSortSection(1);
    std::string hint;
    // Row 2, counted from 0, is three, and column 1 holds ABC there.
    w.tree->VertScrollBar().OnScrollHintNeeded(&w.tree->VertScrollBar(), 2, hint);
    EXPECT_EQ(hint, "ABC") << "the sort column of the row under the thumb";
}

TEST(McTreeColumns, AddingAnItemSortsOnlyItsSiblings) {
    TreeWindow w;
    w.tree->SetSortMode(TSortModes::smAdd);
    w.tree->SetSortSection(-1);
    std::vector<std::string> compared;
    // Notes the parents of both items at each comparison, so one made at another level or in
    // another branch would show up as a different pair.
    w.tree->OnCompareItems = [&](TCustomMcTree&, TMcTreeItem* a, TMcTreeItem* b, int32_t& res) {
        compared.push_back((a->GetParent() ? a->GetParent()->Text() : "top") + "/" +
                           (b->GetParent() ? b->GetParent()->Text() : "top"));
        res = a->Text().compare(b->Text());
    };
    // The comparison works on UTF-8 bytes, whose order follows the code points, so б comes before
    // д.
    w.Build({"Α", "  γ", "  α", "Β", "  ф", "  д"});
    EXPECT_EQ(w.Rows(), "Α α γ Β д ф");
    // Drops the comparisons made while the tree was built.
    compared.clear();
    w.Items().AddChild(w.Find("Β"), "б");
    EXPECT_EQ(w.Rows(), "Α α γ Β б д ф");
    ASSERT_FALSE(compared.empty());
    for (const std::string& pair : compared) EXPECT_EQ(pair, "Β/Β") << "only the new item's level sorts";
}

TEST(McTreeColumns, AChangedItemMovesToItsPlaceInAnOrderedLevel) {
    TreeWindow w(204, 600);
    w.tree->SetSortSection(-1);
    int32_t compares = 0;
    w.tree->OnCompareItems = [&](TCustomMcTree&, TMcTreeItem* a, TMcTreeItem* b, int32_t& res) {
        ++compares;
        // Items that share a first letter count as equal though their texts differ, which makes it
        // visible where a new item goes among its equals.
        res = a->Text().substr(0, 1).compare(b->Text().substr(0, 1));  // by the first letter only
    };
    w.Build({"d", "b", "f", "  f1", "  f2", "c", "h"});
    // Switched on after Build, so the level is still d b f c h. Setting d to the same text
    // triggers the sort all the same, and because the other items are out of order too, moving d
    // alone would not do.
    w.tree->SetSortMode(TSortModes::smAdd);
    w.Find("d")->SetText("d");
    EXPECT_EQ(w.Rows(), "b c d f f1 f2 h") << "a level out of order sorts whole";
    compares = 0;
    w.Items().Add(w.Find("h"), "b3");
    EXPECT_EQ(w.Rows(), "b b3 c d f f1 f2 h") << "after its equals";
    // The five others are b c d f h. Checking that they are in order takes at most 5 comparisons,
    // and finding a place among five by halving takes at most 3.
    EXPECT_LE(compares, 5 + 3) << "one pass over the others and a binary search";
    w.Find("f")->SetText("a");
    EXPECT_EQ(w.Rows(), "a f1 f2 b b3 c d h") << "a renamed item takes its children along";
    w.Find("a")->SetText("z");
    EXPECT_EQ(w.Rows(), "b b3 c d h z f1 f2");
    // Moving an item shifts its whole subtree in the flat list, so the stored indexes must match
    // the places again. The sibling links are checked after that, at the moved item's new place
    // and at the inserted one.
    for (int32_t i = 0; i < w.tree->Items().GetCount(); ++i)
        EXPECT_EQ(w.tree->Items().GetItem(i)->GetAbsIndex(), i);
    EXPECT_EQ(w.Find("z")->GetPrevSibling(), w.Find("h"));
    EXPECT_EQ(w.Find("b")->GetNextSibling(), w.Find("b3"));
}
