// Every language pack the program ships against the German texts: the same
// sections and keys, no empty text, the same placeholders in the same order,
// an access letter where German has one, and no access letter twice within
// one dialog or one menu.
#include "MasterFixture.h"

#include "document/widgets/DlgSelEtikett.h"
#include "figures/widgets/DlgRTFText.h"
#include "foundation/MyMemIniFile.h"
#include "printing/widgets/DlgDruckauswahl.h"
#include "support/Screenshot.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtGui/QAction>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>

#include <map>

namespace {

// The languages besides German whose pack is compiled in.
std::vector<int> ShippedTranslations() {
    std::vector<int> indexes;
    for (int i = 1; i < kLanguageCount; ++i)
        if (QFile::exists(Localizer().ResourcePath(i))) indexes.push_back(i);
    return indexes;
}

// The format specifiers of a text as the program's format routine reads them
// ("%s", "%0:s", "%.2d", "%%" ...); a lone "%" is a literal sign.
QStringList Placeholders(const QString& text) {
    static const QRegularExpression specifier(
        QStringLiteral(R"(%%|%(?:(?:\d+|\*):)?-?(?:\d+|\*)?(?:\.(?:\d+|\*))?[sduxfegnmSDUXFEGNM])"));
    QStringList found;
    for (const QRegularExpressionMatch& m : specifier.globalMatch(text)) found << m.captured();
    return found;
}

// The access letter of a caption ("Sch&ließen" -> 'l'), case-folded; a null
// character when it has none ("&&" is an ampersand).
QChar AccessLetter(const QString& text) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&') continue;
        if (text[i + 1] == u'&') {
            ++i;
            continue;
        }
        return text[i + 1].toCaseFolded();
    }
    return {};
}

std::string Where(const QString& code, const QString& section, const QString& key) {
    return (code + u' ' + section + u'.' + key).toStdString();
}

// The main window's menus are checked item by item in the menus themselves:
// its section holds the captions of all of them.
const QString kMenuSection = QStringLiteral("TMaster");

// Every built-in pack may be switched to while it lives, also those the
// edition does not offer in its menu.
class AllLanguagesAllowed {
public:
    AllLanguagesAllowed() : saved_(Localizer().AllowedLanguages()) { Localizer().SetAllowedLanguages(kAllLanguagesMask); }
    ~AllLanguagesAllowed() { Localizer().SetAllowedLanguages(saved_); }
    AllLanguagesAllowed(const AllLanguagesAllowed&) = delete;
    AllLanguagesAllowed& operator=(const AllLanguagesAllowed&) = delete;

private:
    uint32_t saved_;
};

}  // namespace

TEST(LanguagePacks, EveryPackIsALanguageOfTheTable) {
    QStringList codes;
    for (const TLangData& language : LangDataTable) codes << QString::fromLatin1(language.code);
    const QStringList packs = QDir(QString::fromLatin1(TLocalizer::kDefaultResourceFolder)).entryList(QDir::Files);
    EXPECT_GE(packs.size(), 2);
    for (const QString& pack : packs) EXPECT_TRUE(codes.contains(QFileInfo(pack).completeBaseName())) << pack.toStdString();
}

