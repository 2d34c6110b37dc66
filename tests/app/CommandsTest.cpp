// The commands of the main window's menus and tool bars and of the document
// window: the undo caption, the font size box, the colour buttons and the
// colour strip, the stacking order, ring centring, the states of the tools
// for a selection, the label-type change, the context menu, the window
// arrangement and printing through the print engine.
#include "MasterFixture.h"

#include "app/Child.h"
#include "app/ChildPrintSource.h"
#include "app/FontSizeText.h"
#include "app/MMWindow.h"
#include "app/SpeedButton.h"
#include "app/ToolbarDefaults.h"
#include "controls/ColorToolbar.h"
#include "controls/QDXTBComboBox.h"
#include "controls/ZRColorPopupButton.h"

#include "../support/DialogsScope.h"
#include "../support/TypeAndReturn.h"
#include "../support/Screenshot.h"
#include "../support/SheetGrid.h"
#include "design/DesignDialogs.h"
#include "design/EinzelEtikett.h"
#include "document/Etikett.h"
#include "figures/Bild32.h"
#include "figures/Figure.h"
#include "figures/Rasten.h"
#include "figures/FigureDialogs.h"
#include "figures/RTFText.h"
#include "figures/Rechteck.h"
#include "foundation/FillData.h"
#include "platform/imaging/Dib.h"
#include "printing/EtikettPrinter.h"
#include "printing/PrintDocumentFakes.h"
#include "printing/PrintSource.h"
#include "printing/PrintUi.h"

#include <QtCore/QAbstractEventDispatcher>
#include <QtCore/QDir>
#include <QtGui/QImage>
#include <QtGui/QMouseEvent>
#include <QtTest/QTest>

#include <QtGui/QAction>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolTip>

#include <functional>

