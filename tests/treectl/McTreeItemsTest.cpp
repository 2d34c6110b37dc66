// Tree items and their collection: building, positions, walks, moves,
// deleting with focus and selection, check boxes, expanding, sorting.
// After every change the flat list must be the pre-order walk of the
// hierarchy.
#include "FakeTreeHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Appends everything below item, each child before its own children, and leaves item itself out.
// It goes by child lists alone and checks each parent link on the way, so the result is
// independent of the flat list.
void PreOrder(const TMcTreeItem* item, std::vector<const TMcTreeItem*>& out) {
    for (int32_t i = 0; i < item->GetChildCount(); ++i) {
        const TMcTreeItem* child = item->GetChild(i);
        EXPECT_EQ(child->ParentItem(), item) << child->Text();
        out.push_back(child);
        PreOrder(child, out);
    }
}

// The hierarchy as "A(A1 A2) B(B1)", checked against the flat list.
std::string Shape(FakeTree& t) {
    std::vector<const TMcTreeItem*> order;
    PreOrder(t.items.Root(), order);
    // A differing count is reported without ending the test, so the positions are still compared
    // and show where the lists part.
    EXPECT_EQ(static_cast<int32_t>(order.size()), t.items.GetCount());
    for (size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(t.items.GetItem(static_cast<int32_t>(i)), order[i]) << "flat list position " << i;
        EXPECT_EQ(order[i]->GetAbsIndex(), static_cast<int32_t>(i));
    }
    // A named std::function rather than a plain lambda, because the body calls itself through the
    // captured name.
    std::function<std::string(const TMcTreeItem*)> shape = [&](const TMcTreeItem* item) {
        std::string s;
        for (int32_t i = 0; i < item->GetChildCount(); ++i) {
            if (!s.empty()) s += ' ';
            s += item->GetChild(i)->Text();
            if (item->GetChild(i)->HasChildren()) s += "(" + shape(item->GetChild(i)) + ")";
        }
        return s;
    };
    return shape(t.items.Root());
}

// A(A1 A2) B(B1), everything expanded but B.
struct Sample : FakeTree {
    // B1 is the item out of sight: A is expanded below, B is not.
    TMcTreeItem *A, *A1, *A2, *B, *B1;
    Sample() {
        A = items.AddChild(nullptr, "A");
        A1 = items.AddChild(A, "A1");
        A2 = items.AddChild(A, "A2");
        // Add puts B at the end of the level A is on; AddChild would have put it under A.
        B = items.Add(A, "B");
        B1 = items.AddChild(B, "B1");
        A->Expand(false);
        // Building writes to the log too; clearing it lets a test see only its own events.
        host.log.clear();
    }
    // Runs the given walk with a callback that writes each item as "text:number ". The callback
    // leaves the continue flag alone, so the walk runs to its end.
    std::string Walk(const std::function<void(const TMcTreeItems::IterateProc&)>& walk) {
        std::string s;
        walk([&](TMcTreeItem* item, int32_t number, bool&, void*, TMcTreeItems&) {
            s += item->Text() + ":" + std::to_string(number) + " ";
        });
        return s;
    }
};

TEST(McTreeItems, AbsoluteAndVisiblePositions) {
    Sample t;
    EXPECT_EQ(Shape(t), "A(A1 A2) B(B1)");
    // The shown rows are A, A1, A2 and B at 0 to 3. B1 is in the flat list but under the collapsed
    // B, so it has no row and its index is -1.
    EXPECT_EQ(t.items.GetVisItem(3), t.B);
    EXPECT_EQ(t.items.GetVisItem(4), nullptr);
    EXPECT_EQ(t.items.GetVisIndex(t.B1), -1);
    EXPECT_EQ(t.A2->GetVisIndex(), 2);
    // GetPrev follows the flat list, where the item before a first child is its parent.
    EXPECT_EQ(t.B1->GetPrev(), t.B);
    EXPECT_EQ(t.B1->GetNext(), nullptr);
    t.A->Collapse(false);
    EXPECT_EQ(t.items.GetVisItem(1), t.B);
    t.A->Expand(false);
    t.host.options.FilteredVisibility = true;
    t.A->SetHidden(true);
    EXPECT_EQ(t.host.hiddenCount, 1);
    EXPECT_EQ(t.items.GetVisItem(0), t.B) << "a hidden item goes with its subtree";
    EXPECT_EQ(t.items.GetVisIndex(t.A1), -1);
    EXPECT_FALSE(t.A1->GetFullyVisible());
    // Making A1 fully visible has to clear the hidden mark of its ancestor A, which also brings
    // the hidden count back to 0.
    t.A1->SetFullyVisible(true);
    EXPECT_FALSE(t.A->Hidden());
    EXPECT_EQ(t.host.hiddenCount, 0);
}

TEST(McTreeItems, NavigationAndPaths) {
    Sample t;
    TMcTreeItem* C = t.items.AddChild(t.A2, "C");
    // The path starts with the separator, and the root adds no name to it.
    EXPECT_EQ(C->GetFullPath("\\"), "\\A\\A2\\C");
    EXPECT_EQ(t.A->GetFullPath("\\"), "\\A");
    EXPECT_EQ(t.A->GetLevel(), 0);
    EXPECT_EQ(C->GetLevel(), 2);
    // The root stands one level above the top items, which are level 0. ParentItem() of a top item
    // gives the root, as PreOrder checks, while GetParent() gives null.
    EXPECT_EQ(t.items.Root()->GetLevel(), -1);
    EXPECT_EQ(t.A->GetParent(), nullptr);
    EXPECT_EQ(C->GetTopParent(), t.A);
    EXPECT_EQ(t.A->GetLastSubItem(), C);
    EXPECT_TRUE(C->IsUnder(t.A));
    // An item counts as being under itself, so a test for true descendants must exclude equality.
    EXPECT_TRUE(C->IsUnder(C));
    EXPECT_FALSE(t.A->IsUnder(C));
    EXPECT_EQ(t.A1->GetNextSibling(), t.A2);
    EXPECT_EQ(t.A2->GetNextSibling(), nullptr);
    EXPECT_EQ(t.B->Index(), 1);
    EXPECT_EQ(t.items.Root()->Index(), -1);
    t.host.options.LineHeight = 17;
    // Two rows, A1 and A2, are counted at 17 pixels each, 34 in all. A itself is not part of its
    // subtree's height.
    EXPECT_EQ(t.A->GetSubtreeHeight(), 17 * 2) << "A2 is collapsed: C does not count";
}

