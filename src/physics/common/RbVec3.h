// Three-component vector of the joints' 3x3 solver: a plain value.
#pragma once

namespace kestrum::physics {

// Holds three doubles, zero by default. The set, negate, add, subtract and multiply methods
// overwrite the vector they are called on, while getNegative and copy leave it alone and return a
// new value.
struct RbVec3 {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    constexpr RbVec3() = default;
    constexpr RbVec3(double ax, double ay, double az) : x(ax), y(ay), z(az) {}

    void setZero() { x = y = z = 0.0; }
    /// Stores the three numbers.
    void set(double ax, double ay, double az)
    {
        x = ax;
        y = ay;
        z = az;
    }
    void setV(const RbVec3& v) { *this = v; }
    [[nodiscard]] RbVec3 getNegative() const { return {-x, -y, -z}; }
    void negativeSelf()
    {
        x = -x;
        y = -y;
        z = -z;
    }
    [[nodiscard]] RbVec3 copy() const { return *this; }
    void add(const RbVec3& v)
    {
        x += v.x;
        y += v.y;
        z += v.z;
    }
    void subtract(const RbVec3& v)
    {
        x -= v.x;
        y -= v.y;
        z -= v.z;
    }
    void multiply(double a)
    {
        x *= a;
        y *= a;
        z *= a;
    }
    // Exact floating-point comparison of each component: 0.0 equals -0.0, and a NaN makes a vector
    // unequal even to itself.
    constexpr bool operator==(const RbVec3& b) const = default;
};

} // namespace kestrum::physics
