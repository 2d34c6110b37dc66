#pragma once
// An entry loader for the picture list's tests: it records the order in
// which entries are loaded and holds the first one until released, so that
// a test can ask for entries while the loader is known to be busy.

#include "pictures/PicFileList.h"

#include <condition_variable>
#include <mutex>
#include <vector>

struct GatedLoader {
    std::mutex mutex;
    std::condition_variable changed;
    bool holding = false, released = false;
    std::vector<int32_t> order;

    void operator()(TPicEntry& entry) {
        std::unique_lock hold(mutex);
        if (order.empty()) {
            holding = true;
            changed.notify_all();
            changed.wait(hold, [&] { return released; });
        }
        order.push_back(entry.Index());
        entry.SetLoaded(nullptr);
    }
    void AwaitHolding() {
        std::unique_lock hold(mutex);
        changed.wait(hold, [&] { return holding; });
    }
    void Release() {
        std::lock_guard hold(mutex);
        released = true;
        changed.notify_all();
    }
};
