// Reads ZrbActorType records: actor types: identity, body definition, flags and behaviours. Keeps no state; every read
// returns a new model.
#pragma once

#include "kestrum/io/AbstractReader.h"

namespace kestrum {

class ActorTypeReader : public AbstractReader {
public:
    bool accepts(std::string_view type) const override { return type == "ZrbActorType"; }
    ResourcePtr read(ZrbObject& record) const override;
};

} // namespace kestrum
