#include "MasterFixture.h"

#include "app/DlgInfo.h"

#include "app/Application.h"
#include "app/FileInfo.h"
#include "app/SpeedButton.h"
#include "app/ToolState.h"
#include "app/ToolbarDefaults.h"
#include "app/ZRMenuSpacer.h"
#include "app/ZRStatusBar.h"
#include "controls/ZRPenWidthButton.h"
#include "controls/ZRRastenButton2.h"

#include "document/Stationery.h"
#include "document/widgets/DlgSelEtikett.h"
#include "figures/Rasten.h"
#include "foundation/Exceptions.h"
#include "foundation/GeneralHelpers.h"
#include "support/Screenshot.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QMimeData>
#include <QtCore/QUrl>
#include <QtGui/QAction>
#include <QtGui/QCloseEvent>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QDropEvent>
#include <QtGui/QIcon>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>

#include <map>
#include <string_view>

namespace {

// Reads the caption from the button itself, so it shows what the user sees and not merely the
// stored step.
QString GridStepCaption(const TMaster& m) { return m.findChild<TZRRastenButton2*>(QStringLiteral("RastenBtn"))->CaptionText(); }


// Names of the direct children a user could operate. It asks isHidden and not isVisible, because
// in a window that has not been shown no child counts as visible. The names are sorted so that the
// comparison does not depend on the order of creation.
QStringList EnabledControls(QWidget* panel) {
    QStringList names;
    for (QWidget* w : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->isEnabled() && !w->isHidden() && !w->objectName().isEmpty()) names << w->objectName();
    names.sort();
    return names;
}

// Keeps the order of the menu, so a comparison also checks the sequence of the items. The
// visibility is the action's own flag and needs no open menu.
QStringList VisibleItems(QMenu* menu) {
    QStringList names;
    for (QAction* a : menu->actions())
        if (a->isVisible() && !a->isSeparator()) names << a->objectName();
    return names;
}

}  // namespace

TEST_F(MasterTest, WithoutADocumentOnlyNewAndOpenAreEnabled) {
    TMaster& m = CreateMaster();
    ReturnToLoop();
    // And the logo (left out while the maker has no web site), and the help
    // panel's button (the overflow buttons of a narrow window are not commands of
    // their own).
    QStringList enabled = EnabledControls(m.ToolbarPanel());
    // The overflow buttons depend on the width of the window, which this test does not fix, so
    // they are taken out before the comparison.
    enabled.removeIf([](const QString& name) { return name.startsWith(QLatin1String("cmdWeitere")); });
    EXPECT_EQ(enabled, (QStringList{QStringLiteral("BtnHTMLHelp"), QStringLiteral("cmdNeu"), QStringLiteral("cmdOeffnen")}));
    EXPECT_TRUE(EnabledControls(m.ToolPalette()).isEmpty());
    EXPECT_TRUE(m.Control("BtnHTMLHelp")->isVisibleTo(&m));
    // The menus of a document are hidden; the File menu offers new, open and exit.
    for (const char* name : {"mnuBearbeiten", "mnuAnsicht", "mnuFormat", "mnuFenster", "mnuDatenbank", "mnuFelder"})
        EXPECT_FALSE(m.findChild<QMenu*>(QString::fromLatin1(name))->menuAction()->isVisible()) << name;
    EXPECT_EQ(VisibleItems(m.findChild<QMenu*>(QStringLiteral("mnuDatei"))),
              (QStringList{QStringLiteral("mnuNeu"), QStringLiteral("mnuOeffnen"), QStringLiteral("mnuBeenden")}));
    for (const char* name : {"mnuNeu", "mnuOeffnen", "mnuBeenden", "mnuUeber", "mnuOffscreenBMP", "mnuSpracheEnglisch"})
        EXPECT_TRUE(m.MenuItem(name)->isEnabled()) << name;
    // Commands that are not available yet stay disabled.
    EXPECT_FALSE(m.MenuItem("mnuSpeichern")->isEnabled());
    EXPECT_EQ(m.windowTitle(), QStringLiteral("Kroxa Zorbit-Software"));
    EXPECT_TRUE(messages.empty());

    // A document enables the palette, the shape button too.
    AddDocument();
    // The menus of a document appear when the program is idle. The test calls that step itself,
    // then lets the posted refresh run.
    m.ApplicationIdle();
    ReturnToLoop();
    EXPECT_TRUE(m.findChild<QMenu*>(QStringLiteral("mnuBearbeiten"))->menuAction()->isVisible());
    EXPECT_TRUE(m.MenuItem("mnuSpeichern")->isVisible());
    // The database menu stays hidden although a document is now open.
    EXPECT_FALSE(m.findChild<QMenu*>(QStringLiteral("mnuDatenbank"))->menuAction()->isVisible());
    EXPECT_TRUE(m.Control("cmdLinie")->isEnabled());
    EXPECT_TRUE(m.Control("cmdAutoForm")->isEnabled());
}

TEST_F(MasterTest, DisabledToolButtonsLookFaintAndEnabledOnesDoNot) {
    TMaster& m = CreateMaster();
    ReturnToLoop();
    // The darkest pixel of the icon as the button draws it, over white.
    const auto darkest = [](const QWidget* control) {
        const auto* button = qobject_cast<const QToolButton*>(control);
        QImage drawn(16, 16, QImage::Format_ARGB32);
        drawn.fill(Qt::white);
        QPainter painter(&drawn);
        // The icon is painted directly with the mode and state the button has, so the check works
        // in a window that was never shown.
        button->icon().paint(&painter, drawn.rect(), Qt::AlignCenter, button->isEnabled() ? QIcon::Normal : QIcon::Disabled,
                             button->isChecked() ? QIcon::On : QIcon::Off);
        painter.end();
        int least = 255;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) least = std::min(least, qGray(drawn.pixel(x, y)));
        // The result is a grey value, 0 for black and 255 for an image left white.
        return least;
    };
    for (const char* name : {"cmdSpeichern", "cmdDrucken", "cmdZoomIn", "cmdGitter", "cmdFett"}) {
        // Were the button enabled, the faintness check below would be looking at the wrong
        // picture, so the test stops here.
        ASSERT_FALSE(m.Control(name)->isEnabled()) << name;
        EXPECT_GT(darkest(m.Control(name)), 170) << name;
    }
    // Opens the document in the window that already exists, so the same buttons are looked at
    // before and after. Between the limits 170 and 120 lies a clear gap, which a slightly
    // different rendering should not bridge.
    OpenShownDocument();
    ReturnToLoop();
    for (const char* name : {"cmdSpeichern", "cmdDrucken"}) {
        ASSERT_TRUE(m.Control(name)->isEnabled()) << name;
        EXPECT_LT(darkest(m.Control(name)), 120) << name;
    }
}

