// The tree's focus and selection by calls: changing the focus with its
// events, ranges over collapsed and hidden items, the selection order,
// AutoExpand, bringing items into view and the text outline.
#include "TreeTesting.h"

#include "foundation/LittleEndian.h"
#include "foundation/Stream.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <random>
#include <string>
#include <vector>

// Both handlers write to one list, which is compared only after the second call. That pins the
// order (OnChanging before OnItemFocused) and also shows that focusing the item that already has
// the focus raises neither event.
TEST(McTreeSelection, ChangingTheFocus) {
    TreeWindow w;
    w.Build({"a", "b", "c"});
    std::vector<std::string> events;
    bool allow = true;
    w.tree->OnChanging = [&](TCustomMcTree&, TMcTreeItem* item, bool& allowChange) {
        events.push_back("changing " + item->Text());
        // The handler answers with whatever allow holds at the time of the call, so the test can
        // switch from granting to refusing without installing another handler.
        allowChange = allow;
    };
    w.tree->OnItemFocused = [&](TCustomMcTree& t) { events.push_back("focused " + t.FocusedItem()->Text()); };
    EXPECT_TRUE(w.tree->ChangeFocus(w.Find("a"), false, false));
    EXPECT_FALSE(w.tree->ChangeFocus(w.Find("a"), false, false)) << "already focused";
    EXPECT_EQ(events, (std::vector<std::string>{"changing a", "focused a"}));
    allow = false;
    EXPECT_FALSE(w.tree->ChangeFocus(w.Find("b"), false, false));
    EXPECT_EQ(w.Focused(), "a") << "refused";
    // The true in second place is the only difference from the refused call before it, and allow
    // is still false. The focus therefore moves against the handler's answer.
    EXPECT_TRUE(w.tree->ChangeFocus(w.Find("b"), true, false));
    EXPECT_EQ(w.Focused(), "b") << "forced";
    EXPECT_TRUE(w.Find("b")->Focused());
    EXPECT_FALSE(w.Find("a")->Focused());
}

TEST(McTreeSelection, RangesAndWalks) {
    TreeWindow w;
    // In these outlines two leading blanks mean one level down, and a trailing "-" marks a
    // collapsed item and is not part of its name. So b1 and b2 exist but have no rows.
    w.Build({"a", "b-", "  b1", "  b2", "c", "d"});
    w.tree->SelectItemRange(w.Find("a"), w.Find("c"));
    EXPECT_EQ(w.Selected(), "a b b1 b2 c") << "a range takes the collapsed children along";
    w.tree->UnselectItems(true);
    EXPECT_EQ(w.Selected(), "");
    w.tree->SelectItems(false);
    EXPECT_EQ(w.Selected(), "a b c d") << "the shown items only";
    // The argument true takes in the items without rows. Before the call a, b, c and d are
    // selected and b1 and b2 are not; each mark is turned round, which leaves just b1 and b2.
    w.tree->InvertItems(true);
    EXPECT_EQ(w.Selected(), "b1 b2");
    w.tree->SelectAllItems();
    EXPECT_EQ(w.Selected(), "a b b1 b2 c d");

    w.tree->UnselectItems(true);
    // The items are selected in an order that differs from the tree's a, b, c. A walk in tree
    // order would give "abc" and fail the check for "cab".
    for (const char* text : {"c", "a", "b"}) w.Find(text)->SetSelected(true);
    std::string order;
    for (TMcTreeItem* i = w.tree->NextSelectedItem(nullptr); i; i = w.tree->NextSelectedItem(i)) order += i->Text();
    EXPECT_EQ(order, "cab") << "in the order of selection";

    // The hidden mark is set with filtering switched on, so c loses its row while staying in the
    // tree. UnselectShownItems goes by rows and so passes it over.
    w.tree->SetFilteredVisibility(true);
    w.Find("c")->SetHidden(true);
    w.tree->UnselectShownItems();
    EXPECT_EQ(w.Selected(), "c") << "hidden items stay selected";
}

// With multiple selection off, the selection is the focused item alone, and the walk must still
// work on it: it gives the one item and then null. Switching multiple selection on again has to
// keep that item as an ordinary selection with a count of 1.
TEST(McTreeSelection, SingleSelectionFollowsTheFocus) {
    TreeWindow w;
    w.Build({"a", "b"});
    w.tree->SetFocusedItem(w.Find("a"));
    w.tree->SetMultiSelect(false);
    EXPECT_EQ(w.Selected(), "a");
    w.tree->SetFocusedItem(w.Find("b"));
    EXPECT_EQ(w.Selected(), "b");
    EXPECT_EQ(w.tree->NextSelectedItem(nullptr), w.Find("b"));
    EXPECT_EQ(w.tree->NextSelectedItem(w.Find("b")), nullptr);
    w.tree->SetMultiSelect(true);
    EXPECT_EQ(w.Selected(), "b");
    EXPECT_EQ(w.tree->SelectedItemCount(), 1);
}

