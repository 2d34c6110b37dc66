// Stores any values under the names the program reads from its settings,
// then reads them back as the program does at start and in its dialogs: the
// integers and floats of the settings file, the CDDB server and proxy and the
// server lines, the field list, the print offset, the grid step of the tool
// bar and its button, the picture catalogue's margins and page layout, the
// collage size of the index print, and the recent files. The input is a list of values:
// a byte naming the value (bit 0x80: stored as an integer or as bytes, as
// another program may have left it), a length byte, and that many bytes of
// text; a value named 0x7F is a field-list entry whose name comes before a
// "=" in its text, one named 0x7E a document saved (as the recent files keep
// it): its path before a "=", the value stored after. Checks:
// - reading throws nothing but the program's own errors;
// - the field list holds each stored name at most once and gives each field
//   its own id; the recent files are at most four, none empty, and a
//   document saved then is first in a list read afterwards;
// - the offsets are numbers within their limit; the grid snaps a finite
//   position to a finite one; the catalogue's cells are numbers that fit on
//   the page, at least one a page; the collage is as large as its fields allow.
// fuzz-max-len: 4096
#include "app/Last4Files.h"
#include "app/Master.h"
#include "cd/lookup/CDDBConnect.h"
#include "cd/lookup/CddbSettings.h"
#include "controls/ZRRastenButton2.h"
#include "document/FeldListe.h"
#include "figures/Rasten.h"
#include "foundation/Codepage1252.h"
#include "foundation/ZRRegIniFile.h"
#include "pictures/CataloguePrint.h"
#include "pictures/widgets/IndexPrint.h"
#include "platform/registry/RegistryStore.h"
#include "printing/DruckPositionData.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

