// The barcode figure: its records and snapshot, the hit test over the whole
// frame, serial printing from a data set, the barcode dialog, and symbols
// drawn through the figure that an independent reader decodes again, also
// from a printed PDF.
#include "support/BarcodeDlgDriver.h"
#include "support/BarcodePictures.h"
#include "support/BarcodeSupport.h"
#include "support/FigureFakes.h"
#include "support/PdfPage.h"
#include "FigureTestSupport.h"

#include "content/DataSet.h"
#include "content/widgets/BarcodeDlg.h"
#include "figures/Barcode.h"
#include "figures/FigureDialogs.h"
#include "support/FigureDialogsScope.h"
#include "foundation/ExportCanvas.h"
#include "foundation/FillData.h"
#include "platform/gdi/BitmapCanvas.h"

#include <QtCore/QDir>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>

namespace {

using Op = gdi::RecordedCall::Op;

// The figure with the barcode's settings and geometry of the setup.
void Apply(TBarcode& figure, const BarcodeSetup& setup) {
    // The barcode object takes the symbology, text and flags, the figure takes the frame. Both
    // calls are needed, or the symbol would be set up in a frame of another place and size.
    Apply(*figure.Barcode, setup);
    SetGeometry(figure, setup.centreX, setup.centreY, setup.width, setup.height, setup.angle);
}

// Plain copies of the settings, so that one comparison covers them all and a failure does not
// depend on the figure still being alive. The geometry is left out; tests check it separately or
// through the saved bytes.
struct BarcodeSettings {
    TBarcodeTyp type;
    std::string text, addOn;
    bool check, show, aecoc;
    std::string dataField;
    bool operator==(const BarcodeSettings&) const = default;
};

BarcodeSettings SettingsOf(const TBarcode& f) {
    const TZRBarcode& b = *f.Barcode;
    // The values have to follow the order of the struct's fields. The three flags are of one type,
    // so two of them swapped here would still compile.
    return {b.BarcodeType(), b.Text(), b.AddOn(), b.CalcCheckDigit(), b.ShowText(), b.AECOC(), b.DataField()};
}

// A barcode with every setting away from its default.
TBarcode& Configure(TBarcode& figure) {
    // Twelve digits, one short of a full EAN 13. With the check digit switched off below, the text
    // is stored and saved as these twelve.
    BarcodeSetup setup = Symbol(btEAN13, "400638133393");
    setup.addOn = "52495";
    setup.checkDigit = false;
    setup.showText = false;
    setup.aecoc = true;
    setup.centreX = 30;
    setup.centreY = 40;
    setup.width = 35;
    setup.height = 20;
    setup.angle = 90;
    Apply(figure, setup);
    // The data field is not part of the setup, so it is set on the barcode object directly.
    figure.Barcode->SetDataField("EAN");
    figure.SetFillColor(0x00FF00);
    return figure;
}

// Runs the given writes on a filer over a memory stream. Tests spell out a layout value by value
// this way, so a changed order or type in the figure's own writer shows up as different bytes.
std::vector<uint8_t> TaggedValues(const std::function<void(TEtikettFiler&)>& write) {
    TMemoryStream stream;
    TEtikettFiler filer;
    filer.Stream = &stream;
    write(filer);
    return stream.Bytes();
}

// Keeps the order of drawing, so a test can compare the text groups from left to right as the
// figure drew them; bars and other calls are passed over.
std::vector<std::u16string> DrawnTexts(const gdi::RecordingCanvas& recording) {
    std::vector<std::u16string> texts;
    for (const auto& call : recording.Calls())
        if (call.op == Op::Text) texts.push_back(call.text);
    return texts;
}

}  // namespace

