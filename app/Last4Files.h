#pragma once
// The paths of the last four saved documents, newest first, shown as the
// numbered items at the end of the main window's File menu. Choosing an item
// opens its document through the callback the main window installs, or says
// that the file is missing (the entry stays).
//
// Paths are kept as they are given, letter case included, and every item
// carries its whole path; the caption only shows it. The list lives in the
// settings section "RecentFiles" ("File0" .. "File3"), which other running
// programs on the same settings change too: it is read when the list is
// created and again before the File menu shows (Reload), and a saved path
// is put first in it at once, with the settings file held (Save), so that
// the list is in the order the documents were saved, whichever program
// saved them. A path that could not be stored then (another program held
// the settings file) is stored at the next save, the next opening of the
// File menu or the end.
// Opening a document does not add it; saving does (AddFile).

#include <QtCore/QMetaObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <array>
#include <functional>

class QAction;

class TLast4Files {
public:
    static constexpr int kMaxFiles = 4;
    static constexpr const char* kSection = "RecentFiles";

    // The separator and the four items of the File menu.
    struct TMenuItems {
        QAction* Separator = nullptr;
        std::array<QAction*, kMaxFiles> Items{};
    };
    using OpenDocumentCallback = std::function<void(const QString& path)>;

    // Loads the list; the menu follows once SetMenu gives it one.
    TLast4Files();
    // Saves what is not stored yet; a failure to write is traced and dropped.
    ~TLast4Files();
    TLast4Files(const TLast4Files&) = delete;
    TLast4Files& operator=(const TLast4Files&) = delete;

    void SetMenu(const TMenuItems& items);
    void SetOpenDocument(OpenDocumentCallback open) { openDocument_ = std::move(open); }

    const QStringList& Files() const { return files_; }

    // The stored list with the paths not stored yet on top.
    void Load();
    // Puts the paths not stored yet first in the stored list, in the order
    // they were saved, and takes that list; raises when the settings file
    // cannot be written (the paths stay to be stored). False, and nothing
    // stored, while another program holds the settings file past the wait,
    // unless evenWhileHeld (the end).
    bool Save(bool evenWhileHeld = false);
    // Puts the path first: a new one pushes out the fifth entry, a known
    // one moves up from its place. Not stored until Save.
    void Insert(const QString& path);
    // Insert, Save (a failure is traced: the path is stored later), Refresh.
    void AddFile(const QString& path);
    // Stores the paths not stored yet, Load, then Refresh: the menu shows
    // what other programs saved meanwhile.
    void Reload();
    // Shows the list in the menu.
    void Refresh() { UpdateMenu(); }
    // Captions "&1 " .. "&4 " + path for the entries (ampersands of the path
    // doubled); items beyond the entries keep what they show.
    void UpdateMenu();
    // Opens the item's document, or warns when the file is missing.
    void MenuItemClick(QAction* item);

private:
    void TrySave(bool evenWhileHeld = false);

    QStringList files_;
    // The paths put first in this run and not stored yet, the latest last.
    QStringList unstored_;
    TMenuItems menu_;
    std::array<QMetaObject::Connection, kMaxFiles> clicks_;
    OpenDocumentCallback openDocument_;
};
