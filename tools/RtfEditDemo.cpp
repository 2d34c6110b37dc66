// zorbit-rtf-edit [file.rtf] [--page-view] [--transparent] [--screenshot picture.png]: the rich-text
// component in a window, with its file commands (new, open, save, save as,
// close), printer set-up and print window, bold, italic, underline, a zoom
// choice, a table-size picker and the edit actions, so that the component
// can be tried before the text dialogs use it. With --screenshot the window
// is saved as a picture once it is shown, and the tool ends; --page-view
// shows the text on its pages (View also switches it, with the automatic
// zooms, zoom steps and the hidden text and paragraph marks); --outer-bars scrolls the text with scroll bars
// of the window instead of the text's own; --transparent puts the editor,
// transparent, on a patterned board; --second puts a second, empty editor
// beside the first that moves text dragged into it (rtMDIDragAndDrop).
#include "figures/RichTextMetafiles.h"
#include "foundation/Codepage1252.h"
#include "foundation/Localizer.h"
#include "foundation/ZRRegIniFile.h"
#include "platform/gdi/Bitmap.h"
#include "platform/printer/Printer.h"
#include "platform/qtprinter/QtPrinterBackend.h"
#include "richtext/editor/widgets/RtCustomRichText.h"
#include "richtext/editor/widgets/RtEditorActions.h"
#include "richtext/formats/RtFormatClasses.h"
#include "richtext/model/TextOptions.h"

#include <QtCore/QSignalBlocker>
#include <QtCore/QTimer>
#include <QtGui/QCloseEvent>
#include <QtGui/QAction>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFontComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QToolBar>

#include <utility>

namespace {

// A diagonal stripe pattern for a transparent editor to stand on.
class TPatternBoard : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(250, 236, 200));
        painter.setPen(QPen(QColor(120, 170, 220), 6));
        for (int x = -height(); x < width(); x += 24) painter.drawLine(x, height(), x + height(), 0);
    }
};

