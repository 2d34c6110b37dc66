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
// With checking on (the tests and fuzz targets), every answer is held to
// the walk's.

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

    // Taken just before an edit that tells below what it changed: whether
    // the kept places held until then.
    static bool Held();
    // `delta` characters put into (taken out of, negative) `line` of `par`,
    // at `at` in the paragraph, with one change told after it; the kept
    // places move with the letters after them.
    static void Resized(bool held, const TParagraph* par, const TLine* line, int32_t at, int32_t delta);
    // The lines of `par` after `lastKept` (all of them without one) were
    // broken anew, its letters left as they were.
    static void Rewrapped(bool held, const TParagraph* par, const TLine* lastKept);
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

    // Every answer held to a walk's (a mismatch aborts, naming both).
    static void SetChecking(bool on);
    static bool Checking();
};