TEST(McTreeItems, CreatingAtEveryPlace) {
    FakeTree t;
    TMcTreeItem* first = t.items.Insert(nullptr, "first");
    // Without an item to stand after, InsertAfter puts the new one at the front of the top level.
    TMcTreeItem* before = t.items.InsertAfter(nullptr, "zero");
    EXPECT_EQ(Shape(t), "zero first");
    // The calls differ in where they place an item: Add and AddChild at the end of a level,
    // AddFirst and AddChildFirst at its front, Insert before and InsertAfter behind the given
    // item.
    TMcTreeItem* P = t.items.Add(first, "P");
    t.items.AddChild(P, "P1");
    TMcTreeItem* P2 = t.items.AddChild(P, "P2");
    t.items.InsertAfter(P2, "P3");
    t.items.AddChildFirst(P, "P0");
    t.items.Insert(first, "mid");
    t.items.AddFirst(before, "top");
    int data = 0;
    TMcTreeItem* object = t.items.AddChildObject(P2, "deep", &data);
    EXPECT_EQ(object->Data, &data);
    EXPECT_EQ(Shape(t), "top zero mid first P(P0 P1 P2(deep) P3)");
    // P has four children, so 0 to 4 are valid places, 4 meaning the end. Five is the first index
    // refused.
    EXPECT_THROW(t.items.InsertItem(5, P), EMcTreeError);
    EXPECT_THROW(t.items.InsertItem(-1, P), EMcTreeError);
    EXPECT_EQ(Shape(t), "top zero mid first P(P0 P1 P2(deep) P3)") << "a bad index changes nothing";
    try {
        // The top level holds five items here, so 7 is out of range as well; this call is made for
        // the text of the error.
        t.items.InsertItem(7, nullptr);
    } catch (const EMcTreeError& e) {
        EXPECT_STREQ(e.Message(), "McTree item index out of bounds.");
    }
    // The refused inserts must not leave an update bracket open, or the tree would stay in its
    // updating state.
    EXPECT_EQ(t.host.UpdateDepth(), 0);
    EXPECT_TRUE(t.host.log.front().starts_with("change "));
}

TEST(McTreeItems, Walks) {
    Sample t;
    t.B->Expand(false);
    // B ends collapsed again after having been open once, so the visible walks must drop B1
    // although it was shown before.
    t.B->Collapse(false);
    auto all = [&](bool visibleOnly) {
        return t.Walk([&](auto cb) { t.items.Iterate(visibleOnly, cb, nullptr); });
    };
    EXPECT_EQ(all(false), "A:0 A1:1 A2:2 B:3 B1:4 ");
    EXPECT_EQ(all(true), "A:0 A1:1 A2:2 B:3 ");
    EXPECT_EQ(t.Walk([&](auto cb) { t.items.IterateBack(false, cb, nullptr); }), "B1:4 B:3 A2:2 A1:1 A:0 ");
    EXPECT_EQ(t.Walk([&](auto cb) { t.items.IterateBack(true, cb, nullptr); }), "B:3 A2:2 A1:1 A:0 ");
    // The number passed to the callback counts from the start of the walk: A2 gets 0 here although
    // its absolute index is 2.
    EXPECT_EQ(t.Walk([&](auto cb) { t.items.IterateFrom(false, cb, nullptr, t.A2); }), "A2:0 B:1 B1:2 ");
    EXPECT_EQ(t.Walk([&](auto cb) { t.items.IterateBackFrom(false, cb, nullptr, t.A2); }), "A2:0 A1:1 A:2 ");
    // A start under a collapsed item: forward after that item, backward from it.
    EXPECT_EQ(t.Walk([&](auto cb) { t.items.IterateFrom(true, cb, nullptr, t.B1); }), "");
    // B1 has no row, so the backward walk starts at B, the nearest item above it that does.
    EXPECT_EQ(t.Walk([&](auto cb) { t.items.IterateBackFrom(true, cb, nullptr, t.B1); }), "B:0 A2:1 A1:2 A:3 ");
    t.A->Collapse(false);
    // A1 lies under the collapsed A. The forward walk skips the rest of A's subtree and goes on
    // with B.
    EXPECT_EQ(t.Walk([&](auto cb) { t.items.IterateFrom(true, cb, nullptr, t.A1); }), "B:0 ");
    t.A->Expand(false);
    t.host.options.FilteredVisibility = true;
    t.A->SetHidden(true);
    EXPECT_EQ(t.Walk([&](auto cb) { t.items.IterateBackFrom(true, cb, nullptr, t.A2); }), "")
        << "a hidden ancestor is skipped, and nothing stands before it";
    EXPECT_EQ(all(true), "B:0 ");
    std::string stopped;
    t.items.Iterate(false, [&](TMcTreeItem* item, int32_t, bool& go, void*, TMcTreeItems&) {
        stopped += item->Text();
        // The flag is read after the callback returns, so A1 itself is still visited and A2 is
        // not.
        go = item != t.A1;
    }, nullptr);
    EXPECT_EQ(stopped, "AA1");
}

TEST(McTreeItems, LookForItem) {
    Sample t;
    auto named = [](const char* name) {
        return [name](TMcTreeItem* item, void*) { return item->Text() == name; };
    };
    // The last three flags are, in order: only visible items, test the start item too, and stay
    // within the start item's subtree.
    EXPECT_EQ(t.items.LookForItem(t.A1, 0, named("A2"), nullptr, false, false, true), nullptr)
        << "A2 is not under A1: the walk stops there";
    EXPECT_EQ(t.items.LookForItem(t.A1, 0, named("B1"), nullptr, false, false, false), t.B1);
    // By default the search begins after the start item, so A1 does not find itself; the next case
    // sets the flag that includes it.
    EXPECT_EQ(t.items.LookForItem(t.A1, 0, named("A1"), nullptr, false, false, false), nullptr);
    EXPECT_EQ(t.items.LookForItem(t.A1, 0, named("A1"), nullptr, false, true, false), t.A1);
    EXPECT_EQ(t.items.LookForItem(t.A, 0, named("B1"), nullptr, true, false, false), nullptr) << "B is collapsed";
}

