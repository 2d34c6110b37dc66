#pragma once
// TRtOPictureObject: a picture kept as the bytes of its file (PNG, JPEG, a
// DIB as BMP, EMF, WMF), so that a picture read from RTF is written back
// unchanged. FileExt names the kind (".PNG", ".JPG", ...). Its size is taken
// from a PNG, JPEG or DIB header at 96 pixels per inch; other kinds keep the
// base's size unless the text gives one.

#include "richtext/model/RtOImageObject.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace gdi {
class Bitmap;
}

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
    // Draws the picture stretched into the rectangle it is given; a picture
    // that does not decode draws nothing.
    void Paint() override;

private:
    std::vector<uint8_t> bytes_;
    std::shared_ptr<const gdi::Bitmap> decoded_;  // decoded on first paint
    bool undecodable_ = false;
    // Width and height in pixels from the data's header; false when unknown.
    bool PixelSize(int32_t& width, int32_t& height) const;
};
