#include "app/Last4Files.h"

#include "app/MessageBoxes.h"
#include "foundation/Debug.h"
#include "foundation/Localizer.h"
#include "foundation/ZRRegIniFile.h"
#include "platform/registry/RegistryStore.h"

#include <QtCore/QFileInfo>
#include <QtCore/QObject>
#include <QtGui/QAction>

namespace {

std::string ValueName(int position) { return "File" + std::to_string(position); }

}  // namespace

TLast4Files::TLast4Files() { Load(); }

TLast4Files::~TLast4Files() {
    for (const QMetaObject::Connection& click : clicks_) QObject::disconnect(click);
    // At the end the paths are written even where another program holds the
    // settings file: the store writes them once it is free, or at its end.
    TrySave(true);
}

void TLast4Files::TrySave(bool evenWhileHeld) {
    try {
        if (!Save(evenWhileHeld)) Debug().Log(QStringLiteral("Recent files kept to store later: another program holds the settings"));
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

QStringList StoredFiles() {
    QStringList files;
    for (int i = 0; i < TLast4Files::kMaxFiles; ++i) files << Settings().ReadText(TLast4Files::kSection, ValueName(i), {});
    files.removeAll(QString());
    return files;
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
    files_ = StoredFiles();
    for (const QString& path : unstored_) PutFirst(files_, path);
}

bool TLast4Files::Save(bool evenWhileHeld) {
    // Another running program may have stored its list since this one read
    // it: the paths saved here and not yet stored go on top of that list, in
    // the order they were saved, while the settings file is held, so that a
    // program ending or saving at the same time waits and then does the same.
    // A list read while another program holds the file may be older than
    // the one that program writes: the paths wait for the next Save then.
    registry::Store& store = Settings().Store();
    if (!store.Lock() && !evenWhileHeld) {
        store.Unlock();
        return false;
    }
    QStringList files;
    try {
        files = StoredFiles();
        for (const QString& path : unstored_) PutFirst(files, path);
        TZRRegIniFile& settings = Settings();
        for (int i = 0; i < files.size(); ++i) settings.WriteText(kSection, ValueName(i), files[i]);
        for (int i = static_cast<int>(files.size()); i < kMaxFiles; ++i) settings.DeleteKey(kSection, ValueName(i));
    } catch (...) {
        store.Unlock();
        throw;
    }
    store.Unlock();
    unstored_.clear();
    files_ = files;
    return true;
}

void TLast4Files::Insert(const QString& path) {
    PutFirst(files_, path);
    unstored_.removeAll(path);
    unstored_ << path;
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
    if (path.isEmpty()) return;
    if (QFileInfo(path).isFile()) {
        if (openDocument_) openDocument_(path);
    } else {
        ShowMessageBox(TMessageKind::Warning, LocalizedFormat("IDS_LAST4DAT1", {path}));
    }
}
