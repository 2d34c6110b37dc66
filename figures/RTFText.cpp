/*
 * Implements the rich text figures of a label, a text box and a text set round a circle, and turns
 * the older plain text figures into them. A figure keeps its text as an RTF string, and SetRTF
 * stores it together with parsing it into the drawer that shows it. Changes of font, style, colour
 * or wording go through Restyle: a temporary editor loads the string, a callback changes it, and
 * the rewritten RTF returns through SetRTF. Properties holds the look of the first character
 * beside the text and is refreshed or copied when the text comes from the editor, a file, a
 * snapshot or another figure. Printing a record uses a second drawer, so the figure's own text
 * keeps its data fields.
 */
#include "figures/RTFText.h"

#include "document/ChildBase.h"
#include "document/EtikettFiler.h"
#include "figures/ContentFigureRecords.h"
#include "figures/FigureRecords.h"
#include "figures/FigureStream.h"
#include "figures/RTFTextDialogs.h"
#include "figures/Text.h"
#include "figures/RTFDrawer.h"
#include "figures/Tracker.h"
#include "content/DataSet.h"
#include "foundation/FillData.h"
#include "foundation/Localizer.h"
#include "foundation/Font.h"
#include "foundation/MyMemIniFile.h"
#include "foundation/Rounding.h"
#include "foundation/Stream.h"
#include "foundation/ScaleCanvas.h"
#include "figures/FigureDialogs.h"
#include "richtext/editor/RtEditorCore.h"
#include "richtext/editor/RtSetModeControl.h"
#include "richtext/formats/RtFormatClasses.h"
#include "richtext/model/Line.h"
#include "richtext/model/Paragraph.h"
#include "richtext/model/TextHeader.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr gdi::Color kRTFCircleFrameColor = 0xC0C0C0;
constexpr int32_t kRTFTextEdgeSlack = 5;
constexpr int32_t kRTFRingSlack = 2;

// The bit of one style member (selector 1 bold, 2 italic, 3 underline).
uint32_t EngineBitOfPart(int32_t part) {
    // part must be 1 to 3, as it indexes the table directly; ApplyToolbarFontStyle checks the
    // range before calling.
    static constexpr uint32_t kBits[] = {afsBold, afsItalic, afsUnderline};
    return kBits[part - 1];
}

// Lines ended by CR LF, LF or CR, each ended by CR: the plain-text reader
// ends a paragraph at CR and drops LF.
std::string WithCarriageReturnLines(const std::string& text) {
    std::string lines;
    lines.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // The CR of a CR LF pair is copied by the other branch and its LF dropped, so "a\r\nb\nc"
        // becomes "a\rb\rc". Two LFs in a row give two CRs, which keeps an empty line.
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            lines += '\r';
        else if (text[i] != '\n')
            lines += text[i];
    }
    return lines;
}

// A stored placement as the circle keeps it: 0 over the top, any other
// value along the bottom, kept as it was so that it is saved unchanged; one
// beyond a byte comes from a damaged file and is the lower placement.
uint8_t PlacementOf(int32_t stored) { return stored >= 0 && stored <= 255 ? static_cast<uint8_t>(stored) : 1; }

// The label shows the start of a text that has more words than it draws;
// the text itself stays whole.
void WarnTextCut() {
    ShowFigureWarning(LocalizedFormat("IDS_TEXTCUT", {int64_t{TRTFBasicDrawer::kMaxTokens}}));
}

// Within the slack of one of the box's edges (in 64 bits: far-off boxes lie
// near the integer limits).
bool NearBoxEdge(TPoint q, const TRect& box) {
    const int64_t x = q.x, y = q.y;
    const auto near = [](int64_t a, int64_t b) { return std::llabs(a - b) <= kRTFTextEdgeSlack; };
    // The slack also lengthens the edges, so a point just outside a corner still counts. In a box
    // from 0 to 100 the point (-3, -3) is a hit, while (50, 50) is near no edge.
    const bool betweenX = x >= int64_t{box.left} - kRTFTextEdgeSlack && x <= int64_t{box.right} + kRTFTextEdgeSlack;
    const bool betweenY = y >= int64_t{box.top} - kRTFTextEdgeSlack && y <= int64_t{box.bottom} + kRTFTextEdgeSlack;
    return ((near(x, box.left) || near(x, box.right)) && betweenY) ||
           ((near(y, box.top) || near(y, box.bottom)) && betweenX);
}

// Serves writing and reading alike: before a read it starts the record off with the figure's
// present values.
TRTFTextRecord RecordOf(const TRTFText& text) {
    TRTFTextRecord record;
    record.HAlign = text.HAlign;
    record.VAlign = text.VAlign;
    record.FrameKind = text.FrameKind;
    record.CornerSize = text.CornerSize;
    record.RTF = text.RTF;
    return record;
}

}  // namespace

// ---- construction

