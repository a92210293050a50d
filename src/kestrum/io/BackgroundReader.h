// Reads ZrbBackground records: image and scrolling backgrounds. Keeps no state; every read returns a new model.
#pragma once

#include "kestrum/io/AbstractReader.h"

namespace kestrum {

class BackgroundReader : public AbstractReader {
public:
    bool accepts(std::string_view type) const override { return type == "ZrbBackground"; }
    ResourcePtr read(ZrbObject& record) const override;
};

} // namespace kestrum
