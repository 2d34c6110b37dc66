// The widths the tree sizes by, the content width of a tree without columns
// and the columns that size themselves, follow every change of the shown
// rows exactly as measuring every shown row gives them, while a change
// measures only its own rows.
#include "TreeTesting.h"

#include "foundation/Codepage1252.h"
#include "foundation/Stream.h"
#include "platform/gdi/ImageList.h"

#include <gtest/gtest.h>

#include <QtCore/QString>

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

// After the rows were measured once, opening a folder measures its rows
// (without columns when the view is narrower than they may be),
// renaming an item its own row, closing the folder its rows again with
// columns and none without (nor opening it again), a bracket that adds rows
// (fewer than are shown) those rows; a row whose width the tree cannot
// follow (its cell styles change unseen) has every shown row measured
// whenever the width is asked.
TEST(McTreeRowWidths, AChangeMeasuresOnlyItsOwnRows) {
    for (const Look look : {Look::kWithoutColumns, Look::kSizedColumns}) {
        TreeWindow w(look == Look::kSizedColumns ? 404 : 44);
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
        // The rows shown once the folder is closed: 200 folders, the ten rows of each open one and the new ones.
        const int64_t closing = measured([&] { w.Find("Katalog 8")->SetExpanded(false); });
        ASSERT_EQ(w.tree->ShownItemCount(), 200 + 199 * 10 + 250);
        EXPECT_GE(closing, w.tree->ShownItemCount()) << (look == Look::kSizedColumns ? "columns" : "no columns");
    }
}

namespace {

// Every other name is short.
const char* const kNames[] = {"Zażółć gęślą jaźń", "ł",  "Φωτογραφίες από τις διακοπές", "ΩΨ", "Документы", "ЖШЩ",
                              "我的文档和图片",   "照", "wakacje 2024 — Łódź i Kraków",  "WM"};

// A tree without columns whose folders open for the first time, take and
// lose children, and whose view is narrower or wider than its widest row,
// against measuring every shown row.
struct FirstOpensWindow : TreeWindow {
    std::mt19937 random;
    std::vector<TMcTreeItem*> folders;

    explicit FirstOpensWindow(uint32_t seed) : TreeWindow(404, 174), random(seed) {
        tree->SetShowCheckboxes(Below(2) == 0);
        tree->SetUpdating(true);
        for (int f = 0; f < 8; ++f) {
            TMcTreeItem* parent = f < 3 || folders.empty() ? nullptr : folders[static_cast<size_t>(Below(f))];
            TMcTreeItem* folder = Items().AddChild(parent, Name());
            folders.push_back(folder);
            const bool shortNames = Below(2) == 0;
            for (int32_t e = Below(60); e > 0; --e) Items().AddChild(folder, shortNames ? ShortName() : Name());
        }
        tree->SetUpdating(false);
    }

    int32_t Below(int32_t n) { return static_cast<int32_t>(random() % static_cast<uint32_t>(std::max(n, 1))); }
    std::string Name() {
        std::string text = kNames[Below(10)];
        for (int32_t k = Below(3); k > 0; --k) text += std::string(" ") + kNames[Below(10)];
        return text;
    }
    std::string LongName() {
        std::string text = Name();
        for (int32_t k = Below(12); k > 0; --k) text += Name();
        return text;
    }
    std::string ShortName() { return kNames[1 + 2 * Below(5)]; }
    TMcTreeItem* AnyFolder() { return folders[static_cast<size_t>(Below(static_cast<int32_t>(folders.size())))]; }
    TMcTreeItem* AnyChild() {
        TMcTreeItem* folder = AnyFolder();
        return folder->GetChildCount() == 0 ? nullptr : folder->GetChild(Below(folder->GetChildCount()));
    }
    bool IsFolder(const TMcTreeItem* item) const { return std::ranges::find(folders, item) != folders.end(); }
    // The view as wide as the widest row, give or take a few pixels, or wider.
    void ResizeAround() {
        const int32_t widest = MeasuredContentWidth(*tree);
        const int32_t way = Below(3);
        const int32_t width = way == 0 ? widest - 4 + Below(9) : way == 1 ? widest + Below(widest * 5) : widest * 6;
        tree->setGeometry(0, 0, std::max(width, 40) + 4, 174);
    }

