/*
 * Joins the four points' own text into one labelled line.
 */
#include "kestrum/models/scene/Corners.h"

namespace kestrum {

std::string Corners::toString() const
{
    return "TL: " + tl.toString() + ", TR: " + tr.toString() + ", BL: " + bl.toString() + ", BR: " + br.toString();
}

} // namespace kestrum
