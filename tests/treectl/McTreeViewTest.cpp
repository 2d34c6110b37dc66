// The tree view's rows and positions: which rows are on screen for a top
// index, the scroll codes of both bars, the wheel, and scrolling with an
// in-place editor open.
#include "TreeTesting.h"

#include <QtGui/QPaintEvent>
#include <QtGui/QRegion>
#include <QtWidgets/QLineEdit>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

void Scroll(TMcTree& tree, TScrollBarKind kind, int code, int position = 0) {
    bool doChange = true;
    TMcScrollBar& bar = kind == TScrollBarKind::sbVertical ? tree.VertScrollBar() : tree.HorzScrollBar();
    if (kind == TScrollBarKind::sbVertical) tree.View().VertScroll(&bar, TMcScrollCode(code), position, doChange);
    else tree.View().HorzScroll(&bar, TMcScrollCode(code), position, doChange);
    EXPECT_FALSE(doChange) << "the view positions the bars itself";
}

}  // namespace

TEST(McTreeView, RowsOnScreen) {
    struct Case {
        int viewHeight, count, requested, top, rows, bottom, pageRows, wholeRows, rest;
    };
    const Case cases[] = {
        {170, 0, 0, 0, 0, 0, 10, 10, 0},    // empty: no rows, indices 0
        {170, 30, 100, 21, 9, 29, 10, 10, 0},  // beyond the end: the last row position stays empty
        {160, 30, 5, 5, 10, 14, 10, 9, 7},  // the last row is cut off and counted
        {160, 30, 40, 21, 10, 30, 10, 9, 7},
        {170, 5, 3, 0, 5, 4, 10, 10, 0},    // everything fits: the top stays 0
    };
    for (const Case& c : cases) {
        TreeWindow w(204, c.viewHeight + 4);
        w.Build(Flat(c.count));
        w.tree->SetTopIndex(c.requested);
        const std::string name = std::to_string(c.viewHeight) + "/" + std::to_string(c.count);
        EXPECT_EQ(w.View().height(), c.viewHeight) << name;
        EXPECT_EQ(w.tree->TopIndex(), c.top) << name;
        EXPECT_EQ(w.View().Rows().Count(), std::min(c.rows, c.count - c.top)) << name;
        EXPECT_EQ(w.View().PageRowCount(), c.pageRows) << name;
        EXPECT_EQ(w.View().RowFit(), std::make_pair(c.wholeRows, c.rest)) << name;
        EXPECT_EQ(w.tree->BottomIndex(), c.count > 0 ? std::min(c.bottom, c.count - 1) : 0) << name;
    }
}

TEST(McTreeView, RowRectanglesAndItemsAtY) {
    TreeWindow w;
    w.Build(Flat(3));
    gdi::Rect r;
    w.View().GetRowRect(1, r);
    EXPECT_EQ(r, (gdi::Rect{0, 17, w.View().width(), 33})) << "the bottom is inclusive";
    w.View().GetRowRect(3, r);
    EXPECT_TRUE(r.IsEmpty());
    EXPECT_EQ(w.View().GetItemAtY(16)->Text(), "i0");
    EXPECT_EQ(w.View().GetItemAtY(17)->Text(), "i1");
    EXPECT_EQ(w.View().GetItemAtY(-1), nullptr);
    EXPECT_EQ(w.View().GetItemAtY(51), nullptr) << "below the last row";
}

