// Post-processing passes over the screen, and the solid colour drawn behind the scene.
#include "kestrum/engine/Engine.h"

#include "kestrum/graphics/shaders/PostProcess.h"
#include "kestrum/models/scene/Background.h"
#include "platform/display/Shape.h"
#include "platform/runtime/Trace.h"

namespace kestrum {

void Engine::addShader(const std::shared_ptr<PostProcess>& pass, bool addToDisplayTree)
{
    if (!pass) {
        return;
    }
    // A pass whose program did not build would only draw black: it stays out, so the screen keeps drawing.
    if (pass->failed()) {
        rt::trace("A shader that failed to build is left out.");
        return;
    }
    if (!pass->renderTo) {
        for (const auto& existing : shaders) {
            if (!existing->renderTo) {
                rt::trace("Enabling a shader over an existing shader. Clearing existing shader first.");
                clearShaders();
                break;
            }
        }
    }
    if (addToDisplayTree && shaderLayer) {
        pass->attachTo(*shaderLayer);
    }
    shaders.push_back(pass);
}

void Engine::clearShaders()
{
    for (const auto& pass : shaders) {
        pass->detach();
    }
    if (shaderLayer) {
        shaderLayer->removeChildren();
    }
    shaders.clear();
}

void Engine::resetShaders()
{
    for (const auto& pass : shaders) {
        pass->rebuild();
    }
}

void Engine::toggleShadersForHUD()
{
    if (shaderLayer && hudLayer && root) {
        root->swapChildren(shaderLayer, hudLayer);
    }
}

void Engine::setColorBackground(Background* background)
{
    if (!colorLayer || !background) {
        return;
    }
    background->draw(colorLayer->graphics(), 0, 0, screenPixelWidth(), screenPixelHeight());
}

} // namespace kestrum
