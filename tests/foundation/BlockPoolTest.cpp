// Objects taken from blocks (foundation/BlockPool.h): made, freed and made
// again in many orders and sizes, and freed by other threads than the one
// that made them, also after that thread ended. The blocks are taken
// directly, so that these tests run in every build (under the address
// sanitizer the classes that use the pool take heap objects instead). Each
// test has object types of its own, whose pools no other test touches.
#include "foundation/BlockPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <mutex>
#include <random>
#include <set>
#include <thread>
#include <vector>

namespace {

template <size_t Size, size_t Align, int Test>
struct alignas(Align) TObject {
    unsigned char bytes[Size];
};

// Every byte of an object holds its mark while it is made: an object handed
// out twice, or overlapping another, loses it at its first or last bytes.
template <typename T>
void Mark(T* object, uint8_t mark) {
    std::memset(object->bytes, mark, sizeof(object->bytes));
}
template <typename T>
bool Marked(const T* object, uint8_t mark) {
    const size_t ends = std::min<size_t>(8, sizeof(object->bytes));
    for (size_t i = 0; i < ends; ++i) {
        if (object->bytes[i] != mark || object->bytes[sizeof(object->bytes) - 1 - i] != mark) return false;
    }
    return true;
}

template <typename T>
T* Take() {
    return static_cast<T*>(TBlockPool<T>::TakeFromBlocks());
}
template <typename T>
void Give(T* object) {
    TBlockPool<T>::GiveToBlocks(object);
}

// What the test knows of the pool of a type, kept as long as the pool: the
// objects freed and not made again yet, every object it handed out, and the
// newest one of new memory. A second run of a test (--gtest_repeat) starts
// from the pool as the first run left it.
template <typename T>
struct TPoolPicture {
    std::set<T*> waiting;
    std::set<T*> ever;
    T* lastNew = nullptr;
};
template <typename T>
TPoolPicture<T>& PictureOfPool() {
    static TPoolPicture<T> picture;
    return picture;
}

// Objects of one type made and freed at random, freed newest first, oldest
// first or from anywhere, now and then all of them. A freed object is made
// again before new memory is taken, and new objects lie one after another.
template <typename T>
void MakeAndFreeAtRandom(uint32_t seed) {
    SCOPED_TRACE("object of " + std::to_string(sizeof(T)) + " bytes, seed " + std::to_string(seed));
    constexpr size_t kStride = (sizeof(T) + alignof(T) - 1) / alignof(T) * alignof(T);
    constexpr uintptr_t kBlockBytes = uintptr_t(2) << 20;
    std::mt19937 random(seed);
    std::deque<std::pair<T*, uint8_t>> live;
    TPoolPicture<T>& pool = PictureOfPool<T>();
    std::set<T*>& waiting = pool.waiting;
    std::set<T*>& ever = pool.ever;
    T*& lastNew = pool.lastNew;
    const auto free = [&](size_t at) {
        auto [object, mark] = live[at];
        ASSERT_TRUE(Marked(object, mark));
        live.erase(live.begin() + ptrdiff_t(at));
        Give(object);
        waiting.insert(object);
    };
    for (int step = 0; step < 3000; ++step) {
        const uint32_t kind = random() % 16;
        if (kind < 9 || live.empty()) {
            T* object = Take<T>();
            ASSERT_EQ(reinterpret_cast<uintptr_t>(object) % alignof(T), 0u);
            if (!waiting.empty()) {
                ASSERT_EQ(waiting.erase(object), 1u) << "new memory while freed objects wait";
            } else {
                ASSERT_TRUE(ever.insert(object).second) << "a live object handed out again";
                // In the block of the last new one (2 MB), right after it.
                const auto at = reinterpret_cast<uintptr_t>(object);
                const auto last = reinterpret_cast<uintptr_t>(lastNew);
                if (lastNew && at / kBlockBytes == last / kBlockBytes) EXPECT_EQ(at - last, kStride);
                lastNew = object;
            }
            const auto mark = uint8_t(step);
            Mark(object, mark);
            live.emplace_back(object, mark);
        } else if (kind < 11) {
            free(live.size() - 1);
        } else if (kind < 13) {
            free(0);
        } else if (kind < 15) {
            free(random() % live.size());
        } else {
            while (!live.empty()) free(random() % live.size());
        }
    }
    while (!live.empty()) free(0);
}

// A queue of objects between threads, holding at most `capacity`.
template <typename T>
class THandOver {
public:
    explicit THandOver(size_t capacity) : capacity_(capacity) {}
    void Put(T* object) {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return queue_.size() < capacity_; });
        queue_.push_back(object);
        changed_.notify_all();
    }
    T* Get() {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return !queue_.empty(); });
        T* object = queue_.front();
        queue_.pop_front();
        changed_.notify_all();
        return object;
    }

