// The widths the tree sizes by, the content width of a tree without columns
// and the columns that size themselves, follow every change of the shown
// rows exactly as measuring every shown row gives them, while a change
// measures only its own rows.
#include "TreeTesting.h"

#include "platform/gdi/ImageList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

// The widest extent of the shown rows, each measured.
int32_t MeasuredContentWidth(TMcTree& tree) {
    int32_t widest = 0;
    for (int32_t i = 0; i < tree.ShownItemCount(); ++i) {
        widest = std::max(widest, tree.View().ItemExtent(tree.Items().GetVisItem(i)));
    }
    return widest;
}

// The width a column that sizes itself takes: its caption or its widest
// shown cell, each measured.
int32_t MeasuredColumnWidth(TMcTree& tree, int32_t column) {
    int32_t textWidth = 0;
    int32_t widest = tree.Header().MeasureSectionWidth(tree.HeaderSections().Item(column), textWidth);
    for (int32_t i = 0; i < tree.ShownItemCount(); ++i) {
        gdi::Point size;
        tree.MeasureCell(tree.Items().GetVisItem(i), column, size);
        widest = std::max(widest, size.x);
    }
    return widest;
}

const char* const kWords[] = {"Zdjęcia", "źródło", "Φωτογραφίες", "ψ", "Документы", "Ёлка", "a", "wakacje 2024 łódź"};

enum class Look { kWithoutColumns, kWithoutColumnsUnfiltered, kSizedColumns };

// A tree of folders with entries in the look, check boxes shown, filtering
// hidden items (but in the unfiltered look); with columns, the first two
// size themselves and the main column shows pictures from a list of two.
struct WidthsWindow : TreeWindow {
    std::mt19937 random{11};
    gdi::ImageList pictures{16, 16};
    Look look;

    explicit WidthsWindow(Look l) : TreeWindow(404), look(l) {
        tree->SetUpdating(true);
        tree->SetShowCheckboxes(true);
        tree->SetFilteredVisibility(look != Look::kWithoutColumnsUnfiltered);
        if (look == Look::kSizedColumns) {
            for (const char* caption : {"Name", "Größe", "Typ"}) {
                TMcHeaderSection* s = tree->HeaderSections().AddSection();
                s->SetText(caption);
                s->SetWidth(60);
            }
            tree->HeaderSections().Item(0)->SetAutoSize(true);
            tree->HeaderSections().Item(1)->SetAutoSize(true);
            tree->SetShowColumns(true);
            for (int i = 0; i < 2; ++i) pictures.Add(gdi::Bitmap(16, 16));
            tree->SetImages(&pictures);
        }
        tree->SetUpdating(false);
        tree->SetUpdating(true);
        for (int f = 0; f < 6; ++f) {
            TMcTreeItem* folder = Items().AddChild(nullptr, Word() + " " + std::to_string(f));
            for (int e = 0; e < 12; ++e) Entry(Items().AddChild(folder, Word()));
            if (f % 2 == 0) folder->Expand(false);
        }
        tree->SetUpdating(false);
    }
    ~WidthsWindow() { tree->SetImages(nullptr); }

    int32_t Below(int32_t n) { return static_cast<int32_t>(random() % static_cast<uint32_t>(std::max(n, 1))); }
    std::string Word() {
        std::string text = kWords[Below(8)];
        for (int32_t k = Below(3); k > 0; --k) text += std::string(" ") + kWords[Below(8)];
        return text;
    }
    void Entry(TMcTreeItem* item) {
        item->SetColumnText({std::to_string(Below(100000)), Word()});
        item->SetImageIndex(0);
    }
    TMcTreeItem* AnyItem() { return Items().GetItem(Below(Items().GetCount())); }

    // The widths after the bracket closes, against measuring every shown row.
    void ExpectMeasured(const std::string& step) {
        tree->SetUpdating(true);
        tree->SetUpdating(false);
        if (look != Look::kSizedColumns) {
            EXPECT_EQ(View().ContentWidth(), MeasuredContentWidth(*tree)) << step;
            return;
        }
        for (int32_t column : {0, 1}) {
            EXPECT_EQ(tree->HeaderSections().Item(column)->Width(), MeasuredColumnWidth(*tree, column))
                << step << ", column " << column;
        }
    }
};

using Change = std::function<void(WidthsWindow&)>;

