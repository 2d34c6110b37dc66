/*
 * Places a barcode object inside a turned box and keeps the two in step. The figure's own centre,
 * size and angle are the authoritative ones; SyncBarcode copies them into the object before it is
 * drawn, measured or hit-tested. The object holds the settings, which travel as one record type
 * through files, snapshots and copies. In a serial print FillFromDataSet fetches the value first,
 * and DrawTo then puts it in place of the stored text for a single drawing. EditBarcode works the
 * other way round and fits the box to the symbol.
 */
#include "figures/Barcode.h"

#include "content/DataSet.h"
#include "content/barcode/ZRBarcode.h"
#include "document/ChildBase.h"
#include "document/Etikett.h"
#include "document/EtikettFiler.h"
#include "figures/FigureDialogs.h"
#include "figures/FigureStream.h"
#include "figures/Tracker.h"
#include "foundation/ExportCanvas.h"
#include "foundation/ScaleCanvas.h"

namespace {

// A device length of the canvas in mm, for the distance from a to b with
// the end pixel counted.
float SpanMM(const TScaleCanvas& canvas, int32_t a, int32_t b) {
    // Both end pixels belong to the span: from 10 to 19 is 19 - 10 + 1 = 10 pixels. The 64-bit
    // operand keeps the subtraction from overflowing.
    return canvas.PixelToMM(gdi::Saturated(int64_t{b} - a + 1));
}

}  // namespace

TBarcodeRecord BarcodeRecordOf(const TZRBarcode& b) {
    TBarcodeRecord r;
    r.Symbology = b.BarcodeType();
    r.Text = b.Text();
    r.AddOn = b.AddOn();
    r.CheckDigit = b.CalcCheckDigit();
    r.ShowText = b.ShowText();
    r.AECOC = b.AECOC();
    r.DataField = b.DataField();
    return r;
}

void ApplyBarcodeRecord(TZRBarcode& b, const TBarcodeRecord& r) {
    b.SetBarcodeType(static_cast<TBarcodeTyp>(r.Symbology));
    b.SetText(r.Text);
    b.SetAddOn(r.AddOn);
    b.SetCheckDigit(r.CheckDigit);
    b.SetShowText(r.ShowText);
    b.SetAECOC(r.AECOC);
    b.SetDataField(r.DataField);
}

TBarcode::TBarcode(TChildBase* owner) : TRechteck(owner), Barcode(std::make_unique<TZRBarcode>()) {
    Kind = TFigureKind::Barcode;
    SyncBarcode();
}

// Defined here, where TZRBarcode is a complete type; the header only declares it, and the
// unique_ptr needs the full type to delete the object.
TBarcode::~TBarcode() = default;

// ---- geometry

void TBarcode::SyncBarcode() const {
    // Can be const because it changes only the object behind the pointer, not the figure. That
    // lets measuring methods such as GetExtent call it too.
    Barcode->SetCenterX(SingleOf(CenterX));
    Barcode->SetCenterY(SingleOf(CenterY));
    Barcode->SetWidth(SingleOf(Width));
    Barcode->SetHeight(SingleOf(Height));
    Barcode->SetAngle(SingleOf(Angle));
}

void TBarcode::UpdateTransform() {
    TRechteck::UpdateTransform();
    SyncBarcode();
}

TRect TBarcode::GetExtent(const TCustomScaler& scaler) const {
    const TRect frame = TRechteck::GetExtent(scaler);
    // The symbol is measured with the canvas's fonts; every canvas that
    // figures draw or measure on is a scale canvas.
    const auto* canvas = dynamic_cast<const TScaleCanvas*>(&scaler);
    // Without a scale canvas the symbol cannot be measured, and the frame alone is the answer.
    if (!canvas) return frame;
    SyncBarcode();
    TRect symbol;
    Barcode->GetBounds(const_cast<TScaleCanvas&>(*canvas), symbol);
    return gdi::UnionRect(frame, symbol);
}

