#include "richtext/model/LineStarts.h"

#include "richtext/model/Line.h"
#include "richtext/model/Paragraph.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

// What would tell that a kept place may have moved: any piece's length
// changed, a piece made or freed, a change told by any text.
struct TStamp {
    uint64_t lengths = 0;
    uint64_t freed = 0;
    uint64_t made = 0;
    uint64_t told = 0;
    bool operator==(const TStamp&) const = default;
};

std::atomic<uint64_t> changesTold{0};

// The builds with the address sanitizer (the tests and fuzz targets) hold
// every kept answer to the walk's.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kCheckedBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kCheckedBuild = true;
#else
constexpr bool kCheckedBuild = false;
#endif
#else
constexpr bool kCheckedBuild = false;
#endif
std::atomic<bool> checking{kCheckedBuild};

TStamp Now() {
    return {TLine::LengthChangeCount(), TLine::FreedCount(), TLine::MadeCount(), changesTold.load(std::memory_order_relaxed)};
}

// How many code paths that link pieces in or out are under way on this thread.
thread_local int32_t movingDepth = 0;

struct TKeptLine {
    const TLine* line = nullptr;
    int32_t start = 0;
    bool letterStart = false;  // a letter starts at the line's start
};

// A count its caller keeps of what lies before an offset of the paragraph.
struct TKeptCount {
    int32_t offset = -1;  // none
    int64_t count = 0;
};

// A kept line is looked for this many lines before and after a kept one
// before the whole paragraph is walked.
constexpr int32_t kNearLines = 4096;

struct TKept {
    const TParagraph* par = nullptr;
    int32_t length = -1;  // unknown
    std::array<TKeptLine, 8> lines{};
    size_t newest = 0;
    std::array<TKeptCount, 4> counts{};
    size_t newestCount = 0;
    TStamp stamp;
    // An edit carried over tells of its changes after it (some lookups may come between).
    int32_t toldPending = 0;

    // Whether nothing changed since the stamp, but the changes an edit carried over was to tell.
    bool Current() {
        const TStamp now = Now();
        if (stamp == now) return true;
        TStamp told = stamp;
        told.told = now.told;
        if (!(told == now) || now.told < stamp.told || now.told - stamp.told > uint64_t(toldPending)) return false;
        toldPending -= int32_t(now.told - stamp.told);
        stamp = now;
        return true;
    }

    bool HoldsFor(const TParagraph* p) { return par == p && movingDepth == 0 && Current(); }

    void Start(const TParagraph* p) {
        if (HoldsFor(p)) return;
        *this = {};
        par = p;
        stamp = Now();
    }

    TKeptLine* Keep(const TLine* line, int32_t start) {
        if (movingDepth > 0) return nullptr;
        for (TKeptLine& k : lines) {
            if (k.line == line) {
                if (k.start != start) k.letterStart = false;
                k.start = start;
                return &k;
            }
        }
        // The oldest line taken, but one known to start a letter while another is not.
        size_t slot = (newest + 1) % lines.size();
        for (size_t i = 1; i <= lines.size(); ++i) {
            const size_t s = (newest + i) % lines.size();
            if (!lines[s].letterStart) {
                slot = s;
                break;
            }
        }
        newest = slot;
        lines[newest] = {line, start};
        return &lines[newest];
    }

    void KeepCount(int32_t offset, int64_t count) {
        if (movingDepth > 0) return;
        for (TKeptCount& c : counts) {
            if (c.offset == offset) {
                c.count = count;
                return;
            }
        }
        // A place dropped (an edit after it) is taken before the oldest kept one.
        for (size_t i = 0; i < counts.size(); ++i) {
            if (counts[i].offset < 0) {
                counts[i] = {offset, count};
                return;
            }
        }
        newestCount = (newestCount + 1) % counts.size();
        counts[newestCount] = {offset, count};
    }

    // The counts before offsets from `from` on no longer hold.
    void DropCountsFrom(int32_t from) {
        for (TKeptCount& c : counts) {
            if (c.offset >= from) c = {};
        }
    }

    void Drop(TKeptLine& k) { k = {}; }
};

thread_local TKept kept;

// The plain walks (a line not in the paragraph starts at its end).
int32_t WalkedStart(const TParagraph* par, const TLine* line, bool* found = nullptr) {
    int32_t n = 0;
    const TLine* l = par ? par->firstLine : nullptr;
    for (; l && l != line; l = l->next) n += int32_t(l->Length());
    if (found) *found = l != nullptr;
    return n;
}

TLine* WalkedLine(const TParagraph* par, int32_t& offset, int32_t* start = nullptr) {
    TLine* l = par ? par->firstLine : nullptr;
    offset = std::max(offset, 0);
    int32_t s = 0;
    while (l && l->next && offset > int32_t(l->Length())) {
        offset -= int32_t(l->Length());
        s += int32_t(l->Length());
        l = l->next;
    }
    if (l) offset = std::min(offset, int32_t(l->Length()));
    if (start) *start = s;
    return l;
}

