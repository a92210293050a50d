// Record view of ZrbAnimation records: one animation of a sprite: frame grid, durations, origin and collision shapes.
// Lifetime: does not own its store; owns its member cursors and views, which its getters re-point.
#pragma once

#include "kestrum/io/zrb/ZrbSchema.h"
#include "kestrum/io/zrb/actortype/ZrbAnimShape.h"
#include "kestrum/zrb/ZrbRecordView.h"

#include <memory>

namespace kestrum {

class ZrbAnimation : public ZrbRecordView<schema::zrbAnimation> {
public:
    /// A view on `io` at address 0, with its member cursors and views.
    explicit ZrbAnimation(ZrbIO* io) : ZrbRecordView(io) {}

    // Own fields in storage order; getters read the store at call time.
    int32_t getAcross() const { return get<"across">(); }
    void setAcross(int32_t value) { set<"across">(value); }
    int32_t getDown() const { return get<"down">(); }
    void setDown(int32_t value) { set<"down">(value); }
    /// The `durations` list: the member cursor, re-pointed at the stored list and restarted.
    ZrbIntList& getDurations() { return list<"durations">(_durations); }
    /// Allocates a `durations` list of `count` elements on a writing store and returns the cursor.
    ZrbIntList& createDurations(int32_t count) { return create<"durations">(_durations, count); }
    int32_t getHeight() const { return get<"height">(); }
    void setHeight(int32_t value) { set<"height">(value); }
    int32_t getId() const { return get<"id">(); }
    void setId(int32_t value) { set<"id">(value); }
    bool getLoop() const { return get<"loop">(); }
    void setLoop(bool value) { set<"loop">(value); }
    std::string_view getName() const { return get<"name">(); }
    void setName(std::string_view value) { set<"name">(value); }
    int32_t getNumFrames() const { return get<"numFrames">(); }
    void setNumFrames(int32_t value) { set<"numFrames">(value); }
    int32_t getOriginX() const { return get<"originX">(); }
    void setOriginX(int32_t value) { set<"originX">(value); }
    int32_t getOriginY() const { return get<"originY">(); }
    void setOriginY(int32_t value) { set<"originY">(value); }
    bool getSync() const { return get<"sync">(); }
    void setSync(bool value) { set<"sync">(value); }
    int32_t getVersion() const { return get<"version">(); }
    void setVersion(int32_t value) { set<"version">(value); }
    int32_t getWidth() const { return get<"width">(); }
    void setWidth(int32_t value) { set<"width">(value); }
    /// The `shapes` list: the member cursor, re-pointed at the stored list and restarted.
    ZrbRecordList<ZrbAnimShape>& getShapes() { return list<"shapes">(_shapes); }
    /// Allocates a `shapes` list of `count` elements on a writing store and returns the cursor.
    ZrbRecordList<ZrbAnimShape>& createShapes(int32_t count) { return create<"shapes">(_shapes, count); }

    /// A new, unpointed cursor over a list of ZrbAnimation records, with its own element view.
    static std::unique_ptr<ZrbRecordList<ZrbAnimation>> new_ZrbAnimation_list(ZrbIO* io)
    {
        return std::make_unique<ZrbRecordList<ZrbAnimation>>(io);
    }

private:
    ZrbIntList _durations{data_};
    ZrbRecordList<ZrbAnimShape> _shapes{data_};
};

} // namespace kestrum
