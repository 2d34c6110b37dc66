// The commands of a design: every change to its figures, each recorded as
// one undo step first. They work through the figures' virtual operations,
// so they serve every figure class.
#include "design/EinzelEtikett.h"

#include "design/DesignDialogs.h"
#include "design/FigureClipboard.h"
#include "document/ChildBase.h"
#include "figures/Bild32.h"
#include "figures/Figure.h"
#include "figures/FigureGroup.h"
#include "figures/Tracker.h"
#include "figures/ZRUndo.h"
#include "foundation/Debug.h"
#include "foundation/FillData.h"
#include "foundation/GeneralHelpers.h"
#include "foundation/Localizer.h"
#include "pictures/QDXRotate90DIB.h"
#include "platform/imaging/PictureFile.h"

#include <QtCore/QFile>

#include <initializer_list>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

bool IsOneOf(const TFigure& figure, std::initializer_list<TFigureKind> kinds) {
    for (TFigureKind k : kinds)
        if (figure.Kind == k) return true;
    return false;
}

// Writes the filtered picture as a new file of the kind the picture came
// from and gives the picture what that file holds, with the file as its kept
// copy; so what is shown is what a document saves (a JPEG loses a little).
// False, with no file left behind, when the kind cannot be written (GIF) or
// the file fails: a kept copy that is not the filtered picture would be saved
// in its place.
bool KeepFilteredAsFile(TQDXRotate90DIB& picture, const imaging::Dib& filtered, const QString& extension) {
    // Declared outside the try block, so that the clean-up at the end knows the file after a
    // failure at any step.
    QString name;
    try {
        name = UniqueTempFileName(extension);
        if (ExportDIBToFile(filtered, name)) {
            // The file is read back rather than the filtered pixels being used, because a lossy
            // format changes them on writing.
            if (imaging::DibHandle written = imaging::ImportPictureFile(name.toStdString())) {
                picture.SetDIBWithFile(std::move(written), name);  // the picture owns the file now
                return true;
            }
        }
        // Reached when writing gave up or when the written file could not be read again.
        Debug().Log(QStringLiteral("Filtered picture not kept as %1").arg(extension));
    } catch (const std::exception& e) {
        Debug().Log(QString::fromUtf8(e.what()));
    }
    // The name is empty when no temporary name was obtained; otherwise a partly written file may
    // exist. The success path returned earlier, as its file must stay.
    if (!name.isEmpty()) QFile::remove(name);
    return false;
}

}  // namespace

// ---- helpers

bool TEinzelEtikett::BeepUnless(bool condition) {
    // Hands the condition back, so a command can beep and leave in a single test.
    if (!condition) owner_.Beep();
    return condition;
}

TFigure* TEinzelEtikett::FirstSelectedOfKind(TFigureKind kind) const {
    // Searches in the order of selection, not in z-order.
    for (TFigure* figure : SelectedFigures)
        if (figure->Kind == kind) return figure;
    return nullptr;
}

template <class Apply>
void TEinzelEtikett::ApplyProperty(const char* captionKey, bool refreshAfter, Apply apply) {
    // Kept only to be compared: if the last step differs after BeginPropertyUndo, that step
    // belongs to this command. While undo is suspended nothing is recorded, and recorded stays
    // null.
    const TZRUndoItem* before = UndoList.empty() ? nullptr : UndoList.back().get();
    if (SelectedFigures.Count() > 0) BeginPropertyUndo(captionKey);
    const TZRUndoItem* recorded = !UndoList.empty() && UndoList.back().get() != before ? UndoList.back().get() : nullptr;
    bool taken = false;
    // No early exit: the value has to reach the remaining figures after the first one took it.
    for (TFigure* figure : SelectedFigures)
        if (apply(*figure)) taken = true;
    if (taken) {
        SetModified(true);
    } else {
        owner_.Beep();
        // Without the test for recorded, a command running under suspension would delete the step
        // of the command that called it, such as the one EditFill has open.
        if (recorded && UndoList.back().get() == recorded) DiscardLastUndo();
    }
    if (refreshAfter) owner_.RequestToolStateRefresh();
}

