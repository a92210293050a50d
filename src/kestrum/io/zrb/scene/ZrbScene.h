// Record view of ZrbScene records: the whole content of one scene.
// Lifetime: does not own its store; owns its member cursors and views, which its getters re-point.
#pragma once

#include "kestrum/io/zrb/ZrbSchema.h"
#include "kestrum/io/zrb/scene/ZrbActorInstance.h"
#include "kestrum/io/zrb/scene/physics/ZrbRegion.h"
#include "kestrum/io/zrb/scene/physics/ZrbTerrainRegion.h"
#include "kestrum/io/zrb/shape/ZrbWireframe.h"
#include "kestrum/io/zrb/snippet/ZrbSnippet.h"
#include "kestrum/zrb/ZrbRecordView.h"

#include <memory>

namespace kestrum {

class ZrbScene : public ZrbRecordView<schema::zrbScene> {
public:
    /// A view on `io` at address 0, with its member cursors and views.
    explicit ZrbScene(ZrbIO* io) : ZrbRecordView(io) {}

    // Own fields in storage order; getters read the store at call time.
    bool getRetainAtlases() const { return get<"retainAtlases">(); }
    void setRetainAtlases(bool value) { set<"retainAtlases">(value); }
    int32_t getDepth() const { return get<"depth">(); }
    void setDepth(int32_t value) { set<"depth">(value); }
    std::string_view getDescription() const { return get<"description">(); }
    void setDescription(std::string_view value) { set<"description">(value); }
    int32_t getEventSnippetID() const { return get<"eventSnippetID">(); }
    void setEventSnippetID(int32_t value) { set<"eventSnippetID">(value); }
    int32_t getExtendedHeight() const { return get<"extendedHeight">(); }
    void setExtendedHeight(int32_t value) { set<"extendedHeight">(value); }
    int32_t getExtendedWidth() const { return get<"extendedWidth">(); }
    void setExtendedWidth(int32_t value) { set<"extendedWidth">(value); }
    int32_t getExtendedX() const { return get<"extendedX">(); }
    void setExtendedX(int32_t value) { set<"extendedX">(value); }
    int32_t getExtendedY() const { return get<"extendedY">(); }
    void setExtendedY(int32_t value) { set<"extendedY">(value); }
    std::string_view getFormat() const { return get<"format">(); }
    void setFormat(std::string_view value) { set<"format">(value); }
    double getGravityX() const { return get<"gravityX">(); }
    void setGravityX(double value) { set<"gravityX">(value); }
    double getGravityY() const { return get<"gravityY">(); }
    void setGravityY(double value) { set<"gravityY">(value); }
    int32_t getHeight() const { return get<"height">(); }
    void setHeight(int32_t value) { set<"height">(value); }
    int32_t getId() const { return get<"id">(); }
    void setId(int32_t value) { set<"id">(value); }
    std::string_view getName() const { return get<"name">(); }
    void setName(std::string_view value) { set<"name">(value); }
    std::string_view getRevision() const { return get<"revision">(); }
    void setRevision(std::string_view value) { set<"revision">(value); }
    int32_t getSavecount() const { return get<"savecount">(); }
    void setSavecount(int32_t value) { set<"savecount">(value); }
    int32_t getTileDepth() const { return get<"tileDepth">(); }
    void setTileDepth(int32_t value) { set<"tileDepth">(value); }
    int32_t getTileHeight() const { return get<"tileHeight">(); }
    void setTileHeight(int32_t value) { set<"tileHeight">(value); }
    int32_t getTileWidth() const { return get<"tileWidth">(); }
    void setTileWidth(int32_t value) { set<"tileWidth">(value); }
    std::string_view getType() const { return get<"type">(); }
    void setType(std::string_view value) { set<"type">(value); }
    int32_t getWidth() const { return get<"width">(); }
    void setWidth(int32_t value) { set<"width">(value); }
    /// The `actorInstances` list: the member cursor, re-pointed at the stored list and restarted.
    ZrbRecordList<ZrbActorInstance>& getActorInstances() { return list<"actorInstances">(_actorInstances); }
    /// Allocates a `actorInstances` list of `count` elements on a writing store and returns the cursor.
    ZrbRecordList<ZrbActorInstance>& createActorInstances(int32_t count)
    {
        return create<"actorInstances">(_actorInstances, count);
    }
    /// The `atlasMembers` list: the member cursor, re-pointed at the stored list and restarted.
    ZrbIntList& getAtlasMembers() { return list<"atlasMembers">(_atlasMembers); }
    /// Allocates a `atlasMembers` list of `count` elements on a writing store and returns the cursor.
    ZrbIntList& createAtlasMembers(int32_t count) { return create<"atlasMembers">(_atlasMembers, count); }
    /// The `layers` list: the member cursor, re-pointed at the stored list and restarted.
    ZrbDynamicList& getLayers() { return list<"layers">(_layers); }
    /// Allocates a `layers` list of `count` elements on a writing store and returns the cursor.
    ZrbDynamicList& createLayers(int32_t count) { return create<"layers">(_layers, count); }
    /// The `joints` list: the member cursor, re-pointed at the stored list and restarted.
    ZrbDynamicList& getJoints() { return list<"joints">(_joints); }
    /// Allocates a `joints` list of `count` elements on a writing store and returns the cursor.
    ZrbDynamicList& createJoints(int32_t count) { return create<"joints">(_joints, count); }
    /// The `regions` list: the member cursor, re-pointed at the stored list and restarted.
    ZrbRecordList<ZrbRegion>& getRegions() { return list<"regions">(_regions); }
    /// Allocates a `regions` list of `count` elements on a writing store and returns the cursor.
    ZrbRecordList<ZrbRegion>& createRegions(int32_t count) { return create<"regions">(_regions, count); }
    /// The `snippets` list: the member cursor, re-pointed at the stored list and restarted.
    ZrbRecordList<ZrbSnippet>& getSnippets() { return list<"snippets">(_snippets); }
    /// Allocates a `snippets` list of `count` elements on a writing store and returns the cursor.
    ZrbRecordList<ZrbSnippet>& createSnippets(int32_t count) { return create<"snippets">(_snippets, count); }
    /// The `terrain` list: the member cursor, re-pointed at the stored list and restarted.
    ZrbRecordList<ZrbWireframe>& getTerrain() { return list<"terrain">(_terrain); }
    /// Allocates a `terrain` list of `count` elements on a writing store and returns the cursor.
    ZrbRecordList<ZrbWireframe>& createTerrain(int32_t count) { return create<"terrain">(_terrain, count); }
    /// The `terrainRegions` list: the member cursor, re-pointed at the stored list and restarted.
    ZrbRecordList<ZrbTerrainRegion>& getTerrainRegions() { return list<"terrainRegions">(_terrainRegions); }
    /// Allocates a `terrainRegions` list of `count` elements on a writing store and returns the cursor.
    ZrbRecordList<ZrbTerrainRegion>& createTerrainRegions(int32_t count)
    {
        return create<"terrainRegions">(_terrainRegions, count);
    }

    /// A new, unpointed cursor over a list of ZrbScene records, with its own element view.
    static std::unique_ptr<ZrbRecordList<ZrbScene>> new_ZrbScene_list(ZrbIO* io)
    {
        return std::make_unique<ZrbRecordList<ZrbScene>>(io);
    }

private:
    ZrbRecordList<ZrbActorInstance> _actorInstances{data_};
    ZrbIntList _atlasMembers{data_};
    ZrbDynamicList _layers{data_};
    ZrbDynamicList _joints{data_};
    ZrbRecordList<ZrbRegion> _regions{data_};
    ZrbRecordList<ZrbSnippet> _snippets{data_};
    ZrbRecordList<ZrbWireframe> _terrain{data_};
    ZrbRecordList<ZrbTerrainRegion> _terrainRegions{data_};
};

} // namespace kestrum
