/*
 * Reads, edits and writes INI text whose sections keep their raw lines; a value is cut out of its
 * line, or a new line put in its place, at each call. The typed readers and writers all pass
 * through ReadString and WriteString, which find the section by sectionIndex_ and the line by that
 * section's own index. Both hashes hold nothing but positions in sections_ and lines, so whatever
 * shifts positions must rebuild or drop them. Loading turns its source into lines for Parse;
 * saving sends the result of SaveToStrings through WriteLines.
 */
#include "foundation/MyMemIniFile.h"

#include "foundation/Codepage1252.h"
#include "foundation/FormatText.h"
#include "foundation/Stream.h"
#include "foundation/WideStrings.h"

#include <QtCore/QFileInfo>
#include <QtCore/QLocale>

// The lines are the data; index is derived from them and counts only while indexed is true. Code
// that removes or moves a line must call Touch.
struct TMyMemIniFile::Section {
    QString name;
    QStringList lines;
    // Case-folded name -> index of the first line with that name; built on
    // demand, kept up to date by appends and replacements (so that writing
    // many values costs no rebuild per value) and dropped by deletions.
    mutable QHash<QString, int> index;
    mutable bool indexed = false;

    static QString NameOf(const QString& line) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        return eq < 0 ? QString() : line.left(eq);
    }
    int Find(const QString& name) const {
        if (!indexed) {
            index.clear();
            // Backwards, so that the first matching line wins.
            for (int i = lines.size() - 1; i >= 0; --i)
                if (lines[i].contains(QLatin1Char('='))) index.insert(NameOf(lines[i]).toCaseFolded(), i);
            indexed = true;
        }
        return index.value(name.toCaseFolded(), -1);
    }
    // Without an index there is nothing to keep up to date, as the next Find builds it from all
    // lines, this one included.
    void Append(const QString& line) {
        lines.append(line);
        // An earlier line of the same name still wins.
        if (!indexed || !line.contains(QLatin1Char('='))) return;
        const QString key = NameOf(line).toCaseFolded();
        if (!index.contains(key)) index.insert(key, static_cast<int>(lines.size() - 1));
    }
    void Touch() { indexed = false; }
};

namespace {

QStringList ToQStringList(const TWideStrings& list) {
    QStringList lines;
    lines.reserve(list.Count());
    for (int i = 0; i < list.Count(); ++i) lines << WideToQString(list.Get(i));
    return lines;
}

// The lines, each followed by CR LF, as UTF-16 LE with byte-order mark or as
// Windows-1252.
void WriteLines(const QStringList& lines, bool unicode, TStream& stream) {
    TWideStringList list;
    list.SetStoredAsUnicode(unicode);
    for (const QString& line : lines) list.Add(QStringToWide(line));
    list.SaveToStream(stream);
}

}  // namespace

TMyMemIniFile::TMyMemIniFile() = default;
TMyMemIniFile::~TMyMemIniFile() = default;

// Sections sit behind unique_ptr, so a returned pointer stays good while sections_ grows, but not
// past EraseSection or Clear.
TMyMemIniFile::Section* TMyMemIniFile::FindSection(const QString& name) const {
    const int i = sectionIndex_.value(name.toCaseFolded(), -1);
    return i < 0 ? nullptr : sections_[static_cast<size_t>(i)].get();
}

// Names that differ only in case share one section, which keeps the spelling it got first;
// sections_ therefore holds no two entries with the same folded name.
TMyMemIniFile::Section& TMyMemIniFile::AddSection(const QString& name) {
    if (Section* existing = FindSection(name)) return *existing;
    sections_.push_back(std::make_unique<Section>());
    sections_.back()->name = name;
    sectionIndex_.insert(name.toCaseFolded(), static_cast<int>(sections_.size() - 1));
    return *sections_.back();
}

QString TMyMemIniFile::ReadString(const QString& section, const QString& name, const QString& defaultValue) const {
    const Section* s = FindSection(section);
    if (!s) return defaultValue;
    const int i = s->Find(name);
    if (i < 0) return defaultValue;
    const QString& line = s->lines[i];
    // Cuts at the first "=" only: "a=b=c" gives "b=c", and "a=" gives an empty text rather than
    // the default.
    return line.mid(line.indexOf(QLatin1Char('=')) + 1);
}

// A missing section is created. A replaced line keeps its place among the others but takes the
// spelling of the name passed here.
void TMyMemIniFile::WriteString(const QString& section, const QString& name, const QString& value) {
    Section& s = AddSection(section);
    const int i = s.Find(name);
    const QString line = name + QLatin1Char('=') + value;
    if (i >= 0) {
        s.lines[i] = line;  // the same name: the index stays right
    } else {
        s.Append(line);
    }
}

int32_t TMyMemIniFile::ReadInteger(const QString& section, const QString& name, int32_t defaultValue) const {
    // A missing name arrives as an empty text, which toInt rejects just as it does "12x" or a
    // number beyond 32 bits; each of these ends in the default.
    const QString text = ReadString(section, name, QString());
    bool ok = false;
    const int32_t value = text.toInt(&ok, 10);
    return ok ? value : defaultValue;
}

void TMyMemIniFile::WriteInteger(const QString& section, const QString& name, int32_t value) {
    WriteString(section, name, QString::number(value));
}

// An integer other than 0 counts as true; a word such as "true" is no integer and gives the
// default.
bool TMyMemIniFile::ReadBool(const QString& section, const QString& name, bool defaultValue) const {
    return ReadInteger(section, name, defaultValue ? 1 : 0) != 0;
}

