// Tree control: sorting (the comparison the items' quicksort calls, the
// sort on a section click), the vertical bar's default hint and the
// header's lookup box.
#include "treectl/tree/McTree.h"

#include "treectl/items/McUpdateBracket.h"
#include "treectl/support/McStrUtils.h"

#include "foundation/Codepage1252.h"

#include <QtCore/QCollator>
#include <QtCore/QLocale>

#include <cmath>
#include <utility>

// sortingCount_ stays raised until the function is left, so DoSortEnd still runs with it up; the
// guard lowers it even when a comparison throws.
void TCustomMcTree::SortItems(bool recursive) {
    DoSortBegin();
    ++sortingCount_;
    struct Lower {
        int32_t& count;
        ~Lower() { --count; }
    } lower{sortingCount_};
    RootItem()->Sort(recursive);
    DoSortEnd();
}

// The map holds for a parent its one changed child, or null once a second child changed. Marks for
// A and A again keep A; A and then B give null, and a later A leaves it null, so the whole level
// is sorted. An item without a parent has no level to sort in and is passed over.
void TCustomMcTree::MarkSortPending(TMcTreeItem* item) {
    TMcTreeItem* parent = item ? item->ParentItem() : nullptr;
    if (!parent) return;
    const auto [waiting, added] = sortPendingChanged_.emplace(parent, item);
    if (added) sortPending_.push_back(parent);
    else if (waiting->second != item) waiting->second = nullptr;
}

// Only the levels that changed sort: each asking parent's children, not
// the whole tree; a level where one child changed places only that child.
void TCustomMcTree::SortPendingParents() {
    DoSortBegin();
    ++sortingCount_;
    struct Lower {
        int32_t& count;
        std::unordered_map<TMcTreeItem*, TMcTreeItem*>& pending;
        ~Lower() {
            --count;
            pending.clear();
        }
    } lower{sortingCount_, sortPendingChanged_};
    // The list is taken out before sorting, so a mark made by a handler meanwhile cannot grow the
    // vector this loop walks.
    const std::vector<TMcTreeItem*> parents = std::exchange(sortPending_, {});
    for (TMcTreeItem* parent : parents) {
        const auto waiting = sortPendingChanged_.find(parent);
        // The parent pointer serves just as a key up to here; without an entry in the map it is
        // skipped and not dereferenced.
        if (waiting == sortPendingChanged_.end()) continue;
        // The child is copied out first, because the erase ends the iterator's life.
        TMcTreeItem* changed = waiting->second;
        sortPendingChanged_.erase(waiting);
        if (changed) parent->SortAfterChangeOf(changed);
        else parent->Sort(false);
    }
    DoSortEnd();
}

// Without a handler the result is 0, so the items count as equal.
int32_t TCustomMcTree::CompareByHandler(TMcTreeItem* a, TMcTreeItem* b) {
    int32_t res = 0;
    if (OnCompareItems) OnCompareItems(*this, a, b, res);
    return res;
}