// [A B C D] as top-level items, each with one child a, b, c, d.
struct Four : FakeTree {
    // Top-level items by position; their single children are reached through GetFirstChild().
    TMcTreeItem* item[4];
    Four() {
        const char* names[] = {"A", "B", "C", "D"};
        const char* kids[] = {"a", "b", "c", "d"};
        for (int i = 0; i < 4; ++i) {
            item[i] = items.AddChild(nullptr, names[i]);
            items.AddChild(item[i], kids[i]);
        }
    }
};

TEST(McTreeItems, MovesKeepTheSubtreeAndTheFlatList) {
    // Within one parent the index is the place the item has after the move: A to index 2 gives B C
    // A D. The old count, 4, is accepted too and means the end, although only three other items
    // remain.
    const struct {
        const char* what;
        std::function<void(Four&)> move;
        const char* shape;
    } cases[] = {
        {"to index 2 of the own parent", [](Four& f) { f.item[0]->MoveToIns(nullptr, 2); }, "B(b) C(c) A(a) D(d)"},
        {"to the old count", [](Four& f) { f.item[0]->MoveToIns(nullptr, 4); }, "B(b) C(c) D(d) A(a)"},
        {"backwards", [](Four& f) { f.item[3]->MoveToIns(nullptr, 1); }, "A(a) D(d) B(b) C(c)"},
        {"last to the end", [](Four& f) { f.item[3]->MoveToIns(nullptr, 4); }, "A(a) B(b) C(c) D(d)"},
        {"as last child", [](Four& f) { f.item[3]->MoveTo(f.item[0]); }, "A(a D(d)) B(b) C(c)"},
        {"to the end of the list", [](Four& f) { f.item[0]->MoveTo(f.item[3]); }, "B(b) C(c) D(d A(a))"},
        {"mode 0: last sibling", [](Four& f) { f.item[0]->GetFirstChild()->MoveToItem(f.item[2], 0); },
         "A B(b) C(c) D(d) a"},
        {"mode 1: first sibling", [](Four& f) { f.item[2]->MoveToItem(f.item[1], 1); }, "C(c) A(a) B(b) D(d)"},
        {"mode 1 without item", [](Four& f) { f.item[2]->MoveToItem(nullptr, 1); }, "C(c) A(a) B(b) D(d)"},
        {"mode 2: last child", [](Four& f) { f.item[2]->MoveToItem(f.item[1], 2); }, "A(a) B(b C(c)) D(d)"},
        {"mode 3: first child", [](Four& f) { f.item[2]->MoveToItem(f.item[1], 3); }, "A(a) B(C(c) b) D(d)"},
        {"mode 4: before", [](Four& f) { f.item[3]->MoveToItem(f.item[1], 4); }, "A(a) D(d) B(b) C(c)"},
        {"into a child list", [](Four& f) { f.item[3]->MoveToIns(f.item[1], 1); }, "A(a) B(b D(d)) C(c)"},
    };
    for (const auto& c : cases) {
        // A new tree for each case, so one move cannot influence the next.
        Four f;
        c.move(f);
        EXPECT_EQ(Shape(f), c.shape) << c.what;
        // A move has to close as many update brackets as it opens.
        EXPECT_EQ(f.host.UpdateDepth(), 0) << c.what;
    }
}

TEST(McTreeItems, RefusedMovesChangeNothing) {
    Four f;
    // This is the child of the first item; moving that item under it would make a loop in the
    // hierarchy.
    TMcTreeItem* a = f.item[0]->GetFirstChild();
    // Each move must be refused before anything is taken out of its place. The shape and the
    // update depth are checked after each, on the same tree, so a half-done move would also show
    // in the later cases.
    const struct {
        std::function<void()> move;
        const char* message;
    } refused[] = {
        {[&] { f.item[0]->MoveTo(a); }, "Can't move Item to one of its subitems."},
        {[&] { f.item[0]->MoveToIns(nullptr, 5); }, "McTree item index out of bounds."},
        {[&] { f.item[0]->MoveToIns(f.item[1], -1); }, "McTree item index out of bounds."},
        {[&] { f.item[0]->MoveToItem(nullptr, 0); }, "McTree item not specified"},
    };
    for (const auto& r : refused) {
        try {
            r.move();
            // Reached only when the move did not throw; without it a move that was wrongly
            // accepted could be missed here.
            ADD_FAILURE() << "no error for " << r.message;
        } catch (const EMcTreeError& e) {
            EXPECT_STREQ(e.Message(), r.message);
        }
        EXPECT_EQ(Shape(f), "A(a) B(b) C(c) D(d)");
        EXPECT_EQ(f.host.UpdateDepth(), 0);
    }
    // Unlike a move under its own child, this is no error.
    f.item[0]->MoveTo(f.item[0]);  // onto itself: nothing
    EXPECT_EQ(Shape(f), "A(a) B(b) C(c) D(d)");
}

TEST(McTreeItems, RadioButtonsAndCheckBoxes) {
    FakeTree t;
    TMcTreeItem* items[4];
    for (int i = 0; i < 4; ++i) {
        items[i] = t.items.AddChild(nullptr, std::string(1, static_cast<char>('A' + i)));
        // A, B and C are radio buttons and D is a check box, all under the root.
        items[i]->SetCheckBoxType(i < 3 ? TMcCheckBoxType::ectRadioButton : TMcCheckBoxType::ectCheckBox);
    }
    // Checking C puts A out again, because both are radio buttons of one parent. D is a check box
    // and takes no part in that, which gives "..xx".
    items[0]->SetChecked(true);
    items[2]->SetChecked(true);
    items[3]->SetChecked(true);
    auto states = [&] {
        std::string s;
        for (TMcTreeItem* i : items) s += i->GetChecked() ? 'x' : '.';
        return s;
    };
    EXPECT_EQ(states(), "..xx");
    items[1]->SetChecked(true);
    EXPECT_EQ(states(), ".x.x") << "the other radio buttons of the same parent go out; the check box stays";
    // A radio button can be unchecked directly, which leaves the group with none checked.
    items[1]->SetChecked(false);
    EXPECT_EQ(states(), "...x");
    items[3]->SetCheckBoxState(TCheckBoxState::cbGrayed);
    // GetChecked() is already false for a grayed box, so this asks for no change and the grayed
    // state survives.
    items[3]->SetChecked(false);
    EXPECT_EQ(items[3]->CheckBoxState(), TCheckBoxState::cbGrayed) << "grayed is not checked";
}

