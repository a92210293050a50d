// Fuzz target for the save store's files ("mySave.json", the controller maps "_jc-NAME.json"): any bytes are either
// read as damaged (with a reason) or as a string map; a map read is written again and reads back to the same bytes,
// its fields are copied out as the game's save helpers copy them, and it is loaded as a saved controller map.
#include "FuzzSupport.h"

#include "kestrum/input/Input.h"
#include "kestrum/input/InputHost.h"
#include "kestrum/utils/Utils.h"
#include "platform/runtime/TextError.h"
#include "platform/store/SharedObject.h"

#include <cstdlib>

namespace {

using namespace kestrum;

// Serves the fuzzed map as the stored controller map.
class StoredMapHost : public InputHost {
public:
    rt::ListPtr listeners(InputListeners) override { return std::make_shared<rt::DynamicList>(); }
    rt::ListPtr keyStateListeners(const std::string&) override { return nullptr; }
    bool keyPollOccurred() const override { return false; }
    bool saveSharedMap(const std::string&, const rt::MapPtr&) override { return true; }
    rt::MapPtr loadSharedMap(const std::string&) override { return stored; }

    rt::MapPtr stored;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tovrin::fuzz::quietTraces();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    std::string reason;
    std::optional<rt::Dynamic> save = store::SharedObject::decode(tovrin::fuzz::asText(data, size), reason);
    if (!save) {
        if (reason.empty()) {
            std::abort(); // a damaged save must say why
        }
        return 0;
    }
    // What is read is written back whole, and what is written reads back as itself.
    const std::string written = store::SharedObject::encode(*save);
    std::optional<rt::Dynamic> again = store::SharedObject::decode(written, reason);
    if (!again || store::SharedObject::encode(*again) != written) {
        std::abort();
    }
    for (const auto& [name, value] : *save->asMap()) {
        (void)Utils::clone(value).toString();
    }

    StoredMapHost host;
    host.stored = save->asMap();
    Input::resetStatics();
    Input::setHost(&host);
    Input::loadJoystickConfig("fuzz");
    Input::resetStatics();
    return 0;
}
