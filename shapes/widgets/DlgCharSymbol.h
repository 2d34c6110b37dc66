#pragma once
// The symbol dialog "Symbol": a font list (symbol fonts only, or all), a grid
// of the font's characters 32 to 255 (8 columns) and OK. On OK the chosen
// character becomes a glyph outline in the unit square with its
// width-to-height ratio. TrueType files in the folder "Symbol" beside the
// program are offered while the dialog is open. Font and switch are kept
// in the settings section "CharSymbolDlg".

#include "foundation/widgets/LocalizerForm.h"
#include "shapes/KonturList.h"

#include <QtCore/QStringList>

class QCheckBox;
class QComboBox;
class QPushButton;
class QTableWidget;

class TDlgCharSymbol : public TLocalizerDialog {
    Q_OBJECT
public:
    static constexpr int kColumns = 8;
    static constexpr int kRows = 32;
    static constexpr int kFirstCode = 32;
    static constexpr int kLastRow = (255 - kFirstCode) / kColumns;  // the row of code 255

    explicit TDlgCharSymbol(QWidget* parent = nullptr);
    ~TDlgCharSymbol() override;

    // Fills the font list again for the switch's state and shows its first font.
    void FillFontList();
    // The grid shows the font and goes back to its first cell.
    void SelectFont(const QString& name);
    QString GridFontName() const { return gridFont_; }
    // The code of a cell; none (-1) beyond 255.
    static int CellCode(int column, int row);
    // The character the grid shows for a code in the font: the Western
    // character when the font has it, else the font's symbol-area character,
    // else its dingbat; 0 when the font has none of them.
    static char32_t CharacterInFont(const QString& family, int code);
    // OK: the current cell's outline and ratio into Outline and AspectRatio;
    // false, with nothing taken, on an empty cell.
    bool TakeCurrentCharacter();

    QComboBox* cbFonts;
    QCheckBox* chOnlySymbols;
    QTableWidget* dg;
    QPushButton* BtnOK;
    QPushButton* BtnAbbrechen;

    QStringList PrivateFonts;
    TKonturList Outline;
    float AspectRatio = 1.0f;

private:
    void BuildLayout();
    void RegisterPrivateFonts();

    QString gridFont_;
    QList<int> privateFontIds_;
};

// Scalable families by their names without a foundry, sorted, each once
// (without regard to case).
QStringList CharSymbolFontList(const QStringList& families);
// The outline of the character in the font normalised to the unit square,
// and its width-to-height ratio; a character without an outline gives the
// crossed square and 1.
float CharSymbolOutline(const std::string& fontName, char32_t character, TKonturList& outline);
// The dialog; on OK the outline and ratio are handed back and the answer is true.
bool RunCharSymbolDialog(TKonturList& outline, float& ratio, QWidget* parent = nullptr);
