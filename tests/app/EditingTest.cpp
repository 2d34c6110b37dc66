// Editing on the page: the geometry of the gestures, the select gestures on
// the view, figure creation from the tools, the keys, the zoom steps and the
// field panel, driven by synthesized mouse, key and drop events.
#include "content/ZRTreeData.h"
#include "figures/DirListing.h"
#include "MasterFixture.h"

#include "app/Child.h"
#include "app/DrawModes.h"
#include "app/FieldPanel.h"
#include "app/FigureMakers.h"
#include "app/MMWindow.h"
#include "app/PictureChoice.h"
#include "app/SpeedButton.h"
#include "app/ToolbarDefaults.h"
#include "controls/QDXTBComboBox.h"
#include "controls/ZRColorPopupButton.h"
#include "controls/ZRPenWidthButton.h"

#include "../support/Screenshot.h"
#include "../support/SheetGrid.h"
#include "design/EinzelEtikett.h"
#include "document/Etikett.h"
#include "figures/AutoForm.h"
#include "figures/Ellipse.h"
#include "figures/FigureDialogs.h"
#include "figures/Linie.h"
#include "figures/Rasten.h"
#include "figures/RTFText.h"
#include "figures/RTFTextDialogs.h"
#include "figures/Rechteck.h"
#include "figures/RTFTabelle.h"
#include "figures/RTFTabelleData.h"
#include "figures/RTFTabelleDataManipulator.h"
#include "figures/Tracktabelle.h"
#include "figures/TextDialogs.h"
#include "figures/Text.h"
#include "figures/TextLookSet.h"
#include "figures/Zaehlerfeld.h"
#include "printing/EtikettPrinter.h"
#include "content/RecordSet.h"
#include "document/DataBaseConnector.h"
#include "printing/PrintDocumentFakes.h"
#include <QtCore/QProcess>
#include "cd/lookup/CDDBConnect.h"
#include "cd/lookup/CddbSettings.h"
#include "cd/lookup/FreeDBCache.h"
#include "cd/widgets/DlgFreeDBMultiMatch.h"
#include "cd/widgets/DlgTrackEinlesen.h"
#include "cd/widgets/DlgTrackTabelle.h"
#include "../support/FigureDialogsScope.h"
#include "figures/widgets/DlgRTFText.h"
#include "figures/widgets/RTFDrawGrid.h"
#include "figures/widgets/RTFTableDlg.h"
#include "foundation/Stream.h"
#include "foundation/ZRRegIniFile.h"
#include "platform/cdaudio/CdDrive.h"
#include "platform/printer/Printer.h"
#include "support/loopback/LoopbackServers.h"
#include "../support/PdfPage.h"
#include <QtCore/QScopeGuard>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include "cd/lookup/TrackTabelleData.h"
#include "foundation/Exceptions.h"
#include "foundation/FillData.h"
#include "foundation/Scaler.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QMimeData>
#include <QtGui/QAction>
#include <QtGui/QImage>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollArea>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace {

// ---- the geometry of the gestures

TEST(DrawModes, ADragIsRealOnceItPassesTheThresholdOfItsMode) {
    const struct {
        uint8_t mode;
        TPoint b;
        bool real;
    } cases[] = {
        {kModeSelect, {4, 0}, true},   {kModeSelect, {3, -3}, false}, {kModeLine, {0, -4}, true},
        {kModeLine, {3, 3}, false},    {kModeRectangle, {10, 3}, false}, {kModeRectangle, {-4, 4}, true},
        {kModeEllipse, {4, 100}, true}, {kModeZoom, {0, 0}, true},      {kModeBarcode, {0, 50}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsRealDrag(c.mode, {0, 0}, c.b), c.real) << int(c.mode) << " " << c.b.x << "," << c.b.y;
}

TEST(DrawModes, CtrlDrawsASquareAndShiftDrawsAboutThePressPoint) {
    const struct {
        TPoint current;
        uint32_t shift;
        TPoint start, end;
    } cases[] = {
        {{30, -10}, 0, {0, 0}, {30, -10}},
        {{30, -10}, kCtrlKey, {0, 0}, {30, -30}},
        {{30, -10}, kShiftKey, {-30, 10}, {30, -10}},
        {{30, -10}, kCtrlKey | kShiftKey, {-30, 30}, {30, -30}},
        {{0, 20}, kCtrlKey, {0, 0}, {0, 20}},  // no width: a line, not a square
    };
    for (const auto& c : cases) {
        const TRubberBand band = ConstrainDragRect({0, 0}, c.current, c.shift);
        EXPECT_EQ(band.start, c.start) << c.shift;
        EXPECT_EQ(band.end, c.end) << c.shift;
    }
}

TEST(DrawModes, AMovedSelectionLandsWithItsNearerEdgesOnTheGrid) {
    const double oldGrid = RasterWeite;
    SetGridX(10);  // one unit per millimetre: grid lines every 10 pixels
    const TCustomScaler scaler;
    const TRect rect{0, 0, 25, 15};
    const struct {
        TPoint p;
        TPoint snapped;
    } cases[] = {
        {{3, 2}, {0, 0}},    // left and top edges nearer
        {{7, 0}, {10, 0}},   // the right edge is only a pixel nearer: the left one wins
        {{4, 0}, {5, 0}},    // the right edge is 3 pixels nearer
        {{-4, 0}, {-5, 0}},
        {{0, 4}, {0, 5}},    // the bottom edge (19 -> 20) beats the top (4 -> 0)
    };
    for (const auto& c : cases) EXPECT_EQ(SnapMoveDelta(rect, {0, 0}, c.p, scaler), c.snapped) << c.p.x << "," << c.p.y;
    SetGridX(oldGrid);
}

TEST(DrawModes, HoverCursorsAndFieldDropBoxes) {
    const struct {
        uint8_t mode;
        bool ctrl;
        int32_t cursor;
    } cursors[] = {{kModeSelect, false, 0}, {kModeLine, false, 4},  {kModeZoom, false, 14}, {kModeZoom, true, 20},
                   {kModeRichText, false, 7}, {kModeIndexPrint, false, 10}, {23, false, 0}};
    for (const auto& c : cursors) EXPECT_EQ(DrawModeCursor(c.mode, c.ctrl), c.cursor) << int(c.mode);

    EXPECT_EQ(FieldDropBox(1, {200, 100}), (TRect{140, 85, 260, 115}));  // 120 x 30
    EXPECT_EQ(FieldDropBox(2, {200, 100}), (TRect{80, 70, 320, 130}));   // 240 x 60
    EXPECT_EQ(RubberShapeBox({10, 9}, {1, 0}), (TRect{1, 0, 11, 10}));  // centre on a whole pixel
}

// ---- the tool bar's style for new figures

TEST(ToolbarDefaults, NewFiguresTakeTheToolBarsStyleWhicheverSizeEntryIsShown) {
    QWidget bar;
    auto named = [](auto* control, const char* name) {
        control->setObjectName(QString::fromLatin1(name));
        return control;
    };
    named(new TZRColorPopupButton(&bar), "colpopPen")->SetColor(gdi::Rgb(0, 0x80, 0));
    named(new TZRColorPopupButton(&bar), "colpopBrush")->SetColor(1);
    named(new TZRColorPopupButton(&bar), "colpopFont")->SetColor(gdi::Rgb(0x80, 0, 0));
    named(new TZRPenWidthButton(&bar), "ZRPenWidthButton1")->SetPenWidth(0.7);
    auto* fontName = named(new QComboBox(&bar), "cbFontName");
    fontName->addItems({QStringLiteral("Arial"), QStringLiteral("Courier New")});
    fontName->setCurrentIndex(1);
    auto* size = named(new QComboBox(&bar), "cbFontSize");
    size->setEditable(true);
    size->addItems({QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("14")});
    const struct {
        const char* name;
        int group;
    } toggles[] = {{"cmdFett", 3}, {"cmdUnderline", 5}, {"cmdHLeft", 1}, {"cmdHRight", 1}, {"cmdVTop", 2}, {"cmdVBottom", 2}};
    for (const auto& t : toggles) {
        TSpeedButton* button = named(new TSpeedButton(&bar), t.name);
        button->SetGroupIndex(t.group);
        button->SetAllowAllUp(true);
    }
    bar.findChild<TSpeedButton*>(QStringLiteral("cmdFett"))->SetDown(true);
    bar.findChild<TSpeedButton*>(QStringLiteral("cmdHRight"))->SetDown(true);

    TToolbarDefaults d = ReadToolbarDefaults(&bar);
    EXPECT_EQ(d.PenColor, gdi::Rgb(0, 0x80, 0));
    EXPECT_FLOAT_EQ(d.PenWidth, 0.7f);
    EXPECT_EQ(d.FillColor, 1u);
    EXPECT_EQ(d.FontName, "Courier New");
    EXPECT_EQ(d.FontColor, gdi::Rgb(0x80, 0, 0));
    EXPECT_EQ(d.FontStyle, fsBold);
    EXPECT_EQ(d.HorizontalAlignment, std::optional<uint8_t>(2));
    EXPECT_EQ(d.VerticalAlignment, std::nullopt);  // no button down: the figure's own

    // The first entry is a size like the others; an unreadable text falls
    // back; an empty box (a selection of several sizes) names none.
    const struct {
        int index;
        const char* text;
        int32_t points;
    } sizes[] = {{0, nullptr, 2}, {2, nullptr, 14}, {-1, "abc", 8}, {-1, "", 12}};
    for (const auto& s : sizes) {
        size->setCurrentIndex(s.index);
        if (s.text) size->setEditText(QString::fromLatin1(s.text));
        EXPECT_EQ(ReadToolbarDefaults(&bar).FontSize, s.points) << s.index;
    }
    fontName->setCurrentIndex(-1);
    EXPECT_EQ(ReadToolbarDefaults(&bar).FontName, "Arial");
    // The name of a font a stand-in draws, shown greyed; a typed text not sent is none.
    fontName->setPlaceholderText(QStringLiteral("Times New Roman"));
    EXPECT_EQ(ReadToolbarDefaults(&bar).FontName, "Times New Roman");
    fontName->setEditable(true);
    fontName->setCurrentIndex(0);
    fontName->setEditText(QStringLiteral("Xyzzy"));
    EXPECT_EQ(ReadToolbarDefaults(&bar).FontName, "Arial");
}

TEST(ToolbarDefaults, TheFillButtonsValueOneMeansNoFill) {
    TFillData fill;
    TToolbarDefaults d;
    d.FillColor = 1;
    d.ApplyFill(fill);
    EXPECT_EQ(fill.Kind(), 0);
    d.FillColor = gdi::Rgb(0x10, 0x20, 0x30);
    d.ApplyFill(fill);
    EXPECT_EQ(fill.Kind(), fkColor);
    EXPECT_EQ(fill.Color(), gdi::Rgb(0x10, 0x20, 0x30));
}

// ---- the document window

// A recording stand-in for a field text.
class RecordingRectangle : public TRechteck {
public:
    using TRechteck::TRechteck;
    void SetFromPixelRect(TPoint p1, TPoint p2) override {
        given = {p1.x, p1.y, p2.x, p2.y};
        TRechteck::SetFromPixelRect(p1, p2);
    }
    TRect given;
};

class EditingTest : public MasterPrintTest {
protected:
    void SetUp() override {
        MasterPrintTest::SetUp();
        oldGrid_ = RasterWeite;
        // Tests of other suites in the same process may have installed the
        // real dialogs: each test here starts without them.
        RemoveDialogs();
    }
    void TearDown() override {
        SetGridX(oldGrid_);
        RemoveDialogs();
        MasterPrintTest::TearDown();
    }
    static void RemoveDialogs() {
        SetPictureChooser(nullptr);
        SetBarcodeDialog({});
        SetTrackTableDialog({});
        SetFieldTextMaker({});
        SetIndexPrintWindow({});
        SetTextEntryDialog({});
        SetFieldDialog({});
        SetCircleTextDialog({});
        SetCounterDialog({});
        SetRTFTextDialog({});
        SetRTFRotTextDialog({});
    }

    // A shown main window with one document on a sheet of one 100 x 60 mm
    // label, at zoom 2 and scrolled to the top left.
    TChild& OpenDocument() {
        TMaster& m = CreateMaster();
        m.resize(1100, 800);
        m.show();
        TChild* child = m.NewDocumentWindow();
        TEtikett sheet;
        sheet.SetDefaults();
        sheet.SetName("Test");
        SetGrid(sheet, 1, 1, 100, 60, 0, 0, 0, 0);
        child->ApplyEtikett(sheet);
        child->MMWin().ZoomAt(2, 50, 30);
        ReturnToLoop();
        SetGridX(1);
        return *child;
    }

    // The tool bar's style control of the name (the main window's own stands
    // in for it until it has its colour and width buttons).
    template <class T>
    T* StyleButton(const char* name) {
        if (auto* own = master->findChild<T*>(QString::fromLatin1(name))) return own;
        auto* button = new T(master.get());
        button->setObjectName(QString::fromLatin1(name));
        button->hide();
        return button;
    }

    static TScaleCanvas& View(TChild& c) { return c.MMWin().GetScaleCanvas(); }
    static QPoint At(TChild& c, double xmm, double ymm) {
        return {View(c).MMToPixelX(static_cast<float>(xmm)), View(c).MMToPixelY(static_cast<float>(ymm))};
    }

    // A rectangle centred at (x, y) mm.
    static TRechteck& AddBox(TChild& c, double x, double y, double w, double h) {
        // Filled: hit inside, not only on the outline.
        return AddFilledFigure<TRechteck>(*c.CurrentDesign(), x, y, w, h, gdi::Rgb(0xC0, 0xE0, 0xFF));
    }

    static void Mouse(TChild& c, QEvent::Type type, QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier,
                      Qt::MouseButton button = Qt::LeftButton) {
        QWidget* view = c.MMWin().viewport();
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent e(type, p, view->mapToGlobal(p), type == QEvent::MouseMove ? Qt::NoButton : button, held, mods);
        QCoreApplication::sendEvent(view, &e);
    }
    static void Drag(TChild& c, QPoint from, QPoint to, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        Mouse(c, QEvent::MouseButtonPress, from, mods);
        Mouse(c, QEvent::MouseMove, (from + to) / 2, mods);
        Mouse(c, QEvent::MouseMove, to, mods);
        Mouse(c, QEvent::MouseButtonRelease, to, mods);
    }
    static void Key(QWidget* target, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, QEvent::Type type = QEvent::KeyPress) {
        QKeyEvent e(type, key, mods);
        QCoreApplication::sendEvent(target, &e);
    }
    static void FocusView(TChild& c) {
        QApplication::setActiveWindow(c.window());
        c.MMWin().setFocus(Qt::OtherFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), &c.MMWin());
    }

    // The tool bar's print command, its windows answered by the script.
    void PrintWithTheToolbar(printtest::ScriptedUi& ui) {
        const auto savedPrint = TChild::PrintCommand;
        TChild::PrintCommand = [&ui](TPrintSource& source, QWidget*) {
            TEtikettPrinter engine(source, ui);
            engine.Print();
        };
        master->Button("cmdDrucken")->click();
        TChild::PrintCommand = savedPrint;
    }
    // The first design's labels on whole sheets, printed with the tool bar's
    // command on the PDF printer into the file; the messages of the print.
    std::vector<QString> PrintSheetsToPdf(const QString& pdf, int32_t sheets) {
        EXPECT_TRUE(gdi::SelectPrinter(gdi::PdfPrinterName()));
        printtest::ScriptedUi ui;
        ui.pdfFile = pdf;
        ui.sheet = [sheets](TSheetPrintOptions& options) {
            options.Designs = {0};
            options.CountBySheets = true;
            options.SheetCount = sheets;
            return true;
        };
        PrintWithTheToolbar(ui);
        return ui.messages;
    }
    static QString PdfText(const QString& pdf) {
        QProcess text;
        text.start(QStandardPaths::findExecutable("pdftotext"), {pdf, QStringLiteral("-")});
        EXPECT_TRUE(text.waitForFinished(30000));
        return QString::fromUtf8(text.readAllStandardOutput());
    }

    double oldGrid_ = 5;
};