TEST(BarcodeFigure, RecordSnapshotAndCopyCarryEverySetting) {
    TBarcode figure(nullptr);
    EXPECT_EQ(figure.Kind, TFigureKind::Barcode);
    Configure(figure);
    const std::vector<uint8_t> bytes = ElementBytes(figure);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes[0], ecBarcode);

    // The box's record, then -1 and the barcode's settings as tagged values.
    const std::vector<uint8_t> tail = TaggedValues([](TEtikettFiler& f) {
        // The -1 cannot be taken for a symbology. It tells this layout from the older one, where
        // the symbology itself is the first integer after the box's record.
        f.WriteTaggedInteger(-1);
        f.WriteTaggedInteger(btEAN13);
        f.WriteTaggedString("400638133393");
        f.WriteTaggedString("52495");
        // The flags follow in the order check digit, shown text, AECOC. Only the last is true, so
        // it cannot trade places with either of the others unnoticed.
        f.WriteTaggedBoolean(false);
        f.WriteTaggedBoolean(false);
        f.WriteTaggedBoolean(true);
        f.WriteTaggedString("EAN");
    });
    ASSERT_GT(bytes.size(), tail.size());
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), bytes.end() - static_cast<ptrdiff_t>(tail.size())));

    const std::unique_ptr<TFigure> read = ReadElementBytes(bytes);
    auto* barcode = dynamic_cast<TBarcode*>(read.get());
    ASSERT_NE(barcode, nullptr);
    EXPECT_EQ(SettingsOf(*barcode), SettingsOf(figure));
    EXPECT_FLOAT_EQ(barcode->Barcode->Angle(), 90) << "the barcode object takes the figure's geometry";
    EXPECT_FLOAT_EQ(barcode->Barcode->CenterX, 30);
    EXPECT_EQ(ElementBytes(*barcode), bytes) << "written, read and written again";

    TBarcode fromSnapshot(nullptr);
    LoadSnapshot(fromSnapshot, SnapshotBytes(figure));
    EXPECT_EQ(SettingsOf(fromSnapshot), SettingsOf(figure));
    EXPECT_EQ(ElementBytes(fromSnapshot), bytes);

    const std::unique_ptr<TFigure> copy = figure.Clone();
    ASSERT_NE(dynamic_cast<TBarcode*>(copy.get()), nullptr);
    EXPECT_EQ(ElementBytes(*copy), bytes);
    TRechteck box(nullptr);
    EXPECT_THROW(figure.Assign(box), EInvalidCast);
    // The comparison is on saved bytes, so it would also catch an Assign that copied the frame
    // first and threw afterwards.
    EXPECT_EQ(ElementBytes(figure), bytes) << "a refused copy changes nothing";
}

TEST(BarcodeFigure, OlderRecordTakesTheSymbologyFromTheFirstIntegerAndKeepsTheDefaults) {
    TRechteck box(nullptr);
    SetGeometry(box, 20, 30, 40, 15);
    // A barcode's record begins like a rectangle's apart from the first byte. Changing that byte
    // gives the front part of an older barcode without spelling out the box's fields.
    std::vector<uint8_t> boxRecord = ElementBytes(box);
    boxRecord[0] = ecBarcode;
    for (const int32_t type : {btEAN8, btCode39}) {
        std::vector<uint8_t> bytes = boxRecord;
        const std::vector<uint8_t> older = TaggedValues([&](TEtikettFiler& f) {
            f.WriteTaggedInteger(type);
            // The text has letters, which EAN 8 cannot encode. It must still come back unchanged,
            // so reading does not depend on the text suiting the symbology.
            f.WriteTaggedString("code39");
            f.WriteTaggedString("12");
            f.WriteTaggedBoolean(false);
            f.WriteTaggedBoolean(false);
        });
        bytes.insert(bytes.end(), older.begin(), older.end());
        // Starts as true, so the check below proves that the reader cleared it.
        bool aborted = true;
        const std::unique_ptr<TFigure> read = ReadElementBytes(bytes, nullptr, &aborted);
        auto* barcode = dynamic_cast<TBarcode*>(read.get());
        ASSERT_NE(barcode, nullptr) << type;
        EXPECT_FALSE(aborted);
        EXPECT_EQ(SettingsOf(*barcode), (BarcodeSettings{static_cast<TBarcodeTyp>(type), "code39", "12", false, false, false, ""}));
        EXPECT_DOUBLE_EQ(barcode->Width, 40);
        // Saved again, it has the current layout.
        const std::vector<uint8_t> saved = ElementBytes(*barcode);
        const std::unique_ptr<TFigure> again = ReadElementBytes(saved);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(ElementBytes(*again), saved);
        // The current layout adds the leading -1, the AECOC flag and the data field, so the saved
        // record is longer than the one read.
        EXPECT_GT(saved.size(), bytes.size());
    }
}

TEST(BarcodeFigure, ASymbologyOfANewerFileCanStillBeSelectedAndIsSavedAsItWas) {
    FakeMMWindow view;
    FakeChild owner(view);
    TBarcode figure(&owner);
    BarcodeSetup setup = Symbol(40, "123");
    setup.centreX = 50;
    setup.centreY = 35;
    setup.width = 30;
    setup.height = 10;
    setup.angle = 90;
    Apply(figure, setup);
    // The turned position box: 10 x 30 mm at 4 pixels per mm.
    EXPECT_EQ(figure.GetExtent(view.scale), (TRect{180, 80, 221, 201}));
    EXPECT_TRUE(figure.HitTest({200, 100}));
    // This point is at 57.5 by 35 mm. The frame before turning reached from 35 to 65 mm and would
    // have held it; the turned one does not.
    EXPECT_FALSE(figure.HitTest({230, 140}));
    const std::unique_ptr<TFigure> read = ReadElementBytes(ElementBytes(figure));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(static_cast<TBarcode&>(*read).Barcode->BarcodeType(), 40);
}