TEST_F(MasterTest, NoPrinterEndsTheProgramAfterStartUp) {
    // The window is told of no printer; the message is already recorded when its construction
    // returns.
    TMaster& m = CreateMaster(0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].kind, TMessageKind::Error);
    EXPECT_EQ(messages[0].text, LocalizedText("IDS_NOPRINTER"));
    ASSERT_TRUE(App());
    EXPECT_TRUE(App()->Terminated());
    // New does nothing once the program is ending.
    const auto savedLabelTypeDialog = TMaster::LabelTypeDialog;
    int labelTypeDialogs = 0;
    TMaster::LabelTypeDialog = [&](bool, QWidget*) {
        ++labelTypeDialogs;
        return TLabelTypeChoice{};
    };
    m.mnuNeuClick();
    EXPECT_EQ(labelTypeDialogs, 0);
    // With the end of the program called off, the same click reaches the dialog. So it was the
    // terminated state, and nothing else, that held it back before.
    App()->CancelTerminate();
    m.mnuNeuClick();
    EXPECT_EQ(labelTypeDialogs, 1);
    TMaster::LabelTypeDialog = savedLabelTypeDialog;
}

TEST_F(MasterTest, LanguageMenuOffersTheAllowedAndPresentLanguagesAndRetextsEverything) {
    TMaster& m = CreateMaster();
    QMenu* languages = m.findChild<QMenu*>(QStringLiteral("mnuSprache"));
    // The loop below pairs the action at an index with the language table's entry at the same
    // index, so the menu must keep the order of the table.
    ASSERT_EQ(languages->actions().size(), 22);
    // The submenu's own action stands for opening the menu: it brings the list up to date and
    // chooses no language.
    m.mnuSpracheClick(languages->menuAction());
    // Offered: every language whose pack is built in, and no other.
    for (int index = 0; index < kLanguageCount; ++index) {
        const QString code = QString::fromLatin1(LangDataTable[static_cast<size_t>(index)].code);
        EXPECT_EQ(languages->actions()[index]->isVisible(), QFile::exists(QStringLiteral(":/lang/%1.ini").arg(code)))
            << code.toStdString();
    }
    ASSERT_TRUE(QFile::exists(QStringLiteral(":/lang/por.ini")));
    EXPECT_TRUE(m.MenuItem("mnuSprachePortugisisch")->isVisible());
    EXPECT_TRUE(m.MenuItem("mnuSpracheDeutsch")->isChecked());

    // Collects one "name=text" entry per menu item, menu and tool button. The objects are visited
    // in the same order each time, so two snapshots can be compared index by index.
    auto snapshot = [&] {
        QStringList texts;
        for (QAction* a : m.findChildren<QAction*>())
            if (!a->objectName().isEmpty() && !a->isSeparator()) texts << a->objectName() + QLatin1Char('=') + a->text();
        for (QMenu* menu : m.findChildren<QMenu*>())
            if (!menu->objectName().isEmpty()) texts << menu->objectName() + QLatin1Char('=') + menu->title();
        for (TSpeedButton* b : m.findChildren<TSpeedButton*>()) texts << b->objectName() + QLatin1Char('=') + b->Hint();
        return texts;
    };
    const QStringList german = snapshot();
    // Set so that the switch has something to clear; a text left standing would remain in the old
    // language.
    m.SetStatusText(QStringLiteral("Etiketten drucken"));

    m.mnuSpracheClick(m.MenuItem("mnuSpracheEnglisch"));
    EXPECT_EQ(Localizer().LanguageIndex(), 1);
    EXPECT_EQ(Settings().ReadInteger("", "Sprache", -1), 1);
    EXPECT_TRUE(m.MenuItem("mnuSpracheEnglisch")->isChecked());
    EXPECT_EQ(m.findChild<QMenu*>(QStringLiteral("mnuDatei"))->title(), QStringLiteral("&File"));
    EXPECT_EQ(m.MenuItem("mnuBeenden")->text(), QStringLiteral("E&xit"));
    EXPECT_EQ(m.Button("cmdNeu")->toolTip(), QStringLiteral("New"));
    EXPECT_EQ(m.Button("cmdNeu")->statusTip(), QStringLiteral("Create a new label file"));
    EXPECT_EQ(m.FontPreviewText(), QStringLiteral("AaBbYyZz 123"));
    EXPECT_TRUE(m.StatusBar()->SimpleText().isEmpty());
    EXPECT_TRUE(m.MenuItem("mnuAnleitung")->isVisible());
    // Every text changed, except those that read the same in both languages.
    const QStringList english = snapshot();
    // The comparison by index makes sense only if the switch neither added nor removed an entry.
    ASSERT_EQ(english.size(), german.size());
    QStringList same;
    for (qsizetype i = 0; i < german.size(); ++i)
        if (german[i] == english[i]) same << german[i].section(QLatin1Char('='), 0, 0);
    const QStringList sameInBoth = {QStringLiteral("mnuFormat"), QStringLiteral("mnuFormatText"), QStringLiteral("mnuFormatFont"),
                                    QStringLiteral("mnuExport"), QStringLiteral("cmdBarcode"), QStringLiteral("cmdSymbol"),
                                    QStringLiteral("cmdClipart"), QStringLiteral("cmdRTF"), QStringLiteral("cmdText")};
    for (const QString& name : same) {
        // Names are the part before the first equals sign. Language names, view items and the
        // mnuLD items may read the same by their prefix; anything else has to be in the list
        // above.
        const bool expected = name.startsWith(QLatin1String("mnuSprache")) || name.startsWith(QLatin1String("mnuAnsicht")) ||
                              name.startsWith(QLatin1String("mnuLD")) || sameInBoth.contains(name);
        EXPECT_TRUE(expected) << name.toStdString();
    }

    m.mnuSpracheClick(m.MenuItem("mnuSpracheDeutsch"));
    // Switching back must restore each text exactly, which also shows that the switch does not
    // build on the texts of the language before.
    EXPECT_EQ(snapshot(), german);
    EXPECT_EQ(m.FontPreviewText(), QStringLiteral("Franz jagt im komplett ..."));
}

