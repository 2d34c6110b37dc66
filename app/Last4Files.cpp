#include "app/Last4Files.h"

#include "foundation/Debug.h"
#include "foundation/ZRRegIniFile.h"
#include "platform/registry/RegistryStore.h"

#include <QtCore/QObject>
#include <QtGui/QAction>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

std::string ValueName(int position) { return "File" + std::to_string(position); }

// Value names ignore letter case and paths do not: a save's value is named
// by the hexadecimal digits of its path's UTF-8 bytes.
std::string SavedName(const QString& path) { return path.toUtf8().toHex().toStdString(); }
QString SavedPath(const std::string& name) { return QString::fromUtf8(QByteArray::fromHex(QByteArray::fromStdString(name))); }

}  // namespace

TLast4Files::TLast4Files() { Load(); }

TLast4Files::~TLast4Files() {
    for (const QMetaObject::Connection& click : clicks_) QObject::disconnect(click);
    TrySave();
}

void TLast4Files::TrySave() {
    try {
        if (!Save()) Debug().Log(QStringLiteral("Recent files kept beside the settings: another program holds them"));
    } catch (const std::exception& e) {
        Debug().Log(QStringLiteral("Recent files not saved: ") + QString::fromUtf8(e.what()));
    }
}

void TLast4Files::SetMenu(const TMenuItems& items) {
    for (const QMetaObject::Connection& click : clicks_) QObject::disconnect(click);
    menu_ = items;
    for (int i = 0; i < kMaxFiles; ++i) {
        QAction* item = menu_.Items[i];
        if (item) clicks_[i] = QObject::connect(item, &QAction::triggered, item, [this, item] { MenuItemClick(item); });
    }
    Refresh();
}

namespace {

struct TStoredSave {
    QString path;
    QString text;    // the value as stored
    qint64 order;    // the value: later than every save stored before it
    int64_t moment;  // of the settings store, as this program weighs it
};

// The saves in the settings, the latest first: by their values, each later
// than every save that its program found stored, whatever the programs'
// clocks say; saves of equal values (made by two programs that did not see
// each other's) by the moments the settings store gave their writes. A
// value no clock gives, beyond the latest or below 0, is not the file's to
// keep: that save counts as made before any other.
std::vector<TStoredSave> StoredSaves() {
    std::vector<std::string> names;
    Settings().ReadSection(TLast4Files::kSavedSection, names);
    std::vector<TStoredSave> saves;
    for (const std::string& name : names) {
        bool isNumber = false;
        const QString text = Settings().ReadText(TLast4Files::kSavedSection, name, {});
        qint64 order = text.toLongLong(&isNumber);
        if (order < 0 || order > TLast4Files::kLatestOrder) order = 0;
        const QString path = SavedPath(name);
        if (isNumber && !path.isEmpty())
            saves.push_back({path, text, order, Settings().ValueMoment(TLast4Files::kSavedSection, name)});
    }
    std::stable_sort(saves.begin(), saves.end(), [](const TStoredSave& a, const TStoredSave& b) {
        return a.order != b.order ? a.order > b.order : a.moment > b.moment;
    });
    return saves;
}

// The value of a save made now: the settings store's next moment in
// microseconds (older versions of the program wrote their clock's), and
// later than every save stored. The store's moments alone would not do: a
// program does not weigh a moment more than a year after its clock, and
// its own moments then stay behind those another program's clock gave.
// Past the latest value only where a save stored has the latest.
qint64 NextOrder(const std::vector<TStoredSave>& saves) {
    qint64 order = std::min<qint64>(Settings().NextMoment() / 1000, TLast4Files::kLatestOrder);
    for (const TStoredSave& save : saves) order = std::max(order, save.order + 1);
    return order;
}

// Where the values stored reached the latest (a file that held one near
// it), later saves would all take it and tie: the saves stored take values
// again from the clock, in the order they were saved, and a save made now
// gets the value after them.
qint64 StartOrdersAgain(const std::vector<TStoredSave>& saves) {
    qint64 order = std::min<qint64>(Settings().NextMoment() / 1000,
                                    TLast4Files::kLatestOrder - static_cast<qint64>(saves.size()));
    for (auto save = saves.rbegin(); save != saves.rend(); ++save)
        Settings().WriteText(TLast4Files::kSavedSection, SavedName(save->path), QString::number(order++));
    return order;
}

// The saves, then what an older version of the program stored.
QStringList StoredFiles(const std::vector<TStoredSave>& saves) {
    QStringList files;
    for (const TStoredSave& save : saves) files << save.path;
    for (int i = 0; i < TLast4Files::kMaxFiles; ++i) {
        const QString path = Settings().ReadText(TLast4Files::kSection, ValueName(i), {});
        if (!path.isEmpty() && !files.contains(path)) files << path;
    }
    while (files.size() > TLast4Files::kMaxFiles) files.removeLast();
    return files;
}

// The saves before the four latest go, each where it still holds the value
// read, and the file keeps no record of them: by the order of saving, not
// by the moments of the writes, which the programs weigh apart while their
// clocks are more than a year apart. (Another program's write of one that
// comes later only brings it back below the four until the next save.)
void ForgetSavesBefore(const std::vector<TStoredSave>& saves) {
    for (size_t i = TLast4Files::kMaxFiles; i < saves.size(); ++i)
        Settings().ForgetText(TLast4Files::kSavedSection, SavedName(saves[i].path), saves[i].text);
}

void PutFirst(QStringList& files, const QString& path) {
    // Paths differ by letter case on this system's file systems.
    const qsizetype match = files.lastIndexOf(path);
    if (match < 0) {
        files.prepend(path);
        while (files.size() > TLast4Files::kMaxFiles) files.removeLast();
    } else if (match > 0) {
        files.move(match, 0);
    }
}

}  // namespace