TEST(BarcodeFigure, HitTestCoversTheWholeFrameAndTheSymbolWithoutChangingTheFill) {
    WithPrinterDpi printer(600);
    FakeMMWindow view;  // 4 pixels per mm
    FakeChild owner(view);
    TBarcode figure(&owner);
    // Code 39 needs about 51 mm and 10 mm here: more than the frame.
    BarcodeSetup setup = Symbol(btCode39, "CODE39");
    setup.centreX = 50;
    setup.centreY = 35;
    setup.width = 20;
    setup.height = 6;
    Apply(figure, setup);
    const std::vector<uint8_t> before = ElementBytes(figure);

    TRect symbol;
    figure.Barcode->GetBounds(view.scale, symbol);
    // The frame is 20 mm wide, 80 pixels here, so a symbol of more than 200 pixels sticks out on
    // both sides.
    EXPECT_GT(symbol.Width(), 200);
    EXPECT_EQ(figure.GetExtent(view.scale), gdi::UnionRect(symbol, figure.TRechteck::GetExtent(view.scale)))
        << "the extent holds the frame and the symbol";

    struct Case {
        float x, y;  // mm
        bool hit;
    };
    // The frame spans 40 to 60 by 32 to 38 mm, the symbol about 24.7 to 75.3
    // by 29.5 to 40.5 mm.
    const Case cases[] = {
        {50, 35, true},   {42.3f, 36, true}, {72, 35, true},  {28, 36.5f, true},
        {50, 30, true},   {50, 55, false},   {78, 35, false},
    };
    // The points at 72 and 28 mm hit only the symbol, beside the frame, and (50, 30) only its part
    // above the frame. At 78 mm both have ended, and so has the hit.
    for (const Case& c : cases)
        EXPECT_EQ(figure.HitTest({view.scale.MMToPixelX(c.x), view.scale.MMToPixelY(c.y)}), c.hit) << c.x << ", " << c.y;
    // After the quarter turn the long side runs down the label, from about 9.7 to 60.3 mm. So (50,
    // 57) hits, while (72, 35), a hit before, now misses.
    figure.SetAngle(90);
    EXPECT_TRUE(figure.HitTest({view.scale.MMToPixelX(50), view.scale.MMToPixelY(57)})) << "the turned symbol";
    EXPECT_FALSE(figure.HitTest({view.scale.MMToPixelX(72), view.scale.MMToPixelY(35)}));
    // The angle is part of the saved record and has to be back at 0 before the bytes are compared.
    figure.SetAngle(0);

    EXPECT_EQ(figure.Fill->Kind(), fkNone);
    EXPECT_EQ(ElementBytes(figure), before) << "hovering changes nothing that is saved";
}

namespace {

class RecordSet : public TDataSet {
public:
    // The field is listed even when values is empty. That lets a test have a record that lacks the
    // field it announces.
    std::vector<TDataSetField> Fields() const override { return {{"EAN", TFieldType::String}}; }
    void First() override {}
    std::string FieldValue(const std::string& name) const override {
        const auto field = values.find(name);
        // The call must not return: past it, field would be read at end().
        if (field == values.end()) RaiseFieldNotFound(name);
        return field->second;
    }
    std::map<std::string, std::string> values;
};

}  // namespace

