// The engine's schema registry: the basic types, then the 46 game record types in typecode order (9-54),
// and the fingerprint that every game-data file's header must carry.
// Lifetime: one process-wide instance, built on the first `get` and never freed.
#pragma once

#include "kestrum/zrb/ZrbTypedefSet.h"

namespace kestrum {

class Typedefs : public ZrbTypedefSet {
public:
    /// The fingerprint of this schema's files: 1466594936 (0x576A7678).
    static constexpr int32_t HASH = 1466594936;

    /// The one registry, created on the first call.
    static const Typedefs& get();

    int32_t getHash() const override { return HASH; }

protected:
    void addTypes() override;

private:
    Typedefs() { init(); }
    template <class View> void add();
};

} // namespace kestrum
