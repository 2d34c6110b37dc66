/*
 * Keeps the program's texts in the chosen language: a look-up tries the language store first, then
 * the registered defaults. ChooseStartLanguage picks a row of LangDataTable from the stored
 * setting or the system's language; SetLanguage loads that row's resource, swaps it in, reinstalls
 * the Qt translators and emits LanguageChanged. Line breaks are stored as marks, which GetText
 * turns back. In export mode the language store gathers texts instead, switching is refused, and
 * the destructor merges what was gathered into a file. Localizer() makes the shared object on
 * first use, and the free functions at the end go through it.
 */
#include "foundation/Localizer.h"

#include "foundation/Codepage1252.h"
#include "foundation/Debug.h"
#include "foundation/MessageCatalogue.h"
#include "foundation/MyMemIniFile.h"
#include "foundation/Stream.h"
#include "foundation/ZRRegIniFile.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLibraryInfo>
#include <QtCore/QLocale>
#include <QtCore/QRegularExpression>
#include <QtCore/QTranslator>
#include <QtGui/QCursor>
#include <QtGui/QFont>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>

#include <map>

// The row number is the language's index: the stored setting "Sprache" and the bits of the allowed
// mask both use it, so moving a row changes what existing settings mean. The code names the
// resource and the manual, the Qt name builds the QLocale, and the three letters label the bold,
// italic and underline glyphs, in that order.
const std::array<TLangData, kLanguageCount> LangDataTable = {{
    {"deu", 0x07, "de", u"FKU"},
    {"eng", 0x09, "en", u"BIU"},
    {"fra", 0x0C, "fr", u"GIS"},
    {"ita", 0x10, "it", u"GCS"},
    {"spa", 0x0A, "es", u"NKS"},
    {"por", 0x16, "pt", u"NIS"},
    {"pol", 0x15, "pl", u"BIU"},
    {"ung", 0x0E, "hu", u"FDA"},
    {"cze", 0x05, "cs", u"TKP"},
    {"ned", 0x13, "nl", u"VCO"},
    {"fin", 0x0B, "fi", u"LKA"},
    {"cro", 0x1A, "hr", u"BIU"},
    {"ser", 0x1A, "sr_Latn_RS", u"BIU"},
    {"rum", 0x18, "ro", u"BIU"},
    {"gre", 0x08, "el", u"BIU"},
    {"rus", 0x19, "ru", u"\u0416\u041A\u0427"},
    {"swe", 0x1D, "sv", u"FKU"},
    {"nor", 0x14, "nb", u"FKU"},
    {"dan", 0x06, "da", u"FKU"},
    {"slo", 0x24, "sl", u"BIU"},
    {"slk", 0x1B, "sk", u"BIU"},
    {"trk", 0x1F, "tr", u"BIU"},
}};

// Maps a QLocale language to the id kept in LangDataTable, so the two must agree. Croatian,
// Serbian and Bosnian share 0x1A; a language without a case gives 0, which matches no row.
uint8_t PrimaryLanguageId(int qtLanguage) {
    switch (static_cast<QLocale::Language>(qtLanguage)) {
    case QLocale::German: return 0x07;
    case QLocale::English: return 0x09;
    case QLocale::French: return 0x0C;
    case QLocale::Italian: return 0x10;
    case QLocale::Spanish: return 0x0A;
    case QLocale::Portuguese: return 0x16;
    case QLocale::Polish: return 0x15;
    case QLocale::Hungarian: return 0x0E;
    case QLocale::Czech: return 0x05;
    case QLocale::Dutch: return 0x13;
    case QLocale::Finnish: return 0x0B;
    case QLocale::Croatian:
    case QLocale::Serbian:
    case QLocale::Bosnian: return 0x1A;
    case QLocale::Romanian: return 0x18;
    case QLocale::Greek: return 0x08;
    case QLocale::Russian: return 0x19;
    case QLocale::Swedish: return 0x1D;
    case QLocale::NorwegianBokmal:
    case QLocale::NorwegianNynorsk: return 0x14;
    case QLocale::Danish: return 0x06;
    case QLocale::Slovenian: return 0x24;
    case QLocale::Slovak: return 0x1B;
    case QLocale::Turkish: return 0x1F;
    default: return 0;
    }
}