TEST_F(EditingTest, ARubberBandSelectsOnlyFiguresWhollyInsideAndShiftTogglesWithoutDeselecting) {
    TChild& c = OpenDocument();
    TEinzelEtikett& d = *c.CurrentDesign();
    TRechteck& a = AddBox(c, 20, 20, 10, 10);
    TRechteck& b = AddBox(c, 50, 20, 10, 10);
    TRechteck& e = AddBox(c, 80, 20, 10, 10);

    // Around a wholly, through b: a only.
    Drag(c, At(c, 10, 5), At(c, 50, 35));
    EXPECT_TRUE(d.IsSelected(&a));
    EXPECT_FALSE(d.IsSelected(&b));
    EXPECT_FALSE(d.IsSelected(&e));

    // Shift on empty space keeps the selection; the band toggles b and e.
    Drag(c, At(c, 40, 5), At(c, 95, 35), Qt::ShiftModifier);
    EXPECT_EQ(d.SelectedCount(), 3);
    // Shift+click on a selected figure takes it out.
    Mouse(c, QEvent::MouseButtonPress, At(c, 50, 20), Qt::ShiftModifier);
    Mouse(c, QEvent::MouseButtonRelease, At(c, 50, 20), Qt::ShiftModifier);
    EXPECT_FALSE(d.IsSelected(&b));
    EXPECT_EQ(d.SelectedCount(), 2);

    // A plain click on empty space deselects everything.
    Mouse(c, QEvent::MouseButtonPress, At(c, 5, 50));
    Mouse(c, QEvent::MouseButtonRelease, At(c, 5, 50));
    EXPECT_EQ(d.SelectedCount(), 0);
}

TEST_F(EditingTest, AMoveLandsOnTheGridAndCtrlKeepsOnlyTheLargerDirection) {
    TChild& c = OpenDocument();
    TEinzelEtikett& d = *c.CurrentDesign();
    TRechteck& box = AddBox(c, 20, 20, 10, 10);
    const double pixel = View(c).PixelToMM(1);

    // A press on an unselected figure selects it and moves it; the edges
    // snap to whole mm (as near as the pixels of the view come).
    Drag(c, At(c, 20, 20), At(c, 30.3, 24.2));
    EXPECT_TRUE(d.IsSelected(&box));
    EXPECT_NEAR(box.CenterX, 30, pixel);
    EXPECT_NEAR(box.CenterY, 24, pixel);
    EXPECT_TRUE(c.IsModified());

    // Ctrl: the vertical part of a mostly horizontal move is dropped, and the other way round.
    const double y = box.CenterY;
    Drag(c, At(c, 30, 24), At(c, 45, 28), Qt::ControlModifier);
    EXPECT_NEAR(box.CenterX, 45, pixel);
    EXPECT_DOUBLE_EQ(box.CenterY, y);
    const double x = box.CenterX;
    Drag(c, At(c, 45, 24), At(c, 47, 40), Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(box.CenterX, x);
    EXPECT_NEAR(box.CenterY, 40, pixel);

    // Less than 4 pixels is a click, not a move.
    const double before = box.CenterY;
    Drag(c, At(c, 45, 40), At(c, 45, 40) + QPoint(3, 3));
    EXPECT_DOUBLE_EQ(box.CenterX, x);
    EXPECT_DOUBLE_EQ(box.CenterY, before);
}

TEST_F(EditingTest, ClicksInTheShapeToolsMakeFiguresInTheToolBarsStyleAndReturnToSelect) {
    TChild& c = OpenDocument();
    TEinzelEtikett& d = *c.CurrentDesign();
    auto* pen = StyleButton<TZRColorPopupButton>("colpopPen");
    pen->SetColor(gdi::Rgb(0, 0x80, 0));
    StyleButton<TZRPenWidthButton>("ZRPenWidthButton1")->SetPenWidth(0.5);
    auto* fill = StyleButton<TZRColorPopupButton>("colpopBrush");
    const float hundredPixels = View(c).PixelToMM(100);

    const struct {
        uint8_t mode;
        int32_t fillColour;  // 1: none
        double height;       // in units of 100 pixels
    } cases[] = {{kModeRectangle, 1, 1}, {kModeEllipse, gdi::Rgb(0xFF, 0, 0), 1}, {kModeLine, 1, 0}};
    double y = 10;
    for (const auto& t : cases) {
        fill->SetColor(t.fillColour);
        c.SetModified(false);
        c.SetDrawMode(t.mode);
        const QPoint p = At(c, 10, y);
        Mouse(c, QEvent::MouseButtonPress, p);
        Mouse(c, QEvent::MouseButtonRelease, p);
        y += 20;
        ASSERT_EQ(d.FigureCount(), static_cast<int32_t>(&t - cases) + 1);
        auto* figure = dynamic_cast<TLinie*>(d.GetFigure(d.FigureCount() - 1));
        ASSERT_NE(figure, nullptr);
        EXPECT_NEAR(figure->Width, hundredPixels, 1) << int(t.mode);  // snapped to whole mm
        EXPECT_NEAR(figure->Height, hundredPixels * t.height, 1) << int(t.mode);
        EXPECT_EQ(figure->PenColor, gdi::Rgb(0, 0x80, 0));
        EXPECT_FLOAT_EQ(figure->PenWidth, 0.5f);
        if (auto* shape = dynamic_cast<TRechteck*>(figure)) {
            EXPECT_EQ(shape->Fill->Kind(), t.fillColour == 1 ? 0 : fkColor);
            if (t.fillColour != 1) {
                EXPECT_EQ(shape->Fill->Color(), static_cast<gdi::Color>(t.fillColour));
            }
        }
        EXPECT_EQ(d.SelectedCount(), 1);
        EXPECT_TRUE(d.IsSelected(figure));
        EXPECT_TRUE(c.IsModified());
        EXPECT_EQ(c.DrawMode(), kModeSelect);
        EXPECT_TRUE(master->Button("cmdPfeil")->Down());
    }
    EXPECT_TRUE(dynamic_cast<TEllipse*>(d.GetFigure(1)));
}

TEST_F(EditingTest, ToolsWhoseDialogIsCancelledOrThatHaveNoFigureCreateNothing) {
    TChild& c = OpenDocument();
    TEinzelEtikett& d = *c.CurrentDesign();
    SetPictureChooser([](QString&, QWidget*) { return false; });
    SetBarcodeDialog([](TZRBarcode&, TDataSet*, const TBarcodeLabel&) { return false; });
    SetTrackTableDialog([](TZRTrackTabelleData&) { return false; });
    SetDirTreeDialog([](TZRTreeData&, const TListingPlace&) { return false; });
    SetIndexPrintWindow([](QWidget*) { return std::optional<TIndexPrintResult>(); });
    for (const uint8_t mode : std::initializer_list<uint8_t>{kModePicture, kModeClipart, kModeBarcode, kModeTrackTable, kModeDirOutline, kModeIndexPrint, kModeText, uint8_t{5},
                               kModeRotatedText, kModeFieldText, kModeCounter, kModeRichText, kModeRoundText}) {
        c.SetModified(false);
        c.SetDrawMode(mode);
        Drag(c, At(c, 10, 10), At(c, 40, 30));
        EXPECT_EQ(d.FigureCount(), 0) << int(mode);
        EXPECT_FALSE(c.IsModified()) << int(mode);
        EXPECT_EQ(c.DrawMode(), kModeSelect) << int(mode);
    }
    EXPECT_FALSE(DrawModeAvailable(kModeRotatedText));  // turned plain text has no creator
    EXPECT_TRUE(DrawModeAvailable(kModeBarcode));
}

// The shape palette's choice is the class the shape tool draws, in the tool
// bar's pen and fill, until another is chosen; one undo takes the shape away.
TEST_F(EditingTest, TheShapeChosenInThePaletteIsDrawnInTheToolBarsStyle) {
    TChild& c = OpenDocument();
    TEinzelEtikett& d = *c.CurrentDesign();
    StyleButton<TZRColorPopupButton>("colpopBrush")->SetColor(gdi::Rgb(0xFF, 0xC0, 0));
    EXPECT_EQ(c.AutoShapeClass(), "TPfeilShape");
    EXPECT_TRUE(DrawModeAvailable(kModeAutoShape));
    const char* const shapes[] = {"TSternShape8", "THerzShape"};
    double x = 10;
    for (const char* const& name : shapes) {
        master->cmdAutoFormAutoFormSelect(name);
        master->WMRefreshToolState();
        EXPECT_EQ(c.DrawMode(), kModeAutoShape);
        EXPECT_TRUE(master->Button("cmdAutoForm")->Down());
        c.SetModified(false);
        Drag(c, At(c, x, 10), At(c, x + 20, 30));
        x += 30;
        ASSERT_EQ(d.FigureCount(), static_cast<int32_t>(&name - shapes) + 1);
        auto* shape = dynamic_cast<TAutoForm*>(d.GetFigure(d.FigureCount() - 1));
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(shape->ShapeClass(), name);
        EXPECT_NEAR(shape->Width, 20, 0.01);
        EXPECT_EQ(shape->Fill->Kind(), fkColor);
        EXPECT_EQ(shape->Fill->Color(), gdi::Rgb(0xFF, 0xC0, 0));
        EXPECT_TRUE(d.IsSelected(shape));
        EXPECT_TRUE(c.IsModified());
        EXPECT_EQ(c.DrawMode(), kModeSelect);
        EXPECT_EQ(c.AutoShapeClass(), name);
    }
    c.mnuRueckgaengigClick();
    ASSERT_EQ(d.FigureCount(), 1);
    EXPECT_EQ(static_cast<TAutoForm*>(d.GetFigure(0))->ShapeClass(), "TSternShape8");

    // Closing the palette without a choice returns to selecting.
    master->cmdAutoFormAutoFormSelect("TMondShape");
    master->cmdAutoFormCancelSelect();
    master->WMRefreshToolState();
    EXPECT_EQ(c.DrawMode(), kModeSelect);
    EXPECT_TRUE(master->Button("cmdPfeil")->Down());
    EXPECT_FALSE(master->Button("cmdAutoForm")->Down());
}

TEST_F(EditingTest, TheTrackTableToolPlacesItsTableVisibleInTheToolBarsFont) {
    TChild& c = OpenDocument();
    TEinzelEtikett& d = *c.CurrentDesign();
    SetTrackTableDialog([](TZRTrackTabelleData& tracks) {
        tracks.AddTrack("Erster", "3:08");
        return true;
    });
    StyleButton<TZRColorPopupButton>("colpopPen")->SetColor(kNoColor);
    EXPECT_TRUE(DrawModeAvailable(kModeTrackTable));
    c.SetDrawMode(kModeTrackTable);
    Drag(c, At(c, 10, 10), At(c, 60, 40));
    ASSERT_EQ(d.FigureCount(), 1);
    auto* table = dynamic_cast<TTracktabelle*>(d.GetFigure(0));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->TrackData->GetTitle(0), "Erster");
    // Neither fill nor pen from the tool bar: a black pen, so that it shows.
    EXPECT_EQ(table->PenStyle, kPenSolid);
    EXPECT_EQ(table->PenColor, 0u);
    EXPECT_EQ(table->Font.Name(), ReadToolbarDefaults(master.get()).FontName);
    EXPECT_TRUE(c.IsModified());
}

