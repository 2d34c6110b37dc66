#pragma once
// The find and replace dialogs of the rich-text editor. One of each exists
// for the whole program; it works on the editor that opened it last. The
// find dialog searches up or down, with match case and whole words; the
// replace dialog adds the replacement, replacing once and replacing all.

#include <QtCore/QPointer>
#include <QtWidgets/QDialog>

#include <cstdint>
#include <functional>

class QCheckBox;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
class TRtCustomRtfEdit;

// The dialog options.
constexpr uint32_t frDown = 0x01;
constexpr uint32_t frWholeWord = 0x02;
constexpr uint32_t frMatchCase = 0x04;
constexpr uint32_t frReplaceAll = 0x80;

class TRtFindDialog : public QDialog {
public:
    explicit TRtFindDialog(QWidget* parent = nullptr);

    QString FindText() const;
    void SetFindText(const QString& text);
    uint32_t Options() const;
    void SetOptions(uint32_t options);
    void SetEditor(TRtCustomRtfEdit* editor) { editor_ = editor; }
    TRtCustomRtfEdit* Editor() const { return editor_; }

    // Searches the editor from its cursor; false when nothing was found.
    bool FindNext();
    // Tells that nothing was found (a message box unless replaced).
    std::function<void(QWidget* owner)> OnNotFound;

    // The shared dialog, made on first use, working on the editor.
    static TRtFindDialog& Show(TRtCustomRtfEdit* editor);
    // The shared dialogs that exist work on this editor from now on.
    static void Retarget(TRtCustomRtfEdit* editor);

protected:
    QLineEdit* findEdit_;
    QCheckBox* matchCase_;
    QCheckBox* wholeWord_;
    QRadioButton* up_;
    QRadioButton* down_;
    QPushButton* findButton_;
    QPointer<TRtCustomRtfEdit> editor_;
    uint32_t replaceAllFlag_ = 0;

    void NotFound();
    static void ShowActive(TRtFindDialog& dialog);
    // The fields (the replace dialog adds its text) and the button column.
    QGridLayout* fields_;
    QVBoxLayout* buttons_;
};

class TRtReplaceDialog : public TRtFindDialog {
public:
    explicit TRtReplaceDialog(QWidget* parent = nullptr);

    QString ReplaceText() const;
    void SetReplaceText(const QString& text);
    // Replaces the selection when it is a hit of the find text under the
    // options, else the next hit after the cursor, and selects the new text;
    // false when there is no hit. The text the last Replace put in is no hit
    // while it stays selected, even when the find text matches it: the
    // search goes on behind it (before it, upwards).
    bool ReplaceNext();
    // Replaces every hit from the cursor on as one undo step; the count.
    int32_t ReplaceAll();

    static TRtReplaceDialog& Show(TRtCustomRtfEdit* editor);

private:
    bool SelectsLastReplacement() const;

    QLineEdit* replaceEdit_;
    // Where the last Replace put its text, in which editor, for which find text.
    struct TReplaced {
        const TRtCustomRtfEdit* editor = nullptr;
        int32_t start = 0;
        int32_t length = 0;
        QString findText;
    } lastReplaced_;
};