namespace {

const QString kDefaultSection = QStringLiteral("Default");
const QString kLocalizerSection = QStringLiteral("Localizer");

// The length goes along because a string_view need not end in a NUL.
QString KeyString(std::string_view key) {
    return QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
}

// Shows the wait cursor while a language is switched.
class WaitCursor {
public:
    // Override cursors need a GUI application; with a bare QCoreApplication, or none, the object
    // does nothing.
    WaitCursor() : active_(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
        if (active_) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    // Qt stacks override cursors, so this takes back just the one set above, also when SetLanguage
    // leaves by an exception.
    ~WaitCursor() {
        if (active_) QGuiApplication::restoreOverrideCursor();
    }

private:
    bool active_;
};

// Qt's own texts that the program words itself: the key names of shortcuts
// and the buttons of message boxes and dialog button boxes. Everything else
// falls through to Qt's translation of the language.
class PlatformTextTranslator : public QTranslator {
public:
    // Holds a reference, so the localizer must outlive it; the localizer owns its translator and
    // removes it in its destructor.
    explicit PlatformTextTranslator(const TLocalizer& localizer) : localizer_(localizer) {}

    // QTranslator counts as empty while it has no catalogue loaded; this one has none and takes
    // its texts from the localizer.
    bool isEmpty() const override { return false; }

    // A null QString means "no translation here" to Qt, which then asks the translator installed
    // before this one.
    QString translate(const char* context, const char* sourceText, const char* disambiguation, int n) const override {
        if (!context || !sourceText) return {};
        const std::string_view ctx(context);
        const std::string_view src(sourceText);
        if (ctx == "QShortcut") return ShortcutText(src);
        if (ctx == "QPlatformTheme") return ButtonText(src);
        return {};
    }

private:
    // Turns the placeholder for a missing text into a null string, so that Qt's own translation
    // appears in place of the placeholder.
    QString Text(const char* key) const {
        const QString text = localizer_.GetGlobalText(QString::fromLatin1(key));
        return text == QLatin1String(TLocalizer::kNoDefault) ? QString() : text;
    }

    // Looks up Qt's English key name; the keys on the right must match those in
    // RegisterShortcutNames. "Return" and "Enter" share one text.
    QString ShortcutText(std::string_view src) const {
        static const std::map<std::string_view, const char*> keys = {
            {"Backspace", "XSmkcBkSp"}, {"Tab", "XSmkcTab"},     {"Esc", "XSmkcEsc"},     {"Return", "XSmkcEnter"},
            {"Enter", "XSmkcEnter"},    {"Space", "XSmkcSpace"}, {"PgUp", "XSmkcPgUp"},   {"PgDown", "XSmkcPgDn"},
            {"End", "XSmkcEnd"},        {"Home", "XSmkcHome"},   {"Left", "XSmkcLeft"},   {"Up", "XSmkcUp"},
            {"Right", "XSmkcRight"},    {"Down", "XSmkcDown"},   {"Ins", "XSmkcIns"},     {"Del", "XSmkcDel"},
            {"Shift", "XSmkcShift"},    {"Ctrl", "XSmkcCtrl"},   {"Alt", "XSmkcAlt"},
        };
        const auto it = keys.find(src);
        if (it == keys.end()) return {};
        // The default "Strg+" comes back as "Strg"; a text that is just "+" stays whole.
        QString text = Text(it->second);
        // Modifier names carry their "+"; Qt adds its own.
        if (text.size() > 1 && text.endsWith(QLatin1Char('+'))) text.chop(1);
        return text;
    }

    QString ButtonText(std::string_view src) const {
        struct Button {
            const char* key;
            // True where Qt's source text carries an "&", so that the translated button keeps a
            // keyboard mnemonic.
            bool mnemonic;
        };
        static const std::map<std::string_view, Button> buttons = {
            {"OK", {"IDS_mbOK", false}},          {"Cancel", {"IDS_mbCancel", false}},
            {"&Yes", {"IDS_mbYes", true}},        {"&No", {"IDS_mbNo", true}},
            {"Help", {"IDS_mbHelp", false}},      {"Abort", {"IDS_mbAbort", false}},
            {"Retry", {"IDS_mbRetry", false}},    {"Ignore", {"IDS_mbIgnore", false}},
            {"Yes to &All", {"IDS_mbYesToAll", true}}, {"N&o to All", {"IDS_mbNoToAll", true}},
        };
        const auto it = buttons.find(src);
        if (it == buttons.end()) return {};
        const QString text = Text(it->second.key);
        // A missing text stays null and falls through to Qt, and an "&" placed by the translation
        // is respected. Otherwise the first letter becomes the mnemonic: "Ja" for "&Yes" turns
        // into "&Ja".
        if (text.isEmpty() || !it->second.mnemonic || text.contains(QLatin1Char('&'))) return text;
        return QLatin1Char('&') + text;
    }

