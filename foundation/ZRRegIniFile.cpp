/*
 * Typed settings access over a registry store, followed by helpers that work out the program,
 * documents and data folders. Typed reads go through StringValue, which turns a section into a key
 * path and insists on a string value, and then convert the text. Changes to stored values go
 * through Write, which turns the store's own error into ERegistryException. One process-wide
 * instance sits behind Settings() and is made on first use, unless UseSettingsFile has already put
 * one there. The folder helpers keep no state and look at the disk again on each call.
 */
#include "foundation/ZRRegIniFile.h"

#include "foundation/Codepage1252.h"
#include "foundation/Debug.h"
#include "foundation/FormatText.h"
#include "foundation/Localizer.h"
#include "platform/registry/RegistryStore.h"
#include "platform/shell/SpecialFolders.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <charconv>

namespace {

QString Ansi(const std::string& s) { return AnsiToUnicode(s); }

// A decimal 32-bit integer with an optional sign, nothing else.
bool ParseDecimal(const QString& text, int32_t& value) {
    const std::string s = text.toStdString();
    const char* first = s.data();
    const char* last = s.data() + s.size();
    // std::from_chars accepts a leading minus but not a plus, so "+12" is parsed from the "1" on.
    // A lone "+" leaves nothing and is refused below.
    if (first != last && *first == '+') ++first;
    if (first == last) return false;
    const auto [ptr, ec] = std::from_chars(first, last, value);
    // Both tests are needed: "12a" parses as 12 but stops before the end, and 2147483648 uses up
    // the text but is out of range. The first case has already changed value, so callers may use
    // it only after true.
    return ec == std::errc() && ptr == last;
}

// Holds null until UseSettingsFile fills it. As a function-local static it is built at the first
// call, so it doesn't depend on the initialization order of other globals.
std::unique_ptr<TZRRegIniFile>& Instance() {
    static std::unique_ptr<TZRRegIniFile> instance;
    return instance;
}

void ReportLoadProblem(const TZRRegIniFile& settings) {
    const auto& problem = settings.Store().Problem();
    if (!problem) return;
    Debug().Log(QStringLiteral("Settings store %1 unreadable (%2); moved to %3; defaults in use")
                    .arg(problem->fileName, problem->reason,
                         problem->movedTo.isEmpty() ? QStringLiteral("nowhere") : problem->movedTo));
}

}  // namespace

TZRRegIniFile::TZRRegIniFile(const QString& storeFilePath) : store_(std::make_unique<registry::Store>(storeFilePath)) {}

TZRRegIniFile::~TZRRegIniFile() = default;

std::string TZRRegIniFile::SectionKey(const std::string& section) const {
    std::string key(SettingsRoot);
    if (!section.empty()) key += "\\" + section;
    return key;
}

QString TZRRegIniFile::KeyPath(const std::string& section) const { return Ansi(SectionKey(section)); }

std::optional<QString> TZRRegIniFile::StringValue(const std::string& section, const std::string& ident) const {
    const auto value = store_->ReadValue(KeyPath(section), Ansi(ident));
    if (!value) return std::nullopt;
    // A wrong type raises instead of counting as missing, so the typed reads pass the exception
    // on; ReadFloat alone catches it and gives its default.
    if (value->type != registry::ValueType::String)
        throw ERegistryException(LocalizedFormat("IDS_REGINVALIDTYPE", {Ansi(ident)}));
    return value->text;
}

QString TZRRegIniFile::ReadText(const std::string& section, const std::string& ident, const QString& defaultValue) const {
    return StringValue(section, ident).value_or(defaultValue);
}

std::string TZRRegIniFile::ReadString(const std::string& section, const std::string& ident,
                                      const std::string& defaultValue) const {
    const auto text = StringValue(section, ident);
    return text ? UnicodeToAnsi(*text) : defaultValue;
}