// The language menu marks the program's language when it opens, after a
// switch made with a click (the item's own trigger) and also when the mark
// was lost on the way.
TEST_F(MasterTest, TheLanguageMenuMarksTheProgramsLanguageWhenItOpens) {
    TMaster& m = CreateMaster();
    QMenu* languages = m.findChild<QMenu*>(QStringLiteral("mnuSprache"));
    // Collects all checked items rather than the first, so a second mark left from the earlier
    // language fails the comparison.
    const auto marked = [&] {
        QStringList names;
        for (QAction* item : languages->actions())
            if (item->isChecked()) names << item->objectName();
        return names;
    };
    // Emitting the signal runs what opening the menu runs, without a popup on the screen.
    emit languages->aboutToShow();
    EXPECT_EQ(marked(), QStringList{QStringLiteral("mnuSpracheDeutsch")});
    m.MenuItem("mnuSpracheEnglisch")->trigger();
    ASSERT_EQ(Localizer().LanguageIndex(), 1);
    emit languages->aboutToShow();
    EXPECT_EQ(marked(), QStringList{QStringLiteral("mnuSpracheEnglisch")});
    // Only the mark is taken away here; the language is still English, so the next opening has to
    // set the mark again from the program's state.
    m.MenuItem("mnuSpracheEnglisch")->setChecked(false);
    emit languages->aboutToShow();
    EXPECT_EQ(marked(), QStringList{QStringLiteral("mnuSpracheEnglisch")});
    m.MenuItem("mnuSpracheDeutsch")->trigger();
    emit languages->aboutToShow();
    EXPECT_EQ(marked(), QStringList{QStringLiteral("mnuSpracheDeutsch")});
}

TEST_F(MasterTest, ToolbarRowsLeaveNoGapsForHiddenControls) {
    TMaster& m = CreateMaster();
    const char* const firstRow[] = {"cmdNeu", "cmdOeffnen", "cmdSpeichern", "ZRMenuSpacer1", "cmdDrucken", "ZRMenuSpacer2",
                                    "cmdAusschneiden", "cmdKopieren", "cmdEinfuegen", "ZRMenuSpacer3", "cmdZurueck",
                                    "ZRMenuSpacer13", "cmdZoomIn", "cmdZoomOut", "ZRMenuSpacer4", "cmdDruckerrand", "cmdGitter",
                                    "ZRMenuSpacer14", "RastenBtn", "ZRMenuSpacer5", "colpopPen", "ZRPenWidthButton1",
                                    "ZRMenuSpacer6", "colpopBrush", "ZRMenuSpacer7"};
    // The row starts at 4, and each control must begin exactly where the one before ends, so a gap
    // left for a hidden control shows up at the next name.
    int x = 4;
    for (const char* name : firstRow) {
        QWidget* w = m.Control(name);
        EXPECT_EQ(w->x(), x) << name;
        EXPECT_EQ(w->y(), 4) << name;
        x += w->width();
    }
    // Clip ring and field list are hidden: the help button follows the spacer directly.
    QWidget* help = m.Control("BtnHTMLHelp");
    EXPECT_EQ(help->x(), x);
    QWidget* clipRing = m.Control("cmdClipRing");
    clipRing->show();
    // Showing a control does not move its neighbours by itself; the row is laid out again by this
    // call, and the help button moves by the width of the clip ring.
    m.panToolbarResize();
    EXPECT_EQ(help->x(), x + clipRing->width());

    // The brand button keeps to the right edge, never over the second row.
    m.resize(1200, 700);
    m.show();
    ReturnToLoop();
    QWidget* brand = m.Control("cmdKroxaHomepage");
    EXPECT_EQ(brand->x(), m.ToolbarPanel()->width() - brand->width() - 4);
    // Too narrow for the second row, so the brand button can no longer sit at the right edge and
    // has to stop directly after the last spacer.
    m.ToolbarPanel()->resize(300, m.ToolbarPanel()->height());
    m.panToolbarResize();
    QWidget* last = m.Control("ZRMenuSpacer12");
    EXPECT_EQ(brand->x(), last->x() + last->width());
    EXPECT_EQ(m.Control("bvToolbar2")->width(), brand->x() - 4);

    // The palette stacks its visible buttons from the top.
    int y = 4;
    for (const char* name : {"cmdPfeil", "cmdZoomRect", "msVert1", "cmdLinie", "cmdRechteck", "cmdKreis", "cmdAutoForm", "msVert2", "cmdRTF",
                             "cmdRTFTabelle", "cmdWordart", "cmdRotateText", "cmdSymbol", "cmdZaehlerfeld", "msVert3", "cmdRaruvir", "cmdBarcode",
                             "cmdDirOutline"}) {
        QWidget* w = m.Control(name);
        EXPECT_FALSE(w->isHidden()) << name;
        EXPECT_EQ(w->pos(), QPoint(2, y)) << name;
        y += w->height();
    }
    for (const char* name : {"cmdFieldText", "cmdPicture", "cmdClipart", "cmdText"})
        EXPECT_TRUE(m.Control(name)->isHidden()) << name;
    m.Control("cmdRTFTabelle")->hide();
    // The palette, too, closes the gap only when it is arranged: the button after the hidden one
    // moves up to the end of the one before it, and back down when it is shown again.
    m.ArrangeToolPalette();
    EXPECT_EQ(m.Control("cmdWordart")->y(), m.Control("cmdRTF")->y() + m.Control("cmdRTF")->height());
    m.Control("cmdRTFTabelle")->show();
    m.ArrangeToolPalette();
    EXPECT_EQ(m.Control("cmdWordart")->y(), m.Control("cmdRTFTabelle")->y() + m.Control("cmdRTFTabelle")->height());
}