TEST(McTreeView, VerticalScrollCodes) {
    TreeWindow w;
    w.Build(Flat(30));
    TMcTree& tree = *w.tree;
    struct Step {
        int code, position, top;
    };
    const Step steps[] = {
        {1, 0, 1}, {3, 0, 10}, {2, 0, 1}, {0, 0, 0}, {0, 0, 0}, {7, 0, 21}, {6, 0, 0}, {4, 12, 12},
        {5, 3, 12},  // tracking only with ScrollTracking
        {8, 0, 12},
    };
    for (const Step& s : steps) {
        Scroll(tree, TScrollBarKind::sbVertical, s.code, s.position);
        EXPECT_EQ(tree.TopIndex(), s.top) << "code " << s.code;
    }
    tree.SetScrollTracking(true);
    Scroll(tree, TScrollBarKind::sbVertical, 5, 3);
    EXPECT_EQ(tree.TopIndex(), 3);
    EXPECT_EQ(tree.VertScrollBar().Position(), 3) << "the bar follows the top index";

    // The secondary buttons by the bar's kind of secondary buttons.
    tree.VertScrollBar().SetSecondBtnKind(TMcSecButtonsKind::sbkOpposite);
    Scroll(tree, TScrollBarKind::sbVertical, 10);
    EXPECT_EQ(tree.TopIndex(), 2) << "10 is a line up";
    tree.VertScrollBar().SetSecondBtnKind(TMcSecButtonsKind::sbkPage);
    Scroll(tree, TScrollBarKind::sbVertical, 10);
    EXPECT_EQ(tree.TopIndex(), 11) << "10 is a page down";
    tree.VertScrollBar().SetSecondBtnKind(TMcSecButtonsKind::sbkCustom);
    Scroll(tree, TScrollBarKind::sbVertical, 10);
    EXPECT_EQ(tree.TopIndex(), 11) << "custom buttons scroll nothing";

    std::vector<std::string> reported;
    tree.OnScroll = [&](TCustomMcTree&, TScrollBarKind kind, TMcScrollCode code) {
        reported.push_back(std::to_string(int(kind)) + ":" + std::to_string(int(code)));
    };
    Scroll(tree, TScrollBarKind::sbVertical, 9);
    EXPECT_EQ(reported, std::vector<std::string>{"1:9"}) << "reported with the code received";
}

TEST(McTreeView, PageDownWithOneRowShown) {
    TreeWindow w(204, 14);  // a view 10 pixels high: one row, cut off
    w.Build(Flat(5));
    EXPECT_EQ(w.View().PageRowCount(), 1);
    Scroll(*w.tree, TScrollBarKind::sbVertical, 3);
    EXPECT_EQ(w.tree->TopIndex(), 1) << "a page of one row still moves";
}

TEST(McTreeView, HorizontalScrollCodes) {
    TreeWindow w;
    w.Build({"a rather long text that does not fit into the narrow view at all", "b"});
    TMcTree& tree = *w.tree;
    const int32_t most = w.View().ContentWidth() - w.View().width();
    ASSERT_GT(most, 8);
    Scroll(tree, TScrollBarKind::sbHorizontal, 1);
    EXPECT_EQ(tree.LeftPosition(), 4);
    Scroll(tree, TScrollBarKind::sbHorizontal, 0);
    EXPECT_EQ(tree.LeftPosition(), 0);
    Scroll(tree, TScrollBarKind::sbHorizontal, 3);
    EXPECT_EQ(tree.LeftPosition(), std::min(most, w.View().width() / 2));
    Scroll(tree, TScrollBarKind::sbHorizontal, 7);
    EXPECT_EQ(tree.LeftPosition(), most) << "never beyond content width - view width";
    Scroll(tree, TScrollBarKind::sbHorizontal, 1);
    EXPECT_EQ(tree.LeftPosition(), most);
    EXPECT_EQ(tree.Header().LeftPos(), most) << "the header scrolls along";
    Scroll(tree, TScrollBarKind::sbHorizontal, 6);
    EXPECT_EQ(tree.LeftPosition(), 0);
}

TEST(McTreeView, WheelScrollsRowsAndKeepsTheRest) {
    TreeWindow w;
    w.Build(Flat(40));
    TMcTree& tree = *w.tree;
    tree.SetTopIndex(10);
    w.View().WheelRows(120, 3);
    EXPECT_EQ(tree.TopIndex(), 7) << "a notch of three lines";
    w.View().WheelRows(120, 0);
    EXPECT_EQ(tree.TopIndex(), 6) << "a setting of 0 counts as 1";
    w.View().WheelRows(-120, 3);
    EXPECT_EQ(tree.TopIndex(), 9);
    for (int i = 0; i < 4; ++i) w.View().WheelRows(30, 3);
    EXPECT_EQ(tree.TopIndex(), 6) << "four quarter notches make one notch";
    w.View().WheelRows(120, 500);
    EXPECT_EQ(tree.TopIndex(), 0) << "an oversized setting neither divides by zero nor overflows";
}