int32_t WalkedLength(const TParagraph* par) {
    int32_t n = 0;
    for (const TLine* l = par ? par->firstLine : nullptr; l; l = l->next) n += int32_t(l->Length());
    return n;
}

[[noreturn]] void Mismatch(const char* what, long long kept, long long walked) {
    std::fprintf(stderr, "TLineStarts: %s kept as %lld, walked %lld\n", what, kept, walked);
    std::abort();
}

// A line's start found from a kept line near it.
bool StartNearKept(const TLine* line, int32_t& start) {
    for (const TKeptLine& k : kept.lines) {
        if (k.line && k.line == line) {
            start = k.start;
            return true;
        }
    }
    for (const TKeptLine& k : kept.lines) {
        if (!k.line) continue;
        int32_t s = k.start;
        const TLine* l = k.line;
        for (int32_t n = 0; l && n < kNearLines; ++n, s += int32_t(l->Length()), l = l->next) {
            if (l == line) {
                start = s;
                return true;
            }
        }
        s = k.start;
        l = k.line;
        for (int32_t n = 0; l->prev && n < kNearLines; ++n) {
            l = l->prev;
            s -= int32_t(l->Length());
            if (l == line) {
                start = s;
                return true;
            }
        }
    }
    return false;
}

// The line that LocateInParagraph gives for an offset (the first whose end
// reaches it), found from a kept line near it; `start` is that line's start.
TLine* LineNearKept(int32_t offset, int32_t& start) {
    const TKeptLine* best = nullptr;
    for (const TKeptLine& k : kept.lines) {
        if (k.line && (!best || std::abs(k.start - offset) < std::abs(best->start - offset))) best = &k;
    }
    if (!best) return nullptr;
    auto* l = const_cast<TLine*>(best->line);
    int32_t s = best->start;
    int32_t n = 0;
    if (s < offset) {
        for (; l->next && offset > s + int32_t(l->Length()); ++n, s += int32_t(l->Length()), l = l->next) {
            if (n == kNearLines) return nullptr;
        }
    } else {
        // Back while the line before also ends at or after the offset.
        for (; l->prev && s >= offset; ++n) {
            if (n == kNearLines) return nullptr;
            l = l->prev;
            s -= int32_t(l->Length());
        }
    }
    start = s;
    return l;
}

int32_t KeptStart(const TParagraph* par, const TLine* line) {
    if (!par || !line) return WalkedStart(par, line);
    if (line == par->firstLine) return 0;
    kept.Start(par);
    int32_t start = 0;
    bool found = true;
    if (!StartNearKept(line, start)) start = WalkedStart(par, line, &found);
    if (found) kept.Keep(line, start);
    return start;
}

}  // namespace

int32_t TLineStarts::StartOf(const TParagraph* par, const TLine* line) {
    const int32_t start = KeptStart(par, line);
    if (checking.load(std::memory_order_relaxed)) {
        const int32_t walked = WalkedStart(par, line);
        if (walked != start) Mismatch("a line's start", start, walked);
    }
    return start;
}

TLine* TLineStarts::LineAt(const TParagraph* par, int32_t& offset) {
    const int32_t asked = offset;
    TLine* line = nullptr;
    if (par && offset > 0) {
        kept.Start(par);
        int32_t start = 0;
        line = LineNearKept(offset, start);
        if (line) {
            offset = std::min(offset - start, int32_t(line->Length()));
            kept.Keep(line, start);
        }
    }
    if (!line) {
        int32_t start = 0;
        line = WalkedLine(par, offset, &start);
        if (par && line && asked > 0 && line != par->firstLine) kept.Keep(line, start);
    }
    if (checking.load(std::memory_order_relaxed)) {
        int32_t walkedOffset = asked;
        const TLine* walked = WalkedLine(par, walkedOffset);
        if (walked != line || walkedOffset != offset) Mismatch("the offset in the line found", offset, walkedOffset);
    }
    return line;
}

int32_t TLineStarts::LengthOf(const TParagraph* par) {
    int32_t length = -1;
    if (par && par->firstLine && par->firstLine->next) {
        kept.Start(par);
        if (kept.length < 0 || movingDepth > 0) {
            length = WalkedLength(par);
            if (movingDepth == 0) kept.length = length;
        } else {
            length = kept.length;
        }
    } else {
        length = WalkedLength(par);
    }
    if (checking.load(std::memory_order_relaxed)) {
        const int32_t walked = WalkedLength(par);
        if (walked != length) Mismatch("a paragraph's length", length, walked);
    }
    return length;
}

void TLineStarts::KeepCountBefore(const TParagraph* par, int32_t offset, int64_t count) {
    if (!par) return;
    kept.Start(par);
    kept.KeepCount(offset, count);
}

