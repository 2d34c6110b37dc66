#pragma once
// TRtOPictureObject: a picture kept as the bytes of its file (PNG, JPEG, a
// DIB as BMP, EMF, WMF), so that a picture read from RTF is written back
// unchanged; PNG, JPEG and DIB pictures are painted, metafiles through the
// player the program installs. FileExt names the kind (".PNG", ".JPG", ...). Its size is taken
// from a PNG, JPEG or DIB header at 96 pixels per inch; other kinds keep the
// base's size unless the text gives one.

#include "platform/imaging/Dib.h"
#include "richtext/model/RtOImageObject.h"

#include <cstdint>
#include <vector>

// Plays WMF or EMF data (a WMF with or without its placeable header)
// stretched into the target rectangle of the canvas. The engine has no
// metafile player of its own: the program installs one at start-up.
using TRtMetafilePlayer = void (*)(gdi::Canvas& canvas, const gdi::Rect& target, const std::vector<uint8_t>& data,
                                   bool enhanced);
extern TRtMetafilePlayer RtMetafilePlayer;

class TRtOPictureObject : public TRtOImageObject {
public:
    // Pictures are taken up to this size; larger data is refused.
    static constexpr int64_t kMaxPictureBytes = int64_t(64) << 20;

    std::string ClassName() const override { return "TRtOPictureObject"; }
    const std::vector<uint8_t>& Bytes() const { return bytes_; }
    // The rest of the stream; its kind from DataType when FileExt is not set.
    void LoadData(TStream& stream) override;
    void SaveData(TStream& stream) override;
    std::string GetDataType() const override;
    int32_t GetContentWidth() override;
    int32_t GetContentHeight() override;
    // PNG, JPEG and DIB pictures fill the object's rectangle, metafiles too
    // when a player is installed; data that does not decode draws nothing.
    void Paint() override;

private:
    std::vector<uint8_t> bytes_;
    imaging::DibHandle decoded_;  // decoded on the first paint
    bool decodeTried_ = false;
    // Width and height in pixels from the data's header; false when unknown.
    bool PixelSize(int32_t& width, int32_t& height) const;
};