TEST(McTreeView, VerticalScrollingWithAnEditorOpen) {
    TreeWindow w;
    w.Build(Flat(30));
    TMcTree& tree = *w.tree;
    std::vector<std::string> stored;
    tree.OnValidateInplaceEdit = [&](TCustomMcTree&, TMcTreeItem*, TMcHeaderSection*, std::string& text, bool&) {
        stored.push_back(text);
    };
    tree.StartEdit(w.Find("i0"), -1);
    auto* edit = qobject_cast<QLineEdit*>(w.View().Editor());
    ASSERT_NE(edit, nullptr);
    edit->setText("edited");
    Scroll(tree, TScrollBarKind::sbVertical, 1);
    EXPECT_EQ(tree.TopIndex(), 0) << "the first notification only ends the bar's action";
    EXPECT_TRUE(w.View().EditorVisible());
    Scroll(tree, TScrollBarKind::sbVertical, 1);
    EXPECT_EQ(tree.TopIndex(), 1);
    EXPECT_FALSE(w.View().EditorVisible());
    EXPECT_EQ(stored, std::vector<std::string>{"edited"});
    EXPECT_EQ(w.Find("edited") != nullptr, true);
}

// The rows on screen and the count of shown rows are kept up to date by the
// changes themselves; they must always agree with a walk of the whole tree.
TEST(McTreeView, RowsAndShownCountFollowChangesAboveAndBelowTheTop) {
    TreeWindow w;
    std::vector<std::string> lines;
    for (int f = 0; f < 12; ++f) {
        lines.push_back("Ordner" + std::to_string(f));
        for (int e = 0; e < 6; ++e) lines.push_back("  Łódź" + std::to_string(f) + "_" + std::to_string(e));
    }
    w.Build(lines);
    w.tree->OnItemCollapse = [](TCustomMcTree&, TMcTreeItem* item) {
        if (item->Text() == "Ordner9") item->Clear();  // as the folder wizard does
    };
    const auto agree = [&](const std::string& step) {
        std::vector<TMcTreeItem*> shown;
        w.Items().Iterate(true, [&](TMcTreeItem* item, int32_t, bool&, void*, TMcTreeItems&) { shown.push_back(item); },
                          nullptr);
        EXPECT_EQ(w.tree->ShownItemCount(), static_cast<int32_t>(shown.size())) << step;
        const TMcItemList& rows = w.View().Rows();
        ASSERT_GT(rows.Count(), 0) << step;
        const auto top = static_cast<size_t>(w.tree->TopIndex());
        for (int32_t r = 0; r < rows.Count(); ++r) {
            ASSERT_LT(top + static_cast<size_t>(r), shown.size()) << step;
            EXPECT_EQ(rows.At(r), shown[top + static_cast<size_t>(r)]) << step << ", row " << r;
        }
    };
    const std::vector<std::pair<std::string, std::function<void()>>> steps = {
        {"scrolled into the middle", [&] { w.tree->SetTopIndex(30); }},
        {"a folder above the top collapsed", [&] { w.Find("Ordner1")->Collapse(false); }},
        {"a folder below the top collapsed", [&] { w.Find("Ordner8")->Collapse(false); }},
        {"collapsed, its children deleted", [&] { w.Find("Ordner9")->Collapse(false); }},
        {"an item above the top deleted", [&] { w.Find("Łódź2_3")->Delete(); }},
        {"an item below the top deleted", [&] { w.Find("Łódź10_1")->Delete(); }},
        {"added above the top", [&] { w.Items().AddChild(w.Find("Ordner0"), "neu0"); }},
        {"added below the top", [&] { w.Items().AddChild(w.Find("Ordner11"), "neu11"); }},
        {"added to a closed folder", [&] { w.Items().AddChild(w.Find("Ordner8"), "zu"); }},
        {"expanded everything", [&] { w.tree->ExpandAll(); }},
        {"the top folder collapsed", [&] { w.View().Rows().At(0)->GetTopParent()->Collapse(true); }},
        {"a folder deleted whole", [&] { w.Find("Ordner6")->Delete(); }},
        {"scrolled back", [&] { w.tree->SetTopIndex(3); }},
        {"hidden while filtering", [&] {
             w.tree->SetFilteredVisibility(true);
             w.Find("Ordner4")->SetHidden(true);
         }},
    };
    for (const auto& [step, change] : steps) {
        change();
        agree(step);
    }
}

