/*
 * Runs a three-page wizard that turns a volume's folders into a listing for printing: choose a
 * volume, open and check branches, choose the look with a preview. Opening a folder queues a read
 * that is worked off in short timed slices, so the tree fills while the dialog keeps answering.
 * Entering the last page finishes open reads and copies the tree into treeData_, which the preview
 * draws and the caller receives on OK. A stored listing goes the other way, back into a tree that
 * can be opened further. The maps keyed by tree item must lose an item's entry when the item goes.
 */
#include "figures/widgets/DlgDirTree.h"

#include "content/ZRTreeData.h"
#include "controls/TreeExpander.h"
#include "controls/ZRDrivesList.h"
#include "foundation/Codepage1252.h"
#include "figures/widgets/WizardLabels.h"
#include "foundation/Localizer.h"
#include "foundation/ScaleCanvas.h"
#include "foundation/widgets/DialogStyle.h"
#include "platform/gdi/BitmapCanvas.h"
#include "platform/shell/FileTypes.h"
#include "platform/shell/NativeNames.h"
#include "platform/shell/Volumes.h"
#include "treectl/header/McHeaderSection.h"
#include "treectl/header/McHeaderSections.h"
#include "treectl/items/McTreeItem.h"
#include "treectl/items/McTreeItems.h"
#include "treectl/tree/McTree.h"

#include <QtCore/QCollator>
#include <QtCore/QDateTime>
#include <QtCore/QElapsedTimer>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFileIconProvider>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace {

// Pages count from 0 in the order the constructor adds them: volume, tree, layout.
constexpr int kDirTreeLastPage = 2;
// Size, type, date, time.
constexpr int kDirTreeColumnTexts = 4;

