// Figure creation from the tools: when a drag in a creation mode ends, the
// mode's creator makes its figure in the rubber band's rectangle with the
// style of the main window's tool bar and appends it to the current design.
// Kinds with a dialog are not created when it is cancelled.

#include "app/Child.h"

#include "app/DrawModes.h"
#include "app/FigureMakers.h"
#include "app/Master.h"
#include "app/MMWindow.h"
#include "app/PictureChoice.h"
#include "app/ToolbarDefaults.h"

#include "design/EinzelEtikett.h"
#include "figures/AutoForm.h"
#include "figures/Barcode.h"
#include "figures/Wordart.h"
#include "figures/CharSymbol.h"
#include "figures/Bild32.h"
#include "figures/DirListing.h"
#include "figures/Ellipse.h"
#include "figures/Linie.h"
#include "figures/RTFText.h"
#include "figures/Rechteck.h"
#include "figures/Text.h"
#include "figures/Zaehlerfeld.h"
#include "figures/FigureDialogs.h"
#include "figures/RTFTabelle.h"
#include "figures/Tracktabelle.h"
#include "foundation/FillData.h"
#include "foundation/GeneralHelpers.h"
#include "foundation/Rounding.h"
#include "foundation/WaitCursor.h"
#include "pictures/PictureHelpers.h"

#include <QtCore/QFile>