// An expansion that first makes the rows outgrow the view scrolls its new
// children in before the bar has its new range; bar and top index must
// agree at once, whichever of position and range reaches the bar first.
TEST(McTreeView, ExpandingScrollsTheChildrenInWithOrWithoutABarBefore) {
    struct Case {
        const char* name;
        int itemsAfter;  // rows below the folder: enough of them show the bar before
        bool byMouse;
    };
    const Case cases[] = {
        {"key, no bar before", 0, false},
        {"mouse, no bar before", 0, true},
        {"key, bar before", 12, false},
        {"mouse, bar before", 12, true},
    };
    for (const Case& c : cases) {
        TreeWindow w;
        std::vector<std::string> lines = {"a0", "a1", "a2", "a3", "Ordner-"};
        for (int i = 0; i < 20; ++i) lines.push_back("  Στοιχείο" + std::to_string(i));
        for (int i = 0; i < c.itemsAfter; ++i) lines.push_back("b" + std::to_string(i));
        w.Build(lines);
        TMcTree& tree = *w.tree;
        TMcTreeItem* folder = w.Find("Ordner");
        tree.SetFocusedItem(folder);
        ASSERT_EQ(tree.VertScrollBar().Max() > 0, c.itemsAfter > 0) << c.name;
        if (c.byMouse) Click(&w.View(), {5, 4 * tree.LineHeight() + 8});
        else w.Key(Qt::Key_Right);
        ASSERT_TRUE(folder->Expanded()) << c.name;
        EXPECT_EQ(tree.TopIndex(), 4) << c.name << ": the folder stays on screen, its children below it";
        EXPECT_EQ(w.View().Rows().At(0), folder) << c.name;
        EXPECT_EQ(tree.VertScrollBar().Max(), tree.ShownItemCount() - 1) << c.name;
        EXPECT_EQ(tree.VertScrollBar().Position(), tree.TopIndex()) << c.name;
        // Scrolling on from there moves both.
        w.Key(Qt::Key_End);
        EXPECT_EQ(tree.VertScrollBar().Position(), tree.TopIndex()) << c.name;
        EXPECT_GT(tree.TopIndex(), 4) << c.name;
    }
}

// The same for the horizontal position: a row made wider inside a bracket,
// and the view scrolled to see it before the bar learns of the width.
TEST(McTreeView, LeftPositionSetBeforeTheBarKnowsTheNewWidth) {
    TreeWindow w;
    w.Build({"a", "b"});
    TMcTree& tree = *w.tree;
    ASSERT_EQ(tree.HorzScrollBar().Max(), 0);
    tree.SetUpdating(true);
    w.Find("b")->SetText("Zażółć gęślą jaźń, a text far wider than the narrow view can show");
    tree.SetLeftPosition(60);
    tree.SetUpdating(false);
    EXPECT_EQ(tree.LeftPosition(), 60);
    EXPECT_EQ(tree.HorzScrollBar().Position(), 60);
    EXPECT_EQ(tree.HorzScrollBar().Max(), w.View().ContentWidth());
    EXPECT_EQ(tree.Header().LeftPos(), 60);
}

