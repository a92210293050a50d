/*
 * Keeps spare projection records in a last-in, first-out pool: getCollisionInfo hands a record out
 * just as it was recycled, old interval and masks included, so a caller that needs the defaults
 * calls reset itself.
 */
#include "kestrum/models/collision/CollisionInfo.h"

namespace kestrum {

std::vector<std::shared_ptr<CollisionInfo>> CollisionInfo::infoArray;

void CollisionInfo::reset()
{
    max = 0;
    min = 0;
    maskA = nullptr;
    maskB = nullptr;
    solidCollision = true;
}

std::shared_ptr<CollisionInfo> CollisionInfo::getCollisionInfo()
{
    if (infoArray.empty()) {
        return std::make_shared<CollisionInfo>();
    }
    std::shared_ptr<CollisionInfo> info = std::move(infoArray.back());
    infoArray.pop_back();
    return info;
}

void CollisionInfo::recycle(std::shared_ptr<CollisionInfo> info)
{
    if (info) {
        infoArray.push_back(std::move(info));
    }
}

void CollisionInfo::resetStatics()
{
    infoArray = {};
}

} // namespace kestrum