namespace {

// The part of the view's client area that an inserted picture fills.
constexpr double kInsertMarginShare = 0.1;

// The tool bar's font, and its alignment where a button is down.
void ApplyToolbarFont(TFont& font, const TToolbarDefaults& style) {
    font.SetName(style.FontName);
    font.SetSize(style.FontSize);
    font.SetColor(style.FontColor);
    font.SetStyle(style.FontStyle);
}

void ApplyTextStyle(TText& text, const TToolbarDefaults& style) {
    ApplyToolbarFont(text.Font, style);
    if (style.HorizontalAlignment) text.HAlign = *style.HorizontalAlignment;
    if (style.VerticalAlignment) text.VAlign = *style.VerticalAlignment;
}

std::unique_ptr<TFigure> MakeFieldText(TChildBase& owner, const std::string& fieldId, const TToolbarDefaults& style) {
    auto text = std::make_unique<TFieldText>(&owner);
    text->FieldId = fieldId;
    ApplyTextStyle(*text, style);
    return text;
}

TFieldTextMaker& FieldTextMakerSlot() {
    static TFieldTextMaker maker;
    return maker;
}

TIndexPrintWindow& IndexPrintWindowSlot() {
    static TIndexPrintWindow window;
    return window;
}

// The pen fields are written directly, without an undo step. The pen button's
// "no colour" gives no pen.
void ApplyPen(TLinie& figure, const TToolbarDefaults& style) {
    figure.PenColor = style.PenColor;
    figure.PenWidth = style.PenWidth;
    if (IsNoColor(style.PenColor)) figure.PenStyle = kPenClear;
}

void ApplyPenAndFill(TRechteck& figure, const TToolbarDefaults& style) {
    ApplyPen(figure, style);
    style.ApplyFill(*figure.Fill);
}

// Appends the new figure to the current design (one undo step) and shows it;
// with select it becomes the only selected figure and the design is modified.
TFigure* AddCreatedFigure(TChild& window, std::unique_ptr<TFigure> figure, bool select) {
    TFigure* added = window.CurrentDesign()->AddFigure(std::move(figure), select);
    if (added) added->Invalidate();
    return added;
}

// The picture file loaded into a new picture figure with the hourglass shown,
// after the area under the closed dialog has been drawn; none when it cannot
// be read (the figure has said so).
std::unique_ptr<TBild32> LoadPicture(TChild& window, const QString& fileName) {
    window.MMWin().UpdateNow();
    const TWaitCursor busy;
    return CreatePictureFigure(fileName, &window);
}

bool CreatePicture(TChild& window, bool clipart, TPoint p1, TPoint p2) {
    QString fileName;
    if (!(clipart ? SelectClipart(fileName, &window) : SelectPicture(fileName, &window))) return false;
    std::unique_ptr<TBild32> picture = LoadPicture(window, fileName);
    if (!picture) return false;
    picture->SetFromPixelRect(p1, p2);
    picture->FitToPictureAspect();
    AddCreatedFigure(window, std::move(picture), true);
    return true;
}

bool CreateIndexPrint(TChild& window, TPoint p1, TPoint p2) {
    const TIndexPrintWindow& indexPrint = IndexPrintWindow();
    if (!indexPrint) return false;
    const std::optional<TIndexPrintResult> result = indexPrint(Master);
    if (!result) return false;
    window.MMWin().UpdateNow();
    // The picture travels through a file of our own, which goes in every case.
    const QString file = UniqueTempFileName(QStringLiteral("jpg"));
    struct RemoveFile {
        QString name;
        ~RemoveFile() { QFile::remove(name); }
    } removeFile{file};
    SaveBitmapAsJpeg(result->Picture, file);
    std::unique_ptr<TBild32> picture = LoadPicture(window, file);
    if (!picture) return false;
    picture->SetFromPixelRect(p1, p2);
    picture->FitToPictureAspect();
    picture->SetWidth(result->WidthMM);
    picture->SetHeight(result->HeightMM);
    AddCreatedFigure(window, std::move(picture), true);
    return true;
}

// The track list gets its place before its dialog, then the tool bar's pen,
// fill and font; a list that would show neither fill nor pen gets a black
// pen, so that it can be seen.
bool CreateTrackTable(TChild& window, const TToolbarDefaults& style, TPoint p1, TPoint p2) {
    auto table = std::make_unique<TTracktabelle>(&window);
    table->SetFromPixelRect(p1, p2);
    if (!table->EditTracks()) return false;
    table->PenWidth = style.PenWidth;
    table->SetPenColor(style.PenColor);
    style.ApplyFill(*table->Fill);
    if (table->Fill->Kind() == fkNone && table->PenStyle == kPenClear) {
        table->PenStyle = kPenSolid;
        table->PenColor = 0;
    }
    ApplyToolbarFont(table->Font, style);
    AddCreatedFigure(window, std::move(table), true);
    return true;
}

// The table gets its place before its dialog, then the tool bar's pen width
// and no pen: its grid shows dotted on the screen until it is given a pen.
// Until the table dialog is installed the drawn box takes the new table.
bool CreateRTFTable(TChild& window, const TToolbarDefaults& style, TPoint p1, TPoint p2) {
    auto table = std::make_unique<TRTFTabelle>(&window);
    table->SetFromPixelRect(p1, p2);
    if (RTFTableDialogInstalled() && !table->EditTable()) return false;
    table->PenWidth = style.PenWidth;
    table->SetPenColor(kNoColorAlt);
    AddCreatedFigure(window, std::move(table), true);
    return true;
}

// The shape class falls back to the arrow when it cannot be made; the new
// figure paints itself once before it is invalidated.
bool CreateAutoForm(TChild& window, const TToolbarDefaults& style, const std::string& shapeClass, TPoint p1, TPoint p2) {
    auto shape = std::make_unique<TAutoForm>(&window);
    ApplyPenAndFill(*shape, style);
    shape->SetShapeClass(shapeClass);
    shape->SetFromPixelRect(p1, p2);
    TFigure* added = window.CurrentDesign()->AddFigure(std::move(shape), true);
    if (!added) return false;
    added->Paint();
    added->Invalidate();
    return true;
}

// The symbol is chosen in its dialog first; the tool bar's pen and fill
// follow, and a symbol left with neither gets a thin black pen.
bool CreateCharSymbol(TChild& window, const TToolbarDefaults& style, TPoint p1, TPoint p2) {
    auto symbol = std::make_unique<TCharSymbol>(&window);
    symbol->SetFromPixelRect(p1, p2);
    if (!symbol->EditSymbol()) return false;
    ApplyPenAndFill(*symbol, style);
    if (symbol->Fill->Kind() == fkNone && symbol->PenStyle == kPenClear) {
        symbol->PenStyle = kPenSolid;
        symbol->SetPenColor(0x000000);
    }
    AddCreatedFigure(window, std::move(symbol), true);
    return true;
}

// The text is typed before the box is known.
bool CreateText(TChild& window, const TToolbarDefaults& style, TPoint p1, TPoint p2) {
    auto text = std::make_unique<TText>(&window);
    if (!text->EditText()) return false;
    ApplyTextStyle(*text, style);
    text->SetFromPixelRect(p1, p2);
    AddCreatedFigure(window, std::move(text), true);
    return true;
}

bool CreateFieldText(TChild& window, const TToolbarDefaults& style, TPoint p1, TPoint p2) {
    auto text = std::make_unique<TFieldText>(&window);
    if (!text->EditText()) return false;
    ApplyTextStyle(*text, style);
    text->SetFromPixelRect(p1, p2);
    AddCreatedFigure(window, std::move(text), true);
    window.BuildFieldPanel();
    return true;
}

// Centred both ways unless an alignment button is down; the dialog shows
// the text in that alignment (in its own font: the tool bar's font is for
// the selected figures and the plain texts).
bool CreateRTFText(TChild& window, const TToolbarDefaults& style, TPoint p1, TPoint p2) {
    auto text = std::make_unique<TRTFText>(&window);
    text->SetAlignment(style.HorizontalAlignment.value_or(1), style.VerticalAlignment.value_or(1));
    if (!text->EditText()) return false;
    text->SetFromPixelRect(p1, p2);
    AddCreatedFigure(window, std::move(text), true);
    return true;
}

bool CreateRotateRTFText(TChild& window, TPoint p1, TPoint p2) {
    auto text = std::make_unique<TRotateRTFText>(&window);
    if (!text->EditText()) return false;
    text->SetFromPixelRect(p1, p2);
    AddCreatedFigure(window, std::move(text), true);
    return true;
}

// Centred both ways unless an alignment button is down.
bool CreateCounter(TChild& window, const TToolbarDefaults& style, TPoint p1, TPoint p2) {
    auto counter = std::make_unique<TZaehlerfeld>(&window);
    if (!counter->EditCounter()) return false;
    counter->SetAlignment(style.HorizontalAlignment.value_or(1), style.VerticalAlignment.value_or(1));
    counter->SetFromPixelRect(p1, p2);
    AddCreatedFigure(window, std::move(counter), true);
    return true;
}

// The listing gets its place and the tool bar's font before its wizard,
// which shows it in them, then the tool bar's pen and fill.
bool CreateDirOutline(TChild& window, const TToolbarDefaults& style, TPoint p1, TPoint p2) {
    auto listing = std::make_unique<TDirOutline2>(&window);
    listing->SetFromPixelRect(p1, p2);
    ApplyToolbarFont(listing->Font, style);
    if (style.FontName.empty()) listing->Font.SetName("Arial");
    if (!listing->EditTree()) return false;
    ApplyPenAndFill(*listing, style);
    AddCreatedFigure(window, std::move(listing), true);
    return true;
}

template <class Box>
std::unique_ptr<TFigure> MakeBox(TChild& window, const TToolbarDefaults& style) {
    auto figure = std::make_unique<Box>(&window);
    ApplyPenAndFill(*figure, style);
    return figure;
}

}  // namespace

