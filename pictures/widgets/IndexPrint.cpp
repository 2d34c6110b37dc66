/*
 * Runs a dialog of two pages that composes a collage from a folder's pictures with the help of two
 * workers. A change of folder or of the subfolder box replaces the collector, and entering page 1
 * replaces the painter. Both workers share collage_ and report through a Reporter, which queues
 * each report to the dialog and drops it once the run number has moved on. The preview is drawn
 * from the shared bitmap under its lock. Going past page 1 stores the settings and ends the dialog
 * with result 1, from which RunIndexPrint takes the picture and its size.
 */
#include "pictures/widgets/IndexPrint.h"

#include "controls/StatusFont.h"
#include "controls/ValidateEdit.h"
#include "controls/ZRFolderTree.h"
#include "foundation/Debug.h"
#include "foundation/ZRRegIniFile.h"
#include "foundation/widgets/CancelButton.h"
#include "foundation/widgets/CloseQueryDialog.h"
#include "foundation/widgets/SpinEdit.h"
#include "pictures/PicFileList.h"

#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

namespace {

constexpr const char* kSettings = "IndexPrint";
// Stands in for a stored size that is absent or outside its field's limits, so it must itself lie
// within the limits of both size fields (1 to 220 and 1 to 310).
constexpr double kDefaultCollageSize = 100;  // mm, across and down

// One preset of the type box. The table is indexed with cbTyp's current index, so its order must
// follow the items added in BuildPage0; index 4, for example, gives 210 by 15 mm in one row. The
// sizes must fit the limits of the two size fields.
struct TCollageType {
    double width, height;
    int32_t rows;
    TFillForm form;
};
// Index 0 is the user's own size.
constexpr TCollageType kCollageTypes[] = {
    {0, 0, 0, TFillForm::Rectangle},     {122, 122, 12, TFillForm::Circle}, {123, 123, 12, TFillForm::Rectangle},
    {153, 120, 10, TFillForm::Rectangle}, {210, 15, 1, TFillForm::Rectangle},
};

}  // namespace

// The wizard's busy sign: eight dots going round while a worker runs.
class TCollageSpinner : public QWidget {
public:
    // One step each 90 ms, so a full round of eight steps takes 720 ms.
    explicit TCollageSpinner(QWidget* parent) : QWidget(parent) {
        setFixedSize(16, 16);
        timer_.setInterval(90);
        connect(&timer_, &QTimer::timeout, this, [this] {
            step_ = (step_ + 1) % 8;
            update();
        });
    }
    // Hidden while idle. step_ is kept, so the next start goes on from the dot where the last one
    // stopped.
    void SetActive(bool active) {
        if (active) timer_.start();
        else timer_.stop();
        setVisible(active);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The origin moves to the middle, so that the dots can be placed by sine and cosine alone.
        painter.translate(width() / 2.0, height() / 2.0);
        for (int i = 0; i < 8; ++i) {
            QColor dot = palette().color(QPalette::Highlight);
            // Opacity grows from 1/8 to 8/8 round the circle. With step_ at 3, dot 3 gets 1/8 and
            // dot 2, the last in turn, gets 8/8. The added 8 keeps the left side of the remainder
            // from going negative when i is less than step_.
            dot.setAlphaF(((i - step_ + 8) % 8 + 1) / 8.0);
            painter.setPen(Qt::NoPen);
            painter.setBrush(dot);
            const double a = i * M_PI / 4;
            // Radius 5.5 plus a dot of 1.8 reaches 7.3 pixels from the middle, within the 8 that
            // the widget has.
            painter.drawEllipse(QPointF(5.5 * std::cos(a), 5.5 * std::sin(a)), 1.8, 1.8);
        }
    }

private:
    QTimer timer_;
    int step_ = 0;
};

