/*
 * Reads parameters out of help links and picks the page or manual file to show. The query readers
 * build on each other: TipPageAfter takes its direction and number through GetUrlParam and
 * GetUrlParamInt. The file finders try a chain of languages and return the first file that exists,
 * or else a path that may not exist. Folders are joined without adding a separator, so they must
 * end with one.
 */
#include "app/HelpLinks.h"

#include "foundation/Localizer.h"

#include <QtCore/QFileInfo>

#include <algorithm>

namespace {

constexpr qsizetype kMaxQueryLength = 5000;

// Gives -1 for a character that is no hex digit, which DecodeQueryValue takes as the sign to keep
// the "%" as it stands.
int HexDigitValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= u'a' && u <= u'f') return u - u'a' + 10;
    if (u >= u'A' && u <= u'F') return u - u'A' + 10;
    return -1;
}

// "+" as a blank, "%hh" as its character; a "%" without two hex digits is kept.
QString DecodeQueryValue(QStringView value) {
    QString decoded;
    decoded.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == u'+') {
            decoded += QLatin1Char(' ');
        } else if (c == u'%' && i + 2 < value.size() && HexDigitValue(value[i + 1]) >= 0 &&
                   HexDigitValue(value[i + 2]) >= 0) {
            // "%41" gives 4 * 16 + 1 = 65, the letter A. Each pair makes one character of code 0
            // to 255.
            decoded += QChar(char16_t(HexDigitValue(value[i + 1]) * 16 + HexDigitValue(value[i + 2])));
            // Skips the two digits; the loop's own step passes the "%".
            i += 2;
        } else {
            decoded += c;
        }
    }
    return decoded;
}

}  // namespace

// The first pair with the name wins, and names are compared undecoded. Only the first "=" splits a
// pair, so "a=b=c" gives "b=c"; a name without "=" gives an empty text, not the default.
QString GetUrlParam(const QString& address, const QString& name, const QString& defaultValue) {
    const qsizetype question = address.indexOf(u'?');
    if (question < 0) return defaultValue;
    const QStringView query = QStringView(address).mid(question + 1, kMaxQueryLength);
    for (QStringView pair : query.split(u'&')) {
        const qsizetype equals = pair.indexOf(u'=');
        const QStringView key = equals < 0 ? pair : pair.left(equals);
        if (key.compare(name, Qt::CaseInsensitive) != 0) continue;
        return equals < 0 ? QString() : DecodeQueryValue(pair.mid(equals + 1));
    }
    return QString();
}

int GetUrlParamInt(const QString& address, const QString& name, int defaultValue) {
    bool ok = false;
    // The empty default fails the conversion, so a missing parameter, an empty one and a number
    // outside the int range all end in defaultValue.
    const int value = GetUrlParam(address, name, QString()).trimmed().toInt(&ok);
    return ok ? value : defaultValue;
}

int TipPageAfter(const QString& address, int pageCount) {
    // At least 1, so that the remainders below never divide by zero.
    const int n = std::max(pageCount, 1);
    const QString direction = GetUrlParam(address, QStringLiteral("dir"), QString()).toLower();
    int k = GetUrlParamInt(address, QStringLiteral("n"), 0);
    // A k of 0 skips the step and reaches the final wrap unchanged, which turns it into n.
    if (k != 0) {
        // With 5 pages, 5 goes on to 5 % 5 + 1 = 1.
        if (direction == u"next") k = k % n + 1;
        // With 5 pages, 1 goes back to (1 + 5 - 2) % 5 + 1 = 5.
        if (direction == u"prev") k = (k + n - 2) % n + 1;
    }
    // k may be negative or beyond the pages in a hand-written link.
    return ((k + n - 1) % n + n) % n + 1;
}

namespace {

// The languages to look in, in turn: the wanted one, English, German.
QStringList FallbackLanguages(const QString& code) {
    // The wanted language comes first and is not repeated: "eng" gives eng, deu, while any code
    // other than these two is followed by both.
    QStringList codes{code};
    for (const QString& fallback : {QStringLiteral("eng"), QStringLiteral("deu")})
        if (!codes.contains(fallback)) codes << fallback;
    return codes;
}

}  // namespace

QString FindManualFile(const QString& folder, const QString& program, const QString& code) {
    for (const QString& language : FallbackLanguages(code)) {
        const QString candidate = ManualFileName(folder, program, language);
        // isFile also rejects a folder of that name, so the search goes on to the next language.
        if (QFileInfo(candidate).isFile()) return candidate;
    }
    return folder + program + QStringLiteral(".htm");
}

QString HelpPagePath(const QString& folder, const QString& code, const QString& page) {
    return folder + QStringLiteral("HTMLHelp/") + code + QLatin1Char('/') + page;
}

QString FindHelpPage(const QString& folder, const QString& code, const QString& page) {
    for (const QString& language : FallbackLanguages(code)) {
        const QString candidate = HelpPagePath(folder, language, page);
        if (QFileInfo(candidate).isFile()) return candidate;
    }
    // Built with the code asked for, not the last fallback tried, so a missing page is reported
    // under the wanted language's path.
    return HelpPagePath(folder, code, page);
}

QString TipPageName(int number) { return QStringLiteral("w%1.htm").arg(number); }