namespace {

constexpr gdi::Color kYellow = gdi::Rgb(0xFF, 0xE0, 0x80);
constexpr gdi::Color kRed = gdi::Rgb(0xFF, 0, 0);

// A sheet of columns x rows labels; the article names the sheet's outline.
void MakeSheet(TEtikett& sheet, int32_t columns, int32_t rows, const char* article = "Test") {
    sheet.SetDefaults();
    sheet.SetName(article);
    sheet.SetArtikel(article);
    const bool single = columns * rows == 1;
    SetGrid(sheet, columns, rows, single ? 210 : 60, single ? 297 : 40, 0, 0, 0, 0);
}

TRechteck& AddRectangle(TEinzelEtikett& design, double x, double y) {
    TRechteck& figure = AddFilledFigure<TRechteck>(design, x, y, 20, 10, kYellow);
    figure.SetPenColor(0);
    return figure;
}

class CommandsTest : public MasterPrintTest {
protected:
    void SetUp() override {
        MasterPrintTest::SetUp();
        savedLabelType_ = TChild::LabelTypeDialog;
        savedPrint_ = TChild::PrintCommand;
    }
    void TearDown() override {
        TChild::LabelTypeDialog = savedLabelType_;
        TChild::PrintCommand = savedPrint_;
        MasterPrintTest::TearDown();
    }
    // A rich text of 60 x 20 mm at (40, 30) in the document, selected.
    TRTFText& AddSelectedText(TChild& c, const std::string& rtf) {
        TEinzelEtikett& d = *c.CurrentDesign();
        auto text = std::make_unique<TRTFText>(&c);
        text->SetCenterX(40);
        text->SetCenterY(30);
        text->SetWidth(60);
        text->SetHeight(20);
        text->SetRTF(rtf);
        TRTFText& figure = static_cast<TRTFText&>(*d.AddFigure(std::move(text), false));
        d.SelectFigure(d.IndexOf(&figure));
        ReturnToLoop();
        return figure;
    }
    // The document with two rectangles, the first selected.
    TChild& DocumentWithSelection() {
        TChild& c = OpenShownDocument();
        TEinzelEtikett& d = *c.CurrentDesign();
        AddRectangle(d, 20, 15);
        AddRectangle(d, 30, 25);
        d.SelectFigure(0);
        return c;
    }
    TRechteck& Rect(TChild& c, int32_t index) { return static_cast<TRechteck&>(*c.CurrentDesign()->GetFigure(index)); }
    QAction* Item(const char* name) { return master->MenuItem(name); }
    bool Enabled(const char* name) {
        if (QAction* item = master->MenuItem(name)) return item->isEnabled();
        return master->Control(name)->isEnabled();
    }

private:
    DialogsScope dialogs_;
    decltype(TChild::LabelTypeDialog) savedLabelType_;
    decltype(TChild::PrintCommand) savedPrint_;
};

TEST(FontSizeText, WholeNumbersWithinTheDrawableSizesElseTheFallback) {
    const struct {
        const char* text;
        int32_t size;
    } cases[] = {
        {"12", 12}, {" 14 ", 14}, {"12a", 8}, {"", 8}, {"1,5", 8}, {"0", 1}, {"-5", 1}, {"99999", 1638}, {"1638", 1638},
    };
    for (const auto& c : cases) EXPECT_EQ(FontSizeFromText(QString::fromLatin1(c.text)), c.size) << c.text;
}

TEST_F(CommandsTest, TheUndoItemNamesTheNewestStepAndUndoesIt) {
    TChild& c = OpenShownDocument();
    QAction* undo = Item("mnuRueckgaengig");
    auto openEditMenu = [&] { emit master->findChild<QMenu*>(QStringLiteral("mnuBearbeiten"))->aboutToShow(); };
    openEditMenu();
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_EQ(undo->text(), QStringLiteral("Rückgängig"));

    TEinzelEtikett& d = *c.CurrentDesign();
    AddRectangle(d, 20, 15);
    d.SelectFigure(0);
    openEditMenu();
    const QString added = undo->text();
    master->QDXColorToolbar1SelectColor(2, static_cast<int32_t>(kRed));
    EXPECT_EQ(Rect(c, 0).Fill->Color(), kRed);
    openEditMenu();
    EXPECT_TRUE(undo->isEnabled());
    const QString caption = d.GetUndoCaption();
    EXPECT_FALSE(caption.isEmpty());
    EXPECT_EQ(undo->text(), QStringLiteral("Rückgängig - ") + caption);
    EXPECT_NE(undo->text(), added);

    undo->trigger();
    EXPECT_EQ(Rect(c, 0).Fill->Color(), kYellow);
    openEditMenu();
    EXPECT_EQ(undo->text(), added);
}

TEST_F(CommandsTest, TheColourStripColoursByItsKind) {
    const struct {
        int kind;
        int32_t color;
        bool pen;
        bool fill;
    } cases[] = {
        {1, static_cast<int32_t>(kRed), true, false},  // right button: outline
        {2, static_cast<int32_t>(kRed), false, true},  // left button: fill
        {3, static_cast<int32_t>(kRed), false, false}, // text colour: a rectangle has none
        {0, static_cast<int32_t>(kRed), false, false},
        {4, static_cast<int32_t>(kRed), false, false},
        {2, -1, false, true},  // the no-colour cell removes the fill
    };
    TChild& c = DocumentWithSelection();
    for (const auto& k : cases) {
        TRechteck& r = Rect(c, 0);
        r.SetPenColor(0);
        r.SetFillColor(kYellow);
        master->QDXColorToolbar1SelectColor(k.kind, k.color);
        EXPECT_EQ(r.PenColor == kRed, k.pen) << k.kind;
        EXPECT_EQ(r.Fill->Color() != kYellow || r.Fill->Kind() != fkColor, k.fill) << k.kind;
        EXPECT_EQ(Rect(c, 1).Fill->Color(), kYellow) << "unselected figure, kind " << k.kind;
    }
    EXPECT_EQ(Rect(c, 0).Fill->Kind(), fkNone);
}

TEST_F(CommandsTest, TheColourButtonsCommandRows) {
    TChild& c = DocumentWithSelection();
    TRechteck& r = Rect(c, 0);
    std::vector<bool> fillAsked;
    bool fillAnswer = true;
    DesignDialogs().EditFill = [&](TFillData& fill, bool gradientFirst) {
        fillAsked.push_back(gradientFirst);
        fill.SetKind(fkColor);
        fill.SetColor(kRed);
        return fillAnswer;
    };
    int colorsAsked = 0;
    DesignDialogs().PickColor = [&](gdi::Color& color) {
        ++colorsAsked;
        color = gdi::Rgb(0, 0, 0xFF);
        return true;
    };

    // "- ohne -": no outline, no fill.
    master->colpopPenMenuBtnClick(kBtnNoColor);
    EXPECT_EQ(r.PenStyle, kPenClear);
    master->colpopBrushMenuBtnClick(kBtnNoColor);
    EXPECT_EQ(r.Fill->Kind(), fkNone);

    // "andere Farbe..." and "Farbverlauf..." open the fill dialog on its page;
    // cancelling it changes nothing.
    fillAnswer = false;
    master->colpopBrushMenuBtnClick(kBtnOtherColor);
    EXPECT_EQ(r.Fill->Kind(), fkNone);
    fillAnswer = true;
    master->colpopBrushMenuBtnClick(kBtnGradient);
    master->colpopBrushMenuBtnClick(kBtnOtherColor);
    EXPECT_EQ(fillAsked, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(r.Fill->Kind(), fkColor);
    EXPECT_EQ(r.Fill->Color(), kRed);
    EXPECT_EQ(master->BrushColor(), static_cast<int32_t>(kRed));

    // The text colour's "andere Farbe..." takes the dialog's colour onto the button.
    master->colpopFontMenuBtnClick(kBtnOtherColor);
    EXPECT_EQ(colorsAsked, 1);
    EXPECT_EQ(master->FontColor(), static_cast<int32_t>(gdi::Rgb(0, 0, 0xFF)));
    master->colpopFontMenuBtnClick(kBtnNoColor);
    EXPECT_EQ(colorsAsked, 1);
}

TEST_F(CommandsTest, TheAlignmentDatabaseFontSizeAndGridStepItems) {
    TChild& c = DocumentWithSelection();
    std::vector<int32_t> asked;
    DesignDialogs().AlignElements = [&](int32_t&, int32_t selected) {
        asked.push_back(selected);
        return false;
    };
    ReturnToLoop();
    Item("mnuAusrichten")->trigger();
    c.CurrentDesign()->SelectFigure(1);
    ReturnToLoop();
    Item("mnuAusrichten")->trigger();
    c.CurrentDesign()->DeselectAll();
    ReturnToLoop();
    EXPECT_FALSE(Item("mnuAusrichten")->isEnabled());
    c.mnuElementeAusrichtenClick();
    EXPECT_EQ(asked, (std::vector<int32_t>{1, 2}));

    auto openDatabaseMenu = [&] { emit master->findChild<QMenu*>(QStringLiteral("mnuDatenbank"))->aboutToShow(); };
    openDatabaseMenu();
    EXPECT_TRUE(Item("mnuDatenbankOeffnen")->isEnabled());
    EXPECT_FALSE(Item("mnuDatenbankSchliessen")->isEnabled());
    EXPECT_FALSE(Item("mnuDatenFiltern")->isEnabled());

    // The size box's typed text as the size command reads it.
    auto* sizes = master->findChild<QComboBox*>(QStringLiteral("cbFontSize"));
    sizes->setEditText(QStringLiteral("12a"));
    EXPECT_EQ(ReadToolbarDefaults(master.get()).FontSize, 8);
    sizes->setEditText(QStringLiteral("14"));
    EXPECT_EQ(ReadToolbarDefaults(master.get()).FontSize, 14);

    // A grid step of 0 stands for 0.1 mm, on the button too.
    master->RastenBtnGWChange(0);
    EXPECT_DOUBLE_EQ(master->GitterWeite(), 0.1);
    EXPECT_DOUBLE_EQ(GetGridX(), 0.1);
    master->RastenBtnGWChange(2.5);
    EXPECT_DOUBLE_EQ(GetGridX(), 2.5);
    master->RastenBtnGWChange(-1);
    EXPECT_DOUBLE_EQ(master->GitterWeite(), 2.5);
}

TEST_F(CommandsTest, ZoomButtonsStopAtTheViewsLimits) {
    TChild& c = OpenShownDocument();
    for (int i = 0; i < 40; ++i) master->Button("cmdZoomIn")->click();
    EXPECT_FLOAT_EQ(c.MMWin().GetZoom(), TMMWindow::kMaxZoom);
    for (int i = 0; i < 40; ++i) master->Button("cmdZoomOut")->click();
    EXPECT_FLOAT_EQ(c.MMWin().GetZoom(), TMMWindow::kMinZoom);
}

TEST_F(CommandsTest, EveryStackingCommandMarksTheDocumentModified) {
    using Command = void (TChild::*)();
    const struct {
        const char* name;
        Command command;
        int selectedFrom;
        int selectedTo;
    } cases[] = {
        {"one forward", &TChild::mnuEinsNachVorneClick, 0, 1},
        {"to the front", &TChild::mnuNachVorneClick, 0, 2},
        {"one backward", &TChild::mnuEinsNachHintenClick, 2, 1},
        {"to the back", &TChild::mnuNachHintenClick, 2, 0},
    };
    for (const auto& k : cases) {
        TChild& c = OpenShownDocument();
        TEinzelEtikett& d = *c.CurrentDesign();
        for (int i = 0; i < 3; ++i) AddRectangle(d, 10 + 10 * i, 20);
        TFigure* chosen = d.GetFigure(k.selectedFrom);
        d.SelectFigure(k.selectedFrom);
        c.SetModified(false);
        (c.*k.command)();
        EXPECT_TRUE(c.IsModified()) << k.name;
        EXPECT_EQ(d.GetFigure(k.selectedTo), chosen) << k.name;
        c.SetModified(false);
        master->MenuItem("mnuSchliessen")->trigger();
        ReturnToLoop();
    }
}

TEST_F(CommandsTest, RingCentringOnCdSheets) {
    const struct {
        const char* article;
        int ring;
        double x;
        double y;
    } cases[] = {
        {"QN-2052", 2, 147.5, 142},
        {"QN-2052", 1, 62.5, 62.5},
        {"KROXARING", 3, 105, 222.5},
        {"KROXARING", 2, 40, 30},  // no middle ring: unchanged
        {"Test", 1, 40, 30},       // no rings at all
    };
    for (const auto& k : cases) {
        TEtikett sheet;
        MakeSheet(sheet, 1, 1, k.article);
        TChild& c = OpenShownDocument(&sheet);
        TEinzelEtikett& d = *c.CurrentDesign();
        TFigure& f = AddRectangle(d, 40, 30);
        d.SelectFigure(0);
        c.CenterSelectionOnRing(k.ring);
        EXPECT_NEAR(f.CenterX, k.x, 0.01) << k.article << " ring " << k.ring;
        EXPECT_NEAR(f.CenterY, k.y, 0.01) << k.article << " ring " << k.ring;

        // The context menu offers exactly the rings of the article.
        c.PrepareContextMenu(2);
        const bool rings = std::string(k.article) != "Test";
        EXPECT_EQ(c.PopupItem("mnuZentrierenHaupt")->isVisible(), rings) << k.article;
        if (rings) {
            EXPECT_EQ(c.PopupItem("mnuZentrierenMitte")->isVisible(), std::string(k.article) == "QN-2052") << k.article;
        }
        c.SetModified(false);
        master->MenuItem("mnuSchliessen")->trigger();
        ReturnToLoop();
    }
}

TEST_F(CommandsTest, TheToolsFollowTheSelection) {
    TChild& c = OpenShownDocument();
    TEinzelEtikett& d = *c.CurrentDesign();
    AddRectangle(d, 20, 15);
    d.ClearUndo();
    struct Expect {
        bool cut, layers, group, ungroup, sizeDialog, selectAll;
    };
    auto check = [&](const char* what, Expect e) {
        c.UpdateFrameControls();
        EXPECT_EQ(Enabled("cmdAusschneiden"), e.cut) << what;
        EXPECT_EQ(Enabled("mnuKopieren"), e.cut) << what;
        EXPECT_EQ(Enabled("mnuLoeschen"), e.cut) << what;
        for (const char* name : {"cmdEinsNachVorn", "cmdGanzNachHinten", "mnuEinsNachVorne", "mnuNachHinten"})
            EXPECT_EQ(Enabled(name), e.layers) << what << " " << name;
        EXPECT_EQ(Enabled("mnuGruppieren"), e.group) << what;
        EXPECT_EQ(Enabled("mnuUnGroup"), e.ungroup) << what;
        EXPECT_EQ(Enabled("mnuFormatGroesse"), e.sizeDialog) << what;
        EXPECT_EQ(Enabled("mnuAllesAuswaehlen"), e.selectAll) << what;
        EXPECT_TRUE(Enabled("mnuNeuZeichnen")) << what;
        EXPECT_TRUE(Enabled("cmdDrucken")) << what;
    };
    check("one figure, not selected", {false, false, false, false, false, true});
    EXPECT_FALSE(Enabled("cmdZurueck"));
    d.SelectFigure(0);
    check("the only figure selected", {true, false, false, false, true, true});
    AddRectangle(d, 40, 25);
    check("one of two selected", {true, true, false, false, true, true});
    d.SelectFigure(1);
    check("two selected", {true, true, true, false, false, true});
    d.GroupSelection();
    check("one group selected", {true, false, false, true, true, true});
    AddRectangle(d, 50, 30);
    d.SelectFigure(1);
    check("a group and another figure", {true, true, true, false, false, true});
    EXPECT_TRUE(Enabled("cmdZurueck"));
    EXPECT_EQ(Enabled("mnuRueckgaengig"), d.UndoCount() > 0);
}

TEST_F(CommandsTest, ALabelTypeWithTooFewLabelsForTheDesignsIsRefused) {
    TEtikett start;
    MakeSheet(start, 3, 1);
    TChild& c = OpenShownDocument(&start);
    c.cmdEtiPlusClick(true);
    c.cmdEtiPlusClick(true);
    ASSERT_EQ(c.DesignCount(), 3);
    AddRectangle(*c.CurrentDesign(), 80, 20);  // partly outside the 60 mm label
    const struct {
        int32_t columns;
        int32_t rows;
        bool taken;
    } cases[] = {{2, 1, false}, {1, 1, false}, {2, 2, true}};
    for (const auto& k : cases) {
        TEtikett chosen;
        MakeSheet(chosen, k.columns, k.rows);
        chosen.SetName("Neu");
        TChild::LabelTypeDialog = [&](const TEtikett&, QWidget*) {
            auto copy = std::make_unique<TEtikett>();
            copy->Assign(chosen);
            return copy;
        };
        messages.clear();
        c.SetModified(false);
        c.ChooseLabelType();
        EXPECT_EQ(c.Sheet().Columns * c.Sheet().Rows, k.taken ? k.columns * k.rows : 3) << k.columns << "x" << k.rows;
        EXPECT_EQ(c.DesignCount(), 3);
        EXPECT_EQ(c.IsModified(), k.taken);
        if (k.taken) {
            EXPECT_TRUE(messages.empty());
            EXPECT_TRUE(c.EtiPlusButton().isEnabled());  // room for a fourth design
            // The view shows the whole label and the figure beyond its edge.
            const TScaleCanvas& s = c.MMWin().WindowCanvas();
            const QRect view = c.MMWin().rect();
            EXPECT_GE(s.MMToPixelX(0), view.left() - 1);
            EXPECT_LE(s.MMToPixelX(90), view.right() + 1);
        } else {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].text, LocalizedText("IDS_CHILDMSG3"));
        }
    }
    // Cancelling the dialog changes nothing.
    TChild::LabelTypeDialog = [](const TEtikett&, QWidget*) { return std::unique_ptr<TEtikett>(); };
    c.SetModified(false);
    c.ChooseLabelType();
    EXPECT_FALSE(c.IsModified());
}

