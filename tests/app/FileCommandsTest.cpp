// Documents in and out: New through the label-type dialog, opening by every
// road (open dialog, recent files, dropped files), Save, Save As, templates,
// the INI export and Close.
#include "MasterFixture.h"

#include "app/Child.h"
#include "app/Last4Files.h"
#include "app/MMWindow.h"
#include "app/QDXTabSet.h"
#include "app/StartUp.h"

#include "../support/DocumentBuilder.h"
#include "../support/Files.h"
#include "../support/Screenshot.h"
#include "../support/SheetGrid.h"
#include "../support/WaitFor.h"
#include "controls/ControlsTesting.h"
#include "design/EinzelEtikett.h"
#include "design/TemplateIndex.h"
#include "design/widgets/ZROpenPictureDialog.h"
#include "document/Etikett.h"
#include "document/widgets/DlgSelEtikett.h"
#include "figures/Bild32.h"
#include "figures/Ellipse.h"
#include "figures/Rechteck.h"
#include "foundation/GeneralHelpers.h"
#include "foundation/MyMemIniFile.h"

#include <QtCore/QDir>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtCore/QMimeData>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QAction>
#include <QtGui/QDropEvent>
#include <QtGui/QFileSystemModel>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMdiSubWindow>

#include <cstdlib>

#include <sys/stat.h>
#include <functional>
#include <optional>
#include <string_view>
#include <tuple>

namespace {

// Two columns of 60 x 40 mm labels on A4: the tab strip with room for designs.
std::unique_ptr<TEtikett> TwoColumnSheet() {
    auto sheet = std::make_unique<TEtikett>();
    sheet->SetDefaults();
    sheet->SetName("Test 2x5");
    SetGrid(*sheet, 2, 5, 60, 40, 10, 10, 0, 0);
    return sheet;
}


// A text figure of the kind given, as the INI export sees it.
class StubTextFigure : public TRechteck {
public:
    StubTextFigure(TChildBase* owner, TFigureKind kind, const char* className) : TRechteck(owner), className_(className) {
        Kind = kind;
    }
    const char* ClassName() const override { return className_; }

private:
    const char* className_;
};

class FileCommandsTest : public MasterPrintTest {
protected:
    void SetUp() override {
        MasterPrintTest::SetUp();
        ASSERT_TRUE(files.isValid());
        Settings().WriteText("Allgemein", "SaveDir", files.path());
        TMaster::LabelTypeDialog = [this](bool offerOpen, QWidget*) {
            typeDialogs.push_back(offerOpen);
            TLabelTypeChoice choice;
            choice.Result = typeResult;
            if (typeResult == TLabelTypeResult::Chosen) choice.Sheet = TwoColumnSheet();
            return choice;
        };
        TMaster::OpenDialog = [this](const QString&, QWidget*) { return openAnswer; };
        TChild::SaveDialog = [this](const TChild::TSaveDialogRequest& request, QWidget*) {
            saveRequests.push_back(request);
            return saveAnswer;
        };
        TChild::Templates = [this]() -> TTemplateIndex& { return *templates; };
        TChild::TemplateQuery = [this](const QString&, const QString&, QString& text) {
            if (!templateAnswer) return false;
            text = *templateAnswer;
            return true;
        };
        SetQuestionHook([this](const QString& text, TQuestionButtons) {
            questions << text;
            return questionAnswer;
        });
        templates = std::make_unique<TTemplateIndex>(files.filePath(QStringLiteral("Vorlagen")));
    }

    void TearDown() override {
        SetQuestionHook({});
        MasterPrintTest::TearDown();
        TMaster::LabelTypeDialog = saved.labelType;
        TMaster::OpenDialog = saved.open;
        TChild::SaveDialog = saved.save;
        TChild::Templates = saved.templates;
        TChild::TemplateQuery = saved.templateQuery;
    }

    TMaster& ShownMaster() {
        TMaster& m = master ? *master : CreateMaster();
        m.resize(1000, 700);
        m.show();
        return m;
    }

    // A new document on the two-column sheet with a rectangle and an ellipse
    // on its first design and a rectangle on a second one, each an undo step.
    TChild& NewDocumentWithFigures() {
        TMaster& m = ShownMaster();
        m.mnuNeuClick();
        TChild& c = *m.ActiveChild();
        AddFilledFigure<TRechteck>(*c.CurrentDesign(), 20, 14, 28, 16, gdi::Rgb(0xFF, 0xE0, 0x80), true);
        AddFilledFigure<TEllipse>(*c.CurrentDesign(), 42, 24, 24, 18, gdi::Rgb(0x80, 0xC0, 0xFF), true);
        c.NewDesignTab();
        AddFilledFigure<TRechteck>(*c.CurrentDesign(), 30, 20, 50, 30, gdi::Rgb(0xE0, 0xF0, 0xE0), true);
        c.SetModified(true);
        ReturnToLoop();
        return c;
    }

    static int UndoSteps(TChild& c) {
        int steps = 0;
        for (int32_t i = 0; i < c.DesignCount(); ++i) steps += c.Design(i).UndoCount();
        return steps;
    }

    QString FilePath(const QString& name) const { return QDir(files.path()).filePath(name); }