void TBarcode::Invalidate() {
    // The margin of 15 pixels on each side goes beyond the frame and symbol.
    InvalidateDeviceRect(GetPixelExtent().Inflated(15, 15));
}

// ---- drawing

void TBarcode::DrawOn(TScaleCanvas& canvas) {
    SyncBarcode();
    Barcode->Draw(canvas);
}

void TBarcode::Paint() {
    SelectClipRing();
    DrawOn(WindowCanvas());
}

void TBarcode::ExportTo(TExportCanvas& target) {
    DrawOn(target.ScaleCanvas());
}

void TBarcode::DrawClippedTo(TScaleCanvas& canvas) {
    SelectClipRingOn(canvas);
    DrawOn(canvas);
}

void TBarcode::DrawTo(TScaleCanvas& canvas) {
    if (!InClipRing(canvas)) return;
    // The record's value is used only while the owner prints a record and a data field is set. In
    // all other cases the stored text is drawn.
    if (Owner && Owner->IsPrintingRecord() && !Barcode->DataField().empty())
        DrawRecordValue(canvas);
    else
        DrawOn(canvas);
}

void TBarcode::DrawRecordValue(TScaleCanvas& canvas) {
    // The barcode object has room for one text only, so the stored one is set aside and put back
    // at the end. The handler swallows standard exceptions, so the restoring line is reached after
    // a failed drawing as well.
    const std::string stored = Barcode->Text();
    try {
        Barcode->SetText(DataSetValue);
        // An empty or unsuitable value that the object reports as invalid is skipped, and the
        // label is printed without a symbol.
        if (Barcode->IsTextValid()) DrawOn(canvas);
    } catch (const std::exception&) {
        // A label whose value cannot be drawn shows no barcode; the print goes on.
    }
    Barcode->SetText(stored);
}

void TBarcode::FillFromDataSet(TDataSet* dataSet) {
    // Cleared first, so that a record without a readable value cannot show the value of the record
    // before it.
    DataSetValue.clear();
    if (!dataSet || Barcode->DataField().empty()) return;
    try {
        DataSetValue = dataSet->FieldValue(Barcode->DataField());
    } catch (const std::exception&) {
        DataSetValue.clear();
    }
}

// ---- hit test

bool TBarcode::HitTest(TPoint p) {
    // The whole frame counts, whatever the fill, so that a click between
    // the bars selects the barcode.
    if (HitTestBox(p, true)) return true;
    // Reached only for points outside the frame, where a symbol larger than its frame can still be
    // hit. The region may be null, which counts as a miss.
    SyncBarcode();
    const gdi::Region* symbol = Barcode->GetRegion(WindowCanvas());
    return symbol && symbol->Contains(p.x, p.y);
}

void TBarcode::DrawTrackFeedback(TRectTracker& tracker, TTrackGeometry& g, bool& handled) {
    TRechteck::DrawTrackFeedback(tracker, g, handled);
}

// ---- the dialog

TBarcodeFrame TBarcode::Frame() const { return {CenterX, CenterY, Width, Height, Angle}; }

TBarcodeLabel TBarcode::Label() const {
    if (!Owner) return {};
    const TFloatPoint size = DisplayedLabelSize(Owner->GetEtikett());
    return {size.X, size.Y};
}