TEST_F(MasterTest, NoTwoVisibleToolbarControlsOverlapOnAnAddressOrACdSheet) {
    for (const char* part : {"L7160", "L7676"}) {
        SCOPED_TRACE(part);
        const TStationeryProduct* product = FindStationeryProduct("Avery", part);
        // The product is dereferenced below, so a name missing from the catalogue has to end the
        // test here.
        ASSERT_NE(product, nullptr);
        TEtikett sheet;
        AssignStationeryProduct(sheet, *product);
        OpenShownDocument(&sheet);
        master->resize(1400, 800);
        ReturnToLoop();
        // The clip ring button belongs to sheets with a clip region, so the two sheets check
        // different sets of visible buttons.
        const bool cd = sheet.ZoomRegions.HasClipRegion();
        QWidget* panel = master->ToolbarPanel();
        EXPECT_EQ(master->Control("cmdClipRing")->isVisibleTo(panel), cd);
        QList<QWidget*> controls;
        for (QWidget* w : panel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (w->isVisibleTo(panel) && !qobject_cast<QFrame*>(w)) controls << w;
        // Guards the pairwise check, which would pass without comparing anything if the list were
        // nearly empty.
        ASSERT_GT(controls.size(), 40);
        // Each pair is compared once. All are direct children of one panel, so their geometries
        // share the same coordinates.
        for (int i = 0; i < controls.size(); ++i)
            for (int j = i + 1; j < controls.size(); ++j)
                EXPECT_FALSE(controls[i]->geometry().intersects(controls[j]->geometry()))
                    << controls[i]->objectName().toStdString() << " over " << controls[j]->objectName().toStdString();
        // OpenShownDocument reuses an existing window; without this the second sheet would open
        // beside the first one.
        master.reset();
    }
}

TEST_F(MasterTest, EveryMenuShortcutBelongsToOneCommandAndWorksOnce) {
    TChild& c = OpenShownDocument();
    OpenShownDocument();  // a second document window brings its own window actions
    // Every shortcut of the window, the document windows' own included, has
    // one owner, also after a language switch.
    for (const int language : {1, 0}) {
        // The check runs before the switch at the end of the loop body: the first pass sees
        // German, the second English, and the last switch goes back to German. Shortcuts limited
        // to their own widget are left out, since they cannot compete with those of the window.
        std::map<QString, QStringList> owners;
        for (const QAction* action : master->findChildren<QAction*>())
            for (const QKeySequence& key : action->shortcuts())
                if (action->shortcutContext() != Qt::WidgetShortcut)
                    owners[key.toString(QKeySequence::PortableText)] << action->objectName() + u' ' + action->text();
        // Without this, a window that had lost its shortcuts would pass, as no key would have two
        // owners.
        ASSERT_GT(owners.size(), 20u);
        for (const auto& [key, names] : owners)
            EXPECT_EQ(names.size(), 1) << key.toStdString() << ": " << names.join(", ").toStdString();
        Localizer().SetLanguage(language);
    }

    // Ctrl+W redraws, Ctrl+F4 closes the document, each once.
    QMdiSubWindow* sub = master->MdiArea()->subWindowList().front();
    // Makes sure that the first document is the one addressed, since the key presses below go to
    // it.
    ASSERT_EQ(sub->widget(), &c);
    master->MdiArea()->setActiveSubWindow(sub);
    master->ApplicationIdle();  // the document menus are shown when the loop rests
    // Qt matches shortcuts against the active window and the focus, so both are set before any key
    // is sent.
    QApplication::setActiveWindow(master.get());
    c.setFocus();
    int redraws = 0;
    QObject::connect(master->MenuItem("mnuNeuZeichnen"), &QAction::triggered, [&] { ++redraws; });
    QTest::keyClick(&c, Qt::Key_W, Qt::ControlModifier);
    // A key with two owners is ambiguous in Qt and triggers neither, so a count of one shows both
    // that it works and that it is unique.
    EXPECT_EQ(redraws, 1);
    const int documents = master->DocumentCount();
    QTest::keyClick(&c, Qt::Key_F4, Qt::ControlModifier);
    // The count is compared after the loop has run, so a removal that is only posted by the close
    // is included.
    ReturnToLoop();
    EXPECT_EQ(master->DocumentCount(), documents - 1);
}

TEST_F(MasterTest, TheFrameShowsTheProgramAndTheCurrentDocumentAndNothingElse) {
    TChild& first = OpenShownDocument();
    TChild& second = OpenShownDocument();
    const auto title = [&] { return master->windowTitle(); };
    QMdiArea* area = master->MdiArea();
    // The document opened last is the active one, so its name stands in the title first.
    EXPECT_EQ(title(), QStringLiteral("Kroxa Zorbit-Software - [Datei2.qem]"));
    // The document widget sits in a QMdiSubWindow, and it is that parent which the area can make
    // active.
    area->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(first.parentWidget()));
    EXPECT_EQ(title(), QStringLiteral("Kroxa Zorbit-Software - [Datei1.qem]"));
    // Both the program's title and the names of unsaved documents change: German has a hyphen and
    // "Datei1", English a space and "File1".
    Localizer().SetLanguage(1);  // the unsaved documents' names follow
    EXPECT_EQ(title(), QStringLiteral("Kroxa Zorbit Software - [File1.qem]"));
    area->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(second.parentWidget()));
    EXPECT_EQ(title(), QStringLiteral("Kroxa Zorbit Software - [File2.qem]"));
    // The program's title names no document, and Qt adds nothing to the
    // captions of the windows (its display name would follow every caption).
    EXPECT_EQ(ApplicationTitle(), QStringLiteral("Kroxa Zorbit Software"));
    EXPECT_FALSE(QGuiApplication::applicationDisplayName().contains(QStringLiteral("Zorbit")));
    // The document windows' own window menus follow the language too.
    for (QMdiSubWindow* sub : area->subWindowList())
        EXPECT_EQ(sub->systemMenu()->actions().last()->text(), QStringLiteral("&Close"));
    Localizer().SetLanguage(0);
    EXPECT_EQ(ApplicationTitle(), QStringLiteral("Kroxa Zorbit-Software"));
    EXPECT_EQ(master->Caption(), QStringLiteral("Kroxa Zorbit-Software"));
    // Qt itself merges a document's caption into the frame only while the document is maximised,
    // so this shows that the title does not rely on it.
    area->currentSubWindow()->showNormal();
    EXPECT_EQ(title(), QStringLiteral("Kroxa Zorbit-Software - [Datei2.qem]")) << "a window not maximised too";
}

TEST_F(MasterTest, NewFiguresStartWithAPenOfATenthMillimetre) {
    TMaster& m = CreateMaster();
    EXPECT_DOUBLE_EQ(m.findChild<TZRPenWidthButton*>(QStringLiteral("ZRPenWidthButton1"))->PenWidth(), 0.1);
    // The same width must come out of the defaults read from the toolbar, as a float there and a
    // double on the button.
    EXPECT_FLOAT_EQ(ReadToolbarDefaults(&m).PenWidth, 0.1f);
}