void TLast4Files::Load() {
    files_ = StoredFiles(StoredSaves());
    for (const QString& path : unstored_) PutFirst(files_, path);
}

bool TLast4Files::Save() {
    // Each save is a value of its own, so that another program's saves,
    // stored before or after, merge with it. With the settings file held,
    // the list is the four latest saves: "File0" .. "File3" take it, and the
    // saves before them go without a record of each (which would make the
    // settings file grow with every save).
    registry::Store& store = Settings().Store();
    const bool held = store.Lock();
    QStringList files;
    try {
        TZRRegIniFile& settings = Settings();
        for (const QString& path : unstored_) {
            const std::vector<TStoredSave> saves = StoredSaves();
            qint64 order = NextOrder(saves);
            if (order > kLatestOrder) order = StartOrdersAgain(saves);
            settings.WriteText(kSavedSection, SavedName(path), QString::number(order));
        }
        const std::vector<TStoredSave> saves = StoredSaves();
        files = StoredFiles(saves);
        if (held) {
            for (int i = 0; i < files.size(); ++i) settings.WriteText(kSection, ValueName(i), files[i]);
            for (int i = static_cast<int>(files.size()); i < kMaxFiles; ++i) settings.DeleteKey(kSection, ValueName(i));
            ForgetSavesBefore(saves);
        }
    } catch (...) {
        store.Unlock();
        throw;
    }
    store.Unlock();
    unstored_.clear();
    files_ = files;
    return held;
}

void TLast4Files::Insert(const QString& path) {
    PutFirst(files_, path);
    unstored_.removeAll(path);
    unstored_.append(path);
}

void TLast4Files::AddFile(const QString& path) {
    Insert(path);
    // Stored at once, so that another running program's list and its end
    // find it in its place among the documents saved before and after.
    TrySave();
    Refresh();
}

void TLast4Files::Reload() {
    if (!unstored_.isEmpty()) TrySave();
    Load();
    Refresh();
}

void TLast4Files::UpdateMenu() {
    if (!files_.isEmpty() && menu_.Separator) menu_.Separator->setVisible(true);
    for (int i = 0; i < files_.size() && i < kMaxFiles; ++i) {
        QAction* item = menu_.Items[i];
        if (!item) continue;
        QString shown = files_[i];
        shown.replace(QLatin1Char('&'), QLatin1String("&&"));
        item->setText(QStringLiteral("&%1 ").arg(i + 1) + shown);
        item->setData(files_[i]);
        item->setVisible(true);
    }
}

void TLast4Files::MenuItemClick(QAction* item) {
    const QString path = item->data().toString();
    // The main window's opening says so when the file is missing; the entry stays.
    if (!path.isEmpty() && openDocument_) openDocument_(path);
}