TRTFText::TRTFText(TChildBase* owner)
    : TRechteck(owner), Drawer(std::make_unique<TRTFDrawer>()), DataSetDrawer(std::make_unique<TRTFDrawer>()) {
    // A new text box has no fill and no visible frame. Pen width and colour are set all the same,
    // as the dialog offers them as the values for a frame switched on later.
    Kind = TFigureKind::RTFText;
    Fill->SetKind(fkNone);
    PenStyle = kPenClear;
    PenWidth = 0.1f;
    PenColor = 0;
}

TRTFText::~TRTFText() = default;

void TRTFText::SetRTF(const std::string& rtf) {
    // An equal text is not parsed again; callers that need a repaint in any case call Invalidate
    // themselves.
    if (rtf == RTF) return;
    // A text the label drawer cannot read shows an empty box and is kept as
    // it is, so that saving loses nothing. The drawer reads before the
    // figure keeps its copy: a long text is not held twice while it is read.
    unreadable_ = !TakeRTFOrNothing(*Drawer, rtf);
    RTF = rtf;
    if (Drawer->ReachedTokenLimit()) WarnTextCut();
    // The record drawer still holds the old text. It is replaced by an empty one, and RecordDrawer
    // reads the new text when a record is next printed.
    if (dataSetDrawerHasText_) {
        DataSetDrawer = std::make_unique<TRTFDrawer>();
        dataSetDrawerHasText_ = false;
    }
    Invalidate();
}

// Reads the text on first use, so a figure that is never printed with a record does not pay for a
// second parse. Text already filled in by FillFromDataSet is left alone.
TRTFDrawer& TRTFText::RecordDrawer() {
    if (!dataSetDrawerHasText_) {
        TakeRTFOrNothing(*DataSetDrawer, RTF);
        dataSetDrawerHasText_ = true;
    }
    return *DataSetDrawer;
}

// ---- the dialogs

bool TRTFText::EditText() {
    if (!EditorReadsText()) {  // the dialog would open empty, and OK store that
        ShowFigureWarning(LocalizedText("IDS_TEXTUNREADABLE"));
        return false;
    }
    TRTFTextDlgProperties values;
    values.RTF = RTF;
    values.Properties = Properties;
    values.Left = MarginLeft;
    values.Top = MarginTop;
    values.Right = MarginRight;
    values.Bottom = MarginBottom;
    values.FrameKind = FrameKind;
    values.PenColor = static_cast<int32_t>(PenColor);
    values.PenWidth = PenWidth;
    values.CornerSize = CornerSize;
    values.FrameShown = PenStyle != kPenClear;
    values.Alignment = HAlign;
    // A figure may have no owner, or an owner without linked data; the dialog is then offered no
    // fields.
    if (TDataSet* dataSet = Owner ? Owner->GetLinkedDataSet() : nullptr) {
        values.HasDataSet = true;
        for (const TDataSetField& field : dataSet->Fields()) values.DataSetFields.push_back(field.name);
    }
    // Cancelling leaves the figure untouched, as the dialog worked on a copy of the values.
    if (!RunRTFTextDialog(values)) return false;
    // Marks the area of the old text and frame before they change; the call at the end marks the
    // new area, which may be smaller or lie elsewhere.
    Invalidate();
    SetRTF(values.RTF);
    Properties = values.Properties;
    MarginLeft = values.Left;
    MarginTop = values.Top;
    MarginRight = values.Right;
    MarginBottom = values.Bottom;
    FrameKind = values.FrameKind;
    CornerSize = values.CornerSize;
    PenColor = static_cast<gdi::Color>(values.PenColor);
    PenWidth = values.PenWidth;
    PenStyle = values.FrameShown ? kPenSolid : kPenClear;
    Invalidate();
    return true;
}

bool TRotateRTFText::EditText() {
    if (!EditorReadsText()) {  // the dialog would open empty, and OK store that
        ShowFigureWarning(LocalizedText("IDS_TEXTUNREADABLE"));
        return false;
    }
    TRTFRotTextValues values;
    values.RTF = RTF;
    values.Properties = Properties;
    values.Kerning = Kerning;
    values.Placement = RotTextStyle;
    values.Alignment = HAlign;
    if (!RunRTFRotTextDialog(values)) return false;
    SetRTF(values.RTF);
    Properties = values.Properties;
    Kerning = values.Kerning;
    // A file may hold another non-zero value, which loading keeps. OK in the dialog reduces it to
    // 1, so a stored 7 becomes 1 here.
    RotTextStyle = values.Placement == 0 ? 0 : 1;
    HAlign = values.Alignment;
    Invalidate();
    return true;
}

// ---- the hidden editor

bool TRTFText::Restyle(const TRestyleChange& change, bool replacesText) {
    std::string restyled;
    // On failure the stored text and Properties are unchanged. With replacesText set this cannot
    // fail, because the old text is not needed.
    if (!RestyledRTF(change, restyled, replacesText)) {
        ShowFigureWarning(LocalizedText("IDS_TEXTUNREADABLE"));
        return false;
    }
    SetRTF(restyled);
    // SetRTF returns early when the rewritten text equals the old one, so the repaint is requested
    // here as well.
    Invalidate();
    return true;
}