// The table tool: the dialog's table (the drawn box stretched it before)
// at its natural size from the drawn corner, without pen; its column boundary dragged on the page widens the
// column and the figure, and one undo takes the drag back.
TEST_F(EditingTest, TheTableToolPlacesTheDialogsTableAndItsColumnsDragOnThePage) {
    TChild& c = OpenDocument();
    TEinzelEtikett& d = *c.CurrentDesign();
    EXPECT_TRUE(DrawModeAvailable(kModeTable));
    SetRTFTableDialog([](TRTFTabelleData&) { return false; });
    c.SetDrawMode(kModeTable);
    Drag(c, At(c, 10, 10), At(c, 60, 40));
    EXPECT_EQ(d.FigureCount(), 0) << "a cancelled dialog creates nothing";
    EXPECT_EQ(c.DrawMode(), kModeSelect);

    SetRTFTableDialog([](TRTFTabelleData& table) {
        table.SetRowCount(4);
        table.ColWidths = {20, 20, 20};
        table.RowHeights = {5, 5, 5, 5};
        table.SetCellText(0, 0, "{\\rtf1\\ansi\\b Artikel\\par}");
        return true;
    });
    c.SetDrawMode(kModeTable);
    Drag(c, At(c, 10, 10), At(c, 60, 40));
    SetRTFTableDialog(nullptr);
    ASSERT_EQ(d.FigureCount(), 1);
    auto* table = dynamic_cast<TRTFTabelle*>(d.GetFigure(0));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->PenStyle, kPenClear);
    EXPECT_NEAR(table->GetLeft(), 10, 1e-4);
    EXPECT_NEAR(table->GetTop(), 10, 1e-4);
    EXPECT_NEAR(table->Width, 60, 1e-4);  // 3 columns of 20 mm
    EXPECT_NEAR(table->Height, 20, 1e-4);  // 4 rows of 5 mm
    ASSERT_NE(c.TableEditor(), nullptr) << "the one selected table gets its editor";

    // The boundary after the first column sits on the top border at 30 mm.
    const int32_t undoSteps = d.UndoCount();
    c.MMWin().SetCursor(0);
    Mouse(c, QEvent::MouseMove, At(c, 30, 10), Qt::NoModifier, Qt::NoButton);
    EXPECT_EQ(c.MMWin().GetCursor(), TRTFTabelleDataManipulator::kHandleCursor);
    Drag(c, At(c, 30, 10), At(c, 40, 10));
    EXPECT_NEAR(table->TableData->ColWidth(0), 30, 1e-3);
    EXPECT_NEAR(table->TableData->ColWidth(1), 20, 1e-3);
    EXPECT_NEAR(table->Width, 70, 1e-3);
    EXPECT_NEAR(table->GetLeft(), 10, 1e-3) << "the left edge stays";
    EXPECT_EQ(d.UndoCount(), undoSteps + 1);
    EXPECT_TRUE(c.IsModified());
    d.Undo();
    EXPECT_NEAR(table->TableData->ColWidth(0), 20, 1e-3);
    EXPECT_NEAR(table->Width, 60, 1e-3);

    // A press beside the table drops the selection and the editor with it.
    Drag(c, At(c, 90, 55), At(c, 90, 55));
    EXPECT_EQ(c.TableEditor(), nullptr);
}

// The price list as a person makes it: the table tool's dialog opens on a
// drawn box, the prices are typed cell by cell (Tab, a new row from the last
// cell), the header row made bold and the price column right-aligned; OK
// puts the table on the label, and it prints to PDF with its texts.
TEST_F(EditingTest, APriceListIsTypedIntoTheTableDialogAndPrinted) {
    const FigureDialogsScope figureDialogs;
    TChild& c = OpenDocument();
    TEinzelEtikett& d = *c.CurrentDesign();
    const char* const cells[] = {"Artikel", "Menge", "Preis", "Kaffee", "500 g", "6,49 \u20AC",
                                 "Tee",     "250 g", "3,99 \u20AC", "Kakao", "1 kg", "8,79 \u20AC"};
    bool typed = false;
    QTimer driver;
    driver.setInterval(50);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<TRTFTableDlg*>(QApplication::activeModalWidget());
        if (!dialog || typed || !dialog->Editor) return;
        typed = true;
        for (int i = 0; i < 12; ++i) {
            if (i > 0) Key(dialog->Editor, Qt::Key_Tab);
            for (const QChar ch : QString::fromUtf8(cells[i])) {
                QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
                QCoreApplication::sendEvent(dialog->Editor, &key);
            }
        }
        dialog->Grid->SelectRows(0, 0);
        dialog->BtnFett->click();
        dialog->Grid->SetCurrent(2, 0);
        dialog->pmSpalte->findChild<QAction*>(QStringLiteral("mnuSpalteRechtsBuendig"))->trigger();
        SaveScreenshot(*dialog, "table-dialog", true);
        QTimer::singleShot(0, dialog->BtnOK, &QPushButton::click);
    });
    driver.start();
    master->Button("cmdRTFTabelle")->click();
    Drag(c, At(c, 10, 10), At(c, 70, 40));
    driver.stop();
    ASSERT_TRUE(typed);
    ASSERT_EQ(d.FigureCount(), 1);
    auto* table = dynamic_cast<TRTFTabelle*>(d.GetFigure(0));
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->TableData->ColCount(), 3);
    ASSERT_EQ(table->TableData->RowCount(), 4) << "Tab in the last cell added the fourth row";
    EXPECT_NE(table->TableData->GetCellText(0, 0).find("\\b"), std::string::npos);
    EXPECT_NE(table->TableData->GetCellText(2, 1).find("\\qr"), std::string::npos) << "the price column is right-aligned";
    EXPECT_NE(table->TableData->GetDialogColWidth(0), TRTFTabelleData::kNotLaidOut);
    ReturnToLoop();
    SaveScreenshot(*master, "table-price-list", true);

    ASSERT_TRUE(gdi::SelectPrinter(gdi::PdfPrinterName()));
    const QString pdf = TempPath(QStringLiteral("preisliste.pdf"));
    printtest::ScriptedUi ui;
    ui.pdfFile = pdf;
    ui.sheet = [](TSheetPrintOptions& options) {
        options.Designs = {0};
        return true;
    };
    PrintWithTheToolbar(ui);
    SetRTFTableDialog({});
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "no pdftotext";
    const QString printed = PdfText(pdf);
    for (const char* cell : cells) EXPECT_TRUE(printed.contains(QString::fromUtf8(cell))) << cell << "\n" << printed.toStdString();
}

// The wizard is shown the box and font the listing will print in.
TEST_F(EditingTest, TheListingToolPlacesTheWizardsListingInTheToolBarsFont) {
    TChild& c = OpenDocument();
    TEinzelEtikett& d = *c.CurrentDesign();
    TListingPlace shown;
    SetDirTreeDialog([&shown](TZRTreeData& listing, const TListingPlace& place) {
        shown.Width = place.Width;
        shown.Height = place.Height;
        shown.Font.Assign(place.Font);
        listing.AddItem().Name = "/media/disc";
        listing.SetColumns(2);
        return true;
    });
    master->findChild<QComboBox*>(QStringLiteral("cbFontSize"))->setEditText(QStringLiteral("24"));
    EXPECT_TRUE(DrawModeAvailable(kModeDirOutline));
    c.SetDrawMode(kModeDirOutline);
    Drag(c, At(c, 10, 10), At(c, 60, 40));
    SetDirTreeDialog(nullptr);
    ASSERT_EQ(d.FigureCount(), 1);
    auto* listing = dynamic_cast<TDirOutline2*>(d.GetFigure(0));
    ASSERT_NE(listing, nullptr);
    EXPECT_EQ(listing->TreeData->Count(), 1);
    EXPECT_EQ(listing->TreeData->Columns(), 2);
    EXPECT_EQ(listing->Font.Name(), ReadToolbarDefaults(master.get()).FontName);
    EXPECT_EQ(shown.Font.Name(), listing->Font.Name());
    EXPECT_EQ(shown.Font.Size(), 24);
    EXPECT_FLOAT_EQ(shown.Width, static_cast<float>(listing->Width));
    EXPECT_FLOAT_EQ(shown.Height, static_cast<float>(listing->Height));
    EXPECT_EQ(c.DrawMode(), kModeSelect);
    EXPECT_TRUE(c.IsModified());
}

TEST_F(EditingTest, ACreatorThatThrowsStillEndsTheToolAndTheGesture) {
    TChild& c = OpenDocument();
    SetBarcodeDialog([](TZRBarcode&, TDataSet*, const TBarcodeLabel&) -> bool { throw std::runtime_error("dialog failed"); });
    c.SetDrawMode(kModeBarcode);
    const QPoint p = At(c, 10, 10);
    c.pbMouseDown(Qt::LeftButton, 0, p.x(), p.y());
    EXPECT_THROW(c.pbMouseUp(Qt::LeftButton, 0, p.x() + 50, p.y() + 50), std::runtime_error);
    EXPECT_EQ(c.DrawMode(), kModeSelect);
    EXPECT_TRUE(master->Button("cmdPfeil")->Down());
    EXPECT_FALSE(c.Gesture().Dragging);
    EXPECT_EQ(c.CurrentDesign()->FigureCount(), 0);
}

