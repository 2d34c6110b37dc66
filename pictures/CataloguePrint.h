#pragma once
// A printed catalogue of a folder's pictures: A4 portrait pages with a grid of
// thumbnails made at print resolution, each optionally with its file name, a
// separator cell before the pictures of every sub-folder, a header with the
// program's title and the folder, and a footer with the date and the page
// number. The run reports its progress to a host, which can cancel it before
// the next picture, and draws through a printer of the platform.

#include "platform/printer/Printer.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstdint>

// The catalogue's print settings, kept in the picture browser's settings
// section "Raruvir". A stored margin beyond what the print dialog takes (0 to
// 5 cm) is damaged: it reads as the margin's default.
struct TCatalogueSettings {
    static constexpr double kMostMargin = 50.0;  // mm
    double RandLinks = 20.0, RandOben = 10.0, RandRechts = 10.0, RandUnten = 10.0;  // mm
    int32_t Aufloesung = 0;  // 0 low, 1 medium, 2 high
    int32_t NumCellsX = 3;
    int32_t DrawStyle = 0;  // 0 plain, 1 frame, 2 frame and shadow
    bool FileNames = true, SubDirs = true, SinglePage = false, AskForPage = false;

    void Read();
    void Write() const;
};

// Where the cells of a catalogue lie on its pages (millimetres).
struct TCatalogueLayout {
    static constexpr double kPageWidth = 210.0, kPageHeight = 297.0;
    static constexpr double kHeaderHeight = 5.0, kFooterHeight = 5.0;

    double CellWidth = 0, CellHeight = 0;
    int32_t Columns = 1, RowsPerPage = 1, CellsPerPage = 1, Pages = 1;
    double Left = 0, FirstY = 0;

    struct Cell {
        int32_t Column = 0, Row = 0, Page = 1;  // page from 1
        double X = 0, Y = 0;
    };
    Cell CellOf(int32_t index) const;
};

// The layout of count cells. When a cell is too tall for even one row
// between the margins, it is shrunk (keeping its proportions) to one row.
TCatalogueLayout CatalogueLayout(const TCatalogueSettings& settings, int32_t count);

// The catalogue's pictures of a folder (and its sub-folders, when asked) in
// print order. Before the pictures of a sub-folder stands its marker, the
// sub-folder's path followed by "/." ; a sub-folder without pictures
// anywhere below it has none, and of consecutive markers only the last one
// stays. The sub-folders are walked as TPictureFolderWalk walks them;
// *capNote (when given) receives its note on what a cap left out.
QStringList CollectCatalogueFiles(const QString& folder, bool subFolders, QString* capNote = nullptr);
bool IsCatalogueFolderMarker(const QString& item);
// The marker's folder below the root, a line break after every separator.
QString CatalogueMarkerText(const QString& marker, const QString& root);

// What a catalogue print run tells and asks its window.
class TCatalogueHost {
public:
    virtual ~TCatalogueHost() = default;
    virtual void ShowProgress(const QString& picture, const QString& page, int32_t percent) = 0;
    // Asked before every picture; true aborts the job.
    virtual bool Cancelled() = 0;
    // With "ask for every page": before a further page is begun.
    virtual void ConfirmNextPage() = 0;
};

struct TCatalogueJob {
    QStringList Files;  // as CollectCatalogueFiles gives them
    QString Folder;     // the catalogue's folder
    QString Title;      // the program's title
    QString Date;       // the footer's date
    TCatalogueSettings Settings;
};

enum class TCatalogueResult { Printed, Cancelled, Nothing };

// Prints the catalogue on the printer (its output file, if any, set by the
// caller); a printer that writes a file gets all pages in one job, whatever
// the settings say about jobs per page. Texts come from the program's text
// table. A job the printer does not take or does not finish raises an
// Exception.
TCatalogueResult PrintCatalogue(gdi::Printer& printer, const TCatalogueJob& job, TCatalogueHost& host);
