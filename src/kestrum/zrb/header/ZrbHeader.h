// Record view of ZrbHeader records: the file header at address 0: version, schema fingerprint, table addresses and the
// root value. Lifetime: does not own its store; owns its member cursors and views, which its getters re-point.
#pragma once

#include "kestrum/zrb/ZrbCoreSchema.h"
#include "kestrum/zrb/ZrbRecordView.h"

#include <memory>

namespace kestrum {

class ZrbHeader : public ZrbRecordView<schema::zrbHeader> {
public:
    /// A view on `io` at address 0, with its member cursors and views.
    explicit ZrbHeader(ZrbIO* io) : ZrbRecordView(io) {}

    // Own fields in storage order; getters read the store at call time.
    int32_t getVersion() const { return get<"version">(); }
    void setVersion(int32_t value) { set<"version">(value); }
    int32_t getTypeTableHash() const { return get<"typeTableHash">(); }
    void setTypeTableHash(int32_t value) { set<"typeTableHash">(value); }
    int32_t getTypeTablePointer() const { return get<"typeTablePointer">(); }
    void setTypeTablePointer(int32_t value) { set<"typeTablePointer">(value); }
    int32_t getStringTablePointer() const { return get<"stringTablePointer">(); }
    void setStringTablePointer(int32_t value) { set<"stringTablePointer">(value); }
    rt::Dynamic getRoot() const { return get<"root">(); }
    void setRoot(const rt::Dynamic& value) { set<"root">(value); }

    /// A new, unpointed cursor over a list of ZrbHeader records, with its own element view.
    static std::unique_ptr<ZrbRecordList<ZrbHeader>> new_ZrbHeader_list(ZrbIO* io)
    {
        return std::make_unique<ZrbRecordList<ZrbHeader>>(io);
    }
};

} // namespace kestrum
