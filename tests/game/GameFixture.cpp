#include "game/GameFixture.h"

#include "kestrum/behavior/Script.h"
#include "platform/runtime/ClassRegistry.h"

namespace tovrin::test {

using namespace kestrum;

void GameFixture::step(int count)
{
    for (int i = 0; i < count; ++i) {
        // The scene's global behaviour, which counts a freeze down, is not part of these tests: do it here.
        const double freeze = number("freeze");
        if (freeze > 0 && !rt::ClassRegistry::instance().find("scripts.Design_19_19_sbGlobal")) {
            set("freeze", rt::Dynamic(freeze - 1));
        }
        advance(false);
    }
}

void GameFixture::draw()
{
    engine->draw();
}

Actor* GameFixture::only(int typeID) const
{
    std::vector<Actor*> actors = live(typeID);
    EXPECT_EQ(actors.size(), 1u) << "live actors of type " << typeID;
    return actors.empty() ? nullptr : actors.front();
}

double GameFixture::number(const std::string& name)
{
    return kestrum::Script::getGameAttribute(name).toFloat();
}

void GameFixture::set(const std::string& name, const rt::Dynamic& value)
{
    kestrum::Script::setGameAttribute(name, value);
}

} // namespace tovrin::test