TEST_F(CommandsTest, TheContextMenuShowsWhatTheClickOffers) {
    TChild& c = DocumentWithSelection();
    c.PrepareContextMenu(0);
    for (const char* name : {"mnuGroesse", "mnuPinsel", "mnu90Clockwise", "mnuFilterHKIG", "mnuZentrierenHaupt"})
        EXPECT_FALSE(c.PopupItem(name)->isVisible()) << name;
    EXPECT_TRUE(c.PopupItem("mnuZoom")->isVisible());
    c.PrepareContextMenu(2);
    for (const char* name : {"mnuGroesse", "mnuStiftfarbe", "mnuPinsel", "mnu90Clockwise"})
        EXPECT_TRUE(c.PopupItem(name)->isVisible()) << name;
    // A rectangle has no text, field or picture to edit.
    for (const char* name : {"mnuText", "mnuFont", "mnuFeld", "mnuFilterHKIG", "mnuGitterfarbe", "mnuZwZentrieren"})
        EXPECT_FALSE(c.PopupItem(name)->isVisible()) << name;

    // Rotating from the menu turns the selected figure.
    TRechteck& r = Rect(c, 0);
    ASSERT_EQ(r.Angle, 0);
    c.PopupItem("mnu90Clockwise")->trigger();
    EXPECT_DOUBLE_EQ(r.Angle, 90);
    EXPECT_DOUBLE_EQ(r.Width, 20);
    EXPECT_DOUBLE_EQ(r.Height, 10);
    EXPECT_NE(c.CurrentDesign()->UndoCount(), 0);
}

