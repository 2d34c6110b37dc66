#pragma once
// Opens a tree item and everything below it a few items at a time from the
// event loop, so that the window answers meanwhile and the user can end it.
// What an item holds is read by the tree's own expansion events; the
// expander only walks, depth first. Trees that read folders use it for the
// "expand everything below" key, which must never freeze the window.

#include <QtCore/QObject>
#include <QtCore/QTimer>

#include <cstdint>
#include <functional>
#include <vector>

class TMcTree;
class TMcTreeItem;

class TTreeExpander : public QObject {
public:
    explicit TTreeExpander(TMcTree& tree);

    // Opens the item, then its descendants, in slices of the event loop.
    void Start(TMcTreeItem* item);
    // Ends the walk; what was opened stays open.
    void Cancel();
    bool Running() const { return !pending_.empty() || opening_; }
    // An item deleted meanwhile leaves the walk (the tree's deletion event calls it).
    void Forget(const TMcTreeItem* item);

    // Called before each item is opened; false ends the walk (a cap was reached).
    std::function<bool(TMcTreeItem* item)> MayGoOn;
    // True while what an opened item holds is still being read from the
    // event loop: the walk waits, and goes below the item once it is read.
    std::function<bool()> Busy;
    // After each slice, with the number of items opened so far.
    std::function<void(int64_t opened)> OnProgress;
    // Once, when the walk is done, was cancelled or stopped.
    std::function<void(bool complete)> OnFinished;

    // Time the walk takes at once before the events run again.
    static constexpr int kSliceMilliseconds = 30;

private:
    void Step();
    void Finish(bool complete);
    // The children with buttons of an opened item join the walk.
    void Descend(TMcTreeItem* item);

    TMcTree& tree_;
    std::vector<TMcTreeItem*> pending_;
    TMcTreeItem* opening_ = nullptr;  // opened, its content still being read
    QTimer timer_;
    int64_t opened_ = 0;
};