void PrepareLabelTextEditor(TRtEditorCore& editor) {
    // A static initialiser runs once per process, so the formats are registered with the first
    // editor prepared and not again.
    static const bool formatsRegistered = (RegisterRtFormatClasses(), true);
    (void)formatsRegistered;
    editor.SetTextLoadFormat("RTF");
    editor.SetTextSaveFormat("RTF");
    // The editor is given the label drawer's own plain size, so that both use the same value.
    editor.Text().HandedTextUnsizedSize = static_cast<uint8_t>(TRTFBasicDrawer::kPlainSize);
}

bool LoadRTFIntoEditor(TRtEditorCore& editor, const std::string& rtf) {
    PrepareLabelTextEditor(editor);
    editor.SetText(rtf);
    // An empty text counts as read whatever result the editor reports.
    return rtf.empty() || editor.GetLastIOResult() == 0;
}

// Takes the link mark off one character and leaves the look the label prints. With blue at index
// 2, a marked character of colour 5 becomes underlined in colour 5, one of colour 2 with underline
// loses the underline and gets colour 0, and one of colour 2 without underline stays blue. Without
// blue in the colour table the first case applies. Unmarked characters are not changed.
void ReadLinkMarkAsLabelPrintsIt(uint32_t& style, uint8_t& colorIndex, int32_t blueIndex) {
    if (!(style & afsHyperLink)) return;
    style &= ~afsHyperLink;
    if (blueIndex < 0 || colorIndex != blueIndex) {
        style |= afsUnderline;
    } else if (style & afsUnderline) {
        style &= ~afsUnderline;
        colorIndex = 0;
    }
}

void FilterReadLooks(TRtRTFText& text, TParagraph* chain, const TReadLookFilter& filter) {
    const TTextHeader& header = text.Header();
    const uint32_t blue = gdi::Rgb(0, 0, 255);
    int32_t blueIndex = -1;
    // Finds the first colour entry in use that is pure blue; blueIndex stays -1 if there is none,
    // and the filter has to expect that.
    for (int i = 0; i < kColorCount && blueIndex < 0; ++i) {
        if (header.Colors[size_t(i)].inUse && header.Colors[size_t(i)].Rgb() == blue) blueIndex = i;
    }
    TAttrTable& table = text.Attrs();
    for (TParagraph* p = chain; p; p = p->next) {
        for (TLine* line = p->firstLine; line; line = line->next) {
            if (!line->HasAttrs()) continue;
            for (uint32_t i = 0; i < line->Length(); ++i) {
                // A copy is changed, not the table's entry: characters hold an index into the
                // table, and others with the same index would change their look as well.
                TAttr attr = table.Format(line->FormatAt(i));
                const TAttr before = attr;
                filter(attr.style, attr.textColor, blueIndex);
                // Interning yields the index for the changed look. Characters the filter left
                // alone keep their index and add nothing to the table.
                if (!(attr == before)) line->SetFormatAt(i, table.Intern(attr));
            }
        }
    }
}

// Loads the whole text into an editor that is then thrown away, so the cost grows with the text.
bool TRTFText::EditorReadsText() const {
    TRtEditorCore editor;
    return LoadRTFIntoEditor(editor, RTF);
}

bool TRTFText::RestyledRTF(const TRestyleChange& change, std::string& restyled, bool replacesText) {
    TRtEditorCore editor;
    TRtSetModeControl attributes(editor);
    // The load runs in either case. Its failure matters when the change builds on the old text,
    // not when it puts a new one in its place.
    if (!LoadRTFIntoEditor(editor, RTF) && !replacesText) return false;
    MoveToFirstCharacter(editor);
    // The whole text is selected so that attributes set by the change reach every character.
    editor.SelectAll();
    change(editor, attributes);
    // Properties is updated here, even if the caller does not store the returned text. It has to
    // follow the change, since it is read back from the editor.
    Properties = FirstCharacterLook(editor, attributes);
    restyled = editor.GetText();
    return true;
}

namespace {

// The editor reads at most this much of a text for the look of its start.
constexpr size_t kLookBytes = size_t{256} << 10;

// The text's start: all of a short text, else its first kLookBytes bytes cut
// before a control word or group, so that no word is read cut short.
std::string TextStart(const std::string& rtf) {
    if (rtf.size() <= kLookBytes) return rtf;
    // The cut falls just before the last backslash or brace at or below position 262144. If that
    // one is at 262140, the first 262140 bytes are kept and a control word begun there is left out
    // whole.
    const size_t cut = rtf.find_last_of("\\{}", kLookBytes);
    return rtf.substr(0, cut == std::string::npos ? kLookBytes : cut);
}

}  // namespace