TEST_F(MasterTest, ANarrowWindowKeepsEveryToolbarButtonReachable) {
    TMaster& m = CreateMaster();
    AddDocument();
    m.resize(1200, 700);
    m.show();
    ReturnToLoop();
    EXPECT_TRUE(m.ToolbarOverflowButton(0)->isHidden());
    EXPECT_TRUE(m.ToolbarOverflowButton(1)->isHidden());

    m.resize(250, 500);
    ReturnToLoop();
    // The width is read back and not taken as 250, because the contents can keep the window wider
    // than asked.
    const int width = m.ToolbarPanel()->width();
    ASSERT_LT(width, 300);
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        QToolButton* more = m.ToolbarOverflowButton(row);
        ASSERT_FALSE(more->isHidden());
        EXPECT_EQ(more->x() + more->width(), width);
        // The menu is filled when it is about to show, so the signal has to come before its
        // actions are read.
        emit more->menu()->aboutToShow();
        QStringList offered;
        // A control offered as a list appears as a submenu, whose title stands for it; the others
        // appear as plain items.
        for (QAction* a : more->menu()->actions()) offered << (a->menu() ? a->menu()->title() : a->text());
        // Each shown control of the row is in full view or in the menu.
        for (QWidget* control : m.ToolbarPanel()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // The rows are told apart by their position: above 30 is the first. In the second,
            // controls 30 or more high are left out.
            const bool inRow = row == 0 ? control->y() < 30 : control->y() >= 30 && control->height() < 30;
            if (!inRow || control->isHidden() || control == more || qobject_cast<TZRMenuSpacer*>(control) ||
                control->objectName().startsWith(QLatin1String("bvToolbar")))
                continue;
            // The control ends before the overflow button begins, so it is in full view and need
            // not be in the menu.
            if (control->x() + control->width() <= more->x()) continue;
            auto* speed = qobject_cast<TSpeedButton*>(control);
            const QString name = speed ? TSpeedButton::ShortHint(speed->Hint()) : control->toolTip();
            // Only the beginning has to match, so an item may carry more text than the name.
            EXPECT_TRUE(std::any_of(offered.begin(), offered.end(), [&](const QString& o) { return o.startsWith(name); }))
                << control->objectName().toStdString();
        }
    }
    // An item does what its button does.
    QMenu* first = m.ToolbarOverflowButton(0)->menu();
    const QList<QAction*> items = first->actions();
    const auto grid = std::find_if(items.begin(), items.end(), [](QAction* a) { return a->text() == QLatin1String("Gitter"); });
    ASSERT_NE(grid, items.end());
    EXPECT_TRUE((*grid)->isChecked());
    (*grid)->trigger();
    // The item was checked with the grid shown; triggering it must switch the grid off as a click
    // on the button would.
    EXPECT_FALSE(m.GridShown());
    // The window cannot get narrower than the font boxes; a panel that is
    // offers them as lists.
    m.ToolbarPanel()->resize(180, m.ToolbarPanel()->height());
    m.panToolbarResize();
    QMenu* second = m.ToolbarOverflowButton(1)->menu();
    emit second->aboutToShow();
    const QList<QAction*> secondItems = second->actions();
    const auto sizes = std::find_if(secondItems.begin(), secondItems.end(),
                                    [](QAction* a) { return a->menu() && a->menu()->title() == QStringLiteral("Schriftgröße"); });
    ASSERT_NE(sizes, secondItems.end());
    // The submenu offers one entry for each font size in the box, so none is lost when the box
    // itself does not fit.
    EXPECT_EQ((*sizes)->menu()->actions().size(), m.findChild<QComboBox*>(QStringLiteral("cbFontSize"))->count());

    m.resize(1200, 700);
    ReturnToLoop();
    EXPECT_TRUE(m.ToolbarOverflowButton(0)->isHidden());
}

// The brand has no web site of its own: neither the logo, nor the menu item,
// nor the about box leads anywhere else, in any language.
TEST_F(MasterTest, NoBrandLinkWithoutASiteOfOurOwn) {
    TMaster& m = CreateMaster();
    ReturnToLoop();
    for (int language : {0, 1, 2, 3, 4}) {
        Localizer().SetLanguage(language);
        // Calls the refresh directly instead of posting a request, so the visibility below is
        // current for each language without running the event loop.
        m.WMRefreshToolState();
        EXPECT_TRUE(TMaster::BrandWebAddress(language).isEmpty()) << language;
        EXPECT_FALSE(m.Control("cmdKroxaHomepage")->isVisibleTo(&m)) << language;
        EXPECT_FALSE(m.MenuItem("mnuUeberKroxa")->isVisible()) << language;
    }
    TDlgInfo info;
    // isVisibleTo tells whether the labels would show if the dialog did, so it need not be opened.
    for (const char* label : {"Label5", "Label6"}) EXPECT_FALSE(info.findChild<QWidget*>(QString::fromLatin1(label))->isVisibleTo(&info));
    SaveScreenshot(info, "about-box");
}

TEST(DrawModes, TagsSelectModes) {
    // Pairs of button tag and drawing mode. The two numbers do not run in step: tag 9 gives mode
    // 13, tag 10 mode 9, and the tags 8 and 18 share mode 7.
    const std::pair<int, int> table[] = {
        {1, 0},  {2, 1},  {3, 2},  {4, 3},  {5, 4},  {6, 5},  {7, 6},  {8, 7},  {9, 13}, {10, 9}, {11, 10}, {12, 11},
        {14, 12}, {15, 14}, {16, 15}, {17, 16}, {18, 7}, {19, 17}, {20, 18}, {21, 19}, {22, 20}, {23, 21}, {24, 22},
    };
    for (const auto& [tag, mode] : table) {
        ASSERT_TRUE(DrawModeForTag(tag).has_value()) << tag;
        EXPECT_EQ(*DrawModeForTag(tag), mode) << tag;
    }
    // A tag that selects nothing gives an empty result instead of mode 0, which is itself a valid
    // mode. 13 is a gap inside the range; the others lie outside it.
    for (int tag : {-1, 0, 13, 25, 1000}) EXPECT_FALSE(DrawModeForTag(tag).has_value()) << tag;
}

