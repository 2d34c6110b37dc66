#include "app/Last4Files.h"

#include "MasterFixture.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtGui/QAction>
#include <QtWidgets/QMenu>

#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

class RecentFilesTest : public MasterTest {
protected:
    static QStringList Stored() {
        QStringList values;
        for (int i = 0; i < 4; ++i)
            values << Settings().ReadText(TLast4Files::kSection, "File" + std::to_string(i), QStringLiteral("<none>"));
        return values;
    }

    QString MakeFile(const QString& name) const {
        const QString path = QDir(files.path()).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return path;
    }

    QTemporaryDir files;
};

}  // namespace

TEST_F(RecentFilesTest, InsertKeepsFourNewestFirst) {
    struct Case {
        const char* what;
        QStringList before;
        QString path;
        QStringList after;
    };
    const Case cases[] = {
        {"a new path goes first, its case kept", {}, "/Daten/Label.qem", {"/Daten/Label.qem"}},
        {"a fifth path pushes out the oldest", {"/d", "/c", "/b", "/a"}, "/e", {"/e", "/d", "/c", "/b"}},
        {"a known path moves up, the others shift down", {"/d", "/c", "/b", "/a"}, "/a", {"/a", "/d", "/c", "/b"}},
        {"the newest path stays where it is", {"/d", "/c"}, "/d", {"/d", "/c"}},
        {"another case is another file", {"/daten/label.qem"}, "/Daten/Label.qem", {"/Daten/Label.qem", "/daten/label.qem"}},
    };
    for (const Case& c : cases) {
        Settings().EraseSection(TLast4Files::kSection);
        for (int i = 0; i < c.before.size(); ++i) Settings().WriteText(TLast4Files::kSection, "File" + std::to_string(i), c.before[i]);
        TLast4Files list;
        list.Insert(c.path);
        EXPECT_EQ(list.Files(), c.after) << c.what;
    }
}

TEST_F(RecentFilesTest, EmptyValuesAreDroppedAndUnusedValuesDeleted) {
    const std::string section = TLast4Files::kSection;
    Settings().WriteText(section, "File0", QStringLiteral("/x.qem"));
    Settings().WriteText(section, "File1", {});
    Settings().WriteText(section, "File2", QStringLiteral("/y.qem"));
    Settings().WriteText(section, "File3", {});
    {
        TLast4Files list;
        EXPECT_EQ(list.Files(), QStringList({"/x.qem", "/y.qem"}));
    }
    EXPECT_EQ(Stored(), QStringList({"/x.qem", "/y.qem", "<none>", "<none>"}));
}

// Two lists on one settings file, as two runs of the program have them: a
// saved path is stored at once, on top of what the other stored meanwhile, so
// that the stored list is in the order the documents were saved; a list
// shows the other's saves once it is loaded again, and a run's end changes
// nothing that is stored already.
TEST_F(RecentFilesTest, TwoListsOnOneSettingsFileKeepTheOrderOfSaving) {
    const std::string section = TLast4Files::kSection;
    Settings().EraseSection(section);
    Settings().WriteText(section, "File0", QStringLiteral("/alt/a.qem"));
    Settings().WriteText(section, "File1", QStringLiteral("/alt/b.qem"));
    auto first = std::make_unique<TLast4Files>();
    auto second = std::make_unique<TLast4Files>();
    auto idle = std::make_unique<TLast4Files>();
    first->AddFile(QStringLiteral("/eins/x.qem"));
    second->AddFile(QStringLiteral("/zwei/y.qem"));
    first->AddFile(QStringLiteral("/alt/b.qem"));
    second->AddFile(QStringLiteral("/zwei/z.qem"));
    const QStringList saved = {"/zwei/z.qem", "/alt/b.qem", "/zwei/y.qem", "/eins/x.qem"};
    EXPECT_EQ(Stored(), saved);
    EXPECT_EQ(first->Files(), QStringList({"/alt/b.qem", "/zwei/y.qem", "/eins/x.qem", "/alt/a.qem"})) << "before a reload";
    first->Reload();
    EXPECT_EQ(first->Files(), saved);
    first.reset();
    second.reset();
    idle.reset();
    EXPECT_EQ(Stored(), saved) << "after the runs' ends";
}

