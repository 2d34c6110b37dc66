#pragma once
// The paths of the last four saved documents, newest first, shown as the
// numbered items at the end of the main window's File menu. Choosing an item
// opens its document through the callback the main window installs, which
// says so when the file is missing (the entry stays).
//
// Paths are kept as they are given, letter case included, and every item
// carries its whole path; the caption only shows it. The list lives in the
// settings section "RecentFiles", which other running programs on the same
// settings change too: every save is a value of its own in "RecentFiles\Saved"
// (named by the path), so that two programs' saves merge whatever the order
// in which they reach the settings file, and the list is the four paths
// saved last, whichever program saved them: the value of a save is the
// settings store's moment in microseconds (older versions order by it), but
// later than every save stored before it, so that no clock that disagrees,
// steps back or is years off upsets the order. A value that no clock gives
// (beyond kLatestOrder) comes from a damaged or edited file: that save
// counts as made before any other; where the values stored reach the
// latest, they are given again from the clock, in their order, so that the
// saves after them do not tie. The saves before the four latest go without
// a record of each, so that the settings file keeps the four whatever the
// clocks.
// "File0" .. "File3" hold that list too, newest first, for older versions of
// the program (what those stored is listed after the saves). The list is read
// when it is created and again before the File menu shows (Reload); a saved
// path is stored at once (Save): in the settings file where this program can
// have it, or, while another program holds it, beside it, where every program
// reads it and the next one that has the file merges it.
// Opening a document does not add it; saving does (AddFile).

#include "platform/registry/RegistryStore.h"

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

    static constexpr const char* kSavedSection = "RecentFiles\\Saved";
    // The latest value of a save: the settings store's latest moment, in
    // microseconds.
    static constexpr qint64 kLatestOrder = registry::Store::kLatestMoment / 1000;

    // The stored list with the paths not stored yet on top.
    void Load();
    // Stores the saves not stored yet and takes the stored list; raises when
    // the settings file cannot be written (the paths stay to be stored).
    // False while another program holds the settings file past the wait: the
    // saves are kept beside it then, and "File0" .. "File3" stay as they are.
    bool Save();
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
    void TrySave();

    QStringList files_;
    // The paths saved in this run and not stored yet, the latest last.
    QStringList unstored_;
    TMenuItems menu_;
    std::array<QMetaObject::Connection, kMaxFiles> clicks_;
    OpenDocumentCallback openDocument_;
};
