// The tree control's single user actions at 10,000, 100,000 and 1,000,000
// items, on a flat tree (one wide level) and on a nested one (folders of 99
// entries each), with the three columns of the folder wizard ("Name",
// "Größe", "Typ"), in a shown window of 600 pixels, each with the view
// standing at the top, in the middle and at the end of the rows
// (".../top", ".../middle", ".../end") before the measured action:
//  - collapsing and expanding a folder on screen with the keys (on the flat
//    tree an item given 99 children), collapsing a folder whose children are
//    deleted on collapse as the folder wizard does, Home, End, an arrow key,
//    Page Down, a wheel step, a drag of the scroll thumb half the rows away,
//    bringing the middle item into view, a typed letter that matches
//    nothing, Shift+Up and Shift+Down at the end of a range from the view to
//    the last row, a Shift+click that moves the end of a range from the
//    first row, a plain click after select-all, deleting one item while
//    every item is selected, renaming the item on screen, and adding 1,000
//    children (in one update bracket) under the item on screen and under
//    the first item (target: each under 5 ms at 1,000,000 items), and the
//    same children under the first item each in an update bracket of its
//    own;
//  - inserting 1,000 top-level items at the front, in the middle and at the
//    end of the top level (on the flat tree a level of 1,000,000 items) and
//    deleting them again, in one update bracket (target: under 5 ms at
//    1,000,000 items) and each in a bracket of its own;
//  - the same folder, rename and insertion actions on a tree without
//    columns whose rows are as wide as their widest text, as the picture
//    browser's folder tree is ("flat-plain", "nested-plain"), and on the
//    folder columns set to size themselves ("flat-autosized",
//    "nested-autosized");
//  - collapsing a folder that holds every other item while children are
//    deselected on collapse, with nothing and with a few items below it
//    selected (target: under 5 ms at 1,000,000 items);
//  - one full repaint of the view, beside a QTreeView over a model of the
//    same shape (target: at most 1.5 times the QTreeView);
//  - the whole-tree actions: inserting all items in one update bracket and
//    deleting them, unselecting everything, expanding and collapsing every
//    folder, and sorting every level (target: linear in the count);
//  - 3,000 items added one by one with sorting on adding, and loading a
//    stream of 2,000 header sections;
//  - the actions a user makes beyond those above, each with the view at the
//    top, in the middle and at the end: type-to-search over items named
//    "Datei0000000" and on, typing "Datei09998" (a match near the end),
//    "Datei00001" (a match at once) and "Datei1" (no match) a key at a
//    time, as the slowest key (target: every key under 5 ms at 1,000,000
//    items); the first Shift+Down after a range made with the mouse or with
//    the keys, down or up from the anchor (target: under 5 ms); deleting
//    every other entry while they are selected, one at a time in one update
//    bracket, in the order of the selected list, in reverse and in a
//    shuffled order (target: linear, under 1 s for 500,000 of 1,000,000);
//    and expanding a folder of 100,000 children (ten such folders) with and
//    without columns (target: the same cost).
#include "FolderColumns.h"
#include "treectl/header/McHeaderSections.h"
#include "treectl/tree/McTree.h"

#include "foundation/Stream.h"

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtGui/QImage>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QStandardItemModel>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QTreeView>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kEntries = 99;  // entries per folder of the nested tree
constexpr int kViewHeight = 600;
constexpr int kRow = 5;       // the row on screen that the actions start from

// Distinct names in no particular order, as a folder listing has them.
std::string ScatteredName(int i) { return "Datei " + std::to_string((static_cast<int64_t>(i) * 7919) % 1000003); }

// "Datei0000000", "Datei0000001" ... in display order.
std::string NumberedName(int i) {
    std::string digits = std::to_string(i);
    return "Datei" + std::string(digits.size() < 7 ? 7 - digits.size() : 0, '0') + digits;
}

// How the items are named: scattered, or numbered in display order.
enum class Names { kScattered, kNumbered };
Names gNames = Names::kScattered;  // the names of the tree being filled

std::string NameOf(int i) { return gNames == Names::kNumbered ? NumberedName(i) : ScatteredName(i); }

std::string SizeOf(int i) { return std::to_string((static_cast<int64_t>(i) * 4099) % 900000); }
const char* TypeOf(int i) { return i % 3 ? "Textdokument" : "Bilddatei"; }

// How the rows look: the folder wizard's columns, no columns (the rows as
// wide as their widest text), or the columns sized to their widest cell.
enum class Look { kColumns, kPlain, kAutoSized };
// Where the items stand: all at the top level, in top-level folders of 99
// entries, in such folders inside one top-level folder, or in ten top-level
// folders of a tenth of the items each.
enum class Shape { kFlat, kNested, kInOneFolder, kTenFolders };
constexpr int kWideFolders = 10;

void AddEntryAt(TMcTree& tree, TMcTreeItem* parent, int32_t index, int i) {
    TMcTreeItem* entry = tree.Items().InsertItem(index, parent);
    entry->SetText(NameOf(i));
    entry->SetShowCheckBox(true);
    entry->SetColumnText({SizeOf(i), TypeOf(i)});
}

void AddEntry(TMcTree& tree, TMcTreeItem* parent, int i) {
    TMcTreeItem* entry = tree.Items().AddChild(parent, NameOf(i));
    entry->SetShowCheckBox(true);
    entry->SetColumnText({SizeOf(i), TypeOf(i)});
}

// Every folder open but the one of the index (none for -1), which was never opened.
void FillTenFolders(TMcTree& tree, int count, int closed = -1) {
    const int entries = count / kWideFolders - 1;
    int i = 0;
    for (int f = 0; f < kWideFolders; ++f) {
        TMcTreeItem* folder = tree.Items().AddChild(nullptr, NameOf(i++));
        folder->SetShowCheckBox(true);
        folder->SetColumnText({"", "Ordner"});
        for (int e = 0; e < entries; ++e) AddEntry(tree, folder, i++);
        if (f != closed) folder->SetExpanded(true);
    }
}

