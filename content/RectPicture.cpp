#include "content/RectPicture.h"

#include "foundation/Matrix.h"
#include "foundation/Rounding.h"

#include <array>
#include <cmath>

namespace {

constexpr uint32_t kOpaqueAlphaAbove = 196;

}  // namespace

void TRectPicture::Draw(gdi::Canvas& canvas, int32_t cx, int32_t cy, int32_t w, int32_t h, float angle) const {
    if (parts_.empty() || w <= 0 || h <= 0 || box_ <= 0) return;
    const gdi::Pen savedPen = canvas.pen();
    const gdi::Brush savedBrush = canvas.brush();
    canvas.pen().style = gdi::PenStyle::Null;
    canvas.brush() = gdi::SolidBrush(canvas.brush().color);

    const double sx = double(w) / box_, sy = double(h) / box_;
    const double left = cx - w / 2.0, top = cy - h / 2.0;
    const bool upright = std::fmod(angle, 360.0f) == 0.0f;
    TMatrix3 m;
    MatrixIdentity(m);
    MatrixTranslate(m, float(-cx), float(-cy));
    MatrixRotate(m, angle);
    MatrixTranslate(m, float(cx), float(cy));

    for (const Part& part : parts_) {
        const double l = left + part.Left * sx, t = top + part.Top * sy;
        const double r = left + part.Right * sx, b = top + part.Bottom * sy;
        canvas.brush().color = part.Color;
        if (upright) {
            const gdi::Rect rect{int32_t(std::lround(l)), int32_t(std::lround(t)), int32_t(std::lround(r)),
                                 int32_t(std::lround(b))};
            if (!rect.IsEmpty()) canvas.FillRect(rect);
            continue;
        }
        std::array<gdi::Point, 4> corners;
        const std::array<std::array<double, 2>, 4> unturned{{{l, t}, {r, t}, {r, b}, {l, b}}};
        for (size_t i = 0; i < 4; ++i) {
            float X, Y;
            MatrixTransformPoint(m, float(unturned[i][0]), float(unturned[i][1]), X, Y);
            corners[i] = {Round(X), Round(Y)};
        }
        canvas.Polygon(corners);
    }
    canvas.pen() = savedPen;
    canvas.brush() = savedBrush;
}

TRectPicture RectPictureOfPixels(int32_t width, int32_t height, const std::vector<uint32_t>& argb) {
    TRectPicture picture(std::max(width, height));
    if (width <= 0 || height <= 0 || argb.size() < size_t(width) * size_t(height)) return picture;
    for (int32_t y = 0; y < height; ++y) {
        const uint32_t* row = argb.data() + size_t(y) * size_t(width);
        int32_t x = 0;
        while (x < width) {
            if ((row[x] >> 24) <= kOpaqueAlphaAbove) {
                ++x;
                continue;
            }
            const uint32_t rgb = row[x] & 0xFFFFFFu;
            int32_t end = x + 1;
            while (end < width && (row[end] >> 24) > kOpaqueAlphaAbove && (row[end] & 0xFFFFFFu) == rgb) ++end;
            const gdi::Color color = gdi::Rgb((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
            picture.Add(x, y, end, y + 1, color);
            x = end;
        }
    }
    return picture;
}
