/*
 * Lets the user choose a picture from a folder tree with a thumbnail grid, or by typing a path. A
 * folder, from the tree or from SetDirectory, goes to ShowDirectoryPictures, which refills
 * pictures_ and fits the grid to it; scrolling requests thumbnails, and each one loaded redraws
 * its cell. A cell's index is its column plus its row times the column count, in drawing,
 * selecting and loading alike. currentFolder_ keeps the folder while the tree is not yet active
 * and stops the tree's own change report from loading it twice. GetSelectedFile puts an accepted
 * typed path before the grid's cell.
 */
#include "pictures/widgets/DlgSelGrafik.h"

#include "controls/StatusFont.h"
#include "controls/ZRFolderTree.h"
#include "foundation/Debug.h"
#include "foundation/DrawingHelpers.h"
#include "foundation/Localizer.h"
#include "foundation/ZRRegIniFile.h"
#include "foundation/widgets/FormPlacement.h"
#include "foundation/widgets/InputHint.h"
#include "pictures/PicFileList.h"
#include "pictures/widgets/ZRGrid.h"
#include "platform/gdi/PainterCanvas.h"

#include "treectl/items/McTreeItem.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QUrl>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStyle>
#include <QtWidgets/QVBoxLayout>

namespace {

constexpr const char* kPlacementSection = "DlgSelGrafik";

// The path a text typed or pasted into the name field names: a file URL
// as its file, quotes round it dropped, "~" as the home folder, a relative
// path from the folder shown.
QString NamedPath(QString text, const QString& folder) {
    text = text.trimmed();
    // Only a matching pair is dropped. The length test keeps a single quote from counting as both
    // its opening and its closing one.
    if (text.size() >= 2 && (text.front() == QLatin1Char('"') || text.front() == QLatin1Char('\'')) &&
        text.back() == text.front())
        text = text.mid(1, text.size() - 2);
    if (text.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        const QString local = QUrl(text).toLocalFile();
        // A URL that names no local file stays as typed and is then treated like other text.
        if (!local.isEmpty()) text = local;
    }
    // Covers "~" and "~/a.png" only; "~name" remains an ordinary relative name.
    if (text == QLatin1String("~") || text.startsWith(QLatin1String("~/"))) text = QDir::homePath() + text.mid(1);
    // An absolute path ignores the folder. From "/p/q", "../a.png" becomes "/p/a.png".
    return QDir::cleanPath(QDir(folder).absoluteFilePath(text));
}

}  // namespace

TDlgSelGrafik::TDlgSelGrafik(QWidget* parent, TThumbManager* cache)
    : TLocalizerDialog(parent), pictures_(std::make_unique<TPicFileList>(cache)) {
    setObjectName(QStringLiteral("DlgSelGrafik"));
    setWindowTitle(QStringLiteral("Grafik auswählen"));
    AssignStatusFont(this);
    // Measured after AssignStatusFont, so that the caption's share of the cell fits the font in
    // use.
    cellHeight_ = fontMetrics().height() + 110;

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    outer->setSpacing(0);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setHandleWidth(3);
    splitter->setChildrenCollapsible(false);
    tv = Named(new TZRFolderTree(splitter), "tv");
    tv->SetChangeDelay(100);
    // A label that also carries the grid: its text shows only while the grid is hidden, as the
    // loading or no-picture message.
    panGrid = Named(new QLabel(splitter), "panGrid");
    panGrid->setAlignment(Qt::AlignCenter);
    panGrid->setWordWrap(true);
    panGrid->setFrameShape(QFrame::StyledPanel);
    splitter->addWidget(tv);
    splitter->addWidget(panGrid);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({205, 480});
    outer->addWidget(splitter, 1);

    auto* bevel = new QFrame(this);
    bevel->setFixedHeight(3);
    outer->addWidget(bevel);
    auto* panBottom = Named(new QWidget(this), "panBottom");
    panBottom->setFixedHeight(29);
    auto* bar = new QHBoxLayout(panBottom);
    bar->setContentsMargins(0, 2, 0, 2);
    bar->setSpacing(4);
    pStatus = Named(new QLineEdit(panBottom), "pStatus");
    BtnDrucken = Named(new QPushButton(QStringLiteral("Galerie &drucken..."), panBottom), "BtnDrucken");
    BtnDrucken->setMinimumWidth(131);  // wider where the language needs it
    BtnOK = Named(new QPushButton(QStringLiteral("Übernehmen"), panBottom), "BtnOK");
    BtnAbbrechen = Named(new QPushButton(QStringLiteral("Abbrechen"), panBottom), "BtnAbbrechen");
    BtnOK->setDefault(true);
    bar->addWidget(BtnDrucken);
    bar->addWidget(pStatus, 1);
    bar->addWidget(BtnOK);
    bar->addWidget(BtnAbbrechen);
    outer->addWidget(panBottom);

    connect(BtnDrucken, &QPushButton::clicked, this, [this] { BtnDruckenClick(); });
    connect(BtnOK, &QPushButton::clicked, this, [this] { AcceptIfChosen(); });
    connect(BtnAbbrechen, &QPushButton::clicked, this, [this] { done(2); });
    tv->OnItemFocused = [this](TCustomMcTree&) { TreeFolderChange(); };
    pictures_->OnPictureLoaded = [this](TPicFileList&, int32_t index) { PictureLoaded(index); };

    // The grid has to exist before the dialog gets its size, because resizeEvent leads to
    // UpdateLayout, which uses it.
    CreateGrid();
    resize(700, 488);
    // Follows resize, so that a stored placement has the last word over the default size.
    LoadFormPlacement(this, kPlacementSection);
    printSettings_.Read();
    panGrid->setText(LocalizedText("IDS_VIEWERNOGRAPHIC"));
    currentFolder_ = GetProgramFolder();
}

