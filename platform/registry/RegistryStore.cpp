#include "platform/registry/RegistryStore.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtCore/QStandardPaths>
#include <QtCore/QThread>
#include <QtCore/QTimer>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <limits>
#include <thread>
#include <string_view>

// File format, little-endian:
//   8 bytes  magic "ZRSTORE1"
//   u32      payload length
//   u32      CRC-32 of the payload
//   payload  the root key
// key:   name, u32 value count, values, u32 sub-key count, sub-keys
// value: name, u8 type, u32 data length, data (string UTF-8, integer 4 bytes, binary raw)
// name:  u32 length, UTF-8 bytes
//
// In memory, names and data stay in one block of bytes: the file as it was
// read, with the names and data of later changes appended. Keys and values
// refer to it by offset and length. Bytes that nothing refers to any more are
// dropped once they outweigh the rest.

namespace registry {

namespace {

constexpr char kMagic[8] = {'Z', 'R', 'S', 'T', 'O', 'R', 'E', '1'};
constexpr qint64 kHeaderSize = 16;
constexpr int kMaxDepth = 64;
// A store holds settings, not documents: a larger file is not read.
constexpr qint64 kMaxFileSize = qint64{64} << 20;
// Smallest possible records, used to bound counts before allocating.
constexpr qint64 kMinValueSize = 4 + 1 + 4;
constexpr qint64 kMinKeySize = 4 + 4 + 4;
// Keys with fewer names are searched name by name; larger ones get an index.
constexpr size_t kIndexedFrom = 8;
// Unreferenced bytes are dropped when there are more of them than this and
// than referenced ones.
constexpr qint64 kGarbageSlack = qint64{1} << 20;
// How long a write waits for another process that holds the lock file: one
// that hangs holding it must not stop every other for good. Once a wait ran
// out, later writes only try, until the lock is had again.
constexpr auto kDefaultLockPatience = std::chrono::milliseconds(5000);
constexpr auto kLockRetry = std::chrono::milliseconds(5);
// How often changes that waited in vain are tried again.
constexpr auto kWriteRetry = std::chrono::milliseconds(1000);
// The root's sub-key that keeps the moments of values and deletions, taken
// out of the tree as the file is read: a name that starts with a control
// character, which no path of the program uses (older versions read it as
// a key like any other and keep it). One binary value per key (named by its
// folded path): u32 value count, u32 hash of the value names, u32 run count,
// runs (i64 stamp, u32 values), u32 deletion count, deletions (name, i64
// stamp), i64 stamp of the key's deletion (0: none).
constexpr char kStampsKey[] = "\x01stamps";
// A folder changed within this time may change again with the same time
// stamp (file systems keep coarse times): it is listed again.
constexpr int64_t kCoarseFolderTime = 50000000;  // nanoseconds

std::chrono::milliseconds& LockPatience() {
    static std::chrono::milliseconds patience = kDefaultLockPatience;
    return patience;
}

uint32_t Crc32(const char* data, qint64 size) {
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t crc = 0xFFFFFFFFu;
    for (qint64 i = 0; i < size; ++i) crc = table[(crc ^ static_cast<uint8_t>(data[i])) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

QStringList SplitPath(const QString& path) { return path.split(QLatin1Char('\\'), Qt::SkipEmptyParts); }

bool IsValidUtf8(std::string_view s) {
    static constexpr uint32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const size_t n = s.size();
    for (size_t i = 0; i < n;) {
        const unsigned c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t length;
        uint32_t point;
        if ((c & 0xE0) == 0xC0) {
            length = 2;
            point = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3;
            point = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4;
            point = c & 0x07;
        } else {
            return false;
        }
        if (n - i < length) return false;
        for (size_t k = 1; k < length; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) return false;
            point = (point << 6) | (p[i + k] & 0x3F);
        }
        if (point < kSmallest[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

// ---- names without regard to case (simple Unicode case folding)

bool IsAscii(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

QString Folded(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())).toCaseFolded();
}

// FNV-1a over the UTF-16 units of the folded name; an ASCII name is folded
// byte by byte, which gives the same units.
uint64_t NameHash(std::string_view s) {
    uint64_t h = 14695981039346656037ull;
    const auto mix = [&h](uint16_t unit) {
        h ^= unit;
        h *= 1099511628211ull;
    };
    if (IsAscii(s)) {
        for (char c : s) mix(static_cast<uint16_t>(AsciiLower(c)));
    } else {
        for (QChar c : Folded(s)) mix(c.unicode());
    }
    return h;
}

bool SameName(std::string_view a, std::string_view b) {
    if (IsAscii(a) && IsAscii(b)) {
        return a.size() == b.size() &&
               std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
    }
    return Folded(a) == Folded(b);
}

// An open-addressing table of positions (+ 1; 0 is a free slot) in a list
// of names, for lists of kIndexedFrom names or more.
using Slots = std::vector<uint32_t>;

void Place(Slots& table, uint64_t hash, size_t position) {
    const size_t mask = table.size() - 1;
    size_t at = static_cast<size_t>(hash) & mask;
    while (table[at] != 0) at = (at + 1) & mask;
    table[at] = static_cast<uint32_t>(position + 1);
}

template <class NameAt>
void RebuildIndex(std::unique_ptr<Slots>& index, size_t count, const NameAt& nameAt) {
    if (count < kIndexedFrom) {
        index.reset();
        return;
    }
    size_t capacity = 16;
    while (capacity < 2 * count) capacity *= 2;
    auto table = std::make_unique<Slots>(capacity, 0);
    for (size_t i = 0; i < count; ++i) Place(*table, NameHash(nameAt(i)), i);
    index = std::move(table);
}

// The position of the name among the first count names.
template <class NameAt>
std::optional<size_t> LookUp(const std::unique_ptr<Slots>& index, size_t count, std::string_view name,
                             const NameAt& nameAt) {
    if (!index) {
        for (size_t i = 0; i < count; ++i)
            if (SameName(nameAt(i), name)) return i;
        return std::nullopt;
    }
    const Slots& table = *index;
    const size_t mask = table.size() - 1;
    for (size_t at = static_cast<size_t>(NameHash(name)) & mask; table[at] != 0; at = (at + 1) & mask) {
        const size_t i = table[at] - 1;
        if (SameName(nameAt(i), name)) return i;
    }
    return std::nullopt;
}

// The last of count names was added.
template <class NameAt>
void IndexAdded(std::unique_ptr<Slots>& index, size_t count, const NameAt& nameAt) {
    if (!index || 2 * count > index->size()) {
        RebuildIndex(index, count, nameAt);
        return;
    }
    Place(*index, NameHash(nameAt(count - 1)), count - 1);
}

// ---- the tree

// A piece of the store's block of bytes.
struct Span {
    uint32_t offset = 0;
    uint32_t length = 0;
};

struct Entry {
    Span name;
    Span data;  // strings and binary values
    int32_t integer = 0;
    ValueType type = ValueType::String;
    int64_t stamp = 0;  // when it was written (0: before stamps were kept)
};

struct Key {
    Span name;
    std::vector<Entry> values;
    std::vector<Key> subKeys;
    std::unique_ptr<Slots> valueSlots;
    std::unique_ptr<Slots> keySlots;
};

class Damaged : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string_view ViewOf(const QByteArray& bytes, Span s) {
    return {bytes.constData() + s.offset, s.length};
}

std::string_view ViewOf(const QByteArray& utf8) { return {utf8.constData(), static_cast<size_t>(utf8.size())}; }

// Names of a key's values and sub-keys, by position.
auto ValueNameAt(const QByteArray& bytes, const Key& key) {
    return [&bytes, &key](size_t i) { return ViewOf(bytes, key.values[i].name); };
}
auto KeyNameAt(const QByteArray& bytes, const Key& key) {
    return [&bytes, &key](size_t i) { return ViewOf(bytes, key.subKeys[i].name); };
}

// Reads the payload of a file; every length and count is checked against
// what remains, names are checked for duplicates as they come.
class Reader {
public:
    explicit Reader(const QByteArray& bytes) : bytes_(bytes), pos_(kHeaderSize) {}

    qint64 Remaining() const { return bytes_.size() - pos_; }

    Key ReadKey(int depth) {
        if (depth > kMaxDepth) throw Damaged("keys nested too deeply");
        Key key;
        key.name = Text("key name");
        const std::string_view name = ViewOf(bytes_, key.name);
        if (depth > 0 && name.empty()) throw Damaged("empty key name");
        if (name.find('\\') != std::string_view::npos) throw Damaged("key name with a backslash");
        const uint32_t valueCount = Count(kMinValueSize, "values");
        key.values.reserve(valueCount);
        const auto valueName = ValueNameAt(bytes_, key);
        for (uint32_t i = 0; i < valueCount; ++i) {
            Entry entry = ReadEntry();
            if (LookUp(key.valueSlots, key.values.size(), ViewOf(bytes_, entry.name), valueName))
                throw Damaged("duplicate value name");
            key.values.push_back(entry);
            IndexAdded(key.valueSlots, key.values.size(), valueName);
        }
        const uint32_t subCount = Count(kMinKeySize, "sub-keys");
        key.subKeys.reserve(subCount);
        const auto keyName = KeyNameAt(bytes_, key);
        for (uint32_t i = 0; i < subCount; ++i) {
            Key sub = ReadKey(depth + 1);
            if (LookUp(key.keySlots, key.subKeys.size(), ViewOf(bytes_, sub.name), keyName))
                throw Damaged("duplicate key name");
            key.subKeys.push_back(std::move(sub));
            IndexAdded(key.keySlots, key.subKeys.size(), keyName);
        }
        return key;
    }

private:
    void Require(qint64 n, const char* what) const {
        if (n < 0 || n > Remaining()) throw Damaged(std::string("truncated ") + what);
    }
    uint8_t U8() {
        Require(1, "byte");
        return static_cast<uint8_t>(bytes_[pos_++]);
    }
    uint32_t U32() {
        Require(4, "number");
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(bytes_[pos_ + i])) << (8 * i);
        pos_ += 4;
        return v;
    }
    Span Bytes(const char* what) {
        const qint64 n = U32();
        Require(n, what);
        const Span span{static_cast<uint32_t>(pos_), static_cast<uint32_t>(n)};
        pos_ += n;
        return span;
    }
    Span Text(const char* what) {
        const Span span = Bytes(what);
        if (!IsValidUtf8(ViewOf(bytes_, span))) throw Damaged(std::string("invalid UTF-8 in ") + what);
        return span;
    }
    uint32_t Count(qint64 minRecordSize, const char* what) {
        const uint32_t n = U32();
        if (static_cast<qint64>(n) * minRecordSize > Remaining()) throw Damaged(std::string("impossible count of ") + what);
        return n;
    }
    Entry ReadEntry() {
        Entry entry;
        entry.name = Text("value name");
        switch (U8()) {
        case uint8_t(ValueType::String):
            entry.type = ValueType::String;
            entry.data = Text("string value");
            break;
        case uint8_t(ValueType::Integer):
            entry.type = ValueType::Integer;
            if (U32() != 4) throw Damaged("integer value of wrong size");
            entry.integer = static_cast<int32_t>(U32());
            break;
        case uint8_t(ValueType::Binary):
            entry.type = ValueType::Binary;
            entry.data = Bytes("binary value");
            break;
        default: throw Damaged("unknown value type");
        }
        return entry;
    }

    const QByteArray& bytes_;
    qint64 pos_;
};

Key Parse(const QByteArray& bytes) {
    if (bytes.size() < kHeaderSize || !bytes.startsWith(QByteArray::fromRawData(kMagic, sizeof kMagic)))
        throw Damaged("not a settings store file");
    const auto u32At = [&bytes](qint64 at) {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
        return v;
    };
    if (static_cast<qint64>(u32At(8)) != bytes.size() - kHeaderSize) throw Damaged("file length does not match its header");
    if (Crc32(bytes.constData() + kHeaderSize, bytes.size() - kHeaderSize) != u32At(12)) throw Damaged("checksum mismatch");
    Reader reader(bytes);
    Key root = reader.ReadKey(0);
    if (reader.Remaining() != 0) throw Damaged("bytes after the root key");
    return root;
}

class Writer {
public:
    explicit Writer(const QByteArray& bytes) : bytes_(bytes) {}

    void U8(uint8_t v) { out.append(static_cast<char>(v)); }
    void U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
    void Piece(Span s) {
        U32(s.length);
        out.append(bytes_.constData() + s.offset, s.length);
    }
    // A key; extraSubKey, when given, is the bytes of one more sub-key.
    void WriteKey(const Key& key, const QByteArray& extraSubKey = {}) {
        Piece(key.name);
        U32(static_cast<uint32_t>(key.values.size()));
        for (const Entry& entry : key.values) {
            Piece(entry.name);
            U8(static_cast<uint8_t>(entry.type));
            if (entry.type == ValueType::Integer) {
                U32(4);
                U32(static_cast<uint32_t>(entry.integer));
            } else {
                Piece(entry.data);
            }
        }
        U32(static_cast<uint32_t>(key.subKeys.size() + (extraSubKey.isEmpty() ? 0 : 1)));
        for (const Key& sub : key.subKeys) WriteKey(sub);
        out.append(extraSubKey);
    }

    QByteArray out;

private:
    const QByteArray& bytes_;
};

// What identifies the file's content without reading it: a rename puts a
// new file in place (another inode), and any write changes the time.
struct FileState {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    int64_t modified = 0;  // nanoseconds
    friend bool operator==(const FileState&, const FileState&) = default;
};

FileState StateOf(const QByteArray& encodedPath) {
    struct stat st {};
    if (::stat(encodedPath.constData(), &st) != 0) return {};
    return {true, st.st_dev, st.st_ino, st.st_size, int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec};
}

QString UniqueAsideName(const QString& fileName) {
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString candidate = fileName + QStringLiteral(".damaged-") + stamp;
    for (int n = 2; QFileInfo::exists(candidate); ++n)
        candidate = fileName + QStringLiteral(".damaged-") + stamp + QLatin1Char('-') + QString::number(n);
    return candidate;
}

// One change of this process to the tree, kept until it is written: a
// write reads the file afresh and makes the changes again on what it read,
// so that the values another process wrote meanwhile stay. Making them
// again on a tree that has them already changes nothing. A value forgotten
// (ForgetValue) goes only where it still holds the value seen, and no change
// file holds that: older versions read no such change, and the next write
// with the lock held makes it.
struct Change {
    enum class Kind : uint8_t { CreateKey, DeleteKey, WriteValue, DeleteValue, ForgetValue } kind;
    QString path;
    QString name;
    Value value;
    int64_t stamp = 0;
};

// ---- moments of changes

// The moment of a change in an update that has not ended: later than any
// other until the update ends and gives its changes the moment of its end.
// Negative, so that no moment a file brings (a negative one is damage) is
// taken for it.
constexpr int64_t kUpdateUnended = -1;
// Deletions older than this are forgotten when the file is written.
constexpr int64_t kDeletionsKept = int64_t{30} * 24 * 3600 * 1000000000;

std::atomic<int64_t>& LastStamp() {
    static std::atomic<int64_t> last{0};
    return last;
}

// Moments stay far from the end of their range (Store::kLatestMoment).
constexpr int64_t kLatestClock = Store::kLatestClock;
constexpr int64_t kMomentsAhead = Store::kMomentsAhead;

// A stamp seen in the file: later changes of this process come after it,
// whatever this process's clock says.
void SeeStamp(int64_t stamp) {
    if (stamp == kUpdateUnended) return;
    int64_t last = LastStamp().load();
    while (stamp > last && !LastStamp().compare_exchange_weak(last, stamp)) {
    }
}

class SystemWallClock : public Store::WallClock {
public:
    std::chrono::system_clock::time_point Now() override { return std::chrono::system_clock::now(); }
};

Store::WallClock*& InjectedWallClock() {
    static Store::WallClock* clock = nullptr;
    return clock;
}

// Nanoseconds since 1970 on the wall clock of the moments.
int64_t WallNanoseconds() {
    static SystemWallClock system;
    Store::WallClock* injected = InjectedWallClock();
    const int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                            (injected ? *injected : system).Now().time_since_epoch()).count();
    return std::min(now, kLatestClock);
}

// A moment as a file brings it: kept as written, in the tree and in the
// file this process writes, whether this process trusts it or not (another
// program, whose clock is far from this one's, may). A negative one is damage.
int64_t ReadMoment(int64_t stamp) {
    if (stamp < 0) throw Damaged("negative moment");
    return stamp;
}

// Nanoseconds since 1970, later than every stamp this process made or saw.
int64_t NextStamp() {
    const int64_t now = WallNanoseconds();
    int64_t last = LastStamp().load();
    int64_t next = 0;
    do {
        next = std::max(now, last + 1);
    } while (!LastStamp().compare_exchange_weak(last, next));
    return next;
}

std::function<void()>& MergedHook() {
    static std::function<void()> hook;
    return hook;
}

class SystemLockClock : public Store::LockClock {
public:
    std::chrono::steady_clock::time_point Now() override { return std::chrono::steady_clock::now(); }
    void Sleep(std::chrono::milliseconds duration) override { std::this_thread::sleep_for(duration); }
};

Store::LockClock*& InjectedLockClock() {
    static Store::LockClock* clock = nullptr;
    return clock;
}

Store::LockClock& CurrentLockClock() {
    static SystemLockClock system;
    Store::LockClock* injected = InjectedLockClock();
    return injected ? *injected : system;
}

// Names compare without regard to case: deletions are remembered under the
// folded path ("a\b") and, for a value, the folded path, a line feed and
// the folded name.
QString FoldedPath(const QString& path) {
    QStringList parts = SplitPath(path);
    for (QString& part : parts) part = part.toCaseFolded();
    return parts.join(QLatin1Char('\\'));
}

QString ValueTombKey(const QString& foldedPath, const QString& name) {
    return foldedPath + QLatin1Char('\n') + name.toCaseFolded();
}

uint32_t Fnv32(uint32_t hash, std::string_view bytes) {
    for (char c : bytes) {
        hash ^= static_cast<uint8_t>(c);
        hash *= 16777619u;
    }
    return hash;
}

// ---- little-endian pieces of the stamp records and the pending files

void Put32(QByteArray& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void Put64(QByteArray& out, int64_t v) {
    const auto u = static_cast<uint64_t>(v);
    for (int i = 0; i < 8; ++i) out.append(static_cast<char>((u >> (8 * i)) & 0xFF));
}
void PutPiece(QByteArray& out, const QByteArray& piece) {
    Put32(out, static_cast<uint32_t>(piece.size()));
    out.append(piece);
}

// Reads such pieces; any shortfall raises Damaged.
class PieceReader {
public:
    explicit PieceReader(std::string_view bytes) : bytes_(bytes) {}
    bool AtEnd() const { return pos_ == bytes_.size(); }
    uint8_t U8() {
        Need(1);
        return static_cast<uint8_t>(bytes_[pos_++]);
    }
    uint32_t U32() {
        Need(4);
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(bytes_[pos_ + i])) << (8 * i);
        pos_ += 4;
        return v;
    }
    int64_t I64() {
        Need(8);
        uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(static_cast<uint8_t>(bytes_[pos_ + i])) << (8 * i);
        pos_ += 8;
        return static_cast<int64_t>(v);
    }
    QByteArray Piece() {
        const uint32_t n = U32();
        Need(n);
        QByteArray piece(bytes_.data() + pos_, static_cast<qsizetype>(n));
        pos_ += n;
        return piece;
    }
    QString Text() {
        const QByteArray piece = Piece();
        if (!IsValidUtf8(ViewOf(piece))) throw Damaged("invalid UTF-8");
        return QString::fromUtf8(piece);
    }

private:
    void Need(size_t n) const {
        if (n > bytes_.size() - pos_) throw Damaged("truncated record");
    }
    std::string_view bytes_;
    size_t pos_ = 0;
};

// A pending file: the changes of a process that found the lock held, kept
// beside the store until a process that has the lock merges them.
//   8 bytes "ZRPEND01", u32 payload length, u32 CRC-32 of the payload
//   payload: u32 count, changes: u8 kind, i64 stamp, path, name, u8 type, data
constexpr char kPendingMagic[8] = {'Z', 'R', 'P', 'E', 'N', 'D', '0', '1'};

QByteArray EncodePending(const std::vector<Change>& changes) {
    QByteArray payload;
    Put32(payload, static_cast<uint32_t>(changes.size()));
    for (const Change& change : changes) {
        payload.append(static_cast<char>(change.kind));
        Put64(payload, change.stamp);
        PutPiece(payload, change.path.toUtf8());
        PutPiece(payload, change.name.toUtf8());
        payload.append(static_cast<char>(change.value.type));
        if (change.value.type == ValueType::Integer) {
            QByteArray integer;
            Put32(integer, static_cast<uint32_t>(change.value.integer));
            PutPiece(payload, integer);
        } else {
            PutPiece(payload, change.value.type == ValueType::String ? change.value.text.toUtf8() : change.value.binary);
        }
    }
    QByteArray file(kPendingMagic, sizeof kPendingMagic);
    Put32(file, static_cast<uint32_t>(payload.size()));
    Put32(file, Crc32(payload.constData(), payload.size()));
    return file + payload;
}

std::vector<Change> DecodePending(const QByteArray& file) {
    if (file.size() < kHeaderSize || !file.startsWith(QByteArray::fromRawData(kPendingMagic, sizeof kPendingMagic)))
        throw Damaged("not a pending changes file");
    PieceReader header(std::string_view(file.constData() + 8, 8));
    const uint32_t length = header.U32();
    const uint32_t crc = header.U32();
    if (length != file.size() - kHeaderSize || Crc32(file.constData() + kHeaderSize, length) != crc)
        throw Damaged("damaged pending changes file");
    PieceReader in(std::string_view(file.constData() + kHeaderSize, length));
    const uint32_t count = in.U32();
    std::vector<Change> changes;
    for (uint32_t i = 0; i < count; ++i) {
        Change change{};
        const uint8_t kind = in.U8();
        if (kind > uint8_t(Change::Kind::DeleteValue)) throw Damaged("unknown change");
        change.kind = static_cast<Change::Kind>(kind);
        change.stamp = ReadMoment(in.I64());
        change.path = in.Text();
        change.name = in.Text();
        const uint8_t type = in.U8();
        if (type < uint8_t(ValueType::String) || type > uint8_t(ValueType::Binary)) throw Damaged("unknown value type");
        change.value.type = static_cast<ValueType>(type);
        const QByteArray data = in.Piece();
        if (change.value.type == ValueType::Integer) {
            if (data.size() != 4) throw Damaged("integer value of wrong size");
            change.value.integer = static_cast<int32_t>(PieceReader(ViewOf(data)).U32());
        } else if (change.value.type == ValueType::String) {
            if (!IsValidUtf8(ViewOf(data))) throw Damaged("invalid UTF-8");
            change.value.text = QString::fromUtf8(data);
        } else {
            change.value.binary = data;
        }
        changes.push_back(std::move(change));
    }
    if (!in.AtEnd()) throw Damaged("bytes after the changes");
    return changes;
}

}  // namespace

struct Store::Data {
    QString filePath;
    QByteArray encodedPath;
    QByteArray bytes;  // the names and data the tree refers to
    qint64 garbage = 0;
    Key root;
    std::optional<LoadProblem> problem;
    bool persistent = true;
    int updateDepth = 0;
    std::vector<Change> unwritten;  // this process's changes not in the file yet
    FileState known;                // the file as last read or written
    int lockFd = -1;
    int lockDepth = 0;
    bool lockStuck = false;  // the last wait for the lock ran out
    QPointer<QTimer> retry;  // tries the unwritten changes again
    bool ending = false;     // the store ends: no timer any more
    bool unendedUpdate = false;           // changes wait for the moment of their update's end
    int64_t latestMade = 0;               // the latest moment this store gave a change
    QHash<QString, int64_t> deletedValues;  // ValueTombKey -> when
    QHash<QString, int64_t> deletedKeys;    // folded path -> when
    QString folderPath;
    QByteArray encodedFolder;
    FileState knownFolder;      // the folder as last listed
    int64_t folderListedAt = 0;  // when (nanoseconds since 1970)
    QStringList mergedPending;  // pending files read: their changes are in the tree, or they cannot be read
    QString ownPending;         // this process's latest pending file

    std::string_view View(Span s) const { return ViewOf(bytes, s); }

    Span Append(const QByteArray& piece) {
        if (bytes.size() + piece.size() > std::numeric_limits<uint32_t>::max()) Compact();
        if (bytes.size() + piece.size() > std::numeric_limits<uint32_t>::max())
            throw StoreError("the settings store cannot hold more data");
        const Span span{static_cast<uint32_t>(bytes.size()), static_cast<uint32_t>(piece.size())};
        bytes.append(piece);
        return span;
    }

    // Copies what the tree refers to into a new block.
    void Compact() {
        QByteArray fresh;
        const auto keep = [&](Span& s) {
            const qsizetype at = fresh.size();
            fresh.append(bytes.constData() + s.offset, s.length);
            s.offset = static_cast<uint32_t>(at);
        };
        const auto walk = [&](auto&& self, Key& key) -> void {
            keep(key.name);
            for (Entry& e : key.values) {
                keep(e.name);
                keep(e.data);
            }
            for (Key& sub : key.subKeys) self(self, sub);
        };
        walk(walk, root);
        bytes = std::move(fresh);
        garbage = 0;
    }

    static qint64 BytesOf(const Key& key) {
        qint64 n = key.name.length;
        for (const Entry& e : key.values) n += qint64{e.name.length} + e.data.length;
        for (const Key& sub : key.subKeys) n += BytesOf(sub);
        return n;
    }

    // ---- finding keys and values

    Key* FindSub(Key& parent, const QString& name) {
        const QByteArray utf8 = name.toUtf8();
        const std::optional<size_t> i =
            LookUp(parent.keySlots, parent.subKeys.size(), ViewOf(utf8), KeyNameAt(bytes, parent));
        return i ? &parent.subKeys[*i] : nullptr;
    }

    Key* Find(const QString& path) {
        Key* key = &root;
        for (const QString& part : SplitPath(path)) {
            key = FindSub(*key, part);
            if (!key) return nullptr;
        }
        return key;
    }

    Key* FindOrCreate(const QString& path) {
        Key* key = &root;
        for (const QString& part : SplitPath(path)) {
            Key* sub = FindSub(*key, part);
            if (!sub) {
                Key created;
                created.name = Append(part.toUtf8());
                key->subKeys.push_back(std::move(created));
                IndexAdded(key->keySlots, key->subKeys.size(), KeyNameAt(bytes, *key));
                sub = &key->subKeys.back();
            }
            key = sub;
        }
        return key;
    }

    std::optional<size_t> FindValue(const Key& key, const QString& name) const {
        const QByteArray utf8 = name.toUtf8();
        return LookUp(key.valueSlots, key.values.size(), ViewOf(utf8), ValueNameAt(bytes, key));
    }

    // ---- the file

    void Load(bool keepCurrentOnDamage) {
        QFile file(filePath);
        if (!file.exists()) {
            root = Key();
            bytes.clear();
            garbage = 0;
            deletedValues.clear();
            deletedKeys.clear();
            known = StateOf(encodedPath);
            return;
        }
        QString reason;
        if (!file.open(QIODevice::ReadOnly)) {
            reason = QStringLiteral("cannot be opened: ") + file.errorString();
        } else if (file.size() > kMaxFileSize) {
            reason = QStringLiteral("larger than a settings store can be");
        } else {
            // The state before reading: a change during the read shows up as
            // a difference at the next look.
            const FileState state = StateOf(encodedPath);
            QByteArray read = file.readAll();
            file.close();
            try {
                root = Parse(read);
                bytes = std::move(read);
                garbage = 0;
                TakeStamps();
                known = state;
                return;
            } catch (const std::exception& e) {
                reason = QString::fromUtf8(e.what());
            }
        }
        // Keep the unreadable file for the user. At start the store begins
        // with defaults; a file damaged later keeps what this process holds.
        if (!keepCurrentOnDamage) {
            root = Key();
            bytes.clear();
            garbage = 0;
            deletedValues.clear();
            deletedKeys.clear();
        }
        LoadProblem p{filePath, QString(), reason};
        const QString aside = UniqueAsideName(filePath);
        if (QFile::rename(filePath, aside)) {
            p.movedTo = aside;
        } else {
            persistent = false;
        }
        problem = p;
        known = StateOf(encodedPath);
    }

    // ---- the lock file beside the store (hidden: ".<name>.lock")

    // Counted; true when this process holds the lock file now (or where no
    // lock file can be made: the change goes on without it). Waits for
    // another holder only while the last wait did not run out.
    bool TakeFileLock() {
        ++lockDepth;
        if (lockFd >= 0 || !persistent) return true;
        const QFileInfo info(filePath);
        QDir().mkpath(info.absolutePath());
        const QByteArray lockPath = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".lock"));
        const int fd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) return true;
        LockClock& clock = CurrentLockClock();
        const auto giveUp = clock.Now() + (lockStuck ? std::chrono::milliseconds(0) : LockPatience());
        while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            if ((errno != EWOULDBLOCK && errno != EINTR) || clock.Now() >= giveUp) {
                ::close(fd);
                lockStuck = errno == EWOULDBLOCK || errno == EINTR;
                return !lockStuck;
            }
            clock.Sleep(kLockRetry);
        }
        lockFd = fd;
        lockStuck = false;
        return true;
    }

    void ReleaseFileLock() {
        if (lockDepth == 0 || --lockDepth > 0) return;
        if (lockFd >= 0) ::close(lockFd);
        lockFd = -1;
    }

    // The lock file taken for one write of the file.
    class FileLockScope {
    public:
        explicit FileLockScope(Data& data) : data_(data), held_(data.TakeFileLock()) {}
        ~FileLockScope() { data_.ReleaseFileLock(); }
        FileLockScope(const FileLockScope&) = delete;
        FileLockScope& operator=(const FileLockScope&) = delete;
        bool Held() const { return held_; }

    private:
        Data& data_;
        bool held_;
    };

    // The file as another process left it, with the pending changes of
    // every process and this one's unwritten changes made on it. listPending:
    // the folder is listed for pending files even where it looks unchanged.
    void RefreshIfChangedOutside(bool listPending = false) {
        if (!persistent) return;
        const FileState now = StateOf(encodedPath);
        const FileState folder = StateOf(encodedFolder);
        const bool fileChanged = now != known;
        const bool folderChanged = folder != knownFolder || folderListedAt - knownFolder.modified < kCoarseFolderTime;
        if (!fileChanged && !folderChanged && !listPending) return;
        const bool reload = fileChanged && now.exists;
        if (reload) {
            Load(true);
        } else if (fileChanged) {  // deleted outside: keep what we have, it is written again
            known = now;
        }
        knownFolder = folder;
        folderListedAt = SystemNanoseconds();
        MergePending();
        if (reload)
            for (const Change& change : unwritten) Apply(change);
    }

    // The system's clock, which file times come from.
    static int64_t SystemNanoseconds() {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    }

    // ---- pending files beside the store (hidden: ".<name>.pending-<pid>-<stamp>.changes")

    QString PendingPrefix() const { return QStringLiteral(".") + QFileInfo(filePath).fileName() + QStringLiteral(".pending-"); }

    // Makes the changes of every pending file on the tree (each only where
    // it is the later one) and notes the files for the next write: those it
    // merged, and those it cannot read, which change nothing and would
    // otherwise stay for ever.
    void MergePending() {
        mergedPending.clear();
        const QStringList names = QDir(folderPath).entryList({PendingPrefix() + QStringLiteral("*.changes")},
                                                             QDir::Files | QDir::Hidden | QDir::System);
        for (const QString& name : names) {
            QFile file(folderPath + QLatin1Char('/') + name);
            if (!file.open(QIODevice::ReadOnly)) continue;  // merged and removed meanwhile
            try {
                if (file.size() > kMaxFileSize) throw Damaged("larger than a settings store can be");
                for (const Change& change : DecodePending(file.readAll())) {
                    SeeStamp(Trusted(change.stamp));
                    Apply(change);
                }
            } catch (const Damaged&) {
                // Unreadable: passed over, and removed with the merged ones.
            }
            mergedPending << name;
        }
    }

    // Keeps this process's unwritten changes beside the file, where every
    // process reads them and the next one that has the lock merges them.
    // Each time in a new file, which replaces this process's last: a process
    // that merges and removes a file never removes changes it did not read.
    void WritePending() {
        std::vector<Change> kept;
        std::copy_if(unwritten.begin(), unwritten.end(), std::back_inserter(kept),
                     [](const Change& change) { return change.kind != Change::Kind::ForgetValue; });
        if (kept.empty() || !persistent) return;
        const QString name = PendingPrefix() + QString::number(::getpid()) + QLatin1Char('-') +
                             QString::number(NextStamp()) + QStringLiteral(".changes");
        QSaveFile file(folderPath + QLatin1Char('/') + name);
        file.setDirectWriteFallback(false);
        const QByteArray out = EncodePending(kept);
        if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size() || !file.commit()) return;  // kept in memory
        if (!ownPending.isEmpty()) QFile::remove(folderPath + QLatin1Char('/') + ownPending);
        ownPending = name;
    }

    void RemoveMergedPending() {
        if (const std::function<void()> hook = MergedHook()) hook();  // a copy: the hook may set another
        for (const QString& name : mergedPending) QFile::remove(folderPath + QLatin1Char('/') + name);
        mergedPending.clear();
        ownPending.clear();
    }

    // ---- moments

    // The moment a change made now gets (NextStamp), noted as one this
    // store made.
    int64_t MakeStamp() {
        const int64_t stamp = NextStamp();
        latestMade = std::max(latestMade, stamp);
        return stamp;
    }

    // A moment as this process weighs it when it decides which of two
    // changes is the later (0: before moments were kept). One more than a
    // year after its clock, and later than every moment this store made,
    // comes from a damaged or foreign file, or a clock far off: that change
    // counts as made before moments were kept, so that it holds back no
    // change made after it. (Taken as a year ahead instead, it would be
    // taken later at every reading, and win over the changes made
    // meanwhile.) A change of an update that has not ended is later than any.
    int64_t Trusted(int64_t stamp) const {
        if (stamp == kUpdateUnended) return std::numeric_limits<int64_t>::max();
        return stamp <= std::max(WallNanoseconds() + kMomentsAhead, latestMade) ? stamp : 0;
    }

    // The changes of an update that ended get the moment of its end.
    void EndStamps() {
        if (!unendedUpdate) return;
        unendedUpdate = false;
        const int64_t stamp = MakeStamp();
        const auto walk = [stamp](auto&& self, Key& key) -> void {
            for (Entry& e : key.values)
                if (e.stamp == kUpdateUnended) e.stamp = stamp;
            for (Key& sub : key.subKeys) self(self, sub);
        };
        walk(walk, root);
        for (int64_t& when : deletedValues)
            if (when == kUpdateUnended) when = stamp;
        for (int64_t& when : deletedKeys)
            if (when == kUpdateUnended) when = stamp;
        for (Change& change : unwritten)
            if (change.stamp == kUpdateUnended) change.stamp = stamp;
    }

    // The entry has the value (a change made again).
    bool Holds(const Entry& entry, const Value& value) const {
        if (entry.type != value.type) return false;
        if (value.type == ValueType::Integer) return entry.integer == value.integer;
        const QByteArray data = value.type == ValueType::String ? value.text.toUtf8() : value.binary;
        return View(entry.data) == ViewOf(data);
    }

    // When the value, its key or a parent key was deleted last, as this
    // process weighs it (0: never).
    int64_t DeletedAt(const QString& foldedPath, const QString& name) const {
        int64_t at = 0;
        for (qsizetype from = 0; !deletedKeys.isEmpty();) {
            const qsizetype separator = foldedPath.indexOf(QLatin1Char('\\'), from);
            at = std::max(at, Trusted(deletedKeys.value(separator < 0 ? foldedPath : foldedPath.left(separator), 0)));
            if (separator < 0) break;
            from = separator + 1;
        }
        if (!deletedValues.isEmpty()) at = std::max(at, Trusted(deletedValues.value(ValueTombKey(foldedPath, name), 0)));
        return at;
    }

    // One moment is kept for each deletion: the later as this process
    // weighs them, as it was written.
    void NoteDeletion(QHash<QString, int64_t>& deletions, const QString& key, int64_t stamp) const {
        int64_t& when = deletions[key];
        if (std::pair(Trusted(stamp), stamp) > std::pair(Trusted(when), when)) when = stamp;
    }

    static uint32_t NamesHash(const QByteArray& bytes, const Key& key) {
        uint32_t hash = 2166136261u;
        for (const Entry& e : key.values) hash = Fnv32(Fnv32(hash, ViewOf(bytes, e.name)), std::string_view("", 1));
        return hash;
    }

    // Takes the root's stamps key out of the tree read and puts its moments
    // on the values. The records of a key that another version of the
    // program changed (its names differ) are left out: its values count as
    // written before stamps were kept.
    void TakeStamps() {
        deletedValues.clear();
        deletedKeys.clear();
        const auto found = std::find_if(root.subKeys.begin(), root.subKeys.end(),
                                        [this](const Key& k) { return View(k.name) == std::string_view(kStampsKey); });
        if (found == root.subKeys.end()) return;
        const Key stamps = std::move(*found);
        garbage += BytesOf(stamps);
        root.subKeys.erase(found);
        RebuildIndex(root.keySlots, root.subKeys.size(), KeyNameAt(bytes, root));
        for (const Entry& record : stamps.values) {
            if (record.type != ValueType::Binary) continue;
            const std::string_view path = View(record.name);
            try {
                TakeStampRecord(QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size())), View(record.data));
            } catch (const Damaged&) {
                // A damaged record: its values count as written before stamps were kept.
            }
        }
    }

    // The whole record is read before any of it is taken: a damaged one
    // changes nothing. The moments stay as written; those this process
    // trusts move its next moments past them.
    void TakeStampRecord(const QString& foldedPath, std::string_view data) {
        PieceReader in(data);
        const uint32_t count = in.U32();
        const uint32_t hash = in.U32();
        std::vector<std::pair<int64_t, uint32_t>> runs;
        uint64_t covered = 0;
        for (uint32_t n = in.U32(); n > 0; --n) {
            const int64_t stamp = ReadMoment(in.I64());
            const uint32_t length = in.U32();
            runs.emplace_back(stamp, length);
            covered += length;
        }
        std::vector<std::pair<QString, int64_t>> deletions;
        for (uint32_t n = in.U32(); n > 0; --n) {
            const QString name = in.Text();
            deletions.emplace_back(name, ReadMoment(in.I64()));
        }
        const int64_t keyDeleted = ReadMoment(in.I64());
        Key* key = Find(foldedPath);
        if (key && key->values.size() == count && covered == count && NamesHash(bytes, *key) == hash) {
            size_t at = 0;
            for (const auto& [stamp, length] : runs) {
                SeeStamp(Trusted(stamp));
                for (uint32_t i = 0; i < length; ++i) key->values[at++].stamp = stamp;
            }
        }
        for (const auto& [name, stamp] : deletions) {
            SeeStamp(Trusted(stamp));
            NoteDeletion(deletedValues, foldedPath + QLatin1Char('\n') + name, stamp);
        }
        if (keyDeleted > 0) {
            SeeStamp(Trusted(keyDeleted));
            NoteDeletion(deletedKeys, foldedPath, keyDeleted);
        }
    }

    // The bytes of the stamps key for the file; empty when nothing has a moment.
    QByteArray StampsKey() const {
        struct Record {
            QByteArray runs;  // count, hash, runs
            QByteArray deletions;
            uint32_t deletionCount = 0;
            int64_t keyDeleted = 0;
        };
        QHash<QString, Record> records;
        const auto walk = [&](auto&& self, const Key& key, const QString& path) -> void {
            if (std::any_of(key.values.begin(), key.values.end(), [](const Entry& e) { return e.stamp != 0; })) {
                QByteArray runs;
                uint32_t runCount = 0;
                for (size_t i = 0; i < key.values.size();) {
                    size_t end = i + 1;
                    while (end < key.values.size() && key.values[end].stamp == key.values[i].stamp) ++end;
                    Put64(runs, key.values[i].stamp);
                    Put32(runs, static_cast<uint32_t>(end - i));
                    ++runCount;
                    i = end;
                }
                QByteArray head;
                Put32(head, static_cast<uint32_t>(key.values.size()));
                Put32(head, NamesHash(bytes, key));
                Put32(head, runCount);
                records[path].runs = head + runs;
            }
            for (const Key& sub : key.subKeys) {
                const std::string_view name = View(sub.name);
                const QString folded = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())).toCaseFolded();
                self(self, sub, path.isEmpty() ? folded : path + QLatin1Char('\\') + folded);
            }
        };
        walk(walk, root, QString());
        for (auto it = deletedValues.cbegin(); it != deletedValues.cend(); ++it) {
            const qsizetype split = it.key().indexOf(QLatin1Char('\n'));
            Record& record = records[it.key().left(split)];
            PutPiece(record.deletions, it.key().mid(split + 1).toUtf8());
            Put64(record.deletions, it.value());
            ++record.deletionCount;
        }
        for (auto it = deletedKeys.cbegin(); it != deletedKeys.cend(); ++it) records[it.key()].keyDeleted = it.value();
        // A key of that name made through a path keeps its place; the moments are not kept then.
        if (records.isEmpty() || LookUp(root.keySlots, root.subKeys.size(), std::string_view(kStampsKey), KeyNameAt(bytes, root))) return {};
        QByteArray out;
        PutPiece(out, QByteArray(kStampsKey));
        Put32(out, static_cast<uint32_t>(records.size()));
        for (auto it = records.cbegin(); it != records.cend(); ++it) {
            QByteArray data = it.value().runs;
            if (data.isEmpty()) {
                Put32(data, 0);
                Put32(data, 2166136261u);
                Put32(data, 0);
            }
            Put32(data, it.value().deletionCount);
            data += it.value().deletions;
            Put64(data, it.value().keyDeleted);
            PutPiece(out, it.key().toUtf8());
            out.append(static_cast<char>(ValueType::Binary));
            PutPiece(out, data);
        }
        Put32(out, 0);  // no sub-keys
        return out;
    }

    // By the moments as written: one this process does not trust stays for
    // the programs that do.
    void ForgetOldDeletions() {
        const int64_t before = WallNanoseconds() - kDeletionsKept;
        for (QHash<QString, int64_t>* deletions : {&deletedValues, &deletedKeys})
            deletions->removeIf([before](const QHash<QString, int64_t>::iterator it) {
                return it.value() != kUpdateUnended && it.value() < before;
            });
    }

    // ---- changes

    // Makes the change where it is later than what the tree holds; false
    // when it changed nothing.
    bool Apply(const Change& change) {
        switch (change.kind) {
        case Change::Kind::CreateKey: return CreateKey(change.path);
        case Change::Kind::DeleteKey: return DeleteKey(change.path, change.stamp);
        case Change::Kind::WriteValue: return WriteValue(change.path, change.name, change.value, change.stamp);
        case Change::Kind::DeleteValue: return DeleteValue(change.path, change.name, change.stamp);
        case Change::Kind::ForgetValue: return ForgetValue(change.path, change.name, change.value);
        }
        return false;
    }

    bool CreateKey(const QString& path) {
        if (Find(path)) return false;
        FindOrCreate(path);
        return true;
    }

    // The sub-tree goes, but for values written after the deletion.
    bool DeleteKey(const QString& path, int64_t stamp) {
        QStringList parts = SplitPath(path);
        if (parts.isEmpty()) return false;  // the root itself is never deleted
        NoteDeletion(deletedKeys, FoldedPath(path), stamp);
        const QString last = parts.takeLast();
        Key* parent = Find(parts.join(QLatin1Char('\\')));
        if (!parent) return false;
        const QByteArray utf8 = last.toUtf8();
        const std::optional<size_t> i =
            LookUp(parent->keySlots, parent->subKeys.size(), ViewOf(utf8), KeyNameAt(bytes, *parent));
        if (!i) return false;
        if (DropOlder(parent->subKeys[*i], Trusted(stamp))) {
            garbage += BytesOf(parent->subKeys[*i]);
            parent->subKeys.erase(parent->subKeys.begin() + static_cast<std::ptrdiff_t>(*i));
            RebuildIndex(parent->keySlots, parent->subKeys.size(), KeyNameAt(bytes, *parent));
        }
        return true;
    }

    // Drops the values written no later than deleted (moments as this
    // process weighs them), and the sub-keys left empty; true when the key
    // is left empty.
    bool DropOlder(Key& key, int64_t deleted) {
        const size_t values = key.values.size();
        std::erase_if(key.values, [&](const Entry& e) {
            if (Trusted(e.stamp) > deleted) return false;
            garbage += qint64{e.name.length} + e.data.length;
            return true;
        });
        if (key.values.size() != values) RebuildIndex(key.valueSlots, key.values.size(), ValueNameAt(bytes, key));
        const size_t subKeys = key.subKeys.size();
        std::erase_if(key.subKeys, [&](Key& sub) {
            if (!DropOlder(sub, deleted)) return false;
            garbage += BytesOf(sub);
            return true;
        });
        if (key.subKeys.size() != subKeys) RebuildIndex(key.keySlots, key.subKeys.size(), KeyNameAt(bytes, key));
        return key.values.empty() && key.subKeys.empty();
    }

    bool WriteValue(const QString& path, const QString& name, const Value& value, int64_t stamp) {
        if (!deletedKeys.isEmpty() || !deletedValues.isEmpty()) {
            const QString folded = FoldedPath(path);
            if (DeletedAt(folded, name) > Trusted(stamp)) return false;  // deleted later
            deletedValues.remove(ValueTombKey(folded, name));
        }
        Key* key = FindOrCreate(path);
        const std::optional<size_t> existing = FindValue(*key, name);
        if (existing && Trusted(key->values[*existing].stamp) > Trusted(stamp)) return false;  // written later
        if (existing && key->values[*existing].stamp == stamp && Holds(key->values[*existing], value)) return false;
        Entry entry;
        entry.type = value.type;
        entry.stamp = stamp;
        if (value.type == ValueType::Integer) {
            entry.integer = value.integer;
        } else {
            entry.data = Append(value.type == ValueType::String ? value.text.toUtf8() : value.binary);
        }
        if (existing) {
            Entry& old = key->values[*existing];
            garbage += old.data.length;
            entry.name = old.name;  // overwriting keeps the name and the place
            old = entry;
        } else {
            entry.name = Append(name.toUtf8());
            key->values.push_back(entry);
            IndexAdded(key->valueSlots, key->values.size(), ValueNameAt(bytes, *key));
        }
        return true;
    }

    bool DeleteValue(const QString& path, const QString& name, int64_t stamp) {
        Key* key = Find(path);
        const std::optional<size_t> i = key ? FindValue(*key, name) : std::nullopt;
        if (i && Trusted(key->values[*i].stamp) > Trusted(stamp)) return false;  // written later
        NoteDeletion(deletedValues, ValueTombKey(FoldedPath(path), name), stamp);
        if (!i) return false;
        RemoveValue(*key, *i);
        return true;
    }

    bool ForgetValue(const QString& path, const QString& name, const Value& value) {
        Key* key = Find(path);
        const std::optional<size_t> i = key ? FindValue(*key, name) : std::nullopt;
        if (!i || !Holds(key->values[*i], value)) return false;
        RemoveValue(*key, *i);
        return true;
    }

    void RemoveValue(Key& key, size_t i) {
        garbage += qint64{key.values[i].name.length} + key.values[i].data.length;
        key.values.erase(key.values.begin() + static_cast<std::ptrdiff_t>(i));
        RebuildIndex(key.valueSlots, key.values.size(), ValueNameAt(bytes, key));
    }

    // Makes the change on what the file holds now and writes it, or keeps
    // it for the end of the update; false when it changed nothing.
    bool Make(Change change) {
        RefreshIfChangedOutside();
        const bool inUpdate = updateDepth > 0 && lockDepth == 0;
        change.stamp = inUpdate ? kUpdateUnended : MakeStamp();
        unendedUpdate = unendedUpdate || inUpdate;
        if (!Apply(change)) return false;
        if (persistent) unwritten.push_back(std::move(change));
        if (garbage > kGarbageSlack && 2 * garbage > bytes.size()) Compact();
        if (updateDepth == 0) WriteUnwritten();
        return true;
    }

    // Writes this process's unwritten changes, and the pending ones of
    // every process, over a fresh read of the file, with the lock file held.
    // Where another process holds it (past the one wait), they are kept
    // beside the file and tried again (by a timer, at the next write, at the
    // end); false then.
    bool WriteUnwritten() {
        if (unwritten.empty()) return true;
        const FileLockScope lock(*this);
        if (!lock.Held()) {
            WritePending();
            ScheduleRetry();
            return false;
        }
        RefreshIfChangedOutside(true);
        Save();
        RemoveMergedPending();
        unwritten.clear();
        if (retry) retry->stop();
        return true;
    }

    void ScheduleRetry() {
        QCoreApplication* application = QCoreApplication::instance();
        if (ending || !application || QThread::currentThread() != application->thread()) return;
        if (!retry) {
            retry = new QTimer(application);  // goes with the application where the store outlives it
            retry->setInterval(kWriteRetry);
            QObject::connect(retry, &QTimer::timeout, [this] { RetryWrite(); });
        }
        retry->start();
    }

    void RetryWrite() {
        if (updateDepth > 0 || lockDepth > 0) return;  // written at its end
        try {
            WriteUnwritten();
        } catch (const StoreError&) {
            // The file cannot be written now: the changes stay and are tried again.
        }
    }

    // At the end the changes are written, or, where another process holds
    // the lock, kept beside the file for the next process that has it.
    void WriteUnwrittenAtEnd() {
        ending = true;
        delete retry.data();
        try {
            updateDepth = 0;
            EndStamps();
            WriteUnwritten();
        } catch (...) {
            // Nothing to tell anyone any more.
        }
        if (lockFd >= 0) ::close(lockFd);
    }

    QByteArray Serialize() const {
        Writer payload(bytes);
        payload.WriteKey(root, StampsKey());
        Writer file(bytes);
        file.out.reserve(payload.out.size() + kHeaderSize);
        file.out.append(kMagic, sizeof kMagic);
        file.U32(static_cast<uint32_t>(payload.out.size()));
        file.U32(Crc32(payload.out.constData(), payload.out.size()));
        file.out.append(payload.out);
        return file.out;
    }

    void Save() {
        if (!persistent) return;
        const QFileInfo info(filePath);
        if (!QDir().mkpath(info.absolutePath()))
            throw StoreError("cannot create the folder " + info.absolutePath().toStdString());
        QSaveFile file(filePath);
        file.setDirectWriteFallback(false);
        ForgetOldDeletions();
        const QByteArray out = Serialize();
        if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size() || !file.commit())
            throw StoreError(filePath.toStdString() + ": " + file.errorString().toStdString());
        known = StateOf(encodedPath);
    }
};