TEST_F(EditingTest, ArrowKeysMoveTurnAndResizeButNoFigureKeyActsWhileAnEditHasTheFocus) {
    TChild& c = OpenDocument();
    TEinzelEtikett& d = *c.CurrentDesign();
    SetGridX(2);
    TRechteck& box = AddBox(c, 40, 30, 10, 10);
    d.SelectFigure(0);
    FocusView(c);
    QWidget* view = &c.MMWin();

    const struct {
        int key;
        Qt::KeyboardModifiers mods;
        double x, y, w, h, angle;
    } cases[] = {
        {Qt::Key_Right, Qt::NoModifier, 42, 30, 10, 10, 0},
        {Qt::Key_Up, Qt::NoModifier, 42, 28, 10, 10, 0},
        {Qt::Key_Right, Qt::ShiftModifier, 42, 28, 12, 10, 0},
        {Qt::Key_Up, Qt::ShiftModifier, 42, 28, 12, 12, 0},
        {Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier, 42, 28, 12, 12, -RasterWinkel},  // Ctrl wins
        {Qt::Key_Right, Qt::ControlModifier, 42, 28, 12, 12, 15 - RasterWinkel},
    };
    for (const auto& k : cases) {
        Key(view, k.key, k.mods);
        EXPECT_NEAR(box.CenterX, k.x, 1e-6) << k.key << " " << k.mods;
        EXPECT_NEAR(box.CenterY, k.y, 1e-6) << k.key << " " << k.mods;
        EXPECT_NEAR(box.Width, k.w, 1e-6) << k.key << " " << k.mods;
        EXPECT_NEAR(box.Height, k.h, 1e-6) << k.key << " " << k.mods;
        EXPECT_NEAR(std::remainder(box.Angle - k.angle, 360), 0, 1e-6) << k.key << " " << k.mods;
    }

    // In a field's edit the arrows belong to the text.
    d.FieldList.Clear();
    d.FieldList.AddField("Name", "Wert");
    c.mnuFeldlisteAnzeigenClick();
    c.BuildFieldPanel();
    QLineEdit* edit = c.FieldPanelRows().Edit(0);
    ASSERT_NE(edit, nullptr);
    edit->setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), edit);
    d.SelectFigure(0);
    edit->setCursorPosition(4);
    Key(edit, Qt::Key_Left);
    EXPECT_EQ(edit->cursorPosition(), 3);
    EXPECT_NEAR(box.CenterX, 42, 1e-6);
    // Delete and keypad plus edit the text, not the figures.
    Key(edit, Qt::Key_Delete);
    EXPECT_EQ(edit->text(), "Wer");
    Key(edit, Qt::Key_Plus, Qt::KeypadModifier);
    Key(edit, Qt::Key_Plus, Qt::KeypadModifier, QEvent::KeyRelease);
    EXPECT_EQ(d.FigureCount(), 1);
    EXPECT_TRUE(d.IsSelected(&box));
    // Keys of any focus: Space is the select tool, F2 the zoom tool.
    c.SetDrawMode(kModeRectangle);
    Key(edit, Qt::Key_F2);
    EXPECT_EQ(c.DrawMode(), kModeZoom);
}

TEST_F(EditingTest, TabCyclesTheFiguresAndKeypadPlusDuplicates) {
    TChild& c = OpenDocument();
    TEinzelEtikett& d = *c.CurrentDesign();
    TRechteck& a = AddBox(c, 20, 20, 10, 10);
    AddBox(c, 50, 20, 10, 10);
    TRechteck& top = AddBox(c, 80, 20, 10, 10);
    FocusView(c);
    QWidget* view = &c.MMWin();

    Key(view, Qt::Key_Backtab, Qt::ShiftModifier);  // no selection: the topmost
    EXPECT_TRUE(d.IsSelected(&top));
    Key(view, Qt::Key_Tab);  // after the last, the first
    EXPECT_TRUE(d.IsSelected(&a));
    EXPECT_EQ(d.SelectedCount(), 1);

    Key(view, Qt::Key_Plus, Qt::KeypadModifier, QEvent::KeyRelease);
    ASSERT_EQ(d.FigureCount(), 4);
    EXPECT_TRUE(d.IsSelected(d.GetFigure(3)));
    EXPECT_DOUBLE_EQ(d.GetFigure(3)->CenterX, a.CenterX);
    // The plus of the main keyboard does not.
    Key(view, Qt::Key_Plus, Qt::NoModifier, QEvent::KeyRelease);
    EXPECT_EQ(d.FigureCount(), 4);
}

TEST_F(EditingTest, ZoomKeysStopAtTheLimitsAndTheZoomToolZoomsByClicksAndRectangles) {
    TChild& c = OpenDocument();
    FocusView(c);
    QWidget* view = &c.MMWin();
    const struct {
        double from;
        int key;
        double to;
    } steps[] = {{7.9, Qt::Key_Period, 8}, {0.3, Qt::Key_Comma, 0.2}, {1, Qt::Key_Period, 1.25}, {1, Qt::Key_Comma, 0.75}};
    for (const auto& s : steps) {
        c.MMWin().ZoomCentered(s.from);
        Key(view, s.key, Qt::ControlModifier);
        EXPECT_NEAR(c.MMWin().GetZoom(), s.to, 1e-5) << s.from;
    }
    // Without Ctrl the keys do nothing.
    c.MMWin().ZoomCentered(1);
    Key(view, Qt::Key_Period);
    EXPECT_NEAR(c.MMWin().GetZoom(), 1, 1e-6);

    c.SetDrawMode(kModeZoom);
    Drag(c, {200, 200}, {201, 200});
    EXPECT_NEAR(c.MMWin().GetZoom(), 1 / 0.7, 1e-4);
    EXPECT_EQ(c.DrawMode(), kModeZoom);  // the zoom tool stays
    Drag(c, {100, 100}, {300, 300}, Qt::ControlModifier);
    EXPECT_NEAR(c.MMWin().GetZoom(), 1, 1e-4);
    // A rectangle fills the view: a larger zoom.
    Drag(c, {100, 100}, {200, 150});
    EXPECT_GT(c.MMWin().GetZoom(), 2);
    // A right click zooms out by 0.3, not below 0.2.
    for (const auto& [from, to] : {std::pair{1.0, 0.7}, std::pair{0.3, 0.2}}) {
        c.MMWin().ZoomCentered(from);
        Mouse(c, QEvent::MouseButtonPress, {200, 200}, Qt::NoModifier, Qt::RightButton);
        Mouse(c, QEvent::MouseButtonRelease, {200, 200}, Qt::NoModifier, Qt::RightButton);
        EXPECT_NEAR(c.MMWin().GetZoom(), to, 1e-5) << from;
    }
}

TEST_F(EditingTest, OnlyTheToolsWhoseFiguresExistCanBeChosen) {
    OpenDocument();
    ReturnToLoop();
    for (const char* name : {"cmdPfeil", "cmdZoomRect", "cmdLinie", "cmdRechteck", "cmdKreis", "cmdRaruvir", "cmdBarcode", "cmdDirOutline",
                             "cmdText", "cmdFieldText", "cmdZaehlerfeld", "cmdWordart", "cmdRTF", "cmdRotateText", "cmdRTFTabelle",
                             "cmdSymbol"})
        EXPECT_TRUE(master->Button(name)->isEnabled()) << name;
}

TEST_F(EditingTest, TheFieldPanelShowsTheFieldsAndCommitsTheTypedValue) {
    TChild& c = OpenDocument();
    TEinzelEtikett& d = *c.CurrentDesign();
    d.FieldList.Clear();
    const std::string id = d.FieldList.AddField("Vorname", "Anna");
    d.FieldList.AddField("Name", "Berg");

    c.mnuFeldlisteAnzeigenClick();
    c.BuildFieldPanel();
    TFieldPanel& panel = c.FieldPanelRows();
    ASSERT_EQ(panel.RowCount(), 2);
    EXPECT_EQ(panel.Caption(1)->text(), QStringLiteral("Name"));
    EXPECT_EQ(panel.Edit(0)->text(), QStringLiteral("Anna"));
    EXPECT_EQ(c.FieldPanel().height(), 2 * 40 + 10);
    EXPECT_TRUE(master->MenuItem("mnuFeldlisteAnzeigen")->isChecked());

    // Typing the same text as on entry changes nothing.
    QLineEdit* edit = panel.Edit(0);
    QApplication::setActiveWindow(c.window());
    edit->setFocus(Qt::OtherFocusReason);
    c.SetModified(false);
    edit->setText(QStringLiteral("Anna"));
    c.CommitFieldEdit();
    EXPECT_FALSE(c.IsModified());

    // A save commits the value still in the edit, which keeps the focus.
    edit->setText(QStringLiteral("Bea"));
    c.CommitFieldEdit();
    EXPECT_EQ(d.FieldList.GetValueById(id), "Bea");
    EXPECT_TRUE(c.IsModified());
    EXPECT_EQ(QApplication::focusWidget(), edit);

    // Down in the last row goes to the first; Up in the first to the last.
    panel.Edit(1)->setFocus(Qt::OtherFocusReason);
    Key(panel.Edit(1), Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), panel.Edit(0));
    Key(panel.Edit(0), Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), panel.Edit(1));

    // Rows are as wide as the panel less its margin, less the scroll bar's
    // room while the rows do not fit in height.
    EXPECT_EQ(edit->width(), c.FieldPanel().width() - 10);
    for (int i = 0; i < 18; ++i) d.FieldList.AddField("Feld" + std::to_string(i), "");
    c.BuildFieldPanel();
    ASSERT_EQ(panel.RowCount(), 20);
    ASSERT_GT(c.FieldPanel().height(), c.FieldScrollBox().height());
    EXPECT_EQ(panel.Edit(19)->width(), c.FieldPanel().width() - 10 - 20);

    // Hidden and shown again, the panel keeps its width.
    c.FieldScrollBox().setFixedWidth(160);
    c.mnuFeldlisteAnzeigenClick();
    EXPECT_FALSE(c.FieldScrollBox().isVisible());
    c.mnuFeldlisteAnzeigenClick();
    EXPECT_EQ(c.FieldScrollBox().width(), 160);
}

TEST_F(EditingTest, AFieldNameDroppedOnThePageBecomesAFieldTextOfAZoomSizedBox) {
    TChild& c = OpenDocument();
    TEinzelEtikett& d = *c.CurrentDesign();
    d.FieldList.Clear();
    d.FieldList.AddField("Vorname", "Anna");
    const std::string second = d.FieldList.AddField("Name", "Berg");
    c.mnuFeldlisteAnzeigenClick();
    c.BuildFieldPanel();
    QWidget* view = c.MMWin().viewport();

    auto drop = [&](QPoint at, const QByteArray& payload) {
        QMimeData data;
        data.setData(QString::fromLatin1(TFieldPanel::kMimeType), payload);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &enter);
        if (!enter.isAccepted()) return false;
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &dropped);
        return dropped.isAccepted();
    };
    const QByteArray field1 = c.FieldPanelRows().DragText(1).toUtf8();

    // Without a field-text maker the drop is refused.
    EXPECT_FALSE(drop({300, 200}, field1));
    EXPECT_EQ(d.FigureCount(), 0);

    std::vector<std::string> boundIds;
    SetFieldTextMaker([&](TChildBase& owner, const std::string& id, const TToolbarDefaults&) {
        boundIds.push_back(id);
        return std::make_unique<RecordingRectangle>(&owner);
    });
    EXPECT_FALSE(drop({300, 200}, "not a field"));
    EXPECT_FALSE(drop({300, 200}, "0/1"));  // another window's panel
    const struct {
        double zoom;
        TRect box;
    } cases[] = {{1, {240, 185, 360, 215}}, {2, {180, 170, 420, 230}}};
    for (const auto& t : cases) {
        c.MMWin().ZoomCentered(t.zoom);
        c.SetModified(false);
        EXPECT_TRUE(drop({300, 200}, field1));
        auto* figure = dynamic_cast<RecordingRectangle*>(d.GetFigure(d.FigureCount() - 1));
        ASSERT_NE(figure, nullptr);
        EXPECT_EQ(figure->given, t.box) << t.zoom;
        EXPECT_TRUE(d.IsSelected(figure));
        EXPECT_EQ(d.SelectedCount(), 1);
        EXPECT_TRUE(c.IsModified());
    }
    EXPECT_EQ(boundIds, (std::vector<std::string>{second, second}));
}