template <class Dialog>
bool TEinzelEtikett::RunRecordedDialog(const char* captionKey, bool suspend, Dialog dialog) {
    // The step is recorded before the dialog opens because a dialog such as EditText may change
    // the figure itself; a later snapshot would already hold the new state. As in ApplyProperty,
    // comparing the last step before and after shows whether one was recorded.
    const TZRUndoItem* before = UndoList.empty() ? nullptr : UndoList.back().get();
    BeginPropertyUndo(captionKey);
    const TZRUndoItem* recorded = !UndoList.empty() && UndoList.back().get() != before ? UndoList.back().get() : nullptr;
    bool confirmed = false;
    if (suspend) {
        // Property commands called while the dialog runs record no steps of their own. The
        // suspension ends with this block, and also when the dialog raises.
        TUndoSuspension suspension(*this);
        confirmed = dialog();
    } else {
        confirmed = dialog();
    }
    // A dialog that raises leaves its step: the figure may have changed.
    if (!confirmed && recorded && !UndoList.empty() && UndoList.back().get() == recorded) DiscardLastUndo();
    return confirmed;
}

namespace {

// Every figure of a property step is as its snapshot holds it.
bool FiguresAsRecorded(const TZRUndoItem& step) {
    // A step of another type has no snapshots to compare with and counts as changed, so it is
    // kept.
    const auto* recorded = dynamic_cast<const TZRUndoPropertyItem*>(&step);
    if (!recorded) return false;
    for (int32_t i = 0; i < recorded->Figures.Count(); ++i) {
        const TZRUndoFigureData& entry = recorded->Figures.Items(i);
        // The figure is saved afresh and compared byte by byte, so a change counts if it shows in
        // the saved record.
        TMemoryStream now;
        entry.Figure->SaveToStream(now);
        if (now.Bytes() != entry.Snapshot.Bytes()) return false;
    }
    return true;
}

}  // namespace

template <class Dialog>
bool TEinzelEtikett::RunChangingDialog(const char* captionKey, bool suspend, Dialog dialog) {
    const TZRUndoItem* before = UndoList.empty() ? nullptr : UndoList.back().get();
    if (!RunRecordedDialog(captionKey, suspend, dialog)) return false;
    // Looked up again, since RunRecordedDialog keeps its finding to itself. With no step, as under
    // suspension, there is nothing to compare and OK counts as a change.
    const TZRUndoItem* recorded = !UndoList.empty() && UndoList.back().get() != before ? UndoList.back().get() : nullptr;
    if (!recorded || !FiguresAsRecorded(*recorded)) return true;
    DiscardLastUndo();
    return false;
}

void TEinzelEtikett::ChangeSelection(const char* captionKey, bool hideFirst, const std::function<void()>& change) {
    if (SelectedFigures.Count() == 0) return;
    // hideFirst decides whether the snapshot is taken with the handles already hidden or still
    // shown. In both cases they are hidden while the change runs.
    if (hideFirst) SetHandlesVisible(0);
    BeginPropertyUndo(captionKey);
    if (!hideFirst) SetHandlesVisible(0);
    change();
    SetModified(true);
    // Shown again after the change, so that the handles match the new geometry. They are shown
    // even if they were hidden before the command.
    SetHandlesVisible(1);
}

template <class Change>
void TEinzelEtikett::ChangeGeometry(const char* captionKey, bool hideFirst, Change change) {
    // Wraps a change of one figure into a change of the selection; AlignSelection calls
    // ChangeSelection directly because it has to look at the figures together.
    ChangeSelection(captionKey, hideFirst, [&] {
        for (TFigure* figure : SelectedFigures) change(*figure);
    });
}

// ---- property commands

void TEinzelEtikett::SetPenColor(gdi::Color color) {
    // The figure's answer tells whether it took the value. ApplyProperty collects the answers: one
    // true marks the design modified, none leads to the beep and takes the step back. The other
    // property commands work the same way.
    ApplyProperty("IDS_UNDOPENCOLOR", false, [&](TFigure& f) { return f.SetPenColor(color); });
}

void TEinzelEtikett::SetPenWidth(float mm) {
    ApplyProperty("IDS_UNDOPENWIDTH", false, [&](TFigure& f) { return f.SetPenWidth(mm); });
}

void TEinzelEtikett::SetFillColor(gdi::Color color) {
    ApplyProperty("IDS_UNDOFILLCOLOR", false, [&](TFigure& f) { return f.SetFillColor(color); });
}

