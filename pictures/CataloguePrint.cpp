/*
 * Prints the pictures of a folder as a catalogue: a grid of thumbnails with optional names,
 * between a header and a footer. CollectCatalogueFiles builds the list, in which an entry ending
 * in a point marks the folder whose files follow. CatalogueLayout derives the grid in millimetres
 * from the settings and the number of entries, and CellOf places an index on it. PrintCatalogue
 * walks the list in order and begins a new page or job whenever the page number changes, while
 * TCataloguePage draws and converts to printer pixels. The list must be final before the layout is
 * made, since the page total depends on its length.
 */
#include "pictures/CataloguePrint.h"

#include "foundation/Debug.h"
#include "foundation/FormatText.h"
#include "foundation/GeneralHelpers.h"
#include "foundation/Localizer.h"
#include "foundation/Rounding.h"
#include "foundation/Scaler.h"
#include "foundation/WrappedText.h"
#include "foundation/ZRRegIniFile.h"
#include "pictures/PicFileList.h"
#include "pictures/PictureFolderWalk.h"
#include "pictures/PictureHelpers.h"
#include "platform/gdi/DrawText.h"
#include "platform/imaging/Dib.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kCatalogueSection = "Raruvir";
const char* const kCataloguePatterns[] = {"*.bmp", "*.wmf", "*.tif", "*.jpg", "*.pcx", "*.emf", "*.gif", "*.png"};

void SortCaseInsensitive(QStringList& names) {
    // Stable, so names that differ only in case stay in the order the directory listing gave.
    std::stable_sort(names.begin(), names.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
}

QStringList VisibleEntries(const QString& folder, const QString& pattern, QDir::Filters filters) {
    QStringList names = QDir(folder).entryList({pattern}, filters | QDir::Hidden | QDir::System);
    // QDir::Hidden lets in entries with a hidden attribute, but names that begin with a point are
    // taken out again.
    names.erase(std::remove_if(names.begin(), names.end(), [](const QString& n) { return n.startsWith('.'); }),
                names.end());
    SortCaseInsensitive(names);
    return names;
}

}  // namespace

// Fields are assigned one by one, so an exception leaves those already read changed and the rest
// as they were; the caller still has a full set of values.
void TCatalogueSettings::Read() {
    try {
        const TZRRegIniFile& s = Settings();
        const auto margin = [&s](const char* name, double defaultValue) {
            const double stored = s.ReadFloat(kCatalogueSection, name, defaultValue);
            // A stored margin outside the range falls back to its default, not to the nearest
            // limit. NaN fails both comparisons and falls back too.
            return stored >= 0 && stored <= kMostMargin ? stored : defaultValue;
        };
        RandLinks = margin("RandLinks", 20.0);
        RandOben = margin("RandOben", 10.0);
        RandRechts = margin("RandRechts", 10.0);
        RandUnten = margin("RandUnten", 10.0);
        // The whole numbers are taken unchecked: CatalogueLayout clamps the columns, and
        // ResolutionFactor and DrawFrame accept any value.
        Aufloesung = s.ReadInteger(kCatalogueSection, "Aufloesung", 0);
        NumCellsX = s.ReadInteger(kCatalogueSection, "NumCellsX", 3);
        DrawStyle = s.ReadInteger(kCatalogueSection, "DrawStyle", 0);
        FileNames = s.ReadBool(kCatalogueSection, "FileNames", true);
        SubDirs = s.ReadBool(kCatalogueSection, "SubDirs", true);
        SinglePage = s.ReadBool(kCatalogueSection, "SinglePage", false);
        AskForPage = s.ReadBool(kCatalogueSection, "AskForPage", false);
    } catch (const std::exception& e) {
        Debug().Log(QStringLiteral("Picture browser: settings not read: ") + QString::fromUtf8(e.what()));
    }
}

