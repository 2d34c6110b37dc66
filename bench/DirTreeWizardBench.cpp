// The listing wizard's "*" key on a shown wizard over generated volumes of
// about 1,000, 10,000 and 100,000 entries (nested folders of files with
// distinct names and kinds, and in every folder of the second level a link
// back to the volume's root): the time until everything below the volume is
// open, and the longest time the window waits for its events meanwhile
// (target: under 100 ms while it opens; nothing loops on the links). A
// click on one folder of 100,000 files: the time until its entries show,
// and the longest wait meanwhile, also as this thread's processor time
// (target: under 100 ms). Then, with everything open and the view standing
// at the top, in the middle and at the end of the rows, a click on the
// button of a folder on screen that collapses it (the wizard deletes its
// entries) and one that opens it again (the wizard reads the folder);
// target: each under 5 ms beside the reading of the folder.
#include "figures/widgets/DlgDirTree.h"
#include "treectl/items/McTreeItem.h"
#include "treectl/items/McTreeItems.h"
#include "treectl/tree/McTree.h"

#include <benchmark/benchmark.h>

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>

#include <ctime>
#include <memory>

namespace {

void SendClick(QWidget* target, QPoint p) {
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, QPointF(p), QPointF(target->mapToGlobal(p)), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &event);
    }
}

const char* const kFileKinds[] = {".jpg", ".png", ".txt", ".pdf", ".mp3", ".odt", ".zip", ".html"};

// A temporary folder in memory where the machine offers it.
std::unique_ptr<QTemporaryDir> ScratchVolume() {
    const bool shm = QFileInfo(QStringLiteral("/dev/shm")).isWritable();
    return shm ? std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/zorbit-wizard-XXXXXX"))
               : std::make_unique<QTemporaryDir>();
}

// The wizard on the volume, shown, on its tree page.
struct ShownWizard {
    explicit ShownWizard(const QString& root)
        : wizard(nullptr, [root] { return std::vector<shell::Volume>{{root, shell::VolumeType::Fixed, {}, {}}}; }) {
        wizard.show();
        wizard.Next();
    }
    TDlgDirTree wizard;
};

// Folders of ten subfolders, each of `files` files, as deep as it takes.
std::unique_ptr<QTemporaryDir> MakeVolume(int entries) {
    auto dir = ScratchVolume();
    const QDir root(dir->path());
    const int files = 8;
    int made = 0, folder = 0;
    while (made < entries) {
        const QString path = QStringLiteral("Ordner %1/Teil %2/Stück %3").arg(folder / 100).arg(folder / 10 % 10).arg(folder % 10);
        root.mkpath(path);
        for (int f = 0; f < files; ++f) {
            QFile file(root.filePath(path + QStringLiteral("/Datei %1-%2%3").arg(folder).arg(f).arg(QLatin1String(kFileKinds[f % 8]))));
            file.open(QIODevice::WriteOnly);
            file.write(QByteArray(100 * (f + 1), 'x'));
        }
        if (folder % 10 == 0) QFile::link(root.path(), root.filePath(QStringLiteral("Ordner %1/Teil %2/zurück").arg(folder / 100).arg(folder / 10 % 10)));
        made += files + 1;
        ++folder;
    }
    return dir;
}

void BM_ExpandEverythingBelowTheVolume(benchmark::State& state) {
    const std::unique_ptr<QTemporaryDir> volume = MakeVolume(static_cast<int>(state.range(0)));
    const QString root = volume->path();
    qint64 longestWait = 0;
    int32_t items = 0;
    for (auto _ : state) {
        ShownWizard shown(root);
        TDlgDirTree& wizard = shown.wizard;
        TMcTreeItem* top = wizard.Tree->Items().GetItem(0);
        wizard.Tree->FocusItem(top, true);
        QKeyEvent star(QEvent::KeyPress, Qt::Key_Asterisk, Qt::NoModifier, QStringLiteral("*"));
        QElapsedTimer clock;
        clock.start();
        QApplication::sendEvent(&wizard.Tree->View(), &star);
        qint64 last = clock.elapsed();
        while (wizard.Expanding()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            longestWait = std::max(longestWait, clock.elapsed() - last);
            last = clock.elapsed();
        }
        items = wizard.Tree->Items().GetCount();
    }
    state.counters["items"] = items;
    state.counters["longest_wait_ms"] = static_cast<double>(longestWait);
}
// One folder "viele" of `entries` empty files with distinct names and kinds.
std::unique_ptr<QTemporaryDir> MakeLargeFolder(int entries) {
    auto dir = ScratchVolume();
    QDir(dir->path()).mkpath(QStringLiteral("viele"));
    for (int i = 0; i < entries; ++i) {
        QFile file(dir->path() + QStringLiteral("/viele/Datei %1%2").arg(i).arg(QLatin1String(kFileKinds[i % 8])));
        file.open(QIODevice::WriteOnly);
    }
    return dir;
}

// The processor time of this thread, in milliseconds: on a busy machine the
// wall-clock waits also count the time other programs had.
double ThreadMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

