// The answers an input method asks for after every key, from the editor
// control's core with a view of 1000 x 700 pixels, the cursor in the middle
// of the text: in one paragraph of 1, 8 and 32 MB (Latin letters in words,
// or Chinese letters of two bytes each in a double-byte font), and in 1, 8
// and 32 MB of short paragraphs (40 letters each). Each query is the
// surrounding text, the cursor's place in it, the text before the cursor,
// the text after it, or the cursor's place in the whole text.
// Targets: the surrounding text, the cursor's place in it and the text
// before and after it cost what the text near the cursor costs: each under
// 0.2 ms at every size, at 32 MB no more than twice the time at 1 MB. The
// cursor's place in the whole text decodes no letter: under 1 ms in 8 MB of
// short paragraphs, and in a long paragraph at every size (among Chinese
// letters it counts from a count the text keeps near the cursor, which the
// first question makes, reading the bytes before the cursor).
#include "LongParagraphEditor.h"
#include "richtext/editor/RtEditorCore.h"
#include "richtext/formats/RtFormatClasses.h"

#include <benchmark/benchmark.h>

#include <QtCore/QVariant>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

#include <array>
#include <utility>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <initializer_list>
#include <vector>

namespace {

enum TShape : int64_t { kLatinParagraph, kChineseParagraph, kShortParagraphs };

constexpr std::array<Qt::InputMethodQuery, 5> kQueries{Qt::ImSurroundingText, Qt::ImCursorPosition,
                                                       Qt::ImTextBeforeCursor, Qt::ImTextAfterCursor,
                                                       Qt::ImAbsolutePosition};

// A text of about `bytes` bytes of letters in the shape.
std::string Rtf(TShape shape, int64_t bytes) {
    std::mt19937 random{uint32_t(bytes)};
    std::string text;
    text.reserve(size_t(shape == kChineseParagraph ? bytes * 4 : bytes + bytes / 20));
    int64_t count = 0;
    while (count < bytes) {
        if (shape == kChineseParagraph) {
            // A letter of the GB2312 rows of common letters.
            char letter[16];
            std::snprintf(letter, sizeof letter, "\\'%02x\\'%02x", 0xB0 + int(random() % 39), 0xA1 + int(random() % 94));
            text += letter;
            count += 2;
            continue;
        }
        const int word = 2 + int(random() % 10);
        for (int i = 0; i < word; ++i) text += char('a' + random() % 26);
        count += word + 1;
        text += shape == kShortParagraphs && count % 40 < word + 1 ? "\\par\n" : " ";
    }
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fnil\\fcharset134 SimSun;}}\\f0\\fs22 " +
           std::string(shape == kChineseParagraph ? "\\f1 " : "") + text + "}";
}

// One editor at a time (the largest texts take hundreds of MB), kept for
// all the queries asked of its text.
TRtEditorCore& EditorWith(TShape shape, int64_t bytes) {
    static std::pair<int64_t, int64_t> shown{-1, -1};
    static std::unique_ptr<TRtEditorCore> editor;
    if (shown != std::pair<int64_t, int64_t>{shape, bytes}) {
        RegisterRtFormatClasses();
        editor.reset();
        editor = std::make_unique<TRtEditorCore>();
        editor->SetViewSize(1000, 700);
        editor->SetTextLoadFormat("RTF");
        editor->SetText(Rtf(shape, bytes));
        // The middle, as a character index; a Chinese letter's bytes are never parted.
        editor->SetCursorIndex(int32_t(bytes / 2 / 2 * 2));
        shown = {shape, bytes};
    }
    return *editor;
}

void BM_InputMethodQuery(benchmark::State& state) {
    const auto shape = TShape(state.range(0));
    const int64_t bytes = state.range(1) << 20;
    const Qt::InputMethodQuery query = kQueries[size_t(state.range(2))];
    TRtEditorCore& core = EditorWith(shape, bytes);
    for (auto _ : state) benchmark::DoNotOptimize(core.InputMethodQuery(query));
}

