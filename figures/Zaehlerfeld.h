#pragma once
// The counter field: a label text made of a prefix, a running number and a
// postfix, the number padded with zeros to a fixed number of digits. The
// print engine advances it after every printed label; a completed job keeps
// the advanced number as the next start value (when UpdateAfterPrint is
// set), an aborted job or a preview puts the start value back.
//
// The text is stored as rich text in the counter's attributes (font name,
// size, style and colour for the whole text), in a frame like the other
// rich-text boxes, and drawn by the label text drawer.

#include "figures/Rechteck.h"
#include "foundation/Font.h"

#include <memory>
#include <string>

class TRTFDrawer;

// Prefix, value and postfix; the value padded with leading zeros to digits
// (0: no padding; digits are taken within 0 to 20). Prefix and postfix are
// taken literally.
std::string FormatCounter(int32_t value, const std::string& prefix, const std::string& postfix, int32_t digits);

// A plain text (Windows-1252, CR LF line breaks) as RTF in one font.
std::string PlainTextToRTF(const std::string& text, const TFont& font);

class TZaehlerfeld : public TRechteck {
public:
    static constexpr int32_t kMaxDigits = 20;

    // Counter 1, increment 1, 2 digits, kept after printing; no pen, no fill;
    // the text "Zählerfeld" until the first geometry update.
    explicit TZaehlerfeld(TChildBase* owner);
    ~TZaehlerfeld() override;

    // The box's transform, then the text is made again.
    void UpdateTransform() override;
    // An invisible box shows as a light grey dotted frame.
    void Paint() override;
    bool HitTest(TPoint p) override;
    void WriteData(TEtikettFiler& filer) override;
    void ReadData(TEtikettFiler& filer) override;
    void SaveToStream(TStream& stream) const override;
    void LoadFromStream(TStream& stream) override;
    std::unique_ptr<TFigure> Clone() const override;
    void Assign(const TFigure& source) override;
    const char* ClassName() const override { return "TZaehlerfeld"; }

    bool SetFontName(const std::string& name) override;
    bool SetFontSize(int32_t points) override;
    bool SetFontStyle(TFontStyles style, int32_t part) override;
    // -1 keeps the colour (and answers false).
    bool SetFontColor(gdi::Color color) override;
    bool SetAlignment(uint8_t horizontal, uint8_t vertical) override;
    bool GetAlignment(uint8_t& horizontal, uint8_t& vertical) const override;
    bool GetFont(TFont& font) const override;

    void BeginPrintJob() override;
    void AfterPrintLabel() override;
    void EndPrintJob(bool aborted) override;

    // The counter dialog; true on OK.
    bool EditCounter();
    bool EditProperties() override { return EditCounter(); }
    bool EditText() override { return EditCounter(); }

    // The text := FormatCounter of the settings, in the counter's attributes.
    void FormatText();
    // The text as shown (plain).
    const std::string& PlainText() const { return plainText_; }

    std::string Prefix;
    std::string Postfix;
    int32_t Counter = 1;
    int32_t SavedCounter = 0;
    int32_t Increment = 1;
    int32_t Digits = 2;
    bool UpdateAfterPrint = true;

    // The rich-text box.
    TFont Properties;  // the attributes of the whole text
    uint8_t HAlign = 1;
    uint8_t VAlign = 1;
    uint8_t FrameKind = 0;
    float CornerSize = 2.0f;
    std::string RTF;

protected:
    void DrawOn(TScaleCanvas& canvas) override;

private:
    void SetText(const std::string& text);
    bool AttributesChanged();
    TRect DrawFrameAndText(TScaleCanvas& canvas);

    std::string plainText_;
    std::unique_ptr<TRTFDrawer> drawer_;
    TRect textRect_;
};
