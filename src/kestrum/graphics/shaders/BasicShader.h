// What game code holds for a full-screen effect: one post-processing pass and its parameters as uniforms,
// put on screen with `enable` or chained with `combine`. Lifetime: held by game code; shares its pass with the
// engine's shader list.
#pragma once

#include "kestrum/graphics/shaders/PostProcess.h"
#include "platform/runtime/Object.h"

#include <memory>

namespace kestrum {

class BasicShader : public rt::Object {
public:
    BasicShader() = default;

    /// Sets a parameter (a uniform of the pass).
    void setProperty(const std::string& name, std::variant<double, std::vector<double>> value);
    /// A parameter's value, -1 when never set or not used by the program.
    double getProperty(const std::string& name) const;
    /// Tweens a parameter to `value` over `duration` seconds.
    void tweenProperty(const std::string& name, double value, double duration = 1.0,
                       tween::Easing ease = tween::Linear::easeNone);
    /// Puts the effect on screen (replacing another effect that renders to the screen).
    void enable();
    /// Switches every installed effect off.
    void disable();
    /// How fast the pass's time runs.
    void setTimeScale(double scale);
    /// Installs this effect rendering into `shader`'s pass and returns `shader`: a.combine(b).enable() draws
    /// a, then b, then the window.
    BasicShader& combine(BasicShader& shader);

    std::shared_ptr<PostProcess> model;
};

} // namespace kestrum
