// The rich-text component's links with a tool bar, rulers, a gutter, an
// action list and scroll bars outside it, through fake tools that note what
// they are told.
#include "richtext/editor/widgets/RtCustomRichText.h"
#include "richtext/editor/widgets/RtEditorActions.h"
#include "richtext/formats/RtFormatClasses.h"
#include "richtext/model/TextHeader.h"

#include "foundation/Rounding.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace {

class TFakeToolBar : public TRtCustomToolCtrl {
public:
    std::map<std::pair<int32_t, int32_t>, bool> enabled;
    std::map<std::pair<int32_t, int32_t>, bool> checked;
    std::map<int, QString> values;
    TTextHeader* header = nullptr;
    int32_t calls = 0;

    bool Enabled(int32_t group, int32_t index) { return enabled[{group, index}]; }
    bool Checked(int32_t group, int32_t index) { return checked[{group, index}]; }

    void SetHeader(TTextHeader* h) override { header = h; }
    void SetCommandEnabled(int32_t group, int32_t index, bool on) override {
        enabled[{group, index}] = on;
        ++calls;
    }
    void SetCommandChecked(int32_t group, int32_t index, bool on) override {
        checked[{group, index}] = on;
        ++calls;
    }
    void SetDisplayValue(uint8_t code, int32_t number, const QString& text) override {
        values[code] = text.isEmpty() ? QString::number(number) : text;
        ++calls;
    }
};

class TFakeRuler : public TRtBasicRulerType {
public:
    TTextHeader* header = nullptr;
    int32_t offset = -1, ppi = 0, parLeft = -1, parRight = -1;
    std::vector<int32_t> indents, margins;
    QPoint zero;
    int32_t pageTop = -1, textHeight = -1;
    int32_t resets = 0;

    void SetHeader(TTextHeader* h) override { header = h; }
    void SetOffsetAndResolution(int32_t o, int32_t r) override { offset = o, ppi = r; }
    void SetParagraphEdges(int32_t l, int32_t r) override { parLeft = l, parRight = r; }
    void SetIndents(int32_t first, int32_t left, int32_t right, int32_t number) override {
        indents = {first, left, right, number};
    }
    void SetMargins(int32_t l, int32_t r, int32_t t, int32_t b) override { margins = {l, r, t, b}; }
    void SetScreenOffset(QPoint z) override { zero = z; }
    void SetPageOffset(int32_t top, int32_t height) override { pageTop = top, textHeight = height; }
    void ResetScroll() override { ++resets; }
};

class TFakeGutter : public TRtCustomGutter {
public:
    int32_t repaints = 0;
    void RepaintGutter() override { ++repaints; }
};

// A component that notes the posted refreshes it runs.
class TNotingRichText : public TRtCustomRichText {
public:
    std::vector<int32_t> refreshes;
    void UpdateAttrTools(int32_t flags) override {
        refreshes.push_back(flags);
        TRtCustomRichText::UpdateAttrTools(flags);
    }
};

// Two components and a line edit in one shown window.
struct TToolWindow {
    QWidget window;
    TNotingRichText* a = new TNotingRichText;
    TNotingRichText* b = new TNotingRichText;
    QLineEdit* other = new QLineEdit;

    TToolWindow() {
        static const bool registered = (RegisterRtFormatClasses(), true);
        (void)registered;
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(a);
        layout->addWidget(b);
        layout->addWidget(other);
        window.resize(520, 640);
        window.show();
        window.activateWindow();
        Focus(a);
    }
    // Focuses a widget; focusing the one that has the focus refocuses it.
    void Focus(QWidget* w) {
        if (w->hasFocus()) {
            other->setFocus();
            QCoreApplication::processEvents();
        }
        w->setFocus();
        QCoreApplication::processEvents();
    }
    static void Key(QWidget* w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(w, &press);
    }
};

const char* const kTwoParagraphs =
    "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}\\margl1440\\margr1080\\margt720\\margb900"
    "\\pard\\li720\\fi-360\\ri360\\f0\\fs24 Erster Absatz\\par\\pard\\li0\\f1\\fs32\\b Zweiter\\par}";

std::string LongText(int paragraphs) {
    std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 ";
    for (int i = 0; i < paragraphs; ++i) rtf += "Zeile " + std::to_string(i) + "\\par ";
    return rtf + "}";
}

void MoveTo(TRtCustomRichText& c, int32_t index) {
    c.Text().SetCursorToIndex(index);
    c.Core().UpdateInsertAttr();
    c.UpdateCommandStates();
}

void Load(TRtCustomRichText& c, const std::string& rtf) {
    c.Core().SetTextLoadFormat("RTF");
    c.SetText(rtf);
    MoveTo(c, 0);
}

}  // namespace