    struct Saved {
        decltype(TMaster::LabelTypeDialog) labelType = TMaster::LabelTypeDialog;
        decltype(TMaster::OpenDialog) open = TMaster::OpenDialog;
        decltype(TChild::SaveDialog) save = TChild::SaveDialog;
        decltype(TChild::Templates) templates = TChild::Templates;
        decltype(TChild::TemplateQuery) templateQuery = TChild::TemplateQuery;
    } saved;
    QTemporaryDir files;
    std::unique_ptr<TTemplateIndex> templates;
    TLabelTypeResult typeResult = TLabelTypeResult::Chosen;
    std::vector<bool> typeDialogs;
    QString openAnswer;
    QString saveAnswer;
    std::vector<TChild::TSaveDialogRequest> saveRequests;
    std::optional<QString> templateAnswer;
    QStringList questions;
    int questionAnswer = kAnswerCancel;
};

// Waits until a file dialog has read its folder (the list is read on a thread
// of its own), five seconds at most.
void AwaitFolderListed(QFileDialog& dialog) {
    auto* model = dialog.findChild<QFileSystemModel*>();
    if (!model || model->rowCount(model->index(dialog.directory().absolutePath())) > 0) return;
    QEventLoop loop;
    QObject::connect(model, &QFileSystemModel::directoryLoaded, &loop, &QEventLoop::quit);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace

TEST_F(FileCommandsTest, NewNamesTheDocumentsInTheSaveFolderAndOnlyTheFirstDialogOffersOpen) {
    TMaster& m = ShownMaster();
    for (int i = 0; i < 3; ++i) m.mnuNeuClick();
    ASSERT_EQ(m.DocumentCount(), 3);
    QStringList names;
    for (TMasterChild* document : m.Documents()) {
        auto* c = dynamic_cast<TChild*>(document);
        names << c->FileName();
        EXPECT_FALSE(c->IsNamed());
        EXPECT_FALSE(c->IsModified());
        EXPECT_EQ(c->GetEtikett().Columns, 2);
    }
    EXPECT_EQ(names, QStringList({FilePath("Datei1.qem"), FilePath("Datei2.qem"), FilePath("Datei3.qem")}));
    EXPECT_EQ(typeDialogs, (std::vector<bool>{true, false, false}));
    // Nothing is written before the user saves.
    EXPECT_FALSE(QFileInfo::exists(FilePath("Datei1.qem")));

    // Cancel makes nothing; the dialog's Open runs the open dialog.
    typeResult = TLabelTypeResult::Cancelled;
    m.mnuNeuClick();
    EXPECT_EQ(m.DocumentCount(), 3);
    typeResult = TLabelTypeResult::OpenDocument;
    TChild& first = *dynamic_cast<TChild*>(m.Documents()[0]);
    saveAnswer = FilePath("Erste.qem");
    first.mnuSpeichernClick();
    openAnswer = saveAnswer;
    m.mnuNeuClick();
    EXPECT_EQ(m.DocumentCount(), 4);
    EXPECT_EQ(m.ActiveChild()->FileName(), saveAnswer);
    EXPECT_EQ(m.NewDocumentCounter, 4);
}

TEST_F(FileCommandsTest, SaveWritesOnlyWhenItCanAndKeepsTheStateOfAFailure) {
    struct Case {
        const char* what;
        bool named;              // the document has a name of the user's
        QString dialogAnswer;    // Save As: the chosen path, empty for Cancel
        bool writable;           // the target folder exists
        bool written;            // expected: the file was written
        bool dialogShown;
    };
    const Case cases[] = {
        {"a new document asks for its name first", false, "Neu.qem", true, true, true},
        {"cancelling that question writes nothing", false, "", true, false, true},
        {"a named document is written at once", true, "", true, true, false},
        {"a named document whose folder went fails", true, "", false, false, false},
        {"Save As into a missing folder fails", false, "Neu.qem", false, false, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        master.reset();
        saveRequests.clear();
        messages.clear();
        Settings().WriteText("Allgemein", "SaveDir", files.path());
        TChild& c = NewDocumentWithFigures();
        const QString folder = FilePath(k.writable ? QStringLiteral("ok") : QStringLiteral("weg"));
        QDir(folder).removeRecursively();
        if (k.writable) QDir().mkpath(folder);
        const QString generated = c.FileName();
        const QString userPath = QDir(folder).filePath(QStringLiteral("Mein.qem"));
        if (k.named) {
            c.SetFileName(userPath);
            c.SetNamed(true);
        }
        saveAnswer = k.dialogAnswer.isEmpty() ? QString() : QDir(folder).filePath(k.dialogAnswer);
        const QString target = k.named ? userPath : saveAnswer;
        const int steps = UndoSteps(c);
        ASSERT_EQ(steps, 3);

        bool raised = false;
        try {
            c.mnuSpeichernClick();
        } catch (const Exception& e) {
            raised = true;
            // The folder is gone, and the message says so.
            EXPECT_EQ(QString::fromUtf8(e.Message()),
                      LocalizedFormat("IDS_CANNOTSAVEFILE", {target}) + u' ' + LocalizedText("IDS_FILEERROR_NOFOLDER"));
        }
        EXPECT_EQ(saveRequests.size(), k.dialogShown ? 1u : 0u);
        if (k.dialogShown) {
            const TChild::TSaveDialogRequest& r = saveRequests[0];
            EXPECT_EQ(r.Title, LocalizedText("IDS_CHILDSAVE1"));
            EXPECT_EQ(r.DefaultExt, QStringLiteral("qem"));
            EXPECT_EQ(r.Filter, DocumentFileFilter());
            EXPECT_EQ(r.InitialPath, generated);
        }
        EXPECT_EQ(QFileInfo::exists(target), k.written);
        EXPECT_EQ(raised, !k.written && !target.isEmpty());
        EXPECT_EQ(c.SaveAsCancelled(), k.dialogShown && k.dialogAnswer.isEmpty());
        if (k.written) {
            EXPECT_EQ(c.FileName(), target);
            EXPECT_TRUE(c.IsNamed());
            EXPECT_FALSE(c.IsModified());
            EXPECT_EQ(UndoSteps(c), 0);
            EXPECT_EQ(master->RecentFiles().Files().value(0), target);
            EXPECT_EQ(c.windowTitle(), QFileInfo(target).fileName());
        } else {
            // Nothing of the document's state goes: a later save can still succeed.
            EXPECT_EQ(c.FileName(), k.named ? userPath : generated);
            EXPECT_EQ(c.IsNamed(), k.named);
            EXPECT_TRUE(c.IsModified());
            EXPECT_EQ(UndoSteps(c), steps);
            EXPECT_FALSE(master->RecentFiles().Files().contains(target));
        }
        if (k.dialogShown && k.written) {
            EXPECT_EQ(Settings().ReadText("Allgemein", "SaveDir", {}), folder + QLatin1Char('/'));
        }
        c.SetModified(false);
    }
}

TEST_F(FileCommandsTest, TheCloseQuestionSavesAndACancelledSaveAsKeepsTheWindow) {
    TChild& c = NewDocumentWithFigures();
    questionAnswer = kAnswerYes;
    saveAnswer.clear();
    c.mnuSchliessenClick();
    ReturnToLoop();
    EXPECT_EQ(master->DocumentCount(), 1);
    EXPECT_EQ(questions.size(), 1);
    EXPECT_EQ(UndoSteps(c), 3);

    saveAnswer = FilePath("Zu.qem");
    c.mnuSchliessenClick();
    ReturnToLoop();
    EXPECT_EQ(master->DocumentCount(), 0);
    EXPECT_TRUE(QFileInfo::exists(saveAnswer));
}

TEST_F(FileCommandsTest, ADocumentSavedClosedAndReopenedIsWrittenAgainByteForByte) {
    TChild& c = NewDocumentWithFigures();
    c.RenameCurrentDesign(QStringLiteral("Rückseite"));
    saveAnswer = FilePath("Rund.qem");
    c.mnuSpeichernClick();
    const QByteArray first = ReadFile(saveAnswer);
    ASSERT_FALSE(first.isEmpty());
    c.mnuSchliessenClick();
    ReturnToLoop();
    ASSERT_EQ(master->DocumentCount(), 0);

    // Through the recent files, then through the open dialog.
    master->MenuItem("mnuLD1")->trigger();
    openAnswer = saveAnswer;
    master->mnuOeffnenClick();
    ReturnToLoop();
    ASSERT_EQ(master->DocumentCount(), 2);
    EXPECT_TRUE(messages.empty());
    for (TMasterChild* document : master->Documents()) {
        auto& again = *dynamic_cast<TChild*>(document);
        EXPECT_EQ(again.FileName(), saveAnswer);
        EXPECT_TRUE(again.IsNamed());
        EXPECT_FALSE(again.IsModified());
        EXPECT_TRUE(again.MMWin().isVisible());
        EXPECT_EQ(again.DesignCount(), 2);
        EXPECT_EQ(again.DesignCaption(1), QStringLiteral("Rückseite"));
        EXPECT_EQ(again.Design(0).FigureCount(), 2);
        EXPECT_EQ(again.GetEtikett().Columns, 2);
        QFile::remove(saveAnswer);
        again.mnuSpeichernClick();
        EXPECT_EQ(ReadFile(saveAnswer), first);
    }
    EXPECT_EQ(master->LastFolder, files.path() + QLatin1Char('/'));
}

// A file that is no document, one that is not there, a folder and a pipe
// (whose reading would wait for a writer) open no window on any road: a
// message names the file. On the command line a file that does not read
// leaves the program without a document, the label-type dialog unasked; a
// name of no file is followed by the label-type dialog, as a start without a
// name (cancelled here, so that no document comes of it).
TEST_F(FileCommandsTest, AFileThatIsNoDocumentOrMissingOpensNoWindowOnAnyRoad) {
    TMaster& m = ShownMaster();
    typeResult = TLabelTypeResult::Cancelled;
    const QString path = FilePath("Notiz.qem");
    WriteFile(path, "Das ist kein Etikett.");
    const QString missing = FilePath("Fehlt Łódź.qem");
    const QString folder = FilePath("Ordner.qem");
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString pipe = FilePath("Röhre.qem");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const auto notFound = [](const QString& file) { return QStringLiteral("Die Datei %1 wurde nicht gefunden!").arg(file); };
    const std::pair<QString, QString> files[] = {
        {path, QStringLiteral("Die Datei %1 hat nicht das richtige Format.").arg(path)},
        {missing, notFound(missing)},
        {folder, notFound(folder)},
        {pipe, notFound(pipe)},
    };
    for (const auto& entry : files) {
        const QString& file = entry.first;
        const QString& message = entry.second;
        m.RecentFiles().AddFile(file);
        openAnswer = file;
        const std::pair<const char*, std::function<void()>> roads[] = {
            {"open dialog", [&] { m.mnuOeffnenClick(); }},
            {"recent files", [&] { m.MenuItem("mnuLD1")->trigger(); }},
            {"dropped", [&] { m.DropFiles({QUrl::fromLocalFile(file)}); }},
            {"command line", [&] { StartFirstDocument(m, {file}); }},
        };
        for (const auto& [what, open] : roads) {
            SCOPED_TRACE(what + (" " + file.toStdString()));
            messages.clear();
            typeDialogs.clear();
            open();
            ReturnToLoop();
            EXPECT_EQ(m.DocumentCount(), 0);
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].text, message);
            const bool startsAsWithoutAName = std::string_view(what) == "command line" && file != path;
            EXPECT_EQ(typeDialogs.size(), startsAsWithoutAName ? 1u : 0u);
        }
        EXPECT_EQ(m.RecentFiles().Files().first(), file);
    }

    // Dropped together, each message names its own file.
    const QString other = FilePath("Liste.qem");
    WriteFile(other, "Auch kein Etikett.");
    messages.clear();
    m.DropFiles({QUrl::fromLocalFile(path), QUrl::fromLocalFile(missing), QUrl::fromLocalFile(other)});
    ReturnToLoop();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].text, LocalizedFormat("IDS_INVALIDFILE2", {path}));
    EXPECT_EQ(messages[1].text, LocalizedFormat("IDS_LAST4DAT1", {missing}));
    EXPECT_EQ(messages[2].text, LocalizedFormat("IDS_INVALIDFILE2", {other}));
}