Store::Store(QString filePath) : data_(std::make_unique<Data>()) {
    data_->filePath = std::move(filePath);
    data_->encodedPath = QFile::encodeName(data_->filePath);
    data_->folderPath = QFileInfo(data_->filePath).absolutePath();
    data_->encodedFolder = QFile::encodeName(data_->folderPath);
    data_->Load(false);
    data_->RefreshIfChangedOutside(true);
}

Store::~Store() { data_->WriteUnwrittenAtEnd(); }

QString Store::DefaultFilePath() {
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/zorbit/registry.dat");
}

void Store::SetLockPatience(std::chrono::milliseconds patience) { LockPatience() = patience; }

void Store::SetLockClock(LockClock* clock) { InjectedLockClock() = clock; }

void Store::SetWallClock(WallClock* clock) { InjectedWallClock() = clock; }

void Store::SetMergedHook(std::function<void()> hook) { MergedHook() = std::move(hook); }

const QString& Store::FilePath() const { return data_->filePath; }
const std::optional<LoadProblem>& Store::Problem() const { return data_->problem; }
bool Store::Persistent() const { return data_->persistent; }
bool Store::HasUnwrittenChanges() const { return !data_->unwritten.empty(); }

QByteArray Store::Serialize() const { return data_->Serialize(); }