    const TLocalizer& localizer_;
};

}  // namespace

// Cuts at the first dot, not the last: "prog.1.exe" gives "prog". The fixed name stands in when
// there is no application object to ask.
QString ProgramBaseName() {
    QString program = QCoreApplication::instance() ? QFileInfo(QCoreApplication::applicationFilePath()).fileName()
                                                   : QStringLiteral("zorbit");
    const qsizetype dot = program.indexOf(QLatin1Char('.'));
    if (dot >= 0) program.truncate(dot);
    return program;
}

// The parts are joined as they are, so the folder must end in its separator: "/app/", "prog" and
// "deu" give "/app/prog_deu.htm".
QString ManualFileName(const QString& folder, const QString& program, const QString& code) {
    return folder + program + QLatin1Char('_') + code + QStringLiteral(".htm");
}

bool IsExportSwitch(const QString& argument) {
    return argument.compare(QLatin1String("/RESWRITE"), Qt::CaseInsensitive) == 0;
}

// ---- TLocalizer

TLocalizer::TLocalizer(const QStringList& arguments, QObject* parent)
    : QObject(parent), languageFile_(std::make_unique<TMyMemIniFile>()), defaults_(std::make_unique<TMyMemIniFile>()) {
    // arguments[0] is the program itself, so the switch counts only as the first argument after
    // it.
    exportMode_ = arguments.size() > 1 && IsExportSwitch(arguments[1]);
    // The file is written when the localizer goes, after the application
    // object: the program's folder and name are known only now.
    if (exportMode_) exportFileName_ = ExportFileName();
    RegisterShortcutNames();
    RegisterLocalizerTexts();
}

// Writes the export if that has not been tried yet, then takes the translators out of the
// application before the members they read from are destroyed.
TLocalizer::~TLocalizer() {
    if (exportMode_ && !exportWritten_) {
        // An exception that left the destructor would end the program, so a failed write is only
        // logged.
        try {
            WriteExportFile();
        } catch (const std::exception& e) {
            Debug().Log(QStringLiteral("Export file not written: ") + QString::fromUtf8(e.what()));
        }
    }
    RemoveQtTranslations();
}

// The German key names, which serve as defaults until a language file supplies its own. The
// modifiers carry a "+", which ShortcutText cuts off for Qt.
void TLocalizer::RegisterShortcutNames() {
    static const std::pair<const char*, const char16_t*> names[] = {
        {"XSmkcBkSp", u"Rück"},       {"XSmkcTab", u"Tab"},          {"XSmkcEsc", u"Esc"},
        {"XSmkcEnter", u"Enter"},     {"XSmkcSpace", u"Leertaste"},  {"XSmkcPgUp", u"BildAuf"},
        {"XSmkcPgDn", u"BildAb"},     {"XSmkcEnd", u"Ende"},         {"XSmkcHome", u"Pos1"},
        {"XSmkcLeft", u"Links"},      {"XSmkcUp", u"Nach oben"},     {"XSmkcRight", u"Rechts"},
        {"XSmkcDown", u"Nach unten"}, {"XSmkcIns", u"Einfg"},        {"XSmkcDel", u"Entf"},
        {"XSmkcShift", u"Umsch+"},    {"XSmkcCtrl", u"Strg+"},       {"XSmkcAlt", u"Alt+"},
    };
    for (const auto& [key, text] : names) RegisterGlobalDefault(QString::fromLatin1(key), QString::fromUtf16(text));
}

// The messages of SetLanguage itself; they are registered as defaults so that they can be shown
// even when no language file could be loaded.
void TLocalizer::RegisterLocalizerTexts() {
    RegisterDefault(kLocalizerSection, QStringLiteral("NoLanguageFile"), QStringLiteral("Die Sprache wird nicht unterstützt"));
    RegisterDefault(kLocalizerSection, QStringLiteral("ExportModeActive"),
                    QStringLiteral("Sprachumschaltung nicht möglich, da Resourcenschreibmodus aktiviert ist"));
    RegisterDefault(kLocalizerSection, QStringLiteral("LanguageNotAvailable"),
                    QStringLiteral("Ausgewählte Sprache steht nicht zur Verfügung"));
}

// An INI value is a single line, so line breaks are kept as marks: "A", CR, LF, "B" is stored as
// "A#13##10#B".
QString TLocalizer::EscapeText(QString text) {
    text.replace(QLatin1Char('\r'), QLatin1String("#13#"));
    text.replace(QLatin1Char('\n'), QLatin1String("#10#"));
    return text;
}

QString TLocalizer::UnescapeText(QString text) {
    text.replace(QLatin1String("#10#"), QLatin1String("\n"));
    text.replace(QLatin1String("#13#"), QLatin1String("\r"));
    return text;
}

// Asks the language store alone, without falling back to the defaults, and leaves `text` untouched
// when the key is missing. The text comes out as stored, with the marks of EscapeText still in it.
bool TLocalizer::FindLanguageText(const QString& section, const QString& key, QString& text) const {
    // Passed as the default value, the sentinel tells a missing key from one that is there.
    const QString sentinel = QString::fromLatin1(kSentinel);
    const QString v = languageFile_->ReadString(section, key, sentinel);
    if (v == sentinel) return false;
    text = v;
    return true;
}

// Collects the distinct texts a key has in the defaults and in each resource that loads, the
// default first. Resources outside the allowed mask are read too, since LoadLanguageResource does
// not look at the mask.
QStringList TLocalizer::TextInEveryLanguage(const QString& section, const QString& key) const {
    // The line feed keeps section "a" with key "bc" apart from section "ab" with key "c".
    const QString id = section + QLatin1Char('\n') + key;
    const auto kept = everyLanguage_.find(id);
    if (kept != everyLanguage_.end()) return kept->second;
    const QString sentinel = QString::fromLatin1(kSentinel);
    QStringList texts;
    const auto add = [&](const TMyMemIniFile& ini) {
        const QString text = ini.ReadString(section, key, sentinel);
        if (text != sentinel && !texts.contains(UnescapeText(text))) texts << UnescapeText(text);
    };
    add(*defaults_);
    TMyMemIniFile language;
    for (int i = 0; i < kLanguageCount; ++i)
        if (LoadLanguageResource(i, language)) add(language);
    // Kept because a first look-up reads all the language files. RegisterDefault does not clear
    // the entry, so a default registered after the first call for its key does not show up here.
    everyLanguage_[id] = texts;
    return texts;
}

// Tries the language store, then the defaults, then gives kNoDefault, which callers can compare
// with to notice a missing text. In export mode the language store holds the texts passed to
// ExportText, so those come first.
QString TLocalizer::GetText(const QString& section, const QString& key) const {
    const QString sentinel = QString::fromLatin1(kSentinel);
    QString v = languageFile_->ReadString(section, key, sentinel);
    if (v == sentinel) v = defaults_->ReadString(section, key, sentinel);
    if (v == sentinel) v = QString::fromLatin1(kNoDefault);
    return UnescapeText(v);
}

// Stored escaped, as in a language file, so that GetText can treat both stores alike and the
// export can copy the value unchanged.
void TLocalizer::RegisterDefault(const QString& section, const QString& key, const QString& text) {
    defaults_->WriteString(section, key, EscapeText(text));
}

// Exclusions matter only to an export, so they are dropped otherwise. The joined name is
// case-folded; a look-up in the set has to fold its name the same way.
void TLocalizer::AddExportExclusion(const QString& formClass, const QString& component, const QString& property) {
    if (!exportMode_) return;
    exclusions_.insert((formClass + QLatin1Char('.') + component + QLatin1Char('.') + property).toCaseFolded());
}

// Collects into the language store. SetLanguage refuses to run in export mode, so no loaded
// language replaces what has been gathered.
void TLocalizer::ExportText(const QString& section, const QString& key, const QString& text) {
    languageFile_->WriteString(section, key, EscapeText(text));
}

QString TLocalizer::ExportFileName() const {
    if (!exportFileName_.isEmpty()) return exportFileName_;
    return GetProgramFolder() + ProgramBaseName() + QStringLiteral(".txt");
}

// Merges into the file's present contents: collected keys overwrite theirs, while keys found only
// in the file stay.
void TLocalizer::WriteExportFile() {
    // Set before the work, so that the destructor does not try again after a write that threw.
    exportWritten_ = true;
    TMyMemIniFile collected;
    collected.AddLines(languageFile_->SaveToStrings());
    collected.AddLines(defaults_->SaveToStrings());
    TMyMemIniFile file;
    const std::string fileName = ExportFileName().toStdString();
    file.LoadFromFile(fileName);
    for (const QString& section : collected.ReadSections()) {
        for (const QString& key : collected.ReadSection(section)) {
            if (key.isEmpty()) continue;
            // Both sides hold the escaped form, so the value is copied without escaping it a
            // second time.
            file.WriteString(section, key, collected.ReadString(section, key, QString()));
        }
    }
    // UTF-16 like the language resources, so that no character is lost.
    file.SaveToFileUnicode(fileName);
}

void TLocalizer::ShowMessage(const QString& text) {
    Debug().Log(text);
    if (messageHandler_) messageHandler_(text);
}

QString TLocalizer::ResourcePath(int index) const {
    return resourceFolder_ + QLatin1Char('/') + QString::fromLatin1(LangDataTable[static_cast<size_t>(index)].code) +
           QStringLiteral(".ini");
}

// Available means allowed by the mask and present on disk; the disk is asked on each call that
// gets that far. Bit i stands for row i, so mask 0x5 allows rows 0 and 2, "deu" and "fra".
bool TLocalizer::IsLanguageAvailable(int index) const {
    // The range check has to come before the shift, which is undefined for a negative count or one
    // above 31.
    if (index < 0 || index > 31 || !(mask_ & (1u << index))) return false;
    // A mask such as 0xFFFFFFFF also sets bits that have no row in the table.
    if (index >= kLanguageCount) return false;
    return QFile::exists(ResourcePath(index));
}

// Reads and checks a whole resource before touching `into`, so a refused file leaves the caller's
// texts as they were. Returns false with a reason, if one is wanted, instead of reporting the
// failure itself.
bool TLocalizer::LoadLanguageResource(int index, TMyMemIniFile& into, QString* reason) const {
    auto fail = [&](const QString& why) {
        if (reason) *reason = ResourcePath(index) + QStringLiteral(": ") + why;
        return false;
    };
    if (index < 0 || index >= kLanguageCount) return fail(QStringLiteral("no such language"));
    QFile file(ResourcePath(index));
    if (!file.open(QIODevice::ReadOnly)) return fail(file.errorString());
    const QByteArray bytes = file.readAll();
    // The bytes FF FE are the byte-order mark of little-endian UTF-16; an empty file fails here as
    // well.
    if (bytes.size() < 2 || static_cast<uint8_t>(bytes[0]) != 0xFF || static_cast<uint8_t>(bytes[1]) != 0xFE)
        return fail(QStringLiteral("not UTF-16 text with byte-order mark"));
    if (bytes.size() % 2 != 0) return fail(QStringLiteral("odd number of bytes"));
    // Skips the two bytes of the mark: 10 bytes give (10 - 2) / 2 = 4 units.
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    // A NUL or a surrogate without its partner marks a damaged file, which is refused as a whole.
    // Both halves are tested, because a low surrogate can stand alone just as a high one can.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.unicode() == 0) return fail(QStringLiteral("NUL character in the text"));
        if (c.isHighSurrogate() && (i + 1 >= text.size() || !text[i + 1].isLowSurrogate()))
            return fail(QStringLiteral("broken UTF-16 at unit %1").arg(i));
        if (c.isLowSurrogate() && (i == 0 || !text[i - 1].isHighSurrogate()))
            return fail(QStringLiteral("broken UTF-16 at unit %1").arg(i));
    }
    // The decoded text served the checks alone; the INI reader gets the original bytes, byte-order
    // mark included.
    TMemoryStream stream(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    TMyMemIniFile loaded;
    loaded.LoadFromStream(stream);
    if (!loaded.SectionExists(kDefaultSection)) return fail(QStringLiteral("no [Default] section"));
    // AddLines adds to what is there, so the former language is cleared first; TextInEveryLanguage
    // relies on this when it reuses one object for all rows.
    into.Clear();
    into.AddLines(loaded.SaveToStrings());
    return true;
}

// Export mode and an unavailable language end in a message and a normal return; a resource that
// exists but cannot be loaded throws ELanguageError. In all three cases the language in use stays.
void TLocalizer::SetLanguage(int index) {
    WaitCursor wait;
    if (exportMode_) {
        ShowMessage(GetText(kLocalizerSection, QStringLiteral("ExportModeActive")));
        return;
    }
    if (!IsLanguageAvailable(index)) {
        ShowMessage(GetText(kLocalizerSection, QStringLiteral("LanguageNotAvailable")));
        return;
    }
    // Loaded into an object of its own, so that the current texts survive a failure.
    auto loaded = std::make_unique<TMyMemIniFile>();
    QString reason;
    if (!LoadLanguageResource(index, *loaded, &reason)) {
        Debug().Log(QStringLiteral("Language not loaded: ") + reason);
        throw ELanguageError(GetText(kLocalizerSection, QStringLiteral("NoLanguageFile")) + QStringLiteral(": ") +
                             QString::fromLatin1(LangDataTable[static_cast<size_t>(index)].code));
    }
    // Texts, index and flag change together before anyone is told: InstallQtTranslations reads the
    // index and the flag, and slots of LanguageChanged may ask for texts in the new language.
    languageFile_ = std::move(loaded);
    languageIndex_ = index;
    languageLoaded_ = true;
    InstallQtTranslations();
    emit LanguageChanged();
}

// Without a stored choice ReadInteger gives kNoLanguage, which makes the system's language decide.
void TLocalizer::ChooseStartLanguage() {
    const int stored = Settings().ReadInteger("", "Sprache", kNoLanguage);
    ChooseStartLanguage(stored, PrimaryLanguageId(QLocale::system().language()));
}

// A stored index wins if it is available, otherwise the highest available row replaces it. With
// nothing stored, the system's language is tried, and if that fails the built-in texts are used
// without looking for another row.
void TLocalizer::ChooseStartLanguage(int storedLanguage, uint8_t userPrimaryLanguageId) {
    int language = storedLanguage;
    if (language == kNoLanguage) {
        for (int i = 0; i < kLanguageCount; ++i) {
            if (LangDataTable[static_cast<size_t>(i)].primaryLanguageId != userPrimaryLanguageId) continue;
            if (IsLanguageAvailable(i)) language = i;
            // The first row with the id decides, available or not: for 0x1A that is "cro", and
            // "ser" is not tried.
            break;
        }
    }
    if (language != kNoLanguage && !IsLanguageAvailable(language)) {
        // Not allowed, or not shipped: the highest language that is both.
        language = kNoLanguage;
        // With index 4 stored, mask 0x3 and both files present, this finds row 1, "eng".
        for (int i = kLanguageCount - 1; i >= 0; --i)
            if (IsLanguageAvailable(i)) {
                language = i;
                break;
            }
    }
    if (language == kNoLanguage) {
        // No language file: the German texts built into the program.
        InstallQtTranslations();
        return;
    }
    // A damaged resource must not stop the start: the texts stay as they were, and Qt's
    // translators are installed here because SetLanguage did not get that far.
    try {
        SetLanguage(language);
    } catch (const std::exception& e) {
        Debug().Log(QString::fromUtf8(e.what()));
        InstallQtTranslations();
    }
}

// Chooses again only when the current language has lost its permission or its file. Built-in texts
// have no file, so the file is looked for only once a language is loaded.
void TLocalizer::SetAllowedLanguages(uint32_t mask) {
    mask_ = mask;
    if (!(mask_ & (1u << languageIndex_)) || (languageLoaded_ && !IsLanguageAvailable(languageIndex_))) ChooseStartLanguage();
}

QString TLocalizer::GetLanguageCode() const {
    return QString::fromLatin1(LangDataTable[static_cast<size_t>(languageIndex_)].code);
}

// Built from the Qt name, which can carry more than a language: "sr_Latn_RS" selects Serbian in
// Latin script.
QLocale TLocalizer::LanguageLocale() const {
    return QLocale(QString::fromLatin1(LangDataTable[static_cast<size_t>(languageIndex_)].qtName));
}

// The language's short format with the year written in full: "dd.MM.yy" becomes "dd.MM.yyyy".
QString TLocalizer::ShortDateText(const QDate& date) const {
    const QLocale locale = LanguageLocale();
    QString format = locale.dateFormat(QLocale::ShortFormat);
    // The look-arounds match exactly two y's, so a format that already has "yyyy" is not doubled.
    static const QRegularExpression twoDigitYear(QStringLiteral("(?<!y)yy(?!y)"));
    format.replace(twoDigitYear, QStringLiteral("yyyy"));
    return locale.toString(date, format);
}

// An index outside the table falls back to row 0, the German manual.
QString TLocalizer::GetManualFileName(int index) const {
    const int i = (index >= 0 && index < kLanguageCount) ? index : 0;
    return ManualFileName(GetProgramFolder(), ProgramBaseName(), QString::fromLatin1(LangDataTable[static_cast<size_t>(i)].code));
}

// The shared localizer is a static and can outlive the application object; then there is nothing
// to uninstall from and the translators are just freed.
void TLocalizer::RemoveQtTranslations() {
    if (QCoreApplication::instance()) {
        if (platformTranslator_) QCoreApplication::removeTranslator(platformTranslator_.get());
        if (qtTranslator_) QCoreApplication::removeTranslator(qtTranslator_.get());
    }
    platformTranslator_.reset();
    qtTranslator_.reset();
}

void TLocalizer::InstallQtTranslations() {
    if (!installQtTranslations_ || !QCoreApplication::instance()) return;
    // Takes out the former pair first, so that repeated switches do not pile up translators.
    RemoveQtTranslations();
    // Until a language file is loaded the built-in German texts show, so Qt's own texts are German
    // too.
    const char* qtName = languageLoaded_ ? LangDataTable[static_cast<size_t>(languageIndex_)].qtName : "de";
    auto qt = std::make_unique<QTranslator>();
    // Through the locale, so that a language Qt translates only in a regional
    // form finds it ("pt" -> qtbase_pt_BR).
    // Languages without a qtbase catalogue may still have the older all-in-one
    // "qt" one (Swedish, Slovenian).
    const QLocale locale(QString::fromLatin1(qtName));
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), folder) ||
        qt->load(locale, QStringLiteral("qt"), QStringLiteral("_"), folder)) {
        // Installed only if one of the two catalogues loaded; otherwise Qt's remaining texts stay
        // in their English source form.
        QCoreApplication::installTranslator(qt.get());
        qtTranslator_ = std::move(qt);
    }
    // Installed last, so it is asked first.
    platformTranslator_ = std::make_unique<PlatformTextTranslator>(*this);
    QCoreApplication::installTranslator(platformTranslator_.get());
}