// The close question names a document by its path once the user chose one,
// and one never saved by its title: its generated path names no file.
TEST_F(FileCommandsTest, TheCloseQuestionNamesANewDocumentByItsTitle) {
    TChild& c = NewDocumentWithFigures();
    questionAnswer = kAnswerCancel;
    c.mnuSchliessenClick();
    saveAnswer = FilePath("Gespeichert.qem");
    c.mnuSpeichernClick();
    c.SetModified(true);
    c.mnuSchliessenClick();
    ReturnToLoop();
    const QStringList asked = {QStringLiteral("Die Datei Datei1.qem wurde noch nicht gespeichert. Wollen Sie sie jetzt speichern?"),
                               LocalizedFormat("IDS_CHILDSAVE3", {saveAnswer})};
    EXPECT_EQ(questions.join(u'\n').toStdString(), asked.join(u'\n').toStdString());
    EXPECT_EQ(c.windowTitle(), QStringLiteral("Gespeichert.qem"));
}

// A name that a NUL would cut names another file: the drop is refused as a
// file that cannot be read, and the file before the NUL stays closed.
TEST_F(FileCommandsTest, ADroppedNameWithANulOpensNotTheFileBeforeIt) {
    TChild& c = NewDocumentWithFigures();
    saveAnswer = FilePath("Płyta.qem");
    c.mnuSpeichernClick();
    c.mnuSchliessenClick();
    ReturnToLoop();
    ASSERT_EQ(master->DocumentCount(), 0);
    const QString cut = QUrl::fromLocalFile(saveAnswer).toString(QUrl::FullyEncoded) + QStringLiteral("%00.txt");
    QMimeData data;
    data.setUrls({QUrl(cut)});
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(master.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(master.get(), &drop);
    ReturnToLoop();
    EXPECT_EQ(master->DocumentCount(), 0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, LocalizedFormat("IDS_CANNOTREADFILE", {QUrl(cut).toDisplayString()}));
    EXPECT_TRUE(messages[0].text.contains(QStringLiteral("Płyta.qem%00.txt"))) << messages[0].text.toStdString();
}

// A document with a picture that does not read opens, with one warning that
// names the file and the picture; the picture is a marked box and a save
// keeps its bytes.
TEST_F(FileCommandsTest, ADocumentWithAPictureThatDoesNotReadOpensWithOneWarning) {
    TMaster& m = ShownMaster();
    const std::vector<uint8_t> damaged = {4, 0, 0, 0, '.', 'j', 'p', 'g', 0xFF, 0xD8, 0xFF, 0xE0, 7, 7, 7};
    TDocumentBuilder doc;
    doc.Sheet(100, 100).Designs(1).BeginDesign();
    TBoxValues box;
    box.CenterX = 40;
    box.CenterY = 30;
    box.Width = 30;
    box.Height = 20;
    doc.Box(ecBild32, box);
    TMemoryStream picture(damaged);
    WritePictureRecord(doc.filer, TBild32::kPictureRaster, picture);
    doc.EndDesign();
    const QString path = FilePath("Foto.qem");
    ASSERT_TRUE(doc.SaveTo(path));

    messages.clear();
    m.OpenDocument(path);
    ReturnToLoop();
    ASSERT_EQ(m.DocumentCount(), 1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].kind, TMessageKind::Warning);
    EXPECT_TRUE(messages[0].text.contains(QStringLiteral("Foto.qem")));
    EXPECT_TRUE(messages[0].text.contains(QStringLiteral("Etikett 1")));
    auto& child = *dynamic_cast<TChild*>(m.Documents().front());
    ASSERT_EQ(child.Design(0).FigureCount(), 1);
    EXPECT_TRUE(static_cast<TBild32*>(child.Design(0).GetFigure(0))->IsUnreadable());

    QFile::remove(path);
    child.mnuSpeichernClick();
    const QByteArray saved = ReadFile(path);
    EXPECT_TRUE(saved.contains(QByteArray(reinterpret_cast<const char*>(damaged.data()), qsizetype(damaged.size()))));
}

