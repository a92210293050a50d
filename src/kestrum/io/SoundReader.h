// Reads ZrbMusic records: sounds and music. Keeps no state; every read returns a new model.
#pragma once

#include "kestrum/io/AbstractReader.h"

namespace kestrum {

class SoundReader : public AbstractReader {
public:
    bool accepts(std::string_view type) const override { return type == "ZrbMusic"; }
    ResourcePtr read(ZrbObject& record) const override;
};

} // namespace kestrum