void Fill(TMcTree& tree, int count, Shape shape) {
    tree.SetUpdating(true);
    if (shape == Shape::kTenFolders) {
        FillTenFolders(tree, count);
        tree.SetUpdating(false);
        return;
    }
    TMcTreeItem* top = nullptr;
    if (shape == Shape::kInOneFolder) {
        top = tree.Items().AddChild(nullptr, "Alle Ordner");
        top->SetShowCheckBox(true);
        top->SetColumnText({"", "Ordner"});
        top->SetExpanded(true);
        --count;
    }
    const bool nested = shape != Shape::kFlat;
    TMcTreeItem* folder = nullptr;
    for (int i = 0; i < count; ++i) {
        const bool folderRow = nested && i % (kEntries + 1) == 0;
        if (!folderRow && nested) {
            AddEntry(tree, folder, i);
            continue;
        }
        TMcTreeItem* item = tree.Items().AddChild(top, NameOf(i));
        item->SetShowCheckBox(true);
        if (folderRow) {
            folder = item;
            item->SetColumnText({"", "Ordner"});
            item->SetExpanded(true);
        } else {
            item->SetColumnText({SizeOf(i), TypeOf(i)});
        }
    }
    tree.SetUpdating(false);
}

std::unique_ptr<TMcTree> MakeTree(Look look = Look::kColumns) {
    auto tree = std::make_unique<TMcTree>();
    tree->SetChangeDelay(0);
    tree->SetUpdating(true);
    AddFolderColumns(*tree, 200, 100);
    if (look == Look::kPlain) tree->SetShowColumns(false);
    if (look == Look::kAutoSized) {
        for (int32_t i = 0; i < tree->HeaderSections().Count(); ++i) tree->HeaderSections().Item(i)->SetAutoSize(true);
    }
    tree->SetUpdating(false);
    tree->resize(400, kViewHeight);
    tree->show();
    return tree;
}

// One tree kept between the benchmarks of the same size, shape and look: a
// tree of a million items takes seconds to build.
struct Kept {
    int count = 0;
    Shape shape = Shape::kFlat;
    Look look = Look::kColumns;
    Names names = Names::kScattered;
    std::unique_ptr<TMcTree> tree;
};

TMcTree& TreeOf(int count, Shape shape, Look look = Look::kColumns, Names names = Names::kScattered) {
    // Never destroyed: a widget must not outlive the application at exit.
    static Kept& kept = *new Kept;
    if (!kept.tree || kept.count != count || kept.shape != shape || kept.look != look || kept.names != names) {
        kept.tree.reset();
        kept.tree = MakeTree(look);
        gNames = names;
        Fill(*kept.tree, count, shape);
        gNames = Names::kScattered;
        kept.count = count;
        kept.shape = shape;
        kept.look = look;
        kept.names = names;
    }
    kept.tree->View().setFocus();
    return *kept.tree;
}

void SendKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
             const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::sendEvent(target, &release);
}

void SendClick(QWidget* target, QPoint p, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, QPointF(p), QPointF(target->mapToGlobal(p)), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, modifiers);
        QCoreApplication::sendEvent(target, &event);
    }
}

