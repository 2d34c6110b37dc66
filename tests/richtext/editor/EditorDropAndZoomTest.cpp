// Drag and drop (the editor's own selection moved or copied, text and files
// dropped from elsewhere), replacing the selection, and the automatic zoom.
#include "EditorFixture.h"

#include "foundation/Localizer.h"
#include "platform/gdi/Bitmap.h"
#include "richtext/model/RtObjReferenceList.h"
#include "richtext/model/TextHeader.h"
#include "richtext/model/RtUndoStack.h"
#include "richtext/model/TextOptions.h"
#include "support/Files.h"
#include "support/FreshView.h"
#include "support/PlainPng.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMimeData>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtGui/QDropEvent>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <utility>

#include <algorithm>
#include <string>
#include <vector>

namespace {

void Drop(TShownEditor& e, QPoint at, QMimeData* data) {
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(e.edit.viewport(), &enter);
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(e.edit.viewport(), &drop);
}

}  // namespace

TEST(EditorDrop, TheSelectionMovesOrIsCopiedToTheDropPoint) {
    struct Case {
        bool copy;
        int32_t dropAt;
        const char* result;
    };
    for (const Case& c : {Case{false, 0, "zwei eins drei"}, Case{true, 0, "zwei eins zwei drei"},
                          Case{false, -1, "eins dreizwei "}, Case{false, 7, "eins zwei drei"}}) {
        TShownEditor e;
        e.Type(QStringLiteral("eins zwei drei"));
        e.edit.Text().SetSelection(5, 5);  // "zwei "
        QMimeData unused;
        // -1: behind the end of the line.
        const QPoint at = c.dropAt < 0 ? e.PointOfChar(13) + QPoint(40, 0) : e.PointOfChar(c.dropAt) - QPoint(2, 0);
        e.edit.Core().DropData(unused, at.x(), at.y(), true, c.copy, false);
        EXPECT_EQ(e.Plain(), c.result) << c.copy << " " << c.dropAt;
        if (std::string(c.result) != "eins zwei drei") {
            e.edit.Core().Undo();
            EXPECT_EQ(e.Plain(), "eins zwei drei");
        }
    }
}

TEST(EditorDrop, TextAndFilesFromElsewhere) {
    TShownEditor e;
    e.Type(QStringLiteral("Anfang Ende"));
    auto* data = new QMimeData;
    data->setText(QStringLiteral("Mitte "));
    Drop(e, e.PointOfChar(7) - QPoint(2, 0), data);
    EXPECT_EQ(e.Plain(), "Anfang Mitte Ende");
    delete data;

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("dazu.TXT"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("aus der Datei ");
    out.close();
    auto* files = new QMimeData;
    files->setUrls({QUrl::fromLocalFile(file)});
    // Files are taken only once the host asks for them; the handler sees
    // each one first and may keep it from being read.
    Drop(e, e.PointOfChar(0), files);
    EXPECT_EQ(e.Plain(), "Anfang Mitte Ende");
    e.edit.Core().AcceptFiles = true;
    std::vector<std::string> seen;
    bool load = false;
    e.edit.Core().OnDropFile = [&](const std::string& name, bool& flag) {
        seen.push_back(name);
        flag = load;
    };
    Drop(e, e.PointOfChar(0), files);
    EXPECT_EQ(e.Plain(), "Anfang Mitte Ende");
    load = true;
    Drop(e, e.PointOfChar(0), files);
    EXPECT_EQ(e.Plain(), "aus der Datei Anfang Mitte Ende");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(QString::fromStdString(seen[1]), QFileInfo(file).absoluteFilePath());
    delete files;
    // Other files are not taken.
    EXPECT_FALSE(e.edit.Core().DropFile(dir.filePath(QStringLiteral("bild.png")).toStdString(), 1, 1));
}

namespace {
// An editor that records what it would tell the user of files.
class FileErrorRecordingEdit : public TRtCustomRtfEdit {
public:
    QStringList errors;

protected:
    void ShowFileError(const QString& message) override { errors << message; }
};

// A shown editor holding "Tekst" that records what it tells of files.
void ShowWithText(FileErrorRecordingEdit& edit, bool acceptFiles) {
    RegisterRtFormatClasses();
    edit.resize(500, 300);
    edit.show();
    edit.Core().AcceptFiles = acceptFiles;
    edit.Core().SetTextLoadFormat("ANSI");
    edit.Core().SetText("Tekst");
}

// Drags the URL in and drops it; says whether the drop was taken.
bool DropUrl(FileErrorRecordingEdit& edit, const QUrl& url) {
    QMimeData data;
    data.setUrls({url});
    const QPoint at(10, 10);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit.viewport(), &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit.viewport(), &drop);
    return drop.isAccepted();
}
}  // namespace

