/*
 * Turns outlines into row tables, then paints all of them in one sweep down the rows. Add runs
 * once per polygon, in painting order, before Paint: it merges equal edges, shares them between
 * polygons through known_ and cuts the polygon's rows into stretches. Paint picks a width and
 * hands the data, unchanged, to the copy of PaintBandsIn compiled for it. There the edges'
 * crossings step from row to row while RowPolygons names the polygons to fill, so later polygons
 * overwrite earlier ones.
 */
#include "platform/gdi/PolygonBands.h"

#include "platform/gdi/Region.h"
#include "platform/gdi/ScanConverter.h"

#include <algorithm>
#include <numeric>

namespace gdi {

PolygonBands::PolygonBands(PolyFillMode mode, const QRect& window) : data_{mode, window, {}, {}, {}, {}} {}

void PolygonBands::Add(const std::vector<std::vector<QPoint>>& outlines) {
    Polygon polygon{0, 0, static_cast<int32_t>(data_.stretches.size())};
    const QRect& window = data_.window;
    const int32_t top = window.top(), bottom = window.top() + window.height();
    ScanConverter scan(data_.mode);
    for (const std::vector<QPoint>& o : outlines) scan.AddPolygon(o);
    // The edges of the window's rows, equal ones as one with their windings
    // summed, none whose windings cancel: as the scan converter takes them.
    std::vector<ScanConverter::Edge> own;
    for (const ScanConverter::Edge& e : scan.Edges()) {
        if (!window.isEmpty() && e.endRow > top && e.firstRow < bottom) own.push_back(e);
    }
    auto ends = [](const ScanConverter::Edge& e) { return std::array<int64_t, 4>{e.x0, e.y0, e.x1, e.y1}; };
    std::sort(own.begin(), own.end(), [&](const auto& a, const auto& b) { return ends(a) < ends(b); });
    struct Crossing {
        int32_t edge, winding, startRow, endRow;
    };
    std::vector<Crossing> edges;
    for (size_t i = 0; i < own.size();) {
        const ScanConverter::Edge& e = own[i];
        int32_t winding = 0;
        // Windings 1 and -1 on equal edges sum to 0 and the edge vanishes; 1 and 1 become one
        // crossing of winding 2. The sort above has put equal edges side by side.
        for (; i < own.size() && ends(own[i]) == ends(e); ++i) winding += own[i].winding;
        if (winding == 0) continue;
        // Polygons that meet along an edge get the same index here, so it is walked only once. The
        // winding stays in the polygon's own list, as it may differ between them.
        const auto [at, added] = known_.try_emplace(ends(e), static_cast<int32_t>(data_.edges.size()));
        const int32_t startRow = std::max(e.firstRow, top), endRow = std::min(e.endRow, bottom);
        if (added) data_.edges.push_back({e.x0, e.y0, e.x1, e.y1, startRow, endRow});
        edges.push_back({at->second, winding, startRow, endRow});
    }
    // The polygon's rows cut where an edge starts or ends: between two cuts
    // the same edges cross every row.
    std::vector<int32_t> cuts;
    for (const Crossing& c : edges) {
        cuts.push_back(c.startRow);
        cuts.push_back(c.endRow);
    }
    std::sort(cuts.begin(), cuts.end());
    // Edges with start and end rows 0 to 10, 0 to 4 and 4 to 10 give the cuts 0, 4, 10, and so two
    // stretches, ending at 4 and 10.
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    // With -1 any winding but 0 is inside, with 1 only an odd one: a winding of 2 is inside under
    // Winding and outside otherwise.
    const int32_t insideMask = data_.mode == PolyFillMode::Winding ? -1 : 1;
    std::vector<const Crossing*> crossing;
    for (size_t k = 0; k + 1 < cuts.size(); ++k) {
        crossing.clear();
        for (const Crossing& c : edges) {
            if (c.startRow <= cuts[k] && cuts[k] < c.endRow) crossing.push_back(&c);
        }
        Stretch s{cuts[k + 1], Stretch::Empty, 0, 0};
        if (crossing.size() == 2) {
            // The windings of a row's crossings add up to nothing: the span
            // runs from the one to the other when the first one's winding
            // makes the inside.
            if ((crossing[0]->winding & insideMask) != 0) s = {cuts[k + 1], Stretch::Pair, crossing[0]->edge, crossing[1]->edge};
        } else if (!crossing.empty()) {
            s = {cuts[k + 1], Stretch::General, static_cast<int32_t>(data_.general.size()),
                 static_cast<int32_t>(crossing.size())};
            for (const Crossing* c : crossing) data_.general.push_back({c->edge, c->winding});
        }
        data_.stretches.push_back(s);
    }
    if (cuts.size() > 1) {
        polygon.top = cuts.front();
        polygon.bottom = cuts.back();
    }
    // Added even when it has no rows, since a polygon's index is also the index of its colour.
    data_.polygons.push_back(polygon);
}

namespace {

// The crossings of the edges that have come into the rows, one array per
// part of EdgeCrossing, so that they step down a row several at a time.
struct Crossings {
    // Slot i of the five arrays is one edge's state: p is the column the painter reads, r the
    // remainder that decides when p moves one further; den, q and m stay fixed after Set.
    std::vector<int64_t> p, r, den, q, m;

