#pragma once
// TLineStarts: where lines of a paragraph start, and the paragraph's length,
// kept from one walk over its lines to the next. A place in a paragraph of
// megabytes is a walk over hundreds of thousands of pieces; a key, an input
// method's event and the questions after it ask for the cursor's place many
// times, with little or nothing changed in between. So the places last
// found are kept (a few lines of one paragraph, on the thread that asked)
// while nothing could have moved them: no piece anywhere changed its length,
// was made or was freed, and no text told of a change. The edits that know
// what they changed (letters put in or taken out of one piece, a wrap that
// kept the lines before a place) carry the kept places over their change.
// A place not kept is found from a kept line near it, else by the walk.
// Beside them a caller keeps counts of what lies before offsets of the
// paragraph (the editor: the UTF-16 units of the letters before them),
// which hold while no letter before them changed, however the lines break.
// With checking on (the tests and fuzz targets), every answer is held to
// the walk's.

#include <array>
#include <cstddef>
#include <cstdint>

class TLine;
struct TParagraph;

class TLineStarts {
public:
    // The offset in its paragraph at which a line starts.
    static int32_t StartOf(const TParagraph* par, const TLine* line);
    // The line holding a paragraph offset and the offset in it (the end of
    // a line before a later one), as TRtRTFText::LocateInParagraph.
    static TLine* LineAt(const TParagraph* par, int32_t& offset);
    static int32_t LengthOf(const TParagraph* par);

    // A count its caller keeps of what lies before an offset of a paragraph
    // (the UTF-16 units of the letters before it, which only its caller can
    // count): kept while no letter before the offset changed, whatever lines
    // the paragraph is broken into.
    static void KeepCountBefore(const TParagraph* par, int32_t offset, int64_t count);
    // The kept count of `par` at the offset nearest at or before `offset`: false where none is kept.
    static bool CountBefore(const TParagraph* par, int32_t offset, int32_t& at, int64_t& count);

    // A letter starts where `line` of `par` starts, at `start` (as its
    // caller reads letters): kept with the line's start, while no letter
    // before the line and not its first byte changed.
    static void KeepLetterStart(const TParagraph* par, const TLine* line, int32_t start);
    // The lines at whose start a letter is known to start, while the kept
    // places hold (a line of no paragraph kept is none of them).
    class TLetterStarts {
    public:
        bool At(const TLine* line) const {
            for (size_t i = 0; i < count_; ++i) {
                if (lines_[i] == line) return true;
            }
            return false;
        }

    private:
        friend class TLineStarts;
        std::array<const TLine*, 8> lines_{};
        size_t count_ = 0;
    };
    static TLetterStarts KnownLetterStarts();

    // Taken just before an edit that tells below what it changed: whether
    // the kept places held until then.
    static bool Held();
    // `delta` characters put into (taken out of, negative) `line` of `par`,
    // at `at` in the paragraph, with one change told after it; the kept
    // places move with the letters after them.
    static void Resized(bool held, const TParagraph* par, const TLine* line, int32_t at, int32_t delta);
    // `count` characters from the offset `at` of `par` on were taken out of
    // more than one piece, no piece made or freed, with one change told
    // after it: the kept places before `at` stay, the others are found anew.
    static void TakenOut(bool held, const TParagraph* par, int32_t at, int32_t count);
    // The lines of `par` after `lastKept` (all of them without one) were
    // broken anew, its letters left as they were.
    static void Rewrapped(bool held, const TParagraph* par, const TLine* lastKept);
    // The pieces of `par` from the offset `from` on were replaced (an undo
    // putting back a stretch), the letters before it left as they were, with
    // `changesTold` changes told after it.
    static void Spliced(bool held, const TParagraph* par, int32_t from, int32_t changesTold);
    // Every change a text tells of (paragraph ends among them) counts here.
    static void NoteChangeTold();
    // Held by the code that links pieces into or out of paragraphs (which no
    // piece's length tells): while it lasts nothing is kept, and what was
    // kept before holds no more.
    class TMoving {
    public:
        TMoving();
        ~TMoving();
        TMoving(const TMoving&) = delete;
        TMoving& operator=(const TMoving&) = delete;
    };

    // Held by code that makes, sizes or frees only pieces outside every
    // paragraph (an undo record's copies of text): what was kept before it
    // holds after it.
    class TPiecesAside {
    public:
        TPiecesAside();
        ~TPiecesAside();
        TPiecesAside(const TPiecesAside&) = delete;
        TPiecesAside& operator=(const TPiecesAside&) = delete;

    private:
        bool held_;
    };

    // Every answer held to a walk's (a mismatch aborts, naming both).
    static void SetChecking(bool on);
    static bool Checking();
};