void SendWheelStep(QWidget* target, bool down) {
    const QPoint p(50, 50);
    QWheelEvent event(QPointF(p), QPointF(target->mapToGlobal(p)), QPoint(), QPoint(0, down ? -120 : 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(target, &event);
}

// ---- where the view stands

enum Where : int { kTop, kMiddle, kEnd };
const char* const kWhereNames[] = {"top", "middle", "end"};

int32_t TopAt(TMcTree& tree, int where) {
    const int32_t shown = tree.ShownItemCount();
    if (where == kTop) return 0;
    if (where == kMiddle) return shown / 2;
    return shown - tree.View().PageRowCount() + 1;
}

void StandAt(TMcTree& tree, int where) { tree.SetTopIndex(TopAt(tree, where)); }

TMcTreeItem* RowItem(TMcTree& tree, int row) { return tree.View().Rows().At(row); }
QPoint RowPoint(TMcTree& tree, int row) { return {60, row * tree.LineHeight() + tree.LineHeight() / 2}; }

// The view with the item on row kRow (as far as the rows allow).
void PutOnRow(TMcTree& tree, TMcTreeItem* item) {
    tree.ScrollItemToTop(item);
    tree.SetTopIndex(tree.TopIndex() - kRow);
}

// A folder on screen where the view stands: on the nested tree the folder
// of the row's entry, on the flat tree the row's item, given 99 children
// for as long as the benchmark runs.
class FolderAt {
public:
    FolderAt(TMcTree& tree, bool nested, int where) : tree_(tree) {
        StandAt(tree, where);
        folder_ = RowItem(tree, kRow)->GetTopParent();
        if (!nested) {
            tree.SetUpdating(true);
            for (int e = 0; e < kEntries; ++e) AddEntry(tree, folder_, e);
            folder_->SetExpanded(true);
            tree.SetUpdating(false);
            added_ = true;
        }
        Place();
    }
    ~FolderAt() {
        if (added_) folder_->Clear();
    }
    FolderAt(const FolderAt&) = delete;
    FolderAt& operator=(const FolderAt&) = delete;

    TMcTreeItem* Folder() const { return folder_; }
    // The folder expanded or collapsed, focused, on its row.
    void Place(bool expanded = true) {
        folder_->SetExpanded(expanded);
        PutOnRow(tree_, folder_);
        tree_.SetFocusedItem(folder_);
    }

private:
    TMcTree& tree_;
    TMcTreeItem* folder_ = nullptr;
    bool added_ = false;
};

// ---- actions where the view stands

struct Action {
    std::string name;
    int iterations;
    std::function<void(benchmark::State&, TMcTree&, bool nested, int where)> run;
};

void Collapse(benchmark::State& state, TMcTree& tree, bool nested, int where) {
    FolderAt at(tree, nested, where);
    for (auto _ : state) {
        state.PauseTiming();
        at.Place(true);
        state.ResumeTiming();
        SendKey(&tree.View(), Qt::Key_Left);
    }
    at.Place(true);
}

void Expand(benchmark::State& state, TMcTree& tree, bool nested, int where) {
    FolderAt at(tree, nested, where);
    for (auto _ : state) {
        state.PauseTiming();
        at.Place(false);
        state.ResumeTiming();
        SendKey(&tree.View(), Qt::Key_Right);
    }
    at.Place(true);
}

// The folder wizard deletes a folder's children when it is collapsed.
void CollapseDeletingChildren(benchmark::State& state, TMcTree& tree, bool nested, int where) {
    FolderAt at(tree, nested, where);
    TMcTreeItem* folder = at.Folder();
    tree.OnItemCollapse = [](TCustomMcTree&, TMcTreeItem* item) { item->Clear(); };
    for (auto _ : state) {
        state.PauseTiming();
        tree.SetUpdating(true);
        if (!folder->HasChildren()) {
            for (int e = 0; e < kEntries; ++e) AddEntry(tree, folder, e);
        }
        tree.SetUpdating(false);
        at.Place(true);
        state.ResumeTiming();
        folder->Collapse(false);
    }
    tree.OnItemCollapse = nullptr;
    tree.SetUpdating(true);
    for (int e = 0; e < kEntries; ++e) AddEntry(tree, folder, e);
    tree.SetUpdating(false);
    at.Place(true);
}

void KeyFromRow(benchmark::State& state, TMcTree& tree, int where, int key) {
    for (auto _ : state) {
        state.PauseTiming();
        StandAt(tree, where);
        tree.SetFocusedItem(RowItem(tree, kRow));
        state.ResumeTiming();
        SendKey(&tree.View(), key);
    }
}

void ArrowDown(benchmark::State& state, TMcTree& tree, bool, int where) {
    StandAt(tree, where);
    tree.SetFocusedItem(RowItem(tree, kRow));
    for (auto _ : state) {
        SendKey(&tree.View(), Qt::Key_Down);
        state.PauseTiming();
        SendKey(&tree.View(), Qt::Key_Up);
        state.ResumeTiming();
    }
}

void WheelStep(benchmark::State& state, TMcTree& tree, bool, int where) {
    StandAt(tree, where);
    tree.SetTopIndex(tree.TopIndex() + (where == kTop ? 3 : 0));
    bool down = where == kTop;
    for (auto _ : state) {
        SendWheelStep(&tree.View(), down);
        down = !down;
    }
}

// The thumb let go half the rows away, as a drag of it reports.
void ThumbDrag(benchmark::State& state, TMcTree& tree, bool, int where) {
    for (auto _ : state) {
        state.PauseTiming();
        StandAt(tree, where);
        int32_t position = (tree.TopIndex() + tree.ShownItemCount() / 2) % tree.ShownItemCount();
        bool doChange = true;
        state.ResumeTiming();
        tree.View().VertScroll(&tree.VertScrollBar(), TMcScrollCode::scPosition, position, doChange);
    }
}

void BringMiddleIntoView(benchmark::State& state, TMcTree& tree, bool, int where) {
    TMcTreeItem* middle = tree.Items().GetVisItem(tree.ShownItemCount() / 2 + kRow);
    for (auto _ : state) {
        state.PauseTiming();
        StandAt(tree, where);
        state.ResumeTiming();
        tree.MakeItemVisible(middle);
    }
}

void SearchNoMatch(benchmark::State& state, TMcTree& tree, bool, int where) {
    tree.SetIncrementalSearch(true);
    StandAt(tree, where);
    tree.SetFocusedItem(RowItem(tree, kRow));
    for (auto _ : state) {
        SendKey(&tree.View(), Qt::Key_Q, Qt::NoModifier, QStringLiteral("q"));
        state.PauseTiming();
        SendKey(&tree.View(), Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)));
        state.ResumeTiming();
    }
    tree.SetIncrementalSearch(false);
}

// A range from the row where the view stood to the last row (Shift+End),
// then its end moved up and down a row.
void ShiftArrowAtRangeEnd(benchmark::State& state, TMcTree& tree, bool, int where) {
    StandAt(tree, where);
    tree.SetFocusedItem(RowItem(tree, kRow - 1));
    SendKey(&tree.View(), Qt::Key_Down);
    SendKey(&tree.View(), Qt::Key_End, Qt::ShiftModifier);
    bool up = true;
    for (auto _ : state) {
        SendKey(&tree.View(), up ? Qt::Key_Up : Qt::Key_Down, Qt::ShiftModifier);
        up = !up;
    }
    state.counters["selected"] = tree.SelectedItemCount();
    tree.UnselectItems(true);
}

// A range from the first row to a row on screen (Shift+click), whose end
// further Shift+clicks move between two rows on screen.
void ShiftClickInRange(benchmark::State& state, TMcTree& tree, bool, int where) {
    tree.SetTopIndex(0);
    SendClick(&tree.View(), RowPoint(tree, 0));
    StandAt(tree, where);
    SendClick(&tree.View(), RowPoint(tree, kRow), Qt::ShiftModifier);
    bool lower = true;
    for (auto _ : state) {
        SendClick(&tree.View(), RowPoint(tree, lower ? kRow + 3 : kRow), Qt::ShiftModifier);
        lower = !lower;
    }
    state.counters["selected"] = tree.SelectedItemCount();
    tree.UnselectItems(true);
}

