/*
 * Tests the dialogs for track lists: the import from an audio CD, the editable track table, the
 * choice between several matches and the lookup options. A fixture replaces the drive, the
 * settings and the CDDB server, so a test decides which disc is present and what the server
 * answers. Titles travel from the cache or a server answer into the import's grid, and from there
 * into the track table. Calls that block in an event loop of their own are answered by timers,
 * which must be set before the call.
 */
#include "cd/lookup/CDDBConnect.h"
#include "cd/lookup/CddbSettings.h"
#include "cd/lookup/FreeDBCache.h"
#include "cd/widgets/DlgFreeDBMultiMatch.h"
#include "cd/widgets/DlgFreeDBOptionen.h"
#include "cd/widgets/DlgTrackEinlesen.h"
#include "cd/widgets/DlgTrackTabelle.h"
#include "cd/widgets/TrackGrid.h"
#include "controls/ValidateEdit.h"
#include "foundation/Exceptions.h"
#include "foundation/Localizer.h"
#include "foundation/ZRRegIniFile.h"
#include "platform/cdaudio/CdDrive.h"
#include "support/Screenshot.h"
#include "support/loopback/LoopbackServers.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QCloseEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>

#include <gtest/gtest.h>

namespace {

// The id of the disc from InsertDisc. Its tracks start at seconds 2, 190 and 475, whose digits add
// up to 28, or 1c; from second 2 to the end at 715 are 713 seconds, or 02c9; and there are 03
// tracks. Changing the frames there changes this id.
constexpr const char* kDiscId = "1c02c903";

// A fake drive with the three-track disc (or none), settings of their own
// pointing at a loopback CDDB server, and an empty cache.
class TrackDialogs : public ::testing::Test {
protected:
    // The settings file comes first, because the server line below is written into it. The cache
    // file is removed so that titles stored by one test do not appear in the next, which uses the
    // same disc id.
    void SetUp() override {
        UseSettingsFile(dir.filePath(QStringLiteral("registry.dat")));
        Settings().WriteString(kCddbSection, "Server",
                               "127.0.0.1 http " + std::to_string(server.Port()) + " /~cddb/cddb.cgi N0 W0 Test");
        QFile::remove(FreeDBCache().FileName());
        InsertDisc(true);
    }
    // Drive system, match chooser and settings are shared by the whole program, so they must not
    // keep pointing at this test's objects. The temporary directory still exists here, as the
    // members are destroyed later.
    void TearDown() override {
        cdaudio::InstallDriveSystem(nullptr);
        SetCddbMatchChooser(nullptr);
        UseSettingsFile(dir.filePath(QStringLiteral("unused.dat")));
    }
    static void InsertDisc(bool present) {
        std::vector<cdaudio::FakeDisc> discs;
        if (present) discs.push_back({"/dev/sr0", cdaudio::TocFromFrames({150, 14290, 35635}, 53670)});
        cdaudio::InstallDriveSystem(cdaudio::MakeFakeDriveSystem(discs));
    }
    // The length is computed from the body, so the client knows where the answer ends.
    static std::string HttpAnswer(const std::string& body) {
        return "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    }
    // Two titles for a disc of three tracks, on purpose: the tests use it to see what happens to
    // the row without a title.
    static std::vector<std::string> Entry() {
        return {"210 rock 1c02c903 CD database entry follows", "DTITLE=Die Band / Das Album", "TTITLE0=Erster",
                "TTITLE1=Zweiter", "."};
    }
    static QStringList Column(const QTableWidget& grid, int column) {
        QStringList texts;
        // A cell without an item counts as empty text, so a row that was never filled shows up in
        // the comparison instead of crashing it.
        for (int r = 0; r < grid.rowCount(); ++r) texts << (grid.item(r, column) ? grid.item(r, column)->text() : QString());
        return texts;
    }
    // Answers the next message box with OK and keeps its text.
    void AnswerNextMessageBox() {
        // Call this before the action that opens the box: the timer fires only once an event loop
        // runs, which is then the one of the box itself. If another window is active, the message
        // stays empty and the comparison in the test fails.
        QTimer::singleShot(0, &timers, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                message = box->text();
                box->accept();
            }
        });
    }

    QTemporaryDir dir;
    loopback::LoopbackHttpServer server;
    QString message;
    QObject timers;  // timers of the test end with it, whether or not they fired
};

}  // namespace

