#pragma once
// "Grafik auswählen", the picture browser: a folder tree on the left, a grid
// of thumbnails with the file names on the right, a status line with the
// full path of the picture in the current cell. Thumbnails appear as the
// picture list's loader delivers them; when the view scrolls, the cells that
// came into view are loaded first. Callers set the starting folder, show the
// dialog modally and, on the result 1, take the chosen file.
//
// The field at the bottom shows the full path of the picture in the current
// cell. A path typed or pasted there (a file URL, "~" for the home folder,
// relative to the folder shown) is taken by Enter or "Übernehmen": a picture
// the program reads is chosen, a folder is opened; a path that names
// nothing, or a file that is no such picture, is refused beside the field
// in the program's words, and the dialog stays open.

#include "foundation/widgets/LocalizerForm.h"
#include "pictures/CataloguePrint.h"

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class TPicFileList;
class TThumbManager;
class TZRDrawGrid;
class TZRFolderTree;
class QPainter;

class TDlgSelGrafik : public TLocalizerDialog {
    Q_OBJECT
public:
    static constexpr int32_t kCellWidth = 100;

    // Cache: the program's thumbnail cache when none is given.
    explicit TDlgSelGrafik(QWidget* parent = nullptr, TThumbManager* cache = nullptr);
    ~TDlgSelGrafik() override;

    void SetDirectory(const QString& folder);
    // The picture in the current cell, or the one chosen by its path in the
    // name field; empty past the last picture.
    QString GetSelectedFile() const;
    const QString& CurrentFolder() const { return currentFolder_; }

    void ShowDirectoryPictures(const QString& folder);
    // Columns from the grid's width, rows from the picture count.
    void UpdateLayout();
    void RepaintGrid();
    int32_t CellHeight() const { return cellHeight_; }
    TZRDrawGrid& Grid() const { return *grid_; }
    TPicFileList& Pictures() const { return *pictures_; }
    TZRFolderTree& Tree() const { return *tv; }
    TCatalogueSettings& PrintSettings() { return printSettings_; }

    // Catalogue printing ("Galerie drucken...").
    void BtnDruckenClick();
    int32_t AskPrintOptions();
    QStringList CollectPrintFiles(bool subFolders) const;
    // Where the PDF printer writes a catalogue, asked by the program's own
    // file dialog; false when the user declined. Without it the printer's
    // output file stays.
    static std::function<bool(QWidget* owner, QString& path)>& ChoosePdfOutput();
    // Called with the options dialog before it is shown (tests answer it).
    std::function<void(class TDlgGrafikenDrucken&)> OnPrintOptions;
    // Called with the progress dialog once it is shown.
    std::function<void(class TDlgGrafikDruckAbbrechen&)> OnPrintProgress;

    TZRFolderTree* tv;
    QLabel* panGrid;
    // The name field.
    QLineEdit* pStatus;
    QPushButton* BtnDrucken;
    QPushButton* BtnOK;
    QPushButton* BtnAbbrechen;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void CreateGrid();
    void ActivateTree();
    void TreeFolderChange();
    void DrawCell(QPainter& painter, int32_t col, int32_t row, const QRect& rect, uint32_t state);
    void SelectCell(int32_t col, int32_t row, bool& canSelect);
    void TopLeftChanged();
    void PictureLoaded(int32_t index);
    // "Übernehmen" and Enter: the path typed into the name field, else the
    // picture in the current cell.
    void AcceptIfChosen();
    // A double click: the picture in the current cell.
    void AcceptCurrentCell();
    // The name field's path: chosen, opened, or refused with the reason.
    void TakeTypedPath(const QString& typed);
    void ShowStatus(const QString& file);

    std::unique_ptr<TPicFileList> pictures_;
    TZRDrawGrid* grid_ = nullptr;
    QString currentFolder_;
    // A picture chosen by its path in the name field.
    QString typedChoice_;
    int32_t cellHeight_ = 0;
    TCatalogueSettings printSettings_;
};
