#pragma once
// An editor control shown on the offscreen platform with the format classes
// registered, and synthesized key, input-method and mouse events for it.

#include "support/EditorKeys.h"

#include "foundation/CharsetText.h"
#include "foundation/Codepage1252.h"
#include "platform/gdi/RecordingCanvas.h"
#include "richtext/editor/widgets/RtCustomRtfEdit.h"
#include "richtext/formats/RtFormatClasses.h"
#include "richtext/model/TextHeader.h"
#include "support/TextLetters.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QInputMethodEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>

#include <string>
#include <vector>

struct TShownEditor {
    TRtCustomRtfEdit edit;

    TShownEditor() {
        static const bool registered = (RegisterRtFormatClasses(), true);
        (void)registered;
        edit.resize(500, 300);
        edit.show();
        edit.activateWindow();
        edit.setFocus();
        QCoreApplication::processEvents();
    }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
        SendKey(edit, key, modifiers, text);
    }
    void Type(const QString& text) {
        for (const QChar c : text) Key(0, Qt::NoModifier, QString(c));
    }
    void Commit(const QString& text) {
        QInputMethodEvent event(QString(), {});
        event.setCommitString(text);
        QApplication::sendEvent(&edit, &event);
    }
    void Mouse(QEvent::Type type, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QMouseEvent event(type, at, edit.viewport()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, modifiers);
        QApplication::sendEvent(edit.viewport(), &event);
    }
    void Click(QPoint at) {
        Mouse(QEvent::MouseButtonPress, at);
        Mouse(QEvent::MouseButtonRelease, at);
    }
    void DoubleClick(QPoint at) {
        Click(at);
        Mouse(QEvent::MouseButtonDblClick, at);
        Mouse(QEvent::MouseButtonRelease, at);
    }
    // The calls that painting the text's area from its top left makes.
    std::vector<gdi::RecordedCall> RecordedPaint(int32_t extent) {
        TRtEditText& t = edit.Text();
        gdi::Canvas* own = t.Canvas();
        gdi::RecordingCanvas recording;
        t.SetCanvas(&recording);
        t.PrepareCanvasMapping(true);
        t.PaintArea(0, 0, extent, extent);
        t.SetCanvas(own);
        t.PrepareCanvasMapping(true);
        return recording.Calls();
    }
    // The text as plain characters, paragraphs joined by "|", in UTF-8.
    std::string Plain() {
        std::string all;
        for (const TParagraph* p = edit.Text().FirstPar(); p; p = p->next) {
            if (p != edit.Text().FirstPar()) all += '|';
            all += TRtRTFText::ParagraphString(p);
        }
        return AnsiToUnicode(all).toStdString();
    }
    // The characters as the text's fonts give them (each byte in its font's
    // charset), paragraphs joined by "|".
    QString Letters() { return TextLetters(edit.Text(), QLatin1Char('|')); }
    std::string Selected() {
        edit.Core().SetTextSaveFormat("ANSI");
        std::string s = edit.GetSelText();
        while (!s.empty() && s.back() == '\0') s.pop_back();
        return AnsiToUnicode(s).toStdString();
    }
    // The window point of a character of the first paragraph's first line.
    QPoint PointOfChar(int32_t index) {
        TRtEditText& t = edit.Text();
        TParagraph* par = t.FirstPar();
        const int32_t x = t.CharIndexToX(par, par->firstLine, index) + 2;
        const int32_t y = par->firstLine->yPos + par->firstLine->height / 2 - t.VertScroll;
        return {t.ScaleByZoom(x + t.LeftInset), t.ScaleByZoom(y + t.TopInset)};
    }
};