void TRTFText::TakeLookOfTextStart() {
    TRtEditorCore editor;
    TRtSetModeControl attributes(editor);
    // The result is not checked: a start cut out of a longer text leaves groups open, and the look
    // is taken from whatever the editor read.
    LoadRTFIntoEditor(editor, TextStart(RTF));
    Properties = FirstCharacterLook(editor, attributes);
}

void TRTFText::SetPlainText(const std::string& text, const TFont& font) {
    const auto replace = [&](TRtEditorCore& editor, TRtSetModeControl& attributes) {
        // Read as a plain-text file, so that each line becomes a paragraph
        // (typed in, a CR LF would end a paragraph and add a line break).
        editor.SetTextLoadFormat("ANSI");
        editor.SetText(WithCarriageReturnLines(text));
        // Back to RTF, so that the editor is left as PrepareLabelTextEditor set it up.
        editor.SetTextLoadFormat("RTF");
        // SetText replaced the content after RestyledRTF had selected it, so the new text must be
        // selected again for the font to reach all of it.
        editor.SelectAll();
        ApplyRTFProperty(attributes, RTFPropertyOf(font));
    };
    Restyle(replace, true);
}

void TRTFText::SetTextWithProperties(const std::string& text) {
    const TRTFProperty wanted = Properties;
    const auto replace = [&](TRtEditorCore& editor, TRtSetModeControl& attributes) {
        editor.Clear();
        // The text is empty at this point; setting the look before inserting lets the inserted
        // text take it on.
        ApplyRTFProperty(attributes, wanted);
        editor.InsertText(text);
    };
    Restyle(replace, true);
}

// ---- attributes

bool TRTFText::SetFontName(const std::string& name) {
    return Restyle([&](TRtEditorCore&, TRtSetModeControl& attributes) { attributes.SetFontName(name); });
}

bool TRTFText::SetFontSize(int32_t points) {
    return Restyle([&](TRtEditorCore&, TRtSetModeControl& attributes) { attributes.SetSize(points); });
}

void ApplyToolbarFontStyle(TRtSetModeControl& attributes, TFontStyles style, int32_t part) {
    const uint32_t bits = EngineStyleOf(style);
    // Part 0 replaces the whole style. Parts 1 to 3 change one bit and keep the others: for a bold
    // italic text, part 1 with a style that lacks bold leaves italic. Other parts do nothing.
    if (part == 0) {
        attributes.SetStyle(bits);
    } else if (part >= 1 && part <= 3) {
        const uint32_t bit = EngineBitOfPart(part);
        attributes.SetStyle((attributes.GetStyle() & ~bit) | (bits & bit));
    }
}

void ApplyToolbarFontColor(TRtSetModeControl& attributes, gdi::Color color) {
    attributes.SetColor(attributes.RGBToColorIndex(color, true));
}

bool TRTFText::SetFontStyle(TFontStyles style, int32_t part) {
    return Restyle([&](TRtEditorCore&, TRtSetModeControl& attributes) { ApplyToolbarFontStyle(attributes, style, part); });
}

bool TRTFText::SetFontColor(gdi::Color color) {
    // This value stands for no colour, so the text is left unchanged and the caller is told that
    // nothing happened.
    if (color == kNoColorAlt) return false;
    return Restyle([&](TRtEditorCore&, TRtSetModeControl& attributes) { ApplyToolbarFontColor(attributes, color); });
}

// Alignment belongs to the figure and not to the RTF string, so no editor is needed and this works
// for an unreadable text too.
bool TRTFText::SetAlignment(uint8_t horizontal, uint8_t vertical) {
    HAlign = horizontal;
    VAlign = vertical;
    Invalidate();
    return true;
}

bool TRTFText::GetAlignment(uint8_t& horizontal, uint8_t& vertical) const {
    horizontal = HAlign;
    vertical = VAlign;
    return true;
}

// Fills in what is known and leaves the rest of the caller's font alone: an empty name, a size of
// 0 or a colour of -1 is skipped. The style is overwritten in any case.
bool TRTFText::GetFont(TFont& font) const {
    if (!Properties.FontName.empty()) font.SetName(Properties.FontName);
    if (Properties.Size > 0) font.SetSize(Properties.Size);
    font.SetStyle(FontStyleOfEngine(Properties.Style));
    if (Properties.Color != -1) font.SetColor(static_cast<gdi::Color>(Properties.Color));
    return true;
}

const TRTFBasicDrawer& TRTFText::ShownDrawer() const { return *Drawer; }

void TRTFText::AddTextLooks(TTextLookSet& looks) const {
    const TRTFBasicDrawer& drawer = ShownDrawer();
    // Falls back on the base figure's looks when the drawer reports that it has none to add.
    if (!drawer.AddTextLooks(looks)) TRechteck::AddTextLooks(looks);
}

// ---- drawing

