// The main window's pictures, cursors and texts are all there.
#include "MasterFixture.h"

#include "app/Cursors.h"
#include "app/FileInfo.h"
#include "app/DlgInfo.h"
#include "app/SpeedButton.h"
#include "app/SvgIcon.h"

#include "figures/Tracker.h"
#include "foundation/MyMemIniFile.h"
#include "foundation/widgets/LocalizerForm.h"
#include "support/FormTexts.h"

#include <QtGui/QAction>
#include <QtGui/QIcon>
#include <QtGui/QPixmap>
#include <QtWidgets/QMenu>

// Two numberings meet here: resource ids, which LoadCursorResource takes, and screen cursor
// numbers, which ScreenCursor takes after LoadScreenCursors. Screen cursor 11, for instance, holds
// the picture of id 116.
TEST(Cursors, ScreenCursorsComeFromTheirPicturesWithTheirHotSpots) {
    for (const TCursorResource& r : CursorResources()) {
        const QCursor cursor = LoadCursorResource(r.id);
        // Qt gives a cursor made from a picture the shape BitmapCursor, so a fall back to a
        // standard shape would fail here even without an error from the loader.
        EXPECT_EQ(cursor.shape(), Qt::BitmapCursor) << r.file;
        EXPECT_FALSE(cursor.pixmap().isNull()) << r.file;
        EXPECT_EQ(cursor.hotSpot(), QPoint(r.hotX, r.hotY)) << r.file;
    }
    // Id 108 yields the standard arrow and not a picture.
    EXPECT_EQ(LoadCursorResource(108).shape(), Qt::ArrowCursor);
    // The trackers' cursors have their pictures here too.
    for (const int32_t id : TCustomTracker::kCursorIds) EXPECT_EQ(LoadCursorResource(id).shape(), Qt::BitmapCursor) << id;
    LoadScreenCursors();
    EXPECT_EQ(ScreenCursor(1).shape(), Qt::PointingHandCursor);
    // Cursor 11 is the barcode cursor.
    EXPECT_EQ(ScreenCursor(11).hotSpot(), QPoint(9, 9));
    // Both pixmaps are turned into images because QImage compares by content.
    EXPECT_EQ(ScreenCursor(11).pixmap().toImage(), LoadCursorResource(116).pixmap().toImage());
    EXPECT_EQ(ScreenCursor(17).hotSpot(), QPoint(16, 16));
    // The numbers 1 to 24 are filled without a gap. 25 is the first free one, and asking for it
    // gives the arrow instead of failing.
    for (int number = 1; number <= 24; ++number) EXPECT_TRUE(HasScreenCursor(number)) << number;
    EXPECT_FALSE(HasScreenCursor(25));
    EXPECT_EQ(ScreenCursor(25).shape(), Qt::ArrowCursor);
}

TEST_F(MasterTest, EveryButtonAndMenuItemHasItsPicture) {
    TMaster& m = CreateMaster();
    for (TSpeedButton* b : m.findChildren<TSpeedButton*>()) {
        if (b->objectName() == QLatin1String("RastenBtn")) continue;  // shows its step as text
        // An icon that merely names a file counts as not null in Qt even if the file is absent.
        // Asking for a pixmap makes it load, and that shows a missing picture.
        EXPECT_FALSE(b->icon().pixmap(16, 16).isNull()) << b->objectName().toStdString();
    }
    for (QAction* a : m.findChildren<QAction*>()) {
        // An action may go without an icon; only those that carry one must be able to draw it.
        if (!a->icon().isNull()) {
            EXPECT_FALSE(a->icon().pixmap(16, 16).isNull()) << a->objectName().toStdString();
        }
    }
    // Five endings times three names give 15 files: "fett" with "_en" asks for
    // :/icons/fett_en.svg, and the empty ending for :/icons/fett.svg.
    for (const char* language : {"", "_en", "_fr", "_it", "_nl"})
        for (const char* base : {"fett", "kursiv", "underline"})
            EXPECT_FALSE(QIcon(QStringLiteral(":/icons/%1%2.svg").arg(QLatin1String(base), QLatin1String(language))).pixmap(16, 16).isNull())
                << base << language;
}

// The window's icons, each parsed once, draw what Qt's own SVG icons draw at
// every size, and a disabled one draws the faint form of its enabled look.
TEST(SvgIcons, DrawTheFilesPixelsAtEverySizeAndFaintWhenDisabled) {
    // Everything is converted to one pixel format first, since images of different formats can
    // compare unequal although they look the same.
    const auto image = [](const QIcon& icon, int side, QIcon::Mode mode = QIcon::Normal) {
        return icon.pixmap(side, side, mode).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    };
    for (const char* file : {"fett.svg", "drucken.svg", "zoomin.svg", "90clockwise.svg"}) {
        const QString path = QStringLiteral(":/icons/") + QLatin1String(file);
        const QIcon ours = SvgIcon(path);
        ASSERT_FALSE(ours.isNull()) << file;
        for (const int side : {16, 24, 32, 48})
            EXPECT_TRUE(image(ours, side) == image(QIcon(path), side)) << file << " " << side;
        EXPECT_TRUE(image(ours, 16, QIcon::Disabled) == image(WithFaintDisabledForm(QIcon(path)), 16, QIcon::Disabled)) << file;
    }
    // A missing file must give a null icon, which a caller can test for, and not an icon that
    // draws nothing.
    EXPECT_TRUE(SvgIcon(QStringLiteral(":/icons/no-such-icon.svg")).isNull());
}