void TEinzelEtikett::SetBrushStyle(uint8_t style) {
    ApplyProperty("IDS_UNDOFILLSTYLE", false, [&](TFigure& f) { return f.SetBrushStyle(style); });
}

void TEinzelEtikett::SetFillData(const TFillData& fill) {
    ApplyProperty("IDS_UNDOFILL", false, [&](TFigure& f) { return f.SetFillData(fill); });
}

void TEinzelEtikett::SetFontName(const std::string& name) {
    // The font and alignment commands pass true, so the main window's tool state is refreshed
    // after them; the pen and fill commands do not ask for it.
    ApplyProperty("IDS_UNDOFONTNAME", true, [&](TFigure& f) { return f.SetFontName(name); });
}

void TEinzelEtikett::SetFontSize(int32_t points) {
    ApplyProperty("IDS_UNDOFONTSIZE", true, [&](TFigure& f) { return f.SetFontSize(points); });
}

void TEinzelEtikett::SetFontStyle(uint8_t style, int32_t element) {
    ApplyProperty("IDS_UNDOFONTSTYLE", true, [&](TFigure& f) { return f.SetFontStyle(style, element); });
}

void TEinzelEtikett::SetFontColor(gdi::Color color) {
    ApplyProperty("IDS_UNDOFONTCOLOR", true, [&](TFigure& f) { return f.SetFontColor(color); });
}

void TEinzelEtikett::SetAlignment(uint8_t horizontal, uint8_t vertical) {
    ApplyProperty("IDS_UNDOTEXTALIGN", true, [&](TFigure& f) { return f.SetAlignment(horizontal, vertical); });
}

// ---- dialog commands

void TEinzelEtikett::EditSelectedText() {
    using K = TFigureKind;
    // Leaves silently, unlike the commands that go through BeepUnless.
    if (SelectedFigures.Count() != 1 || !CanEditText()) return;
    TFigure* figure = SelectedFigures.Items(0);
    // Field texts are not in this list; EditSelectedFieldText handles them and also rebuilds the
    // field panel.
    if (!IsOneOf(*figure, {K::Text, K::RotateText, K::RTFText, K::RotateRTFText})) return;
    // An OK that left the text as it was answers false here, so the design is not marked modified
    // for it.
    if (!RunChangingDialog("IDS_UNDOCHANGETEXT", false, [&] { return figure->EditText(); })) return;
    SetModified(true);
    figure->Invalidate();
}

void TEinzelEtikett::EditSelectedFieldText() {
    // Counts field texts alone: figures of other kinds may be selected too, which is why the
    // figure is looked up by kind and not taken from index 0.
    if (KindCount(TFigureKind::FieldText) != 1) return;
    TFigure* figure = FirstSelectedOfKind(TFigureKind::FieldText);
    if (RunRecordedDialog("IDS_UNDOFIELDTEXT", false, [&] { return figure->EditText(); })) {
        SetModified(true);
        figure->Invalidate();
    }
    // Rebuilt after Cancel as well.
    owner_.BuildFieldPanel();
}

void TEinzelEtikett::EditSelectedPosition() {
    if (SelectedFigures.Count() != 1) return;
    TFigure* figure = SelectedFigures.Items(0);
    if (RunRecordedDialog("IDS_UNDOPOSITION", false, [&] { return figure->EditPosition(); }))
        SetModified(true);
    // The select tool and the visible handles follow after Cancel too.
    owner_.SwitchToSelectTool();
    SetHandlesVisible(1);
}

void TEinzelEtikett::EditFill() {
    if (!BeepUnless(CanFill())) return;
    const auto& dialog = DesignDialogs().EditFill;
    if (!dialog) return;
    TFillData fill;
    // The dialog starts from the main window's fill; a single selected TRechteck with a fill of
    // its own replaces it. With several figures the main window's fill stays.
    fill.Assign(owner_.MainFillData());
    if (SelectedFigures.Count() == 1)
        if (auto* box = dynamic_cast<TRechteck*>(SelectedFigures.Items(0)); box && box->Fill) fill.Assign(*box->Fill);
    const bool gradientFirst = fill.Kind() == 2;
    if (RunRecordedDialog("IDS_UNDOFILL", true, [&] { return dialog(fill, gradientFirst); })) {
        // RunRecordedDialog has already recorded the step. Without this suspension SetFillData
        // would add a second one, and the user would have to undo twice.
        TUndoSuspension suspension(*this);
        SetFillData(fill);
    }
}

