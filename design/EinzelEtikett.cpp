/*
 * Keeps the figures of one label design and the selection among them, and passes painting,
 * printing, saving and pointer events on to the figures. Figures is in z-order, the bottom one
 * first: painting runs forwards, hit tests run backwards. The selection is held three times, in
 * SelectedFigures, in each figure's Selected flag and in KindCounts, and the three must change
 * together. The private helpers do that without telling anyone; the public selection methods call
 * them and then report once through SelectionChanged. The Can... queries answer from KindCounts,
 * so they need no walk over the selection.
 */
#include "design/EinzelEtikett.h"

#include "document/ChildBase.h"
#include "document/EtikettFiler.h"
#include "document/MMWindowBase.h"
#include "figures/Figure.h"
#include "figures/Tracker.h"
#include "figures/ZRUndo.h"
#include "foundation/ExportCanvas.h"
#include "foundation/GeneralHelpers.h"
#include "foundation/Localizer.h"
#include "foundation/MMCalcScaleCanvas.h"
#include "foundation/MyMemIniFile.h"
#include "foundation/ScaleCanvas.h"
#include "platform/printer/Printer.h"

#include <algorithm>
#include <unordered_set>
#include <initializer_list>

namespace {

constexpr gdi::Color kOutlineSilver = 0xC0C0C0;
constexpr gdi::Color kBlack = 0x000000;

// Kinds are numbered from 1, the counters from 0: kind 1 has index 0, kind kKindCount the last
// one. A kind outside that range gives -1 and is not counted.
int KindIndex(TFigureKind kind) {
    const int k = static_cast<int>(kind);
    return k >= 1 && k <= TEinzelEtikett::kKindCount ? k - 1 : -1;
}

// True when the canvas draws on the printer's canvas and the job was aborted.
bool PrintJobAborted(TScaleCanvas& canvas) {
    if (!canvas.Canvas().IsPrinter()) return false;
    gdi::Printer& printer = gdi::CurrentPrinter();
    // The addresses are compared, so an aborted job on the current printer does not stop drawing
    // on another printer canvas.
    return &printer.GetCanvas() == &canvas.Canvas() && printer.Aborted();
}

}  // namespace

// ---- creation and content

TEinzelEtikett::TEinzelEtikett(TChildBase& owner)
    : Placeholders(CreateDefaultPlaceholderTable()), owner_(owner) {}

// The design owns its figures through the plain pointers in Figures; SelectedFigures only refers
// to the same objects and deletes nothing. The undo entries go first, while the figures still
// exist.
TEinzelEtikett::~TEinzelEtikett() {
    UndoList.clear();
    for (TFigure* figure : Figures) delete figure;
}

// Takes over the figure and returns a pointer that stays owned by the design; null adds nothing
// and leaves no undo entry. The undo entry is pushed before the figure joins the list. Only with
// `select` is the design marked as modified here, and listeners then hear of two selection
// changes, one from DeselectAll and one from SelectFigure.
TFigure* TEinzelEtikett::AddFigure(std::unique_ptr<TFigure> figure, bool select) {
    if (!figure) return nullptr;
    PushCreateUndo("IDS_UNDONEWELEMENT");
    TFigure* added = figure.release();
    Figures.Add(added);
    if (select) {
        DeselectAll();
        SelectFigure(Figures.Count() - 1);
        SetModified(true);
    }
    return added;
}

// 0 for no selected figure, 1 for exactly one, 2 for several.
int32_t TEinzelEtikett::GetSelectionState() const {
    const int32_t n = SelectedFigures.Count();
    return n == 0 ? 0 : n == 1 ? 1 : 2;
}

// Only the change to modified is passed up; clearing the mark concerns this design alone. As a
// repeated true returns early, an owner that clears its own mark must clear this one as well, or
// the next change will not reach it.
void TEinzelEtikett::SetModified(bool modified) {
    if (modified == Modified) return;
    Modified = modified;
    if (modified) owner_.SetModified(true);
}