// The names must match those in Read. A failure is only logged, so printing can go on with the
// values in memory.
void TCatalogueSettings::Write() const {
    try {
        TZRRegIniFile& s = Settings();
        s.WriteFloat(kCatalogueSection, "RandLinks", RandLinks);
        s.WriteFloat(kCatalogueSection, "RandOben", RandOben);
        s.WriteFloat(kCatalogueSection, "RandRechts", RandRechts);
        s.WriteFloat(kCatalogueSection, "RandUnten", RandUnten);
        s.WriteInteger(kCatalogueSection, "Aufloesung", Aufloesung);
        s.WriteInteger(kCatalogueSection, "NumCellsX", NumCellsX);
        s.WriteInteger(kCatalogueSection, "DrawStyle", DrawStyle);
        s.WriteBool(kCatalogueSection, "FileNames", FileNames);
        s.WriteBool(kCatalogueSection, "SubDirs", SubDirs);
        s.WriteBool(kCatalogueSection, "SinglePage", SinglePage);
        s.WriteBool(kCatalogueSection, "AskForPage", AskForPage);
    } catch (const std::exception& e) {
        Debug().Log(QStringLiteral("Picture browser: settings not written: ") + QString::fromUtf8(e.what()));
    }
}

// ---- layout

TCatalogueLayout CatalogueLayout(const TCatalogueSettings& s, int32_t count) {
    TCatalogueLayout l;
    // At least one column keeps the divisions below from dividing by zero.
    l.Columns = std::clamp(s.NumCellsX, 1, 30);
    // Cell height over width. With names, 0.25 of the width is left under the square picture box:
    // a cell 60 wide is 75 high.
    const double proportion = s.FileNames ? 1.25 : 1.05;
    l.CellWidth = (TCatalogueLayout::kPageWidth - s.RandLinks - s.RandRechts) / l.Columns;
    l.CellHeight = l.CellWidth * proportion;
    const double free = TCatalogueLayout::kPageHeight - s.RandOben - s.RandUnten - TCatalogueLayout::kHeaderHeight -
                        TCatalogueLayout::kFooterHeight;
    // Only whole rows count: 250 mm of free height and cells 75 high give 3 rows.
    l.RowsPerPage = int32_t(std::trunc(free / l.CellHeight));
    if (l.RowsPerPage < 1) {
        l.RowsPerPage = 1;
        // Not even one row fits, so the cell takes the whole free height and its width shrinks in
        // proportion. The number of columns stays, and the grid ends short of the right margin.
        l.CellHeight = free;
        l.CellWidth = free / proportion;
    }
    l.CellsPerPage = l.RowsPerPage * l.Columns;
    // Rounds up: with 12 cells a page, 12 entries need 11 / 12 + 1 = 1 page and 13 need 2. An
    // empty list still gives 1.
    l.Pages = std::max(0, count - 1) / l.CellsPerPage + 1;
    l.Left = s.RandLinks;
    // Centres the rows between the top and bottom margins. The row count already left out the
    // header and footer heights, so half of their sum or more stays free at either end.
    l.FirstY = s.RandOben +
               (TCatalogueLayout::kPageHeight - s.RandOben - s.RandUnten - l.RowsPerPage * l.CellHeight) / 2;
    return l;
}

// Pages count from 1, rows and columns from 0. With 3 columns and 12 cells a page, index 16 is on
// page 2, the fifth cell there: row 1, column 1.
TCatalogueLayout::Cell TCatalogueLayout::CellOf(int32_t index) const {
    Cell c;
    c.Page = index / CellsPerPage + 1;
    const int32_t onPage = index % CellsPerPage;
    c.Row = onPage / Columns;
    c.Column = onPage % Columns;
    c.X = Left + c.Column * CellWidth;
    c.Y = FirstY + c.Row * CellHeight;
    return c;
}

// ---- files

namespace {

void AddFolderFiles(QStringList& list, TPictureFolderWalk& walk, const TPictureFolderWalk::Folder& folder,
                    bool subFolders) {
    // Files are grouped by pattern and sorted by name within each group, so all bitmaps of a
    // folder come before its first JPEG.
    for (const char* pattern : kCataloguePatterns) {
        for (const QString& name : VisibleEntries(folder.path, QString::fromLatin1(pattern), QDir::Files))
            list.append(JoinPath(folder.path, name));
    }
    if (!subFolders) return;
    for (const TPictureFolderWalk::Folder& sub : walk.Subfolders(folder)) {
        // The marker goes in before it is known whether the folder holds anything. The recursive
        // call removes its own unused markers, so an unchanged size means that the whole branch is
        // empty.
        list.append(JoinPath(sub.path, QStringLiteral(".")));
        const qsizetype count = list.size();
        AddFolderFiles(list, walk, sub, true);
        if (list.size() == count) list.removeLast();
    }
}

}  // namespace

// Works because a listed file matches a pattern with an extension and so cannot end in a point.
bool IsCatalogueFolderMarker(const QString& item) { return item.endsWith('.'); }

