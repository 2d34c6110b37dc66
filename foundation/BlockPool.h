#pragma once
// Objects of one class taken from blocks of many: objects made one after
// another lie side by side, so that a pass over a long text's chain of them
// reads memory in a stream instead of missing the cache at every object.
// Freed objects wait on a list for the next ones; the blocks stay with the
// process. Under the address sanitizer each object the class makes is its
// own allocation, so that one used after it was freed is still found; the
// blocks themselves are built in every build, so that their test runs there
// too.
//
// Each thread takes from a pool of its own, without locks. A block knows the
// pool that cut it, and an object always goes back to that pool: freed by
// another thread, it waits on the pool's list of returned objects, which the
// pool takes over when its own list runs dry. A pool whose thread ended
// waits, with its lists and the rest of its block, for the next thread that
// needs one; what is freed meanwhile still goes back to it.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define ZORBIT_OBJECTS_IN_BLOCKS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZORBIT_OBJECTS_IN_BLOCKS 0
#endif
#endif
#ifndef ZORBIT_OBJECTS_IN_BLOCKS
#define ZORBIT_OBJECTS_IN_BLOCKS 1
#endif

template <typename T>
class TBlockPool {
public:
    // What the class's operator new and delete call: an object from the
    // blocks, or from the heap under the address sanitizer and for a
    // subclass of another size.
    static void* Take(size_t size) {
        if (!ZORBIT_OBJECTS_IN_BLOCKS || size != sizeof(T)) return ::operator new(size);
        return TakeFromBlocks();
    }
    static void Give(void* p, size_t size) noexcept {
        if (!p) return;
        if (!ZORBIT_OBJECTS_IN_BLOCKS || size != sizeof(T)) {
            ::operator delete(p);
            return;
        }
        GiveToBlocks(p);
    }

    // The blocks themselves, in every build.
    static void* TakeFromBlocks() {
        if (TPool* pool = Mine()) return TakeFrom(*pool);
        if (!Ended()) return TakeFrom(Own());
        // The thread is ending and has given its pool up: one object from a
        // pool that waits, under the lock that keeps other threads from it.
        TShared& shared = Shared();
        std::lock_guard<std::mutex> lock(shared.mutex);
        if (!shared.idle) shared.idle = new TPool;
        return TakeFrom(*shared.idle);
    }
    static void GiveToBlocks(void* object) noexcept {
        auto* item = static_cast<TFree*>(object);
        TPool* maker = HeaderOf(object).pool;
        if (maker == Mine()) {
            item->next = maker->free;
            maker->free = item;
            return;
        }
        TFree* head = maker->returned.load(std::memory_order_relaxed);
        do {
            item->next = head;
        } while (!maker->returned.compare_exchange_weak(head, item, std::memory_order_release,
                                                        std::memory_order_relaxed));
    }

private:
    struct TFree {
        TFree* next;
    };
    struct TPool {
        TFree* free = nullptr;  // the pool's thread alone reads and writes these
        char* block = nullptr;  // where the next new object goes
        size_t left = 0;
        char* lastBlock = nullptr;
        TPool* nextIdle = nullptr;
        // Freed by other threads: on a line of its own, which they write.
        alignas(64) std::atomic<TFree*> returned{nullptr};
    };
    // At the start of every block; the blocks of a pool are chained through
    // it, so that all of them stay reachable.
    struct THeader {
        TPool* pool;
        char* previous;
    };
    struct TShared {
        std::mutex mutex;
        TPool* idle = nullptr;  // pools whose thread ended
    };

    static constexpr size_t kBytes = (sizeof(T) + alignof(T) - 1) / alignof(T) * alignof(T);
    // A block is one huge page of the system where it has them: a text of
    // millions of pieces then faults its pieces in some hundred times, not
    // some ten thousand. Blocks lie on their own size, so that an object
    // finds its block's header.
    static constexpr size_t kBlockBytes = size_t(2) << 20;
    static constexpr size_t kHeaderBytes = (sizeof(THeader) + kBytes - 1) / kBytes * kBytes;
    static constexpr size_t kPerBlock = (kBlockBytes - kHeaderBytes) / kBytes;
    static_assert(kBytes >= sizeof(TFree) && alignof(T) <= alignof(std::max_align_t));
    static_assert(alignof(THeader) <= alignof(std::max_align_t) && kPerBlock >= 2);

    static THeader& HeaderOf(void* object) {
        return *reinterpret_cast<THeader*>(reinterpret_cast<uintptr_t>(object) & ~uintptr_t(kBlockBytes - 1));
    }

    static void* TakeFrom(TPool& pool) {
        if (!pool.free && pool.returned.load(std::memory_order_relaxed)) {
            pool.free = pool.returned.exchange(nullptr, std::memory_order_acquire);
        }
        if (TFree* object = pool.free) {
            pool.free = object->next;
            return object;
        }
        if (pool.left == 0) NewBlock(pool);
        void* object = pool.block;
        pool.block += kBytes;
        --pool.left;
        return object;
    }

    static void NewBlock(TPool& pool) {
        void* block = std::aligned_alloc(kBlockBytes, kBlockBytes);
        if (!block) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
        madvise(block, kBlockBytes, MADV_HUGEPAGE);
#endif
        auto* start = static_cast<char*>(block);
        new (block) THeader{&pool, pool.lastBlock};
        pool.lastBlock = start;
        pool.block = start + kHeaderBytes;
        pool.left = kPerBlock;
    }

    // Never destroyed: threads and static destructors may give objects back
    // at any time.
    static TShared& Shared() {
        static TShared* shared = new TShared;
        return *shared;
    }
    static TPool*& Mine() {
        thread_local TPool* pool = nullptr;
        return pool;
    }
    static bool& Ended() {
        thread_local bool ended = false;
        return ended;
    }
    // The thread takes a pool that waits, or a new one, and gives it up
    // when it ends.
    static TPool& Own() {
        struct TOwnership {
            ~TOwnership() {
                Ended() = true;
                if (TPool* pool = std::exchange(Mine(), nullptr)) {
                    TShared& shared = Shared();
                    std::lock_guard<std::mutex> lock(shared.mutex);
                    pool->nextIdle = shared.idle;
                    shared.idle = pool;
                }
            }
        };
        thread_local TOwnership ownership;
        (void)ownership;
        TShared& shared = Shared();
        {
            std::lock_guard<std::mutex> lock(shared.mutex);
            if (TPool* idle = shared.idle) {
                shared.idle = idle->nextIdle;
                idle->nextIdle = nullptr;
                Mine() = idle;
            }
        }
        if (!Mine()) Mine() = new TPool;
        return *Mine();
    }
};
