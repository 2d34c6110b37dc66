// Reads an RTF file with the program's RTF reader and writes it again with
// its RTF writer, as the text dialogs read and write a label's text, for
// comparing what other programs read of our writing with the original:
//
//   zorbit-rtf-write <in.rtf> <out.rtf>
//   zorbit-rtf-write --label <in.rtf> <out.txt>
//
// With --label the writing is then read as a label text is (the label-text
// drawer of the text figures) and what the label prints is written as UTF-8
// text: per paragraph a line "T " and its letters, and where it underlines
// or strikes out letters a line "U " and a sign under each letter ('_'
// underlined, '-' struck out, '=' both, ' ' neither). A data field prints
// its name in angle brackets.
//
// Ends with 0 when both steps succeed, 1 when reading or writing fails (with
// the reason), 2 for a wrong call. The tool runs on Qt's offscreen platform
// unless QT_QPA_PLATFORM names another.
#include "figures/RTFBasicDrawer.h"
#include "foundation/CharsetText.h"
#include "foundation/Stream.h"
#include "richtext/formats/RtFormatClasses.h"
#include "richtext/layout/RtRTFTextIo.h"
#include "richtext/model/TextHeader.h"

#include <QtCore/QString>
#include <QtGui/QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

bool ReadFile(const char* name, std::vector<uint8_t>& bytes) {
    std::ifstream in(name, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool WriteFile(const char* name, const std::vector<uint8_t>& bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out.flush());
}

int Fail(const char* what, const char* name) {
    std::fprintf(stderr, "zorbit-rtf-write: %s %s\n", what, name);
    return 1;
}

// What a label prints of the RTF, in the form the file comment gives.
std::string LabelPrint(const std::string& rtf) {
    TRTFBasicDrawer drawer;
    if (!TakeRTFOrNothing(drawer, rtf)) return {};
    std::string out;
    QString letters, signs;
    const auto endParagraph = [&](bool last) {
        if (last && letters.isEmpty()) return;
        out += "T " + letters.toStdString() + "\n";
        if (!signs.trimmed().isEmpty()) out += "U " + signs.toStdString() + "\n";
        letters.clear();
        signs.clear();
    };
    const TRTFTokenList& tokens = drawer.Tokens;
    for (const TRTFTokenList::Record& token : tokens.Records()) {
        if (token.Kind == kTokenParagraph) {
            endParagraph(false);
            continue;
        }
        if (!token.IsDrawable()) continue;
        const TRTFSave& font = tokens.Style(token).Font;
        const QString text = QString::fromStdU16String(CharsetToWide(tokens.Text(token), font.Charset));
        const bool under = (font.FontStyle & fsUnderline) != 0, struck = (font.FontStyle & fsStrikeOut) != 0;
        const QChar sign = under && struck ? u'=' : under ? u'_' : struck ? u'-' : u' ';
        letters += text;
        signs += QString(text.toUcs4().size(), sign);
    }
    endParagraph(true);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    const bool label = argc == 4 && std::string(argv[1]) == "--label";
    if (argc != 3 && !label) {
        std::fprintf(stderr, "usage: zorbit-rtf-write [--label] <in.rtf> <out>\n");
        return 2;
    }
    const char* const in = argv[argc - 2];
    const char* const out = argv[argc - 1];
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    RegisterRtFormatClasses();
    std::vector<uint8_t> bytes;
    if (!ReadFile(in, bytes)) return Fail("cannot read", in);
    TRtRTFTextIo text;
    text.Header().RichMode = true;
    text.FreeAllParagraphs(true);
    text.TextLoadFormat = text.TextSaveFormat = "RTF";
    TMemoryStream written;
    try {
        TMemoryStream stream(std::move(bytes));
        if (!text.LoadFromStream(stream)) return Fail("cannot read the RTF of", in);
        if (!text.SaveToStream(written)) return Fail("cannot write the RTF of", in);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zorbit-rtf-write: %s: %s\n", in, e.what());
        return 1;
    }
    std::vector<uint8_t> result = written.Bytes();
    if (label) {
        const std::string printed = LabelPrint(std::string(result.begin(), result.end()));
        result.assign(printed.begin(), printed.end());
    }
    if (!WriteFile(out, result)) return Fail("cannot write", out);
    return 0;
}
