// A burst of keyboard map and input language changes, as a tool that maps
// a key for each letter it types makes them (auto-typing tools, remote
// desktops, on-screen keyboards: one change per letter), delivered to a
// shown window: the text dialog with the focus in its text, and a plain
// field in a bare Qt dialog for comparison. Per change, in processor time
// (target: what the bare dialog takes; an X keyboard map change itself
// reaches no widget, Qt takes it in its platform layer):
//  0  what an input method passes on of a change: its new locale
//     (QInputMethod::localeChanged, which the text's editor follows), its
//     query of the focus widget, a keyboard layout change event to the
//     focus widget and its window;
//  1  the language and locale change events every widget of the window
//     gets where the application's language or locale changes;
//  2  a theme change and a change of the font database, as a desktop
//     session may announce after a change of keyboard.
#include "figures/widgets/DlgRTFText.h"
#include "richtext/editor/widgets/RtCustomRtfEdit.h"
#include "richtext/formats/RtFormatClasses.h"

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtGui/QGuiApplication>
#include <QtGui/QInputMethod>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include <ctime>
#include <functional>

namespace {

double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// A step and the events it posted, in processor time of the process.
double Seconds(const std::function<void()>& step) {
    const double start = CpuSeconds();
    step();
    QCoreApplication::processEvents();
    return CpuSeconds() - start;
}

constexpr int kChanges = 50;

// One burst of changes on the focus widget; processor seconds. Kind 0:
// the input method's locale, its query and a layout change event; kind 1:
// the language and locale change events every widget of the window gets;
// kind 2: a theme change (application font and palette) as a desktop
// session may send on a change of keyboard.
double Burst(QWidget& focus, int64_t kind) {
    return Seconds([&focus, kind] {
        for (int i = 0; i < kChanges; ++i) {
            if (kind == 0) {
                emit QGuiApplication::inputMethod()->localeChanged();
                QGuiApplication::inputMethod()->update(Qt::ImQueryAll);
                for (QWidget* target : {&focus, focus.window()}) {
                    QEvent change(QEvent::KeyboardLayoutChange);
                    QApplication::sendEvent(target, &change);
                }
            } else if (kind == 1) {
                for (QWidget* target : focus.window()->findChildren<QWidget*>()) {
                    for (QEvent::Type type : {QEvent::LanguageChange, QEvent::LocaleChange}) {
                        QEvent change(type);
                        QApplication::sendEvent(target, &change);
                    }
                }
            } else {
                QEvent change(QEvent::ThemeChange);
                QApplication::sendEvent(qApp, &change);
                emit qGuiApp->fontDatabaseChanged();
            }
            QCoreApplication::processEvents();
        }
    });
}

void Report(benchmark::State& state, double seconds) {
    state.SetIterationTime(seconds);
    state.counters["ms per change"] = seconds * 1000 / kChanges;
}

void BM_KeymapChangesInTheTextDialog(benchmark::State& state) {
    RegisterRtFormatClasses();
    TDlgRTFText dialog;
    dialog.SetRTF("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 Ti\\u7871?ng Vi\\u7879?t \\u20013?\\u25991?\\par}");
    dialog.show();
    dialog.rtf->setFocus();
    QCoreApplication::processEvents();
    for (auto _ : state) Report(state, Burst(*dialog.rtf, state.range(0)));
}
BENCHMARK(BM_KeymapChangesInTheTextDialog)->DenseRange(0, 2)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_KeymapChangesInABareField(benchmark::State& state) {
    QDialog dialog;
    auto* field = new QLineEdit(QStringLiteral("Tiếng Việt 中文"), &dialog);
    (new QVBoxLayout(&dialog))->addWidget(field);
    dialog.show();
    field->setFocus();
    QCoreApplication::processEvents();
    for (auto _ : state) Report(state, Burst(*field, state.range(0)));
}
BENCHMARK(BM_KeymapChangesInABareField)->DenseRange(0, 2)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
