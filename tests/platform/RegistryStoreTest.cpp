#include "platform/registry/RegistryStore.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtCore/QTimer>

#include <utility>

using registry::Store;
using registry::ValueType;

namespace {

class RegistryStoreTest : public ::testing::Test {
protected:
    QString Path() const { return dir_.path() + QStringLiteral("/sub/registry.dat"); }
    QByteArray FileBytes() const {
        QFile f(Path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void WriteFile(const QByteArray& bytes) const {
        QDir().mkpath(dir_.path() + QStringLiteral("/sub"));
        QFile f(Path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QStringList FilesInFolder() const { return QDir(dir_.path() + QStringLiteral("/sub")).entryList(QDir::Files); }

    QTemporaryDir dir_;
};

void AppendU32(QByteArray& bytes, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A store file around a payload, with the right length and checksum.
QByteArray StoreFile(const QByteArray& payload) {
    QByteArray bytes("ZRSTORE1");
    AppendU32(bytes, static_cast<uint32_t>(payload.size()));
    uint32_t crc = 0xFFFFFFFFu;
    for (char ch : payload) {
        crc ^= static_cast<uint8_t>(ch);
        for (int k = 0; k < 8; ++k) crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    AppendU32(bytes, crc ^ 0xFFFFFFFFu);
    return bytes + payload;
}

QByteArray Name(const char* name) {
    QByteArray bytes;
    AppendU32(bytes, static_cast<uint32_t>(qstrlen(name)));
    return bytes + name;
}

// A key with integer values and empty sub-keys of the given names.
QByteArray KeyPayload(const char* name, std::initializer_list<const char*> values,
                      std::initializer_list<const char*> subKeys) {
    QByteArray bytes = Name(name);
    AppendU32(bytes, static_cast<uint32_t>(values.size()));
    for (const char* value : values) {
        bytes += Name(value);
        bytes += '\2';
        AppendU32(bytes, 4);
        AppendU32(bytes, 7);
    }
    AppendU32(bytes, static_cast<uint32_t>(subKeys.size()));
    for (const char* sub : subKeys) bytes += KeyPayload(sub, {}, {});
    return bytes;
}

// A string value's text; "<none>" where there is none.
QString Text(const Store& store, const QString& path, const QString& name) {
    const std::optional<registry::Value> value = store.ReadValue(path, name);
    return value ? value->text : QStringLiteral("<none>");
}

// Writes wait a twentieth of a second for a lock another store holds.
struct ShortLockPatience {
    ShortLockPatience() { Store::SetLockPatience(std::chrono::milliseconds(50)); }
    ~ShortLockPatience() { Store::SetLockPatience(std::chrono::milliseconds(5000)); }
};

}  // namespace

TEST_F(RegistryStoreTest, TypedValuesInNestedKeysSurviveReopening) {
    {
        Store store(Path());
        EXPECT_FALSE(store.Problem());
        store.WriteString(QStringLiteral("Software\\A\\freedb\\Sites"), QStringLiteral("s"), QStringLiteral("Grüße Ł €"));
        store.WriteInteger(QStringLiteral("Software\\A"), QStringLiteral("i"), -42);
        store.WriteBinary(QStringLiteral("Software\\A"), QStringLiteral("b"), QByteArray("\0\1\2", 3));
        store.WriteString(QStringLiteral("Software\\A"), QString(), QStringLiteral("default value"));
    }
    Store store(Path());
    EXPECT_TRUE(store.KeyExists(QStringLiteral("software\\a\\FREEDB")));  // case-insensitive
    EXPECT_EQ(store.ReadValue(QStringLiteral("Software\\A\\freedb\\Sites"), QStringLiteral("S"))->text,
              QStringLiteral("Grüße Ł €"));
    const auto i = store.ReadValue(QStringLiteral("Software\\A"), QStringLiteral("i"));
    ASSERT_TRUE(i);
    EXPECT_EQ(i->type, ValueType::Integer);
    EXPECT_EQ(i->integer, -42);
    EXPECT_EQ(store.ReadValue(QStringLiteral("Software\\A"), QStringLiteral("b"))->binary, QByteArray("\0\1\2", 3));
    EXPECT_EQ(store.ReadValue(QStringLiteral("Software\\A"), QString())->text, QStringLiteral("default value"));
    EXPECT_FALSE(store.ReadValue(QStringLiteral("Software\\Missing"), QStringLiteral("i")));
    // No temporary file is left beside the store.
    EXPECT_EQ(FilesInFolder(), QStringList{QStringLiteral("registry.dat")});
}

TEST_F(RegistryStoreTest, ValueNamesKeepTheirWriteOrder) {
    Store store(Path());
    for (const char* name : {"zeta", "alpha", "mid"}) store.WriteString(QStringLiteral("K"), QString::fromLatin1(name), QStringLiteral("x"));
    store.WriteString(QStringLiteral("K"), QStringLiteral("ALPHA"), QStringLiteral("y"));  // overwrite keeps its place
    store.DeleteValue(QStringLiteral("K"), QStringLiteral("zeta"));
    store.WriteString(QStringLiteral("K"), QStringLiteral("zeta"), QStringLiteral("z"));  // re-added at the end
    const QStringList expected = {QStringLiteral("alpha"), QStringLiteral("mid"), QStringLiteral("zeta")};
    EXPECT_EQ(store.ValueNames(QStringLiteral("K")), expected);
    EXPECT_EQ(Store(Path()).ValueNames(QStringLiteral("k")), expected);
}

TEST_F(RegistryStoreTest, DeleteKeyRemovesTheWholeSubtree) {
    Store store(Path());
    store.WriteString(QStringLiteral("R\\A\\B\\C"), QStringLiteral("v"), QStringLiteral("1"));
    store.WriteString(QStringLiteral("R\\A"), QStringLiteral("v"), QStringLiteral("1"));
    store.WriteString(QStringLiteral("R\\Keep"), QStringLiteral("v"), QStringLiteral("1"));
    EXPECT_TRUE(store.DeleteKey(QStringLiteral("R\\a")));
    EXPECT_FALSE(store.DeleteKey(QStringLiteral("R\\A")));
    EXPECT_FALSE(store.KeyExists(QStringLiteral("R\\A\\B\\C")));
    EXPECT_EQ(store.SubKeyNames(QStringLiteral("R")), QStringList{QStringLiteral("Keep")});
    EXPECT_FALSE(Store(Path()).KeyExists(QStringLiteral("R\\A\\B")));
}

TEST_F(RegistryStoreTest, DamagedFilesAreSetAsideAndDefaultsUsed) {
    Store good(Path());
    good.WriteString(QStringLiteral("K"), QStringLiteral("v"), QStringLiteral("text"));
    const QByteArray valid = FileBytes();
    QByteArray flipped = valid;
    flipped[flipped.size() - 2] = static_cast<char>(flipped[flipped.size() - 2] ^ 0x40);
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"garbage", QByteArray("not a store at all")},
        {"empty", QByteArray()},
        {"truncated", valid.left(valid.size() - 3)},
        {"checksum", flipped},
        {"trailing bytes", valid + QByteArray("x")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& f : FilesInFolder()) QFile::remove(dir_.path() + QStringLiteral("/sub/") + f);
        WriteFile(c.bytes);
        Store store(Path());
        ASSERT_TRUE(store.Problem());
        EXPECT_FALSE(store.KeyExists(QStringLiteral("K")));
        ASSERT_FALSE(store.Problem()->movedTo.isEmpty());
        QFile aside(store.Problem()->movedTo);
        ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
        EXPECT_EQ(aside.readAll(), c.bytes);  // kept as it was
        store.WriteString(QStringLiteral("K"), QStringLiteral("new"), QStringLiteral("1"));
        EXPECT_EQ(FilesInFolder().size(), 2);  // the new store and the damaged one
        EXPECT_FALSE(Store(Path()).Problem());
    }
}

TEST_F(RegistryStoreTest, HostileCountsAndNestingAreRefused) {
    // A payload claiming 2^32-1 values, and one nesting keys 10000 deep.
    QByteArray manyValues(4, '\0');
    manyValues += QByteArray("\xff\xff\xff\xff", 4);
    EXPECT_THROW(Store::Validate(StoreFile(manyValues)), std::runtime_error);

    QByteArray deep;
    // Each key: name "k", no values, one sub-key.
    for (int i = 0; i < 10000; ++i) deep += QByteArray("\1\0\0\0k\0\0\0\0\1\0\0\0", 13);
    EXPECT_THROW(Store::Validate(StoreFile(deep)), std::runtime_error);
}

TEST_F(RegistryStoreTest, NamesEqualButForCaseAreRefused) {
    EXPECT_NO_THROW(Store::Validate(StoreFile(KeyPayload("", {"Name", "Other", "Straße"}, {"K", "L"}))));
    EXPECT_NO_THROW(Store::Validate(StoreFile(KeyPayload("", {"Strasse", "Straße"}, {}))));
    EXPECT_THROW(Store::Validate(StoreFile(KeyPayload("", {"Name", "Other", "NAME"}, {}))), std::runtime_error);
    EXPECT_THROW(Store::Validate(StoreFile(KeyPayload("", {"ÄRGER", "ärger"}, {}))), std::runtime_error);
    EXPECT_THROW(Store::Validate(StoreFile(KeyPayload("", {}, {"Key", "Mid", "kEY"}))), std::runtime_error);
    // Among many names too (found through the index while reading).
    EXPECT_THROW(Store::Validate(StoreFile(KeyPayload("", {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "E"}, {}))),
                 std::runtime_error);
    EXPECT_THROW(Store::Validate(StoreFile(KeyPayload("", {}, {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "J"}))),
                 std::runtime_error);
    EXPECT_NO_THROW(Store::Validate(StoreFile(KeyPayload("", {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}, {}))));
}

TEST_F(RegistryStoreTest, AFileTooLargeForAStoreIsSetAsideUnread) {
    WriteFile(QByteArray("ZRSTORE1"));
    ASSERT_TRUE(QFile::resize(Path(), qint64{65} << 20));
    Store store(Path());
    ASSERT_TRUE(store.Problem());
    EXPECT_TRUE(store.Problem()->reason.contains(QStringLiteral("larger"))) << store.Problem()->reason.toStdString();
    EXPECT_FALSE(store.Problem()->movedTo.isEmpty());
    EXPECT_EQ(QFileInfo(store.Problem()->movedTo).size(), qint64{65} << 20);
    EXPECT_TRUE(store.Persistent());
}

TEST_F(RegistryStoreTest, ChangesOfAnotherProcessAreKept) {
    Store first(Path());
    Store second(Path());
    first.WriteString(QStringLiteral("K"), QStringLiteral("fromFirst"), QStringLiteral("1"));
    second.WriteString(QStringLiteral("K"), QStringLiteral("fromSecond"), QStringLiteral("2"));
    const QStringList both = {QStringLiteral("fromFirst"), QStringLiteral("fromSecond")};
    EXPECT_EQ(Store(Path()).ValueNames(QStringLiteral("K")), both);
}

TEST_F(RegistryStoreTest, ReadsSeeTheLatestValuesOfAnotherInstance) {
    const QString k = QStringLiteral("Software\\K");
    Store first(Path());
    Store second(Path());
    first.WriteString(k, QStringLiteral("v"), QStringLiteral("1"));
    EXPECT_EQ(second.ReadValue(k, QStringLiteral("v"))->text, QStringLiteral("1"));
    // A value of the same size, written at once: the file is a new one.
    first.WriteString(k, QStringLiteral("v"), QStringLiteral("2"));
    EXPECT_EQ(second.ReadValue(k, QStringLiteral("v"))->text, QStringLiteral("2"));
    first.WriteString(k, QStringLiteral("w"), QStringLiteral("x"));
    EXPECT_EQ(second.ValueNames(k), (QStringList{QStringLiteral("v"), QStringLiteral("w")}));
    first.DeleteValue(k, QStringLiteral("v"));
    EXPECT_FALSE(second.ValueExists(k, QStringLiteral("v")));
    first.CreateKey(k + QStringLiteral("\\Sub"));
    EXPECT_TRUE(second.KeyExists(k + QStringLiteral("\\sub")));
    EXPECT_EQ(second.SubKeyNames(k), QStringList{QStringLiteral("Sub")});
    first.DeleteKey(k);
    EXPECT_FALSE(second.KeyExists(k));
    // Changes of the second, not yet written, lie on top of the first's file.
    second.BeginUpdate();
    second.WriteString(k, QStringLiteral("mine"), QStringLiteral("1"));
    second.WriteString(k, QStringLiteral("both"), QStringLiteral("second"));
    first.WriteString(k, QStringLiteral("theirs"), QStringLiteral("1"));
    first.WriteString(k, QStringLiteral("both"), QStringLiteral("first"));
    EXPECT_TRUE(second.ValueExists(k, QStringLiteral("theirs")));
    EXPECT_EQ(Text(second, k, QStringLiteral("both")), QStringLiteral("second"));
    EXPECT_FALSE(first.ValueExists(k, QStringLiteral("mine")));
    second.EndUpdate();
    EXPECT_TRUE(first.ValueExists(k, QStringLiteral("mine")));
}

// A batch (a dialog's place, the field list rewritten after erasing its
// section) ends with a write of its own changes over what the file holds
// then: values another process wrote meanwhile stay, each change of the
// batch (deletions too) is made on them, and the file is written once.
TEST_F(RegistryStoreTest, AnUpdateKeepsWhatAnotherProcessWroteMeanwhile) {
    Store first(Path());
    Store second(Path());
    first.WriteString(QStringLiteral("Felder"), QStringLiteral("0"), QStringLiteral("Alt"));
    first.WriteString(QStringLiteral("Felder"), QStringLiteral("1"), QStringLiteral("Alt"));
    first.WriteString(QStringLiteral("Form"), QStringLiteral("Left"), QStringLiteral("1"));
    second.BeginUpdate();
    second.DeleteKey(QStringLiteral("Felder"));
    second.WriteString(QStringLiteral("Felder"), QStringLiteral("0"), QStringLiteral("Neu"));
    second.WriteString(QStringLiteral("Form"), QStringLiteral("Left"), QStringLiteral("2"));
    second.DeleteValue(QStringLiteral("Form"), QStringLiteral("Left"));
    second.WriteString(QStringLiteral("Form"), QStringLiteral("Top"), QStringLiteral("3"));
    first.WriteString(QStringLiteral("RecentFiles"), QStringLiteral("File0"), QStringLiteral("/saved.qem"));
    first.WriteString(QStringLiteral("Form"), QStringLiteral("Width"), QStringLiteral("4"));
    const QByteArray before = FileBytes();
    second.EndUpdate();
    EXPECT_FALSE(second.HasUnwrittenChanges());
    EXPECT_NE(FileBytes(), before);
    const Store fresh(Path());
    EXPECT_EQ(Text(fresh, QStringLiteral("RecentFiles"), QStringLiteral("File0")), QStringLiteral("/saved.qem"));
    EXPECT_EQ(fresh.ValueNames(QStringLiteral("Felder")), QStringList{QStringLiteral("0")});
    EXPECT_EQ(Text(fresh, QStringLiteral("Felder"), QStringLiteral("0")), QStringLiteral("Neu"));
    EXPECT_EQ(fresh.ValueNames(QStringLiteral("Form")), (QStringList{QStringLiteral("Width"), QStringLiteral("Top")}));
}

// Another process hangs holding the lock: a batch waits once, keeps its
// values beside the file (every process reads them, none is written into
// the file without the lock), and writes them over what the holder wrote
// once it lets go, by the timer alone.
TEST_F(RegistryStoreTest, ChangesThatFindTheLockHeldAreWrittenWhenItIsFree) {
    const ShortLockPatience patience;
    Store holder(Path());
    Store waiting(Path());
    ASSERT_TRUE(holder.Lock());
    holder.WriteString(QStringLiteral("K"), QStringLiteral("holder"), QStringLiteral("1"));
    EXPECT_FALSE(waiting.Lock()) << "the lock of a process that holds it";
    waiting.Unlock();
    waiting.BeginUpdate();
    for (int i = 0; i < 5; ++i) waiting.WriteInteger(QStringLiteral("K"), QStringLiteral("v%1").arg(i), i);
    waiting.EndUpdate();
    waiting.DeleteValue(QStringLiteral("K"), QStringLiteral("v0"));
    EXPECT_TRUE(waiting.HasUnwrittenChanges());
    EXPECT_TRUE(waiting.ValueExists(QStringLiteral("K"), QStringLiteral("v4")));
    EXPECT_TRUE(Store(Path()).ValueExists(QStringLiteral("K"), QStringLiteral("v4")));
    EXPECT_FALSE(FileBytes().contains("v4")) << "written without the lock";
    holder.Unlock();
    for (int turn = 0; turn < 500 && waiting.HasUnwrittenChanges(); ++turn) {
        QCoreApplication::processEvents();
        QThread::msleep(20);
    }
    EXPECT_FALSE(waiting.HasUnwrittenChanges());
    EXPECT_EQ(Store(Path()).ValueNames(QStringLiteral("K")),
              (QStringList{QStringLiteral("holder"), QStringLiteral("v1"), QStringLiteral("v2"), QStringLiteral("v3"),
                           QStringLiteral("v4")}));
}

// A store that ends while another process still holds the lock keeps its
// changes beside the file, where every store reads them, leaves no timer
// behind to try again, and the holder merges them once it lets go.
TEST_F(RegistryStoreTest, AStoreEndingWhileTheLockIsHeldKeepsItsChangesForTheHolder) {
    const ShortLockPatience patience;
    const auto timers = [] { return QCoreApplication::instance()->findChildren<QTimer*>().size(); };
    const qsizetype timersBefore = timers();
    Store holder(Path());
    ASSERT_TRUE(holder.Lock());
    {
        Store ending(Path());
        ending.WriteString(QStringLiteral("K"), QStringLiteral("last"), QStringLiteral("1"));
        EXPECT_TRUE(ending.HasUnwrittenChanges());
    }
    EXPECT_EQ(timers(), timersBefore);
    EXPECT_TRUE(Store(Path()).ValueExists(QStringLiteral("K"), QStringLiteral("last")));
    EXPECT_FALSE(FileBytes().contains("last")) << "written without the lock";
    holder.WriteString(QStringLiteral("K"), QStringLiteral("holder"), QStringLiteral("1"));
    holder.Unlock();
    EXPECT_TRUE(FileBytes().contains("last"));
    EXPECT_EQ(QDir(dir_.path() + QStringLiteral("/sub")).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral(".registry.dat.lock"), QStringLiteral("registry.dat")}))
        << "merged changes are not left beside the file";
}

TEST_F(RegistryStoreTest, ManyNamesAreFoundWithoutRegardToCase) {
    Store store(Path());
    store.BeginUpdate();
    for (int i = 0; i < 200; ++i) {
        store.WriteInteger(QStringLiteral("Many"), QStringLiteral("Wert%1").arg(i), i);
        store.CreateKey(QStringLiteral("Many\\Schlüssel%1").arg(i));
    }
    store.WriteInteger(QStringLiteral("Many"), QStringLiteral("ÄRGER"), -1);
    store.EndUpdate();
    const auto findsAll = [](const Store& s) {
        EXPECT_EQ(s.ReadValue(QStringLiteral("many"), QStringLiteral("WERT123"))->integer, 123);
        EXPECT_EQ(s.ReadValue(QStringLiteral("MANY"), QStringLiteral("ärger"))->integer, -1);
        EXPECT_TRUE(s.KeyExists(QStringLiteral("Many\\SCHLÜSSEL199")));
        EXPECT_FALSE(s.ValueExists(QStringLiteral("Many"), QStringLiteral("Wert200")));
    };
    findsAll(store);
    findsAll(Store(Path()));  // as read from the file
    // Deleting keeps the order and the index of the rest.
    store.DeleteValue(QStringLiteral("Many"), QStringLiteral("wert0"));
    store.DeleteKey(QStringLiteral("Many\\schlüssel0"));
    store.WriteInteger(QStringLiteral("Many"), QStringLiteral("WERT5"), 55);  // overwrite keeps the place
    const QStringList names = store.ValueNames(QStringLiteral("Many"));
    ASSERT_EQ(names.size(), 200);
    EXPECT_EQ(names.front(), QStringLiteral("Wert1"));
    EXPECT_EQ(names[4], QStringLiteral("Wert5"));
    EXPECT_EQ(store.ReadValue(QStringLiteral("Many"), QStringLiteral("wert5"))->integer, 55);
    EXPECT_EQ(store.ReadValue(QStringLiteral("Many"), QStringLiteral("wert199"))->integer, 199);
    EXPECT_EQ(store.SubKeyNames(QStringLiteral("Many")).size(), 199);
    EXPECT_TRUE(store.KeyExists(QStringLiteral("many\\schlüssel1")));
}

TEST_F(RegistryStoreTest, UpdatesAreWrittenOnceAtTheEnd) {
    Store store(Path());
    store.BeginUpdate();
    store.WriteString(QStringLiteral("K"), QStringLiteral("a"), QStringLiteral("1"));
    EXPECT_FALSE(QFile::exists(Path()));
    store.WriteString(QStringLiteral("K"), QStringLiteral("b"), QStringLiteral("2"));
    store.EndUpdate();
    EXPECT_EQ(Store(Path()).ValueNames(QStringLiteral("K")).size(), 2);
}

namespace {

// Waits without sleeping and counts how long the stores waited.
class CountingLockClock : public Store::LockClock {
public:
    CountingLockClock() { Store::SetLockClock(this); }
    ~CountingLockClock() override { Store::SetLockClock(nullptr); }
    std::chrono::steady_clock::time_point Now() override { return now_; }
    void Sleep(std::chrono::milliseconds duration) override {
        now_ += duration;
        waited += duration;
    }
    std::chrono::milliseconds waited{0};

private:
    std::chrono::steady_clock::time_point now_{};
};

}  // namespace

// A value written while another store held the lock, and one written by
// the holder: the later one stays, whichever store writes the file last
// (the holder as it lets go, the other as it tries again or ends).
TEST_F(RegistryStoreTest, TheValueWrittenLastStaysWhicheverStoreWritesLast) {
    const ShortLockPatience patience;
    struct Case {
        const char* what;
        bool holderWritesFirst;
        bool otherEnds;  // rather than tries again
        const char* expected;
    };
    const Case cases[] = {
        {"the other's older value tried again", false, false, "holder"},
        {"the other's older value at its end", false, true, "holder"},
        {"the other's newer value tried again", true, false, "other"},
        {"the other's newer value at its end", true, true, "other"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(Path());
        Store holder(Path());
        auto other = std::make_unique<Store>(Path());
        ASSERT_TRUE(holder.Lock());
        const auto holderWrites = [&] { holder.WriteString(QStringLiteral("Form"), QStringLiteral("Left"), QStringLiteral("holder")); };
        if (c.holderWritesFirst) holderWrites();
        other->WriteString(QStringLiteral("Form"), QStringLiteral("Left"), QStringLiteral("other"));
        if (!c.holderWritesFirst) holderWrites();
        EXPECT_EQ(Text(Store(Path()), QStringLiteral("Form"), QStringLiteral("Left")), QStringLiteral("other"))
            << "the other's value, beside the file, before the holder lets go";
        if (c.otherEnds) other.reset();
        holder.Unlock();
        if (!c.otherEnds) {
            other->BeginUpdate();
            other->EndUpdate();  // tries the waiting changes again
            EXPECT_FALSE(other->HasUnwrittenChanges());
            EXPECT_EQ(Text(*other, QStringLiteral("Form"), QStringLiteral("Left")), QLatin1String(c.expected));
        }
        EXPECT_EQ(Text(Store(Path()), QStringLiteral("Form"), QStringLiteral("Left")), QLatin1String(c.expected));
        EXPECT_EQ(Text(holder, QStringLiteral("Form"), QStringLiteral("Left")), QLatin1String(c.expected));
    }
}

// A deletion is a change like a write: an older write that arrives later
// does not bring the value back, a newer one does; and the moments survive
// the file (a store opened later keeps the order).
TEST_F(RegistryStoreTest, DeletionsKeepTheirMomentAgainstOlderWrites) {
    const ShortLockPatience patience;
    Store holder(Path());
    Store other(Path());
    holder.WriteString(QStringLiteral("K"), QStringLiteral("v"), QStringLiteral("first"));
    holder.WriteString(QStringLiteral("Section\\Sub"), QStringLiteral("w"), QStringLiteral("first"));
    ASSERT_TRUE(holder.Lock());
    other.WriteString(QStringLiteral("K"), QStringLiteral("v"), QStringLiteral("older"));
    other.WriteString(QStringLiteral("Section\\Sub"), QStringLiteral("w"), QStringLiteral("older"));
    holder.DeleteValue(QStringLiteral("K"), QStringLiteral("v"));
    holder.DeleteKey(QStringLiteral("Section"));
    holder.Unlock();
    {
        const Store reopened(Path());
        EXPECT_FALSE(reopened.ValueExists(QStringLiteral("K"), QStringLiteral("v")));
        EXPECT_FALSE(reopened.KeyExists(QStringLiteral("Section")));
    }
    other.BeginUpdate();
    other.EndUpdate();
    EXPECT_FALSE(Store(Path()).ValueExists(QStringLiteral("K"), QStringLiteral("v")));
    EXPECT_FALSE(Store(Path()).KeyExists(QStringLiteral("Section\\Sub")));
    other.WriteString(QStringLiteral("Section\\Sub"), QStringLiteral("w"), QStringLiteral("newer"));
    EXPECT_EQ(Text(Store(Path()), QStringLiteral("Section\\Sub"), QStringLiteral("w")), QStringLiteral("newer"));
}

// A store that hangs holding the lock costs another one wait of the whole
// patience, not one per value or per batch, nor one more at its end.
TEST_F(RegistryStoreTest, AHungHolderCostsOneWait) {
    const CountingLockClock clock;
    Store holder(Path());
    ASSERT_TRUE(holder.Lock());
    {
        Store waiting(Path());
        for (int i = 0; i < 5; ++i) waiting.WriteInteger(QStringLiteral("Single"), QStringLiteral("v%1").arg(i), i);
        waiting.BeginUpdate();
        for (int i = 0; i < 5; ++i) waiting.WriteInteger(QStringLiteral("Batch"), QStringLiteral("v%1").arg(i), i);
        waiting.EndUpdate();
        EXPECT_FALSE(waiting.Lock());
        waiting.Unlock();
        EXPECT_EQ(clock.waited, std::chrono::milliseconds(5000));
    }
    EXPECT_EQ(clock.waited, std::chrono::milliseconds(5000)) << "at the end";
    holder.Unlock();
    EXPECT_EQ(Store(Path()).ValueNames(QStringLiteral("Batch")).size(), 5);
    EXPECT_EQ(Store(Path()).ValueNames(QStringLiteral("Single")).size(), 5);
}

// Files of the form without moments open, and a file with moments is read
// by that form's reader: a key of the root that no path reaches holds them.
TEST_F(RegistryStoreTest, FilesWithAndWithoutMomentsReadBothWays) {
    WriteFile(StoreFile(KeyPayload("", {}, {"Software"})));
    {
        Store store(Path());
        EXPECT_TRUE(store.KeyExists(QStringLiteral("Software")));
        store.WriteString(QStringLiteral("Software"), QStringLiteral("v"), QStringLiteral("1"));
        EXPECT_EQ(store.SubKeyNames(QString()), QStringList{QStringLiteral("Software")});
    }
    EXPECT_NO_THROW(Store::Validate(FileBytes()));
    EXPECT_TRUE(FileBytes().contains(QByteArray("\x01stamps")));
}

namespace {

void AppendI64(QByteArray& bytes, int64_t v) {
    for (int i = 0; i < 8; ++i) bytes.append(static_cast<char>((static_cast<uint64_t>(v) >> (8 * i)) & 0xFF));
}

QByteArray Piece(const QByteArray& data) {
    QByteArray bytes;
    AppendU32(bytes, static_cast<uint32_t>(data.size()));
    return bytes + data;
}

// A key of string values (name, text) and binary values, no sub-keys.
QByteArray KeyWithValues(const QByteArray& name, std::initializer_list<std::pair<const char*, const char*>> strings,
                         std::initializer_list<std::pair<const char*, QByteArray>> binaries = {}) {
    QByteArray bytes = Piece(name);
    AppendU32(bytes, static_cast<uint32_t>(strings.size() + binaries.size()));
    for (const auto& [value, text] : strings) bytes += Piece(value) + '\1' + Piece(text);
    for (const auto& [value, data] : binaries) bytes += Piece(value) + '\3' + Piece(data);
    AppendU32(bytes, 0);
    return bytes;
}

// A root with the given keys; the last may be the key of moments.
QByteArray RootWith(std::initializer_list<QByteArray> keys) {
    QByteArray bytes = Piece({});
    AppendU32(bytes, 0);
    AppendU32(bytes, static_cast<uint32_t>(keys.size()));
    for (const QByteArray& key : keys) bytes += key;
    return bytes;
}

// The moments of a key's values as the file keeps them: namesHash is the
// FNV-1a hash of the names (each with a zero byte) that the record was made for.
QByteArray MomentsRecord(uint32_t count, uint32_t namesHash, std::initializer_list<int64_t> moments, int64_t keyDeleted = 0) {
    QByteArray bytes;
    AppendU32(bytes, count);
    AppendU32(bytes, namesHash);
    AppendU32(bytes, static_cast<uint32_t>(moments.size()));
    for (int64_t moment : moments) {
        AppendI64(bytes, moment);
        AppendU32(bytes, 1);
    }
    AppendU32(bytes, 0);  // no deletions of values
    AppendI64(bytes, keyDeleted);
    return bytes;
}

// A change file of one value written, as a program leaves one beside the
// settings file while another holds it.
QByteArray ChangeFile(int64_t moment, const char* path, const char* name, const char* text) {
    QByteArray payload;
    AppendU32(payload, 1);
    payload += '\2';  // a value written
    AppendI64(payload, moment);
    payload += Piece(path) + Piece(name) + '\1' + Piece(text);
    QByteArray file = StoreFile(payload);
    file.replace(0, 8, "ZRPEND01");
    return file;
}

QStringList ChangeFileList(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("*.changes")}, QDir::Files | QDir::Hidden);
}

// The change files beside the settings file, one after another.
std::string ChangeFilesIn(const QString& folder) { return ChangeFileList(folder).join(QLatin1Char(' ')).toStdString(); }

// The store's wall clock stands at a moment (nanoseconds since 1970) while it lives.
class StandingWallClock : public Store::WallClock {
public:
    explicit StandingWallClock(int64_t nanoseconds) : now_(std::chrono::nanoseconds(nanoseconds)) { Store::SetWallClock(this); }
    ~StandingWallClock() override { Store::SetWallClock(nullptr); }
    std::chrono::system_clock::time_point Now() override { return std::chrono::system_clock::time_point(now_); }

private:
    std::chrono::nanoseconds now_;
};

}  // namespace

// A change file another program, or a damage, left beside the file: one that
// can be read is merged, one that cannot changes nothing; neither stops the
// writes that follow (a value reads back as written, a deletion takes it),
// and the next write removes both.
TEST_F(RegistryStoreTest, AChangeFileLeftBesideTheFileNeitherStopsLaterWritesNorStays) {
    const QString folder = dir_.path() + QStringLiteral("/sub");
    const QByteArray atTheEnd = ChangeFile(std::numeric_limits<int64_t>::max() - 1, "K", "v", "foreign");
    QByteArray flipped = atTheEnd;
    flipped[flipped.size() - 1] = 'X';
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* readFirst;
    };
    const Case cases[] = {
        {"a moment at the end of the range", atTheEnd, "foreign"},
        {"a negative moment", ChangeFile(-2, "K", "v", "foreign"), "<none>"},
        {"a damaged checksum", flipped, "<none>"},
        {"no change file", QByteArray("ZRPEND01 and nothing of the kind"), "<none>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        QFile changes(folder + QStringLiteral("/.registry.dat.pending-77-1.changes"));
        ASSERT_TRUE(changes.open(QIODevice::WriteOnly));
        changes.write(c.bytes);
        changes.close();
        Store store(Path());
        EXPECT_EQ(Text(store, QStringLiteral("K"), QStringLiteral("v")).toStdString(), c.readFirst);
        EXPECT_EQ(ChangeFilesIn(folder), ".registry.dat.pending-77-1.changes") << "removed by a store that only reads";
        store.WriteString(QStringLiteral("K"), QStringLiteral("v"), QStringLiteral("one"));
        EXPECT_EQ(Text(store, QStringLiteral("K"), QStringLiteral("v")).toStdString(), "one");
        store.WriteString(QStringLiteral("K"), QStringLiteral("v"), QStringLiteral("two"));
        EXPECT_EQ(Text(store, QStringLiteral("K"), QStringLiteral("v")).toStdString(), "two");
        EXPECT_TRUE(store.DeleteValue(QStringLiteral("K"), QStringLiteral("v")));
        EXPECT_FALSE(store.ValueExists(QStringLiteral("K"), QStringLiteral("v")));
        store.WriteString(QStringLiteral("K"), QStringLiteral("w"), QStringLiteral("three"));
        const Store fresh(Path());
        EXPECT_FALSE(fresh.ValueExists(QStringLiteral("K"), QStringLiteral("v")));
        EXPECT_EQ(Text(fresh, QStringLiteral("K"), QStringLiteral("w")).toStdString(), "three");
        EXPECT_EQ(ChangeFilesIn(folder), "") << "left beside the file";
    }
}

// A moment more than a year after the clock of the store that reads it, in
// a change file or in the file's own record of moments, is not trusted: the
// value counts as written before moments were kept. A moment within the
// year stays as it is.
TEST_F(RegistryStoreTest, AMomentMoreThanAYearAheadOfTheClockIsNotTrusted) {
    const StandingWallClock clock(int64_t{1577836800} * 1000000000);  // 2020-01-01
    const int64_t withinTheYear = int64_t{1609286400} * 1000000000;   // 2020-12-30
    const int64_t justAfter = int64_t{1609372800} * 1000000000 + 1;   // 2020-12-31, a nanosecond past
    const int64_t farAhead = std::numeric_limits<int64_t>::max() - 1;
    const QString folder = dir_.path() + QStringLiteral("/sub");
    const uint32_t namesHash = 0xdcd34696;  // "x", "y", "z"
    WriteFile(StoreFile(RootWith({KeyWithValues("K", {{"x", "1"}, {"y", "2"}, {"z", "3"}}),
                                  KeyWithValues("\x01stamps", {}, {{"k", MomentsRecord(3, namesHash, {farAhead, justAfter, withinTheYear})}})})));
    QFile changes(folder + QStringLiteral("/.registry.dat.pending-77-1.changes"));
    ASSERT_TRUE(changes.open(QIODevice::WriteOnly));
    changes.write(ChangeFile(farAhead, "C", "v", "foreign"));
    changes.close();
    const Store store(Path());
    EXPECT_EQ(store.ValueMoment(QStringLiteral("K"), QStringLiteral("x")), 0);
    EXPECT_EQ(store.ValueMoment(QStringLiteral("K"), QStringLiteral("y")), 0);
    EXPECT_EQ(store.ValueMoment(QStringLiteral("K"), QStringLiteral("z")), withinTheYear);
    EXPECT_EQ(Text(store, QStringLiteral("C"), QStringLiteral("v")).toStdString(), "foreign");
    EXPECT_EQ(store.ValueMoment(QStringLiteral("C"), QStringLiteral("v")), 0);
}

// A moment from another program is not the reader's to rewrite: one that a
// store does not weigh (more than a year after its clock, as a program's
// whose clock is 400 days ahead) stays in the file it writes as it was
// written, in a value's record, a key's deletion and a change file it merges,
// and a store whose clock is near it weighs it as it is.
TEST_F(RegistryStoreTest, AMomentNotTrustedStaysAsWrittenForTheProgramsThatTrustIt) {
    const int64_t day = int64_t{24} * 3600 * 1000000000;
    const int64_t behind = int64_t{1577836800} * 1000000000;  // 2020-01-01
    const int64_t ahead = behind + 400 * day;
    const QString folder = dir_.path() + QStringLiteral("/sub");
    const uint32_t namesHash = 0x755ae35c;  // "x", "y"
    const uint32_t noNames = 2166136261u;
    WriteFile(StoreFile(RootWith({KeyWithValues("K", {{"x", "1"}, {"y", "2"}}),
                                  KeyWithValues("\x01stamps", {}, {{"k", MomentsRecord(2, namesHash, {ahead, behind - day})},
                                                                   {"d", MomentsRecord(0, noNames, {}, ahead)}})})));
    const auto leave = [&folder](const QString& name, const QByteArray& bytes) {
        QFile changes(folder + QStringLiteral("/.registry.dat.pending-") + name + QStringLiteral(".changes"));
        ASSERT_TRUE(changes.open(QIODevice::WriteOnly));
        changes.write(bytes);
    };
    leave(QStringLiteral("77-1"), ChangeFile(ahead, "C", "v", "ahead"));
    {
        const StandingWallClock clock(behind);
        Store store(Path());
        EXPECT_EQ(store.ValueMoment(QStringLiteral("K"), QStringLiteral("x")), 0) << "weighed";
        EXPECT_EQ(store.ValueMoment(QStringLiteral("K"), QStringLiteral("y")), behind - day);
        EXPECT_EQ(store.ValueMoment(QStringLiteral("C"), QStringLiteral("v")), 0) << "weighed";
        store.WriteString(QStringLiteral("K"), QStringLiteral("w"), QStringLiteral("behind"));
        EXPECT_EQ(ChangeFilesIn(folder), "") << "not merged into the file";
    }
    // A change made before the deletion of "D" reaches the file afterwards.
    leave(QStringLiteral("78-1"), ChangeFile(ahead - day, "D", "v", "before its deletion"));
    const StandingWallClock clock(ahead + day);
    const Store store(Path());
    EXPECT_EQ(store.ValueMoment(QStringLiteral("K"), QStringLiteral("x")), ahead);
    EXPECT_EQ(store.ValueMoment(QStringLiteral("K"), QStringLiteral("y")), behind - day);
    EXPECT_EQ(store.ValueMoment(QStringLiteral("C"), QStringLiteral("v")), ahead);
    EXPECT_EQ(Text(store, QStringLiteral("K"), QStringLiteral("w")).toStdString(), "behind");
    EXPECT_EQ(Text(store, QStringLiteral("D"), QStringLiteral("v")).toStdString(), "<none>") << "the deletion was forgotten";
}

// A program of an older version, which keeps no moments, changed the names
// of a key after this version wrote its moments: the record, made for
// other names, puts no moment on the values now there. Were the moments
// put on by place, the value now first would take the moment of the one
// deleted, later than another program's change of it that waited beside
// the file, and that change would be lost.
TEST_F(RegistryStoreTest, MomentsOfAKeyWhoseNamesAnotherVersionChangedAreLeftOut) {
    const ShortLockPatience patience;
    const int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                            std::chrono::system_clock::now().time_since_epoch()).count();
    const int64_t halfAYearLater = now + int64_t{182} * 24 * 3600 * 1000000000;
    {
        Store holder(Path());
        ASSERT_TRUE(holder.Lock());
        Store(Path()).WriteString(QStringLiteral("K"), QStringLiteral("y"), QStringLiteral("newer"));
        // The record was made for "x" (written last) and "y"; the older
        // version deleted "x" and wrote "z".
        const uint32_t namesHash = 0x755ae35c;  // "x", "y"
        WriteFile(StoreFile(RootWith({KeyWithValues("K", {{"y", "older"}, {"z", "older version"}}),
                                      KeyWithValues("\x01stamps", {}, {{"k", MomentsRecord(2, namesHash, {halfAYearLater, 1})}})})));
        holder.Unlock();
    }
    EXPECT_EQ(ChangeFileList(dir_.path() + QStringLiteral("/sub")).size(), 1) << ChangeFilesIn(dir_.path() + QStringLiteral("/sub"));
    const Store store(Path());
    EXPECT_EQ(Text(store, QStringLiteral("K"), QStringLiteral("y")).toStdString(), "newer");
    EXPECT_EQ(Text(store, QStringLiteral("K"), QStringLiteral("z")).toStdString(), "older version");
}