int32_t TZRRegIniFile::ReadInteger(const std::string& section, const std::string& ident, int32_t defaultValue) const {
    const auto text = StringValue(section, ident);
    int32_t result = 0;
    // Text that isn't a whole decimal number counts as missing: "7 px" gives the default, not 7.
    return text && ParseDecimal(*text, result) ? result : defaultValue;
}

bool TZRRegIniFile::ReadBool(const std::string& section, const std::string& ident, bool defaultValue) const {
    // Any non-zero integer reads as true. Text such as "true" doesn't parse and gives the default.
    return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

double TZRRegIniFile::ReadFloat(const std::string& section, const std::string& ident, double defaultValue) const {
    try {
        double value = defaultValue;
        // value starts as the default, so a missing entry needs no branch of its own.
        if (const auto text = StringValue(section, ident)) AnyLocaleTextToFloat(*text, value);
        return value;
    } catch (...) {
        return defaultValue;
    }
}

template <class F>
void TZRRegIniFile::Write(F&& write) {
    // The callers build key paths and call the store inside the callable, so this one handler
    // covers them. Exceptions other than StoreError pass through unchanged.
    try {
        write();
    } catch (const registry::StoreError& e) {
        throw ERegistryException(LocalizedFormat("IDS_REGWRITEERROR", {QString::fromUtf8(e.what())}));
    }
}

void TZRRegIniFile::WriteText(const std::string& section, const std::string& ident, const QString& value) {
    Write([&] { store_->WriteString(KeyPath(section), Ansi(ident), value); });
}

void TZRRegIniFile::WriteString(const std::string& section, const std::string& ident, const std::string& value) {
    WriteText(section, ident, Ansi(value));
}

void TZRRegIniFile::WriteInteger(const std::string& section, const std::string& ident, int32_t value) {
    WriteText(section, ident, QString::number(value));
}

void TZRRegIniFile::WriteBool(const std::string& section, const std::string& ident, bool value) {
    WriteText(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TZRRegIniFile::WriteFloat(const std::string& section, const std::string& ident, double value) {
    WriteText(section, ident, FloatToLocaleText(value));
}

bool TZRRegIniFile::SectionExists(const std::string& section) const { return store_->KeyExists(KeyPath(section)); }

bool TZRRegIniFile::ValueExists(const std::string& section, const std::string& ident) const {
    return store_->ValueExists(KeyPath(section), Ansi(ident));
}

void TZRRegIniFile::ReadSection(const std::string& section, std::vector<std::string>& list) const {
    // Tested before clearing, so a missing section leaves the caller's list alone while an
    // existing section without values empties it.
    if (!store_->KeyExists(KeyPath(section))) return;
    list.clear();
    for (const QString& name : store_->ValueNames(KeyPath(section))) list.push_back(UnicodeToAnsi(name));
}

std::vector<std::string> TZRRegIniFile::ReadSubSections(const std::string& section) const {
    std::vector<std::string> names;
    for (const QString& name : store_->SubKeyNames(KeyPath(section))) names.push_back(UnicodeToAnsi(name));
    return names;
}

void TZRRegIniFile::DeleteKey(const std::string& section, const std::string& ident) {
    Write([&] { store_->DeleteValue(KeyPath(section), Ansi(ident)); });
}

void TZRRegIniFile::EraseSection(const std::string& section) {
    if (section.empty()) return;  // never the whole root
    Write([&] { store_->DeleteKey(KeyPath(section)); });
}

void TZRRegIniFile::ForgetText(const std::string& section, const std::string& ident, const QString& value) {
    // Only the text is set; the type stays as registry::Value initializes it.
    registry::Value text;
    text.text = value;
    Write([&] { store_->ForgetValue(KeyPath(section), Ansi(ident), text); });
}

int64_t TZRRegIniFile::ValueMoment(const std::string& section, const std::string& ident) const {
    return store_->ValueMoment(KeyPath(section), Ansi(ident));
}

int64_t TZRRegIniFile::NextMoment() { return store_->NextMoment(); }

void TZRRegIniFile::BeginUpdate() { store_->BeginUpdate(); }

void TZRRegIniFile::EndUpdate() {
    // Wrapped like a single write because the grouped changes go to the file here, so callers must
    // expect ERegistryException from this call too.
    Write([&] { store_->EndUpdate(); });
}

QString TZRRegIniFile::LoadProblemMessage() const {
    const auto& problem = store_->Problem();
    if (!problem) return {};
    if (problem->movedTo.isEmpty()) return LocalizedFormat("IDS_SETTINGSDAMAGED2", {problem->fileName});
    return LocalizedFormat("IDS_SETTINGSDAMAGED", {problem->fileName, problem->movedTo});
}

// ---- the process-wide settings

void UseSettingsFile(const QString& storeFilePath) {
    // The new object is built before the old one is destroyed. References taken from Settings()
    // earlier are invalid afterwards.
    Instance() = std::make_unique<TZRRegIniFile>(storeFilePath);
    ReportLoadProblem(*Instance());
}

TZRRegIniFile& Settings() {
    // A reference to the pointer, not to the settings object, so the instance made by
    // UseSettingsFile below is visible through it.
    auto& instance = Instance();
    if (!instance) {
        UseSettingsFile(registry::Store::DefaultFilePath());
        // The settings are already usable here, so a failure to record the folder is logged and
        // doesn't keep them from the caller.
        try {
            instance->WriteText("", "InstallDir", GetProgramFolder());
        } catch (const std::exception& e) {
            Debug().Log(QString::fromUtf8(e.what()));
        }
    }
    return *instance;
}

// ---- folders

namespace {

QString WithSlash(QString path) {
    // A path that already ends in "/" is kept as it is; an empty one becomes "/".
    if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
    return path;
}

}  // namespace

QString GetProgramFolder() { return WithSlash(shell::GetProgramFolderPath()); }

QString GetPersonalFolder() {
    // Desktops name a documents folder that need not exist; file dialogs
    // would then open in the working folder.
    const QString folder = shell::GetSpecialFolder(shell::SpecialFolder::Personal);
    return WithSlash(folder.isEmpty() || !QFileInfo(folder).isDir() ? QDir::homePath() : folder);
}

QString DataFolderBelow(const QString& appDataFolder, const QString& programFolder) {
    if (appDataFolder.isEmpty()) return WithSlash(programFolder);
    // The settings root without its leading "Software\".
    QString below = AnsiToUnicode(SettingsRoot.substr(9));
    // Key levels become folder levels, "A\B" turning into "A/B", which mkpath can create in one
    // go.
    below.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString path = WithSlash(appDataFolder) + below;
    QDir().mkpath(path);
    // Tests the outcome rather than mkpath's result; this also catches a plain file standing at
    // that path.
    if (!QFileInfo(path).isDir()) return WithSlash(programFolder);
    return WithSlash(path);
}

QString GetDataFolder() {
    return DataFolderBelow(shell::GetSpecialFolder(shell::SpecialFolder::AppData), GetProgramFolder());
}

QString GetDataFilePath(const QString& fileName, const QString& dataFolder, const QString& programFolder) {
    const QString target = WithSlash(dataFolder) + fileName;
    // An existing file in the data folder wins, and an older copy in the program folder is then
    // left untouched.
    if (QFileInfo::exists(target)) return target;
    const QString old = WithSlash(programFolder) + fileName;
    // The two paths are equal when the data folder has fallen back to the program folder; there is
    // nothing to move then.
    if (old != target && QFileInfo::exists(old)) {
        // The old file goes only after a complete copy. If removing it fails, both remain and the
        // next call returns the new one.
        if (QFile::copy(old, target)) QFile::remove(old);
    }
    return target;
}

QString GetDataFilePath(const QString& fileName) {
    return GetDataFilePath(fileName, GetDataFolder(), GetProgramFolder());
}
