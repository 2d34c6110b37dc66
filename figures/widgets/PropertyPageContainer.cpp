/*
 * Offers a colour page and a gradient page behind a tab bar, with an optional button for no fill,
 * and edits one shared record, fill_. SetPages has to come first, since it creates the pages; exec
 * then copies fill_ into them, and the OK handler copies the page in front back. The functions at
 * the end wrap this order for callers and change the caller's value only when the dialog was
 * accepted.
 */
#include "figures/widgets/PropertyPageContainer.h"

#include "controls/ColorList.h"
#include "controls/TabFrameColor.h"
#include "figures/widgets/TabFrameGradient.h"
#include "foundation/Exceptions.h"
#include "foundation/FillData.h"
#include "foundation/Localizer.h"
#include "foundation/widgets/CancelButton.h"
#include "foundation/widgets/CloseQueryDialog.h"
#include "foundation/widgets/DialogStyle.h"
#include "foundation/widgets/LocalizerForm.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabBar>

TPropertyPageContainer::TPropertyPageContainer(QWidget* parent)
    : TLocalizerDialog(parent), fill_(std::make_unique<TFillData>()) {
    setObjectName(QStringLiteral("PropertyPageContainer"));
    setWindowTitle(QStringLiteral("Farbe und Füllung"));
    AssignStatusFont(this);
    auto* layout = new QVBoxLayout(this);
    tab = Named(new QTabBar(this), "tab");
    tab->setDrawBase(true);
    layout->addWidget(tab);
    panContainer = Named(new QWidget(this), "panContainer");
    panContainer->setAutoFillBackground(true);
    layout->addWidget(panContainer, 1);
    auto* row = new QHBoxLayout;
    BtnOhneFarbe = Named(new QPushButton(QStringLiteral("ohne Füllfarbe"), this), "BtnOhneFarbe");
    BtnOhneFarbe->hide();
    row->addWidget(BtnOhneFarbe);
    row->addStretch();
    BtnOK = Named(new QPushButton(QStringLiteral("OK"), this), "BtnOK");
    BtnOK->setDefault(true);
    BtnAbbrechen = Named(new QPushButton(QStringLiteral("Abbrechen"), this), "BtnAbbrechen");
    MarkAsCancelButton(BtnAbbrechen);
    row->addWidget(BtnOK);
    row->addWidget(BtnAbbrechen);
    layout->addLayout(row);
    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
    connect(BtnAbbrechen, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnOhneFarbe, &QPushButton::clicked, this, [this] { BtnOhneFarbeClick(); });
    connect(tab, &QTabBar::currentChanged, this, [this] { TabChange(); });
    // The dialog keeps to its size hint, so it follows the page container and the user cannot
    // resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    Localize();
}

// Defined here, where TFillData is a complete type, as the unique pointer needs for deleting it.
TPropertyPageContainer::~TPropertyPageContainer() = default;

void TPropertyPageContainer::SetPages(uint8_t pages) {
    // Thrown before anything is changed, so a call without a known option leaves the dialog as it
    // was.
    if ((pages & (pgNoColor | pgColor | pgGradient)) == 0)
        throw Exception(QStringLiteral("Eine Fülloption muß mindestens angegeben werden"));
    BtnOhneFarbe->setVisible((pages & pgNoColor) != 0);
    // A page is created once, and a later call without its flag keeps it. The tab number is
    // remembered because it depends on the pages present: the gradient is tab 1 beside the colour
    // page but tab 0 alone.
    if ((pages & pgColor) && !colorPage_) {
        colorPage_ = new TTabFrameColor(panContainer);
        colorPage_->hide();
        colorTab_ = tab->addTab(LocalizedText("IDS_PROPPAGEDLG2"));
    }
    if ((pages & pgGradient) && !gradientPage_) {
        gradientPage_ = new TTabFrameGradient(panContainer);
        gradientPage_->hide();
        gradientTab_ = tab->addTab(LocalizedText("IDS_PROPPAGEDLG3"));
    }
    // Each page at its designed size, or larger where the texts of the
    // language need more room; both then fill the container.
    QWidget* const offered[] = {colorPage_, gradientPage_};
    QSize size;
    for (const QWidget* page : offered)
        if (page) size = size.expandedTo(page->size()).expandedTo(page->minimumSizeHint());
    panContainer->setFixedSize(size);
    for (QWidget* page : offered)
        if (page) page->resize(size);
    // Adding the first tab already sends currentChanged, before its number is stored. This call
    // sets the visibility again with the numbers known.
    OpenPage(0);
}

