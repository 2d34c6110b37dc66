#pragma once
// A box figure with a font of its own (track lists, directory listings): the
// font setters repaint the figure, and the font is written as tagged values
// in the record and as plain values in the snapshot.

#include "figures/Rechteck.h"
#include "foundation/Font.h"

class TFontBoxFigure : public TRechteck {
public:
    // "Arial" in black at the size.
    TFontBoxFigure(TChildBase* owner, int32_t fontPoints);

    bool SetFontName(const std::string& name) override;
    bool SetFontSize(int32_t points) override;
    bool SetFontStyle(TFontStyles style, int32_t part) override;
    bool SetFontColor(gdi::Color color) override;  // -1 leaves the colour
    bool GetFont(TFont& font) const override;

    // Box, font, then the figure's own data (ListData hooks); a damaged
    // data block refuses the record.
    void WriteData(TEtikettFiler& filer) override;
    void ReadData(TEtikettFiler& filer) override;
    void SaveToStream(TStream& stream) const override;
    void LoadFromStream(TStream& stream) override;

    TFont Font;

protected:
    virtual void SaveListData(TStream&) const {}
    virtual void LoadListData(TStream&) {}  // throws EReadError when damaged

    // Name, size, colour and the four style flags.
    void WriteFontRecord(TEtikettFiler& filer) const;
    void ReadFontRecord(TEtikettFiler& filer);
    void SaveFontToStream(TStream& stream) const;
    void LoadFontFromStream(TStream& stream);

private:
    bool FontChanged();
};
