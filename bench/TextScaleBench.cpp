// Label texts of extreme size as a document load, the start on that
// document and the open dialog's preview meet them.
//
// The first two benchmarks take a text whose font table names 100,000
// fonts (2.6 MB; the body uses a few dozen of them): read by the label's
// drawer alone, and as a document element (drawer and hidden editor), the
// way a load reads it. Target: well under a second each. What the start on
// such a document pays besides the window: the document file read and the
// text drawn once on a screen canvas (run it on its own for the first,
// uncached look-ups of the fonts).
// The third restyles that text from the tool bar (a font size: the hidden
// editor reads the whole table), a user action: target under a second.
// The fourth draws the open dialog's preview of a document holding that text
// (target: within the preview's time budget, kPreviewTimeBudget).
// The fifth reads label texts of 1, 8 and 30 MB of varied words, styles and
// paragraphs as document elements, reporting the peak memory the read took
// beyond what the process held before (the program's own allocations,
// counted by this benchmark's operator new), also as a multiple of the
// text's size (target: a few times its size).
#include "design/DocumentFile.h"
#include "design/DocumentPreview.h"
#include "document/EtikettFiler.h"
#include "figures/FigureFactory.h"
#include "figures/RTFDrawer.h"
#include "figures/RTFText.h"
#include "foundation/BmpScaleCanvas.h"
#include "foundation/Stream.h"
#include "platform/gdi/Bitmap.h"
#include "support/DocumentBuilder.h"
#include "support/FakeDocument.h"

#include <benchmark/benchmark.h>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <vector>

// The bytes the program's own allocations hold now, and their high mark.
namespace {
std::atomic<int64_t> heldBytes{0};
std::atomic<int64_t> peakBytes{0};

void* Take(size_t size) {
    void* block = std::malloc(size == 0 ? 1 : size);
    if (!block) throw std::bad_alloc();
    const int64_t held = heldBytes += static_cast<int64_t>(malloc_usable_size(block));
    int64_t peak = peakBytes.load();
    while (held > peak && !peakBytes.compare_exchange_weak(peak, held)) {
    }
    return block;
}

void Give(void* block) {
    if (!block) return;
    heldBytes -= static_cast<int64_t>(malloc_usable_size(block));
    std::free(block);
}
}  // namespace

void* operator new(size_t size) { return Take(size); }
void* operator new[](size_t size) { return Take(size); }
void operator delete(void* block) noexcept { Give(block); }
void operator delete[](void* block) noexcept { Give(block); }
void operator delete(void* block, size_t) noexcept { Give(block); }
void operator delete[](void* block, size_t) noexcept { Give(block); }

namespace {

constexpr const char* kCharsets[] = {"0", "238", "161", "204"};

// A text with a table of `fonts` fonts of distinct names (none installed
// but for a few) and a body of a few paragraphs in some of them.
std::string FontTableText(int fonts) {
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl";
    for (int i = 0; i < fonts; ++i) {
        const char* name = i % 1000 == 0 ? "Arial" : i % 1000 == 1 ? "Times New Roman" : nullptr;
        rtf += "{\\f" + std::to_string(i) + "\\fnil\\fcharset" + kCharsets[i % 4] + ' ' +
               (name ? std::string(name) : "Hausschrift " + std::to_string(i)) + ";}";
    }
    rtf += "}\\pard\\fs22 ";
    for (int i = 0; i < 40; ++i) rtf += "\\f" + std::to_string((i * 7919) % fonts) + " Wort " + std::to_string(i) + ' ';
    rtf += "\\par}";
    return rtf;
}

// A text of about `bytes` bytes: paragraphs of varied words in a few fonts,
// sizes and styles, with Polish and German letters.
std::string LongText(size_t bytes) {
    static const char* const words[] = {"Etikett", "Adresse", "Stra\\'dfe", "Nummer", "Kunde", "Lieferung",
                                        "za\\'bf\\'f3\\'b3\\'e6", "Versand", "Paket", "Ablage", "Ordner", "Inhalt"};
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Times New Roman;}{\\f2\\fcharset238 Arial CE;}}"
                      "{\\colortbl;\\red200\\green0\\blue0;\\red0\\green0\\blue160;}\\pard\\f0\\fs20 ";
    rtf.reserve(bytes + 256);
    for (uint32_t i = 0; rtf.size() < bytes; ++i) {
        if (i % 97 == 0) rtf += "\\par\\pard\\f" + std::to_string(i % 3) + "\\fs" + std::to_string(16 + i % 20) + ' ';
        if (i % 13 == 0) rtf += "{\\b\\cf1 ";
        rtf += words[(i * 7) % 12];
        rtf += ' ';
        rtf += std::to_string(i);
        if (i % 13 == 0) rtf += '}';
        rtf += ' ';
    }
    rtf += "\\par}";
    return rtf;
}

std::vector<uint8_t> TextElement(const std::string& rtf) {
    TRTFText text(nullptr);
    text.SetCenterX(50);
    text.SetCenterY(30);
    text.SetWidth(80);
    text.SetHeight(40);
    text.SetRTF(rtf);
    TMemoryStream stream;
    TEtikettFiler filer;
    filer.Stream = &stream;
    text.SaveToFiler(filer);
    return stream.Bytes();
}

std::unique_ptr<TFigure> ReadElement(const std::vector<uint8_t>& bytes) {
    TMemoryStream stream(bytes);
    TEtikettFiler filer;
    filer.Stream = &stream;
    std::unique_ptr<TFigure> figure;
    ReadFigureElement(filer, nullptr, figure);
    return figure;
}