// Passes a worker's reports to the wizard's thread, where a report of an
// earlier worker (its run no longer current) is dropped.
class TIndexPrint::Reporter : public TCollageHost {
public:
    // Keeps a reference to the live counter beside a copy of its present value, so the counter
    // must already have been raised for the new run.
    Reporter(TIndexPrint& wizard, const int32_t& current) : wizard_(wizard), current_(current), run_(current) {}
    // Only asks for a repaint; the bitmap is read later, when PaintPreview holds the lock.
    void CollageChanged() override {
        Post([](TIndexPrint& w) { w.pbVorschau->update(); });
    }
    // An empty text leaves pendingInfo_ as it is; if nothing is pending, UpdateInfo then shows the
    // number of files found.
    void CollageInfo(const QString& text) override {
        Post([text](TIndexPrint& w) {
            if (!text.isEmpty()) w.pendingInfo_ = text;
            w.UpdateInfo();
        });
    }
    void CollageFinished(bool complete) override {
        Post([complete](TIndexPrint& w) { w.CollageFinished(complete); });
    }
    void CollectorCapped(const QString& note) override {
        Post([note](TIndexPrint& w) {
            w.walkNote_ = note;
            w.UpdateInfo();
        });
    }
    // Both spinners are switched, because the collector may still be running when the user moves
    // on to page 1.
    void CollectorRunning(bool running) override {
        Post([running](TIndexPrint& w) {
            w.animate1_->SetActive(running);
            w.animate2_->SetActive(running);
        });
    }

private:
    // The queued call captures the pointers and the run by value instead of the reporter, which
    // may be replaced before the call is reached. With the wizard as context, Qt discards calls
    // still queued when the wizard is destroyed.
    void Post(std::function<void(TIndexPrint&)> call) {
        TIndexPrint* wizard = &wizard_;
        const int32_t* current = &current_;
        const int32_t run = run_;
        QMetaObject::invokeMethod(
            wizard, [wizard, current, run, call] {
                // Compared in the wizard's thread at delivery. A report of run 5 that is still
                // queued when a stop raises the counter to 6 does nothing.
                if (*current == run) call(*wizard);
            },
            Qt::QueuedConnection);
    }
    TIndexPrint& wizard_;
    const int32_t& current_;
    const int32_t run_;
};

TIndexPrint::TIndexPrint(QWidget* parent) : TLocalizerDialog(parent) {
    setObjectName(QStringLiteral("IndexPrint"));
    setWindowTitle(QStringLiteral("IndexPrint"));
    AssignStatusFont(this);
    setFixedSize(688, 408);
    collage_.random = TCollageRandom(0);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    pages_ = new QStackedWidget(this);
    auto* page0 = Named(new QWidget(pages_), "panVerzeichnis");
    auto* page1 = Named(new QWidget(pages_), "panVorschau");
    BuildPage0(page0);
    BuildPage1(page1);
    pages_->addWidget(page0);
    pages_->addWidget(page1);
    outer->addWidget(pages_, 1);

    auto* bar = new QWidget(this);
    bar->setFixedHeight(41);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(8, 6, 8, 8);
    panInfoSeite1_ = Named(new QFrame(bar), "panInfoSeite1");
    ApplyThemedPanelStyle(static_cast<QFrame*>(panInfoSeite1_));
    auto* info1 = new QHBoxLayout(panInfoSeite1_);
    info1->setContentsMargins(4, 0, 4, 0);
    animate1_ = new TCollageSpinner(panInfoSeite1_);
    lblInfo = Named(new QLabel(panInfoSeite1_), "lblInfo");
    info1->addWidget(animate1_);
    info1->addWidget(lblInfo, 1);
    BtnZurueck = Named(new QPushButton(QStringLiteral("<< Zurück"), bar), "BtnZurueck");
    BtnWeiter = Named(new QPushButton(bar), "BtnWeiter");
    BtnAbbrechen = Named(new QPushButton(QStringLiteral("Abbrechen"), bar), "BtnAbbrechen");
    MarkAsCancelButton(BtnAbbrechen);
    BtnWeiter->setDefault(true);
    barLayout->addWidget(panInfoSeite1_, 1);
    barLayout->addStretch();
    barLayout->addWidget(BtnZurueck);
    barLayout->addWidget(BtnWeiter);
    barLayout->addWidget(BtnAbbrechen);
    outer->addWidget(bar);

    // The button is disabled on page 0, so the page number does not fall below 0.
    connect(BtnZurueck, &QPushButton::clicked, this, [this] { ShowPage(page_ - 1); });
    // From page 1 this asks for page 2, which ShowPage takes as the end of the wizard.
    connect(BtnWeiter, &QPushButton::clicked, this, [this] {
        // The collage is made of the sizes on the first page: they must be read.
        if (page_ > 0 || FieldsCloseQuery(pages_->widget(0))) ShowPage(page_ + 1);
    });
    // Any result other than 1 counts as no collage in RunIndexPrint.
    connect(BtnAbbrechen, &QPushButton::clicked, this, [this] { done(2); });

    cbFuellform->setCurrentIndex(0);
    lblInfo->clear();
    // The form texts are needed from the first page on.
    Localize();
    ShowPage(0);
    // Needs the fields of page 0. The stored folder only waits in startFolder_ until ActivateTree
    // has filled the tree.
    ReadSettings();
    animate1_->SetActive(false);
    animate2_->SetActive(false);
}