    explicit Crossings(size_t n) : p(n), r(n), den(n), q(n), m(n) {}
    void Set(size_t i, const EdgeCrossing& c) {
        p[i] = c.p;
        r[i] = c.r;
        den[i] = c.den;
        q[i] = c.q;
        m[i] = c.m;
    }
};

// EdgeCrossing::Step on the crossings from..to-1, Lanes / 2 at a time.
template <int Lanes>
GDI_LANES_INLINE void StepCrossings(Crossings& c, size_t from, size_t to) {
    int64_t *p = c.p.data(), *r = c.r.data();
    const int64_t *den = c.den.data(), *q = c.q.data(), *m = c.m.data();
    size_t i = from;
    if constexpr (Lanes >= 4) {
        using Wide = typename LaneVectors<Lanes>::Wide;
        constexpr size_t kWide = sizeof(Wide) / sizeof(int64_t);
        for (; i + kWide <= to; i += kWide) {
            Wide vp, vr, vden, vq, vm;
            std::memcpy(&vp, p + i, sizeof vp);
            std::memcpy(&vr, r + i, sizeof vr);
            std::memcpy(&vden, den + i, sizeof vden);
            std::memcpy(&vq, q + i, sizeof vq);
            std::memcpy(&vm, m + i, sizeof vm);
            vp += vq;
            vr -= vm;
            const Wide negative = vr < Wide{};  // all ones where r < 0
            // A true comparison is -1 in its lane, so subtracting it adds 1 to p, and as a mask it
            // lets den through only there: the scalar loop's branch without a jump.
            vp -= negative;
            vr += vden & negative;
            std::memcpy(p + i, &vp, sizeof vp);
            std::memcpy(r + i, &vr, sizeof vr);
        }
    }
    // With p 5, r 1, den 4, q 2 and m 3, a step first gives p 7 and r -2; the negative r is
    // carried, leaving p 8 and r 2.
    for (; i < to; ++i) {
        p[i] += q[i];
        r[i] -= m[i];
        if (r[i] < 0) {
            ++p[i];
            r[i] += den[i];
        }
    }
}

using Data = PolygonBands::Data;

// The polygons that have rows in the current one, in their order.
class RowPolygons {
public:
    explicit RowPolygons(const std::vector<PolygonBands::Polygon>& polygons) : polygons_(polygons) {
        for (size_t i = 0; i < polygons.size(); ++i) {
            if (polygons[i].top < polygons[i].bottom) byTop_.push_back(static_cast<int32_t>(i));
        }
        std::stable_sort(byTop_.begin(), byTop_.end(), [&](int32_t a, int32_t b) { return At(a).top < At(b).top; });
    }
    bool Empty() const { return byTop_.empty(); }
    int32_t Top() const { return At(byTop_.front()).top; }
    int32_t Bottom() const {
        int32_t bottom = INT32_MIN;
        for (const int32_t i : byTop_) bottom = std::max(bottom, At(i).bottom);
        return bottom;
    }
    // Those of row y (rows asked for from top to bottom, not all of them).
    const std::vector<int32_t>& Row(int32_t y) {
        // firstEnd_ is the smallest bottom among the polygons in row_, so rows above it need no
        // search for ended ones.
        if (y >= firstEnd_) {
            std::erase_if(row_, [&](int32_t i) { return At(i).bottom <= y; });
            firstEnd_ = INT32_MAX;
            for (const int32_t i : row_) firstEnd_ = std::min(firstEnd_, At(i).bottom);
        }
        for (; next_ < byTop_.size() && At(byTop_[next_]).top <= y; ++next_) {
            const int32_t i = byTop_[next_];
            if (At(i).bottom <= y) continue;  // passed in rows not asked for
            // Kept by index, not by arrival, as that is the painting order: if polygon 5 starts at
            // row 0 and polygon 2 at row 3, row 3 still paints 2 first.
            row_.insert(std::lower_bound(row_.begin(), row_.end(), i), i);
            firstEnd_ = std::min(firstEnd_, At(i).bottom);
        }
        return row_;
    }

private:
    const PolygonBands::Polygon& At(int32_t i) const { return polygons_[static_cast<size_t>(i)]; }
    const std::vector<PolygonBands::Polygon>& polygons_;
    std::vector<int32_t> byTop_, row_;
    size_t next_ = 0;
    int32_t firstEnd_ = INT32_MAX;
};

template <int Lanes>
GDI_LANES_INLINE void PaintBandsIn(const Data& d, const PixelRows& target, std::span<const uint32_t> colors) {
    // A copy the stores into the pixels cannot change.
    const PixelRows out = target;
    RowPolygons polygons(d.polygons);
    if (polygons.Empty()) return;
    const int32_t top = polygons.Top(), bottom = polygons.Bottom();
    // The edges in the order they come into the rows; slot[edge] is where
    // each one's crossing is kept.
    const size_t edgeCount = d.edges.size();
    std::vector<int32_t> order(edgeCount), slot(edgeCount);
    std::iota(order.begin(), order.end(), 0);
    auto edgeAt = [&](size_t i) -> const PolygonBands::Edge& { return d.edges[static_cast<size_t>(order[i])]; };
    std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
        return d.edges[static_cast<size_t>(a)].startRow < d.edges[static_cast<size_t>(b)].startRow;
    });
    // The inverse of order: with order 2, 0, 1, edge 2 gets slot 0, edge 0 slot 1 and edge 1 slot
    // 2.
    for (size_t i = 0; i < edgeCount; ++i) slot[static_cast<size_t>(order[i])] = static_cast<int32_t>(i);
    Crossings crossings(edgeCount);
    // The stretches and the general rows' edges by the slots of their
    // edges; each polygon's current stretch kept beside the others'.
    std::vector<PolygonBands::Stretch> stretches = d.stretches;
    for (PolygonBands::Stretch& s : stretches) {
        // Only a Pair holds edge indices in a and b; a General stretch holds a position and a
        // count, which must not be renumbered.
        if (s.kind != PolygonBands::Stretch::Pair) continue;
        s.a = slot[static_cast<size_t>(s.a)];
        s.b = slot[static_cast<size_t>(s.b)];
    }
    std::vector<std::pair<int32_t, int32_t>> general = d.general;
    for (auto& [edge, winding] : general) edge = slot[static_cast<size_t>(edge)];
    std::vector<int32_t> at(d.polygons.size());
    std::vector<PolygonBands::Stretch> current(d.polygons.size());
    for (size_t i = 0; i < d.polygons.size(); ++i) {
        at[i] = d.polygons[i].firstStretch;
        if (d.polygons[i].top < d.polygons[i].bottom) current[i] = stretches[static_cast<size_t>(at[i])];
    }
    const int32_t insideMask = d.mode == PolyFillMode::Winding ? -1 : 1;
    const int64_t left = d.window.left(), right = int64_t{d.window.left()} + d.window.width();
    std::vector<std::pair<int64_t, int32_t>> sorted;
    SpanList spans;
    // Slots below started have their crossings set; those below live belong to edges that have
    // ended. Only the range between is stepped, which is why the slots follow startRow.
    size_t started = 0, live = 0;
    for (int32_t y = top; y < bottom; ++y) {
        for (; started < edgeCount && edgeAt(started).startRow <= y; ++started) {
            const PolygonBands::Edge& e = edgeAt(started);
            // Row y is the edge's startRow here, as y visits every row from the top. It may be the
            // window's first row, partway down the edge.
            crossings.Set(started, CrossingOfRow(e.x0, e.y0, e.x1, e.y1, y));
        }
        const std::span<const Span> clip = out.clip ? out.clip->At(y) : std::span<const Span>();
        // A row that is not painted skips only the filling: the crossings must still step below,
        // because the next row's positions are built from this one's.
        if (out.HasRow(y) && (!out.clip || !clip.empty())) {
            uint32_t* row = out.Row(y);
            const int64_t* p = crossings.p.data();
            for (const int32_t polygon : polygons.Row(y)) {
                const size_t i = static_cast<size_t>(polygon);
                // A reference, so that moving on to a later stretch lasts into the following rows.
                // Several may be passed at once after unpainted rows; the last one ends at the
                // polygon's bottom, which y has not reached.
                PolygonBands::Stretch& s = current[i];
                while (y >= s.endRow) s = stretches[static_cast<size_t>(++at[i])];
                if (s.kind == PolygonBands::Stretch::Pair) {
                    const int64_t a = p[s.a], b = p[s.b];
                    PaintPixelRun<Lanes>(out, row, clip, std::min(a, b), std::max(a, b), colors[i]);
                } else if (s.kind == PolygonBands::Stretch::General) {
                    sorted.clear();
                    for (int32_t k = s.a; k < s.a + s.b; ++k) {
                        const auto [edge, winding] = general[static_cast<size_t>(k)];
                        sorted.push_back({p[edge], winding});
                    }
                    // The edges in general are ordered by their end points, not by column, and
                    // their crossings can change places from row to row, so each row sorts afresh.
                    std::sort(sorted.begin(), sorted.end());
                    spans.clear();
                    AppendWindingSpans(
                        sorted.size(), [&](size_t k) { return sorted[k].first; },
                        [&](size_t k) { return sorted[k].second; }, insideMask, left, right, spans);
                    for (const Span& span : spans) PaintPixelRun<Lanes>(out, row, clip, span.left, span.right, colors[i]);
                }
            }
        }
        // An edge that has ended is left behind once all before it have.
        while (live < started && edgeAt(live).endRow <= y + 1) ++live;
        // An ended edge waiting behind a longer one is stepped too; its value is no longer read,
        // as stretches name only edges that cross their rows.
        StepCrossings<Lanes>(crossings, live, started);
    }
}