bool TLineStarts::CountBefore(const TParagraph* par, int32_t offset, int32_t& at, int64_t& count) {
    if (!par || !kept.HoldsFor(par)) return false;
    const TKeptCount* best = nullptr;
    for (const TKeptCount& c : kept.counts) {
        if (c.offset >= 0 && c.offset <= offset && (!best || c.offset > best->offset)) best = &c;
    }
    if (!best) return false;
    at = best->offset;
    count = best->count;
    return true;
}

void TLineStarts::KeepLetterStart(const TParagraph* par, const TLine* line, int32_t start) {
    if (!par || !line) return;
    kept.Start(par);
    if (TKeptLine* k = kept.Keep(line, start)) k->letterStart = true;
}

TLineStarts::TLetterStarts TLineStarts::KnownLetterStarts() {
    TLetterStarts known;
    if (!kept.par || movingDepth > 0 || !kept.Current()) return known;
    for (const TKeptLine& k : kept.lines) {
        if (k.line && k.letterStart) known.lines_[known.count_++] = k.line;
    }
    return known;
}

bool TLineStarts::Held() { return kept.par && movingDepth == 0 && kept.Current(); }

TLineStarts::TMoving::TMoving() {
    ++movingDepth;
    NoteChangeTold();
}

TLineStarts::TMoving::~TMoving() {
    NoteChangeTold();
    --movingDepth;
}

TLineStarts::TPiecesAside::TPiecesAside() : held_(Held()) {}

TLineStarts::TPiecesAside::~TPiecesAside() {
    if (!held_ || movingDepth > 0) return;
    // (A change told in between still counts.)
    const TStamp now = Now();
    kept.stamp.lengths = now.lengths;
    kept.stamp.made = now.made;
    kept.stamp.freed = now.freed;
}

void TLineStarts::Resized(bool held, const TParagraph* par, const TLine* line, int32_t at, int32_t delta) {
    if (!held || kept.par != par) return;
    if (kept.length >= 0) kept.length += delta;
    for (TKeptLine& k : kept.lines) {
        if (!k.line) continue;
        if (k.line == line) {
            // (Its first byte changed where the change is at its start.)
            if (k.start == at) k.letterStart = false;
            continue;
        }
        // A line starting right at the change may stand before or after the
        // line changed (an empty one): it is found again. Where a letter
        // starts after the change is known no more.
        if (k.start == at) {
            kept.Drop(k);
        } else if (k.start > at) {
            k.start += delta;
            k.letterStart = false;
        }
    }
    // (A byte put in or taken out at an offset may pair with the one before it.)
    kept.DropCountsFrom(at);
    kept.stamp = Now();
    kept.toldPending = 1;  // the change told after it
}

void TLineStarts::TakenOut(bool held, const TParagraph* par, int32_t at, int32_t count) {
    if (!held || kept.par != par) return;
    if (kept.length >= 0) kept.length -= count;
    for (TKeptLine& k : kept.lines) {
        if (k.line && k.start >= at) kept.Drop(k);
    }
    kept.DropCountsFrom(at);
    kept.stamp = Now();
    kept.toldPending = 1;  // the change told after it
}

void TLineStarts::Rewrapped(bool held, const TParagraph* par, const TLine* lastKept) {
    if (!held || kept.par != par) return;
    // Only the lines up to the last one kept still start where they did:
    // those that start before it, its start known or found from the kept
    // line nearest before it.
    int32_t lastStart = -1;
    for (const TKeptLine& k : kept.lines) {
        if (k.line && k.line == lastKept) lastStart = k.start;
    }
    int32_t sum = 0;
    const TLine* l = lastKept;
    for (int32_t n = 0; lastStart < 0 && l && l->prev && n < kNearLines; ++n) {
        l = l->prev;
        sum += int32_t(l->Length());
        for (const TKeptLine& k : kept.lines) {
            if (k.line && k.line == l) lastStart = k.start + sum;
        }
    }
    for (TKeptLine& k : kept.lines) {
        if (k.line && !(k.line == lastKept || (lastStart >= 0 && k.start < lastStart))) kept.Drop(k);
    }
    kept.stamp = Now();
}

void TLineStarts::Spliced(bool held, const TParagraph* par, int32_t from, int32_t changesTold) {
    if (!held || kept.par != par) return;
    kept.length = -1;
    for (TKeptLine& k : kept.lines) {
        if (k.line && k.start >= from) kept.Drop(k);
    }
    kept.DropCountsFrom(from);
    kept.stamp = Now();
    kept.toldPending = changesTold;
}

void TLineStarts::NoteChangeTold() { changesTold.fetch_add(1, std::memory_order_relaxed); }

void TLineStarts::SetChecking(bool on) { checking.store(on, std::memory_order_relaxed); }

bool TLineStarts::Checking() { return checking.load(std::memory_order_relaxed); }
