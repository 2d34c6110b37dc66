/*
 * Runs a reader callback on several threads over one deque, guarded by one mutex and one condition
 * variable. A slot goes from queued to started to done. Take removes only the front slot, and only
 * when it is done, so the order holds however the reads finish.
 */
#include "pictures/PictureReadAhead.h"

#include <algorithm>

TPictureReadAhead::TPictureReadAhead(Reader reader, int32_t threads, int32_t window)
    : reader_(std::move(reader)), window_(static_cast<size_t>(std::max(1, window))) {
    for (int32_t i = 0; i < std::max(1, threads); ++i) threads_.emplace_back([this] { Run(); });
}

TPictureReadAhead::~TPictureReadAhead() {
    {
        std::lock_guard hold(mutex_);
        // Set under the lock so that no reader misses it between its test and its wait.
        stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

void TPictureReadAhead::Push(const QString& file) {
    {
        std::lock_guard hold(mutex_);
        slots_.push_back({file});
    }
    changed_.notify_all();
}

size_t TPictureReadAhead::Queued() const {
    std::lock_guard hold(mutex_);
    return slots_.size();
}

imaging::DibHandle TPictureReadAhead::Take() {
    std::unique_lock hold(mutex_);
    if (slots_.empty()) return nullptr;
    changed_.wait(hold, [&] { return slots_.front().done; });
    imaging::DibHandle picture = std::move(slots_.front().picture);
    slots_.pop_front();
    hold.unlock();
    changed_.notify_all();  // the window moved on
    return picture;
}

TPictureReadAhead::Slot* TPictureReadAhead::NextToRead() {
    // With a window of 4 and 10 files queued, slots 0 to 3 are looked at; a Take brings the next
    // into reach.
    const size_t end = std::min(window_, slots_.size());
    for (size_t i = 0; i < end; ++i)
        if (!slots_[i].started) return &slots_[i];
    return nullptr;
}

void TPictureReadAhead::Run() {
    std::unique_lock hold(mutex_);
    for (;;) {
        Slot* slot = nullptr;
        // The test also fills slot, which is marked started under the same lock, so two readers
        // cannot get one slot.
        changed_.wait(hold, [&] { return stopping_ || (slot = NextToRead()) != nullptr; });
        if (stopping_) return;
        slot->started = true;
        const QString file = slot->file;
        hold.unlock();
        imaging::DibHandle picture;
        // An exception leaving the thread would end the program; caught, the slot still becomes
        // done and Take wakes.
        try {
            picture = reader_(file);
        } catch (const std::exception&) {
            // an unreadable picture is none
        }
        hold.lock();
        // Slots are taken only once done, so this one is still queued; a
        // deque keeps its elements in place while others are added or taken
        // at its ends.
        slot->picture = std::move(picture);
        slot->done = true;
        changed_.notify_all();
    }
}