// Draws one letter for a formatting button: 0 is bold, 1 italic, 2 underlined. `which` also
// indexes the language's three letters, so it must stay within 0 to 2.
QImage TLocalizer::Glyph(int which) const {
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Drawing text needs a GUI application; without one the image stays transparent.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return image;
    const char16_t* letters = LangDataTable[static_cast<size_t>(languageIndex_)].glyphLetters;
    QFont font(QStringLiteral("Liberation Serif"));
    font.setPixelSize(14);
    font.setBold(which == 0);
    font.setItalic(which == 1);
    font.setUnderline(which == 2);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString(QChar(letters[which])));
    return image;
}

// ---- the process-wide localizer and the text functions

TLocalizer& Localizer() {
    // The trace object is created first so that it outlives the localizer,
    // whose destructor may report on it.
    Debug();
    // Built on the first call, which should come after the application object exists: without it
    // there are no arguments and the export switch goes unnoticed. The catalogue gets the new
    // object passed in, because calling Localizer() from inside this initializer would enter it
    // again.
    static std::unique_ptr<TLocalizer> instance = [] {
        const QStringList arguments = QCoreApplication::instance() ? QCoreApplication::arguments() : QStringList();
        auto localizer = std::make_unique<TLocalizer>(arguments);
        RegisterMessageCatalogue(*localizer);
        return localizer;
    }();
    return *instance;
}

QString LocalizedText(std::string_view key) { return Localizer().GetGlobalText(KeyString(key)); }

// A translation that FormatText rejects is shown with its placeholders unfilled, so a faulty
// language file does not make the caller fail.
QString LocalizedFormat(std::string_view key, std::initializer_list<FormatArg> args) {
    const QString text = LocalizedText(key);
    try {
        return FormatText(text, args);
    } catch (const std::exception&) {
        return text;
    }
}

QString LocalizedSectionText(std::string_view section, std::string_view key) {
    return Localizer().GetText(KeyString(section), KeyString(key));
}

void RegisterDefaultText(std::string_view key, const QString& text) {
    Localizer().RegisterGlobalDefault(KeyString(key), text);
}

void RegisterSectionDefaultText(std::string_view section, std::string_view key, const QString& text) {
    Localizer().RegisterDefault(KeyString(section), KeyString(key), text);
}
