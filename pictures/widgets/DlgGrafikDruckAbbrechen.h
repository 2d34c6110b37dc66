#pragma once
// "Grafiken drucken": the progress of a catalogue print run (the picture and
// the page being printed, a bar from 0 to 100) and "Abbrechen", which the run
// looks at before every picture.

#include "foundation/widgets/LocalizerForm.h"
#include "pictures/CataloguePrint.h"

class QLabel;
class QProgressBar;
class QPushButton;

class TDlgGrafikDruckAbbrechen : public TLocalizerDialog, public TCatalogueHost {
    Q_OBJECT
public:
    explicit TDlgGrafikDruckAbbrechen(QWidget* owner = nullptr);

    // Shown at once; lets the event loop run once, so "Abbrechen" is seen.
    void ShowProgress(const QString& picture, const QString& page, int32_t percent) override;
    bool Cancelled() override { return cancelled_; }
    void ConfirmNextPage() override;
    void reject() override { cancelled_ = true; }

    QLabel* lGrafik;
    QLabel* lSeite;
    QProgressBar* Progressbar;
    QPushButton* BtnAbbrechen;

private:
    bool cancelled_ = false;
};