void SetFieldTextMaker(TFieldTextMaker maker) { FieldTextMakerSlot() = std::move(maker); }
void InstallFieldTextMaker() { SetFieldTextMaker(MakeFieldText); }
const TFieldTextMaker& FieldTextMaker() { return FieldTextMakerSlot(); }
void SetIndexPrintWindow(TIndexPrintWindow window) { IndexPrintWindowSlot() = std::move(window); }
const TIndexPrintWindow& IndexPrintWindow() { return IndexPrintWindowSlot(); }

bool DrawModeAvailable(uint8_t mode) {
    switch (mode) {
    case kModeSelect:
    case kModeZoom:
    case kModeLine:
    case kModeRectangle:
    case kModeEllipse:
    case kModePicture:
    case kModeBarcode:
    case kModeWordart:
    case kModeCharSymbol:
    case kModeClipart:
    case kModeTrackTable:
    case kModeTable:
    case kModeAutoShape:
    case kModeText:
    case kModeFieldText:
    case kModeRichText:
    case kModeRoundText:
    case kModeCounter:
    case kModeDirOutline:
        return true;
    case kModeIndexPrint:
        return static_cast<bool>(IndexPrintWindow());
    default:
        return false;
    }
}

bool TChild::CreateFigure(uint8_t mode, TPoint p1, TPoint p2) {
    if (!currentDesign_) return false;
    const TToolbarDefaults style = ReadToolbarDefaults(Master);
    std::unique_ptr<TFigure> figure;
    switch (mode) {
    case kModeLine: {
        auto line = std::make_unique<TLinie>(this);
        ApplyPen(*line, style);
        figure = std::move(line);
        break;
    }
    case kModeRectangle:
        figure = MakeBox<TRechteck>(*this, style);
        break;
    case kModeEllipse:
        figure = MakeBox<TEllipse>(*this, style);
        break;
    case kModeAutoShape:
        return CreateAutoForm(*this, style, autoShapeClass_, p1, p2);
    case kModeBarcode:
        // The barcode dialog sees the figure's place.
        figure = CreateBarcodeFigure(this, p1, p2);
        if (!figure) return false;
        AddCreatedFigure(*this, std::move(figure), true);
        return true;
    case kModeTrackTable:
        return CreateTrackTable(*this, style, p1, p2);
    case kModeTable:
        return CreateRTFTable(*this, style, p1, p2);
    case kModeWordart: {
        // Created only when its dialog ends with OK.
        auto wordart = MakeBox<TWordart>(*this, style);
        wordart->SetFromPixelRect(p1, p2);
        if (!static_cast<TWordart&>(*wordart).EditWordart()) return false;
        AddCreatedFigure(*this, std::move(wordart), true);
        return true;
    }
    case kModeCharSymbol:
        return CreateCharSymbol(*this, style, p1, p2);
    case kModeText:
        return CreateText(*this, style, p1, p2);
    case kModeFieldText:
        return CreateFieldText(*this, style, p1, p2);
    case kModeRichText:
        return CreateRTFText(*this, style, p1, p2);
    case kModeRoundText:
        return CreateRotateRTFText(*this, p1, p2);
    case kModeCounter:
        return CreateCounter(*this, style, p1, p2);
    case kModeDirOutline:
        return CreateDirOutline(*this, style, p1, p2);
    case kModePicture:
    case kModeClipart:
        return CreatePicture(*this, mode == kModeClipart, p1, p2);
    case kModeIndexPrint:
        return CreateIndexPrint(*this, p1, p2);
    default:
        return false;
    }
    figure->SetFromPixelRect(p1, p2);
    AddCreatedFigure(*this, std::move(figure), true);
    return true;
}

void TChild::InsertPictureFile() {
    if (!currentDesign_) return;
    QString fileName;
    if (!SelectPicture(fileName, this)) return;
    std::unique_ptr<TBild32> picture = LoadPicture(*this, fileName);
    if (!picture) return;
    const int w = mmWin_->ClientWidth();
    const int h = mmWin_->ClientHeight();
    picture->SetFromPixelRect({Round(w * kInsertMarginShare), Round(h * kInsertMarginShare)},
                              {Round(w * (1 - kInsertMarginShare)), Round(h * (1 - kInsertMarginShare))});
    picture->FitToPictureAspect();
    AddCreatedFigure(*this, std::move(picture), false);
    // The document holds a new figure that a save must not miss.
    SetModified(true);
}