namespace {

// A run of the recent-files list in a process of its own (RecentFilesRun),
// on the settings of a given config folder; lockPatience is how many
// milliseconds its writes wait for the other program's lock (its own when 0).
class RecentFilesProcess {
public:
    explicit RecentFilesProcess(const QString& configFolder, int lockPatience = 0) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configFolder);
        process_.setProcessEnvironment(environment);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList arguments;
        if (lockPatience > 0) arguments << QString::number(lockPatience);
        process_.start(QString::fromUtf8(ZORBIT_RECENT_FILES_RUN), arguments);
        EXPECT_TRUE(process_.waitForStarted(10000)) << process_.errorString().toStdString();
    }
    ~RecentFilesProcess() {
        process_.closeWriteChannel();
        if (!process_.waitForFinished(10000)) process_.kill();
    }

    void Send(const QString& command) {
        process_.write((command + QLatin1Char('\n')).toUtf8());
        process_.waitForBytesWritten(10000);
    }
    // The answer to the command sent last; empty when none came in time.
    QString Answer(int milliseconds = 20000) {
        while (!process_.canReadLine()) {
            if (!process_.waitForReadyRead(milliseconds)) return {};
        }
        return QString::fromUtf8(process_.readLine()).trimmed();
    }
    QString Ask(const QString& command) {
        Send(command);
        return Answer();
    }
    // As the system ends a program that hangs.
    void Kill() {
        process_.kill();
        process_.waitForFinished(10000);
    }

private:
    QProcess process_;
};

}  // namespace

// Two programs at once on one settings file, each in its process: the first
// saves four documents, the second, started then, saves one and ends; the
// first's File menu shows that one on top, and it stays there when the first
// ends.
TEST_F(RecentFilesTest, TwoProgramsKeepEachOthersSavesInTheOrderOfSaving) {
    QTemporaryDir config;
    RecentFilesProcess a(config.path());
    for (const char* path : {"/a1.qem", "/a2.qem", "/a3.qem", "/a4.qem"})
        EXPECT_EQ(a.Ask(QStringLiteral("save ") + QLatin1String(path)), QStringLiteral("saved"));
    {
        RecentFilesProcess b(config.path());
        EXPECT_EQ(b.Ask(QStringLiteral("list")), QStringLiteral("/a4.qem|/a3.qem|/a2.qem|/a1.qem"));
        EXPECT_EQ(b.Ask(QStringLiteral("save /b1.qem")), QStringLiteral("saved"));
        EXPECT_EQ(b.Ask(QStringLiteral("end")), QStringLiteral("ended"));
    }
    EXPECT_EQ(a.Ask(QStringLiteral("list")), QStringLiteral("/b1.qem|/a4.qem|/a3.qem|/a2.qem"));
    EXPECT_EQ(a.Ask(QStringLiteral("end")), QStringLiteral("ended"));
    RecentFilesProcess later(config.path());
    EXPECT_EQ(later.Ask(QStringLiteral("list")), QStringLiteral("/b1.qem|/a4.qem|/a3.qem|/a2.qem"));
}

// While one program holds the settings file (as it does writing at its
// end), another's save waits for it, then goes on top of what the first
// wrote: neither loses the other's.
TEST_F(RecentFilesTest, ASaveWaitsForTheProgramThatHoldsTheSettings) {
    QTemporaryDir config;
    RecentFilesProcess a(config.path());
    RecentFilesProcess b(config.path());
    EXPECT_EQ(a.Ask(QStringLiteral("hold")), QStringLiteral("held"));
    EXPECT_EQ(a.Ask(QStringLiteral("save /a1.qem")), QStringLiteral("saved"));
    b.Send(QStringLiteral("save /b1.qem"));
    EXPECT_EQ(b.Answer(300), QString()) << "saved while the other holds the settings";
    EXPECT_EQ(a.Ask(QStringLiteral("release")), QStringLiteral("released"));
    EXPECT_EQ(b.Answer(), QStringLiteral("saved"));
    EXPECT_EQ(a.Ask(QStringLiteral("list")), QStringLiteral("/b1.qem|/a1.qem"));
    EXPECT_EQ(b.Ask(QStringLiteral("list")), QStringLiteral("/b1.qem|/a1.qem"));
}