// The wizard's preview: the listing as it prints, in the box and font of its
// place as large as the panel holds them, framed in grey; without a place
// filling the panel in a font of 8 points at the screen's size. The listing
// is drawn at several times the panel's pixels and shrunk to them, so that
// its font takes the scale of the box and its letters the widths they print
// with.
class TDirTreePreview : public QWidget {
public:
    // Holds references to the listing and the place, so both must outlive the widget and be
    // changed in place rather than replaced by new objects.
    TDirTreePreview(QWidget* parent, const TZRTreeData& data, const TListingPlace& place)
        : QWidget(parent), data_(data), place_(place) {
        setFixedSize(397, 277);
        // paintEvent covers the whole widget with the listing's picture, so Qt need not clear the
        // background first.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    TZRTreeData::Room Room() const {
        // Asks with the same font and box that paintEvent draws with, so the note about missing
        // room matches the picture.
        const Look look = CurrentLook();
        return data_.RoomOf(look.font, look.width, look.height);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const Look look = CurrentLook();
        painter.drawImage(rect(), Listing(look).scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        if (!Placed()) return;
        painter.setPen(QPen(QColor(192, 192, 192), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        // Millimetres become panel pixels by the same scale as the listing, and both are centred
        // on the panel, so the dotted frame meets the listing's box.
        const QSizeF box(look.width * look.dotsPerMM, look.height * look.dotsPerMM);
        painter.drawRect(QRectF(QPointF(width() / 2.0, height() / 2.0) - QPointF(box.width(), box.height()) / 2, box));
    }

private:
    static constexpr int kSharper = 4;
    struct Look {
        float dotsPerMM, width, height;
        TFont font;
    };
    bool Placed() const { return place_.Width > 0 && place_.Height > 0; }
    Look CurrentLook() const {
        Look look{static_cast<float>(logicalDpiX()) / 25.4f, 0, 0, TFont()};
        if (Placed()) {
            constexpr float kMargin = 4;
            // The smaller ratio wins, so the whole box fits. For a place of 100 x 50 mm the panel
            // offers (397 - 8) / 100 = 3.89 and (277 - 8) / 50 = 5.38 dots per mm; 3.89 is taken.
            look.dotsPerMM = std::min((static_cast<float>(width()) - 2 * kMargin) / place_.Width,
                                      (static_cast<float>(height()) - 2 * kMargin) / place_.Height);
            look.width = place_.Width;
            look.height = place_.Height;
            look.font.Assign(place_.Font);
        } else {
            // At 96 dpi there are 3.78 dots per mm, so the 397 pixels span about 105 mm, of which
            // 95 percent, just under 100 mm, go to the listing.
            look.width = static_cast<float>(width()) / look.dotsPerMM * 0.95f;
            look.height = static_cast<float>(height()) / look.dotsPerMM * 0.95f;
            look.font.SetName("Arial");
            look.font.SetSize(8);
        }
        return look;
    }
    // The listing on a white picture of kSharper times the panel's size, the
    // box zoomed (font included) to the look's scale.
    QImage Listing(const Look& look) const {
        gdi::BitmapCanvas device(width() * kSharper, height() * kSharper);
        device.FillRect({0, 0, width() * kSharper, height() * kSharper}, gdi::SolidBrush(gdi::Rgb(255, 255, 255)));
        TScaleCanvas canvas(&device);
        canvas.Reset(kResetScreen);
        // The zoom brings a millimetre to kSharper times its size on the panel; shrinking the
        // finished picture to the panel's size takes that factor out again.
        canvas.SetZoom(kSharper * look.dotsPerMM / canvas.ResolutionY);
        canvas.AssignFont(look.font);
        // Four device pixels wide, which is one pixel once the picture has been shrunk.
        canvas.Pen().width = kSharper;
        canvas.Pen().color = gdi::Rgb(128, 128, 128);
        const float cx = static_cast<float>(width()) / 2 / look.dotsPerMM;
        const float cy = static_cast<float>(height()) / 2 / look.dotsPerMM;
        data_.Draw(canvas, cx, cy, look.width, look.height, 0);
        return device.bitmap().image();
    }

    const TZRTreeData& data_;
    const TListingPlace& place_;
};

// Both stop at the first entry that answers them, so that a folder of
// thousands of subfolders does not read all that they hold.
bool FolderHasEntries(const QString& path) {
    shell::FolderReader reader(path);
    // Names that start with a dot do not count: a folder holding nothing but ".cache" is reported
    // as having no entries.
    while (const std::optional<shell::FolderEntry> entry = reader.Next())
        if (!entry->name.startsWith(QLatin1Char('.'))) return true;
    return false;
}

// Any name counts here, even one with a leading dot, unlike in FolderHasEntries. A folder that
// yields no entry at all is not opened.
bool FolderCanBeSearched(const QString& path) { return shell::FolderReader(path).Next().has_value(); }

// A slice of reading ends when its time is up, once it has done this much
// work at least (so that a small folder is always read at once).
constexpr int kReadSliceMilliseconds = 20;
constexpr int kMinReadSliceWork = 256;
// The entries of a folder sorted at once (about a millisecond's work).
constexpr size_t kSortedRun = 4096;

// The icon cache's key of the subfolders.
const QString kFolderIconKey = QStringLiteral("folder");

// Folders before files, each in name order without regard to case: the
// text that gives the order, and the collator that compares it.
QString DirTreeSortText(bool folder, const QString& name) {
    // The blanks sort ahead of letters, so a folder "Zebra" comes before a file "Anton".
    return (folder ? QStringLiteral("   ") : QString()) + name;
}

// In the program's language: its sort keys then ignore case as its
// comparison does (those of the C locale would not).
const QCollator& DirTreeCollator() {
    // One collator serves the whole program run and is set up again when the language differs from
    // the last call. Reading folders and the tree's own comparison both use it, so they agree on
    // the order.
    static QCollator collator;
    const QLocale language = Localizer().LanguageLocale();
    if (collator.locale() != language || collator.caseSensitivity() != Qt::CaseInsensitive) {
        collator.setLocale(language);
        collator.setCaseSensitivity(Qt::CaseInsensitive);
    }
    return collator;
}

// Tree texts and listing entries keep every letter of a name.
std::string Ansi(const QString& text) { return UnicodeToMarkedAnsi(text); }

bool IsLastChild(const TMcTreeItem* item) { return item->GetNextSibling() == nullptr; }

void SetMaskBit(int32_t& mask, int32_t level) {
    // Levels outside 0 to 31 have no bit in the mask and are ignored; shifting by them would be
    // undefined.
    if (level >= 0 && level < 32) mask |= static_cast<int32_t>(1u << level);
}

}  // namespace

TDlgDirTree::TDlgDirTree(QWidget* parent, TVolumeSource volumes)
    : TLocalizerDialog(parent), treeData_(std::make_unique<TZRTreeData>()) {
    setObjectName(QStringLiteral("DlgDirTree"));
    setWindowTitle(QStringLiteral("Verzeichnis- und Dateistruktur"));
    AssignStatusFont(this);
    Pages = Named(new QStackedWidget(this), "Pages");
    // The pages come first, because they create the drive list, the tree and the expander that the
    // rest of the constructor and SetPage use.
    Pages->addWidget(DrivePage(std::move(volumes)));
    Pages->addWidget(TreePage());
    Pages->addWidget(LayoutPage());

    lblHaeckchen = Named(new QLabel(QStringLiteral("Häkchen:"), this), "lblHaeckchen");
    BtnAlle = Named(new QPushButton(QStringLiteral("Alle"), this), "BtnAlle");
    BtnKeiner = Named(new QPushButton(QStringLiteral("Keiner"), this), "BtnKeiner");
    BtnZurueck = Named(new QPushButton(QStringLiteral("<< Zurück"), this), "BtnZurueck");
    BtnWeiter = Named(new QPushButton(this), "BtnWeiter");
    BtnAbbrechen = Named(new QPushButton(QStringLiteral("Abbrechen"), this), "BtnAbbrechen");
    BtnWeiter->setDefault(true);
    connect(BtnAlle, &QPushButton::clicked, this, &TDlgDirTree::CheckAll);
    connect(BtnKeiner, &QPushButton::clicked, this, &TDlgDirTree::UncheckAll);
    connect(BtnZurueck, &QPushButton::clicked, this, &TDlgDirTree::Back);
    connect(BtnWeiter, &QPushButton::clicked, this, &TDlgDirTree::Next);
    connect(BtnAbbrechen, &QPushButton::clicked, this, &QDialog::reject);

    auto* bar = new QHBoxLayout;
    bar->addWidget(lblHaeckchen);
    bar->addWidget(BtnAlle);
    bar->addWidget(BtnKeiner);
    bar->addStretch(1);
    bar->addWidget(BtnZurueck);
    bar->addWidget(BtnWeiter);
    bar->addWidget(BtnAbbrechen);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Pages, 1);
    layout->addLayout(bar);
    resize(640, 480);

    const QString initial = lbDrives->Drive();
    // The preselected volume is read at once. Going on with the same choice then finds it in
    // treeRoot_ and does not read it again.
    if (!initial.isEmpty()) BuildDriveTree(initial);
    SetPage(0);
}

TDlgDirTree::~TDlgDirTree() {
    // The tree outlives this part of the wizard: it must not call back.
    if (readTimer_) readTimer_->stop();
    expander_->Cancel();
    expander_->Busy = nullptr;
    expander_->MayGoOn = nullptr;
    expander_->OnProgress = nullptr;
    expander_->OnFinished = nullptr;
    Tree->OnItemExpanding = nullptr;
    Tree->OnItemExpand = Tree->OnItemCollapse = Tree->OnItemDeletion = Tree->OnItemChecked = nullptr;
    Tree->OnCompareItems = nullptr;
    Tree->OnKeyDown = nullptr;
    // images_ is a member and is destroyed before the base class deletes the child widgets, so the
    // tree must let go of it here.
    Tree->SetImages(nullptr);
}

// ---- pages

QWidget* TDlgDirTree::DrivePage(TVolumeSource volumes) {
    auto* page = Named(new QWidget(this), "panLaufwerk");
    // The source is asked before it is moved into the drive list below, since it must not be
    // called after the move. Without a source the fallback has no volumes to pick from.
    const std::vector<shell::Volume> all = volumes ? volumes() : std::vector<shell::Volume>{};
    lbDrives = Named(new TZRDrivesList(page, std::move(volumes)), "lbDrives");
    if (lbDrives->Drive().isEmpty()) {
        // When the list has no choice of its own, the volume mounted at "/" is preferred, then the
        // first one reported; with no volumes at all nothing is chosen.
        const auto root = std::find_if(all.begin(), all.end(), [](const shell::Volume& v) { return v.rootPath == QLatin1String("/"); });
        if (root != all.end()) lbDrives->SetDrive(root->rootPath);
        else if (!all.empty()) lbDrives->SetDrive(all.front().rootPath);
    }
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(WizardHeading(page, "lblLaufwerk",
                                     QStringLiteral("Von welchem Laufwerk soll eine Verzeichnisstruktur erstellt werden?")));
    layout->addWidget(WizardNote(page, "lblLaufwerkHinweis",
                                  QStringLiteral("Wählen Sie das Laufwerk aus, von dem Sie eine Strukturdarstellung "
                                                 "erzeugen wollen und klicken Sie dann auf Weiter.")));
    layout->addWidget(lbDrives, 1);
    lblLaufwerkFehlt = Named(new QLabel(page), "lblLaufwerkFehlt");
    lblLaufwerkFehlt->setWordWrap(true);
    lblLaufwerkFehlt->hide();
    layout->addWidget(lblLaufwerkFehlt);
    connect(lbDrives, &QListWidget::itemDoubleClicked, this, [this] { Next(); });
    lbDrives->OnClick = [this](TZRDrivesList&) { ShowMissingVolume(); };
    return page;
}

QWidget* TDlgDirTree::TreePage() {
    auto* page = Named(new QWidget(this), "panTree");
    Tree = Named(new TMcTree(page), "Tree");
    const struct {
        int width, minWidth, maxWidth;
    } sections[] = {{220, 100, 300}, {80, 0, 0}, {130, 0, 0}, {60, 50, 120}, {60, 50, 120}};
    for (const auto& s : sections) {
        TMcHeaderSection* section = Tree->HeaderSections().AddSection();
        section->SetWidth(s.width);
    }
    // Section 0 shows the item's text and section 1 the first column text, which is the file size.
    Tree->HeaderSections().Item(1)->SetAlignment(TMcSAlignment::hsaRight);
    Tree->SetShowColumns(true);
    Tree->SetShowCheckboxes(true);
    Tree->SetShowRoot(true);
    Tree->SetShowRootButtons(true);
    // Custom sorting goes through OnCompareItems, which BindTreeEvents sets below.
    Tree->SetSortType(TSortTypes::stCustom);
    Tree->SetSortSection(-1);
    Tree->SetDoInplaceEdit(false);
    Tree->SetLineHeight(17);
    Tree->SetHeaderHeight(16);
    Tree->SetImages(&images_);
    expander_ = new TTreeExpander(*Tree);
    BindTreeEvents();
    lblHinweis = Named(new QLabel(page), "lblHinweis");
    lblHinweis->setWordWrap(true);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(WizardHeading(page, "lblBaum", QStringLiteral("Welche Verzeichnisäste sollen dargestellt werden?")));
    layout->addWidget(WizardNote(page, "lblBaumHinweis",
                                  QStringLiteral("Klappen Sie die Äste auf, die dargestellt werden sollen. Es werden nur "
                                                 "Einträge dargestellt, die angekreuzt sind. Einträge ohne Häckchen "
                                                 "werden ausgeblendet. Die Spaltenbreiten werden später für die "
                                                 "Darstellung optimiert.")));
    layout->addWidget(Tree, 1);
    layout->addWidget(lblHinweis);
    return page;
}

QWidget* TDlgDirTree::LayoutPage() {
    auto* page = Named(new QWidget(this), "panLayout");
    cbAstlinien = Named(new QCheckBox(QStringLiteral("Astlinien"), page), "cbAstlinien");
    cbIcons = Named(new QCheckBox(QStringLiteral("Icons"), page), "cbIcons");
    cbPlusMinus = Named(new QCheckBox(QStringLiteral("Plus- und Minuszeichen"), page), "cbPlusMinus");
    cbDateigroesse = Named(new QCheckBox(QStringLiteral("Dateigröße"), page), "cbDateigroesse");
    cbDateityp = Named(new QCheckBox(QStringLiteral("Dateityp"), page), "cbDateityp");
    cbDateidatum = Named(new QCheckBox(QStringLiteral("Dateidatum"), page), "cbDateidatum");
    cbDateiUhrzeit = Named(new QCheckBox(QStringLiteral("Dateiuhrzeit"), page), "cbDateiUhrzeit");
    // The three radio buttons share one parent, so Qt lets just one of them be on at a time.
    rbSpalten[0] = Named(new QRadioButton(QStringLiteral("1 Spalte"), page), "rbSpalten1");
    rbSpalten[1] = Named(new QRadioButton(QStringLiteral("2 Spalten"), page), "rbSpalten2");
    rbSpalten[2] = Named(new QRadioButton(QStringLiteral("3 Spalten"), page), "rbSpalten3");
    // The preview keeps references to *treeData_ and place_. LoadFromData and SetPlace therefore
    // copy into these objects; giving treeData_ a new object would leave the preview with a dead
    // reference.
    Preview = Named(new TDirTreePreview(page, *treeData_, place_), "pb");
    lblNamen = Named(new QLabel(page), "lblNamen");
    lblNamen->setWordWrap(true);
    QFont bold = lblNamen->font();
    bold.setBold(true);
    lblNamen->setFont(bold);
    lblNamen->hide();
    auto* options = new QVBoxLayout;
    for (QCheckBox* box : {cbAstlinien, cbIcons, cbPlusMinus, cbDateigroesse, cbDateityp, cbDateidatum, cbDateiUhrzeit}) {
        options->addWidget(box);
        // The clicked signal comes from the user and not from setChecked, so filling the boxes
        // from the listing does not write back into it.
        connect(box, &QCheckBox::clicked, this, &TDlgDirTree::LayoutClicked);
    }
    options->addSpacing(8);
    for (QRadioButton* radio : rbSpalten) {
        options->addWidget(radio);
        connect(radio, &QRadioButton::clicked, this, &TDlgDirTree::LayoutClicked);
    }
    options->addStretch(1);
    auto* look = new QVBoxLayout;
    look->addWidget(Preview);
    look->addWidget(lblNamen);
    look->addStretch(1);
    auto* row = new QHBoxLayout;
    row->addLayout(options);
    row->addLayout(look);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(WizardHeading(page, "lblLayout",
                                     QStringLiteral("Wie soll die Verzeichnis- und Dateistruktur dargestellt werden?")));
    layout->addWidget(WizardNote(page, "lblLayoutHinweis", QStringLiteral("Markieren Sie die gewünschten Optionen.")));
    layout->addLayout(row, 1);
    return page;
}

void TDlgDirTree::AfterLocalize() {
    // The five headings, name, size, type, date and time, take the text keys IDS_DIRTREEDLG3 to
    // IDS_DIRTREEDLG7.
    for (int i = 0; i < 5; ++i)
        Tree->HeaderSections().Item(i)->SetText(Ansi(LocalizedText("IDS_DIRTREEDLG" + std::to_string(i + 3))));
    // ShowPage, not SetPage: a change of language must not copy the tree into the listing again.
    ShowPage(currentPage_);
    LookChanged();
    ShowMissingVolume();
}

void TDlgDirTree::SetPage(int page) {
    // Pages outside the range are clamped, so going back from page 0 stays there.
    page = std::clamp(page, 0, kDirTreeLastPage);
    // Opening of whole branches runs on while the tree page is in front, and is called off on the
    // way to any other page.
    if (page != 1) expander_->Cancel();
    // Must come before currentPage_ is set, because the test needs the page being left. Going on
    // to the tree page may build a new tree here.
    if (currentPage_ == 0 && page != 0) LeaveDrivePage();
    currentPage_ = page;
    if (page == kDirTreeLastPage) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        // Storing first completes the folders still being read, which can take a while, hence the
        // wait cursor.
        StoreTreeToData();
        SyncLayoutControls();
        QGuiApplication::restoreOverrideCursor();
    }
    ShowPage(page);
}