// ---- selection bookkeeping

void TEinzelEtikett::CountKind(const TFigure& figure, int32_t delta) {
    const int i = KindIndex(figure.Kind);
    if (i >= 0) KindCounts[static_cast<size_t>(i)] += delta;
}

// Does not look for duplicates: a figure added twice would be counted twice in KindCounts. Callers
// make sure that it is not selected yet.
void TEinzelEtikett::AddToSelection(TFigure* figure) {
    SelectedFigures.Add(figure);
    figure->SetSelected(true);
    CountKind(*figure, 1);
}

// The index counts in SelectedFigures, not in Figures. When the last figure leaves, the handle
// mode falls back to 0, so that a later selection does not start with the old mode.
void TEinzelEtikett::RemoveFromSelection(int32_t selectionIndex) {
    TFigure* figure = SelectedFigures.Items(selectionIndex);
    figure->SetSelected(false);
    figure->Deselect();
    CountKind(*figure, -1);
    SelectedFigures.Delete(selectionIndex);
    if (SelectedFigures.Count() == 0) SetHandlesVisible(0);
}

void TEinzelEtikett::ClearSelection() {
    // Has to run while the list is still filled, as it works on the selected figures. It returns
    // early when the handles are already hidden, so the loop below calls Deselect itself.
    SetHandlesVisible(0);
    for (TFigure* figure : SelectedFigures) {
        figure->SetSelected(false);
        figure->Deselect();
    }
    SelectedFigures.Clear();
    KindCounts.fill(0);
}

// Also called when a selection method ended up changing nothing, for instance SelectFigure on a
// selected figure; listeners must not take it as proof of a difference.
void TEinzelEtikett::SelectionChanged() {
    owner_.RequestToolStateRefresh();
    if (OnSelectionChanged) OnSelectionChanged(*this);
}

int32_t TEinzelEtikett::KindCount(TFigureKind kind) const {
    const int i = KindIndex(kind);
    return i >= 0 ? KindCounts[static_cast<size_t>(i)] : 0;
}

// ---- selection

void TEinzelEtikett::SelectFigure(int32_t index) {
    TFigure* figure = Figures.Items(index);
    if (!IsSelected(figure)) AddToSelection(figure);
    SelectionChanged();
}

void TEinzelEtikett::SelectFiguresFrom(int32_t index) {
    // A snapshot of the selection makes each membership test a hash lookup instead of a search
    // through the list, which matters with many figures.
    const std::unordered_set<const TFigure*> selected(SelectedFigures.begin(), SelectedFigures.end());
    // A negative index starts at the first figure; one past the end adds nothing.
    for (int32_t i = std::max(index, 0); i < Figures.Count(); ++i)
        if (!selected.count(Figures.Items(i))) AddToSelection(Figures.Items(i));
    SelectionChanged();
}

void TEinzelEtikett::DeselectAt(int32_t selectionIndex) {
    RemoveFromSelection(selectionIndex);
    SelectionChanged();
}

void TEinzelEtikett::ToggleSelection(int32_t index) {
    TFigure* figure = Figures.Items(index);
    const int32_t at = SelectedFigures.IndexOf(figure);
    if (at >= 0)
        RemoveFromSelection(at);
    else
        AddToSelection(figure);
    SelectionChanged();
}

void TEinzelEtikett::DeselectAll() {
    ClearSelection();
    SelectionChanged();
}