bool TBarcode::EditBarcode() {
    SyncBarcode();
    TDataSet* dataSet = Owner ? Owner->GetLinkedDataSet() : nullptr;
    const TBarcodeLabel label = Label();
    // The dialog gets the figure's own barcode object, not a copy. When it returns false, the
    // frame is left as it is and nothing is repainted.
    if (!RunBarcodeDialog(*Barcode, dataSet, label)) return false;
    // Invalidated here with the old frame and once more after the new one is set, so that both
    // places are repainted.
    InvalidateDeviceRect(GetPixelExtent().Inflated(10, 10));
    Tracker->InvalidateHandles();
    // The frame takes the symbol's own size: measured unturned, so that a
    // turned barcode keeps its width along its bars. Grown about its centre,
    // it comes back inside the label where the label has room.
    TScaleCanvas& canvas = WindowCanvas();
    // Only the barcode object is turned to 0; the figure keeps its Angle, and the next SyncBarcode
    // hands it back.
    Barcode->SetAngle(0);
    TRect symbol;
    Barcode->GetBounds(canvas, symbol);
    // Frame() still returns the old box here, so the new size is applied about the old centre. The
    // setters follow only when the whole placement is known.
    const TBarcodeFrame placed = PlaceGrownFrame(Frame(), SpanMM(canvas, symbol.left, symbol.right),
                                                 SpanMM(canvas, symbol.top, symbol.bottom), label);
    SetWidth(placed.width);
    SetHeight(placed.height);
    SetCenterX(placed.centerX);
    SetCenterY(placed.centerY);
    SyncTracker();
    Invalidate();
    Tracker->InvalidateHandles();
    return true;
}

std::unique_ptr<TBarcode> CreateBarcodeFigure(TChildBase* owner, TPoint p1, TPoint p2) {
    auto figure = std::make_unique<TBarcode>(owner);
    figure->SetFromPixelRect(p1, p2);
    // After a cancel the unique_ptr deletes the unfinished figure, and the caller gets null.
    if (!figure->EditBarcode()) return nullptr;
    return figure;
}

// ---- records, snapshots, copies

void TBarcode::WriteData(TEtikettFiler& filer) {
    TRechteck::WriteData(filer);
    BarcodeRecordOf(*Barcode).Write(filer);
}

void TBarcode::ReadData(TEtikettFiler& filer) {
    TRechteck::ReadData(filer);
    TBarcodeRecord read;
    read.Read(filer);
    ApplyBarcodeRecord(*Barcode, read);
    // The barcode object takes the box's geometry only after its settings have been applied.
    UpdateTransform();
}

void TBarcode::SaveToStream(TStream& stream) const {
    TRechteck::SaveToStream(stream);
    const TBarcodeRecord r = BarcodeRecordOf(*Barcode);
    // The values carry no names in the stream, so LoadFromStream must read them in exactly this
    // order and with the same types.
    WriteStreamInt(stream, r.Symbology);
    WriteStreamString(stream, r.Text);
    WriteStreamString(stream, r.AddOn);
    WriteStreamByte(stream, r.CheckDigit);
    WriteStreamByte(stream, r.ShowText);
    WriteStreamByte(stream, r.AECOC);
    WriteStreamString(stream, r.DataField);
}

void TBarcode::LoadFromStream(TStream& stream) {
    TRechteck::LoadFromStream(stream);
    TBarcodeRecord r;
    r.Symbology = ReadStreamInt(stream);
    r.Text = ReadStreamString(stream);
    r.AddOn = ReadStreamString(stream);
    // Each option is stored as one byte, and a value other than 0 reads as true.
    r.CheckDigit = ReadStreamByte(stream) != 0;
    r.ShowText = ReadStreamByte(stream) != 0;
    r.AECOC = ReadStreamByte(stream) != 0;
    r.DataField = ReadStreamString(stream);
    ApplyBarcodeRecord(*Barcode, r);
    UpdateTransform();
}

void TBarcode::Assign(const TFigure& source) {
    const auto* barcode = dynamic_cast<const TBarcode*>(&source);
    // A source of another class is refused before anything in this figure has changed.
    if (!barcode) throw EInvalidCast("Invalid class typecast");
    TRechteck::Assign(source);
    // The settings go across as a record, so each figure keeps a barcode object of its own.
    // DataSetValue is not in the record; a clone gets its value from its own FillFromDataSet call.
    ApplyBarcodeRecord(*Barcode, BarcodeRecordOf(*barcode->Barcode));
    UpdateTransform();
}

std::unique_ptr<TFigure> TBarcode::Clone() const {
    auto copy = std::make_unique<TBarcode>(Owner);
    copy->Assign(*this);
    return copy;
}