TEST(McTreeSelection, AutoExpandFollowsTheFocus) {
    TreeWindow w;
    w.Build({"A", "  a1", "B-", "  b1"});
    // This option is set first so that SetAutoExpand has something to switch off. The check after
    // it would prove nothing if MoveFocusOnCollapse had never been on.
    w.tree->SetMoveFocusOnCollapse(true);
    w.tree->SetAutoExpand(true);
    EXPECT_FALSE(w.tree->Options().MoveFocusOnCollapse) << "the two exclude each other";
    // Focusing a1 first makes A the branch in use. Moving on to B then has a branch to close as
    // well as one to open.
    w.tree->SetFocusedItem(w.Find("a1"));
    w.tree->SetFocusedItem(w.Find("B"));
    EXPECT_FALSE(w.Find("A")->Expanded()) << "the old branch closes";
    EXPECT_TRUE(w.Find("B")->Expanded()) << "the new item opens";
}

TEST(McTreeSelection, BringingItemsIntoView) {
    TreeWindow w(204, 4 + 17 * 3 + 5);  // three rows and a cut-off fourth
    w.Build({"a", "b", "c", "d", "e", "f-", "  f1"});
    w.tree->SetFocusedItem(w.Find("d"));
    // At 17 pixels a row, the 60 pixels of height hold rows 0 to 2 whole and five pixels of d at
    // index 3. With top index 1 the whole rows are b, c and d, so one step is enough.
    EXPECT_EQ(w.tree->TopIndex(), 1) << "focusing the cut-off last row scrolls by one";
    w.tree->MakeItemVisible(w.Find("f1"));
    EXPECT_TRUE(w.Find("f")->Expanded());
    // With f expanded there are seven rows, a to f1. Three fit whole, so the largest top index is
    // 7 - 3 = 4, which is e. Making f1 visible goes to that end and not beyond it.
    EXPECT_EQ(w.Rows().substr(0, 2), "e ") << "as far as the top index goes";
    w.tree->ScrollItemToTop(w.Find("b"));
    EXPECT_EQ(w.tree->FirstShownItem(), w.Find("b"));
    EXPECT_THROW(w.tree->ScrollItemToTop(nullptr), EMcTreeError);
    EXPECT_THROW(w.View().EditItem(nullptr, -1), EMcTreeError);
}

TEST(McTreeSelection, WritesTheOutline) {
    TreeWindow w;
    w.Build({"A", "  B", "    C", "D"});
    TMemoryStream stream;
    w.tree->WriteOutline(stream);
    // The outline is written with one blank for each level and CR LF after every line, the last
    // one included. The two blanks a level belong only to the lines given to Build.
    EXPECT_EQ(std::string(stream.Bytes().begin(), stream.Bytes().end()), "A\r\n B\r\n  C\r\nD\r\n");
}

TEST(McTreeSelection, UnselectingManyItemsKeepsCountAndOrderTrue) {
    TreeWindow w;
    w.Build(Flat(300));
    w.tree->SelectAllItems();
    // Letting i7 go and selecting it again moves it from its place in the tree's order to the end
    // of the selection order. The bulk unselecting then meets a selection list that differs from
    // the tree order. No handler is installed yet, so these two changes are not counted.
    w.Find("i7")->SetSelected(false);
    w.Find("i7")->SetSelected(true);
    std::vector<int32_t> counts;
    // The handler reads the selection while the bulk unselecting is still under way. Count, copy
    // and walk must agree at each event, so an item has to be out of all three before its event is
    // raised.
    w.tree->OnItemSelectedChange = [&](TCustomMcTree& t, TMcTreeItem* item) {
        counts.push_back(t.SelectedItemCount());
        TMcItemList copy;
        t.CopySelectionTo(copy);
        EXPECT_EQ(copy.Count(), t.SelectedItemCount()) << "the copy holds the selected items only";
        int32_t walked = 0;
        for (TMcTreeItem* i = t.NextSelectedItem(nullptr); i; i = t.NextSelectedItem(i)) ++walked;
        EXPECT_EQ(walked, t.SelectedItemCount()) << "the walk meets each selected item once";
        // A handler that takes one item back while the others go.
        if (item->Text() == "i150") w.Find("i3")->SetSelected(true);
    };
    w.tree->SetFilteredVisibility(true);
    w.Find("i5")->SetHidden(true);
    w.tree->UnselectShownItems();
    // 299 shown items are let go, and i3 is selected once more from inside the handler, which
    // raises an event of its own: 299 + 1 = 300. The hidden i5 raises none.
    ASSERT_EQ(counts.size(), 300u);
    EXPECT_EQ(counts.front(), 299);
    EXPECT_EQ(counts.back(), 2);
    int32_t rises = 0;
    for (size_t i = 1; i < counts.size(); ++i) {
        EXPECT_EQ(std::abs(counts[i - 1] - counts[i]), 1) << "each event sees its own change, at " << i;
        // A rise can come only from the handler selecting i3 again. Exactly one rise shows that i3
        // had already gone when i150 went, and that the running operation did not lose or repeat
        // the nested change.
        rises += counts[i] > counts[i - 1];
    }
    EXPECT_EQ(rises, 1) << "the item taken back counts once";
    EXPECT_EQ(w.tree->SelectedItemCount(), 2);
    std::string order;
    for (TMcTreeItem* i = w.tree->NextSelectedItem(nullptr); i; i = w.tree->NextSelectedItem(i)) order += i->Text() + " ";
    EXPECT_EQ(order, "i5 i3 ") << "the hidden item keeps its place, the taken-back one comes after it";
    // With the handler gone, the last call unselects without a listener. The argument true also
    // reaches i5, which is hidden and which UnselectShownItems had left selected.
    w.tree->OnItemSelectedChange = nullptr;
    w.tree->UnselectItems(true);
    EXPECT_EQ(w.tree->SelectedItemCount(), 0);
    EXPECT_EQ(w.tree->NextSelectedItem(nullptr), nullptr);
}

