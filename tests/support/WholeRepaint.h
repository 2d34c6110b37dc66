#pragma once
// Whether the screen shows of an editor what a paint of its whole view
// shows: after a key the view updates only what the text painted, moved
// or uncovered, and must still show the same pixels.

#include "richtext/editor/widgets/RtCustomRtfEdit.h"
#include "richtext/editor/widgets/RtFrameObjectWindow.h"
#include "platform/gdi/BitmapCanvas.h"
#include "richtext/layout/RtObjectEnv.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QBackingStore>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// What the screen shows of the editor's view: the window's picture as Qt last flushed it.
inline QImage ShownView(TRtCustomRtfEdit& edit) {
    QCoreApplication::processEvents();
    const QPoint at = edit.viewport()->mapTo(edit.window(), QPoint());
    const QSize size = edit.viewport()->size();
    return edit.screen()
        ->grabWindow(edit.window()->winId(), at.x(), at.y(), size.width(), size.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// Whether two pixels differ by more than the rounding of a letter's soft
// edge: the edges of selected letters over the selection's colour have
// come out up to 3 levels otherwise in a channel between the two paints,
// now and then, as the tests before had left Qt's glyph caches (never in a
// test run alone). A stale or twice-drawn picture differs far more.
inline bool PixelsDiffer(QRgb a, QRgb b) {
    constexpr int kEdgeRounding = 4;
    return std::abs(qRed(a) - qRed(b)) > kEdgeRounding || std::abs(qGreen(a) - qGreen(b)) > kEdgeRounding ||
           std::abs(qBlue(a) - qBlue(b)) > kEdgeRounding;
}

// Empty when the view's picture at `at` in `shown` is the same as `whole`,
// the places `leftOut` aside; else how many pixels differ and the rows they
// lie in.
inline std::string PixelDifference(const QImage& shown, QPoint at, const QImage& whole,
                                   const std::vector<QRect>& leftOut = {}) {
    if (!shown.rect().contains(QRect(at, whole.size()))) return "the pictures differ in size";
    int64_t differ = 0;
    int32_t first = -1;
    int32_t last = -1;
    const size_t rowBytes = size_t(whole.width()) * sizeof(QRgb);
    for (int32_t y = 0; y < whole.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(shown.constScanLine(at.y() + y)) + at.x();
        const auto* b = reinterpret_cast<const QRgb*>(whole.constScanLine(y));
        if (std::memcmp(a, b, rowBytes) == 0) continue;
        int32_t inRow = 0;
        for (int32_t x = 0; x < whole.width(); ++x) {
            if (!PixelsDiffer(a[x], b[x])) continue;
            inRow += std::none_of(leftOut.begin(), leftOut.end(), [&](const QRect& r) { return r.contains(x, y); });
        }
        if (inRow == 0) continue;
        differ += inRow;
        if (first < 0) first = y;
        last = y;
    }
    if (differ == 0) return {};
    std::ostringstream out;
    out << differ << " pixels differ, in rows " << first << " to " << last;
    return out.str();
}

inline std::string PixelDifference(const QImage& shown, const QImage& whole) {
    if (shown.size() != whole.size()) return "the pictures differ in size";
    return PixelDifference(shown, QPoint(), whole);
}

// The screen as shown at one time, with the caret's place then.
struct TShownScreen {
    QImage image;
    QRect caret;
};

inline QRect CaretPlace(TRtCustomRtfEdit& edit) {
    int32_t x = 0, y = 0, width = 0, height = 0;
    edit.Core().CaretRect(x, y, width, height);
    return {x, y, width, height};
}

inline TShownScreen ShownScreen(TRtCustomRtfEdit& edit) { return {ShownView(edit), CaretPlace(edit)}; }

// A paint of the whole view with the windows the editor shows over it, as
// the screen composes them: the sizing frame of a selected picture around
// the picture where the text now shows it. Each run of a line is painted
// with outputs of its own: the outputs the screen's runs share must give
// the same pixels.
inline QImage WholeView(TRtCustomRtfEdit& edit) {
    const bool perRun = std::exchange(edit.Text().OutputPerRun, true);
    QImage whole = edit.Grab();
    edit.Text().OutputPerRun = perRun;
    TRtObjectEnv& objects = edit.Objects();
    const int32_t border = objects.Frame().BorderWidth;
    for (QWidget* child : edit.viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isVisible()) continue;
        QPoint at = child->pos();
        if (TTextObj* selected = objects.SelectedReference(); selected && dynamic_cast<TRtFrameObjectWindow*>(child)) {
            const gdi::Rect picture = edit.Text().ObjectScreenRect(selected);
            at = {picture.left - border, picture.top - border};
        }
        child->render(&whole, at, QRegion(), QWidget::DrawChildren);
    }
    return whole;
}

// A screen shown earlier against a paint of the whole view as the text is
// laid out now, the caret's places then and now left out (it blinks on its
// own time). The view is painted whole afterwards.
inline std::string DifferenceFromAWholeRepaint(TRtCustomRtfEdit& edit, const TShownScreen& shown) {
    edit.Text().RepaintAll();
    const QImage whole = WholeView(edit);
    return PixelDifference(shown.image, QPoint(), whole, {shown.caret, CaretPlace(edit)});
}

// The picture the window shows, where it lies: the image of the window's
// backing store, which the offscreen platform of the tests keeps; null
// where the platform keeps none, or another format than a paint's.
inline const QImage* ShownPicture(QWidget& window) {
    QBackingStore* store = window.backingStore();
    QPaintDevice* device = store ? store->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image) return nullptr;
    const auto* image = static_cast<const QImage*>(device);
    const bool plain = image->format() == QImage::Format_RGB32 || image->format() == QImage::Format_ARGB32_Premultiplied;
    return plain && image->devicePixelRatio() == 1 ? image : nullptr;
}

