// Record view of ZrbActorInstance records: one actor placed in a scene.
// Lifetime: does not own its store; owns its member cursors and views, which its getters re-point.
#pragma once

#include "kestrum/io/zrb/ZrbSchema.h"
#include "kestrum/io/zrb/snippet/ZrbSnippet.h"
#include "kestrum/zrb/ZrbRecordView.h"

#include <memory>

namespace kestrum {

class ZrbActorInstance : public ZrbRecordView<schema::zrbActorInstance> {
public:
    /// A view on `io` at address 0, with its member cursors and views.
    explicit ZrbActorInstance(ZrbIO* io) : ZrbRecordView(io) {}

    // Own fields in storage order; getters read the store at call time.
    double getAngle() const { return get<"angle">(); }
    void setAngle(double value) { set<"angle">(value); }
    int32_t getAid() const { return get<"aid">(); }
    void setAid(int32_t value) { set<"aid">(value); }
    bool getCustomized() const { return get<"customized">(); }
    void setCustomized(bool value) { set<"customized">(value); }
    int32_t getGroupID() const { return get<"groupID">(); }
    void setGroupID(int32_t value) { set<"groupID">(value); }
    int32_t getId() const { return get<"id">(); }
    void setId(int32_t value) { set<"id">(value); }
    std::string_view getName() const { return get<"name">(); }
    void setName(std::string_view value) { set<"name">(value); }
    double getScaleX() const { return get<"scaleX">(); }
    void setScaleX(double value) { set<"scaleX">(value); }
    double getScaleY() const { return get<"scaleY">(); }
    void setScaleY(double value) { set<"scaleY">(value); }
    int32_t getX() const { return get<"x">(); }
    void setX(int32_t value) { set<"x">(value); }
    int32_t getY() const { return get<"y">(); }
    void setY(int32_t value) { set<"y">(value); }
    int32_t getZ() const { return get<"z">(); }
    void setZ(int32_t value) { set<"z">(value); }
    /// The `snippets` list: the member cursor, re-pointed at the stored list and restarted.
    ZrbRecordList<ZrbSnippet>& getSnippets() { return list<"snippets">(_snippets); }
    /// Allocates a `snippets` list of `count` elements on a writing store and returns the cursor.
    ZrbRecordList<ZrbSnippet>& createSnippets(int32_t count) { return create<"snippets">(_snippets, count); }

    /// A new, unpointed cursor over a list of ZrbActorInstance records, with its own element view.
    static std::unique_ptr<ZrbRecordList<ZrbActorInstance>> new_ZrbActorInstance_list(ZrbIO* io)
    {
        return std::make_unique<ZrbRecordList<ZrbActorInstance>>(io);
    }

private:
    ZrbRecordList<ZrbSnippet> _snippets{data_};
};

} // namespace kestrum
