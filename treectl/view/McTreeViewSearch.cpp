// Tree view: the incremental search. Typed characters build a text; the
// first item (in display order, collapsed branches included) whose text
// begins with it is brought into view and focused. The text is forgotten
// between 500 and 1000 ms after the last key: a 500-ms tick that saw no key
// since the previous one ends the search.
#include "treectl/view/McTreeView.h"

#include "treectl/support/McStrUtils.h"
#include "treectl/support/McTimer.h"
#include "treectl/tree/McTree.h"

#include "foundation/Codepage1252.h"

std::string TMcTreeView::SearchText() const { return UnicodeToMarkedAnsi(searchText_); }

bool TMcTreeView::SearchKey(char16_t key) {
    if (key == 27) {
        searchText_.clear();
        if (tree_.MultiSelect()) tree_.UnselectShownItems();
        return false;
    }
    if (key == 8) {
        if (searchText_.isEmpty()) return false;
        searchText_.chop(1);
    } else if (key <= 32) {
        return false;
    } else {
        searchText_ += QChar(key);
    }
    if (!searchText_.isEmpty()) SearchFor();
    KeepSearchAlive();
    return false;
}

// Every item is asked, a million of them too: the list of all items tells
// which texts may begin with the search text by their first byte alone, and
// one matcher compares each distinct beginning of the others once.
void TMcTreeView::SearchFor() {
    TMcPrefixMatcher matcher(searchText_);
    const TMcFlatList& flat = tree_.AllItems();
    for (int32_t i = flat.FindFirstByte(0, matcher.PossibleFirstBytes()); i >= 0;
         i = flat.FindFirstByte(i + 1, matcher.PossibleFirstBytes())) {
        TMcTreeItem* item = flat.At(i);
        if (!matcher.Matches(item->Text())) continue;
        tree_.MakeItemVisible(item);
        item->SetState(TMcTreeItem::kFocused, true);
        item->SetSelected(false);
        return;
    }
}

void TMcTreeView::KeepSearchAlive() {
    if (searchTimer_ && searchTimer_->IsActive()) {
        searchKeepAlive_ = true;
        return;
    }
    if (!searchTimer_) {
        searchTimer_ = NewMcTimer();
        searchTimer_->OnTimeout = [this] { SearchTick(); };
    }
    searchKeepAlive_ = false;
    searchTimer_->Start(500);
}

void TMcTreeView::SearchTick() {
    if (searchKeepAlive_) {
        searchKeepAlive_ = false;
        return;
    }
    searchTimer_->Stop();
    searchText_.clear();
}

void TMcTreeView::StopSearch() {
    if (searchTimer_) searchTimer_->Stop();
}