void TEinzelEtikett::EditPen() {
    if (!BeepUnless(CanSetPen())) return;
    const auto& dialog = DesignDialogs().PenWidth;
    if (!dialog) return;
    // The starting value for several figures or for one that is no TLinie; a single TLinie shows
    // its own width.
    float width = 0.25f;
    if (SelectedFigures.Count() == 1)
        if (auto* line = dynamic_cast<TLinie*>(SelectedFigures.Items(0))) width = line->PenWidth;
    if (RunRecordedDialog("IDS_UNDOPEN", true, [&] { return dialog(width); })) {
        TUndoSuspension suspension(*this);
        // Rounded to two decimals before it reaches the figures: 0.257 becomes 0.26. The
        // suspension above keeps SetPenWidth from recording a second step.
        SetPenWidth(static_cast<float>(RoundToDecimals(width, 2)));
        SetModified(true);
    }
}

void TEinzelEtikett::EditPenColor() {
    if (!BeepUnless(CanSetPen())) return;
    const auto& dialog = DesignDialogs().PickColor;
    if (!dialog) return;
    // Starts from the main window's pen colour unless exactly one TLinie is selected.
    gdi::Color color = owner_.MainPenColor();
    if (SelectedFigures.Count() == 1)
        if (auto* line = dynamic_cast<TLinie*>(SelectedFigures.Items(0))) color = line->PenColor;
    if (RunRecordedDialog("IDS_UNDOPEN", true, [&] { return dialog(color); })) {
        TUndoSuspension suspension(*this);
        SetPenColor(color);
        SetModified(true);
    }
}

void TEinzelEtikett::EditFont() {
    using K = TFigureKind;
    if (!BeepUnless(CanSetFont())) return;
    const auto& dialog = DesignDialogs().Font;
    if (!dialog) return;
    TFont font;
    // The dialog's starting font. It stays for a first figure of a kind not listed below; with
    // several figures selected the first one decides.
    font.SetName("Arial");
    if (SelectedFigures.Count() > 0) {
        const TFigure* first = SelectedFigures.Items(0);
        if (IsOneOf(*first, {K::DirOutline2, K::Tracktabelle, K::RTFText})) first->GetFont(font);
    }
    if (!RunRecordedDialog("IDS_UNDOFONTNAME", false, [&] { return dialog(font); })) return;
    // The setters are called on the figures directly and not through the property commands, so
    // name, style, size and colour are undone together by the one step.
    for (TFigure* figure : SelectedFigures) {
        SetModified(true);
        figure->SetFontName(font.Name());
        // Element 0 hands over all style bits at once.
        figure->SetFontStyle(font.Style(), 0);
        figure->SetFontSize(font.Size());
        figure->SetFontColor(font.Color());
    }
    owner_.RequestToolStateRefresh();
}

void TEinzelEtikett::EditTextAlignment() {
    using K = TFigureKind;
    if (!BeepUnless(CanAlignText())) return;
    const auto& dialog = DesignDialogs().TextAlignment;
    if (!dialog) return;
    // Left and top are what the dialog shows unless a single figure of the listed kinds supplies
    // its own alignment.
    uint8_t horizontal = 0, vertical = 0;
    if (SelectedFigures.Count() == 1) {
        const TFigure* figure = SelectedFigures.Items(0);
        if (IsOneOf(*figure, {K::Text, K::RTFText})) figure->GetAlignment(horizontal, vertical);
    }
    if (!RunRecordedDialog("IDS_UNDOTEXTALIGN", false,
                           [&] { return dialog(horizontal, vertical); }))
        return;
    SetModified(true);
    // Goes past SetAlignment of the design, which would record a further step for the same change.
    for (TFigure* figure : SelectedFigures) figure->SetAlignment(horizontal, vertical);
}