TEST(BarcodeFigure, SerialPrintDrawsEachRecordsValueAndNothingForAValueTheSymbologyRefuses) {
    WithPrinterDpi printer(600);
    FakeMMWindow view;
    FakeChild owner(view);
    TBarcode figure(&owner);
    BarcodeSetup setup = Symbol(btEAN13, "400638133393");
    setup.centreX = 50;
    setup.centreY = 30;
    setup.width = 40;
    setup.height = 20;
    Apply(figure, setup);
    figure.Barcode->SetDataField("EAN");
    RecordSet records;

    // Draws on a fresh recording at each call, so texts of an earlier print cannot slip into the
    // next comparison.
    auto printedTexts = [&] {
        ScaleRecording r;
        figure.DrawTo(r.canvas);
        return DrawnTexts(r.recording);
    };
    // EAN 13 prints its first digit alone and then two groups of six. The thirteenth digit is
    // computed: 20 from the odd places plus 3 times 23 from the even ones is 89, and 1 makes it
    // 90.
    const std::vector<std::u16string> stored{u"4", u"006381", u"333931"};
    EXPECT_EQ(printedTexts(), stored) << "outside a serial print";

    // From here on the figure prints the value fetched by FillFromDataSet instead of its stored
    // text. Both steps are needed: the flag on the owner and a fetch for each record.
    owner.printingRecord = true;
    records.values["EAN"] = "978020137962";
    figure.FillFromDataSet(&records);
    EXPECT_EQ(figure.DataSetValue, "978020137962");
    // The check digit belongs to the record's value, not to the stored text: 33 plus 3 times 21 is
    // 96, so 4 is added.
    EXPECT_EQ(printedTexts(), (std::vector<std::u16string>{u"9", u"780201", u"379624"}));
    EXPECT_EQ(figure.Barcode->Text(), "400638133393") << "the stored text comes back";

    // The X is not a digit, so EAN 13 cannot encode this value. Nothing at all may be drawn, not
    // even the stored symbol, which would label the item with a wrong number.
    records.values["EAN"] = "97802013796X";
    figure.FillFromDataSet(&records);
    {
        ScaleRecording r;
        figure.DrawTo(r.canvas);
        EXPECT_TRUE(r.recording.Calls().empty()) << "a value the symbology refuses prints no barcode";
    }
    // Valid again after the refused print, because the stored text is back in the barcode object.
    EXPECT_TRUE(figure.Barcode->IsValid());

    // A missing field and a missing data set both end in an empty value; the exception raised by
    // FieldValue does not reach the caller.
    records.values.clear();
    figure.FillFromDataSet(&records);
    EXPECT_EQ(figure.DataSetValue, "") << "a field the record lacks";
    figure.FillFromDataSet(nullptr);
    EXPECT_EQ(figure.DataSetValue, "");

    figure.Barcode->SetDataField("");
    // The owner is still printing a record and the fetched value is empty, yet the stored text
    // appears: the empty data field decides.
    EXPECT_EQ(printedTexts(), stored) << "without a data field the stored text prints";
}

TEST(BarcodeFigure, DrawsTheSameSymbolOnTheViewAsOnAPrinterAndOnExports) {
    WithPrinterDpi printer(300);
    // The view gets the printer's 300 dpi as pixels per mm, about 11.8. With equal scales the view
    // and the paper can be compared pixel by pixel.
    FakeMMWindow view(600, 400, static_cast<float>(300 / 25.4L));
    FakeChild owner(view);
    TBarcode figure(&owner);
    BarcodeSetup setup = Symbol(btCode128, "AB12");
    setup.centreX = 25;
    setup.centreY = 15;
    setup.width = 30;
    setup.height = 12;
    Apply(figure, setup);
    figure.Paint();

    gdi::BitmapCanvas paper(600, 400, 300, 300);
    // The paper is filled with white first, because the comparison covers the whole picture and
    // not just the symbol.
    paper.FillRect({0, 0, 600, 400}, gdi::SolidBrush(0xFFFFFF));
    TScaleCanvas canvas(&paper);
    canvas.AssignScaling(view.scale);
    figure.DrawTo(canvas);
    EXPECT_EQ(paper.bitmap().image(), view.image.bitmap().image());
    // Reads the row through the middle of the symbol, at 15 mm. Bars and spaces both count as
    // runs, so 43 of them mean that no narrow element vanished or merged with its neighbour.
    const std::vector<int32_t> runs = BarRuns(paper.bitmap(), true, canvas.MMToPixelY(15), 600);
    // Start, four characters and the check character of six elements each,
    // and the stop's seven.
    EXPECT_EQ(runs.size(), 6u * 6 + 7) << "every element of the symbol";

    gdi::BitmapCanvas exported(1, 1, 96, 96);
    TExportBMPCanvas target(exported);
    // The bitmap starts at 1 x 1 pixel. The target has to know the figure's extent before ExportTo
    // draws into it.
    target.PlaceExtent(figure.GetExtent(target.ScaleCanvas()));
    figure.ExportTo(target);
    int dark = 0;
    // Counts along the middle row. The bars are dark on a light ground, so the red part alone is
    // enough to tell them apart.
    for (int x = 0; x < exported.bitmap().Width(); ++x)
        dark += gdi::RedOf(exported.bitmap().Pixel(x, exported.bitmap().Height() / 2)) < 128;
    EXPECT_GT(dark, 10) << "bars across the exported picture";
}