TEST_F(TrackDialogs, TheImportShowsTheTracksAndTheCachedTitlesAtOnce) {
    {
        TDlgTrackEinlesen dialog;
        dialog.FormShow();
        EXPECT_EQ(Column(*dialog.sg, 0), (QStringList{"1", "2", "3"}));
        EXPECT_EQ(Column(*dialog.sg, 1), (QStringList{"Track1", "Track2", "Track3"}));
        // The lengths are frame distances divided by 75, with the fraction dropped: 14290 - 150 =
        // 14140 frames are 188.5 seconds, shown as 3:08.
        EXPECT_EQ(Column(*dialog.sg, 2), (QStringList{"3:08", "4:44", "4:00"}));
    }
    FreeDBCache().Store(kDiscId, Entry());
    TDlgTrackEinlesen dialog;
    dialog.FormShow();
    // Fewer titles than tracks: the last row keeps its text.
    EXPECT_EQ(Column(*dialog.sg, 1), (QStringList{"Erster", "Zweiter", "Track3"}));
    EXPECT_EQ(dialog.Artist, "Die Band");
    EXPECT_EQ(dialog.Title, "Das Album");
    // Opening the dialog reads the disc and the cache but does not ask the server.
    EXPECT_EQ(server.Requests(), 0);
}

TEST_F(TrackDialogs, ALookupFillsTheTitlesAndAFailedOneKeepsWhatWasShown) {
    FreeDBCache().Store(kDiscId, {"210 rock 1c02c903 x", "DTITLE=Alt / Cache", "TTITLE0=Aus dem Cache", "."});
    TDlgTrackEinlesen dialog;
    dialog.FormShow();

    // One queued answer serves one request. "No match" ends the lookup after the query, so a
    // single answer is enough here.
    server.QueueAnswers({HttpAnswer("202 No match\r\n")});
    try {
        dialog.BtnEinlesenClick();
        ADD_FAILURE() << "a disc not found went unreported";
    } catch (const Exception& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), LocalizedText("IDS_CDINFO3"));
    }
    // The cached entry had one title; the failed lookup neither clears it nor resets the other
    // rows.
    EXPECT_EQ(Column(*dialog.sg, 1), (QStringList{"Aus dem Cache", "Track2", "Track3"}));
    EXPECT_EQ(dialog.Artist, "Alt");
    EXPECT_TRUE(dialog.BtnOK->isEnabled()) << "the buttons come back after a failure";

    std::vector<std::string> read = Entry();
    std::string body;
    for (const std::string& line : read) body += line + "\r\n";
    // A successful lookup takes two requests: the query, answered with one exact match, and the
    // reading of that entry.
    server.QueueAnswers({HttpAnswer("200 rock 1c02c903 Die Band / Das Album\r\n"), HttpAnswer(body)});
    dialog.BtnEinlesenClick();
    EXPECT_EQ(Column(*dialog.sg, 1), (QStringList{"Erster", "Zweiter", "Track3"}));
    EXPECT_EQ(dialog.Title, "Das Album");
}

// While the server keeps silent: the window stays, "Abbrechen" ends the
// look-up at once without a message, and the dialog then closes as usual.
TEST_F(TrackDialogs, DuringALookupTheImportStaysOpenAndItsCancelButtonEndsTheLookup) {
    Settings().WriteString(kCddbSection, "Server", "127.0.0.1 http " + std::to_string(server.Port()) + " /silent N0 W0 Test");
    TDlgTrackEinlesen dialog;
    dialog.show();
    bool checked = false;
    // BtnEinlesenClick blocks until the lookup ends, so the checks have to run from this timer,
    // inside the lookup's own event loop. The delay gives the lookup time to start.
    QTimer::singleShot(200, &dialog, [&] {
        checked = true;
        EXPECT_TRUE(dialog.LookupRunning());
        for (QPushButton* b : {dialog.BtnEinlesen, dialog.BtnOptionen, dialog.BtnfreedbHomepage, dialog.BtnOK})
            EXPECT_FALSE(b->isEnabled());
        // close() returns false because the window refuses to close as long as the lookup runs.
        EXPECT_FALSE(dialog.close());
        EXPECT_TRUE(dialog.BtnAbbrechen->isEnabled());
        SaveScreenshot(dialog, "track-import-lookup", true);
        dialog.BtnAbbrechen->click();
    });
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_NO_THROW(dialog.BtnEinlesenClick());
    // Without this the test could pass although the timer never fired and nothing inside it was
    // checked.
    EXPECT_TRUE(checked);
    EXPECT_LT(elapsed.elapsed(), 10000) << "the lookup waited for its time limit";
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.LookupRunning());
    EXPECT_EQ(Column(*dialog.sg, 1), (QStringList{"Track1", "Track2", "Track3"}));
    EXPECT_TRUE(dialog.BtnOK->isEnabled());
    // The same button as before, but with no lookup running it now closes the dialog.
    dialog.BtnAbbrechen->click();
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(TrackDialogs, ALookupShowsAndLooksUpTheDiscInTheDriveNow) {
    TDlgTrackEinlesen dialog;
    dialog.FormShow();
    // The disc is changed after the dialog was filled. The new tracks last 19850 and 20000 frames,
    // that is 264 and 266 whole seconds, or 4:24 and 4:26.
    std::vector<cdaudio::FakeDisc> discs{{"/dev/sr0", cdaudio::TocFromFrames({150, 20000}, 40000)}};
    cdaudio::InstallDriveSystem(cdaudio::MakeFakeDriveSystem(discs));
    server.QueueAnswers({HttpAnswer("202 No match\r\n")});
    EXPECT_THROW(dialog.BtnEinlesenClick(), Exception);
    // The lookup failed, yet the rows are those of the new disc: the drive is read again before
    // the server is asked.
    EXPECT_EQ(Column(*dialog.sg, 1), (QStringList{"Track1", "Track2"}));
    EXPECT_EQ(Column(*dialog.sg, 2), (QStringList{"4:24", "4:26"}));
    EXPECT_EQ(server.RequestBodies().front().rfind("cmd=cddb+query+", 0), 0u);
    // The query must carry the id of the new disc, not the one worked out when the dialog opened.
    EXPECT_EQ(server.RequestBodies().front().find(kDiscId), std::string::npos);
}