TEST_F(FileCommandsTest, TemplatesAreNumberedOnFromTheIndexAndLeaveTheDocumentAsItWas) {
    TChild& c = NewDocumentWithFigures();
    TMyMemIniFile index;
    index.WriteInteger(QStringLiteral("Allgemein"), QStringLiteral("Max"), 6);
    QDir().mkpath(templates->Folder());
    index.SaveToFile(QFile::encodeName(templates->IndexPath()).toStdString());

    templateAnswer = QStringLiteral("Adressen");
    c.mnuSpeichernVorlageClick();
    templateAnswer = QStringLiteral("Geschenke");
    c.mnuSpeichernVorlageClick();
    templateAnswer = QString();  // no description: refused
    c.mnuSpeichernVorlageClick();
    templateAnswer.reset();  // cancelled: nothing at all
    c.mnuSpeichernVorlageClick();

    const std::vector<TTemplateEntry> list = templates->Templates();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].FileName, QStringLiteral("STIL7.sty"));
    EXPECT_EQ(list[0].Description, QStringLiteral("Adressen"));
    EXPECT_EQ(list[1].FileName, QStringLiteral("STIL8.sty"));
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].text, LocalizedText("IDS_TEMPLATESAVED"));
    EXPECT_EQ(messages[2].kind, TMessageKind::Error);
    EXPECT_EQ(messages[2].text, LocalizedText("IDS_TEMPLATENONAME"));
    EXPECT_TRUE(c.IsModified());
    EXPECT_FALSE(c.IsNamed());
    EXPECT_EQ(UndoSteps(c), 3);

    // A template is a document: opened, it shows what was saved.
    master->OpenDocument(templates->Folder() + QStringLiteral("STIL7.sty"));
    ASSERT_EQ(master->DocumentCount(), 2);
    EXPECT_EQ(master->ActiveChild()->Design(0).FigureCount(), 2);
    c.SetModified(false);
}