void ClickAfterSelectAll(benchmark::State& state, TMcTree& tree, bool, int where) {
    StandAt(tree, where);
    // The first click loads the message catalogue for the focus announcement,
    // which the program does once at start-up.
    SendClick(&tree.View(), RowPoint(tree, kRow));
    for (auto _ : state) {
        state.PauseTiming();
        tree.SelectAllItems();
        StandAt(tree, where);
        state.ResumeTiming();
        SendClick(&tree.View(), RowPoint(tree, kRow));
    }
    state.counters["selected"] = tree.SelectedItemCount();
}

// One entry (a row without children) deleted while every item is selected;
// an equal one takes its place again between the measurements.
void DeleteWithAllSelected(benchmark::State& state, TMcTree& tree, bool, int where) {
    tree.SelectAllItems();
    for (auto _ : state) {
        state.PauseTiming();
        StandAt(tree, where);
        int row = kRow;
        while (RowItem(tree, row)->HasChildren()) ++row;
        TMcTreeItem* entry = RowItem(tree, row);
        TMcTreeItem* parent = entry->GetParent();
        const int32_t index = entry->Index();
        const std::string text = entry->Text();
        const std::vector<std::string> columns = entry->ColumnText();
        state.ResumeTiming();
        entry->Delete();
        state.PauseTiming();
        TMcTreeItem* again = tree.Items().InsertItem(index, parent);
        again->SetText(text);
        again->SetShowCheckBox(true);
        again->SetColumnText(columns);
        again->SetSelected(true);
        state.ResumeTiming();
    }
    state.counters["selected"] = tree.SelectedItemCount();
    tree.UnselectItems(true);
}

void AddChildren(benchmark::State& state, TMcTree& tree, TMcTreeItem* parent, bool bracket = true) {
    const bool wasExpanded = parent->Expanded();
    const int32_t before = parent->GetChildCount();
    for (auto _ : state) {
        if (bracket) tree.SetUpdating(true);
        parent->SetExpanded(true);
        for (int e = 0; e < 1000; ++e) AddEntry(tree, parent, e);
        if (bracket) tree.SetUpdating(false);
        state.PauseTiming();
        tree.SetUpdating(true);
        while (parent->GetChildCount() > before) parent->GetLastChild()->Delete();
        parent->SetExpanded(wasExpanded);
        tree.SetUpdating(false);
        state.ResumeTiming();
    }
}

void AddChildrenOnScreen(benchmark::State& state, TMcTree& tree, bool, int where) {
    StandAt(tree, where);
    AddChildren(state, tree, RowItem(tree, kRow));
}

void AddChildrenUnderFirst(benchmark::State& state, TMcTree& tree, bool, int where) {
    StandAt(tree, where);
    AddChildren(state, tree, tree.Items().GetItem(0));
}

// Each child in an update bracket of its own, as a caller without one adds them.
void AddChildrenOneByOne(benchmark::State& state, TMcTree& tree, bool, int where) {
    StandAt(tree, where);
    AddChildren(state, tree, tree.Items().GetItem(0), false);
}

// The item on screen renamed to a longer text and back, one change a step.
void Rename(benchmark::State& state, TMcTree& tree, bool, int where) {
    StandAt(tree, where);
    TMcTreeItem* item = RowItem(tree, kRow);
    const std::string text = item->Text();
    bool longer = true;
    for (auto _ : state) {
        item->SetText(longer ? text + " (Kopie)" : text);
        longer = !longer;
    }
    item->SetText(text);
}

// Where in the top level 1,000 items go in and out again.
enum Place : int { kFront, kMiddleOfLevel, kEndOfLevel };

int32_t LevelIndex(TMcTree& tree, int place) {
    const int32_t count = tree.Items().Root()->GetChildCount();
    return place == kFront ? 0 : place == kMiddleOfLevel ? count / 2 : count;
}

constexpr int kInserted = 1000;

void InsertInLevel(TMcTree& tree, int32_t at, bool bracket) {
    if (bracket) tree.SetUpdating(true);
    for (int e = 0; e < kInserted; ++e) AddEntryAt(tree, nullptr, at + e, e);
    if (bracket) tree.SetUpdating(false);
}

void DeleteFromLevel(TMcTree& tree, int32_t at, bool bracket) {
    if (bracket) tree.SetUpdating(true);
    for (int e = 0; e < kInserted; ++e) tree.Items().Root()->GetChild(at)->Delete();
    if (bracket) tree.SetUpdating(false);
}

void InsertAt(benchmark::State& state, TMcTree& tree, int where, int place, bool bracket) {
    for (auto _ : state) {
        state.PauseTiming();
        StandAt(tree, where);
        const int32_t at = LevelIndex(tree, place);
        state.ResumeTiming();
        InsertInLevel(tree, at, bracket);
        state.PauseTiming();
        DeleteFromLevel(tree, at, true);
        state.ResumeTiming();
    }
}

void DeleteAt(benchmark::State& state, TMcTree& tree, int where, int place, bool bracket) {
    for (auto _ : state) {
        state.PauseTiming();
        StandAt(tree, where);
        const int32_t at = LevelIndex(tree, place);
        InsertInLevel(tree, at, true);
        StandAt(tree, where);
        state.ResumeTiming();
        DeleteFromLevel(tree, at, bracket);
    }
}

void PaintTree(benchmark::State& state, TMcTree& tree, bool, int where) {
    StandAt(tree, where);
    TMcTreeView& view = tree.View();
    QImage image(view.size(), QImage::Format_RGB32);
    for (auto _ : state) {
        view.render(&image);
        benchmark::DoNotOptimize(image.bits());
    }
    state.counters["rows"] = view.Rows().Count();
}