void TMyMemIniFile::WriteBool(const QString& section, const QString& name, bool value) {
    WriteString(section, name, value ? QStringLiteral("1") : QStringLiteral("0"));
}

double TMyMemIniFile::ReadFloat(const QString& section, const QString& name, double defaultValue) const {
    // Starts as the default, which stands unless LocaleTextToFloat assigns another value.
    double value = defaultValue;
    LocaleTextToFloat(ReadString(section, name, QString()), value);
    return value;
}

void TMyMemIniFile::WriteFloat(const QString& section, const QString& name, double value) {
    if (decimalSeparator_.isNull()) {
        WriteString(section, name, FloatToLocaleText(value));
        return;
    }
    // The C locale gives a point and no grouping, with the fewest digits that read back as the
    // same double; with "," as separator, 0.5 becomes "0,5".
    QString text = QLocale::c().toString(value, 'g', QLocale::FloatingPointShortest);
    text.replace(QLatin1Char('.'), decimalSeparator_);
    WriteString(section, name, text);
}

bool TMyMemIniFile::SectionExists(const QString& section) const { return FindSection(section) != nullptr; }

bool TMyMemIniFile::ValueExists(const QString& section, const QString& name) const {
    const Section* s = FindSection(section);
    return s && s->Find(name) >= 0;
}

QStringList TMyMemIniFile::ReadSection(const QString& section) const {
    QStringList names;
    if (const Section* s = FindSection(section))
        for (const QString& line : s->lines) names << Section::NameOf(line);
    return names;
}

QStringList TMyMemIniFile::ReadSections() const {
    QStringList names;
    for (const auto& s : sections_) names << s->name;
    return names;
}

QStringList TMyMemIniFile::ReadSectionValues(const QString& section) const {
    if (const Section* s = FindSection(section)) return s->lines;
    return {};
}

void TMyMemIniFile::EraseSection(const QString& section) {
    const int i = sectionIndex_.value(section.toCaseFolded(), -1);
    if (i < 0) return;
    sections_.erase(sections_.begin() + i);
    // Erasing moves each later section down by one, so the positions are entered anew: when B
    // leaves A, B, C, the position of C changes from 2 to 1.
    sectionIndex_.clear();
    for (int k = static_cast<int>(sections_.size()) - 1; k >= 0; --k)
        sectionIndex_.insert(sections_[static_cast<size_t>(k)]->name.toCaseFolded(), k);
}

// Removes the first match only; a later line of the same name is the one found from then on.
void TMyMemIniFile::DeleteKey(const QString& section, const QString& name) {
    Section* s = FindSection(section);
    if (!s) return;
    const int i = s->Find(name);
    if (i < 0) return;
    s->lines.removeAt(i);
    s->Touch();
}

void TMyMemIniFile::Clear() {
    sections_.clear();
    sectionIndex_.clear();
}

// Blank lines and lines starting with ";" are dropped and so do not return on saving. Each call
// starts without a section: lines ahead of its first header are skipped, even if an earlier call
// ended inside a section.
void TMyMemIniFile::Parse(const QStringList& lines) {
    Section* current = nullptr;
    for (const QString& line : lines) {
        if (line.isEmpty() || line.startsWith(QLatin1Char(';'))) continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']')) && line.size() >= 2) {
            // A header met before, in whatever case, reopens its section, and the lines that
            // follow join the earlier ones.
            current = &AddSection(line.mid(1, line.size() - 2));
            continue;
        }
        if (!current) continue;  // lines before the first header
        current->Append(line);
    }
}

// Added lines go behind those already there, and the first match wins: an added "a=2" does not
// override an existing "a=1".
void TMyMemIniFile::AddLines(const QStringList& lines) { Parse(lines); }

void TMyMemIniFile::LoadFromStream(TStream& stream) {
    TWideStringList list;
    list.LoadFromStream(stream);
    // Cleared only after the text has been read, so an exception while reading leaves the old
    // contents in place.
    Clear();
    Parse(ToQStringList(list));
}

void TMyMemIniFile::LoadFromFile(const std::string& fileName) {
    // Cleared ahead of the check, so that a missing file does not leave the former contents
    // standing.
    Clear();
    if (!QFileInfo::exists(QString::fromStdString(fileName))) return;
    TFileStream stream(fileName, FileMode::OpenRead);
    LoadFromStream(stream);
}

void TMyMemIniFile::LoadFromMemoryStream(TStream& stream) {
    const int64_t n = stream.Remaining();
    std::string bytes(static_cast<size_t>(n), '\0');
    stream.ReadBuffer(bytes.data(), n);
    TWideStringList list;
    list.SetText(AnsiToWide(bytes));
    Parse(ToQStringList(list));
}

QStringList TMyMemIniFile::SaveToStrings() const {
    QStringList out;
    for (const auto& s : sections_) {
        out << QLatin1Char('[') + s->name + QLatin1Char(']');
        out << s->lines;
        // Parse skips this empty line, so saving and loading again does not add lines to the
        // section.
        out << QString();
    }
    return out;
}

void TMyMemIniFile::SaveToStream(TStream& stream) const { WriteLines(SaveToStrings(), false, stream); }

void TMyMemIniFile::SaveToStreamUnicode(TStream& stream) const { WriteLines(SaveToStrings(), true, stream); }

void TMyMemIniFile::SaveToFile(const std::string& fileName) const {
    TFileStream stream(fileName, FileMode::Create);
    SaveToStream(stream);
}

void TMyMemIniFile::SaveToFileUnicode(const std::string& fileName) const {
    TFileStream stream(fileName, FileMode::Create);
    SaveToStreamUnicode(stream);
}