// The changes of what rows show and measure, each on items chosen at random.
const std::vector<std::pair<std::string, Change>>& Changes() {
    static const std::vector<std::pair<std::string, Change>> changes = {
        {"expanded or collapsed", [](WidthsWindow& w) {
             TMcTreeItem* item = w.AnyItem()->GetTopParent();
             item->SetExpanded(!item->Expanded());
         }},
        {"expanded or collapsed with everything below", [](WidthsWindow& w) {
             TMcTreeItem* item = w.AnyItem();
             if (item->Expanded()) item->Collapse(true);
             else item->Expand(true);
         }},
        {"everything expanded or collapsed", [](WidthsWindow& w) {
             if (w.Below(3) == 0) w.tree->CollapseAll();
             else w.tree->ExpandAll();
         }},
        {"renamed", [](WidthsWindow& w) { w.AnyItem()->SetText(w.Word()); }},
        {"given a child", [](WidthsWindow& w) { w.Entry(w.Items().AddChild(w.AnyItem(), w.Word())); }},
        {"a top-level item put in front", [](WidthsWindow& w) { w.Items().AddFirst(nullptr, w.Word()); }},
        {"deleted", [](WidthsWindow& w) {
             if (w.Items().GetCount() > 30) w.AnyItem()->Delete();
         }},
        {"moved", [](WidthsWindow& w) {
             TMcTreeItem* item = w.AnyItem();
             TMcTreeItem* to = w.AnyItem();
             if (!to->IsUnder(item)) item->MoveTo(to);
         }},
        {"bold in its own style", [](WidthsWindow& w) {
             TMcTreeItem* item = w.AnyItem();
             item->SetParentStyle(false);
             item->SetState(TMcTreeItem::kBold, !item->Bold());
         }},
        {"its check box shown or not", [](WidthsWindow& w) {
             TMcTreeItem* item = w.AnyItem();
             item->SetShowCheckBox(!item->ShowCheckBox());
         }},
        {"hidden or shown", [](WidthsWindow& w) {
             TMcTreeItem* item = w.AnyItem();
             item->SetHidden(!item->Hidden());
         }},
        {"given column texts", [](WidthsWindow& w) { w.AnyItem()->SetColumnTextAt(w.Below(2), w.Word()); }},
        {"a picture for its state that is not in the list, or none", [](WidthsWindow& w) {
             TMcTreeItem* item = w.AnyItem();
             item->SetStateImageIndex(item->StateImageIndex() == -1 ? 7 : -1);
         }},
        {"selected and focused", [](WidthsWindow& w) {
             TMcTreeItem* item = w.AnyItem();
             item->SetSelected(!item->GetSelected());
             w.tree->SetFocusedItem(w.AnyItem());
         }},
        {"several in one bracket", [](WidthsWindow& w) {
             w.tree->SetUpdating(true);
             for (int k = 0; k < 4; ++k) {
                 w.AnyItem()->SetText(w.Word());
                 TMcTreeItem* top = w.AnyItem()->GetTopParent();
                 top->SetExpanded(!top->Expanded());
             }
             w.tree->SetUpdating(false);
         }},
    };
    return changes;
}

}  // namespace

TEST(McTreeRowWidths, KeptWidthsAreWhatMeasuringEveryShownRowGives) {
    for (const Look look : {Look::kWithoutColumns, Look::kWithoutColumnsUnfiltered, Look::kSizedColumns}) {
        WidthsWindow w(look);
        w.ExpectMeasured("built");
        for (int step = 0; step < 250; ++step) {
            const auto& [what, change] = Changes()[static_cast<size_t>(w.Below(static_cast<int32_t>(Changes().size())))];
            change(w);
            w.ExpectMeasured("step " + std::to_string(step) + ": " + what);
            if (::testing::Test::HasFailure()) return;
        }
    }
}

// After the rows were measured once, opening a folder measures its rows,
// renaming an item its own row, closing the folder its rows again with
// columns and none without (nor opening it again), a bracket that adds rows
// (fewer than are shown) those rows; a row whose width the tree cannot
// follow (its cell styles change unseen) has every shown row measured
// whenever the width is asked.
TEST(McTreeRowWidths, AChangeMeasuresOnlyItsOwnRows) {
    for (const Look look : {Look::kWithoutColumns, Look::kSizedColumns}) {
        TreeWindow w(404);
        w.tree->SetUpdating(true);
        if (look == Look::kSizedColumns) {
            for (const char* caption : {"Name", "Typ"}) w.tree->HeaderSections().AddSection()->SetText(caption);
            for (int32_t column : {0, 1}) w.tree->HeaderSections().Item(column)->SetAutoSize(true);
            w.tree->SetShowColumns(true);
        }
        w.tree->SetUpdating(false);
        std::vector<std::string> lines;
        for (int f = 0; f < 200; ++f) {
            lines.push_back("Katalog " + std::to_string(f) + (f == 100 ? "-" : ""));
            for (int e = 0; e < 10; ++e) lines.push_back("  plik " + std::to_string(e));
        }
        w.Build(lines);
        const int64_t measures = look == Look::kSizedColumns ? 2 : 1;
        TMcTreeItem* folder = w.Find("Katalog 100");
        auto measured = [&](const std::function<void()>& change) {
            const int64_t before = w.tree->RowMeasurements();
            change();
            return w.tree->RowMeasurements() - before;
        };
        EXPECT_EQ(measured([&] { folder->Expand(false); }), 10 * measures);
        EXPECT_EQ(measured([&] { folder->GetChild(3)->SetText("Ωραία φωτογραφία"); }), 2);
        const int64_t columnMeasures = look == Look::kSizedColumns ? measures : 0;
        EXPECT_EQ(measured([&] { folder->Collapse(false); }), 10 * columnMeasures);
        EXPECT_EQ(measured([&] { folder->Expand(false); }), 10 * columnMeasures);
        EXPECT_EQ(measured([&] { folder->Collapse(false); }), 10 * columnMeasures);
        TMcTreeItem* root = w.tree->Items().Root();
        for (int32_t f = 0; f < root->GetChildCount(); ++f) root->GetChild(f)->Expand(false);
        TMcTreeItem* last = root->GetLastChild();
        const int64_t addingRows = measured([&] {
            w.tree->SetUpdating(true);
            for (int e = 0; e < 250; ++e) {
                TMcTreeItem* entry = w.tree->Items().AddChild(last, "zdjęcie " + std::to_string(e));
                entry->SetShowCheckBox(true);
                entry->SetColumnText({"Изображение"});
            }
            w.tree->SetUpdating(false);
        });
        EXPECT_LT(addingRows, w.tree->ShownItemCount() * measures) << "a bracket of new rows measures them, not every row";
        w.Find("Katalog 7")->SetUseStyles(true);
        EXPECT_GE(measured([&] { w.Find("Katalog 8")->SetExpanded(false); }), w.tree->ShownItemCount())
            << (look == Look::kSizedColumns ? "columns" : "no columns");
    }
}