const std::vector<Action>& Actions() {
    static const std::vector<Action> actions = {
        {"BM_Collapse", 20, Collapse},
        {"BM_Expand", 20, Expand},
        {"BM_CollapseDeletingChildren", 10, CollapseDeletingChildren},
        {"BM_Home", 20, [](benchmark::State& s, TMcTree& t, bool, int w) { KeyFromRow(s, t, w, Qt::Key_Home); }},
        {"BM_End", 20, [](benchmark::State& s, TMcTree& t, bool, int w) { KeyFromRow(s, t, w, Qt::Key_End); }},
        {"BM_ArrowDown", 20, ArrowDown},
        {"BM_PageDown", 20,
         [](benchmark::State& s, TMcTree& t, bool, int w) { KeyFromRow(s, t, w, Qt::Key_PageDown); }},
        {"BM_WheelStep", 20, WheelStep},
        {"BM_ThumbDrag", 20, ThumbDrag},
        {"BM_BringMiddleIntoView", 20, BringMiddleIntoView},
        {"BM_SearchNoMatch", 20, SearchNoMatch},
        {"BM_ShiftArrowAtRangeEnd", 20, ShiftArrowAtRangeEnd},
        {"BM_ShiftClickInRange", 20, ShiftClickInRange},
        {"BM_ClickAfterSelectAll", 5, ClickAfterSelectAll},
        {"BM_DeleteWithAllSelected", 10, DeleteWithAllSelected},
        {"BM_AddChildrenOnScreen", 5, AddChildrenOnScreen},
        {"BM_AddChildrenUnderFirst", 5, AddChildrenUnderFirst},
        {"BM_AddChildrenOneByOne", 3, AddChildrenOneByOne},
        {"BM_PaintTree", 50, PaintTree},
        {"BM_Rename", 20, Rename},
    };
    static const std::vector<Action> withPlaces = [] {
        std::vector<Action> all = actions;
        const char* const places[] = {"Front", "Middle", "End"};
        for (int place = kFront; place <= kEndOfLevel; ++place) {
            for (const bool bracket : {true, false}) {
                const std::string suffix = std::string(places[place]) + (bracket ? "" : "OneByOne");
                all.push_back({"BM_InsertAt" + suffix, bracket ? 5 : 2,
                               [place, bracket](benchmark::State& s, TMcTree& t, bool, int w) {
                                   InsertAt(s, t, w, place, bracket);
                               }});
                all.push_back({"BM_DeleteAt" + suffix, bracket ? 5 : 2,
                               [place, bracket](benchmark::State& s, TMcTree& t, bool, int w) {
                                   DeleteAt(s, t, w, place, bracket);
                               }});
            }
        }
        return all;
    }();
    return withPlaces;
}

// ---- whole-tree actions

void UnselectAll(benchmark::State& state, TMcTree& tree, bool) {
    for (auto _ : state) {
        state.PauseTiming();
        tree.SelectAllItems();
        state.ResumeTiming();
        tree.UnselectItems(true);
    }
}

void ExpandAll(benchmark::State& state, TMcTree& tree, bool) {
    for (auto _ : state) {
        state.PauseTiming();
        tree.CollapseAll();
        state.ResumeTiming();
        tree.ExpandAll();
    }
    state.counters["shown"] = tree.ShownItemCount();
}

void CollapseAll(benchmark::State& state, TMcTree& tree, bool) {
    for (auto _ : state) {
        state.PauseTiming();
        tree.ExpandAll();
        state.ResumeTiming();
        tree.CollapseAll();
    }
    tree.ExpandAll();
}

void SortAll(benchmark::State& state, TMcTree& tree, bool) {
    tree.OnCompareItems = [](TCustomMcTree&, TMcTreeItem* a, TMcTreeItem* b, int32_t& res) {
        res = a->Text().compare(b->Text());
    };
    bool backwards = false;
    for (auto _ : state) {
        tree.SetSortDir(backwards ? TSortDirs::sdDescend : TSortDirs::sdAscend);
        tree.SortItems(true);
        backwards = !backwards;
    }
    tree.SetSortDir(TSortDirs::sdAscend);
    tree.OnCompareItems = nullptr;
}

struct WholeTreeAction {
    const char* name;
    int iterations;
    void (*run)(benchmark::State&, TMcTree&, bool nested);
};
const WholeTreeAction kWholeTreeActions[] = {
    {"BM_UnselectAll", 5, UnselectAll},
    {"BM_ExpandAll", 5, ExpandAll},
    {"BM_CollapseAll", 5, CollapseAll},
    {"BM_SortAll", 3, SortAll},
};

// ---- collapsing a folder of every item while children are deselected on collapse

void CollapseOneFolder(benchmark::State& state, TMcTree& tree, int selected) {
    TMcTreeItem* folder = tree.Items().GetItem(0);
    tree.SetDeselectChildrenOnCollapse(true);
    const int32_t count = tree.Items().GetCount();
    for (auto _ : state) {
        state.PauseTiming();
        tree.UnselectItems(true);
        folder->SetExpanded(true);
        for (int k = 1; k <= selected; ++k) tree.Items().GetItem(count / (selected + 1) * k)->SetSelected(true);
        tree.SetTopIndex(0);
        state.ResumeTiming();
        folder->Collapse(false);
    }
    state.counters["selected"] = selected;
    folder->SetExpanded(true);
    tree.SetDeselectChildrenOnCollapse(false);
}

const int kSizes[] = {10000, 100000, 1000000};

// The actions whose cost depends on how rows are measured, run on every look.
bool OnEveryLook(const std::string& name) {
    for (const char* measured : {"BM_Collapse", "BM_Expand", "BM_CollapseDeletingChildren", "BM_Rename",
                                 "BM_AddChildrenOnScreen", "BM_InsertAtFront", "BM_DeleteAtFront",
                                 "BM_InsertAtMiddle", "BM_DeleteAtMiddle", "BM_ExpandAll", "BM_CollapseAll"}) {
        if (name == measured) return true;
    }
    return false;
}

