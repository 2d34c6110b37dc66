// The tree control at the sizes of a large folder listing: 100,000 items,
// 1,000 folders with 99 entries each, three columns.
//  - inserting them inside one update bracket, folder by folder (target: 50 ms);
//  - sorting every folder's entries by name;
//  - expanding all of them (target: 100 ms);
//  - one full repaint of a view 1,000 pixels high with check boxes, the view
//    standing at the top, in the middle and at the end of the rows (target:
//    4 ms), and the same rows painted by a QTreeView over a model of the same
//    items (the tree at most 1.5 times that);
//  - 100,000 keys hashed into a hash list with MD5 and with CRC-32 keys
//    (target: 20 ms);
//  - what the first show of a tree pays on its thread for the bound of its
//    rows' widths from their texts: the widest advance of the tree's font
//    in its four styles (plain, bold, italic, both), taken over every character of the font and its
//    linked faces (/0, as the tree took it) and over the characters of
//    Windows-1252 (/1, as it takes it), each on a new thread, beside the
//    width of one letter in each style (/2: the faces alone); the counter
//    "advance" is the widest advance of Arial at a 40-pixel em.
#include "FolderColumns.h"
#include "treectl/support/McHashList.h"
#include "treectl/tree/McTree.h"
#include "treectl/view/McTreeView.h"

#include "foundation/Codepage1252.h"

#include <benchmark/benchmark.h>

#include <QtGui/QImage>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTreeView>

#include <memory>
#include <thread>
#include <string>
#include <vector>

namespace {

constexpr int kFolders = 1000;
constexpr int kEntries = 99;
constexpr int kViewHeight = 1000;

const std::vector<std::string>& Names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (int i = 0; i < kFolders * (kEntries + 1); ++i) n.push_back("Datei " + std::to_string((i * 7919) % 100003));
        return n;
    }();
    return names;
}

std::string SizeText(size_t i) { return std::to_string((i * 4099) % 900000); }
const char* TypeText(size_t i) { return i % 3 ? "Textdokument" : "Bilddatei"; }

void Fill(TMcTree& tree) {
    const std::vector<std::string>& names = Names();
    size_t next = 0;
    tree.SetUpdating(true);
    for (int f = 0; f < kFolders; ++f) {
        TMcTreeItem* folder = tree.Items().AddChild(nullptr, names[next++]);
        folder->SetShowCheckBox(true);
        folder->SetColumnText({"", "Ordner"});
        for (int e = 0; e < kEntries; ++e, ++next) {
            TMcTreeItem* entry = tree.Items().AddChild(folder, names[next]);
            entry->SetShowCheckBox(true);
            entry->SetColumnText({SizeText(next), TypeText(next)});
        }
    }
    tree.SetUpdating(false);
}

// A tree with the three columns of a folder listing, its view 1,000 pixels high.
std::unique_ptr<TMcTree> MakeTree() {
    auto tree = std::make_unique<TMcTree>();
    tree->SetUpdating(true);
    AddFolderColumns(*tree, 260, 140);
    tree->SetShowRoot(true);
    tree->SetUpdating(false);
    tree->resize(520, kViewHeight + tree->HeaderHeight() + 4);
    tree->show();
    return tree;
}

void BM_InsertTreeItems(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto tree = MakeTree();
        state.ResumeTiming();
        Fill(*tree);
        benchmark::DoNotOptimize(tree->Items().GetCount());
        state.PauseTiming();
        tree.reset();
        state.ResumeTiming();
    }
    state.counters["items"] = kFolders * (kEntries + 1);
}
BENCHMARK(BM_InsertTreeItems)->Unit(benchmark::kMillisecond);

void BM_SortTreeItems(benchmark::State& state) {
    auto tree = MakeTree();
    Fill(*tree);
    tree->OnCompareItems = [](TCustomMcTree&, TMcTreeItem* a, TMcTreeItem* b, int32_t& res) {
        res = a->Text().compare(b->Text());
    };
    for (auto _ : state) tree->SortItems(true);
}
BENCHMARK(BM_SortTreeItems)->Unit(benchmark::kMillisecond);

void BM_ExpandAll(benchmark::State& state) {
    auto tree = MakeTree();
    Fill(*tree);
    for (auto _ : state) {
        state.PauseTiming();
        tree->CollapseAll();
        state.ResumeTiming();
        tree->ExpandAll();
        benchmark::DoNotOptimize(tree->ShownItemCount());
    }
    state.counters["shown"] = tree->ShownItemCount();
}
BENCHMARK(BM_ExpandAll)->Unit(benchmark::kMillisecond);