TEST_F(MasterTest, ToolButtonsSetTheDocumentsDrawingModeAndFollowIt) {
    TMaster& m = CreateMaster();
    TStandInDocument* document = AddDocument();
    ReturnToLoop();
    EXPECT_TRUE(m.Button("cmdPfeil")->Down());

    m.Button("cmdRechteck")->click();
    EXPECT_EQ(document->mode, 2);
    m.Button("cmdRaruvir")->click();
    EXPECT_EQ(document->mode, 7);
    // Picture mode: the visible picture button ends down, although the hidden
    // one of the same mode comes first.
    m.RequestToolStateRefresh();
    ReturnToLoop();
    // Two buttons stand for mode 7. The refresh has to choose the visible one and must not press
    // both.
    EXPECT_TRUE(m.Button("cmdRaruvir")->Down());
    EXPECT_FALSE(m.Button("cmdPicture")->Down());

    // The zoom tool keeps its own button down through a refresh.
    m.Button("cmdZoomRect")->click();
    EXPECT_EQ(document->mode, 10);
    m.RequestToolStateRefresh();
    ReturnToLoop();
    EXPECT_TRUE(m.Button("cmdZoomRect")->Down());

    // A button whose tag selects nothing leaves the mode alone.
    TSpeedButton unknown(m.ToolPalette());
    unknown.SetTag(13);
    m.UpdateDrawState(&unknown);
    EXPECT_EQ(document->mode, 10);

    // Now the change comes from the document: nobody clicks, and the buttons have to follow the
    // mode at the next refresh.
    document->mode = 0;
    m.RequestToolStateRefresh();
    ReturnToLoop();
    EXPECT_TRUE(m.Button("cmdPfeil")->Down());
    EXPECT_FALSE(m.Button("cmdZoomRect")->Down());
}

TEST_F(MasterTest, RefreshRequestsBeforeReturningToTheLoopRunTheRefreshOnce) {
    TMaster& m = CreateMaster();
    TStandInDocument* document = AddDocument();
    ReturnToLoop();
    // Adding the document has caused refreshes of its own, so the count starts again from zero.
    document->frameUpdates = 0;
    for (int n : {1, 3, 5, 10000}) {
        for (int i = 0; i < n; ++i) m.RequestToolStateRefresh();
        // Asking for a refresh runs nothing at once, however many requests come in; a single one
        // follows when the loop runs.
        EXPECT_EQ(document->frameUpdates, 0);
        ReturnToLoop();
        EXPECT_EQ(document->frameUpdates, 1) << n;
        document->frameUpdates = 0;
    }
    // Once the window closes, requests still queued are ignored.
    m.RequestToolStateRefresh();
    m.close();
    ReturnToLoop();
    EXPECT_EQ(document->frameUpdates, 0);
}

TEST_F(MasterTest, DroppedFilesOpenOneByOneAndAFailureStopsNone) {
    TMaster& m = CreateMaster();
    QStringList opened;
    // Failures of every kind: the program's own, the library's, and anything.
    m.SetDocumentLoader([&](const QString& path) -> QWidget* {
        // The loader fails by file ending, so each kind of failure sits between files that open
        // and the order of the results can be checked.
        if (path.endsWith(QLatin1String(".png"))) throw Exception(QStringLiteral("Die Datei hat nicht das richtige Format."));
        if (path.endsWith(QLatin1String(".big"))) throw std::bad_alloc();
        if (path.endsWith(QLatin1String(".odd"))) throw 42;
        opened << path;
        return new TStandInDocument;
    });
    // Paths of any length.
    const QString longFolder = QStringLiteral("/tmp/") + QString(600, QLatin1Char('x'));
    const QList<QUrl> urls = {QUrl::fromLocalFile(longFolder + QStringLiteral("/erste.qem")),
                              QUrl::fromLocalFile(QStringLiteral("/tmp/bild.png")),
                              QUrl::fromLocalFile(QStringLiteral("/tmp/riesig.big")),
                              QUrl::fromLocalFile(QStringLiteral("/tmp/seltsam.odd")),
                              QUrl::fromLocalFile(QStringLiteral("/tmp/zweite.qem"))};
    QMimeData data;
    data.setUrls(urls);
    m.show();
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // The events are sent directly to the window, without a real drag. The enter event comes
    // first, as it decides whether a drop is taken at all.
    QCoreApplication::sendEvent(&m, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&m, &drop);
    // First and last of the five open, so none of the three failures between them ended the loop.
    EXPECT_EQ(opened, (QStringList{urls[0].toLocalFile(), urls[4].toLocalFile()}));
    EXPECT_GT(opened[0].size(), 600);
    EXPECT_EQ(m.DocumentCount(), 2);
    // One message per failure, in the order of the files. The program's own exception is shown
    // with its own text; the other two begin with the general error text.
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].text, QStringLiteral("Die Datei hat nicht das richtige Format."));
    for (size_t i : {1u, 2u}) {
        EXPECT_EQ(messages[i].kind, TMessageKind::Error);
        EXPECT_TRUE(messages[i].text.startsWith(LocalizedText("IDS_ERROR"))) << messages[i].text.toStdString();
    }
    // The first document of an empty frame is maximised, and so the next.
    EXPECT_TRUE(m.MdiArea()->currentSubWindow()->isMaximized());
}

// A file URL is a file of this machine only with no host or "localhost", by
// an absolute path without a NUL; any other is refused in its place, with
// the message of a file that cannot be read, and the next files still open.
TEST_F(MasterTest, ADroppedFileOfAnotherMachineOrWithANulIsRefusedAsUnreadable) {
    TMaster& m = CreateMaster();
    QStringList opened;
    m.SetDocumentLoader([&](const QString& path) -> QWidget* {
        opened << path;
        return new TStandInDocument;
    });
    // In the first address %00 decodes to a NUL inside the path; the second names a host; the
    // third has no host, but its path starts with two slashes; the fourth is relative. The last
    // two, one with "localhost" and one with an empty host, also show that percent-encoded UTF-8
    // is decoded.
    const struct {
        const char* url;
        const char* opens;  // null: refused
    } cases[] = {
        {"file:///tmp/real.qem%00.txt", nullptr},
        {"file://otherhost/x.qem", nullptr},
        {"file:////otherhost/share/x.qem", nullptr},
        {"file:relative.qem", nullptr},
        {"file://localhost/tmp/%CE%B5%CE%B9%CE%BA%CF%8C%CE%BD%CE%B1.qem", "/tmp/εικόνα.qem"},
        {"file:///tmp/%D0%AD%D1%82%D0%B8%D0%BA%D0%B5%D1%82%D0%BA%D0%B0.qem", "/tmp/Этикетка.qem"},
    };
    QList<QUrl> urls;
    QStringList opens, refusals;
    for (const auto& c : cases) {
        urls << QUrl(QString::fromUtf8(c.url));
        if (c.opens) {
            opens << QString::fromUtf8(c.opens);
        } else {
            // The expected message is built from the address just appended, so the refusals stand
            // in the order of the drop.
            refusals << LocalizedFormat("IDS_CANNOTREADFILE", {urls.back().toDisplayString()});
        }
    }
    // Dropped alone, a refused file is still taken, so that the user hears why.
    for (const QList<QUrl>& dropped : {urls, QList<QUrl>{urls[0]}}) {
        // Both lists are cleared for each pass, or the second drop would be compared with the
        // results of the first.
        opened.clear();
        messages.clear();
        QMimeData data;
        data.setUrls(dropped);
        QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&m, &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&m, &drop);
        QStringList told;
        for (const auto& message : messages) {
            EXPECT_EQ(message.kind, TMessageKind::Plain);
            told << message.text;
        }
        // A drop of one address is the refused one alone: nothing opens and only the first message
        // is expected.
        EXPECT_EQ(opened, dropped.size() == 1 ? QStringList() : opens);
        EXPECT_EQ(told, dropped.size() == 1 ? refusals.mid(0, 1) : refusals);
    }
}