void Store::Validate(const QByteArray& bytes) { Parse(bytes); }

bool Store::KeyExists(const QString& path) const {
    data_->RefreshIfChangedOutside();
    return data_->Find(path) != nullptr;
}

void Store::CreateKey(const QString& path) { data_->Make({Change::Kind::CreateKey, path, {}, {}}); }

bool Store::DeleteKey(const QString& path) { return data_->Make({Change::Kind::DeleteKey, path, {}, {}}); }

std::optional<Value> Store::ReadValue(const QString& path, const QString& name) const {
    Data& d = *data_;
    d.RefreshIfChangedOutside();
    const Key* key = d.Find(path);
    if (!key) return std::nullopt;
    const std::optional<size_t> i = d.FindValue(*key, name);
    if (!i) return std::nullopt;
    const Entry& entry = key->values[*i];
    const std::string_view data = d.View(entry.data);
    Value value;
    value.type = entry.type;
    switch (entry.type) {
    case ValueType::String: value.text = QString::fromUtf8(data.data(), static_cast<qsizetype>(data.size())); break;
    case ValueType::Integer: value.integer = entry.integer; break;
    case ValueType::Binary: value.binary = QByteArray(data.data(), static_cast<qsizetype>(data.size())); break;
    }
    return value;
}

bool Store::ValueExists(const QString& path, const QString& name) const {
    data_->RefreshIfChangedOutside();
    const Key* key = data_->Find(path);
    return key && data_->FindValue(*key, name);
}