void TEinzelEtikett::SelectInRect(const TRect& deviceRect) {
    // A band dragged upwards or to the left has its edges swapped; the containment test needs them
    // in order.
    const TRect band = NormalizeRect(deviceRect);
    // Each figure within the band changes its state: the new ones join in
    // z-order, the selected ones leave together.
    const std::unordered_set<const TFigure*> before(SelectedFigures.begin(), SelectedFigures.end());
    std::vector<TFigure*> leaving;
    // Follows the size the selection would have if the figures were toggled one by one. With A and
    // B selected and C new, all in the band, the z-order A, B, C gives 1, 0, 1 and the handles go
    // off; C, A, B gives 3, 2, 1 and they stay.
    int32_t count = SelectedFigures.Count();
    bool emptied = false;  // as it was toggled figure by figure, the selection was empty once
    for (TFigure* figure : Figures) {
        if (!RectContainsRect(band, figure->GetPixelExtent())) continue;
        if (before.count(figure)) {
            leaving.push_back(figure);
            if (--count == 0) emptied = true;
        } else {
            AddToSelection(figure);
            ++count;
        }
    }
    // The same steps as in RemoveFromSelection, but the list is shortened once at the end rather
    // than for each figure.
    for (TFigure* figure : leaving) {
        figure->SetSelected(false);
        figure->Deselect();
        CountKind(*figure, -1);
    }
    SelectedFigures.RemoveInTurn(leaving);
    // Set directly, because SetHandlesVisible(0) would also call Deselect on the figures that have
    // just joined.
    if (emptied) HandlesVisible = 0;
    SelectionChanged();
}

void TEinzelEtikett::SelectAll() {
    owner_.SwitchToSelectTool();
    ClearSelection();
    for (TFigure* figure : Figures) AddToSelection(figure);
    // Must follow the adding: a mode other than 0 is refused while nothing is selected. In a
    // design without figures the mode therefore stays 0.
    SetHandlesVisible(1);
    SelectionChanged();
}

// The index must be valid in Figures. SelectNext and SelectPrevious keep to this by leaving early
// when there are no figures.
void TEinzelEtikett::SelectOnly(int32_t index) {
    ClearSelection();
    AddToSelection(Figures.Items(index));
    SetHandlesVisible(1);
    SelectionChanged();
}

void TEinzelEtikett::SelectNext() {
    const int32_t n = Figures.Count();
    if (n == 0) return;
    int32_t next = 0;
    // Goes on from the figure selected first, also when several are selected. With 5 figures,
    // index 4 leads to (4 + 1) % 5 = 0, back to the bottom one.
    if (SelectedFigures.Count() > 0) next = (Figures.IndexOf(SelectedFigures.Items(0)) + 1) % n;
    SelectOnly(next);
}

void TEinzelEtikett::SelectPrevious() {
    const int32_t n = Figures.Count();
    if (n == 0) return;
    int32_t previous = n - 1;
    if (SelectedFigures.Count() > 0) {
        const int32_t i = Figures.IndexOf(SelectedFigures.Items(0));
        // The wrap is written out because (0 - 1) % n would be negative: from index 0 the step
        // goes to n - 1, the topmost figure.
        previous = i > 0 ? i - 1 : n - 1;
    }
    SelectOnly(previous);
}

// Mode 0 hides the handles and mode 1 shows them on the selected figures; another mode is only
// stored. Hiding twice does nothing, whereas showing twice calls Select again.
void TEinzelEtikett::SetHandlesVisible(uint8_t mode) {
    if (mode != 0 && SelectedFigures.Count() == 0) return;
    if (mode == 0 && HandlesVisible == 0) return;
    HandlesVisible = mode;
    if (mode == 0)
        for (TFigure* figure : SelectedFigures) figure->Deselect();
    else if (mode == 1)
        for (TFigure* figure : SelectedFigures) figure->Select();
}

// ---- capabilities

bool TEinzelEtikett::AnySelectedOf(std::initializer_list<TFigureKind> kinds) const {
    // One selected figure of a listed kind is enough: a line selected together with a barcode
    // makes CanSetPen true.
    return std::any_of(kinds.begin(), kinds.end(), [this](TFigureKind k) { return KindCount(k) > 0; });
}