void TEinzelEtikett::EditProperties() {
    using K = TFigureKind;
    if (!BeepUnless(CanEditProperties())) return;
    // Item 0 is read without a check of its own: CanEditProperties has to be false for an empty
    // selection.
    TFigure* figure = SelectedFigures.Items(0);
    if (IsOneOf(*figure, {K::Wordart, K::Barcode, K::DirOutline, K::DirOutline2, K::Tracktabelle, K::RTFTabelle,
                          K::Zaehlerfeld})) {
        if (figure->Kind == K::Tracktabelle) figure->Invalidate();
        const auto edit = [&] { return figure->EditProperties(); };
        // A table whose dialog's OK changed nothing is no change.
        const bool changed = figure->Kind == K::RTFTabelle ? RunChangingDialog("IDS_UNDOPROPERTIES", true, edit)
                                                           : RunRecordedDialog("IDS_UNDOPROPERTIES", true, edit);
        if (changed) {
            SetModified(true);
            figure->Invalidate();
            // The handles take the figure's new geometry.
            if (figure->Selected) {
                // Works on the figure alone: the list of selected figures and its counts stay as
                // they are.
                figure->Deselect();
                figure->Select();
            }
        }
    }
    owner_.RequestToolStateRefresh();
}

// ---- geometry commands

void TEinzelEtikett::MoveSelectionByPixels(TPoint from, TPoint to) {
    BeginPropertyUndo("IDS_UNDOPOSITION");
    // MoveByPixels takes the target first and the starting point second, the reverse of this
    // method's parameters.
    for (TFigure* figure : SelectedFigures) figure->MoveByPixels(to, from);
    if (SelectedFigures.Count() > 0) SetModified(true);
}

void TEinzelEtikett::MoveSelectionBy(double dx, double dy) {
    ChangeGeometry("IDS_UNDOPOSITION", true, [&](TFigure& f) { f.MoveBy(dx, dy); });
}

void TEinzelEtikett::SetSelectionCenter(double x, double y) {
    // All selected figures get the same centre, so several of them end up on top of one another.
    // Each is invalidated at its old place and again at its new one.
    ChangeGeometry("IDS_UNDOPOSITION", true, [&](TFigure& f) {
        f.Invalidate();
        f.SetCenterX(x);
        f.SetCenterY(y);
        f.Invalidate();
    });
}

void TEinzelEtikett::RotateSelection(double degrees) {
    // Each figure gets the angle by itself; no common centre of the selection is involved.
    ChangeGeometry("IDS_UNDOANGLE", true, [&](TFigure& f) { f.RotateBy(degrees); });
}

void TEinzelEtikett::ResizeSelection(double dWidth, double dHeight) {
    // The one geometry command that passes false: its step is recorded while the handles are still
    // shown.
    ChangeGeometry("IDS_UNDOSIZE", false, [&](TFigure& f) { f.ResizeBy(dWidth, dHeight); });
}

// ---- stacking order

void TEinzelEtikett::MoveLayer(int32_t from, int32_t to) {
    // Fetched before the move, since afterwards the index from holds another figure.
    TFigure* figure = Figures.Items(from);
    Figures.Move(from, to);
    figure->Invalidate();
}

void TEinzelEtikett::BringForward() {
    PushLayerUndo("IDS_UNDOONEUP");
    if (SelectedFigures.Count() == 0) return;
    SetModified(true);
    // A set makes the test for each figure of the stack cheap; SelectedFigures.IndexOf would
    // search the list each time.
    const std::unordered_set<const TFigure*> selected(SelectedFigures.begin(), SelectedFigures.end());
    // limit is the highest place a selected figure may still hold without moving. With A B C D and
    // B and D selected, D stays and lowers limit to 2, then B moves up: A C B D. Selected figures
    // already at the top keep their order instead of swapping places.
    int32_t limit = Figures.Count() - 1;
    // Has to run from the top down: a moved figure lands on an index already passed and is not
    // moved again in the same call.
    for (int32_t i = Figures.Count() - 1; i >= 0; --i) {
        if (!selected.count(Figures.Items(i))) continue;
        if (i == limit)
            --limit;
        else
            MoveLayer(i, i + 1);
    }
}

void TEinzelEtikett::SendBackward() {
    PushLayerUndo("IDS_UNDOONEDOWN");
    if (SelectedFigures.Count() == 0) return;
    SetModified(true);
    const std::unordered_set<const TFigure*> selected(SelectedFigures.begin(), SelectedFigures.end());
    // The mirror of BringForward, from the bottom up. With A B C D and A and C selected, A stays
    // and raises limit to 1, then C moves down: A C B D.
    int32_t limit = 0;
    for (int32_t i = 0; i < Figures.Count(); ++i) {
        if (!selected.count(Figures.Items(i))) continue;
        if (i == limit)
            ++limit;
        else
            MoveLayer(i, i - 1);
    }
}