void Store::WriteValue(const QString& path, const QString& name, const Value& value) {
    data_->Make({Change::Kind::WriteValue, path, name, value});
}

void Store::WriteString(const QString& path, const QString& name, const QString& text) {
    Value v;
    v.type = ValueType::String;
    v.text = text;
    WriteValue(path, name, v);
}

void Store::WriteInteger(const QString& path, const QString& name, int32_t value) {
    Value v;
    v.type = ValueType::Integer;
    v.integer = value;
    WriteValue(path, name, v);
}

void Store::WriteBinary(const QString& path, const QString& name, const QByteArray& data) {
    Value v;
    v.type = ValueType::Binary;
    v.binary = data;
    WriteValue(path, name, v);
}

bool Store::DeleteValue(const QString& path, const QString& name) {
    return data_->Make({Change::Kind::DeleteValue, path, name, {}});
}

int64_t Store::ValueMoment(const QString& path, const QString& name) const {
    data_->RefreshIfChangedOutside();
    const Key* key = data_->Find(path);
    const std::optional<size_t> i = key ? data_->FindValue(*key, name) : std::nullopt;
    return i ? data_->Trusted(key->values[*i].stamp) : 0;
}

int64_t Store::NextMoment() {
    data_->RefreshIfChangedOutside();
    return data_->MakeStamp();
}

