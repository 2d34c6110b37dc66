/*
 * Works out which sides of a paragraph border show a line and reduces the sides' differing values
 * to a block value plus exceptions. Normalize passes line kind, width and spacing through one
 * template, which relies on Shows to leave hidden sides out.
 */
#include "richtext/model/Paragraph.h"

namespace {

constexpr uint16_t kSideBits[4] = {bfLeft, bfTop, bfRight, bfBottom};

// One of a side's values: its own where its mask bit says so, else the block's.
template <typename Value>
void NormalizeValue(const TBorderBlock& border, Value (&sides)[4], uint8_t& own, Value block,
                    Value (TBorderBlock::*of)(int) const, const auto& setBlock) {
    // When no side shows, the block's value stays and all the sides' own values are dropped.
    Value first = block;
    bool found = false;
    for (int side = 0; side < 4 && !found; ++side) {
        if (!border.Shows(side)) continue;
        first = (border.*of)(side);
        found = true;
    }
    Value values[4];
    // Read before setBlock, because a side without its own value falls back to the block's. With
    // width 5 and left alone at 10, the block becomes 10 and the other shown sides keep 5 as their
    // own.
    for (int side = 0; side < 4; ++side) values[side] = (border.*of)(side);
    setBlock(first);
    own = 0;
    for (int side = 0; side < 4; ++side) {
        sides[side] = 0;
        if (!border.Shows(side) || values[side] == first) continue;
        sides[side] = values[side];
        own |= uint8_t(1u << side);
    }
}

}  // namespace

bool TBorderBlock::Shows(int side) const {
    return (flags & bfOn) && (flags & (bfBox | bfBetween | kSideBits[side]));
}

void TBorderBlock::Normalize() {
    NormalizeValue<uint16_t>(*this, sideKinds, ownKinds, uint16_t(flags & bfLineKinds), &TBorderBlock::Kind,
                             [this](uint16_t kind) { flags = uint16_t((flags & ~bfLineKinds) | kind); });
    NormalizeValue<uint8_t>(*this, sideWidths, ownWidths, width, &TBorderBlock::Width,
                            [this](uint8_t value) { width = value; });
    NormalizeValue<uint8_t>(*this, sideSpacings, ownSpacings, spacing, &TBorderBlock::Spacing,
                            [this](uint8_t value) { spacing = value; });
}
