#pragma once
// The WordArt dialog "Texteffekt anpassen": the text, font and style,
// alignment, line spacing, vertical layout and the effect of a WordArt,
// chosen from a grid of 32 effect pictures, with a live preview. It edits a
// WordArt object of its own; EditWordartDialog copies the values in and, on
// OK, back (the adjust handles stay with the figure). The preview fills and
// outlines the text as the figure does.

#include "foundation/widgets/CloseQueryDialog.h"
#include "platform/gdi/GdiTypes.h"

#include <QtGui/QImage>

#include <memory>
#include <string>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPainter;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class TFillData;
class TPixelWordart;
class TQDXTBFontComboBox;
class TQNSpinEdit;
class TWordartEffectGrid;

class TDlgWordart : public TCloseQueryDialog {
    Q_OBJECT
public:
    explicit TDlgWordart(QWidget* parent = nullptr);
    ~TDlgWordart() override;

    // The controls take the values of Wordart() (nothing is previewed meanwhile).
    void LoadFromWordart();
    // Wordart() takes the controls' values and the preview repaints; OK is
    // enabled while the text is not empty.
    void UpdatePreview();
    // Selects the effect's cell: the first one for a name not offered.
    void SelectEffect(const std::string& name);
    std::string GetEffectName(int column, int row) const;
    void PaintPreview(QPainter& painter);
    // The preview's fill and outline: those of the figure (a yellow fill and
    // a black outline until set). A text with neither shows a grey outline.
    void SetPreviewLook(const TFillData& fill, const gdi::Pen& pen);

    TPixelWordart& Wordart() { return *wordart_; }
    // The class names of the effects in grid order (column + 8 x row).
    const std::vector<std::string>& EffectNames() const { return effectNames_; }
    // The 26 x 26 picture of each effect, drawn from the effect itself.
    static const std::vector<QImage>& EffectIcons();

    QPlainTextEdit* meText;
    TWordartEffectGrid* dgEffekte;
    QGroupBox* GroupBox1;
    TQDXTBFontComboBox* cbFont;
    QToolButton* BtnFett;
    QToolButton* BtnKursiv;
    QToolButton* cmdHLeft;
    QToolButton* cmdHCenter;
    QToolButton* cmdHRight;
    QLabel* Label1;
    TQNSpinEdit* seZeilenabstand;
    QCheckBox* chTextVertikal;
    QWidget* pbWordart;
    QPushButton* BtnOK;
    QPushButton* BtnAbbrechen;

protected:
    void AfterLocalize() override;

private:
    void BuildLayout();
    void Connect();

    std::unique_ptr<TPixelWordart> wordart_;
    std::unique_ptr<TFillData> previewFill_;
    gdi::Pen previewPen_;
    std::vector<std::string> effectNames_;
    bool updating_ = false;
};

// Opens the dialog on the WordArt's lines, spacing, layout, font, alignment
// and effect, previewed in the figure's fill and pen; on OK they are copied
// back and the answer is true.
bool EditWordartDialog(TPixelWordart& wordart, const TFillData& fill, const gdi::Pen& pen, QWidget* parent = nullptr);