// A dialog of one program closes (its place written in one batch) while
// the other saves a document: the end of the batch keeps that document in
// the recent list.
TEST_F(RecentFilesTest, ABatchOfSettingsKeepsWhatTheOtherProgramSavedMeanwhile) {
    QTemporaryDir config;
    RecentFilesProcess a(config.path());
    RecentFilesProcess b(config.path());
    EXPECT_EQ(b.Ask(QStringLiteral("save /b0.qem")), QStringLiteral("saved"));
    EXPECT_EQ(a.Ask(QStringLiteral("begin")), QStringLiteral("begun"));
    EXPECT_EQ(a.Ask(QStringLiteral("write DlgSelGrafik Left 120")), QStringLiteral("written"));
    EXPECT_EQ(b.Ask(QStringLiteral("save /b1.qem")), QStringLiteral("saved"));
    EXPECT_EQ(a.Ask(QStringLiteral("write DlgSelGrafik Top 80")), QStringLiteral("written"));
    EXPECT_EQ(a.Ask(QStringLiteral("commit")), QStringLiteral("committed"));
    RecentFilesProcess later(config.path());
    EXPECT_EQ(later.Ask(QStringLiteral("list")), QStringLiteral("/b1.qem|/b0.qem"));
    EXPECT_EQ(later.Ask(QStringLiteral("read DlgSelGrafik Left")), QStringLiteral("120"));
    EXPECT_EQ(later.Ask(QStringLiteral("read DlgSelGrafik Top")), QStringLiteral("80"));
}

// One program hangs holding the settings file (and writes when it wakes):
// the other's save and batch go on after a short wait, keep their values and
// write them once the file is free; neither loses what the other wrote.
TEST_F(RecentFilesTest, AProgramThatHangsHoldingTheSettingsLosesNoneOfTheOthers) {
    QTemporaryDir config;
    RecentFilesProcess a(config.path());
    RecentFilesProcess b(config.path(), 200);
    EXPECT_EQ(a.Ask(QStringLiteral("hold")), QStringLiteral("held"));
    EXPECT_EQ(a.Ask(QStringLiteral("save /a1.qem")), QStringLiteral("saved"));
    EXPECT_EQ(b.Ask(QStringLiteral("save /b1.qem")), QStringLiteral("saved"));
    EXPECT_EQ(b.Ask(QStringLiteral("begin")), QStringLiteral("begun"));
    EXPECT_EQ(b.Ask(QStringLiteral("write CharMap Left 7")), QStringLiteral("written"));
    EXPECT_EQ(b.Ask(QStringLiteral("write CharMap Top 9")), QStringLiteral("written"));
    EXPECT_EQ(b.Ask(QStringLiteral("commit")), QStringLiteral("committed"));
    EXPECT_EQ(b.Ask(QStringLiteral("read CharMap Left")), QStringLiteral("7")) << "its own values read as written";
    EXPECT_EQ(a.Ask(QStringLiteral("write CharMap Font Arial")), QStringLiteral("written"));
    EXPECT_EQ(a.Ask(QStringLiteral("release")), QStringLiteral("released"));
    EXPECT_EQ(b.Ask(QStringLiteral("idle")), QStringLiteral("idle"));
    EXPECT_EQ(b.Ask(QStringLiteral("list")), QStringLiteral("/b1.qem|/a1.qem"));
    RecentFilesProcess later(config.path());
    EXPECT_EQ(later.Ask(QStringLiteral("list")), QStringLiteral("/b1.qem|/a1.qem"));
    EXPECT_EQ(later.Ask(QStringLiteral("read CharMap Left")), QStringLiteral("7"));
    EXPECT_EQ(later.Ask(QStringLiteral("read CharMap Top")), QStringLiteral("9"));
    EXPECT_EQ(later.Ask(QStringLiteral("read CharMap Font")), QStringLiteral("Arial"));
}

