// The body shape that regions and terrain regions share: one fixture, a box or a circle of the region's size.
#pragma once

namespace kestrum::physics {
class RbBody;
struct RbFixtureDef;
} // namespace kestrum::physics

namespace kestrum {

/// Gives `body` a single fixture of `material`, shaped as a circle of diameter `w` or as a `w` by `h` box
/// (physical units) about the body's origin, in place of every fixture it had.
void reshapeRegionBody(physics::RbBody& body, bool isCircle, double w, double h, physics::RbFixtureDef material);

} // namespace kestrum