void TDlgDirTree::ShowPage(int page) {
    // Touches just the widgets and the page number, with no work on tree or listing, so it can be
    // called at any time to refresh the page.
    currentPage_ = page;
    Pages->setCurrentIndex(page);
    for (QWidget* w : std::initializer_list<QWidget*>{lblHaeckchen, BtnAlle, BtnKeiner}) w->setVisible(page == 1);
    BtnZurueck->setEnabled(page > 0);
    BtnWeiter->setText(page == kDirTreeLastPage ? LocalizedText("IDS_DIRTREEDLG2")
                                                : LocalizedText("IDS_DIRTREEDLG1") + QStringLiteral(" >>"));
}

void TDlgDirTree::Next() {
    if (currentPage_ == kDirTreeLastPage)
        accept();
    else
        SetPage(currentPage_ + 1);
}

void TDlgDirTree::Back() { SetPage(currentPage_ - 1); }

// The tree is read again only for a volume chosen other than the one it
// shows: going back to the volume page and on keeps what was opened and
// checked, and a listing whose volume is not there keeps its tree until
// another volume is chosen.
void TDlgDirTree::LeaveDrivePage() {
    const QString chosen = lbDrives->Drive();
    if (!chosen.isEmpty() && chosen != treeRoot_) BuildDriveTree(chosen);
}

void TDlgDirTree::LoadFromData(const TZRTreeData& data) {
    // Works on a copy, so the caller's listing stays untouched if the wizard is cancelled.
    treeData_->CopyFrom(data);
    FillTreeFromData();
    // With an empty listing the wizard stays on its first page. FillTreeFromData has by then
    // emptied the tree and treeRoot_, so going on from the volume page reads the chosen volume
    // anew.
    if (treeData_->Count() == 0) return;
    SyncLayoutControls();
    // SetPage would store the tree over the listing just loaded; ShowPage goes straight to the
    // last page.
    ShowPage(kDirTreeLastPage);
}

void TDlgDirTree::SetPlace(const TListingPlace& place) {
    // A width or height of 0 means no place: the preview then fills its panel in its own font.
    place_.Width = place.Width;
    place_.Height = place.Height;
    place_.Font.Assign(place.Font);
    LookChanged();
}