// One full repaint of the view, as a paint event draws it; the view at the
// top (0), in the middle (1) or at the end (2) of the rows.
void BM_PaintTreeView(benchmark::State& state) {
    auto tree = MakeTree();
    Fill(*tree);
    tree->ExpandAll();
    const int32_t shown = tree->ShownItemCount();
    const int64_t where = state.range(0);
    tree->SetTopIndex(where == 0 ? 0 : where == 1 ? shown / 2 : shown - tree->View().PageRowCount() + 1);
    TMcTreeView& view = tree->View();
    QImage image(view.size(), QImage::Format_RGB32);
    for (auto _ : state) {
        view.render(&image);
        benchmark::DoNotOptimize(image.bits());
    }
    state.counters["rows"] = view.Rows().Count();
    state.counters["height"] = view.height();
}
BENCHMARK(BM_PaintTreeView)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The same rows in a QTreeView over a model of the same items.
void BM_PaintQTreeView(benchmark::State& state) {
    QStandardItemModel model;
    model.setHorizontalHeaderLabels({"Name", AnsiToUnicode("Gr\xF6\xDF" "e"), "Typ"});
    const std::vector<std::string>& names = Names();
    size_t next = 0;
    for (int f = 0; f < kFolders; ++f) {
        auto* folder = new QStandardItem(AnsiToUnicode(names[next++]));
        folder->setCheckable(true);
        for (int e = 0; e < kEntries; ++e, ++next) {
            auto* entry = new QStandardItem(AnsiToUnicode(names[next]));
            entry->setCheckable(true);
            auto* size = new QStandardItem(QString::fromStdString(SizeText(next)));
            size->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            folder->appendRow({entry, size, new QStandardItem(QString::fromLatin1(TypeText(next)))});
        }
        model.appendRow({folder, new QStandardItem(), new QStandardItem(QStringLiteral("Ordner"))});
    }
    QTreeView view;
    view.setUniformRowHeights(true);
    view.setModel(&model);
    view.setColumnWidth(0, 260);
    view.setColumnWidth(1, 80);
    view.setColumnWidth(2, 140);
    view.resize(520, kViewHeight + view.header()->sizeHint().height() + 4);
    view.show();
    view.resize(520, view.height() + kViewHeight - view.viewport()->height());
    view.expandAll();
    view.scrollTo(model.index(50, 0));
    QWidget* viewport = view.viewport();
    QImage image(viewport->size(), QImage::Format_RGB32);
    for (auto _ : state) {
        viewport->render(&image);
        benchmark::DoNotOptimize(image.bits());
    }
    state.counters["height"] = viewport->height();
}
BENCHMARK(BM_PaintQTreeView)->Unit(benchmark::kMicrosecond);

const std::vector<std::string>& Keys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> k;
        for (int i = 0; i < 100000; ++i) k.push_back("Dateityp " + std::to_string(i) + " (Bilddatei)");
        return k;
    }();
    return keys;
}

void HashKeys(benchmark::State& state, TMcHashList::HashKind kind) {
    const std::vector<std::string>& keys = Keys();
    for (auto _ : state) {
        TMcHashList list;
        list.SetHashKind(kind);
        for (size_t i = 0; i < keys.size(); ++i) list.AddItem(keys[i], static_cast<TMcHashList::Data>(i));
        benchmark::DoNotOptimize(list.Count());
    }
    state.counters["keys"] = static_cast<double>(keys.size());
}
void BM_HashKeysMD5(benchmark::State& state) { HashKeys(state, TMcHashList::HashKind::MD5); }
void BM_HashKeysCRC32(benchmark::State& state) { HashKeys(state, TMcHashList::HashKind::CRC32); }
BENCHMARK(BM_HashKeysMD5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HashKeysCRC32)->Unit(benchmark::kMillisecond);

// The widest advance of the font in the canvas, either way (2: the width of
// "W" alone, what measuring a first row pays for the faces in any case).
int32_t WidestAdvance(gdi::Canvas& canvas, int64_t way) {
    if (way == 2) return canvas.TextExtent(u"W").cx;
    return way == 1 ? TMcTreeView::WidestAnsiCharAdvance(canvas) : canvas.WidestCharAdvance();
}

void BM_FirstRowWidthBound(benchmark::State& state) {
    const int64_t way = state.range(0);
    gdi::LogFont font;
    font.faceName = "Arial";
    font.height = -13;
    int32_t widest = 0;
    for (auto _ : state) {
        // A thread's text engine starts without faces, as at a first show.
        std::thread first([&] {
            gdi::BitmapCanvas canvas(1, 1);
            for (const int32_t weight : {gdi::FW_NORMAL, gdi::FW_BOLD}) {
                for (const bool italic : {false, true}) {
                    gdi::LogFont styled = font;
                    styled.weight = weight;
                    styled.italic = italic;
                    canvas.SetFont(styled);
                    benchmark::DoNotOptimize(WidestAdvance(canvas, way));
                }
            }
            gdi::LogFont large = font;
            large.height = -40;
            canvas.SetFont(large);
            widest = WidestAdvance(canvas, way);
        });
        first.join();
    }
    state.counters["advance"] = widest;
}
BENCHMARK(BM_FirstRowWidthBound)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