int TPropertyPageContainer::PageCount() const { return tab->count(); }

// An index out of range keeps the current page. TabChange is called directly because the tab bar
// sends no signal when the index stays the same.
void TPropertyPageContainer::OpenPage(int index) {
    if (index < 0 || index >= tab->count()) return;
    tab->setCurrentIndex(index);
    TabChange();
}

int TPropertyPageContainer::CurrentPage() const { return tab->currentIndex(); }

void TPropertyPageContainer::TabChange() {
    if (colorPage_) colorPage_->setVisible(CurrentPage() == colorTab_);
    if (gradientPage_) gradientPage_->setVisible(CurrentPage() == gradientTab_);
}

// The pages are loaded only now, so changes made to the fill after SetPages still count. The
// colour page works on a copy of the shared custom colours, which goes back only when OK is
// pressed on that page.
int TPropertyPageContainer::exec() {
    if (colorPage_) {
        colorPage_->SetColor(static_cast<int32_t>(fill_->Color()));
        colorPage_->UserColors().AssignPacked(GetCustomColorList());
    }
    if (gradientPage_) gradientPage_->SetFillData(*fill_);
    return TLocalizerDialog::exec();
}

// A refused close query returns before fill_ is touched. Only the page in front counts; edits on
// the other one are dropped.
void TPropertyPageContainer::BtnOKClick() {
    if (!FormCloseQuery(this)) return;
    if (gradientPage_ && CurrentPage() == gradientTab_) {
        fill_->Assign(gradientPage_->GetFillData());
        // Set after Assign, which would otherwise overwrite the kind.
        fill_->SetKind(fkGradient);
    }
    if (colorPage_ && CurrentPage() == colorTab_) {
        fill_->SetKind(fkColor);
        fill_->SetColor(static_cast<gdi::Color>(colorPage_->GetColor()));
        GetCustomColorList().AssignPacked(colorPage_->UserColors());
    }
    accept();
}

// Needs nothing from the pages, so it accepts without the close query.
void TPropertyPageContainer::BtnOhneFarbeClick() {
    fill_->SetKind(fkNone);
    accept();
}

// ---- entry functions

namespace {

QWidget* OwnerOr(QWidget* parent) { return parent ? parent : QApplication::activeWindow(); }

// The absence of a colour is reported as the colour value 1, so callers that offer it must test
// for that before using the result. The kind is preset to fkColor, and only the button for no fill
// turns it into fkNone.
bool RunColorDialog(gdi::Color& color, QWidget* parent, bool offerNone) {
    TPropertyPageContainer dialog(OwnerOr(parent));
    dialog.SetPages(offerNone ? pgNoColor | pgColor : pgColor);
    if (offerNone) dialog.BtnOhneFarbe->setText(LocalizedText("IDS_PROPPAGEDLG1"));
    dialog.Fill().SetKind(fkColor);
    dialog.Fill().SetColor(color);
    if (dialog.exec() != QDialog::Accepted) return false;
    color = dialog.Fill().Kind() == fkNone ? static_cast<gdi::Color>(1) : dialog.Fill().Color();
    return true;
}

}  // namespace

bool PickColor(gdi::Color& color, QWidget* parent) { return RunColorDialog(color, parent, false); }

bool PickColorOrNone(gdi::Color& color, QWidget* parent) { return RunColorDialog(color, parent, true); }

// Edits a copy, so cancelling leaves the caller's fill alone. Both pages are present, so page 0
// opens the colour and page 1 the gradient; another number stays on the colour page.
bool EditFillData(TFillData& fill, int page, QWidget* parent) {
    TPropertyPageContainer dialog(OwnerOr(parent));
    dialog.SetPages(pgNoColor | pgColor | pgGradient);
    dialog.Fill().Assign(fill);
    dialog.OpenPage(page);
    if (dialog.exec() != QDialog::Accepted) return false;
    fill.Assign(dialog.Fill());
    return true;
}