// The programs' clocks disagree, or one steps back: the recent files keep
// the order in which the documents were saved all the same.
TEST_F(RecentFilesTest, TheOrderOfSavingHoldsWhateverTheProgramsClocksSay) {
    const QString saveA = QStringLiteral("save /a%1.qem");
    {
        SCOPED_TRACE("a program whose clock is an hour behind saves after another ended");
        QTemporaryDir config;
        {
            RecentFilesProcess a(config.path());
            for (int i = 1; i <= 4; ++i) EXPECT_EQ(a.Ask(saveA.arg(i)), QStringLiteral("saved"));
            EXPECT_EQ(a.Ask(QStringLiteral("end")), QStringLiteral("ended"));
        }
        RecentFilesProcess b(config.path());
        EXPECT_EQ(b.Ask(QStringLiteral("clock -3600")), QStringLiteral("clock set"));
        EXPECT_EQ(b.Ask(QStringLiteral("save /b1.qem")), QStringLiteral("saved"));
        EXPECT_EQ(b.Ask(QStringLiteral("list")).toStdString(), "/b1.qem|/a4.qem|/a3.qem|/a2.qem");
        RecentFilesProcess later(config.path());
        EXPECT_EQ(later.Ask(QStringLiteral("list")).toStdString(), "/b1.qem|/a4.qem|/a3.qem|/a2.qem");
    }
    {
        SCOPED_TRACE("a program whose clock was a day ahead is set right while another runs");
        QTemporaryDir config;
        RecentFilesProcess a(config.path());
        RecentFilesProcess b(config.path());
        EXPECT_EQ(a.Ask(QStringLiteral("clock 86400")), QStringLiteral("clock set"));
        for (int i = 1; i <= 4; ++i) EXPECT_EQ(a.Ask(saveA.arg(i)), QStringLiteral("saved"));
        EXPECT_EQ(a.Ask(QStringLiteral("clock 0")), QStringLiteral("clock set"));
        EXPECT_EQ(a.Ask(saveA.arg(5)), QStringLiteral("saved"));
        EXPECT_EQ(b.Ask(QStringLiteral("save /b1.qem")), QStringLiteral("saved"));
        EXPECT_EQ(a.Ask(QStringLiteral("list")).toStdString(), "/b1.qem|/a5.qem|/a4.qem|/a3.qem");
        EXPECT_EQ(b.Ask(QStringLiteral("list")).toStdString(), "/b1.qem|/a5.qem|/a4.qem|/a3.qem");
    }
}

// Two programs whose clocks are a year and more apart (a machine whose clock
// a flat battery set back, or one set ahead) save in turn: every program
// lists the saves in the order they were made. A program does not weigh a
// moment more than a year after its clock: the other's saves must keep their
// place all the same, and their moments must stay in the file as written.
TEST_F(RecentFilesTest, TheOrderOfSavingHoldsWhenTheClocksAreAYearAndMoreApart) {
    constexpr int kDay = 24 * 3600;
    for (const int days : {-400, -366, -364, -2, 2, 364, 366, 400}) {
        SCOPED_TRACE(std::to_string(days) + " days apart");
        QTemporaryDir config;
        const QString clock = QStringLiteral("clock %1").arg(qint64{days} * kDay);
        const QString saved = QStringLiteral("/s6|/s5|/s4|/s3");
        {
            RecentFilesProcess a(config.path());
            RecentFilesProcess b(config.path());
            EXPECT_EQ(b.Ask(clock), QStringLiteral("clock set"));
            for (int i = 1; i <= 6; ++i)
                EXPECT_EQ((i % 2 ? a : b).Ask(QStringLiteral("save /s%1").arg(i)), QStringLiteral("saved"));
            EXPECT_EQ(a.Ask(QStringLiteral("list")).toStdString(), saved.toStdString()) << "the true clock's";
            EXPECT_EQ(b.Ask(QStringLiteral("list")).toStdString(), saved.toStdString()) << "the clock off";
            EXPECT_EQ(a.Ask(QStringLiteral("end")), QStringLiteral("ended"));
            EXPECT_EQ(b.Ask(QStringLiteral("end")), QStringLiteral("ended"));
        }
        // Programs started later, with either clock, list them so and save on top.
        const char* const lists[] = {"/s6|/s5|/s4|/s3", "/s7|/s6|/s5|/s4", "/s8|/s7|/s6|/s5"};
        for (const int later : {0, 1}) {
            RecentFilesProcess run(config.path());
            if (later == 1) EXPECT_EQ(run.Ask(clock), QStringLiteral("clock set"));
            EXPECT_EQ(run.Ask(QStringLiteral("list")).toStdString(), lists[later]) << "started later, clock " << later;
            EXPECT_EQ(run.Ask(QStringLiteral("save /s%1").arg(7 + later)), QStringLiteral("saved"));
            EXPECT_EQ(run.Ask(QStringLiteral("list")).toStdString(), lists[later + 1]) << "started later, clock " << later;
        }
    }
}

