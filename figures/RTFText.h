#pragma once
// The label text: a box whose content is rich text held as an RTF string,
// drawn by the label text drawer, in an optional frame (rectangle, cut or
// rounded corners). TRotateRTFText sets the text along a circle (CD and DVD
// labels). Whole-text restyling (font name, size, style, colour from the tool
// bar) and the normalising of loaded text go through a hidden rich-text
// editor that exists only for the one change (Restyle).

#include "figures/RTFEllipseDrawer.h"
#include "figures/RTFProperty.h"
#include "figures/Rechteck.h"

#include <functional>
#include <memory>
#include <string>

class TDataSet;
class TFont;
class TRTFDrawer;
class TRtEditorCore;
class TRtRTFText;
struct TParagraph;
class TRtSetModeControl;
class TRotateText;
class TText;

// The tool bar's font style on rich text: part 0 sets bold, italic and
// underline together, parts 1 to 3 one of them; other parts change nothing.
void ApplyToolbarFontStyle(TRtSetModeControl& attributes, TFontStyles style, int32_t part);
// The tool bar's text colour on rich text.
void ApplyToolbarFontColor(TRtSetModeControl& attributes, gdi::Color color);
// Makes the editor one for label texts: it reads and writes RTF, and reads
// RTF that names no size in the size the label draws it in (a text from a
// file or the clipboard in RTF's own).
void PrepareLabelTextEditor(TRtEditorCore& editor);
// The RTF in the hidden editor, nothing selected; false when the editor's
// reader stopped before the end of the text (nested too deeply, damaged).
bool LoadRTFIntoEditor(TRtEditorCore& editor, const std::string& rtf);

// A character look of text read into the editor of a label text (a style
// and a colour index; blueIndex: the text's colour index of pure blue, -1
// where it has none). ReadLinkMarkAsLabelPrintsIt: a link mark (a link's
// text, or another program's double underline, "\uldb", which the engine
// reads as one) goes, and the text takes the look a label prints a link
// in: underlined; in pure blue without the underline, and plain in the
// default colour where it was underlined too.
using TReadLookFilter = std::function<void(uint32_t& style, uint8_t& colorIndex, int32_t blueIndex)>;
void ReadLinkMarkAsLabelPrintsIt(uint32_t& style, uint8_t& colorIndex, int32_t blueIndex);
// Every character look of the paragraphs read (a chain of the text's
// paragraphs) through the filter.
void FilterReadLooks(TRtRTFText& text, TParagraph* chain, const TReadLookFilter& filter);

class TRTFText : public TRechteck {
public:
    // The longest text a label text holds (bytes of RTF): reading a longer
    // one is refused with "IDS_TEXTTOOLARGE". Editing a text takes some twenty
    // times its size in memory.
    static constexpr size_t kMaxRTFBytes = size_t{32} << 20;

    // No fill, no pen (pen width 0.1 mm, black), centred both ways,
    // a plain rectangular frame with 2 mm corners.
    explicit TRTFText(TChildBase* owner);
    ~TRTFText() override;

    // A different RTF goes to the drawers and the figure repaints; the same
    // one changes nothing. A text the label drawer cannot read is kept as it
    // is and shows an empty box.
    virtual void SetRTF(const std::string& rtf);
    bool Unreadable() const { return unreadable_; }
    // The text as a plain text in the font, each of its lines (ended by
    // CR LF, LF or CR) a paragraph.
    void SetPlainText(const std::string& text, const TFont& font);
    // The text as a plain text in the attributes of Properties.
    void SetTextWithProperties(const std::string& text);
    // The text dialog on the text, its margins and frame; true on OK.
    bool EditText() override;

    // An invisible box shows as a light grey dotted frame.
    void Paint() override;
    TRect GetExtent(const TCustomScaler& scaler) const override;
    bool HitTest(TPoint p) override;
    void WriteData(TEtikettFiler& filer) override;
    // The whole stored text, however long; then normalised once by the
    // editor. A text the label drawer cannot read counts as a damaged place.
    void ReadData(TEtikettFiler& filer) override;
    void WriteToIni(TMyMemIniFile& ini, const QString& section) override;
    void SaveToStream(TStream& stream) const override;
    void LoadFromStream(TStream& stream) override;
    std::unique_ptr<TFigure> Clone() const override;
    void Assign(const TFigure& source) override;
    const char* ClassName() const override { return "TRTFText"; }
    // The record's field tokens filled in for the next label of a serial print.
    void FillFromDataSet(TDataSet* dataSet) override;

    bool SetFontName(const std::string& name) override;
    bool SetFontSize(int32_t points) override;
    // part 0: bold, italic and underline as given (strike-out dropped);
    // 1, 2, 3: only bold, italic or underline; others change nothing.
    bool SetFontStyle(TFontStyles style, int32_t part) override;
    // -1 is refused (false).
    bool SetFontColor(gdi::Color color) override;
    bool SetAlignment(uint8_t horizontal, uint8_t vertical) override;
    bool GetAlignment(uint8_t& horizontal, uint8_t& vertical) const override;
    bool GetFont(TFont& font) const override;
    // Those of its characters; an empty text those of GetFont.
    void AddTextLooks(TTextLookSet& looks) const override;

