// One terrain outline of a scene: its position and the closed chain of edges made from its points.
// Lifetime: owned by the scene's outline list until the scene is left.
#pragma once

#include "kestrum/io/ShapeReader.h"
#include "platform/runtime/Object.h"

namespace kestrum {

class Wireframe : public rt::Object {
public:
    Wireframe() = default;
    Wireframe(double x, double y, double width, double height, EdgeChain shape)
        : x(x), y(y), shape(std::move(shape)), width(width), height(height)
    {
    }

    std::string toString() const override { return "Wireframe"; }

    double x = 0, y = 0; ///< Scene pixels.
    EdgeChain shape;
    double width = 0, height = 0;
};

} // namespace kestrum