TEST_F(CommandsTest, TilingAndCascadingArrangeTheDocuments) {
    OpenShownDocument();
    OpenShownDocument();
    auto* area = master->findChild<QMdiArea*>();
    const QList<QMdiSubWindow*> windows = area->subWindowList();
    ASSERT_EQ(windows.size(), 2);
    const QRect room = area->viewport()->rect();
    Item("mnuUebereinander")->trigger();
    EXPECT_EQ(windows[0]->geometry(), QRect(room.left(), room.top(), room.width(), room.height() / 2));
    EXPECT_EQ(windows[1]->geometry().top(), windows[0]->geometry().bottom() + 1);
    EXPECT_EQ(windows[1]->geometry().bottom(), room.bottom());
    Item("mnuNebeneinander")->trigger();
    EXPECT_EQ(windows[0]->geometry(), QRect(room.left(), room.top(), room.width() / 2, room.height()));
    EXPECT_EQ(windows[1]->geometry().right(), room.right());
    Item("mnuUeberlappend")->trigger();
    EXPECT_EQ(windows[0]->geometry(), QRect(room.topLeft(), QSize(room.width() * 3 / 4, room.height() * 3 / 4)));
    const QPoint step = windows[1]->pos() - windows[0]->pos();
    EXPECT_GT(step.x(), 0);
    EXPECT_EQ(step.x(), step.y());
    EXPECT_EQ(windows[1]->size(), windows[0]->size());

    // The main window's title names the current document in every
    // arrangement, as Qt names a maximised one, and only the program without one.
    const auto title = [this] {
        ReturnToLoop();
        return master->windowTitle();
    };
    const auto named = [](const QMdiSubWindow* sub) {
        return QStringLiteral("Kroxa Zorbit-Software - [%1]").arg(sub->windowTitle());
    };
    for (const char* item : {"mnuNebeneinander", "mnuUebereinander", "mnuUeberlappend"}) {
        SCOPED_TRACE(item);
        area->setActiveSubWindow(windows[1]);
        Item(item)->trigger();
        EXPECT_EQ(title(), named(windows[1]));
        area->setActiveSubWindow(windows[0]);
        EXPECT_EQ(title(), named(windows[0]));
    }
    windows[0]->showMaximized();
    EXPECT_EQ(title(), named(windows[0]));
    windows[0]->showNormal();
    EXPECT_EQ(title(), named(windows[0]));

    // Without documents the arrangement items are disabled.
    for (QMdiSubWindow* sub : windows) static_cast<TChild*>(sub->widget())->SetModified(false);
    area->closeAllSubWindows();
    EXPECT_EQ(title(), QStringLiteral("Kroxa Zorbit-Software"));
    emit master->findChild<QMenu*>(QStringLiteral("mnuFenster"))->aboutToShow();
    EXPECT_FALSE(Item("mnuUebereinander")->isEnabled());
}

