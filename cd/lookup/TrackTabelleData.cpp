/*
 * Holds a track list as two parallel string vectors, streams it and draws it as a table. AddTrack,
 * Clear and CopyFrom treat the vectors as a pair, so one index names the same track in both, and
 * saving and drawing rely on that. DrawTable works in three steps: it measures the columns, writes
 * the texts row by row, then rules the grid. It computes in plain unturned coordinates and leaves
 * the turning to a small plotter.
 */
#include "cd/lookup/TrackTabelleData.h"

#include "foundation/Codepage1252.h"
#include "foundation/Exceptions.h"
#include "foundation/MMFontHelper.h"
#include "foundation/Matrix.h"
#include "foundation/ScaleCanvas.h"
#include "foundation/StreamHelp.h"

#include <algorithm>

namespace {

// A track takes at least its two string lengths in a stream.
constexpr int64_t kSmallestTrackBytes = 8;

// Turns points about the table's centre on their way to the canvas. For a text this turns just the
// anchor point; the letters themselves follow the font angle that DrawTable sets. It keeps a
// reference, so the canvas must outlive it.
class TurnedPlotter {
public:
    TurnedPlotter(TScaleCanvas& canvas, float cx, float cy, float angle) : canvas_(canvas) {
        MatrixIdentity(m_);
        // The centre moves to the origin, the turn happens there, and the centre moves back;
        // without the two shifts the table would swing about the canvas origin.
        MatrixTranslate(m_, -cx, -cy);
        MatrixRotate(m_, angle);
        MatrixTranslate(m_, cx, cy);
    }
    void Text(const std::string& text, float x, float y) { Text(MarkedAnsiToWide(text), x, y); }
    void Text(std::u16string_view text, float x, float y) {
        float X, Y;
        MatrixTransformPoint(m_, x, y, X, Y);
        canvas_.TextOut(text, X, Y);
    }
    void Line(float x1, float y1, float x2, float y2) {
        float X, Y;
        MatrixTransformPoint(m_, x1, y1, X, Y);
        canvas_.MoveTo(X, Y);
        MatrixTransformPoint(m_, x2, y2, X, Y);
        canvas_.LineTo(X, Y);
    }

private:
    TScaleCanvas& canvas_;
    TMatrix3 m_;
};

}  // namespace

void TZRTrackTabelleData::Clear() {
    titles_.clear();
    durations_.clear();
    showNumbers_ = true;
    showDurations_ = true;
}

void TZRTrackTabelleData::AddTrack(const std::string& title, const std::string& duration) {
    titles_.push_back(title);
    durations_.push_back(duration);
}

void TZRTrackTabelleData::CopyFrom(const TZRTrackTabelleData& source) {
    // Copying onto itself has to stop here, because Clear would empty the source before it is
    // read.
    if (&source == this) return;
    Clear();
    titles_ = source.titles_;
    durations_ = source.durations_;
    showNumbers_ = source.showNumbers_;
    showDurations_ = source.showDurations_;
}

void TZRTrackTabelleData::SaveToStream(TStream& stream) const {
    StreamWriteByte(stream, showNumbers_ ? 1 : 0);
    StreamWriteByte(stream, showDurations_ ? 1 : 0);
    StreamWriteInt(stream, Count());
    for (size_t i = 0; i < titles_.size(); ++i) {
        StreamWriteString(stream, titles_[i]);
        StreamWriteString(stream, durations_[i]);
    }
}

void TZRTrackTabelleData::LoadFromStream(TStream& stream) {
    Clear();
    showNumbers_ = StreamReadByte(stream) != 0;
    showDurations_ = StreamReadByte(stream) != 0;
    const int32_t count = StreamReadInt(stream);
    // A negative count would become a huge size in the reserve calls below.
    if (count < 0) throw EReadError("Stream read error");
    // Checks the count against the bytes really there before memory is reserved: 1000 tracks need
    // at least 8000 bytes.
    stream.RequireAvailable(int64_t{count} * kSmallestTrackBytes);
    titles_.reserve(static_cast<size_t>(count));
    durations_.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        // Two separate statements fix the reading order; as arguments of one call the two reads
        // could run in either order.
        std::string title = StreamReadString(stream);
        std::string duration = StreamReadString(stream);
        AddTrack(title, duration);
    }
}

void TZRTrackTabelleData::DrawTable(TScaleCanvas& canvas, float cx, float cy, float w, float h, float angle) const {
    const float L = cx - w / 2, R = cx + w / 2, T = cy - h / 2, B = cy + h / 2;
    const TMMFontHelper& helper = MMFontHelper();
    const TFont& font = canvas.Font();
    const int32_t n = Count();

    float numW = 0, durW = 0;
    // Each number is measured, since digits may differ in width and the last number need not be
    // the widest.
    if (showNumbers_)
        for (int32_t i = 1; i <= n; ++i) numW = std::max(numW, helper.TextWidthMM(font, std::to_string(i)));
    if (showDurations_)
        for (const std::string& d : durations_) durW = std::max(durW, helper.TextWidthMM(font, MarkedAnsiToWide(d)));
    const float sp = helper.TextWidthMM(font, " ");
    // Room for one space on either side of the text.
    if (numW > 0) numW += 2 * sp;
    if (durW > 0) durW += 2 * sp;
    // Columns that leave the title no room are dropped together. With w 60, numW 10 and durW 55
    // both become 0 and the title gets all 60.
    if (numW + durW > w) numW = durW = 0;
    const float titleW = w - numW - durW;

    const float rowH = n >= 1 ? h / static_cast<float>(n) : h;
    const float textH = helper.TextHeightMM(font, "\xDCy");
    TurnedPlotter plot(canvas, cx, cy, angle);

    if (h > textH) {
        canvas.SetFontAngle(angle);
        canvas.Brush().style = gdi::BrushStyle::Null;
        for (int32_t i = 0; i < n; ++i) {
            // Centres the text in its row: with T 20, rowH 10 and textH 4, row 2 starts at 40 and
            // its text at 43.
            const float y = T + static_cast<float>(i) * rowH + (rowH - textH) / 2;
            if (showNumbers_ && numW > 0) {
                const std::string number = std::to_string(i + 1);
                // Right-aligned, ending one space before the column's border.
                plot.Text(number, L + numW - canvas.TextWidthMM(number) - sp, y);
            }
            plot.Text(helper.ShortenText(font, MarkedAnsiToWide(GetTitle(i)), titleW - sp), L + numW + sp, y);
            if (showDurations_ && durW > 0) {
                const std::u16string duration = MarkedAnsiToWide(GetDuration(i));
                plot.Text(duration, R - canvas.TextWidthMM(duration) - sp, y);
            }
        }
        canvas.SetFontAngle(0);
    }

    plot.Line(L, T, L, B);
    // With dropped columns the two inner lines fall on the left and right edges, so no special
    // case is needed.
    plot.Line(L + numW, T, L + numW, B);
    plot.Line(L + numW + titleW, T, L + numW + titleW, B);
    plot.Line(R, T, R, B);
    for (int32_t i = 0; i < n; ++i) {
        const float y = T + static_cast<float>(i) * rowH;
        plot.Line(L, y, R, y);
    }
    // Row lines start at each row's top, so an empty table gets its top edge from here.
    plot.Line(L, T, R, T);
    plot.Line(L, B, R, B);
}
