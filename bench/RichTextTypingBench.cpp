// What a key costs in the editor control as the text grows: the control is a
// shown window (offscreen platform) of 1000 x 700 pixels holding a text of
// 25, 250 or 2,500 pages (about 4 KB a page: paragraphs of 300 to 1,300
// characters of words, every tenth word bold; each size drawn afresh from
// its own seed). Every step waits for the window's repaint, and the repaints
// it caused are counted (paints and the painted share of the window).
//  - keys with the cursor at the text's start, in its middle and at its end
//    (place 0, 1, 2), the view there; each timed key is followed by an
//    untimed one that puts the text back (target for each: under 0.5 ms with
//    its repaint at 250 pages, at most 3x that at 2,500):
//    a typed letter that stays on its line (at the place, or at the start
//    of the first paragraph after it where it does; Backspace after it), a
//    letter that wraps into a new line (Backspace after it), Enter
//    (Backspace after it), Backspace that joins two paragraphs (Enter
//    after it), and a paste of one paragraph of at least 500 characters
//    with its paragraph end (the pasted text deleted after it);
//  - a typed character beside one positioned (floating) picture at the text's start;
//  - hit-testing points of the first, the middle and the last screen of the
//    text, and the first click after the view jumped between the text's start
//    and end (target: under 10 us anywhere in 250 pages);
//  - repainting the whole window without and with everything selected
//    (target: the selected repaint within 1.5x of the plain one);
//  - Shift+Down and Shift+Up in the middle of the text (one line more or
//    less selected, with the window's repaint), alone and at the end of a
//    selection from the text's start;
//  - deleting a 1 MB selection at the text's start, middle and end, and
//    inside one paragraph that does not wrap (target: under 50 ms at 2,500 pages);
//  - scrolling with the view at the text's top, middle and end (place 0, 1,
//    2): a notch of the wheel, the same notch in four parts of a fine wheel,
//    a click on the vertical bar's arrow, and the bar's handle dragged by a
//    tenth of the view's height; each followed by an untimed one back (up
//    at the end). Target for the notch: under 2 ms with its repaint and at
//    most a tenth of the window painted, at every size.
#include "richtext/editor/widgets/RtCustomRtfEdit.h"
#include "richtext/formats/RtFormatClasses.h"
#include "richtext/layout/RtRTFTextInput.h"
#include "richtext/model/RtObjReferenceList.h"
#include "richtext/model/RtObject.h"
#include "tests/support/EditorKeys.h"

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtGui/QPaintEvent>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollBar>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int32_t kBytesPerPage = 4096;
constexpr int32_t kViewWidth = 1000;
constexpr int32_t kViewHeight = 700;
constexpr int32_t kMegabyte = 1 << 20;

// Paragraphs of words of 2 to 11 letters (some with umlauts), every tenth word bold.
std::string SampleRtf(int32_t pages) {
    std::mt19937 random(uint32_t(pages) * 7919u + 1u);
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs22 ";
    const size_t bytes = size_t(pages) * kBytesPerPage;
    size_t text = 0;
    while (text < bytes) {
        const size_t length = 300 + random() % 1000;
        for (size_t p = 0; p < length;) {
            const int letters = 2 + int(random() % 10);
            std::string word;
            for (int i = 0; i < letters; ++i) word += random() % 40 == 0 ? "\\'e4" : std::string(1, char('a' + random() % 26));
            const bool bold = random() % 10 == 0;
            rtf += bold ? "{\\b " + word + "}" : word;
            rtf += random() % 12 == 0 ? ". " : " ";
            p += size_t(letters) + 1;
        }
        text += length + 1;
        rtf += "\\par\n";
    }
    return rtf + "}";
}

// Counts the window's paint events and the pixels they cover.
class TPaintCounter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
            for (const QRect& r : static_cast<QPaintEvent*>(event)->region()) pixels += double(r.width()) * r.height();
        }
        return false;
    }
    int64_t paints = 0;
    double pixels = 0;
};