// Without a listener to single changes, unselecting everything takes a
// shorter way; it must end where the way with the events ends.
TEST(McTreeSelection, UnselectingEverythingEndsAlikeWithAndWithoutAListener) {
    struct End {
        std::vector<uint16_t> states;
        int32_t count;
        // The window, and the tree in it, are gone by the time an End is read. This pointer may
        // therefore only be compared with null, and the anchor is kept as text for the same
        // reason.
        TMcTreeItem* next;
        std::string anchor;
        int32_t events;
    };
    const auto unselect = [](bool listening, const std::string& anchor) {
        TreeWindow w;
        w.Build({"Ż", "  ż1", "  ż2", "Ψ-", "  ψ1", "Ф"});
        // The outline has 6 items and these 40 children make 46. All are selected and then Ψ is
        // let go, which leaves the 45 selected items that the event count is checked against.
        for (int i = 0; i < 40; ++i) w.Items().AddChild(w.Find("Ф"), "ф" + std::to_string(i));
        w.tree->SelectItems(true);
        w.Find("Ψ")->SetSelected(false);
        w.View().SetAnchorItem(w.Find(anchor));
        int32_t events = 0;
        if (listening) w.tree->OnItemSelectedChange = [&](TCustomMcTree&, TMcTreeItem*) { ++events; };
        w.tree->UnselectItems(true);
        End end{{}, w.tree->SelectedItemCount(), w.tree->NextSelectedItem(nullptr),
                w.View().AnchorItem() ? w.View().AnchorItem()->Text() : "-", events};
        // The states are collected before ф7 is selected again, so they show what UnselectItems
        // alone left behind.
        for (TMcTreeItem* item : w.tree->AllItems()) end.states.push_back(item->State());
        w.tree->OnItemSelectedChange = nullptr;
        // The list takes new selections as before.
        w.Find("ф7")->SetSelected(true);
        EXPECT_EQ(w.tree->NextSelectedItem(nullptr), w.Find("ф7"));
        EXPECT_EQ(w.tree->SelectedItemCount(), 1);
        return end;
    };
    // ψ1 is selected when everything is let go and Ψ is not, so the two rounds cover both fates of
    // an anchor.
    for (const std::string anchor : {"ψ1", "Ψ"}) {
        const End heard = unselect(true, anchor), quiet = unselect(false, anchor);
        EXPECT_EQ(heard.events, 45) << "every selected item had its event";
        EXPECT_EQ(quiet.states, heard.states) << anchor;
        // Comparing the two runs would not notice a selected bit that both had left standing, so
        // the bit is checked here on its own.
        for (uint16_t state : quiet.states) EXPECT_EQ(state & TMcTreeItem::Bit(TMcTreeItem::kSelected), 0) << anchor;
        EXPECT_EQ(quiet.count, 0);
        EXPECT_EQ(quiet.next, nullptr);
        EXPECT_EQ(quiet.anchor, heard.anchor) << anchor;
    }
    EXPECT_EQ(unselect(false, "ψ1").anchor, "-") << "a selected anchor goes with its selection";
    EXPECT_EQ(unselect(false, "Ψ").anchor, "Ψ") << "an anchor that was not selected stays";
}