// Symbole anordnen lines the minimised windows up in rows from the bottom
// left, each row as full as the area allows and no icon past its edge,
// whatever the width of the frame.
TEST_F(CommandsTest, ArrangedIconsFillRowsFromTheBottomAndStayInTheArea) {
    for (int i = 0; i < 6; ++i) OpenShownDocument();
    QMdiArea& area = *master->MdiArea();
    Item("mnuNebeneinander")->trigger();  // none maximised
    for (QMdiSubWindow* sub : area.subWindowList()) {
        sub->showMinimized();
        ReturnToLoop();
    }
    for (int width = 700; width <= 1100; width += 25) {
        SCOPED_TRACE(width);
        master->resize(width, 700);
        ReturnToLoop();
        Item("mnuSymboleanordnen")->trigger();
        const QRect room = area.viewport()->rect();
        const QList<QMdiSubWindow*> icons = area.subWindowList();
        ASSERT_TRUE(icons.first()->isMinimized());
        EXPECT_EQ(icons.first()->geometry().bottomLeft(), room.bottomLeft());
        for (qsizetype i = 0; i < icons.size(); ++i) {
            const QRect icon = icons[i]->geometry();
            EXPECT_TRUE(room.contains(icon)) << i;
            if (i == 0) continue;
            const QRect before = icons[i - 1]->geometry();
            if (icon.top() == before.top()) {
                EXPECT_EQ(icon.left(), before.right() + 1) << i;
            } else {  // a new row above, begun only when the last one was full
                EXPECT_EQ(icon.bottom(), before.top() - 1) << i;
                EXPECT_EQ(icon.left(), room.left()) << i;
                EXPECT_GT(before.right() + 1 + icon.width(), room.right() + 1) << i;
            }
        }
    }
    for (QMdiSubWindow* sub : area.subWindowList()) static_cast<TChild*>(sub->widget())->SetModified(false);
}

// Windows minimised out of a tiling or cascade stand under the windows
// still arranged once those are worked in; Symbole anordnen lines them up
// at the bottom and gives the arranged windows the room above them, so
// that every icon is in view.
TEST_F(CommandsTest, ArrangedIconsAreInViewOfTheWindowsArrangedAboveThem) {
    for (int i = 0; i < 3; ++i) OpenShownDocument();
    QMdiArea& area = *master->MdiArea();
    const QList<QMdiSubWindow*> windows = area.subWindowList();
    // The sub-window whose pixels show at a point of the area.
    const auto shownAt = [&area](QPoint p) -> QMdiSubWindow* {
        for (QWidget* w = area.viewport()->childAt(p); w; w = w->parentWidget())
            if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) return sub;
        return nullptr;
    };
    // Each with the window left that reaches down to the icons' place.
    for (const auto& [arrangement, kept] : {std::pair{"mnuNebeneinander", 0}, std::pair{"mnuUebereinander", 2},
                                            std::pair{"mnuUeberlappend", 2}}) {
        SCOPED_TRACE(arrangement);
        for (QMdiSubWindow* sub : windows) sub->showNormal();
        ReturnToLoop();
        Item(arrangement)->trigger();
        ReturnToLoop();
        QList<QMdiSubWindow*> icons = windows;
        QMdiSubWindow* left = icons.takeAt(kept);
        for (QMdiSubWindow* sub : icons) {
            sub->showMinimized();
            ReturnToLoop();
        }
        // Working in the window left brings it to the top.
        area.setActiveSubWindow(left);
        ReturnToLoop();
        Item("mnuSymboleanordnen")->trigger();
        ReturnToLoop();
        const QRect room = area.viewport()->rect();
        int iconsTop = room.bottom() + 1;
        for (QMdiSubWindow* icon : icons) {
            ASSERT_TRUE(icon->isMinimized());
            // Its middle and (inside the rounded frame of some styles) its corners.
            const QRect inner = icon->geometry().adjusted(4, 4, -4, -4);
            for (const QPoint p : {inner.center(), inner.topLeft(), inner.bottomRight()})
                EXPECT_EQ(shownAt(p), icon) << icon->windowTitle().toStdString() << " at " << p.x() << "," << p.y();
            iconsTop = std::min(iconsTop, icon->geometry().top());
        }
        // The window left has the room above the icons as arranged.
        EXPECT_LT(left->geometry().bottom(), iconsTop);
        if (std::string(arrangement) != "mnuUeberlappend")
            EXPECT_EQ(left->geometry(), QRect(room.left(), room.top(), room.width(), iconsTop - room.top()));
        EXPECT_EQ(area.activeSubWindow(), left);
    }
    for (QMdiSubWindow* sub : windows) static_cast<TChild*>(sub->widget())->SetModified(false);
}

