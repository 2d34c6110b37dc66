/*
 * Shows how far a print run has come and remembers a wish to cancel. The run calls ShowProgress,
 * which lets waiting clicks through, and then learns from Cancelled whether to stop; the dialog
 * itself ends nothing.
 */
#include "pictures/widgets/DlgGrafikDruckAbbrechen.h"

#include "controls/StatusFont.h"
#include "foundation/Localizer.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

TDlgGrafikDruckAbbrechen::TDlgGrafikDruckAbbrechen(QWidget* owner) : TLocalizerDialog(owner) {
    setObjectName(QStringLiteral("DlgGrafikDruckAbbrechen"));
    setWindowTitle(QStringLiteral("Grafiken drucken"));
    // CustomizeWindowHint with only the title hint leaves out the close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    AssignStatusFont(this);
    auto* layout = new QVBoxLayout(this);
    auto* note = Named(new QLabel(QStringLiteral("Das Drucken vieler Grafiken kann je nach Größe der Einzelbilder "
                                                 "sehr lange dauern."),
                                  this),
                       "lHinweis");
    note->setWordWrap(true);
    lGrafik = Named(new QLabel(this), "lGrafik");
    lSeite = Named(new QLabel(this), "lSeite");
    Progressbar = Named(new QProgressBar(this), "Progressbar");
    Progressbar->setRange(0, 100);
    Progressbar->setValue(0);
    BtnAbbrechen = Named(new QPushButton(QStringLiteral("Abbrechen"), this), "BtnAbbrechen");
    layout->addWidget(note);
    layout->addWidget(lGrafik);
    layout->addWidget(lSeite);
    layout->addWidget(Progressbar);
    layout->addWidget(BtnAbbrechen, 0, Qt::AlignHCenter);
    // Only sets the flag, as reject does for Esc. The dialog stays open until the run has seen it,
    // and nothing here sets the flag back.
    connect(BtnAbbrechen, &QPushButton::clicked, this, [this] { cancelled_ = true; });
    setFixedSize(360, sizeHint().height());
    Localize();
}

void TDlgGrafikDruckAbbrechen::ShowProgress(const QString& picture, const QString& page, int32_t percent) {
    lGrafik->setText(picture);
    lSeite->setText(page);
    Progressbar->setValue(percent);
    // Painted at once, because the caller may return to printing without an event loop of its own.
    lGrafik->repaint();
    lSeite->repaint();
    // A click on "Abbrechen" is handled inside this call, so cancelled_ is up to date when it
    // returns.
    QApplication::processEvents();
}

void TDlgGrafikDruckAbbrechen::ConfirmNextPage() {
    // Holds the run until the message is closed. Its one button leaves nothing to choose, so the
    // result is not used.
    QMessageBox::information(this, windowTitle(), LocalizedText("IDS_DLGSELGRAFIK32"), QMessageBox::Yes);
}