TEST(McTreeItems, ExpandingCanBeRefused) {
    Sample t;
    // The host asks this before it expands an item; can goes back false for B alone.
    t.host.expanding = [&](TMcTreeItem* item, bool& can) { can = item != t.B; };
    t.B->Expand(false);
    EXPECT_FALSE(t.B->Expanded());
    EXPECT_EQ(t.host.UpdateDepth(), 0);
    // The question is logged but no "expand B" follows it, so the state change and its event come
    // only after consent.
    EXPECT_EQ(t.host.TakeLog(), (std::vector<std::string>{"expanding B"}));
    // With true the call goes down the subtree, the parent before its children. A1 and A2 have no
    // children of their own and still take the state and send both events.
    t.A->Collapse(true);
    t.A->Expand(true);
    EXPECT_TRUE(t.A1->Expanded());
    EXPECT_EQ(t.host.TakeLog(), (std::vector<std::string>{"collapsing A", "collapse A", "collapsing A1", "collapse A1",
                                                          "collapsing A2", "collapse A2", "expanding A", "expand A",
                                                          "expanding A1", "expand A1", "expanding A2", "expand A2"}));
}

TEST(McTreeItems, CollapsingMovesFocusAndDeselects) {
    Sample t;
    t.host.options.MoveFocusOnCollapse = true;
    t.host.options.DeselectChildrenOnCollapse = true;
    t.A->SetSelected(true);
    t.A1->SetSelected(true);
    // The focus sits on an item that is about to lose its row, so collapsing has to hand it to A,
    // the item being collapsed.
    t.A2->SetState(TMcTreeItem::kFocused, true);
    EXPECT_TRUE(t.A2->Focused());
    t.A->Collapse(false);
    EXPECT_EQ(t.host.FocusedItem(), t.A);
    EXPECT_TRUE(t.A->GetSelected());
    EXPECT_FALSE(t.A1->GetSelected());
    // Only the items below the collapsed one are deselected; A keeps its own selection and is the
    // one left.
    EXPECT_EQ(t.host.SelectedItemCount(), 1);
    EXPECT_TRUE(t.host.selectionChanged);
}

// A folder of two thousand items below it, a few of them selected (or all):
// collapsing it with children deselected on collapse lets go of exactly the
// selected ones below it, in display order, and looks at no other item
// when only a few are selected.
TEST(McTreeItems, CollapsingDeselectsWhatIsSelectedBelowAndLooksAtNothingElse) {
    // The first round selects a few items, the second everything below the folder.
    for (const bool everything : {false, true}) {
        FakeTree t;
        t.host.options.MultiSelect = true;
        t.host.options.DeselectChildrenOnCollapse = true;
        TMcTreeItem* folder = t.items.AddChild(nullptr, "Папка");
        TMcTreeItem* outside = t.items.AddChild(nullptr, "Έξω");
        std::vector<TMcTreeItem*> below;
        // Forty subfolders with 49 files each make 40 * 50 = 2000 items. below lists them in
        // display order, each subfolder ahead of its files.
        for (int32_t i = 0; i < 40; ++i) {
            TMcTreeItem* sub = t.items.AddChild(folder, "Teczka " + std::to_string(i));
            below.push_back(sub);
            for (int32_t k = 0; k < 49; ++k) below.push_back(t.items.AddChild(sub, "plik " + std::to_string(k)));
            sub->Expand(false);
        }
        folder->Expand(false);
        const std::vector<TMcTreeItem*> chosen =
            everything ? below : std::vector<TMcTreeItem*>{below[1500], below[3], outside, below[60]};
        // The folder is selected too, to show that collapsing leaves its own mark alone. With
        // outside that makes 2 items left in the first round and 1 in the second.
        folder->SetSelected(true);
        // Few items are selected out of display order: places 1500, 3 and 60. The events must
        // still come as 3, 60, 1500, so the order of selecting must not show through.
        for (TMcTreeItem* item : chosen) item->SetSelected(true);
        t.host.log.clear();
        // Counts from zero for the collapse alone; building and selecting also ask for rows.
        t.host.rowRects = 0;
        folder->Collapse(false);
        std::vector<std::string> expected = {"collapsing Папка", "collapse Папка"};
        // Going through below rather than chosen puts the expected events in display order.
        for (TMcTreeItem* item : below) {
            if (std::find(chosen.begin(), chosen.end(), item) != chosen.end()) expected.push_back("selected " + item->Text());
        }
        EXPECT_EQ(t.host.TakeLog(), expected) << everything;
        if (!everything) EXPECT_LE(t.host.rowRects, 3) << "only the selected items below are repainted";
        EXPECT_TRUE(folder->GetSelected());
        EXPECT_EQ(outside->GetSelected(), !everything);
        EXPECT_EQ(t.host.SelectedItemCount(), everything ? 1 : 2);
        EXPECT_TRUE(std::none_of(below.begin(), below.end(), [](TMcTreeItem* i) { return i->GetSelected(); }));
    }
}

TEST(McTreeItems, DeletingMovesFocusAndAnchor) {
    Sample t;
    TMcTreeItem* C = t.items.Add(t.B, "C");
    t.B->SetState(TMcTreeItem::kFocused, true);
    t.host.anchor = t.B;
    t.B->SetSelected(true);
    t.host.edited = t.A1;
    t.host.log.clear();
    // B goes together with B1. The focus and the anchor, both on B, move to A, and the selection
    // becomes empty.
    t.items.DeleteItem(t.B);
    EXPECT_EQ(t.host.FocusedItem(), t.A) << "the previous sibling";
    EXPECT_EQ(t.host.anchor, t.A);
    EXPECT_EQ(t.host.SelectedItemCount(), 0);
    EXPECT_EQ(t.host.edited, t.A1) << "an edit of another row goes on";
    EXPECT_EQ(Shape(t), "A(A1 A2) C");
    t.A->SetState(TMcTreeItem::kFocused, true);
    t.A1->SetState(TMcTreeItem::kFocused, true);
    // A1 has a next sibling, A2, but below the top level the focus goes to the parent instead. A1
    // was also the edited row, so its deletion ends the edit.
    t.items.DeleteItem(t.A1);
    EXPECT_EQ(t.host.FocusedItem(), t.A) << "deeper items give the focus to the parent";
    EXPECT_EQ(t.host.edited, nullptr);
    t.A->SetState(TMcTreeItem::kFocused, true);
    // A is the first top-level item: it has no previous sibling and no parent item to take the
    // focus, so C gets it.
    t.items.DeleteItem(t.A);
    EXPECT_EQ(t.host.FocusedItem(), C) << "the first item gives it to the next one";
    const std::vector<std::string> log = t.host.log;
    // A2 was never deleted by name; its event shows that the items below a deleted one are
    // announced as well.
    EXPECT_NE(std::find(log.begin(), log.end(), "deletion A2"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "end edit"), log.end());
    t.items.Clear();
    EXPECT_EQ(t.items.GetCount(), 0);
    EXPECT_EQ(t.host.FocusedItem(), nullptr);
    EXPECT_EQ(t.host.UpdateDepth(), 0);
}