bool Store::ForgetValue(const QString& path, const QString& name, const Value& value) {
    return data_->Make({Change::Kind::ForgetValue, path, name, value});
}

QStringList Store::ValueNames(const QString& path) const {
    data_->RefreshIfChangedOutside();
    QStringList names;
    if (const Key* key = data_->Find(path)) {
        names.reserve(static_cast<qsizetype>(key->values.size()));
        for (const Entry& entry : key->values) {
            const std::string_view name = data_->View(entry.name);
            names << QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
        }
    }
    return names;
}

QStringList Store::SubKeyNames(const QString& path) const {
    data_->RefreshIfChangedOutside();
    QStringList names;
    if (const Key* key = data_->Find(path)) {
        names.reserve(static_cast<qsizetype>(key->subKeys.size()));
        for (const Key& sub : key->subKeys) {
            const std::string_view name = data_->View(sub.name);
            names << QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
        }
    }
    return names;
}

void Store::BeginUpdate() { ++data_->updateDepth; }

void Store::EndUpdate() {
    Data& d = *data_;
    if (d.updateDepth > 0 && --d.updateDepth == 0) {
        d.EndStamps();
        d.WriteUnwritten();
    }
}

bool Store::Lock() {
    Data& d = *data_;
    const bool held = d.TakeFileLock();
    d.RefreshIfChangedOutside();
    BeginUpdate();
    return held;
}

void Store::Unlock() {
    Data& d = *data_;
    if (d.lockDepth == 0) return;
    try {
        EndUpdate();
    } catch (...) {
        d.ReleaseFileLock();
        throw;
    }
    d.ReleaseFileLock();
}

}  // namespace registry