TEST(BarcodeFigure, TheDialogsCancelLeavesTheFigureByteForByteAndOkGivesTheFrameTheSymbolsSize) {
    WithPrinterDpi printer(600);
    const FigureDialogsScope dialogs;
    FakeMMWindow view;
    FakeChild owner(view);
    TBarcode figure(&owner);
    Configure(figure);
    const std::vector<uint8_t> before = ElementBytes(figure);
    auto edit = [](TBarcodeDlg& d) {
        // The index is the symbology's own number, so the list in the dialog has to keep the order
        // of TBarcodeTyp.
        d.cbTyp->setCurrentIndex(btCode39);
        d.edText->setText("ZORBIT");
        d.chTextAnzeigen->setChecked(true);
    };
    // The answer is arranged before the call, since EditBarcode returns only after the dialog has
    // closed. False stands for Cancel; the edits are made all the same and must not reach the
    // figure.
    WhenBarcodeDlgShown(edit, false);
    EXPECT_FALSE(figure.EditBarcode());
    EXPECT_EQ(ElementBytes(figure), before);

    // The figure is turned by 90 degrees: the frame takes the symbol's own
    // width along its bars and its height.
    WhenBarcodeDlgShown(edit, true);
    // Forgets earlier repaints, so the check below sees only those that the accepted dialog
    // caused.
    view.invalidated.clear();
    EXPECT_TRUE(figure.EditBarcode());
    EXPECT_EQ(figure.Barcode->BarcodeType(), btCode39);
    EXPECT_EQ(figure.Barcode->Text(), "ZORBIT");
    EXPECT_FALSE(view.invalidated.empty());
    const LaidOut laid = LayOut(*figure.Barcode, view.scale);
    ASSERT_TRUE(laid.ok);
    // One pixel of the view is 0.25 mm. The frame may be up to two pixels larger than the symbol
    // but not smaller, apart from rounding.
    const double pixel = 1 / 4.0;
    EXPECT_NEAR(figure.Width, laid.s.width, 2 * pixel);
    EXPECT_GE(figure.Width, laid.s.width - 1e-4) << "never less, or the module would shrink";
    EXPECT_NEAR(figure.Height, laid.s.height, 2 * pixel);
    EXPECT_DOUBLE_EQ(figure.Angle, 90);
    EXPECT_FLOAT_EQ(figure.Barcode->Angle(), 90);
    // Asked again, the symbol keeps its module and the frame its size.
    const double width = figure.Width;
    // Accepts without a change. If the frame grew a little at each OK, the symbol could take a
    // wider module and the size would creep.
    WhenBarcodeDlgShown([](TBarcodeDlg&) {}, true);
    EXPECT_TRUE(figure.EditBarcode());
    EXPECT_DOUBLE_EQ(figure.Width, width);
}

TEST(BarcodeFigure, TheEditorCreatesItsBarcodesThroughTheDialogWithTheLinkedDataSet) {
    WithPrinterDpi printer(600);
    FakeMMWindow view;
    FakeChild owner(view);
    RecordSet records;
    owner.dataSet = &records;
    TDataSet* offered = nullptr;
    bool accept = false;
    SetBarcodeDialog([&](TZRBarcode& barcode, TDataSet* dataSet, const TBarcodeLabel&) {
        offered = dataSet;
        barcode.SetBarcodeType(btEAN8);
        barcode.SetText("9638507");
        return accept;
    });
    EXPECT_EQ(CreateBarcodeFigure(&owner, {40, 40}, {200, 120}), nullptr) << "cancelled";
    EXPECT_EQ(offered, &records);

    accept = true;
    // The pixel corners are 10 to 50 by 10 to 30 mm, so the centre is (30, 20) and the drawn width
    // 40. The centre stays when the frame takes the symbol's size.
    const std::unique_ptr<TBarcode> figure = CreateBarcodeFigure(&owner, {40, 40}, {200, 120});
    ASSERT_NE(figure, nullptr);
    EXPECT_EQ(figure->Owner, &owner);
    EXPECT_EQ(figure->Barcode->Text(), "9638507");
    EXPECT_DOUBLE_EQ(figure->CenterX, 30);
    EXPECT_DOUBLE_EQ(figure->CenterY, 20);
    EXPECT_LT(figure->Width, 40) << "the frame took the symbol's size";
    SetBarcodeDialog(nullptr);
    EXPECT_EQ(CreateBarcodeFigure(&owner, {40, 40}, {200, 120}), nullptr) << "without a dialog";
}

namespace {

// The box that holds a figure's turned frame, in mm on the label.
struct TurnedBox {
    double left, top, right, bottom;
};

TurnedBox TurnedBoxOf(double cx, double cy, double w, double h, double angle) {
    const double radians = angle * std::numbers::pi / 180;
    // Half the turned width is made up of both sides' shares. A frame of 8 x 6 mm at 90 degrees
    // gives 3 mm to each side and 4 mm up and down.
    const double halfX = (w * std::abs(std::cos(radians)) + h * std::abs(std::sin(radians))) / 2;
    const double halfY = (w * std::abs(std::sin(radians)) + h * std::abs(std::cos(radians))) / 2;
    return {cx - halfX, cy - halfY, cx + halfX, cy + halfY};
}

}  // namespace

