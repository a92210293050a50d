/*
 * Forwards game code's calls to the pass in `model`, which stays null until a subclass or the
 * caller assigns it; until then parameter writes are dropped and reads give -1.
 */
#include "kestrum/graphics/shaders/BasicShader.h"

#include "kestrum/engine/Engine.h"

namespace kestrum {

void BasicShader::setProperty(const std::string& name, std::variant<double, std::vector<double>> value)
{
    if (model) {
        model->setUniform(name, std::move(value));
    }
}

double BasicShader::getProperty(const std::string& name) const
{
    return model ? model->getUniform(name) : -1.0;
}

void BasicShader::tweenProperty(const std::string& name, double value, double duration, tween::Easing ease)
{
    if (model) {
        model->tweenUniform(name, value, duration, std::move(ease));
    }
}

void BasicShader::enable()
{
    if (Engine::engine && model) {
        Engine::engine->addShader(model);
    }
}

void BasicShader::disable()
{
    if (Engine::engine) {
        Engine::engine->clearShaders();
    }
    if (model) {
        model->detach();
    }
}

void BasicShader::setTimeScale(double scale)
{
    if (model) {
        model->timeScale = scale;
    }
}

BasicShader& BasicShader::combine(BasicShader& shader)
{
    // `enable` comes before the link, since PostProcess's own `enable` also sets a target and
    // could overwrite one set earlier. `shader` is not installed here, so the last effect of a
    // chain needs its own `enable`.
    enable();
    if (model) {
        model->set_to(shader.model);
    }
    return shader;
}

} // namespace kestrum
