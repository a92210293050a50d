/*
 * Assembles a Sprite with its animations, and for each animation both physics fixtures and simple
 * hitboxes. The sprite is created first because every animation is given a pointer to it.
 * readAnimation checks the frame count before any shape is read, then has the shapes read twice,
 * once for hitboxes in whole pixels and once for fixtures that ShapeReader places relative to the
 * frame's centre. An animation or fixture that cannot be used is traced and left out, so the rest
 * of the sprite still loads.
 */
#include "kestrum/io/SpriteReader.h"

#include "kestrum/io/ShapeReader.h"
#include "kestrum/io/zrb/actortype/ZrbAnimShape.h"
#include "kestrum/io/zrb/actortype/ZrbAnimation.h"
#include "kestrum/io/zrb/actortype/ZrbSprite.h"
#include "kestrum/io/zrb/shape/ZrbCircle.h"
#include "kestrum/io/zrb/shape/ZrbPolygon.h"
#include "kestrum/models/actor/Sprite.h"
#include "kestrum/utils/IntConversion.h"
#include "kestrum/zrb/ZrbIntList.h"
#include "physics/shapes/RbCircleShape.h"
#include "physics/shapes/RbPolygonShape.h"
#include "platform/runtime/Trace.h"

#include <algorithm>

namespace kestrum {

namespace {

/// The most frames one animation may have; like the sheet's grid, a stray huge count would take all memory.
constexpr int32_t kMaxFrames = 65535;

} // namespace

ResourcePtr SpriteReader::read(ZrbObject& record) const
{
    auto& view = static_cast<ZrbSprite&>(record);
    auto sprite = std::make_shared<Sprite>(view.getId(), view.getAtlasID(), std::string(view.getName()),
                                           view.getDefaultAnimation(), view.getReadableImages());
    auto& animations = view.getAnimations();
    for (int32_t i = 0; i < animations.length(); ++i) {
        if (auto animation = readAnimation(animations.getNextObject(), *sprite)) {
            // std::move only casts here, so the ID is read before the assignment empties the
            // pointer. A repeated ID replaces the earlier animation.
            sprite->animations[animation->animID] = std::move(animation);
        }
    }
    return sprite;
}

std::shared_ptr<Animation> SpriteReader::readAnimation(ZrbAnimation& record, Sprite& sprite)
{
    const int32_t width = record.getWidth();
    const int32_t height = record.getHeight();
    const int32_t across = record.getAcross();
    const int32_t down = record.getDown();
    const int32_t numFrames = record.getNumFrames();
    // The frames are the first cells of the sheet's grid: a count the grid cannot hold is damaged data.
    const int64_t cells = int64_t{std::max(0, across)} * std::max(0, down);
    // Negative sides count as 0 in `cells`, otherwise a grid of -2 x -3 would seem to hold 6
    // frames; the 64-bit product cannot overflow. An animation with 0 frames passes even when its
    // grid is empty.
    if (numFrames < 0 || numFrames > cells || numFrames > kMaxFrames) {
        rt::trace("SpriteReader - Animation " + std::to_string(record.getId()) + " of sprite " + sprite.name + " has " +
                  std::to_string(numFrames) + " frames in a grid of " + std::to_string(across) + " x " +
                  std::to_string(down) + "; skipped.");
        return nullptr;
    }
    // A grid side of 0 gives a frame size of 0 and avoids dividing by zero. The quotient drops its
    // fraction: a sheet 100 wide with 3 frames across has frames 33 wide.
    const int frameWidth = across ? static_cast<int>(static_cast<double>(width) / across) : 0;
    const int frameHeight = down ? static_cast<int>(static_cast<double>(height) / down) : 0;
    auto simpleShapes = readSimpleShapes(record);
    auto physicsShapes = readShapes(record, frameWidth, frameHeight);
    std::vector<int32_t> durations;
    auto& stored = record.getDurations();
    for (int32_t i = 0; i < stored.length(); ++i) {
        // Unlike background durations, these go through floorToTens32 before they are stored.
        durations.push_back(floorToTens32(stored.readInt()));
    }
    return std::make_shared<Animation>(
        record.getId(), std::string(record.getName()), &sprite, std::move(simpleShapes), std::move(physicsShapes),
        record.getLoop(), record.getSync(), width, height, static_cast<double>(record.getOriginX()),
        static_cast<double>(record.getOriginY()), std::move(durations), numFrames, across, down);
}

std::map<int32_t, FixtureTemplate> SpriteReader::readShapes(ZrbAnimation& record, int W, int H)
{
    std::map<int32_t, FixtureTemplate> result;
    auto& shapes = record.getShapes();
    for (int32_t i = 0; i < shapes.length(); ++i) {
        auto& shape = shapes.getNextObject();
        rt::Dynamic value = shape.getShape();
        std::shared_ptr<const physics::RbShape> made;
        // Taken before the circle test because the trace below needs it to tell a refused polygon
        // from a shape of another kind.
        auto* polygon = value.as<ZrbPolygon>();
        if (auto* circle = value.as<ZrbCircle>()) {
            auto& position = circle->getPosition();
            made = ShapeReader::createCircle(circle->getRadius(), position.getX(), position.getY(), W, H);
        } else if (polygon) {
            made = ShapeReader::createPolygon(polygon->getZrbType().getName(),
                                              ShapeReader::readPoints(polygon->getPoints()), W, H);
        }
        if (!made) {
            rt::trace("SpriteReader - Shape " + std::to_string(shape.getId()) +
                      (polygon && (polygon->getZrbType().getName() == "ZrbPolygon" ||
                                   polygon->getZrbType().getName() == "ZrbPolyRegion")
                           ? " is a polygon with fewer than 2 points or a repeated point; skipped."
                           : " is no circle or polygon; skipped."));
            continue;
        }
        FixtureTemplate fixture;
        // `shape` shares ownership of the object while def.shape only points at it, so the two
        // must stay together. Moving the fixture into the map leaves the object where it is, and
        // the pointer stays valid.
        fixture.shape = made;
        fixture.def.shape = made.get();
        fixture.def.density = shape.getDensity();
        fixture.def.friction = shape.getFriction();
        fixture.def.restitution = shape.getRestitution();
        fixture.def.isSensor = shape.getSensor();
        fixture.def.groupID = shape.getGroupID();
        result[shape.getId()] = std::move(fixture);
    }
    return result;
}

// Makes a box from each polygon with exactly 4 points; circles and other polygons get none. Points
// (10,5), (42,5), (42,37), (10,37) give a box 32 wide and 32 high at 10, 5, the position being the
// first point. No frame offset is taken off, unlike in readShapes.
std::map<int32_t, Hitbox> SpriteReader::readSimpleShapes(ZrbAnimation& record)
{
    std::map<int32_t, Hitbox> result;
    auto& shapes = record.getShapes();
    for (int32_t i = 0; i < shapes.length(); ++i) {
        auto& shape = shapes.getNextObject();
        rt::Dynamic value = shape.getShape();
        auto* polygon = value.as<ZrbPolygon>();
        if (!polygon) {
            continue;
        }
        auto points = ShapeReader::readPoints(polygon->getPoints());
        if (points.size() != 4) {
            continue;
        }
        int32_t minX = 10000000, minY = 10000000, maxX = 0, maxY = 0;
        const int32_t x0 = truncateToInt32(points[0].x);
        const int32_t y0 = truncateToInt32(points[0].y);
        for (const auto& p : points) {
            minX = truncateToInt32(std::min<double>(minX, p.x));
            minY = truncateToInt32(std::min<double>(minY, p.y));
            maxX = truncateToInt32(std::max<double>(maxX, p.x));
            maxY = truncateToInt32(std::max<double>(maxY, p.y));
        }
        // Points beyond the integer range saturate, and so does the box spanning them.
        const int32_t width = truncateToInt32(static_cast<double>(maxX) - minX);
        const int32_t height = truncateToInt32(static_cast<double>(maxY) - minY);
        // A repeated shape ID keeps the last box. The sensor flag goes in inverted.
        result.insert_or_assign(shape.getId(),
                                Hitbox(width, height, x0, y0, !shape.getSensor(), shape.getGroupID()));
    }
    return result;
}

} // namespace kestrum