TEST(CascadeRects, StepDownAndStartOverWhenTheAreaEnds) {
    const QRect area(0, 0, 400, 200);
    const QList<QRect> rects = TMaster::CascadeRects(6, area, 20);
    ASSERT_EQ(rects.size(), 6);
    // 300 x 150 leaves 50 px of room: three positions of 20 px.
    const int offsets[] = {0, 20, 40, 0, 20, 40};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(rects[i], QRect(offsets[i], offsets[i], 300, 150)) << i;
    EXPECT_TRUE(TMaster::CascadeRects(0, area, 20).isEmpty());
    EXPECT_EQ(TMaster::CascadeRects(2, area, 0).size(), 2);
}

TEST_F(CommandsTest, APictureIsInsertedCentredAndFilteredFromTheContextMenu) {
    TEtikett sheet;
    MakeSheet(sheet, 2, 2);  // labels of 60 x 40 mm
    TChild& c = OpenShownDocument(&sheet);
    TEinzelEtikett& d = *c.CurrentDesign();
    QImage image(40, 10, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    const QString path = TempPath(QStringLiteral("wide.png"));
    ASSERT_TRUE(image.save(path));
    const QString broken = TempPath(QStringLiteral("broken.png"));
    QFile(broken).open(QIODevice::WriteOnly);

    c.SetModified(false);
    EXPECT_FALSE(master->InsertPictureFileCentred(broken));
    EXPECT_EQ(d.FigureCount(), 0);
    EXPECT_FALSE(c.IsModified());
    ASSERT_TRUE(master->InsertPictureFileCentred(path));
    ASSERT_EQ(d.FigureCount(), 1);
    const TFigure& picture = *d.GetFigure(0);
    EXPECT_NEAR(picture.CenterX, 30, 0.01);
    EXPECT_NEAR(picture.CenterY, 20, 0.01);
    EXPECT_NEAR(picture.Width, 54, 0.01);  // nine tenths of the label, fitted to 4 : 1
    EXPECT_NEAR(picture.Height, 13.5, 0.01);
    EXPECT_TRUE(c.IsModified());
    EXPECT_EQ(c.DrawMode(), 0);

    // The filters are offered for the selected picture; OK is one undo step.
    d.DeselectAll();
    d.SelectFigure(0);
    c.PrepareContextMenu(1);
    for (const char* name : {"mnuFilterHKIG", "mnuFilterHSL", "mnuFilterSWCol"}) EXPECT_TRUE(c.PopupItem(name)->isVisible()) << name;
    int filtered = 0;
    DesignDialogs().FilterBrightness = [&](const imaging::Dib& original) {
        ++filtered;
        return imaging::CopyHandle(original);
    };
    const int32_t undoSteps = d.UndoCount();
    c.PopupItem("mnuFilterHKIG")->trigger();
    EXPECT_EQ(filtered, 1);
    EXPECT_EQ(d.UndoCount(), undoSteps + 1);
    EXPECT_EQ(d.GetUndoCaption(), QStringLiteral("Bildänderung"));
    // The Undo entry names the step in the language of the moment.
    master->mnuBearbeitenClick();
    EXPECT_EQ(master->MenuItem("mnuRueckgaengig")->text(), QStringLiteral("Rückgängig - Bildänderung"));
    Localizer().SetLanguage(1);
    master->mnuBearbeitenClick();
    EXPECT_EQ(master->MenuItem("mnuRueckgaengig")->text(), QStringLiteral("Undo - Picture change"));
    Localizer().SetLanguage(0);
}

TEST_F(CommandsTest, PrintingADocumentRunsThePrintEngineOnIt) {
    TEtikett sheet;
    MakeSheet(sheet, 2, 2);
    TChild& c = OpenShownDocument(&sheet);
    AddRectangle(*c.CurrentDesign(), 20, 15);
    std::vector<std::string> steps;
    c.CommitFieldPanel = [&] { steps.push_back("commit"); };
    // The sheet dialog answered with one sheet of the first design.
    printtest::ScriptedUi ui;
    int sheetDialogs = 0;
    ui.sheet = [&](TSheetPrintOptions& options) {
        ++sheetDialogs;
        options.Designs = {0};
        options.CountBySheets = true;
        options.SheetCount = 1;
        return true;
    };
    TChild::PrintCommand = [&](TPrintSource& source, QWidget* mainWindow) {
        steps.push_back("print");
        EXPECT_EQ(mainWindow, master.get());
        EXPECT_EQ(&source.Sheet(), &c.Sheet());
        EXPECT_EQ(source.DesignCount(), 1);
        EXPECT_EQ(source.DocumentName(), c.DocumentName());
        TEtikettPrinter engine(source, ui);
        engine.Print();
    };
    master->Button("cmdDrucken")->click();
    EXPECT_EQ(steps, (std::vector<std::string>{"commit", "print"}));
    EXPECT_EQ(sheetDialogs, 1);
    EXPECT_EQ(ui.messages, std::vector<QString>{});
    EXPECT_EQ(fake().Pages(), 1);
}

// The colour strip as a mouse uses it: a left press opens its palette for
// the fill, a right press for the outline, and the colour chosen there goes
// to the selection; the Edit menu then names the step. With
// ZORBIT_SCREENSHOTS set to a folder, the palette, the coloured selection,
// the Edit menu and two documents tiled and cascaded are saved there.
TEST_F(CommandsTest, TheColourStripsPalettesColourTheSelection) {
    TEtikett sheet;
    MakeSheet(sheet, 2, 2);
    TChild& first = OpenShownDocument(&sheet);
    TEinzelEtikett& d = *first.CurrentDesign();
    TRechteck& r = AddRectangle(d, 30, 20);
    r.SetPenWidth(1.5f);
    TRechteck& other = AddRectangle(d, 45, 30);
    d.SelectFigure(0);
    d.SetHandlesVisible(1);
    auto* strip = master->findChild<TQDXColorToolbar*>(QStringLiteral("QDXColorToolbar1"));
    auto pressCell = [&](int cell, Qt::MouseButton button) {
        const QPointF at(8, cell * TQDXColorToolbar::kCellHeight + 7);
        QMouseEvent press(QEvent::MouseButtonPress, at, strip->mapToGlobal(at), button, button, Qt::NoModifier);
        QCoreApplication::sendEvent(strip, &press);
        ReturnToLoop();
    };
    const gdi::Color otherFill = other.Fill->Color();
    const gdi::Color otherPen = other.PenColor;
    pressCell(12, Qt::LeftButton);
    ASSERT_TRUE(strip->Popup() && strip->Popup()->isVisible());
    SaveScreenshot(*strip->Popup(), "commands-strip-popup", true);
    strip->ClosePopup(sctFill, TQDXColorToolbar::CellColor(12));
    EXPECT_EQ(r.Fill->Color(), static_cast<gdi::Color>(TQDXColorToolbar::CellColor(12)));
    pressCell(20, Qt::RightButton);
    ASSERT_TRUE(strip->Popup() && strip->Popup()->isVisible());
    strip->ClosePopup(sctOutline, TQDXColorToolbar::CellColor(20));
    EXPECT_EQ(r.PenColor, static_cast<gdi::Color>(TQDXColorToolbar::CellColor(20)));
    EXPECT_EQ(other.Fill->Color(), otherFill);  // not selected: unchanged
    EXPECT_EQ(other.PenColor, otherPen);
    ReturnToLoop();
    emit QAbstractEventDispatcher::instance()->aboutToBlock();  // the idle refresh shows the document's menus
    SaveScreenshot(*master, "commands-coloured", true);

    auto* edit = master->findChild<QMenu*>(QStringLiteral("mnuBearbeiten"));
    edit->popup(master->mapToGlobal(QPoint(60, 24)));
    ReturnToLoop();
    EXPECT_TRUE(Item("mnuRueckgaengig")->isEnabled());
    EXPECT_EQ(Item("mnuRueckgaengig")->text(), QStringLiteral("Rückgängig - ") + d.GetUndoCaption());
    SaveScreenshot(*edit, "commands-edit-menu", true);
    edit->hide();

    TChild& second = OpenShownDocument(&sheet);
    AddRectangle(*second.CurrentDesign(), 30, 20);
    const std::pair<const char*, const char*> arrangements[] = {
        {"mnuUebereinander", "commands-tiled"},
        {"mnuNebeneinander", "commands-side-by-side"},
        {"mnuUeberlappend", "commands-cascaded"},
    };
    for (const auto& [item, picture] : arrangements) {
        Item(item)->trigger();
        ReturnToLoop();
        SaveScreenshot(*master, QString::fromLatin1(picture), true);
    }
    first.SetModified(false);
    second.SetModified(false);
}

}  // namespace