TRect TRTFText::DrawFrameAndText(TScaleCanvas& canvas) {
    // The record drawer is used while the owner prints a record; otherwise the figure's own text
    // is drawn.
    TRTFDrawer& drawer = Owner && Owner->IsPrintingRecord() ? RecordDrawer() : *Drawer;
    return DrawTextBox(canvas, drawer, {FrameKind, CornerSize, HAlign, VAlign});
}

void TRTFText::DrawOn(TScaleCanvas& canvas) { DrawFrameAndText(canvas); }

void TRTFText::Paint() {
    TScaleCanvas& canvas = WindowCanvas();
    if (!Meets(TRechteck::GetExtent(canvas), OwnerUpdateRect())) return;
    TRTFDrawer& drawer = Owner && Owner->IsPrintingRecord() ? RecordDrawer() : *Drawer;
    const TRect drawn = PaintTextBox(drawer, {FrameKind, CornerSize, HAlign, VAlign});
    // The area the text took is kept in millimetres, so HitTest can turn it back into pixels after
    // the view has been scrolled or zoomed.
    TextLeft = canvas.PixelToMMX(drawn.left);
    TextTop = canvas.PixelToMMY(drawn.top);
    TextRight = canvas.PixelToMMX(drawn.right);
    TextBottom = canvas.PixelToMMY(drawn.bottom);
}

TRect TRTFText::GetExtent(const TCustomScaler& scaler) const {
    const TRect box = TRechteck::GetExtent(scaler);
    // Unequal margins shift the text's centre by half their difference: 4 mm on the left and 2 mm
    // on the right move it 1 mm to the right.
    const double cx = CenterX + (MarginLeft - MarginRight) / 2;
    const double cy = CenterY + (MarginTop - MarginBottom) / 2;
    TRect text = Drawer->GetExtent(scaler, SingleOf(cx), SingleOf(cy), SingleOf(Width - MarginLeft - MarginRight),
                                   SingleOf(Height - MarginTop - MarginBottom), SingleOf(Angle));
    // Without any text area the box alone is the extent; widening an empty rectangle by the slack
    // would add a false area.
    if (text.right <= text.left || text.bottom <= text.top) return box;
    // Far-off boxes lie near the integer limits: the slack saturates.
    text.left = ClampToInt32(int64_t{text.left} - kRTFTextEdgeSlack);
    text.top = ClampToInt32(int64_t{text.top} - kRTFTextEdgeSlack);
    text.right = ClampToInt32(int64_t{text.right} + kRTFTextEdgeSlack);
    text.bottom = ClampToInt32(int64_t{text.bottom} + kRTFTextEdgeSlack);
    return {std::min(box.left, text.left), std::min(box.top, text.top), std::max(box.right, text.right),
            std::max(box.bottom, text.bottom)};
}

bool TRTFText::HitTest(TPoint p) {
    TPoint q;
    TRect box;
    UnturnedHitBox(p, q, box);
    if (NearBoxEdge(q, box)) return true;
    // A box with text but no fill is hit on its text, so that figures seen through its empty parts
    // can be picked. Without a frame that decides the matter; with one, a miss goes on to the
    // rectangle's own test.
    if (!RTF.empty() && Fill->Kind() == fkNone) {
        const TScaleCanvas& canvas = WindowCanvas();
        const bool inside = q.x >= canvas.MMToPixelX(SingleOf(TextLeft)) && q.x < canvas.MMToPixelX(SingleOf(TextRight)) &&
                            q.y >= canvas.MMToPixelY(SingleOf(TextTop)) && q.y < canvas.MMToPixelY(SingleOf(TextBottom));
        if (inside || PenStyle == kPenClear) return inside;
    }
    return TRechteck::HitTest(p);
}

void TRTFText::FillFromDataSet(TDataSet* dataSet) {
    // Starts from the figure's RTF again each time, not from what the record before left in the
    // drawer.
    TakeRTFOrNothing(*DataSetDrawer, RTF);
    // Set so that RecordDrawer does not read the plain RTF over the values filled in below.
    dataSetDrawerHasText_ = true;
    DataSetDrawer->FillFromDataSet(dataSet);
}

// ---- records, snapshots, copies

void TRTFText::WriteTextPart(TEtikettFiler& filer) const { RecordOf(*this).Write(filer); }

void TRTFText::ReadTextPart(TEtikettFiler& filer) {
    TRTFTextRecord record = RecordOf(*this);
    record.Read(filer);
    HAlign = static_cast<uint8_t>(record.HAlign);
    VAlign = static_cast<uint8_t>(record.VAlign);
    FrameKind = record.FrameKind;
    CornerSize = record.CornerSize;
    // The stored text is kept as it is (the editor's rewriting would change
    // it again on every load and drop what only the label drawer knows);
    // the editor reads it once for the attributes of the whole text.
    if (record.RTF.size() > kMaxRTFBytes) {
        ShowFigureWarning(LocalizedFormat("IDS_TEXTTOOLARGE", {int64_t{kMaxRTFBytes >> 20}}));
        RaiseRecordError(filer);
    }
    RTF.clear();
    SetRTF(record.RTF);
    // Gives back the record's memory before the editor reads the text; clear() would be free to
    // keep the buffer.
    std::string().swap(record.RTF);
    // One damaged place, said once after the load.
    if (Unreadable()) ++filer.WrongTags;
    TakeLookOfTextStart();
}

