/*
 * Restarts the game inside one test and puts save text on disk.
 */
#include "game/StateFixture.h"

#include "platform/display/Sprite.h"
#include "platform/store/SharedObject.h"

#include <fstream>

namespace tovrin::test {

using namespace kestrum;

void StateFixture::restart()
{
    engine.reset();
    stageRoot.reset();
    store::SharedObject::setDirectory(saveDir);
    prepare();
    start();
}

void StateFixture::writeSave(const std::string& text) const
{
    // The temporary stream closes with this statement, flushing the text.
    std::ofstream(saveFile(), std::ios::binary) << text;
}

} // namespace tovrin::test