// A change file that another program writes while a merge holds the file,
// after the merge read the change files beside it, stays for the next: every
// program reads it meanwhile.
TEST_F(RegistryStoreTest, AMergeRemovesOnlyTheChangeFilesItRead) {
    const ShortLockPatience patience;
    Store holder(Path());
    Store waiting(Path());
    Store late(Path());
    ASSERT_TRUE(holder.Lock());
    waiting.WriteString(QStringLiteral("K"), QStringLiteral("waiting"), QStringLiteral("1"));
    holder.WriteString(QStringLiteral("K"), QStringLiteral("holder"), QStringLiteral("1"));
    bool written = false;
    Store::SetMergedHook([&late, &written] {
        if (std::exchange(written, true)) return;
        late.WriteString(QStringLiteral("K"), QStringLiteral("late"), QStringLiteral("1"));
    });
    holder.Unlock();
    Store::SetMergedHook({});
    EXPECT_TRUE(late.HasUnwrittenChanges()) << "the late change was not kept beside the file";
    EXPECT_TRUE(FileBytes().contains("waiting"));
    EXPECT_FALSE(FileBytes().contains("late"));
    const Store fresh(Path());
    for (const char* name : {"holder", "waiting", "late"}) EXPECT_TRUE(fresh.ValueExists(QStringLiteral("K"), QLatin1String(name))) << name;
    EXPECT_EQ(ChangeFileList(dir_.path() + QStringLiteral("/sub")).size(), 1) << ChangeFilesIn(dir_.path() + QStringLiteral("/sub"));
}

