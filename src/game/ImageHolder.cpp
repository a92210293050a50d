/*
 * Passes one image back and forth between two owners: `detached_` while it is off, the display
 * list while it is shown. The `image` handle follows it through both states, so remove() can find
 * a shown image and take its ownership back for the next attach.
 */
#include "game/ImageHolder.h"
#include "kestrum/behavior/Script.h"

#include "kestrum/models/scene/Layer.h"

namespace scripts {

using kestrum::Script;

void ImageHolder::hold(kestrum::display::Owned<kestrum::BitmapWrapper> made)
{
    image = made.get();
    detached_ = std::move(made);
}

void ImageHolder::attachToLayer(kestrum::Layer* layer, int x, int y, int position)
{
    if (!layer) {
        return;
    }
    // A held image is handed over with its ownership; one already shown goes by plain pointer, as
    // the holder has no ownership to give.
    if (detached_) {
        Script::attachImageToLayer(std::move(detached_), layer, x, y, position);
    } else if (kestrum::BitmapWrapper* shown = image.get()) {
        Script::attachImageToLayer(shown, layer, x, y, position);
    }
}

void ImageHolder::attachToActor(kestrum::Actor* actor, int x, int y, int position)
{
    if (!actor) {
        return;
    }
    if (detached_) {
        Script::attachImageToActor(std::move(detached_), actor, x, y, position);
    } else if (kestrum::BitmapWrapper* shown = image.get()) {
        Script::attachImageToActor(shown, actor, x, y, position);
    }
}

void ImageHolder::remove()
{
    if (detached_) {
        return;
    }
    if (kestrum::BitmapWrapper* shown = image.get()) {
        kestrum::display::Owned<kestrum::BitmapWrapper> back = Script::removeImage(shown);
        if (back) {
            detached_ = std::move(back);
        }
    }
}

} // namespace scripts