    // The horizontal scroll bar after the bracket closes, and at times the
    // content width itself.
    void ExpectMeasured(const std::string& step) {
        tree->SetUpdating(true);
        tree->SetUpdating(false);
        tree->UpdateScrollBars();
        const int32_t widest = MeasuredContentWidth(*tree);
        // The page is the view's width when the bar was set (a vertical bar
        // shown or hidden after it changes the view's width alone).
        const int32_t page = tree->HorzScrollBar().Page();
        EXPECT_EQ(tree->HorzScrollBar().Max(), widest > page ? widest : 0) << step << ", page " << page;
        if (Below(5) == 0) EXPECT_EQ(View().ContentWidth(), widest) << step;
    }
};

}  // namespace

TEST(McTreeRowWidths, FirstOpensScrollAsMeasuringEveryShownRowDoes) {
    int64_t opensUnmeasured = 0, opensMeasured = 0;
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        FirstOpensWindow w(seed);
        w.ResizeAround();
        w.ExpectMeasured("built");
        const std::vector<std::pair<std::string, std::function<void()>>> changes = {
            {"opened", [&] {
                 TMcTreeItem* folder = w.AnyFolder();
                 const bool first = !folder->Expanded() && w.Items().IsShownRow(folder) && folder->GetChildCount() > 0;
                 const int64_t before = w.tree->RowMeasurements();
                 folder->Expand(false);
                 if (first) (w.tree->RowMeasurements() == before ? opensUnmeasured : opensMeasured) += 1;
             }},
            {"closed", [&] { w.AnyFolder()->Collapse(false); }},
            {"given children", [&] {
                 w.tree->SetUpdating(true);
                 TMcTreeItem* folder = w.AnyFolder();
                 for (int32_t k = 1 + w.Below(5); k > 0; --k) w.Items().AddChild(folder, w.Name() + " " + w.Name());
                 w.tree->SetUpdating(false);
             }},
            {"renamed", [&] {
                 if (TMcTreeItem* child = w.AnyChild()) child->SetText(w.Name() + " " + w.Name());
             }},
            {"renamed far wider", [&] {
                 if (TMcTreeItem* child = w.AnyChild()) child->SetText(w.LongName());
             }},
            {"given a far wider child", [&] { w.Items().AddChild(w.AnyFolder(), w.LongName()); }},
            {"given a narrow child", [&] { w.Items().AddChild(w.AnyFolder(), w.ShortName()); }},
            {"deleted in any order", [&] {
                 w.tree->SetUpdating(true);
                 for (int32_t k = 1 + w.Below(4); k > 0; --k) {
                     TMcTreeItem* child = w.AnyChild();
                     if (child && !w.IsFolder(child) && !child->HasChildren()) child->Delete();
                 }
                 w.tree->SetUpdating(false);
             }},
            {"longest renamed shorter", [&] {
                 TMcTreeItem* folder = w.AnyFolder();
                 TMcTreeItem* longest = nullptr;
                 for (int32_t i = 0; i < folder->GetChildCount(); ++i) {
                     TMcTreeItem* child = folder->GetChild(i);
                     if (!longest || child->Text().size() > longest->Text().size()) longest = child;
                 }
                 if (longest) longest->SetText(w.ShortName());
             }},
            {"moved to another folder", [&] {
                 TMcTreeItem* child = w.AnyChild();
                 TMcTreeItem* to = w.AnyFolder();
                 if (child && !w.IsFolder(child) && to != child->ParentItem()) child->MoveTo(to);
             }},
            {"cell styles", [&] {
                 if (TMcTreeItem* child = w.AnyChild()) child->SetUseStyles(!child->UseStyles());
             }},
            {"drawn by the application", [&] {
                 TMcTreeItem* child = w.AnyChild();
                 w.tree->SetOwnerDrawMask(child && w.Below(2) ? child->Text() : "~~@~~");
             }},
            {"closed, changed and opened", [&] {
                 TMcTreeItem* folder = w.AnyFolder();
                 folder->Collapse(false);
                 TMcTreeItem* child = folder->GetChildCount() ? folder->GetChild(w.Below(folder->GetChildCount())) : nullptr;
                 switch (w.Below(4)) {
                     case 0: w.Items().AddChild(folder, w.LongName()); break;
                     case 1: if (child) child->SetText(w.LongName()); break;
                     case 2: {
                         TMcTreeItem* other = w.AnyChild();
                         if (other && !w.IsFolder(other) && other->ParentItem() != folder) {
                             other->SetText(w.LongName());
                             other->MoveTo(folder);
                         }
                         break;
                     }
                     default: if (child) child->SetUseStyles(true); break;
                 }
                 folder->Expand(false);
             }},
            {"bold", [&] {
                 if (TMcTreeItem* child = w.AnyChild()) {
                     child->SetParentStyle(false);
                     child->SetState(TMcTreeItem::kBold, !child->Bold());
                 }
             }},
            {"view resized", [&] { w.ResizeAround(); }},
        };
        for (int step = 0; step < 120; ++step) {
            const auto& [what, change] = changes[static_cast<size_t>(w.Below(static_cast<int32_t>(changes.size())))];
            change();
            w.ExpectMeasured("seed " + std::to_string(seed) + ", step " + std::to_string(step) + ": " + what);
            if (::testing::Test::HasFailure()) return;
        }
    }
    EXPECT_GT(opensUnmeasured, 0) << "a first open measures no child when the view is wide enough";
    EXPECT_GT(opensMeasured, 0) << "nor, when it is not, more than the open folder's";
}