TEST(LanguagePacks, EveryPackHasEveryGermanTextWithItsPlaceholdersAndAccessLetters) {
    TMyMemIniFile german;
    ASSERT_TRUE(Localizer().LoadLanguageResource(0, german));
    const QString missing = QString::fromLatin1(TLocalizer::kSentinel);
    for (const int index : ShippedTranslations()) {
        const QString code = QString::fromLatin1(LangDataTable[static_cast<size_t>(index)].code);
        TMyMemIniFile pack;
        ASSERT_TRUE(Localizer().LoadLanguageResource(index, pack)) << code.toStdString();
        for (const QString& section : german.ReadSections()) {
            for (const QString& key : german.ReadSection(section)) {
                const QString text = pack.ReadString(section, key, missing);
                const QString source = german.ReadString(section, key, {});
                if (text == missing) {
                    ADD_FAILURE() << Where(code, section, key) << " is missing";
                    continue;
                }
                EXPECT_FALSE(text.trimmed().isEmpty()) << Where(code, section, key) << " is empty";
                EXPECT_EQ(Placeholders(text).join(u' ').toStdString(), Placeholders(source).join(u' ').toStdString())
                    << Where(code, section, key) << "=" << text.toStdString();
                EXPECT_EQ(AccessLetter(text).isNull(), AccessLetter(source).isNull())
                    << Where(code, section, key) << "=" << text.toStdString();
            }
        }
        for (const QString& section : pack.ReadSections()) {
            EXPECT_TRUE(german.SectionExists(section)) << Where(code, section, {}) << " is not German";
            std::map<QChar, QString> letters;
            for (const QString& key : pack.ReadSection(section)) {
                EXPECT_NE(german.ReadString(section, key, missing), missing) << Where(code, section, key) << " is not German";
                const QChar letter = AccessLetter(pack.ReadString(section, key, {}));
                if (letter.isNull() || section.compare(kMenuSection, Qt::CaseInsensitive) == 0) continue;
                const auto [it, added] = letters.emplace(letter, key);
                EXPECT_TRUE(added) << Where(code, section, key) << ": letter '" << QString(letter).toStdString()
                                   << "' also in " << it->second.toStdString();
            }
        }
    }
}

// A key given twice in a section of one pack leaves it to the order of the
// fragments which text wins; German included.
TEST(LanguagePacks, NoPackGivesAKeyTwice) {
    std::vector<int> languages = ShippedTranslations();
    languages.push_back(0);
    for (const int index : languages) {
        QFile file(Localizer().ResourcePath(index));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(file.readAll().constData()), file.size() / 2);
        QString section;
        std::map<QString, int> seen;  // "section.key", lower case, to its line
        int line = 0;
        for (QStringView row : QStringView(text).split(u'\n')) {
            ++line;
            row = row.trimmed();
            if (row.startsWith(u'\uFEFF')) row = row.mid(1);
            if (row.isEmpty() || row.startsWith(u';')) continue;
            if (row.startsWith(u'[')) {
                section = row.mid(1, row.indexOf(u']') - 1).toString().toLower();
                continue;
            }
            const qsizetype equals = row.indexOf(u'=');
            if (equals <= 0) continue;
            const QString key = section + u'.' + row.left(equals).trimmed().toString().toLower();
            const auto [it, added] = seen.emplace(key, line);
            EXPECT_TRUE(added) << LangDataTable[static_cast<size_t>(index)].code << " " << key.toStdString() << " in lines "
                               << it->second << " and " << line;
        }
        EXPECT_GT(seen.size(), 1000u) << LangDataTable[static_cast<size_t>(index)].code;
    }
}

// German included: each menu, the menu bar as one, item by item, hidden
// items too (they show up in other states of the window).
TEST_F(MasterTest, NoMenuUsesAnAccessLetterTwiceInAnyLanguage) {
    TMaster& m = CreateMaster();
    const AllLanguagesAllowed all;
    std::vector<int> languages = ShippedTranslations();
    ASSERT_FALSE(languages.empty());
    languages.push_back(0);
    for (const int index : languages) {
        Localizer().SetLanguage(index);
        std::vector<QWidget*> menus = {m.menuBar()};
        for (QMenu* menu : m.findChildren<QMenu*>()) menus.push_back(menu);
        for (QWidget* menu : menus) {
            std::map<QChar, QString> letters;
            for (const QAction* action : menu->actions()) {
                const QChar letter = AccessLetter(action->text());
                if (letter.isNull()) continue;
                const auto [it, added] = letters.emplace(letter, action->text());
                EXPECT_TRUE(added) << LangDataTable[static_cast<size_t>(index)].code << " " << menu->objectName().toStdString()
                                   << ": \"" << action->text().toStdString() << "\" and \"" << it->second.toStdString() << "\"";
            }
        }
    }
}