bool TEinzelEtikett::CanSetPen() const {
    using K = TFigureKind;
    return AnySelectedOf({K::Linie, K::Rechteck, K::Ellipse, K::RTFText, K::DirOutline, K::DirOutline2, K::AutoForm,
                          K::Wordart, K::CharSymbol, K::Tracktabelle, K::RTFTabelle, K::Zaehlerfeld});
}

bool TEinzelEtikett::CanFill() const {
    using K = TFigureKind;
    // The kinds of CanSetPen without Linie, DirOutline and DirOutline2.
    return AnySelectedOf({K::Rechteck, K::Ellipse, K::RTFText, K::AutoForm, K::Wordart, K::CharSymbol, K::Tracktabelle,
                          K::RTFTabelle, K::Zaehlerfeld});
}

bool TEinzelEtikett::CanSetFont() const {
    using K = TFigureKind;
    return AnySelectedOf({K::Text, K::RotateText, K::FieldText, K::RTFText, K::RotateRTFText, K::DirOutline,
                          K::DirOutline2, K::Tracktabelle, K::Zaehlerfeld});
}

bool TEinzelEtikett::CanEditText() const {
    using K = TFigureKind;
    return AnySelectedOf({K::Text, K::RotateText, K::RTFText, K::RotateRTFText});
}

bool TEinzelEtikett::CanAlignText() const {
    using K = TFigureKind;
    return AnySelectedOf({K::Text, K::FieldText, K::RTFText, K::Zaehlerfeld});
}

bool TEinzelEtikett::CanEditProperties() const {
    using K = TFigureKind;
    // Zaehlerfeld figures are accepted in whatever number and company; the kinds below need to be
    // the only selected figure.
    if (KindCount(K::Zaehlerfeld) > 0) return true;
    if (SelectedFigures.Count() != 1) return false;
    for (K k : {K::Wordart, K::Barcode, K::DirOutline, K::DirOutline2, K::Tracktabelle, K::RTFTabelle})
        if (KindCount(k) == 1) return true;
    return false;
}

bool TEinzelEtikett::CanFilterPicture() const {
    if (SelectedFigures.Count() != 1) return false;
    const TFigure* figure = SelectedFigures.Items(0);
    return figure->Kind == TFigureKind::Bild32 && figure->HasBitmapPicture();
}

// ---- hit tests and the pointer

int32_t TEinzelEtikett::HitTestSelected(int32_t x, int32_t y) {
    // Starts with the figure selected last and returns a position in SelectedFigures, while
    // HitTestFigures returns one in Figures; the two must not be mixed up.
    for (int32_t i = SelectedFigures.Count() - 1; i >= 0; --i)
        if (SelectedFigures.Items(i)->HitTest({x, y})) return i;
    return -1;
}

int32_t TEinzelEtikett::HitTestFigures(int32_t x, int32_t y) {
    // From the top down, so that of overlapping figures the one painted last is hit.
    for (int32_t i = Figures.Count() - 1; i >= 0; --i)
        if (Figures.Items(i)->HitTest({x, y})) return i;
    return -1;
}

int32_t TEinzelEtikett::FigureAt(int32_t x, int32_t y, bool& isSelected) {
    const int32_t index = HitTestFigures(x, y);
    isSelected = index >= 0 && IsSelected(Figures.Items(index));
    return index;
}

bool TEinzelEtikett::TrackerMouseDown(int32_t x, int32_t y) {
    for (int32_t i = SelectedFigures.Count() - 1; i >= 0; --i) {
        TFigure* figure = SelectedFigures.Items(i);
        // Remembered to tell whether the figure pushed an undo entry during the call. If the drag
        // was abandoned, that entry would undo nothing and is dropped; without a new entry an
        // older one must not be discarded in its place.
        const int32_t undoBefore = UndoCount();
        if (!figure->TrackerMouseDown(x, y)) continue;
        if (figure->Tracker && figure->Tracker->Abandoned) {
            if (UndoCount() > undoBefore) DiscardLastUndo();
        } else {
            SetModified(true);
        }
        // True also for an abandoned drag, since the click was used up by the tracker.
        return true;
    }
    return false;
}