// The frame takes the symbol's size about its centre; where it then reaches
// past the label's edge, it comes back in as little as needed: wholly onto
// the label where the label has room, also a frame drawn across the edge,
// and over the whole label where the symbol is wider.
TEST(BarcodeFigure, AFrameGrownPastTheLabelsEdgeComesBackInWhereTheLabelHasRoom) {
    WithPrinterDpi printer(600);
    FakeMMWindow view;
    FakeChild owner(view);
    owner.sheet.SetLabelWidth(63.5f);  // L7160
    owner.sheet.SetLabelHeight(38.1f);
    // Removes the dialog on every way out, also when an ASSERT ends the test early. The lambda
    // refers to loop variables and must not stay installed after them.
    const struct Unhook {
        ~Unhook() { SetBarcodeDialog(nullptr); }
    } unhook;
    const std::string itf30 = "012345678901234567890123456789";
    enum Edge { Stays, Right, Bottom, Left, Top, Across };
    const struct Case {
        const char* what;
        TBarcodeTyp type;
        std::string text;
        double cx, cy, w, h, angle;
        bool landscape;
        Edge edge;  // where the frame ends up
    } cases[] = {
        {"EAN 13 drawn at 55 to 63 mm", btEAN13, "400638133393", 59, 19, 8, 20, 0, false, Right},
        {"turned upright at the bottom", btEAN13, "400638133393", 30, 34, 8, 6, 90, false, Bottom},
        {"drawn across the left edge", btCode128, "ZORBIT-2026", 2, 19, 12, 10, 0, false, Left},
        {"drawn across the right edge", btEAN13, "400638133393", 62, 19, 11, 6, 0, false, Right},
        {"drawn across the top left corner", btEAN13, "400638133393", 1, 1, 11, 6, 0, false, Top},
        {"turned upright across the top edge", btEAN13, "400638133393", 30, 1, 11, 6, 90, false, Top},
        {"a label turned to landscape", btEAN13, "400638133393", 30, 50, 8, 8, 0, true, Right},
        {"wider than the label", btCode25Interleaved, itf30, 0, 19, 10, 15, 0, false, Across},
        {"with room around it", btEAN13, "400638133393", 30, 19, 40, 25, 0, false, Stays},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        owner.sheet.SetOrientation(c.landscape ? 1 : 0);
        // Landscape swaps the sides, so the label is 38.1 mm wide and 63.5 mm high. The expected
        // edges below follow the label as shown.
        const double labelW = c.landscape ? 38.1 : 63.5, labelH = c.landscape ? 63.5 : 38.1;
        TBarcodeLabel offered;
        SetBarcodeDialog([&](TZRBarcode& barcode, TDataSet*, const TBarcodeLabel& label) {
            offered = label;
            barcode.SetBarcodeType(c.type);
            barcode.SetText(c.text);
            return true;
        });
        TBarcode figure(&owner);
        SetGeometry(figure, c.cx, c.cy, c.w, c.h, c.angle);
        ASSERT_TRUE(figure.EditBarcode());
        EXPECT_NEAR(offered.width, labelW, 1e-4) << "the dialog knows the label as the view shows it";
        EXPECT_NEAR(offered.height, labelH, 1e-4);
        // The limits are measured on the turned box. For an upright symbol the width runs along
        // the label's height, so the bare width and height would test the wrong edges.
        const TurnedBox box = TurnedBoxOf(figure.CenterX, figure.CenterY, figure.Width, figure.Height, figure.Angle);
        const double eps = 1e-3;
        switch (c.edge) {
        case Stays:
            EXPECT_DOUBLE_EQ(figure.CenterX, c.cx);
            EXPECT_DOUBLE_EQ(figure.CenterY, c.cy);
            break;
        // Touching the edge means the smallest possible move: a frame pushed further in would also
        // be on the label but would fail here.
        case Right: EXPECT_NEAR(box.right, labelW, eps) << "moved in as little as needed"; break;
        case Bottom: EXPECT_NEAR(box.bottom, labelH, eps); break;
        case Left: EXPECT_NEAR(box.left, 0, eps) << "on the label, though drawn across its edge"; break;
        case Top: EXPECT_NEAR(box.top, 0, eps); break;
        case Across:
            // The frame was centred on the left edge and moves right until its right side meets
            // the label's. A frame 80 mm wide would go from -40 to 40 over to -16.5 to 63.5. It
            // still sticks out at the left, so the checks after the switch are skipped.
            EXPECT_GT(figure.Width, labelW);
            EXPECT_LE(box.left, 0);
            EXPECT_NEAR(box.right, labelW, eps) << "over the whole label";
            continue;
        }
        EXPECT_GE(box.left, -eps);
        EXPECT_GE(box.top, -eps);
        EXPECT_LE(box.right, labelW + eps);
        EXPECT_LE(box.bottom, labelH + eps);
        // The barcode object keeps its centre as a float and the figure as a double. The cast
        // rounds the figure's value the same way before the two are compared.
        EXPECT_DOUBLE_EQ(figure.Barcode->CenterX, static_cast<float>(figure.CenterX)) << "the symbol moves with its frame";
    }
}

// ---- decoding what the figure draws