TEST_F(TrackDialogs, TitlesBeyondWesternEuropeComeBackAsTyped) {
    // Cyrillic, Greek and Polish letters in one title: no single-byte character set holds them
    // together, so a conversion to one on the way would lose some.
    const QString title = QStringLiteral("Песня Ωmega łąka"), time = QStringLiteral("3:25");
    TDlgTrackTabelle dialog;
    dialog.LoadFromData(TZRTrackTabelleData());
    dialog.sgTracks->item(0, 1)->setText(title);
    dialog.sgTracks->item(0, 2)->setText(time);
    TZRTrackTabelleData stored;
    dialog.StoreToData(stored);
    TDlgTrackTabelle again;
    again.LoadFromData(stored);
    EXPECT_EQ(again.sgTracks->item(0, 1)->text(), title);
    EXPECT_EQ(again.sgTracks->item(0, 2)->text(), time);
}

TEST_F(TrackDialogs, TheTableStoresItsRowsUpToTheLastFilledOne) {
    TDlgTrackTabelle dialog;
    TZRTrackTabelleData data;
    // Every second track has no duration. The last one, 150, is among them and is kept for its
    // title alone.
    for (int i = 1; i <= 150; ++i) data.AddTrack("Titel " + std::to_string(i), i % 2 ? "1:00" : "");
    data.SetShowNumbers(false);
    dialog.LoadFromData(data);
    EXPECT_EQ(dialog.sgTracks->rowCount(), 150) << "more than 99 tracks are kept";
    EXPECT_FALSE(dialog.chTracknummer->isChecked());
    TZRTrackTabelleData stored;
    dialog.StoreToData(stored);
    // Compares titles, durations and the switch for the numbers after a full round trip.
    EXPECT_EQ(stored, data);

    // Rows 1 and 3 filled: three tracks, the second empty; the rest dropped.
    dialog.LoadFromData(TZRTrackTabelleData());
    EXPECT_EQ(dialog.sgTracks->rowCount(), TDlgTrackTabelle::kMinimumRows);
    dialog.sgTracks->item(0, 1)->setText(QStringLiteral("Eins"));
    dialog.sgTracks->item(2, 2)->setText(QStringLiteral("3:33"));
    dialog.StoreToData(stored);
    // The same object held 150 tracks before, so the count also shows that storing replaces the
    // old content instead of adding to it.
    ASSERT_EQ(stored.Count(), 3);
    // Tracks count from 0 here: index 1 is the empty second row, index 2 the third with its
    // duration.
    EXPECT_EQ(stored.GetTitle(1), "");
    EXPECT_EQ(stored.GetDuration(2), "3:33");
    EXPECT_TRUE(stored.ShowNumbers());
}