TEST(McTreeItems, SortsChildrenAndRewritesTheFlatList) {
    FakeTree t;
    for (const char* name : {"c", "a", "d", "b"}) {
        TMcTreeItem* item = t.items.AddChild(nullptr, name);
        TMcTreeItem* only = t.items.AddChild(item, std::string(name) + "1");
        // Each top item has one child, and the three unsorted items lie below that. The middle
        // level has nothing to sort, yet a deep sort must pass through it.
        for (const char* kid : {"z", "x", "y"}) t.items.AddChild(only, kid);
    }
    // Without the flag only the root's own children are ordered; each keeps its subtree, and z x y
    // stay as they were added.
    t.items.Root()->Sort(false);
    EXPECT_EQ(Shape(t), "a(a1(z x y)) b(b1(z x y)) c(c1(z x y)) d(d1(z x y))");
    t.items.Root()->Sort(true);
    EXPECT_EQ(Shape(t), "a(a1(x y z)) b(b1(x y z)) c(c1(x y z)) d(d1(x y z))")
        << "levels below an item with one child are sorted too";
    // Each sort that began has also ended, the nested ones included.
    EXPECT_EQ(t.host.SortingCount(), 0);
}

TEST(McTreeItems, SortColumnAndKeys) {
    FakeTree t;
    TMcHeaderSections sections;
    for (int i = 0; i < 2; ++i) sections.AddSection();
    sections.Item(1)->SetFieldType(TFieldTypes::sftNumber);
    sections.Item(1)->SetSortMode(TMcSSortMode::hsmDescend);
    t.host.sections = &sections;
    t.host.options.SortSection = 1;
    std::vector<std::string> seen;
    // Stands in for the tree's comparison. The column, type and mode must arrive from section 1,
    // and the keys are read from the items while the sort still holds them.
    t.host.compare = [&](TMcTreeItem* a, TMcTreeItem* b, int32_t column, TSortTypes type, TMcSSortMode mode) {
        EXPECT_EQ(column, 1);
        EXPECT_EQ(type, TSortTypes::stNumber);
        EXPECT_EQ(mode, TMcSSortMode::hsmDescend);
        const TMcSortKey &x = a->SortKey(), &y = b->SortKey();
        // An item without a number goes behind those that have one, whatever the direction, and
        // two without one are equal.
        if (x.GetKind() == TMcSortKey::Kind::None || y.GetKind() == TMcSortKey::Kind::None) {
            return x.GetKind() == y.GetKind() ? 0 : x.GetKind() == TMcSortKey::Kind::None ? 1 : -1;
        }
        // The larger number gives -1 and so comes first: the comparison itself applies the
        // descending order.
        return x.Number() > y.Number() ? -1 : x.Number() < y.Number() ? 1 : 0;
    };
    // "$10" still gets a number key, because it is not sorted behind with "x". The blank in front
    // of -3 does not prevent a number either.
    for (const char* value : {"9", "x", "10", "$10", " -3"}) {
        TMcTreeItem* item = t.items.AddChild(nullptr, value);
        // The first column text belongs to section 1, the one sorted by. The item's own text only
        // serves to show the outcome in Shape.
        item->AddColumnText(value);
    }
    t.items.Root()->Sort(false);
    EXPECT_EQ(Shape(t), "$10 10 9  -3 x");
    for (int32_t i = 0; i < t.items.GetCount(); ++i) {
        EXPECT_EQ(t.items.GetItem(i)->SortKey().GetKind(), TMcSortKey::Kind::None) << "keys are released";
    }
}

// A million items are walked, counted and sorted over and over: every byte
// of an item is paid for a million times (sort keys live only while a sort
// runs, and the fields leave no gaps).
TEST(McTreeItems, AnItemStaysSmall) { EXPECT_LE(sizeof(TMcTreeItem), 288u); }

TEST(McTreeItems, ChangesAskTheTree) {
    FakeTree t;
    t.host.options.ShowColumns = true;
    t.host.options.SortMode = TSortModes::smAdd;
    TMcTreeItem* b = t.items.AddChild(nullptr, "b");
    // Named for the text it gets below. It starts as "c", behind b, so that changing it to "a" has
    // to move it to the front.
    TMcTreeItem* a = t.items.AddChild(nullptr, "c");
    t.host.log.clear();
    a->SetText("a");
    EXPECT_EQ(t.host.TakeLog(), (std::vector<std::string>{"change a 0", "sort begin", "sort end", "autosize 0"}));
    EXPECT_EQ(Shape(t), "a b");
    b->SetState(TMcTreeItem::kBold, true);
    // Setting a bit that is already set is no change, so the log has a single entry for the two
    // calls.
    b->SetState(TMcTreeItem::kBold, true);
    EXPECT_EQ(t.host.TakeLog(), (std::vector<std::string>{"change b 1"}));
    const int32_t before = t.host.repaints;
    b->SetColor(0x123456);
    b->SetColor(0x123456);
    EXPECT_EQ(t.host.repaints, before + 1) << "an unchanged value does nothing";
    // Inside the bracket a text change is still reported, but no sort runs; the need for one is
    // only noted and handled when the bracket closes.
    t.items.BeginUpdate();
    b->SetText("0");
    t.items.EndUpdate();
    EXPECT_EQ(t.host.TakeLog(), (std::vector<std::string>{"change 0 0", "pending sort"}));
}

