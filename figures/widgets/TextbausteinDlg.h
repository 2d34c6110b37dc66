#pragma once
// "Textbausteine": the snippet library as a tree of groups on the left and
// the snippets of the chosen group on the right, four lines each in rows of
// alternating colour. Resting the mouse on a snippet shows its whole text in
// a hint window after HintDelay; while it shows, it follows the mouse from
// snippet to snippet at once, and it goes when the mouse leaves the list or
// the list scrolls. OK (or a double click on a snippet) gives the chosen
// snippet's text.

#include "figures/TextbausteinListe.h"
#include "foundation/widgets/LocalizerForm.h"

#include <memory>
#include <string>

class QLabel;
class QListWidget;
class QTimer;
class TQNDataTip;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class TTextbausteinDlg : public TLocalizerDialog {
    Q_OBJECT
public:
    static constexpr uint32_t kOddRowColor = 15201767;  // RGB 231, 245, 231 (BGR value)
    static constexpr int kVisibleLines = 4;
    static constexpr int kHintDelay = 800;      // ms before the hint shows
    static constexpr int kHintCheck = 100;      // ms between checks while it shows
    static constexpr int kHintMaxWidth = 300;   // pixels
    static constexpr int kHintOffset = 16;      // pixels right of and below the mouse

    explicit TTextbausteinDlg(QWidget* parent = nullptr);
    ~TTextbausteinDlg() override;

    // Reads the library anew and shows its tree, fully expanded. A library
    // with text outside a snippet raises its error.
    void LoadLibrary(const QString& fileName);
    // The chosen snippet's text; empty when none is chosen.
    std::string GetSelectedText() const;
    void tvChange();

    QTreeWidget* tv;
    QListWidget* ListBox1;
    QLabel* panInfo;
    QPushButton* BtnOK;
    QPushButton* BtnAbbrechen;

    // The hint window; shown only while a snippet's hint is up.
    TQNDataTip& Hint() const { return *hint_; }
    QTimer* HintTimer() const { return hintTimer_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AddGroup(QTreeWidgetItem* parent, TTextbausteinGruppe& group);
    void CentreInfo();
    void UpdateOk();
    // The mouse moved to pos (in the list's viewport).
    void HoverAt(const QPoint& pos);
    void HintTimerFired();
    void ShowHint();
    void HideHint();

    std::unique_ptr<TTextbausteinGruppe> library_;
    std::unique_ptr<TQNDataTip> hint_;
    QTimer* hintTimer_;
    QString hintText_;
};

// Shows the dialog on the program's library; true and the snippet on OK.
bool ChooseTextbaustein(std::string& text, QWidget* parent = nullptr);