TEST_F(TrackDialogs, EnterMovesOnAndWrapsToTheFirstRow) {
    TDlgTrackTabelle dialog;
    const int last = dialog.sgTracks->rowCount() - 1;
    // Each pair is the cell before and the cell after Enter, as row and column. Column 1 holds the
    // title and column 2 the duration; the number in column 0 is passed over.
    const std::pair<std::pair<int, int>, std::pair<int, int>> moves[] = {
        {{0, 1}, {0, 2}}, {{0, 2}, {1, 1}}, {{last, 2}, {0, 1}}};
    for (const auto& [from, to] : moves) {
        dialog.sgTracks->setCurrentCell(from.first, from.second);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(dialog.sgTracks, &enter);
        EXPECT_EQ(dialog.sgTracks->currentRow(), to.first);
        EXPECT_EQ(dialog.sgTracks->currentColumn(), to.second);
    }
}

// Return in a cell's editor keeps the text, moves on, and leaves no warning
// of the view behind.
TEST_F(TrackDialogs, EnterInACellsEditorCommitsItQuietly) {
    // Static because the handler is a plain function pointer and its lambda can capture nothing.
    // It is cleared since a static would keep its content if the test ran again in the same
    // process.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtWarningMsg && text.contains(QLatin1String("editor"))) warnings << text;
    });
    // Restores the handler even when an ASSERT leaves the test early.
    const auto restoreMessages = qScopeGuard([previous] { qInstallMessageHandler(previous); });
    TDlgTrackTabelle dialog;
    dialog.show();
    for (const QString& text : {QStringLiteral("Żółw Ωmega"), QStringLiteral("3:05")}) {
        // Taken before Enter moves the current cell, so the text can be looked for in the cell it
        // was typed into. The first round edits the title, the second the duration Enter has moved
        // on to.
        const QModelIndex cell = dialog.sgTracks->currentIndex();
        dialog.sgTracks->edit(cell);
        QLineEdit* editor = nullptr;
        // The editor is a child of the viewport. Only the visible one counts, since an editor
        // already closed may still exist until it is deleted.
        for (QLineEdit* child : dialog.sgTracks->viewport()->findChildren<QLineEdit*>())
            if (child->isVisible()) editor = child;
        ASSERT_NE(editor, nullptr);
        editor->setText(text);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(editor, &enter);
        QApplication::processEvents();
        // Deletes the closed editor now, so that a warning caused by its removal still falls into
        // this test and the next round does not find it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(GridText(*dialog.sgTracks, 0, cell.column()), text);
    }
    EXPECT_EQ(dialog.sgTracks->currentRow(), 1);
    EXPECT_EQ(dialog.sgTracks->currentColumn(), 1);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

TEST_F(TrackDialogs, TheAudioCdButtonFillsTheGridFromTheImportOrSaysThereIsNoDisc) {
    FreeDBCache().Store(kDiscId, Entry());
    TDlgTrackTabelle dialog;
    TZRTrackTabelleData before;
    // Six old rows against three tracks on the disc: the count of 3 below shows that the import
    // replaces the table and leaves no old rows at its end.
    for (int i = 0; i < 6; ++i) before.AddTrack("alt", "");
    dialog.LoadFromData(before);
    // Stands in for showing the import window: it fills the dialog as opening would and reports it
    // as accepted, so nothing blocks.
    dialog.RunImport = [](TDlgTrackEinlesen& import) {
        import.FormShow();
        return true;
    };
    dialog.BtnAudioCDClick();
    TZRTrackTabelleData stored;
    dialog.StoreToData(stored);
    ASSERT_EQ(stored.Count(), 3);
    EXPECT_EQ(stored.GetTitle(0), "Erster");
    EXPECT_EQ(stored.GetTitle(2), "Track3");
    EXPECT_EQ(stored.GetDuration(1), "4:44");

    InsertDisc(false);
    // Must come before the click, which does not return until the message box is closed.
    AnswerNextMessageBox();
    dialog.BtnAudioCDClick();
    EXPECT_EQ(message, LocalizedText("IDS_CDINFO2"));
}

TEST_F(TrackDialogs, TheMatchChoiceTakesTheDoubleClickedLineOrNone) {
    const std::vector<std::string> matches = {"rock 1 A", "jazz 2 B", "blues 3 C"};
    // ChooseCddbMatch blocks in its dialog, so the choice is made from a timer set beforehand. The
    // double click on the third line comes back as index 2, counted from 0; closing the window
    // without a choice gives -1.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<TDlgFreeDBMultiMatch*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->lbTreffer->currentRow(), 0);
        emit dialog->lbTreffer->itemDoubleClicked(dialog->lbTreffer->item(2));
    });
    EXPECT_EQ(ChooseCddbMatch(matches, nullptr), 2);
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    EXPECT_EQ(ChooseCddbMatch(matches, nullptr), -1);
}

