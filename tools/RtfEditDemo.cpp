// zorbit-rtf-edit [file.rtf] [--screenshot picture.png]: the rich-text
// editor control in a window, with open, save, print to PDF, bold, italic,
// underline, a zoom choice, a table-size picker and the edit actions, so
// that the control can be tried before the text dialogs use it. With --screenshot the window is saved as a picture once it is shown,
// and the tool ends.
#include "foundation/Codepage1252.h"
#include "foundation/Stream.h"
#include "platform/printer/Printer.h"
#include "platform/qtprinter/QtPrinterBackend.h"
#include "richtext/editor/widgets/RtCustomRtfEdit.h"
#include "richtext/editor/widgets/RtEditorActions.h"
#include "richtext/formats/RtFormatClasses.h"

#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QToolBar>

#include <fstream>
#include <iterator>

namespace {

std::string ReadWholeFile(const QString& name) {
    std::ifstream in(name.toStdString(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class TEditWindow : public QMainWindow {
public:
    TEditWindow() {
        setCentralWidget(edit_);
        QToolBar* bar = addToolBar(QStringLiteral("Text"));
        QAction* open = bar->addAction(QStringLiteral("Open"), this, [this] {
            const QString name = QFileDialog::getOpenFileName(this, {}, {}, QStringLiteral("RTF (*.rtf);;Text (*.txt)"));
            if (!name.isEmpty()) Load(name);
        });
        open->setShortcut(QKeySequence::Open);
        QAction* save = bar->addAction(QStringLiteral("Save"), this, [this] {
            const QString name = QFileDialog::getSaveFileName(this, {}, fileName_, QStringLiteral("RTF (*.rtf)"));
            if (!name.isEmpty()) Save(name);
        });
        save->setShortcut(QKeySequence::Save);
        bar->addAction(QStringLiteral("PDF"), this, [this] {
            const QString name = QFileDialog::getSaveFileName(this, {}, {}, QStringLiteral("PDF (*.pdf)"));
            if (!name.isEmpty()) PrintToPdf(name);
        });
        AddStyle(bar, QStringLiteral("Bold"), afsBold, Qt::CTRL | Qt::Key_B);
        AddStyle(bar, QStringLiteral("Italic"), afsItalic, Qt::CTRL | Qt::Key_I);
        AddStyle(bar, QStringLiteral("Underline"), afsUnderline, Qt::CTRL | Qt::Key_U);
        auto* zoom = new QComboBox(bar);
        for (int percent : {50, 75, 100, 150, 200}) zoom->addItem(QStringLiteral("%1 %").arg(percent), percent);
        zoom->setCurrentIndex(2);
        connect(zoom, &QComboBox::currentIndexChanged, this, [this, zoom](int) {
            edit_->SetZooming(zoom->currentData().toInt());
            edit_->setFocus();
        });
        bar->addWidget(zoom);
        bar->addAction(QStringLiteral("Table"), this, [this] {
            uint8_t code = kRtCmdExecute;
            edit_->Commands().ExecuteCommand(code, kRtGroupTable, 1);
        });
        const auto command = [this](int32_t group, int32_t index) {
            uint8_t code = kRtCmdExecute;
            edit_->Commands().ExecuteCommand(code, group, index);
            edit_->setFocus();
        };
        bar->addAction(QStringLiteral("Find"), this, [command] { command(kRtGroupEdit, 6); })->setShortcut(QKeySequence::Find);
        bar->addAction(QStringLiteral("Replace"), this, [command] { command(kRtGroupEdit, 7); })
            ->setShortcut(QKeySequence::Replace);
        bar->addAction(QStringLiteral("Bullets"), this, [command] { command(kRtGroupNumbering, 1); });
        bar->addAction(QStringLiteral("Numbers"), this, [command] { command(kRtGroupNumbering, 2); });
        bar->addAction(QStringLiteral("Link"), this, [command] { command(kRtGroupFields, 3); })
            ->setShortcut(Qt::CTRL | Qt::Key_K);
        QMenu* menu = menuBar()->addMenu(QStringLiteral("Edit"));
        for (TScribenCustomAction* action : std::initializer_list<TScribenCustomAction*>{
                 new TRtAUndo(this), new TRtACut(this), new TRtACopy(this), new TRtAPaste(this),
                 new TRtADeleteText(this), new TRtASellAll(this)}) {
            action->SetControl(edit_);
            menu->addAction(action);
        }
        // A double click on a link shows its target.
        edit_->HyperLinkCursor = Qt::PointingHandCursor;
        edit_->Core().OnHyperLink = [this](const std::string& text, int32_t, const std::string& target) {
            statusBar()->showMessage(AnsiToUnicode(text) + QStringLiteral(" -> ") + AnsiToUnicode(target));
        };
        resize(760, 520);
    }

    void Load(const QString& name) {
        try {
            edit_->Core().SetTextLoadFormat("AUTO");
            edit_->SetText(ReadWholeFile(name));
            fileName_ = name;
            setWindowTitle(name);
        } catch (const std::exception& e) {
            QMessageBox::warning(this, {}, QString::fromLocal8Bit(e.what()));
        }
    }

    void Save(const QString& name) {
        edit_->Core().SetTextSaveFormat("RTF");
        const std::string rtf = edit_->GetText();
        std::ofstream(name.toStdString(), std::ios::binary).write(rtf.data(), std::streamsize(rtf.size()));
        fileName_ = name;
    }

    void PrintToPdf(const QString& name) {
        if (!gdi::SelectPrinter(gdi::PdfPrinterName())) return;
        gdi::CurrentPrinter().SetOutputFile(name.toStdString());
        edit_->Core().Print(gdi::CurrentPrinter());
    }

    TRtCustomRtfEdit* Edit() { return edit_; }

private:
    TRtCustomRtfEdit* edit_ = new TRtCustomRtfEdit(this);
    QString fileName_;

    void AddStyle(QToolBar* bar, const QString& name, uint32_t bit, QKeyCombination key) {
        QAction* action = bar->addAction(name, this, [this, bit] {
            const bool on = !(edit_->Text().SelectionAttr().style & bit);
            edit_->Core().SetStyleBits(bit, on);
            edit_->setFocus();
        });
        action->setShortcut(key);
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    RegisterRtFormatClasses();
    gdi::InstallQtPrinters();
    TEditWindow window;
    QString screenshot;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == QStringLiteral("--screenshot") && i + 1 < args.size()) {
            screenshot = args[++i];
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
