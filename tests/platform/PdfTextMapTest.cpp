#include "platform/qtprinter/PdfTextMap.h"
#include "platform/printer/Printer.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtGui/QFontDatabase>

#include <cstdio>
#include <string>

namespace gdi {
namespace {

// A PDF as Qt's PDF writer lays one out: a font naming its text map, the
// map's stream, a page after it, the cross-reference table and its place.
std::string QtLikePdf(const std::string& mapSections) {
    const std::string map = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                            "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                            "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                            "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n" +
                            mapSections + "\nendcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    const std::string objects[] = {
        "<< /Type /Font\n/Subtype /Type0\n/BaseFont /NoSuchFace-Regular\n/Encoding /Identity-H\n/ToUnicode 2 0 R\n>>",
        "<< /Length " + std::to_string(map.size()) + " >>\nstream\n" + map + "\nendstream",
        "<< /Type /Page\n/Contents [<2F00>]\n>>"};
    std::string pdf = "%PDF-1.4\n";
    std::string xref = "xref\n0 4\n0000000000 65535 f \n";
    for (size_t i = 0; i < std::size(objects); ++i) {
        char entry[32];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", pdf.size());
        xref += entry;
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t table = pdf.size();
    return pdf + xref + "trailer\n<<\n/Size 4\n/Root 3 0 R\n>>\nstartxref\n" + std::to_string(table) + " \n%%EOF\n";
}

// A glyph that a radical or stroke shares with an ideograph reads as the
// ideograph, wherever the map names it: a pair, a list, a range of one glyph
// or of many (counting up from a radical, as Qt writes ten or more glyphs
// whose codes count up), an ideograph beyond 16 bits. Other codes, a radical
// without an ideograph and text outside the map stay; the stream's length,
// the table and its place follow.
TEST(PdfTextMap, RadicalsOfEveryEntryReadAsTheirIdeographs) {
    const std::string pdf = QtLikePdf(
        "2 beginbfchar\n<0001> <2f1d>\n<0002> <0041>\nendbfchar\n"
        "5 beginbfrange\n<0003> <0006> [<9A6C> <2EE2> <2E80> <2F42> ]\n<0007> <0007> <2F08>\n"
        "<0008> <0011> <2F00>\n<0012> <0013> <0061>\n<0014> <0014> <2E87>\nendbfrange");
    const std::string expected = QtLikePdf(
        "20 beginbfchar\n<0001> <53E3>\n<0002> <0041>\n<0003> <9A6C>\n<0004> <9A6C>\n<0005> <2E80>\n"
        "<0006> <6587>\n<0007> <4EBA>\n<0008> <4E00>\n<0009> <4E28>\n<000A> <4E36>\n<000B> <4E3F>\n"
        "<000C> <4E59>\n<000D> <4E85>\n<000E> <4E8C>\n<000F> <4EA0>\n<0010> <4EBA>\n<0011> <513F>\n"
        "<0012> <0061>\n<0013> <0062>\n<0014> <D841DE28>\nendbfchar");
    EXPECT_EQ(PdfWithIdeographsForRadicals(pdf), expected);
    EXPECT_EQ(PdfWithIdeographsForRadicals(expected), expected);
    // Not laid out as Qt lays out a PDF (no table): left alone.
    const std::string withoutTable = pdf.substr(0, pdf.find("xref"));
    EXPECT_EQ(PdfWithIdeographsForRadicals(withoutTable), withoutTable);
    EXPECT_EQ(PdfWithIdeographsForRadicals("%PDF-1.4\nbegincmap <2F42>"), "%PDF-1.4\nbegincmap <2F42>");
}

// A map of more than a hundred glyphs is written in sections of a hundred.
TEST(PdfTextMap, LongMapsAreWrittenInSectionsOfAHundred) {
    const std::string mended = PdfWithIdeographsForRadicals(QtLikePdf("1 beginbfrange\n<0001> <00D6> <2F00>\nendbfrange"));
    EXPECT_NE(mended.find("100 beginbfchar\n<0001> <4E00>\n"), std::string::npos);
    EXPECT_NE(mended.find("<0064> <751F>\nendbfchar\n100 beginbfchar\n<0065> <7528>\n"), std::string::npos);
    EXPECT_NE(mended.find("14 beginbfchar\n"), std::string::npos);
    EXPECT_NE(mended.find("<00D6> <9FA0>\nendbfchar\nendcmap"), std::string::npos);
}

// The radicals and strokes against the Unicode data of equivalent unified
// ideographs, where the machine has it (package unicode-data).
TEST(PdfTextMap, EquivalentIdeographsFollowTheUnicodeData) {
    EXPECT_EQ(EquivalentIdeograph(0x2EE2), char32_t(0x9A6C));  // ⻢ 马
    EXPECT_EQ(EquivalentIdeograph(0x2F00), char32_t(0x4E00));  // ⼀ 一
    EXPECT_EQ(EquivalentIdeograph(0x31D0), char32_t(0x4E00));  // ㇐ 一
    EXPECT_EQ(EquivalentIdeograph(0x3192), char32_t(0x4E00));  // ㆒ 一
    for (const char32_t none : {0x41u, 0x2E80u, 0x2E9Au, 0x2FD6u, 0x31C0u, 0x4E00u}) EXPECT_EQ(EquivalentIdeograph(none), 0u) << uint32_t(none);
    QFile data(QStringLiteral("/usr/share/unicode/EquivalentUnifiedIdeograph.txt"));
    if (!data.open(QIODevice::ReadOnly | QIODevice::Text)) GTEST_SKIP() << "no Unicode data (package unicode-data)";
    int lines = 0;
    while (!data.atEnd()) {
        const QString line = QString::fromLatin1(data.readLine()).section(QLatin1Char('#'), 0, 0).trimmed();
        if (line.isEmpty()) continue;
        const QStringList codes = line.section(QLatin1Char(';'), 0, 0).trimmed().split(QStringLiteral(".."));
        const char32_t ideograph = line.section(QLatin1Char(';'), 1).trimmed().toUInt(nullptr, 16);
        for (uint code = codes.front().toUInt(nullptr, 16); code <= codes.back().toUInt(nullptr, 16); ++code)
            EXPECT_EQ(EquivalentIdeograph(code), ideograph) << std::hex << code;
        ++lines;
    }
    EXPECT_GT(lines, 300);
}

bool HaveFace(const QString& family) { return QFontDatabase::families().contains(family); }

// The letters pdftotext reads from a PDF print of the lines in the face.
QString PrintedLetters(const std::string& face, const std::vector<std::u16string>& lines) {
    EXPECT_TRUE(SelectPrinter(PdfPrinterName()));
    Printer& printer = CurrentPrinter();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("printed.pdf"));
    printer.SetOutputFile(pdf.toStdString());
    EXPECT_TRUE(printer.BeginDoc("Zorbit"));
    Canvas& canvas = printer.GetCanvas();
    LogFont font;
    font.faceName = face;
    font.height = -100;
    canvas.SetFont(font);
    for (size_t i = 0; i < lines.size(); ++i) canvas.TextOut(200, 300 + int32_t(i) * 200, lines[i]);
    EXPECT_TRUE(printer.EndDoc());
    QProcess text;
    text.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")), {pdf, QStringLiteral("-")});
    EXPECT_TRUE(text.waitForFinished(30000));
    return QString::fromUtf8(text.readAllStandardOutput()).remove(QRegularExpression(QStringLiteral("\\s")));
}

// Printed in a face that draws radicals and ideographs with one glyph,
// Simplified Chinese and the ideographs of all 214 Kangxi radicals (in one
// run, as Qt writes them in ranges) read back as themselves.
TEST(PdfTextMap, ChineseInAFaceOfRadicalsPrintsAsItself) {
    if (!HaveFace(QStringLiteral("Noto Sans CJK SC"))) GTEST_SKIP() << "no Noto Sans CJK SC (package fonts-noto-cjk)";
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "no pdftotext";
    std::u16string kangxi;
    for (char32_t radical = 0x2F00; radical <= 0x2FD5; ++radical) kangxi += char16_t(EquivalentIdeograph(radical));
    std::vector<std::u16string> lines = {u"马上汽车看见长城大风黄色", u"一丨丶丿乙亅二亠人儿"};
    for (size_t at = 0; at < kangxi.size(); at += 30) lines.push_back(kangxi.substr(at, 30));  // within the page's width
    QString expected;
    for (const std::u16string& line : lines) expected += QString::fromStdU16String(line);
    EXPECT_EQ(PrintedLetters("Noto Sans CJK SC", lines).toStdString(), expected.toStdString());
}

}  // namespace
}  // namespace gdi