TEST_F(TrackDialogs, TheOptionsKeepServerListAndProxyOnlyOnOk) {
    // Site 101 is the default line itself, which the dialog must not list a second time. The
    // chosen server is written in capitals and still has to be found as the second entry, so host
    // names are compared without regard to case.
    Settings().WriteString(kCddbSitesSection, "101", DefaultServerLine());
    Settings().WriteString(kCddbSitesSection, "102", "b.example.org http 80 /~cddb/cddb.cgi N0 W0 Server B");
    Settings().WriteString(kCddbSection, "Server", "B.EXAMPLE.ORG http 80 /~cddb/cddb.cgi N0 W0 Server B");
    {
        TDlgFreeDBOptionen options;
        EXPECT_EQ(options.ServerLines().size(), 2u) << "the default line once";
        EXPECT_EQ(options.cbServer->currentIndex(), 1);
        EXPECT_EQ(options.cbServer->currentText(), QStringLiteral("b.example.org Server B"));
        EXPECT_FALSE(options.edProxyServer->isEnabled());
        options.chProxyserver->setChecked(true);
        EXPECT_TRUE(options.edProxyServer->isEnabled());

        // Only another protocol: the box stays, the answer is kept all the same.
        QFile::remove(SiteListFileName());
        options.ApplySiteList({"210 OK", "a.example.org cddbp 8880 - N0 W0 A", "."});
        EXPECT_EQ(options.ServerLines().size(), 2u);
        EXPECT_TRUE(QFile::exists(SiteListFileName()));
        options.ApplySiteList({"210 OK", "c.example.org http 8080 /cgi N0 W0 C", "."});
        EXPECT_EQ(options.ServerLines(), std::vector<std::string>{"c.example.org http 8080 /cgi N0 W0 C"});
        options.edProxyPassword->setText(QStringLiteral("geheim"));
        // The new list and the proxy entries existed only in the dialog so far; leaving it this
        // way must not write them to the settings.
        options.reject();
    }
    EXPECT_EQ(Settings().ReadString(kCddbSitesSection, "102", ""), "b.example.org http 80 /~cddb/cddb.cgi N0 W0 Server B");
    EXPECT_FALSE(Settings().ReadBool(kCddbSection, "UseProxy", false));

    TDlgFreeDBOptionen options;
    options.chProxyserver->setChecked(true);
    options.edProxyPassword->setText(QStringLiteral("geheim"));
    options.ApplySiteList({"210 OK", "c.example.org http 8080 /cgi N0 W0 C", "."});
    // OK takes a port only as a whole number from 1 to 65535, or none.
    options.show();
    // A letter among digits, one above the highest port, zero and a lone sign. The dialog has to
    // stay open and must not store the other fields either, which the proxy switch shows.
    for (const char* refused : {"8o80", "65536", "0", "-"}) {
        options.edProxyPort->setText(QString::fromLatin1(refused));
        options.BtnOK->click();
        EXPECT_TRUE(options.isVisible()) << refused;
        EXPECT_FALSE(Settings().ReadBool(kCddbSection, "UseProxy", false)) << refused;
    }
    options.edProxyPort->setText(QStringLiteral(" "));
    options.BtnOK->click();
    EXPECT_FALSE(options.isVisible());
    // The default "?" tells an empty port that was stored from one that was never written.
    EXPECT_EQ(Settings().ReadString(kCddbSection, "Proxyport", "?"), "");
    options.edProxyPort->setText(QStringLiteral("3128"));
    options.BtnOK->click();
    EXPECT_EQ(Settings().ReadString(kCddbSection, "Proxyport", ""), "3128");
    EXPECT_TRUE(Settings().ReadBool(kCddbSection, "UseProxy", false));
    // The password is stored in encoded form, so it is decoded before the comparison.
    EXPECT_EQ(DecodeProxyPassword(Settings().ReadString(kCddbSection, "ProxyPWD", "")), "geheim");
    EXPECT_EQ(Settings().ReadString(kCddbSection, "Server", ""), "c.example.org http 8080 /cgi N0 W0 C");
    // The stored list is replaced: the new server takes number 101, and 102 has to be deleted, or
    // the old server would be back the next time.
    EXPECT_EQ(Settings().ReadString(kCddbSitesSection, "101", ""), "c.example.org http 8080 /cgi N0 W0 C");
    EXPECT_FALSE(Settings().ValueExists(kCddbSitesSection, "102"));
}