// A font size from the tool bar on a text the editor cannot read (nested
// deeper than it reads): the text stays as it was and one warning says so,
// no undo step is left; a readable text selected with it takes the size.
TEST_F(CommandsTest, AFontSizeFromTheToolBarKeepsATextTheEditorCannotRead) {
    TChild& c = OpenShownDocument();
    TEinzelEtikett& d = *c.CurrentDesign();
    const std::string deep = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs40 " + std::string(2500, '{') +
                             "Za\\u380?\\u243?\\u322?\\u263? g\\u281?\\u347?l\\u261? ja\\u378?\\u324?" + std::string(2500, '}') + "}";
    auto addText = [&](const std::string& rtf, double y) -> TRTFText& {
        auto text = std::make_unique<TRTFText>(&c);
        text->SetCenterX(60);
        text->SetCenterY(y);
        text->SetWidth(90);
        text->SetHeight(20);
        text->SetRTF(rtf);
        return static_cast<TRTFText&>(*d.AddFigure(std::move(text), false));
    };
    TRTFText& unreadable = addText(deep, 30);
    TRTFText& readable = addText("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Lesbar}", 60);
    QStringList warnings;
    SetFigureWarning([&](const QString& text) {
        warnings << text;
        QMessageBox box(QMessageBox::Warning, master->windowTitle(), text, QMessageBox::Ok, master.get());
        box.show();
        ReturnToLoop();
        SaveScreenshot(box, QStringLiteral("restyle-refused-warning"), true);
    });
    d.ClearUndo();
    d.SelectFigure(d.IndexOf(&unreadable));
    auto* sizes = master->findChild<QComboBox*>(QStringLiteral("cbFontSize"));
    sizes->setEditText(QStringLiteral("24"));
    master->cbFontSizeClick();
    ReturnToLoop();
    EXPECT_EQ(unreadable.RTF, deep);
    EXPECT_EQ(warnings, QStringList{LocalizedText("IDS_TEXTUNREADABLE")});
    EXPECT_EQ(d.UndoCount(), 0);

    // Typed into the box and sent with Return, a size the list shows and
    // one it lacks: one warning each.
    for (const QString& typed : {QStringLiteral("24"), QStringLiteral("25")}) {
        SCOPED_TRACE(typed.toStdString());
        warnings.clear();
        test::TypeAndReturn(*sizes, typed);
        ReturnToLoop();
        EXPECT_EQ(unreadable.RTF, deep);
        EXPECT_EQ(warnings.size(), 1);
        EXPECT_EQ(warnings, QStringList{LocalizedText("IDS_TEXTUNREADABLE")});
    }
    EXPECT_EQ(d.UndoCount(), 0);

    d.SelectFigure(d.IndexOf(&readable));
    ReturnToLoop();  // the tool bar shows the selection's size
    sizes->setEditText(QStringLiteral("24"));
    master->cbFontSizeClick();
    ReturnToLoop();
    EXPECT_EQ(unreadable.RTF, deep);
    EXPECT_EQ(readable.Properties.Size, 24);
    EXPECT_EQ(d.UndoCount(), 1);
    SaveScreenshot(*master, QStringLiteral("restyle-refused-window"), true);
    SetFigureWarning(nullptr);
}