namespace {

int32_t Sign(double v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }
template <typename T>
int32_t Order(T a, T b) {
    // Comparing rather than subtracting keeps large values of opposite sign from overflowing.
    return a < b ? -1 : b < a ? 1 : 0;
}

int32_t CompareTexts(const std::string& a, const std::string& b) {
    // One collator per thread, built at the first comparison, since making one for every pair
    // would slow a sort. It keeps the default locale of that moment.
    static thread_local QCollator collator = [] {
        QCollator c{QLocale()};
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return Sign(collator.compare(MarkedAnsiToUnicode(a), MarkedAnsiToUnicode(b)));
}

// Two prepared keys of the same kind by the sort type.
int32_t CompareKeys(const TMcSortKey& a, const TMcSortKey& b, TSortTypes sortType) {
    switch (sortType) {
    case TSortTypes::stText: return CompareTexts(a.Text(), b.Text());
    case TSortTypes::stNumber: return Order(a.Number(), b.Number());
    case TSortTypes::stFloating:
    case TSortTypes::stDateTime: return Order(a.Floating(), b.Floating());
    // The fraction is cut off, so 45000.25 and 45000.75 are the same date.
    case TSortTypes::stDate: return Order(std::trunc(a.Floating()), std::trunc(b.Floating()));
    // Compares the fraction without its sign: 3.25 and -1.25 both give 0.25 and are equal. The
    // whole part is thrown away.
    case TSortTypes::stTime: {
        double whole = 0;
        const double fa = std::fabs(std::modf(a.Floating(), &whole));
        const double fb = std::fabs(std::modf(b.Floating(), &whole));
        return Order(fa, fb);
    }
    case TSortTypes::stBoolean: return Order(a.Whole() > 0, b.Whole() > 0);
    case TSortTypes::stCurrency: return Order(a.Whole(), b.Whole());
    case TSortTypes::stCustom: break;
    }
    return 0;
}

}  // namespace

// The section's own mode decides the direction, and hsmNone falls back to SortDir. Column -1 goes
// to the handler and follows SortDir alone, whatever the section's mode.
int32_t TCustomMcTree::CompareItems(TMcTreeItem* a, TMcTreeItem* b, int32_t column, TSortTypes sortType,
                                    TMcSSortMode sectionSortMode) {
    const bool descending = sectionSortMode == TMcSSortMode::hsmDescend ||
                            (sectionSortMode == TMcSSortMode::hsmNone && settings_.SortDir == TSortDirs::sdDescend);
    int32_t res;
    if (column == -1) {
        res = CompareByHandler(a, b);
        return settings_.SortDir == TSortDirs::sdDescend ? -res : res;
    }
    if (sortType == TSortTypes::stCustom) {
        res = CompareByHandler(a, b);
    } else {
        const TMcSortKey& ka = a->SortKey();
        const TMcSortKey& kb = b->SortKey();
        const bool noneA = ka.GetKind() == TMcSortKey::Kind::None, noneB = kb.GetKind() == TMcSortKey::Kind::None;
        // An item without a key sorts before one with a key, and two without are equal. Keys of
        // different kinds have no common order and count as equal. The direction is applied
        // afterwards, so descending puts the items without a key last.
        if (noneA || noneB) res = noneA && noneB ? 0 : noneA ? -1 : 1;
        else if (ka.GetKind() != kb.GetKind()) res = 0;
        else res = CompareKeys(ka, kb, sortType);
    }
    return descending ? -res : res;
}

void TCustomMcTree::SectionClicked(TMcHeaderSection* section) {
    if (options_.SortMode == TSortModes::smClick || options_.SortMode == TSortModes::smAddClick) {
        TMcUpdateBracket bracket(*this);
        options_.SortSection = section->Index();
        // A section without a mode first gets the opposite of SortDir, because the switch below
        // turns it round again: with sdAscend it becomes hsmDescend, then hsmAscend. The first
        // click thus sorts by SortDir and the next one reverses it.
        if (section->SortMode() == TMcSSortMode::hsmNone) {
            section->SetSortMode(settings_.SortDir == TSortDirs::sdAscend ? TMcSSortMode::hsmDescend
                                                                          : TMcSSortMode::hsmAscend);
        }
        section->SetSortMode(section->SortMode() == TMcSSortMode::hsmAscend ? TMcSSortMode::hsmDescend
                                                                            : TMcSSortMode::hsmAscend);
        options_.SortType = SortTypeOfField(section->FieldType());
        SortItems(true);
        changed_ = true;
        // Set while the bracket is still open; countStale makes the view count the shown rows
        // again before it next limits the top row.
        view_->rowsRepaint = view_->countStale = true;
    }
    if (OnHeaderColumnClick) OnHeaderColumnClick(*this, section->Index());
}

void TCustomMcTree::VertScrollHint(int32_t trackPosition, std::string& hint) {
    if (OnVertScrollHintNeeded) OnVertScrollHintNeeded(this, trackPosition, hint);
    // A text already in the hint, from the handler or the caller, is kept.
    if (!hint.empty() || options_.SortSection == -1) return;
    try {
        if (TMcTreeItem* item = items_->GetVisItem(trackPosition)) {
            const int32_t main = options_.MainTreeColumn, section = options_.SortSection;
            if (section == main) {
                hint = item->Text();
            } else {
                // ColumnText leaves out the main column, so sections after it sit one place lower:
                // with the main column 1, section 0 reads entry 0 and section 2 reads entry 1. A
                // row with fewer entries leaves the hint empty.
                const size_t entry = static_cast<size_t>(section > main ? section - 1 : section);
                if (entry < item->ColumnText().size()) hint = item->ColumnText()[entry];
            }
        }
    } catch (const std::exception&) {
        // a hint that cannot be read stays as it was
    }
}

// The handler is called even when AutoLookup is off. The search compares beginnings with both
// texts in upper case, so "ab" finds "About", and with no match the focus stays where it is.
void TCustomMcTree::HeaderLookup(TMcHeaderSection* section, std::string& text) {
    if (OnHeaderLookup) OnHeaderLookup(*this, section, text);
    if (!settings_.AutoLookup || !section) return;
    const QString wanted = QLocale().toUpper(MarkedAnsiToUnicode(text));
    const int32_t column = section->Index();
    TMcTreeItem* found = items_->LookForItem(
        FocusedItem(), column,
        [&](TMcTreeItem* item, void*) {
            return QLocale().toUpper(MarkedAnsiToUnicode(item->CellText(column))).startsWith(wanted);
        },
        nullptr, true, false, false);
    if (!found) return;
    MakeItemVisible(found);
    SetFocusedItem(found);
}