QString& ChosenPicture() {
    static QString file;
    return file;
}

TEST_F(EditingTest, APictureFillsTheDraggedBoxOrTheMiddleOfTheViewInItsProportions) {
    TChild& c = OpenDocument();
    TEinzelEtikett& d = *c.CurrentDesign();
    QImage wide(200, 100, QImage::Format_RGB32);
    wide.fill(Qt::darkCyan);
    ChosenPicture() = TempPath(QStringLiteral("wide.png"));
    ASSERT_TRUE(wide.save(ChosenPicture()));
    SetPictureChooser([](QString& fileName, QWidget*) {
        fileName = ChosenPicture();
        return true;
    });

    c.SetDrawMode(kModePicture);
    Drag(c, At(c, 10, 10), At(c, 50, 50));
    ASSERT_EQ(d.FigureCount(), 1);
    TFigure& drawn = *d.GetFigure(0);
    EXPECT_NEAR(drawn.Width, 40, 0.5);
    EXPECT_NEAR(drawn.Height, 20, 0.5);  // shrunk to the picture's 2 : 1
    EXPECT_TRUE(d.IsSelected(&drawn));
    EXPECT_EQ(c.DrawMode(), kModeSelect);

    c.SetModified(false);
    c.InsertPictureFile();
    ASSERT_EQ(d.FigureCount(), 2);
    TFigure& inserted = *d.GetFigure(1);
    const TRect extent = inserted.GetPixelExtent();
    const int w = c.MMWin().ClientWidth();
    const int h = c.MMWin().ClientHeight();
    EXPECT_GE(extent.left, w / 10 - 4);
    EXPECT_LE(extent.right, w * 9 / 10 + 4);  // the extent holds the pen
    EXPECT_GE(extent.top, h / 10 - 4);
    EXPECT_LE(extent.bottom, h * 9 / 10 + 4);
    EXPECT_NEAR(inserted.Width / inserted.Height, 2, 0.05);
    EXPECT_TRUE(c.IsModified());

    // A file that is no picture is reported and makes nothing.
    ChosenPicture() = TempPath(QStringLiteral("broken.png"));
    QFile broken(ChosenPicture());
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("no picture");
    broken.close();
    c.SetDrawMode(kModePicture);
    Drag(c, At(c, 10, 10), At(c, 50, 50));
    EXPECT_EQ(d.FigureCount(), 2);
    EXPECT_EQ(c.DrawMode(), kModeSelect);
}

TEST_F(EditingTest, ModifierKeysRedrawTheRubberBandAtOnceAndRightClicksOpenTheFiguresMenu) {
    TChild& c = OpenDocument();
    FocusView(c);
    QPoint cursor;
    c.MMWin().CursorPosition = [&cursor] { return cursor; };
    c.SetDrawMode(kModeEllipse);
    const QPoint start = At(c, 20, 30);
    const QPoint end = At(c, 30, 27);
    Mouse(c, QEvent::MouseButtonPress, start);
    cursor = end;
    Mouse(c, QEvent::MouseMove, end);
    const TPoint rubberEnd = c.Gesture().RubberEnd;
    Key(&c.MMWin(), Qt::Key_Control, Qt::ControlModifier);
    const TPoint square = c.Gesture().RubberEnd;
    EXPECT_EQ(square.x, rubberEnd.x);
    EXPECT_EQ(square.x - start.x(), start.y() - square.y);  // as high as wide
    Key(&c.MMWin(), Qt::Key_Control, Qt::NoModifier, QEvent::KeyRelease);
    EXPECT_EQ(c.Gesture().RubberEnd, rubberEnd);
    Mouse(c, QEvent::MouseButtonRelease, end);
    ASSERT_EQ(c.CurrentDesign()->FigureCount(), 1);

    // The figures' menu: on the selection, on an unselected figure, on empty space.
    std::vector<int32_t> states;
    c.OnFiguresMenu = [&states](QPoint, int32_t state) { states.push_back(state); };
    TRechteck& other = AddBox(c, 70, 30, 10, 10);
    Mouse(c, QEvent::MouseButtonPress, At(c, 70, 30), Qt::NoModifier, Qt::RightButton);
    EXPECT_TRUE(c.CurrentDesign()->IsSelected(&other));
    EXPECT_EQ(c.CurrentDesign()->SelectedCount(), 1);
    Mouse(c, QEvent::MouseButtonPress, At(c, 70, 30), Qt::NoModifier, Qt::RightButton);
    Mouse(c, QEvent::MouseButtonPress, At(c, 95, 55), Qt::NoModifier, Qt::RightButton);
    Key(&c.MMWin(), Qt::Key_Menu);
    EXPECT_EQ(states, (std::vector<int32_t>{1, 2, 0, 2}));
}

TEST_F(EditingTest, ADoubleClickOpensTheDialogOfTheOneSelectedFigure) {
    TChild& c = OpenDocument();
    TEinzelEtikett& d = *c.CurrentDesign();
    int dialogs = 0;
    SetBarcodeDialog([&dialogs](TZRBarcode&, TDataSet*, const TBarcodeLabel&) {
        ++dialogs;
        return true;
    });
    c.SetDrawMode(kModeBarcode);
    Drag(c, At(c, 10, 10), At(c, 40, 30));
    ASSERT_EQ(d.FigureCount(), 1);
    ASSERT_EQ(dialogs, 1);
    AddBox(c, 70, 30, 10, 10);
    auto doubleClick = [&c](QPoint p) {
        Mouse(c, QEvent::MouseButtonPress, p);
        Mouse(c, QEvent::MouseButtonRelease, p);
        Mouse(c, QEvent::MouseButtonDblClick, p);
        Mouse(c, QEvent::MouseButtonRelease, p);
    };
    doubleClick(At(c, 25, 20));
    EXPECT_EQ(dialogs, 2);
    // A rectangle has no dialog; two figures are not one.
    doubleClick(At(c, 70, 30));
    d.SelectAll();
    c.EditSelectedFigure();
    EXPECT_EQ(dialogs, 2);
}

TEST_F(EditingTest, ViewSwitchesToggleTheSheetAndTheirMenuItems) {
    TChild& c = OpenDocument();
    QAction* turned = master->MenuItem("mnuBogenGedreht");
    QAction* back = master->MenuItem("mnuBogenRueckseite");
    // A sheet that may not be turned or printed on its back stays as it is.
    c.mnuBogenGedrehtClick();
    c.mnuBogenRueckseiteClick();
    EXPECT_EQ(c.GetEtikett().SheetTurned, 0);
    EXPECT_FALSE(turned->isChecked());
    EXPECT_FALSE(back->isChecked());

    c.GetEtikett().SetCapabilities(kCapabilityMayTurn | kCapabilityBackSide);
    c.mnuBogenRueckseiteClick();
    EXPECT_EQ(c.GetEtikett().BackSide, 1);
    EXPECT_TRUE(back->isChecked());
    c.mnuBogenGedrehtClick();
    EXPECT_EQ(c.GetEtikett().SheetTurned, 1);
    EXPECT_TRUE(turned->isChecked());
    c.mnuBogenGedrehtClick();
    EXPECT_EQ(c.GetEtikett().SheetTurned, 0);
    EXPECT_FALSE(turned->isChecked());

    const bool grid = master->Button("cmdGitter")->Down();
    c.mnuAnsichtGitterClick();
    EXPECT_NE(master->Button("cmdGitter")->Down(), grid);
    EXPECT_EQ(master->MenuItem("mnuAnsichtGitter")->isChecked(), !grid);

    const bool hint = master->MenuItem("mnuVerwendungshinweis")->isChecked();
    c.mnuVerwendungshinweisClick();
    EXPECT_NE(master->MenuItem("mnuVerwendungshinweis")->isChecked(), hint);
}

// A line, a rectangle and an ellipse drawn with the mouse on the 5 mm grid,
// the rectangle selected, moved and turned as a user does it. With
// ZORBIT_SCREENSHOTS set to a folder, each step is saved there.
TEST_F(EditingTest, DrawSelectMoveAndTurnWithTheMouseAndKeys) {
    TChild& c = OpenDocument();
    TEinzelEtikett& d = *c.CurrentDesign();
    SetGridX(5);
    const gdi::Color brush = gdi::Rgb(0xFF, 0xE0, 0x80);
    StyleButton<TZRColorPopupButton>("colpopBrush")->SetColor(brush);
    auto shot = [&](const char* name) {
        ReturnToLoop();
        SaveScreenshot(*master, name, true);
    };
    const struct {
        uint8_t mode;
        QPoint from, to;
        TFigureKind kind;
    } strokes[] = {{kModeLine, At(c, 10, 10), At(c, 90, 15), TFigureKind::Linie},
                   {kModeRectangle, At(c, 10, 20), At(c, 45, 50), TFigureKind::Rechteck},
                   {kModeEllipse, At(c, 55, 20), At(c, 90, 50), TFigureKind::Ellipse}};
    for (const auto& s : strokes) {
        c.SetDrawMode(s.mode);
        ReturnToLoop();
        Mouse(c, QEvent::MouseButtonPress, s.from);
        Mouse(c, QEvent::MouseMove, (s.from + s.to) / 2);
        Mouse(c, QEvent::MouseMove, s.to);
        const int32_t before = d.FigureCount();
        if (s.mode == kModeEllipse) SaveScreenshot(*master, "edit-rubber", true);
        Mouse(c, QEvent::MouseButtonRelease, s.to);
        ASSERT_EQ(d.FigureCount(), before + 1);  // made on the release, not while dragging
        EXPECT_EQ(d.GetFigure(before)->Kind, s.kind);
    }
    auto& rect = static_cast<TRechteck&>(*d.GetFigure(1));
    EXPECT_NEAR(rect.CenterX, 27.5, 1e-6);
    EXPECT_NEAR(rect.CenterY, 35, 1e-6);
    EXPECT_NEAR(rect.Width, 35, 1e-6);
    EXPECT_NEAR(rect.Height, 30, 1e-6);
    EXPECT_EQ(rect.Fill->Color(), brush);
    shot("edit-drawn");

    Mouse(c, QEvent::MouseButtonPress, At(c, 5, 55));
    Mouse(c, QEvent::MouseButtonRelease, At(c, 5, 55));
    EXPECT_EQ(d.SelectedCount(), 0);
    Mouse(c, QEvent::MouseButtonPress, At(c, 30, 35));
    Mouse(c, QEvent::MouseButtonRelease, At(c, 30, 35));
    ASSERT_EQ(d.SelectedCount(), 1);
    EXPECT_EQ(d.GetSelected(0), &rect);
    shot("edit-selected");

    Mouse(c, QEvent::MouseButtonPress, At(c, 30, 35));
    Mouse(c, QEvent::MouseMove, At(c, 35, 37));
    Mouse(c, QEvent::MouseMove, At(c, 40, 40));
    EXPECT_NEAR(rect.CenterX, 27.5, 1e-6);  // only its outline moves until the release
    SaveScreenshot(*master, "edit-moving", true);
    Mouse(c, QEvent::MouseButtonRelease, At(c, 40, 40));
    // Moved by the mouse's way, to the pixel.
    const double pixel = 1.0 / View(c).ScaleX;
    EXPECT_NEAR(rect.CenterX, 37.5, pixel);
    EXPECT_NEAR(rect.CenterY, 40, pixel);
    const double movedX = rect.CenterX;
    shot("edit-moved");

    FocusView(c);
    Key(&c.MMWin(), Qt::Key_Right, Qt::ControlModifier);
    const double step = rect.Angle;
    EXPECT_NE(step, 0);
    Key(&c.MMWin(), Qt::Key_Right, Qt::ControlModifier);
    EXPECT_NEAR(std::remainder(rect.Angle - 2 * step, 360), 0, 1e-6);
    EXPECT_DOUBLE_EQ(rect.CenterX, movedX);  // turned about its centre
    shot("edit-turned");
}

}  // namespace

