// The rich-text layout on a 1 MB plain text of about 250 pages:
//  - a full layout (measuring every character, breaking every paragraph
//    into lines, paginating), and the same text laid out by QTextDocument
//    in the same run (target: ours at most half of Qt's, and under 150 ms);
//  - the incremental layout after one key in the middle of the text (target:
//    under 0.5 ms), and the re-wrap of that paragraph alone; keys alternate
//    between a character and a backspace, so the text keeps its size;
//  - a full repaint of a 1600 x 1000 view in the middle of the text on a
//    bitmap (target: under 4 ms);
//  - hit-testing a point in the middle of the text (target: under 10 us);
//  - one keystroke through the editing layer in the middle of the text:
//    insert, re-wrap and repaint of what changed on a bitmap (target: under 1 ms);
//  - a full layout of 1 MB of Vietnamese, as its code page spells it (a
//    letter and its tone mark, measured as the one cluster they draw), and
//    QTextDocument's of the same letters composed (target as for the text
//    above: ours at most half of Qt's, and under 150 ms).
#include "foundation/CharsetText.h"
#include "platform/gdi/BitmapCanvas.h"
#include "platform/gdi/RecordingCanvas.h"
#include "richtext/layout/RtRTFTextInput.h"
#include "richtext/layout/RtRTFTextPaint.h"
#include "richtext/model/TextHeader.h"

#include <benchmark/benchmark.h>

#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QFont>
#include <QtGui/QTextDocument>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr size_t kMegabyte = 1 << 20;

// Paragraphs of 300 to 1300 characters, 1 MB in all: words that addWord
// appends, a blank or a full stop between them.
template <typename AddWord>
std::vector<std::string> ParagraphsOfWords(uint32_t seed, AddWord addWord) {
    std::mt19937 random(seed);
    std::vector<std::string> paragraphs;
    size_t total = 0;
    while (total < kMegabyte) {
        std::string p;
        const size_t length = 300 + random() % 1000;
        while (p.size() < length) {
            addWord(p, random);
            p += random() % 12 == 0 ? ". " : " ";
        }
        total += p.size() + 1;
        paragraphs.push_back(std::move(p));
    }
    return paragraphs;
}

// Words of 2 to 9 letters.
std::vector<std::string> SampleParagraphs() {
    return ParagraphsOfWords(33, [](std::string& p, std::mt19937& random) {
        const int letters = 2 + int(random() % 8);
        for (int i = 0; i < letters; ++i) p += char('a' + random() % 26);
    });
}

const std::vector<std::string>& Sample() {
    static const std::vector<std::string> sample = SampleParagraphs();
    return sample;
}

// Vietnamese words in Windows-1258 bytes: consonants, vowels (a, ê, ô, ơ,
// ư ...) and a tone mark after every other vowel.
std::vector<std::string> VietnameseParagraphs() {
    return ParagraphsOfWords(1258, [](std::string& p, std::mt19937& random) {
        const std::string consonants = "bcdghklmnpqrstvx";
        const std::string vowels = "aeiouy\xE2\xEA\xF4\xE3\xF5\xFD";  // â ê ô ă ơ ư
        const std::string tones = "\xCC\xEC\xDE\xD2\xF2";
        const int syllables = 1 + int(random() % 2);
        for (int i = 0; i < syllables; ++i) {
            p += consonants[random() % consonants.size()];
            p += vowels[random() % vowels.size()];
            if (random() % 2) p += tones[random() % tones.size()];
            if (random() % 2) p += consonants[random() % consonants.size()];
        }
    });
}

const std::vector<std::string>& VietnameseSample() {
    static const std::vector<std::string> sample = VietnameseParagraphs();
    return sample;
}

