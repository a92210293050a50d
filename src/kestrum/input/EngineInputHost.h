// The engine as Input's host: its listener lists, its key-poll flag and its stage, read from Engine.engine at
// each call so a rebuilt engine is picked up without wiring. Input uses it whenever no other host is set.
// Lifetime: stateless; one static instance inside Input.
#pragma once

#include "kestrum/input/InputHost.h"

namespace kestrum {

class EngineInputHost : public InputHost {
public:
    /// The engine's list for `which`, or null while there is no engine.
    rt::ListPtr listeners(InputListeners which) override;
    /// The engine's key-state listeners of `control`, or null.
    rt::ListPtr keyStateListeners(const std::string& control) override;
    /// The engine's keyPollOccurred; false without an engine.
    bool keyPollOccurred() const override;
    /// True while there is an engine and Engine.stage is set.
    bool hasStage() const override;
};

} // namespace kestrum
