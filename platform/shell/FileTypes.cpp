#include "platform/shell/FileTypes.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMimeDatabase>
#include <QtCore/QMutex>
#include <QtCore/QStandardPaths>
#include <QtCore/QStringList>
#include <QtCore/QXmlStreamReader>

#include <map>

namespace shell {

namespace {

// The tags under which the database may hold the language's description,
// the most fitting first; none for English, whose description is the untagged one.
QStringList DescriptionTags(const QLocale& language) {
    const QString code = QLocale::languageToCode(language.language());
    if (language.language() == QLocale::English) return {};
    QStringList tags;
    if (language.script() == QLocale::LatinScript && language.language() == QLocale::Serbian)
        tags << code + QStringLiteral("@latin");
    tags << code << language.name();
    return tags;
}

// The description of the MIME type in the language, from the database's
// file of that type; empty when there is none.
QString ReadDescription(const QString& mimeName, const QLocale& language) {
    const QString path = QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                                QStringLiteral("mime/") + mimeName + QStringLiteral(".xml"));
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) return {};
    return DescriptionInLanguage(file, language);
}

// Read once per type and language.
QString Description(const QString& mimeName, const QLocale& language) {
    static QMutex lock;
    static std::map<QString, QString> known;
    const QString key = mimeName + QLatin1Char('\n') + language.name();
    const QMutexLocker locked(&lock);
    const auto kept = known.find(key);
    if (kept != known.end()) return kept->second;
    return known[key] = ReadDescription(mimeName, language);
}

}  // namespace

QString DescriptionInLanguage(QIODevice& mimeTypeXml, const QLocale& language) {
    const QStringList tags = DescriptionTags(language);
    QString found;
    qsizetype rank = tags.size() + 1;  // lower is better
    QXmlStreamReader xml(&mimeTypeXml);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("comment")) continue;
        const QString tag = xml.attributes().value(QStringLiteral("xml:lang")).toString();
        const QString text = xml.readElementText();
        const qsizetype at = tag.isEmpty() ? (tags.isEmpty() ? 0 : -1) : tags.indexOf(tag);
        if (at >= 0 && at < rank) {
            rank = at;
            found = text;
        }
    }
    return found;
}

QString FileTypeText(const QString& fileName, const QLocale& language) {
    static const QMimeDatabase types;
    const QMimeType type = types.mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
    const QString description = type.isDefault() ? QString() : Description(type.name(), language);
    return description.isEmpty() ? QFileInfo(fileName).suffix().toUpper() : description;
}

}  // namespace shell