TEST_F(MasterTest, EveryTextOfTheWindowsIsInBothLanguages) {
    TMaster& m = CreateMaster();
    // The about box is a window of its own and not a child of the main window, so it is created
    // and passed on separately.
    TDlgInfo info;
    // Texts the windows set themselves (values, not words).
    auto computed = [](const QString& key) {
        // Keys for which this returns true are left out of the comparison, because the running
        // program fills them with values such as font names and sizes.
        return key == QLatin1String("RastenBtn.Caption") || key == QLatin1String("Version.Caption") ||
               key.startsWith(QLatin1String("cbFontName.Items")) || key == QLatin1String("cbFontName.Text") ||
               key.startsWith(QLatin1String("cbFontSize.")) ||
               (key.startsWith(QLatin1String("mnu")) && key.endsWith(QLatin1String(".Hint")));
    };
    const int checked =
        ExpectFormTextsInBothLanguages({{&m, QStringLiteral("TMaster")}, {&info, QStringLiteral("TDlgInfo")}}, computed);
    // Guards against a pass that compared little or nothing, for example because the forms' texts
    // were not found.
    EXPECT_GT(checked, 180);
    // Texts the windows register and ask for by key.
    TMyMemIniFile german;
    TMyMemIniFile english;
    ASSERT_TRUE(Localizer().LoadLanguageResource(0, german));
    ASSERT_TRUE(Localizer().LoadLanguageResource(1, english));
    // The registered defaults are the texts given in the code. The German file must repeat them
    // word for word, while for English it is enough that a text exists.
    const TMyMemIniFile& registered = Localizer().RegisteredDefaults();
    for (const QString& section : {QStringLiteral("TDlgInfo"), QStringLiteral("TStartbild")}) {
        for (const QString& key : registered.ReadSection(section)) {
            EXPECT_EQ(german.ReadString(section, key, {}), registered.ReadString(section, key, {})) << key.toStdString();
            EXPECT_FALSE(english.ReadString(section, key, {}).isEmpty()) << key.toStdString();
        }
    }
}

// The wording of the shipped texts: what the status bar shows starts with a
// capital, the spellings below are wrong in German, one action has one word,
// and the English product name is not joined German-style.
TEST_F(MasterTest, TextsReadCorrectlyInBothLanguages) {
    TMyMemIniFile german, english;
    ASSERT_TRUE(Localizer().LoadLanguageResource(0, german));
    ASSERT_TRUE(Localizer().LoadLanguageResource(1, english));
    for (TMyMemIniFile* texts : {&german, &english}) {
        for (const QString& section : texts->ReadSections()) {
            for (const QString& key : texts->ReadSection(section)) {
                const QString text = texts->ReadString(section, key, {});
                if (!key.endsWith(QLatin1String(".Hint"))) continue;
                // Only the part of the hint that LongHint returns is judged. It may be empty,
                // which is tested before status[0] is read, and a digit or sign at the start
                // passes because it is not lower case.
                const QString status = TSpeedButton::LongHint(text);
                EXPECT_TRUE(status.isEmpty() || !status[0].isLower()) << key.toStdString() << ": " << status.toStdString();
            }
        }
    }
    struct Wrong { const char* text; const char* why; };
    // Each text is searched as a case-sensitive part of the whole entry, so it also matches inside
    // longer words; the two blanks match any doubled blank. The second string only explains the
    // failure.
    const Wrong wrongInGerman[] = {
        {"zuviele", "zu viele"}, {"Gradient", "Verlauf"}, {"CD ROM", "CD-ROM"}, {"1.Punkt", "1. Punkt"},
        {"Shift ->", "Umschalt"}, {"rueck", "ü"},          {"schliess", "ß"},    {"Font...", "Schrift..."},
        {"  ", "one blank"},      {"auflösen", "aufheben"},
    };
    for (const QString& section : german.ReadSections()) {
        for (const QString& key : german.ReadSection(section)) {
            const QString text = german.ReadString(section, key, {});
            for (const Wrong& w : wrongInGerman)
                EXPECT_FALSE(text.contains(QString::fromUtf8(w.text))) << key.toStdString() << "=" << text.toStdString()
                                                                        << " (" << w.why << ")";
        }
    }
    // The menu item and the undo text name the same action, so a change to one entry has to be
    // made in the other too.
    EXPECT_EQ(german.ReadString(QStringLiteral("TMaster"), QStringLiteral("mnuUnGroup.Caption"), {}),
              german.ReadString(QStringLiteral("Default"), QStringLiteral("IDS_UNDOUNGROUP"), {}));
    EXPECT_EQ(german.ReadString(QStringLiteral("Default"), QStringLiteral("IDS_TRACKTABELLE1"), {}), QStringLiteral("Nr."));
    for (const QString& section : english.ReadSections())
        for (const QString& key : english.ReadSection(section))
            EXPECT_FALSE(english.ReadString(section, key, {}).contains(QStringLiteral("Zorbit-"))) << key.toStdString();
}

TEST_F(MasterTest, AboutBoxShowsTheFullVersionAndCreditsOnShiftClick) {
    TDlgInfo info;
    EXPECT_EQ(info.VersionText(), FileInfo().FullVersionText());
    EXPECT_EQ(info.windowTitle(), QStringLiteral("Infos"));
    info.ProductNameMouseDown(Qt::NoModifier);
    // A plain click reports nothing, so the single message counted below can only come from the
    // click with Shift.
    EXPECT_TRUE(messages.empty());
    info.ProductNameMouseDown(Qt::ShiftModifier);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.startsWith(QStringLiteral("Zorbit Etiketten-Designer")));
    Localizer().SetLanguage(1);
    // The box was created before the language changed, so an open window has to take on the new
    // title without being built again.
    EXPECT_EQ(info.windowTitle(), QStringLiteral("Info"));
}