// ---- the tree

void TDlgDirTree::BindTreeEvents() {
    Tree->OnItemExpanding = [this](TCustomMcTree&, TMcTreeItem* item, bool& canProcess) {
        // While a listing is restored, or when the children are already there, the item opens
        // without a look at the disk. Otherwise the folder rule must allow it, the tree must have
        // room, and the folder must yield an entry.
        canProcess = restoring_ || item->HasChildren() || (MayOpen(item) && FolderCanBeSearched(PathOf(item)));
    };
    Tree->OnItemExpand = [this](TCustomMcTree&, TMcTreeItem* item) {
        // Children are read on the first opening; an item that already has some just unfolds.
        if (restoring_ || item->HasChildren()) return;
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        Tree->SetUpdating(true);
        LoadFolder(item);
        Tree->SetUpdating(false);
        QGuiApplication::restoreOverrideCursor();
    };
    Tree->OnItemCollapse = [this](TCustomMcTree&, TMcTreeItem* item) {
        if (restoring_) return;
        // Comes before the children go, because a read below this item keeps pointers to them.
        StopReadingBelow(item);
        Tree->SetUpdating(true);
        // Collapsing throws the children away, so the next opening reads the folder afresh, with
        // new entries checked again.
        item->Clear();
        Tree->SetUpdating(false);
    };
    Tree->OnItemDeletion = [this](TCustomMcTree&, TMcTreeItem* item) {
        StopReadingBelow(item);
        // The maps are keyed by the item's address. A new item may get the same address later and
        // would inherit the old path, name or folder id if the entries stayed.
        paths_.erase(item);
        storedNames_.erase(item);
        folders_.erase(item);
        expander_->Forget(item);
    };
    Tree->OnItemChecked = [this](TCustomMcTree&, TMcTreeItem* item) { ItemChecked(item); };
    Tree->OnCompareItems = [](TCustomMcTree&, TMcTreeItem* a, TMcTreeItem* b, int32_t& result) {
        const auto key = [](const TMcTreeItem* item) {
            // A folder carries four empty column texts, while a file has at least "1 KB" as its
            // size, so an empty first column marks a folder.
            const bool folder = !item->ColumnText().empty() && item->ColumnText().front().empty();
            return DirTreeSortText(folder, MarkedAnsiToUnicode(item->Text()));
        };
        result = DirTreeCollator().compare(key(a), key(b));
    };
    Tree->OnKeyDown = [this](TCustomMcTree&, int& key, Qt::KeyboardModifiers) {
        TMcTreeItem* item = Tree->FocusedItem();
        if (key == Qt::Key_Asterisk && item) {
            ExpandBelow(item);
            // Setting the key to 0 marks it as used up here.
            key = 0;
            return;
        }
        if (key != Qt::Key_Space || !item || !item->ShowCheckBox()) return;
        item->SetChecked(!item->GetChecked());
        ItemChecked(item);
        key = 0;
    };
}

QString TDlgDirTree::PathOf(const TMcTreeItem* item) const {
    const auto found = paths_.find(item);
    return found == paths_.end() ? QString() : found->second;
}

int32_t TDlgDirTree::IconIndex(const QString& key, bool ownIcon, const std::function<QIcon()>& iconOf) {
    // Icons are cached by key, normally the file type's text, so a hundred files of one type need
    // one picture. With ownIcon set the cache is not asked, because two programs of the same type
    // may look different.
    const std::string cacheKey = Ansi(key);
    if (!ownIcon) {
        const int32_t cached = iconCache_.IndexOf(cacheKey);
        if (cached >= 0) return static_cast<int32_t>(iconCache_.GetData(cached));
    }
    const QImage icon = iconOf().pixmap(16, 16).toImage();
    if (icon.isNull()) return -1;
    const int32_t index = icons_.Add(icon);
    // images_ takes a picture after icons_ has accepted it, so that one index serves the listing's
    // icons and the tree's. A result of -1 means no icon.
    if (index < 0) return -1;
    images_.Add(gdi::Bitmap(icon.convertToFormat(QImage::Format_ARGB32).scaled(16, 16)));
    iconCache_.AddItem(cacheKey, index);
    return index;
}

namespace {

const QFileIconProvider& FileIconProvider() {
    static const QFileIconProvider provider;
    return provider;
}

void ShowEntryIcon(TMcTreeItem* item, int32_t icon) {
    // A negative index leaves the item's image as it was.
    if (icon < 0) return;
    item->SetImageIndex(icon);
    item->SetStateImageIndex(icon);
}

}  // namespace

TMcTreeItem* TDlgDirTree::AddEntry(TMcTreeItem* parent, const QString& path, const QString& name, const QString& shown) {
    TMcTreeItem* item = Tree->Items().AddItem(parent);
    item->SetText(Ansi(shown));
    // The real name is kept apart just when the tree shows it differently; otherwise StoredName
    // falls back on the item's own text.
    if (shown != name) storedNames_[item] = NameToMarkedAnsi(name);
    paths_[item] = path;
    return item;
}

std::string TDlgDirTree::StoredName(const TMcTreeItem* item) const {
    const auto found = storedNames_.find(item);
    return found == storedNames_.end() ? item->Text() : found->second;
}

void TDlgDirTree::BuildDriveTree(const QString& rootPath) {
    expander_->Cancel();
    // The reads point at tree items, so they must be gone before the items are cleared.
    reads_.clear();
    notices_.clear();
    lblHinweis->clear();
    Tree->SetUpdating(true);
    Tree->Items().Clear();
    paths_.clear();
    storedNames_.clear();
    folders_.clear();
    TMcTreeItem* top = AddEntry(nullptr, rootPath, rootPath, shell::ShownName(rootPath));
    // Sets the folder rule that the expansion at the end needs; without rule_ LoadFolder reads
    // nothing.
    StartVolume(top, rootPath);
    missingVolume_.clear();
    ShowMissingVolume();
    top->SetParentStyle(false);
    top->SetForceButtons(true);
    // Empty texts in all four columns mark the item as a folder for the comparison.
    for (int i = 0; i < kDirTreeColumnTexts; ++i) top->AddColumnText({});
    ShowEntryIcon(top, IconIndex(QStringLiteral("inode/directory"), false,
                            [&rootPath] { return FileIconProvider().icon(QFileInfo(rootPath)); }));
    Tree->SetUpdating(false);
    // Opening the top item raises OnItemExpand, and that starts the first read.
    top->Expand(false);
}

QString TDlgDirTree::SizeText(qint64 bytes) {
    // Whole kilobytes rounded down, but at least 1: 0 bytes give 1 KB, 2047 give 1 KB and 5000
    // give 4 KB.
    const qint64 kilobytes = std::max<qint64>(bytes, 1024) / 1024;
    return Localizer().LanguageLocale().toString(kilobytes) + QStringLiteral(" KB");
}

QString TDlgDirTree::DateText(const QDateTime& stamp) { return Localizer().ShortDateText(stamp.date()); }

QString TDlgDirTree::TimeText(const QDateTime& stamp) { return stamp.time().toString(QStringLiteral("HH:mm:ss")); }

bool TDlgDirTree::MayOpen(const TMcTreeItem* item) {
    // folders_ holds the folders the rule lets in, so files and refused folders end here. Without
    // a rule nothing opens.
    if (!rule_ || !folders_.contains(item)) return false;
    if (rule_->HasRoom(Tree->Items().GetCount())) return true;
    // The answer has a side effect: a refusal for lack of room is also shown to the user.
    AddFullNotice();
    return false;
}

