#pragma once
// The program's WMF and EMF players for pictures in rich text: the rich-text
// engine keeps metafiles as their bytes and plays them through the player
// installed here at start-up.

#include "platform/gdi/GdiTypes.h"

#include <cstdint>
#include <vector>

namespace gdi {
class Canvas;
}

// Makes PlayRichTextMetafile the engine's metafile player.
void InstallRichTextMetafilePlayer();

// Plays the data stretched into the target; a WMF without its placeable
// header gets one first. Data the players refuse draws nothing.
void PlayRichTextMetafile(gdi::Canvas& canvas, const gdi::Rect& target, const std::vector<uint8_t>& data,
                          bool enhanced);

