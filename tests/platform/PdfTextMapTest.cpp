#include "platform/qtprinter/PdfTextMap.h"

#include <gtest/gtest.h>

#include <string>

namespace gdi {
namespace {

// A text map as Qt's PDF writer writes it, with the radicals that a face
// of Chinese letters draws with the glyph of their ideograph.
std::string TextMap(const std::string& chars, const std::string& ranges) {
    return "15 0 obj\n<< /Length 392 >>\nstream\n/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
           "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n1 beginbfchar\n" +
           chars + "\nendbfchar\n2 beginbfrange\n" + ranges +
           "\nendbfrange\nendcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\nendstream\nendobj\n";
}

// A glyph that a radical and its ideograph share reads as the ideograph: in
// a list, a range of one glyph and a pair; a range of several glyphs (whose
// codes count up), a radical without an ideograph and text outside a map stay.
TEST(PdfTextMap, RadicalsReadAsTheirIdeographs) {
    const std::string outside = "<2F42> BT /F7 12 Tf ET\n";
    const std::string pdf = outside + TextMap("<0009> <2f1d>\n<000A> <0041>",
                                              "<0000> <0000> <0000>\n<0001> <0004> [<7B80> <4F53> <4E2D> <2F42> ]\n"
                                              "<0005> <0005> <2F08>\n<0006> <0007> <2F00>\n<0008> <0008> <2E80>");
    const std::string expected = outside + TextMap("<0009> <53E3>\n<000A> <0041>",
                                                   "<0000> <0000> <0000>\n<0001> <0004> [<7B80> <4F53> <4E2D> <6587> ]\n"
                                                   "<0005> <0005> <4EBA>\n<0006> <0007> <2F00>\n<0008> <0008> <2E80>");
    const std::string mended = PdfWithIdeographsForRadicals(pdf);
    EXPECT_EQ(mended, expected);
    EXPECT_EQ(mended.size(), pdf.size());
    EXPECT_EQ(PdfWithIdeographsForRadicals(expected), expected);
    EXPECT_EQ(PdfWithIdeographsForRadicals("%PDF-1.4\nbegincmap <2F42>"), "%PDF-1.4\nbegincmap <2F42>");
}

}  // namespace
}  // namespace gdi
