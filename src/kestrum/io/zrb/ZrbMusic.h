// Record view of ZrbMusic records: a sound or music resource.
// Lifetime: does not own its store; owns its member cursors and views, which its getters re-point.
#pragma once

#include "kestrum/io/zrb/ZrbResource.h"
#include "kestrum/io/zrb/ZrbSchema.h"
#include "kestrum/zrb/ZrbRecordView.h"

#include <memory>

namespace kestrum {

class ZrbMusic : public ZrbRecordView<schema::zrbMusic, ZrbResource> {
public:
    /// A view on `io` at address 0, with its member cursors and views.
    explicit ZrbMusic(ZrbIO* io) : ZrbRecordView(io) {}

    // Own fields in storage order (after ZrbResource's); getters read the store at call time.
    bool getLoop() const { return get<"loop">(); }
    void setLoop(bool value) { set<"loop">(value); }
    int32_t getPan() const { return get<"pan">(); }
    void setPan(int32_t value) { set<"pan">(value); }
    bool getStream() const { return get<"stream">(); }
    void setStream(bool value) { set<"stream">(value); }
    std::string_view getType() const { return get<"type">(); }
    void setType(std::string_view value) { set<"type">(value); }
    int32_t getVolume() const { return get<"volume">(); }
    void setVolume(int32_t value) { set<"volume">(value); }

    /// A new, unpointed cursor over a list of ZrbMusic records, with its own element view.
    static std::unique_ptr<ZrbRecordList<ZrbMusic>> new_ZrbMusic_list(ZrbIO* io)
    {
        return std::make_unique<ZrbRecordList<ZrbMusic>>(io);
    }
};

} // namespace kestrum
