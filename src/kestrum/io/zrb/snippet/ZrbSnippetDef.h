// Record view of ZrbSnippetDef records: a behaviour definition: class, kind and attribute definitions.
// Lifetime: does not own its store; owns its member cursors and views, which its getters re-point.
#pragma once

#include "kestrum/io/zrb/ZrbSchema.h"
#include "kestrum/io/zrb/snippet/ZrbAttributeDef.h"
#include "kestrum/io/zrb/snippet/ZrbBlock.h"
#include "kestrum/io/zrb/snippet/ZrbEvent.h"
#include "kestrum/zrb/ZrbRecordView.h"

#include <memory>

namespace kestrum {

class ZrbSnippetDef : public ZrbRecordView<schema::zrbSnippetDef> {
public:
    /// A view on `io` at address 0, with its member cursors and views.
    explicit ZrbSnippetDef(ZrbIO* io) : ZrbRecordView(io) {}

    // Own fields in storage order; getters read the store at call time.
    bool getAttachedEvent() const { return get<"attachedEvent">(); }
    void setAttachedEvent(bool value) { set<"attachedEvent">(value); }
    int32_t getActorID() const { return get<"actorID">(); }
    void setActorID(int32_t value) { set<"actorID">(value); }
    std::string_view getClassname() const { return get<"classname">(); }
    void setClassname(std::string_view value) { set<"classname">(value); }
    std::string_view getDescription() const { return get<"description">(); }
    void setDescription(std::string_view value) { set<"description">(value); }
    bool getDesign() const { return get<"design">(); }
    void setDesign(bool value) { set<"design">(value); }
    int32_t getDrawOrder() const { return get<"drawOrder">(); }
    void setDrawOrder(int32_t value) { set<"drawOrder">(value); }
    int32_t getId() const { return get<"id">(); }
    void setId(int32_t value) { set<"id">(value); }
    std::string_view getName() const { return get<"name">(); }
    void setName(std::string_view value) { set<"name">(value); }
    std::string_view getPackageName() const { return get<"packageName">(); }
    void setPackageName(std::string_view value) { set<"packageName">(value); }
    int32_t getSceneID() const { return get<"sceneID">(); }
    void setSceneID(int32_t value) { set<"sceneID">(value); }
    std::string_view getType() const { return get<"type">(); }
    void setType(std::string_view value) { set<"type">(value); }
    /// The `attributes` list: the member cursor, re-pointed at the stored list and restarted.
    ZrbRecordList<ZrbAttributeDef>& getAttributes() { return list<"attributes">(_attributes); }
    /// Allocates a `attributes` list of `count` elements on a writing store and returns the cursor.
    ZrbRecordList<ZrbAttributeDef>& createAttributes(int32_t count) { return create<"attributes">(_attributes, count); }
    /// The `blocks` list: the member cursor, re-pointed at the stored list and restarted.
    ZrbRecordList<ZrbBlock>& getBlocks() { return list<"blocks">(_blocks); }
    /// Allocates a `blocks` list of `count` elements on a writing store and returns the cursor.
    ZrbRecordList<ZrbBlock>& createBlocks(int32_t count) { return create<"blocks">(_blocks, count); }
    /// The `events` list: the member cursor, re-pointed at the stored list and restarted.
    ZrbRecordList<ZrbEvent>& getEvents() { return list<"events">(_events); }
    /// Allocates a `events` list of `count` elements on a writing store and returns the cursor.
    ZrbRecordList<ZrbEvent>& createEvents(int32_t count) { return create<"events">(_events, count); }

    /// A new, unpointed cursor over a list of ZrbSnippetDef records, with its own element view.
    static std::unique_ptr<ZrbRecordList<ZrbSnippetDef>> new_ZrbSnippetDef_list(ZrbIO* io)
    {
        return std::make_unique<ZrbRecordList<ZrbSnippetDef>>(io);
    }

private:
    ZrbRecordList<ZrbAttributeDef> _attributes{data_};
    ZrbRecordList<ZrbBlock> _blocks{data_};
    ZrbRecordList<ZrbEvent> _events{data_};
};

} // namespace kestrum