// The selected figures to the top (or the bottom) of the stack, keeping
// their order among themselves and the order of the others.
void TEinzelEtikett::MoveSelectionToEnd(bool front) {
    const std::unordered_set<const TFigure*> selected(SelectedFigures.begin(), SelectedFigures.end());
    // The comparison knows only selected or not and calls the rest equal, so keeping the order
    // within both parts rests on a stable Sort. A B C D with A and C selected becomes B D A C to
    // the front and A C B D to the back.
    Figures.Sort([&](const TFigure* a, const TFigure* b) {
        const int order = static_cast<int>(selected.count(a)) - static_cast<int>(selected.count(b));
        return front ? order : -order;
    });
    for (TFigure* figure : SelectedFigures) figure->Invalidate();
}

void TEinzelEtikett::BringToFront() {
    PushLayerUndo("IDS_UNDOTOFRONT");
    if (SelectedFigures.Count() == 0) return;
    SetModified(true);
    MoveSelectionToEnd(true);
}

void TEinzelEtikett::SendToBack() {
    PushLayerUndo("IDS_UNDOTOBACK");
    if (SelectedFigures.Count() == 0) return;
    SetModified(true);
    MoveSelectionToEnd(false);
}

// ---- deletion, duplication, grouping

void TEinzelEtikett::DeleteSelection() {
    if (!BeepUnless(SelectedFigures.Count() > 0)) return;
    // A copy, because ClearSelection empties the list further down.
    const std::vector<TFigure*> deleted(SelectedFigures.begin(), SelectedFigures.end());
    // Put on the undo list directly and not through a push method that respects the suspension:
    // the step is needed in any case, as it becomes the owner of the removed figures.
    auto record = std::make_unique<TZRUndoDeleteItem>();
    record->CaptionKey = "IDS_UNDODELETE";
    // Remains valid after the push: the list stores the pointer, and the step itself does not
    // move.
    TZRUndoDeleteItem& item = *record;
    // The entries are made before any figure leaves the list, so filling them in later needs no
    // more allocation that could fail halfway.
    for (size_t i = 0; i < deleted.size(); ++i) item.Figures.Add();
    UndoList.push_back(std::move(record));
    SetModified(true);
    ClearSelection();
    std::vector<int32_t> positions;
    try {
        positions = Figures.RemoveInTurn(deleted);  // all or nothing
    } catch (...) {
        // The figures are still the design's, so the step with its empty entries must not stay.
        UndoList.pop_back();
        throw;
    }
    for (size_t i = 0; i < deleted.size(); ++i) {
        deleted[i]->Invalidate();
        TZRUndoFigureData& entry = item.Figures.Items(static_cast<int32_t>(i));
        entry.Position = positions[i];
        entry.Figure = deleted[i];  // the step owns it now
    }
    SelectionChanged();
}

void TEinzelEtikett::Duplicate() {
    if (SelectedFigures.Count() == 0) return;
    // Recorded before the copies are added, as undoing it removes the figures added after it.
    PushCreateUndo("IDS_UNDODUPLICATE");
    {
        // AddFigure records a creation step each time; suspended, all the copies fall under the
        // one step above.
        TUndoSuspension suspension(*this);
        std::vector<TFigure*> copies;
        // With select false AddFigure leaves SelectedFigures alone while this loop runs over it.
        // The copies go on top in the order of selection: if C was selected before A, the copy of
        // A lies above the copy of C.
        for (TFigure* figure : SelectedFigures)
            if (TFigure* copy = AddFigure(figure->Clone(), false)) copies.push_back(copy);
        ClearSelection();
        for (TFigure* copy : copies) {
            AddToSelection(copy);
            copy->Invalidate();
        }
        SetHandlesVisible(1);
        SetModified(true);
    }
    SelectionChanged();
}