void BM_OpenOneLargeFolder(benchmark::State& state) {
    const std::unique_ptr<QTemporaryDir> volume = MakeLargeFolder(static_cast<int>(state.range(0)));
    const QString root = volume->path();
    qint64 longestWait = 0;
    double longestStep = 0;
    int32_t items = 0;
    for (auto _ : state) {
        ShownWizard shown(root);
        TDlgDirTree& wizard = shown.wizard;
        TMcTreeItem* folder = wizard.Tree->Items().GetItem(0)->GetFirstChild();
        QElapsedTimer clock;
        clock.start();
        double stepStart = ThreadMilliseconds();
        folder->Expand(false);
        qint64 last = clock.elapsed();
        longestWait = last;
        longestStep = ThreadMilliseconds() - stepStart;
        while (wizard.ReadingFolders()) {
            stepStart = ThreadMilliseconds();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            longestStep = std::max(longestStep, ThreadMilliseconds() - stepStart);
            longestWait = std::max(longestWait, clock.elapsed() - last);
            last = clock.elapsed();
        }
        items = folder->GetChildCount();
    }
    state.counters["items"] = items;
    state.counters["longest_wait_ms"] = static_cast<double>(longestWait);
    state.counters["longest_step_cpu_ms"] = longestStep;
}
BENCHMARK(BM_OpenOneLargeFolder)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK(BM_ExpandEverythingBelowTheVolume)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

// One wizard with everything below its volume open, kept between the clicks.
struct OpenWizard {
    std::unique_ptr<TDlgDirTree> wizard;
    int entries = 0;
};

TDlgDirTree& WizardOf(int entries) {
    static OpenWizard& kept = *new OpenWizard;  // a widget must not outlive the application
    static std::unique_ptr<QTemporaryDir> volume;  // removed at the end
    if (kept.entries != entries) {
        kept.wizard.reset();
        volume = MakeVolume(entries);
        const QString root = volume->path();
        kept.wizard = std::make_unique<TDlgDirTree>(
            nullptr, [root] { return std::vector<shell::Volume>{{root, shell::VolumeType::Fixed, {}, {}}}; });
        kept.wizard->show();
        kept.wizard->Next();
        TMcTreeItem* top = kept.wizard->Tree->Items().GetItem(0);
        kept.wizard->Tree->FocusItem(top, true);
        QKeyEvent star(QEvent::KeyPress, Qt::Key_Asterisk, Qt::NoModifier, QStringLiteral("*"));
        QApplication::sendEvent(&kept.wizard->Tree->View(), &star);
        while (kept.wizard->Expanding()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        kept.entries = entries;
    }
    return *kept.wizard;
}

// The view at the top, the middle or the end (moved on to the next open
// folder of files where the rows there hold none); the folder and where its
// button is.
TMcTreeItem* FolderOnScreen(TMcTree& tree, int where, QPoint& button) {
    const int32_t shown = tree.ShownItemCount();
    int32_t top = where == 0 ? 0 : where == 1 ? shown / 2 : shown - tree.View().PageRowCount() + 1;
    for (int32_t tries = 0; tries < 64; ++tries, top -= 4) {
        tree.SetTopIndex(where == 0 ? tries * 4 : top);
        const TMcItemList& rows = tree.View().Rows();
        QImage painted(tree.View().size(), QImage::Format_RGB32);
        tree.View().render(&painted);  // the rows' parts stand where the paint puts them
        for (int32_t row = 0; row + 1 < rows.Count(); ++row) {
            TMcTreeItem* item = rows.At(row);
            if (!item->Expanded() || !item->HasChildren() || item->GetFirstChild()->HasChildren()) continue;
            const int32_t y = row * tree.LineHeight() + tree.LineHeight() / 2;
            for (int32_t x = 0; x < tree.View().width(); ++x) {
                TMcTreeHitPart part;
                int32_t column;
                if (tree.View().HitTest(x, y, part, column) == item && part == TMcTreeHitPart::tpButton) {
                    button = {x, y};
                    return item;
                }
            }
        }
    }
    return nullptr;
}

void ClickFolderButton(benchmark::State& state, bool measureCollapse) {
    TDlgDirTree& wizard = WizardOf(static_cast<int>(state.range(0)));
    TMcTree& tree = *wizard.Tree;
    for (auto _ : state) {
        state.PauseTiming();
        QPoint button;
        TMcTreeItem* folder = FolderOnScreen(tree, static_cast<int>(state.range(1)), button);
        if (!folder) {
            state.SkipWithError("no open folder on screen");
            break;
        }
        if (!measureCollapse) {
            SendClick(&tree.View(), button);  // collapsed first
            state.ResumeTiming();
            SendClick(&tree.View(), button);
            continue;
        }
        state.ResumeTiming();
        SendClick(&tree.View(), button);
        state.PauseTiming();
        SendClick(&tree.View(), button);  // open again for the next round
        state.ResumeTiming();
    }
    state.counters["items"] = tree.Items().GetCount();
}

void BM_ClickCollapsesAFolder(benchmark::State& state) { ClickFolderButton(state, true); }
void BM_ClickOpensAFolder(benchmark::State& state) { ClickFolderButton(state, false); }
// Args: the entries of the volume, where the view stands (0 top, 1 middle, 2 end).
BENCHMARK(BM_ClickCollapsesAFolder)->ArgsProduct({{100000}, {0, 1, 2}})->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ClickOpensAFolder)->ArgsProduct({{100000}, {0, 1, 2}})->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
