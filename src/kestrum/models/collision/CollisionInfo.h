// A projection interval and a pair of masks (com.kestrum.models.collision.CollisionInfo), kept in a pool of
// spare records. Lifetime: records are shared; the pool holds spare ones until `resetStatics`.
#pragma once

#include "platform/runtime/Object.h"

#include <memory>
#include <vector>

namespace kestrum {

class Mask;

class CollisionInfo : public rt::Object {
public:
    std::string toString() const override { return "CollisionInfo"; }

    /// Back to the defaults: both ends 0, no masks, solid.
    void reset();

    /// A spare record, or a new one when there is none.
    static std::shared_ptr<CollisionInfo> getCollisionInfo();
    /// Puts `info` into the pool of spare records.
    static void recycle(std::shared_ptr<CollisionInfo> info);
    /// Drops the spare records.
    static void resetStatics();

    double max = 0;
    double min = 0;
    /// By handle: a record outlives the masks it names (they are set by name).
    rt::Ref<Mask> maskA;
    rt::Ref<Mask> maskB;
    bool solidCollision = true;

    static std::vector<std::shared_ptr<CollisionInfo>> infoArray;
};

} // namespace kestrum
