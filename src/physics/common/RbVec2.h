// The physics' 2D vector: a plain value, copied freely. The ring of 501 pooled temporaries is
// process-wide and owned by RbVec2; a pooled vector stays valid for 500 further pool requests or
// until the next world step calls freePool, whichever comes first.
#pragma once

#include <cmath>
#include <string>

namespace kestrum::physics {

struct RbMat22;

struct RbVec2 {
    double x = 0.0;
    double y = 0.0;

    /// Number of vectors in the ring of pooled temporaries.
    static constexpr int POOL_SIZE = 501;

    constexpr RbVec2() = default;
    constexpr RbVec2(double ax, double ay) : x(ax), y(ay) {}

    /// A new vector (ax, ay).
    static constexpr RbVec2 make(double ax, double ay) { return {ax, ay}; }

    /// Sets both components (an omitted one reads 0).
    void set(double ax = 0.0, double ay = 0.0)
    {
        x = ax;
        y = ay;
    }
    void setZero() { x = y = 0.0; }
    void reset() { x = y = 0.0; }
    /// Copies v's components into this vector.
    void setV(const RbVec2& v)
    {
        x = v.x;
        y = v.y;
    }

    /// A copy owned by the caller.
    [[nodiscard]] RbVec2 copy() const { return *this; }
    /// A copy in a pooled temporary (see the borrowing rule at the top).
    [[nodiscard]] RbVec2& copyPooled() const;
    /// (-x, -y) as a new value.
    [[nodiscard]] RbVec2 getNegative() const { return {-x, -y}; }
    /// (-x, -y) in a pooled temporary.
    [[nodiscard]] RbVec2& getNegativePooled() const;
    void negativeSelf()
    {
        x = -x;
        y = -y;
    }

    void add(const RbVec2& v)
    {
        x += v.x;
        y += v.y;
    }
    void subtract(const RbVec2& v)
    {
        x -= v.x;
        y -= v.y;
    }
    void multiply(double a)
    {
        x *= a;
        y *= a;
    }
    /// In place: this = A * this (defined in RbMat22.h).
    inline void mulM(const RbMat22& A);
    /// In place: this = transpose(A) * this (defined in RbMat22.h).
    inline void mulTM(const RbMat22& A);
    /// In place: this = this x s = (s*y, -s*x).
    void crossVF(double s)
    {
        const double ox = x;
        x = s * y;
        y = -s * ox;
    }
    /// In place: this = s x this = (-s*y, s*x).
    void crossFV(double s)
    {
        const double ox = x;
        x = -s * y;
        y = s * ox;
    }
    /// Per component keeps its own value only when strictly smaller than b's.
    void minV(const RbVec2& b)
    {
        x = x < b.x ? x : b.x;
        y = y < b.y ? y : b.y;
    }
    /// Per component keeps its own value only when strictly greater than b's.
    void maxV(const RbVec2& b)
    {
        x = x > b.x ? x : b.x;
        y = y > b.y ? y : b.y;
    }
    /// Negates each negative component.
    void abs()
    {
        if (x < 0.0)
            x = -x;
        if (y < 0.0)
            y = -y;
    }

    [[nodiscard]] double length() const { return std::sqrt(x * x + y * y); }
    [[nodiscard]] double lengthSquared() const { return x * x + y * y; }
    /// Scales to unit length and returns the former length; a length below the smallest normal
    /// double returns 0 and leaves the vector unchanged.
    double normalize()
    {
        const double len = std::sqrt(x * x + y * y);
        if (len < 2.2250738585072014e-308)
            return 0.0;
        const double inv = 1.0 / len;
        x *= inv;
        y *= inv;
        return len;
    }
    /// x*b.y - y*b.x.
    [[nodiscard]] double perpDot(const RbVec2& b) const { return x * b.y - y * b.x; }
    /// The turn of this -> a -> b: positive counter-clockwise (y up), 0 when collinear.
    [[nodiscard]] double winding(const RbVec2& a, const RbVec2& b) const
    {
        const double e1x = a.x - x, e1y = a.y - y;
        const double e2x = b.x - a.x, e2y = b.y - a.y;
        return e1x * e2y - e1y * e2x;
    }
    /// True when neither component is NaN or infinite.
    [[nodiscard]] bool isValid() const { return std::isfinite(x) && std::isfinite(y); }
    /// "(x, y)" with each number in the "%.15g" form.
    [[nodiscard]] std::string toString() const;

    /// The next entry of the ring, set to (0, 0). Never fails; the entry handed out 501 requests
    /// ago (or before the last freePool, at the same index) is handed out again.
    static RbVec2& getFromPool();
    /// Restarts the ring at its first entry; called by the world at the start of every step.
    static void freePool();
    /// Index of the next pool entry to hand out.
    static int poolIndex();
    /// Number of pool entries created so far (grows to POOL_SIZE, then stays).
    static int poolCount();

    // Value arithmetic for the physics' own inner loops (no pool, no allocation).
    constexpr RbVec2 operator+(const RbVec2& b) const { return {x + b.x, y + b.y}; }
    constexpr RbVec2 operator-(const RbVec2& b) const { return {x - b.x, y - b.y}; }
    constexpr RbVec2 operator-() const { return {-x, -y}; }
    constexpr RbVec2 operator*(double s) const { return {x * s, y * s}; }
    RbVec2& operator+=(const RbVec2& b)
    {
        x += b.x;
        y += b.y;
        return *this;
    }
    RbVec2& operator-=(const RbVec2& b)
    {
        x -= b.x;
        y -= b.y;
        return *this;
    }
    RbVec2& operator*=(double s)
    {
        x *= s;
        y *= s;
        return *this;
    }
    constexpr bool operator==(const RbVec2& b) const = default;
};

constexpr RbVec2 operator*(double s, const RbVec2& v)
{
    return {s * v.x, s * v.y};
}

} // namespace kestrum::physics
