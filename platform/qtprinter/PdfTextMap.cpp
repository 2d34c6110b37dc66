#include "platform/qtprinter/PdfTextMap.h"

#include <QtCore/QChar>
#include <QtCore/QFile>
#include <QtCore/QSaveFile>

#include <cstdint>
#include <string_view>
#include <vector>

namespace gdi {

namespace {

constexpr char32_t kFirstRadical = 0x2E80, kLastRadical = 0x2FDF;

// The ideograph a radical stands for (its compatibility decomposition); 0
// for other codes and radicals without one.
char16_t IdeographOf(uint32_t code) {
    if (code < kFirstRadical || code > kLastRadical) return 0;
    const QString decomposed = QChar::decomposition(code);
    return decomposed.size() == 1 && decomposed[0].isLetter() ? decomposed[0].unicode() : 0;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The value of the four hex digits of "<XXXX>" at `at`, or -1.
int32_t FourDigitCode(const std::string& text, size_t at) {
    if (at + 6 > text.size() || text[at] != '<' || text[at + 5] != '>') return -1;
    int32_t value = 0;
    for (size_t i = 1; i <= 4; ++i) {
        const int digit = HexValue(text[at + i]);
        if (digit < 0) return -1;
        value = value * 16 + digit;
    }
    return value;
}

void PutIdeograph(std::string& text, size_t at) {
    const char16_t ideograph = IdeographOf(uint32_t(FourDigitCode(text, at)));
    if (ideograph == 0) return;
    constexpr char kDigits[] = "0123456789ABCDEF";
    for (size_t i = 0; i < 4; ++i) text[at + 1 + i] = kDigits[(ideograph >> (12 - 4 * i)) & 0xF];
}

// The hex strings ("<...>") and list brackets of a section, by their offsets.
struct TToken {
    size_t at;
    char kind;  // '<', '[' or ']'
};

std::vector<TToken> Tokens(const std::string& text, size_t from, size_t to) {
    std::vector<TToken> tokens;
    for (size_t at = from; at < to; ++at) {
        const char c = text[at];
        if (c == '[' || c == ']') tokens.push_back({at, c});
        if (c != '<') continue;
        tokens.push_back({at, '<'});
        while (at < to && text[at] != '>') ++at;
    }
    return tokens;
}

// "<source> <code>" pairs.
void MendCharSection(std::string& text, size_t from, size_t to) {
    const std::vector<TToken> tokens = Tokens(text, from, to);
    for (size_t i = 1; i < tokens.size(); i += 2) {
        if (tokens[i - 1].kind == '<' && tokens[i].kind == '<') PutIdeograph(text, tokens[i].at);
    }
}

// "<first> <last> <code>" (the codes counting up from it) or "<first> <last> [<code> ...]".
void MendRangeSection(std::string& text, size_t from, size_t to) {
    const std::vector<TToken> tokens = Tokens(text, from, to);
    for (size_t i = 0; i + 2 < tokens.size();) {
        if (tokens[i].kind != '<' || tokens[i + 1].kind != '<') return;  // not as Qt writes it: left alone
        const bool single = FourDigitCode(text, tokens[i].at) >= 0 &&
                            FourDigitCode(text, tokens[i].at) == FourDigitCode(text, tokens[i + 1].at);
        if (tokens[i + 2].kind == '<') {
            if (single) PutIdeograph(text, tokens[i + 2].at);
            i += 3;
            continue;
        }
        size_t j = i + 3;
        for (; j < tokens.size() && tokens[j].kind == '<'; ++j) PutIdeograph(text, tokens[j].at);
        i = j + 1;
    }
}

void MendSections(std::string& text, size_t from, size_t to, std::string_view begin, std::string_view end,
                  void (*mend)(std::string&, size_t, size_t)) {
    for (size_t at = text.find(begin, from); at < to; at = text.find(begin, at)) {
        const size_t stop = text.find(end, at);
        if (stop == std::string::npos || stop > to) return;
        mend(text, at + begin.size(), stop);
        at = stop;
    }
}

}  // namespace

std::string PdfWithIdeographsForRadicals(std::string pdf) {
    for (size_t at = pdf.find("begincmap"); at != std::string::npos; at = pdf.find("begincmap", at)) {
        const size_t end = pdf.find("endcmap", at);
        if (end == std::string::npos) break;
        MendSections(pdf, at, end, "beginbfchar", "endbfchar", MendCharSection);
        MendSections(pdf, at, end, "beginbfrange", "endbfrange", MendRangeSection);
        at = end;
    }
    return pdf;
}

bool MendPdfTextMaps(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray read = file.readAll();
    file.close();
    const std::string mended = PdfWithIdeographsForRadicals(read.toStdString());
    if (mended == std::string_view(read.constData(), size_t(read.size()))) return true;
    QSaveFile again(fileName);
    if (!again.open(QIODevice::WriteOnly)) return false;
    return again.write(mended.data(), qint64(mended.size())) == qint64(mended.size()) && again.commit();
}

}  // namespace gdi