TDlgSelGrafik::~TDlgSelGrafik() {
    // The list goes first, and with it the callback that reaches into the grid, while dialog and
    // grid are still whole.
    pictures_.reset();
    SaveFormPlacement(this, kPlacementSection);
    printSettings_.Write();
}

void TDlgSelGrafik::CreateGrid() {
    grid_ = Named(new TZRDrawGrid(panGrid), "grid");
    auto* layout = new QVBoxLayout(panGrid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid_);
    grid_->setFrameShape(QFrame::NoFrame);
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->SetColor(palette().color(QPalette::Button));
    // DrawCell paints the entire cell, background and selection included.
    grid_->SetDefaultDrawing(false);
    grid_->SetFixedCols(0);
    grid_->SetFixedRows(0);
    grid_->SetGridLineWidth(0);
    grid_->SetOptions(goFixedVertLine | goFixedHorzLine);
    grid_->SetDefaultColWidth(kCellWidth);
    grid_->SetDefaultRowHeight(cellHeight_);
    grid_->SetColCount(1);
    grid_->SetRowCount(1);
    grid_->FocusCell(0, 0);
    // The callbacks are set after the first FocusCell, so building the grid does not run
    // SelectCell.
    grid_->OnDblClick = [this](TZRCustomGrid&) { AcceptCurrentCell(); };
    grid_->OnDrawCell = [this](TZRDrawGrid&, QPainter& painter, int32_t col, int32_t row, const QRect& rect,
                               TGridDrawState state) { DrawCell(painter, col, row, rect, state); };
    grid_->OnSelectCell = [this](TZRDrawGrid&, int32_t col, int32_t row, bool& can) { SelectCell(col, row, can); };
    grid_->OnTopLeftChanged = [this](TZRCustomGrid&) { TopLeftChanged(); };
}

void TDlgSelGrafik::resizeEvent(QResizeEvent* event) {
    TLocalizerDialog::resizeEvent(event);
    if (!QApplication::closingDown()) UpdateLayout();
}

void TDlgSelGrafik::UpdateLayout() {
    // Room for a vertical scroll bar, shown or not, so that its coming does
    // not change the columns.
    const int32_t reserve = grid_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid_);
    const int32_t count = pictures_->Count();
    // At least one column, however narrow the panel, since the next line divides by it.
    int32_t columns = std::max(1, (panGrid->contentsRect().width() - reserve) / kCellWidth);
    // Rounds up: 7 pictures in 3 columns need 6 / 3 + 1 = 3 rows. If fewer pictures than columns
    // exist, the columns shrink to their number, so 2 pictures where 5 would fit give a grid of 2
    // by 1.
    const int32_t rows = (count - 1) / columns + 1;
    if (count < columns) columns = count;
    const int32_t oldColumns = grid_->ColCount(), oldRows = grid_->RowCount();
    grid_->SetColCount(columns);
    grid_->SetRowCount(rows);
    // Most steps of a resize leave the shape alone and need no new painting here.
    if (grid_->ColCount() != oldColumns || grid_->RowCount() != oldRows) grid_->viewport()->update();
}

