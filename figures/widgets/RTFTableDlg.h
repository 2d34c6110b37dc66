#pragma once
// The table dialog: the table's cells in a grid of rich-text cells, edited
// in place, with a tool bar (clipboard, undo, inserting, deleting and
// equalizing columns and rows, font, size, colour, bold, italic, underline,
// alignment), context menus on cells and headers, and an undo list of
// table snapshots of its own. Formats apply to the editor's selection while
// a cell is edited, else to every selected cell. The window placement is
// kept in the settings section "RTFTabelle".

#include "figures/RTFDrawer.h"
#include "figures/RTFTabelleData.h"
#include "figures/widgets/RichTextLookBar.h"
#include "foundation/widgets/LocalizerForm.h"
#include "richtext/editor/RtEditorCore.h"
#include "richtext/editor/RtSetModeControl.h"

#include <QtCore/QRect>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;
class TInplaceEdit;
class TQDXTBComboBox;
class TQDXTBFontComboBox;
class TRTFDrawGrid;
class TRtLettersLeftOutNote;
class TZRColorPopupButton;

// The window's frame moved and shrunk into the work area.
QRect FitPlacementIntoArea(QRect placement, const QRect& area);
// The window's first placement: its own size (no larger than the owner),
// centred over the owner's frame.
QRect DefaultTablePlacement(const QRect& owner);

class TRTFTableDlg : public TLocalizerDialog {
    Q_OBJECT
public:
    explicit TRTFTableDlg(QWidget* parent = nullptr);
    ~TRTFTableDlg() override;

    // The grid takes the table's sizes: columns and rows, the dialog widths
    // when they were ever stored, heights fitted to the texts.
    void LoadGridSizes();
    // Every row as high as its tallest text (at least 20 pixels, an empty
    // cell the default 45, at most the grid's height less 10).
    void FitRowHeights();

    void PushUndo();
    void UndoTable();
    void BtnUndoClick();

    // A format for the editor's selection in edit mode, else for every
    // selected cell (one undo snapshot).
    void ApplyFormat(const std::function<void(TRtSetModeControl&)>& change);
    void cbFontChange();
    void cbSizeChange();
    void colpopFontColorChange(int32_t color);
    void ApplyStyle(uint32_t bit, bool down);
    void ApplyAlignment(uint8_t alignment);
    void ApplyCellAlignment(int col, int row, uint8_t alignment);
    void AlignCurrentCell(uint8_t alignment);
    void AlignCurrentColumn(uint8_t alignment);

    void InsertGridColumn(int col);
    void InsertGridRow(int row);
    void DeleteGridColumn(int col);
    void DeleteGridRow(int row);
    void BtnSpalteLinksClick();
    void BtnSpalteRechtsClick();
    void BtnSpalteLoeschenClick();
    void BtnZeileObenClick();
    void BtnZeileUntenClick();
    void BtnZeileLoeschenClick();
    void BtnGleicheSpaltenbreiteClick();
    void BtnGleicheZeilenhoeheClick();
    // Outside edit mode: every selected cell emptied, one undo snapshot.
    void ClearSelectedCells();

    // Whether a cell's text has lines that the table on the label leaves out
    // at its sizes there; the cell in edit counts with the editor's text.
    bool SomeTextLeftOut();
    // The note under the grid shown or hidden by SomeTextLeftOut.
    void ShowFitNote();

    void accept() override;

    TRTFTabelleData Data;
    std::vector<std::vector<uint8_t>> UndoList;
    TRTFDrawGrid* Grid;
    TInplaceEdit* Editor = nullptr;
    bool Updating = false;
    bool RestoringUndo = false;

    QToolButton *BtnAusschneiden, *BtnKopieren, *BtnEinfuegen, *BtnUndo;
    QToolButton *BtnSpalteLinks, *BtnspalteRechts, *BtnSpalteLoeschen, *BtnGleicheSpaltenbreite;
    QToolButton *BtnZeileOben, *BtnZeileUnten, *BtnZeileLoeschen, *BtnGleicheZeilenhoehe;
    TQDXTBFontComboBox* cbFont;
    TQDXTBComboBox* cbSize;
    TZRColorPopupButton* colpopFont;
    QToolButton *BtnFett, *BtnKursiv, *BtnUnderline;
    QToolButton *BtnHLeft, *BtnHCenter, *BtnHRight, *BtnHFull;
    QLabel* Label1;
    // Above the buttons: the characters a paste or drop into a cell left out.
    TRtLettersLeftOutNote* LettersNote;
    // Above the buttons: that some cell's text will not be printed whole.
    QLabel* FitNote;
    QPushButton* BtnOK;
    QPushButton* BtnAbbrechen;
    QMenu *pmZelle, *pmSpalte, *pmZeile;

protected:
    void showEvent(QShowEvent* event) override;
    void AfterLocalize() override;

private:
    TRtEditorCore converter_;
    TRtSetModeControl converterAttributes_{converter_};
    TRTFDrawer cellPainter_;
    // The last answer for each cell, kept while its text and size stay.
    struct TCellFit {
        std::string text;
        float width = -1, height = -1;
        bool leftOut = false;
    };
    std::vector<TCellFit> cellFits_;
    TRTFDrawer fitMeasurer_;
    bool CellTextLeftOut(int col, int row, const std::string& text);
    bool shownOnce_ = false;
    // The table as it was handed in and the grid's sizes as the dialog laid
    // them out at opening: OK without an edit leaves the table so.
    std::vector<uint8_t> handedTable_;
    std::vector<int> laidOutSizes_;
    std::vector<int> GridSizes() const;
    bool Edited() const;

    QWidget* BuildToolbar();
    QWidget* BuildBottomPanel();
    void BuildMenus();
    QAction* MenuItem(QMenu* menu, const char* name, const QString& text, const std::function<void()>& run);
    void ConnectGrid();
    void GridDrawCell(QPainter& painter, int col, int row, const QRect& rect, bool selected);
    void GridSetEditText(int col, int row, const std::string& text);
    void GridEditorCreated();
    void GridSelectionChanged();
    bool GridKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void GridContextClick(int col, int row, const QPoint& globalPos);
    TRichTextLookBar LookBar() const;
    void EditorCharAttrChange();
    // The font and size that all selected cells' characters have (an empty
    // cell those it would be typed in), none where they differ; a style
    // button down where they all have its style.
    void ShowSelectedCellsLook();
    void EditorParAttrChange();
    // The cell's text with the change applied to all of it.
    std::string ConvertedCell(int col, int row, const std::function<void(TRtSetModeControl&)>& change);
    void StoreDialogSizes();
    int MeasureTextHeight(const std::string& rtf, int widthPx);
    float DotsPerMM() const;
    void RestorePlacement();
    void SavePlacement();
};

// Runs the dialog on the table; true on OK, the table then changed.
bool EditRTFTableDialog(TRTFTabelleData& table, QWidget* parent = nullptr);
