// Reading pictures ahead on several threads: pictures come back in the order
// queued whatever order the readers finish in, no further ahead than the
// window, and a reader that fails or throws gives no picture.

#include "pictures/PictureReadAhead.h"

#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

TEST(PictureReadAhead, InQueueOrderWithinTheWindow) {
    std::atomic<int> reads{0};
    TPictureReadAhead readAhead(
        [&](const QString& file) -> imaging::DibHandle {
            ++reads;
            const int n = file.toInt();
            if (n == 3) return nullptr;
            if (n == 4) throw std::runtime_error("unreadable");
            // Earlier files take longer, so later ones finish first.
            std::this_thread::sleep_for(std::chrono::milliseconds(n < 3 ? 30 - 10 * n : 1));
            return imaging::CreateDIB(n + 1, 1, 24);
        },
        3, 4);
    EXPECT_FALSE(readAhead.Take());  // nothing queued
    for (int n = 0; n < 8; ++n) readAhead.Push(QString::number(n));
    // The readers fill the window, then wait for the taker: given time to
    // read on, they read no further.
    ASSERT_TRUE(WaitFor([&] { return reads.load() >= 4; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(reads.load(), 4);
    for (int n = 0; n < 8; ++n) {
        const imaging::DibHandle picture = readAhead.Take();
        if (n == 3 || n == 4) {
            EXPECT_FALSE(picture) << n;
        } else {
            ASSERT_TRUE(picture) << n;
            EXPECT_EQ(picture->Width(), n + 1);
        }
    }
    EXPECT_EQ(readAhead.Queued(), 0u);
    // Freed with pictures still queued and being read.
    TPictureReadAhead left([](const QString&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return imaging::CreateDIB(2, 2, 24);
    }, 2, 2);
    for (int n = 0; n < 5; ++n) left.Push(QString::number(n));
}
