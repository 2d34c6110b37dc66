// What a process pays once, each iteration in a process of its own
// (FreshStartChild): the program's start up to its shown main window, and a
// process that makes the anchor sheet's document (AnchorSheet.h) and prints
// one sheet of it into a PDF file. The time is the processor time the child
// reports from its first line, without the loading of the program.
#include <QtCore/QCoreApplication>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// The child's nanoseconds, or a negative number when it failed.
double RunChild(const QString& mode, const QProcessEnvironment& environment) {
    QProcess child;
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationDirPath() + QStringLiteral("/FreshStartChild"), {mode});
    if (!child.waitForFinished(60000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) return -1;
    bool ok = false;
    const double nanoseconds = child.readAllStandardOutput().trimmed().toDouble(&ok);
    return ok ? nanoseconds : -1;
}

void FreshProcess(benchmark::State& state, const char* mode) {
    // Settings and the desktop registration in a folder of their own.
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // A start after the first: the settings and the registration exist.
    if (RunChild(QString::fromLatin1(mode), environment) < 0) state.SkipWithError("the child failed");
    for (auto _ : state) {
        const double nanoseconds = RunChild(QString::fromLatin1(mode), environment);
        if (nanoseconds < 0) {
            state.SkipWithError("the child failed");
            break;
        }
        state.SetIterationTime(nanoseconds / 1e9);
    }
}
BENCHMARK_CAPTURE(FreshProcess, start, "start")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(FreshProcess, one_sheet_job, "print")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