void TRTFText::WriteData(TEtikettFiler& filer) {
    TRechteck::WriteData(filer);
    WriteTextPart(filer);
}

// The base figure's part comes first, then the text part, in the order WriteData stores them.
void TRTFText::ReadData(TEtikettFiler& filer) {
    TRechteck::ReadData(filer);
    ReadTextPart(filer);
}

void TRTFText::SaveTextSnapshot(TStream& stream) const {
    WriteStreamInt(stream, HAlign);
    WriteStreamInt(stream, VAlign);
    // No separate values are written for frame kind and corner size; loading takes them from the
    // record after it has read the prefixed text.
    WriteStreamString(stream, RecordOf(*this).PrefixedText());
}

void TRTFText::LoadTextSnapshot(TStream& stream) {
    // The reads must follow the order of SaveTextSnapshot, as the stream carries no names for its
    // values.
    HAlign = static_cast<uint8_t>(ReadStreamInt(stream));
    VAlign = static_cast<uint8_t>(ReadStreamInt(stream));
    TRTFTextRecord record = RecordOf(*this);
    record.TakePrefixedText(ReadStreamString(stream));
    FrameKind = record.FrameKind;
    CornerSize = record.CornerSize;
    SetRTF(record.RTF);
    // The attributes of the whole text follow the text (an undone font
    // change must not come back through the tool bar or a counter's next
    // number); the text itself stays as it was.
    TakeLookOfTextStart();
}

void TRTFText::SaveToStream(TStream& stream) const {
    TRechteck::SaveToStream(stream);
    SaveTextSnapshot(stream);
}

void TRTFText::LoadFromStream(TStream& stream) {
    TRechteck::LoadFromStream(stream);
    LoadTextSnapshot(stream);
}

void TRTFText::AssignText(const TRTFText& source) {
    TRechteck::Assign(source);
    HAlign = source.HAlign;
    VAlign = source.VAlign;
    // The source's text is parsed again into this figure's own drawer, so the two figures share no
    // parsed state.
    SetRTF(source.RTF);
    // Copied instead of worked out anew, which spares an editor run for each copy.
    Properties = source.Properties;
    FrameKind = source.FrameKind;
    CornerSize = source.CornerSize;
}

void TRTFText::Assign(const TFigure& source) {
    // A text circle is a TRTFText as well, so a box accepts one and takes its text part. The
    // circle's own Assign is stricter and refuses a box.
    const auto* text = dynamic_cast<const TRTFText*>(&source);
    if (!text) throw EInvalidCast("Invalid class typecast");
    AssignText(*text);
}

std::unique_ptr<TFigure> TRTFText::Clone() const {
    auto copy = std::make_unique<TRTFText>(Owner);
    copy->Assign(*this);
    return copy;
}

void TRTFText::WriteTextIni(TMyMemIniFile& ini, const QString& section) {
    // The editor's form of the text; a text it cannot read goes out as stored.
    std::string rtf;
    // The empty change leaves the look alone but brings the text into the editor's form. It also
    // refreshes Properties, which is written out further down.
    if (!RestyledRTF([](TRtEditorCore&, TRtSetModeControl&) {}, rtf)) rtf = RTF;
    // Latin-1 maps each byte to one character, so no byte is lost. CR LF comes first in the
    // pattern; otherwise the pair would count as two line ends and add an empty line. "a\r\nb"
    // gives TextCount 2.
    const QStringList lines = QString::fromLatin1(rtf.data(), static_cast<qsizetype>(rtf.size()))
                                  .split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    ini.WriteInteger(section, QStringLiteral("TextCount"), static_cast<int32_t>(lines.size()));
    for (qsizetype i = 0; i < lines.size(); ++i) ini.WriteString(section, QStringLiteral("Text%1").arg(i), lines[i]);
    ini.WriteString(section, QStringLiteral("Fontname"), QString::fromLatin1(Properties.FontName));
    ini.WriteInteger(section, QStringLiteral("Fontsize"), Properties.Size);
    // Bold and italic are written when set and left out otherwise, so a missing key means off.
    if (Properties.Style & afsBold) ini.WriteBool(section, QStringLiteral("FontBold"), true);
    if (Properties.Style & afsItalic) ini.WriteBool(section, QStringLiteral("FontItalic"), true);
    ini.WriteInteger(section, QStringLiteral("HAlign"), HAlign);
    ini.WriteInteger(section, QStringLiteral("VAlign"), VAlign);
    ini.WriteBool(section, QStringLiteral("IsRTF"), true);
}

