/*
 * Holds what the WordArt warps share: the adjust handles with their Dirty flag, and the factory
 * that creates warps by name. The handle setters pass entries through SaneHotTrackEntry and set
 * Dirty, which TakeDirty hands over once to a warp that keeps tables. The factory appends creators
 * to a list and finds them through a map from FactoryKey names to list positions; position 0 is
 * the identity warp, registered by the constructor.
 */
#include "shapes/WordartTransform.h"

#include "foundation/Debug.h"
#include "shapes/FactoryKey.h"

#include <QtCore/QString>

#include <algorithm>

namespace {

TWANoticeHandler& WANoticeHandler() {
    static TWANoticeHandler handler;
    return handler;
}


}  // namespace

void SetWANoticeHandler(TWANoticeHandler handler) { WANoticeHandler() = std::move(handler); }

const TWANoticeHandler& CurrentWANoticeHandler() { return WANoticeHandler(); }

void TWordartTransform::SetHotTrack(int32_t index, const THotTrackEntry& entry) {
    if (index < 0 || index >= kHotTrackEntries) return;
    HotTrack.Entries[static_cast<size_t>(index)] = SaneHotTrackEntry(entry);
    Dirty = true;
}

void TWordartTransform::SetHotTrackData(const THotTrackData& data) {
    HotTrack = data;
    for (THotTrackEntry& e : HotTrack.Entries) e = SaneHotTrackEntry(e);
    Dirty = true;
}

// The order of calls in a constructor fixes the handle numbers: the first call fills handle 0, the
// next handle 1. With all entries in use the call does nothing.
void TWordartTransform::AddCartesianHandle(float x, float xMin, float xMax, float y, float yMin, float yMax) {
    const int32_t i = HotTrack.UsedCount();
    if (i >= kHotTrackEntries) return;
    HotTrack.Entries[static_cast<size_t>(i)] = {kHotTrackCartesian, x, xMin, xMax, y, yMin, yMax, {}};
    HotTrack.Count = i + 1;
}

void TWordartTransform::AddPolarHandle(float r, float rMin, float rMax, float a, float aMin, float aMax) {
    AddCartesianHandle(r, rMin, rMax, a, aMin, aMax);
    HotTrack.Entries[static_cast<size_t>(HotTrack.Count - 1)].Mode = kHotTrackPolar;
}

bool TWordartTransform::TakeDirty() {
    const bool was = Dirty;
    Dirty = false;
    return was;
}

// ---- the factory

TWATransformFactory::TWATransformFactory() {
    RegisterTransform("TWordartTransform", [] { return std::make_unique<TWordartTransform>(); });
}

void TWATransformFactory::RegisterTransform(const std::string& name, TWATransformCreator creator) {
    const std::string key = FactoryKey(name);
    if (index_.contains(key)) {
        const std::string message = std::string(kDuplicateTransformNotice) + name + ">";
        if (const TWANoticeHandler& handler = WANoticeHandler())
            handler(message);
        else
            Debug().Log(QString::fromStdString(message));
        return;
    }
    index_[key] = mappings_.size();
    mappings_.push_back({name, std::move(creator)});
}

std::unique_ptr<TWordartTransform> TWATransformFactory::CreateTransform(const std::string& name) const {
    const auto found = index_.find(FactoryKey(name));
    // Position 0 serves unknown names, so the identity warp has to stay the first registration.
    return mappings_[found == index_.end() ? 0 : found->second].TransformClass();
}

std::vector<std::string> TWATransformFactory::TransformNames() const {
    std::vector<std::string> names;
    for (const TWATransformMapping& m : mappings_) names.push_back(m.Name);
    return names;
}

// The warps are registered once, inside the initialiser, and through the instance itself: a call
// of WATransformFactory from RegisterWATransforms would re-enter the static still being
// initialised.
TWATransformFactory& WATransformFactory() {
    static TWATransformFactory* factory = [] {
        static TWATransformFactory instance;
        RegisterWATransforms(instance);
        return &instance;
    }();
    return *factory;
}
