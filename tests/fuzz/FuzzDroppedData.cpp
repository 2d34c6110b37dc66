// Drops any bytes on the program's windows, as another program's drag may
// carry them. Bits 0-1 of the first byte choose the target:
//   0: field names, dropped on a document's page;
//   1: a list of URLs, dropped on the main window;
//   2: a file dropped on a rich-text editor: the next byte chooses its
//      extension, the rest is its content;
//   3: a list of URLs, dropped on a rich-text editor.
// Checks:
// - a field drop adds one field text or none; a URL drop opens only files of
//   this machine, each by its absolute path without a NUL, and every other
//   file URL gets the message of a file that cannot be read; the editor's
//   text keeps its rules and it tells of one refused file at most;
// - nothing but the program's messages comes of it.
// fuzz-max-len: 16384
// fuzz-dict: rtf.dict
#include "app/Child.h"
#include "app/FieldPanel.h"
#include "app/FigureMakers.h"
#include "app/Master.h"
#include "app/MMWindow.h"
#include "app/MessageBoxes.h"
#include "design/EinzelEtikett.h"
#include "figures/Rechteck.h"
#include "foundation/ZRRegIniFile.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/qtprinter/QtPrinterBackend.h"
#include "richtext/editor/widgets/RtCustomRtfEdit.h"
#include "richtext/formats/RtFormatClasses.h"
#include "richtext/editor/RtEditText.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMimeData>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtGui/QDropEvent>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

const char* const kExtensions[] = {".rtf", ".txt", ".htm", ".png", ".jpg", ".bmp", ".gif", ".wmf", ".emf", ""};

QTemporaryDir& Folder() {
    static QTemporaryDir folder;
    return folder;
}

// Sends a drag over the widget and its drop; whether the drop was taken.
bool Drop(QWidget& target, const QMimeData& data, QPoint at = {40, 30}) {
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &enter);
    if (!enter.isAccepted()) return false;
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &move);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &drop);
    return drop.isAccepted();
}

// An editor that counts what it would tell the user of files.
class CountingEdit : public TRtCustomRtfEdit {
public:
    int fileErrors = 0;

protected:
    void ShowFileError(const QString&) override { ++fileErrors; }
};

int messagesShown = 0;

struct Windows {
    TMaster master{[] { return size_t{1}; }};
    TChild* document = nullptr;
    QStringList opened;
    CountingEdit editor;

    Windows() {
        master.resize(900, 700);
        master.show();
        document = master.NewDocumentWindow();
        document->mnuFeldlisteAnzeigenClick();
        document->BuildFieldPanel();
        master.SetDocumentLoader([this](const QString& path) -> QWidget* {
            opened << path;
            return nullptr;
        });
        editor.resize(300, 200);
        editor.Core().AcceptFiles = true;
        editor.show();
        QCoreApplication::processEvents();
    }
};

Windows& TheWindows() {
    // Made once, and never destroyed: the program's windows live to its end.
    static Windows* windows = new Windows;
    return *windows;
}

void DropFieldName(const QByteArray& payload) {
    Windows& w = TheWindows();
    TEinzelEtikett& design = *w.document->CurrentDesign();
    QMimeData data;
    data.setData(QString::fromLatin1(TFieldPanel::kMimeType), payload);
    Drop(*w.document->MMWin().viewport(), data, {200, 150});
    if (design.FigureCount() > 1) std::abort();
    design.SelectAll();
    design.DeleteSelection();
    design.ClearUndo();
}

void DropUrls(const QByteArray& payload) {
    Windows& w = TheWindows();
    w.opened.clear();
    messagesShown = 0;
    QMimeData data;
    data.setData(QStringLiteral("text/uri-list"), payload);
    Drop(w.master, data);
    for (const QString& path : w.opened)
        if (path.isEmpty() || !QFileInfo(path).isAbsolute() || path.contains(QChar(0)) || path.startsWith("//")) std::abort();
    const QList<QUrl> urls = data.urls();
    const auto files = std::count_if(urls.begin(), urls.end(), [](const QUrl& url) {
        return clipboard::ExamineDroppedUrl(url) != clipboard::DroppedUrl::NoFile;
    });
    if (w.opened.size() + messagesShown != files) std::abort();
}

void DropUrlsOnEditor(const QByteArray& payload) {
    Windows& w = TheWindows();
    w.editor.fileErrors = 0;
    w.editor.Core().SetTextLoadFormat("RTF");
    w.editor.Core().SetText("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Zdanie \\u261?d\\u322?ugie\\par}");
    QMimeData data;
    data.setData(QStringLiteral("text/uri-list"), payload);
    Drop(*w.editor.viewport(), data);
    if (!w.editor.Core().Text().CheckInvariants().empty() || w.editor.fileErrors > 1) std::abort();
}

void DropFile(uint8_t extension, const QByteArray& content) {
    Windows& w = TheWindows();
    const QString path = Folder().filePath(QStringLiteral("dropped") + QString::fromLatin1(kExtensions[extension % std::size(kExtensions)]));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
        file.write(content);
    }
    w.editor.Core().SetTextLoadFormat("RTF");
    w.editor.Core().SetText("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Zdanie \\u261?d\\u322?ugie, \\u923?\\u972?\\u947?\\u959?\\u962?, \\u1046?\\u1080?\\u1079?\\u1085?\\u1100?\\par}");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    Drop(*w.editor.viewport(), data);
    if (!w.editor.Core().Text().CheckInvariants().empty()) std::abort();
    QFile::remove(path);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QApplication* app = new QApplication(*argc, *argv);
    (void)app;
    UseSettingsFile(Folder().filePath(QStringLiteral("registry.dat")));
    SetMessageBoxHook([](TMessageKind, const QString&) { ++messagesShown; });
    gdi::InstallQtPrinters();
    RegisterRtFormatClasses();
    SetFieldTextMaker([](TChildBase& owner, const std::string&, const TToolbarDefaults&) {
        return std::make_unique<TRechteck>(&owner);
    });
    // The windows are made here, not by the first input: on a busy machine
    // their first showing alone can take longer than one input may.
    TheWindows();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const QByteArray rest(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    switch (data[0] & 3) {
    case 0: DropFieldName(rest); break;
    case 1: DropUrls(rest); break;
    case 2: DropFile(rest.isEmpty() ? 0 : static_cast<uint8_t>(rest[0]), rest.mid(1)); break;
    default: DropUrlsOnEditor(rest); break;
    }
    return 0;
}