class TEditWindow : public QMainWindow {
public:
    TEditWindow() {
        setCentralWidget(edit_);
        QMenu* file = menuBar()->addMenu(QStringLiteral("File"));
        const auto fileCommand = [this, file](const char* name, int32_t group, int32_t index, QKeySequence key) {
            file->addAction(QString::fromLatin1(name), this, [this, group, index] {
                uint8_t code = kRtCmdExecute;
                edit_->Commands().ExecuteCommand(code, group, index);
                edit_->setFocus();
            })->setShortcut(key);
        };
        fileCommand("New", kRtGroupFile, 2, QKeySequence::New);
        fileCommand("Open...", kRtGroupFile, 3, QKeySequence::Open);
        file->addAction(QStringLiteral("Save"), this, [this] { edit_->Save(); })->setShortcut(QKeySequence::Save);
        // Written out: the desktop's standard keys for these may be empty.
        fileCommand("Save as...", kRtGroupFile, 4, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
        fileCommand("Close", kRtGroupFile, 5, QKeySequence(Qt::CTRL | Qt::Key_W));
        file->addSeparator();
        fileCommand("Printer setup...", kRtGroupView, 2, {});
        fileCommand("Print...", kRtGroupView, 9, QKeySequence::Print);
        connect(edit_, &TRtCustomRichText::ChangeLastFilename, this, [this] { setWindowTitle(edit_->FileName()); });
        QToolBar* bar = addToolBar(QStringLiteral("Text"));
        // Style, alignment and list buttons show pressed as the text at the cursor is.
        AddCommand(bar, rtaBold, Qt::CTRL | Qt::Key_B);
        AddCommand(bar, rtaItalic, Qt::CTRL | Qt::Key_I);
        AddCommand(bar, rtaUnderline, Qt::CTRL | Qt::Key_U);
        AddCommand(bar, rtaLeft);
        AddCommand(bar, rtaCenter);
        AddCommand(bar, rtaRight);
        AddCommand(bar, rtaBullets);
        AddCommand(bar, rtaNumbers);
        AddValueBoxes(bar);
        auto* zoom = new QComboBox(bar);
        for (int percent : {50, 75, 100, 150, 200}) zoom->addItem(QStringLiteral("%1 %").arg(percent), percent);
        zoom->setCurrentIndex(2);
        // Typed or chosen; it shows the zoom also when the view commands set it.
        zoom->setEditable(true);
        zoom->setInsertPolicy(QComboBox::NoInsert);
        const auto zoomTo = [this, zoom] {
            const int percent = zoom->currentText().remove(QLatin1Char('%')).trimmed().toInt();
            if (percent > 0) edit_->SetZooming(percent);
            edit_->setFocus();
        };
        connect(zoom, &QComboBox::activated, this, zoomTo);
        connect(zoom->lineEdit(), &QLineEdit::returnPressed, this, zoomTo);
        connect(edit_, &TRtCustomRtfEdit::ZoomingChanged, zoom, [zoom](int percent) {
            const QSignalBlocker quiet(zoom);
            zoom->setEditText(QStringLiteral("%1 %").arg(percent));
        });
        bar->addWidget(zoom);
        bar->addAction(QStringLiteral("Picture"), this, [this] {
            const QString name = QFileDialog::getOpenFileName(this, QStringLiteral("Picture"), {},
                                                              QStringLiteral("Pictures (*.png *.jpg *.jpeg *.bmp)"));
            if (!name.isEmpty()) edit_->InsertPictureFile(name);
            edit_->setFocus();
        });
        QAction* table = bar->addAction(QStringLiteral("Table"));
        connect(table, &QAction::triggered, this, [this, bar, table] {
            uint8_t code = kRtCmdExecute;
            edit_->ExecuteCommandFrom(bar->widgetForAction(table), code, kRtGroupTable, 1);
        });
        const auto command = [this](int32_t group, int32_t index) {
            uint8_t code = kRtCmdExecute;
            edit_->Commands().ExecuteCommand(code, group, index);
            edit_->setFocus();
        };
        bar->addAction(QStringLiteral("Find"), this, [command] { command(kRtGroupEdit, 6); })->setShortcut(QKeySequence::Find);
        bar->addAction(QStringLiteral("Replace"), this, [command] { command(kRtGroupEdit, 7); })
            ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
        bar->addAction(QStringLiteral("Link"), this, [command] { command(kRtGroupFields, 3); })
            ->setShortcut(Qt::CTRL | Qt::Key_K);
        QMenu* menu = menuBar()->addMenu(QStringLiteral("Edit"));
        for (TScribenCustomAction* action : std::initializer_list<TScribenCustomAction*>{
                 new TRtAUndo(this), new TRtACut(this), new TRtACopy(this), new TRtAPaste(this),
                 new TRtADeleteText(this), new TRtASellAll(this)}) {
            action->SetControl(edit_);
            menu->addAction(action);
        }
        QMenu* view = menuBar()->addMenu(QStringLiteral("View"));
        wrap_ = view->addAction(QStringLiteral("Wrap at the window"));
        wrap_->setCheckable(true);
        connect(wrap_, &QAction::toggled, this, [this](bool on) { edit_->Core().SetWordWrap(on); });
        pageView_ = view->addAction(QStringLiteral("Page view"));
        pageView_->setCheckable(true);
        connect(pageView_, &QAction::toggled, this,
                [this](bool on) { edit_->Core().SetLayoutMode(on ? rtlayFullLayout : rtlayNormal); });
        // The automatic zooms, and the zoom steps, as the view commands give them.
        view->addSeparator();
        view->addAction(QStringLiteral("Page width"), this, [command] { command(kRtGroupView, 3); });
        view->addAction(QStringLiteral("Whole page"), this, [command] { command(kRtGroupView, 4); });
        view->addAction(QStringLiteral("Zoom in"), this, [command] { command(kRtGroupView, 5); });
        view->addAction(QStringLiteral("Zoom out"), this, [command] { command(kRtGroupView, 6); });
        view->addSeparator();
        for (const auto& shown : {std::pair{"Hidden text", rtShowInvisibleText}, std::pair{"Paragraph marks", rtShowCR}}) {
            const uint32_t option = shown.second;
            QAction* show = view->addAction(QString::fromLatin1(shown.first));
            show->setCheckable(true);
            connect(show, &QAction::toggled, this, [this, option](bool on) {
                TRtEditorCore& core = edit_->Core();
                core.SetViewOptions(on ? core.ViewOptions() | option : core.ViewOptions() & ~option);
            });
        }
        connect(edit_, &TRtCustomRtfEdit::ZoomingChanged, this, [this](int percent) {
            statusBar()->showMessage(QStringLiteral("%1 %").arg(percent));
        });
        // The characters a paste, drop or file read left out, in the status bar.
        connect(edit_, &TRtCustomRtfEdit::LettersLeftOut, this, [this](qint64 count) {
            if (count > 0) {
                statusBar()->showMessage(LocalizedFormat("IDS_RTLETTERSLEFTOUT", {count}));
            } else {
                statusBar()->clearMessage();
            }
        });
        // Tab in a table's last cell adds a row.
        edit_->Text().EditOptions |= rtAutoInsertRow;
        // Text and picture files dropped from the desktop go in at the drop point.
        edit_->Core().AcceptFiles = true;
        // A double click on a link shows its target.
        edit_->HyperLinkCursor = Qt::PointingHandCursor;
        edit_->Core().OnHyperLink = [this](const std::string& text, int32_t, const std::string& target) {
            statusBar()->showMessage(AnsiToUnicode(text) + QStringLiteral(" -> ") + AnsiToUnicode(target));
        };
        resize(980, 560);
    }

    void Load(const QString& name) { edit_->LoadFromFile(name); }

    // The editor, transparent, on a patterned board with a margin around it.
    void ShowOverPattern() {
        QWidget* inner = takeCentralWidget();
        auto* board = new TPatternBoard;
        auto* layout = new QVBoxLayout(board);
        layout->setContentsMargins(40, 30, 40, 30);
        layout->addWidget(inner);
        setCentralWidget(board);
        edit_->SetTransparent(true);
    }

    // A second editor to the right, for dragging text between editors.
    void AddSecondEditor() {
        auto* pair = new QWidget(this);
        auto* layout = new QHBoxLayout(pair);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(takeCentralWidget());
        auto* second = new TRtCustomRichText(pair);
        second->Core().SetEditOptions(second->Core().EditOptions() | rtMDIDragAndDrop);
        layout->addWidget(second);
        setCentralWidget(pair);
    }

    TRtCustomRichText* Edit() { return edit_; }
    QAction* WrapAction() { return wrap_; }
    QAction* PageViewAction() { return pageView_; }

    // Scroll bars beside the text in the window, linked with it, instead of its own.
    void UseOuterScrollBars() {
        takeCentralWidget();
        auto* frame = new QWidget(this);
        auto* grid = new QGridLayout(frame);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(0);
        auto* vertical = new QScrollBar(Qt::Vertical, frame);
        auto* horizontal = new QScrollBar(Qt::Horizontal, frame);
        grid->addWidget(edit_, 0, 0);
        grid->addWidget(vertical, 0, 1);
        grid->addWidget(horizontal, 1, 0);
        setCentralWidget(frame);
        edit_->Core().SetScrollBars(TRtScrollStyle::ssNone);
        edit_->SetExternVerScrollBar(vertical);
        edit_->SetExternHorScrollBar(horizontal);
    }

protected:
    // A changed text is saved or dropped first; Cancel keeps the window.
    void closeEvent(QCloseEvent* event) override {
        if (edit_->AskSaveChanges()) {
            event->accept();
        } else {
            event->ignore();
        }
    }

private:
    TRtCustomRichText* edit_ = new TRtCustomRichText(this);
    QAction* wrap_ = nullptr;
    QAction* pageView_ = nullptr;

    // Font name and size boxes: they show the cursor's values and set the selection's.
    void AddValueBoxes(QToolBar* bar) {
        auto* font = new QFontComboBox(bar);
        font->setMaximumWidth(170);
        auto* size = new QComboBox(bar);
        size->setEditable(true);
        for (int points : {8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 28, 36, 48, 72}) size->addItem(QString::number(points));
        const auto sendValue = [this](uint8_t code, int32_t number, const QString& text) {
            edit_->Commands().ExecuteValueCommand(code, number, text.toStdString());
            edit_->setFocus();
        };
        connect(font, &QFontComboBox::activated, this, [font, sendValue](int) { sendValue(kRtValueFontName, 0, font->currentText()); });
        connect(size, &QComboBox::activated, this, [size, sendValue](int) { sendValue(kRtValueSize, size->currentText().toInt(), {}); });
        connect(edit_, &TRtCustomRichText::DisplayValueChanged, this, [font, size](int code, int number, const QString& text) {
            const QSignalBlocker quietFont(font);
            const QSignalBlocker quietSize(size);
            if (code == kRtValueFontName) font->setEditText(text);
            if (code == kRtValueSize) size->setEditText(QString::number(number));
        });
        bar->addWidget(font);
        bar->addWidget(size);
        edit_->Commands().ResendDisplayValues();
    }

    void AddCommand(QToolBar* bar, TScribenActionStyle style, QKeyCombination key = {}) {
        auto* action = new TScribenCustomAction(this, style);
        if (key != QKeyCombination()) action->SetSavedShortcut(QKeySequence(key));
        action->SetControl(edit_);
        action->AfterExecute = [this](TScribenCustomAction&) { edit_->setFocus(); };
        bar->addAction(action);
        addAction(action);  // the keys work while the text has the focus
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The program's language texts, so that the windows speak as in the program.
    Settings();
    Localizer().ChooseStartLanguage();
    RegisterRtFormatClasses();
    InstallRichTextMetafilePlayer();
    gdi::InstallQtPrinters();
    TEditWindow window;
    QString screenshot;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == QStringLiteral("--screenshot") && i + 1 < args.size()) {
            screenshot = args[++i];
        } else if (args[i] == QStringLiteral("--wrap")) {
            window.WrapAction()->setChecked(true);
        } else if (args[i] == QStringLiteral("--picture") && i + 1 < args.size()) {
            window.Edit()->InsertPictureFile(args[++i]);
        } else if (args[i] == QStringLiteral("--background") && i + 1 < args.size()) {
            window.Edit()->Core().SetBackgroundImage(std::make_shared<gdi::Bitmap>(QImage(args[++i])));
        } else if (args[i] == QStringLiteral("--outer-bars")) {
            window.UseOuterScrollBars();
        } else if (args[i] == QStringLiteral("--transparent")) {
            window.ShowOverPattern();
        } else if (args[i] == QStringLiteral("--second")) {
            window.AddSecondEditor();
        } else if (args[i] == QStringLiteral("--page-view")) {
            window.PageViewAction()->setChecked(true);
        } else {
            window.Load(args[i]);
        }
    }
    window.show();
    window.Edit()->setFocus();
    if (!screenshot.isEmpty()) {
        QTimer::singleShot(300, &app, [&] {
            window.grab().save(screenshot);
            app.quit();
        });
    }
    return app.exec();
}
