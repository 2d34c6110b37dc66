#pragma once
// The character look of a rich text as a figure keeps it and hands it on:
// font name, size, style and colour.

#include "foundation/Font.h"

#include <cstdint>
#include <string>

class TRtEditorCore;
class TRtSetModeControl;

// The character attributes of a whole text as the editor reports them; the
// look an empty text starts in, where one is handed to its editor.
struct TRTFProperty {
    std::string FontName;
    int32_t Size = 0;     // points
    int32_t Style = 0;    // editor style bits: 1 bold, 2 italic, 512 underline
    int32_t Color = -1;   // RGB; -1 none
};

// The editor's style bits of a font's bold, italic and underline, and back.
uint32_t EngineStyleOf(TFontStyles style);
TFontStyles FontStyleOfEngine(int32_t bits);

// The look of a font (the tool bar's, for a new text).
TRTFProperty RTFPropertyOf(const TFont& font);

// The selection, or the insertion point without one, takes the parts of the
// look it names (a font name, a size above 0, a colour other than -1) and
// its style bits.
void ApplyRTFProperty(TRtSetModeControl& attributes, const TRTFProperty& look);

// The editor's text types in the look when it is new or emptied (by keys,
// a cut, an undo, SetText of nothing, a new text, an empty file), in Arial
// and the engine's size where it names no font or size.
void HandNewTextLook(TRtEditorCore& editor, const TRTFProperty& look);

// The attribute object then reports the look of the text's first character:
// the cursor at the text's start, nothing selected.
void MoveToFirstCharacter(TRtEditorCore& editor);
// The look of the text's first character (MoveToFirstCharacter): a text's
// look as its figure keeps it and the tool bar shows it.
TRTFProperty FirstCharacterLook(TRtEditorCore& editor, TRtSetModeControl& attributes);
