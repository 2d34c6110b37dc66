#include "richtext/editor/RtUndoGrouping.h"

#include "foundation/Codepage1252.h"
#include "richtext/model/EngineSettings.h"

#include <array>

bool SameShownLook(const TAttr& a, const TAttr& b) {
    const auto points = [](const TAttr& look) { return look.size ? int32_t(look.size) : RtEngine().DefaultFontSize; };
    return a.style == b.style && a.reference == b.reference && a.textColor == b.textColor &&
           a.backColor == b.backColor && points(a) == points(b);
}

bool TRtUndoGrouping::TLook::operator==(const TLook& other) const {
    // Marks kept for the style commands and the spelling check are no look.
    constexpr uint32_t kMarks = afsParStyleMarks | afsWordMarks | afsHotStyle | afsHyphen;
    TAttr mine = attr, theirs = other.attr;
    mine.style &= ~kMarks;
    theirs.style &= ~kMarks;
    return SameTextAscii(face, other.face) && SameShownLook(mine, theirs);
}

const TRtUndoGrouping::TRule& TRtUndoGrouping::RuleOf(TEditKind kind) {
    using E = TEnding;
    // Letters typed one after the other are one step, and so are the letters
    // typed right after a commit or a paste; a run of Backspace and Delete is
    // one; a paragraph break, a commit, a paste and a removal start a step.
    static constexpr std::array<TRule, 7> kRules{{
        /* Letter */ {E::Inserting, E::Inserting, true, false},
        /* Break */ {E::Closed, E::Closed, true, false},
        /* Backspace */ {E::Deleting, E::Deleting, false, false},
        /* Delete */ {E::Deleting, E::Deleting, false, false},
        /* Commit */ {E::Closed, E::Inserting, true, true},
        /* Paste */ {E::Closed, E::Inserting, true, false},
        /* Removal */ {E::Closed, E::Closed, false, false},
    }};
    return kRules[size_t(kind)];
}

// Where the step's letters end, or where its deletions went on; a paragraph
// end deleted starts a step of its own, and so does an edit over a selection.
// Letters join the letters before them only in their look: a look chosen at
// the cursor in between (a size from the box, also while a composition is
// open) starts a step, as Qt's editor joins only insertions of one format.
bool TRtUndoGrouping::Joins(const TStart& edit) const {
    const TEnding continues = RuleOf(edit.kind).continues;
    if (continues == TEnding::Closed || continues != ending_ || edit.selected) return false;
    if (edit.newest == nullptr || edit.newest != newest_ || edit.records != records_ || edit.cursorIndex != joinAt_) {
        return false;
    }
    if (continues == TEnding::Inserting && !(edit.look == look_)) return false;
    if (edit.kind == TEditKind::Backspace) return !edit.atParagraphStart;
    if (edit.kind == TEditKind::Delete) return !edit.atParagraphEnd;
    return true;
}

bool TRtUndoGrouping::MayGiveBack(TEditKind kind, bool selected) {
    const TRule& rule = RuleOf(kind);
    return rule.givesBackAlways || (rule.givesBackOverSelection && selected);
}

// Deletions go on only where they took letters alone (a Backspace that took
// a list item's number took none); letters typed go on
// after a commit's letters (not after a paragraph end it put in, nor after
// a commit of nothing) and after a paste but at a paragraph's start.
void TRtUndoGrouping::Ended(const TEnd& edit) {
    ending_ = RuleOf(edit.kind).leaves;
    joinAt_ = edit.cursorIndex;
    switch (edit.kind) {
    case TEditKind::Backspace:
    case TEditKind::Delete:
        if (edit.selected || edit.paragraphsChanged || !edit.lettersChanged) ending_ = TEnding::Closed;
        break;
    case TEditKind::Commit:
        if (edit.lettersEndIndex < 0 || edit.lettersEndAtParagraphStart) {
            ending_ = TEnding::Closed;
        } else {
            joinAt_ = edit.lettersEndIndex;
        }
        break;
    case TEditKind::Paste:
        if (edit.cursorAtParagraphStart) ending_ = TEnding::Closed;
        break;
    default: break;
    }
    newest_ = edit.newest;
    records_ = edit.records;
    look_ = edit.look;
}
