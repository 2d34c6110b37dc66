#pragma once
// Reads pictures ahead of their use on a few threads: files are queued in
// the order they will be taken, the threads read the next ones of the queue
// (no more than a window ahead of the taker), and Take hands the pictures
// back in queue order, waiting for one that is not read yet.

#include "platform/imaging/Dib.h"

#include <QtCore/QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class TPictureReadAhead {
public:
    using Reader = std::function<imaging::DibHandle(const QString& file)>;

    // threads readers at once, at most window pictures read ahead.
    TPictureReadAhead(Reader reader, int32_t threads, int32_t window);
    // Lets the readers finish the picture at hand and waits for them.
    ~TPictureReadAhead();
    TPictureReadAhead(const TPictureReadAhead&) = delete;
    TPictureReadAhead& operator=(const TPictureReadAhead&) = delete;

    void Push(const QString& file);
    // Files queued and not taken yet.
    size_t Queued() const;
    // The picture of the first queued file (none when it could not be read);
    // none at once when nothing is queued.
    imaging::DibHandle Take();

private:
    struct Slot {
        QString file;
        bool started = false, done = false;
        imaging::DibHandle picture;
    };
    void Run();
    // The first slot within the window that no reader has started.
    Slot* NextToRead();

    Reader reader_;
    size_t window_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Slot> slots_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};