struct TLaidOut {
    gdi::RecordingCanvas canvas{gdi::ScreenCaps(), gdi::DeviceKind::Screen};
    TRtRTFTextInput text;
    explicit TLaidOut(const std::vector<std::string>& sample = Sample(), int32_t charset = 0) {
        // Filled without a canvas, so that no paragraph is laid out on the way.
        TAttr plain;
        plain.font = uint8_t(text.Header().GetFontIndex("Arial"));
        plain.size = 11;
        if (charset != 0) text.Header().Fonts[plain.font].charset = charset;
        text.CurrentAttr = plain;
        std::vector<TAttr> attrs;
        TParagraph* last = nullptr;
        for (const std::string& p : sample) {
            attrs.assign(p.size(), plain);
            if (!last) {
                text.SetParagraphText(0, p.c_str(), attrs.data(), int32_t(p.size()));
                last = text.FirstPar();
            } else {
                text.InsertParagraphAfter(last, int32_t(p.size()) + 2);
                text.InsertLineText(last, 0, &plain, p);
            }
        }
        text.RenumberFrom(text.FirstPar());
        text.SetCanvas(&canvas);
    }
};

void BM_FullLayoutOfOneMegabyte(benchmark::State& state) {
    TLaidOut laidOut;
    for (auto _ : state) {
        laidOut.text.Reformat();
        benchmark::DoNotOptimize(laidOut.text.PageCount);
    }
    state.counters["pages"] = laidOut.text.PageCount;
    state.counters["paragraphs"] = double(Sample().size());
}
BENCHMARK(BM_FullLayoutOfOneMegabyte)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_QTextDocumentLayoutOfOneMegabyte(benchmark::State& state) {
    std::string plain;
    for (const std::string& p : Sample()) plain += p + '\n';
    QTextDocument document;
    document.setDefaultFont(QFont(QStringLiteral("Arial"), 11));
    document.setDocumentMargin(0);
    // The same text area as the rich text's default page at 96 pixels per inch.
    document.setPageSize(QSizeF((12240 - 2 * 1880) / 15.0, (15840 - 2 * 1440) / 15.0));
    document.setPlainText(QString::fromLatin1(plain.data(), qsizetype(plain.size())));
    for (auto _ : state) {
        document.markContentsDirty(0, document.characterCount());
        benchmark::DoNotOptimize(document.pageCount());
    }
    state.counters["pages"] = document.pageCount();
}
BENCHMARK(BM_QTextDocumentLayoutOfOneMegabyte)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_FullLayoutOfOneMegabyteOfVietnamese(benchmark::State& state) {
    TLaidOut laidOut(VietnameseSample(), 163);
    for (auto _ : state) {
        laidOut.text.Reformat();
        benchmark::DoNotOptimize(laidOut.text.PageCount);
    }
    state.counters["pages"] = laidOut.text.PageCount;
}
BENCHMARK(BM_FullLayoutOfOneMegabyteOfVietnamese)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_QTextDocumentLayoutOfOneMegabyteOfVietnamese(benchmark::State& state) {
    QString plain;
    for (const std::string& p : VietnameseSample()) {
        plain += QString::fromStdU16String(CharsetToWide(p, 163)) + QLatin1Char('\n');
    }
    QTextDocument document;
    document.setDefaultFont(QFont(QStringLiteral("Arial"), 11));
    document.setDocumentMargin(0);
    document.setPageSize(QSizeF((12240 - 2 * 1880) / 15.0, (15840 - 2 * 1440) / 15.0));
    document.setPlainText(plain.normalized(QString::NormalizationForm_C));
    for (auto _ : state) {
        document.markContentsDirty(0, document.characterCount());
        benchmark::DoNotOptimize(document.pageCount());
    }
    state.counters["pages"] = document.pageCount();
}
BENCHMARK(BM_QTextDocumentLayoutOfOneMegabyteOfVietnamese)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// One key in the middle paragraph: a character, then a backspace.
void TypeInTheMiddle(TRtRTFTextPaint& text, TParagraph* middle, int32_t n) {
    TLine* line = middle->firstLine->next ? middle->firstLine->next : middle->firstLine;
    if (n % 2 == 0) {
        text.InsertChar(middle, line, nullptr, char('a' + n % 26), 3);
    } else {
        text.DeleteChar(middle, line, 3);
    }
}