// The workers are ended here, while the collage, the reporters and the spinners they refer to or
// that the stop methods touch still exist.
TIndexPrint::~TIndexPrint() {
    StopFileSearch();
    StopPainter();
}

// These are the texts that the code fetches with GetText for the button and the info lines, so a
// new text fetched that way belongs here too.
void TIndexPrint::BeforeLocalize() {
    RegisterTextAsKey(QStringLiteral("Weiter"));
    RegisterTextAsKey(QStringLiteral("OK"));
    RegisterTextAsKey(QStringLiteral("Indexprint wurde erzeugt"));
    // UpdateInfo replaces the %d as plain text; a translation must keep it for the count to
    // appear.
    RegisterText(QStringLiteral("nFilesFound"), QStringLiteral("%d Dateien wurden gefunden"));
    RegisterText(QStringLiteral("nNoPicture"), QStringLiteral("Keine der Grafiken konnte gelesen werden"));
}

void TIndexPrint::AfterLocalize() {
    // The caption depends on the page, so it is set anew after localizing. ShowPage sets the same
    // two captions; change them together.
    BtnWeiter->setText(page_ == 1 ? GetText(QStringLiteral("OK")) : GetText(QStringLiteral("Weiter")) + QStringLiteral(" >>"));
}

void TIndexPrint::BuildPage0(QWidget* page) {
    auto* layout = new QHBoxLayout(page);
    layout->setContentsMargins(8, 8, 8, 4);
    auto* left = new QVBoxLayout;
    FolderTree = Named(new TZRFolderTree(page), "FolderTree");
    cbSubdirs = Named(new QCheckBox(QStringLiteral("Bilder in Unterverzeichnissen einbeziehen"), page), "cbSubdirs");
    left->addWidget(FolderTree, 1);
    left->addWidget(cbSubdirs);
    layout->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    auto* label1 = Named(new QLabel(QStringLiteral("Bitte wählen Sie das Verzeichnis aus, in den sich die Einzelbilder "
                                                   "für die Collage befinden und geben Sie die gewünschte Größe der "
                                                   "Collage an.."),
                                    page),
                         "Label1");
    label1->setWordWrap(true);
    right->addWidget(label1);
    auto* group = Named(new QGroupBox(QStringLiteral("Größen"), page), "GroupBox1");
    auto* form = new QFormLayout(group);
    cbTyp = Named(new QComboBox(group), "cbTyp");
    cbTyp->addItems({QString(), QStringLiteral("CD Ringetikett"), QStringLiteral("CD Covercard"),
                     QStringLiteral("CD Inlaycard"), QStringLiteral("Bilderstreifen")});
    feBreite = NewDialogNumberField<TQDXFloatEdit>(group, "feBreite", 1.0, 220.0);
    feBreite->SetValue(100);
    feHoehe = NewDialogNumberField<TQDXFloatEdit>(group, "feHoehe", 1.0, 310.0);
    feHoehe->SetValue(100);
    seAnzahlZeilen = Named(new TQNSpinEdit(group), "seAnzahlZeilen");
    seAnzahlZeilen->SetLimits(1, 30);
    seAnzahlZeilen->SetValue(10);
    cbFuellform = Named(new QComboBox(group), "cbFuellform");
    // The order carries meaning: Spec takes index 1 as the circle, and TypChange uses the value of
    // TFillForm as the index.
    cbFuellform->addItems({QStringLiteral("Rechteck"), QStringLiteral("Kreis")});
    auto row = [&](const char* name, const char* text, QWidget* field) {
        form->addRow(Named(new QLabel(QString::fromUtf8(text), group), name), field);
    };
    row("Label2", "Typ:", cbTyp);
    row("Label3", "Breite in mm:", feBreite);
    row("Label4", "Höhe in mm:", feHoehe);
    row("Label5", "Anzahl Zeilen:", seAnzahlZeilen);
    row("Label6", "Füllform:", cbFuellform);
    right->addWidget(group);
    right->addStretch();
    auto* info = Named(new QFrame(page), "panInfoSeite0");
    ApplyThemedPanelStyle(info);
    auto* infoLayout = new QHBoxLayout(info);
    infoLayout->setContentsMargins(4, 2, 4, 2);
    animate2_ = new TCollageSpinner(info);
    lblInfo2 = Named(new QLabel(info), "lblInfo2");
    lblInfo2->setWordWrap(true);  // room for a note on a folder walk that a cap ended
    infoLayout->addWidget(animate2_);
    infoLayout->addWidget(lblInfo2, 1);
    right->addWidget(info);
    layout->addLayout(right, 1);

    // Connected last, so that the starting values set above run no handler.
    FolderTree->OnItemFocused = [this](TCustomMcTree&) { StartFileSearch(); };
    // Reacts to clicked, which setChecked does not emit, so ReadSettings can set the box without
    // starting a search.
    connect(cbSubdirs, &QCheckBox::clicked, this, [this] { StartFileSearch(); });
    connect(cbTyp, &QComboBox::currentIndexChanged, this, [this] { TypChange(); });
    connect(feBreite, &QLineEdit::textChanged, this, [this] { MeasureChanged(); });
    connect(feHoehe, &QLineEdit::textChanged, this, [this] { MeasureChanged(); });
    connect(seAnzahlZeilen, &QLineEdit::textChanged, this, [this] { MeasureChanged(); });
    connect(cbFuellform, &QComboBox::currentIndexChanged, this, [this] { MeasureChanged(); });
}