TEST_F(FileCommandsTest, TheIniExportWritesTheLabelAndItsTextFiguresWithADecimalComma) {
    struct Case {
        const char* what;
        float width, height;
        uint8_t orientation;
        std::vector<TFigureKind> kinds;
        QStringList expected;  // the file's lines
    };
    const Case cases[] = {
        {"a rich text and a plain text: one section", 52.5f, 30, 0, {TFigureKind::RTFText, TFigureKind::Text},
         {"[Template]", "Width=52,5", "Height=30", "Landscape=0", "FigCount=1", "", "[Fig0]", "ClassName=TRTFText",
          "CenterX=10,12", "CenterY=20", "Width=12,5", "Height=8", "Angle=0", "", ""}},
        {"landscape keeps the stored size; no text, no section", 52.3f, 99.9f, 1, {TFigureKind::Figure},
         {"[Template]", "Width=52,3", "Height=99,9", "Landscape=1", "FigCount=0", "", ""}},
    };
    TChild& c = NewDocumentWithFigures();
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English));
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        TEtikett sheet;
        sheet.SetDefaults();
        sheet.SetLabelWidth(k.width);
        sheet.SetLabelHeight(k.height);
        sheet.SetOrientation(k.orientation);
        c.ApplyEtikett(sheet);
        TEinzelEtikett& design = *c.CurrentDesign();
        design.SelectAll();
        design.DeleteSelection();
        for (TFigureKind kind : k.kinds) {
            auto figure = std::make_unique<StubTextFigure>(&c, kind, kind == TFigureKind::RTFText ? "TRTFText" : "TText");
            figure->SetCenterX(10.125);
            figure->SetCenterY(20);
            figure->SetWidth(12.5);
            figure->SetHeight(8);
            design.AddFigure(std::move(figure), false);
        }
        const QString path = FilePath("vorlage.ini");
        WriteFile(path, "[Alt]\nWert=1\n");
        c.ExportToIni(path);
        EXPECT_EQ(QString::fromLatin1(ReadFile(path)).remove(QLatin1Char('\r')).split(QLatin1Char('\n')), k.expected);
    }
    // The user's number format stays as it was.
    EXPECT_EQ(QLocale().language(), QLocale::English);
    QLocale::setDefault(before);
    c.SetModified(false);
}

// The whole road as a user takes it, through the program's real dialogs:
// New on a built-in type, a figure, Save (asking for the name), Close, the
// document again from the recent files and from Open, Save as template and a
// new document from the template (the two template commands are hidden in
// the File menu; the road takes their actions). With ZORBIT_SCREENSHOTS set
// to a folder, every step is saved there as a picture.
TEST_F(FileCommandsTest, UserRoadThroughTheRealDialogs) {
    TMaster::LabelTypeDialog = saved.labelType;
    TMaster::OpenDialog = saved.open;
    TChild::SaveDialog = saved.save;
    TChild::TemplateQuery = saved.templateQuery;
    Settings().WriteText("StyleDir", "StyleDir", FilePath("Vorlagen"));
    TChild::Templates = [this]() -> TTemplateIndex& { return *templates; };
    SetMessageBoxHook({});
    SetQuestionHook({});
    // The windows lay out and paint what the last step changed.
    auto settle = [] {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    };

    // A file picked in the open dialog as by a click, once the dialog lists its
    // folder: its name in the field, its preview without the delay.
    auto choose = [&](TZROpenPictureDialog* dialog, const QString& file) {
        AwaitFolderListed(*dialog);
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(file);
        dialog->SelectionChanged(file);
        dialog->PreviewTimerFired();
        settle();
    };

    TMaster& m = ShownMaster();
    WhenShown<TDlgSelEtikett>([&](TDlgSelEtikett& dialog) {
        for (int i = 0; i < dialog.EntryCount(); ++i)
            if (dialog.EntrySheet(i).Name.starts_with("C32015")) dialog.SelectEntry(i);  // business cards
        SaveScreenshot(dialog, "files-1-labeltype", true);
        dialog.BtnOKClick();
    });
    m.mnuNeuClick();
    TChild& c = *m.ActiveChild();
    AddFilledFigure<TEllipse>(*c.CurrentDesign(), 42, 27, 60, 36, gdi::Rgb(0x80, 0xC0, 0xFF), true);
    AddFilledFigure<TRechteck>(*c.CurrentDesign(), 20, 14, 28, 16, gdi::Rgb(0xFF, 0xE0, 0x80), true);
    c.SetModified(true);
    settle();
    SaveScreenshot(m, "files-2-new", true);

    const QString path = FilePath("Visitenkarte.qem");
    WhenShown<QFileDialog>([&](QFileDialog& dialog) {
        AwaitFolderListed(dialog);
        SaveScreenshot(dialog, "files-3-saveas", true);
        dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QFileInfo(path).fileName());
        static_cast<QDialog&>(dialog).accept();
    });
    m.MenuItem("mnuSpeichern")->trigger();
    ASSERT_TRUE(QFileInfo::exists(path));
    const QByteArray savedBytes = ReadFile(path);
    m.MenuItem("mnuSchliessen")->trigger();
    settle();
    ASSERT_EQ(m.DocumentCount(), 0);
    QMenu* fileMenu = m.findChild<QMenu*>(QStringLiteral("mnuDatei"));
    fileMenu->popup(m.mapToGlobal(QPoint(0, 20)));
    settle();
    SaveScreenshot(*fileMenu, "files-4-recent", true);
    fileMenu->hide();

    m.MenuItem("mnuLD1")->trigger();
    settle();
    SaveScreenshot(m, "files-5-from-recent", true);
    WhenShown<TZROpenPictureDialog>([&](TZROpenPictureDialog& dialog) {
        choose(&dialog, path);
        SaveScreenshot(dialog, "files-6-open", true);
        static_cast<QDialog&>(dialog).accept();
    });
    m.mnuOeffnenClick();
    settle();
    ASSERT_EQ(m.DocumentCount(), 2);
    SaveScreenshot(m, "files-7-from-open", true);

    TChild& reopened = *m.ActiveChild();
    EXPECT_EQ(reopened.Design(0).FigureCount(), 2);
    WhenShown<QDialog>([&](QDialog& dialog) {
        auto* field = dialog.findChild<QLineEdit*>();
        ASSERT_TRUE(field);
        field->setText(QStringLiteral("Meine Visitenkarte"));
        SaveScreenshot(dialog, "files-8-template-name", true);
        dialog.accept();
        WhenShown<QDialog>([&](QDialog& box) {
            SaveScreenshot(box, "files-9-template-saved", true);
            box.close();
        });
    });
    m.MenuItem("mnuSpeichernVorlage")->trigger();
    WhenShown<QDialog>([&](QDialog& dialog) {
        SaveScreenshot(dialog, "files-10-template-manager", true);
        dialog.accept();
    });
    m.MenuItem("mnuVorlagenVerwalten")->trigger();

    const QString stylePath = templates->Folder() + templates->Templates().at(0).FileName;
    WhenShown<TZROpenPictureDialog>([&](TZROpenPictureDialog& dialog) {
        dialog.setDirectory(templates->Folder());
        dialog.selectNameFilter(dialog.nameFilters().last());
        choose(&dialog, stylePath);
        SaveScreenshot(dialog, "files-11-open-template", true);
        static_cast<QDialog&>(dialog).accept();
    });
    m.mnuOeffnenClick();
    settle();
    ASSERT_EQ(m.DocumentCount(), 3);
    EXPECT_EQ(m.ActiveChild()->Design(0).FigureCount(), 2);
    SaveScreenshot(m, "files-12-from-template", true);
    // Nothing changed the saved document.
    EXPECT_EQ(ReadFile(path), savedBytes);
}

