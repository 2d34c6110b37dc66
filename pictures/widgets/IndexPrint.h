#pragma once
// The collage wizard "IndexPrint": page 0 chooses the folder of pictures
// and the collage's size, rows and fill form (with presets for CD labels and
// a picture strip); page 1 shows the collage being composed and offers "OK"
// once it is complete. While page 0 is shown a collector gathers the
// folder's pictures; the painter waits for it.

#include "foundation/widgets/LocalizerForm.h"
#include "pictures/Collage.h"

#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class TQDXFloatEdit;
class TQNSpinEdit;
class TZRFolderTree;
class TCollageSpinner;

class TIndexPrint : public TLocalizerDialog {
    Q_OBJECT
public:
    explicit TIndexPrint(QWidget* parent = nullptr);
    ~TIndexPrint() override;

    int32_t Page() const { return page_; }
    void ShowPage(int32_t page);
    void StartFileSearch();
    void StopFileSearch();
    void StartPainter();
    void StopPainter();
    void UpdateInfo();
    void ReadSettings();
    void WriteSettings();
    TCollageSpec Spec() const;
    TCollage& Collage() { return collage_; }
    // The finished collage (valid after the result 1).
    QImage CollageBitmap();
    // The folder of the collection, the tree's selection.
    QString Folder() const;
    void SetFolder(const QString& folder);
    // The folder tree is filled once the wizard was first shown.
    bool FolderTreeActive() const;

    void BeforeLocalize() override;
    void AfterLocalize() override;

    TZRFolderTree* FolderTree;
    QCheckBox* cbSubdirs;
    QComboBox* cbTyp;
    TQDXFloatEdit* feBreite;
    TQDXFloatEdit* feHoehe;
    TQNSpinEdit* seAnzahlZeilen;
    QComboBox* cbFuellform;
    QLabel* lblInfo2;
    QLabel* lblInfo;
    QWidget* pbVorschau;
    QPushButton* BtnAbbrechen;
    QPushButton* BtnWeiter;
    QPushButton* BtnZurueck;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Reporter;
    void BuildPage0(QWidget* page);
    void BuildPage1(QWidget* page);
    void ActivateTree();
    void TypChange();
    void MeasureChanged();
    void PaintPreview();
    void CollageFinished(bool complete);

    QStackedWidget* pages_;
    QWidget* panInfoSeite1_;
    TCollageSpinner* animate1_;
    TCollageSpinner* animate2_;
    TCollage collage_;
    std::unique_ptr<Reporter> collectorReporter_, painterReporter_;
    std::unique_ptr<TFileListThread> collector_;
    std::unique_ptr<TIndexPrintThread> painter_;
    int32_t page_ = 0;
    // Change with every start, so that reports of an earlier worker are dropped.
    int32_t collectorRun_ = 0, painterRun_ = 0;
    bool applyingType_ = false;
    QString pendingInfo_;
    QString walkNote_;  // what a cap of the folder walk left out
    QString startFolder_;
};

// What the collage wizard gives after "OK".
struct TCollageResult {
    QImage picture;
    double widthMM = 0, heightMM = 0;
};
std::optional<TCollageResult> RunIndexPrint(QWidget* owner);