// The language menu switches to every pack it offers while the program
// runs, retexts the window, remembers the choice and comes back to German.
TEST_F(MasterTest, TheLanguageMenuSwitchesToEveryOfferedPackAndBack) {
    TMaster& m = CreateMaster();
    QMenu* languages = m.findChild<QMenu*>(QStringLiteral("mnuSprache"));
    QMenu* file = m.findChild<QMenu*>(QStringLiteral("mnuDatei"));
    m.mnuSpracheClick(languages->menuAction());
    for (const int index : ShippedTranslations()) {
        if (!Localizer().IsLanguageAvailable(index)) continue;  // not in this edition
        const char* code = LangDataTable[static_cast<size_t>(index)].code;
        QAction* item = languages->actions()[index];
        ASSERT_TRUE(item->isVisible()) << code;
        m.mnuSpracheClick(item);
        EXPECT_EQ(Localizer().LanguageIndex(), index) << code;
        EXPECT_TRUE(item->isChecked()) << code;
        EXPECT_EQ(Settings().ReadInteger("", "Sprache", -1), index) << code;
        TMyMemIniFile pack;
        ASSERT_TRUE(Localizer().LoadLanguageResource(index, pack));
        EXPECT_EQ(file->title(), pack.ReadString(kMenuSection, QStringLiteral("mnuDatei.Caption"), {})) << code;
    }
    m.mnuSpracheClick(m.MenuItem("mnuSpracheDeutsch"));
    EXPECT_EQ(file->title(), QStringLiteral("&Datei"));
    EXPECT_EQ(Settings().ReadInteger("", "Sprache", -1), 0);
}

TEST_F(MasterTest, FrenchBringsQtsOwnFrenchTexts) {
    CreateMaster();
    Localizer().SetLanguage(2);
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "New Folder"), QStringLiteral("Nouveau dossier"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Annuler"));
    Localizer().SetLanguage(0);
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
}

// The main window and three dialogs in every language: no caption of a label,
// button or box is cut off. With ZORBIT_SCREENSHOTS set they are saved for a
// person to look at.
TEST_F(MasterTest, NoCaptionIsCutOffInAnyLanguage) {
    TMaster& m = CreateMaster();
    const AllLanguagesAllowed all;
    m.resize(1024, 700);
    m.show();
    std::vector<int> languages = ShippedTranslations();
    languages.insert(languages.begin(), 0);
    for (const int index : languages) {
        Localizer().SetLanguage(index);
        const QString code = QString::fromLatin1(LangDataTable[static_cast<size_t>(index)].code);
        TDlgSelEtikett labelType;
        TDlgDruckauswahl print;
        TDlgRTFText richText;
        const std::pair<QWidget*, const char*> windows[] = {
            {&m, "main"}, {&labelType, "labeltype"}, {&print, "print"}, {&richText, "richtext"}};
        for (const auto& [window, name] : windows) {
            // At the size their contents ask for, whatever the screen size
            // (the first show keeps a window within two thirds of it).
            window->show();
            if (window != &m) {
                window->layout()->activate();
                window->resize(window->sizeHint());
            }
            QApplication::processEvents();
            SaveScreenshot(*window, code + u'-' + QLatin1String(name), true);
            for (QWidget* w : window->findChildren<QWidget*>()) {
                if (!w->isVisible()) continue;
                QString text;
                if (auto* label = qobject_cast<QLabel*>(w); label && !label->wordWrap() && label->pixmap().isNull())
                    text = label->text();
                else if (auto* button = qobject_cast<QAbstractButton*>(w))
                    text = button->text();
                else if (auto* box = qobject_cast<QGroupBox*>(w))
                    text = box->title();
                if (text.trimmed().isEmpty()) continue;
                EXPECT_GE(w->width(), w->minimumSizeHint().width())
                    << code.toStdString() << " " << name << " " << w->objectName().toStdString() << " \""
                    << text.toStdString() << "\"";
            }
        }
    }
}