void TEinzelEtikett::GroupSelection() {
    if (SelectedFigures.Count() < 2) return;
    auto record = std::make_unique<TZRUndoSelectionToGroupItem>();
    record->CaptionKey = "IDS_UNDOGROUP";
    auto group = std::make_unique<TFigureGroup>(&owner_);
    // Measured while the figures are still selected. An extent from 10 to 50 gives the group the
    // centre 30 and the width 40.
    const TFloatRect e = GetSelectionExtent();
    group->SetCenterX((static_cast<double>(e.Left) + e.Right) / 2);
    group->SetCenterY((static_cast<double>(e.Top) + e.Bottom) / 2);
    group->SetWidth(static_cast<double>(e.Right) - e.Left);
    group->SetHeight(static_cast<double>(e.Bottom) - e.Top);
    group->FreeRotation = true;
    int32_t topmost = -1;
    const std::unordered_set<const TFigure*> selected(SelectedFigures.begin(), SelectedFigures.end());
    // Walks the stack and not the selection, so the members keep their drawing order inside the
    // group whatever order they were selected in.
    for (int32_t i = 0; i < Figures.Count(); ++i) {
        TFigure* figure = Figures.Items(i);
        if (!selected.count(figure)) continue;
        group->Members.Add(figure);
        // One such member, or an inner group without free rotation, takes free rotation from the
        // whole group, so the restriction carries through nested groups.
        if (figure->Kind == TFigureKind::Bild) group->FreeRotation = false;
        if (auto* inner = dynamic_cast<TFigureGroup*>(figure); inner && !inner->FreeRotation)
            group->FreeRotation = false;
        TZRUndoFigureData& entry = record->Figures.Add();
        entry.Figure = figure;
        // The index before anything is inserted or removed. As i rises, topmost ends as the
        // highest selected index.
        entry.Position = i;
        topmost = i;
    }
    ClearSelection();
    TFigureGroup* made = group.release();
    // Inserted while the members are still in the list, so topmost still counts. A B C D with A
    // and C selected becomes A B C G D, and after the removal B G D: the group takes the place of
    // its topmost member.
    Figures.Insert(topmost + 1, made);
    record->Group = made;
    // Takes the members off the design's list without freeing them; they live on in the group.
    Figures.RemoveInTurn(std::vector<TFigure*>(made->Members.begin(), made->Members.end()));
    UndoList.push_back(std::move(record));
    AddToSelection(made);
    made->Invalidate();
    SetHandlesVisible(1);
    SetModified(true);
    SelectionChanged();
}

void TEinzelEtikett::UngroupSelection() {
    if (SelectedFigures.Count() != 1) return;
    auto* group = dynamic_cast<TFigureGroup*>(SelectedFigures.Items(0));
    if (!group) return;
    const int32_t index = Figures.IndexOf(group);
    auto record = std::make_unique<TZRUndoGroupToSelectionItem>();
    record->CaptionKey = "IDS_UNDOUNGROUP";
    record->Index = index;
    ClearSelection();
    group->Invalidate();
    std::vector<std::pair<int32_t, TFigure*>> members;
    members.reserve(static_cast<size_t>(group->Members.Count()));
    // The members go directly above the group in their inner order. A group at 1 with two members
    // gives positions 2 and 3; once the group is deleted from the list they lie at 1 and 2.
    for (int32_t k = 0; k < group->Members.Count(); ++k) members.emplace_back(index + 1 + k, group->Members.Items(k));
    Figures.InsertInTurn(members);
    for (const auto& [position, member] : members) AddToSelection(member);
    // Removes the group from the list and must not free it, since the step takes it over next.
    Figures.Delete(index);
    record->Group = group;  // the step owns the group, the design its members
    UndoList.push_back(std::move(record));
    SetModified(true);
    SetHandlesVisible(1);
    SelectionChanged();
}

// ---- picture filters

void TEinzelEtikett::FilterBrightness() {
    FilterPicture(DesignDialogs().FilterBrightness);
}

void TEinzelEtikett::FilterHueSaturation() {
    FilterPicture(DesignDialogs().FilterHueSaturation);
}

void TEinzelEtikett::FilterBlackWhite() {
    FilterPicture(DesignDialogs().FilterBlackWhite);
}

