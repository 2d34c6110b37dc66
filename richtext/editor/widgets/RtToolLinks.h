#pragma once
// The tools a rich-text component can be linked with: a tool bar that shows
// and runs the component's commands, horizontal and vertical rulers, and a
// gutter beside the text. The program brings no such control of its own;
// these are the interfaces a control implements to be linked. Each is a
// widget, so that the component hears when a linked tool goes away.
//
// Several components may be linked with one tool; a tool serves the one it
// is attached to: the component that had the focus last.

#include <QtCore/QPoint>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <cstdint>
#include <functional>

class TRtCustomRichText;
class TTextHeader;

class TRtCustomToolCtrl : public QWidget {
public:
    explicit TRtCustomToolCtrl(QWidget* parent = nullptr) : QWidget(parent) {}

    // The component whose commands the bar shows and runs; null: none.
    void Attach(TRtCustomRichText* component);
    TRtCustomRichText* Attached() const;
    // How many components are linked with the bar.
    int32_t UsageCount() const { return usageCount_; }

    // The page set-up of the attached component's text (null: none).
    virtual void SetHeader(TTextHeader* header) {}
    // A command (a group, a multiple of 256, and an index 1-31 in it) was
    // enabled or disabled, pressed or released.
    virtual void SetCommandEnabled(int32_t group, int32_t index, bool enabled) = 0;
    virtual void SetCommandChecked(int32_t group, int32_t index, bool checked) = 0;
    // A value the bar shows for the cursor: 1 font name (text), 2 size, 3
    // colour, 4 background colour, 10 paragraph colour, 11 alignment (0
    // left, 1 centred, 2 right, 3 justified), 12 paragraph style name (text).
    virtual void SetDisplayValue(uint8_t code, int32_t number, const QString& text) = 0;
    // Tells whoever listens that the bar changed something in the text (a change code).
    std::function<void(TRtCustomToolCtrl*, int32_t code)> RTFEditChanged;
    virtual void EditChanged(int32_t code) {
        if (RTFEditChanged) RTFEditChanged(this, code);
    }

protected:
    virtual void ComponentAttached(TRtCustomRichText* component) {}

private:
    friend class TRtCustomRichText;
    QPointer<TRtCustomRichText> attached_;
    int32_t usageCount_ = 0;
};

// A horizontal or a vertical ruler. Lengths are screen pixels at the
// component's zoom, measured from the ruler's zero, unless named twips.
class TRtBasicRulerType : public QWidget {
public:
    explicit TRtBasicRulerType(QWidget* parent = nullptr) : QWidget(parent) {}

    void Attach(TRtCustomRichText* component);
    TRtCustomRichText* Attached() const;

    // The page set-up of the attached component's text (null: none); its
    // CurrentParTabs holds the cursor paragraph's tabs.
    virtual void SetHeader(TTextHeader* header) {}
    // How far the text is scrolled sideways, and the pixels of an inch.
    virtual void SetOffsetAndResolution(int32_t offset, int32_t pixelsPerInch) {}
    // The cursor paragraph's left and right text edges (a table cell's edges in a cell).
    virtual void SetParagraphEdges(int32_t left, int32_t right) {}
    // The cursor paragraph's indents, twips; number is the hanging indent of
    // its numbering (0 for a paragraph without numbers).
    virtual void SetIndents(int32_t first, int32_t left, int32_t right, int32_t number) {}
    // The page margins, twips.
    virtual void SetMargins(int32_t left, int32_t right, int32_t top, int32_t bottom) {}
    // Where the ruler's zero lies on the screen (global coordinates): the
    // text's left edge for a horizontal ruler, the view's top for a vertical one.
    virtual void SetScreenOffset(QPoint zero) {}
    // Vertical ruler: the top of the cursor's page below its zero and the
    // height of the page's text area; both 0 outside the page views.
    virtual void SetPageOffset(int32_t pageTop, int32_t textHeight) {}
    // Vertical ruler: a newly attached component starts unscrolled.
    virtual void ResetScroll() {}
    virtual void RepaintRuler() { update(); }

protected:
    virtual void ComponentAttached(TRtCustomRichText* component) {}

private:
    QPointer<TRtCustomRichText> attached_;
};

// A strip beside the text that paints marks for its lines.
class TRtCustomGutter : public QWidget {
public:
    explicit TRtCustomGutter(QWidget* parent = nullptr) : QWidget(parent) {}

    void SetComponent(TRtCustomRichText* component);
    TRtCustomRichText* Component() const;
    virtual void RepaintGutter() { update(); }

private:
    QPointer<TRtCustomRichText> component_;
};