void RegisterTreeActions(Look look, const char* lookName) {
    for (const bool nested : {false, true}) {
        const std::string shape = std::string(nested ? "nested" : "flat") + lookName;
        const Shape kind = nested ? Shape::kNested : Shape::kFlat;
        for (const int size : kSizes) {
            const std::string suffix = "/" + shape + "/" + std::to_string(size);
            for (const Action& action : Actions()) {
                if (look != Look::kColumns && !OnEveryLook(action.name)) continue;
                for (int where = kTop; where <= kEnd; ++where) {
                    benchmark::RegisterBenchmark(
                        (action.name + suffix + "/" + kWhereNames[where]).c_str(),
                        [&action, nested, kind, look, size, where](benchmark::State& state) {
                            action.run(state, TreeOf(size, kind, look), nested, where);
                            state.counters["items"] = size;
                        })
                        ->Unit(benchmark::kMillisecond)
                        ->Iterations(action.iterations);
                }
            }
            for (const WholeTreeAction& action : kWholeTreeActions) {
                if (look != Look::kColumns && !OnEveryLook(action.name)) continue;
                benchmark::RegisterBenchmark((action.name + suffix).c_str(),
                                             [&action, nested, kind, look, size](benchmark::State& state) {
                                                 action.run(state, TreeOf(size, kind, look), nested);
                                                 state.counters["items"] = size;
                                             })
                    ->Unit(benchmark::kMillisecond)
                    ->Iterations(action.iterations);
            }
        }
    }
}

// Every action for each look, shape and size in turn, so that each tree is built once.
[[maybe_unused]] const bool registered = [] {
    RegisterTreeActions(Look::kColumns, "");
    RegisterTreeActions(Look::kPlain, "-plain");
    RegisterTreeActions(Look::kAutoSized, "-autosized");
    for (const int size : kSizes) {
        for (const int selected : {0, 5}) {
            benchmark::RegisterBenchmark(
                ("BM_CollapseDeselectingChildren/" + std::to_string(selected) + "-selected/" + std::to_string(size))
                    .c_str(),
                [size, selected](benchmark::State& state) {
                    CollapseOneFolder(state, TreeOf(size, Shape::kInOneFolder), selected);
                    state.counters["items"] = size;
                })
                ->Unit(benchmark::kMillisecond)
                ->Iterations(10);
        }
    }
    return true;
}();

// ---- the actions a user makes beyond those above

// The CPU time of the thread, in seconds: a key's cost on a shared machine.
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Types the word a key at a time, from an empty search, over the numbered
// items; the slowest key is the iteration's time.
void SearchTyped(benchmark::State& state, TMcTree& tree, int where, const std::string& word) {
    tree.SetIncrementalSearch(true);
    double sum = 0;
    int keys = 0;
    for (auto _ : state) {
        SendKey(&tree.View(), Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)));
        StandAt(tree, where);
        tree.SetFocusedItem(RowItem(tree, kRow));
        double slowest = 0;
        for (const char c : word) {
            const double start = ThreadSeconds();
            SendKey(&tree.View(), Qt::Key_A, Qt::NoModifier, QString(QChar(c)));
            const double spent = ThreadSeconds() - start;
            slowest = std::max(slowest, spent);
            sum += spent;
            ++keys;
        }
        state.SetIterationTime(slowest);
    }
    state.counters["mean_key_ms"] = keys ? sum / keys * 1000 : 0;
    state.counters["found"] = tree.FocusedItem() ? static_cast<double>(tree.FocusedItem()->GetAbsIndex()) : -1;
    tree.SetIncrementalSearch(false);
}

// A range made with the mouse (a click on the anchor, a Shift+click on a row
// where the view stands) or with the keys (the anchor focused, Shift+Home or
// Shift+End), the anchor at the top of the tree or at its end; then the
// first Shift+Down after it.
enum class RangeBy { kMouseDown, kMouseUp, kKeysDown, kKeysUp };

void MakeRange(TMcTree& tree, int where, RangeBy by) {
    tree.UnselectItems(true);
    const bool up = by == RangeBy::kMouseUp || by == RangeBy::kKeysUp;
    if (by == RangeBy::kMouseDown || by == RangeBy::kMouseUp) {
        StandAt(tree, up ? kEnd : kTop);
        SendClick(&tree.View(), RowPoint(tree, kRow));
        StandAt(tree, where);
        SendClick(&tree.View(), RowPoint(tree, where == (up ? kEnd : kTop) ? kRow + 3 : kRow), Qt::ShiftModifier);
        return;
    }
    StandAt(tree, where);
    SendClick(&tree.View(), RowPoint(tree, kRow));
    SendKey(&tree.View(), up ? Qt::Key_Home : Qt::Key_End, Qt::ShiftModifier);
}

void ShiftDownAfterRange(benchmark::State& state, TMcTree& tree, int where, RangeBy by) {
    for (auto _ : state) {
        state.PauseTiming();
        MakeRange(tree, where, by);
        if (by == RangeBy::kKeysDown) SendKey(&tree.View(), Qt::Key_Up, Qt::ShiftModifier);
        state.ResumeTiming();
        SendKey(&tree.View(), Qt::Key_Down, Qt::ShiftModifier);
    }
    state.counters["selected"] = tree.SelectedItemCount();
    tree.UnselectItems(true);
}

// The order in which the selected entries are deleted.
enum class DeleteOrder { kListed, kReversed, kShuffled };