// A file URL is a file of this machine only with no host or "localhost", by
// an absolute path without a NUL: the file before a NUL is never read in, and
// the user hears that the dropped file cannot be read.
TEST(EditorDrop, AFileOfAnotherMachineOrWithANulInItsNameIsRefused) {
    QTemporaryDir dir;
    const QString secret = WriteFile(dir, QStringLiteral("tajne.txt"), "geheim ");
    const QString encoded = QUrl::fromLocalFile(secret).toString(QUrl::FullyEncoded);
    const QString cases[] = {
        encoded + QStringLiteral("%00.htm"),
        QStringLiteral("file://otherhost") + QUrl::fromLocalFile(secret).path(QUrl::FullyEncoded),
        QStringLiteral("file:tajne.txt"),
    };
    for (const bool acceptFiles : {true, false}) {
        for (const QString& dropped : cases) {
            SCOPED_TRACE(dropped.toStdString() + (acceptFiles ? " taking files" : ""));
            FileErrorRecordingEdit edit;
            ShowWithText(edit, acceptFiles);
            EXPECT_FALSE(DropUrl(edit, QUrl(dropped)));
            edit.Core().SetTextSaveFormat("ANSI");
            EXPECT_EQ(edit.Core().GetText(), "Tekst");
            const QStringList told{LocalizedFormat("IDS_RTCANNOTREAD", {QUrl(dropped).toDisplayString()})};
            EXPECT_EQ(edit.errors, acceptFiles ? told : QStringList());
        }
    }
}