// A size typed into the tool bar's box and sent with Return: a whole number
// is the selected text's size; any other text is refused beside the box, in
// the program's words, and changes nothing.
TEST_F(CommandsTest, ATypedFontSizeThatIsNoWholeNumberIsRefusedAloud) {
    TChild& c = OpenShownDocument();
    TRTFText& figure = AddSelectedText(c, "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Gr\\u246?\\u223?e}");
    auto* sizes = master->findChild<QComboBox*>(QStringLiteral("cbFontSize"));
    const auto typeAndReturn = [&](const QString& typed) {
        QToolTip::hideText();
        test::TypeAndReturn(*sizes, typed);
        ReturnToLoop();
    };
    typeAndReturn(QStringLiteral("13"));
    EXPECT_EQ(figure.Properties.Size, 13);
    const struct {
        const char* typed;
        QString message;
    } refused[] = {
        {"10,5", QStringLiteral("Falscher Buchstabe , in der Eingabe!")},
        {"12pt", QStringLiteral("Falscher Buchstabe p in der Eingabe!")},
        {"5000", QStringLiteral("Wert muß zwischen 1 und 1638 liegen")},
    };
    for (const auto& r : refused) {
        typeAndReturn(QString::fromUtf8(r.typed));
        EXPECT_EQ(figure.Properties.Size, 13) << r.typed;
        EXPECT_EQ(QToolTip::text(), r.message) << r.typed;
        EXPECT_EQ(sizes->currentText(), QString::fromUtf8(r.typed)) << "nothing is dropped";
    }
}

// A font name typed into the tool bar's font box and sent with Return gives
// the selected text that font (a listed one in any case) or the face the
// system stands in for it, and is the font of the next figure; a name with
// neither is refused beside the box and changes nothing, never the first
// listed name with the same first letter.
TEST_F(CommandsTest, AFontNameTypedIntoTheToolBarGivesThatFontOrItsStandIn) {
    TChild& c = OpenShownDocument();
    TEinzelEtikett& d = *c.CurrentDesign();
    TRTFText& figure = AddSelectedText(c, "{\\rtf1\\ansi{\\fonttbl{\\f0\\froman C059;}}\\f0\\fs20 Za\\u380?\\u243?\\u322?\\u263?}");
    auto* names = master->findChild<TQDXTBFontComboBox*>(QStringLiteral("cbFontName"));
    ASSERT_NE(names->lineEdit(), nullptr) << "a name can be typed into the box";
    const auto typeAndReturn = [&](const char* typed) {
        QToolTip::hideText();
        test::TypeAndReturn(*names, QString::fromLatin1(typed));
        ReturnToLoop();
    };
    const struct {
        const char* typed;
        const char* font;  // the text's font afterwards
        bool refused;
    } cases[] = {
        {"Courier New", "Courier New", false},
        {"Arial", "Arial", false},
        {"liberation serif", "Liberation Serif", false},
        {"Xyzzy Sans", "Liberation Serif", true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.typed);
        const int32_t steps = d.UndoCount();
        typeAndReturn(k.typed);
        EXPECT_EQ(figure.Properties.FontName, k.font);
        EXPECT_EQ(d.UndoCount(), steps + (k.refused ? 0 : 1));
        EXPECT_EQ(QToolTip::text(), k.refused ? LocalizedFormat("IDS_FONTNOTONSYSTEM", {QString::fromLatin1(k.typed)}) : QString());
    }
    // With nothing selected the typed name is the next figure's font.
    d.DeselectAll();
    ReturnToLoop();
    typeAndReturn("Courier New");
    EXPECT_EQ(ReadToolbarDefaults(master.get()).FontName, "Courier New");
    typeAndReturn("Xyzzy Sans");
    EXPECT_EQ(ReadToolbarDefaults(master.get()).FontName, "Courier New") << "a refused name is not the next font";
}
