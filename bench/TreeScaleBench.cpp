// The tree control's single user actions at 10,000, 100,000 and 1,000,000
// items, on a flat tree (one wide level) and on a nested one (folders of 99
// entries each), with the three columns of the folder wizard ("Name",
// "Größe", "Typ"), in a shown window of 600 pixels:
//  - a plain click after select-all, unselecting everything, an arrow key,
//    Page Down and a wheel step near the end of the rows, and collapsing a
//    folder whose children are deleted on collapse, as the folder wizard
//    does (target: each under 5 ms at 1,000,000 items);
//  - one full repaint of the view near the end, beside a QTreeView over a
//    model of the same shape (target: at most 1.5 times the QTreeView);
//  - inserting all items in one update bracket and deleting them (target:
//    linear in the count);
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

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kEntries = 99;  // entries per folder of the nested tree
constexpr int kViewHeight = 600;

// Distinct names in no particular order, as a folder listing has them.
std::string NameOf(int i) { return "Datei " + std::to_string((static_cast<int64_t>(i) * 7919) % 1000003); }

std::string SizeOf(int i) { return std::to_string((static_cast<int64_t>(i) * 4099) % 900000); }
const char* TypeOf(int i) { return i % 3 ? "Textdokument" : "Bilddatei"; }

void Fill(TMcTree& tree, int count, bool nested) {
    tree.SetUpdating(true);
    TMcTreeItem* folder = nullptr;
    for (int i = 0; i < count; ++i) {
        const bool folderRow = nested && i % (kEntries + 1) == 0;
        TMcTreeItem* item = folderRow || !nested ? tree.Items().AddChild(nullptr, NameOf(i))
                                                 : tree.Items().AddChild(folder, NameOf(i));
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

void SendKey(QWidget* target, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &release);
}

void SendClick(QWidget* target, QPoint p) {
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, QPointF(p), QPointF(target->mapToGlobal(p)), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &event);
    }
}

void SendWheelStep(QWidget* target, bool down) {
    const QPoint p(50, 50);
    QWheelEvent event(QPointF(p), QPointF(target->mapToGlobal(p)), QPoint(), QPoint(0, down ? -120 : 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(target, &event);
}

// Near the end of the rows, where walks from the first item cost most.
void ScrollNearEnd(TMcTree& tree) { tree.SetTopIndex(tree.ShownItemCount() - 200); }

void Count(benchmark::State& state) { state.counters["items"] = static_cast<double>(state.range(0)); }

void BM_ClickAfterSelectAll(benchmark::State& state, bool nested) {
    TMcTree& tree = TreeOf(static_cast<int>(state.range(0)), nested);
    ScrollNearEnd(tree);
    const QPoint row(60, 5 * tree.LineHeight() + 3);
    // The first click loads the message catalogue for the focus announcement,
    // which the program does once at start-up.
    SendClick(&tree.View(), row);
    for (auto _ : state) {
        state.PauseTiming();
        tree.SelectAllItems();
        state.ResumeTiming();
        SendClick(&tree.View(), row);
    }
    state.counters["selected"] = tree.SelectedItemCount();
    Count(state);
}

void BM_UnselectAll(benchmark::State& state, bool nested) {
    TMcTree& tree = TreeOf(static_cast<int>(state.range(0)), nested);
    for (auto _ : state) {
        state.PauseTiming();
        tree.SelectAllItems();
        state.ResumeTiming();
        tree.UnselectItems(true);
    }
    Count(state);
}

void BM_ArrowDown(benchmark::State& state, bool nested) {
    TMcTree& tree = TreeOf(static_cast<int>(state.range(0)), nested);
    ScrollNearEnd(tree);
    tree.SetFocusedItem(tree.View().Rows().At(3));
    for (auto _ : state) {
        SendKey(&tree.View(), Qt::Key_Down);
        state.PauseTiming();
        SendKey(&tree.View(), Qt::Key_Up);
        state.ResumeTiming();
    }
    Count(state);
}

void BM_PageDown(benchmark::State& state, bool nested) {
    TMcTree& tree = TreeOf(static_cast<int>(state.range(0)), nested);
    for (auto _ : state) {
        state.PauseTiming();
        ScrollNearEnd(tree);
        tree.SetFocusedItem(tree.View().Rows().At(0));
        state.ResumeTiming();
        SendKey(&tree.View(), Qt::Key_PageDown);
    }
    Count(state);
}

void BM_WheelStep(benchmark::State& state, bool nested) {
    TMcTree& tree = TreeOf(static_cast<int>(state.range(0)), nested);
    ScrollNearEnd(tree);
    bool down = true;
    for (auto _ : state) {
        SendWheelStep(&tree.View(), down);
        down = !down;
    }
    Count(state);
}

// The folder wizard deletes a folder's children when it is collapsed.
void BM_CollapseDeletingChildren(benchmark::State& state) {
    TMcTree& tree = TreeOf(static_cast<int>(state.range(0)), true);
    TMcTreeItem* folder = tree.RootItem()->GetChild(10);
    tree.OnItemCollapse = [](TCustomMcTree&, TMcTreeItem* item) { item->Clear(); };
    for (auto _ : state) {
        state.PauseTiming();
        tree.SetUpdating(true);
        for (int e = 0; e < kEntries; ++e) {
            TMcTreeItem* entry = tree.Items().AddChild(folder, NameOf(e));
            entry->SetShowCheckBox(true);
            entry->SetColumnText({SizeOf(e), TypeOf(e)});
        }
        folder->SetExpanded(true);
        tree.SetUpdating(false);
        state.ResumeTiming();
        folder->Collapse(false);
    }
    tree.OnItemCollapse = nullptr;
    Count(state);
}

void BM_PaintTree(benchmark::State& state, bool nested) {
    TMcTree& tree = TreeOf(static_cast<int>(state.range(0)), nested);
    ScrollNearEnd(tree);
    TMcTreeView& view = tree.View();
    QImage image(view.size(), QImage::Format_RGB32);
    for (auto _ : state) {
        view.render(&image);
        benchmark::DoNotOptimize(image.bits());
    }
    state.counters["rows"] = view.Rows().Count();
    Count(state);
}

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
    Count(state);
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
    Count(state);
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
    Count(state);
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

TREE_SHAPES(BM_ClickAfterSelectAll, benchmark::kMillisecond, 5);
TREE_SHAPES(BM_UnselectAll, benchmark::kMillisecond, 5);
TREE_SHAPES(BM_ArrowDown, benchmark::kMillisecond, 20);
TREE_SHAPES(BM_PageDown, benchmark::kMillisecond, 20);
TREE_SHAPES(BM_WheelStep, benchmark::kMillisecond, 20);
BENCHMARK(BM_CollapseDeletingChildren)->Apply(Sizes)->Unit(benchmark::kMillisecond)->Iterations(10);
TREE_SHAPES(BM_PaintTree, benchmark::kMillisecond, 50);
TREE_SHAPES(BM_PaintQTreeView, benchmark::kMillisecond, 50);
TREE_SHAPES(BM_InsertAndDelete, benchmark::kMillisecond, 2);
BENCHMARK_CAPTURE(BM_SortOnAdd, flat, false)->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_SortOnAdd, nested, true)->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadHeaderSections)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