void TDlgSelGrafik::DrawCell(QPainter& painter, int32_t col, int32_t row, const QRect& rect, uint32_t state) {
    const int32_t index = col + row * grid_->ColCount();
    // The last row may be partly empty: with 7 pictures in 3 columns its second and third cells
    // have the indexes 7 and 8 and get plain background.
    if (index >= pictures_->Count()) {
        painter.fillRect(rect, grid_->Color());
        return;
    }
    const TPicEntry& entry = pictures_->Items(index);
    {
        // Kept in a block of its own, so that the canvas is gone before the painter is used
        // directly for the caption.
        gdi::PainterCanvas canvas(painter, gdi::DeviceKind::Screen, gdi::ScreenCaps());
        // QRect's right and bottom are the last pixels inside, while this rectangle ends one past
        // them: a cell from 0 with width 100 has right() 99 and needs 100.
        DrawButtonFaceRect(canvas, {rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1}, 1);
        // Until the thumbnail is loaded only the button face and the name appear; PictureLoaded
        // brings the cell back here.
        if (const imaging::Dib* thumb = entry.Thumbnail()) {
            const int32_t w = thumb->Width(), h = thumb->Height();
            // Centred in the square of kCellWidth at the top of the cell; the caption below uses
            // the remaining height.
            const int32_t x = rect.left() + (kCellWidth - w) / 2, y = rect.top() + (kCellWidth - h) / 2;
            imaging::StretchDIBBlt(canvas, x, y, w, h, *thumb, 0, 0, w, h, gdi::SRCCOPY);
            Draw3DFrame(canvas, {x - 1, y - 1, x + w + 1, y + h + 1}, 0);
        }
    }
    QRect caption(rect.left() + 4, rect.top() + kCellWidth + 2, rect.width() - 8, rect.height() - kCellWidth - 4);
    painter.setFont(grid_->font());
    if (state & gdSelected) {
        painter.fillRect(caption, palette().color(QPalette::Highlight));
        painter.setPen(palette().color(QPalette::HighlightedText));
    } else {
        painter.setPen(Qt::black);
    }
    const QString name = QFileInfo(entry.FileName()).fileName();
    painter.drawText(caption, Qt::AlignCenter | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(name, Qt::ElideRight, caption.width()));
}

void TDlgSelGrafik::SelectCell(int32_t col, int32_t row, bool& canSelect) {
    if (pictures_->Count() == 0) {
        // Selecting is still permitted here, so the focus can rest on the first cell of an empty
        // grid.
        ShowStatus({});
        return;
    }
    const int32_t index = col + row * grid_->ColCount();
    if (index >= pictures_->Count()) {
        // Keeps the focus off the empty cells behind the last picture.
        canSelect = false;
        return;
    }
    ShowStatus(pictures_->Items(index).FileName());
}

void TDlgSelGrafik::ShowStatus(const QString& file) { pStatus->setText(file); }

void TDlgSelGrafik::TopLeftChanged() {
    const int32_t n = grid_->ColCount(), t = grid_->TopRow();
    const int32_t r = grid_->viewport()->height() / grid_->DefaultRowHeight();
    // Reaches past the fully visible rows to take in a partly visible one. With 4 columns, top row
    // 2 and 3 whole rows, the indexes run from 24, or the last picture if that comes sooner, down
    // to 8. An empty list gives -1 and requests nothing.
    const int32_t last = std::min((r + t + 1) * n, pictures_->Count() - 1);
    for (int32_t i = last; i >= t * n; --i) pictures_->RequestLoad(i);
}

void TDlgSelGrafik::PictureLoaded(int32_t index) {
    const int32_t n = grid_->ColCount();
    // The reverse of DrawCell's index: picture 7 in 3 columns is column 1, row 2.
    grid_->InvalidateCell(index % n, index / n);
}

QString TDlgSelGrafik::GetSelectedFile() const {
    if (!typedChoice_.isEmpty()) return typedChoice_;
    const int32_t index = grid_->Col() + grid_->Row() * grid_->ColCount();
    if (index < 0 || index >= pictures_->Count()) return {};
    return pictures_->Items(index).FileName();
}

// Ends with 1 if a file is selected, otherwise with 2 as "Abbrechen" does.
void TDlgSelGrafik::AcceptCurrentCell() { done(GetSelectedFile().isEmpty() ? 2 : 1); }

void TDlgSelGrafik::AcceptIfChosen() {
    const QString typed = pStatus->text().trimmed();
    // SelectCell writes the chosen file into this field, so an equal text means that nothing was
    // typed and the cell counts.
    if (typed.isEmpty() || typed == GetSelectedFile()) {
        AcceptCurrentCell();
        return;
    }
    TakeTypedPath(typed);
}

