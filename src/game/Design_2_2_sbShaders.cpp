#include "game/Design_2_2_sbShaders.h"

#include "kestrum/engine/Engine.h"
#include "kestrum/graphics/shaders/InlineShader.h"
#include "platform/runtime/ClassRegistry.h"

namespace scripts {

using kestrum::Engine;
using kestrum::rt::Args;
using kestrum::rt::ClassRegistry;
using kestrum::rt::Dynamic;

const char* const Design_2_2_sbShaders::fragmentSource =
    "#ifdef GL_ES\n"
    "precision mediump float;\n"
    "#endif\n"
    "varying vec2 vTexCoord;\n"
    "uniform sampler2D uImage0;\n"
    "uniform vec2 uResolution;\n"
    "uniform float scale;\n"
    "void main(void) {\n"
    "vec2 res = floor(uResolution / scale);\n"
    "vec2 coord = vTexCoord * res;\n"
    "float offset = 1.0 / (scale * 2.0);\n"
    "gl_FragColor = texture2D(uImage0, (floor(coord) + offset) / res);\n"
    "}\n";

Design_2_2_sbShaders::Design_2_2_sbShaders(int, Engine*)
{
    nameMap->set("s", Dynamic("_s"));
    nameMap->set("s1", Dynamic("_s1"));
    nameMap->set("shaders", Dynamic("_shaders"));
}

void Design_2_2_sbShaders::init()
{
    // Whatever the game data put into the two attributes is replaced: both name one shader.
    auto shader = std::make_shared<kestrum::InlineShader>(fragmentSource);
    // The program shows one texel per cell as it is, so the scene may be drawn at one pixel per cell and
    // scaled up.
    if (shader->model) {
        shader->model->readsOncePerCell("scale", true);
    }
    _s1 = Dynamic::owned(std::move(shader));
    setCellSize();
    _s = _s1;
    // The switch-on is tied to no actor and ignores the enabled flag; it holds the script while it waits.
    auto self = std::static_pointer_cast<Design_2_2_sbShaders>(shared_from_this());
    runLater(250, [self](kestrum::TimedTask&) {
        self->enableShader();
        self->_shaders = true;
    });
    addFullscreenListener(listener([this](Args) {
        setCellSize();
        return Dynamic();
    }));
    addKeyStateListener("debug", listener([this](Args a) {
                            if (a.empty() || !a[0].toBool()) {
                                return Dynamic();
                            }
                            _shaders = !_shaders;
                            if (_shaders) {
                                enableShader();
                            } else if (engine) {
                                engine->clearShaders();
                            }
                            return Dynamic();
                        }));
}

void Design_2_2_sbShaders::enableShader()
{
    // Reached by name, as the attribute may hold any shader object.
    if (kestrum::rt::Object* shader = _s.asObject()) {
        ClassRegistry::instance().call(*shader, "enable");
    }
}

void Design_2_2_sbShaders::setCellSize()
{
    if (kestrum::rt::Object* shader = _s1.asObject()) {
        const Dynamic args[] = {Dynamic("scale"), Dynamic(Engine::screenScaleX * 4)};
        ClassRegistry::instance().call(*shader, "setProperty", args);
    }
}

} // namespace scripts