TEST_F(FileCommandsTest, TheMetafileExportGoesToTheUsersDataFolder) {
    TChild& c = NewDocumentWithFigures();
    const QString path = TChild::MetafileExportPath();
    EXPECT_TRUE(path.startsWith(GetDataFolder())) << path.toStdString();
    EXPECT_FALSE(path.startsWith(GetProgramFolder())) << path.toStdString();
    QFile::remove(path);
    c.CurrentDesign()->SelectAll();
    c.mnuExportClick();
    const QByteArray bytes = ReadFile(path);
    EXPECT_GT(bytes.size(), 18);  // more than a metafile header
    QFile::remove(path);
    c.SetModified(false);
}

// A file that cannot be opened leaves the open documents as they were: the
// maximised one maximised, the others where they stood, the same document
// active and the main window's title with its name.
TEST_F(FileCommandsTest, AFailedOpenLeavesTheWindowsAsTheyWere) {
    struct Arrangement {
        const char* name;
        bool maximised;  // the active document
        int active;      // which of the two
    };
    const QString damaged = FilePath("Kaputt.qem");
    WriteFile(damaged, "Das ist kein Etikett.");
    TDocumentBuilder cut;
    cut.Sheet(100, 100).Designs(2).BeginDesign();
    cut.EndDesign();
    const QString cutShort = FilePath("Abgeschnitten.qem");
    ASSERT_TRUE(cut.SaveTo(cutShort));
    QFile::resize(cutShort, QFileInfo(cutShort).size() / 2);
    const QString missing = FilePath("Fehlt.qem");
    struct Snapshot {
        std::vector<std::tuple<QString, bool, bool, QRect>> windows;  // title, maximised, minimised, place
        QString active;
        QString title;
        bool operator==(const Snapshot&) const = default;
    };
    auto take = [](TMaster& m) {
        Snapshot s;
        for (QMdiSubWindow* sub : m.MdiArea()->subWindowList())
            s.windows.emplace_back(sub->windowTitle(), sub->isMaximized(), sub->isMinimized(), sub->geometry());
        if (QMdiSubWindow* sub = m.MdiArea()->activeSubWindow()) s.active = sub->windowTitle();
        s.title = m.windowTitle();
        return s;
    };
    for (const Arrangement& a : {Arrangement{"first maximised", true, 0}, Arrangement{"second maximised", true, 1},
                                 Arrangement{"side by side", false, 0}}) {
        TMaster& m = ShownMaster();
        m.NewDocumentWindow();
        m.NewDocumentWindow();
        ReturnToLoop();
        QMdiArea& area = *m.MdiArea();
        QMdiSubWindow* active = area.subWindowList()[a.active];
        if (a.maximised) {
            area.setActiveSubWindow(active);
            active->showMaximized();
        } else {
            area.tileSubWindows();
            area.setActiveSubWindow(active);
        }
        ReturnToLoop();
        const Snapshot before = take(m);
        ASSERT_EQ(before.windows.size(), 2u);
        for (const QString& path : {damaged, cutShort, missing}) {
            SCOPED_TRACE(std::string(a.name) + " " + QFileInfo(path).fileName().toStdString());
            messages.clear();
            openAnswer = path;
            m.mnuOeffnenClick();
            ReturnToLoop();
            EXPECT_EQ(messages.size(), 1u);
            const Snapshot after = take(m);
            EXPECT_TRUE(after == before) << "active " << before.active.toStdString() << " -> " << after.active.toStdString()
                                         << ", title " << before.title.toStdString() << " -> " << after.title.toStdString();
            EXPECT_EQ(m.ActiveChild(), dynamic_cast<TChild*>(active->widget()));
            if (path == damaged) SaveScreenshot(m, QStringLiteral("failed-open-%1").arg(QString::fromLatin1(a.name).replace(u' ', u'-')), true);
        }
        master.reset();
    }
}