namespace {

struct SettingName {
    const char* section;
    const char* ident;
};

constexpr SettingName kNames[] = {
    {"Felder", "Anzahl"},       {"Felder", "0"},           {"Felder", "1"},           {"Felder", "2"},
    {"freedb", "Server"},       {"freedb", "UseProxy"},    {"freedb", "Proxyserver"}, {"freedb", "Proxyport"},
    {"freedb", "ProxyUser"},    {"freedb", "ProxyPWD"},    {"freedb\\Sites", "101"},  {"freedb\\Sites", "102"},
    {"Drucker", "OffsetX"},     {"Drucker", "OffsetY"},    {"RecentFiles", "File0"},  {"RecentFiles", "File1"},
    {"RecentFiles", "File2"},   {"RecentFiles", "File3"},  {"Raster", "Gitterweite2"}, {"Allgemein", "Gitterfarbe"},
    {"Allgemein", "Gitter"},    {"Allgemein", "DruckerRand"}, {"Allgemein", "OffscreenBMP"},
    {"Raruvir", "RandLinks"},   {"Raruvir", "RandOben"},   {"Raruvir", "RandRechts"}, {"Raruvir", "RandUnten"},
    {"Raruvir", "NumCellsX"},   {"Raruvir", "FileNames"},  {"IndexPrint", "Breite"},  {"IndexPrint", "Hoehe"},
};
constexpr uint8_t kFieldEntry = 0x7F;
constexpr uint8_t kSavedEntry = 0x7E;

QString SettingsPath() {
    // In memory where the system has such a folder: the store syncs every
    // write to its disk, which would cost more than all the reading.
    const QString shared = QStringLiteral("/dev/shm");
    static QTemporaryDir dir(QFileInfo(shared).isWritable() ? shared + QStringLiteral("/zorbit-settings-XXXXXX")
                                                            : QDir::tempPath() + QStringLiteral("/zorbit-settings-XXXXXX"));
    return dir.filePath(QStringLiteral("registry.dat"));
}

// Writes the values of the input into fresh settings.
void StoreValues(std::string_view input) {
    QFile::remove(SettingsPath());
    UseSettingsFile(SettingsPath());
    TZRRegIniFile& settings = Settings();
    settings.BeginUpdate();
    while (input.size() >= 2) {
        const uint8_t which = static_cast<uint8_t>(input[0]);
        const size_t length = std::min<size_t>(static_cast<uint8_t>(input[1]), input.size() - 2);
        const std::string text(input.substr(2, length));
        input.remove_prefix(2 + length);
        std::string section;
        std::string ident;
        std::string value = text;
        if ((which & 0x7F) == kFieldEntry || (which & 0x7F) == kSavedEntry) {
            const size_t equals = text.find('=');
            const std::string name = text.substr(0, equals);
            const bool saved = (which & 0x7F) == kSavedEntry;
            section = saved ? TLast4Files::kSavedSection : TFeldListe::kSection;
            ident = saved ? QByteArray::fromStdString(name).toHex().toStdString() : name;
            value = equals == std::string::npos ? std::string() : text.substr(equals + 1);
        } else {
            const SettingName& name = kNames[(which & 0x7F) % std::size(kNames)];
            section = name.section;
            ident = name.ident;
        }
        if (!(which & 0x80)) {
            settings.WriteString(section, ident, value);
            continue;
        }
        // Another type under the name, written past the typed interface.
        const QString key = QString::fromStdString(settings.SectionKey(section));
        const QString valueName = AnsiToUnicode(ident);
        if (value.size() == 4) {
            uint32_t number = 0;
            for (int i = 3; i >= 0; --i) number = number << 8 | static_cast<uint8_t>(value[static_cast<size_t>(i)]);
            settings.Store().WriteInteger(key, valueName, static_cast<int32_t>(number));
        } else {
            settings.Store().WriteBinary(key, valueName, QByteArray(value.data(), static_cast<qsizetype>(value.size())));
        }
    }
    settings.EndUpdate();
}

template <class F>
void Quietly(F&& read) {
    try {
        read();
    } catch (const Exception&) {
        // the program's own error, with its message
    }
}

void ReadEveryName() {
    const TZRRegIniFile& settings = Settings();
    for (const SettingName& name : kNames) {
        Quietly([&] { (void)settings.ReadString(name.section, name.ident, "-"); });
        Quietly([&] { (void)settings.ReadInteger(name.section, name.ident, -1); });
        Quietly([&] { (void)settings.ReadBool(name.section, name.ident, false); });
        (void)settings.ReadFloat(name.section, name.ident, 0.5);  // never raises
    }
}

void ReadFieldList() {
    Quietly([] {
        const TFeldListe fields(Settings());
        const std::set<std::string> ids(fields.Ids.begin(), fields.Ids.end());
        if (ids.size() != fields.Ids.size()) std::abort();
        std::vector<std::string> stored;
        Settings().ReadSection(TFeldListe::kSection, stored);
        if (fields.Count() > static_cast<int>(std::max<size_t>(stored.size(), DefaultFieldNames().size()))) std::abort();
    });
}

void ReadCddbSettings() {
    Quietly([] {
        TCDDBConnect connect;
        connect.LoadSettings();
        for (const std::string& line : StoredServerLines()) (void)ServerLineCaption(line);
    });
}

void ReadPrintOffset() {
    Quietly([] {
        const TDruckPositionData offset;
        for (double v : {offset.X, offset.Y})
            if (!std::isfinite(v) || std::fabs(v) > TDruckPositionData::kMostOffset) std::abort();
    });
}

void ReadGridStep() {
    Quietly([] {
        const double before = GetGridX();
        const double step = TMaster::LoadGridStep();
        for (double v : {0.0, 1.0, -37.5, 1e6})
            if (!std::isfinite(SnapX(v)) || !std::isfinite(SnapY(v))) std::abort();
        static TZRRastenButton2 button(nullptr);
        button.resize(60, 22);
        button.SetGitterWeite(step);
        QImage face(button.size(), QImage::Format_ARGB32_Premultiplied);
        button.render(&face);
        SetGridX(before);
    });
}

void ReadCatalogueLayout() {
    TCatalogueSettings settings;
    settings.Read();
    for (int32_t count : {0, 1, 37, 100000}) {
        const TCatalogueLayout layout = CatalogueLayout(settings, count);
        for (double v : {layout.CellWidth, layout.CellHeight, layout.Left, layout.FirstY})
            if (!std::isfinite(v) || v < 0 || v > TCatalogueLayout::kPageHeight) std::abort();
        if (layout.RowsPerPage < 1 || layout.CellsPerPage < 1 || layout.Pages < 1) std::abort();
        const TCatalogueLayout::Cell last = layout.CellOf(std::max(0, count - 1));
        if (last.Page > layout.Pages || last.X + layout.CellWidth > TCatalogueLayout::kPageWidth + 1e-6 ||
            last.Y + layout.CellHeight > TCatalogueLayout::kPageHeight + 1e-6)
            std::abort();
    }
}

void ReadCollageSize() {
    static TIndexPrint* wizard = new TIndexPrint;  // lives to the end, as a window of the program would
    wizard->ReadSettings();
    const TCollageSpec spec = wizard->Spec();
    if (!(spec.widthMM >= 1 && spec.widthMM <= 220 && spec.heightMM >= 1 && spec.heightMM <= 310)) std::abort();
}

void ReadRecentFiles() {
    // The list writes itself back as it goes: in one write of the store.
    Settings().BeginUpdate();
    Quietly([] {
        TLast4Files recent;
        if (recent.Files().size() > TLast4Files::kMaxFiles || recent.Files().contains(QString())) std::abort();
        const QString saved = QStringLiteral("/Etiketten/gespeichert.qem");
        recent.AddFile(saved);
        const TLast4Files later;
        if (later.Files().value(0) != saved) std::abort();
    });
    Settings().EndUpdate();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StoreValues(std::string_view(reinterpret_cast<const char*>(data), size));
    ReadEveryName();
    ReadFieldList();
    ReadCddbSettings();
    ReadPrintOffset();
    ReadGridStep();
    ReadCatalogueLayout();
    ReadCollageSize();
    ReadRecentFiles();
    return 0;
}
