#pragma once
// TRtCustomRichText: the rich-text component, the editor control with a
// remembered file name and its file and print commands: new, open, save,
// save as and close (each asking whether to save a changed text first), the
// printer set-up and the print dialog. The dispatcher's file group and its
// print commands run them. Files are read and written by the text's own
// readers and writers, chosen by the file's extension or the load and save
// formats. The windows are asked through virtual functions, so that a
// component without a user (the tests, a hidden converter) answers itself.
//
// The I/O result (IOResult) tells how the last file or print command ended:
// 0 done, 1 cancelled by the user, 4 refused, 5 failed.

#include "platform/printer/Printer.h"
#include "richtext/editor/widgets/RtCustomRtfEdit.h"
#include "richtext/editor/widgets/RtToolLinks.h"
#include "richtext/print/RtPrinterWrapper.h"

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QScrollBar>

#include <cstdint>
#include <functional>
#include <string>

// A file chosen in an open or save window; the filter 1 RTF, 2 plain text, 3 all files.
struct TRtFileChoice {
    QString fileName;
    int32_t filterIndex = 1;
};

// What the print window asks: the printer, all pages or a range of them,
// copies and whether copies come as whole sets; the file of the PDF printer.
struct TRtPrintChoice {
    std::string printer;
    std::string outputFile;
    bool pageRange = false;
    int32_t fromPage = 1;
    int32_t toPage = 1;
    int32_t pageCount = 1;
    int32_t copies = 1;
    bool collate = true;
};

// What the printer set-up window asks: the printer, its paper and the orientation.
struct TRtPrinterSetupChoice {
    std::string printer;
    gdi::PaperInfo paper;
    bool landscape = false;
};

// The answer to the question whether to save a changed text.
enum class TRtSaveAnswer { Yes, No, Cancel };

constexpr int32_t kRtIOCancelled = 1;
constexpr int32_t kRtIORefused = 4;
constexpr int32_t kRtIOFailed = 5;

class TRtCustomRichText : public TRtCustomRtfEdit {
    Q_OBJECT
public:
    explicit TRtCustomRichText(QWidget* parent = nullptr);
    ~TRtCustomRichText() override;

    // The folder the file windows start in.
    QString InitialDir;
    // The file the text was read from or saved to last; empty for a new text.
    const QString& FileName() const { return fileName_; }
    int32_t IOResult() { return Core().GetLastIOResult(); }

    // ================= file commands
    // A new, empty text without a file name.
    void Clear();
    // Asks for a file and reads it in place of the text; false when nothing
    // was read (refused while read-only or while the window is open already).
    bool OpenDialog();
    // Asks for a file name and saves the text under it; the name, empty when
    // nothing was saved.
    QString SaveAsDialog();
    // Saves under the remembered name, else asks for one.
    void Save();
    // When the text changed, asks whether to save it: Yes saves, No drops
    // the changes, Cancel keeps them. True when the caller may go on.
    bool AskSaveChanges();
    // The text of the file in place of the text; false (the text as it was,
    // the user told) when it cannot be read.
    bool LoadFromFile(const QString& fileName);
    // The file read in at the cursor.
    bool ReadFile(const QString& fileName);
    bool SaveToFile(const QString& fileName);

    // A field object named so (a data field, "PAGE", "DATE" ...) in at the
    // cursor, with the mask that formats its text; false when the text takes
    // no change.
    bool InsertFieldObject(const std::string& name) { return InsertFieldObjectMask(name, {}); }
    bool InsertFieldObjectMask(const std::string& name, const std::string& mask);

    // ================= print commands
    // Asks for the printer, pages and copies and prints; true when a page was printed.
    bool PrintDialog();
    // Asks for the printer, paper and orientation; the page takes the paper's size.
    bool PrinterSetup();
    TRtPrinterWrapper& PrinterWrapper() { return printer_; }

    // The enabled and pressed commands as the text, its selection, its undo
    // steps and the clipboard are now; runs after keys, clicks and changes.
    void UpdateCommandStates();

    // ================= tool links (RtCustomRichTextTools.cpp)
    // A tool bar, rulers and a gutter (see RtToolLinks.h), an action list
    // (any object whose children include editor actions: they work on this
    // component) and scroll bars outside the control. A link is dropped when
    // the linked object goes away. Tools serve the component that had the
    // focus last (Current).
    TRtCustomToolCtrl* RtToolBar() const { return toolBar_; }
    void SetRtToolBar(TRtCustomToolCtrl* toolBar);
    TRtBasicRulerType* RtRuler() const { return ruler_; }
    void SetRtRuler(TRtBasicRulerType* ruler);
    TRtBasicRulerType* RtVertRuler() const { return vertRuler_; }
    void SetRtVertRuler(TRtBasicRulerType* ruler);
    TRtCustomGutter* RtGutter() const { return gutter_; }
    void SetRtGutter(TRtCustomGutter* gutter);
    QObject* ActionList() const { return actionList_; }
    void SetActionList(QObject* list);
    // The bars are hidden while the text needs no scrolling that way (and
    // the horizontal one with WordWrap); moving them scrolls the text.
    QScrollBar* ExternHorScrollBar() const { return horBar_; }
    void SetExternHorScrollBar(QScrollBar* bar);
    QScrollBar* ExternVerScrollBar() const { return verBar_; }
    void SetExternVerScrollBar(QScrollBar* bar);
    // The component whose tools were brought up to date last; null when it is gone.
    static TRtCustomRichText* Current() { return current_; }

