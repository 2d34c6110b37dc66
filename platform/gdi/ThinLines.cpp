/*
 * Turns a polyline into horizontal and vertical pixel runs for a sink, clipped to a window. Each
 * segment is first cut to the steps that fall inside the window along its major axis. Undashed
 * rows and columns then go to the sink directly, while other segments are walked pixel by pixel
 * and joined into runs. The dash state is shared by all segments, so the pattern continues round
 * corners, and clipped steps still have to be counted in it.
 */
#include "platform/gdi/ThinLines.h"

#include "platform/gdi/LineDDA.inl"

#include <algorithm>

namespace gdi {

DashWalk::DashWalk(const QList<qreal>& pattern) {
    // Each length is rounded to whole pixels and is at least 1, so the period of a non-empty
    // pattern is never zero and Advance can divide by it.
    for (const qreal d : pattern) lengths_.push_back(std::max(1, static_cast<int>(d + 0.5)));
    for (const int64_t l : lengths_) period_ += l;
    left_ = lengths_.empty() ? 0 : lengths_[0];
}

void DashWalk::Advance(int64_t pixels) {
    if (lengths_.empty()) return;
    // Whole periods leave the state unchanged. With lengths 3 and 1, advancing 5 from the start
    // leaves 1, so 2 pixels of the first dash remain.
    pixels %= period_;
    while (pixels > 0) {
        const int64_t step = std::min(pixels, left_);
        left_ -= step;
        pixels -= step;
        if (left_ == 0) {
            dash_ = (dash_ + 1) % lengths_.size();
            left_ = lengths_[dash_];
        }
    }
}

namespace {

// The steps of a line's walk whose position along the major axis lies in the
// window; the others are clipped away and need not be walked.
std::pair<int64_t, int64_t> StepsWithin(QPoint a, QPoint b, const QRect& window, int64_t length) {
    const bool xMajor = std::abs(int64_t{b.x()} - a.x()) >= std::abs(int64_t{b.y()} - a.y());
    const int64_t start = xMajor ? a.x() : a.y(), end = xMajor ? b.x() : b.y();
    const int64_t low = xMajor ? window.left() : window.top(), high = xMajor ? window.right() : window.bottom();
    const int64_t from = start < end ? low - start : start - high;
    const int64_t to = start < end ? high - start : start - low;
    const int64_t first = std::clamp<int64_t>(from, 0, length);
    return {first, std::clamp<int64_t>(to + 1, first, length)};
}

// Joins pixels that follow each other along a row or a column into one run.
class RunJoiner {
public:
    explicit RunJoiner(RunSink& sink) : sink_(sink) {}
    ~RunJoiner() { Flush(); }
    void Add(bool on, int32_t x, int32_t y) {
        if (open_ && on == on_) {
            // A single pixel can grow either way; from two pixels on, only one of these tests can
            // pass, which fixes the direction.
            if (bottom_ - top_ == 1 && y == top_ && (x == right_ || x == left_ - 1)) {
                (x == right_ ? right_ : left_) = x == right_ ? right_ + 1 : x;
                return;
            }
            if (right_ - left_ == 1 && x == left_ && (y == bottom_ || y == top_ - 1)) {
                (y == bottom_ ? bottom_ : top_) = y == bottom_ ? bottom_ + 1 : y;
                return;
            }
        }
        Flush();
        open_ = true;
        on_ = on;
        left_ = x;
        right_ = x + 1;
        top_ = y;
        bottom_ = y + 1;
    }
    void Flush() {
        if (!open_) return;
        if (bottom_ - top_ == 1) {
            sink_.Run(on_, top_, left_, right_);
        } else {
            sink_.Column(on_, left_, top_, bottom_);
        }
        open_ = false;
    }

private:
    RunSink& sink_;
    bool open_ = false, on_ = true;
    int32_t left_ = 0, right_ = 0, top_ = 0, bottom_ = 0;
};

}  // namespace

void WalkThinPolyline(std::span<const QPoint> points, const QList<qreal>& dashes, const QRect& window,
                      RunSink& sink) {
    DashWalk walk(dashes);
    RunJoiner runs(sink);
    const int32_t left = window.left(), right = window.right(), top = window.top(), bottom = window.bottom();
    // Still needed after StepsWithin, which does not clip the minor axis.
    auto shows = [&](int32_t x, int32_t y) { return x >= left && x <= right && y >= top && y <= bottom; };
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const QPoint a = points[i], b = points[i + 1];
        const int64_t length = LineDDALength(a.x(), a.y(), b.x(), b.y());
        const auto [first, last] = StepsWithin(a, b, window, length);
        if (dashes.isEmpty() && first < last && (a.x() == b.x() || a.y() == b.y())) {
            // Along a row or a column the steps are one run, within the
            // window along the line already.
            const bool row = a.y() == b.y();
            const int64_t start = row ? a.x() : a.y(), step = (row ? a.x() < b.x() : a.y() < b.y()) ? 1 : -1;
            // Backward steps are turned into an ascending half-open range: start 10 with steps 5
            // to 9 gives 2 to 6.
            const auto from = static_cast<int32_t>(step > 0 ? start + first : start - last + 1);
            const auto to = static_cast<int32_t>(step > 0 ? start + last : start - first + 1);
            // Keeps the sink's order: joined pixels of earlier segments go out before this run.
            runs.Flush();
            if (row && a.y() >= top && a.y() <= bottom) sink.Run(true, a.y(), from, to);
            if (!row && a.x() >= left && a.x() <= right) sink.Column(true, a.x(), from, to);
            continue;
        }
        if (dashes.isEmpty()) {
            LineDDASteps(a.x(), a.y(), b.x(), b.y(), first, last, [&](int32_t x, int32_t y) {
                if (shows(x, y)) runs.Add(true, x, y);
            });
            continue;
        }
        walk.Advance(first);
        LineDDASteps(a.x(), a.y(), b.x(), b.y(), first, last, [&](int32_t x, int32_t y) {
            if (shows(x, y)) runs.Add(walk.On(), x, y);
            // Counts hidden pixels too, or the pattern would shift.
            walk.Advance(1);
        });
        walk.Advance(length - last);
    }
}

}  // namespace gdi
