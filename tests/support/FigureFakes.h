/*
 * Figures under test get the document interfaces they call, answered from plain public members
 * that a test sets beforehand and reads afterwards. The child ties the pieces together: it hands
 * out the window passed to it, that window's scale canvas and a design it holds itself. Painting
 * goes through the scale canvas into the bitmap, where single pixels can be read back. A drag
 * takes its events from a queue, so it must be filled before the code that runs the drag loop is
 * called. Requests such as repaints, warnings and beeps are only recorded, and the records grow
 * until the test clears them.
 */
#pragma once
// Small stand-ins for the document window, its view and its design, on
// which figures paint, hit-test and drag in tests: the view is an off-screen
// bitmap with a scale canvas (4 pixels per millimetre unless a test says
// otherwise) and a drag loop that plays a list of events.

#include "document/ChildBase.h"
#include "document/DesignBase.h"
#include "document/Etikett.h"
#include "document/FeldListe.h"
#include "document/SuchTabelle.h"
#include "document/MMWindowBase.h"
#include "foundation/FillData.h"
#include "foundation/Localizer.h"
#include "foundation/ScaleCanvas.h"
#include "platform/gdi/BitmapCanvas.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <deque>
#include <functional>
#include <string>
#include <vector>

class FakeMMWindow : public TMMWindowBase {
public:
    // The size is in pixels and does not follow the resolution: 400 by 300 at 4 pixels per
    // millimetre shows 100 by 75 mm, at 8 only 50 by 37.5 mm.
    explicit FakeMMWindow(int width = 400, int height = 300, float pixelsPerMM = 4)
        : image(width, height), scale(&image) {
        scale.Reset(kResetUnit);
        scale.SetResolutionX(pixelsPerMM);
        scale.SetResolutionY(pixelsPerMM);
        // Starts from a white ground, so that a test can tell painted pixels from untouched ones.
        image.FillRect({0, 0, width, height}, gdi::SolidBrush(0xFFFFFF));
    }

    TScaleCanvas& GetScaleCanvas() override { return scale; }
    void InvalidateRect(const TRect& r) override { invalidated.push_back(r); }
    void ShowFeedback(const TRect&) override {}
    int32_t GetCursor() const override { return cursor; }
    void SetCursor(int32_t id) override { cursor = id; }
    void ReleaseMouseCapture() override {}
    // Constant, whatever the script plays; the state that belongs to an event travels in the event
    // itself.
    uint32_t KeyboardShiftState() const override { return 8; }  // the left button
    int32_t ScreenWidth() const override { return 1600; }
    // Returns when the handler answers true or the script runs out, so it cannot wait for input.
    // Events behind the one that ended the drag stay queued for the next loop: with Move, Move, Up
    // and a handler that answers true at the first Move, two remain.
    void RunDragLoop(const std::function<bool(const TDragEvent&)>& handler) override {
        while (!script.empty()) {
            // Copied, since the pop destroys the queue's own element; popped before the call, so
            // the handler may queue further events or start a nested loop without meeting this one
            // again.
            const TDragEvent e = script.front();
            script.pop_front();
            if (handler(e)) return;
        }
    }
    float GetZoom() const override { return scale.Zoom; }
    void InvalidateAll() override { ++invalidatedAll; }
    bool HasMouseCapture() const override { return false; }
    // Client and screen coordinates coincide, as if the window stood at the screen's origin.
    TPoint ClientToScreen(TPoint p) const override { return p; }

    // Queued with the left button held (8), while Up carries 0, the button being released by then.
    void Move(int x, int y) { script.push_back({TDragEvent::Kind::Move, {x, y}, 8}); }
    void Up(int x, int y) { script.push_back({TDragEvent::Kind::ButtonUp, {x, y}, 0}); }
    gdi::Color Pixel(int x, int y) const { return image.bitmap().Pixel(x, y); }

    // Declared before the scale canvas, which is given its address: members are built in this
    // order and destroyed in reverse.
    gdi::BitmapCanvas image;
    TScaleCanvas scale;
    std::deque<TDragEvent> script;
    // Single rectangles in the order of the calls; a whole repaint adds none here and is counted
    // apart.
    std::vector<TRect> invalidated;
    int invalidatedAll = 0;
    int32_t cursor = 0;
};

class FakeDesign : public TDesignBase {
public:
    // Keeps the caption as localized, not its key, so what a test compares with depends on the
    // language in use.
    void BeginPropertyUndo(const char* captionKey) override { captions << LocalizedText(captionKey); }
    TFeldListe* GetFieldList() override { return &fields; }
    const TSuchTabelle* GetPlaceholders() const override { return &placeholders; }
    void RefreshFieldTexts(const std::string& id) override { refreshedFields.push_back(id); }
    QStringList captions;
    TFeldListe fields{TFeldListe::EmptyTag{}};
    TSuchTabelle placeholders;
    std::vector<std::string> refreshedFields;
};

// The current design is the fake design unless a test names another one.
class FakeChild : public TChildBase {
public:
    // Keeps a reference only: the window must outlive the child, so declare it first.
    explicit FakeChild(FakeMMWindow& view) : view_(view) {}

    TMMWindowBase* GetMMWindow() override { return &view_; }
    TScaleCanvas& GetViewScaleCanvas() override { return view_.scale; }
    TDesignBase* GetCurrentDesign() override { return currentDesign ? currentDesign : &design; }
    gdi::Rect GetUpdateRect() const override { return updateRect; }
    bool ClipRingActive() const override { return clipRing; }
    const std::vector<TClipZone>& ClipRingRegions() const override { return regions; }
    void SetModified(bool m) override { modified = m; }
    void SetPrintingRecord(bool p) override { printingRecord = p; }
    bool IsPrintingRecord() const override { return printingRecord; }
    TDataSet* GetLinkedDataSet() override { return dataSet; }
    void UpdateFrameControls() override {}
    TEtikett& GetEtikett() override { return sheet; }
    void RequestToolStateRefresh() override { ++refreshRequests; }
    void SwitchToSelectTool() override { ++selectToolSwitches; }
    void Beep() override { ++beeps; }
    gdi::Color MainPenColor() const override { return mainPenColor; }
    const TFillData& MainFillData() const override { return mainFill; }
    void BuildFieldPanel() override { ++fieldPanelBuilds; }
    void SetFieldTypeMenu(const std::vector<std::string>& names) override { fieldTypeMenu = names; }
    void ShowWarning(const QString& text) override { warnings << text; }
    void ShowError(const QString& text) override { errors << text; }
    void SetBusyCursor(bool busy) override { busyCursor = busy; }

    FakeDesign design;
    // Not owned; while null, the child's own design answers.
    TDesignBase* currentDesign = nullptr;
    TEtikett sheet;
    int refreshRequests = 0;
    int selectToolSwitches = 0;
    int beeps = 0;
    gdi::Color mainPenColor = 0;
    TFillData mainFill;
    int fieldPanelBuilds = 0;
    std::vector<std::string> fieldTypeMenu;
    QStringList warnings;
    QStringList errors;
    bool busyCursor = false;
    // Reaches far beyond the bitmap on every side, so that a figure near it counts as due for
    // painting until a test narrows the rectangle.
    gdi::Rect updateRect{-100000, -100000, 100000, 100000};
    // Independent of the regions: filling them does not switch the ring on.
    bool clipRing = false;
    std::vector<TClipZone> regions;
    bool modified = false;
    bool printingRecord = false;
    TDataSet* dataSet = nullptr;

private:
    FakeMMWindow& view_;
};
