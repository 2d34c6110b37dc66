#pragma once
// The table figure: a grid of rich-text cells in a turned box, its columns
// and rows stretched with the box so that their proportions stay. The pen
// draws the rules and the fill lies behind; a table without a pen shows a
// light grey dotted grid on the screen only. The tool bar's font changes go
// to every cell through a hidden rich-text editor.

#include "figures/Rechteck.h"

#include <functional>
#include <memory>

class TRTFTabelleData;
class TRtEditorCore;
class TRtSetModeControl;

class TRTFTabelle : public TRechteck {
public:
    // Three columns of 20 mm and three rows of 5 mm.
    explicit TRTFTabelle(TChildBase* owner);
    ~TRTFTabelle() override;

    // The box's transform, then every column and row scaled so that the
    // table fills the box.
    void UpdateTransform() override;
    // The extent with room for the pen.
    void Invalidate() override;
    void Paint() override;
    // Anywhere in the turned box.
    bool HitTest(TPoint p) override;
    void WriteData(TEtikettFiler& filer) override;
    // Read and loaded tables are fitted to their box (see FitReadTable). A
    // damaged table stream refuses the record.
    void ReadData(TEtikettFiler& filer) override;
    void SaveToStream(TStream& stream) const override;
    void LoadFromStream(TStream& stream) override;
    std::unique_ptr<TFigure> Clone() const override;
    void Assign(const TFigure& source) override;
    const char* ClassName() const override { return "TRTFTabelle"; }

    bool SetFontName(const std::string& name) override;
    bool SetFontSize(int32_t points) override;
    // part 0: bold, italic and underline as given (strike-out dropped);
    // 1, 2, 3: only bold, italic or underline; others rewrite the cells unchanged.
    bool SetFontStyle(TFontStyles style, int32_t part) override;
    // -1 is refused (false).
    bool SetFontColor(gdi::Color color) override;
    // The look of the first word in the cells, row by row, as it prints;
    // false for a table without words.
    bool GetFont(TFont& font) const override;
    // Those of the characters of every cell; empty cells add none.
    void AddTextLooks(TTextLookSet& looks) const override;

    // The table dialog on a copy of the table; on OK the figure takes the
    // table's size with its unturned top-left corner kept. True on OK.
    bool EditTable();
    bool EditProperties() override { return EditTable(); }

    std::unique_ptr<TRTFTabelleData> TableData;

protected:
    void DrawOn(TScaleCanvas& canvas) override;

private:
    // The box's transform; columns (rows) that do not fill the box, as other
    // writers and damaged files may store them, are stretched to it, while
    // those that do keep their sizes bit for bit.
    void FitReadTable();
    // Fill, then the table with the figure's pen; onScreen gives a table
    // without pen its dotted grid.
    void DrawTable(TScaleCanvas& canvas, bool onScreen);
    // The change on each cell's whole text, row by row, through one hidden
    // editor; then the drawers, the transform and a repaint. A cell the
    // editor cannot read whole leaves every cell as it was: false, after
    // the warning "IDS_TEXTUNREADABLE".
    bool RestyleCells(const std::function<void(TRtEditorCore&, TRtSetModeControl&)>& change);
};