void TEinzelEtikett::FilterPicture(const std::function<imaging::DibHandle(const imaging::Dib&)>& dialog) {
    // The beep comes first; a missing dialog then ends the command silently.
    if (!BeepUnless(CanFilterPicture())) return;
    auto* figure = dynamic_cast<TBild32*>(SelectedFigures.Items(0));
    if (!dialog || !figure) return;
    // The dialog returns a new picture and the figure keeps its own until OK. The step can
    // therefore be recorded after the dialog, and Cancel has nothing to take back.
    const imaging::DibHandle filtered = dialog(*figure->DIB->DIB());
    if (!filtered) return;  // cancelled
    // Compared in the handler below, so that a step is discarded only if SaveUndoBitmapEffekt
    // really recorded one.
    const TZRUndoItem* before = UndoList.empty() ? nullptr : UndoList.back().get();
    SaveUndoBitmapEffekt("IDS_UNDOPICTURE");
    try {
        ApplyFilteredPicture(*filtered, *figure);
    } catch (...) {
        // The picture is as it was: its step goes again.
        if (!UndoList.empty() && UndoList.back().get() != before) DiscardLastUndo();
        throw;
    }
    figure->Invalidate();
    owner_.RequestToolStateRefresh();  // the Undo entry names the step
}

void TEinzelEtikett::ApplyFilteredPicture(const imaging::Dib& bitmap, TBild32& figure) {
    TQDXRotate90DIB& picture = *figure.DIB;
    // Read before the picture is replaced. An empty extension skips the file and leads straight to
    // SetDIB.
    const QString extension = picture.Extension();
    bool kept = false;
    if (!extension.isEmpty()) {
        TBusyCursor busy(owner_);
        kept = KeepFilteredAsFile(picture, bitmap, extension);
    }
    // A copy, because the caller keeps its bitmap.
    if (!kept) picture.SetDIB(imaging::CopyHandle(bitmap));
    figure.PictureKind = TBild32::kPictureRaster;
    SetModified(true);
}

// ---- clipboard commands

void TEinzelEtikett::CopySelection() {
    TBusyCursor busy(owner_);
    CopyToClipboard(*this);
}

void TEinzelEtikett::CutSelection() {
    // Copying has to come first: after the deletion nothing is selected. With an empty selection
    // the beep comes from DeleteSelection.
    CopySelection();
    DeleteSelection();
}

void TEinzelEtikett::Paste() {
    const int32_t before = Figures.Count();
    PushCreateUndo("IDS_UNDOPASTE");
    // The list cannot be empty here unless undo is suspended, as PushCreateUndo has just added a
    // step.
    const TZRUndoItem* recorded = UndoSuspended ? nullptr : UndoList.back().get();
    {
        // The figures are pasted without steps of their own, so the one creation step covers them
        // all.
        TUndoSuspension suspension(*this);
        TBusyCursor busy(owner_);
        PasteFromClipboard(*this);
    }
    // The number of figures tells whether something arrived; the clipboard may hold nothing
    // usable.
    if (Figures.Count() != before)
        SetModified(true);
    else if (recorded && UndoList.back().get() == recorded)
        DiscardLastUndo();  // nothing was pasted
}

// ---- field commands

void TEinzelEtikett::EditFieldList() {
    FieldList.EditFields();
    owner_.BuildFieldPanel();
    SetModified(true);
}

void TEinzelEtikett::BuildFieldTypeMenu() {
    // The position of an entry comes back to FieldTypeMenuClick as an index into Ids, so Names and
    // Ids have to run in the same order.
    owner_.SetFieldTypeMenu(FieldList.Names);
}

void TEinzelEtikett::FieldTypeMenuClick(int32_t position) {
    // The position comes from a menu built earlier, so it is checked against the present list
    // before it indexes Ids.
    if (SelectedFigures.Count() == 0 || position < 0 || position >= FieldList.Count()) return;
    TFigure* figure = SelectedFigures.Items(0);
    if (figure->Kind != TFigureKind::FieldText) return;
    // False means that the figure did not take the id; then nothing is repainted or marked
    // modified.
    if (!figure->SetFieldId(FieldList.Ids[static_cast<size_t>(position)])) return;
    figure->Invalidate();
    SetModified(true);
}

void TEinzelEtikett::RefreshFieldTexts(const std::string& fieldId) {
    bool any = false;
    // Goes through all figures of the design, selected or not.
    for (TFigure* figure : Figures) {
        if (figure->Kind != TFigureKind::FieldText) continue;
        // Set before the id is compared: one field text in the design is enough to mark it
        // modified, even if none is bound to this id.
        any = true;
        if (fieldId.empty() || figure->GetFieldId() == fieldId) figure->Invalidate();
    }
    if (any) SetModified(true);
}
