// Settings written while another process hangs holding the settings file's
// lock: a batch of values (a window's place, the field list, the CD options)
// and then as many single values, on a store that has not met the hung
// holder before. The holder costs one wait (5 s) for all of them together,
// whatever their number, and none more at the store's end; the values are
// kept beside the file and merged once it lets go.
#include "platform/registry/RegistryStore.h"

#include <benchmark/benchmark.h>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>

namespace {

// A process that takes the store's lock file and then hangs.
class HungHolder {
public:
    explicit HungHolder(const QString& storePath) {
        const QByteArray lockPath = QFile::encodeName(storePath.section(QLatin1Char('/'), 0, -2) + QStringLiteral("/.") +
                                                      storePath.section(QLatin1Char('/'), -1) + QStringLiteral(".lock"));
        int ready[2];
        if (::pipe(ready) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            const int fd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            if (fd >= 0 && ::flock(fd, LOCK_EX) == 0 && ::write(ready[1], "h", 1) == 1) {
                for (;;) ::pause();
            }
            ::_exit(1);
        }
        char answer = 0;
        if (pid_ < 0 || ::read(ready[0], &answer, 1) != 1) pid_ = -1;
        ::close(ready[0]);
        ::close(ready[1]);
    }
    ~HungHolder() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    bool Holds() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
};

}  // namespace

static void BM_SettingsWrittenWhileAnotherProcessHangsHoldingTheLock(benchmark::State& state) {
    const int values = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("registry.dat"));
    const HungHolder holder(path);
    if (!holder.Holds()) {
        state.SkipWithError("no process holds the lock");
        return;
    }
    for (auto _ : state) {
        auto store = std::make_unique<registry::Store>(path);
        store->BeginUpdate();
        for (int i = 0; i < values; ++i) store->WriteInteger(QStringLiteral("Software\\Form"), QStringLiteral("v%1").arg(i), i);
        store->EndUpdate();
        for (int i = 0; i < values; ++i) store->WriteInteger(QStringLiteral("Software\\Single"), QStringLiteral("v%1").arg(i), i);
        state.PauseTiming();
        if (!store->HasUnwrittenChanges()) state.SkipWithError("written while the lock was held");
        store.reset();  // its end keeps the values beside the file
        state.ResumeTiming();
    }
    state.counters["values"] = 2.0 * values;
}
BENCHMARK(BM_SettingsWrittenWhileAnotherProcessHangsHoldingTheLock)
    ->Arg(1)
    ->Arg(5)
    ->Arg(7)
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);