// A folder never opened, with short names, takes a far wider child while it
// is closed, in each way one can come: the first open scrolls as measuring
// every row does, in a view wide enough for the short names only.
TEST(McTreeRowWidths, AFirstOpenSeesTheWidestChildHoweverItCame) {
    const std::string wide = "Φωτογραφίες από τις διακοπές — wakacje 2024, Łódź i Kraków, 我的文档和图片";
    const std::vector<std::pair<std::string, std::function<void(TreeWindow&, TMcTreeItem*)>>> ways = {
        {"added", [&](TreeWindow& w, TMcTreeItem* folder) { w.Items().AddChild(folder, wide); }},
        {"renamed", [&](TreeWindow&, TMcTreeItem* folder) { folder->GetChild(7)->SetText(wide); }},
        {"moved in", [&](TreeWindow& w, TMcTreeItem* folder) { w.Find(wide)->MoveTo(folder); }},
        {"styled", [&](TreeWindow&, TMcTreeItem* folder) {
             TMcTreeItem* child = folder->GetChild(7);
             child->MainStyle().UseParentProps = false;
             child->MainStyle().FontSize = 150;
             child->SetUseStyles(true);
         }},
        {"drawn by the application",
         [&](TreeWindow& w, TMcTreeItem* folder) { w.tree->SetOwnerDrawMask(folder->GetChild(7)->Text()); }},
        {"copied", [&](TreeWindow& w, TMcTreeItem* folder) { folder->GetChild(7)->Assign(*w.Find(wide)); }},
        {"loaded", [&](TreeWindow& w, TMcTreeItem* folder) {
             TMemoryStream saved;
             w.Find(wide)->SaveToStream(saved);
             TMemoryStream stream(saved.Bytes());
             folder->GetChild(7)->LoadFromStream(stream);
         }},
    };
    for (const auto& [way, change] : ways) {
        TreeWindow w(300, 174);
        std::vector<std::string> lines{"Katalog-"};
        for (int e = 0; e < 30; ++e) lines.push_back("  ж" + std::to_string(e));
        lines.insert(lines.end(), {"Ёлка-", "  " + wide});
        w.Build(lines);
        w.tree->OnMeasureCell = [](TCustomMcTree&, TMcTreeItem*, int32_t, gdi::Point& size) { size.x = 900; };
        TMcTreeItem* folder = w.Find("Katalog");
        ASSERT_LT(MeasuredContentWidth(*w.tree), 280) << "the short names fit";
        const int64_t before = w.tree->RowMeasurements();
        folder->Expand(false);
        w.tree->UpdateScrollBars();
        EXPECT_EQ(w.tree->RowMeasurements(), before) << way << ": the short names need no measuring";
        folder->Collapse(false);
        change(w, folder);
        folder->Expand(false);
        w.tree->UpdateScrollBars();
        const int32_t widest = MeasuredContentWidth(*w.tree);
        EXPECT_GT(widest, w.tree->HorzScrollBar().Page()) << way;
        EXPECT_EQ(w.tree->HorzScrollBar().Max(), widest) << way;
    }
}