QStringList CollectCatalogueFiles(const QString& folder, bool subFolders, QString* capNote) {
    QStringList list;
    TPictureFolderWalk walk(folder);
    // Without a root the list stays empty, which PrintCatalogue answers with Nothing.
    if (walk.Root()) AddFolderFiles(list, walk, *walk.Root(), subFolders);
    if (capNote) *capNote = walk.CapNote();
    // A folder that holds pictures only in its subfolders leaves two markers in a row; the outer
    // one goes, since the inner one names the full path. Running backwards keeps the indices still
    // to be visited valid after a removal.
    for (qsizetype i = list.size() - 1; i > 0; --i) {
        if (IsCatalogueFolderMarker(list[i]) && IsCatalogueFolderMarker(list[i - 1])) list.removeAt(i - 1);
    }
    return list;
}

// Gives the path relative to root, with a line break after each slash so that a deep path wraps
// inside its cell: for root /pics, the marker /pics/a/b/. becomes "a/" and "b" on two lines.
QString CatalogueMarkerText(const QString& marker, const QString& root) {
    QString path = marker.chopped(1);  // the point
    if (path.endsWith('/')) path.chop(1);
    QString base = root;
    if (!base.endsWith('/')) base += '/';
    if (path.startsWith(base)) path = path.mid(base.size());
    return path.replace(QStringLiteral("/"), QStringLiteral("/\n"));
}

// ---- printing

namespace {

// Keeps references to the printer and the job, so both must outlive it. One object serves all
// pages, even when each page is a job of its own.
class TCataloguePage {
public:
    TCataloguePage(gdi::Printer& printer, const TCatalogueJob& job) : printer_(printer), job_(job) {
        scaler_.Reset(kResetPrinter);
    }

    void PrintHeaderAndFooter(int32_t page) {
        const QString pageText = FormatText(LocalizedText("IDS_DLGSELGRAFIK29") + QStringLiteral(" %d"), {page});
        PrintHeader(job_.Title, {}, job_.Folder);
        PrintFooter(job_.Date, {}, pageText);
    }

    void PrintCell(const QString& file, double x, double y, double w, double h) {
        // x, y and h are computed from the full cell width, so w must be reduced last. A cell of
        // 60 x 75 gives a box with side 56.4, set in by 1.8, and h becomes 71.4.
        x += 0.03 * w;
        y += 0.03 * w;
        h -= 0.06 * w;
        w *= 0.94;
        // The box is square: its lower edge is y + w, not y + h. What remains below holds the
        // name.
        const gdi::Rect box = scaler_.MMRectToPixel(float(x), float(y), float(x + w), float(y + w));
        const int32_t p = scaler_.MMToPixelW(float(w));
        if (IsCatalogueFolderMarker(file)) {
            FitFont(u"XXXXXXXXXX.XXX", p, false);
            DrawFrame(box, w);
            // One pixel in from the box, to keep the text off the frame line; 1, 1 centres it both
            // ways.
            gdi::Rect inner{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1};
            DrawJustifiedText(canvas(), CatalogueMarkerText(file, job_.Folder).toStdString(), inner, 1, 1);
            return;
        }
        DrawFrame(box, w);
        DrawThumbnail(file, box, p);
        if (job_.Settings.FileNames) {
            // Fitted to a sample and not to the name, so all names print in one size and long ones
            // end in an ellipsis.
            FitFont(u"XXXXXXXXXXXXXXXX", p, false);
            gdi::Rect r = scaler_.MMRectToPixel(float(x), float(y + w + 2.0), float(x + w), float(y + h));
            const std::u16string name = QFileInfo(file).fileName().toStdU16String();
            gdi::DrawText(canvas(), name, r, gdi::DT_SINGLELINE | gdi::DT_CENTER | gdi::DT_NOPREFIX | gdi::DT_END_ELLIPSIS);
        }
    }

private:
    gdi::Canvas& canvas() { return printer_.GetCanvas(); }

    void SetArial(int32_t points, bool italic) {
        gdi::LogFont font;
        font.faceName = "Arial";
        // A negative height sets the character height without internal leading: 8 points at 600
        // dpi give -67.
        font.height = -MulDiv(points, canvas().Caps().logPixelsY, 72);
        font.italic = italic;
        canvas().SetFont(font);
    }

    // Arial from 8 points down (not below 1) until the sample is narrower than width.
    void FitFont(std::u16string_view sample, int32_t width, bool italic) {
        int32_t points = 8;
        SetArial(points, italic);
        while (points > 1 && canvas().TextExtent(sample).cx >= width) SetArial(--points, italic);
    }