TEST_F(MasterTest, ClosingAsksEveryDocumentAndAnyRefusalKeepsAllOpen) {
    TMaster& m = CreateMaster();
    TStandInDocument* first = AddDocument();
    TStandInDocument* second = AddDocument();
    // The first document agrees and the second refuses. Both have been asked once by the end, and
    // the first stays open in spite of its consent.
    second->mayClose = false;
    QCloseEvent refused;
    QCoreApplication::sendEvent(&m, &refused);
    EXPECT_FALSE(refused.isAccepted());
    EXPECT_EQ(first->closeQueries, 1);
    EXPECT_EQ(second->closeQueries, 1);
    EXPECT_EQ(m.DocumentCount(), 2);
    // The refusal has to take the closing state back, or the window would behave as if it were
    // still ending.
    EXPECT_FALSE(m.Closing());

    second->mayClose = true;
    QCloseEvent accepted;
    QCoreApplication::sendEvent(&m, &accepted);
    EXPECT_TRUE(accepted.isAccepted());
    // The second attempt asks again from the beginning; a consent given in an attempt that failed
    // does not count any more.
    EXPECT_EQ(first->closeQueries, 2);
    EXPECT_EQ(second->closeQueries, 2);
    EXPECT_TRUE(m.Closing());
}

TEST_F(MasterTest, MovingTheWindowRepaintsEachDocumentOnceWhenTheMoveEnds) {
    TMaster& m = CreateMaster();
    TStandInDocument* first = AddDocument();
    TStandInDocument* second = AddDocument();
    m.show();
    ReturnToLoop();
    // Showing the window may already have repainted the documents, so counting starts after that.
    first->invalidations = second->invalidations = 0;
    m.move(m.pos() + QPoint(5, 5));
    m.move(m.pos() + QPoint(5, 5));
    m.resize(m.size() + QSize(10, 10));
    // Two moves and a resize in a row form one operation, and while it lasts no document is
    // repainted.
    EXPECT_TRUE(m.InSizeMove());
    EXPECT_EQ(first->invalidations, 0);
    QElapsedTimer waited;
    // The end of the move is noticed only while events are processed, so the test keeps the loop
    // running, for at most five seconds so that a failure does not hang.
    waited.start();
    while (m.InSizeMove() && waited.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_FALSE(m.InSizeMove());
    EXPECT_EQ(first->invalidations, 1);
    EXPECT_EQ(second->invalidations, 1);
}

TEST_F(MasterTest, PlacementAndViewSettingsSurviveARestart) {
    {
        TMaster& m = CreateMaster();
        EXPECT_TRUE(m.GridShown());
        EXPECT_TRUE(m.PrinterMarginsShown());
        EXPECT_TRUE(m.MenuItem("mnuOffscreenBMP")->isChecked());
        EXPECT_DOUBLE_EQ(m.GitterWeite(), 1.0);
        m.move(40, 30);
        m.resize(700, 500);
        m.Button("cmdGitter")->click();
        m.MenuItem("mnuOffscreenBMP")->trigger();
        // Destroying the window is the end of the first run; the values read below are those it
        // left in the file.
        master.reset();
    }
    EXPECT_EQ(Settings().ReadInteger("MDIFrame", "Left", -1), 40);
    EXPECT_EQ(Settings().ReadInteger("MDIFrame", "Width", -1), 700);
    EXPECT_FALSE(Settings().ReadBool("Allgemein", "Gitter", true));
    EXPECT_FALSE(Settings().ReadBool("Allgemein", "OffscreenBMP", true));
    EXPECT_EQ(Settings().ReadString("", "Version", ""), FileInfo().ShortVersionText().toStdString());
    // Changed while no window exists, so the next one has to take the step from the file.
    Settings().WriteFloat("Raster", "Gitterweite2", 0.5);
    {
        TMaster& m = CreateMaster();
        EXPECT_EQ(m.pos(), QPoint(40, 30));
        EXPECT_EQ(m.size(), QSize(700, 500));
        EXPECT_FALSE(m.GridShown());
        EXPECT_FALSE(m.MenuItem("mnuAnsichtGitter")->isChecked());
        EXPECT_TRUE(m.PrinterMarginsShown());
        EXPECT_FALSE(m.MenuItem("mnuOffscreenBMP")->isChecked());
        EXPECT_DOUBLE_EQ(m.GitterWeite(), 0.5);
        // The step also goes to the snapping of the figures, which keeps its own copy outside the
        // window.
        EXPECT_DOUBLE_EQ(GetGridX(), 0.5);
        m.setWindowState(Qt::WindowMaximized);
        master.reset();
    }
    // Maximised: only the state is written, the normal bounds stay.
    EXPECT_EQ(Settings().ReadInteger("MDIFrame", "WindowState", -1), 2);
    // Still the 40 of the first run: the bounds of a maximised window would otherwise replace the
    // size to return to.
    EXPECT_EQ(Settings().ReadInteger("MDIFrame", "Left", -1), 40);
    EXPECT_TRUE(CreateMaster().windowState() & Qt::WindowMaximized);
    master.reset();
    // A grid step of 0 snaps to 0.1 mm while the window keeps 0.
    Settings().WriteFloat("Raster", "Gitterweite2", 0.0);
    // The window shows the stored 0, while snapping uses 0.1 mm, since a step of zero has no grid
    // points to snap to.
    EXPECT_DOUBLE_EQ(CreateMaster().GitterWeite(), 0.0);
    EXPECT_DOUBLE_EQ(GetGridX(), 0.1);
}

TEST_F(MasterTest, ADamagedGridStepGivesTheDefaultAndASoundValueIsWrittenBack) {
    for (const char* stored : {"nan", "inf", "-inf", "-5", "abc"}) {
        SCOPED_TRACE(stored);
        // A different value is set first, so the default found below must have been set by the new
        // window and cannot be left over from the pass before.
        SetGridX(3);
        // Written as text, because a value such as "abc" cannot be stored as a number. Those that
        // read as numbers are no use either: not finite, or negative.
        Settings().WriteString("Raster", "Gitterweite2", stored);
        TMaster& m = CreateMaster();
        EXPECT_DOUBLE_EQ(m.GitterWeite(), TMaster::kDefaultGridStep);
        EXPECT_DOUBLE_EQ(GetGridX(), TMaster::kDefaultGridStep);
        EXPECT_EQ(GridStepCaption(m), QStringLiteral("1,0 mm"));
        master.reset();
        // The window wrote the default over the damaged text when it was destroyed, so the next
        // start reads a proper number.
        EXPECT_DOUBLE_EQ(Settings().ReadFloat("Raster", "Gitterweite2", -1), TMaster::kDefaultGridStep);
    }
}

TEST_F(MasterTest, TheGridStepShowsTheDecimalSeparatorOfTheLanguage) {
    Settings().WriteFloat("Raster", "Gitterweite2", 2.5);
    TMaster& m = CreateMaster();
    EXPECT_EQ(GridStepCaption(m), QStringLiteral("2,5 mm"));
    // The window is not created again; the caption of the existing button has to be rebuilt by the
    // switch.
    Localizer().SetLanguage(1);
    EXPECT_EQ(GridStepCaption(m), QStringLiteral("2.5 mm"));
    Localizer().SetLanguage(0);
    EXPECT_EQ(GridStepCaption(m), QStringLiteral("2,5 mm"));
}

TEST_F(MasterTest, ALanguageSwitchLeavesTheUsersNumberFormatAlone) {
    // A QLocale built without arguments takes the current default. It is kept because the default
    // holds for the whole process and would reach the tests that follow.
    const QLocale saved;
    const QLocale users(QLocale::French, QLocale::France);
    QLocale::setDefault(users);
    TMaster& m = CreateMaster();
    for (int language : {1, 0}) {
        // Changing the program's language must change its texts without calling
        // QLocale::setDefault, which would alter number formats everywhere else.
        Localizer().SetLanguage(language);
        EXPECT_EQ(QLocale(), users) << language;
    }
    EXPECT_EQ(GridStepCaption(m), QStringLiteral("1,0 mm"));
    QLocale::setDefault(saved);
}

TEST_F(MasterTest, TheNumberListsOfTheToolBarShowTheLanguagesSeparator) {
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));  // the user's own format
    TMaster& m = CreateMaster();
    auto* pen = m.findChild<TZRPenWidthButton*>(QStringLiteral("ZRPenWidthButton1"));
    pen->SetPenWidth(0.18);
    Localizer().SetLanguage(1);
    // The default locale is still German here, so the point can come only from the language chosen
    // in the program.
    EXPECT_EQ(GridStepCaption(m), QStringLiteral("1.0 mm"));
    // The button's value has no unit, while the entries of its list do; both have to follow the
    // language.
    EXPECT_EQ(pen->ValueText(), QStringLiteral("0.18"));
    EXPECT_EQ(pen->ItemCaption(1), QStringLiteral("0.18 mm"));
    Localizer().SetLanguage(0);
    EXPECT_EQ(GridStepCaption(m), QStringLiteral("1,0 mm"));
    EXPECT_EQ(pen->ValueText(), QStringLiteral("0,18"));
    EXPECT_EQ(pen->ItemCaption(3), QStringLiteral("0,35 mm"));
    QLocale::setDefault(saved);
}