    using TRestyleChange = std::function<void(TRtEditorCore&, TRtSetModeControl&)>;
    // One change of the whole text through the hidden editor: loaded from
    // RTF with all selected, changed, then saved back into RTF and
    // Properties. A text the editor cannot read whole (nested too deeply,
    // damaged) stays as it was: false, after the warning
    // "IDS_TEXTUNREADABLE". A change that replaces the whole text
    // (replacesText) goes ahead regardless.
    bool Restyle(const TRestyleChange& change, bool replacesText = false);
    // The same without taking the result: the RTF the editor writes into
    // restyled, and Properties. False, with neither touched, when the
    // editor could not read the text whole.
    bool RestyledRTF(const TRestyleChange& change, std::string& restyled, bool replacesText = false);
    // Whether the hidden editor reads the text whole.
    bool EditorReadsText() const;

    std::string RTF;
    uint8_t FrameKind = 0;  // 0 rectangle, 1 cut corners, 2 rounded corners
    float CornerSize = 2.0f;
    uint8_t HAlign = 1;  // 0 left, 1 centred, 2 right, 3 justified
    uint8_t VAlign = 1;  // 0 top, 1 centred, 2 bottom
    TRTFProperty Properties;
    // The text's rectangle (mm, unturned) at the last paint; the hit test's.
    double TextLeft = 0, TextTop = 0, TextRight = 0, TextBottom = 0;

protected:
    void DrawOn(TScaleCanvas& canvas) override;
    TRect DrawFrameAndText(TScaleCanvas& canvas);
    void WriteTextPart(TEtikettFiler& filer) const;
    void ReadTextPart(TEtikettFiler& filer);
    void SaveTextSnapshot(TStream& stream) const;
    void LoadTextSnapshot(TStream& stream);
    void AssignText(const TRTFText& source);
    void WriteTextIni(TMyMemIniFile& ini, const QString& section);

    // The drawer of a record of the serial print; it takes the text when a
    // record first needs it.
    TRTFDrawer& RecordDrawer();
    // Properties from the look of the text's first characters, read by the
    // editor from the text's start only (a long text would cost the editor
    // many times its size).
    void TakeLookOfTextStart();
    // The drawer that holds the text as the label shows it.
    virtual const TRTFBasicDrawer& ShownDrawer() const;

    std::unique_ptr<TRTFDrawer> Drawer;
    std::unique_ptr<TRTFDrawer> DataSetDrawer;
    bool dataSetDrawerHasText_ = false;
    bool unreadable_ = false;
};

class TRotateRTFText : public TRTFText {
public:
    explicit TRotateRTFText(TChildBase* owner);
    ~TRotateRTFText() override;

    void SetRTF(const std::string& rtf) override;
    // The round-text dialog on the text, spacing, placement and alignment.
    bool EditText() override;
    // Corner handles and the rotation handle, no edge handles.
    void CreateTracker() override;
    // Width and height stay equal.
    void SetWidth(double v) override;
    void SetHeight(double v) override;
    void SetFromPixelRect(TPoint p1, TPoint p2) override;
    bool EditPosition() override;
    void Paint() override;
    // On the edges of the square, or on the ring the text covered at the last paint.
    bool HitTest(TPoint p) override;
    void DrawMask(TScaleCanvas& canvas) override;
    void WriteData(TEtikettFiler& filer) override;
    void ReadData(TEtikettFiler& filer) override;
    void WriteToIni(TMyMemIniFile& ini, const QString& section) override;
    void SaveToStream(TStream& stream) const override;
    void LoadFromStream(TStream& stream) override;
    std::unique_ptr<TFigure> Clone() const override;
    void Assign(const TFigure& source) override;
    const char* ClassName() const override { return "TRotateRTFText"; }

    TTextRing DrawnRing;
    uint8_t RotTextStyle = 0;  // 0 over the top of the circle, else along the bottom
    double Kerning = 1.0;

protected:
    void DrawOn(TScaleCanvas& canvas) override;
    void DrawText(TScaleCanvas& canvas, TTextRing& ring);
    const TRTFBasicDrawer& ShownDrawer() const override;

    std::unique_ptr<TRTFEllipseDrawer> EllipseDrawer;
};

// The older text figures as rich text, as documents and the clipboard read
// them: the same place, size and angle, the text in the old font; the box
// takes the alignments and has no inner margins, the circle takes the
// placement and its spacing less 0.2. Pen and fill are not carried over.
std::unique_ptr<TRTFText> RTFTextOfPlainText(const TText& text);
std::unique_ptr<TRotateRTFText> RotateRTFTextOfText(const TRotateText& text);