namespace {

// What a tree answers about its selection: the selected items in tree order,
// in the order of the selection walk and in a copy, the count, every item's
// text and state set, and the tree's stream. Every reader of an item's
// selected marks must agree with GetSelected.
struct SelectionView {
    std::string selected, walked, copied;
    int32_t count = 0;
    std::string states;
    // Stays empty when ViewOf is told to leave the stream out, so two such views compare equal
    // here and differ only by the other members.
    std::vector<uint8_t> stream;
    bool operator==(const SelectionView&) const = default;
};

// With the tree's stream, whose writing takes the focus away and gives it
// back (a change of the selection of its own).
SelectionView ViewOf(TMcTree& tree, bool withStream = true, bool withRecords = true) {
    const uint16_t bit = TMcTreeItem::Bit(TMcTreeItem::kSelected);
    SelectionView v;
    for (TMcTreeItem* item : tree.AllItems()) {
        const bool selected = item->GetSelected();
        EXPECT_EQ(item->GetState(TMcTreeItem::kSelected), selected) << item->Text();
        EXPECT_EQ((item->State() & bit) != 0, selected) << item->Text();
        // The stored record is only checked against the item and adds nothing to the returned
        // view, so views taken with and without records can be compared with each other.
        if (withRecords) {
            TMemoryStream record;
            item->SaveToStream(record);
            // The four bytes at offset 4 hold the length of a block that starts at offset 8, and
            // the state follows that block. With a length of 5 the two state bytes begin at 8 + 5
            // = 13.
            const size_t state = 8 + GetLittleEndian(record.Bytes().data() + 4, 4);
            EXPECT_EQ(GetLittleEndian(record.Bytes().data() + state, 2), item->State()) << item->Text() << " as stored";
        }
        if (selected) v.selected += item->Text() + " ";
        v.states += item->Text() + ":" + std::to_string(item->State()) + " ";
    }
    for (TMcTreeItem* i = tree.NextSelectedItem(nullptr); i; i = tree.NextSelectedItem(i)) v.walked += i->Text() + " ";
    TMcItemList copy;
    tree.CopySelectionTo(copy);
    for (TMcTreeItem* item : copy) v.copied += item->Text() + " ";
    EXPECT_EQ(v.copied, v.walked);
    v.count = tree.SelectedItemCount();
    // Callers that go on working with the tree leave here, because writing the stream would
    // disturb the focus and selection their next step starts from. For the others the stream comes
    // last, after the rest of the view has been read.
    if (!withStream) return v;
    TMemoryStream stream;
    tree.Items().SaveToStream(stream);
    v.stream = stream.Bytes();
    return v;
}

// A flat outline of numbered items named after the three words by turns;
// the one numbered every / 2 + 1, and every `every`-th after it, holds one
// collapsed child.
std::vector<std::string> Outline(int count, const std::array<const char*, 3>& words, int every, const char* child) {
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        // With every = 7 the remainder looked for is 7 / 2 + 1 = 4, so 4, 11, 18 and 25 are
        // folders among 30 items. A value of every below 3 would give no folder, because the
        // remainder could not be reached.
        const bool folder = i % every == every / 2 + 1;
        lines.push_back(words[static_cast<size_t>(i % 3)] + n + (folder ? "-" : ""));
        if (folder) lines.push_back(std::string("  ") + child + n);
    }
    return lines;
}

}  // namespace

// Without a listener, unselecting everything leaves the items' marks to count
// as cleared instead of clearing them; whatever follows must see what the
// way with the events leaves: selecting again, a batch that unselects and
// selects, the stream, copies, a second select-all.
// Shift ranges with keys and the mouse, forwards and backwards, across the
// anchor, into and out of the range, over disabled items and collapsed
// folders, a range made one way moved the other: a tree that only changes what differs from the last range (no
// listener) must end each step with what a tree that unselects everything
// and selects the range again (a listener) ends with; the steps marked quick
// must not have unselected everything.
TEST(McTreeSelection, ShiftRangesChangeOnlyWhatDiffersAndEndAsTheStepsDo) {
    const std::vector<std::string> lines = Outline(30, {"Łąka", "Ψάρι", "Щука"}, 7, "ćma");
    struct Step {
        std::string what;
        // True demands that the step leaves the selection generation of the tree without a
        // listener unchanged. False demands nothing: such a step is only compared in its result.
        bool quick;
        std::function<void(TreeWindow&)> act;
    };
    const auto key = [](int k, Qt::KeyboardModifiers m = Qt::ShiftModifier) {
        // The key and the modifiers are captured by value because the step runs long after this
        // helper has returned.
        return [k, m](TreeWindow& w) { w.Key(k, m); };
    };
    const auto click = [](const char* text, Qt::KeyboardModifiers m = Qt::ShiftModifier) {
        return [text, m](TreeWindow& w) {
            // The point is looked up in each window when the step runs, not when the table is
            // built, so it fits the rows as they are at that moment.
            const QPoint p = w.RowPoint(text);
            SendMouse(&w.View(), QEvent::MouseButtonPress, p, Qt::LeftButton, m);
            SendMouse(&w.View(), QEvent::MouseButtonRelease, p, Qt::LeftButton, m);
        };
    };
    // The order is part of the test: each step starts from the anchor, focus and range the one
    // before it left. The steps marked quick keep the range on one side of its anchor. The first
    // range after a plain click, a crossing of the anchor and the first range after an item was
    // disabled are not marked. For example, with the anchor on Łąka9, going from Ψάρι13 to Щука20
    // only has to add what lies after Ψάρι13 down to Щука20.
    const std::vector<Step> steps = {
        {"a plain click sets the anchor", false, click("Łąka9", Qt::NoModifier)},
        {"Shift+Down", false, key(Qt::Key_Down)},
        {"Shift+Down again", true, key(Qt::Key_Down)},
        {"Shift+End", true, key(Qt::Key_End)},
        {"Shift+Up", true, key(Qt::Key_Up)},
        {"Shift+Page Up, across the anchor to the top", false, key(Qt::Key_PageUp)},
        {"Shift+Down, backwards", true, key(Qt::Key_Down)},
        {"Shift+Down again, backwards", true, key(Qt::Key_Down)},
        {"Shift+Up, backwards", true, key(Qt::Key_Up)},
        {"Shift+click below, the mouse's way", false, click("Ψάρι13")},
        {"Shift+click further down", true, click("Щука20")},
        {"Shift+Down after a range made with the mouse", true, key(Qt::Key_Down)},
        {"Shift+Up after it", true, key(Qt::Key_Up)},
        {"Shift+click inside the range", true, click("Łąka15")},
        {"Shift+click above the anchor", false, click("Ψάρι4")},
        {"Shift+click further up", true, click("Łąka0")},
        {"Shift+click inside, backwards", true, click("Щука2")},
        {"Shift+Down after a range made upwards with the mouse", true, key(Qt::Key_Down)},
        {"Shift+click after the keys, upwards", true, click("Ψάρι1")},
        {"Shift+Down after the mouse again", true, key(Qt::Key_Down)},
        {"Shift+click on a selected item after the keys, upwards", true, click("Щука5")},
        {"an item in the range disabled", false, [](TreeWindow& w) { w.Find("Ψάρι7")->SetEnabled(false); }},
        {"Shift+click after it", false, click("Łąka3")},
        {"Shift+click beyond the disabled one", true, click("Щука8")},
        {"Shift+Down onto the anchor", false, key(Qt::Key_Down)},
        {"Shift+Down past the anchor", false, key(Qt::Key_Down)},
        {"Ctrl+Shift+Down is Shift+Down", true, key(Qt::Key_Down, Qt::ShiftModifier | Qt::ControlModifier)},
        {"a plain click for a new focus", false, click("Łąka12", Qt::NoModifier)},
        {"an unselected anchor set by a call", false, [](TreeWindow& w) { w.tree->SetSelectedItem(w.Find("Щука14")); }},
        {"Shift+Down from it", false, key(Qt::Key_Down)},
        {"Shift+Up, the anchor left out", true, key(Qt::Key_Up)},
        {"Shift+click after keys that left the anchor out", true, click("Ψάρι10")},
        {"Shift+Up after that", true, key(Qt::Key_Up)},
        {"a plain click again", false, click("Ψάρι22", Qt::NoModifier)},
    };
    TreeWindow heard(204, 794), quiet(204, 794);
    int32_t events = 0;
    for (TreeWindow* w : {&heard, &quiet}) {
        w->Build(lines);
        w->Find("Ψάρι10")->SetEnabled(false);
    }
    heard.tree->OnItemSelectedChange = [&](TCustomMcTree&, TMcTreeItem*) { ++events; };
    // The outline has 34 lines, 4 of them collapsed children, so 30 rows are expected and at least
    // 29 demanded. With that many rows in view, the clicks find their items without scrolling.
    ASSERT_GE(heard.View().Rows().Count(), static_cast<int32_t>(lines.size()) - 5);
    for (const Step& step : steps) {
        step.act(heard);
        // Read from the quiet tree directly before its own step, so that a difference afterwards
        // can come from this step alone.
        const uint16_t generation = quiet.Items().SelectionGeneration();
        step.act(quiet);
        // The views are taken without the stream, since saving moves the focus away and back and
        // the next step depends on it. The stream is compared once, after the last step.
        EXPECT_EQ(ViewOf(*quiet.tree, false), ViewOf(*heard.tree, false)) << step.what;
        EXPECT_EQ(quiet.Focused(), heard.Focused()) << step.what;
        EXPECT_EQ(quiet.View().AnchorItem() ? quiet.View().AnchorItem()->Text() : "-",
                  heard.View().AnchorItem() ? heard.View().AnchorItem()->Text() : "-")
            << step.what;
        if (step.quick) EXPECT_EQ(quiet.Items().SelectionGeneration(), generation) << step.what << " went the long way";
    }
    // Shows that the listener was really called. Otherwise the loop might have compared two trees
    // that went the same way.
    EXPECT_GT(events, 0);
    EXPECT_EQ(ViewOf(*quiet.tree), ViewOf(*heard.tree));
}

