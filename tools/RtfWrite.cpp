// Reads an RTF file with the program's RTF reader and writes it again with
// its RTF writer, as the text dialogs read and write a label's text, for
// comparing what other programs read of our writing with the original:
//
//   zorbit-rtf-write <in.rtf> <out.rtf>
//
// Ends with 0 when both steps succeed, 1 when reading or writing fails (with
// the reason), 2 for a wrong call. The tool runs on Qt's offscreen platform
// unless QT_QPA_PLATFORM names another.
#include "foundation/Stream.h"
#include "richtext/formats/RtFormatClasses.h"
#include "richtext/layout/RtRTFTextIo.h"
#include "richtext/model/TextHeader.h"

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

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: zorbit-rtf-write <in.rtf> <out.rtf>\n");
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    RegisterRtFormatClasses();
    std::vector<uint8_t> bytes;
    if (!ReadFile(argv[1], bytes)) return Fail("cannot read", argv[1]);
    TRtRTFTextIo text;
    text.Header().RichMode = true;
    text.FreeAllParagraphs(true);
    text.TextLoadFormat = text.TextSaveFormat = "RTF";
    TMemoryStream written;
    try {
        TMemoryStream in(std::move(bytes));
        if (!text.LoadFromStream(in)) return Fail("cannot read the RTF of", argv[1]);
        if (!text.SaveToStream(written)) return Fail("cannot write the RTF of", argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zorbit-rtf-write: %s: %s\n", argv[1], e.what());
        return 1;
    }
    if (!WriteFile(argv[2], written.Bytes())) return Fail("cannot write", argv[2]);
    return 0;
}
