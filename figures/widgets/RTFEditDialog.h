#pragma once
// The common part of the rich-text dialogs: the editor with its formatting
// tool bar (font, size, bold, italic, underline, text colour), which follows
// the cursor and applies to the selection or the insertion point, the
// editor's context menu, and OK, which takes
// the look of the whole text into Properties once every field of the dialog
// can be taken (CloseQueryDialog.h).

#include "figures/RTFText.h"
#include "figures/widgets/RichTextLookBar.h"
#include "foundation/widgets/CloseQueryDialog.h"

#include <cstdint>
#include <optional>
#include <string>

class QBoxLayout;
class QHBoxLayout;
class QMenu;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class TQDXTBComboBox;
class TQDXTBFontComboBox;
class TRtCustomRtfEdit;
class TRtLettersLeftOutNote;
class TZRColorPopupButton;
class TCharMapDlg;

class TRTFEditDialog : public TCloseQueryDialog {
    Q_OBJECT
public:
    explicit TRTFEditDialog(QWidget* parent = nullptr);
    ~TRTFEditDialog() override;

    // The editor is cleared, reads the RTF and selects the whole text; an
    // empty text starts in the look of Properties (NewTextLook).
    void SetRTF(const std::string& rtf);
    // Properties, in Arial and in 12 points where they name no font or size.
    TRTFProperty NewTextLook() const;
    // The whole text as RTF; after OK, the RTF that OK wrote of it.
    std::string GetRTF();
    // The same, handed over: after OK the dialog keeps no copy of it.
    std::string TakeRTF();
    // Every paragraph in the alignment (0 left, 1 centred, 2 right, 3
    // justified), as the label draws the text; not a step to undo.
    void ShowAlignment(uint8_t alignment);

    // The sizes offered: 2 to 12, 14 to 36 in steps of 2, 40 to 64 in steps
    // of 4, 72, 80, 88, 96.
    static QStringList SizeList();
    // The tool bar shows the attributes at the cursor; a size missing from
    // the list is appended without being selected.
    void SyncToolbar();

    void cbFontChange();
    // A size typed that is no number is refused beside the box; an empty box
    // changes nothing and shows the look again.
    void cbSizeChange();
    void StyleButtonClick(uint32_t bit, bool down);
    void colpopFontColorChange(int32_t color);
    // The colour a text is painted in the editor: very light colours
    // (lightness above 0.86) at lightness 0.86, so that white text stays
    // visible on the white page; the text keeps its own colour.
    static gdi::Color DisplayColor(gdi::Color color);
    // Shows the character table (made on first use, owned by the dialog).
    void BtnSonderzeichenClick();
    // The character at the cursor in that font; the font for further
    // typing stays as it was.
    void InsertSpecialChar(const QString& fontName, int charCode);
    // Takes the text's look, its first character's, into Properties and
    // selects the whole text.
    void TakeProperties();
    void accept() override;

    TRtCustomRtfEdit* rtf;
    // Under the editor: the characters a paste or drop left out.
    TRtLettersLeftOutNote* LettersNote;
    TQDXTBFontComboBox* cbFont;
    TQDXTBComboBox* cbSize;
    QToolButton* BtnFett;
    QToolButton* BtnKursiv;
    QToolButton* BtnUnderline;
    TZRColorPopupButton* colpopFont;
    QPushButton* BtnSonderzeichen;
    TCharMapDlg* CharMapDlg = nullptr;
    QMenu* pmRTFFeld;
    QPushButton* BtnOK = nullptr;
    QPushButton* BtnAbbrechen = nullptr;

    TRTFProperty Properties;
    bool Updating = false;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void AfterLocalize() override;
    // Places OK and Cancel at the end of the layout.
    void FinishLayout();

    QHBoxLayout* toolbar_;
    QVBoxLayout* layout_;

private:
    void BuildContextMenu();
    TRichTextLookBar LookBar() const;
    // The text as OK wrote it: the caller takes it after OK without the
    // dialog writing it again (until the text is set or the dialog shown again).
    std::optional<std::string> acceptedRTF_;
    // The text as SetRTF was given it.
    std::string handedRTF_;
};
