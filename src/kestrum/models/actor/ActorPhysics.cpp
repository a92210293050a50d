// Actors in normal physics: the body and its fixtures, the shapes added at run time, shapes following the
// actor's scale, the physical properties, and the body's end with the actor.
//
// The body and every fixture hold their actor as user data (as an rt::Object). An actor clears that before it
// lets go of its body, and destroys the body before it goes, so neither the world nor the contact listener ever
// meets a freed actor; a world that goes first takes its bodies from their actors (Engine::destroyWorld).
#include "kestrum/models/actor/Actor.h"

#include "kestrum/engine/Engine.h"
#include "kestrum/models/GameModel.h"
#include "kestrum/models/actor/Region.h"
#include "kestrum/physics/EngineContactListener.h"
#include "physics/collision/RbAABB.h"
#include "physics/common/RbTransform.h"
#include "physics/contacts/RbContact.h"
#include "physics/dynamics/RbBody.h"
#include "physics/dynamics/RbFixture.h"
#include "physics/dynamics/RbFixtureDef.h"
#include "physics/dynamics/RbWorld.h"
#include "physics/shapes/RbCircleShape.h"
#include "physics/shapes/RbPolygonShape.h"
#include "platform/runtime/TextError.h"

#include <algorithm>
#include <cmath>