void TRTFText::WriteToIni(TMyMemIniFile& ini, const QString& section) {
    TFigure::WriteToIni(ini, section);
    WriteTextIni(ini, section);
}

// ---- the text circle

TRotateRTFText::TRotateRTFText(TChildBase* owner)
    : TRTFText(owner), EllipseDrawer(std::make_unique<TRTFEllipseDrawer>()) {
    // Replaces the kind that the TRTFText constructor has just set.
    Kind = TFigureKind::RotateRTFText;
}

TRotateRTFText::~TRotateRTFText() = default;

// Parses into EllipseDrawer instead of the box's Drawer, which is not given the text. The order is
// the same: read first, then keep the string.
void TRotateRTFText::SetRTF(const std::string& rtf) {
    if (rtf == RTF) return;
    unreadable_ = !TakeRTFOrNothing(*EllipseDrawer, rtf);
    RTF = rtf;
    if (EllipseDrawer->ReachedTokenLimit()) WarnTextCut();
    Invalidate();
}

const TRTFBasicDrawer& TRotateRTFText::ShownDrawer() const { return *EllipseDrawer; }

void TRotateRTFText::CreateTracker() {
    TRechteck::CreateTracker();
    // Handles on the sides would pull at one dimension alone, while a circle keeps width and
    // height equal.
    RectTracker().HandleFlags = kHandleCorners | kHandleRotation;
}

void TRotateRTFText::SetWidth(double v) {
    // The calls name the base class on purpose: through the overrides, SetWidth and SetHeight
    // would call each other without end.
    TRTFText::SetWidth(v);
    TRTFText::SetHeight(v);
}

void TRotateRTFText::SetHeight(double v) {
    TRTFText::SetHeight(v);
    TRTFText::SetWidth(v);
}

void TRotateRTFText::SetFromPixelRect(TPoint p1, TPoint p2) {
    TRechteck::SetFromPixelRect(p1, p2);
    // The smaller side wins, so the circle fits the dragged rectangle: 30 by 20 mm becomes 20 by
    // 20.
    if (Width >= Height)
        SetWidth(Height);
    else
        SetHeight(Width);
}

bool TRotateRTFText::EditPosition() {
    return EditPositionWith(kPositionEditable | kSizeProportional | kAngleEditable, 5000);
}

void TRotateRTFText::DrawText(TScaleCanvas& canvas, TTextRing& ring) {
    // The radius is half the width. An alignment above 3 is drawn as 3, while HAlign itself keeps
    // its value. The ring receives the area drawn, which HitTest needs later.
    EllipseDrawer->DrawOnCircle(canvas, RotTextStyle, SingleOf(CenterX), SingleOf(CenterY), SingleOf(Width / 2),
                                SingleOf(Angle), SingleOf(Kerning), std::min<uint8_t>(HAlign, 3), ring);
}

void TRotateRTFText::DrawOn(TScaleCanvas& canvas) {
    // The ring drawn here is thrown away, so drawing on another canvas does not disturb DrawnRing,
    // which must match the window.
    TTextRing scratch;
    DrawText(canvas, scratch);
}

void TRotateRTFText::Paint() {
    TScaleCanvas& canvas = WindowCanvas();
    if (!Meets(TRechteck::GetExtent(canvas), OwnerUpdateRect())) return;
    SelectClipRing();
    // The dotted grey square is a guide for the window and has no counterpart in DrawOn. The pen
    // goes back to solid before the text is drawn.
    canvas.Pen().style = gdi::PenStyle::Dot;
    canvas.Pen().color = kRTFCircleFrameColor;
    canvas.Pen().width = 1;
    canvas.Brush().style = gdi::BrushStyle::Null;
    std::array<TPoint, 5> corners;
    TRect bounds;
    GetCornerPoints(canvas, corners, bounds);
    canvas.Canvas().Polyline(std::vector<TPoint>(corners.begin(), corners.end()));
    canvas.Pen().style = gdi::PenStyle::Solid;
    DrawText(canvas, DrawnRing);
}

bool TRotateRTFText::HitTest(TPoint p) {
    TPoint q;
    TRect box;
    UnturnedHitBox(p, q, box);
    if (NearBoxEdge(q, box)) return true;
    // From here on the point as clicked is used, not the unturned q; its distance and direction
    // from the centre are compared with the ring last painted.
    const TPoint c = DeviceCenter(WindowCanvas());
    const double dx = static_cast<double>(p.x) - c.x, dy = static_cast<double>(p.y) - c.y;
    const double d = std::hypot(dx, dy);
    // In floating point: a ring far larger than the page reaches the integer range.
    const double outer = static_cast<double>(DrawnRing.OuterRadius) + kRTFRingSlack;
    const double inner = static_cast<double>(DrawnRing.InnerRadius) - kRTFRingSlack;
    if (d > outer || d < inner) return false;
    // With y growing downwards, a point straight below the centre has the angle pi / 2 and one
    // straight above it 3 pi / 2.
    double a = dx == 0 ? (dy > 0 ? std::numbers::pi / 2 : 3 * std::numbers::pi / 2) : std::atan2(dy, dx);
    // Written as a negation so that an angle that is not a number is refused too, as comparisons
    // with it are false.
    if (!(DrawnRing.EndAngle >= DrawnRing.StartAngle)) return false;
    while (a < DrawnRing.StartAngle) a += 2 * std::numbers::pi;
    // The loop above has lifted the angle past the start by full turns: for a ring from 5.0 to
    // 7.0, a click at 0.5 becomes about 6.78 and is a hit.
    return a <= DrawnRing.EndAngle;
}