std::vector<shell::FolderId> TDlgDirTree::FoldersOnPath(const TMcTreeItem* item) const {
    std::vector<shell::FolderId> onPath;
    // Collects the ids from the item itself up to the top, nearest first, skipping items without
    // an id. The folder rule gets them with each subfolder it checks.
    for (const TMcTreeItem* up = item; up; up = up->GetParent()) {
        const auto found = folders_.find(up);
        if (found != folders_.end()) onPath.push_back(found->second);
    }
    return onPath;
}

// ---- reading folders

// An entry read from a folder, with the key that sorts it.
struct TDlgDirTree::ReadEntry {
    shell::FolderEntry file;
    QString shown;  // the name as the tree shows it
    // Made once per entry, so that the many comparisons of sorting and merging compare ready keys
    // instead of collating texts.
    QCollatorSortKey key;
};

// A folder being read: its entries are read from the disk (no more than the
// listing has room for), then shown in order. They are sorted in runs, each
// as soon as it is full, and shown by merging the runs, so that no single
// step sorts a large folder at once.
struct TDlgDirTree::FolderRead {
    FolderRead(TMcTreeItem* folder, const QString& folderPath, size_t run)
        : item(folder), path(folderPath), reader(folderPath), runLength(run) {}

    void Add(ReadEntry entry) {
        entries.push_back(std::move(entry));
        order.push_back(static_cast<uint32_t>(entries.size() - 1));
        // A run is sorted the moment it is full: with a run length of 4096 the 4096th entry sorts
        // run 0 and the 8192nd run 1. A shorter last run waits for StartShowing.
        if (order.size() % runLength == 0) SortRun(order.size() / runLength - 1);
    }
    // The next entry in order; nullptr after the last. The first call sorts
    // the last run and puts the runs' first entries into a heap.
    const ReadEntry* NextInOrder() {
        // Merges the sorted runs. With a run length of 2 and the names d, b, a, c read in that
        // order, the runs are b, d and a, c; the heap gives a from the second run, b from the
        // first, then c and d. No entry may be added once this has begun, since the runs and their
        // heads are laid out on the first call.
        if (!showing) StartShowing();
        if (heads.empty()) return nullptr;
        // Moves the run with the earliest entry to the back of heads. Its place in runNext may
        // advance just after that, because the heap's order is computed from runNext.
        std::pop_heap(heads.begin(), heads.end(), HeadAfter{this});
        const uint32_t run = heads.back();
        const ReadEntry* next = &entries[order[runNext[run]++]];
        if (runNext[run] < RunEnd(run)) {
            std::push_heap(heads.begin(), heads.end(), HeadAfter{this});
        } else {
            // A run without entries must leave the heap; comparing it would read past its end.
            heads.pop_back();
        }
        return next;
    }
    bool Showing() const { return showing; }
    // Becomes true for an empty folder too, but not before NextInOrder has been called once.
    bool Shown() const { return showing && heads.empty(); }

    TMcTreeItem* item;
    QString path;
    shell::FolderReader reader;
    std::vector<shell::FolderId> onPath;
    int32_t childLevel = 0;
    // Taken when the read begins, so that all type texts of a folder are in one language.
    QLocale language = Localizer().LanguageLocale();
    std::deque<ReadEntry> entries;  // never moved as it grows
    bool allRead = false;

private:
    void StartShowing() {
        showing = true;
        // With 10 entries and a run length of 4, Add has sorted runs 0 and 1; run 2 with the
        // entries at places 8 and 9 is sorted here.
        if (order.size() % runLength != 0) SortRun(order.size() / runLength);
        for (size_t first = 0; first < order.size(); first += runLength) {
            runNext.push_back(first);
            heads.push_back(static_cast<uint32_t>(runNext.size() - 1));
        }
        std::make_heap(heads.begin(), heads.end(), HeadAfter{this});
    }
    // By key, and in reading order where keys are equal.
    bool Before(uint32_t a, uint32_t b) const {
        const int byKey = entries[a].key.compare(entries[b].key);
        // The reading index decides between equal keys, so the order is complete and the same in
        // every merge.
        return byKey != 0 ? byKey < 0 : a < b;
    }
    size_t RunEnd(size_t run) const { return std::min(order.size(), (run + 1) * runLength); }
    void SortRun(size_t run) {
        const auto first = order.begin() + static_cast<ptrdiff_t>(run * runLength);
        std::sort(first, order.begin() + static_cast<ptrdiff_t>(RunEnd(run)),
                  [this](uint32_t a, uint32_t b) { return Before(a, b); });
    }
    // The heap's order: the run whose next entry comes first is on top.
    struct HeadAfter {
        const FolderRead* read;
        bool operator()(uint32_t runA, uint32_t runB) const {
            // The standard heap puts the greatest element on top. The arguments are swapped, so
            // the run with the earliest entry counts as the greatest.
            return read->Before(read->order[read->runNext[runB]], read->order[read->runNext[runA]]);
        }
    };

    const size_t runLength;        // the entries sorted at once
    std::vector<uint32_t> order;   // entry indices, in sorted runs
    std::vector<size_t> runNext;   // each run's next place in order
    std::vector<uint32_t> heads;   // the runs with entries left
    bool showing = false;
};

void TDlgDirTree::LoadFolder(TMcTreeItem* item) {
    // Opening a folder checks it, even when it was unchecked before.
    item->SetChecked(true);
    if (!rule_) return;
    // A positive readStep_ fixes both the work per slice and the run length, which makes the steps
    // countable; otherwise the slices go by time and the runs have kSortedRun entries.
    auto read = std::make_unique<FolderRead>(item, PathOf(item), readStep_ > 0 ? static_cast<size_t>(readStep_) : kSortedRun);
    read->onPath = FoldersOnPath(item);
    read->childLevel = item->GetLevel() + 1;
    reads_.push_back(std::move(read));
    // The first folder in the queue starts right away, so a small one is complete when the click
    // returns. With others ahead of it the new read waits its turn, and the timer already running
    // reaches it.
    if (reads_.size() == 1 && ReadSlice(readStep_)) ScheduleReading();
}

void TDlgDirTree::ScheduleReading() {
    if (!readTimer_) {
        readTimer_ = new QTimer(this);
        readTimer_->setSingleShot(true);
        // An interval of 0 fires once the waiting window events are handled, so clicks and
        // repaints get in between two slices.
        readTimer_->setInterval(0);
        connect(readTimer_, &QTimer::timeout, this, [this] {
            // The timer fires once and is started again just while work is left.
            if (ReadSlice(readStep_)) readTimer_->start();
        });
    }
    if (!readTimer_->isActive()) readTimer_->start();
}

void TDlgDirTree::FinishReading() {
    // A slice of -1 units has no end, so the queue is empty afterwards. A timer still due then
    // finds nothing to do.
    while (ReadSlice(-1)) {
    }
}

void TDlgDirTree::StopReadingBelow(const TMcTreeItem* item) {
    std::erase_if(reads_, [item](const std::unique_ptr<FolderRead>& read) {
        // Finds the item itself and any folder beneath it by walking up from the folder being
        // read. Such a read would otherwise add children to an item that is gone.
        for (const TMcTreeItem* up = read->item; up; up = up->GetParent())
            if (up == item) return true;
        return false;
    });
}

