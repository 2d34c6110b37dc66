#pragma once
// The plain text figures: TText, a word-wrapped text in a turned box in a
// font of its own; TRotateText, a one-line text set along the circle of the
// largest square in its box (round CD labels); TFieldText, a text that
// shows the value of one field of the design's field list.
//
// Placeholders ("{Datum}", "{lfdNr}" ...) stay in Text as typed; they are
// replaced by the values of the current design's placeholder table only when
// the text is painted or printed (DrawnText). Export and copy as picture
// show the text as typed.

#include "figures/Rechteck.h"
#include "foundation/CircleText.h"
#include "foundation/Font.h"

#include <string>
#include <string_view>
#include <vector>

class TFeldListe;
struct TTextRecord;

// The flags of DrawWrappedTextRotated for a text's alignments (values out of
// range add nothing).
uint8_t TextAlignmentFlags(int32_t horizontal, int32_t vertical);

class TText : public TRechteck {
public:
    // "Arial" 12 pt, bold and italic, black; centred both ways.
    explicit TText(TChildBase* owner);

    // The text box shows as a light grey dotted frame; the text is drawn
    // with its placeholders resolved.
    void Paint() override;
    // Export and copy as picture draw the text as typed (DrawOn). Printed with its placeholders resolved.
    void DrawTo(TScaleCanvas& canvas) override;
    // On the text drawn at the last paint; an empty text is hit as a box.
    bool HitTest(TPoint p) override;
    void WriteData(TEtikettFiler& filer) override;
    void ReadData(TEtikettFiler& filer) override;
    void SaveToStream(TStream& stream) const override;
    void LoadFromStream(TStream& stream) override;
    std::unique_ptr<TFigure> Clone() const override;
    void Assign(const TFigure& source) override;
    const char* ClassName() const override { return "TText"; }

    // A text has no outline: the pen setters refuse.
    bool SetPenColor(gdi::Color) override { return false; }
    bool SetPenWidth(float) override { return false; }
    bool SetPenStyle(uint8_t) override { return false; }
    bool SetFontName(const std::string& name) override;
    bool SetFontSize(int32_t points) override;
    // The whole style set; the part selector is not used.
    bool SetFontStyle(TFontStyles style, int32_t part) override;
    // -1 keeps the colour (and still answers true).
    bool SetFontColor(gdi::Color color) override;
    bool SetAlignment(uint8_t horizontal, uint8_t vertical) override;
    bool GetAlignment(uint8_t& horizontal, uint8_t& vertical) const override;
    bool GetFont(TFont& font) const override;
    // The text entry dialog on Text.
    bool EditText() override;

    // Text with the placeholders of the owner's current design resolved.
    std::u16string ExpandedText() const;
    // The font, alignments and text of the text record.
    void TakeRecord(const TTextRecord& record);

    TRect TextRect;             // device rectangle of the text at the last paint (unturned)
    bool TextComplete = false;  // whether the whole text fitted at the last paint
    TFont Font;
    std::string Text;
    std::u16string DrawnText;
    uint8_t HAlign = 1;  // 0 left, 1 centred, 2 right, 3 justified
    uint8_t VAlign = 1;  // 0 top, 1 centred, 2 bottom

protected:
    // The text as typed, in the box, on any canvas.
    void DrawOn(TScaleCanvas& canvas) override;
    // Draws text in the unturned device box of the canvas with the figure's
    // font, alignment and angle.
    void DrawTextOn(TScaleCanvas& canvas, std::u16string_view text, struct TWrappedTextResult& result) const;
    void PaintText();
    bool FontChanged();
    void AssignText(const TText& source);
};

class TRotateText : public TText {
public:
    explicit TRotateText(TChildBase* owner);

    // Corner handles and the rotation handle, no edge handles.
    void CreateTracker() override;
    // The box becomes square on its smaller side.
    void SetFromPixelRect(TPoint p1, TPoint p2) override;
    void Paint() override;
    void DrawTo(TScaleCanvas& canvas) override;
    // On the ring that the text covered at the last paint.
    bool HitTest(TPoint p) override;
    bool EditPosition() override;
    void WriteData(TEtikettFiler& filer) override;
    void ReadData(TEtikettFiler& filer) override;
    void SaveToStream(TStream& stream) const override;
    void LoadFromStream(TStream& stream) override;
    std::unique_ptr<TFigure> Clone() const override;
    void Assign(const TFigure& source) override;
    const char* ClassName() const override { return "TRotateText"; }
    // The circular-text dialog: text, letter spacing, top or bottom.
    bool EditText() override;

    // The device square of the circle: side min(Width, Height) about the centre.
    TRect CircleSquare(const TCustomScaler& scaler) const;

    TCircleTextGeometry Ring;
    uint8_t RotTextStyle = 0;  // 0 along the top, 1 along the bottom
    double Kerning = 1.2;

protected:
    void DrawOn(TScaleCanvas& canvas) override;
    void DrawCircleText(TScaleCanvas& canvas, TCircleTextGeometry& ring) const;
};

class TFieldText : public TText {
public:
    explicit TFieldText(TChildBase* owner);

    // With the field's name in a corner when the owner shows field names,
    // and a red dotted frame when the value does not fit.
    void Paint() override;
    void ExportTo(TExportCanvas& canvas) override;
    void DrawClippedTo(TScaleCanvas& canvas) override;
    // Only on the canvas of a print job: the field's value in the design
    // being printed.
    void DrawTo(TScaleCanvas& canvas) override;
    void WriteData(TEtikettFiler& filer) override;
    // Binds by name (see BindByName) to the fields of the design being read
    // (the filer's), else of the owner's current design.
    void ReadData(TEtikettFiler& filer) override;
    void SaveToStream(TStream& stream) const override;
    void LoadFromStream(TStream& stream) override;
    std::unique_ptr<TFigure> Clone() const override;
    void Assign(const TFigure& source) override;
    const char* ClassName() const override { return "TFieldText"; }
    // The field dialog: the chosen field, and its value when it was changed
    // (then every field text of the design refreshes).
    bool EditText() override;
    std::string GetFieldId() const override { return FieldId; }
    bool SetFieldId(const std::string& id) override;

    // The field list of the owner's current design; none without one.
    TFeldListe* Fields() const;
    std::string GetValue() const;
    std::string GetName() const;
    void SetValue(const std::string& value);
    // A field of this name in the list binds the text to it (an empty value
    // takes the value); an absent name is added with the value.
    void BindByName(const std::string& name, const std::string& value);
    void BindByName(TFeldListe* fields, const std::string& name, const std::string& value);

    std::string FieldId = "100001";
};
