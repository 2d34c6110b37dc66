/*
 * Builds a shared MIME package and a desktop entry from one DocumentType and installs both below a
 * data folder. RegisterDocumentType drives the work: the text builders only return strings,
 * WriteIfChanged compares them with the disk and records the outcome in the shared
 * RegistrationResult, and its return value decides whether the matching database tool runs. Both
 * texts take the type name from DocumentMimeType, which is what ties the entry to the type.
 */
#include "platform/shell/DesktopRegistration.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QSaveFile>
#include <QtCore/QStandardPaths>

namespace shell {

namespace {

// The escapes of a string value in a desktop entry.
QString EscapeDesktopString(const QString& text) {
    // One pass escapes each input character once; successive replacements over the whole text
    // could double backslashes that an earlier one had put in.
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\\': out += QStringLiteral("\\\\"); break;
        case u'\n': out += QStringLiteral("\\n"); break;
        case u'\t': out += QStringLiteral("\\t"); break;
        case u'\r': out += QStringLiteral("\\r"); break;
        default: out += c;
        }
    }
    return out;
}

// One argument of an Exec line in double quotes; "%" is doubled because
// field codes start with it.
QString QuoteExecArgument(const QString& argument) {
    QString out = QStringLiteral("\"");
    for (const QChar c : argument) {
        // For example, a$b 100% becomes "a\$b 100%%", with the quotes as part of the result.
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') out += u'\\';
        if (c == u'%') out += u'%';
        out += c;
    }
    out += u'"';
    return out;
}

QString EscapeXml(const QString& text) {
    return text.toHtmlEscaped();
}

QString FileBaseName(const QString& extension) {
    // Lower case makes "QEM" and "qem" share the same files, as they share the same MIME type.
    return QStringLiteral("zorbit-") + extension.toLower();
}

bool SameContent(const QString& path, const QByteArray& content) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    // The size test spares reading a file that differs in length. A file that cannot be opened
    // counts as different, so a write is tried.
    return file.size() == content.size() && file.readAll() == content;
}

// Writes the file when it is missing or differs. False in ok when it could
// not be written.
bool WriteIfChanged(const QString& path, const QString& text, RegistrationResult& result) {
    const QByteArray content = text.toUtf8();
    if (SameContent(path, content)) return false;
    // QSaveFile does not create folders. A failure here needs no test of its own, because the open
    // below then fails.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    // The bytes go to a temporary file that replaces the target only at commit, so a failure at
    // any step leaves the earlier file in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit()) {
        result.ok = false;
        return false;
    }
    result.changed = true;
    return true;
}

void RunToolIfInstalled(const QString& tool, const QString& folder) {
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty()) return;
    QProcess process;
    process.setProgram(program);
    process.setArguments({folder});
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start();
    // Blocks the caller for up to about 11 seconds per tool. False also covers a program that did
    // not start, and the exit code is not looked at, so a failing tool leaves the result's ok
    // unchanged.
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(1000);
    }
}

}  // namespace

QString DocumentMimeType(const QString& extension) {
    return QStringLiteral("application/x-zorbit-") + extension.toLower();
}

QString DesktopExecLine(const QString& programPath) {
    // The order matters: a reader undoes the string escape first and the quoting second, so a "$"
    // in the path ends up as "\\$". The field code is added after quoting, or its "%" would be
    // doubled and passed on as plain text.
    return EscapeDesktopString(QuoteExecArgument(programPath) + QStringLiteral(" %f"));
}

QString DesktopEntryText(const DocumentType& type) {
    QString text = QStringLiteral("[Desktop Entry]\n"
                                  "Type=Application\n"
                                  "Version=1.0\n");
    text += QStringLiteral("Name=") + EscapeDesktopString(type.applicationName) + u'\n';
    text += QStringLiteral("Comment=") + EscapeDesktopString(type.description) + u'\n';
    if (!type.germanDescription.isEmpty())
        text += QStringLiteral("Comment[de]=") + EscapeDesktopString(type.germanDescription) + u'\n';
    text += QStringLiteral("Exec=") + DesktopExecLine(type.programPath) + u'\n';
    if (!type.iconName.isEmpty()) text += QStringLiteral("Icon=") + EscapeDesktopString(type.iconName) + u'\n';
    text += QStringLiteral("Terminal=false\n"
                           "Categories=Graphics;Office;\n");
    text += QStringLiteral("MimeType=") + DocumentMimeType(type.extension) + QStringLiteral(";\n");
    return text;
}

QString MimeTypeText(const DocumentType& type) {
    QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                  "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n");
    text += QStringLiteral("  <mime-type type=\"") + DocumentMimeType(type.extension) + QStringLiteral("\">\n");
    text += QStringLiteral("    <comment>") + EscapeXml(type.description) + QStringLiteral("</comment>\n");
    if (!type.germanDescription.isEmpty())
        text += QStringLiteral("    <comment xml:lang=\"de\">") + EscapeXml(type.germanDescription) +
                QStringLiteral("</comment>\n");
    if (!type.iconName.isEmpty())
        text += QStringLiteral("    <icon name=\"") + EscapeXml(type.iconName) + QStringLiteral("\"/>\n");
    // Globs in the MIME database ignore case by default, so the lower-case pattern also matches
    // "PLAN.QEM".
    text += QStringLiteral("    <glob pattern=\"*.") + EscapeXml(type.extension.toLower()) + QStringLiteral("\"/>\n");
    text += QStringLiteral("  </mime-type>\n"
                           "</mime-info>\n");
    return text;
}

RegistrationResult RegisterDocumentType(const DocumentType& type, const QString& dataHome) {
    RegistrationResult result;
    // Refused before anything is touched: an empty folder would turn the paths below into "/mime"
    // and "/applications".
    if (type.extension.isEmpty() || dataHome.isEmpty()) {
        result.ok = false;
        return result;
    }
    const QString mimeFolder = dataHome + QStringLiteral("/mime");
    const QString applicationsFolder = dataHome + QStringLiteral("/applications");
    const QString base = FileBaseName(type.extension);
    // The package lies in "packages", but the tool gets the folder above it, where it builds the
    // database.
    if (WriteIfChanged(mimeFolder + QStringLiteral("/packages/") + base + QStringLiteral(".xml"), MimeTypeText(type),
                       result))
        RunToolIfInstalled(QStringLiteral("update-mime-database"), mimeFolder);
    // Tried even when the MIME package failed, so a result can have changed set and ok false
    // together.
    if (WriteIfChanged(applicationsFolder + u'/' + base + QStringLiteral(".desktop"), DesktopEntryText(type), result))
        RunToolIfInstalled(QStringLiteral("update-desktop-database"), applicationsFolder);
    return result;
}

QString UserDataHome() {
    const QString fromEnvironment = qEnvironmentVariable("XDG_DATA_HOME");
    // The XDG specification has relative paths in this variable ignored, hence the fallback.
    if (!fromEnvironment.isEmpty() && QDir::isAbsolutePath(fromEnvironment)) return fromEnvironment;
    return QDir::homePath() + QStringLiteral("/.local/share");
}

}  // namespace shell