// A person's road through the track list, for the eye: a fake drive with a
// disc, a CDDB server on the loopback address that offers two matches, the
// real dialogs driven as a user would, the table on the label and printed
// into a PDF file.
TEST_F(EditingTest, TrackTableScreenshots) {
    if (!std::getenv("ZORBIT_SCREENSHOTS")) GTEST_SKIP() << "ZORBIT_SCREENSHOTS names no folder";
    loopback::LoopbackHttpServer server;
    cdaudio::InstallDriveSystem(cdaudio::MakeFakeDriveSystem(
        {{"/dev/sr0", cdaudio::TocFromFrames({150, 14290, 35635, 52000, 70100, 91375}, 110150)}}));
    Settings().WriteString(kCddbSection, "Server", "127.0.0.1 http " + std::to_string(server.Port()) + " /~cddb/cddb.cgi N0 W0 Test");
    const auto http = [](const std::string& body) {
        return "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    };
    server.QueueAnswers({http("211 close matches found\r\nrock 4a05ba06 Die Kroxa Band / Nachtfahrt\r\n"
                              "misc 4a05ba06 Die Kroxa Band / Nachtfahrt (Live)\r\n.\r\n"),
                         http("210 rock 4a05ba06 CD database entry follows\r\n# xmcd\r\n"
                              "DTITLE=Die Kroxa Band / Nachtfahrt\r\nTTITLE0=Aufbruch\r\nTTITLE1=Stadt im Regen\r\n"
                              "TTITLE2=\xDC" "ber die Br\xFC" "cke\r\nTTITLE3=Ein sehr langer Titel, der nicht in seine \r\n"
                              "TTITLE3=Spalte passt\r\nTTITLE4=\r\nTTITLE5=Heimkehr\r\n.\r\n")});
    const FigureDialogsScope figureDialogs;
    TChild& c = OpenDocument();
    int step = 0;
    QTimer driver;
    driver.setInterval(100);
    const auto later = [](QPushButton* b) { QTimer::singleShot(0, b, &QPushButton::click); };
    QObject::connect(&driver, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* table = qobject_cast<TDlgTrackTabelle*>(modal)) {
            if (step == 0) {
                SaveScreenshot(*table, "track-table-empty", true);
                step = 1;
                later(table->BtnAudioCD);
            } else if (step == 4) {
                SaveScreenshot(*table, "track-table-filled", true);
                step = 5;
                later(table->BtnOK);
            }
        } else if (auto* import = qobject_cast<TDlgTrackEinlesen*>(modal)) {
            if (step == 1) {
                SaveScreenshot(*import, "track-import-tracks", true);
                step = 2;
                later(import->BtnEinlesen);
            } else if (step == 3 && import->BtnOK->isEnabled()) {
                SaveScreenshot(*import, "track-import-filled", true);
                step = 4;
                later(import->BtnOK);
            }
        } else if (auto* match = qobject_cast<TDlgFreeDBMultiMatch*>(modal)) {
            if (step == 2) {
                SaveScreenshot(*match, "track-match", true);
                step = 3;
                match->lbTreffer->setCurrentRow(0);
                later(match->BtnOK);
            }
        }
    });
    driver.start();
    c.SetDrawMode(kModeTrackTable);
    Drag(c, At(c, 5, 5), At(c, 95, 55));
    driver.stop();
    ASSERT_EQ(c.CurrentDesign()->FigureCount(), 1);
    auto* table = dynamic_cast<TTracktabelle*>(c.CurrentDesign()->GetFigure(0));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->TrackData->GetTitle(2), "\xDC" "ber die Br\xFC" "cke");
    ReturnToLoop();
    SaveScreenshot(*master, "track-table-on-label", true);

    ASSERT_TRUE(gdi::SelectPrinter(gdi::PdfPrinterName()));
    gdi::Printer& pdf = gdi::CurrentPrinter();
    const QString file = QDir(QString::fromLocal8Bit(std::getenv("ZORBIT_SCREENSHOTS"))).filePath("track-table.pdf");
    pdf.SetOutputFile(file.toStdString());
    ASSERT_TRUE(pdf.BeginDoc("Titeltabelle"));
    {
        TRegionScaleCanvas canvas(&pdf.GetCanvas());
        canvas.Reset(kResetPrinter);
        table->DrawToSheetCanvas(canvas);
    }
    ASSERT_TRUE(pdf.EndDoc());
    if (test::HavePdfRenderer()) test::RenderPdfColour(file, 150).save(QString(file).replace(".pdf", "-pdf.png"));
    cdaudio::InstallDriveSystem(nullptr);
    SetCddbMatchChooser(nullptr);
    Settings().EraseSection(kCddbSection);
    QFile::remove(FreeDBCache().FileName());
}

// An address sheet as a person makes it: the text tool with a typed
// three-line address, its name made bold from the tool bar, the counter
// tool with "Nr. " and three digits; two sheets printed through the print
// command to the PDF printer give the address and the numbers 001 to 042 as
// text. With ZORBIT_SCREENSHOTS set, the window and the first PDF page are
// saved there.
TEST_F(EditingTest, TextAndCounterToolsMakeAnAddressSheetThatPrintsAsText) {
    TMaster& m = CreateMaster();
    m.resize(1100, 800);
    m.show();
    TChild& c = *m.NewDocumentWindow();
    TEtikett sheet;
    sheet.SetDefaults();
    sheet.SetName("Adressen");
    SetGrid(sheet, 3, 7, 70, 42.3f, 0, 0.45f, 0, 0);
    c.ApplyEtikett(sheet);
    c.MMWin().ZoomAt(2, 35, 21);
    ReturnToLoop();
    SetGridX(1);
    TEinzelEtikett& d = *c.CurrentDesign();

    SetTextEntryDialog([](std::string& text) {
        text = "Erika Mustermann\r\nHauptstra\xDF" "e 1\r\n12345 Musterstadt";
        return true;
    });
    c.SetDrawMode(kModeText);
    Drag(c, At(c, 4, 3), At(c, 66, 27));
    ASSERT_EQ(d.FigureCount(), 1);
    auto* address = dynamic_cast<TText*>(d.GetFigure(0));
    ASSERT_NE(address, nullptr);
    EXPECT_EQ(address->Text, "Erika Mustermann\r\nHauptstra\xDF" "e 1\r\n12345 Musterstadt");
    ASSERT_TRUE(d.IsSelected(address));
    master->Button("cmdFett")->click();
    EXPECT_EQ(address->Font.Style(), fsBold);

    SetCounterDialog([](TCounterValues& v) {
        v.Prefix = "Nr. ";
        v.Digits = 3;
        return true;
    });
    c.SetDrawMode(kModeCounter);
    Drag(c, At(c, 40, 30), At(c, 68, 40));
    ASSERT_EQ(d.FigureCount(), 2);
    auto* counter = dynamic_cast<TZaehlerfeld*>(d.GetFigure(1));
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->PlainText(), "Nr. 001");
    ReturnToLoop();
    SaveScreenshot(*master, "text-address-label", true);

    const QString pdf = TempPath(QStringLiteral("adressen.pdf"));
    PrintSheetsToPdf(pdf, 2);
    SetTextEntryDialog({});
    SetCounterDialog({});
    EXPECT_EQ(counter->Counter, 43);  // the next job goes on from here
    EXPECT_TRUE(c.IsModified());
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "no pdftotext";
    const QString printed = PdfText(pdf);
    EXPECT_EQ(printed.count(QStringLiteral("Erika Mustermann")), 42);
    EXPECT_EQ(printed.count(QStringLiteral("Hauptstra\u00DFe 1")), 42);
    for (int n = 1; n <= 42; ++n)
        EXPECT_TRUE(printed.contains(QStringLiteral("Nr. %1").arg(n, 3, 10, QLatin1Char('0')))) << n;
    EXPECT_FALSE(printed.contains(QStringLiteral("Nr. 043")));
    if (const char* folder = std::getenv("ZORBIT_SCREENSHOTS"); folder && test::HavePdfRenderer()) {
        const QDir out(QString::fromLocal8Bit(folder));
        QFile::copy(pdf, out.filePath(QStringLiteral("text-address-sheets.pdf")));
        test::RenderPdfColour(pdf, 60).save(out.filePath(QStringLiteral("text-address-sheet-1.png")));
    }
}

// A counter drawn with its dialog's defaults numbers from 01 in two digits,
// comes in as a new text box does, in Arial 12 whatever the tool bar shows,
// and once selected the tool bar shows that look and restyles it: the size
// chosen stays when the counter moves and its text is made again.
TEST_F(EditingTest, ANewCounterShowsZeroOneInArial12AndTakesTheToolBarsSizeOnceSelected) {
    TChild& c = OpenDocument();
    TEinzelEtikett& d = *c.CurrentDesign();
    auto* names = master->findChild<TQDXTBFontComboBox*>(QStringLiteral("cbFontName"));
    auto* sizes = master->findChild<QComboBox*>(QStringLiteral("cbFontSize"));
    const auto shownLook = [&] { return ShownFontName(*names).toStdString() + "/" + sizes->currentText().toStdString(); };
    names->SetFontName(QStringLiteral("Courier New"));
    sizes->setCurrentText(QStringLiteral("14"));
    SetCounterDialog([](TCounterValues&) { return true; });
    const auto end = qScopeGuard([] { SetCounterDialog({}); });
    c.SetDrawMode(kModeCounter);
    Drag(c, At(c, 10, 10), At(c, 60, 25));
    ReturnToLoop();
    ASSERT_EQ(d.FigureCount(), 1);
    auto* counter = dynamic_cast<TZaehlerfeld*>(d.GetFigure(0));
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->PlainText(), "01");
    TFont font;
    ASSERT_TRUE(counter->GetFont(font));
    EXPECT_EQ(font.Name() + "/" + std::to_string(font.Size()), "Arial/12");
    ASSERT_TRUE(d.IsSelected(counter));
    EXPECT_EQ(shownLook(), "Arial/12") << "the tool bar shows the new counter's look";

    sizes->setCurrentIndex(sizes->findText(QStringLiteral("10")));
    master->cbFontSizeClick();
    counter->MoveBy(5, 5);
    ASSERT_TRUE(counter->GetFont(font));
    EXPECT_EQ(font.Size(), 10);
    TTextLookSet looks;
    counter->AddTextLooks(looks);
    EXPECT_EQ(looks.FontName() + "/" + std::to_string(looks.Size()), "Arial/10") << "the text made again keeps the size";
    EXPECT_EQ(counter->PlainText(), "01");
}

// A counter never prints a wrapped number: a sheet from 2147483646 prints
// that and 2147483647 and ends before the next label with the program's
// note; the counter keeps its start value and the document stays unchanged.
TEST_F(EditingTest, ACounterAtTheEndOfItsRangeEndsThePrintAndKeepsItsStart) {
    TChild& c = OpenDocument();
    TEtikett sheet;
    sheet.SetDefaults();
    SetGrid(sheet, 3, 7, 70, 42.3f, 0, 0.45f, 0, 0);
    c.ApplyEtikett(sheet);
    ReturnToLoop();
    TEinzelEtikett& d = *c.CurrentDesign();
    SetCounterDialog([](TCounterValues& v) {
        v.Prefix = "Nr. ";
        v.Counter = 2147483646;
        v.Digits = 0;
        return true;
    });
    c.SetDrawMode(kModeCounter);
    Drag(c, At(c, 10, 10), At(c, 60, 25));
    SetCounterDialog({});
    ASSERT_EQ(d.FigureCount(), 1);
    auto* counter = dynamic_cast<TZaehlerfeld*>(d.GetFigure(0));
    ASSERT_NE(counter, nullptr);
    c.SetModified(false);

    const QString pdf = TempPath(QStringLiteral("zaehler.pdf"));
    EXPECT_EQ(PrintSheetsToPdf(pdf, 1), std::vector<QString>{LocalizedText("IDS_PRINTCOUNTERLIMIT")});
    EXPECT_EQ(counter->Counter, 2147483646);
    EXPECT_EQ(counter->PlainText(), "Nr. 2147483646");
    EXPECT_FALSE(c.IsModified());
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "no pdftotext";
    const QString printed = PdfText(pdf);
    EXPECT_EQ(printed.count(QStringLiteral("Nr. 2147483646")), 1) << printed.toStdString();
    EXPECT_EQ(printed.count(QStringLiteral("Nr. 2147483647")), 1);
    EXPECT_FALSE(printed.contains(QStringLiteral("-214748364")));
}

