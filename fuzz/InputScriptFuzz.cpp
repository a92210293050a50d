// Fuzz target for the scripted-input file (--input FILE): any text is either refused with a message naming the
// line, or parsed and played frame by frame into the input handlers, with keyboard, mouse, touch and controller
// input enabled and controls defined, as the program plays it.
#include "FuzzSupport.h"

#include "kestrum/input/Input.h"
#include "kestrum/input/InputEventSource.h"
#include "kestrum/input/InputHost.h"
#include "kestrum/input/InputScript.h"
#include "kestrum/input/Key.h"

#include <algorithm>
#include <cstdlib>
#include <map>

namespace {

using namespace kestrum;

// Longer scripts play only their first frames: every frame costs an update, the events are what is fuzzed.
constexpr int kMaxFrames = 600;

class FuzzHost : public InputHost {
public:
    rt::ListPtr listeners(InputListeners which) override
    {
        auto& list = lists_[which];
        if (!list) {
            list = std::make_shared<rt::DynamicList>();
        }
        return list;
    }
    rt::ListPtr keyStateListeners(const std::string&) override { return nullptr; }
    bool keyPollOccurred() const override { return false; }
    bool touchSupported() const override { return true; }
    bool saveSharedMap(const std::string&, const rt::MapPtr&) override { return true; }
    rt::MapPtr loadSharedMap(const std::string&) override { return std::make_shared<rt::DynamicStringMap>(); }

private:
    std::map<InputListeners, rt::ListPtr> lists_;
};

FuzzHost& host()
{
    static FuzzHost h;
    return h;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tovrin::fuzz::quietTraces();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    std::string error;
    std::optional<InputScript> script = InputScript::parse(tovrin::fuzz::asText(data, size), "fuzz", error);
    if (!script) {
        if (error.empty()) {
            std::abort(); // a refused script must say why
        }
        return 0;
    }
    Input::resetStatics();
    Input::setHost(&host());
    Input::enable();
    Input::enableJoystick();
    Input::define("left", {Key::LEFT, Key::A});
    Input::define("jump", {Key::SPACE});
    Input::define("pause", {Key::P});
    Input::mapJoystickButton("0, 7", "pause");
    Input::mapJoystickButton("0, +axis 0", "left");
    const int last = std::min(script->lastFrame(), kMaxFrames);
    for (int frame = 0; frame <= last; ++frame) {
        script->playFrame(frame);
        Input::update();
    }
    Input::resetStatics();
    InputEventSource::closeAll();
    return 0;
}