// A value is forgotten only where it holds the value given, and the file
// keeps no record of it: twenty values written and forgotten leave the
// file as it was. One forgotten while another store holds the file waits
// in memory for the file: the change file kept beside it meanwhile holds
// only what every version of the program reads, and the write it holds is
// read there.
TEST_F(RegistryStoreTest, AValueForgottenLeavesNoRecordInTheFile) {
    const ShortLockPatience patience;
    const QString key = QStringLiteral("K");
    const auto text = [](const char* t) {
        registry::Value value;
        value.text = QLatin1String(t);
        return value;
    };
    Store store(Path());
    store.WriteString(key, QStringLiteral("kept"), QStringLiteral("1"));
    const QByteArray before = FileBytes();
    for (int i = 0; i < 20; ++i) {
        const QString name = QStringLiteral("value %1").arg(i);
        store.WriteString(key, name, QStringLiteral("2"));
        EXPECT_FALSE(store.ForgetValue(key, name, text("3"))) << "another value";
        EXPECT_TRUE(store.ForgetValue(key, name, text("2")));
    }
    EXPECT_FALSE(store.ForgetValue(key, QStringLiteral("missing"), text("2")));
    EXPECT_EQ(FileBytes().size(), before.size());
    EXPECT_FALSE(FileBytes().contains("value "));

    Store holder(Path());
    ASSERT_TRUE(holder.Lock());
    store.WriteString(key, QStringLiteral("waiting"), QStringLiteral("4"));
    EXPECT_TRUE(store.ForgetValue(key, QStringLiteral("kept"), text("1")));
    EXPECT_EQ(Text(Store(Path()), key, QStringLiteral("waiting")).toStdString(), "4") << "read beside the file";
    holder.Unlock();
    store.WriteString(key, QStringLiteral("after"), QStringLiteral("5"));
    EXPECT_EQ(Store(Path()).ValueNames(key).join(QLatin1Char(' ')).toStdString(), "waiting after");
}
