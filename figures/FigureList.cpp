/*
 * Keeps figure pointers in order and edits them singly by index or in batches. The single edits
 * check their index and shift the entries behind it. The batch methods reckon in slot numbers
 * instead: a binary indexed tree counts the slots that earlier steps left free or took out, and
 * the list is rewritten once at the end. The entries a batch does not touch keep their order among
 * themselves.
 */
#include "figures/FigureList.h"

#include "foundation/Localizer.h"

#include <algorithm>
#include <unordered_map>

namespace {

// Counts of marked slots with prefix sums and the search for the n-th
// marked slot, each in logarithmic time.
class TSlotCounter {
public:
    // Node i holds the sum of a run of slots that ends at slot i - 1. A node is complete when the
    // loop reaches it, because its children have smaller numbers, so handing its sum to the parent
    // once builds the tree in linear time. Four marked slots give the nodes 1 to 4 the values 1,
    // 2, 1, 4.
    explicit TSlotCounter(size_t count, bool marked) : tree_(count + 1, 0) {
        if (!marked) return;
        for (size_t i = 1; i <= count; ++i) {
            tree_[i] += 1;
            // For an unsigned i, ~i + 1 is its negative, so the mask leaves the lowest set bit: 2
            // for i = 6, whose parent is 8.
            if (const size_t parent = i + (i & (~i + 1)); parent <= count) tree_[parent] += tree_[i];
        }
    }
    void Add(size_t slot, int32_t delta) {
        for (size_t i = slot + 1; i < tree_.size(); i += i & (~i + 1)) tree_[i] += delta;
    }
    // Marked slots before the slot.
    int32_t CountBefore(size_t slot) const {
        int32_t sum = 0;
        for (size_t i = slot; i > 0; i -= i & (~i + 1)) sum += tree_[i];
        return sum;
    }
    // The slot of the marked one with n marked slots before it.
    size_t FindMarked(int32_t n) const {
        size_t at = 0;
        size_t step = 1;
        while (step * 2 < tree_.size()) step *= 2;
        for (; step > 0; step /= 2) {
            // A block with no more than n marked slots lies wholly before the wanted one and is
            // skipped. The <= also skips unmarked slots just before it. n must be below the number
            // of marked slots, or the result is one past the last slot.
            if (at + step < tree_.size() && tree_[at + step] <= n) {
                at += step;
                n -= tree_[at];
            }
        }
        return at;
    }

private:
    std::vector<int32_t> tree_;
};

}  // namespace

void TFigureList::CheckIndex(int32_t index, int32_t count) const {
    if (index < 0 || index >= count) throw EListError(LocalizedFormat("IDS_LISTINDEXERROR", {index}));
}

int32_t TFigureList::Add(TFigure* figure) {
    items_.push_back(figure);
    return Count() - 1;
}

void TFigureList::Insert(int32_t index, TFigure* figure) {
    CheckIndex(index, Count() + 1);
    items_.insert(items_.begin() + index, figure);
}

void TFigureList::Delete(int32_t index) {
    CheckIndex(index, Count());
    items_.erase(items_.begin() + index);
}

int32_t TFigureList::Remove(TFigure* figure) {
    const int32_t index = IndexOf(figure);
    if (index >= 0) Delete(index);
    return index;
}

int32_t TFigureList::IndexOf(const TFigure* figure) const {
    const auto found = std::find(items_.begin(), items_.end(), figure);
    return found == items_.end() ? -1 : static_cast<int32_t>(found - items_.begin());
}

TFigure* TFigureList::Items(int32_t index) const {
    CheckIndex(index, Count());
    return items_[static_cast<size_t>(index)];
}

void TFigureList::Move(int32_t from, int32_t to) {
    if (from == to) return;
    CheckIndex(from, Count());
    CheckIndex(to, Count());
    // Only the entries between the two places move.
    if (from < to)
        std::rotate(items_.begin() + from, items_.begin() + from + 1, items_.begin() + to + 1);
    else
        std::rotate(items_.begin() + to, items_.begin() + from, items_.begin() + from + 1);
}

void TFigureList::Sort(const CompareFunc& compare) {
    // compare answers by sign while the sort wants "less than", so a result of 0 leaves two
    // figures in their present order.
    std::stable_sort(items_.begin(), items_.end(),
                     [&](const TFigure* a, const TFigure* b) { return compare(a, b) < 0; });
}

void TFigureList::Assign(const TFigureList& source) {
    if (&source == this) return;
    items_ = source.items_;
}

void TFigureList::InsertInTurn(const std::vector<std::pair<int32_t, TFigure*>>& insertions) {
    if (insertions.empty()) return;
    // With A, B in the list and the pairs (1, X), (0, Y), Y takes slot 0 first. X then takes the
    // free slot with one free slot before it, slot 2, and A and B fill the rest: Y A X B, as
    // inserting in turn gives.
    const size_t before = items_.size();
    const size_t total = before + insertions.size();
    std::vector<TFigure*> result(total, nullptr);
    std::vector<bool> taken(total, false);
    // The last insertion keeps its position; each earlier one takes the free
    // slot its position names among those the later ones left.
    TSlotCounter free(total, true);
    for (size_t turn = insertions.size(); turn-- > 0;) {
        const auto& [position, figure] = insertions[turn];
        // This is the list's length when the pair's turn came. One more slot than that is still
        // free here, so the clamped position finds a slot.
        const int64_t size = static_cast<int64_t>(before + turn);
        const int32_t at = static_cast<int32_t>(std::clamp<int64_t>(position, 0, size));
        const size_t slot = free.FindMarked(at);
        free.Add(slot, -1);
        result[slot] = figure;
        // The flag and not a null pointer marks the slot as used, since a pair may carry a null
        // figure.
        taken[slot] = true;
    }
    size_t next = 0;
    for (size_t slot = 0; slot < total; ++slot)
        if (!taken[slot]) result[slot] = items_[next++];
    items_ = std::move(result);
}

std::vector<int32_t> TFigureList::RemoveInTurn(const std::vector<TFigure*>& figures) {
    std::unordered_map<const TFigure*, size_t> indexOf;
    indexOf.reserve(items_.size());
    for (size_t i = 0; i < items_.size(); ++i) indexOf.try_emplace(items_[i], i);
    std::vector<bool> removed(items_.size(), false);
    TSlotCounter gone(items_.size(), false);
    std::vector<int32_t> positions;
    positions.reserve(figures.size());
    for (const TFigure* figure : figures) {
        const auto found = indexOf.find(figure);
        if (found == indexOf.end() || removed[found->second]) {
            positions.push_back(-1);
            continue;
        }
        const size_t index = found->second;
        // Entries already taken out before this one have moved it forward: with A, B, C and A
        // removed first, C stands at 2 - 1 = 1.
        positions.push_back(static_cast<int32_t>(index) - gone.CountBefore(index));
        gone.Add(index, 1);
        removed[index] = true;
    }
    size_t kept = 0;
    // kept never runs ahead of i, so an entry is written to a place that has already been read.
    for (size_t i = 0; i < items_.size(); ++i)
        if (!removed[i]) items_[kept++] = items_[i];
    items_.resize(kept);
    return positions;
}