// Rows that close (a folder collapsed, its children deleted as the folder
// tree does, an item deleted) are painted over: nothing of them stays
// below the last row.
TEST(McTreeView, RowsThatCloseArePaintedOver) {
    struct Case {
        const char* name;
        std::function<void(TreeWindow&)> close;
        int rowsLeft;
    };
    const Case cases[] = {
        {"collapsed", [](TreeWindow& w) { w.Find("Ordner")->Collapse(false); }, 3},
        {"collapsed, the children deleted", [](TreeWindow& w) {
             w.tree->OnItemCollapse = [](TCustomMcTree&, TMcTreeItem* item) { item->Clear(); };
             w.Find("Ordner")->Collapse(false);
         }, 3},
        {"the last row deleted", [](TreeWindow& w) { w.Find("Żuraw")->Delete(); }, 5},
    };
    for (const Case& c : cases) {
        TreeWindow w;
        w.Build({"Ąbc", "Ordner", "  Ćma", "  Ęłk", "  Ńoc", "Żuraw"});
        QCoreApplication::processEvents();
        PaintedRegions regions(&w.View());
        c.close(w);
        QCoreApplication::processEvents();
        const int32_t h = w.tree->LineHeight();
        ASSERT_EQ(w.View().Rows().Count(), c.rowsLeft) << c.name;
        EXPECT_TRUE(regions.painted.contains(QRect(0, c.rowsLeft * h, w.View().width(), (6 - c.rowsLeft) * h)))
            << c.name << ": painted " << regions.painted.boundingRect().height() << " pixels down";
    }
}

// Rows at the end that go leave the view as near its place as the rows
// allow, never at the top; a folder closed with the keys while the view
// stood elsewhere (the folder wizard forgets its entries then) stays in sight.
TEST(McTreeView, TheViewStaysNearItsPlaceWhenRowsAtTheEndGo) {
    // "/" with the folders a0 .. a18, "usr" (row 20) holding "bin" with 60
    // entries, and after it `after` folders; ten rows on screen.
    const auto build = [](TreeWindow& w, int after) {
        std::vector<std::string> lines{"/"};
        for (int i = 0; i < 19; ++i) lines.push_back("  a" + std::to_string(i));
        lines.push_back("  usr");
        lines.push_back("    bin");
        for (int i = 0; i < 60; ++i) lines.push_back("      Ωmega" + std::to_string(i));
        for (int i = 0; i < after; ++i) lines.push_back("  v" + std::to_string(i));
        w.Build(lines);
        w.tree->OnItemCollapse = [](TCustomMcTree&, TMcTreeItem* item) { item->Clear(); };
    };
    struct Case {
        const char* name;
        int after;
        std::function<void(TreeWindow&)> act;
        int top;  // expected top row afterwards
    };
    const Case cases[] = {
        {"usr closed with Left", 4, [](TreeWindow& w) { w.Key(Qt::Key_Left); }, 25 - 10 + 1},
        {"usr closed with the keypad's minus", 4,
         [](TreeWindow& w) { w.Key(Qt::Key_Minus, Qt::KeypadModifier, QStringLiteral("-")); }, 25 - 10 + 1},
        {"usr closed, more folders after it", 41, [](TreeWindow& w) { w.Key(Qt::Key_Left); }, 20},
        {"entries at the end deleted", 4,
         [](TreeWindow& w) {
             TMcTreeItem* bin = w.Find("bin");
             w.tree->SetUpdating(true);
             for (int i = 0; i < 40; ++i) bin->GetLastChild()->Delete();
             w.tree->SetUpdating(false);
         },
         86 - 40 - 10 + 1},
    };
    for (const Case& c : cases) {
        TreeWindow w;
        build(w, c.after);
        w.tree->SetFocusedItem(w.Find("usr"));
        w.View().WheelRows(-120 * 100, 3);  // to the end; the focus stays
        ASSERT_EQ(w.tree->TopIndex(), w.tree->ShownItemCount() - 10 + 1) << c.name;
        c.act(w);
        EXPECT_EQ(w.tree->TopIndex(), c.top) << c.name;
        EXPECT_EQ(w.tree->BottomIndex(), std::min(c.top + 10, w.tree->ShownItemCount() - 1)) << c.name;
        if (w.Find("usr")->Expanded()) continue;
        const int32_t row = w.View().Rows().IndexOf(w.Find("usr"));
        EXPECT_TRUE(row >= 0 && row < 10) << c.name << ": the focused folder is on screen whole, row " << row;
    }
}