// A linked bar is told every state and value when attached, then each change
// the dispatcher finds, only while it serves that component; it follows the
// focus, and neither a closed component nor a closed bar leaves anything dangling.
TEST(RichTextToolLinks, TheToolBarServesTheFocusedComponentThroughTheDispatcher) {
    TToolWindow w;
    Load(*w.a, kTwoParagraphs);
    Load(*w.b, kTwoParagraphs);
    auto bar = std::make_unique<TFakeToolBar>();
    w.a->SetRtToolBar(bar.get());
    w.b->SetRtToolBar(bar.get());
    EXPECT_EQ(bar->UsageCount(), 2);
    EXPECT_EQ(bar->Attached(), w.b);  // linked last
    w.Focus(w.b);
    w.Focus(w.a);
    ASSERT_EQ(bar->Attached(), w.a);
    EXPECT_EQ(TRtCustomRichText::Current(), w.a);
    EXPECT_EQ(bar->header, &w.a->Text().Header());
    EXPECT_EQ(bar->enabled.size(), size_t(15 * 31));  // every command of every group
    EXPECT_EQ(bar->values[kRtValueFontName], "Arial");
    EXPECT_EQ(bar->values[kRtValueSize], "12");
    EXPECT_FALSE(bar->Checked(kRtGroupCharacter, 2));

    MoveTo(*w.a, 16);  // into the bold second paragraph
    EXPECT_TRUE(bar->Checked(kRtGroupCharacter, 2));
    EXPECT_EQ(bar->values[kRtValueFontName], "Courier New");
    EXPECT_EQ(bar->values[kRtValueSize], "16");

    // The other component's changes do not reach a bar that serves this one.
    const int32_t calls = bar->calls;
    MoveTo(*w.b, 16);
    EXPECT_EQ(bar->calls, calls);

    w.Focus(w.b);
    EXPECT_EQ(bar->Attached(), w.b);
    delete w.b;
    w.b = nullptr;
    EXPECT_EQ(bar->UsageCount(), 1);
    EXPECT_EQ(bar->Attached(), nullptr);
    EXPECT_EQ(TRtCustomRichText::Current(), nullptr);

    bar.reset();
    EXPECT_EQ(w.a->RtToolBar(), nullptr);
    w.Focus(w.a);  // refreshes without the bar
    w.a->Core().InsertText("x");
    w.a->UpdateCommandStates();
}

// The edit state reaches the tool bar and the action list: copy, cut, delete
// and hide selection by the selection, paste by the clipboard, select all
// pressed over the whole text; nothing while painting is locked.
TEST(RichTextToolLinks, EditStateEnablesTheEditCommandsOfBarAndActions) {
    TToolWindow w;
    Load(*w.a, kTwoParagraphs);
    TFakeToolBar bar;
    QObject actions;
    auto* copy = new TRtACopy(&actions);
    auto* selectAll = new TRtASellAll(&actions);
    w.a->SetRtToolBar(&bar);
    w.a->SetActionList(&actions);
    std::vector<std::pair<bool, bool>> states;
    w.a->EditStateEvent = [&](bool selection, bool paste) { states.emplace_back(selection, paste); };
    w.Focus(w.a);
    EXPECT_EQ(copy->Target(), w.a);
    EXPECT_EQ(selectAll->Target(), w.a);

    w.a->Core().SelectAll();
    w.a->Core().CanPaste();
    ASSERT_FALSE(states.empty());
    EXPECT_TRUE(states.back().first);
    for (int32_t index : {1, 2, 5, 11}) EXPECT_TRUE(bar.Enabled(kRtGroupEdit, index)) << index;
    EXPECT_TRUE(bar.Checked(kRtGroupEdit, 4));
    EXPECT_TRUE(copy->isEnabled());

    w.a->Text().SetSelection(2, 3);
    w.a->Core().CanPaste();
    EXPECT_FALSE(bar.Checked(kRtGroupEdit, 4));  // a part of the text only

    w.a->Text().SetSelection(0, 0);
    const size_t before = states.size();
    w.a->Core().BeginUpdate();
    w.a->Core().CanPaste();
    w.a->Core().EndUpdate();
    EXPECT_EQ(states.size(), before);
    EXPECT_TRUE(bar.Enabled(kRtGroupEdit, 1));  // unchanged while locked
    w.a->Core().CanPaste();
    EXPECT_FALSE(bar.Enabled(kRtGroupEdit, 1));
    EXPECT_FALSE(copy->isEnabled());

    // Another list: the old one's actions let go of the component.
    QObject otherActions;
    w.a->SetActionList(&otherActions);
    EXPECT_EQ(copy->Target(), nullptr);
}

