// Scene switches: the leaving transition, the scene change it ends in, and the entering one.
#include "kestrum/engine/Engine.h"

#include "kestrum/graphics/transitions/Transition.h"
#include "kestrum/models/Config.h"
#include "platform/runtime/TextError.h"
#include "platform/runtime/Trace.h"

namespace kestrum {

void Engine::switchScene(int sceneID, std::shared_ptr<Transition> leaving, std::shared_ptr<Transition> entering)
{
    if ((enter && enter->isActive()) || (leave && leave->isActive())) {
        return;
    }
    rt::trace("Switching to scene " + std::to_string(sceneID));
    if (leaving && leaving->isComplete()) {
        leaving->reset();
    }
    if (!leaving || leaving->duration == 0) {
        leaving = std::make_shared<Transition>(0);
    }
    // An entering transition that already ran once runs again too; left complete, it would never start,
    // and the leaving transition's picture would stay over the new scene.
    if (entering && entering->isComplete()) {
        entering->reset();
    }
    // A missing entering transition is one that never starts and never completes.
    if (!entering || entering->duration == 0) {
        entering = std::make_shared<Transition>(1.0);
    }
    leave = std::move(leaving);
    enter = std::move(entering);
    if (!leave->isComplete()) {
        leave->start();
    }
    sceneToEnter = sceneID;
}

void Engine::enterScene()
{
    // Started before the old scene goes, so an entering transition that captures the screen sees it.
    if (enter && !enter->isComplete()) {
        enter->start();
        if (leave) {
            leave->cleanup();
        }
    }
    leave = nullptr;
    sceneInitialized = false;
    if (sceneLoader) {
        sceneLoader(sceneToEnter);
    } else {
        cleanup();
        // The old scene is gone by now: a scene whose files cannot be read is reported and the configured first
        // scene is entered instead, as for a scene that does not exist. When that one cannot be read either, the
        // frame loop stops on an empty engine.
        for (int sceneID : {sceneToEnter, Config::initSceneID}) {
            try {
                loadScene(sceneID);
                break;
            } catch (const rt::TextError& e) {
                reportSceneFailure("Could not load scene: " + std::to_string(sceneID) + "\n" + e.text());
                cleanup();
                if (sceneID == Config::initSceneID) {
                    removeEnterFrameListener();
                    break;
                }
            }
        }
    }
    sceneInitialized = true;
}

bool Engine::isTransitioning() const
{
    return (enter && enter->isActive()) || (leave && leave->isActive());
}

bool Engine::isTransitioningOut() const
{
    return leave && leave->isActive();
}

} // namespace kestrum
