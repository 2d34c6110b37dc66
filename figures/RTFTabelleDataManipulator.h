#pragma once
// The on-page manipulator of a table figure: a yellow diamond on every
// column boundary (on the top border) and every row boundary (on the left
// border) of the turned table; dragging one shows inverted dotted guide
// lines and, on release, sets the column width or row height snapped to
// Step and the element's new size and centre, its top-left corner kept in
// place on the page.

#include "figures/ElementManipulator.h"

class TMMWindowBase;
class TRTFTabelleData;

class TRTFTabelleDataManipulator : public TElementManipulator {
public:
    // The cursor shown over a handle: the view's adjust-handle cursor.
    static constexpr int32_t kHandleCursor = 210;
    // A handle is hit by points less than this many pixels away in x and y.
    static constexpr int32_t kHitReach = 4;
    enum TDragKind : uint8_t { dkColumn = 0, dkRow = 1 };

    // Neither the table nor the view is owned.
    TRTFTabelleDataManipulator(TRTFTabelleData& table, TMMWindowBase& view);

    // A left press on a handle starts its drag and draws the guide lines;
    // of neighbouring handles within reach the last is taken.
    bool MouseDown(Qt::MouseButton button, uint32_t shift, int32_t x, int32_t y) override;
    bool MouseMove(uint32_t shift, int32_t x, int32_t y) override;
    // Ends the drag where the last move left the boundary.
    bool MouseUp(Qt::MouseButton button, uint32_t shift, int32_t x, int32_t y) override;
    void DrawHandles() override;
    void InvalidateHandles() override;
    void GetBounds(TRect& bounds) override;
    bool GetCursor(int32_t x, int32_t y, int32_t& cursor) override;

    int32_t DragIndex = -1;
    uint8_t DragKind = dkColumn;
    TPoint LastPoint;
    TPoint GrabOffset;
    TPoint StartPos;
    TPoint EdgePos;

private:
    struct THandle {
        TDragKind kind;
        int32_t index;
        float x, y;  // mm, unturned frame
    };
    float Left() const { return CenterX - Width / 2; }
    float Top() const { return CenterY - Height / 2; }
    THandle HandleAt(TDragKind kind, int32_t index) const;
    // The mouse point in device pixels of the unturned frame.
    TPoint FramePoint(int32_t x, int32_t y) const;
    TPoint FramePixel(float x, float y) const;
    bool NearHandle(TPoint p, const THandle& handle) const;
    // Of the handles of a kind, the last of the first run within reach; -1 for none.
    int32_t HitHandle(TDragKind kind, TPoint p) const;
    int32_t HandleCount(TDragKind kind) const;
    // The snapped distance in mm of a pixel distance.
    float Snapped(int32_t pixels) const;
    void DrawDragLines();
    void UpdateGeometry();

    TRTFTabelleData& table_;
    TMMWindowBase& view_;
};