// The text's changes collect until the events of the moment have run, then
// one refresh takes them all; a dropped refresh does not stop later ones.
TEST(RichTextToolLinks, PostedChangesRefreshTheToolsOnceAndLater) {
    TToolWindow w;
    Load(*w.a, kTwoParagraphs);
    w.Focus(w.a);
    QCoreApplication::processEvents();
    w.a->refreshes.clear();
    TToolWindow::Key(w.a, Qt::Key_Right);
    TToolWindow::Key(w.a, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_TRUE(w.a->refreshes.empty());
    QCoreApplication::processEvents();
    ASSERT_EQ(w.a->refreshes.size(), size_t(1));
    EXPECT_EQ(w.a->refreshes[0] & 7, 7);  // cursor moved, selection changed

    w.a->RefreshSuppressed = true;
    TToolWindow::Key(w.a, Qt::Key_Left);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.a->refreshes.size(), size_t(1));
    w.a->RefreshSuppressed = false;
    TToolWindow::Key(w.a, Qt::Key_Left);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.a->refreshes.size(), size_t(2));
}

// The ruler shows the cursor paragraph's indents and edges, the margins and
// the scale at the zoom, and follows the cursor, the zoom and a new page set-up.
TEST(RichTextToolLinks, TheRulerFollowsCursorZoomAndPageSetUp) {
    TToolWindow w;
    Load(*w.a, kTwoParagraphs);
    TFakeRuler ruler;
    TFakeGutter gutter;
    w.a->SetRtRuler(&ruler);
    w.a->SetRtGutter(&gutter);
    w.Focus(w.a);
    TRtEditText& t = w.a->Text();
    const TTextHeader& h = t.Header();
    EXPECT_EQ(ruler.Attached(), w.a);
    EXPECT_EQ(ruler.header, &t.Header());
    EXPECT_EQ(ruler.indents, (std::vector<int32_t>{-360, 720, 360, 0}));
    EXPECT_EQ(ruler.margins, (std::vector<int32_t>{1440, 1080, 720, 900}));
    EXPECT_EQ(ruler.ppi, 96);
    const int32_t width = MulDiv(h.PageWidth() - 1440 - 1080, 96, 1440);
    EXPECT_EQ(ruler.parLeft, 0);
    EXPECT_NEAR(ruler.parRight, width, 1);
    EXPECT_EQ(ruler.zero.x(), w.a->viewport()->mapToGlobal(QPoint(0, 0)).x() + t.ScaleByZoom(t.LeftInset + t.TextLeft() + t.HorzScroll));
    EXPECT_GT(gutter.repaints, 0);
    EXPECT_EQ(gutter.Component(), w.a);

    TToolWindow::Key(w.a, Qt::Key_Down);  // the second paragraph
    QCoreApplication::processEvents();
    EXPECT_EQ(ruler.indents, (std::vector<int32_t>{0, 0, 0, 0}));

    w.a->SetZooming(200);
    QCoreApplication::processEvents();
    EXPECT_EQ(ruler.ppi, 192);
    EXPECT_NEAR(ruler.parRight, 2 * width, 2);
    w.a->Core().SetWordWrap(true);  // the lines wrap at the window now
    EXPECT_LE(ruler.parRight, w.a->viewport()->width());
    EXPECT_NEAR(ruler.parRight, t.ScaleByZoom(t.TextAreaWidth()), 1);

    w.a->Commands().SetPageSizeAndMargins(2000, 1000, -1000, -1000, -1000, -1000);
    EXPECT_EQ(ruler.margins, (std::vector<int32_t>{2000, 1000, 720, 900}));

    // The other component takes the tools over once it has the focus; a
    // closed component leaves them without it.
    w.b->SetRtRuler(&ruler);
    w.b->SetRtGutter(&gutter);
    w.Focus(w.b);
    EXPECT_EQ(ruler.Attached(), w.b);
    EXPECT_EQ(gutter.Component(), w.b);
    delete w.b;
    w.b = nullptr;
    EXPECT_EQ(ruler.Attached(), nullptr);
    EXPECT_EQ(ruler.header, nullptr);
    EXPECT_EQ(gutter.Component(), nullptr);
}

// The vertical ruler gets the cursor's page below its zero and the page's
// text height in the page views, nothing in the normal view; it moves with
// the scrolled text.
TEST(RichTextToolLinks, TheVerticalRulerShowsTheCursorsPageInThePageViews) {
    TToolWindow w;
    Load(*w.a, LongText(120));
    TFakeRuler ruler;
    w.a->SetRtVertRuler(&ruler);
    w.Focus(w.a);
    EXPECT_EQ(ruler.resets, 1);
    EXPECT_EQ(ruler.header, &w.a->Text().Header());
    EXPECT_EQ(ruler.ppi, 96);
    EXPECT_EQ(ruler.pageTop, 0);
    EXPECT_EQ(ruler.textHeight, 0);

    w.a->Core().SetLayoutMode(rtlayLayout);
    w.a->UpdateVertRuler();
    const TTextHeader& h = w.a->Text().Header();
    EXPECT_EQ(ruler.textHeight, MulDiv(h.PageHeight() - h.TopMargin() - h.BottomMargin(), 96, 1440));
    const int32_t top = ruler.pageTop;
    QScrollBar bar(Qt::Vertical);
    w.a->SetExternVerScrollBar(&bar);
    bar.setValue(40);
    ASSERT_EQ(w.a->Core().VertPosition(), 40);
    EXPECT_EQ(ruler.pageTop, top - 40);

    w.a->Core().SetLayoutMode(rtlayNormal);
    w.a->UpdateVertRuler();
    EXPECT_EQ(ruler.pageTop, 0);
    EXPECT_EQ(ruler.textHeight, 0);
}

