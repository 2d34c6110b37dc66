// Tree view: the incremental search. Typed characters build a text; the
// first item (in display order, collapsed branches included) whose text
// begins with it is brought into view and focused. The text is forgotten
// between 500 and 1000 ms after the last key: a 500-ms tick that saw no key
// since the previous one ends the search.
#include "treectl/view/McTreeView.h"

#include "treectl/support/McSearchKey.h"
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
    } else if (key < 32) {
        return false;  // a control character; a blank belongs to names
    } else {
        searchText_ += QChar(key);
    }
    if (!searchText_.isEmpty()) SearchFor();
    KeepSearchAlive();
    return false;
}

void TMcTreeView::SearchFor() {
    const int32_t found = FindTyped(searchText_);
    if (found < 0) return;
    TMcTreeItem* item = tree_.AllItems().At(found);
    tree_.MakeItemVisible(item);
    item->SetState(TMcTreeItem::kFocused, true);
    item->SetSelected(false);
}

// Every item is asked, a million of them too: the search keys beside the
// list of all items answer for most texts without reading them, and one
// matcher compares the others. A text that begins with what was typed
// begins with what was typed before it too, so a key that lengthens the
// search goes on from the item found before, while the items stay as they were.
int32_t TMcTreeView::FindTyped(const QString& typed) {
    const TMcFlatList& flat = tree_.AllItems();
    TMcPrefixMatcher matcher(typed);
    const TMcSearchProbe probe(typed);
    int32_t from = 0;
    const bool lengthens = probe.Plain() && lastSearch_.plain && flat.Changes() == lastSearch_.changes &&
                           typed.size() > lastSearch_.typed.size() && typed.startsWith(lastSearch_.typed);
    if (lengthens) {
        if (lastSearch_.found < 0) return -1;
        from = lastSearch_.found;
    }
    int32_t found;
    if (matcher.KeysHold()) {
        found = flat.FindKey(from, [&](uint64_t key, int32_t at) {
            switch (probe.Judge(key)) {
            case TMcSearchProbe::Verdict::kYes: return true;
            case TMcSearchProbe::Verdict::kNo: return false;
            case TMcSearchProbe::Verdict::kCompare: break;
            }
            return matcher.Matches(flat.At(at)->Text());
        });
    } else {
        found = -1;
        for (int32_t i = from; i < flat.Count() && found < 0; ++i) {
            if (matcher.Matches(flat.At(i)->Text())) found = i;
        }
    }
    lastSearch_ = {typed, found, flat.Changes(), probe.Plain()};
    return found;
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
    lastSearch_ = {};
}

void TMcTreeView::StopSearch() {
    if (searchTimer_) searchTimer_->Stop();
}
