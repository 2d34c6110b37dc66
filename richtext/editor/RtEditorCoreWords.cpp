/*
 * Steps through the text word by word with one shared finder. PrepareFinder() returns the next
 * word that is not empty, or an empty string when none is left, and SelectFoundText() then selects
 * it. foundFlag_ links the two: once a word is selected, the next search starts from the cursor
 * instead of the finder's own place. GetFinder() binds the finder to the text again and drops that
 * flag.
 */
#include "richtext/editor/RtEditorCore.h"

TRtTextFinder& TRtEditorCore::GetFinder() {
    wordFinder_.SetText(text_.get());
    foundFlag_ = false;
    return wordFinder_;
}

std::string TRtEditorCore::PrepareFinder() {
    TRtTextFinder& f = wordFinder_;
    // Unbound, reset, or past the last word: from the text's start again.
    const bool startOver = f.Text() != text_.get() || !f.CurrentParagraph() || !f.Found();
    if (f.Text() != text_.get()) f.SetText(text_.get());
    f.Wildcard = '*';
    f.WordStop = ' ';
    f.WildcardStopsAtDelimiters = true;
    f.HiddenAndObjectsEndWords = true;
    bool found = false;
    if (foundFlag_ || startOver) {
        // The text may have changed around the selected word: go on from the cursor.
        f.SetPosition(foundFlag_ ? text_->GetCursorIndex() : 0);
        found = f.FindForward("*");
    } else {
        found = f.Next("*");
    }
    while (found && f.FoundLength() == 0) found = f.Next("*");
    // The flag serves one search; unless the new word is selected too, the next call goes on with
    // Next().
    foundFlag_ = false;
    return found ? f.FoundText() : std::string();
}

bool TRtEditorCore::SelectFoundText() {
    const TRtTextFinder& f = wordFinder_;
    if (f.FoundLength() <= 0) return false;
    text_->SetSelection(f.FoundPosition(), f.FoundLength());
    ScrollAndRepaint();
    if (OnSelectionChange) OnSelectionChange();
    foundFlag_ = true;
    return true;
}

int32_t TRtEditorCore::GetFoundTextScreenPos() const {
    int32_t x = 0, y = 0, width = 0, height = 0;
    CaretRect(x, y, width, height);
    return y + height;
}
