/*
 * Drains a list's load stack on a thread of its own; each picture is reported before its fresh
 * thumbnail goes to the cache.
 */
#include "pictures/PicLoadThread.h"

#include "pictures/PicFileList.h"

// thread_ is declared last, so terminated_ is already set when Execute first reads it.
TPicLoadThread::TPicLoadThread(TPicFileList& list) : list_(list), thread_([this] { Execute(); }) {}

TPicLoadThread::~TPicLoadThread() {
    Terminate();
    WaitFor();
}

void TPicLoadThread::WaitFor() {
    if (thread_.joinable()) thread_.join();
}

void TPicLoadThread::Execute() {
    while (!Terminated()) {
        TPicEntry* entry = list_.PopRequest();
        if (!entry) return;
        if (entry->Loaded() || !entry->Claim()) continue;
        // Shown first, stored after: the cache file takes one writer at a time.
        const bool fresh = list_.LoadEntryForView(*entry);
        list_.PostLoaded(entry);
        if (fresh) list_.StoreEntry(*entry);
    }
}
