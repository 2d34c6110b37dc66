// One run of the program's recent-files list, driven line by line from
// standard input, for the tests of two programs on one settings file (the
// settings file of $XDG_CONFIG_HOME). Each command answers one line:
//   save <path>  a document saved there        -> "saved"
//   list         the File menu about to show   -> the paths, joined by "|"
//   hold         the settings file held        -> "held"
//   release      and let go                    -> "released"
//   end          the program ends              -> "ended", and the run ends

#include "app/Last4Files.h"
#include "foundation/ZRRegIniFile.h"
#include "platform/registry/RegistryStore.h"

#include <QtCore/QCoreApplication>

#include <iostream>
#include <memory>
#include <string>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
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