// The handles of selected figures take precedence over figures lying on top of them. A 0 means
// that no cursor was found yet and is also what the view gets when nothing is under the pointer.
void TEinzelEtikett::UpdateCursor(int32_t x, int32_t y) {
    int32_t cursor = 0;
    for (int32_t i = SelectedFigures.Count() - 1; i >= 0 && cursor == 0; --i)
        cursor = SelectedFigures.Items(i)->GetTrackerCursor(x, y);
    if (cursor == 0) {
        const int32_t index = HitTestFigures(x, y);
        if (index >= 0) cursor = Figures.Items(index)->HitTestCode(x, y);
    }
    if (TMMWindowBase* view = owner_.GetMMWindow()) view->SetCursor(cursor);
}

// ---- geometry

TRect TEinzelEtikett::GetSelectionBounds() {
    TRect r;
    for (TFigure* figure : SelectedFigures) r = gdi::UnionRect(r, figure->GetBoundsRect());
    return r;
}

TRect TEinzelEtikett::GetSelectionPixelRect() {
    TRect r;
    for (TFigure* figure : SelectedFigures) r = gdi::UnionRect(r, figure->GetPixelExtent());
    return r;
}

TRect TEinzelEtikett::GetSelectionExtentOn(const TCustomScaler& scaler) const {
    // Without a selection the answer is one pixel in size, not an empty rectangle as from the
    // methods above.
    if (SelectedFigures.Count() == 0) return {0, 0, 1, 1};
    TRect r;
    for (TFigure* figure : SelectedFigures) r = gdi::UnionRect(r, figure->GetExtent(scaler));
    return r;
}

// Measures on the shared millimetre canvas and converts its pixels back, so the result does not
// depend on the zoom of the window but is as fine as that canvas's pixels. Without an extent the
// rectangle is a default one.
TFloatRect TEinzelEtikett::ExtentInMM(const TFigureList& figures) const {
    TScaleCanvas& measure = GetMMCalcScaleCanvas();
    TRect r;
    for (TFigure* figure : figures) r = gdi::UnionRect(r, figure->GetExtent(measure));
    if (r.IsEmpty()) return {};
    return {measure.PixelToMMX(r.left), measure.PixelToMMY(r.top), measure.PixelToMMX(r.right),
            measure.PixelToMMY(r.bottom)};
}

TFloatRect TEinzelEtikett::GetSelectionExtent() const {
    return ExtentInMM(SelectedFigures);
}

TFloatRect TEinzelEtikett::GetFiguresExtent() const {
    return ExtentInMM(Figures);
}

// ---- drawing

void TEinzelEtikett::PaintFigures() {
    TMMWindowBase* view = owner_.GetMMWindow();
    for (TFigure* figure : Figures) {
        figure->Paint();
        if (view) view->AfterFigurePainted();
    }
}

void TEinzelEtikett::PaintHandles() {
    for (TFigure* figure : SelectedFigures) figure->PaintTracker();
}

// Leaves the pen black, whatever colour it had before; DrawSelectionOutlines uses the colour the
// caller has set.
void TEinzelEtikett::DrawOutlines(TScaleCanvas& canvas) {
    canvas.Pen().color = kOutlineSilver;
    for (TFigure* figure : Figures) figure->DrawMask(canvas);
    canvas.Pen().color = kBlack;
}

void TEinzelEtikett::DrawSelectionOutlines(TScaleCanvas& canvas) {
    for (TFigure* figure : SelectedFigures) figure->DrawMask(canvas);
}

void TEinzelEtikett::ExportSelection(TExportCanvas& canvas) {
    // Walks Figures rather than SelectedFigures, so that the export keeps the z-order and not the
    // order of selecting.
    for (TFigure* figure : Figures)
        if (figure->Selected) figure->ExportTo(canvas);
}