    gdi::Rect MarginRect() {
        const TCatalogueSettings& s = job_.Settings;
        return scaler_.MMRectToPixel(float(s.RandLinks), float(s.RandOben),
                                            float(TCatalogueLayout::kPageWidth - s.RandRechts),
                                            float(TCatalogueLayout::kPageHeight - s.RandUnten));
    }

    void Rule(int32_t y) {
        const TCatalogueSettings& s = job_.Settings;
        gdi::Pen pen;
        // At least one pixel, so the line does not vanish at a low resolution.
        pen.width = std::max(1, scaler_.MMToPixel(0.25f));
        canvas().SetPen(pen);
        canvas().MoveTo(scaler_.MMToPixelX(float(s.RandLinks)), y);
        canvas().LineTo(scaler_.MMToPixelX(float(TCatalogueLayout::kPageWidth - s.RandRechts)), y);
        // Puts back the default pen so that later drawing does not inherit the rule's width.
        canvas().SetPen(gdi::Pen{});
    }

    void DrawThree(const QString& left, const QString& centre, const QString& right, int32_t vertical) {
        const gdi::Rect r = MarginRect();
        canvas().SetBkMode(gdi::BkMode::Transparent);
        canvas().SetTextColor(0);
        DrawJustifiedText(canvas(), left.toStdString(), r, vertical, 0);
        DrawJustifiedText(canvas(), centre.toStdString(), r, vertical, 1);
        DrawJustifiedText(canvas(), right.toStdString(), r, vertical, 2);
    }

    void PrintHeader(const QString& left, const QString& centre, const QString& right) {
        SetArial(8, true);
        DrawThree(left, centre, right, 0);
        const int32_t textHeight = canvas().TextExtent(u"Xy").cy;
        // The text height is measured in the italic font just used, so the rule lies 0.7 mm below
        // the header text.
        Rule(scaler_.MMToPixelY(float(job_.Settings.RandOben + 0.7)) + textHeight);
        SetArial(8, false);
    }

    void PrintFooter(const QString& left, const QString& centre, const QString& right) {
        SetArial(8, false);
        DrawThree(left, centre, right, 2);
        const int32_t textHeight = canvas().TextExtent(u"Xy").cy;
        // Counted upwards from the bottom margin, as the footer text stands on it: its height plus
        // 1 mm.
        Rule(scaler_.MMToPixelY(float(TCatalogueLayout::kPageHeight - job_.Settings.RandUnten - 1.0)) - textHeight);
    }

    void DrawFrame(const gdi::Rect& box, double w) {
        const int32_t style = job_.Settings.DrawStyle;
        if (style == 2) {
            // The shadow is drawn first, because the white rectangle has to cover all of it but
            // the offset edge.
            const int32_t shift = scaler_.MMToPixelW(float(0.03 * w));
            canvas().FillRect({box.left + shift, box.top + shift, box.right + shift, box.bottom + shift},
                              gdi::SolidBrush(gdi::Rgb(0xC0, 0xC0, 0xC0)));
        }
        canvas().SetBrush(gdi::SolidBrush(gdi::Rgb(255, 255, 255)));
        canvas().SetPen(gdi::Pen{});
        // Rectangle leaves out its right and bottom edges, hence the + 1. Any style other than 1
        // or 2 has no frame.
        if (style == 1 || style == 2) canvas().Rectangle(box.left, box.top, box.right + 1, box.bottom + 1);
    }

    double ResolutionFactor() const {
        double factor = 1.0;
        switch (job_.Settings.Aufloesung) {
            case 0: factor = 2.0; break;
            case 1:
            case 2: factor = 1.0; break;
            // Aims at about 150 dpi: a 600 dpi printer gives 4, so thumbnails have a quarter of
            // the pixels per side. The lower bound of 1 keeps them from being made larger than
            // they print.
            default: factor = PrinterDpiX() / 150.0; break;
        }
        return std::max(1.0, factor);
    }