// A folder is opened and the dialog stays; a missing file or one that is no picture gets a hint at
// the field. Only a readable picture closes the dialog.
void TDlgSelGrafik::TakeTypedPath(const QString& typed) {
    const QFileInfo named(NamedPath(typed, currentFolder_));
    if (named.isDir()) {
        SetDirectory(named.absoluteFilePath());
        if (grid_->isVisible()) grid_->setFocus();
        return;
    }
    if (!named.exists()) {
        ShowInputHint(pStatus, LocalizedFormat("IDS_PICTURENAMEMISSING", {typed}));
        return;
    }
    // Makes a thumbnail merely to see whether the file can be read as a picture; the result is
    // thrown away.
    if (!MakeGdiPlusThumbnail(named.absoluteFilePath(), TPicFileList::kThumbnailEdge)) {
        ShowInputHint(pStatus, LocalizedFormat("IDS_PICTURENAMENOPICTURE", {typed}));
        return;
    }
    // Set before done, so that GetSelectedFile returns this path once the dialog has closed.
    typedChoice_ = named.absoluteFilePath();
    // Its folder is the one the browser was last in.
    currentFolder_ = named.absolutePath();
    done(1);
}

void TDlgSelGrafik::RepaintGrid() { grid_->viewport()->repaint(); }

void TDlgSelGrafik::ShowDirectoryPictures(const QString& folder) {
    Debug().Log(QStringLiteral("ShowDirectoryPictures ") + folder);
    currentFolder_ = folder;
    if (!currentFolder_.isEmpty()) {
        grid_->hide();
        panGrid->setText(LocalizedText("IDS_VIEWERLOADING"));
        // Drawn at once, because filling the list keeps the event loop from doing it.
        panGrid->repaint();
        grid_->FocusCell(0, 0);
        pictures_->Clear();
        pictures_->Fill(folder);
        pictures_->StartLoading();
        // After Fill, since the columns and rows come from the number of pictures.
        UpdateLayout();
        panGrid->setText(LocalizedText("IDS_VIEWERNOGRAPHIC"));
        if (pictures_->Count() > 0) grid_->SetTopRow(0);
    }
    // Asked again now: the FocusCell above ran while the old folder's pictures were still listed.
    // An empty folder clears the field.
    ShowStatus(GetSelectedFile());
    const bool any = pictures_->Count() > 0;
    grid_->setEnabled(any);
    grid_->setVisible(any);
    if (any) grid_->viewport()->update();
}

void TDlgSelGrafik::SetDirectory(const QString& folder) {
    // Set before SelectPath, so that a change reported by the tree finds the same folder and
    // TreeFolderChange does not load it a second time.
    currentFolder_ = folder;
    // Before the tree is active the folder is only remembered; ActivateTree hands it in again.
    if (!tv->Active()) {
        Debug().Log(QStringLiteral("SetDirectory Not Active ") + folder);
        return;
    }
    Debug().Log(QStringLiteral("SetDirectory Active ") + folder);
    try {
        TMcTreeItem* item = tv->SelectPath(folder);
        // Thrown into the handler below, so that a folder missing from the tree ends in the
        // program folder just like an error while opening one.
        if (!item) throw Exception("folder not in the tree");
        item->Expand(false);
        ShowDirectoryPictures(folder);
    } catch (const std::exception&) {
        currentFolder_ = GetProgramFolder();
        tv->SelectPath(currentFolder_);
        ShowDirectoryPictures(currentFolder_);
    }
}

void TDlgSelGrafik::TreeFolderChange() {
    Debug().Log("tvFolderChange");
    const QString path = tv->GetSelectedPath();
    if (!path.isEmpty() && path != currentFolder_) ShowDirectoryPictures(path);
}

void TDlgSelGrafik::showEvent(QShowEvent* event) {
    TLocalizerDialog::showEvent(event);
    // A path typed at an earlier showing would otherwise still come before the grid's selection.
    typedChoice_.clear();
    // Queued, so it runs once control is back in the event loop. At later showings the tree is
    // already active and the call returns at once.
    QMetaObject::invokeMethod(this, [this] { ActivateTree(); }, Qt::QueuedConnection);
    if (!tv->Active()) return;
    // The dialog is kept between uses: folders may have come or gone since.
    tv->Refresh();
    ShowDirectoryPictures(currentFolder_);
}

// The tree is filled after the dialog is on the screen: filling it is slow.
void TDlgSelGrafik::ActivateTree() {
    if (tv->Active()) return;
    // Puts the window's contents on the screen before SetActive blocks.
    repaint();
    tv->SetActive(true);
    SetDirectory(currentFolder_);
}

void TDlgSelGrafik::keyPressEvent(QKeyEvent* event) {
    // F5 and Ctrl+R only paint the grid again; the folder is not read anew.
    const bool repaintKey = event->key() == Qt::Key_F5 ||
                            (event->key() == Qt::Key_R && (event->modifiers() & Qt::ControlModifier));
    if (repaintKey) {
        RepaintGrid();
        event->accept();
        return;
    }
    TLocalizerDialog::keyPressEvent(event);
}
