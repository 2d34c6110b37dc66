/*
 * Walks a tree depth first on a zero-interval single-shot timer, with pending_ as a stack and
 * opening_ as the one item opened but not yet descended into. Each shot runs Step, which in turn
 * pushes the children of the opened item and opens the next one popped. The timer is started again
 * until both are empty or the walk is stopped, and Finish then reports the outcome.
 */
#include "controls/TreeExpander.h"

#include "treectl/items/McTreeItem.h"
#include "treectl/tree/McTree.h"

#include <QtCore/QElapsedTimer>

#include <algorithm>
#include <utility>

TTreeExpander::TTreeExpander(TMcTree& tree) : QObject(&tree), tree_(tree) {
    timer_.setSingleShot(true);
    timer_.setInterval(0);
    connect(&timer_, &QTimer::timeout, this, [this] { Step(); });
}

void TTreeExpander::Start(TMcTreeItem* item) {
    pending_.clear();
    opening_ = nullptr;
    opened_ = 0;
    if (!item) return;
    pending_.push_back(item);
    timer_.start();
}

void TTreeExpander::Cancel() {
    if (Running()) Finish(false);
}

void TTreeExpander::Forget(const TMcTreeItem* item) {
    pending_.erase(std::remove(pending_.begin(), pending_.end(), item), pending_.end());
    if (opening_ == item) opening_ = nullptr;
}

void TTreeExpander::Descend(TMcTreeItem* item) {
    // Pushed last to first, so that the first child is popped first: A, B, C go on as C, B, A, and
    // what A holds then lands above B.
    for (int32_t i = item->GetChildCount() - 1; i >= 0; --i) {
        TMcTreeItem* child = item->GetChild(i);
        if (child->HasChildren() || child->ForceButtons()) pending_.push_back(child);
    }
}

void TTreeExpander::Step() {
    if (opening_ && Busy && Busy()) {
        timer_.start();
        return;
    }
    QElapsedTimer slice;
    slice.start();
    tree_.SetUpdating(true);
    bool stopped = false;
    while (slice.elapsed() < kSliceMilliseconds) {
        if (opening_) {
            if (Busy && Busy()) break;
            Descend(std::exchange(opening_, nullptr));
        }
        if (pending_.empty()) break;
        TMcTreeItem* item = pending_.back();
        pending_.pop_back();
        if (MayGoOn && !MayGoOn(item)) {
            stopped = true;
            break;
        }
        if (!item->Expanded()) item->Expand(false);
        // An item that stays closed is neither counted nor descended into.
        if (!item->Expanded()) continue;
        ++opened_;
        opening_ = item;
    }
    tree_.SetUpdating(false);
    if (OnProgress) OnProgress(opened_);
    if (stopped || !Running()) {
        Finish(!stopped);
    } else {
        timer_.start();
    }
}

void TTreeExpander::Finish(bool complete) {
    timer_.stop();
    // Cleared before the callback, so that Running() is already false in OnFinished.
    pending_.clear();
    opening_ = nullptr;
    if (OnFinished) OnFinished(complete);
}
