#pragma once
// A worker of a picture file list: pops entries from the list's load stack
// until it is empty or the worker is asked to end, loads each entry that no
// worker has taken yet and reports it. It looks at the end request after
// each entry. It touches no window.

#include <atomic>
#include <thread>

class TPicFileList;

class TPicLoadThread {
public:
    // Starts running at once.
    explicit TPicLoadThread(TPicFileList& list);
    // Terminates and waits.
    ~TPicLoadThread();
    TPicLoadThread(const TPicLoadThread&) = delete;
    TPicLoadThread& operator=(const TPicLoadThread&) = delete;

    void Terminate() { terminated_.store(true, std::memory_order_relaxed); }
    bool Terminated() const { return terminated_.load(std::memory_order_relaxed); }
    void WaitFor();

private:
    void Execute();

    TPicFileList& list_;
    std::atomic<bool> terminated_{false};
    std::thread thread_;
};