// The bold, italic and underline buttons show the letters the language's
// dialogs show: the drawn set with those letters, else the letters drawn.
TEST_F(MasterTest, TheStyleButtonsShowTheLettersOfTheLanguagesDialogs) {
    TMaster& m = CreateMaster();
    // Both icons are rendered at the same size and turned into the same format, so that comparing
    // the images compares the pixels and not how they are stored.
    auto pixels = [](const QIcon& icon) { return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied); };
    // Finds the language by its code, so the cases do not depend on positions in the table. An
    // unknown code gives -1.
    auto indexOf = [](std::string_view code) {
        for (int index = 0; index < kLanguageCount; ++index)
            if (code == LangDataTable[static_cast<size_t>(index)].code) return index;
        return -1;
    };
    const struct {
        const char* code;
        const char* picture;  // nullptr: the language's letters drawn
    } cases[] = {{"deu", "fett"}, {"swe", "fett"}, {"eng", "fett_en"}, {"pol", "fett_en"}, {"fra", "fett_fr"},
                 {"ned", "fett_nl"}, {"cze", nullptr}, {"ung", nullptr}, {"fin", nullptr}};
    for (const auto& c : cases) {
        Localizer().SetLanguage(indexOf(c.code));
        // Stops if the switch did not take, since the icon would then be compared under the wrong
        // language.
        ASSERT_EQ(Localizer().GetLanguageCode(), QString::fromLatin1(c.code));
        const QImage expected = c.picture ? pixels(QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(c.picture))))
                                          : pixels(QIcon(QPixmap::fromImage(Localizer().GetBoldGlyph())));
        EXPECT_TRUE(pixels(m.Button("cmdFett")->icon()) == expected) << c.code;
    }
    Localizer().SetLanguage(0);
}

TEST(MasterWindow, FitsAndCentresOnTheScreen) {
    struct Case {
        QSize window;
        QRect screen;
        QRect expected;
    };
    // A side that fits is kept and centred; one that does not becomes the screen less 15 pixels at
    // each end. On 800 by 600, the width 857 becomes 770 at x 15, while the height 596 still fits
    // and gets y = (600 - 596) / 2 = 2. On the last screen, which starts at 1280, x is 1280 +
    // (1024 - 857) / 2, rounded down to 1280 + 83.
    const Case cases[] = {
        {{857, 596}, {0, 0, 800, 600}, {15, 2, 770, 596}},
        {{857, 596}, {0, 0, 1280, 1024}, {211, 214, 857, 596}},
        {{857, 596}, {0, 0, 640, 480}, {15, 15, 610, 450}},
        {{857, 596}, {1280, 0, 1024, 768}, {1280 + 83, 86, 857, 596}},
    };
    for (const Case& c : cases) EXPECT_EQ(TMaster::CentredBounds(c.window, c.screen), c.expected);
}
