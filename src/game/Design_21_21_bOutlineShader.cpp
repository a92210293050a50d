/*
 * Draws an actor's current image, rotated and scaled about its centre, into an off-screen surface
 * that a bitmap with the outline shader shows in place of the actor's own drawing. init() fixes
 * the colour and the surface size, then registers the listener that runs redraw(). redraw() reads
 * _angle and _scale afresh each time.
 */
#include "game/Design_21_21_bOutlineShader.h"

#include "game/OutlineShader.h"
#include "kestrum/models/actor/Actor.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Shader.h"

namespace scripts {

using kestrum::Script;
using kestrum::rt::Args;
using kestrum::rt::Dynamic;
namespace display = kestrum::display;

namespace {

// The outline reaches two cells of four texels beyond the image; one more pixel of margin on each side.
constexpr int kMargin = 9;

} // namespace

Design_21_21_bOutlineShader::Design_21_21_bOutlineShader(int, kestrum::Actor* actor, kestrum::Engine*)
    : ActorScript(actor)
{
    nameMap->set("Actor", Dynamic("actor"));
    nameMap->set("angle", Dynamic("_angle"));
    nameMap->set("scale", Dynamic("_scale"));
    nameMap->set("color", Dynamic("_color"));
    nameMap->set("actorImgInst", Dynamic("_actorImgInst"));
}

void Design_21_21_bOutlineShader::init()
{
    kestrum::Actor* own = actor.get();
    if (!own) {
        return;
    }
    shader_ = OutlineShader::make((_color >> 16) & 0xFF, (_color >> 8) & 0xFF, _color & 0xFF);
    // An actor 32 wide at scale 1 gets 32 + 2 * 9 = 50 pixels; a _scale raised after init gets no
    // more room.
    const int w = std::max(0, static_cast<int>(own->getWidth() * _scale) + 2 * kMargin);
    const int h = std::max(0, static_cast<int>(own->getHeight() * _scale) + 2 * kMargin);
    halfW_ = static_cast<int>(w * 0.5);
    halfH_ = static_cast<int>(h * 0.5);
    matrix_.identity();
    surface_ = std::make_shared<display::BitmapData>(w, h, true, 0);
    auto bitmap = display::makeOwned<display::Bitmap>();
    bitmap->setShader(shader_);
    _actorImgInst = Script::attachImageToActor(display::makeOwned<kestrum::BitmapWrapper>(std::move(bitmap)), own,
                                               -kMargin, -kMargin, Script::MIDDLE);
    own->disableActorDrawing();
    addWhenDrawingListener(nullptr, listener([this](Args) {
                               redraw();
                               return Dynamic();
                           }));
}

void Design_21_21_bOutlineShader::redraw()
{
    kestrum::Actor* own = actor.get();
    kestrum::BitmapWrapper* image = _actorImgInst.get();
    if (!own || !image || !surface_) {
        return;
    }
    // Order matters: the image's centre goes to the origin first, so that turning and scaling
    // leave it in place, and then to the surface's middle.
    matrix_.identity();
    matrix_.translate(-own->getWidth() * 0.5, -own->getHeight() * 0.5);
    matrix_.rotate(_angle);
    matrix_.scale(_scale, _scale);
    matrix_.translate(halfW_, halfH_);
    // The surface is reused, so without this earlier poses would show through; with no frame it
    // stays blank.
    Script::clearImage(surface_);
    if (auto frame = Script::getImageForActor(own)) {
        surface_->draw(frame, matrix_, std::nullopt, std::nullopt, std::nullopt, false);
    }
    // init made the bitmap without data, so this is what first gives it the surface.
    image->img->setBitmapData(surface_);
}

} // namespace scripts