// Work on the first folder being read, then on the next: units < 0 without
// end, 0 until the slice's time is up, otherwise that much work.
bool TDlgDirTree::ReadSlice(int units) {
    QElapsedTimer clock;
    clock.start();
    int done = 0;
    const auto sliceOver = [&] {
        if (units != 0) return units > 0 && done >= units;
        // Both conditions must hold: 300 entries after 5 ms go on, and so do 100 entries after 50
        // ms; 300 entries after 25 ms end the slice.
        return done >= kMinReadSliceWork && clock.elapsed() >= kReadSliceMilliseconds;
    };
    const QCollator& collator = DirTreeCollator();
    while (!reads_.empty()) {
        FolderRead& read = *reads_.front();
        // First stage: take the folder's entries from the disk. Nothing goes into the tree yet,
        // because the order is known only when all have been read.
        while (!read.allRead && !sliceOver()) {
            std::optional<shell::FolderEntry> file = read.reader.Next();
            if (!file) {
                // An entry named "Recycled", in any case of letters, is left out and counts as no
                // work.
                read.allRead = true;
            } else if (file->name.compare(QLatin1String("Recycled"), Qt::CaseInsensitive) != 0) {
                ++done;
                // Entries waiting to be shown count as if they were in the tree already: with 900
                // items and 50 waiting, room is asked for 950. When it is full the rest of the
                // folder is left out, and what has been read is still shown.
                if (!rule_->HasRoom(Tree->Items().GetCount() + static_cast<int64_t>(read.entries.size()))) {
                    AddFullNotice();
                    read.allRead = true;
                    break;
                }
                const QString shown = shell::ShownName(file->name);
                // The key is made from the same text that OnCompareItems builds, so entries arrive
                // in the order the tree itself would sort them.
                QCollatorSortKey key = collator.sortKey(DirTreeSortText(file->isFolder, shown));
                read.Add({std::move(*file), shown, std::move(key)});
            }
        }
        // The slice ended in the middle of reading; the folder stays first in the queue and the
        // next slice goes on from there.
        if (!read.allRead) return true;
        // Room for the paths at once: the map grows in no step of the showing.
        if (!read.Showing()) paths_.reserve(paths_.size() + read.entries.size());
        if (!read.Shown()) {
            Tree->SetUpdating(true);
            // Second stage: put entries into the tree in order. Updating is off for the length of
            // the slice, so the tree is redrawn once instead of per entry.
            while (!sliceOver()) {
                const ReadEntry* next = read.NextInOrder();
                if (!next) break;
                AddReadEntry(read, *next);
                ++done;
            }
            Tree->SetUpdating(false);
        }
        if (!read.Shown()) return true;
        // Ends the life of the object behind read, which must not be used after this line.
        reads_.pop_front();
        if (sliceOver()) return !reads_.empty();
    }
    return false;
}

void TDlgDirTree::AddReadEntry(const FolderRead& read, const ReadEntry& entry) {
    const QString path = shell::JoinVolumePath(read.path, entry.file.name);
    TMcTreeItem* child = AddEntry(read.item, path, entry.file.name, entry.shown);
    child->SetShowCheckBox(true);
    child->SetChecked(true);
    // Carries the check mark up to the folders above the new entry.
    ItemChecked(child);
    if (entry.file.isFolder) {
        child->SetParentStyle(false);
        for (int i = 0; i < kDirTreeColumnTexts; ++i) child->AddColumnText({});
        shell::FolderId id;
        // The id is filled in for the children's own checks later. Just a folder with the verdict
        // Enter goes into folders_, and that is what MayOpen asks for.
        const shell::FolderVerdict verdict = rule_->Check(path, read.childLevel, read.onPath, &id);
        const bool hasEntries = FolderHasEntries(path);
        if (verdict == shell::FolderVerdict::Enter) folders_[child] = id;
        // An empty folder below the deepest level loses nothing, so the user is told just when
        // there are entries.
        if (verdict == shell::FolderVerdict::TooDeep && hasEntries)
            AddNotice(LocalizedFormat("IDS_FOLDERDEEP", {static_cast<int>(rule_->MaxLevel())}));
        // The expand button appears before anything below is read, so it must promise just what
        // can be opened and has something to show.
        child->SetForceButtons(verdict == shell::FolderVerdict::Enter && hasEntries);
        ShowEntryIcon(child, IconIndex(kFolderIconKey, false,
                                       [] { return FileIconProvider().icon(QFileIconProvider::Folder); }));
        return;
    }
    // The type by the name, as a file manager lists it; reading each file's
    // first bytes made a large folder slow to open.
    const QString type = shell::FileTypeText(entry.file.name, read.language);
    child->SetColumnText({Ansi(SizeText(entry.file.size)), Ansi(type), Ansi(DateText(entry.file.modified)),
                          Ansi(TimeText(entry.file.modified))});
    // Made lower case, so "SETUP.EXE" gives ".exe"; a name without a suffix gives "." and matches
    // none of the three.
    const QString suffix = QLatin1Char('.') + QFileInfo(entry.file.name).suffix().toLower();
    const bool ownIcon =
        suffix == QLatin1String(".exe") || suffix == QLatin1String(".ico") || suffix == QLatin1String(".lnk");
    ShowEntryIcon(child, IconIndex(type, ownIcon, [&path] { return FileIconProvider().icon(QFileInfo(path)); }));
}

void TDlgDirTree::ExpandBelow(TMcTreeItem* item) {
    // The expander opens folders through the same queued reads, so it has to know when they are
    // still under way. The callbacks are set before Start because it may use them at once.
    expander_->Busy = [this] { return ReadingFolders(); };
    expander_->MayGoOn = [this](TMcTreeItem*) {
        if (!rule_ || rule_->HasRoom(Tree->Items().GetCount())) return true;
        AddFullNotice();
        return false;
    };
    expander_->OnProgress = [this](int64_t opened) {
        // Progress is shown behind the notices without being added to them, so that OnFinished can
        // go back to the notices alone.
        lblHinweis->setText((QStringList(notices_) << LocalizedFormat("IDS_FOLDEROPENING", {static_cast<int>(opened)}))
                                .join(u' '));
    };
    expander_->OnFinished = [this](bool) { lblHinweis->setText(notices_.join(u' ')); };
    expander_->Start(item);
}

bool TDlgDirTree::Expanding() const { return expander_->Running(); }

void TDlgDirTree::StopExpanding() {
    if (!Expanding()) return;
    // Taken out and added again, so the notice appears once and stands last after repeated stops.
    // It is in the list before Cancel, because OnFinished writes the list to the label.
    notices_.removeAll(LocalizedText("IDS_FOLDEROPENSTOPPED"));
    notices_ << LocalizedText("IDS_FOLDEROPENSTOPPED");
    expander_->Cancel();
}

void TDlgDirTree::AddFullNotice() {
    AddNotice(LocalizedFormat("IDS_FOLDERFULL", {static_cast<int>(maxEntries_)}));
}

void TDlgDirTree::AddNotice(const QString& notice) {
    // A notice appears once, however many folders cause it.
    if (notices_.contains(notice)) return;
    notices_ << notice;
    // While branches are being opened the label belongs to the progress text, which picks up the
    // new notice at its next update.
    if (!Expanding()) lblHinweis->setText(notices_.join(u' '));
}

void TDlgDirTree::keyPressEvent(QKeyEvent* event) {
    // Escape stops a running expansion first; passed on, it would close the dialog and lose the
    // work. A second press then closes it.
    if (event->key() == Qt::Key_Escape && Expanding()) {
        StopExpanding();
        event->accept();
        return;
    }
    TLocalizerDialog::keyPressEvent(event);
}