// ---- printing, filling and saving

namespace {
// The print canvas answers field texts from the printed design's fields for
// as long as the design prints.
class TPrintedFieldsScope {
public:
    TPrintedFieldsScope(TScaleCanvas& canvas, const TFeldListe& fields) : canvas_(canvas) {
        // The fields are captured by reference and must outlive the scope; here they are a member
        // of the printing design.
        canvas_.PrintFieldValue = [&fields](const std::string& id) { return fields.GetValueById(id); };
    }
    // Sets the hook to empty instead of restoring an earlier one, so two scopes on the same canvas
    // must not be nested.
    ~TPrintedFieldsScope() { canvas_.PrintFieldValue = nullptr; }
    TPrintedFieldsScope(const TPrintedFieldsScope&) = delete;
    TPrintedFieldsScope& operator=(const TPrintedFieldsScope&) = delete;

private:
    TScaleCanvas& canvas_;
};
}  // namespace

void TEinzelEtikett::PrintAllFigures(TRegionScaleCanvas& canvas) {
    const TPrintedFieldsScope fields(canvas, FieldList);
    for (TFigure* figure : Figures) {
        figure->DrawToSheetCanvas(canvas);
        // Asked after each figure, so an abort takes effect within a label. The early return still
        // runs the destructor of `fields`, which releases the hook.
        if (PrintJobAborted(canvas)) return;
    }
}

void TEinzelEtikett::PrintSelectedFigures(TRegionScaleCanvas& canvas) {
    const TPrintedFieldsScope fields(canvas, FieldList);
    for (TFigure* figure : Figures) {
        if (!figure->Selected) continue;
        figure->DrawToSheetCanvas(canvas);
        if (PrintJobAborted(canvas)) return;
    }
}

void TEinzelEtikett::ResolveFields(TDataSet* record) {
    for (TFigure* figure : Figures) figure->FillFromDataSet(record);
}

void TEinzelEtikett::NotifyPrintJobStart(int32_t) {
    for (TFigure* figure : Figures) figure->BeginPrintJob();
}

void TEinzelEtikett::NotifyPrintJobEnd(int32_t flag) {
    for (TFigure* figure : Figures) figure->EndPrintJob(flag != 0);
}

void TEinzelEtikett::NotifyLabelStart(int32_t) {
    for (TFigure* figure : Figures) figure->BeforePrintLabel();
}

void TEinzelEtikett::NotifyLabelEnd(int32_t) {
    for (TFigure* figure : Figures) figure->AfterPrintLabel();
}

// A single figure at its limit is enough for the whole design.
bool TEinzelEtikett::ReachedCountLimit() const {
    return std::any_of(Figures.begin(), Figures.end(), [](const TFigure* figure) { return figure->ReachedCountLimit(); });
}

void TEinzelEtikett::SaveFigures(TEtikettFiler& filer) {
    for (TFigure* figure : Figures) figure->SaveToFiler(filer);
}

// Writes in the order of selecting, unlike SaveFigures, which follows the z-order.
void TEinzelEtikett::SaveSelectedFigures(TEtikettFiler& filer) {
    for (TFigure* figure : SelectedFigures) figure->SaveToFiler(filer);
}

void TEinzelEtikett::ExportTextFiguresToIni(TMyMemIniFile& ini) {
    // Counts the written figures only, so the sections have no gaps: text, line, text gives Fig0
    // and Fig1 and a FigCount of 2.
    int32_t written = 0;
    for (TFigure* figure : Figures) {
        if (figure->Kind != TFigureKind::RTFText && figure->Kind != TFigureKind::RotateRTFText) continue;
        figure->WriteToIni(ini, QStringLiteral("Fig%1").arg(written));
        ++written;
    }
    ini.WriteInteger(QStringLiteral("Template"), QStringLiteral("FigCount"), written);
}
