// The text dialog ("Text bearbeiten") holding a megabyte: lines of German,
// Polish, Greek and Cyrillic that another program put on the clipboard as
// plain UTF-8 text, 1 MB and 10 MB of them, pasted with Ctrl+V over the
// dialog's text in the shown dialog (offscreen platform), then OK through to
// the label's update: OK writes the dialog's RTF and checks its size ("write
// s"); the label text figure then takes the dialog's values as it does when
// the user edits it (EditText), and is drawn ("label s"). Each step is timed once, in
// processor time of the process (targets: paste and OK each under 0.3 s at
// 1 MB, 10 MB at most ten times 1 MB). The counters give the plain text's
// and the RTF's bytes and their ratio; "accepted" is 0 where OK refuses a
// text larger than a label text may be (the RTF of 10 MB of these lines is;
// 9 MB is the most whose RTF a label holds, for the whole way at that size),
// and "right" is 1 when the label holds every line pasted, or as many as
// its drawer takes ("token limit" 1: a text of more than a million words is
// drawn up to there).
#include "ShownEditorSteps.h"
#include "figures/RTFDrawer.h"
#include "figures/RTFText.h"
#include "figures/RTFTextDialogs.h"
#include "figures/widgets/DlgRTFText.h"
#include "foundation/BmpScaleCanvas.h"
#include "richtext/editor/widgets/RtCustomRtfEdit.h"
#include "richtext/formats/RtFormatClasses.h"

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QApplication>

namespace {

// Lines as another program gives them, ended by CR LF, German, Polish,
// Greek and Cyrillic in turn, up to `bytes` bytes of UTF-8.
QByteArray MixedLines(size_t bytes) {
    static const char* const kLines[] = {
        "Größere Etiketten für Bücher und Ordner, weiß auf grün gedruckt, 5,5 cm breit.",
        "Zażółć gęślą jaźń: łódź płynie po wielkiej wodzie w Gdańsku, 12,50 zł za sztukę.",
        "Η γρήγορη καφέ αλεπού πηδά πάνω από τον τεμπέλη σκύλο στην Αθήνα, 3,20 €.",
        "Съешь же ещё этих мягких французских булок, да выпей чаю, 7,40 рублей.",
    };
    QByteArray text;
    text.reserve(qsizetype(bytes) + 128);
    for (size_t line = 0; size_t(text.size()) < bytes; ++line) {
        text += kLines[line % 4];
        text += "\r\n";
    }
    return text;
}

// A label text whose drawer's tokens are seen.
struct TLabelText : TRTFText {
    TLabelText() : TRTFText(nullptr) {}
    const TRTFDrawer& Shown() const { return *Drawer; }
};

// Paste over the dialog's text, then OK (megabytes of plain text: the arg).
// The label text figure opens the dialog as the program does (EditText),
// through a dialog function that shows it, pastes and presses OK.
void BM_TextDialogPasteAndOk(benchmark::State& state) {
    RegisterRtFormatClasses();
    const QByteArray plain = MixedLines(size_t(state.range(0)) << 20);
    const int64_t lines = plain.count("\r\n");
    double paste = 0, write = 0, okStart = 0;
    size_t rtfBytes = 0;
    SetRTFTextDialog([&](TRTFTextDlgProperties& values) {
        TDlgRTFText dialog;
        dialog.SetProperties(values);
        dialog.show();
        dialog.rtf->setFocus();
        QCoreApplication::processEvents();
        auto* data = new QMimeData;
        data->setText(QString::fromUtf8(plain));
        QGuiApplication::clipboard()->setMimeData(data);
        QCoreApplication::processEvents();
        paste = Seconds([&] { Key(*dialog.rtf, Qt::Key_V, Qt::ControlModifier); });
        okStart = CpuSeconds();
        write = Seconds([&] { dialog.accept(); });  // as the OK button
        if (dialog.result() != QDialog::Accepted) {
            const double measuring = CpuSeconds();  // the size of the refused text, outside the step
            rtfBytes = dialog.GetRTF().size();
            okStart += CpuSeconds() - measuring;
            return false;
        }
        dialog.GetProperties(values);
        rtfBytes = values.RTF.size();
        return true;
    });
    for (auto _ : state) {
        TLabelText figure;
        figure.SetWidth(80);
        figure.SetHeight(50);
        TBmpScaleCanvas canvas;
        canvas.SetSize(800, 500);
        canvas.Reset(kResetScreen);
        const bool accepted = figure.EditText();
        if (accepted) figure.DrawTo(canvas);
        const double ok = CpuSeconds() - okStart;
        state.SetIterationTime(paste + ok);
        state.counters["paste s"] = paste;
        state.counters["ok s"] = ok;
        state.counters["write s"] = write;
        state.counters["label s"] = ok - write;
        state.counters["accepted"] = accepted;
        state.counters["plain bytes"] = double(plain.size());
        state.counters["rtf bytes"] = double(rtfBytes);
        state.counters["rtf/plain"] = double(rtfBytes) / double(plain.size());
        int64_t paragraphs = 0;
        for (size_t i = 0; i < figure.Shown().Tokens.size(); ++i) {
            paragraphs += figure.Shown().Tokens[i].Kind == kTokenParagraph;
        }
        state.counters["right"] = paragraphs + 1 >= lines || figure.Shown().ReachedTokenLimit();
        state.counters["token limit"] = figure.Shown().ReachedTokenLimit();
    }
    SetRTFTextDialog({});
}
BENCHMARK(BM_TextDialogPasteAndOk)
    ->ArgName("MB")
    ->Arg(1)
    ->Arg(9)
    ->Arg(10)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