// A document of one 100 x 60 mm label whose design holds the element.
std::vector<uint8_t> DocumentWith(const std::vector<uint8_t>& element) {
    TDocumentBuilder doc;
    doc.Sheet(100, 60).Designs(1).BeginDesign();
    doc.stream.WriteBuffer(element.data(), static_cast<int64_t>(element.size()));
    doc.EndDesign();
    return doc.Bytes();
}

// The document in a file of the folder.
QString WrittenDocument(const QTemporaryDir& dir, const std::vector<uint8_t>& document) {
    const QString path = dir.filePath(QStringLiteral("text.qem"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(reinterpret_cast<const char*>(document.data()), static_cast<qint64>(document.size())) !=
            static_cast<qint64>(document.size()))
        std::abort();
    return path;
}

// A field of /proc/self/status in kB ("VmRSS", "VmHWM").
int64_t StatusKB(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ':', 0) == 0) return std::atoll(line.c_str() + field.size() + 1);
    return -1;
}

// Freed memory goes back to the system and the kernel's high mark of the
// resident memory starts again from what the process holds now.
void ResetResidentPeak() {
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}

void BM_FontTableLabelDrawer(benchmark::State& state) {
    const std::string rtf = FontTableText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        TRTFDrawer drawer;
        drawer.SetRTF(rtf);
        benchmark::DoNotOptimize(drawer.Tokens.size());
    }
    state.counters["MB"] = static_cast<double>(rtf.size()) / 1e6;
}

void BM_FontTableElement(benchmark::State& state) {
    const std::vector<uint8_t> element = TextElement(FontTableText(static_cast<int>(state.range(0))));
    for (auto _ : state) benchmark::DoNotOptimize(ReadElement(element));
}

void BM_FontTableRestyle(benchmark::State& state) {
    const std::string rtf = FontTableText(static_cast<int>(state.range(0)));
    bool restyled = true;
    for (auto _ : state) {
        // The editor writes back only the fonts in use: each round starts from the whole table.
        state.PauseTiming();
        TRTFText text(nullptr);
        text.SetRTF(rtf);
        state.ResumeTiming();
        restyled = text.SetFontSize(12) && restyled;
    }
    state.SetLabel(restyled ? "restyled" : "refused");
}

void BM_FontTablePreview(benchmark::State& state) {
    const std::vector<uint8_t> document = DocumentWith(TextElement(FontTableText(static_cast<int>(state.range(0)))));
    bool drawn = false;
    for (auto _ : state) {
        gdi::Bitmap bitmap(400, 300);
        TMemoryStream stream(document);
        drawn = RenderDocumentPreview(bitmap, stream);
    }
    state.SetLabel(drawn ? "drawn" : "no preview");
}

void BM_FontTableStart(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = WrittenDocument(dir, DocumentWith(TextElement(FontTableText(static_cast<int>(state.range(0))))));
    for (auto _ : state) {
        FakeDocument document;
        TDocumentFile(document).LoadFromFile(path);
        TBmpScaleCanvas canvas;
        canvas.SetSize(800, 600);
        for (int32_t i = 0; i < document.Design(0).FigureCount(); ++i) document.Design(0).GetFigure(i)->DrawTo(canvas);
    }
}

void BM_LoadLargeTextDocument(benchmark::State& state) {
    const size_t bytes = static_cast<size_t>(state.range(0)) << 20;
    QTemporaryDir dir;
    const QString path = WrittenDocument(dir, DocumentWith(TextElement(LongText(bytes))));
    int64_t peakResident = 0, peakHeld = 0;
    bool loaded = false;
    for (auto _ : state) {
        state.PauseTiming();
        auto document = std::make_unique<FakeDocument>();
        ResetResidentPeak();
        const int64_t residentBefore = StatusKB("VmRSS");
        const int64_t heldBefore = heldBytes.load();
        peakBytes = heldBefore;
        state.ResumeTiming();
        try {
            loaded = TDocumentFile(*document).LoadFromFile(path);
        } catch (const std::exception&) {
            loaded = false;
        }
        state.PauseTiming();
        peakResident = std::max(peakResident, StatusKB("VmHWM") - residentBefore);
        peakHeld = std::max(peakHeld, peakBytes.load() - heldBefore);
        document.reset();
        state.ResumeTiming();
    }
    const double size = static_cast<double>(state.range(0));
    state.counters["peak_RSS_MB"] = static_cast<double>(peakResident) / 1024;
    state.counters["peak_RSS_x_size"] = static_cast<double>(peakResident) / 1024 / size;
    state.counters["peak_alloc_x_size"] = static_cast<double>(peakHeld) / (1 << 20) / size;
    state.SetLabel(loaded ? "loaded" : "refused");
}

void BM_LoadLargeText(benchmark::State& state) {
    const size_t bytes = static_cast<size_t>(state.range(0)) << 20;
    const std::vector<uint8_t> element = TextElement(LongText(bytes));
    int64_t peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const int64_t before = heldBytes.load();
        peakBytes = before;
        state.ResumeTiming();
        std::unique_ptr<TFigure> figure = ReadElement(element);
        state.PauseTiming();
        peak = std::max(peak, peakBytes.load() - before);
        figure.reset();
        state.ResumeTiming();
    }
    const double peakMB = static_cast<double>(peak) / (1 << 20);
    state.counters["peak_MB"] = peakMB;
    state.counters["peak_x_size"] = peakMB / static_cast<double>(state.range(0));
}

}  // namespace

BENCHMARK(BM_FontTableLabelDrawer)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FontTableElement)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FontTableRestyle)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FontTablePreview)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FontTableStart)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadLargeText)->Arg(1)->Arg(8)->Arg(30)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_LoadLargeTextDocument)->Arg(30)->Arg(50)->Arg(150)->Unit(benchmark::kMillisecond)->Iterations(2);
