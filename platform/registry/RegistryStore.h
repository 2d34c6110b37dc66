#pragma once
// The per-user settings store: a tree of keys with typed values, kept in one
// file under the XDG config folder. It takes the place of the current user's
// registry hive for this program.
//
// - Key paths use "\" as separator ("Software\Kroxa\Zorbit Software\freedb\Sites");
//   empty segments are ignored, names compare case-insensitively and keep the
//   case they were created with.
// - Values are strings, 32-bit integers or binary blocks. The names of a key's
//   values enumerate in the order they were first written; overwriting a value
//   keeps its place.
// - Every change is written at once, atomically (temporary file + rename), so
//   a crash leaves either the old or the new file, never a half-written one.
//   BeginUpdate/EndUpdate group several changes into one write.
// - A file that cannot be parsed is moved aside under another name and the
//   store starts empty; LoadProblem() tells what happened. It is never
//   overwritten silently. If it cannot be moved aside the store keeps its
//   changes in memory only.
// - Two processes share the file, and the file is written only with the lock
//   (a hidden lock file beside the store) held. A write takes it, reads the
//   file again where another process changed it, makes this process's
//   changes not yet written on what it read and writes the file: the values
//   the other process wrote meanwhile stay.
// - Every value carries the moment it was written (a stamp kept in the file,
//   in a key that paths cannot reach, so that older versions of the program
//   read the file as before), and so does every deletion: a change is made
//   on what another process wrote only where it is the later one, so that no
//   order of the writes puts an older value over a newer one. A change gets
//   its moment when it is made; the changes of an update (BeginUpdate) get
//   the moment of its end, outside Lock. A moment is the wall clock's
//   (nanoseconds since 1970), but later than every moment the process made
//   or saw in the file, so that the order survives clocks that disagree or
//   step back. A moment that a file brings more than a year after this
//   process's clock is not trusted (the change counts as made before
//   moments were kept): a damaged or foreign file can neither put the
//   moments out of range nor hold back the changes made after it. Such a
//   moment stays as it was written, in memory and in the file this process
//   writes: a program whose clock is near it weighs it as it is.
// - When another process changed the file since this one read or wrote it
//   (its size, time or identity differ), the file is read again before the
//   next read or change: every read sees the latest value another running
//   instance wrote, with this process's changes not yet written on top.
// - A process that hangs holding the lock costs one wait (LockPatience, 5 s).
//   The changes that waited in vain are kept beside the file at once (a
//   hidden ".<name>.pending-..." file): every process reads them, the next
//   process that has the lock merges them into the file, and a program that
//   ends or is killed meanwhile loses none. Later writes only try the lock
//   (no wait) until it is had again; a timer (while the application's event
//   loop runs), the next write or the end of the store tries again. A
//   process that merges change files removes those it read, and no other: a
//   change file written meanwhile waits for the next. A change file that
//   cannot be read (damaged, too large, a negative moment) changes nothing,
//   and the next process that writes the file removes it.
// - Names are found through an index (per key, for values and sub-keys);
//   names and data are kept in one block of bytes (at first the file's own),
//   so the memory a store takes stays near the size of its file.

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace registry {

enum class ValueType : uint8_t { String = 1, Integer = 2, Binary = 3 };

struct Value {
    ValueType type = ValueType::String;
    QString text;        // String
    int32_t integer = 0; // Integer
    QByteArray binary;   // Binary
};

// A change could not be written to the store file.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What happened to a store file that could not be read.
struct LoadProblem {
    QString fileName;   // the damaged file
    QString movedTo;    // where it was moved, empty when it could not be moved
    QString reason;     // why it was refused (English, for the trace output)
};

class Store {
public:
    // Opens (or starts) the store kept in filePath; a missing file is an
    // empty store. Never throws for a damaged file (see LoadProblem).
    explicit Store(QString filePath);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // <XDG config folder>/zorbit/registry.dat
    static QString DefaultFilePath();

    const QString& FilePath() const;
    const std::optional<LoadProblem>& Problem() const;
    // False when a damaged file could not be moved aside: changes stay in memory.
    bool Persistent() const;
    // Changes not in the file yet: inside an update, or kept while another
    // process holds the lock.
    bool HasUnwrittenChanges() const;
    // How long a write waits for the lock that another process holds (5 s;
    // tests shorten it). For every store of the process.
    static void SetLockPatience(std::chrono::milliseconds patience);
    // The clock of that wait; tests put in one that waits without sleeping
    // (nullptr: the system's).
    class LockClock {
    public:
        virtual ~LockClock() = default;
        virtual std::chrono::steady_clock::time_point Now() = 0;
        virtual void Sleep(std::chrono::milliseconds duration) = 0;
    };
    static void SetLockClock(LockClock* clock);
    // The wall clock that the moments of changes start from; tests put in
    // one that is behind, ahead or steps (nullptr: the system's).
    class WallClock {
    public:
        virtual ~WallClock() = default;
        virtual std::chrono::system_clock::time_point Now() = 0;
    };
    static void SetWallClock(WallClock* clock);
    // Tests: called where a write, holding the lock, has read the change
    // files beside the file and written the file, before it removes the
    // change files it read (empty: nothing).
    static void SetMergedHook(std::function<void()> hook);

    bool KeyExists(const QString& path) const;
    // Creates the key with all missing parents.
    void CreateKey(const QString& path);
    // Deletes the key with all its sub-keys; false when it did not exist.
    bool DeleteKey(const QString& path);

    std::optional<Value> ReadValue(const QString& path, const QString& name) const;
    bool ValueExists(const QString& path, const QString& name) const;
    // These create the key (and its parents) when missing.
    void WriteString(const QString& path, const QString& name, const QString& text);
    void WriteInteger(const QString& path, const QString& name, int32_t value);
    void WriteBinary(const QString& path, const QString& name, const QByteArray& data);
    void WriteValue(const QString& path, const QString& name, const Value& value);
    // False when the key or the value did not exist.
    bool DeleteValue(const QString& path, const QString& name);

    // When the value was written (see the moments above); 0 for a missing
    // value, one written before moments were kept or one whose moment is not
    // trusted, and later than every other for a value of an update that has
    // not ended.
    int64_t ValueMoment(const QString& path, const QString& name) const;
    // The moment a change made now gets: later than every moment of the file
    // and of this process.
    int64_t NextMoment();
    // The wall clock of the moments stops at the start of the year 2200
    // (nanoseconds since 1970), and a store trusts a moment a year after its
    // clock at most: no moment that a clock gives is later than the two
    // together (but for those a store makes a nanosecond past the latest it
    // trusts).
    static constexpr int64_t kLatestClock = int64_t{7258118400} * 1000000000;
    static constexpr int64_t kMomentsAhead = int64_t{365} * 24 * 3600 * 1000000000;
    static constexpr int64_t kLatestMoment = kLatestClock + kMomentsAhead;
    // Deletes the value where it still holds the one given, and keeps no
    // record of the deletion (DeleteValue does): a write of it that reaches
    // the file afterwards, another process's, is made whenever it was made.
    // For values that nothing needs to hold back, so that the file keeps no
    // record of each value deleted. False when the value is missing or
    // holds another.
    bool ForgetValue(const QString& path, const QString& name, const Value& value);

    // Value names of the key in write order (empty for a missing key).
    QStringList ValueNames(const QString& path) const;
    // Names of the direct sub-keys in creation order.
    QStringList SubKeyNames(const QString& path) const;

    void BeginUpdate();
    void EndUpdate();

    // From Lock to Unlock (counted) the store file is this process's: it is
    // read again where another process changed it, the changes made
    // meanwhile are written once, at the last Unlock, and another process's
    // writes wait until then. False when another process held the lock past
    // the wait: what is read may then be older than what that process
    // writes, and the changes are kept beside the file (see above); the
    // Unlock is due all the same.
    bool Lock();
    void Unlock();

    // The bytes of the file format, for tests and the fuzzer. Validate
    // throws std::runtime_error with the reason on any damage.
    QByteArray Serialize() const;
    static void Validate(const QByteArray& bytes);

private:
    struct Data;
    std::unique_ptr<Data> data_;
};

}  // namespace registry