struct TShownText {
    TRtCustomRtfEdit edit;
    TPaintCounter counter;

    explicit TShownText(const std::string& rtf) {
        static const bool registered = (RegisterRtFormatClasses(), true);
        (void)registered;
        edit.resize(kViewWidth, kViewHeight);
        edit.show();
        edit.setFocus();
        edit.Core().SetTextLoadFormat("RTF");
        edit.SetText(rtf);
        QCoreApplication::processEvents();
        edit.viewport()->installEventFilter(&counter);
    }
    TRtEditText& Text() { return edit.Text(); }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
        SendKey(edit, key, modifiers, text);
    }
    // The window shows the cursor's place, and typing takes the attribute there.
    void CursorTo(int32_t index) {
        Text().SetCursorToIndex(index);
        edit.Core().UpdateInsertAttr();
        Text().ScrollToCursor();
        Text().RepaintAll();
        QCoreApplication::processEvents();
    }
    // The same with the cursor's line in the middle of the window, so that
    // a key that adds or takes away a line scrolls nothing.
    void CursorToMiddle(int32_t index) {
        CursorTo(index);
        TRtEditText& t = Text();
        t.VertScrollRequest(4, std::max(0, t.Cursor.line->yPos - t.VisibleLayoutHeight / 2));
        QCoreApplication::processEvents();
    }
    void Settle() { QCoreApplication::processEvents(); }
    void Report(benchmark::State& state, int64_t paints, double pixels) {
        const double steps = double(state.iterations());
        state.counters["paints/step"] = double(counter.paints - paints) / steps;
        state.counters["window share/step"] = (counter.pixels - pixels) / steps / (kViewWidth * double(kViewHeight));
    }
};

// One shown text per size, kept for the benchmarks of that size (and never
// freed: the windows must not outlive the application object).
TShownText& Shown(int32_t pages) {
    static auto& shown = *new std::map<int32_t, std::unique_ptr<TShownText>>();
    std::unique_ptr<TShownText>& slot = shown[pages];
    if (!slot) slot = std::make_unique<TShownText>(SampleRtf(pages));
    return *slot;
}

// The cursor's place for a key: the text's start (0), its middle (1) or its end (2).
int32_t PlaceIndex(TRtEditText& text, int64_t place) { return int32_t(int64_t(TextLength(text)) * place / 2); }

