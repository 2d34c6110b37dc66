#pragma once
// "Textbausteine": the snippet library as a tree of groups on the left and
// the snippets of the chosen group on the right, four lines each in rows of
// alternating colour, with the whole text as a hover hint. OK (or a double
// click on a snippet) gives the chosen snippet's text.

#include "figures/TextbausteinListe.h"
#include "foundation/widgets/LocalizerForm.h"

#include <memory>
#include <string>

class QLabel;
class QListWidget;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class TTextbausteinDlg : public TLocalizerDialog {
    Q_OBJECT
public:
    static constexpr uint32_t kOddRowColor = 15201767;  // RGB 231, 245, 231 (BGR value)
    static constexpr int kVisibleLines = 4;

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

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void AddGroup(QTreeWidgetItem* parent, TTextbausteinGruppe& group);
    void CentreInfo();
    void UpdateOk();

    std::unique_ptr<TTextbausteinGruppe> library_;
};

// Shows the dialog on the program's library; true and the snippet on OK.
bool ChooseTextbaustein(std::string& text, QWidget* parent = nullptr);