TEST(McTreeItems, AssignCopiesTheSubtree) {
    Sample source;
    source.A->SetImageIndex(3);
    source.A->SetUseStyles(true);
    source.A->AddStyle()->CellColor = 0xFF;
    source.A->SetSelected(true);
    source.A->SetHint("not copied");
    FakeTree copy;
    // The copy takes the hierarchy, the image, the styles and the expanded state into another
    // tree. Selection and hint stay behind with the source.
    copy.items.Assign(source.items);
    EXPECT_EQ(Shape(copy), "A(A1 A2) B(B1)");
    const TMcTreeItem* A = copy.items.GetItem(0);
    EXPECT_EQ(A->ImageIndex(), 3);
    EXPECT_EQ(A->StylesCount(), 1);
    EXPECT_EQ(A->GetStyle(0)->CellColor, 0xFFu);
    EXPECT_FALSE(A->GetSelected());
    EXPECT_EQ(A->Hint(), "");
    EXPECT_TRUE(A->Expanded());
}

// An item makes its main style when first asked for: copying from or onto
// one that never asked gives what copying the default style gives.
TEST(McTreeItems, AssignTakesTheMainStyleWhetherOrNotEitherItemMadeIt) {
    Sample t;
    // Asking for MainStyle() creates it, so A1 now has one. A2 and B1 have not asked, and the two
    // copies below cover a target without a style and a source without one.
    t.A1->MainStyle().FontName = "Liberation Sans";
    t.A1->MainStyle().UseParentProps = false;
    t.A1->MainStyle().Tag = 7;
    t.A2->Assign(*t.A1);
    EXPECT_EQ(t.A2->MainStyle().FontName, "Liberation Sans");
    EXPECT_FALSE(t.A2->MainStyle().UseParentProps);
    EXPECT_EQ(t.A2->MainStyle().Tag, 0) << "the tag stays the item's own";
    // B1 never made a style, so A1 must go back to the defaults, an empty font name and parent
    // properties in use, rather than keep what it had.
    t.A1->Assign(*t.B1);
    EXPECT_EQ(t.A1->MainStyle().FontName, "");
    EXPECT_TRUE(t.A1->MainStyle().UseParentProps);
    EXPECT_EQ(t.A1->MainStyle().Tag, 7);
    // The owner stays the item itself; copying a style must not make it point to the source.
    EXPECT_EQ(t.A1->MainStyle().OwnerItem, t.A1);
}

}  // namespace

namespace {

// Rows by a plain walk of the shown items, to check the collection's
// remembered-row answers against.
std::vector<TMcTreeItem*> ShownByWalk(TMcTreeItems& items) {
    std::vector<TMcTreeItem*> shown;
    items.Iterate(true, [&](TMcTreeItem* item, int32_t, bool&, void*, TMcTreeItems&) { shown.push_back(item); },
                  nullptr);
    return shown;
}

void ExpectRowsAgree(TMcTreeItems& items, const std::string& step) {
    // Found by a fresh walk each time, so the expected rows do not come from the lookups being
    // tested.
    const std::vector<TMcTreeItem*> shown = ShownByWalk(items);
    const auto count = static_cast<int32_t>(shown.size());
    // Asked far from and near to the last answer, forwards and backwards.
    for (int32_t i : {count / 2, count - 1, 0, count / 3, count / 3 - 1, count - 2, count / 2 + 1}) {
        // Short lists give places outside the range: with one row, count / 3 - 1 is -1 and count /
        // 2 + 1 is 1.
        if (i < 0 || i >= count) continue;
        EXPECT_EQ(items.GetVisItem(i), shown[static_cast<size_t>(i)]) << step << ", row " << i;
        EXPECT_EQ(items.GetVisIndex(shown[static_cast<size_t>(i)]), i) << step << ", row " << i;
    }
    EXPECT_EQ(items.GetVisItem(count), nullptr) << step;
    // Goes over the full flat list, not only the shown rows, so items under a collapsed or hidden
    // one are checked to answer -1.
    for (int32_t i = 0; i < items.GetCount(); ++i) {
        TMcTreeItem* item = items.GetItem(i);
        // An item being deleted must not be left standing in the flat list.
        EXPECT_FALSE(item->IsDying()) << step;
        const auto at = std::find(shown.begin(), shown.end(), item);
        const int32_t expected = at == shown.end() ? -1 : static_cast<int32_t>(at - shown.begin());
        EXPECT_EQ(item->GetVisIndex(), expected) << step << ", " << item->Text();
    }
}

}  // namespace

TEST(McTreeItems, ShownRowsFollowEveryChangeOfTheTree) {
    FakeTree t;
    t.host.options.FilteredVisibility = true;
    std::vector<TMcTreeItem*> tops;
    // Six top items with four children of three each give 6 * 17 = 102 items, all of them shown at
    // first.
    for (int i = 0; i < 6; ++i) {
        TMcTreeItem* top = t.items.AddChild(nullptr, "Ω" + std::to_string(i));
        for (int j = 0; j < 4; ++j) {
            TMcTreeItem* child = t.items.AddChild(top, "ж" + std::to_string(i) + std::to_string(j));
            for (int k = 0; k < 3; ++k) t.items.AddChild(child, "ł" + std::to_string(i) + std::to_string(j) + std::to_string(k));
            child->Expand(false);
        }
        top->Expand(false);
        tops.push_back(top);
    }
    ExpectRowsAgree(t.items, "built");
    // The steps build on one another and run in this order. tops[3] is deleted in the fourth, so
    // no later step may use it, and the child hidden in the second is the one the last step
    // deletes.
    const std::vector<std::pair<std::string, std::function<void()>>> steps = {
        {"collapse a top item", [&] { tops[1]->Collapse(false); }},
        {"hide a child", [&] { tops[2]->GetChild(1)->SetHidden(true); }},
        {"collapse a child", [&] { tops[4]->GetChild(0)->Collapse(false); }},
        {"delete an open subtree", [&] { tops[3]->Delete(); }},
        {"clear the children of an item", [&] { tops[0]->GetChild(2)->Clear(); }},
        {"insert before the first", [&] { t.items.AddFirst(tops[0], "new"); }},
        {"move a subtree to the end", [&] { tops[2]->MoveTo(nullptr); }},
        {"expand again", [&] { tops[1]->Expand(false); }},
        {"hide a top item", [&] { tops[5]->SetHidden(true); }},
        {"delete a hidden child", [&] { tops[2]->GetChild(1)->Delete(); }},
    };
    for (const auto& [step, change] : steps) {
        change();
        // Shape is called for the checks it makes on the flat list; that the text is not empty
        // matters little.
        EXPECT_EQ(Shape(t).empty(), false);
        ExpectRowsAgree(t.items, step);
    }
}