// Random clicks and keys, plain, with Shift and with Ctrl, on rows
// anywhere: the tree that changes only what differs from the last range
// ends every step as the one that unselects everything and selects the
// range again.
TEST(McTreeSelection, RandomRangesOfKeysAndMouseEndAsTheStepsDo) {
    const std::vector<std::string> lines = Outline(40, {"Żaba", "Ωμέγα", "Ёж"}, 9, "中文");
    // At 17 pixels a row only about ten of the 40 top-level rows fit, so unlike in the test with
    // fixed steps, keys and ranges here also scroll the view.
    TreeWindow heard(204, 174), quiet(204, 174);
    for (TreeWindow* w : {&heard, &quiet}) {
        w->Build(lines);
        w->Find("Ωμέγα13")->SetEnabled(false);
    }
    // An empty handler is enough: its mere presence makes this tree take the way with single
    // events.
    heard.tree->OnItemSelectedChange = [](TCustomMcTree&, TMcTreeItem*) {};
    std::mt19937 random(5);
    // Shift stands here three times, so about three steps in five extend a range, while the plain
    // and Ctrl steps keep moving the anchor and breaking up the selection.
    const Qt::KeyboardModifiers modifiers[] = {Qt::NoModifier, Qt::ShiftModifier, Qt::ShiftModifier,
                                               Qt::ShiftModifier, Qt::ControlModifier};
    const int keys[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End};
    int quickSteps = 0;
    for (int step = 0; step < 300; ++step) {
        const Qt::KeyboardModifiers m = modifiers[random() % 5];
        const uint16_t generation = quiet.Items().SelectionGeneration();
        std::string what;
        // Each random number is drawn once, outside the loops over the windows, so both trees get
        // the same input. Drawing inside those loops would send them apart.
        if (random() % 2) {
            const int k = keys[random() % 6];
            what = "key " + std::to_string(k);
            for (TreeWindow* w : {&heard, &quiet}) w->Key(k, m);
        } else {
            const int32_t row = static_cast<int32_t>(random() % 9);
            what = "click on row " + std::to_string(row);
            for (TreeWindow* w : {&heard, &quiet}) {
                // The point is a place in the view and not an item, so two trees scrolled
                // differently would be clicked on different items. With rows of 17 pixels the
                // lowest click is at 8 * 17 + 5 = 141, inside the height of 174.
                const QPoint p(60, row * w->tree->LineHeight() + 5);
                SendMouse(&w->View(), QEvent::MouseButtonPress, p, Qt::LeftButton, m);
                SendMouse(&w->View(), QEvent::MouseButtonRelease, p, Qt::LeftButton, m);
            }
        }
        what = "step " + std::to_string(step) + ", " + what + " with " + std::to_string(m.toInt());
        // Stops at the first difference, because every later step builds on this state and would
        // only repeat the failure.
        ASSERT_EQ(ViewOf(*quiet.tree, false), ViewOf(*heard.tree, false)) << what;
        ASSERT_EQ(quiet.Focused(), heard.Focused()) << what;
        ASSERT_EQ(quiet.View().AnchorItem() ? quiet.View().AnchorItem()->Text() : "-",
                  heard.View().AnchorItem() ? heard.View().AnchorItem()->Text() : "-")
            << what;
        if (m == Qt::ShiftModifier && quiet.Items().SelectionGeneration() == generation) ++quickSteps;
    }
    // Around 180 of the 300 steps use Shift. Equal results alone would also come from a tree that
    // always started over, so a minimum number of steps must have left the generation alone.
    EXPECT_GT(quickSteps, 45) << "Shift steps after a range made the other way change only what differs too";
}