// The laid-out text and its middle paragraph, where the keys go.
struct TTypedText : TLaidOut {
    TParagraph* middle = nullptr;
    int32_t keys = 0;
    TTypedText() {
        text.Reformat();
        middle = text.ParagraphByIndex(text.CountParagraphs() / 2);
    }
    void Key() { TypeInTheMiddle(text, middle, keys++); }
};

void BM_IncrementalLayoutAfterOneKeyInTheMiddle(benchmark::State& state) {
    TTypedText typed;
    for (auto _ : state) {
        typed.Key();
        typed.text.ReformatAll(true);
    }
    state.counters["pages"] = typed.text.PageCount;
}
BENCHMARK(BM_IncrementalLayoutAfterOneKeyInTheMiddle)->Unit(benchmark::kMicrosecond);

void BM_RewrapOfTheTypedParagraph(benchmark::State& state) {
    TTypedText typed;
    for (auto _ : state) {
        typed.Key();
        typed.text.MeasurePar(typed.middle);
        typed.text.RewrapPar(typed.middle);
    }
}
BENCHMARK(BM_RewrapOfTheTypedParagraph)->Unit(benchmark::kMicrosecond);

// The text laid out for a bitmap window of 1600 x 1000 screen pixels.
struct TViewedText {
    TLaidOut laidOut;
    gdi::BitmapCanvas bitmap{1600, 1000, 96};
    TRtRTFTextInput& text = laidOut.text;
    TViewedText() {
        text.SetCanvas(&bitmap);
        text.Reformat();
        text.VisibleWidth = 1600;
        text.VisibleHeight = 1000;
        text.VisibleLayoutWidth = text.UnscaleByZoom(1600);
        text.VisibleLayoutHeight = text.UnscaleByZoom(1000);
    }
};

void BM_FullRepaintOfAView(benchmark::State& state) {
    TViewedText viewed;
    TRtRTFTextPaint& text = viewed.text;
    text.VertScroll = text.GetTextHeight() / 2;
    for (auto _ : state) text.PaintWindow();
    state.counters["pages"] = text.PageCount;
}
BENCHMARK(BM_FullRepaintOfAView)->Unit(benchmark::kMillisecond);

void BM_HitTestAPoint(benchmark::State& state) {
    TLaidOut laidOut;
    TRtRTFTextPaint& text = laidOut.text;
    text.Reformat();
    text.VertScroll = text.GetTextHeight() / 2;
    int32_t n = 0;
    for (auto _ : state) {
        text.SetCursorFromPoint(200 + (n * 37) % 3000, 100 + (n * 53) % 5000, false, false);
        benchmark::DoNotOptimize(text.Cursor.offset);
        ++n;
    }
}
BENCHMARK(BM_HitTestAPoint)->Unit(benchmark::kMicrosecond);

void BM_KeystrokeThroughTheEditingLayer(benchmark::State& state) {
    TViewedText viewed;
    TRtRTFTextInput& text = viewed.text;
    TParagraph* middle = text.ParagraphByIndex(text.CountParagraphs() / 2);
    text.VertScroll = middle->firstLine->yPos;
    TLine* line = middle->firstLine->next ? middle->firstLine->next : middle->firstLine;
    text.Cursor = {middle, line, 3};
    int32_t n = 0;
    for (auto _ : state) {
        text.InsertChars(n % 2 == 0 ? "a" : "\b", true);
        ++n;
    }
    state.counters["pages"] = text.PageCount;
}
BENCHMARK(BM_KeystrokeThroughTheEditingLayer)->Unit(benchmark::kMicrosecond);

}  // namespace