// A dropped file that is gone, or that the user may not read, leaves the text
// as it was and the user hears so; a file of a kind the editor does not read
// in is simply not taken.
TEST(EditorDrop, ADroppedFileThatCannotBeReadIsToldOfAndChangesNothing) {
    QTemporaryDir dir;
    const QString closed = WriteFile(dir, QStringLiteral("zamknięty.txt"), "tajne ");
    QFile(closed).setPermissions(QFileDevice::Permissions());
    const bool rootReadsAll = QFileInfo(closed).isReadable();
    const QString archive = WriteFile(dir, QStringLiteral("archiv.zip"), "PK");
    struct Case {
        QString path;
        bool told;
    };
    const Case cases[] = {
        {dir.filePath(QStringLiteral("fehlt.txt")), true},
        {dir.filePath(QStringLiteral("Ελλάδα.rtf")), true},
        {closed, !rootReadsAll},
        {archive, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        FileErrorRecordingEdit edit;
        ShowWithText(edit, true);
        const bool taken = DropUrl(edit, QUrl::fromLocalFile(c.path));
        if (rootReadsAll && c.path == closed) continue;  // the file was read in
        EXPECT_FALSE(taken);
        edit.Core().SetTextSaveFormat("ANSI");
        EXPECT_EQ(edit.Core().GetText(), "Tekst");
        const QStringList told{LocalizedFormat("IDS_RTCANNOTREAD", {c.path})};
        EXPECT_EQ(edit.errors, c.told ? told : QStringList());
    }
}

// A dropped file is read as what its name says, whatever format the editor
// loads its texts in; a page for which no reader is there comes in as plain
// text, and a file that cannot be read leaves the text alone.
TEST(EditorDrop, ADroppedFileIsReadAsWhatItsNameSays) {
    QTemporaryDir dir;
    struct Case {
        const char* name;
        QByteArray bytes;  // none: no such file
        const char* loadFormat;
        bool taken;
        const char* text;
    };
    const Case cases[] = {
        {"pfad.txt", "C:\\temp {x}", "RTF", true, "C:\\temp {x}Text"},
        {"fett.rtf", "{\\rtf1 {\\b fett}}", "ANSI", true, "fettText"},
        {"seite.html", "<b>fett</b> C:\\temp", "AUTO", true, "<b>fett</b> C:\\tempText"},
        {"fehlt.txt", QByteArray(), "AUTO", false, "Text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TShownEditor e;
        e.edit.Core().AcceptFiles = true;
        e.Type(QStringLiteral("Text"));
        e.edit.Core().SetTextLoadFormat(c.loadFormat);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        if (!c.bytes.isEmpty()) {
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(c.bytes);
        }
        EXPECT_EQ(e.edit.Core().DropFile(path.toStdString(), e.PointOfChar(0).x() - 2, e.PointOfChar(0).y()), c.taken);
        EXPECT_EQ(e.Plain(), c.text);
        EXPECT_EQ(e.edit.Core().TextLoadFormat(), c.loadFormat);
    }
}

// The mark that follows a drag over the text stands at a place of lines that
// reading the dropped file makes anew: it goes with the drop.
TEST(EditorDrop, AFileDraggedOverTheTextAndDroppedLeavesNoMarkBehind) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zeilen.txt"));
    {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("Stra\xdf" "e und \xc4rger\r\nzweite Zeile");
    }
    TShownEditor e;
    e.edit.Core().AcceptFiles = true;
    e.edit.Core().SetTextLoadFormat("RTF");
    e.edit.Core().SetText("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Zdanie \\u261?d\\u322?ugie\\par}");
    const QPoint at = e.PointOfChar(3);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(e.edit.viewport(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(e.edit.viewport(), &move);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(e.edit.viewport(), &drop);
    e.edit.viewport()->repaint();
    EXPECT_NE(e.Plain().find("zweite Zeile"), std::string::npos);
    EXPECT_TRUE(e.edit.Core().Text().CheckInvariants().empty());
}

TEST(EditorDrop, ASelectionDroppedIntoAnotherEditorIsCopiedUnlessThatEditorMovesIt) {
    struct Case {
        bool targetMoves;  // rtMDIDragAndDrop on the receiving editor
        bool ctrl;
        bool forbidden;  // the source's copy event says no
        const char* source;
        const char* target;
    };
    for (const Case& c : {Case{false, false, false, "eins zwei", "zwei Ziel"},
                          Case{true, false, false, "eins ", "zwei Ziel"},
                          Case{true, true, false, "eins zwei", "zwei Ziel"},
                          Case{true, false, true, "eins zwei", " Ziel"}}) {
        TShownEditor from;
        TShownEditor to;
        from.edit.Core().SetTextLoadFormat("RTF");
        from.edit.SetText("{\\rtf1\\ansi eins {\\b zwei}}");
        from.edit.Text().SetSelection(5, 4);
        from.edit.Core().OnBeforeCopyEvent = [&](bool& allow) { allow = !c.forbidden; };
        to.Type(QStringLiteral(" Ziel"));
        if (c.targetMoves) to.edit.Core().SetEditOptions(to.edit.Core().EditOptions() | rtMDIDragAndDrop);
        const QPoint at = to.PointOfChar(0);
        EXPECT_EQ(to.edit.Core().DropFromEditor(from.edit.Core(), at.x(), at.y(), c.ctrl), !c.forbidden);
        EXPECT_EQ(from.Plain(), c.source) << c.targetMoves << c.ctrl << c.forbidden;
        EXPECT_EQ(to.Plain(), c.target) << c.targetMoves << c.ctrl << c.forbidden;
        EXPECT_EQ(from.edit.Text().HasSelection(), c.forbidden);
        if (!c.forbidden) EXPECT_TRUE(to.edit.Text().StyleAt(to.edit.Text().FirstPar()->firstLine, 0) & afsBold);
    }
}

namespace {

// The descriptions of the records of the newest undo step.
std::vector<std::string> NewestUndoStep(TRtEditText& text) {
    const auto& records = text.GetUndoStack().UndoList();
    std::vector<std::string> step;
    for (auto it = records.rbegin(); it != records.rend() && (*it)->Group == records.back()->Group; ++it) {
        step.insert(step.begin(), (*it)->GetDescription());
    }
    return step;
}

}  // namespace

// A dropped word that ends before another word gets a blank after it; the
// place it was moved from keeps both blanks that stood around it. One undo
// takes the whole drop back.
// A selection moved onto itself, onto its own start or end or inside it,
// lands where it was: the text and the undo steps stay as they were (no
// blank comes between it and the letters after it), and the selection gives
// way to the cursor at its end. A copy dropped inside it goes in there. As
// Qt's editor does, dragged so under X: "abcdefghij" with "cdef" selected,
// moved onto its start, inside it or onto its end, stays with the cursor at
// 6; copied inside after "d" gives "abcdcdefefghij", the cursor at 8.
TEST(EditorDrop, ASelectionMovedOntoItselfLandsWhereItWas) {
    for (const int32_t dropAt : {3, 4, 5}) {
        SCOPED_TRACE(dropAt);
        TShownEditor e;
        e.Type(QStringLiteral("abcdef"));
        e.edit.Text().SetSelection(3, 2);  // "de"
        const size_t steps = e.edit.Text().GetUndoStack().UndoList().size();
        const QPoint at = e.PointOfChar(dropAt) - QPoint(2, 0);
        QMimeData unused;
        EXPECT_TRUE(e.edit.Core().DropData(unused, at.x(), at.y(), true, false, false));
        EXPECT_EQ(e.Plain(), "abcdef");
        EXPECT_FALSE(e.edit.Core().HasSelection());
        EXPECT_EQ(e.edit.Core().CursorIndex(), 5);
        EXPECT_EQ(e.edit.Text().GetUndoStack().UndoList().size(), steps);
    }
    TShownEditor e;
    e.edit.Core().ClipboardOptions |= rtcoDontAutoAppendSpace;
    e.Type(QStringLiteral("abcdef"));
    e.edit.Text().SetSelection(3, 2);
    const QPoint at = e.PointOfChar(4) - QPoint(2, 0);
    QMimeData unused;
    EXPECT_TRUE(e.edit.Core().DropData(unused, at.x(), at.y(), true, true, false));
    EXPECT_EQ(e.Plain(), "abcddeef");
    EXPECT_EQ(e.edit.Core().CursorIndex(), 6);
    e.edit.Core().Undo();
    EXPECT_EQ(e.Plain(), "abcdef");
}

namespace {

// Two paragraphs, a row of two cells, and lines enough to reach below a
// window of 500 x 300.
QString DropTargetsText() {
    QString rtf = QStringLiteral("{\\rtf1\\ansi Eins zwei\\par Drei\\par"
                                 "\\trowd\\cellx2000\\cellx4000\\pard\\intbl Anna\\cell Berta\\cell\\row\\pard ");
    for (int i = 0; i < 30; ++i) rtf += QStringLiteral("Zeile %1\\par ").arg(i);
    return rtf + QStringLiteral("}");
}

// The window point of the place at `index`, `right` pixels further right.
QPoint PointOfIndex(TShownEditor& e, int32_t index, int32_t right = 0) {
    TRtEditText& t = e.edit.Text();
    const TRtPosition saved = t.Cursor;
    t.SetCursorToIndex(index);
    const TRtPosition at = t.Cursor;
    t.Cursor = saved;
    const int32_t x = t.CharIndexToX(at.par, at.line, at.offset) + 2 + t.LeftInset - t.HorzScroll;
    const int32_t y = at.line->yPos + at.line->height / 2 + t.TopInset - t.VertScroll;
    return {t.ScaleByZoom(x) + right, t.ScaleByZoom(y)};
}

}  // namespace

// A selection extended and taken back to nothing leaves an anchor where the
// cursor stands. Nothing can be dragged from it, so a drop of it, wherever it
// lands, changes nothing: not the text, not the cursor, not the caret drawn
// there (a drag needs a press inside a selection, as in Qt's editor).
TEST(EditorDrop, ADropOfASelectionOfNothingChangesNothing) {
    struct Case {
        const char* where;
        int32_t index;  // of the drop point's place; -1: the view's last pixel row
        int32_t right;  // pixels right of that place
        bool copy;
    };
    for (const Case& c : {Case{"a move within the text", 12, 0, false}, Case{"a copy within the text", 12, 0, true},
                          Case{"onto its own anchor", 2, 0, true}, Case{"at a line's end", 14, 60, false},
                          Case{"into a cell", 17, 0, false}, Case{"on a line below the view", -1, 0, true}}) {
        SCOPED_TRACE(c.where);
        TShownEditor e;
        e.edit.SetText(DropTargetsText().toStdString());
        const std::string before = e.Plain();
        e.edit.Text().SetCursorToIndex(2);
        e.Key(Qt::Key_Right, Qt::ShiftModifier);
        e.Key(Qt::Key_Left, Qt::ShiftModifier);
        ASSERT_TRUE(e.edit.Text().HasSelection());
        ASSERT_EQ(e.edit.Core().SelLength(), 0);
        const size_t steps = e.edit.Text().GetUndoStack().UndoList().size();
        const QPoint at = c.index < 0 ? QPoint(20, e.edit.viewport()->height() - 1) : PointOfIndex(e, c.index, c.right);
        QMimeData unused;
        ASSERT_TRUE(e.edit.Core().DragOver(at.x(), at.y(), true));
        e.edit.Core().DropData(unused, at.x(), at.y(), true, c.copy, false);
        e.edit.Core().DragLeave();
        QCoreApplication::processEvents();
        EXPECT_EQ(e.Plain(), before);
        EXPECT_EQ(e.edit.Core().CursorIndex(), 2);
        EXPECT_EQ(e.edit.Core().VertPosition(), 0);
        EXPECT_EQ(e.edit.Text().GetUndoStack().UndoList().size(), steps);
        EXPECT_EQ(TFreshView::CaretDifference(e.edit, true), "");
    }
}

// Text from elsewhere that the editor refuses (a web page alone) puts nothing
// in; the cursor goes to the drop point all the same, and the caret with it.
TEST(EditorDrop, ARefusedDropShowsTheCaretAtTheDropPoint) {
    TShownEditor e;
    e.edit.SetText(DropTargetsText().toStdString());
    const std::string before = e.Plain();
    e.edit.Text().SetCursorToIndex(2);
    QMimeData page;
    page.setHtml(QStringLiteral("<p>Seite</p>"));
    const QPoint at = PointOfIndex(e, 17);
    EXPECT_FALSE(e.edit.Core().DropData(page, at.x(), at.y(), false, true, false));
    QCoreApplication::processEvents();
    EXPECT_EQ(e.Plain(), before);
    EXPECT_EQ(e.edit.Core().CursorIndex(), 17);
    EXPECT_EQ(TFreshView::CaretDifference(e.edit, true), "");
}

// A dropped file the editor does not take (of another kind, or one that
// cannot be read) puts nothing in; the cursor goes to the drop point, and
// the caret with it.
TEST(EditorDrop, ARefusedFileShowsTheCaretAtTheDropPoint) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* name : {"bild.png", "fehlt.txt"}) {
        TShownEditor e;
        e.edit.SetText(DropTargetsText().toStdString());
        e.edit.Core().AcceptFiles = true;
        const std::string before = e.Plain();
        e.edit.Text().SetCursorToIndex(2);
        const QPoint at = PointOfIndex(e, 17);
        EXPECT_FALSE(e.edit.Core().DropFile(dir.filePath(QString::fromLatin1(name)).toStdString(), at.x(), at.y()));
        QCoreApplication::processEvents();
        EXPECT_EQ(e.Plain(), before) << name;
        EXPECT_EQ(e.edit.Core().CursorIndex(), 17) << name;
        EXPECT_EQ(TFreshView::CaretDifference(e.edit, true), "") << name;
    }
}

TEST(EditorDrop, ADroppedWordIsPartedFromTheWordAfterIt) {
    struct Case {
        int32_t dropAt;
        bool noBlank;  // rtcoDontAutoAppendSpace
        const char* result;
    };
    for (const Case& c : {Case{0, false, "viel Ein Satz mit  Text"}, Case{8, false, "Ein Satzviel mit  Text"},
                          Case{0, true, "vielEin Satz mit  Text"}}) {
        TShownEditor e;
        e.Type(QStringLiteral("Ein Satz mit viel Text"));
        if (c.noBlank) e.edit.Core().ClipboardOptions |= rtcoDontAutoAppendSpace;
        e.edit.Text().SetSelection(13, 4);  // "viel"
        const QPoint at = e.PointOfChar(c.dropAt) - QPoint(2, 0);
        QMimeData unused;
        ASSERT_TRUE(e.edit.Core().DropData(unused, at.x(), at.y(), true, false, false));
        EXPECT_EQ(e.Plain(), c.result) << c.dropAt << c.noBlank;
        EXPECT_EQ(NewestUndoStep(e.edit.Text()).front(), "Drag and Drop");
        e.edit.Core().Undo();
        EXPECT_EQ(e.Plain(), "Ein Satz mit viel Text");
    }
}

// Text moved in from another editor is one step of the receiving editor;
// giving it up is one step of the editor it came from.
TEST(EditorDrop, AMoveBetweenEditorsIsUndoneInEachEditorOnItsOwn) {
    TShownEditor from;
    TShownEditor to;
    from.edit.Core().SetTextLoadFormat("RTF");
    from.edit.SetText("{\\rtf1\\ansi eins {\\b zwei} drei}");
    from.edit.Text().SetSelection(5, 4);
    to.Type(QStringLiteral("Ziel"));
    to.edit.Core().SetEditOptions(to.edit.Core().EditOptions() | rtMDIDragAndDrop);
    const QPoint at = to.PointOfChar(0);
    ASSERT_TRUE(to.edit.Core().DropFromEditor(from.edit.Core(), at.x(), at.y(), false));
    EXPECT_EQ(to.Plain(), "zwei Ziel");
    EXPECT_EQ(from.Plain(), "eins  drei");
    const std::vector<std::string> step = NewestUndoStep(to.edit.Text());
    EXPECT_EQ(step.front(), "Drag and Drop");
    EXPECT_EQ(std::count(step.begin(), step.end(), "Paste"), 0);
    to.edit.Core().Undo();
    EXPECT_EQ(to.Plain(), "Ziel");
    EXPECT_EQ(from.Plain(), "eins  drei");
    from.edit.Core().Undo();
    EXPECT_EQ(from.Plain(), "eins zwei drei");
}

TEST(EditorEdit, ReplaceSelectionKeepsTheLookAndUndoesInOneStep) {
    TShownEditor e;
    e.edit.Core().SetTextLoadFormat("RTF");
    e.edit.SetText("{\\rtf1\\ansi Das {\\b alte} Wort}");
    e.edit.Text().SetSelection(4, 4);
    e.edit.Core().ReplaceSelection("neue");
    EXPECT_EQ(e.Plain(), "Das neue Wort");
    EXPECT_TRUE(e.edit.Text().GetAttr(e.edit.Text().FirstPar()->firstLine, 5).style & afsBold);
    EXPECT_EQ(e.Selected(), "neue");
    e.edit.Core().Undo();
    EXPECT_EQ(e.Plain(), "Das alte Wort");
}

TEST(EditorZoom, AutoZoomFitsThePageAsLaidOutAndAHandZoomEndsIt) {
    TShownEditor e;
    TTextHeader& h = e.edit.Text().Header();
    h.SetPageWidth(11906);
    h.SetPageHeight(16838);
    h.SetLeftMargin(0);
    h.SetRightMargin(0);
    h.SetTopMargin(0);
    h.SetBottomMargin(0);
    TRtEditorCore& core = e.edit.Core();
    core.SetAutoZoom(rtAutoZoomWidth);
    const int32_t portrait = core.Zooming();
    // 11906 twips are 794 pixels; the view is some 500 pixels wide.
    EXPECT_NEAR(portrait, core.ViewWidth() * 100 / (794 + 10), 1);
    h.SetLandscape(true);
    core.ApplyAutoZoom(true, false);
    EXPECT_NEAR(core.Zooming(), core.ViewWidth() * 100 / (1123 + 10), 1);  // the wider page
    EXPECT_EQ(core.AutoZoom(), rtAutoZoomWidth);
    // The normal view fits the text's width, the page view the page's.
    h.SetLeftMargin(1134);
    h.SetRightMargin(1134);
    core.ApplyAutoZoom(true, false);
    EXPECT_NEAR(core.Zooming(), core.ViewWidth() * 100 / (1123 - 151 + 10), 1);
    core.SetLayoutMode(rtlayFullLayout);
    EXPECT_NEAR(core.Zooming(), core.ViewWidth() * 100 / (1123 + 10), 1);
    EXPECT_EQ(core.AutoZoom(), rtAutoZoomWidth);
    e.edit.SetZooming(150);
    EXPECT_EQ(core.AutoZoom(), rtAutoZoomOff);
}

TEST(EditorDrop, ABlockOfCellsHoldsOnlyItsCells) {
    TShownEditor e;
    ASSERT_TRUE(e.edit.Core().InsertTable(3, 2, false, {"a1", "b1", "c1", "a2", "b2", "c2"}));
    TRtEditText& t = e.edit.Text();
    std::vector<TParagraph*> cells;  // a1 b1 c1 a2 b2 c2
    for (TParagraph* p = t.FirstPar(); p; p = p->next) {
        if (p->IsCell()) cells.push_back(p);
    }
    ASSERT_EQ(cells.size(), 6u);
    t.UpdateSelection(cells[1], cells[1]->firstLine, false, 0, 1);
    t.UpdateSelection(cells[3], cells[3]->firstLine, false, 1, 1);
    ASSERT_TRUE(t.CellsMarked);
    const auto pointIn = [&](TParagraph* cell) {
        const TLine* line = cell->firstLine;
        const int32_t x = t.LeftInset + t.CharIndexToX(cell, cell->firstLine, 1);
        const int32_t y = t.TopInset + line->yPos + line->height / 2 - t.VertScroll;
        return e.edit.Core().PointInSelection(t.ScaleByZoom(x), t.ScaleByZoom(y));
    };
    EXPECT_TRUE(pointIn(cells[1]));
    EXPECT_TRUE(pointIn(cells[3]));
    EXPECT_FALSE(pointIn(cells[2]));  // between the corners in text order, outside the block
}

TEST(EditorEdit, TypingOverABlockOfCellsEmptiesTheCellsAndKeepsTheTable) {
    TShownEditor e;
    ASSERT_TRUE(e.edit.Core().InsertTable(3, 2, false, {"a1", "b1", "c1"}));
    TRtEditText& t = e.edit.Text();
    std::vector<TParagraph*> cells;
    for (TParagraph* p = t.FirstPar(); p; p = p->next) {
        if (p->IsCell()) cells.push_back(p);
    }
    ASSERT_EQ(cells.size(), 6u);
    for (const char* text : {"a2", "b2", "c2"}) {
        TParagraph* cell = cells[size_t(3 + text[0] - 'a')];
        t.Cursor = {cell, cell->firstLine, 0};
        e.Type(QString::fromLatin1(text));
    }
    const auto cellTexts = [&cells] {
        std::string s;
        for (TParagraph* p : cells) s += TRtRTFText::ParagraphString(p) + "|";
        return s;
    };
    ASSERT_EQ(cellTexts(), "a1|b1|c1|a2|b2|c2|");
    // From b1 to a2: the first two columns of both rows.
    t.UpdateSelection(cells[1], cells[1]->firstLine, false, 0, 1);
    t.Cursor = {cells[3], cells[3]->firstLine, 1};
    t.UpdateSelection(cells[3], cells[3]->firstLine, false, 1, 1);
    ASSERT_TRUE(t.CellsMarked);
    e.Type(QStringLiteral("X"));
    EXPECT_EQ(cellTexts(), "||c1|X||c2|");
    EXPECT_FALSE(t.CellsMarked);
    EXPECT_FALSE(t.HasSelection());
    e.edit.Core().Undo();  // one step
    EXPECT_EQ(cellTexts(), "a1|b1|c1|a2|b2|c2|");
}

namespace {

QString WritePicture(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    out.write(bytes);
    return path;
}

QByteArray Png(int width, int height) { return PlainPng(width, height, Qt::red); }

}  // namespace

TEST(EditorDrop, APictureFileGoesInAtTheDropPointAsItsOwnSize) {
    TShownEditor e;
    e.edit.Core().AcceptFiles = true;
    e.Type(QStringLiteral("Anfang Ende"));
    QTemporaryDir dir;
    auto* files = new QMimeData;
    files->setUrls({QUrl::fromLocalFile(WritePicture(dir, QStringLiteral("bild.PNG"), Png(60, 40)))});
    Drop(e, e.PointOfChar(7) - QPoint(2, 0), files);
    delete files;
    TLine* line = e.edit.Text().FirstPar()->firstLine;
    ASSERT_EQ(line->Length(), 12u);
    const TAttr object = e.edit.Text().GetAttr(line, 7);
    ASSERT_TRUE(object.style & afsIsObject);
    const TTextObj* ref = e.edit.Text().ObjRefs().GetItem(object.reference);
    ASSERT_TRUE(ref && ref->object);
    EXPECT_NEAR(double(ref->width) / ref->height, 1.5, 0.05);
    // The line is as high as the picture, and measured as a whole layout measures it.
    EXPECT_EQ(line->height, object.height);
    const std::pair<uint16_t, uint16_t> dropped{line->height, line->baseLine};
    e.edit.Text().Reformat();
    line = e.edit.Text().FirstPar()->firstLine;
    EXPECT_EQ(dropped, std::make_pair(line->height, line->baseLine));
    e.edit.Core().Undo();
    EXPECT_EQ(e.Plain(), "Anfang Ende");
}

TEST(EditorDrop, WhatIsNoPictureIsNotPutIn) {
    QTemporaryDir dir;
    struct Case {
        const char* name;
        QByteArray bytes;
        bool readOnly;
    };
    for (const Case& c : {Case{"kaputt.png", QByteArray("kein Bild"), false}, Case{"daten.xyz", Png(4, 4), false},
                          Case{"fehlt.png", QByteArray(), false}, Case{"bild.png", Png(4, 4), true}}) {
        TShownEditor e;
        e.Type(QStringLiteral("Text"));
        const QString path = c.bytes.isEmpty() ? dir.filePath(QString::fromLatin1(c.name))
                                               : WritePicture(dir, QString::fromLatin1(c.name), c.bytes);
        e.edit.Core().SetReadOnly(c.readOnly);
        EXPECT_FALSE(e.edit.InsertPictureFile(path)) << c.name;
        EXPECT_EQ(e.edit.Text().FirstPar()->firstLine->Length(), 4u) << c.name;
    }
}

TEST(EditorView, ABackgroundPictureStandsBehindTheTextUntilItIsTakenAway) {
    TShownEditor e;
    e.Type(QStringLiteral("Text"));
    QImage tile(8, 8, QImage::Format_RGB32);
    tile.fill(QColor(0, 0, 255));
    e.edit.Core().SetBackgroundImage(std::make_shared<gdi::Bitmap>(tile));
    const QPoint empty(300, 200);
    EXPECT_EQ(e.edit.viewport()->grab().toImage().pixelColor(empty), QColor(0, 0, 255));
    e.edit.Core().SetBackgroundImage(nullptr);
    EXPECT_EQ(e.edit.viewport()->grab().toImage().pixelColor(empty), QColor(255, 255, 255));
}

TEST(EditorView, EditFieldsPutTheCursorIntoAField) {
    TShownEditor e;
    e.Type(QString::fromUtf8("ab«cd»ef"));
    e.edit.Text().SetCursorToIndex(0);
    e.edit.Core().SetProtectedProp(ppAllExceptForEditFields);
    EXPECT_EQ(e.edit.Text().GetCursorIndex(), 3);
    e.Type(QStringLiteral("X"));
    EXPECT_EQ(e.Plain(), "ab\xC2\xAB" "Xcd\xC2\xBB" "ef");
}

// An editor that edits only its tables' cells takes no drop outside them: a
// selection moved or copied out of a cell stays where it was, and so does
// text from elsewhere; in a cell both go in.
TEST(EditorDrop, AnEditorOfCellsOnlyTakesNoDropOutsideThem) {
    struct Case {
        const char* what;
        bool fromSelf;
        bool copy;
        int32_t dropAt;
        const char* result;
    };
    for (const Case& c : {Case{"a move out of the table", true, false, 12, "Anna|Berta"},
                          Case{"a copy out of the table", true, true, 12, "Anna|Berta"},
                          Case{"text from elsewhere", false, true, 12, "Anna|Berta"},
                          Case{"a move into the next cell", true, false, 22, "na|BeAn rta"}}) {  // a blank parts it from the word after it
        SCOPED_TRACE(c.what);
        TShownEditor e;
        e.edit.SetText(DropTargetsText().toStdString());
        e.edit.Text().EditOptions |= rtNoEditOutsideTable;
        const std::string before = e.Plain();
        e.edit.Text().SetSelection(15, 2);  // "An" of "Anna"
        const QPoint at = PointOfIndex(e, c.dropAt);
        QMimeData text;
        text.setText(QStringLiteral("An"));
        const bool accepted = e.edit.Core().DragOver(at.x(), at.y(), c.fromSelf);
        const bool dropped = e.edit.Core().DropData(text, at.x(), at.y(), c.fromSelf, c.copy, false);
        e.edit.Core().DragLeave();
        EXPECT_EQ(accepted, dropped);
        const std::string after = e.Plain();
        EXPECT_EQ(after.substr(0, 15), "Eins zwei|Drei|");
        EXPECT_EQ(after.substr(15, after.find("|Zeile 0") - 15), c.result);
        if (!dropped) EXPECT_EQ(after, before);
    }
}