void TRotateRTFText::DrawMask(TScaleCanvas& canvas) {
    // The width serves for both directions, as SetWidth and SetHeight keep the two equal.
    const double half = Width / 2;
    canvas.Canvas().Ellipse(DevX(canvas, CenterX - half), DevY(canvas, CenterY - half), DevX(canvas, CenterX + half),
                            DevY(canvas, CenterY + half));
}

void TRotateRTFText::WriteData(TEtikettFiler& filer) {
    // The circle's own record follows the complete text figure; ReadData relies on that order.
    TRTFText::WriteData(filer);
    TCircleTextRecord record;
    record.RotTextStyle = RotTextStyle;
    record.Kerning = Kerning;
    record.Write(filer);
}

void TRotateRTFText::ReadData(TEtikettFiler& filer) {
    TRTFText::ReadData(filer);
    TCircleTextRecord record;
    record.Read(filer);
    RotTextStyle = PlacementOf(record.RotTextStyle);
    Kerning = record.Kerning;
}

void TRotateRTFText::WriteToIni(TMyMemIniFile& ini, const QString& section) {
    TRTFText::WriteToIni(ini, section);
    ini.WriteInteger(section, QStringLiteral("RotTextStyle"), RotTextStyle);
    // Rounded to two decimals: 1.237 is written as 1.24.
    ini.WriteFloat(section, QStringLiteral("Kerning"), std::round(Kerning * 100) / 100);
}

void TRotateRTFText::SaveToStream(TStream& stream) const {
    TRTFText::SaveToStream(stream);
    WriteStreamInt(stream, RotTextStyle);
    WriteStreamDouble(stream, Kerning);
}

void TRotateRTFText::LoadFromStream(TStream& stream) {
    TRTFText::LoadFromStream(stream);
    RotTextStyle = PlacementOf(ReadStreamInt(stream));
    const double kerning = ReadStreamDouble(stream);
    // An infinite value or one that is not a number would spoil every position computed from it,
    // so 1.0 takes its place.
    Kerning = std::isfinite(kerning) ? kerning : 1.0;
}

void TRotateRTFText::Assign(const TFigure& source) {
    const auto* circle = dynamic_cast<const TRotateRTFText*>(&source);
    if (!circle) throw EInvalidCast("Invalid class typecast");
    // Copies the shared text part; placement and kerning, which a plain text box lacks, follow
    // here.
    AssignText(*circle);
    RotTextStyle = circle->RotTextStyle;
    Kerning = circle->Kerning;
}

std::unique_ptr<TFigure> TRotateRTFText::Clone() const {
    auto copy = std::make_unique<TRotateRTFText>(Owner);
    copy->Assign(*this);
    return copy;
}

// ---- the older text figures

namespace {
void TakeOldTextGeometry(TRTFText& target, const TText& source) {
    target.SetCenterX(source.CenterX);
    target.SetCenterY(source.CenterY);
    target.SetWidth(source.Width);
    // For a circle each of the two setters sets both sides, so the later one decides: an old text
    // of 60 by 40 mm becomes a circle 40 mm across.
    target.SetHeight(source.Height);
    target.SetAngle(source.Angle);
    target.SetCenterX(source.CenterX);
}
}  // namespace

std::unique_ptr<TRTFText> RTFTextOfPlainText(const TText& text) {
    auto box = std::make_unique<TRTFText>(text.Owner);
    box->HAlign = text.HAlign;
    box->VAlign = text.VAlign;
    TakeOldTextGeometry(*box, text);
    // The old font goes into the RTF string itself, and Properties is read back from the result.
    box->SetPlainText(text.Text, text.Font);
    // Without margins the text has the whole width and height of the box taken over from the old
    // figure.
    box->MarginLeft = box->MarginTop = box->MarginRight = box->MarginBottom = 0;
    return box;
}

std::unique_ptr<TRotateRTFText> RotateRTFTextOfText(const TRotateText& text) {
    auto circle = std::make_unique<TRotateRTFText>(text.Owner);
    circle->RotTextStyle = text.RotTextStyle;
    // The two figures count kerning from different points: an old value of 1.2 becomes 1.0 here.
    circle->Kerning = text.Kerning - 0.2;
    TakeOldTextGeometry(*circle, text);
    circle->SetPlainText(text.Text, text.Font);
    return circle;
}