// A level wider than where the children's counts are kept in blocks:
// positions found through the blocks must agree with a walk after inserts,
// deletions, moves and a sort anywhere on it, and with blocks that grew
// past their size and split.
TEST(McTreeItems, PositionsOnAWideLevelFollowEveryChange) {
    FakeTree t;
    t.host.options.FilteredVisibility = true;
    // Zeros pad the number to five digits, so sorting by text gives the order of the numbers: 14
    // becomes Ω00014. The number must not have more than five digits, or the padding length would
    // wrap around.
    auto name = [](int32_t i) {
        std::string digits = std::to_string(i);
        return "Ω" + std::string(5 - digits.size(), '0') + digits;
    };
    // Goes 300 items past the width where blocks are used. The even numbers leave the odd ones to
    // items inserted later, so the sort has to mix the two.
    for (int32_t i = 0; i < TMcChildSums::kWide + 300; ++i) {
        TMcTreeItem* top = t.items.AddChild(nullptr, name(i * 2));
        // One item in 97 gets three children and is expanded, so it takes four rows instead of one
        // and row numbers differ from child positions.
        if (i % 97 != 0) continue;
        for (int32_t k = 0; k < 3; ++k) t.items.AddChild(top, name(i * 2) + "ж" + std::to_string(k));
        top->Expand(false);
    }
    ExpectRowsAgree(t.items, "built");
    TMcTreeItem* root = t.items.Root();
    const std::vector<std::pair<std::string, std::function<void()>>> steps = {
        {"a run inserted at the front", [&] {
             for (int32_t i = 0; i < 700; ++i) t.items.InsertItem(i, nullptr)->SetText(name(i * 2 + 1));
         }},
        {"deleted from the middle", [&] {
             // The index stays at 900 because each deletion brings the next item there; this
             // removes 600 neighbours in a row.
             for (int32_t i = 0; i < 600; ++i) root->GetChild(900)->Delete();
         }},
        {"a run inserted in the middle, each before the last", [&] {
             // Each new item pushes the earlier ones back, so the run ends up in reverse order,
             // while the next step advances its index and keeps the order.
             for (int32_t i = 0; i < 300; ++i) t.items.InsertItem(800, nullptr)->SetText(name(i * 2 + 1) + "ł");
         }},
        {"a run inserted in the middle, one after another", [&] {
             for (int32_t i = 0; i < 300; ++i) t.items.InsertItem(1200 + i, nullptr)->SetText(name(i * 2 + 1) + "ψ");
         }},
        {"deleted from the front", [&] {
             for (int32_t i = 0; i < 400; ++i) root->GetChild(0)->Delete();
         }},
        {"collapsed and hidden in the middle", [&] {
             root->GetChild(root->GetChildCount() / 2)->GetTopParent()->Collapse(false);
             for (int32_t i = 0; i < root->GetChildCount(); ++i) {
                 // Takes the first item with children past place 1000 and hides its neighbour as
                 // well, so one stretch loses rows in both ways.
                 if (root->GetChild(i)->HasChildren() && i > 1000) {
                     root->GetChild(i)->Collapse(false);
                     root->GetChild(i - 1)->SetHidden(true);
                     break;
                 }
             }
         }},
        {"a subtree moved from the end to the front", [&] {
             // Searched from the back, so the item taken has its children and its rows far from
             // place 0, where it goes.
             for (int32_t i = root->GetChildCount() - 1; i >= 0; --i) {
                 if (root->GetChild(i)->HasChildren()) {
                     root->GetChild(i)->MoveToIns(nullptr, 0);
                     break;
                 }
             }
         }},
        {"sorted", [&] { root->Sort(false); }},
        {"filtering ended", [&] {
             t.host.options.FilteredVisibility = false;
             // The kept counts were made with hidden items left out. They have to be counted again
             // after the option changes, or the hidden rows would stay missing.
             t.items.RecountRows();
         }},
    };
    for (const auto& [step, change] : steps) {
        change();
        EXPECT_FALSE(Shape(t).empty()) << step;
        ExpectRowsAgree(t.items, step);
        EXPECT_EQ(t.items.ShownRowCount(), static_cast<int32_t>(ShownByWalk(t.items).size())) << step;
    }
}

TEST(McTreeItems, DeletingASubtreeFreesItsItemsAndKeepsTheOthersInPlace) {
    Sample t;
    t.host.options.MultiSelect = true;
    TMcTreeItem* C = t.items.Add(t.B, "C");
    // Selected in an order unlike that of the tree, with B1 and C between items of A's subtree.
    // After the deletion these two must close up without changing places.
    for (TMcTreeItem* item : {t.A1, t.B1, t.A, C, t.A2}) item->SetSelected(true);
    t.host.log.clear();
    t.A->Delete();
    EXPECT_EQ(Shape(t), "B(B1) C");
    EXPECT_EQ(t.host.log, (std::vector<std::string>{"selected A2", "forget A2", "deletion A2", "selected A1", "forget A1",
                                                    "deletion A1", "selected A", "forget A", "deletion A"}))
        << "each item is let go of, the deepest last child first";
    EXPECT_EQ(t.host.SelectedItemCount(), 2);
    EXPECT_EQ(t.host.SelectedList()->At(0), t.B1) << "the selected list keeps its order";
    EXPECT_EQ(t.host.SelectedList()->At(1), C);
    // B, B1 and C remain, so C moves from absolute index 5 to 2.
    EXPECT_EQ(C->GetAbsIndex(), 2);
    EXPECT_EQ(C->GetPrevSibling(), t.B);
}

