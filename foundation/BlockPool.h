#pragma once
// Objects of one class taken from blocks of many: objects made one after
// another lie side by side, so that a pass over a long text's chain of them
// reads memory in a stream instead of missing the cache at every object.
// Freed objects wait on a list for the next ones; the blocks stay with the
// process. Under the address sanitizer each object is its own allocation,
// so that one used after it was freed is still found.

#include <cstddef>
#include <cstdlib>
#include <new>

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
    static void* Take(size_t size) {
        if (!ZORBIT_OBJECTS_IN_BLOCKS || size != sizeof(T)) return ::operator new(size);
        TState& s = State();
        if (TFree* object = s.free) {
            s.free = object->next;
            return object;
        }
        if (s.left == 0) {
            s.block = NewBlock();
            s.left = kPerBlock;
        }
        void* object = s.block;
        s.block += kBytes;
        --s.left;
        return object;
    }

    static void Give(void* p, size_t size) noexcept {
        if (!p) return;
        if (!ZORBIT_OBJECTS_IN_BLOCKS || size != sizeof(T)) {
            ::operator delete(p);
            return;
        }
        TState& s = State();
        auto* object = static_cast<TFree*>(p);
        object->next = s.free;
        s.free = object;
    }

private:
    struct TFree {
        TFree* next;
    };
    struct TState {
        TFree* free = nullptr;
        char* block = nullptr;
        size_t left = 0;
    };
    static constexpr size_t kBytes = (sizeof(T) + alignof(T) - 1) / alignof(T) * alignof(T);
    // A block is one huge page of the system where it has them: a text of
    // millions of pieces then faults its pieces in some hundred times, not
    // some ten thousand.
    static constexpr size_t kBlockBytes = size_t(2) << 20;
    static constexpr size_t kPerBlock = kBlockBytes / kBytes;

    static char* NewBlock() {
        void* block = std::aligned_alloc(kBlockBytes, kBlockBytes);
        if (!block) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
        madvise(block, kBlockBytes, MADV_HUGEPAGE);
#endif
        return static_cast<char*>(block);
    }
    static_assert(kBytes >= sizeof(TFree) && alignof(T) <= alignof(std::max_align_t));

    // One pool a thread: a text's objects are made and freed by the thread that owns it.
    static TState& State() {
        thread_local TState state;
        return state;
    }
};
