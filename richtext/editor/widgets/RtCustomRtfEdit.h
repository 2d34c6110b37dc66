#pragma once
// TRtCustomRtfEdit: the rich-text editor control. The text is painted by
// the engine into an off-screen picture (TRtEditorCore::PaintBuffer) that
// the control shows in its viewport, with its own blinking caret on top;
// the scroll bars follow the text. Keys, input-method events (commits, also
// of dead keys, and compositions shown at the caret), mouse presses, the wheel and the clipboard ("text/rtf"
// and "text/plain" besides the editor's own type) go to the core.

#include "richtext/editor/RtCommandDispatcher.h"
#include "richtext/editor/RtEditorCore.h"
#include "richtext/editor/RtSetModeControl.h"

#include <QtCore/QTimer>
#include <memory>
#include <optional>
#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtWidgets/QAbstractScrollArea>

class TRtFrameObjectWindow;
class TRtObjectEnv;

// What a transparent editor may show behind its text instead of what its
// parent paints: a picture laid over a widget, e.g. a page the editor stands on.
class TRtBackgroundProvider {
public:
    virtual ~TRtBackgroundProvider() = default;
    // The widget the picture lies over, at its top left corner.
    virtual QWidget* ProviderWidget() const = 0;
    // A null image: the provider has no picture of pixels to offer (it only
    // draws), and the editor shows what its parent paints.
    virtual QImage ProviderPicture() const = 0;
};

// Where a drag stands when OnDragOver is asked.
enum class TRtDragState : uint8_t { dsDragEnter, dsDragLeave, dsDragMove };

class TRtCustomRtfEdit : public QAbstractScrollArea, private TRtEditorWindow {
    Q_OBJECT
public:
    explicit TRtCustomRtfEdit(QWidget* parent = nullptr);
    ~TRtCustomRtfEdit() override;

    TRtEditorCore& Core() { return core_; }
    TRtEditText& Text() { return core_.Text(); }
    TRtSetModeControl& Attributes() { return attrs_; }
    // The commands of tool bars and editor actions.
    TRtCommandDispatcher& Commands() { return commands_; }
    // A command sent from a control (a tool button): what the command
    // opens, the table-size picker, drops down below that control.
    bool ExecuteCommandFrom(const QWidget* sender, uint8_t& code, int32_t group, int32_t index,
                            const std::string& text = {});
    // Embedded objects: inserting, the selected one and its sizing frame.
    TRtObjectEnv& Objects() { return *objects_; }
    // Puts the picture of a file in at the cursor, at its own size (fitted
    // into the page's text area); false when the text takes no change or the
    // file is not a picture the text knows.
    bool InsertPictureFile(const QString& fileName);

    // Text access in the current load and save formats.
    std::string GetText() { return core_.GetText(); }
    void SetText(const std::string& text) { core_.SetText(text); }
    std::string GetSelText() { return core_.GetSelText(); }
    void SetSelText(const std::string& text) { core_.SetSelText(text); }
    // Takes over another editor's text, double-byte options and header and footer rule.
    void Assign(TRtCustomRtfEdit& source) { core_.Assign(source.core_); }
    void SetZooming(int32_t percent) { core_.SetZooming(percent); }
    int32_t Zooming() const { return core_.Zooming(); }
    bool ReadOnly() const { return core_.ReadOnly(); }
    void SetReadOnly(bool on) { core_.SetReadOnly(on); }

    void CopyToClipboard() { core_.CopyToClipboard(); }
    void CutToClipboard() { core_.CutToClipboard(); }
    void PasteFromClipboard() { core_.PasteFromClipboard(); }

    // Drags over the editor, from any source (null: another program), with
    // the point in layout units: OnDragOver sees the editor's own answer and
    // may change it; a drop the editor does not take itself (its own drag and
    // drop switched off, or a drag it refused that OnDragOver accepted) goes
    // to OnDragDrop.
    std::function<void(QObject* source, int32_t x, int32_t y, TRtDragState state, bool& accept)> OnDragOver;
    std::function<void(QObject* source, int32_t x, int32_t y)> OnDragDrop;

    // A single frame around the window or none.
    void SetBorderStyle(bool single) { setFrameShape(single ? QFrame::StyledPanel : QFrame::NoFrame); }
    bool BorderStyle() const { return frameShape() != QFrame::NoFrame; }
    // Tab keys go to the text; without, Tab moves the focus on as in any dialog.
    bool WantTabs = true;
    // The pointer over link text; none keeps the text pointer.
    std::optional<Qt::CursorShape> HyperLinkCursor;
    // The pointer over embedded objects; none keeps the text pointer.
    std::optional<Qt::CursorShape> TextObjectCursor = Qt::ArrowCursor;