// A damaged or edited settings file holds a save whose value no clock gives
// (beyond the latest, or at it or just below, where the saves after it
// would reach the latest and tie); two programs, one 400 days behind, then
// save in turn: every program, and one started later, lists their saves in
// the order they were made.
TEST_F(RecentFilesTest, AStoredValueNoClockGivesHoldsBackNoLaterSave) {
    const qint64 latest = TLast4Files::kLatestOrder;
    for (const qint64 value : {latest + 1, latest, latest - 1, std::numeric_limits<qint64>::max() / 1000}) {
        SCOPED_TRACE("a save stored at " + std::to_string(value));
        QTemporaryDir config;
        UseSettingsFile(config.path() + QStringLiteral("/zorbit/registry.dat"));
        Settings().WriteText(TLast4Files::kSavedSection, QByteArray("/s0").toHex().toStdString(), QString::number(value));
        const std::string saved = "/s6|/s5|/s4|/s3";
        {
            RecentFilesProcess a(config.path());
            RecentFilesProcess b(config.path());
            EXPECT_EQ(b.Ask(QStringLiteral("clock %1").arg(-400 * 24 * 3600)), QStringLiteral("clock set"));
            for (int i = 1; i <= 6; ++i)
                EXPECT_EQ((i % 2 ? a : b).Ask(QStringLiteral("save /s%1").arg(i)), QStringLiteral("saved"));
            EXPECT_EQ(a.Ask(QStringLiteral("list")).toStdString(), saved) << "the true clock's";
            EXPECT_EQ(b.Ask(QStringLiteral("list")).toStdString(), saved) << "the clock behind";
        }
        RecentFilesProcess later(config.path());
        EXPECT_EQ(later.Ask(QStringLiteral("list")).toStdString(), saved) << "started later";
    }
}

// Three programs whose clocks are more than a year apart (one 400 days
// behind, one true, one 400 days ahead) save documents in turn: the
// settings file keeps the four latest saves, as with one clock, not the
// saves of the program whose clock is ahead before them.
TEST_F(RecentFilesTest, TheSettingsFileKeepsTheFourLatestSavesWhateverTheClocks) {
    // In memory where the system has a folder there: 300 writes of the file
    // need not wait for the disk.
    QTemporaryDir config(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                             ? QStringLiteral("/dev/shm/RecentFilesTest-XXXXXX")
                             : QDir::tempPath() + QStringLiteral("/RecentFilesTest-XXXXXX"));
    const QString file = config.filePath(QStringLiteral("zorbit/registry.dat"));
    std::vector<std::unique_ptr<RecentFilesProcess>> programs;
    for (const int days : {-400, 0, 400}) {
        programs.push_back(std::make_unique<RecentFilesProcess>(config.path()));
        EXPECT_EQ(programs.back()->Ask(QStringLiteral("clock %1").arg(days * 24 * 3600)), QStringLiteral("clock set"));
    }
    const auto path = [](int i) { return QStringLiteral("/Etiketten/s%1.qem").arg(i, 3, 10, QLatin1Char('0')); };
    qint64 early = 0;
    for (int i = 1; i <= 300 && !HasFailure(); ++i) {
        EXPECT_EQ(programs[size_t(i % 3)]->Ask(QStringLiteral("save ") + path(i)), QStringLiteral("saved"));
        if (i == 12) early = QFileInfo(file).size();
    }
    EXPECT_LE(QFileInfo(file).size(), early) << "after 300 saves, against 12";
    const QString latest = QStringList({path(300), path(299), path(298), path(297)}).join(QLatin1Char('|'));
    for (const auto& program : programs) EXPECT_EQ(program->Ask(QStringLiteral("list")).toStdString(), latest.toStdString());
}