// The minor page faults of the process so far: memory touched for the first time.
long MinorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Every other entry (an item without children) selected in display order,
// then deleted one at a time in one update bracket, on a tree of its own
// (the bracket's closing and the page faults of the timed part beside).
void DeleteSelected(benchmark::State& state, int count, bool nested, int where, DeleteOrder order) {
    for (auto _ : state) {
        state.PauseTiming();
        auto tree = MakeTree();
        Fill(*tree, count, nested ? Shape::kNested : Shape::kFlat);
        tree->SetUpdating(true);
        bool pick = false;
        for (int32_t i = 0; i < tree->Items().GetCount(); ++i) {
            TMcTreeItem* item = tree->Items().GetItem(i);
            if (item->HasChildren()) continue;
            if (pick) item->SetSelected(true);
            pick = !pick;
        }
        tree->SetUpdating(false);
        StandAt(*tree, where);
        TMcItemList listed;
        tree->CopySelectionTo(listed);
        std::vector<TMcTreeItem*> doomed(listed.begin(), listed.end());
        if (order == DeleteOrder::kReversed) std::reverse(doomed.begin(), doomed.end());
        if (order == DeleteOrder::kShuffled) std::shuffle(doomed.begin(), doomed.end(), std::mt19937(7));
        state.counters["deleted"] = static_cast<double>(doomed.size());
        const long faultsBefore = MinorFaults();
        state.ResumeTiming();
        tree->SetUpdating(true);
        for (TMcTreeItem* item : doomed) item->Delete();
        const auto closing = std::chrono::steady_clock::now();
        tree->SetUpdating(false);
        state.PauseTiming();
        state.counters["close_ms"] =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - closing).count();
        state.counters["faults"] = static_cast<double>(MinorFaults() - faultsBefore);
        tree.reset();
        state.ResumeTiming();
    }
}

// One of ten folders of a tenth of the items each (the first, the middle
// one, the last) expanded with the key while it stands on a row.
void ExpandWideFolder(benchmark::State& state, TMcTree& tree, int where) {
    const int32_t index = where == kTop ? 0 : where == kMiddle ? kWideFolders / 2 : kWideFolders - 1;
    TMcTreeItem* folder = tree.Items().Root()->GetChild(index);
    for (auto _ : state) {
        state.PauseTiming();
        folder->SetExpanded(false);
        PutOnRow(tree, folder);
        tree.SetFocusedItem(folder);
        state.ResumeTiming();
        SendKey(&tree.View(), Qt::Key_Right);
    }
    state.counters["children"] = folder->GetChildCount();
    folder->SetExpanded(true);
}

// One of ten folders of a tenth of the items each (the first, the middle
// one, the last), never opened before while the others stand open, opened
// with the key while it stands on a row, on a tree of its own.
void FirstOpenOfWideFolder(benchmark::State& state, int count, Look look, int where) {
    const int32_t index = where == kTop ? 0 : where == kMiddle ? kWideFolders / 2 : kWideFolders - 1;
    for (auto _ : state) {
        state.PauseTiming();
        auto tree = MakeTree(look);
        tree->SetUpdating(true);
        FillTenFolders(*tree, count, index);
        tree->SetUpdating(false);
        TMcTreeItem* folder = tree->Items().Root()->GetChild(index);
        PutOnRow(*tree, folder);
        tree->SetFocusedItem(folder);
        tree->View().setFocus();
        state.counters["children"] = folder->GetChildCount();
        state.ResumeTiming();
        SendKey(&tree->View(), Qt::Key_Right);
        state.PauseTiming();
        tree.reset();
        state.ResumeTiming();
    }
}

// Each shape (flat, nested), size and place of the view, with the name's
// suffix ("/flat/10000/top").
void ForEachTreeView(const std::function<void(const std::string& suffix, Shape kind, int size, int where)>& add) {
    for (const bool nested : {false, true}) {
        for (const int size : kSizes) {
            for (int where = kTop; where <= kEnd; ++where) {
                add(std::string("/") + (nested ? "nested" : "flat") + "/" + std::to_string(size) + "/" +
                        kWhereNames[where],
                    nested ? Shape::kNested : Shape::kFlat, size, where);
            }
        }
    }
}

[[maybe_unused]] const bool userActionsRegistered = [] {
    const struct {
        const char* name;
        const char* word;
    } words[] = {{"BM_SearchTypedLateMatch", "Datei09998"}, {"BM_SearchTypedEarlyMatch", "Datei00001"},
                 {"BM_SearchTypedNoMatch", "Datei1"}};
    ForEachTreeView([&](const std::string& suffix, Shape kind, int size, int where) {
        for (const auto& w : words) {
            const std::string word = w.word;
            benchmark::RegisterBenchmark((w.name + suffix).c_str(),
                                         [kind, size, where, word](benchmark::State& state) {
                                             SearchTyped(state, TreeOf(size, kind, Look::kColumns, Names::kNumbered),
                                                         where, word);
                                             state.counters["items"] = size;
                                         })
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime()
                ->Iterations(5);
        }
    });
    const struct {
        const char* name;
        RangeBy by;
    } ranges[] = {{"BM_ShiftDownAfterMouseRange", RangeBy::kMouseDown},
                  {"BM_ShiftDownAfterMouseRangeUp", RangeBy::kMouseUp},
                  {"BM_ShiftDownAfterKeyRange", RangeBy::kKeysDown},
                  {"BM_ShiftDownAfterKeyRangeUp", RangeBy::kKeysUp}};
    ForEachTreeView([&](const std::string& suffix, Shape kind, int size, int where) {
        for (const auto& r : ranges) {
            const RangeBy by = r.by;
            benchmark::RegisterBenchmark((r.name + suffix).c_str(),
                                         [kind, size, where, by](benchmark::State& state) {
                                             ShiftDownAfterRange(state, TreeOf(size, kind), where, by);
                                             state.counters["items"] = size;
                                         })
                ->Unit(benchmark::kMillisecond)
                ->Iterations(10);
        }
    });
    for (const Look look : {Look::kColumns, Look::kPlain}) {
        for (const int size : {100000, 1000000}) {
            for (int where = kTop; where <= kEnd; ++where) {
                const std::string suffix = std::string(look == Look::kPlain ? "/plain/" : "/columns/") +
                                           std::to_string(size) + "/" + kWhereNames[where];
                benchmark::RegisterBenchmark(("BM_ExpandWideFolder" + suffix).c_str(),
                                             [look, size, where](benchmark::State& state) {
                                                 ExpandWideFolder(state, TreeOf(size, Shape::kTenFolders, look), where);
                                                 state.counters["items"] = size;
                                             })
                    ->Unit(benchmark::kMillisecond)
                    ->Iterations(20);
                benchmark::RegisterBenchmark(("BM_FirstOpenOfWideFolder" + suffix).c_str(),
                                             [look, size, where](benchmark::State& state) {
                                                 FirstOpenOfWideFolder(state, size, look, where);
                                                 state.counters["items"] = size;
                                             })
                    ->Unit(benchmark::kMillisecond)
                    ->Iterations(size > 100000 ? 1 : 3);
            }
        }
    }
    const struct {
        const char* name;
        DeleteOrder order;
    } orders[] = {{"BM_DeleteSelectedInListOrder", DeleteOrder::kListed},
                  {"BM_DeleteSelectedInReverse", DeleteOrder::kReversed},
                  {"BM_DeleteSelectedShuffled", DeleteOrder::kShuffled}};
    ForEachTreeView([&](const std::string& suffix, Shape kind, int size, int where) {
        for (const auto& o : orders) {
            const DeleteOrder order = o.order;
            const bool nested = kind == Shape::kNested;
            benchmark::RegisterBenchmark((o.name + suffix).c_str(),
                                         [size, nested, where, order](benchmark::State& state) {
                                             DeleteSelected(state, size, nested, where, order);
                                             state.counters["items"] = size;
                                         })
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1);
        }
    });
    return true;
}();

