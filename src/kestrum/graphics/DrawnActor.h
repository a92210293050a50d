// What the drawing context and animations read of the actor they draw for. The actor class implements it.
// Lifetime: an interface; the actor outlives the drawing pass that points at it.
#pragma once

namespace kestrum {

class DrawnActor {
public:
    virtual ~DrawnActor() = default;
    /// Drawn on the HUD (no camera shift).
    virtual bool drawnOnHUD() const = 0;
    /// Draws from its smoothed position (`drawX`, `drawY`) instead of its collision box corner.
    virtual bool drawsSmoothly() const = 0;
    /// Smoothed position of the centre, in game pixels.
    virtual double drawnX() const = 0;
    virtual double drawnY() const = 0;
    /// Collision box corner, in game pixels.
    virtual double boxX() const = 0;
    virtual double boxY() const = 0;
    /// The size of the current animation's frame and its offset, in game pixels.
    virtual double frameWidth() const = 0;
    virtual double frameHeight() const = 0;
    virtual double offsetX() const = 0;
    virtual double offsetY() const = 0;
};

} // namespace kestrum