void Shapes(benchmark::internal::Benchmark* b) {
    for (const int64_t shape : {kLatinParagraph, kChineseParagraph, kShortParagraphs}) {
        for (const int64_t megabytes : {1, 8, 32}) {
            for (int64_t query = 0; query < int64_t(kQueries.size()); ++query) b->Args({shape, megabytes, query});
        }
    }
    b->ArgNames({"shape", "MB", "query"})->Unit(benchmark::kMicrosecond);
}

}  // namespace

BENCHMARK(BM_InputMethodQuery)->Apply(Shapes);

// An input method's step as a user takes it in the middle of one paragraph
// of 50,000 bytes, 1 MB and 32 MB (Latin words, or one run of Chinese
// letters) in the editor control shown as a window of 1000 x 700 pixels,
// lines wrapped at the window, the step's line in the window's middle:
// after a step left and back and a pause of 30 ms (untimed), a commit of a
// letter after its composition ("zh" shown), a tone mark's commit that
// replaces the letter typed before it ("a", then "á" over it), or a
// composition growing by a letter ("zh" to "zho"). Each step is timed in
// processor time with its repaint, and taken back untimed (Ctrl+Z, or the
// composition cancelled). The counter `median_ms` is the median step.
// Targets: each step under 5 ms at 1 MB and under 50 ms at 32 MB (the
// commit's undo record and its comparison with the text before hold the
// stretch it changed, not the paragraph).
namespace {

enum TImStep : int64_t { kCommitAfterComposition, kToneOverLetter, kCompositionStep };

void BM_InputMethodStepAfterAMove(benchmark::State& state) {
    const int64_t bytes = state.range(0);
    const auto shape = TBigShape(state.range(1));
    const auto step = TImStep(state.range(2));
    TStepsInTheMiddle steps(bytes, shape);
    TRtCustomRtfEdit& edit = steps.edit;
    const auto before = [&] {
        if (step == kToneOverLetter) Key(edit, 0, Qt::NoModifier, QStringLiteral("a"));
        if (step != kToneOverLetter) InputMethodEvent(edit, QStringLiteral("zh"), QString());
    };
    const auto timed = [&] {
        switch (step) {
        case kCommitAfterComposition: InputMethodEvent(edit, QString(), steps.letter); break;
        case kToneOverLetter: InputMethodEvent(edit, QString(), QStringLiteral("\u00E1"), -1, 1); break;
        case kCompositionStep: InputMethodEvent(edit, QStringLiteral("zho"), QString()); break;
        }
    };
    const auto after = [&] {
        if (step == kCompositionStep) InputMethodEvent(edit, QString(), QString());
        for (int i = 0; i < 3 && TRtRTFText::ParagraphLength(steps.text.FirstPar()) != steps.length; ++i) {
            Key(edit, Qt::Key_Z, Qt::ControlModifier);
        }
    };
    for (auto _ : state) steps.Step(state, before, timed, after);
    steps.Finish(state);
}

void Steps(benchmark::internal::Benchmark* b, std::initializer_list<int64_t> sizes) {
    for (const int64_t bytes : sizes) {
        for (const int64_t shape : {kBigWords, kBigChinese}) {
            for (const int64_t step : {kCommitAfterComposition, kToneOverLetter, kCompositionStep}) {
                b->Args({bytes, shape, step});
            }
        }
    }
    b->ArgNames({"bytes", "shape", "step"})->UseManualTime()->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_InputMethodStepAfterAMove)->Apply([](auto* b) { Steps(b, {50000, int64_t{1} << 20}); })->Iterations(24);
BENCHMARK(BM_InputMethodStepAfterAMove)->Apply([](auto* b) { Steps(b, {int64_t{32} << 20}); })->Iterations(8);

// What an input method and the keys around it cost in the middle of one
// paragraph of 1, 8 and 32 MB (Latin words, or one run of Chinese letters)
// in the editor control shown as a window of 1000 x 700 pixels, lines
// wrapped at the window, the step's line in the window's middle, as a
// platform's input context drives it: after every event it asks every
// question of Qt::ImQueryAll, timed with the event. After a step left and
// back and a pause of 30 ms (untimed): a composition shown ("a"), the
// composition grown ("a" to "ab"), its commit (a letter), a letter typed,
// the questions alone with a composition open, a paste of 1 KB of Latin
// words from the clipboard by Ctrl+V, four selected letters deleted, and a
// Vietnamese composition toned ("viê" to "việ", as Telex's "j": letters a
// Chinese font does not hold go into another, and the composition taken
// out may span more than one piece).
// Each step is timed in processor time with its repaint and taken back
// untimed (the composition cancelled, or Ctrl+Z). The counter `median_ms`
// is the median step, `max_ms` the slowest. Targets: each step under 10 ms at 32 MB, the
// questions alone under 2 ms at every size, the paste under 10 ms at 1 MB
// and under 50 ms at 32 MB: an input method's step, its questions, a paste
// and a deletion cost what the text near the cursor costs, not the paragraph.
namespace {

enum TImRoadStep : int64_t { kShown, kGrown, kCommitted, kTypedKey, kQuestionsAlone, kPastedKilobyte, kSelectionDeleted, kToned };

void AskAllQuestions(QWidget& edit) {
    QInputMethodQueryEvent questions(Qt::ImQueryAll);
    QApplication::sendEvent(&edit, &questions);
}

// 1 KB of Latin words on the clipboard.
void PutKilobyteOnClipboard() {
    std::mt19937 random{11};
    QString words;
    while (words.size() < 1024) {
        for (int letters = 2 + int(random() % 10); letters > 0; --letters) words += QChar(char16_t(u'a' + random() % 26));
        words += u' ';
    }
    QGuiApplication::clipboard()->setText(words.left(1024));
}

void BM_InputMethodRoad(benchmark::State& state) {
    const int64_t bytes = state.range(0) << 20;
    const auto shape = TBigShape(state.range(1));
    const auto step = TImRoadStep(state.range(2));
    TStepsInTheMiddle steps(bytes, shape);
    TRtCustomRtfEdit& edit = steps.edit;
    const int32_t place = steps.text.GetCursorIndex();
    if (step == kPastedKilobyte) PutKilobyteOnClipboard();
    const auto compose = [&](const QString& shown) { InputMethodEvent(edit, shown, QString()); };
    const auto before = [&] {
        if (step == kGrown || step == kCommitted || step == kQuestionsAlone) compose(QStringLiteral("a"));
        if (step == kToned) compose(QStringLiteral("vi\u00EA"));
        if (step == kSelectionDeleted) {
            for (int i = 0; i < 4; ++i) Key(edit, Qt::Key_Right, Qt::ShiftModifier);
        }
    };
    const auto timed = [&] {
        switch (step) {
        case kShown: compose(QStringLiteral("a")); break;
        case kGrown: compose(QStringLiteral("ab")); break;
        case kCommitted: InputMethodEvent(edit, QString(), steps.letter); break;
        case kTypedKey: Key(edit, 0, Qt::NoModifier, steps.letter); break;
        case kQuestionsAlone: break;
        case kPastedKilobyte: Key(edit, Qt::Key_V, Qt::ControlModifier); break;
        case kSelectionDeleted: Key(edit, Qt::Key_Delete, Qt::NoModifier); break;
        case kToned: compose(QStringLiteral("vi\u1EC7")); break;
        }
        AskAllQuestions(edit);
    };
    const auto after = [&] {
        if (step == kShown || step == kGrown || step == kQuestionsAlone || step == kToned) compose(QString());
        if (step == kCommitted || step == kTypedKey || step == kPastedKilobyte || step == kSelectionDeleted) {
            Key(edit, Qt::Key_Z, Qt::ControlModifier);
        }
        steps.core.SetCursorIndex(place);
        QCoreApplication::processEvents();
    };
    for (auto _ : state) steps.Step(state, before, timed, after);
    steps.Finish(state);
}

void RoadSteps(benchmark::internal::Benchmark* b) {
    // One editor a text: every step in it before the next text.
    for (const int64_t megabytes : {1, 8, 32}) {
        for (const int64_t shape : {kBigWords, kBigChinese}) {
            for (const int64_t step : {kShown, kGrown, kCommitted, kTypedKey, kQuestionsAlone, kPastedKilobyte, kSelectionDeleted, kToned}) {
                b->Args({megabytes, shape, step});
            }
        }
    }
    b->ArgNames({"MB", "shape", "step"})
        ->UseManualTime()
        ->Iterations(9)
        ->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_InputMethodRoad)->Apply(RoadSteps);