// One key with the window's repaint, in seconds (a function of its own, so
// that a profiler can count what it alone costs).
[[gnu::noinline]] double KeyWithRepaint(TShownText& t, const std::function<void()>& key) {
    const auto start = std::chrono::steady_clock::now();
    key();
    t.Settle();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A key and the key that undoes it, in turn: only the first is timed, with
// the window's repaint; the paints counted are the timed key's.
void TimedKey(benchmark::State& state, TShownText& t, const std::function<void()>& key,
              const std::function<void()>& back) {
    int64_t paints = 0;
    double pixels = 0;
    for (auto _ : state) {
        const int64_t paintsBefore = t.counter.paints;
        const double pixelsBefore = t.counter.pixels;
        state.SetIterationTime(KeyWithRepaint(t, key));
        paints += t.counter.paints - paintsBefore;
        pixels += t.counter.pixels - pixelsBefore;
        back();
        t.Settle();
    }
    const double steps = double(std::max<int64_t>(state.iterations(), 1));
    state.counters["paints/step"] = double(paints) / steps;
    state.counters["window share/step"] = pixels / steps / (kViewWidth * double(kViewHeight));
}

void TypeX(TShownText& t) { t.Key(Qt::Key_X, Qt::NoModifier, QStringLiteral("x")); }
void Backspace(TShownText& t) { t.Key(Qt::Key_Backspace); }
void Enter(TShownText& t) { t.Key(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")); }

int32_t LineCount(const TParagraph* par) {
    int32_t n = 0;
    for (const TLine* l = par->firstLine; l; l = l->next) ++n;
    return n;
}

// The lengths of the lines of a paragraph.
std::vector<int32_t> LineLengths(const TParagraph* par) {
    std::vector<int32_t> lengths;
    for (const TLine* l = par->firstLine; l; l = l->next) lengths.push_back(int32_t(l->Length()));
    return lengths;
}

// Whether a letter typed at the index lands in its line without moving a
// line break of its paragraph (the text is put back after the try).
bool LetterKeepsTheBreaks(TShownText& t, int32_t index) {
    TRtEditText& text = t.Text();
    t.CursorTo(index);
    const std::vector<int32_t> before = LineLengths(text.Cursor.par);
    size_t line = 0;
    for (const TLine* l = text.Cursor.par->firstLine; l != text.Cursor.line; l = l->next) ++line;
    TypeX(t);
    t.Settle();
    std::vector<int32_t> after = LineLengths(text.Cursor.par);
    Backspace(t);
    t.Settle();
    if (line < after.size()) --after[line];
    return after == before;
}

// The place, or where a letter typed there would wrap its line's last
// word (and so change every line after it in the paragraph, the letter
// that wraps, timed on its own), the start of the first paragraph after it
// whose first line takes one more letter. The 2,500 pages' text opens with
// a paragraph of 14 lines whose first line has no room left.
int32_t RoomForALetter(TShownText& t, int32_t place) {
    if (LetterKeepsTheBreaks(t, place)) return place;
    TRtEditText& text = t.Text();
    text.SetCursorToIndex(place);
    for (TParagraph* par = text.Cursor.par->next; par; par = par->next) {
        text.Cursor = {par, par->firstLine, 0};
        const int32_t at = text.GetCursorIndex();
        if (LetterKeepsTheBreaks(t, at)) return at;
    }
    return place;
}

void BM_TypeAKey(benchmark::State& state) {
    TShownText& t = Shown(int32_t(state.range(0)));
    t.CursorToMiddle(RoomForALetter(t, PlaceIndex(t.Text(), state.range(1))));
    TimedKey(state, t, [&t] { TypeX(t); }, [&t] { Backspace(t); });
}

// At the end of the place's paragraph, letters are typed until the last word
// no longer fits its line; without the last of them it fits, and typing it
// again wraps the word into a new line.
void BM_TypeALetterThatWraps(benchmark::State& state) {
    TShownText& t = Shown(int32_t(state.range(0)));
    t.CursorTo(PlaceIndex(t.Text(), state.range(1)));
    TParagraph* par = t.Text().Cursor.par;
    TLine* last = par->firstLine;
    while (last->next) last = last->next;
    t.Text().Cursor = {par, last, int32_t(last->Length())};
    t.CursorToMiddle(t.Text().GetCursorIndex());
    const int32_t lines = LineCount(par);
    int32_t typed = 0;
    while (LineCount(t.Text().Cursor.par) == lines && typed < 400) {
        TypeX(t);
        ++typed;
    }
    Backspace(t);
    t.CursorToMiddle(t.Text().GetCursorIndex());
    TimedKey(state, t, [&t] { TypeX(t); }, [&t] { Backspace(t); });
    for (int32_t i = 1; i < typed; ++i) Backspace(t);
    t.Settle();
}

void BM_Enter(benchmark::State& state) {
    TShownText& t = Shown(int32_t(state.range(0)));
    t.CursorToMiddle(PlaceIndex(t.Text(), state.range(1)));
    TimedKey(state, t, [&t] { Enter(t); }, [&t] { Backspace(t); });
}

void BM_BackspaceJoiningParagraphs(benchmark::State& state) {
    TShownText& t = Shown(int32_t(state.range(0)));
    t.CursorToMiddle(PlaceIndex(t.Text(), state.range(1)));
    Enter(t);
    t.Settle();
    TimedKey(state, t, [&t] { Backspace(t); }, [&t] { Enter(t); });
    Backspace(t);
    t.Settle();
}

// A paragraph of the middle of the text, with its end, is copied once and
// pasted at the place; the pasted text is selected and deleted again.
void BM_PasteAParagraph(benchmark::State& state) {
    TShownText& t = Shown(int32_t(state.range(0)));
    TRtEditText& text = t.Text();
    t.CursorTo(PlaceIndex(text, 1));
    TParagraph* par = text.Cursor.par;
    while (par->next && TRtRTFText::ParagraphLength(par) < 500) par = par->next;
    text.Cursor = {par, par->firstLine, 0};
    text.SetSelection(text.GetCursorIndex(), TRtRTFText::ParagraphLength(par) + 1);
    t.Key(Qt::Key_C, Qt::ControlModifier);
    text.ClearSelection();
    const int32_t at = PlaceIndex(text, state.range(1));
    t.CursorToMiddle(at);
    TimedKey(
        state, t, [&] { t.Key(Qt::Key_V, Qt::ControlModifier); },
        [&] {
            text.SetSelection(at, text.GetCursorIndex() - at);
            text.DeleteSelection();
            t.CursorToMiddle(at);
        });
}

// Keys at the text's start, middle and end.
#define ZORBIT_KEY_BENCHMARK(name)                       \
    BENCHMARK(name)                                      \
        ->ArgsProduct({{25, 250, 2500}, {0, 1, 2}})      \
        ->ArgNames({"pages", "place"})                   \
        ->UseManualTime()                                \
        ->Unit(benchmark::kMicrosecond)
ZORBIT_KEY_BENCHMARK(BM_TypeAKey);
ZORBIT_KEY_BENCHMARK(BM_TypeALetterThatWraps);
ZORBIT_KEY_BENCHMARK(BM_Enter);
ZORBIT_KEY_BENCHMARK(BM_BackspaceJoiningParagraphs);
ZORBIT_KEY_BENCHMARK(BM_PasteAParagraph);
#undef ZORBIT_KEY_BENCHMARK

void BM_TypeAKeyBesideAFloatingPicture(benchmark::State& state) {
    const int32_t pages = int32_t(state.range(0));
    TShownText t(SampleRtf(pages));
    t.Text().SetCursorToIndex(10);
    int32_t id = 0;
    TTextObj* ref = t.Text().InsertObjectAtCursor(new TRtObject(), id, 1440, 1440);
    if (!ref) {
        state.SkipWithError("no object");
        return;
    }
    ref->kind = tokParRelative;
    ref->x = 2000;
    ref->y = 200;
    t.Text().ReformatAll(false);
    t.CursorToMiddle(PlaceIndex(t.Text(), 1));
    TimedKey(state, t, [&t] { TypeX(t); }, [&t] { Backspace(t); });
}
BENCHMARK(BM_TypeAKeyBesideAFloatingPicture)->Arg(25)->Arg(250)->Arg(2500)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A click's point spread over the window, step n.
void ClickAt(TShownText& t, int32_t n) {
    const int32_t y = 20 + (n * 37) % (kViewHeight - 40);
    const int32_t x = 30 + (n * 53) % (kViewWidth - 60);
    t.Text().SetCursorFromPoint(x, y, false, false);
    benchmark::DoNotOptimize(t.Text().Cursor.offset);
}

// Points of one screen of the text: its first (0), middle (1) or last (2).
void BM_HitTest(benchmark::State& state) {
    TShownText& t = Shown(int32_t(state.range(0)));
    t.CursorTo(int32_t(int64_t(TextLength(t.Text())) * state.range(1) / 2));
    int32_t n = 0;
    for (auto _ : state) ClickAt(t, n++);
}
BENCHMARK(BM_HitTest)
    ->ArgsProduct({{25, 250, 2500}, {0, 1, 2}})
    ->ArgNames({"pages", "screen"})
    ->Unit(benchmark::kMicrosecond);

// The first click after the view jumped between the text's start and its
// end; only the click is timed, not the jump and its paint.
void BM_HitTestAfterAJump(benchmark::State& state) {
    TShownText& t = Shown(int32_t(state.range(0)));
    const int32_t length = TextLength(t.Text());
    int32_t n = 0;
    for (auto _ : state) {
        t.CursorTo(n % 2 == 0 ? length : 0);
        const auto start = std::chrono::steady_clock::now();
        ClickAt(t, n++);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}
BENCHMARK(BM_HitTestAfterAJump)
    ->Arg(25)
    ->Arg(250)
    ->Arg(2500)
    ->UseManualTime()
    ->Iterations(200)
    ->Unit(benchmark::kMicrosecond);

void RepaintWindow(benchmark::State& state, bool selectAll) {
    TShownText& t = Shown(int32_t(state.range(0)));
    t.CursorTo(TextLength(t.Text()) / 2);
    if (selectAll) t.Key(Qt::Key_A, Qt::ControlModifier);
    t.Settle();
    const int64_t paints = t.counter.paints;
    const double pixels = t.counter.pixels;
    for (auto _ : state) {
        t.Text().RepaintAll();
        t.Settle();
    }
    t.Report(state, paints, pixels);
    t.Text().UpdateSelection(nullptr, nullptr, true, 0, 0);
    t.Settle();
}

void BM_RepaintTheWindow(benchmark::State& state) { RepaintWindow(state, false); }
BENCHMARK(BM_RepaintTheWindow)->Arg(25)->Arg(250)->Arg(2500)->Unit(benchmark::kMicrosecond);

void BM_RepaintTheWindowAllSelected(benchmark::State& state) { RepaintWindow(state, true); }
BENCHMARK(BM_RepaintTheWindowAllSelected)->Arg(25)->Arg(250)->Arg(2500)->Unit(benchmark::kMicrosecond);

// From the middle of the text, the selection empty at first (0) or running
// from the text's start (1).
void BM_ShiftDownAndUp(benchmark::State& state) {
    TShownText& t = Shown(int32_t(state.range(0)));
    const int32_t middle = TextLength(t.Text()) / 2;
    t.CursorTo(middle);
    if (state.range(1) == 1) t.Text().SetSelection(0, middle);
    t.Settle();
    const int64_t paints = t.counter.paints;
    const double pixels = t.counter.pixels;
    int64_t n = 0;
    for (auto _ : state) {
        t.Key(n++ % 2 == 0 ? Qt::Key_Down : Qt::Key_Up, Qt::ShiftModifier);
        t.Settle();
    }
    t.Report(state, paints, pixels);
    t.Text().UpdateSelection(nullptr, nullptr, true, 0, 0);
    t.Settle();
}
BENCHMARK(BM_ShiftDownAndUp)
    ->ArgsProduct({{25, 250, 2500}, {0, 1}})
    ->ArgNames({"pages", "long"})
    ->Unit(benchmark::kMicrosecond);

// A selection deleted with the Delete key; undo (not timed) brings it back.
void DeleteSelected(benchmark::State& state, TShownText& t, int32_t start, int32_t length) {
    for (auto _ : state) {
        state.PauseTiming();
        t.Text().SetSelection(start, length);
        t.Settle();
        state.ResumeTiming();
        t.Key(Qt::Key_Delete);
        t.Settle();
        state.PauseTiming();
        t.Text().Undo();
        t.Text().ReformatAll(false);
        t.Settle();
        state.ResumeTiming();
    }
}

// A megabyte selected at the text's start, middle or end.
void BM_DeleteAMegabyteSelection(benchmark::State& state) {
    TShownText& t = Shown(int32_t(state.range(0)));
    const int32_t length = TextLength(t.Text());
    const int32_t start = std::clamp(PlaceIndex(t.Text(), state.range(1)) - kMegabyte / 2, 0, length - kMegabyte);
    DeleteSelected(state, t, start, kMegabyte);
}
BENCHMARK(BM_DeleteAMegabyteSelection)
    ->ArgsProduct({{250, 2500}, {0, 1, 2}})
    ->ArgNames({"pages", "place"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// One paragraph of a megabyte that does not wrap: one long line piece.
void BM_DeleteAMegabyteInsideALine(benchmark::State& state) {
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs22 kurz\\par\\wpnowrap ";
    std::mt19937 random(5);
    while (rtf.size() < size_t(kMegabyte) + 200) rtf += char('a' + random() % 26);
    rtf += "\\par Ende\\par}";
    TShownText t(rtf);
    TParagraph* line = t.Text().FirstPar()->next;
    line->flags |= pfNoWrap;
    line->MarkChanged();
    t.Text().ReformatAll(false);
    DeleteSelected(state, t, 5 + 100, TRtRTFText::ParagraphLength(line) - 200);
}
BENCHMARK(BM_DeleteAMegabyteInsideALine)->Unit(benchmark::kMillisecond)->Iterations(5);

// ---- scrolling

// The view at the text's top (0), its middle (1) or its end (2).
void ViewAt(TShownText& t, int64_t place) {
    TRtEditText& text = t.Text();
    t.CursorTo(0);
    const int32_t lowest = text.LowestViewTop();
    text.VertScrollRequest(4, int32_t(int64_t(lowest) * place / 2));
    text.RepaintAll();
    t.Settle();
}

// A turn of the wheel over the view as the window system sends it: `angle`
// in eighths of a degree (120 a notch), down when negative.
void Wheel(TShownText& t, int angle) {
    const QPointF at(t.edit.viewport()->width() / 2.0, t.edit.viewport()->height() / 2.0);
    QWheelEvent event(at, t.edit.viewport()->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(t.edit.viewport(), &event);
}

// A scroll timed with its repaint, and the same scroll back (untimed); at
// the text's end the timed one goes up.
void TimedScroll(benchmark::State& state, const std::function<void(TShownText&, bool down)>& scroll) {
    TShownText& t = Shown(int32_t(state.range(0)));
    ViewAt(t, state.range(1));
    const bool down = state.range(1) != 2;
    const int32_t start = t.edit.verticalScrollBar()->value();
    TimedKey(state, t, [&] { scroll(t, down); }, [&] { scroll(t, !down); });
    if (t.edit.verticalScrollBar()->value() != start) state.SkipWithError("the view did not come back");
}

void BM_WheelNotch(benchmark::State& state) {
    TimedScroll(state, [](TShownText& t, bool down) { Wheel(t, down ? -120 : 120); });
}

void BM_FineWheelNotch(benchmark::State& state) {
    TimedScroll(state, [](TShownText& t, bool down) {
        for (int part = 0; part < 4; ++part) Wheel(t, down ? -30 : 30);
    });
}

void BM_BarArrowClick(benchmark::State& state) {
    TimedScroll(state, [](TShownText& t, bool down) {
        t.edit.verticalScrollBar()->triggerAction(down ? QAbstractSlider::SliderSingleStepAdd
                                                       : QAbstractSlider::SliderSingleStepSub);
    });
}

// The handle held and moved as a drag moves it, let go at its new place.
void BM_BarDragATenthOfTheView(benchmark::State& state) {
    TimedScroll(state, [](TShownText& t, bool down) {
        QScrollBar& bar = *t.edit.verticalScrollBar();
        bar.setSliderDown(true);
        bar.setSliderPosition(bar.sliderPosition() + (down ? 1 : -1) * kViewHeight / 10);
        bar.setSliderDown(false);
    });
}

#define ZORBIT_SCROLL_BENCHMARK(name)                    \
    BENCHMARK(name)                                      \
        ->ArgsProduct({{25, 250, 2500}, {0, 1, 2}})      \
        ->ArgNames({"pages", "place"})                   \
        ->UseManualTime()                                \
        ->Unit(benchmark::kMicrosecond)
ZORBIT_SCROLL_BENCHMARK(BM_WheelNotch);
ZORBIT_SCROLL_BENCHMARK(BM_FineWheelNotch);
ZORBIT_SCROLL_BENCHMARK(BM_BarArrowClick);
ZORBIT_SCROLL_BENCHMARK(BM_BarDragATenthOfTheView);
#undef ZORBIT_SCROLL_BENCHMARK

}  // namespace