// ---- beside the tree: a QTreeView, building, sorting on adding, header sections

void BM_PaintQTreeView(benchmark::State& state, bool nested) {
    const int count = static_cast<int>(state.range(0));
    QStandardItemModel model;
    model.setHorizontalHeaderLabels({"Name", QString::fromUtf8("Größe"), "Typ"});
    QStandardItem* folder = nullptr;
    for (int i = 0; i < count; ++i) {
        auto* item = new QStandardItem(QString::fromStdString(NameOf(i)));
        item->setCheckable(true);
        if (!nested || i % (kEntries + 1) == 0) {
            model.appendRow({item, new QStandardItem(), new QStandardItem(QStringLiteral("Ordner"))});
            folder = item;
        } else {
            auto* size = new QStandardItem(QString::fromStdString(SizeOf(i)));
            size->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            folder->appendRow({item, size, new QStandardItem(QString::fromLatin1(TypeOf(i)))});
        }
    }
    QTreeView view;
    view.setUniformRowHeights(true);
    view.setModel(&model);
    view.setColumnWidth(0, 200);
    view.setColumnWidth(1, 80);
    view.setColumnWidth(2, 100);
    view.resize(400, kViewHeight);
    view.show();
    if (nested) view.expandAll();
    view.scrollToBottom();
    QWidget* viewport = view.viewport();
    QImage image(viewport->size(), QImage::Format_RGB32);
    for (auto _ : state) {
        viewport->render(&image);
        benchmark::DoNotOptimize(image.bits());
    }
    state.counters["items"] = static_cast<double>(count);
}

void BM_InsertAndDelete(benchmark::State& state, bool nested) {
    for (auto _ : state) {
        state.PauseTiming();
        auto tree = MakeTree();
        state.ResumeTiming();
        Fill(*tree, static_cast<int>(state.range(0)), nested ? Shape::kNested : Shape::kFlat);
        tree->Items().Clear();
        state.PauseTiming();
        tree.reset();
        state.ResumeTiming();
    }
    state.counters["items"] = static_cast<double>(state.range(0));
}

void BM_SortOnAdd(benchmark::State& state, bool nested) {
    for (auto _ : state) {
        state.PauseTiming();
        auto tree = MakeTree();
        tree->SetSortMode(TSortModes::smAdd);
        tree->SetSortSection(-1);
        tree->OnCompareItems = [](TCustomMcTree&, TMcTreeItem* a, TMcTreeItem* b, int32_t& res) {
            res = a->Text().compare(b->Text());
        };
        state.ResumeTiming();
        TMcTreeItem* folder = nullptr;
        for (int i = 0; i < state.range(0); ++i) {
            if (!nested || i % (kEntries + 1) == 0) folder = tree->Items().AddChild(nullptr, NameOf(i));
            else tree->Items().AddChild(folder, NameOf(i));
        }
        state.PauseTiming();
        tree.reset();
        state.ResumeTiming();
    }
    state.counters["items"] = static_cast<double>(state.range(0));
}

void BM_LoadHeaderSections(benchmark::State& state) {
    TMcHeaderSections sections;
    for (int i = 0; i < state.range(0); ++i) {
        TMcHeaderSection* s = sections.AddSection();
        s->SetText("Spalte " + std::to_string(i));
        s->SetWidth(40 + i % 90);
    }
    TMemoryStream saved;
    sections.SaveToStream(saved);
    for (auto _ : state) {
        TMemoryStream stream(saved.Bytes());
        TMcHeaderSections loaded;
        loaded.LoadFromStream(stream);
        benchmark::DoNotOptimize(loaded.Count());
    }
    state.counters["sections"] = static_cast<double>(state.range(0));
}

void Sizes(benchmark::internal::Benchmark* b) { b->Arg(10000)->Arg(100000)->Arg(1000000); }

}  // namespace

#define TREE_SHAPES(name, unit, iterations)                                                                   \
    BENCHMARK_CAPTURE(name, flat, false)->Apply(Sizes)->Unit(unit)->Iterations(iterations);                   \
    BENCHMARK_CAPTURE(name, nested, true)->Apply(Sizes)->Unit(unit)->Iterations(iterations)

TREE_SHAPES(BM_PaintQTreeView, benchmark::kMillisecond, 50);
TREE_SHAPES(BM_InsertAndDelete, benchmark::kMillisecond, 2);
BENCHMARK_CAPTURE(BM_SortOnAdd, flat, false)->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_SortOnAdd, nested, true)->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadHeaderSections)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
