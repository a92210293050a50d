// Pushes a picture of the old scene off one edge while the new scene slides in from the opposite edge; both
// pictures are composed into one full-screen shape each frame.
// Lifetime: as Transition; it refers to the scene sprites by handle and owns its three bitmaps.
#pragma once

#include "kestrum/graphics/transitions/Transition.h"
#include "platform/display/Matrix.h"

namespace kestrum {

class SlideTransition : public Transition {
public:
    static inline const std::string SLIDE_UP = "up";
    static inline const std::string SLIDE_DOWN = "down";
    static inline const std::string SLIDE_LEFT = "left";
    static inline const std::string SLIDE_RIGHT = "right";

    /// `sceneSpr` holds the scene's layers, `sceneCol` its background colour; an unknown direction is traced
    /// and gives a transition that is complete at once.
    SlideTransition(display::DisplayObject* sceneSpr, display::DisplayObject* sceneCol, double duration,
                    const std::string& slideDirection);
    void start() override;
    void draw(display::Graphics* g) override;
    void cleanup() override;

    rt::ObjectHandle sceneSpr;
    rt::ObjectHandle sceneCol;
    display::BitmapDataPtr oldBitmap, newBitmap, drawBitmap;
    display::Matrix oldSceneMatrix, newSceneMatrix;
    double tx = 0, ty = 0;
};

} // namespace kestrum
