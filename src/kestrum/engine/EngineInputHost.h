// The engine as Input sees it: its listener lists, its key-poll flag and the save store for controller maps.
// Lifetime: owned by the engine, registered with Input while the engine lives.
#pragma once

#include "kestrum/input/InputHost.h"

namespace kestrum {

class Engine;

class EngineInputHost : public InputHost {
public:
    explicit EngineInputHost(Engine& engine) : engine_(engine) {}

    rt::ListPtr listeners(InputListeners which) override;
    rt::ListPtr keyStateListeners(const std::string& control) override;
    bool keyPollOccurred() const override;
    bool hasStage() const override;

private:
    Engine& engine_;
};

} // namespace kestrum
