#pragma once
// Brackets a command in one undo group of a text, also when it ends by an exception.

#include "richtext/model/RtRTFText.h"

class TUndoGroupScope {
public:
    explicit TUndoGroupScope(TRtRTFText& text) : text_(text) { text_.BeginUndoGroup(); }
    ~TUndoGroupScope() { text_.EndUndoGroup(); }
    TUndoGroupScope(const TUndoGroupScope&) = delete;
    TUndoGroupScope& operator=(const TUndoGroupScope&) = delete;

private:
    TRtRTFText& text_;
};
