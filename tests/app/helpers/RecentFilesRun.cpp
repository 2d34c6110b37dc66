// One run of the program's recent-files list and settings, driven line by
// line from standard input, for the tests of two programs on one settings
// file (the settings file of $XDG_CONFIG_HOME). An argument, when given, is
// how many milliseconds a write waits for the settings file that the other
// program holds. Each command answers one line:
//   save <path>  a document saved there        -> "saved"
//   list         the File menu about to show   -> the paths, joined by "|"
//   hold         the settings file held        -> "held"
//   release      and let go                    -> "released"
//   begin        a batch of settings writes begins (a window closing) -> "begun"
//   write <section> <name> <text>  one value   -> "written"
//   commit       the batch ends                -> "committed"
//   read <section> <name>  a value             -> its text
//   clock <seconds>  the program's wall clock that far from the system's
//                (behind when negative), as a clock set wrong or stepped
//                                              -> "clock set"
//   idle         the event loop runs until no setting waits to be written
//                (10 s at most)                -> "idle" or "still waiting"
//   retry        the settings waiting to be written are tried once, as
//                the retry timer does           -> "idle" or "still waiting"
//   end          the program ends              -> "ended", and the run ends

#include "app/Last4Files.h"
#include "foundation/ZRRegIniFile.h"
#include "platform/registry/RegistryStore.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QThread>

#include <chrono>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

namespace {

class OffsetClock : public registry::Store::WallClock {
public:
    std::chrono::system_clock::time_point Now() override { return std::chrono::system_clock::now() + offset; }
    std::chrono::seconds offset{0};
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc > 1) registry::Store::SetLockPatience(std::chrono::milliseconds(std::stoi(argv[1])));
    static OffsetClock clock;  // outlives the settings, which end after main
    registry::Store::SetWallClock(&clock);
    auto recent = std::make_unique<TLast4Files>();
    std::string line;
    while (std::getline(std::cin, line)) {
        const std::string command = line.substr(0, line.find(' '));
        if (command == "save") {
            recent->AddFile(QString::fromStdString(line.substr(5)));
            std::cout << "saved" << std::endl;
        } else if (command == "list") {
            recent->Reload();
            std::cout << recent->Files().join(QLatin1Char('|')).toStdString() << std::endl;
        } else if (command == "hold") {
            Settings().Store().Lock();
            std::cout << "held" << std::endl;
        } else if (command == "release") {
            Settings().Store().Unlock();
            std::cout << "released" << std::endl;
        } else if (command == "begin") {
            Settings().BeginUpdate();
            std::cout << "begun" << std::endl;
        } else if (command == "write") {
            std::istringstream words(line.substr(6));
            std::string section, name, text;
            words >> section >> name >> text;
            Settings().WriteString(section, name, text);
            std::cout << "written" << std::endl;
        } else if (command == "commit") {
            Settings().EndUpdate();
            std::cout << "committed" << std::endl;
        } else if (command == "read") {
            std::istringstream words(line.substr(5));
            std::string section, name;
            words >> section >> name;
            std::cout << Settings().ReadString(section, name, "<none>") << std::endl;
        } else if (command == "clock") {
            clock.offset = std::chrono::seconds(std::stoll(line.substr(6)));
            std::cout << "clock set" << std::endl;
        } else if (command == "idle") {
            const QDeadlineTimer deadline(10000);
            while (Settings().Store().HasUnwrittenChanges() && !deadline.hasExpired()) {
                QCoreApplication::processEvents();
                QThread::msleep(20);
            }
            std::cout << (Settings().Store().HasUnwrittenChanges() ? "still waiting" : "idle") << std::endl;
        } else if (command == "retry") {
            Settings().BeginUpdate();
            Settings().EndUpdate();
            std::cout << (Settings().Store().HasUnwrittenChanges() ? "still waiting" : "idle") << std::endl;
        } else if (command == "end") {
            recent.reset();
            std::cout << "ended" << std::endl;
            return 0;
        } else {
            std::cout << "unknown command " << command << std::endl;
            return 2;
        }
    }
    return 1;
}
