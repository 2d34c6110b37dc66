/*
 * Carries a character look between the application's TFont, the plain TRTFProperty record and the
 * rich-text editor. Style bits pass through one pair table in both directions, so bold, italic and
 * underline survive the round trip and a style without a pair drops out. Looks go to the editor
 * either as attributes of the selection or as its default font; reading one first moves the cursor
 * to the text's start.
 */
#include "figures/RTFProperty.h"

#include "richtext/editor/RtEditText.h"
#include "richtext/editor/RtEditorCore.h"
#include "richtext/editor/RtSetModeControl.h"
#include "richtext/model/Attr.h"

namespace {

// The style bits a text reports (without the editor's bookkeeping bits).
constexpr uint32_t kLookStyleBits = afsBold | afsItalic | afsUnderline | afsStrikeOut | afsSuper | afsSub;

}  // namespace

namespace {

// The font styles beside the engine's style bits.
constexpr struct {
    TFontStyles font;
    uint32_t engine;
} kStylePairs[] = {{fsBold, afsBold}, {fsItalic, afsItalic}, {fsUnderline, afsUnderline}};

}  // namespace

// Bold with underline gives 1 | 512 = 513.
uint32_t EngineStyleOf(TFontStyles style) {
    uint32_t bits = 0;
    for (const auto& pair : kStylePairs) {
        if (style & pair.font) bits |= pair.engine;
    }
    return bits;
}

TFontStyles FontStyleOfEngine(int32_t bits) {
    TFontStyles style = 0;
    for (const auto& pair : kStylePairs) {
        if (uint32_t(bits) & pair.engine) style |= pair.font;
    }
    return style;
}

TRTFProperty RTFPropertyOf(const TFont& font) {
    return {font.Name(), font.Size(), static_cast<int32_t>(EngineStyleOf(font.Style())), static_cast<int32_t>(font.Color())};
}

void ApplyRTFProperty(TRtSetModeControl& attributes, const TRTFProperty& look) {
    if (!look.FontName.empty()) attributes.SetFontName(look.FontName);
    if (look.Size != 0) attributes.SetSize(look.Size);
    // -1 is tested before the cast, which would turn it into 0xFFFFFFFF and pass that on as a
    // colour.
    if (look.Color != -1) attributes.SetColor(attributes.RGBToColorIndex(static_cast<uint32_t>(look.Color), true));
    attributes.SetStyle(static_cast<uint32_t>(look.Style));
}

void HandNewTextLook(TRtEditorCore& editor, const TRTFProperty& look) {
    // Starts from a fresh font and replaces the default font whole, so nothing of the former
    // default remains.
    TRtFont font;
    if (!look.FontName.empty()) font.Name = look.FontName;
    if (look.Size > 0) font.Size = look.Size;
    font.Style = static_cast<uint32_t>(look.Style);
    font.Color = look.Color == -1 ? kRtColorNone : static_cast<uint32_t>(look.Color);
    editor.Text().DefaultFont = font;
}

void MoveToFirstCharacter(TRtEditorCore& editor) {
    editor.CancelSelection();
    editor.KeyDown(Qt::Key_Home, Qt::ControlModifier);
    editor.UpdateInsertAttr();
}

TRTFProperty FirstCharacterLook(TRtEditorCore& editor, TRtSetModeControl& attributes) {
    MoveToFirstCharacter(editor);
    TRTFProperty look;
    look.FontName = attributes.GetFontName();
    look.Size = attributes.GetSize();
    // Strike-out, superscript and subscript pass this mask, but FontStyleOfEngine has no pair for
    // them and drops them.
    look.Style = static_cast<int32_t>(attributes.GetStyle() & kLookStyleBits);
    look.Color = static_cast<int32_t>(attributes.ColorIndexToRGB(attributes.GetColor()));
    return look;
}
