#pragma once
// WordArt effects: a warp maps a point of the unit square (the normalised
// text, x to the right, y downwards) to another point of the unit square,
// shaped by its adjust handles. Warps are created by class name through the
// process-wide factory; an unknown name gives the identity warp.

#include "shapes/FloatTypes.h"
#include "shapes/HotTrackData.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TWordartTransform {
public:
    TWordartTransform() = default;
    virtual ~TWordartTransform() = default;
    TWordartTransform(const TWordartTransform&) = delete;
    TWordartTransform& operator=(const TWordartTransform&) = delete;

    // Maps the point in place; the base leaves it as it is.
    virtual void TransformPoint(float& x, float& y) {}
    // Copies the entry over handle index (0..7; others are ignored).
    void SetHotTrack(int32_t index, const THotTrackEntry& entry);
    void SetHotTrackData(const THotTrackData& data);

    // Set by every handle change; warps with derived tables rebuild them
    // when they find it set, and clear it.
    bool Dirty = true;
    THotTrackData HotTrack;

protected:
    void AddCartesianHandle(float x, float xMin, float xMax, float y, float yMin, float yMax);
    void AddPolarHandle(float r, float rMin, float rMax, float a, float aMin, float aMax);
    // The first and second values of handle i.
    float HX(int i) const { return HotTrack.Entries[static_cast<size_t>(i)].Value1; }
    float HY(int i) const { return HotTrack.Entries[static_cast<size_t>(i)].Value2; }
    // Clears Dirty and tells whether it was set.
    bool TakeDirty();
};

using TWATransformCreator = std::function<std::unique_ptr<TWordartTransform>()>;

struct TWATransformMapping {
    std::string Name;  // as the class spells it
    TWATransformCreator TransformClass;
};

class TWATransformFactory {
public:
    // Registers the identity warp "TWordartTransform" first.
    TWATransformFactory();
    // A name registered twice keeps its first class and shows a notice.
    void RegisterTransform(const std::string& name, TWATransformCreator creator);
    // The warp registered under the name (letter case ignored); the identity
    // warp for an unknown or empty name. The caller owns the warp.
    std::unique_ptr<TWordartTransform> CreateTransform(const std::string& name) const;
    // Registered names, in registration order.
    std::vector<std::string> TransformNames() const;

private:
    std::vector<TWATransformMapping> mappings_;
    std::map<std::string, size_t> index_;  // upper-cased name -> mapping
};

// The process-wide factory, created on first use with every warp registered.
TWATransformFactory& WATransformFactory();

// Shows the factory's notices (duplicate names). Without a handler they go
// to the trace output.
using TWANoticeHandler = std::function<void(const std::string& message)>;
void SetWANoticeHandler(TWANoticeHandler handler);
const TWANoticeHandler& CurrentWANoticeHandler();
// How a duplicate's notice begins; the name and a closing ">" follow.
inline constexpr std::string_view kDuplicateTransformNotice = "Doppelter WATransform Name registriert: <";

// Registers the effects of WATransforms.cpp in their order.
void RegisterWATransforms(TWATransformFactory& factory);