void PaintBands1(const Data& d, const PixelRows& out, std::span<const uint32_t> colors) {
    PaintBandsIn<1>(d, out, colors);
}
void PaintBands4(const Data& d, const PixelRows& out, std::span<const uint32_t> colors) {
    PaintBandsIn<4>(d, out, colors);
}
#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2"))) void PaintBands8(const Data& d, const PixelRows& out, std::span<const uint32_t> colors) {
    PaintBandsIn<8>(d, out, colors);
}
__attribute__((target("avx512f"))) void PaintBands16(const Data& d, const PixelRows& out,
                                                     std::span<const uint32_t> colors) {
    PaintBandsIn<16>(d, out, colors);
}
#endif

}  // namespace

int32_t PolygonBands::Paint(const PixelRows& out, std::span<const uint32_t> colors, int32_t lanes) const {
    // Each polygon reads the colour at its own index, so a list shorter than the polygons paints
    // nothing, while extra colours are ignored.
    if (colors.size() < data_.polygons.size()) return 0;
    // The copies for 8 and 16 lanes hold instructions that not every processor has, so the switch
    // must go by this width and not by the one asked for.
    const int32_t width = ChosenPixelLanes(lanes);
    switch (width) {
#if defined(__x86_64__) || defined(__i386__)
    case 16: PaintBands16(data_, out, colors); break;
    case 8: PaintBands8(data_, out, colors); break;
#endif
    case 4: PaintBands4(data_, out, colors); break;
    default: PaintBands1(data_, out, colors); break;
    }
    return width;
}

}  // namespace gdi