// A batch lets go of places in the selected list and drops them at its end:
// few at once leave the rest where they were, many at once tell every item
// its new place; an item selected again stands once, in its new place.
TEST(McTreeItems, SelectionBatchDropsTheFewOrManyPlacesItLetGo) {
    FakeTree t;
    t.host.options.MultiSelect = true;
    std::vector<TMcTreeItem*> items, order;  // in the tree, in the selected list
    for (int32_t i = 0; i < 300; ++i) {
        items.push_back(t.items.AddChild(nullptr, "ł" + std::to_string(i)));
        items.back()->SetSelected(true);
    }
    // The expected selected list, kept by the test beside the real one and carried over into the
    // second round.
    order = items;
    // Each entry is the range deselected, end not included, and one item of it that is selected
    // again: first 3 of 300 places, then 100 of 298.
    for (const auto& [from, to, again] : {std::tuple{10, 13, 11}, std::tuple{100, 200, 150}}) {
        TMcTreeItem* reselected = items[static_cast<size_t>(again)];
        const int32_t before = t.host.SelectedList()->Count();
        {
            // The inner block ends the batch: its destructor drops the places let go, so the
            // checks inside see the list before that and those after it see the result.
            TMcTreeItems::SelectionBatch batch(&t.items);
            for (int32_t i = from; i < to; ++i) items[static_cast<size_t>(i)]->SetSelected(false);
            reselected->SetSelected(true);
            // Selecting the item again does not bring its old place back, so the number let go
            // stays at the full range.
            EXPECT_EQ(t.items.DeferredDeselections(), to - from);
            // The one more is the item selected again, which stands at the end while its old place
            // is still there. The first round goes from 300 to 301 and ends at 300 - 3 + 1 = 298.
            EXPECT_EQ(t.host.SelectedList()->Count(), before + 1) << "nothing leaves while it runs";
        }
        // The reselected item is selected now, so it has to be named here to remove its old place
        // before it is added at the end.
        std::erase_if(order, [&](TMcTreeItem* item) { return !item->GetSelected() || item == reselected; });
        order.push_back(reselected);
        const TMcItemList& list = *t.host.SelectedList();
        // Stops the test on a wrong length, because the loop below reads order at the same places.
        ASSERT_EQ(list.Count(), static_cast<int32_t>(order.size())) << from;
        for (int32_t i = 0; i < list.Count(); ++i) {
            EXPECT_EQ(list.At(i), order[static_cast<size_t>(i)]) << from << ", place " << i;
            // Items remember their own place in the list, and it has to follow when places before
            // them are dropped.
            EXPECT_EQ(list.At(i)->SelectedListIndex(), i) << from << ", place " << i;
        }
    }
}

// Unselecting everything at once moves the collection to its next selection
// generation; marks of an earlier one count as cleared, also when the
// generation comes round to where it started.
TEST(McTreeItems, MarksOfAnEarlierSelectionGenerationCountAsCleared) {
    Sample t;
    const uint16_t selectedBit = TMcTreeItem::Bit(TMcTreeItem::kSelected);
    // Empties the list and moves to the next generation without visiting the items, so their old
    // marks stay in them and must be judged by generation.
    const auto unselectAll = [&] {
        t.host.SelectedList()->Clear();
        t.items.EverythingUnselected();
    };
    const uint16_t first = t.items.SelectionGeneration();
    t.A->SetSelected(true);
    t.B->SetState(TMcTreeItem::kBold, true);
    t.B->SetSelected(true);
    unselectAll();
    EXPECT_FALSE(t.A->GetSelected() || t.B->GetSelected());
    // State() must leave the outdated selection bit out as well, so that code reading the bits
    // agrees with GetSelected().
    EXPECT_EQ(t.B->State(), TMcTreeItem::Bit(TMcTreeItem::kBold)) << "the other bits stay";
    // Marked in the second generation, while A and B carry marks of the first. The loop below
    // passes over both kinds.
    t.B1->SetSelected(true);
    // Goes on until the counter is back at its first value. The marks of A and B were made under
    // that very number, so comparing numbers alone would make them count again.
    do unselectAll();
    while (t.items.SelectionGeneration() != first);
    for (TMcTreeItem* item : {t.A, t.B, t.B1}) {
        EXPECT_FALSE(item->GetSelected()) << item->Text() << " from a generation as old as the current one";
        EXPECT_FALSE(item->GetState(TMcTreeItem::kSelected)) << item->Text();
        EXPECT_EQ(item->State() & selectedBit, 0) << item->Text();
    }
    // A mark made now must count, which shows that the checks above do not pass simply because
    // selecting has stopped working.
    t.A2->SetSelected(true);
    EXPECT_TRUE(t.A2->GetSelected() && t.A2->GetState(TMcTreeItem::kSelected));

    // This item is marked while it belongs to no parent, and the generation moves on before it
    // joins, so its mark must not be judged by the generation it was made in.
    TMcTreeItem* loose = t.items.CreateItem();
    loose->SetSelectedMark(true);
    unselectAll();
    t.A->AddChildItem(loose);
    EXPECT_TRUE(loose->GetSelected()) << "an item marked before it joins the collection keeps its mark";

    t.host.log.clear();
    // B and B1 were selected in earlier generations. A "selected" entry for either would mean that
    // the deletion took an outdated mark as real.
    t.B->Delete();
    EXPECT_EQ(t.host.log, (std::vector<std::string>{"forget B1", "deletion B1", "forget B", "deletion B"}))
        << "an item whose mark counts as cleared is not unselected again";
}

// Also inside an update bracket, where a wide list of all items only marks
// the places of items deleted far from where it changed last.
TEST(McTreeItems, ADeletionBrokenOffByItsEventLeavesAConsistentTree) {
    for (const bool marking : {false, true}) {
        Sample t;
        TMcTreeItem* C = t.items.Add(t.B, "C");
        std::vector<TMcTreeItem*> wide;
        if (marking) {
            for (int i = 0; i < 6000; ++i) wide.push_back(t.items.AddChild(C, "Ж" + std::to_string(i)));
            t.host.SetUpdating(true);
            wide[100]->Delete();  // far from the end, where the list changed last
            // Keeps the vector in step with the tree; its size is used for the count at the end.
            wide.erase(wide.begin() + 100);
            // Without this the second round could run on an ordinary list and test nothing new.
            ASSERT_TRUE(t.host.AllItems().Marking());
        }
        // The host throws in the deletion event of this item. Deleting A reaches A2 first, so A2
        // is gone by then, while A1 and A must stay.
        t.host.failingDeletion = "A1";
        EXPECT_THROW(t.A->Delete(), EMcTreeError);
        // Shape checks every item's position too.
        EXPECT_EQ(Shape(t).substr(0, 13), "A(A1) B(B1) C") << "what was deleted before the failure is gone, nothing else";
        // A, A1, B and B1 stand before it, so the place of A2 is closed up even while places are
        // only being marked.
        EXPECT_EQ(C->GetAbsIndex(), 4);
        if (marking) t.host.SetUpdating(false);
        // The five are A, A1, B, B1 and C; closing the bracket must not change how many items
        // there are.
        EXPECT_EQ(t.items.GetCount(), 5 + static_cast<int32_t>(wide.size()));
        // Otherwise Clear would come upon A1 and fail in the same way.
        t.host.failingDeletion.clear();
        t.items.Clear();
        EXPECT_EQ(t.items.GetCount(), 0);
    }
}
