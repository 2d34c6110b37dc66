// Leaks on purpose, by the road its argument names, so that the tests can see
// the leak checker report it with the tests' and fuzz targets' suppressions in
// force: a leak of the program's own is reported wherever it is reached from
// (a Qt signal, a timer of the event loop, a queued call, an event sent to an
// object), and so is a fontconfig pattern or a FreeType face the program
// makes and never frees. "none" takes every road without leaking: the
// system's own leaks on them are suppressed, so it ends without a report.
//   DeliberateLeaks none | signal | timer | queued | event | pattern | face
#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QMetaObject>
#include <QtCore/QObject>
#include <QtCore/QTimer>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <cstring>
#include <string>

namespace {

bool leaking = false;

// The leak the reports name; never inlined, so that it is in the stack.
[[gnu::noinline]] void LeakOnPurpose() {
    auto* block = new char[64];
    std::memset(block, 0x5A, 64);
    asm volatile("" : : "r"(block) : "memory");
    if (!leaking) delete[] block;
}

class LeakingReceiver : public QObject {
public:
    bool event(QEvent*) override {
        LeakOnPurpose();
        return true;
    }
};

// A pattern made the way the program asks fontconfig for a font file.
[[gnu::noinline]] void LeakPattern() {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("Liberation Sans"));
    asm volatile("" : : "r"(pattern) : "memory");
    if (!leaking) FcPatternDestroy(pattern);
}

// The file of a font that fontconfig offers for the family; empty when none.
std::string FontFile(const char* family) {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::string file;
    FcChar8* name = nullptr;
    if (match && FcPatternGetString(match, FC_FILE, 0, &name) == FcResultMatch) file = reinterpret_cast<char*>(name);
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return file;
}

[[gnu::noinline]] bool LeakFace() {
    const std::string file = FontFile("Liberation Sans");
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (file.empty() || FT_Init_FreeType(&library) != 0) return false;
    const bool opened = FT_New_Face(library, file.c_str(), 0, &face) == 0;
    asm volatile("" : : "r"(face), "r"(library) : "memory");
    if (!leaking) {
        if (opened) FT_Done_Face(face);
        FT_Done_FreeType(library);
    }
    return opened;
}

bool TakeRoad(const std::string& road, QCoreApplication& app) {
    if (road == "signal") {
        QObject sender;
        QObject::connect(&sender, &QObject::objectNameChanged, [] { LeakOnPurpose(); });
        sender.setObjectName(QStringLiteral("Sender"));
    } else if (road == "timer") {
        QTimer::singleShot(0, &app, [&app] {
            LeakOnPurpose();
            app.quit();
        });
        app.exec();
    } else if (road == "queued") {
        QMetaObject::invokeMethod(&app, [] { LeakOnPurpose(); }, Qt::QueuedConnection);
        QCoreApplication::processEvents();
    } else if (road == "event") {
        LeakingReceiver receiver;
        QEvent event(QEvent::User);
        QCoreApplication::sendEvent(&receiver, &event);
    } else if (road == "pattern") {
        LeakPattern();
    } else if (road == "face") {
        return LeakFace();
    } else {
        return false;
    }
    return true;
}

const char* const kRoads[] = {"signal", "timer", "queued", "event", "pattern", "face"};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const std::string road = argc > 1 ? argv[1] : "";
    leaking = road != "none";
    bool taken = true;
    if (leaking) {
        taken = TakeRoad(road, app);
    } else {
        for (const char* each : kRoads) taken = TakeRoad(each, app) && taken;
    }
    if (!taken) {
        std::fputs("usage: DeliberateLeaks none | signal | timer | queued | event | pattern | face\n"
                   "(face needs the font Liberation Sans)\n",
                   stderr);
        return 2;
    }
    return 0;
}