// A program whose clock was more than a year ahead is set right while it
// runs: its moments stay ahead of its clock, past those it trusts in a
// file, and it weighs its own as they are, so that a value it writes after
// another program's stays over that one.
TEST_F(RecentFilesTest, AProgramWhoseClockIsSetBackMoreThanAYearKeepsItsLaterWrites) {
    QTemporaryDir config;
    RecentFilesProcess a(config.path());
    RecentFilesProcess b(config.path());
    EXPECT_EQ(a.Ask(QStringLiteral("clock %1").arg(2 * 365 * 24 * 3600)), QStringLiteral("clock set"));
    EXPECT_EQ(a.Ask(QStringLiteral("write Form Left ahead")), QStringLiteral("written"));
    EXPECT_EQ(a.Ask(QStringLiteral("clock 0")), QStringLiteral("clock set"));
    EXPECT_EQ(b.Ask(QStringLiteral("write Form Left other")), QStringLiteral("written"));
    EXPECT_EQ(a.Ask(QStringLiteral("write Form Left set-right")), QStringLiteral("written"));
    EXPECT_EQ(a.Ask(QStringLiteral("read Form Left")).toStdString(), "set-right");
    EXPECT_EQ(b.Ask(QStringLiteral("read Form Left")).toStdString(), "set-right");
    RecentFilesProcess later(config.path());
    EXPECT_EQ(later.Ask(QStringLiteral("read Form Left")).toStdString(), "set-right");
}

// A thousand documents saved, each at a path of its own: the settings file
// keeps the four latest, not a record of every save pushed out (which made
// it nearly 100 KB larger). The saves go to the file in batches of a hundred, so that
// it is written 10 times, not 1,000: what it keeps is the same.
TEST_F(RecentFilesTest, TheSettingsFileStaysAsSmallAsTheFourLatestSaves) {
    QTemporaryDir config;
    const QString file = config.filePath(QStringLiteral("registry.dat"));
    UseSettingsFile(file);
    TLast4Files list;
    const QString path = QStringLiteral("/home/anna/Etiketten/Kunde %1/Adressen.qem");
    for (int batch = 0; batch < 10; ++batch) {
        Settings().BeginUpdate();
        for (int i = 100 * batch; i < 100 * (batch + 1); ++i) list.AddFile(path.arg(i));
        Settings().EndUpdate();
    }
    EXPECT_EQ(list.Files(), QStringList({path.arg(999), path.arg(998), path.arg(997), path.arg(996)}));
    EXPECT_LT(QFileInfo(file).size(), 1500);
    // The file keeps the four latest saves themselves, after a save that
    // found five as after one that found four.
    const auto kept = [] {
        std::vector<std::string> names;
        Settings().ReadSection(TLast4Files::kSavedSection, names);
        QStringList paths;
        for (const std::string& name : names) paths << QString::fromUtf8(QByteArray::fromHex(QByteArray::fromStdString(name)));
        paths.sort();
        return paths.join(QLatin1Char('|')).toStdString();
    };
    const auto sorted = [&path](std::initializer_list<int> numbers) {
        QStringList paths;
        for (int number : numbers) paths << path.arg(number);
        paths.sort();
        return paths.join(QLatin1Char('|')).toStdString();
    };
    EXPECT_EQ(kept(), sorted({996, 997, 998, 999}));
    list.AddFile(path.arg(1000));
    EXPECT_EQ(kept(), sorted({997, 998, 999, 1000}));
}

namespace {

// Two programs on one settings file in random turns: holding the settings
// (as a program hangs holding them), letting go, saving a document, writing
// a value, trying the waiting settings again, ending, being killed. What a
// program does while it holds the settings counts once it lets go (or ends);
// a program killed while holding them loses that, and nothing else.
class TwoProgramsInTurns {
public:
    TwoProgramsInTurns(const QString& config, unsigned seed) : config_(config), random_(seed) {}