void TIndexPrint::BuildPage1(QWidget* page) {
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(8, 8, 8, 4);
    auto* panel = Named(new QFrame(page), "Panel1");
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Sunken);
    auto* inner = new QVBoxLayout(panel);
    inner->setContentsMargins(2, 2, 2, 2);
    pbVorschau = Named(new QWidget(panel), "pbVorschau");
    // pbVorschau is a plain widget without a paint method of its own; eventFilter catches its
    // paint event and draws the preview.
    pbVorschau->installEventFilter(this);
    inner->addWidget(pbVorschau);
    layout->addWidget(panel);
}

bool TIndexPrint::eventFilter(QObject* watched, QEvent* event) {
    if (watched == pbVorschau && event->type() == QEvent::Paint) {
        PaintPreview();
        // The event counts as handled, since PaintPreview has filled the whole box.
        return true;
    }
    return TLocalizerDialog::eventFilter(watched, event);
}

// The bitmap fitted into the paint box and centred, copied under the lock.
void TIndexPrint::PaintPreview() {
    QPainter painter(pbVorschau);
    painter.fillRect(pbVorschau->rect(), palette().color(QPalette::Window));
    // Held until the method returns, because bitmap is only a reference and drawImage still reads
    // its pixels. The background is filled before, outside the lock.
    std::lock_guard hold(collage_.bitmapLock);
    const QImage& bitmap = collage_.bitmap;
    const TFitSize fit = FitIntoBox(bitmap.width(), bitmap.height(), pbVorschau->width(), pbVorschau->height());
    if (fit.width < 1 || fit.height < 1) return;
    // Half of the spare room goes on each side: a picture 300 wide in a box of 500 starts at 100.
    const QRect target((pbVorschau->width() - fit.width) / 2, (pbVorschau->height() - fit.height) / 2, fit.width,
                       fit.height);
    painter.drawImage(target, bitmap);
}

void TIndexPrint::showEvent(QShowEvent* event) {
    TLocalizerDialog::showEvent(event);
    // Queued, so that showing is finished before the slow filling begins.
    QMetaObject::invokeMethod(this, [this] { ActivateTree(); }, Qt::QueuedConnection);
}

// Filling the tree is slow; the wizard is on the screen first.
void TIndexPrint::ActivateTree() {
    // Each show queues this call, but the tree is filled only once.
    if (FolderTree->Active()) return;
    // Paints at once, as the filling below keeps the event loop from doing it.
    repaint();
    FolderTree->SetActive(true);
    if (!startFolder_.isEmpty()) FolderTree->SelectPath(startFolder_);
}

// Until the tree is filled it has no selection to ask for, so the folder that was stored or set
// stands in; WriteSettings then keeps it.
QString TIndexPrint::Folder() const { return FolderTree->Active() ? FolderTree->GetSelectedPath() : startFolder_; }

bool TIndexPrint::FolderTreeActive() const { return FolderTree->Active(); }

