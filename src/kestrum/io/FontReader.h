// Reads ZrbFont records: fonts. Keeps no state; every read returns a new model.
#pragma once

#include "kestrum/io/AbstractReader.h"

namespace kestrum {

class FontReader : public AbstractReader {
public:
    bool accepts(std::string_view type) const override { return type == "ZrbFont"; }
    ResourcePtr read(ZrbObject& record) const override;
};

} // namespace kestrum
