// Reads any bytes as a settings store file with a change file beside it, as
// another program or a damage may leave them, then writes into the store.
// The first byte says what comes: bit 0 gives the settings file a valid
// header and checksum, bit 1 puts a change file beside it, bit 2 gives that
// one a valid header and checksum (so that the records themselves are
// explored). With a change file, the next two bytes (little-endian) are the
// settings file's length, and the change file is the rest.
// A file the reader accepts must open, list every key and value, and write
// back into bytes that the reader accepts again; without a change file, those
// bytes keep the moment of every value as the file gave it, even one that
// the store that wrote them does not weigh (a store whose clock is near it
// weighs it as the first file's reader would). Whatever the files held,
// a value written afterwards reads back, a deletion takes it and so does a
// forgetting (which keeps no record), a store opened afterwards reads them
// so, and no change file is left beside the file.
// fuzz-max-len: 1048576 (room for 100,000 values)
#include "platform/registry/RegistryStore.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

namespace {

QByteArray WithValidHeader(const char* magic, const QByteArray& payload) {
    QByteArray file(magic);
    const auto put32 = [&file](uint32_t v) {
        for (int i = 0; i < 4; ++i) file.append(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    put32(static_cast<uint32_t>(payload.size()));
    put32(static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(payload.constData()),
                                      static_cast<uInt>(payload.size()))));
    return file + payload;
}

void Walk(const registry::Store& store, const QString& path, int depth) {
    if (depth > 70) std::abort();  // the reader limits nesting
    for (const QString& name : store.ValueNames(path))
        if (!store.ReadValue(path, name)) std::abort();  // every listed value can be read
    for (const QString& sub : store.SubKeyNames(path)) Walk(store, path + QLatin1Char('\\') + sub, depth + 1);
}

void Require(bool condition) {
    if (!condition) std::abort();
}

QString Text(const registry::Store& store, const QString& path, const QString& name) {
    const std::optional<registry::Value> value = store.ReadValue(path, name);
    return value && value->type == registry::ValueType::String ? value->text : QStringLiteral("<none>");
}

// A folder of its own for each input: nothing of the last one is left. In
// memory where the system has a folder there: every write of the store waits
// for the disk, which would make the fuzzing a tenth as fast.
QString FreshFolder() {
    static QTemporaryDir base(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                  ? QStringLiteral("/dev/shm/FuzzRegistryStore-XXXXXX")
                                  : QDir::tempPath() + QStringLiteral("/FuzzRegistryStore-XXXXXX"));
    QDir folder(base.filePath(QStringLiteral("run")));
    folder.removeRecursively();
    Require(QDir().mkpath(folder.path()));
    return folder.path();
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    Require(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    Require(file.write(bytes) == bytes.size());
}

// The store's wall clock stands just before it stops, in the year 2200, so
// that it weighs every moment a clock can give.
class LateClock : public registry::Store::WallClock {
public:
    LateClock() { registry::Store::SetWallClock(this); }
    ~LateClock() override { registry::Store::SetWallClock(nullptr); }
    std::chrono::system_clock::time_point Now() override {
        return std::chrono::system_clock::time_point(std::chrono::seconds(int64_t{7258118399}));
    }
};

void SameMoments(const registry::Store& first, const registry::Store& second, const QString& path) {
    for (const QString& name : first.ValueNames(path)) Require(first.ValueMoment(path, name) == second.ValueMoment(path, name));
    for (const QString& sub : first.SubKeyNames(path)) SameMoments(first, second, path + QLatin1Char('\\') + sub);
}

// The file written by a store of today's clock, read late, gives every value
// the moment that the file it read gives it read late.
void MomentsSurviveWriting(const registry::Store& store, const QString& folder) {
    const QString written = folder + QStringLiteral("/written/registry.dat");
    Require(QDir().mkpath(folder + QStringLiteral("/written")));
    WriteFile(written, store.Serialize());
    const LateClock late;
    const registry::Store first(store.FilePath());
    const registry::Store second(written);
    SameMoments(first, second, QString());
}

// Writes, deletes and reads back after the store loaded what the input gave.
void WritesReadBack(registry::Store& store) {
    const QString key = QStringLiteral("Fuzz\\Check");
    store.WriteString(key, QStringLiteral("v"), QStringLiteral("one"));
    Require(Text(store, key, QStringLiteral("v")) == QStringLiteral("one"));
    Require(store.DeleteValue(key, QStringLiteral("v")));
    Require(!store.ValueExists(key, QStringLiteral("v")));
    store.WriteString(key, QStringLiteral("f"), QStringLiteral("two"));
    registry::Value two;
    two.text = QStringLiteral("two");
    Require(store.ForgetValue(key, QStringLiteral("f"), two));
    Require(!store.ValueExists(key, QStringLiteral("f")));
    store.WriteString(key, QStringLiteral("w"), QStringLiteral("three"));
    const registry::Store fresh(store.FilePath());
    Require(!fresh.ValueExists(key, QStringLiteral("v")));
    Require(!fresh.ValueExists(key, QStringLiteral("f")));
    Require(Text(fresh, key, QStringLiteral("w")) == QStringLiteral("three"));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t flags = data[0];
    const QByteArray rest(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    QByteArray settings = rest;
    QByteArray changes;
    const bool withChanges = (flags & 2) != 0 && rest.size() >= 2;
    if (withChanges) {
        const qsizetype length = std::min<qsizetype>(uint8_t(rest[0]) | uint8_t(rest[1]) << 8, rest.size() - 2);
        settings = rest.mid(2, length);
        changes = rest.mid(2 + length);
        if (flags & 4) changes = WithValidHeader("ZRPEND01", changes);
    }
    if (flags & 1) settings = WithValidHeader("ZRSTORE1", settings);
    bool accepted = true;
    try {
        registry::Store::Validate(settings);
    } catch (const std::runtime_error&) {
        accepted = false;  // the store sets the file aside
    }
    const QString folder = FreshFolder();
    const QString path = folder + QStringLiteral("/registry.dat");
    WriteFile(path, settings);
    if (withChanges) WriteFile(folder + QStringLiteral("/.registry.dat.pending-1-1.changes"), changes);
    registry::Store store(path);
    Require(accepted != store.Problem().has_value());  // accepted bytes must open, refused ones are set aside
    Walk(store, QString(), 0);
    registry::Store::Validate(store.Serialize());  // throws (and the fuzzer reports) if the round trip breaks
    if (accepted && !withChanges) MomentsSurviveWriting(store, folder);
    WritesReadBack(store);
    Require(QDir(folder).entryList({QStringLiteral("*.changes")}, QDir::Files | QDir::Hidden).isEmpty());
    return 0;
}