void TIndexPrint::SetFolder(const QString& folder) {
    startFolder_ = folder;
    if (FolderTree->Active()) FolderTree->SelectPath(folder);
}

// Pages 0 and 1 are shown; any other number finishes the wizard. Entering page 1 always starts a
// new painter, and leaving it stops the running one.
void TIndexPrint::ShowPage(int32_t page) {
    page_ = page;
    BtnZurueck->setEnabled(page > 0);
    if (page == 0) {
        StopPainter();
        pages_->setCurrentIndex(0);
        panInfoSeite1_->setVisible(false);
        BtnWeiter->setText(GetText(QStringLiteral("Weiter")) + QStringLiteral(" >>"));
        BtnWeiter->setEnabled(true);
        // While a collector is busy, the info line is left to its reports.
        if (!collage_.collectorBusy) UpdateInfo();
    } else if (page == 1) {
        pages_->setCurrentIndex(1);
        panInfoSeite1_->setVisible(true);
        BtnWeiter->setText(GetText(QStringLiteral("OK")));
        // Stays disabled until CollageFinished reports a complete collage.
        BtnWeiter->setEnabled(false);
        StartPainter();
    } else {
        StopPainter();
        WriteSettings();
        // There is no page 2 to show, so page_ goes back to the page that is still visible.
        page_ = 1;
        done(1);
    }
}

void TIndexPrint::StartFileSearch() {
    // Busy throughout, so that a waiting painter never takes a list being replaced.
    collage_.collectorBusy = true;
    // The old collector must be gone before the list is cleared, or it could add files of the
    // former folder to the new list.
    StopFileSearch();
    collage_.ClearFiles();
    walkNote_.clear();
    const QString folder = FolderTree->GetSelectedPath();
    if (folder.isEmpty()) {
        // No collector is started for an empty folder, so the busy flag has to be taken back here.
        collage_.collectorBusy = false;
        UpdateInfo();
        return;
    }
    // The prefix increment passes the counter itself, not a copy, so the reporter sees later
    // changes. The reporter is made first because the collector keeps using it.
    collectorReporter_ = std::make_unique<Reporter>(*this, ++collectorRun_);
    collector_ = std::make_unique<TFileListThread>(collage_, *collectorReporter_, folder, cbSubdirs->isChecked());
}

void TIndexPrint::StopFileSearch() {
    collector_.reset();
    // Raised after the collector is gone, so that whatever it queued up to its end is dropped.
    // That includes its report that it stopped running, hence the spinners are switched off by
    // hand below.
    ++collectorRun_;
    animate1_->SetActive(false);
    animate2_->SetActive(false);
}

void TIndexPrint::StartPainter() {
    StopPainter();
    painterReporter_ = std::make_unique<Reporter>(*this, ++painterRun_);
    // Spec() reads the fields at this moment, so a change of size takes effect with the next
    // start.
    painter_ = std::make_unique<TIndexPrintThread>(collage_, *painterReporter_, Spec());
}

void TIndexPrint::StopPainter() {
    painter_.reset();
    ++painterRun_;
}

// An incomplete collage gives the note about unreadable pictures only if there were files. Without
// files the text stays empty and UpdateInfo shows a count of 0.
void TIndexPrint::CollageFinished(bool complete) {
    pendingInfo_ = complete ? GetText(QStringLiteral("Indexprint wurde erzeugt"))
                            : (collage_.FileCount() > 0 ? GetText(QStringLiteral("nNoPicture")) : QString());
    BtnWeiter->setEnabled(complete);
    UpdateInfo();
}

// Shows pendingInfo_ once and clears it, so the next call without a new text goes back to the
// number of files. Both pages' info lines are set, whichever page is visible.
void TIndexPrint::UpdateInfo() {
    QString text = pendingInfo_;
    const bool counting = text.isEmpty();
    if (counting) text = GetText(QStringLiteral("nFilesFound")).replace(QStringLiteral("%d"), QString::number(collage_.FileCount()));
    // The note of a walk that a cap ended goes below the count where there is
    // room for it, and into the tip of the one-line info of the preview page.
    lblInfo->setText(text);
    lblInfo->setToolTip(walkNote_);
    lblInfo2->setText(counting && !walkNote_.isEmpty() ? text + QLatin1Char('\n') + walkNote_ : text);
    pendingInfo_.clear();
}

