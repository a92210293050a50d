// The actors' part of the frame loop: their fixed step, their refresh after the steps of a frame, and their
// drawing listeners.
#include "kestrum/engine/Engine.h"

#include "kestrum/graphics/BitmapAnimation.h"
#include "kestrum/graphics/G.h"
#include "kestrum/models/actor/Actor.h"
#include "kestrum/models/actor/PhysicsMode.h"
#include "kestrum/models/scene/Layer.h"
#include "physics/dynamics/RbBody.h"

namespace kestrum {

void Engine::updateActors(double elapsed)
{
    disableCollisionList.clear();
    const double viewX = cameraX / SCALE;
    const double viewY = cameraY / SCALE;
    allActors.forEach([&](Actor* a) {
        if (a->dead || a->recycled) {
            return;
        }
        const bool normal = a->physicsMode == PhysicsMode::NORMAL_PHYSICS;
        bool onScreen = false;
        if (!normal || (a->body && a->body->isActive())) {
            onScreen = a->colX + a->cacheWidth >= viewX - paddingLeft &&
                       a->colY + a->cacheHeight >= viewY - paddingTop && a->colX < screenWidth + viewX + paddingRight &&
                       a->colY < screenHeight + viewY + paddingBottom;
        }
        a->isOnScreenCache = onScreen || a->isHUD;
        if (normal && !a->body) {
            return;
        }
        if (a->killLeaveScreen && !onScreen) {
            recycleActor(a);
            return;
        }
        const bool runs = normal ? a->body->isActive() : onScreen;
        if (runs || a->alwaysSimulate || a->isHUD) {
            const int32_t id = a->ID;
            a->innerUpdate(elapsed, false);
            // A listener that ended the scene (entering another by name) freed the actor with its table.
            if (allActors.get(id) != a) {
                return;
            }
        }
        if (a->dead) {
            disableCollisionList.push_back(a->handle());
        }
    });
    for (const rt::ObjectHandle& handle : disableCollisionList) {
        if (auto* a = handle.as<Actor>()) {
            a->handlesCollisions = false;
        }
    }
}

namespace {

bool drawsWithListeners(const Actor& a)
{
    return a.whenDrawingListeners && !a.whenDrawingListeners->empty() && a.layer && a.layer->overlay;
}

} // namespace

void Engine::refreshActors()
{
    drawingActors_.clear();
    drawingActorsNoted_ = true;
    if (allActors.empty()) {
        return;
    }
    allActors.forEach([this](Actor* a) {
        const bool bodiless = a->physicsMode == PhysicsMode::NORMAL_PHYSICS && !a->body;
        if (!bodiless && a->currAnimation && a->currAnimation->needsBitmapUpdate()) {
            a->currAnimation->updateBitmap();
        }
        // A dead actor goes even without a body, or it would stay in play for the rest of the scene.
        if (a->dead || a->dying) {
            removeActor(a);
            return;
        }
        if (drawsWithListeners(*a)) {
            drawingActors_.push_back(a);
        }
        if (bodiless) {
            return;
        }
        if (a->updateMatrix || a->resetOrigin) {
            a->updateDrawingMatrix();
            a->updateMatrix = a->resetOrigin = false;
        } else if (a->smoothMove && (a->drawX != a->realX || a->drawY != a->realY)) {
            a->updateDrawingMatrix();
        }
    });
}

void Engine::drawActors()
{
    if (!g) {
        return;
    }
    auto drawOne = [this](Actor* a) {
        if (a->destroyed || !drawsWithListeners(*a)) {
            return;
        }
        g->graphics = &a->layer->overlay->graphics();
        g->translateToActor(a);
        g->resetGraphicsSettings();
        ListenerList list = a->whenDrawingListeners;
        invokeListeners4(list, rt::Dynamic(g.get()), rt::Dynamic(0), rt::Dynamic(0));
    };
    if (drawingActorsNoted_) {
        // The refresh just walked every actor: only those it found with drawing listeners need a visit.
        drawingActorsNoted_ = false;
        std::vector<Actor*> noted;
        noted.swap(drawingActors_);
        for (Actor* a : noted) {
            if (allActors.get(a->ID) == a) {
                drawOne(a);
            }
        }
        return;
    }
    allActors.forEach(drawOne);
}

} // namespace kestrum