// ---- check marks

void TDlgDirTree::UncheckSubtree(TMcTreeItem* item) {
    item->SetChecked(false);
    for (int32_t i = 0; i < item->GetChildCount(); ++i) UncheckSubtree(item->GetChild(i));
}

void TDlgDirTree::ItemChecked(TMcTreeItem* item) {
    // Setting marks on other items can raise the event again; the flag ends that recursion at
    // once.
    if (propagating_) return;
    propagating_ = true;
    if (item->GetChecked()) {
        // A checked entry needs its folders visible, so the mark goes up. Checking a folder does
        // not check what lies beneath it, while unchecking clears its whole subtree.
        for (TMcTreeItem* up = item->GetParent(); up; up = up->GetParent()) up->SetChecked(true);
    } else {
        UncheckSubtree(item);
    }
    propagating_ = false;
}

void TDlgDirTree::CheckAll() {
    Tree->Items().BeginUpdate();
    // Each item is set directly here, so the spreading to parents and children is switched off.
    propagating_ = true;
    for (int32_t i = 0; i < Tree->Items().GetCount(); ++i) Tree->Items().GetItem(i)->SetChecked(true);
    propagating_ = false;
    Tree->Items().EndUpdate();
}

void TDlgDirTree::UncheckAll() {
    Tree->Items().BeginUpdate();
    propagating_ = true;
    // Starts at 1: the top item keeps its mark, as the listing always counts it as checked.
    for (int32_t i = 1; i < Tree->Items().GetCount(); ++i) Tree->Items().GetItem(i)->SetChecked(false);
    propagating_ = false;
    Tree->Items().EndUpdate();
}

// ---- the listing and the tree

void TDlgDirTree::StoreTreeToData() {
    // Folders still queued would otherwise be missing from the listing.
    FinishReading();
    TZRTreeData& data = *treeData_;
    data.Clear();
    for (int32_t i = 0; i < Tree->Items().GetCount(); ++i) {
        const TMcTreeItem* item = Tree->Items().GetItem(i);
        TZRTreeItem& entry = data.AddItem();
        entry.Name = StoredName(item);
        std::string* columns[] = {&entry.SizeText, &entry.TypeText, &entry.DateText, &entry.TimeText};
        for (size_t c = 0; c < 4 && c < item->ColumnText().size(); ++c) *columns[c] = item->ColumnText()[c];
        entry.Level = item->GetLevel();
        // A closed folder has no children in the tree, but its forced button shows that it has
        // entries on disk.
        entry.HasChildren = item->HasChildren() || item->ForceButtons();
        entry.Expanded = item->Expanded();
        entry.Checked = item->GetChecked() || entry.Level == 0;
        entry.ImageIndex = item->ImageIndex();
        // Bit n is set when the item, or its ancestor at level n, is the last among its siblings.
        // A last child at level 2, under a level 1 folder that has a following sibling, gets bit 0
        // from the top and bit 2 from itself: 1 + 4 = 5.
        for (const TMcTreeItem* up = item; up; up = up->GetParent())
            if (IsLastChild(up)) SetMaskBit(entry.LineMask, up->GetLevel());
    }
    // Must wait until all entries are stored, since it looks ahead through whole subtrees.
    if (data.Count() > 0) MarkLastVisible(0);
    data.Images() = icons_;
    data.RebuildIconPictures();
}

// Among the children of the entry, the last checked one is the last visible:
// its line stops in its row and no line of its level runs beside its subtree.
void TDlgDirTree::MarkLastVisible(int32_t entry) {
    TZRTreeData& data = *treeData_;
    const int32_t level = data.GetItem(entry).Level;
    std::vector<int32_t> children;
    // Runs to the first entry that is no longer below this one. For the levels 0, 1, 2, 2, 1 and
    // entry 0 the children are 1 and 4 and end is 5.
    int32_t end = entry + 1;
    for (; end < data.Count() && data.GetItem(end).Level > level; ++end)
        if (data.GetItem(end).Level == level + 1) children.push_back(end);
    // Goes backwards to the last checked child. If entry 4 in that example is unchecked, entry 1
    // is marked and the entries 2 and 3 get bit 1, so no line runs past them towards a row that is
    // not shown.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        TZRTreeItem& child = data.GetItem(*it);
        if (!child.Checked) continue;
        child.IsLastVisible = 1;
        for (int32_t k = *it + 1; k < end && data.GetItem(k).Level > child.Level; ++k)
            SetMaskBit(data.GetItem(k).LineMask, child.Level);
        break;
    }
    // Unchecked branches are not displayed, so there is nothing to mark in them.
    for (const int32_t child : children)
        if (data.GetItem(child).Checked) MarkLastVisible(child);
}

void TDlgDirTree::FillTreeFromData() {
    const TZRTreeData& data = *treeData_;
    // Expansion and reads hold item pointers and must stop before the tree is cleared.
    expander_->Cancel();
    reads_.clear();
    Tree->SetUpdating(true);
    Tree->Items().Clear();
    paths_.clear();
    storedNames_.clear();
    folders_.clear();
    // The old indices belong to the old pictures; the cache is filled again from the listing's own
    // entries below.
    iconCache_.Clear();
    rule_.reset();
    treeRoot_.clear();
    missingVolume_.clear();
    // Slot n holds the latest item of level n - 1, the parent for the next entry of level n. The
    // highest slot written is kMaxLevel + 1, hence the size.
    std::vector<TMcTreeItem*> parents(TZRTreeData::kMaxLevel + 2, nullptr);
    std::vector<TMcTreeItem*> made;
    for (int32_t i = 0; i < data.Count(); ++i) {
        const TZRTreeItem& entry = data.GetItem(i);
        // The listing's levels are checked when it is read.
        TMcTreeItem* parent = entry.Level > 0 ? parents[static_cast<size_t>(entry.Level)] : nullptr;
        // An entry whose level has no parent ends the filling. The items made so far stay, and
        // made can then be shorter than the listing.
        if (entry.Level > 0 && !parent) break;
        TMcTreeItem* item = Tree->Items().AddItem(parent);
        item->SetText(Ansi(MarkedAnsiToShownName(entry.Name)));
        if (item->Text() != entry.Name) storedNames_[item] = entry.Name;
        RestoreFolder(item, entry);
        item->SetColumnText({entry.SizeText, entry.TypeText, entry.DateText, entry.TimeText});
        item->SetForceButtons(entry.HasChildren || entry.Level == 0);
        item->SetShowCheckBox(entry.Level > 0);
        item->SetChecked(entry.Checked);
        item->SetImageIndex(entry.ImageIndex);
        item->SetStateImageIndex(entry.ImageIndex);
        // The first icon seen for a type stands for that type, so files read later reuse the
        // listing's pictures.
        if (entry.ImageIndex != 0 && iconCache_.IndexOf(entry.TypeText) < 0)
            iconCache_.AddItem(entry.TypeText, entry.ImageIndex);
        parents[static_cast<size_t>(entry.Level) + 1] = item;
        made.push_back(item);
    }
    // With the flag set the expand and collapse events neither read from disk nor delete children.
    // Opening waits until all items exist, because an item needs its children to unfold.
    restoring_ = true;
    for (size_t i = 0; i < made.size(); ++i) made[i]->SetExpanded(data.GetItem(static_cast<int32_t>(i)).Expanded != 0);
    restoring_ = false;
    // The tree's pictures are rebuilt in the order of the listing's icons, so the indices stored
    // in the entries fit both lists.
    icons_ = data.Images();
    images_.Clear();
    for (int32_t i = 0; i < icons_.Count(); ++i) {
        QImage picture(reinterpret_cast<const uchar*>(icons_.Pixels(i).data()), icons_.Width(), icons_.Height(),
                       QImage::Format_ARGB32);
        // The picture merely borrows the pixels from icons_; the copy gives the bitmap memory of
        // its own.
        images_.Add(gdi::Bitmap(picture.copy()));
    }
    Tree->SetUpdating(false);
    ShowMissingVolume();
}