    void DrawThumbnail(const QString& file, const gdi::Rect& box, int32_t p) {
        // The factor reduces only the pixels loaded, not the printed size: for p = 1050 and factor
        // 2, a thumbnail of at most 500 is stretched into a box of 1000. Dividing by 1.05 leaves a
        // gap to the frame.
        const int32_t side = int32_t(std::trunc(p / 1.05 / ResolutionFactor()));
        imaging::DibHandle thumb = MakeThumbnailDIB(file, side, side);
        // No thumbnail leaves the cell with its frame and name, and the catalogue goes on.
        if (!thumb) return;
        const int32_t full = int32_t(std::trunc(p / 1.05));
        const TFitSize fitted = FitIntoBox(thumb->Width(), thumb->Height(), full, full);
        imaging::StretchDIBBlt(canvas(), box.left + (p - fitted.width) / 2, box.top + (p - fitted.height) / 2,
                               fitted.width, fitted.height, *thumb, 0, 0, thumb->Width(), thumb->Height(),
                               gdi::SRCCOPY);
    }

    gdi::Printer& printer_;
    const TCatalogueJob& job_;
    TScaler scaler_;
};

QString FormatTwo(const char* key, int32_t a, int32_t b) { return FormatText(LocalizedText(key), {a, b}); }
QString FormatOne(const char* key, int32_t a) { return FormatText(LocalizedText(key), {a}); }

[[noreturn]] void ThrowJobFailed() { throw Exception(LocalizedText("IDS_PRINTJOBFAILED").toStdString()); }

void BeginJob(gdi::Printer& printer, const std::string& title) {
    if (!printer.BeginDoc(title)) ThrowJobFailed();
}

void EndJob(gdi::Printer& printer) {
    if (!printer.EndDoc()) ThrowJobFailed();
}

}  // namespace

TCatalogueResult PrintCatalogue(gdi::Printer& printer, const TCatalogueJob& job, TCatalogueHost& host) {
    const int32_t count = int32_t(job.Files.size());
    if (count == 0) return TCatalogueResult::Nothing;
    const TCatalogueSettings& s = job.Settings;
    const TCatalogueLayout layout = CatalogueLayout(s, count);
    // Jobs of their own would each write the one file afresh: a file takes
    // all pages in one job.
    const bool pageJobs = (s.SinglePage || s.AskForPage) && !printer.WritesFile();
    const std::string firstTitle =
        (pageJobs ? job.Title + LocalizedText("IDS_DLGSELGRAFIK29") + QStringLiteral(" 1") : job.Title).toStdString();

    const QString preparing = LocalizedText("IDS_DLGSELGRAFIK30");
    host.ShowProgress(preparing, preparing, 0);
    // A job still open on this printer is closed first, without looking at the result.
    if (printer.Printing()) printer.EndDoc();
    BeginJob(printer, firstTitle);
    TCataloguePage page(printer, job);
    // The loop prints a header only when the page changes, so the first page gets its own here.
    page.PrintHeaderAndFooter(1);

    int32_t currentPage = 1;
    for (int32_t i = 0; i < count; ++i) {
        const TCatalogueLayout::Cell cell = layout.CellOf(i);
        if (cell.Page != currentPage) {
            host.ShowProgress(FormatTwo("IDS_DLGSELGRAFIK26", i + 1, count),
                              FormatOne("IDS_DLGSELGRAFIK31", currentPage), MulDiv(100, i, count));
            currentPage = cell.Page;
            // The finished page is handed over before the question, so it can print while the user
            // decides. When printing to a file the question still comes, but the pages stay in one
            // job.
            if (pageJobs) EndJob(printer);
            if (s.AskForPage) host.ConfirmNextPage();
            if (pageJobs) {
                BeginJob(printer, FormatText(job.Title + QStringLiteral(" %d"), {currentPage}).toStdString());
            } else {
                printer.NewPage();
            }
            page.PrintHeaderAndFooter(currentPage);
        }
        host.ShowProgress(FormatTwo("IDS_DLGSELGRAFIK26", i + 1, count),
                          FormatTwo("IDS_DLGSELGRAFIK27", currentPage, layout.Pages), MulDiv(100, i, count));
        if (host.Cancelled()) {
            // Drops the job in progress; with page jobs, the pages before it have already been
            // ended and are not affected.
            printer.Abort();
            return TCatalogueResult::Cancelled;
        }
        page.PrintCell(job.Files[i], cell.X, cell.Y, layout.CellWidth, layout.CellHeight);
    }
    // Closes the last page's job, or the only one.
    EndJob(printer);
    host.ShowProgress(LocalizedText("IDS_DLGSELGRAFIK33"), FormatOne("IDS_DLGSELGRAFIK31", currentPage), 100);
    return TCatalogueResult::Printed;
}
