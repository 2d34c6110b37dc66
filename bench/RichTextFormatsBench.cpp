// The RTF reader and writer on a 2 MB RTF text (paragraphs of mixed runs:
// fonts, sizes, colours, bold and italic, umlauts and tabs):
//  - reading it into an empty text in attribute mode (target: under 60 ms);
//  - writing that text as RTF (target: under 30 ms);
//  - reading texts full of objects, as word processors write them: page
//    numbers, sequence, merge and formula fields, and bookmarks around words,
//    at 256 KB to 2 MB, so that the cost shows how it grows (target: 1 MB of
//    fields or of bookmarks under 200 ms, growing linearly).
#include "foundation/Stream.h"
#include "richtext/formats/RtRtfReader.h"
#include "richtext/formats/RtRtfWriter.h"
#include "richtext/model/RtRTFText.h"
#include "richtext/model/TextHeader.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr size_t kRtfBytes = size_t(2) << 20;

std::unique_ptr<TRtRTFText> NewRichText() {
    auto text = std::make_unique<TRtRTFText>();
    text->Header().RichMode = true;
    text->FreeAllParagraphs(true);
    return text;
}

void ReadRtf(TRtRTFText& text, const std::vector<uint8_t>& rtf) {
    TRtRtfReader reader;
    reader.Text = &text;
    reader.Header = &text.Header();
    TMemoryStream in(rtf);
    TParagraph* first = text.FirstPar();
    reader.Read(in, first);
}

std::vector<uint8_t> WriteRtf(TRtRTFText& text) {
    TRtRTFWriter writer;
    writer.Text = &text;
    TMemoryStream out;
    writer.Output = &out;
    writer.ResetOutput();
    writer.BeginWrite();
    writer.WriteBody();
    writer.EndWrite();
    return out.Bytes();
}

// An RTF text of about kRtfBytes, as a word processor would give it.
const std::vector<uint8_t>& SampleRtf() {
    static const std::vector<uint8_t> rtf = [] {
        std::string s = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New Roman;}"
                        "{\\f2\\fmodern Courier New;}}{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\n";
        static const char* const kRuns[] = {
            "\\plain\\f0\\fs22 Die Stra\\'dfe f\\'fchrt am Ufer entlang, ",
            "\\plain\\f1\\fs24\\b\\cf1 Preis 3,50 \\'80\\tab ",
            "\\plain\\f2\\fs20\\i\\cf2 und \\{Klammern\\} mit \\\\ Schr\\'e4gstrich ",
            "\\plain\\f0\\fs22\\ul unterstrichen\\ulnone  weiter im Text. ",
        };
        for (int n = 0; s.size() < kRtfBytes; ++n) {
            s += n % 7 == 0 ? "\\pard\\qc\\sb120\\sa120 " : "\\pard\\li720\\fi-360\\tx1440\\tqr\\tx5000 ";
            for (int r = 0; r < 6; ++r) s += kRuns[(n + r) % 4];
            s += "\\par\n";
        }
        s += "}";
        return std::vector<uint8_t>(s.begin(), s.end());
    }();
    return rtf;
}

// Reads the text into a new rich text per iteration; making and freeing the text is not timed.
void TimeReads(benchmark::State& state, const std::vector<uint8_t>& rtf) {
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<TRtRTFText> text = NewRichText();
        state.ResumeTiming();
        ReadRtf(*text, rtf);
        benchmark::DoNotOptimize(text->FirstPar());
        state.PauseTiming();
        text.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(rtf.size()));
}

void BM_ReadRtf2MB(benchmark::State& state) { TimeReads(state, SampleRtf()); }
BENCHMARK(BM_ReadRtf2MB)->Unit(benchmark::kMillisecond);

void BM_WriteRtf2MB(benchmark::State& state) {
    std::unique_ptr<TRtRTFText> text = NewRichText();
    ReadRtf(*text, SampleRtf());
    size_t written = 0;
    for (auto _ : state) {
        const std::vector<uint8_t> rtf = WriteRtf(*text);
        written = rtf.size();
        benchmark::DoNotOptimize(rtf.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(written));
}
BENCHMARK(BM_WriteRtf2MB)->Unit(benchmark::kMillisecond);

// A text of about `bytes` whose paragraphs are mostly objects: fields of the
// engine's and of other kinds, or bookmarks around every word; each name
// and result distinct.
std::vector<uint8_t> ObjectRtf(size_t bytes, bool bookmarks) {
    std::string s = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\n";
    for (int n = 0; s.size() < bytes; ++n) {
        s += "\\pard\\plain\\f0\\fs20 ";
        for (int k = 0; k < 8; ++k) {
            const std::string id = std::to_string(n) + "_" + std::to_string(k);
            if (bookmarks) {
                s += "{\\*\\bkmkstart _Ref" + id + "}Wort" + id + "{\\*\\bkmkend _Ref" + id + "} ";
            } else if (k % 4 == 0) {
                s += "Seite {\\field{\\*\\fldinst { PAGE }}{\\fldrslt {\\lang1024 " + id + "}}} ";
            } else if (k % 4 == 1) {
                s += "Bild {\\field{\\*\\fldinst { SEQ Bild \\\\* ARABIC }}{\\fldrslt " + id + "}} ";
            } else if (k % 4 == 2) {
                s += "{\\field{\\*\\fldinst { MERGEFIELD Feld" + id + " }}{\\fldrslt \\'ab" + id + "\\'bb}} ";
            } else {
                s += "{\\field{\\*\\fldinst {=" + id + "*2}}{\\fldrslt {" + id + "}}}\\chpgn ";
            }
        }
        s += "\\par\n";
    }
    s += "}";
    return std::vector<uint8_t>(s.begin(), s.end());
}

void ReadObjects(benchmark::State& state, bool bookmarks) {
    TimeReads(state, ObjectRtf(size_t(state.range(0)) << 10, bookmarks));
}

void BM_ReadRtfFields(benchmark::State& state) { ReadObjects(state, false); }
BENCHMARK(BM_ReadRtfFields)->Arg(256)->Arg(512)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond);

void BM_ReadRtfBookmarks(benchmark::State& state) { ReadObjects(state, true); }
BENCHMARK(BM_ReadRtfBookmarks)->Arg(256)->Arg(512)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond);

}  // namespace
