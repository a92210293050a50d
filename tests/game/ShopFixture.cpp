#include "game/ShopFixture.h"


#include "platform/tween/Tweens.h"

namespace tovrin::test {

using namespace kestrum;

void ShopFixture::TearDown()
{
    if (engine) {
        engine->clearShaders();
    }
    ContentFixture::TearDown();
}

void ShopFixture::beforeStep()
{
    // Tweens run on the game clock, which the frame loop moves; here each step moves it.
    Engine::totalElapsedTime += Engine::STEP_SIZE;
    tween::Tweens::shared().setTime(static_cast<double>(Engine::totalElapsedTime) / 1000.0);
}

void ShopFixture::tap(const std::string& control)
{
    press(control);
    step();
    release(control);
    step();
}

} // namespace tovrin::test
