// Record view of ZrbTerrainRegion records: a solid terrain region of a collision group.
// Lifetime: does not own its store; owns its member cursors and views, which its getters re-point.
#pragma once

#include "kestrum/io/zrb/ZrbSchema.h"
#include "kestrum/io/zrb/scene/physics/ZrbRegion.h"
#include "kestrum/zrb/ZrbRecordView.h"

#include <memory>

namespace kestrum {

class ZrbTerrainRegion : public ZrbRecordView<schema::zrbTerrainRegion, ZrbRegion> {
public:
    /// A view on `io` at address 0, with its member cursors and views.
    explicit ZrbTerrainRegion(ZrbIO* io) : ZrbRecordView(io) {}

    // Own fields in storage order (after ZrbRegion's); getters read the store at call time.
    int32_t getGroupID() const { return get<"groupID">(); }
    void setGroupID(int32_t value) { set<"groupID">(value); }

    /// A new, unpointed cursor over a list of ZrbTerrainRegion records, with its own element view.
    static std::unique_ptr<ZrbRecordList<ZrbTerrainRegion>> new_ZrbTerrainRegion_list(ZrbIO* io)
    {
        return std::make_unique<ZrbRecordList<ZrbTerrainRegion>>(io);
    }
};

} // namespace kestrum
