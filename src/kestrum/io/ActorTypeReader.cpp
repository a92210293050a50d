/*
 * Builds an ActorType model from one record by filling a physics body definition, collecting the
 * actor's behaviours through AttributeValues, and handing both to the model with the record's
 * identity and flags. The model's gravity flag is worked out from the body type, so the type has
 * to be chosen first.
 */
#include "kestrum/io/ActorTypeReader.h"

#include "kestrum/behavior/BehaviorInstance.h"
#include "kestrum/io/AttributeValues.h"
#include "kestrum/io/zrb/actortype/ZrbActorType.h"
#include "kestrum/models/actor/ActorType.h"
#include "physics/dynamics/RbBody.h"

namespace kestrum {

ResourcePtr ActorTypeReader::read(ZrbObject& record) const
{
    auto& view = static_cast<ZrbActorType&>(record);
    physics::RbBodyDef bodyDef;
    // Any value other than 0 or 1 gives a dynamic body, so an unexpected 7 still loads.
    switch (view.getBodyType()) {
    case 0:
        bodyDef.type = physics::RbBody::rb_staticBody;
        break;
    case 1:
        bodyDef.type = physics::RbBody::rb_kinematicBody;
        break;
    default:
        bodyDef.type = physics::RbBody::rb_dynamicBody;
        break;
    }
    bodyDef.fixedRotation = view.getFixedRotation();
    bodyDef.linearDamping = view.getLinearDamping();
    bodyDef.angularDamping = view.getAngularDamping();
    bodyDef.friction = view.getFriction();
    bodyDef.bounciness = view.getRestitution();
    bodyDef.mass = view.getMass();
    bodyDef.aMass = view.getInertia();
    bodyDef.active = true;
    bodyDef.allowSleep = false;
    bodyDef.awake = true;
    bodyDef.ignoreGravity = view.getIgnoreGravity();
    bodyDef.bullet = view.getContinuous();

    // Only a dynamic body that does not ignore gravity feels it.
    const bool ignoreGravity = bodyDef.ignoreGravity || bodyDef.type == physics::RbBody::rb_staticBody ||
                               bodyDef.type == physics::RbBody::rb_kinematicBody;
    rt::MapPtr behaviorValues = AttributeValues::readBehaviors(view.getSnippets());
    // A negative ID means there is no event behaviour. Otherwise one is added with an empty value
    // map, since only an ID is read for it.
    if (const int32_t events = view.getEventSnippetID(); events > -1) {
        behaviorValues->set(std::to_string(events), rt::Dynamic::owned(std::make_shared<BehaviorInstance>(
                                                        events, std::make_shared<rt::DynamicStringMap>())));
    }
    // A static body whose record does not ignore gravity passes true here, while its bodyDef keeps
    // false.
    return std::make_shared<ActorType>(view.getId(), view.getAtlasID(), std::string(view.getName()), view.getGroupID(),
                                       view.getSprite(), std::move(behaviorValues), bodyDef, view.getPhysicsMode(),
                                       view.getAutoScale(), view.getPausable(), ignoreGravity);
}

} // namespace kestrum