    void Turn() {
        const int p = static_cast<int>(random_() % 2);
        Program& program = programs_[p];
        if (!program.run) {
            program.run = std::make_unique<RecentFilesProcess>(config_, 30);
            Log(p, "starts");
            return;
        }
        const int choice = static_cast<int>(random_() % 12);
        if (choice < 2 && !program.holding && !programs_[1 - p].holding) {
            EXPECT_EQ(program.run->Ask(QStringLiteral("hold")), QStringLiteral("held"));
            program.holding = true;
            Log(p, "holds");
        } else if (choice < 4 && program.holding) {
            EXPECT_EQ(program.run->Ask(QStringLiteral("release")), QStringLiteral("released"));
            LetGo(program);
            Log(p, "releases");
        } else if (choice < 7) {
            QString path = QStringLiteral("/p%1-%2.qem").arg(p).arg(++turn_);
            if (!saved_.empty() && random_() % 4 == 0) path = saved_[random_() % saved_.size()].second;
            EXPECT_EQ(program.run->Ask(QStringLiteral("save ") + path), QStringLiteral("saved"));
            Happen(program, {++turn_, path}, true);
            Log(p, "saves " + path);
        } else if (choice < 9) {
            const QString text = QStringLiteral("p%1-%2").arg(p).arg(++turn_);
            EXPECT_EQ(program.run->Ask(QStringLiteral("write Form Left ") + text), QStringLiteral("written"));
            Happen(program, {++turn_, text}, false);
            Log(p, "writes " + text);
        } else if (choice == 9) {
            program.run->Ask(QStringLiteral("retry"));
            Log(p, "retries");
        } else if (choice == 10) {
            EXPECT_EQ(program.run->Ask(QStringLiteral("end")), QStringLiteral("ended"));
            LetGo(program);
            program.run.reset();
            Log(p, "ends");
        } else {
            program.run->Kill();
            program.run.reset();
            program.heldSaves.clear();
            program.heldWrites.clear();
            program.holding = false;
            Log(p, "is killed");
        }
    }

    // The four documents saved last, the latest first.
    QStringList Saved() const {
        std::vector<Event> latest(saved_.rbegin(), saved_.rend());
        std::stable_sort(latest.begin(), latest.end(), [](const Event& a, const Event& b) { return a.first > b.first; });
        QStringList files;
        for (const Event& save : latest)
            if (!files.contains(save.second) && files.size() < TLast4Files::kMaxFiles) files << save.second;
        return files;
    }
    QString Written() const { return written_.first ? written_.second : QStringLiteral("<none>"); }
    const std::string& Story() const { return story_; }

    void EndAll() {
        for (Program& program : programs_) {
            if (!program.run) continue;
            program.run->Ask(QStringLiteral("end"));
            LetGo(program);
            program.run.reset();
        }
    }

private:
    using Event = std::pair<int, QString>;  // turn, path or text
    struct Program {
        std::unique_ptr<RecentFilesProcess> run;
        bool holding = false;
        std::vector<Event> heldSaves;
        std::vector<Event> heldWrites;
    };

    void Happen(Program& program, const Event& event, bool isSave) {
        if (program.holding) {
            (isSave ? program.heldSaves : program.heldWrites).push_back(event);
        } else {
            Count(event, isSave);
        }
    }
    void Count(const Event& event, bool isSave) {
        if (isSave) {
            saved_.push_back(event);
        } else if (event.first > written_.first) {
            written_ = event;
        }
    }
    void LetGo(Program& program) {
        for (const Event& save : program.heldSaves) Count(save, true);
        for (const Event& write : program.heldWrites) Count(write, false);
        program.heldSaves.clear();
        program.heldWrites.clear();
        program.holding = false;
    }
    void Log(int p, const QString& what) { story_ += "\n  " + std::string(p == 0 ? "A " : "B ") + what.toStdString(); }

    QString config_;
    std::mt19937 random_;
    std::array<Program, 2> programs_;
    std::vector<Event> saved_;
    Event written_{0, QString()};
    int turn_ = 0;
    std::string story_;
};

}  // namespace