namespace {

// What the selection answers: its count, then its walk and its copy as the
// numbers the items were made with (kept as their Data).
std::vector<intptr_t> Answers(TMcTree& tree) {
    // Items 3 and 1, selected in that order, give 2, 3, 1, -1, 3, 1. The items are numbered from
    // 1, so the -1 between walk and copy cannot be mistaken for one of them.
    std::vector<intptr_t> answers{tree.SelectedItemCount()};
    for (TMcTreeItem* i = tree.NextSelectedItem(nullptr); i; i = tree.NextSelectedItem(i)) {
        answers.push_back(reinterpret_cast<intptr_t>(i->Data));
    }
    TMcItemList copy;
    tree.CopySelectionTo(copy);
    answers.push_back(-1);
    for (TMcTreeItem* item : copy) answers.push_back(reinterpret_cast<intptr_t>(item->Data));
    return answers;
}

}  // namespace

// Inside an update bracket, items that leave the selected list (deleted,
// unselected, alone or with their folders) leave holes in it that the
// bracket's closing drops; whatever is asked of the selection meanwhile, and
// after, must be what a tree that closes each place at once answers (a
// listener to the list's deletions keeps it from leaving holes).
TEST(McTreeSelection, DeletingAndUnselectingInABracketAnswersAsClosingEachPlace) {
    std::vector<std::string> lines;
    for (int f = 0; f < 12; ++f) {
        lines.push_back("Katalog " + std::to_string(f));
        // The same 100 texts come back in each of the 12 folders, so a text does not identify an
        // item. That is why the items also get numbers, 1 to 1212, which are equal in both trees.
        for (int e = 0; e < 100; ++e) lines.push_back("  " + std::string(e % 2 ? "Źdźbło" : "Χαρτί") + std::to_string(e));
    }
    TreeWindow holes, closed;
    for (TreeWindow* w : {&holes, &closed}) {
        w->Build(lines);
        intptr_t made = 0;
        for (TMcTreeItem* item : w->tree->AllItems()) item->Data = reinterpret_cast<void*>(++made);
        w->tree->SelectItems(true);
    }
    // The last number given out so far. Both trees number new items from here, so it may move on
    // only after both have added theirs.
    intptr_t made = holes.tree->AllItems().Count();
    closed.tree->SelectedList()->OnDelete = [](TMcList&, void*) {};
    std::mt19937 random(3);
    // Any number is brought into range by the remainder, and trees of equal content give the
    // matching item. The tree must not be empty, since its item count is the divisor.
    const auto pick = [](TreeWindow& w, uint32_t at) {
        return w.Items().GetItem(static_cast<int32_t>(at % static_cast<uint32_t>(w.Items().GetCount())));
    };
    // Takes the item from a fresh copy of the selection, so the choice itself already depends on
    // the copy leaving out the holes. Gives null when nothing is selected.
    const auto selectedAt = [](TreeWindow& w, uint32_t n) {
        TMcItemList list;
        w.tree->CopySelectionTo(list);
        return list.Count() ? list.At(static_cast<int32_t>(n % static_cast<uint32_t>(list.Count()))) : nullptr;
    };
    for (TreeWindow* w : {&holes, &closed}) {
        w->tree->SetUpdating(true);
        // The first selected item is a folder. Its last child is deleted and its first child only
        // unselected, so both ways of leaving the list are tried inside the bracket.
        w->tree->NextSelectedItem(nullptr)->GetLastChild()->Delete();
        w->tree->NextSelectedItem(nullptr)->GetFirstChild()->SetSelected(false);
    }
    EXPECT_EQ(holes.Items().SelectedListHoles(), 2) << "the places of the deleted and of the next let go became holes";
    EXPECT_EQ(closed.Items().SelectedListHoles(), 0);
    int32_t mostHoles = 0;
    for (int step = 0; step < 200; ++step) {
        const uint32_t kind = random() % 10, n = random();
        std::string what = "step " + std::to_string(step) + " (" + std::to_string(kind) + ")";
        for (TreeWindow* w : {&holes, &closed}) {
            switch (kind) {
            case 0: pick(*w, n)->SetSelected(true); break;
            case 1: pick(*w, n)->SetSelected(false); break;
            case 2:
            case 3:
            case 4:
                // Nothing is deleted at 300 items or fewer. A folder takes its children along, and
                // without this limit 200 steps could use up the tree that pick draws from.
                if (TMcTreeItem* item = selectedAt(*w, n); item && w->Items().GetCount() > 300) item->Delete();
                break;
            case 5:
                if (TMcTreeItem* first = w->tree->NextSelectedItem(nullptr); first && w->Items().GetCount() > 300) {
                    first->Delete();
                }
                break;
            case 6:
                for (int k = 0; k < 20; ++k) {
                    // The folder is picked anew in each round while the item count grows, so the
                    // 20 items may be spread out. With n = 5000, 1000 items give place 0 and 1001
                    // items give place 996. Both trees grow alike and so choose alike.
                    TMcTreeItem* item = w->Items().AddChild(pick(*w, n)->GetTopParent(), "Ёж" + std::to_string(k));
                    item->Data = reinterpret_cast<void*>(made + k + 1);
                    item->SetSelected(k % 3 != 0);
                }
                break;
            case 7:
                // Closing and reopening the bracket drops the holes gathered so far, so later
                // steps also start from a list that has just been closed up.
                w->tree->SetUpdating(false);
                w->tree->SetUpdating(true);
                break;
            case 8:
                if (n % 20 == 0) w->tree->SelectItems(true);
                break;
            default: {
                // With nothing selected, selectedAt gives null and the walk starts at the
                // beginning, which gives null again. After the last selected item the walk ends in
                // null too, hence the check before use. For even n the step only reads.
                TMcTreeItem* item = w->tree->NextSelectedItem(selectedAt(*w, n));
                if (item && n % 2) item->SetSelected(false);
                break;
            }
            }
        }
        if (kind == 6) made += 20;
        // The question is put after every step, with the bracket still open, so the answers have
        // to be right while there are holes in the list.
        ASSERT_EQ(Answers(*holes.tree), Answers(*closed.tree)) << what;
        if (step % 25 == 0) ASSERT_EQ(ViewOf(*holes.tree, false, false), ViewOf(*closed.tree, false, false)) << what;
        mostHoles = std::max(mostHoles, holes.Items().SelectedListHoles());
    }
    // The comparisons would also pass if no holes were ever left. This makes sure that the steps
    // really ran over a list with many of them.
    EXPECT_GT(mostHoles, 20) << "brackets kept their holes";
    for (TreeWindow* w : {&holes, &closed}) w->tree->SetUpdating(false);
    EXPECT_EQ(holes.Items().SelectedListHoles(), 0);
    EXPECT_EQ(ViewOf(*holes.tree), ViewOf(*closed.tree));
    // The list's own count takes in every place, holes included, so it equals the number of
    // selected items only when the closing of the bracket has removed them all.
    EXPECT_EQ(holes.tree->SelectedList()->Count(), holes.tree->SelectedItemCount()) << "no hole is left";
}