// Scroll bars outside the control take the text's range, page and position
// and scroll it; each is hidden while the text needs no scrolling that way.
TEST(RichTextToolLinks, ExternalScrollBarsFollowAndScrollTheText) {
    TToolWindow w;
    Load(*w.a, LongText(80));
    TRtEditorCore& core = w.a->Core();
    auto vertical = std::make_unique<QScrollBar>(Qt::Vertical);
    QScrollBar horizontal(Qt::Horizontal);
    w.a->SetExternVerScrollBar(vertical.get());
    w.a->SetExternHorScrollBar(&horizontal);
    EXPECT_FALSE(vertical->isHidden());
    EXPECT_EQ(vertical->maximum(), core.VertScrollMaximum());
    EXPECT_EQ(vertical->pageStep(), core.ViewHeight());
    ASSERT_GT(core.ContentWidth(), core.ViewWidth());  // the page is wider than the window
    EXPECT_FALSE(horizontal.isHidden());
    EXPECT_EQ(horizontal.maximum(), core.ContentWidth() - core.ViewWidth());

    vertical->setValue(120);
    EXPECT_EQ(core.VertPosition(), 120);
    EXPECT_EQ(w.a->verticalScrollBar()->value(), 120);
    horizontal.setValue(30);
    EXPECT_EQ(core.HorzPosition(), 30);

    w.Focus(w.a);
    TToolWindow::Key(w.a, Qt::Key_End, Qt::ControlModifier);
    EXPECT_GT(core.VertPosition(), 120);
    EXPECT_EQ(vertical->value(), w.a->verticalScrollBar()->value());  // as far as the control's own

    core.SetWordWrap(true);
    EXPECT_TRUE(horizontal.isHidden());
    Load(*w.a, LongText(2));
    core.ScrollAndRepaint();
    EXPECT_TRUE(vertical->isHidden());

    vertical.reset();
    EXPECT_EQ(w.a->ExternVerScrollBar(), nullptr);
    Load(*w.a, LongText(80));
    core.ScrollAndRepaint();
}

// A tool gives the focus back: the key is used up once the component has it;
// the point variant puts the cursor there (extending the selection when
// asked) without marking the text changed, and not in a read-only text.
TEST(RichTextToolLinks, FocusFromToolPlacesTheCursorAndTakesTheFocus) {
    TToolWindow w;
    Load(*w.a, kTwoParagraphs);
    w.a->Core().SetModified(false);
    TRtEditText& t = w.a->Text();
    const auto pointOf = [&](int32_t index) {
        TParagraph* par = t.FirstPar();
        const int32_t x = t.CharIndexToX(par, par->firstLine, index) + 1;
        const int32_t y = par->firstLine->yPos + par->firstLine->height / 2 - t.VertScroll;
        return QPoint(t.ScaleByZoom(x + t.LeftInset), t.ScaleByZoom(y + t.TopInset));
    };
    w.Focus(w.other);
    int key = Qt::Key_Return;
    w.a->FocusFromToolAt(key, pointOf(6), false);
    EXPECT_TRUE(w.a->hasFocus());
    EXPECT_EQ(key, 0);
    EXPECT_EQ(t.GetCursorIndex(), 6);
    EXPECT_FALSE(w.a->Core().Modified());

    key = Qt::Key_Return;
    w.a->FocusFromToolAt(key, pointOf(2), true);
    int32_t start = 0, length = 0;
    ASSERT_TRUE(t.GetSelPosLen(start, length));
    EXPECT_EQ(start, 2);
    EXPECT_EQ(length, 4);

    w.a->SetReadOnly(true);
    w.Focus(w.other);
    key = Qt::Key_Return;
    w.a->FocusFromToolAt(key, pointOf(10), false);
    EXPECT_TRUE(w.a->hasFocus());
    EXPECT_EQ(t.GetCursorIndex(), 2);

    w.a->setEnabled(false);
    w.Focus(w.other);
    key = Qt::Key_Return;
    w.a->FocusFromTool(key);
    EXPECT_EQ(key, int(Qt::Key_Return));  // a disabled component takes no focus
}