namespace {

// Names of many scripts as a volume gives them: letters beyond Windows-1252
// marked as UTF-8, some taken from faces linked to the tree's font.
const char* const kScriptNames[] = {
    "Zażółć gęślą", "Φωτογραφίες", "Документы", "我的文档和图片", "ドキュメント", "한글 문서", "हिंदी फ़ाइल",
    "ไฟล์ภาพ", "ملفات الصور", "קבצים", "Ջերմուկ", "ქართული", "ሰላም", "ᏣᎳᎩ", "ଓଡ଼ିଆ", "தமிழ்",
    "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7",
    "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA", "\xEF\xB7\xBD", "\xE2\xB8\xBB", "Tiếng Việt", "W\xE2\x80\xB0"};

}  // namespace

// No row is wider than the bound its text gives, in fonts that hold
// Windows-1252 and fonts that take some of its letters from linked faces,
// bold and italic: rows of random bytes of the code page are bounded, and
// rows with letters beyond it are measured instead, however wide a linked
// face draws them. Opened for the first time, folders of such names scroll
// as measuring every shown row does.
TEST(McTreeRowWidths, NoRowIsWiderThanTheBoundOfItsText) {
    std::mt19937 random(5);
    const auto below = [&random](int32_t n) { return static_cast<int32_t>(random() % static_cast<uint32_t>(n)); };
    for (const char* face : {"Arial", "Times New Roman", "Courier New", "D050000L", "Droid Sans Fallback",
                             "Nimbus Sans Narrow", "DejaVu Sans"}) {
        SCOPED_TRACE(face);
        TreeWindow w(404);
        gdi::LogFont font = w.tree->Options().Font;
        font.faceName = face;
        w.tree->SetFont(font);
        w.tree->SetShowCheckboxes(below(2) == 0);
        int32_t bounded = 0, measured = 0;
        for (int32_t f = 0; f < 6; ++f) {
            TMcTreeItem* folder = w.Items().AddChild(nullptr, "Ordner " + std::to_string(f));
            for (int32_t i = 0; i < 60; ++i) {
                std::string text;
                if (f % 2 == 0) {
                    for (int32_t n = 1 + below(24); n > 0; --n) text += static_cast<char>(1 + below(255));
                } else {
                    QString name = QString::fromUtf8(kScriptNames[below(std::size(kScriptNames))]);
                    if (below(2) == 0) name += QString::fromUtf8(kScriptNames[below(std::size(kScriptNames))]);
                    text = UnicodeToMarkedAnsi(name);
                }
                TMcTreeItem* item = w.Items().AddChild(folder, text);
                item->SetParentStyle(false);
                item->SetState(TMcTreeItem::kBold, below(2) == 0);
                item->SetState(TMcTreeItem::kItalic, below(2) == 0);
                EXPECT_EQ(item->DrawnUnbounded(), text.starts_with(kUtf8TextMark)) << text;
                if (item->DrawnUnbounded()) {
                    ++measured;
                    continue;
                }
                ++bounded;
                EXPECT_GE(w.View().LevelFreeExtentBound(static_cast<int32_t>(text.size())), w.View().LevelFreeExtent(item))
                    << QString::fromStdU16String(MarkedAnsiToWide(text)).toStdString();
            }
            folder->Expand(false);
            EXPECT_EQ(w.View().ShownContentWidth() > w.View().width(), MeasuredContentWidth(*w.tree) > w.View().width());
        }
        // The names of the code page alone ("W‰") are bounded too.
        EXPECT_GT(bounded, 180);
        EXPECT_GT(measured, 150);
        EXPECT_EQ(w.View().ContentWidth(), MeasuredContentWidth(*w.tree));
    }
}
