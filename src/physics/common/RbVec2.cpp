#include "physics/common/RbVec2.h"

#include <array>
#include <cstdio>

namespace kestrum::physics {

namespace {

// The ring lives in static storage, so handing out an entry never allocates; entries count as
// created the first time the ring reaches them.
std::array<RbVec2, RbVec2::POOL_SIZE> s_pool;
int s_pooli = 0;
int s_poolCount = 0;

} // namespace

RbVec2& RbVec2::getFromPool()
{
    if (s_pooli > POOL_SIZE - 1)
        s_pooli = 0;
    RbVec2& v = s_pool[static_cast<size_t>(s_pooli)];
    if (s_pooli >= s_poolCount)
        s_poolCount = s_pooli + 1;
    v.x = 0.0;
    v.y = 0.0;
    ++s_pooli;
    return v;
}

void RbVec2::freePool()
{
    s_pooli = 0;
}

int RbVec2::poolIndex()
{
    return s_pooli;
}

int RbVec2::poolCount()
{
    return s_poolCount;
}

RbVec2& RbVec2::copyPooled() const
{
    const RbVec2 value = *this; // read before the ring hands out an entry that may be this one
    RbVec2& v = getFromPool();
    v = value;
    return v;
}

RbVec2& RbVec2::getNegativePooled() const
{
    const RbVec2 value{-x, -y};
    RbVec2& v = getFromPool();
    v = value;
    return v;
}

std::string RbVec2::toString() const
{
    char buf[80];
    std::snprintf(buf, sizeof buf, "(%.15g, %.15g)", x, y);
    return buf;
}

} // namespace kestrum::physics