// After every turn a program started then lists every document saved, in
// the order of saving, and reads the value written last.
TEST_F(RecentFilesTest, TwoProgramsInAnyTurnsLoseNoSaveAndPutNoOlderValueOverANewerOne) {
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        QTemporaryDir config;
        UseSettingsFile(config.path() + QStringLiteral("/zorbit/registry.dat"));
        TwoProgramsInTurns turns(config.path(), seed);
        {
            TLast4Files started;  // as a program started after the turn sees the list
            for (int turn = 0; turn < 30 && !HasFailure(); ++turn) {
                turns.Turn();
                started.Reload();
                EXPECT_EQ(started.Files().join(QLatin1Char('|')).toStdString(), turns.Saved().join(QLatin1Char('|')).toStdString())
                    << "seed " << seed << turns.Story();
                EXPECT_EQ(Settings().ReadText("Form", "Left", QStringLiteral("<none>")).toStdString(),
                          turns.Written().toStdString())
                    << "seed " << seed << turns.Story();
            }
            turns.EndAll();
        }
        RecentFilesProcess later(config.path());
        EXPECT_EQ(later.Ask(QStringLiteral("list")).toStdString(), turns.Saved().join(QLatin1Char('|')).toStdString())
            << "seed " << seed << turns.Story();
        EXPECT_EQ(later.Ask(QStringLiteral("read Form Left")).toStdString(), turns.Written().toStdString())
            << "seed " << seed << turns.Story();
        if (HasFailure()) break;
    }
}

TEST_F(RecentFilesTest, FileMenuShowsSavedPathsAndOpensThem) {
    TMaster& m = CreateMaster();
    EXPECT_FALSE(m.MenuItem("mnuSepLD")->isVisible());
    EXPECT_FALSE(m.MenuItem("mnuLD1")->isVisible());

    // A long path with an ampersand and capitals, as it was saved.
    const QString longName = QString(200, QLatin1Char('L')) + QStringLiteral(" & Co.qem");
    const QString path = MakeFile(longName);
    const QString missing = QDir(files.path()).filePath(QStringLiteral("Weg.qem"));
    m.RecentFiles().AddFile(missing);
    m.RecentFiles().AddFile(path);
    QAction* first = m.MenuItem("mnuLD1");
    EXPECT_TRUE(m.MenuItem("mnuSepLD")->isVisible());
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(first->isEnabled());
    QString shown = path;
    shown.replace(QLatin1Char('&'), QLatin1String("&&"));
    EXPECT_EQ(first->text(), QStringLiteral("&1 ") + shown);
    EXPECT_EQ(m.MenuItem("mnuLD2")->text(), QStringLiteral("&2 ") + missing);
    EXPECT_FALSE(m.MenuItem("mnuLD3")->isVisible());

    // The captions survive a change of language.
    m.mnuSpracheClick(m.MenuItem("mnuSpracheEnglisch"));
    EXPECT_EQ(first->text(), QStringLiteral("&1 ") + shown);

    // The whole path arrives at the loader.
    QStringList loaded;
    m.SetDocumentLoader([&loaded](const QString& p) -> QWidget* {
        loaded << p;
        return nullptr;
    });
    first->trigger();
    EXPECT_EQ(loaded, QStringList({path}));

    // A missing file is named in a warning by the program's own loading and
    // stays in the list.
    m.SetDocumentLoader({});
    messages.clear();
    m.MenuItem("mnuLD2")->trigger();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].kind, TMessageKind::Warning);
    EXPECT_EQ(messages[0].text, QStringLiteral("The file %1 was not found!").arg(missing));
    EXPECT_EQ(m.RecentFiles().Files(), QStringList({path, missing}));
    EXPECT_EQ(loaded.size(), 1);

    // A document another program saved meanwhile shows when the menu opens.
    const QString elsewhere = MakeFile(QStringLiteral("Anderswo.qem"));
    TLast4Files().AddFile(elsewhere);
    EXPECT_EQ(m.MenuItem("mnuLD1")->text(), QStringLiteral("&1 ") + shown);
    emit m.findChild<QMenu*>(QStringLiteral("mnuDatei"))->aboutToShow();
    EXPECT_EQ(m.MenuItem("mnuLD1")->text(), QStringLiteral("&1 ") + elsewhere);
    EXPECT_EQ(m.MenuItem("mnuLD2")->text(), QStringLiteral("&2 ") + shown);
    EXPECT_TRUE(m.MenuItem("mnuLD3")->isVisible());

    master.reset();
    EXPECT_EQ(Stored(), QStringList({elsewhere, path, missing, "<none>"}));
}
