// Record view of ZrbSnippet records: one behaviour attached to an actor type, a placed actor or a scene.
// Lifetime: does not own its store; owns its member cursors and views, which its getters re-point.
#pragma once

#include "kestrum/io/zrb/ZrbSchema.h"
#include "kestrum/io/zrb/snippet/ZrbAttribute.h"
#include "kestrum/zrb/ZrbRecordView.h"

#include <memory>

namespace kestrum {

class ZrbSnippet : public ZrbRecordView<schema::zrbSnippet> {
public:
    /// A view on `io` at address 0, with its member cursors and views.
    explicit ZrbSnippet(ZrbIO* io) : ZrbRecordView(io) {}

    // Own fields in storage order; getters read the store at call time.
    bool getEnabled() const { return get<"enabled">(); }
    void setEnabled(bool value) { set<"enabled">(value); }
    int32_t getId() const { return get<"id">(); }
    void setId(int32_t value) { set<"id">(value); }
    /// The `properties` list: the member cursor, re-pointed at the stored list and restarted.
    ZrbRecordList<ZrbAttribute>& getProperties() { return list<"properties">(_properties); }
    /// Allocates a `properties` list of `count` elements on a writing store and returns the cursor.
    ZrbRecordList<ZrbAttribute>& createProperties(int32_t count) { return create<"properties">(_properties, count); }

    /// A new, unpointed cursor over a list of ZrbSnippet records, with its own element view.
    static std::unique_ptr<ZrbRecordList<ZrbSnippet>> new_ZrbSnippet_list(ZrbIO* io)
    {
        return std::make_unique<ZrbRecordList<ZrbSnippet>>(io);
    }

private:
    ZrbRecordList<ZrbAttribute> _properties{data_};
};

} // namespace kestrum