    // The linked tools serve this component and show its state.
    virtual void UpdateTools();
    // Refreshes the tools after the text posted changes (1 character
    // attributes, 2 the cursor paragraph, 4 the selection, 8 the horizontal
    // view); runs later, with the kinds collected since the last run.
    virtual void UpdateAttrTools(int32_t flags);
    // While set the posted refreshes are dropped.
    bool RefreshSuppressed = false;
    // The vertical ruler gets the cursor's page; the gutter repaints.
    virtual void UpdateVertRuler();
    // The rulers get the cursor paragraph's edges and indents, the margins and their place.
    void UpdateRulers();
    // The tools let go of this component.
    virtual void DetachTools();
    // Whether something is selected and the clipboard holds something to
    // paste: fires EditStateEvent and, with a tool bar or action list
    // linked, enables the edit commands.
    virtual void DoEditState(bool selection, bool canPaste);
    std::function<void(bool selection, bool canPaste)> EditStateEvent;
    // A tool hands the focus back to the text: once the component has it,
    // the key is used up (0) and the cursor scrolled into view. The point
    // variant first puts the cursor at a point of the view (extending the
    // selection when asked) unless the text is read-only.
    void FocusFromTool(int& key);
    void FocusFromToolAt(int& key, QPoint at, bool extend);

    // ================= finding
    // Selects the word found last (as SelectFoundText) and answers in y the
    // window y below its line, in x the window x given in layout units.
    bool SelectFoundTextAt(int32_t& x, int32_t& y);

signals:
    void ChangeLastFilename();
    // A command was enabled, disabled, pressed or released.
    void CommandStateChanged();
    // A value a tool bar shows for the cursor changed (value command code,
    // number, text: see TRtCommandDispatcher::OnDisplayValue).
    void DisplayValueChanged(int code, int number, const QString& text);

protected:
    // After keys and clicks the pressed commands follow the cursor.
    void keyPressEvent(QKeyEvent* event) override;
    // With rtAutoInsertRow a plain Tab in the last cell of a table's last row
    // adds a row below and goes to its first cell; answers whether it did.
    bool InsertRowOnTab(const QKeyEvent& event);
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void ScrollBarsUpdated() override;
    // The windows; false or Cancel when the user cancels.
    virtual bool AskOpenFile(TRtFileChoice& choice);
    virtual bool AskSaveFile(TRtFileChoice& choice);
    virtual TRtSaveAnswer AskSaveChangedText();
    virtual bool AskPrint(TRtPrintChoice& choice);
    virtual bool AskPrinterSetup(TRtPrinterSetupChoice& choice);

private:
    QPointer<TRtCustomToolCtrl> toolBar_;
    QPointer<TRtBasicRulerType> ruler_;
    QPointer<TRtBasicRulerType> vertRuler_;
    QPointer<TRtCustomGutter> gutter_;
    QPointer<QObject> actionList_;
    QPointer<QScrollBar> horBar_;
    QPointer<QScrollBar> verBar_;
    bool destroying_ = false;
    bool syncingExternBars_ = false;
    std::function<void(int)> headerChange_;  // the text's own, chained before the ruler update
    static TRtCustomRichText* current_;
    void InitTools();
    TRtCustomToolCtrl* AttachedToolBar() const;
    void AttachToolBar();
    void LinkRuler(QPointer<TRtBasicRulerType>& link, TRtBasicRulerType* ruler);
    void ReleaseRuler(TRtBasicRulerType* ruler);
    void LinkScrollBar(QPointer<QScrollBar>& link, QScrollBar* bar, bool vertical);
    void FollowExternScrollBars();
    void UpdateEditActions();

    QString fileName_;
    bool openDialogBusy_ = false;
    TRtPrinterWrapper& printer_ = RtPrinterWrapper();  // the wrapper the engine prints through

    void SetFileName(const QString& name);
    void SetIOResult(int32_t result) { Core().SetLastIOResult(uint8_t(result)); }
    int32_t LoadFilterIndex();
    int32_t SaveFilterIndex();
    void TakePageSizeFromPrinter(bool wasLandscape, bool landscape);
};
