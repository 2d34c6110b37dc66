#pragma once
// TRtUndoGrouping: how the editor's edits group into undo steps, in one
// place, as Qt's own text editor keeps it in its undo stack. Each kind of
// edit has its rule: which ending of the step before it continues, what it
// leaves for the next edit to continue, and whether it may put back the very
// letters it replaces (then the step it makes, with the edits that join it,
// goes where it changed nothing). A cursor move, an undo and a redo end the
// step; so does anything that adds undo records between two edits, and a
// look chosen at the cursor between letters put in and letters typed.

#include "richtext/model/Attr.h"

#include <cstddef>
#include <cstdint>
#include <string>

// What an edit is, for the undo step it makes.
enum class TEditKind : uint8_t {
    Letter,     // a letter, tab or line break typed
    Break,      // a paragraph or page break typed
    Backspace,
    Delete,
    Commit,     // an input method's commit
    Paste,
    Removal,    // a cut, a word deleted, a selection taken for a composition
};

// Two looks of letters alike as they show, apart from their font (whose
// face the caller compares) and measures; a size of 0 shows at the default size.
bool SameShownLook(const TAttr& a, const TAttr& b);

class TRtUndoGrouping {
public:
    // The look letters go in: their font's face (a double-byte copy of the
    // face looks alike) and the rest of the look as it shows.
    struct TLook {
        std::string face;
        TAttr attr;
        bool operator==(const TLook& other) const;
    };

    // What the newest step lets the next edit continue.
    enum class TEnding : uint8_t { Closed, Inserting, Deleting };

    // An edit as it starts: the cursor counted in characters, whether it
    // stands at its paragraph's start or end, and the undo list's newest
    // record and length.
    struct TStart {
        TEditKind kind;
        bool selected = false;
        int32_t cursorIndex = 0;
        bool atParagraphStart = false;
        bool atParagraphEnd = false;
        const void* newest = nullptr;
        size_t records = 0;
        TLook look;  // the look letters typed now go in
    };
    // An edit as it ended: whether it joined or split paragraphs, where the
    // letters it put in end (-1: it put in none; an input method's commit
    // away from the cursor) and whether a paragraph starts there, and the
    // cursor; the undo list's newest record and length.
    struct TEnd {
        TEditKind kind;
        bool selected = false;
        bool paragraphsChanged = false;
        bool lettersChanged = true;  // letters or paragraph ends went or came (not only a paragraph's look)
        int32_t lettersEndIndex = -1;
        bool lettersEndAtParagraphStart = false;
        int32_t cursorIndex = 0;
        bool cursorAtParagraphStart = false;
        const void* newest = nullptr;
        size_t records = 0;
        TLook look;  // the look letters typed next go in
    };

    // Whether the edit joins the newest step.
    bool Joins(const TStart& edit) const;
    // Whether the edit may put back the very letters it replaces.
    static bool MayGiveBack(TEditKind kind, bool selected);
    // The edit made or joined the newest step: what the next edit may continue.
    void Ended(const TEnd& edit);
    // The next edit starts a step of its own.
    void Close() { ending_ = TEnding::Closed; }

private:
    struct TRule {
        TEnding continues;     // the ending of the step before that the edit joins (Closed: none)
        TEnding leaves;        // what it leaves for the next edit
        bool givesBackOverSelection;
        bool givesBackAlways;  // also without a selection (a commit over letters around the cursor)
    };
    static const TRule& RuleOf(TEditKind kind);

    TEnding ending_ = TEnding::Closed;
    int32_t joinAt_ = -1;  // the cursor index at which the next edit joins the step
    const void* newest_ = nullptr;  // the step's newest undo record, and the undo list's length then
    size_t records_ = 0;
    TLook look_;  // the look of the step's last letters, which letters typed on must have to join it
};
