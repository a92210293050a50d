/*
 * Gives a scene layer its identity, opacity and blend mode at construction, plus a camera hook
 * that leaves it in place unless a subclass overrides it.
 */
#include "kestrum/models/scene/layers/RegularLayer.h"

namespace kestrum {

RegularLayer::RegularLayer(int32_t ID, std::string layerName, int32_t order, double scrollFactorX, double scrollFactorY,
                           double opacity, display::BlendMode blendMode)
    : ID(ID), layerName(std::move(layerName)), order(order), scrollFactorX(scrollFactorX), scrollFactorY(scrollFactorY)
{
    setAlpha(opacity);
    setBlendMode(blendMode);
}

void RegularLayer::updatePosition(double, double, double) {}

} // namespace kestrum