// A CSV table linked as the document's record set: the first line names the
// fields, ";" separates them.
class NameBadgeCsv : public TRecordSet {
public:
    explicit NameBadgeCsv(const std::string& text) {
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            std::vector<std::string> cells;
            std::istringstream in(line);
            for (std::string cell; std::getline(in, cell, ';');) cells.push_back(cell);
            if (fields_.empty()) {
                for (const std::string& name : cells) fields_.push_back({name, TFieldType::String, 0});
            } else {
                rows_.push_back(cells);
            }
        }
    }
    std::vector<TDataSetField> Fields() const override { return fields_; }
    void First() override { row_ = 0; }
    std::string FieldValue(const std::string& name) const override {
        for (size_t i = 0; i < fields_.size(); ++i)
            if (fields_[i].name == name) return row_ < rows_.size() ? rows_[row_].at(i) : std::string();
        RaiseFieldNotFound(name);
    }
    int32_t RecordCount() const override { return static_cast<int32_t>(rows_.size()); }
    int32_t RecNo() const override { return rows_.empty() ? 0 : static_cast<int32_t>(row_) + 1; }
    void MoveTo(int32_t recNo) override { row_ = static_cast<size_t>(std::clamp(recNo, 1, RecordCount()) - 1); }
    void Next() override { ++row_; }
    bool Eof() const override { return row_ >= rows_.size(); }

private:
    std::vector<TDataSetField> fields_;
    std::vector<std::vector<std::string>> rows_;
    size_t row_ = 0;
};

// A name badge as a person makes it with a linked CSV table: the rich-text
// tool, "Datenbankfeld einfügen" offers the table's fields, the name field
// goes into the text under a fixed heading; printed from the table, every
// badge shows its own name.
TEST_F(EditingTest, ANameBadgeTakesAFieldOfALinkedCsvTableAndPrintsEveryRecord) {
    const FigureDialogsScope figureDialogs;
    TChild& c = OpenDocument();
    c.DataBaseConnector().Link =
        std::make_unique<NameBadgeCsv>("Vorname;Name;Firma\nErika;Mustermann;Kroxa\nMax;Meier;Dovrane\nLena;Berg;Kroxa\n");
    TEinzelEtikett& d = *c.CurrentDesign();
    QStringList offered;
    QTimer driver;
    driver.setInterval(50);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || qstrcmp(dialog->metaObject()->className(), "TDlgRTFText") != 0 || !offered.isEmpty()) return;
        QWidget* editor = dialog->findChild<QWidget*>(QStringLiteral("rtf"));
        for (const QChar ch : QStringLiteral("Hallo, ich bin")) {
            QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QCoreApplication::sendEvent(editor, &key);
        }
        QTest::keyClick(editor, Qt::Key_Return);
        auto* button = dialog->findChild<QPushButton*>(QStringLiteral("BtnDBFeldEinfuegen"));
        auto* fields = dialog->findChild<QMenu*>(QStringLiteral("pmDBFelder"));
        offered << QStringLiteral("(dialog)");
        if (button && !button->isHidden() && fields)
            for (QAction* item : fields->actions()) offered << item->text();
        for (QAction* item : fields->actions())
            if (item->text() == QStringLiteral("Name")) item->trigger();
        SaveScreenshot(*dialog, "name-badge-dialog", true);
        QTimer::singleShot(0, dialog->findChild<QPushButton*>(QStringLiteral("BtnOK")), &QPushButton::click);
    });
    driver.start();
    master->Button("cmdRTF")->click();
    Drag(c, At(c, 5, 5), At(c, 95, 55));
    driver.stop();
    EXPECT_EQ(offered, (QStringList{QStringLiteral("(dialog)"), QStringLiteral("Vorname"), QStringLiteral("Name"),
                                    QStringLiteral("Firma")}));
    ASSERT_EQ(d.FigureCount(), 1);
    ReturnToLoop();
    SaveScreenshot(*master, "name-badge-on-label", true);

    const QString pdf = TempPath(QStringLiteral("namensschilder.pdf"));
    printtest::ScriptedUi ui;
    ui.pdfFile = pdf;
    ui.dataset = [](TDatasetPrintOptions& options) {
        options.Design = 0;
        options.RangeKind = TRecordRangeKind::AllRecords;
        return true;
    };
    ASSERT_TRUE(gdi::SelectPrinter(gdi::PdfPrinterName()));
    PrintWithTheToolbar(ui);
    c.DataBaseConnector().Close();
    SetRTFTextDialog({});
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "no pdftotext";
    const QString printed = PdfText(pdf);
    EXPECT_EQ(printed.count(QStringLiteral("Hallo, ich bin")), 3) << printed.toStdString();
    for (const char* name : {"Mustermann", "Meier", "Berg"})
        EXPECT_EQ(printed.count(QString::fromLatin1(name)), 1) << name << printed.toStdString();
    if (const char* folder = std::getenv("ZORBIT_SCREENSHOTS"); folder && test::HavePdfRenderer())
        test::RenderPdfColour(pdf, 60).save(QDir(QString::fromLocal8Bit(folder)).filePath(QStringLiteral("name-badges.png")));
}

// The rich-text tools as a person uses them: a box dragged out, the text
// dialog opens empty, bold is switched on and a name typed, OK puts it on
// the label; the round text takes its placement from its dialog's buttons.
TEST_F(EditingTest, RichTextToolsDrawABoxAndACircleThroughTheirDialogs) {
    const FigureDialogsScope figureDialogs;
    TChild& c = OpenDocument();
    TEinzelEtikett& d = *c.CurrentDesign();
    const auto dialogOfClass = [](const char* className) -> QDialog* {
        auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        return modal && qstrcmp(modal->metaObject()->className(), className) == 0 ? modal : nullptr;
    };
    bool typed = false;
    QTimer driver;
    driver.setInterval(50);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (QDialog* dialog = dialogOfClass("TDlgRTFText"); dialog && !typed) {
            // The keys of a window act once it is the active one.
            if (QApplication::activeWindow() != dialog) {
                dialog->activateWindow();
                return;
            }
            typed = true;
            // Bold and italic by their keys.
            QWidget* editor = dialog->findChild<QWidget*>(QStringLiteral("rtf"));
            QTest::keyClick(editor, Qt::Key_B, Qt::ControlModifier);
            QTest::keyClick(editor, Qt::Key_I, Qt::ControlModifier);
            for (const QChar ch : QStringLiteral("Erika Mustermann")) {
                QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
                QCoreApplication::sendEvent(editor, &key);
            }
            SaveScreenshot(*dialog, "rich-text-dialog", true);
            QTimer::singleShot(0, dialog->findChild<QPushButton*>(QStringLiteral("BtnOK")), &QPushButton::click);
        } else if (QDialog* round = dialogOfClass("TDlgRTFRotText")) {
            round->findChild<QToolButton*>(QStringLiteral("aus4"))->click();
            QTimer::singleShot(0, round->findChild<QPushButton*>(QStringLiteral("BtnOK")), &QPushButton::click);
        }
    });
    driver.start();
    // An alignment left in the tool bar: the box takes it, and its editor
    // shows the text so.
    master->Button("cmdHLeft")->SetDown(false);
    master->Button("cmdHRight")->SetDown(true);
    master->Button("cmdRTF")->click();
    Drag(c, At(c, 5, 5), At(c, 95, 25));
    ASSERT_EQ(d.FigureCount(), 1);
    auto* text = dynamic_cast<TRTFText*>(d.GetFigure(0));
    ASSERT_NE(text, nullptr);
    EXPECT_NE(text->RTF.find("Erika Mustermann"), std::string::npos) << text->RTF;
    EXPECT_NE(text->RTF.find("\\b"), std::string::npos) << text->RTF;
    EXPECT_EQ(text->Properties.Style & 3, 3);  // bold and italic
    // Centred unless an alignment button of the tool bar is down.
    const TToolbarDefaults style = ReadToolbarDefaults(master.get());
    EXPECT_EQ(text->HAlign, style.HorizontalAlignment.value_or(1));
    EXPECT_EQ(text->VAlign, style.VerticalAlignment.value_or(1));
    EXPECT_EQ(text->HAlign, 2);
    EXPECT_NE(text->RTF.find("\\qr"), std::string::npos) << text->RTF;
    EXPECT_TRUE(d.IsSelected(text));

    master->Button("cmdRotateText")->click();
    Drag(c, At(c, 30, 28), At(c, 70, 58));
    driver.stop();
    ASSERT_EQ(d.FigureCount(), 2);
    auto* circle = dynamic_cast<TRotateRTFText*>(d.GetFigure(1));
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->RotTextStyle, 1);
    EXPECT_EQ(circle->HAlign, 1);
    EXPECT_EQ(circle->Width, circle->Height);
    ReturnToLoop();
    SaveScreenshot(*master, "rich-text-on-label", true);

    // A double click opens the box's dialog again; Cancel keeps the text.
    const std::string before = text->RTF;
    d.DeselectAll();
    d.SelectFigure(0);
    const QObject scope;  // the timer ends with the test
    QTimer::singleShot(100, &scope, [&] {
        if (QDialog* dialog = dialogOfClass("TDlgRTFText")) dialog->reject();
    });
    d.EditSelectedText();
    EXPECT_EQ(text->RTF, before);
    SetRTFTextDialog({});
    SetRTFRotTextDialog({});
}

// The text buttons show the look of the selected text; with nothing
// selected they show what the next text takes, which a click with nothing
// selected sets: a bold text selected in a document that is then closed, or
// deselected, leaves no bold button pressed in the next document or view.
TEST_F(EditingTest, TheTextButtonsShowTheSelectionOrWhatTheNextTextTakes) {
    SetTextEntryDialog([](std::string& text) {
        text = "Gr\xFC\xDF" "e aus K\xF6ln";
        return true;
    });
    SetQuestionHook([](const QString&, TQuestionButtons) { return kAnswerNo; });
    const auto guard = qScopeGuard([] { SetQuestionHook({}); });
    const auto drawText = [](TChild& c) {
        c.SetDrawMode(kModeText);
        Drag(c, At(c, 10, 10), At(c, 60, 25));
        ReturnToLoop();
        return dynamic_cast<TText*>(c.CurrentDesign()->GetFigure(c.CurrentDesign()->FigureCount() - 1));
    };
    const auto bold = [this] { return master->Button("cmdFett")->Down(); };
    const struct {
        const char* name;
        bool boldChosenFirst;  // bold clicked with nothing selected before the text is drawn
        bool closeDocument;    // else the text is only deselected
    } cases[] = {{"bold text, document closed", false, true},
                 {"bold text, deselected", false, false},
                 {"bold chosen for new texts, document closed", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TChild* doc = &OpenDocument();
        if (c.boldChosenFirst) {
            master->Button("cmdFett")->click();
            ReturnToLoop();
        }
        TText* text = drawText(*doc);
        ASSERT_NE(text, nullptr);
        if (!c.boldChosenFirst) {
            ASSERT_FALSE(bold());
            master->Button("cmdFett")->click();  // makes the selected text bold
            ReturnToLoop();
        }
        EXPECT_EQ(text->Font.Style(), fsBold);
        EXPECT_TRUE(bold());
        if (c.closeDocument) {
            doc->mnuSchliessenClick();
            ReturnToLoop();
            ASSERT_EQ(master->DocumentCount(), 0);
            doc = master->NewDocumentWindow();
            doc->ApplyEtikett(doc->GetEtikett());
            doc->MMWin().ZoomAt(2, 50, 30);
        } else {
            doc->CurrentDesign()->DeselectAll();
        }
        ReturnToLoop();
        ASSERT_EQ(doc->CurrentDesign()->SelectedCount(), 0);
        EXPECT_EQ(bold(), c.boldChosenFirst);
        TText* next = drawText(*doc);
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->Font.Style() == fsBold, c.boldChosenFirst);
        SaveScreenshot(*master, QStringLiteral("text-buttons-%1").arg(&c - cases), true);
        master.reset();
    }
}

