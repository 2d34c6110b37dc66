#pragma once
// TRtFont: the font description behind an editor's default font: name,
// size in points, the style set (afs... bits), a text colour and a
// background colour that counts only while UseBKColor is set. Colours are
// 0x00BBGGRR values; kRtColorNone stands for "no colour".

#include "richtext/model/EngineSettings.h"

#include <QtGui/QFont>

#include <cstdint>
#include <string>

constexpr uint32_t kRtColorNone = 0x1FFFFFFF;

class TRtFont {
public:
    std::string Name = "Arial";
    // Points: a new text's, so that a text emptied types as a new one does.
    int32_t Size = RtEngine().DefaultFontSize;
    uint32_t Style = 0;
    uint32_t Color = kRtColorNone;
    bool UseBKColor = false;
    uint32_t BKColor() const { return UseBKColor ? bkColor_ : kRtColorNone; }
    void SetBKColor(uint32_t color) { bkColor_ = color; }

    void Assign(const TRtFont& source) { source.AssignTo(*this); }
    // The toolkit font: name, size and the four styles; no background colour.
    void Assign(const QFont& source, uint32_t color);
    // Copies style, size, name and both colours (UseBKColor stays).
    void AssignTo(TRtFont& dest) const;
    void AssignTo(QFont& dest) const;

private:
    uint32_t bkColor_ = kRtColorNone;
};
