// The frame loop: fixed steps from the frame's time, what one step runs in order, timed tasks, and the
// drawing pass that ends a frame.
#include "kestrum/engine/Engine.h"

#include "kestrum/graphics/G.h"
#include "kestrum/graphics/shaders/PostProcess.h"
#include "kestrum/graphics/transitions/Transition.h"
#include "kestrum/input/Input.h"
#include "kestrum/models/actor/Animation.h"
#include "kestrum/models/scene/Tile.h"
#include "kestrum/utils/IntConversion.h"
#include "platform/app/Clock.h"
#include "platform/tween/Tweens.h"

#include <algorithm>

namespace kestrum {

void Engine::onUpdate(display::Event*)
{
    ++framesRun;
    double now = app::Clock::getTimer();
    // The timer wraps after 24.8 days: a fall by more than half its range is that wrap, not time running back. A
    // clock that did go back counts as no time rather than as a debt that would stop the steps until it is repaid.
    double elapsed = now - lastTime;
    if (elapsed < -2147483648.0) {
        elapsed += 4294967296.0;
    }
    elapsedTime = std::clamp(elapsed, 0.0, 200.0);
    acc += elapsedTime;
    totalElapsedTime += static_cast<int64_t>(elapsedTime);
    // Tweens run on game time in seconds; the clock moves only here, so every step of a frame sees one time.
    tween::Tweens::shared().setTime(static_cast<double>(totalElapsedTime) / 1000.0);
    if (leave) {
        // The leaving transition's tweens move even before a scene exists.
        tween::Tweens::shared().update();
        if (leave->isComplete()) {
            leave->deactivate();
            enterScene();
        }
    } else {
        if (enter && enter->isComplete()) {
            enter->deactivate();
            enter->cleanup();
            enter = nullptr;
        }
        if (!sceneInitialized) {
            return;
        }
    }
    postUpdate(now);
}

void Engine::postUpdate(double now)
{
    // STEP_SIZE is read anew at each test: a step may change it. A step of no length (written by name) would
    // never use the time up, so then no step runs until it is set right.
    while (STEP_SIZE > 0 && acc > STEP_SIZE) {
        update(STEP_SIZE);
        acc -= STEP_SIZE;
        Input::update();
    }
    if (STEP_SIZE <= 0) {
        acc = 0; // a frame without steps is not made up for later
    }
    lastTime = now;
    refreshActors();
    draw();
    freeRemovedActors();
}

void Engine::update(double elapsed)
{
    ++stepsRun;
    if (!scene) {
        return;
    }
    tween::Tweens::shared().update();
    if (!NO_PHYSICS) {
        updateActiveArea();
    }
    updateMouse();
    runTasks();
    pollKeyListeners();
    invokeListeners2(whenUpdatedListeners, rt::Dynamic(elapsed));
    if (!NO_PHYSICS) {
        stepWorld();
    }
    updateRegions(elapsed);
    beginCollisionStep();
    Animation::updateAll(elapsed);
    updateActors(elapsed);
    keyPollOccurred = false;
    updateAnimatedTiles(elapsed);
    updateLayerPositions(elapsed);
    if (!NO_PHYSICS && DEBUG_DRAW && debugLayer) {
        debugLayer->setX(-cameraX);
        debugLayer->setY(-cameraY);
    }
    applyScreenShake();
    if (leave && leave->isActive()) {
        leave->update(elapsed);
    } else if (enter && enter->isActive()) {
        enter->update(elapsed);
    }
}

void Engine::updateAnimatedTiles(double elapsed)
{
    if (!animatedTiles) {
        return;
    }
    for (Tile* tile : *animatedTiles) {
        tile->update(elapsed);
        tileUpdated = tileUpdated || tile->updateSource;
    }
}

void Engine::updateLayerPositions(double elapsed)
{
    if (!layers) {
        return;
    }
    for (const auto& [id, layer] : *layers) {
        layer->updatePosition(cameraX, cameraY, elapsed);
    }
}

void Engine::updateMouse()
{
    double x = truncateToInt32(Input::mouseX / SCALE);
    double y = truncateToInt32(Input::mouseY / SCALE);
    if (Input::mousePressed) {
        mousePressX = x;
        mousePressY = y;
        invokeListeners(whenMousePressedListeners);
    }
    if (Input::mouseReleased) {
        mouseReleaseX = x;
        mouseReleaseY = y;
        invokeListeners(whenMouseReleasedListeners);
    }
    if (mx != x || my != y) {
        mx = x;
        my = y;
        invokeListeners(whenMouseMovedListeners);
        if (Input::mouseDown && !Input::mousePressed) {
            invokeListeners(whenMouseDraggedListeners);
        }
    }
}

void Engine::runTasks()
{
    // Walked by index with the length read anew: a finished task is removed and its slot visited again, and a
    // task appended during the walk runs in this same step (unless a task appended during the walk made it).
    struct Walking {
        Engine& engine;
        bool was;
        explicit Walking(Engine& e) : engine(e), was(e.walkingTasks_) { engine.walkingTasks_ = true; }
        ~Walking()
        {
            engine.walkingTasks_ = was;
            if (!was) {
                engine.tasksAddedInLoop_.clear();
                engine.tasksForNextStep_.clear();
                engine.runningTask_ = nullptr;
            }
        }
    } walking(*this);
    size_t i = 0;
    while (i < tasks.size()) {
        TimedTaskPtr task = tasks[i];
        if (std::find(tasksForNextStep_.begin(), tasksForNextStep_.end(), task) != tasksForNextStep_.end()) {
            ++i;
            continue;
        }
        if (!task->done) {
            const TimedTask* outer = runningTask_;
            runningTask_ = task.get();
            task->update(STEP_SIZE);
            runningTask_ = outer;
        }
        if (task->done) {
            auto it = std::find(tasks.begin(), tasks.end(), task);
            if (it != tasks.end()) {
                tasks.erase(it);
            }
            continue;
        }
        ++i;
    }
}

void Engine::pollKeyListeners()
{
    if (hasKeyPressedListeners) {
        // By index, with the entry copied: a listener may register a key listener for another control, which
        // grows the map under the walk.
        for (size_t i = 0; i < whenKeyPressedListeners.size(); ++i) {
            auto [control, list] = *(whenKeyPressedListeners.begin() + static_cast<std::ptrdiff_t>(i));
            bool pressed = Input::pressed(control);
            bool released = Input::released(control);
            if (pressed || released) {
                invokeListeners3(list, rt::Dynamic(pressed), rt::Dynamic(released));
            }
        }
    }
    keyPollOccurred = true;
}

void Engine::draw()
{
    // Every surface that listeners draw on starts the frame empty.
    for (Layer* layer : interactiveLayers) {
        layer->overlay->graphics().clear();
    }
    if (hudLayer) {
        hudLayer->overlay->graphics().clear();
    }
    if (g && transitionLayer) {
        g->graphics = &transitionLayer->graphics();
        g->graphics->clear();
        g->resetGraphicsSettings();
    }
    drawActors();
    drawTileLayers();
    if (g && transitionLayer) {
        g->graphics = &transitionLayer->graphics();
        g->translateToScreen();
        g->resetGraphicsSettings();
        invokeListeners4(whenDrawingListeners, rt::Dynamic(g.get()), rt::Dynamic(0), rt::Dynamic(0));
    }
    G::visitStringCache();
    if (leave && leave->isActive()) {
        leave->draw(nullptr);
    } else if (enter && enter->isActive()) {
        enter->draw(nullptr);
    }
    if (!shaders.empty()) {
        shaders.front()->capture();
    }
}

void Engine::drawTileLayers()
{
    // A tile layer is rebuilt only when the camera entered another cell of it or an animated tile changed.
    for (Layer* layer : interactiveLayers) {
        if ((layer->cameraMoved || tileUpdated) && layer->tiles) {
            // A scroll factor or camera position that is no number, or far beyond any scene, saturates.
            layer->tiles->draw(truncateToInt32(layer->scrollFactorX * cameraX),
                               truncateToInt32(layer->scrollFactorY * cameraY));
            layer->cameraMoved = false;
        }
    }
    tileUpdated = false;
}

void Engine::addTask(const TimedTaskPtr& task)
{
    tasks.push_back(task);
    if (!walkingTasks_ || !task) {
        return;
    }
    const bool madeByNewTask =
        runningTask_ && std::any_of(tasksAddedInLoop_.begin(), tasksAddedInLoop_.end(),
                                    [this](const TimedTaskPtr& added) { return added.get() == runningTask_; });
    (madeByNewTask ? tasksForNextStep_ : tasksAddedInLoop_).push_back(task);
}

void Engine::removeTask(const TimedTaskPtr& task)
{
    auto it = std::find(tasks.begin(), tasks.end(), task);
    if (it == tasks.end()) {
        return;
    }
    // During the task loop the task is only ended (a periodic one too, even from its own call): taking it out
    // there would shift the tasks behind it past the loop's index, and the next one would miss its step. The
    // loop drops it.
    if (walkingTasks_) {
        (*it)->done = true;
        (*it)->repeats = false;
        return;
    }
    tasks.erase(it);
}

} // namespace kestrum