// The same story runs once with a listener and once without, leaving eight views each. These are
// compared step by step, and the quiet run is then held against written-out values, so an error
// common to both runs shows as well.
TEST(McTreeSelection, WhatFollowsUnselectingEverythingSeesTheSameMarksWithAndWithoutAListener) {
    const auto follow = [](bool listening) {
        std::vector<SelectionView> seen;
        TreeWindow w;
        w.Build({"Łódź", "  Źródło", "  Żółw-", "    ćma", "Αθήνα", "  Ωμέγα", "  Ψάρι", "Москва", "  Ёлка", "  Щука"});
        w.Find("Ωμέγα")->SetState(TMcTreeItem::kBold, true);
        w.Find("Щука")->SetState(TMcTreeItem::kCut, true);
        int32_t events = 0;
        const auto unselectAll = [&] {
            // The listener is there only while everything is unselected. The selecting in between
            // raises no counted event, and the total stays at two rounds of 10 items, 20.
            if (listening) w.tree->OnItemSelectedChange = [&](TCustomMcTree&, TMcTreeItem*) { ++events; };
            w.tree->UnselectItems(true);
            w.tree->OnItemSelectedChange = nullptr;
        };
        w.tree->SelectItems(true);
        unselectAll();
        seen.push_back(ViewOf(*w.tree));
        for (const char* text : {"Ёлка", "Źródło", "Ωμέγα"}) w.Find(text)->SetSelected(true);
        seen.push_back(ViewOf(*w.tree));
        {
            // The batch ends with this block, before the next view is taken. Ёлка is let go and
            // selected again within it and so moves behind Ωμέγα, while Źródło drops out and Щука
            // joins at the end.
            TMcTreeItems::SelectionBatch batch(&w.Items());
            w.Find("Źródło")->SetSelected(false);
            w.Find("Ёлка")->SetSelected(false);
            w.Find("Ёлка")->SetSelected(true);
            w.Find("Щука")->SetSelected(true);
        }
        seen.push_back(ViewOf(*w.tree));

        TMemoryStream stream;
        w.Items().SaveToStream(stream);
        stream.SetPosition(0);
        TreeWindow read;
        read.Items().LoadFromStream(stream);
        seen.push_back(ViewOf(*read.tree));
        TreeWindow copy;
        copy.tree->Assign(*w.tree);
        seen.push_back(ViewOf(*copy.tree));
        // A selected item and one whose mark counts as cleared take over
        // another item's state set, each keeping its own selected bit.
        w.Find("Щука")->Assign(*w.Find("Źródło"));
        // From here on two items are called Źródło and two Ωμέγα, so the steps that follow no
        // longer look items up by name.
        w.Find("ćma")->Assign(*w.Find("Ωμέγα"));
        seen.push_back(ViewOf(*w.tree));

        w.tree->SelectAllItems();
        seen.push_back(ViewOf(*w.tree));
        unselectAll();
        seen.push_back(ViewOf(*w.tree));
        EXPECT_EQ(events, listening ? 20 : 0);
        return seen;
    };
    const std::vector<SelectionView> heard = follow(true), quiet = follow(false);
    ASSERT_EQ(quiet.size(), 8u);
    // The members are compared one by one so that a failure names the step and the kind of answer.
    // The copy needs no line here because ViewOf has already held it against the walk.
    for (size_t i = 0; i < quiet.size(); ++i) {
        EXPECT_EQ(quiet[i].selected, heard[i].selected) << "step " << i;
        EXPECT_EQ(quiet[i].walked, heard[i].walked) << "step " << i;
        EXPECT_EQ(quiet[i].count, heard[i].count) << "step " << i;
        EXPECT_EQ(quiet[i].states, heard[i].states) << "step " << i;
        EXPECT_TRUE(quiet[i].stream == heard[i].stream) << "step " << i << ": the stored records differ";
    }
    const uint16_t bold = TMcTreeItem::Bit(TMcTreeItem::kBold), cut = TMcTreeItem::Bit(TMcTreeItem::kCut);
    const uint16_t expanded = TMcTreeItem::Bit(TMcTreeItem::kExpanded);
    const uint16_t selected = TMcTreeItem::Bit(TMcTreeItem::kSelected);
    const auto states = [&](const std::vector<std::pair<std::string, uint16_t>>& items) {
        std::string out;
        for (const auto& [text, state] : items) out += text + ":" + std::to_string(state) + " ";
        return out;
    };
    // Items without children carry the expanded bit as well. Only Żółw lacks it, having been built
    // collapsed.
    EXPECT_EQ(quiet[0].states, states({{"Łódź", expanded}, {"Źródło", expanded}, {"Żółw", 0}, {"ćma", expanded},
                                       {"Αθήνα", expanded}, {"Ωμέγα", expanded | bold}, {"Ψάρι", expanded},
                                       {"Москва", expanded}, {"Ёлка", expanded}, {"Щука", expanded | cut}}));
    EXPECT_EQ(quiet[0].count, 0);
    EXPECT_EQ(quiet[1].walked, "Ёлка Źródło Ωμέγα ");
    EXPECT_EQ(quiet[1].selected, "Źródło Ωμέγα Ёлка ");
    EXPECT_EQ(quiet[2].walked, "Ωμέγα Ёлка Щука ") << "each in its last place";
    // Ωμέγα, Ёлка and Щука were selected when the stream was written, yet the tree read back has
    // the states of the first view, in which nothing was selected.
    EXPECT_EQ(quiet[3].states, quiet[0].states) << "read back: nothing selected, the other bits as stored";
    EXPECT_EQ(quiet[4].states, quiet[3].states) << "a copied tree selects nothing";
    EXPECT_EQ(quiet[5].selected, "Ωμέγα Ёлка Źródło ") << "Щука took Źródło's text and kept its selection";
    // The last item was Щука: it lost its cut bit with the state it took over but kept its
    // selection. The former ćma took the bold bit from Ωμέγα but not its selected bit.
    EXPECT_EQ(quiet[5].states, states({{"Łódź", expanded}, {"Źródło", expanded}, {"Żółw", 0}, {"Ωμέγα", expanded | bold},
                                       {"Αθήνα", expanded}, {"Ωμέγα", expanded | bold | selected}, {"Ψάρι", expanded},
                                       {"Москва", expanded}, {"Ёлка", expanded | selected},
                                       {"Źródło", expanded | selected}}));
    EXPECT_EQ(quiet[6].count, 10);
    EXPECT_EQ(quiet[6].selected, "Łódź Źródło Żółw Ωμέγα Αθήνα Ωμέγα Ψάρι Москва Ёлка Źródło ");
    EXPECT_EQ(quiet[7].selected, "");
    EXPECT_EQ(quiet[7].count, 0);
}