// A whole paint of the view where the editor keeps it, read without a copy:
// its paint buffer, painted whole after RepaintAll, when nothing shows over
// it (no window in the view, no backdrop); null otherwise.
inline const QImage* WholePaintInPlace(TRtCustomRtfEdit& edit) {
    TRtEditorCore& core = edit.Core();
    if (core.Transparent()) return nullptr;
    for (QWidget* child : edit.viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isVisible()) return nullptr;
    }
    const QImage& buffer = core.PaintBuffer().bitmap().image();
    const QSize view = edit.viewport()->size();
    const bool fits = buffer.width() >= view.width() && buffer.height() >= view.height();
    return fits && buffer.format() == QImage::Format_RGB32 ? &buffer : nullptr;
}

// A colour no paint of the editor gives: a buffer filled with it before a
// paint shows it where the paint left a pixel as it was (showing whatever an
// earlier paint had left there).
constexpr QRgb kUnpaintedColour = 0xFF03FB07;

// The image's pixels set where they lie: a fill of the image would copy it
// first where its data is shared, and a paint would go on in the old data.
inline void FillInPlace(const QImage& image, QRgb colour) {
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32_Premultiplied) return;
    for (int32_t y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(const_cast<uchar*>(image.constScanLine(y)));
        std::fill(row, row + image.width(), colour);
    }
}

// A paint of an editor's whole view, each run with outputs of its own, into
// a buffer filled with kUnpaintedColour first.
inline QImage WholePaintRunByRun(TRtCustomRtfEdit& edit) {
    const bool perRun = std::exchange(edit.Text().OutputPerRun, true);
    FillInPlace(edit.Core().PaintBuffer().bitmap().image(), kUnpaintedColour);
    edit.Text().RepaintAll();
    const QImage& buffer = edit.Core().PaintBuffer().bitmap().image();
    edit.Text().OutputPerRun = perRun;
    return buffer.copy(QRect(QPoint(), edit.viewport()->size()));
}

// Empty when a paint of WholePaintRunByRun gave every pixel of the view;
// else how many it left and the first of them.
inline std::string UnpaintedPixels(const QImage& paint) {
    int64_t left = 0;
    QPoint first;
    for (int32_t y = 0; y < paint.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(paint.constScanLine(y));
        for (int32_t x = 0; x < paint.width(); ++x) {
            if (row[x] != kUnpaintedColour) continue;
            if (left++ == 0) first = {x, y};
        }
    }
    if (left == 0) return {};
    std::ostringstream out;
    out << left << " pixels of the view left unpainted, the first at " << first.x() << ", " << first.y();
    return out.str();
}

// The screen against a paint of the whole view of the same layout, compared
// where the window and the editor keep their pictures (copies of them where
// they cannot be read so).
inline std::string DifferenceFromAWholeRepaint(TRtCustomRtfEdit& edit) {
    QCoreApplication::processEvents();
    const QImage* shown = ShownPicture(*edit.window());
    if (!shown) return DifferenceFromAWholeRepaint(edit, ShownScreen(edit));
    const QRect caret = CaretPlace(edit);
    const QPoint at = edit.viewport()->mapTo(edit.window(), QPoint());
    const bool perRun = std::exchange(edit.Text().OutputPerRun, true);  // as WholeView paints
    // A pixel the whole paint leaves keeps a colour the screen never shows.
    FillInPlace(edit.Core().PaintBuffer().bitmap().image(), kUnpaintedColour);
    edit.Text().RepaintAll();
    const QImage* buffer = WholePaintInPlace(edit);
    edit.Text().OutputPerRun = perRun;
    if (buffer) {
        const QSize view = edit.viewport()->size();
        const QImage whole(buffer->constBits(), view.width(), view.height(), buffer->bytesPerLine(), buffer->format());
        return PixelDifference(*shown, at, whole, {caret, CaretPlace(edit)});
    }
    return PixelDifference(*shown, at, WholeView(edit), {caret, CaretPlace(edit)});
}