namespace {

// A window of another program that takes the activation from the main window
// (the open dialog that has just closed, the file manager that a file is
// dragged from, a message box) and gives it back.
class AnotherWindow {
public:
    void TakeActivation() {
        window_.show();
        window_.activateWindow();
        EXPECT_TRUE(WaitFor([this] { return window_.isActiveWindow(); }));
    }
    void GiveBack(QWidget& main) {
        window_.hide();
        main.activateWindow();
        EXPECT_TRUE(WaitFor([&main] { return main.isActiveWindow(); }));
    }

private:
    QWidget window_;
};

// The places tiling gives up to three windows in the room: strips of equal
// size, one above the other (Qt::Vertical) or side by side.
QList<QRect> Strips(int count, const QRect& room, Qt::Orientation stacking) {
    QList<QRect> strips;
    const bool rows = stacking == Qt::Vertical;
    const int length = rows ? room.height() : room.width();
    for (int i = 0; i < count; ++i) {
        const int from = length * i / count;
        const int to = length * (i + 1) / count;
        strips << (rows ? QRect(room.left(), room.top() + from, room.width(), to - from)
                        : QRect(room.left() + from, room.top(), to - from, room.height()));
    }
    return strips;
}

}  // namespace

// A new document is the active window on top of the others, with the
// keyboard, in the arrangement they have, whichever road made or opened it,
// also when the activation was elsewhere meanwhile (the dialog that has just
// closed, the file manager a file is dragged from) or a warning about a
// picture came between. The arrangement is the one the Window menu made as
// long as the windows stand where it put them, also when the frame has grown
// narrower since or one of them was minimised, and no window covers the
// icons of the minimised ones; one window moved by hand ends it.
TEST_F(FileCommandsTest, AnOpenedDocumentComesToTheFrontInTheArrangementOfTheOthers) {
    TDocumentBuilder plainDoc;
    plainDoc.Sheet(100, 100).Designs(1).BeginDesign();
    plainDoc.EndDesign();
    const QString plain = FilePath("Schlicht.qem");
    ASSERT_TRUE(plainDoc.SaveTo(plain));
    TDocumentBuilder pictureDoc;
    pictureDoc.Sheet(100, 100).Designs(1).BeginDesign();
    TBoxValues box;
    box.CenterX = box.CenterY = box.Width = box.Height = 40;
    pictureDoc.Box(ecBild32, box);
    TMemoryStream damaged(std::vector<uint8_t>{4, 0, 0, 0, '.', 'j', 'p', 'g', 0xFF, 0xD8, 0xFF, 7});
    WritePictureRecord(pictureDoc.filer, TBild32::kPictureRaster, damaged);
    pictureDoc.EndDesign();
    const QString withPicture = FilePath("Płyta Ζ.qem");
    ASSERT_TRUE(pictureDoc.SaveTo(withPicture));

    AnotherWindow other;
    // A message box holds the activation until the user answers it.
    SetMessageBoxHook([this, &other](TMessageKind kind, const QString& text) {
        messages.push_back({kind, text});
        other.TakeActivation();
        other.GiveBack(*master);
    });
    struct RecordingAgain {
        std::vector<RecordedMessage>& messages;
        ~RecordingAgain() {
            SetMessageBoxHook([&list = messages](TMessageKind kind, const QString& text) { list.push_back({kind, text}); });
        }
    } recordingAgain{messages};
    struct Road {
        const char* name;
        QString path;         // empty: a new document, the third of the run
        bool fromElsewhere;   // another window holds the activation when the road begins
        std::function<void(TMaster&, const QString&)> open;
    };
    const Road roads[] = {
        {"Neu", {}, true, [](TMaster& m, const QString&) { m.MenuItem("mnuNeu")->trigger(); }},
        {"Öffnen", withPicture, true,
         [this](TMaster& m, const QString& path) {
             openAnswer = path;
             m.MenuItem("mnuOeffnen")->trigger();
         }},
        {"recent files", plain, false,
         [](TMaster& m, const QString& path) {
             m.RecentFiles().AddFile(path);
             m.MenuItem("mnuLD1")->trigger();
         }},
        {"command line", plain, true, [](TMaster& m, const QString& path) { StartFirstDocument(m, {path}); }},
        {"dropped", withPicture, true,
         [](TMaster& m, const QString& path) {
             QMimeData data;
             data.setUrls({QUrl::fromLocalFile(path)});
             QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
             QCoreApplication::sendEvent(&m, &enter);
             QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
             QCoreApplication::sendEvent(&m, &drop);
         }},
    };
    enum class Kind { Maximised, OneAboveTheOther, SideBySide, Cascaded, Free, SideBySideMoved, SideBySideNarrowed, SideBySideOneMinimised, Icons };
    const std::pair<const char*, Kind> arrangements[] = {
        {"maximised", Kind::Maximised},
        {"Übereinander", Kind::OneAboveTheOther},
        {"Nebeneinander", Kind::SideBySide},
        {"Überlappend", Kind::Cascaded},
        {"placed by hand", Kind::Free},
        {"Nebeneinander, then one moved by hand", Kind::SideBySideMoved},
        {"Nebeneinander, then a narrower frame", Kind::SideBySideNarrowed},
        {"Nebeneinander, then one minimised", Kind::SideBySideOneMinimised},
        {"both minimised, Symbole anordnen", Kind::Icons},
    };
    for (const Road& road : roads) {
        for (const auto& [arrangementName, kind] : arrangements) {
            SCOPED_TRACE(std::string(road.name) + ", " + arrangementName);
            TMaster& m = ShownMaster();
            QMdiArea& area = *m.MdiArea();
            m.NewDocumentWindow();
            m.NewDocumentWindow();
            m.activateWindow();
            ASSERT_TRUE(WaitFor([&m] { return m.isActiveWindow(); }));
            QMdiSubWindow* first = area.subWindowList()[0];
            QMdiSubWindow* second = area.subWindowList()[1];
            switch (kind) {
            case Kind::Maximised: break;  // the second one is, as it came
            case Kind::OneAboveTheOther: m.MenuItem("mnuUebereinander")->trigger(); break;
            case Kind::SideBySide: m.MenuItem("mnuNebeneinander")->trigger(); break;
            case Kind::Cascaded: m.MenuItem("mnuUeberlappend")->trigger(); break;
            case Kind::Free:
                for (QMdiSubWindow* sub : {first, second}) sub->showNormal();
                first->setGeometry(10, 10, 300, 200);
                second->setGeometry(60, 40, 300, 200);
                break;
            case Kind::SideBySideMoved:
                m.MenuItem("mnuNebeneinander")->trigger();
                second->move(second->pos() + QPoint(-40, 30));
                break;
            case Kind::SideBySideNarrowed:
                m.MenuItem("mnuNebeneinander")->trigger();
                m.resize(820, 640);
                break;
            case Kind::SideBySideOneMinimised:
                m.MenuItem("mnuNebeneinander")->trigger();
                first->showMinimized();
                break;
            case Kind::Icons:
                for (QMdiSubWindow* sub : {second, first}) {
                    sub->showMinimized();
                    ReturnToLoop();
                }
                m.MenuItem("mnuSymboleanordnen")->trigger();
                break;
            }
            ReturnToLoop();
            const QRect firstBefore = first->geometry();
            const QRect secondBefore = second->geometry();
            messages.clear();
            if (road.fromElsewhere) other.TakeActivation();
            road.open(m, road.path);
            if (road.fromElsewhere) other.GiveBack(m);
            ReturnToLoop();

            ASSERT_EQ(area.subWindowList().size(), 3);
            EXPECT_EQ(messages.size(), road.path == withPicture ? 1u : 0u);
            QMdiSubWindow* opened = area.subWindowList().last();
            const QString name = road.path.isEmpty() ? QStringLiteral("Datei3.qem") : QFileInfo(road.path).fileName();
            EXPECT_EQ(opened->windowTitle(), name);
            EXPECT_EQ(area.activeSubWindow(), opened);
            EXPECT_EQ(area.subWindowList(QMdiArea::StackingOrder).last(), opened);
            EXPECT_EQ(m.ActiveChild(), opened->widget());
            EXPECT_EQ(QApplication::focusWidget(), &m.ActiveChild()->MMWin());  // the keys act on the opened document
            emit m.findChild<QMenu*>(QStringLiteral("mnuFenster"))->aboutToShow();
            const QList<QAction*> items = m.findChild<QMenu*>(QStringLiteral("mnuFenster"))->actions();
            EXPECT_TRUE(items.last()->isChecked() && items.last()->text().endsWith(name)) << items.last()->text().toStdString();

            const QRect room = area.viewport()->rect();
            // Above the icons, which stand in a row at the bottom left and under no window.
            QRect roomAboveIcons = room;
            int iconsEnd = room.left();
            for (QMdiSubWindow* icon : {first, second}) {
                if (!icon->isMinimized()) continue;
                EXPECT_EQ(icon->geometry().bottom(), room.bottom());
                EXPECT_EQ(icon->x(), iconsEnd);
                iconsEnd = icon->geometry().right() + 1;
                roomAboveIcons.setBottom(icon->y() - 1);
                for (QMdiSubWindow* sub : area.subWindowList())
                    if (!sub->isMinimized()) EXPECT_FALSE(sub->geometry().intersects(icon->geometry())) << sub->windowTitle().toStdString();
            }
            const QSize ownSize = QSize(788, 584).boundedTo(roomAboveIcons.size());
            switch (kind) {
            case Kind::Maximised:
                EXPECT_TRUE(opened->isMaximized());
                EXPECT_TRUE(m.windowTitle().endsWith(QStringLiteral("[%1]").arg(name))) << m.windowTitle().toStdString();
                break;
            case Kind::OneAboveTheOther:
            case Kind::SideBySide:
            case Kind::SideBySideNarrowed: {
                const QList<QRect> strips = Strips(3, room, kind == Kind::OneAboveTheOther ? Qt::Vertical : Qt::Horizontal);
                EXPECT_EQ(first->geometry(), strips[0]);
                EXPECT_EQ(second->geometry(), strips[1]);
                EXPECT_EQ(opened->geometry(), strips[2]);
                break;
            }
            case Kind::SideBySideOneMinimised: {
                const QList<QRect> strips = Strips(2, roomAboveIcons, Qt::Horizontal);
                EXPECT_TRUE(first->isMinimized());
                EXPECT_EQ(second->geometry(), strips[0]);
                EXPECT_EQ(opened->geometry(), strips[1]);
                break;
            }
            case Kind::Cascaded:
                EXPECT_EQ(first->geometry(), firstBefore);
                EXPECT_EQ(second->geometry(), secondBefore);
                EXPECT_EQ(opened->geometry(), secondBefore.translated(secondBefore.topLeft() - firstBefore.topLeft()));
                break;
            case Kind::Free:
            case Kind::SideBySideMoved:
            case Kind::Icons:
                EXPECT_EQ(first->geometry(), firstBefore);
                EXPECT_EQ(second->geometry(), secondBefore);
                EXPECT_FALSE(opened->isMaximized());
                EXPECT_EQ(opened->size(), ownSize);
                EXPECT_TRUE(roomAboveIcons.contains(opened->geometry()));
                break;
            }
            for (TMasterChild* document : m.Documents()) dynamic_cast<TChild*>(document)->SetModified(false);
            master.reset();
        }
    }
}