TCollageSpec TIndexPrint::Spec() const {
    return {feBreite->Value(), feHoehe->Value(), seAnzahlZeilen->Value(),
            cbFuellform->currentIndex() == 1 ? TFillForm::Circle : TFillForm::Rectangle};
}

// copy() makes a deep copy under the lock, so the result shares no pixels with the bitmap the
// painter works on.
QImage TIndexPrint::CollageBitmap() {
    std::lock_guard hold(collage_.bitmapLock);
    return collage_.bitmap.copy();
}

void TIndexPrint::TypChange() {
    // Each field set below signals a change, and MeasureChanged would otherwise put the type back
    // to 0 in the middle of the preset.
    applyingType_ = true;
    const int32_t index = cbTyp->currentIndex();
    // Index 0, the user's own size, and -1, no selection, leave the fields as they are.
    if (index > 0 && index < static_cast<int32_t>(std::size(kCollageTypes))) {
        const TCollageType& type = kCollageTypes[index];
        feBreite->SetValue(type.width);
        feHoehe->SetValue(type.height);
        seAnzahlZeilen->SetValue(type.rows);
        cbFuellform->setCurrentIndex(static_cast<int>(type.form));
    }
    applyingType_ = false;
}

void TIndexPrint::MeasureChanged() {
    // A measure changed by hand no longer matches the preset, so the type returns to the user's
    // own size.
    if (!applyingType_) cbTyp->setCurrentIndex(0);
}

void TIndexPrint::ReadSettings() {
    try {
        const TZRRegIniFile& s = Settings();
        startFolder_ = s.ReadText(kSettings, "LastDir", QString());
        cbSubdirs->setChecked(s.ReadBool(kSettings, "Subdirs", false));
        // A stored size beyond the field's range (never written by the
        // wizard) is damaged: the field shows the default.
        const auto storedSize = [&s](const TQDXFloatEdit& field, const char* name) {
            // The limits are those of the given field: a stored 250 becomes 100 for the width but
            // is kept for the height. A NaN fails both comparisons and gives the default too.
            const double stored = s.ReadFloat(kSettings, name, kDefaultCollageSize);
            return stored >= field.LowerLimit() && stored <= field.UpperLimit() ? stored : kDefaultCollageSize;
        };
        feBreite->SetValue(storedSize(*feBreite, "Breite"));
        feHoehe->SetValue(storedSize(*feHoehe, "Hoehe"));
        seAnzahlZeilen->SetValue(s.ReadInteger(kSettings, "Zeilen", 10));
        cbFuellform->setCurrentIndex(std::clamp(s.ReadInteger(kSettings, "Fuellform", 0), 0, 1));
        // Must come last, since setting the fields above puts the type back to 0 through
        // MeasureChanged. A stored preset then overwrites the sizes just read: type 1 gives 122 by
        // 122 mm, 12 rows and the circle.
        cbTyp->setCurrentIndex(std::clamp(s.ReadInteger(kSettings, "Typ", 0), 0, cbTyp->count() - 1));
    } catch (const std::exception& e) {
        Debug().Log(QStringLiteral("IndexPrint: settings not read: ") + QString::fromUtf8(e.what()));
    }
}

// A failure is only logged, so the wizard still ends with its result when the settings can't be
// stored.
void TIndexPrint::WriteSettings() {
    try {
        TZRRegIniFile& s = Settings();
        s.WriteText(kSettings, "LastDir", Folder());
        s.WriteBool(kSettings, "Subdirs", cbSubdirs->isChecked());
        s.WriteInteger(kSettings, "Typ", cbTyp->currentIndex());
        s.WriteFloat(kSettings, "Breite", feBreite->Value());
        s.WriteFloat(kSettings, "Hoehe", feHoehe->Value());
        s.WriteInteger(kSettings, "Zeilen", seAnzahlZeilen->Value());
        s.WriteInteger(kSettings, "Fuellform", cbFuellform->currentIndex());
    } catch (const std::exception& e) {
        Debug().Log(QStringLiteral("IndexPrint: settings not written: ") + QString::fromUtf8(e.what()));
    }
}

// Picture and size are both taken while the wizard still exists; it is destroyed on return.
std::optional<TCollageResult> RunIndexPrint(QWidget* owner) {
    TIndexPrint wizard(owner);
    if (wizard.exec() != 1) return std::nullopt;
    const TCollageSpec spec = wizard.Spec();
    return TCollageResult{wizard.CollageBitmap(), spec.widthMM, spec.heightMM};
}