namespace {

constexpr int32_t kPrinterDpi = 300;
constexpr float kPageMM = 150;

// A square white page with a canvas drawing on it. The canvas holds the bitmap's address, so
// bitmap has to be declared first, and a copied Page would draw on the old one.
struct Page {
    Page() : bitmap(Side(), Side(), kPrinterDpi, kPrinterDpi), canvas(&bitmap) {
        bitmap.FillRect({0, 0, Side(), Side()}, gdi::SolidBrush(0xFFFFFF));
        canvas.SetResolutionX(static_cast<float>(kPrinterDpi / 25.4L));
        canvas.SetResolutionY(static_cast<float>(kPrinterDpi / 25.4L));
    }
    // 150 mm at 300 dpi are 1771.65 dots, cut to 1771.
    static int32_t Side() { return static_cast<int32_t>(kPageMM / 25.4f * kPrinterDpi); }
    gdi::BitmapCanvas bitmap;
    TScaleCanvas canvas;
};

// The figure printed in the middle of a white page at the printer's
// resolution, cut out with a white margin.
QImage PrintedFigure(const BarcodeSetup& setup, Page& page) {
    TBarcode figure(nullptr);
    BarcodeSetup centred = setup;
    // Replaces the centre of the setup, so that turned and long symbols have the same room on all
    // sides.
    centred.centreX = centred.centreY = kPageMM / 2;
    Apply(figure, centred);
    figure.DrawTo(page.canvas);
    // 40 dots are about 3.4 mm of white around the extent, which the decoder needs to find where
    // the symbol starts and ends.
    const TRect cut = figure.GetExtent(page.canvas).Inflated(40, 40);
    // QImage's copy has its own pixels, so the picture stays valid after the page is gone.
    return page.bitmap.bitmap().image().copy(cut.left, cut.top, cut.Width(), cut.Height());
}

// Kept for a look when ZORBIT_SCREENSHOTS names a folder.
void Keep(const QImage& picture, const QString& name) {
    if (const char* folder = std::getenv("ZORBIT_SCREENSHOTS")) picture.save(QDir(folder).filePath(name + ".png"));
}

class FigureDecodedByZbar : public ZbarDecodingTest<kPrinterDpi> {};

}  // namespace

TEST_P(FigureDecodedByZbar, UprightAndTurned) {
    const ReadableSymbol& r = GetParam();
    for (const float angle : {0.0f, 90.0f}) {
        BarcodeSetup setup = r.setup;
        setup.angle = angle;
        // A new page for each angle, so the symbol of the previous turn is not in the picture.
        Page page;
        const QImage picture = PrintedFigure(setup, page);
        Keep(picture, QStringLiteral("barcode-figure-%1-%2").arg(QString::fromLatin1(r.name)).arg(angle));
        EXPECT_EQ(DecodeWithZbar(picture, zbarimg_).toStdString(), r.expected) << "at " << angle << " degrees";
    }
}

// GoogleTest builds the test names from these strings. They have to be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Barcode, FigureDecodedByZbar, ::testing::ValuesIn(ReadableSymbols()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BarcodeFigure, StandardTwoOfFiveKeepsItsPatternInWholeDotsAtEveryQuarterTurn) {
    WithPrinterDpi printer(kPrinterDpi);
    BarcodeSetup setup = Symbol(btCode25Standard, "1234");
    setup.width = 40;
    setup.height = 15;
    // Start, the digits 1, 2, 3, 4 and the check digit 8 (bars only, each
    // followed by a narrow space), stop: 164 units.
    const std::string pattern = "525222"
                                "5222222252" "2252222252" "5252222222" "2222522252" "5222225222"
                                "52225";
    ASSERT_EQ(PatternUnits(pattern), 164);
    // At 300 dpi 0.1875 mm are 2.2 dots. Two dots would fall short of that, so three is the least
    // whole number.
    const int32_t dots = 3;  // 40 mm would take 2.3 dots: the least module of 0.1875 mm wins
    std::vector<int32_t> expected;
    // Every character is a width in units, bars and spaces in turn: a 5 becomes 15 dots and a 2
    // becomes 6.
    for (const char width : pattern) expected.push_back((width - '0') * dots);

    for (const float angle : {0.0f, 90.0f, 180.0f, 270.0f}) {
        setup.angle = angle;
        Page page;
        const QImage picture = PrintedFigure(setup, page);
        Keep(picture, QStringLiteral("barcode-figure-Standard25-%1").arg(angle));
        const bool alongX = std::fmod(angle, 180.0f) == 0;
        // The runs are taken across the bars through the page's middle: along a row for 0 and 180
        // degrees, down a column for the quarter turns.
        const int32_t centre = alongX ? page.canvas.MMToPixelY(kPageMM / 2) : page.canvas.MMToPixelX(kPageMM / 2);
        std::vector<int32_t> runs = BarRuns(page.bitmap.bitmap(), alongX, centre, Page::Side());
        // At 180 and 270 degrees the start of the symbol lies at the right or at the bottom, while
        // the runs are read from the left or the top.
        if (angle >= 180) std::reverse(runs.begin(), runs.end());
        EXPECT_EQ(runs, expected) << "at " << angle << " degrees";
    }
}

