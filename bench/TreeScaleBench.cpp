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
//    every item is selected, and adding 1,000 children (in one update
//    bracket) under the item on screen and under the first item (target:
//    each under 5 ms at 1,000,000 items), and the same children under the
//    first item each in an update bracket of its own;
//  - one full repaint of the view, beside a QTreeView over a model of the
//    same shape (target: at most 1.5 times the QTreeView);
//  - the whole-tree actions: inserting all items in one update bracket and
//    deleting them, unselecting everything, expanding and collapsing every
//    folder, and sorting every level (target: linear in the count);
//  - 3,000 items added one by one with sorting on adding, and loading a
//    stream of 2,000 header sections.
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

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kEntries = 99;  // entries per folder of the nested tree
constexpr int kViewHeight = 600;
constexpr int kRow = 5;       // the row on screen that the actions start from

// Distinct names in no particular order, as a folder listing has them.
std::string NameOf(int i) { return "Datei " + std::to_string((static_cast<int64_t>(i) * 7919) % 1000003); }

std::string SizeOf(int i) { return std::to_string((static_cast<int64_t>(i) * 4099) % 900000); }
const char* TypeOf(int i) { return i % 3 ? "Textdokument" : "Bilddatei"; }

void AddEntry(TMcTree& tree, TMcTreeItem* parent, int i) {
    TMcTreeItem* entry = tree.Items().AddChild(parent, NameOf(i));
    entry->SetShowCheckBox(true);
    entry->SetColumnText({SizeOf(i), TypeOf(i)});
}

void Fill(TMcTree& tree, int count, bool nested) {
    tree.SetUpdating(true);
    TMcTreeItem* folder = nullptr;
    for (int i = 0; i < count; ++i) {
        const bool folderRow = nested && i % (kEntries + 1) == 0;
        if (!folderRow && nested) {
            AddEntry(tree, folder, i);
            continue;
        }
        TMcTreeItem* item = tree.Items().AddChild(nullptr, NameOf(i));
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

std::unique_ptr<TMcTree> MakeTree() {
    auto tree = std::make_unique<TMcTree>();
    tree->SetChangeDelay(0);
    tree->SetUpdating(true);
    AddFolderColumns(*tree, 200, 100);
    tree->SetUpdating(false);
    tree->resize(400, kViewHeight);
    tree->show();
    return tree;
}

// One tree kept between the benchmarks of the same size and shape: a tree
// of a million items takes seconds to build.
struct Kept {
    int count = 0;
    bool nested = false;
    std::unique_ptr<TMcTree> tree;
};

TMcTree& TreeOf(int count, bool nested) {
    // Never destroyed: a widget must not outlive the application at exit.
    static Kept& kept = *new Kept;
    if (!kept.tree || kept.count != count || kept.nested != nested) {
        kept.tree.reset();
        kept.tree = MakeTree();
        Fill(*kept.tree, count, nested);
        kept.count = count;
        kept.nested = nested;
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
    const char* name;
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
    };
    return actions;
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

const int kSizes[] = {10000, 100000, 1000000};

// Every action for each shape and size in turn, so that each tree is built once.
[[maybe_unused]] const bool registered = [] {
    for (const bool nested : {false, true}) {
        const char* shape = nested ? "nested" : "flat";
        for (const int size : kSizes) {
            const std::string suffix = std::string("/") + shape + "/" + std::to_string(size);
            for (const Action& action : Actions()) {
                for (int where = kTop; where <= kEnd; ++where) {
                    benchmark::RegisterBenchmark(
                        (action.name + suffix + "/" + kWhereNames[where]).c_str(),
                        [&action, nested, size, where](benchmark::State& state) {
                            action.run(state, TreeOf(size, nested), nested, where);
                            state.counters["items"] = size;
                        })
                        ->Unit(benchmark::kMillisecond)
                        ->Iterations(action.iterations);
                }
            }
            for (const WholeTreeAction& action : kWholeTreeActions) {
                benchmark::RegisterBenchmark((action.name + suffix).c_str(),
                                             [&action, nested, size](benchmark::State& state) {
                                                 action.run(state, TreeOf(size, nested), nested);
                                                 state.counters["items"] = size;
                                             })
                    ->Unit(benchmark::kMillisecond)
                    ->Iterations(action.iterations);
            }
        }
    }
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
        Fill(*tree, static_cast<int>(state.range(0)), nested);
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