// The tool bar starts at Arial (greyed where a stand-in draws it) and 10. A
// new text opens in its dialog's Arial 12 and a new table's cells in Arial
// 10, whatever the tool bar shows (its font is for the selected figures and
// the plain texts); once made and selected, the tool bar shows the new
// figure's look, also a table's, and again after it was set otherwise.
TEST_F(EditingTest, NewTextsAndTablesOpenInTheirDialogsLookAndShowItWhenSelected) {
    const FigureDialogsScope figureDialogs;
    TChild& c = OpenDocument();
    TEinzelEtikett& d = *c.CurrentDesign();
    auto* names = master->findChild<TQDXTBFontComboBox*>(QStringLiteral("cbFontName"));
    auto* sizes = master->findChild<QComboBox*>(QStringLiteral("cbFontSize"));
    const auto shownLook = [&] { return ShownFontName(*names).toStdString() + " " + sizes->currentText().toStdString(); };
    EXPECT_EQ(shownLook(), "Arial 10") << "at start";
    // What the dialog's boxes show when it opens, then a word typed and OK.
    std::string opened;
    QTimer driver;
    driver.setInterval(50);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* text = qobject_cast<TDlgRTFText*>(modal);
        auto* table = qobject_cast<TRTFTableDlg*>(modal);
        if (!opened.empty() || (!text && !(table && table->Editor))) return;
        const TQDXTBFontComboBox& font = text ? *text->cbFont : *table->cbFont;
        const QComboBox& size = text ? *static_cast<QComboBox*>(text->cbSize) : *table->cbSize;
        opened = ShownFontName(font).toStdString() + " " + size.currentText().toStdString();
        QWidget* editor = text ? static_cast<QWidget*>(text->rtf) : table->Editor;
        for (const QChar ch : QStringLiteral("Preis")) {
            QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QCoreApplication::sendEvent(editor, &key);
        }
        QTimer::singleShot(0, text ? text->BtnOK : table->BtnOK, &QPushButton::click);
    });
    driver.start();
    const struct {
        const char* tool;
        const char* look;  // chosen in the tool bar with nothing selected; none: the start's
        const char* opens;
    } cases[] = {
        {"cmdRTF", nullptr, "Arial 12"},
        {"cmdRTFTabelle", nullptr, "Arial 10"},
        {"cmdRTF", "Courier New 14", "Arial 12"},
        {"cmdRTFTabelle", "Courier New 14", "Arial 10"},
    };
    double y = 5;
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.tool) + (k.look ? std::string(" in ") + k.look : std::string()));
        d.DeselectAll();
        ReturnToLoop();
        if (k.look) {
            names->SetFontName(QStringLiteral("Courier New"));
            sizes->setCurrentText(QStringLiteral("14"));
        }
        opened.clear();
        master->Button(k.tool)->click();
        Drag(c, At(c, 5, y), At(c, 60, y + 8));
        y += 10;
        ReturnToLoop();
        EXPECT_EQ(opened, k.opens) << "the dialog opens in its own look";
        ASSERT_EQ(d.SelectedCount(), 1);
        EXPECT_EQ(shownLook(), k.opens) << "the new figure selected";
    }
    driver.stop();
    // The last table selected again after the tool bar was set otherwise.
    d.DeselectAll();
    ReturnToLoop();
    names->SetFontName(QStringLiteral("Courier New"));
    sizes->setCurrentText(QStringLiteral("14"));
    d.SelectFigure(d.FigureCount() - 1);
    ReturnToLoop();
    EXPECT_EQ(shownLook(), "Arial 10");
}

// The tool bar's font and size boxes show what the selected figures' texts
// share, each empty where they hold several (within one rich text, a table
// or across figures), and the look the next figure takes once nothing is
// selected; a size chosen from the empty box gives every selected text that
// size, as one command.
TEST_F(EditingTest, TheToolBarsFontAndSizeBoxesAreEmptyWhereTheSelectedTextsDiffer) {
    TChild& c = OpenDocument();
    TEinzelEtikett& d = *c.CurrentDesign();
    auto* names = master->findChild<TQDXTBFontComboBox*>(QStringLiteral("cbFontName"));
    auto* sizes = master->findChild<QComboBox*>(QStringLiteral("cbFontSize"));
    const auto shownLook = [&] { return ShownFontName(*names).toStdString() + "/" + sizes->currentText().toStdString(); };
    const auto oneLook = [](const char* font, int halfPoints) {
        return std::string("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 ") + font + ";}}\\pard\\f0\\fs" +
               std::to_string(halfPoints) + " Zeile\\par}";
    };
    const auto place = [&](std::unique_ptr<TRechteck> figure) {
        figure->SetCenterX(30 + 10 * d.FigureCount());
        figure->SetCenterY(30);
        figure->SetWidth(30);
        figure->SetHeight(15);
        d.AddFigure(std::move(figure), false);
        return d.FigureCount() - 1;
    };
    const auto richText = [&](const std::string& rtf) {
        auto text = std::make_unique<TRTFText>(&c);
        text->SetRTF(rtf);
        return place(std::move(text));
    };
    // Line 1 in Liberation Serif 16, line 2 in Arial 12.
    const int twoLooks = richText("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}{\\f1\\fswiss Arial;}}"
                                  "\\pard\\f0\\fs32 Erste Zeile\\par\\f1\\fs24 Zweite Zeile\\par}");
    const int arial16 = richText(oneLook("Arial", 32));
    const int arial12 = richText(oneLook("Arial", 24));
    auto plain = std::make_unique<TText>(&c);
    plain->Font.SetName("Times New Roman");
    plain->Font.SetSize(12);
    const int times12 = place(std::move(plain));
    auto table = std::make_unique<TRTFTabelle>(&c);
    table->TableData->SetColCount(2);
    table->TableData->SetRowCount(1);
    table->TableData->SetCellText(0, 0, oneLook("Arial", 20));
    table->TableData->SetCellText(1, 0, oneLook("Arial", 32));
    table->TableData->UpdateCellDrawers();
    const int tableOf10And16 = place(std::move(table));
    auto counter = std::make_unique<TZaehlerfeld>(&c);
    const int counter12 = place(std::move(counter));
    // Arial left out of the font list, as on a system that draws it with a
    // stand-in: its name shows as the box's text all the same.
    const auto installed = TQDXTBFontComboBox::InstalledFamilies;
    const auto listAgain = qScopeGuard([&] {
        TQDXTBFontComboBox::InstalledFamilies = installed;
        names->Refill();
    });
    TQDXTBFontComboBox::InstalledFamilies = [installed] {
        QStringList families = installed();
        families.removeIf([](const QString& f) { return f.startsWith(QLatin1String("Arial"), Qt::CaseInsensitive); });
        return families;
    };
    ReturnToLoop();
    ASSERT_EQ(shownLook(), "Arial/10") << "nothing selected at start";
    names->Refill();

    const struct {
        const char* name;
        std::vector<int> selected;
        const char* look;
    } cases[] = {
        {"a text of two fonts and sizes", {twoLooks}, "/"},
        {"a text of one look", {arial16}, "Arial/16"},
        {"two texts of one font in two sizes", {arial16, arial12}, "Arial/"},
        {"a rich and a plain text of one size", {arial12, times12}, "/12"},
        {"a table of two sizes", {tableOf10And16}, "Arial/"},
        {"a counter and a text of its look", {counter12, arial12}, "Arial/12"},
        {"nothing", {}, "Arial/10"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        d.DeselectAll();
        for (const int index : k.selected) d.SelectFigure(index);
        ReturnToLoop();
        EXPECT_EQ(shownLook(), k.look);
        // The font shows as text to select and copy, never as a grey stand-in.
        EXPECT_EQ(names->lineEdit()->text(), ShownFontName(*names));
        EXPECT_EQ(names->lineEdit()->placeholderText(), QString());
        EXPECT_EQ(names->placeholderText(), QString());
        if (k.selected == std::vector<int>{arial12, times12}) SaveScreenshot(*master, QStringLiteral("toolbar-two-fonts"), true);
        if (k.selected == std::vector<int>{arial16}) SaveScreenshot(*master, QStringLiteral("toolbar-arial-unlisted"), true);
    }
    // 14 chosen from the empty size box of two texts: both take it, one undo step.
    d.DeselectAll();
    d.SelectFigure(arial16);
    d.SelectFigure(arial12);
    ReturnToLoop();
    ASSERT_EQ(shownLook(), "Arial/");
    const int32_t steps = d.UndoCount();
    sizes->setCurrentIndex(sizes->findText(QStringLiteral("14")));
    master->cbFontSizeClick();
    ReturnToLoop();
    EXPECT_EQ(shownLook(), "Arial/14");
    EXPECT_EQ(d.UndoCount(), steps + 1);
    for (const int index : {arial16, arial12}) {
        TFont font;
        ASSERT_TRUE(d.GetFigure(index)->GetFont(font));
        EXPECT_EQ(font.Size(), 14) << index;
    }
    SaveScreenshot(*master, QStringLiteral("toolbar-two-sizes-set"), true);
}

// OK in the text, circle text or table dialog without an edit changes
// nothing: the figure keeps its text byte for byte (a hand-made text that
// names no size too), no undo step is added and the document stays
// unchanged; a letter typed is a change, with its step.
TEST_F(EditingTest, OkWithoutAnEditLeavesTheFigureTheUndoStepsAndTheDocumentAsTheyWere) {
    const FigureDialogsScope figureDialogs;
    TChild& c = OpenDocument();
    TEinzelEtikett& d = *c.CurrentDesign();
    const std::string handMade = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard Kunde 4711\\par}";
    const auto place = [&](std::unique_ptr<TRechteck> figure) -> TFigure& {
        figure->SetCenterX(50);
        figure->SetCenterY(30);
        figure->SetWidth(40);
        figure->SetHeight(40);
        return *d.AddFigure(std::move(figure), false);
    };
    const auto text = [&](auto figure, const std::string& rtf) -> TFigure& {
        figure->SetRTF(rtf);
        return place(std::move(figure));
    };
    const auto table = [&]() -> TFigure& {
        auto figure = std::make_unique<TRTFTabelle>(&c);
        figure->TableData->SetCellText(1, 1, handMade);
        figure->TableData->UpdateCellDrawers();
        return place(std::move(figure));
    };
    bool typeALetter = false;
    QTimer driver;
    driver.setInterval(50);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        auto* tableDialog = qobject_cast<TRTFTableDlg*>(dialog);
        if (tableDialog && !tableDialog->Editor) return;
        if (typeALetter) {
            QWidget* editor = tableDialog ? tableDialog->Editor : dialog->findChild<QWidget*>(QStringLiteral("rtf"));
            QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("X"));
            QCoreApplication::sendEvent(editor, &key);
        }
        QTimer::singleShot(0, dialog->findChild<QPushButton*>(QStringLiteral("BtnOK")), &QPushButton::click);
    });
    driver.start();
    const struct {
        const char* name;
        std::function<TFigure&()> make;
        bool typed;
    } cases[] = {
        {"a hand-made text", [&]() -> TFigure& { return text(std::make_unique<TRTFText>(&c), handMade); }, false},
        {"a text our editor wrote", [&]() -> TFigure& {
             TFigure& written = text(std::make_unique<TRTFText>(&c), handMade);
             written.SetFontSize(14);
             return written;
         }, false},
        {"a circle text", [&]() -> TFigure& { return text(std::make_unique<TRotateRTFText>(&c), handMade); }, false},
        {"a table", table, false},
        {"a text with a letter typed", [&]() -> TFigure& { return text(std::make_unique<TRTFText>(&c), handMade); }, true},
        {"a table with a letter typed", table, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        d.DeselectAll();
        TFigure& figure = k.make();
        d.SelectFigure(d.IndexOf(&figure));
        ReturnToLoop();
        TMemoryStream before;
        figure.SaveToStream(before);
        const int32_t steps = d.UndoCount();
        c.SetModified(false);
        typeALetter = k.typed;
        if (dynamic_cast<TRTFTabelle*>(&figure)) {
            d.EditProperties();
        } else {
            d.EditSelectedText();
        }
        TMemoryStream after;
        figure.SaveToStream(after);
        EXPECT_EQ(after.Bytes() != before.Bytes(), k.typed);
        EXPECT_EQ(d.UndoCount(), steps + (k.typed ? 1 : 0));
        EXPECT_EQ(c.IsModified(), k.typed);
    }
    driver.stop();
}
