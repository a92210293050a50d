// Record view of ZrbGradientBackground records: a two-colour vertical gradient backdrop.
// Lifetime: does not own its store; owns its member cursors and views, which its getters re-point.
#pragma once

#include "kestrum/io/zrb/ZrbSchema.h"
#include "kestrum/zrb/ZrbRecordView.h"

#include <memory>

namespace kestrum {

class ZrbGradientBackground : public ZrbRecordView<schema::zrbGradientBackground> {
public:
    /// A view on `io` at address 0, with its member cursors and views.
    explicit ZrbGradientBackground(ZrbIO* io) : ZrbRecordView(io) {}

    // Own fields in storage order; getters read the store at call time.
    int32_t getColor1() const { return get<"color1">(); }
    void setColor1(int32_t value) { set<"color1">(value); }
    int32_t getColor2() const { return get<"color2">(); }
    void setColor2(int32_t value) { set<"color2">(value); }

    /// A new, unpointed cursor over a list of ZrbGradientBackground records, with its own element view.
    static std::unique_ptr<ZrbRecordList<ZrbGradientBackground>> new_ZrbGradientBackground_list(ZrbIO* io)
    {
        return std::make_unique<ZrbRecordList<ZrbGradientBackground>>(io);
    }
};

} // namespace kestrum
