// Record view of ZrbActorType records: an actor type resource: physics settings, group, sprite and attached behaviours.
// Lifetime: does not own its store; owns its member cursors and views, which its getters re-point.
#pragma once

#include "kestrum/io/zrb/ZrbResource.h"
#include "kestrum/io/zrb/ZrbSchema.h"
#include "kestrum/io/zrb/snippet/ZrbSnippet.h"
#include "kestrum/zrb/ZrbRecordView.h"

#include <memory>

namespace kestrum {

class ZrbActorType : public ZrbRecordView<schema::zrbActorType, ZrbResource> {
public:
    /// A view on `io` at address 0, with its member cursors and views.
    explicit ZrbActorType(ZrbIO* io) : ZrbRecordView(io) {}

    // Own fields in storage order (after ZrbResource's); getters read the store at call time.
    double getAngularDamping() const { return get<"angularDamping">(); }
    void setAngularDamping(double value) { set<"angularDamping">(value); }
    bool getAutoScale() const { return get<"autoScale">(); }
    void setAutoScale(bool value) { set<"autoScale">(value); }
    int32_t getBodyType() const { return get<"bodyType">(); }
    void setBodyType(int32_t value) { set<"bodyType">(value); }
    bool getContinuous() const { return get<"continuous">(); }
    void setContinuous(bool value) { set<"continuous">(value); }
    int32_t getEventSnippetID() const { return get<"eventSnippetID">(); }
    void setEventSnippetID(int32_t value) { set<"eventSnippetID">(value); }
    bool getFixedRotation() const { return get<"fixedRotation">(); }
    void setFixedRotation(bool value) { set<"fixedRotation">(value); }
    double getFriction() const { return get<"friction">(); }
    void setFriction(double value) { set<"friction">(value); }
    int32_t getGroupID() const { return get<"groupID">(); }
    void setGroupID(int32_t value) { set<"groupID">(value); }
    bool getIgnoreGravity() const { return get<"ignoreGravity">(); }
    void setIgnoreGravity(bool value) { set<"ignoreGravity">(value); }
    double getInertia() const { return get<"inertia">(); }
    void setInertia(double value) { set<"inertia">(value); }
    double getLinearDamping() const { return get<"linearDamping">(); }
    void setLinearDamping(double value) { set<"linearDamping">(value); }
    double getMass() const { return get<"mass">(); }
    void setMass(double value) { set<"mass">(value); }
    bool getPausable() const { return get<"pausable">(); }
    void setPausable(bool value) { set<"pausable">(value); }
    int32_t getPhysicsMode() const { return get<"physicsMode">(); }
    void setPhysicsMode(int32_t value) { set<"physicsMode">(value); }
    double getRestitution() const { return get<"restitution">(); }
    void setRestitution(double value) { set<"restitution">(value); }
    int32_t getSprite() const { return get<"sprite">(); }
    void setSprite(int32_t value) { set<"sprite">(value); }
    bool getIsStatic() const { return get<"isStatic">(); }
    void setIsStatic(bool value) { set<"isStatic">(value); }
    /// The `snippets` list: the member cursor, re-pointed at the stored list and restarted.
    ZrbRecordList<ZrbSnippet>& getSnippets() { return list<"snippets">(_snippets); }
    /// Allocates a `snippets` list of `count` elements on a writing store and returns the cursor.
    ZrbRecordList<ZrbSnippet>& createSnippets(int32_t count) { return create<"snippets">(_snippets, count); }

    /// A new, unpointed cursor over a list of ZrbActorType records, with its own element view.
    static std::unique_ptr<ZrbRecordList<ZrbActorType>> new_ZrbActorType_list(ZrbIO* io)
    {
        return std::make_unique<ZrbRecordList<ZrbActorType>>(io);
    }

private:
    ZrbRecordList<ZrbSnippet> _snippets{data_};
};

} // namespace kestrum
