// A piece keeps one attribute index for its characters (and one more for
// its end entry) while they share it, instead of an entry per place. Random
// operations on pieces against a plain array of entries: the characters'
// entries and the end entry always read as the array has them.
#include "richtext/model/Line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

// A piece and the entries it should hold, kept as an array the plain way.
struct TPair {
    // Both sides are driven with the same calls. Only entries 0 to Length() have to agree;
    // whatever lies beyond them in the array is spare room.
    TLine piece;
    std::vector<uint32_t> entries;

    explicit TPair(uint32_t capacity, uint32_t format) {
        piece.Allocate(capacity, true, format);
        // The array is sized by the capacity the piece reports, not by the one asked for, so an
        // index valid in the piece is valid here too.
        entries.assign(piece.Capacity(), format);
    }
    void Grow(uint32_t capacity) {
        // The end entry sits at index Length(), just behind the last character. Its value fills
        // the new places and also the old spare ones, so no stale entry from an earlier erase is
        // left behind it.
        const uint32_t length = piece.Length();
        piece.Reallocate(capacity, true);
        // Places past the end entry take its value.
        entries.resize(piece.Capacity(), entries[length]);
        std::fill(entries.begin() + length + 1, entries.end(), entries[length]);
    }
};

// Gives an empty string when all entries agree, otherwise a text about the first that does not.
// The loop includes i == Length(), so the end entry is compared as well, and an empty piece still
// has one entry to check.
std::string Difference(const TPair& p) {
    for (uint32_t i = 0; i <= p.piece.Length(); ++i) {
        if (p.piece.FormatAt(i) != p.entries[i]) {
            return "entry " + std::to_string(i) + " of " + std::to_string(p.piece.Length()) + ": " +
                   std::to_string(p.piece.FormatAt(i)) + " against " + std::to_string(p.entries[i]);
        }
    }
    return {};
}

}  // namespace

TEST(PieceEntries, ReadAsAnArrayOfEntriesReadsAfterEveryOperation) {
    // Each seed replays the same 60 steps, so the seed and step in a failure message are enough to
    // repeat it.
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        std::mt19937 random(seed);
        // Gives 0 to n - 1. For n == 0 it gives 0 without drawing, which avoids a division by
        // zero.
        const auto pick = [&](uint32_t n) { return n == 0 ? 0u : uint32_t(random() % n); };
        // The two pieces start with different formats, so an entry taken from the wrong piece
        // shows up at once.
        TPair a(16, 1);
        TPair b(16, 2);
        for (int step = 0; step < 60; ++step) {
            TPair& p = pick(2) ? a : b;
            TPair& other = &p == &a ? b : a;
            const uint32_t length = p.piece.Length();
            // With only the formats 1 to 3, a set often repeats the value already there, so pieces
            // keep passing between shared and differing entries.
            const uint32_t format = 1 + pick(3);
            std::string what;
            switch (pick(9)) {
            case 0:
                what = "all characters";
                // The range is half open: it covers the characters but leaves the end entry at its
                // old value.
                p.piece.SetFormats(0, length, format);
                std::fill_n(p.entries.begin(), length, format);
                break;
            case 1: {
                const uint32_t from = pick(length + 1);
                // The range may be empty and never reaches the end entry. With length 5 and from
                // 3, pick(3) gives 0 to 2, so `to` is 3 to 5.
                const uint32_t to = from + pick(length + 1 - from);
                what = "entries " + std::to_string(from) + " to " + std::to_string(to);
                p.piece.SetFormats(from, to, format);
                std::fill(p.entries.begin() + from, p.entries.begin() + to, format);
                break;
            }
            case 2: {
                // Here the place may be the length itself, which sets the end entry alone.
                const uint32_t at = pick(length + 1);
                what = "entry " + std::to_string(at);
                p.piece.SetFormatAt(at, format);
                p.entries[at] = format;
                break;
            }
            case 3:
                what = "fill";
                // Unlike the first case this also sets the end entry, so the whole array is
                // filled.
                p.piece.FillFormat(format);
                std::fill(p.entries.begin(), p.entries.end(), format);
                break;
            case 4: {
                // Characters typed in: a gap opened and its entries set.
                const uint32_t count = 1 + pick(4);
                // Without room the step changes nothing in the array, yet both pieces are still
                // compared below.
                if (!p.piece.EnsureRoom(count, 4)) break;
                p.entries.resize(p.piece.Capacity(), p.entries[length]);
                const uint32_t at = pick(length + 1);
                what = "typed " + std::to_string(count) + " at " + std::to_string(at);
                p.piece.OpenGap(at, count);
                // The end entry moves along with the characters behind the gap. With length 5, at
                // 2 and count 3, entries 2 to 5 go to 5 to 8. The ranges can overlap to the right,
                // so the copy has to run from the back.
                std::copy_backward(p.entries.begin() + at, p.entries.begin() + length + 1,
                                   p.entries.begin() + length + 1 + count);
                for (uint32_t k = 0; k < count; ++k) {
                    // Every place in the gap gets its entry before the comparison, so nothing is
                    // expected of what OpenGap itself leaves there.
                    p.piece.SetFormatAt(at + k, format);
                    p.entries[at + k] = format;
                }
                break;
            }
            case 5: {
                const uint32_t at = pick(length + 1);
                const uint32_t count = pick(length - at + 1);
                what = "erased " + std::to_string(count) + " at " + std::to_string(at);
                p.piece.Erase(at, count);
                // The rest closes up together with the end entry: with length 5, at 1 and count 2,
                // entries 3 to 5 go to 1 to 3. `length` is still the length before the erase.
                std::copy(p.entries.begin() + at + count, p.entries.begin() + length + 1, p.entries.begin() + at);
                break;
            }
            case 6: {
                // The tail of this piece moved behind the other's characters.
                const uint32_t offset = pick(length + 1);
                const uint32_t moved = length - offset;
                if (!other.piece.EnsureRoom(moved, 4)) break;
                other.entries.resize(other.piece.Capacity(), other.entries[other.piece.Length()]);
                // Taken before the move, which lengthens the other piece.
                const uint32_t at = other.piece.Length();
                what = "tail from " + std::to_string(offset);
                p.piece.MoveTailTo(offset, other.piece);
                // One more than the moved characters, because the end entry goes along and
                // replaces the other's: with length 6 and offset 4, entries 4, 5 and 6 are copied.
                // The array of this piece stays as it is, so its new end entry is the one that
                // stood at `offset`, formerly the first moved character's.
                const uint32_t copied = std::min(moved + 1, other.piece.Capacity() - at);
                std::copy_n(p.entries.begin() + offset, copied, other.entries.begin() + at);
                break;
            }
            case 7:
                what = "grown";
                p.Grow(p.piece.Capacity() + pick(20));
                break;
            default: {
                what = "copied";
                TLine copy;
                // Copying through a third piece that is gone after the step also checks that the
                // target does not depend on its source.
                copy.CopyFrom(p.piece);
                other.piece.CopyFrom(copy);
                // No format used here is 0, so a place wrongly read beyond the copied entries
                // would differ.
                other.entries.assign(other.piece.Capacity(), 0);
                std::copy_n(p.entries.begin(), length + 1, other.entries.begin());
                break;
            }
            }
            ASSERT_EQ(Difference(a), "") << "seed " << seed << ", step " << step << ": " << what;
            // Both pieces are checked after each step, so an operation on one that disturbs the
            // other is caught where it happens.
            ASSERT_EQ(Difference(b), "") << "seed " << seed << ", step " << step << ": " << what;
        }
    }
}