namespace kestrum {

namespace {

/// A friction of this value or more marks an actor type without a material of its own.
constexpr double kNoMaterial = 1.79769313486231e308;

void* userDataOf(Actor* actor)
{
    return static_cast<rt::Object*>(actor);
}

physics::RbWorld* sceneWorld(const Actor& actor)
{
    Engine* engine = actor.engine ? actor.engine : Engine::engine;
    return engine && engine->world ? engine->world.get() : nullptr;
}

/// Whether the actor's world is stepping (bodies and fixtures cannot change then).
bool worldLocked(const Actor& actor)
{
    const Engine* engine = actor.engine ? actor.engine : Engine::engine;
    return engine && engine->isWorldLocked();
}

/// Runs `change` on the actor now, or after the world step that is running (while the world steps, bodies and
/// fixtures cannot change); dropped when the actor is gone by then.
template <class Change> void whenWorldAllows(Actor& actor, Change change)
{
    Engine* engine = actor.engine ? actor.engine : Engine::engine;
    if (!engine || !engine->isWorldLocked()) {
        change(actor);
        return;
    }
    engine->afterWorldStep([handle = actor.handle(), change]() mutable {
        if (auto* a = handle.as<Actor>()) {
            change(*a);
        }
    });
}

/// The vertices of a polygon in use.
std::vector<physics::RbVec2> verticesOf(const physics::RbPolygonShape& polygon)
{
    const auto& all = polygon.getVertices();
    return {all.begin(), all.begin() + std::min<size_t>(all.size(), static_cast<size_t>(polygon.getVertexCount()))};
}

/// Gives the fixture the actor's material unless the type has none (then the definition's defaults stay).
void applyMaterial(physics::RbFixtureDef& def, const std::optional<physics::RbBodyDef>& bodyDef)
{
    if (bodyDef && bodyDef->friction < kNoMaterial) {
        def.friction = bodyDef->friction;
        def.restitution = bodyDef->bounciness;
    }
}

} // namespace

// --- Static shapes -------------------------------------------------------------------------------------------

std::shared_ptr<physics::RbShape> Actor::createBox(double width, double height)
{
    auto box = std::make_shared<physics::RbPolygonShape>();
    box->setAsBox(Engine::toPhysicalUnits(width * 0.5), Engine::toPhysicalUnits(height * 0.5));
    return box;
}

void Actor::scaleShape(physics::RbShape& shape, const physics::RbVec2& center, double factor)
{
    if (auto* circle = dynamic_cast<physics::RbCircleShape*>(&shape)) {
        circle->setRadius(circle->getRadius() * factor);
    } else if (auto* polygon = dynamic_cast<physics::RbPolygonShape*>(&shape)) {
        std::vector<physics::RbVec2> vertices = verticesOf(*polygon);
        for (physics::RbVec2& v : vertices) {
            v = physics::RbVec2((v.x - center.x) * factor + center.x, (v.y - center.y) * factor + center.y);
        }
        if (vertices.size() >= 2) {
            polygon->setAsVector(vertices, static_cast<int>(vertices.size()));
        }
    }
}

// --- Making the body -----------------------------------------------------------------------------------------

void Actor::initBodyFromType(const physics::RbBodyDef& definition)
{
    physics::RbWorld* world = sceneWorld(*this);
    if (!world) {
        return;
    }
    if (definition.bullet) {
        physics::RbWorld::setContinuousPhysics(true);
    }
    bodyDef = definition;
    bodyDef->groupID = groupID;
    bodyDef->allowSleep = false;
    bodyDef->userData = userDataOf(this);
    body = world->createBody(*bodyDef);
    if (!body) {
        return;
    }
    // A placeholder until the default animation's shapes replace it.
    physics::RbPolygonShape box;
    box.setAsBox(1, 1);
    if (physics::RbFixture* fixture = body->createFixture2(box, 0.1)) {
        fixture->SetUserData(userDataOf(this));
    }
    md = physics::RbMassData{definition.mass, physics::RbVec2(0, 0), definition.aMass};
    body->setMassData(*md);
    bodyScale = display::Point(1, 1);
}

void Actor::initFromBody(const physics::RbBodyDef& definition)
{
    physics::RbWorld* world = sceneWorld(*this);
    if (!world) {
        return;
    }
    bodyDef = definition;
    bodyDef->allowSleep = false;
    bodyDef->userData = userDataOf(this);
    body = world->createBody(*bodyDef);
}

void Actor::initBody(int32_t group, bool isSensor, bool isStationary, bool isKinematic, bool canRotate,
                     const ActorShape& shape)
{
    physics::RbWorld* world = sceneWorld(*this);
    if (!world) {
        return;
    }
    physics::RbBodyDef def;
    def.groupID = group;
    def.position = physics::RbVec2(Engine::toPhysicalUnits(x()), Engine::toPhysicalUnits(y()));
    def.angle = 0;
    def.fixedRotation = !canRotate;
    def.allowSleep = false;
    def.type = isStationary  ? physics::RbBody::rb_staticBody
               : isKinematic ? physics::RbBody::rb_kinematicBody
                             : physics::RbBody::rb_dynamicBody;
    def.userData = userDataOf(this);
    body = world->createBody(def);
    bodyDef = def;
    if (!body) {
        return;
    }
    physics::RbFixtureDef fd;
    fd.friction = 1.0;
    fd.density = 0.1;
    fd.restitution = 0;
    fd.userData = userDataOf(this);
    if (const auto* pieces = std::get_if<std::vector<std::shared_ptr<physics::RbShape>>>(&shape)) {
        // Terrain pieces: solid, of the terrain group.
        fd.isSensor = false;
        fd.groupID = 1;
        for (const auto& piece : *pieces) {
            if (piece) {
                fd.shape = piece.get();
                body->createFixture(fd);
            }
        }
    } else if (const auto* single = std::get_if<std::shared_ptr<physics::RbShape>>(&shape); single && *single) {
        fd.isSensor = isSensor;
        fd.groupID = GameModel::INHERIT_ID; // the body's group
        fd.shape = single->get();
        body->createFixture(fd);
    }
}

physics::RbFixture* Actor::createFixture(const physics::RbShape& shape)
{
    if (!body || physicsMode != 0) {
        return nullptr;
    }
    physics::RbFixtureDef def;
    def.shape = &shape;
    def.density = bodyDef ? bodyDef->mass * 0.1 : 0;
    applyMaterial(def, bodyDef);
    def.userData = userDataOf(this);
    // Null while the world steps.
    return body->createFixture(def);
}

physics::RbFixture* Actor::getLastCreatedFixture()
{
    return body && physicsMode == 0 ? body->getFixtureList() : nullptr;
}

void Actor::addRectangularShape(double x, double y, double w, double h)
{
    if (!body || physicsMode != 0) {
        return;
    }
    const double ox = Engine::toPhysicalUnits(x - std::floor(cacheWidth / 2) - currOffset.x);
    const double oy = Engine::toPhysicalUnits(y - std::floor(cacheHeight / 2) - currOffset.y);
    const double W = Engine::toPhysicalUnits(w);
    const double H = Engine::toPhysicalUnits(h);
    // A box without area cannot be a fixture, nor one whose corners are not finite or not apart (a size lost
    // against a far offset).
    if (!(W > 0) || !(H > 0) || !std::isfinite(ox + W) || !std::isfinite(oy + H) || !(ox + W > ox) ||
        !(oy + H > oy)) {
        return;
    }
    const physics::RbVec2 corners[] = {{ox, oy}, {ox + W, oy}, {ox + W, oy + H}, {ox, oy + H}};
    physics::RbPolygonShape box;
    box.setAsVector(corners, 4);
    createFixture(box);
}

void Actor::addCircularShape(double x, double y, double r)
{
    if (!body || physicsMode != 0) {
        return;
    }
    physics::RbCircleShape circle;
    circle.setRadius(Engine::toPhysicalUnits(r));
    circle.setLocalPosition(physics::RbVec2(Engine::toPhysicalUnits(x), Engine::toPhysicalUnits(y)));
    createFixture(circle);
}

void Actor::addVertex(std::vector<physics::RbVec2>& vertices, double x, double y)
{
    vertices.emplace_back(Engine::toPhysicalUnits(x - std::floor(cacheWidth / 2) - currOffset.x),
                          Engine::toPhysicalUnits(y - std::floor(cacheHeight / 2) - currOffset.y));
}

void Actor::addPolygonalShape(const std::vector<physics::RbVec2>& vertices)
{
    if (!body || physicsMode != 0 || vertices.size() < 3) {
        return;
    }
    physics::RbPolygonShape polygon;
    polygon.setAsArray(vertices, static_cast<int>(vertices.size()));
    createFixture(polygon);
}

// --- Scale ---------------------------------------------------------------------------------------------------

void Actor::scaleBody(double scaleX, double scaleY)
{
    if (!body || physicsMode != 0) {
        return;
    }
    // Shapes cannot shrink to nothing and come back: a zero or broken scale is not applied, and bodyScale keeps
    // the scale the shapes were last built for, so the next scale is taken from there.
    const double fromX = bodyScale.x, fromY = bodyScale.y;
    if (!std::isfinite(scaleX) || !std::isfinite(scaleY) || scaleX == 0 || scaleY == 0 || fromX == 0 || fromY == 0 ||
        !std::isfinite(fromX) || !std::isfinite(fromY)) {
        return;
    }
    if (worldLocked(*this)) {
        return; // bodyScale stays behind, so the next step's rescale tries again
    }
    // Gathered first: replacing shapes must not disturb the walk.
    std::vector<physics::RbFixture*> fixtures;
    for (physics::RbFixture* f = body->getFixtureList(); f != nullptr; f = f->getNext()) {
        fixtures.push_back(f);
    }
    const physics::RbVec2 c = body->getLocalCenter();
    // The shapes are scaled as copies first: a scale so large that a shape's measures are no longer finite
    // changes none of them.
    std::vector<std::unique_ptr<physics::RbShape>> scaled;
    for (physics::RbFixture* f : fixtures) {
        scaled.push_back(f->getShape()->copy());
        physics::RbShape* shape = scaled.back().get();
        if (auto* circle = dynamic_cast<physics::RbCircleShape*>(shape)) {
            const double fx = scaleX / fromX, fy = scaleY / fromY;
            const physics::RbVec2 p = circle->getLocalPosition();
            circle->setLocalPosition(physics::RbVec2(c.x + (p.x - c.x) * fx, c.y + (p.y - c.y) * fy));
            circle->setRadius(circle->getRadius() * std::abs(fx));
        } else if (auto* polygon = dynamic_cast<physics::RbPolygonShape*>(shape)) {
            const bool flipX = (fromX > 0) != (scaleX > 0);
            const bool flipY = (fromY > 0) != (scaleY > 0);
            std::vector<physics::RbVec2> vertices = verticesOf(*polygon);
            for (physics::RbVec2& v : vertices) {
                double wx = (v.x - c.x) * std::abs(scaleX) / std::abs(fromX);
                double wy = (v.y - c.y) * std::abs(scaleY) / std::abs(fromY);
                if (flipX) {
                    wx = -wx;
                }
                if (flipY) {
                    wy = -wy;
                }
                v = physics::RbVec2(c.x + wx, c.y + wy);
            }
            // A mirror in one axis turns the winding round; reversing the order keeps it counter-clockwise.
            if (flipX != flipY) {
                std::reverse(vertices.begin(), vertices.end());
            }
            if (vertices.size() >= 2) {
                polygon->setAsArray(vertices, static_cast<int>(vertices.size()));
            }
        }
        if (shape && !shape->isFinite()) {
            return;
        }
    }
    for (size_t i = 0; i < fixtures.size(); ++i) {
        if (scaled[i]) {
            fixtures[i]->getShape()->set(*scaled[i]);
        }
    }
    bodyScale = display::Point(scaleX, scaleY);
    // The type's mass is imposed and stays what the type says; a body whose mass comes from its shapes (made
    // without a type) follows their new size.
    if (!md) {
        body->resetMassData();
    }
}

// --- Physical properties -------------------------------------------------------------------------------------

double Actor::getFriction()
{
    if (!body || physicsMode != 0) {
        return 0;
    }
    physics::RbFixture* first = body->getFixtureList();
    return first ? first->getFriction() : 0;
}

double Actor::getBounciness()
{
    if (!body || physicsMode != 0) {
        return 0;
    }
    physics::RbFixture* first = body->getFixtureList();
    return first ? first->getRestitution() : 0;
}

double Actor::getMass()
{
    if (!body || physicsMode != 0) {
        return 0;
    }
    return md ? md->mass : body->getMass();
}

double Actor::getAngularMass()
{
    if (!body || physicsMode != 0) {
        return 0;
    }
    return md ? md->I : body->getInertia();
}

double Actor::getLinearDamping()
{
    return body && physicsMode == 0 ? body->getLinearDamping() : 0;
}

double Actor::getAngularDamping()
{
    return body && physicsMode == 0 ? body->getAngularDamping() : 0;
}

void Actor::setFriction(double value)
{
    if (body && physicsMode == 0) {
        body->setFriction(value);
    }
}

void Actor::setBounciness(double value)
{
    if (body && physicsMode == 0) {
        body->setBounciness(value);
    }
}

namespace {

/// The actor's mass data, made from the body's present mass when it has none yet.
physics::RbMassData& massDataOf(Actor& actor)
{
    if (!actor.md) {
        physics::RbMassData data;
        actor.body->getMassData(data);
        actor.md = data;
    }
    return *actor.md;
}

} // namespace

void Actor::setMass(double value)
{
    if (!body || physicsMode != 0 || !std::isfinite(value)) {
        return; // the body would refuse it, and the actor would report it
    }
    whenWorldAllows(*this, [value](Actor& a) {
        if (a.body) {
            massDataOf(a).mass = value;
            a.body->setMassData(*a.md);
        }
    });
}

void Actor::setAngularMass(double value)
{
    if (!body || physicsMode != 0 || !std::isfinite(value)) {
        return; // the body would refuse it, and the actor would report it
    }
    whenWorldAllows(*this, [value](Actor& a) {
        if (a.body) {
            massDataOf(a).I = value;
            a.body->setMassData(*a.md);
        }
    });
}

void Actor::setLinearDamping(double value)
{
    if (body && physicsMode == 0) {
        body->setLinearDamping(value);
    }
}

void Actor::setAngularDamping(double value)
{
    if (body && physicsMode == 0) {
        body->setAngularDamping(value);
    }
}

// --- Fixtures of regions and terrain ----------------------------------------------------------------------

physics::RbAABB Actor::fixturePerPiece(const std::vector<std::shared_ptr<physics::RbShape>>& pieces,
                                       physics::RbFixtureDef material)
{
    physics::RbTransform identity;
    identity.setIdentity();
    physics::RbAABB box;
    if (!pieces.empty() && pieces.front()) {
        pieces.front()->computeAABB(box, identity);
    }
    if (body) {
        while (physics::RbFixture* fixture = body->getFixtureList()) {
            body->DestroyFixture(fixture);
        }
    }
    material.userData = static_cast<rt::Object*>(this);
    for (const auto& piece : pieces) {
        if (!piece || piece->getType() != physics::RbShape::e_polygonShape) {
            throw rt::TextError("Invalid Cast");
        }
        if (body) {
            material.shape = piece.get();
            body->createFixture(material);
        }
        physics::RbAABB pieceBox;
        piece->computeAABB(pieceBox, identity);
        box.lowerBound.x = std::min(box.lowerBound.x, pieceBox.lowerBound.x);
        box.lowerBound.y = std::min(box.lowerBound.y, pieceBox.lowerBound.y);
        box.upperBound.x = std::max(box.upperBound.x, pieceBox.upperBound.x);
        box.upperBound.y = std::max(box.upperBound.y, pieceBox.upperBound.y);
    }
    return box;
}

// --- Fixtures of an animation --------------------------------------------------------------------------------

void Actor::rebuildFixtures(const std::string& name, const physics::RbVec2& o, double cx, double cy)
{
    if (!body || physicsMode != 0) {
        return;
    }
    if (worldLocked(*this)) {
        // Fixtures cannot go or come while the world steps: the switch's fixtures follow right after it.
        whenWorldAllows(*this, [name, o, cx, cy](Actor& a) { a.rebuildFixtures(name, o, cx, cy); });
        return;
    }
    // The regions this body touches now; it stays in those its new shapes still overlap.
    std::vector<rt::ObjectHandle> touchedRegions;
    for (physics::RbContactEdge* edge = body->getContactList(); edge != nullptr; edge = edge->next) {
        if (edge->contact->isTouching()) {
            if (auto* region = dynamic_cast<Region*>(EngineContactListener::actorOf(edge->other))) {
                touchedRegions.push_back(region->handle());
            }
        }
    }
    endBodyContacts();
    collisions.clear();
    simpleCollisions.clear();
    contacts.clear();
    regionContacts.clear();
    contactCount = 0;
    collisionsCount = 0;

    while (physics::RbFixture* fixture = body->getFixtureList()) {
        body->DestroyFixture(fixture);
        if (body->getFixtureList() == fixture) {
            return; // the world refused (it is busy): keep what is there rather than loop
        }
    }
    body->origin = physics::RbVec2(Engine::toPhysicalUnits(-o.x), Engine::toPhysicalUnits(-o.y));
    const physics::RbVec2 shift(Engine::toPhysicalUnits(cx), Engine::toPhysicalUnits(cy));
    if (auto it = shapeMap.find(name); it != shapeMap.end()) {
        for (const FixtureTemplate& t : it->second.fixtures) {
            if (!t.shape) {
                continue;
            }
            physics::RbFixtureDef def;
            applyMaterial(def, bodyDef);
            def.density = t.def.density;
            def.isSensor = t.def.isSensor;
            def.groupID = t.def.groupID;
            def.userData = userDataOf(this);
            physics::RbPolygonShape polygon;
            physics::RbCircleShape circle;
            if (auto* p = dynamic_cast<const physics::RbPolygonShape*>(t.shape.get())) {
                std::vector<physics::RbVec2> vertices = verticesOf(*p);
                for (physics::RbVec2& v : vertices) {
                    v = physics::RbVec2(v.x + shift.x, v.y + shift.y);
                }
                if (vertices.size() < 2) {
                    continue;
                }
                polygon.setAsVector(vertices, static_cast<int>(vertices.size()));
                def.shape = &polygon;
            } else if (auto* c = dynamic_cast<const physics::RbCircleShape*>(t.shape.get())) {
                circle.setRadius(c->getRadius());
                const physics::RbVec2 p = c->m_p;
                circle.setLocalPosition(physics::RbVec2(p.x + shift.x, p.y + shift.y));
                def.shape = &circle;
            } else {
                def.shape = t.shape.get();
            }
            if (physics::RbFixture* fixture = body->createFixture(def)) {
                fixture->SetUserData(userDataOf(this));
            }
        }
    }
    if (physics::RbFixture* first = body->getFixtureList()) {
        bodyScale = display::Point(1, 1);
        for (const rt::ObjectHandle& handle : touchedRegions) {
            auto* region = handle.as<Region>();
            physics::RbFixture* regionFirst = region && region->body ? region->body->getFixtureList() : nullptr;
            if (regionFirst && regionFirst->getAABB().testOverlap(first->getAABB())) {
                region->addActor(this);
            }
        }
    }
    if (md) {
        body->setMassData(*md);
    }
}

// --- The body's end ------------------------------------------------------------------------------------------

void Actor::endBodyContacts()
{
    if (!body) {
        return;
    }
    // Only touching contacts were ever filed; a contact that is not touching has nothing to undo, and its key
    // may be stale (or another contact's), so it is not reported.
    std::vector<physics::RbContact*> touching;
    for (physics::RbContactEdge* edge = body->getContactList(); edge != nullptr; edge = edge->next) {
        if (edge->contact->isTouching()) {
            touching.push_back(edge->contact);
        }
    }
    for (physics::RbContact* contact : touching) {
        EngineContactListener::shared().endContact(contact);
    }
}

void Actor::destroyBody()
{
    if (!body) {
        return;
    }
    physics::RbBody* gone = body;
    endBodyContacts();
    // From here on nothing reaches this actor through the body, whenever the world gets to free it.
    EngineContactListener::releaseBody(gone);
    contacts.clear();
    regionContacts.clear();
    collisions.clear();
    contactCount = 0;
    collisionsCount = 0;
    physics::RbWorld* world = gone->getWorld();
    Engine* owner = engine ? engine : Engine::engine;
    if (world && world->isLocked() && owner && owner->world.get() == world) {
        // Bodies cannot go while the world steps: this one goes right after the step.
        owner->afterWorldStep([owner, world, gone] {
            if (owner->world.get() == world) {
                world->destroyBody(gone);
            }
        });
    } else if (world) {
        world->destroyBody(gone);
    }
}

void Actor::parkBody()
{
    if (!body) {
        return;
    }
    // The parked body stays in the world (inactive, asleep and far away), so it is destroyed exactly once,
    // with the actor or with the world, and the world's lists and counts never lose track of it.
    body->setActive(false);
    body->setAwake(false);
    body->setBullet(bodyDef ? bodyDef->bullet : false);
}

void Actor::unparkBody()
{
    if (!body) {
        return;
    }
    body->setActive(true);
    body->setAwake(true);
}

} // namespace kestrum
