// The physics' shared tolerances and limits, the material mixing rules and the invariant check.
// All static and constant.
#pragma once

#include <cmath>

namespace kestrum::physics {

class RbSettings {
public:
    static constexpr const char* VERSION = "2.1alpha";
    static constexpr double rb_pi = 3.141592653589793;
    /// Points of a contact manifold.
    static constexpr int rb_maxManifoldPoints = 2;
    /// Margin by which the dynamic tree fattens every proxy box (physics units).
    static constexpr double rb_aabbExtension = 0.1;
    /// Factor on a moving proxy's displacement when its fat box is rebuilt.
    static constexpr double rb_aabbMultiplier = 2.0;
    /// Linear collision and constraint tolerance; the default radius of every shape.
    static constexpr double rb_linearSlop = 0.005;
    /// Polygon skin in the polygon-against-edge collision.
    static constexpr double rb_polygonRadius = 0.01;
    static constexpr double rb_angularSlop = 0.011111111111111112 * rb_pi;
    /// How far an edge's core vertices lie inside its end points.
    static constexpr double rb_toiSlop = 0.04;
    static constexpr int rb_maxTOIContactsPerIsland = 32;
    static constexpr int rb_maxTOIJointsPerIsland = 32;
    /// Relative normal speed below which no restitution applies.
    static constexpr double rb_velocityThreshold = 1.0;
    static constexpr double rb_maxLinearCorrection = 0.2;
    static constexpr double rb_maxAngularCorrection = 0.044444444444444446 * rb_pi;
    /// Largest translation of a body in one step.
    static constexpr double rb_maxTranslation = 2.0;
    static constexpr double rb_maxTranslationSquared = 4.0;
    /// Largest rotation of a body in one step.
    static constexpr double rb_maxRotation = 0.5 * rb_pi;
    static constexpr double rb_maxRotationSquared = rb_maxRotation * rb_maxRotation;
    static constexpr double rb_contactBaumgarte = 0.2;
    /// Seconds a body must rest before its island sleeps.
    static constexpr double rb_timeToSleep = 0.5;
    static constexpr double rb_linearSleepTolerance = 0.01;
    static constexpr double rb_angularSleepTolerance = 0.011111111111111112 * rb_pi;

    /// Combined friction of two fixtures: sqrt(f1 * f2).
    static double rbMixFriction(double f1, double f2) { return std::sqrt(f1 * f2); }
    /// Combined restitution: the larger of the two.
    static double rbMixRestitution(double e1, double e2) { return e1 > e2 ? e1 : e2; }
    /// Throws the text "Assertion Failed" (a kestrum::rt::TextError) when a is false.
    static void rbAssert(bool a)
    {
        if (!a) [[unlikely]]
            assertionFailed();
    }
    /// Throws the text "Invalid Cast": a physics object was not of the class a caller required.
    [[noreturn]] static void invalidCast();

private:
    [[noreturn]] static void assertionFailed();
};

} // namespace kestrum::physics