    // Transparency, visibility and the keyboard's character set: a
    // transparent editor shows what its parent (or the provider, while one is
    // set and alive) paints under it behind the text; the keyboard charset
    // follows the input language unless rtDeactivateCharsetSwitching is set.
    void SetTransparent(bool on);
    bool Transparent() const { return core_.Transparent(); }
    void SetBackgroundProvider(TRtBackgroundProvider* provider);
    void setVisible(bool visible) override;
    void InputLanguageChanged(const QLocale& locale);

    // The view as the user sees it, caret and input-method composition included.
    QImage Grab();
    // What an input method asks: positions count UTF-16 units of the cursor
    // paragraph's letters; rectangles are the control's pixels.
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    QSize sizeHint() const override { return {400, 300}; }

signals:
    void Changed();
    void ZoomingChanged(int percent);
    // After each paste, drop and file read: how many characters it left out
    // because no code page of the text holds them (0 when it kept all).
    void LettersLeftOut(qint64 count);
    // A paste or drop offered text that did not come (too large, or not
    // handed over), or only a web page: nothing went in.
    void PasteRefused(bool webPageOnly);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool event(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // Tool links: the scroll bars took the text's range and position (scroll bars outside the control follow).
    virtual void ScrollBarsUpdated() {}
    // Tells the user why a file could not be read or written.
    virtual void ShowFileError(const QString& message);

private:
    bool DropPictureFile(const QString& fileName, QPoint at);
    // The answer of the last drag move (after OnDragOver).
    bool dragAccepted_ = false;
    bool dragOwn_ = false;  // the editor's own answer to it
    bool AskDragOver(QDropEvent* event, TRtDragState state, bool accept);
    TRtEditorCore core_;
    TRtSetModeControl attrs_{core_};
    TRtCommandDispatcher commands_{core_, attrs_};
    std::unique_ptr<TRtObjectEnv> objects_;
    TRtFrameObjectWindow* frameWindow_ = nullptr;  // a child of the view
    QTimer blink_;
    bool caretOn_ = true;
    bool syncingBars_ = false;
    bool zoomPosted_ = false;
    int wheelRest_ = 0;  // wheel turns short of a notch
    // A selection dragged with the mouse beyond the view goes on scrolling
    // while the mouse stays there.
    QTimer autoScroll_;
    QPoint lastMouse_;
    void AutoScrollStep();
    // A press inside the selection may start a drag once the mouse moves.
    bool dragCandidate_ = false;
    QPoint dragStart_;
    // A press near a double click before its time runs out (this timer
    // still going) is a triple click.
    QTimer tripleClick_;
    QPoint tripleClickAt_;
    bool PressIsTripleClick(QPoint at) const;
    // A mouse handler (a link event, the right-button word event) that takes
    // the focus away, e.g. with a window of its own, leaves the button's
    // release elsewhere: the events still pending are ignored, and the next
    // press only brings the focus back.
    bool inMouseHandler_ = false;
    bool focusLostInHandler_ = false;
    bool mouseSuppressed_ = false;
    bool swallowNextPress_ = false;
    template <typename Handler> void RunMouseHandler(Handler&& handler);
    void SettleAfterFocusLoss();

    // TRtEditorWindow
    bool EditorHasFocus() const override { return hasFocus(); }
    void TakeFocus() override;
    void ViewChanged() override;
    void AreaChanged(const gdi::Rect& area) override;
    void AreaMoved(const gdi::Rect& area, int32_t dx, int32_t dy) override;
    void ScrollBarsChanged() override;
    void ZoomChanged() override;
    void PutOnClipboard(QMimeData* data) override;
    const QMimeData* ClipboardData() const override;

    TRtBackgroundProvider* provider_ = nullptr;
    QMetaObject::Connection providerGone_;
    QImage backdrop_;
    void UpdateBackdrop();
    QImage PictureUnderView() const;
    bool EditorShown() const override { return isVisible(); }

    void RestartBlink();
    void StartDrag();
    bool Accepts(const QMimeData* data) const;
    void PaintView(QPainter& painter, const QRegion& area);
    // Whether a shown window of the view's (a picture's sizing frame) lies over the rectangle.
    bool ChildOver(const QRect& rect) const;
    // The caret's rectangle while it shows, and where it was painted last.
    QRect CaretShown() const;
    QRect shownCaret_;
    // The mouse while an input method composes, as Qt's editor hands it
    // on: a press on the composition is the input method's, its release
    // the input method's click; a press elsewhere, a double click and a
    // drag from the composition end it first (PressOnPreedit).
    bool PressOnPreedit(QMouseEvent* event);
    bool OnPreedit(QPoint at);
    void EndPreeditForMouse();
    bool ReleaseOnPreedit(QMouseEvent* event);
    void DragFromPreedit(QMouseEvent* event);
    bool pressOnPreedit_ = false;  // the last press went to the input method
    QPoint preeditPress_;
    bool barsLaidOut_ = false;  // while shown
    void ShowMouseShape();
    QPointer<const QWidget> commandSender_;  // while ExecuteCommandFrom runs
};