TEST(BarcodeFigure, PrintedIntoAPdfItKeepsWholePrinterDotsAndDecodesAgain) {
    ASSERT_TRUE(gdi::SelectPrinter(gdi::PdfPrinterName()));
    const QString zbarimg = ZbarImgProgram();
    if (zbarimg.isEmpty() || !test::HavePdfRenderer()) GTEST_SKIP() << "zbarimg or pdftoppm is missing";
    gdi::Printer& pdfPrinter = gdi::CurrentPrinter();
    // The resolution comes from the selected printer, and the page is later rendered at the same
    // value. One pixel of the picture is then one printer dot.
    const int32_t dpi = PrinterDpiX();
    QTemporaryDir dir;
    const QString pdf = dir.filePath("barcode.pdf");
    pdfPrinter.SetOutputFile(pdf.toStdString());
    ASSERT_TRUE(pdfPrinter.BeginDoc("Barcode"));
    std::vector<int32_t> expected;  // the runs of dark and light dots across the bars
    int32_t column = 0;             // the page's column through the middle of the bars
    {
        // The block ends the canvas before EndDoc, since it draws through the printer's own
        // canvas.
        TRegionScaleCanvas canvas(&pdfPrinter.GetCanvas());
        canvas.Reset(kResetPrinter);
        TBarcode figure(nullptr);
        BarcodeSetup setup = Symbol(btEAN13, "400638133393");
        setup.addOn = "52495";
        setup.centreX = 40;
        setup.centreY = 30;
        setup.width = 40;
        setup.height = 20;
        setup.angle = 270;
        Apply(figure, setup);
        figure.DrawToSheetCanvas(canvas);
        const LaidOut laid = LayOut(*figure.Barcode, canvas);
        ASSERT_TRUE(laid.ok);
        // A bar of no width (in the gap before the add-on) joins its two spaces.
        bool joinNext = false;
        // With 3 dots per unit the widths 5, 0, 1 give 15, nothing, and then 15 + 3 = 18: the eye
        // sees one space, so the expected list must hold one run. The first width is above zero,
        // so back() has something to add to.
        for (const char width : laid.s.pattern) {
            const int32_t dots = (width - '0') * laid.s.dots;
            if (joinNext) expected.back() += dots;
            else if (dots > 0) expected.push_back(dots);
            joinNext = dots == 0;
        }
        // Turned by 270 degrees the symbol reads from the bottom up.
        std::reverse(expected.begin(), expected.end());
        // The canvas counts from the printable area, the rendered page from the edge of the sheet.
        // The physical offset joins the two.
        column = canvas.MMToPixelX(40) + canvas.PhysicalOffsetX;
    }
    ASSERT_TRUE(pdfPrinter.EndDoc());

    // The symbol with its quiet zones (turned, it stands 20 mm wide and 40 mm
    // high about (40, 30) mm) in a window of 40 x 60 mm, not the page's first
    // 80 x 80: zbarimg's work grows with the pixels it reads.
    const auto pixels = [dpi](double mm) { return static_cast<int>(mm / 25.4 * dpi); };
    const int left = pixels(20);
    const test::GrayPage page = test::RenderPdf(pdf, dpi, left, 0, pixels(40), pixels(60));
    ASSERT_GT(page.width, 0);
    // This image only refers to the page's pixels, with page.width bytes per row. It must not
    // outlive page; the copy handed to the decoder further down has its own data.
    QImage picture(reinterpret_cast<const uchar*>(page.pixels.constData()), page.width, page.height, page.width,
                   QImage::Format_Grayscale8);
    Keep(picture, QStringLiteral("barcode-figure-pdf"));
    gdi::Bitmap dots(page.width, page.height);
    // Turns the greys into plain black and white at the middle value, so that the run lengths come
    // out in whole dots.
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x) dots.SetPixel(x, y, page.At(x, y) < 128 ? 0 : 0xFFFFFF);
    // The window starts at the column left, so the same distance is taken off the column found on
    // the full page.
    EXPECT_EQ(BarRuns(dots, false, column - left, page.height), expected);
    // The thirteenth digit and the add-on are read back too: the text had twelve digits, and the 1
    // at the end is the computed check digit.
    EXPECT_EQ(DecodeWithZbar(picture.copy(), zbarimg).toStdString(), "EAN-13:4006381333931\nEAN-5:52495");
}
