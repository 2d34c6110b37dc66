#pragma once
// The note under an editor that says how many characters its last paste,
// drop or file read left out because no code page of the text holds them
// (TRtCustomRtfEdit::LettersLeftOut), or that a paste took nothing in because
// its text did not come or it offered only a web page
// (TRtCustomRtfEdit::PasteRefused). It shows after such
// a read, goes with the next read that kept everything, and the user may
// close it.

#include <QtWidgets/QFrame>

class QLabel;
class QToolButton;
class TRtCustomRtfEdit;

class TRtLettersLeftOutNote : public QFrame {
    Q_OBJECT
public:
    explicit TRtLettersLeftOutNote(QWidget* parent = nullptr);

    // Tells of the reads of this editor (of several, as a table's cells).
    void Follow(TRtCustomRtfEdit& editor);
    // Shows the count in the program's words; hides for 0.
    void ShowCount(qint64 count);
    // Says that the paste took nothing in (a web page alone, or a text that
    // did not come), in the program's words.
    void ShowPasteRefused(bool webPageOnly = false);
    QString Text() const;

private:
    void ShowText(const QString& text);
    QLabel* icon_;
    QLabel* text_;
    QToolButton* close_;
};