// The path of a restored entry, and for a folder with entries its place
// under the folder rule of the listing's volume, so that it opens as it did
// when it was read: the volume is the first entry's path. A volume that is
// not there is chosen in the drive list by nobody, and the volume page says
// so.
void TDlgDirTree::RestoreFolder(TMcTreeItem* item, const TZRTreeItem& entry) {
    const QString name = MarkedAnsiToName(entry.Name);
    const TMcTreeItem* parent = item->GetParent();
    if (!parent) {
        StartVolume(item, name);
        lbDrives->SetDrive(name);
        // SetDrive does not take a volume that is not in the list. Dropping the choice altogether
        // makes LeaveDrivePage see an empty one and keep the restored tree.
        if (lbDrives->Drive() != name) {
            lbDrives->SelectNone();
            missingVolume_ = name;
        }
        return;
    }
    const QString path = shell::JoinVolumePath(PathOf(parent), name);
    paths_[item] = path;
    // Files have a size text and folders do not; a folder without entries cannot be opened either,
    // so both stop here with just their path.
    if (!rule_ || !entry.HasChildren || !entry.SizeText.empty()) return;
    shell::FolderId id;
    // The level and the ids of the parent chain are the same as when the folder was read from
    // disk, so the same rule applies.
    if (rule_->Check(path, entry.Level, FoldersOnPath(parent), &id) == shell::FolderVerdict::Enter) folders_[item] = id;
}

// The top item shows the volume at the root path: the folder rule starts there.
void TDlgDirTree::StartVolume(TMcTreeItem* top, const QString& rootPath) {
    paths_[top] = rootPath;
    // LeaveDrivePage compares the chosen volume with this to decide whether the tree has to be
    // read again.
    treeRoot_ = rootPath;
    rule_ = shell::FolderWalkRule::ForRoot(rootPath, shell::FolderLinks::Follow, TZRTreeData::kMaxLevel, maxEntries_);
    // Where no rule can be made for the path, the item gets no folder id and MayOpen refuses it.
    if (rule_) folders_[top] = rule_->Root();
}

void TDlgDirTree::ShowMissingVolume() {
    // The notice goes as soon as a volume is chosen, even though missingVolume_ keeps its name.
    const bool missing = !missingVolume_.isEmpty() && lbDrives->Drive().isEmpty();
    if (missing) lblLaufwerkFehlt->setText(LocalizedFormat("IDS_DIRTREEDLG10", {shell::ShownName(missingVolume_)}));
    lblLaufwerkFehlt->setVisible(missing);
}

// ---- the look

void TDlgDirTree::SyncLayoutControls() {
    const TZRTreeData& data = *treeData_;
    // Keeps LayoutClicked from writing half-set boxes back into the listing.
    syncingLayout_ = true;
    cbAstlinien->setChecked(data.ShowLines());
    cbIcons->setChecked(data.ShowIcons());
    cbPlusMinus->setChecked(data.ShowPlusMinus());
    cbDateigroesse->setChecked(data.ShowSize());
    cbDateityp->setChecked(data.ShowType());
    cbDateidatum->setChecked(data.ShowDate());
    cbDateiUhrzeit->setEnabled(cbDateidatum->isChecked());
    cbDateiUhrzeit->setChecked(data.ShowTime());
    // Column counts outside 1 to 3 are pulled to the nearest button: 0 selects the first, 5 the
    // third.
    rbSpalten[std::clamp(data.Columns(), 1, 3) - 1]->setChecked(true);
    syncingLayout_ = false;
    LookChanged();
}

void TDlgDirTree::LayoutClicked() {
    if (syncingLayout_) return;
    TZRTreeData& data = *treeData_;
    data.SetShowLines(cbAstlinien->isChecked());
    data.SetShowIcons(cbIcons->isChecked());
    data.SetShowPlusMinus(cbPlusMinus->isChecked());
    data.SetShowSize(cbDateigroesse->isChecked());
    data.SetShowType(cbDateityp->isChecked());
    // The time is shown just together with the date. It must be cleared before SetShowTime reads
    // the box below.
    if (!cbDateidatum->isChecked()) cbDateiUhrzeit->setChecked(false);
    cbDateiUhrzeit->setEnabled(cbDateidatum->isChecked());
    data.SetShowDate(cbDateidatum->isChecked());
    data.SetShowTime(cbDateiUhrzeit->isChecked());
    data.SetColumns(rbSpalten[2]->isChecked() ? 3 : rbSpalten[1]->isChecked() ? 2 : 1);
    LookChanged();
}

void TDlgDirTree::LookChanged() {
    Preview->update();
    // LayoutPage creates Preview as a TDirTreePreview, so the cast holds. The note is worked out
    // again with each change of look, place or language.
    const QString note = RoomNote(static_cast<TDirTreePreview*>(Preview)->Room());
    lblNamen->setText(note);
    lblNamen->setVisible(!note.isEmpty());
}

// What gives way for lack of room, named as the boxes that show it, then
// what the names keep and the entries left out; empty when everything fits.
QString TDlgDirTree::RoomNote(const TZRTreeData::Room& room) const {
    QStringList out;
    const auto add = [&out](bool gone, const QCheckBox* box) {
        // The ampersand marks a keyboard shortcut in a box's text and has no place in the note.
        if (gone) out << QString(box->text()).remove(QLatin1Char('&'));
    };
    add(room.IconsOut, cbIcons);
    add(room.SizesOut, cbDateigroesse);
    add(room.TypesOut, cbDateityp);
    add(room.DatesOut, cbDateidatum);
    // The time goes when the date goes, so it is named as well, provided it was switched on.
    add(room.DatesOut && treeData_->ShowTime(), cbDateiUhrzeit);
    using Names = TZRTreeData::NameRoom;
    QStringList note;
    // If size and type give way, this sentence names both, joined by a comma. The next one tells
    // what happens to the names, and a last one counts the rows left out.
    if (!out.isEmpty()) note << LocalizedFormat("IDS_DIRTREEDLG11", {out.join(QStringLiteral(", "))});
    if (room.Names != Names::Starts)
        note << LocalizedText(room.Names == Names::Missing ? "IDS_DIRTREEDLG9" : "IDS_DIRTREEDLG8");
    else if (!out.isEmpty())
        note << LocalizedText("IDS_DIRTREEDLG12");
    if (room.RowsOut > 0) note << LocalizedFormat("IDS_DIRTREEDLG13", {static_cast<int>(room.RowsOut)});
    return note.join(QLatin1Char(' '));
}

bool EditDirectoryTree(TZRTreeData& data, const TListingPlace& place, QWidget* parent) {
    TDlgDirTree wizard(parent);
    wizard.SetPlace(place);
    wizard.LoadFromData(data);
    if (wizard.exec() != QDialog::Accepted) return false;
    // The caller's listing changes here alone, after OK; on cancel it is left as it was.
    data.CopyFrom(wizard.TreeData());
    return true;
}
