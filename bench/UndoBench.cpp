// Commands on designs with many figures, in a shown main window with its
// document window, as a user waits for them: the command, the tool refresh
// it asks for and the repaint of the view. The first benchmark undoes the
// deletion of every figure of a design of 1,000, 10,000 and 100,000 figures
// (target: under 1 s at 100,000). The second times the other commands a user
// gives on all of 10,000 figures (selecting them by the rubber band too),
// each and its undo on their own (target: none over 100 ms); copying them,
// and pasting 10,000 figures copied before, count among those commands. The
// program has no redo: an undone step is gone. The third benchmark times the
// repaint of those figures selected, which every command pays.
#include "app/Child.h"
#include "app/MMWindow.h"
#include "app/Master.h"

#include "design/EinzelEtikett.h"
#include "figures/Ellipse.h"
#include "figures/Linie.h"
#include "figures/Rechteck.h"
#include "foundation/ZRRegIniFile.h"

#include <benchmark/benchmark.h>

#include <QtCore/QByteArray>
#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>

#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

namespace {

// A main window with one shown document whose design holds `count` figures
// spread over an A4 label: rectangles, ellipses and lines of varied sizes
// and colours.
class BenchDocument {
public:
    explicit BenchDocument(int count) {
        UseSettingsFile(dir_.filePath(QStringLiteral("registry.dat")));
        savedDataHome_ = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", dir_.filePath(QStringLiteral("data")).toLocal8Bit());
        master_ = std::make_unique<TMaster>();
        master_->resize(1400, 950);
        master_->show();
        child_ = master_->NewDocumentWindow();
        AddFigures(count);
        child_->mnuGanzClick();
        Settle();
    }
    ~BenchDocument() {
        master_.reset();
        if (savedDataHome_.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", savedDataHome_);
    }

    TEinzelEtikett& Design() { return *child_->CurrentDesign(); }
    TMMWindow& View() { return child_->MMWin(); }
    // What follows a command before the user sees its result: the posted
    // tool refresh and the repaint of the view.
    void Settle() {
        QCoreApplication::processEvents();
        child_->MMWin().UpdateNow();
    }

private:
    void AddFigures(int count) {
        TEinzelEtikett& design = Design();
        for (int i = 0; i < count; ++i) {
            std::unique_ptr<TFigure> figure;
            switch (i % 3) {
            case 0: figure = std::make_unique<TRechteck>(child_); break;
            case 1: figure = std::make_unique<TEllipse>(child_); break;
            default: figure = std::make_unique<TLinie>(child_); break;
            }
            figure->SetCenterX(10 + (i * 37) % 190);
            figure->SetCenterY(10 + (i * 53) % 277);
            figure->SetWidth(2 + i % 12);
            figure->SetHeight(2 + i % 9);
            figure->SetFillColor(gdi::Rgb((i * 40) % 256, 0xC0, 0xFF - (i * 30) % 256));
            figure->UpdateTransform();
            design.AddFigure(std::move(figure), false);
        }
    }

    QTemporaryDir dir_;
    QByteArray savedDataHome_;
    std::unique_ptr<TMaster> master_;
    TChild* child_ = nullptr;
};

void BM_UndoDeleteAll(benchmark::State& state) {
    BenchDocument document(static_cast<int>(state.range(0)));
    TEinzelEtikett& design = document.Design();
    for (auto _ : state) {
        state.PauseTiming();
        design.SelectAll();
        design.DeleteSelection();
        document.Settle();
        state.ResumeTiming();
        design.Undo();
        document.Settle();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

struct Command {
    const char* name;
    std::function<void(TEinzelEtikett&)> run;
    // Untimed, before the command: what it needs besides the selection.
    std::function<void(TEinzelEtikett&)> prepare = nullptr;
    // Whether the command records an undo step.
    bool undoable = true;
};

const Command kCommands[] = {
    {"select all", [](TEinzelEtikett& d) { d.SelectAll(); }, nullptr, false},
    {"delete", [](TEinzelEtikett& d) { d.DeleteSelection(); }},
    {"group", [](TEinzelEtikett& d) { d.GroupSelection(); }},
    {"ungroup", [](TEinzelEtikett& d) { d.UngroupSelection(); }},
    {"move", [](TEinzelEtikett& d) { d.MoveSelectionBy(1.5, -0.5); }},
    {"pen colour", [](TEinzelEtikett& d) { d.SetPenColor(gdi::Rgb(200, 30, 60)); }},
    {"to front", [](TEinzelEtikett& d) { d.BringToFront(); }},
    {"one up", [](TEinzelEtikett& d) { d.BringForward(); }},
    {"rubber band",
     [](TEinzelEtikett& d) {
         d.DeselectAll();
         d.SelectInRect({-1000000, -1000000, 1000000, 1000000});
     },
     nullptr, false},
    {"copy", [](TEinzelEtikett& d) { d.CopySelection(); }, nullptr, false},
    {"paste", [](TEinzelEtikett& d) { d.Paste(); }, [](TEinzelEtikett& d) { d.CopySelection(); }},
};

// Each command on all figures selected (second argument 0), or its undo
// (1, for the commands that record one), timed on its own with the refresh
// and repaint that follow it.
void BM_CommandOnTenThousand(benchmark::State& state) {
    const Command& command = kCommands[state.range(0)];
    const bool timeUndo = state.range(1) == 1;
    state.SetLabel(std::string(command.name) + (timeUndo ? ", undo" : ""));
    BenchDocument document(10000);
    TEinzelEtikett& design = document.Design();
    const bool ungroup = std::string_view(command.name) == "ungroup";
    for (auto _ : state) {
        state.PauseTiming();
        design.ClearUndo();
        design.SelectAll();
        if (ungroup) design.GroupSelection();
        if (command.prepare) command.prepare(design);
        document.Settle();
        if (timeUndo) {
            command.run(design);
            document.Settle();
            state.ResumeTiming();
        } else {
            state.ResumeTiming();
            command.run(design);
            document.Settle();
        }
        state.PauseTiming();
        const bool undo = design.UndoCount() > (ungroup ? 1 : 0);
        if (undo && timeUndo) state.ResumeTiming();
        if (undo) {
            design.Undo();
            document.Settle();
        }
        if (undo && timeUndo) state.PauseTiming();
        if (ungroup) design.Undo();  // the grouping made for it
        state.ResumeTiming();
    }
}

// What every command above pays at least: the repaint of the view with all
// 10,000 figures selected (their handles shown).
void BM_RepaintTenThousandSelected(benchmark::State& state) {
    BenchDocument document(10000);
    document.Design().SelectAll();
    document.Settle();
    for (auto _ : state) {
        document.View().InvalidateAll();
        document.Settle();
    }
}

}  // namespace

BENCHMARK(BM_RepaintTenThousandSelected)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UndoDeleteAll)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CommandOnTenThousand)
    ->Apply([](benchmark::internal::Benchmark* b) {
        for (int64_t i = 0; i < static_cast<int64_t>(std::size(kCommands)); ++i) {
            b->Args({i, 0});
            if (kCommands[i].undoable) b->Args({i, 1});
        }
    })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