private:
    size_t capacity_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<T*> queue_;
};

template <typename T>
std::set<T*> MakeOnAThreadOfItsOwn(size_t count) {
    std::set<T*> made;
    std::thread([&] {
        for (size_t i = 0; i < count; ++i) made.insert(Take<T>());
    }).join();
    return made;
}

}  // namespace

// Each seed with types of its own.
template <int Seed>
void MakeAndFreeAllSizesAtRandom() {
    MakeAndFreeAtRandom<TObject<8, 8, Seed>>(Seed);
    MakeAndFreeAtRandom<TObject<24, 8, Seed>>(Seed);
    MakeAndFreeAtRandom<TObject<40, 16, Seed>>(Seed);
    MakeAndFreeAtRandom<TObject<72, 8, Seed>>(Seed);
    MakeAndFreeAtRandom<TObject<256, 16, Seed>>(Seed);
    // A few to a block: blocks end and begin at every few objects.
    MakeAndFreeAtRandom<TObject<300000, 16, Seed>>(Seed);
}

TEST(BlockPool, MadeFreedAndMadeAgainInManyOrdersAndSizes) {
    MakeAndFreeAllSizesAtRandom<1>();
    MakeAndFreeAllSizesAtRandom<2>();
    MakeAndFreeAllSizesAtRandom<3>();
}

// A thread that makes objects which another thread frees takes them back:
// what one thread only makes and another only frees stays as many objects
// as are under way, however many pass. No freed object lands with the
// thread that freed it.
TEST(BlockPool, ObjectsFreedOnAnotherThreadGoBackToThePoolThatMadeThem) {
    using T = TObject<48, 8, 4>;
    constexpr size_t kUnderWay = 32;
    constexpr int kPassing = 50000;
    THandOver<T> handOver(kUnderWay);
    std::set<T*> made;
    std::thread maker([&] {
        for (int i = 0; i < kPassing; ++i) {
            T* object = Take<T>();
            made.insert(object);
            Mark(object, uint8_t(i));
            handOver.Put(object);
        }
        handOver.Put(nullptr);
    });
    std::set<T*> ownMade;
    int passed = 0;
    for (T* object; (object = handOver.Get()) != nullptr; ++passed) {
        ASSERT_TRUE(Marked(object, uint8_t(passed)));
        Give(object);
        // This thread's own objects never come from what it freed.
        if (passed % 1000 == 0) ownMade.insert(Take<T>());
    }
    maker.join();
    EXPECT_EQ(passed, kPassing);
    EXPECT_LE(made.size(), 2 * kUnderWay + 2);
    for (T* object : ownMade) {
        EXPECT_EQ(made.count(object), 0u);
        Give(object);
    }
}

// A pool whose thread ended waits with what is freed after: the next thread
// that makes objects of the class takes them, and no new memory.
TEST(BlockPool, WhatIsFreedAfterItsThreadEndedIsMadeAgainByTheNextThread) {
    using T = TObject<64, 8, 5>;
    const std::set<T*> first = MakeOnAThreadOfItsOwn<T>(500);
    for (T* object : first) Give(object);
    EXPECT_EQ(MakeOnAThreadOfItsOwn<T>(500), first);
}

// A thread may still free and make objects while its last destructors run,
// after it gave its pool up: they go back to that pool as well.
TEST(BlockPool, ObjectsFreedAndMadeWhileAThreadEndsAreNotLost) {
    using T = TObject<32, 8, 6>;
    struct THeld {
        std::vector<T*> objects;
        std::vector<T*>* madeAtTheEnd = nullptr;
        ~THeld() {
            for (T* object : objects) Give(object);
            for (int i = 0; i < 3; ++i) madeAtTheEnd->push_back(Take<T>());
        }
    };
    std::set<T*> made;
    std::vector<T*> madeAtTheEnd;
    std::thread([&] {
        // Made before the thread's pool, so destroyed after the thread gave it up.
        thread_local THeld held;
        held.madeAtTheEnd = &madeAtTheEnd;
        for (int i = 0; i < 100; ++i) held.objects.push_back(Take<T>());
        made.insert(held.objects.begin(), held.objects.end());
    }).join();
    ASSERT_EQ(madeAtTheEnd.size(), 3u);
    for (T* object : madeAtTheEnd) {
        EXPECT_EQ(made.count(object), 1u);
        Give(object);
    }
    EXPECT_EQ(MakeOnAThreadOfItsOwn<T>(100), made);
}
