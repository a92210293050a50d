// Files written with ZrbWriter and read back through ZrbReader and the record views.
#include "kestrum/io/zrb/Typedefs.h"
#include "kestrum/io/zrb/ZrbMusic.h"
#include "kestrum/io/zrb/ZrbResource.h"
#include "kestrum/io/zrb/actortype/ZrbActorType.h"
#include "kestrum/io/zrb/actortype/ZrbSprite.h"
#include "kestrum/io/zrb/game/ZrbGame.h"
#include "kestrum/io/zrb/scene/ZrbScene.h"
#include "kestrum/io/zrb/scene/ZrbTileset.h"
#include "kestrum/io/zrb/scene/layers/ZrbColorBackground.h"
#include "kestrum/io/zrb/scene/layers/ZrbGradientBackground.h"
#include "kestrum/io/zrb/scene/layers/ZrbImageBackground.h"
#include "kestrum/io/zrb/scene/layers/ZrbInteractiveLayer.h"
#include "kestrum/io/zrb/scene/physics/ZrbHingeJoint.h"
#include "kestrum/io/zrb/scene/physics/ZrbStickJoint.h"
#include "kestrum/io/zrb/scene/physics/ZrbTerrainRegion.h"
#include "kestrum/io/zrb/shape/ZrbCircle.h"
#include "kestrum/io/zrb/shape/ZrbPolyRegion.h"
#include "kestrum/io/zrb/snippet/ZrbSnippetDef.h"
#include "kestrum/zrb/ZrbReader.h"
#include "kestrum/zrb/ZrbTypes.h"
#include "kestrum/zrb/ZrbWriter.h"
#include "platform/runtime/DynamicJson.h"
#include "platform/runtime/TextError.h"

#include <gtest/gtest.h>

namespace kestrum {
namespace {

// Checks that what goes into a writer comes out of a reader unchanged, and that bad input fails
// with a message naming its place. Data enters as JSON through readJson, as single records through
// writeRecord, or through views bound to a writer. readBack then finishes the writer and loads its
// output into a new reader. From getRoot the tests narrow the dynamic root to a typed view and
// walk down from there. List views step forward with each read, so checks have to follow the order
// of the input, and the reader stays in a local while its views are in use.
std::unique_ptr<ZrbReader> readBack(const ZrbWriter& writer, bool initStrings = true)
{
    // The reader gets the same Typedefs instance as the writers in these tests, so typecodes mean
    // the same types on both sides.
    auto reader = std::make_unique<ZrbReader>(Typedefs::get(), false, initStrings);
    // finish() isn't const, hence the cast. Callers pass writers that were not declared const,
    // which keeps this legal, but the writer has been finished once this returns.
    reader->readData(const_cast<ZrbWriter&>(writer).finish(), "test.zrb");
    return reader;
}

// Shorthand for tests that start from JSON text. The parsed value becomes the root, with "$type"
// choosing a record type and "$list" a typed list. The writer is gone on return, so the reader
// can't depend on it.
std::unique_ptr<ZrbReader> readJson(std::string_view json, bool initStrings = true)
{
    ZrbWriter writer(Typedefs::get());
    writer.setRoot(rt::parseJson(json));
    return readBack(writer, initStrings);
}

// Every field of every record type, written by name with a value of its kind and read back at its
// offset: the writer and the reader agree on the whole schema.
rt::Dynamic sampleValue(const ZrbField& field, int seed)
{
    // Types are compared by address, as each basic type is one shared object. expectField has the
    // same branches with the same formulas, so a change to a value here needs the matching change
    // there.
    const ZrbType* type = field.type;
    if (type == &ZrbTypes::BOOLEAN) {
        // Parity makes neighbouring booleans differ: seed 27 gives true and seed 28 gives false,
        // so reading the field next door is noticed.
        return seed % 2 == 1;
    }
    if (type == &ZrbTypes::INTEGER) {
        // Steps of 1000 keep neighbours far apart: seed 6 gives 5993 and seed 7 gives 6993.
        return seed * 1000 - 7;
    }
    if (type == &ZrbTypes::FLOAT) {
        // A quarter is exact in binary, so the value survives the four-byte float and can be
        // compared without a tolerance.
        return seed + 0.25;
    }
    if (type == &ZrbTypes::STRING) {
        return "text " + std::to_string(seed);
    }
    if (type == &ZrbTypes::DYNAMIC) {
        return seed;
    }
    if (type == &ZrbTypes::LIST) {
        // Lists stay empty here. Their reference, count and element type are still checked, while
        // the tests below cover lists with contents.
        return rt::Dynamic::list();
    }
    // What is left must be a record stored inline, such as the ZrbPoint in ZrbCircle. The cast is
    // unchecked, so a new basic type needs its own branch above this line.
    auto map = rt::Dynamic::map();
    for (const auto& inner : static_cast<const ComposedType*>(type)->getFields()) {
        // The seed is not advanced inside a nested record, so all its fields share one: a point
        // with seed 42 gets 42.25 for both x and y.
        map.asMap()->set(inner->name, sampleValue(*inner, seed));
    }
    return map;
}

// Reads one field at the absolute position `at` and compares it with what sampleValue made from
// the same seed. An ASSERT failure leaves only this call, so the caller goes on with the next
// field.
void expectField(ZrbReader& reader, int32_t at, const ZrbField& field, int seed)
{
    // Traces stack up through the recursion, so a failure in a nested record shows the outer
    // field's name as well as the inner one's.
    SCOPED_TRACE(field.name);
    const ZrbType* type = field.type;
    if (type == &ZrbTypes::BOOLEAN) {
        EXPECT_EQ(reader.readBool(at), seed % 2 == 1);
    } else if (type == &ZrbTypes::INTEGER) {
        EXPECT_EQ(reader.readInt(at), seed * 1000 - 7);
    } else if (type == &ZrbTypes::FLOAT) {
        EXPECT_EQ(reader.readFloat(at), seed + 0.25);
    } else if (type == &ZrbTypes::STRING) {
        EXPECT_EQ(reader.readString(at), "text " + std::to_string(seed));
    } else if (type == &ZrbTypes::DYNAMIC) {
        EXPECT_EQ(ZrbDynamicHelper::readDynamic(reader, at), rt::Dynamic(seed));
    } else if (type == &ZrbTypes::LIST) {
        // A list field holds the position of the list, not the list itself. Even an empty list
        // must have been written, so the position can't be 0. At that position comes the element
        // count, and four bytes later the element's typecode.
        int32_t list = reader.readInt(at);
        ASSERT_NE(list, 0);
        EXPECT_EQ(reader.readInt(list), 0);
        EXPECT_EQ(reader.readTypecode(list + 4).getName(), field.elementName);
    } else {
        for (const auto& inner : static_cast<const ComposedType*>(type)->getFields()) {
            // Inner offsets count from the start of the nested record, so they are added to the
            // outer position: bottomRight in ZrbCorners lies at 24, and its own fields are looked
            // up from there.
            expectField(reader, at + inner->address, *inner, seed);
        }
    }
}

TEST(ZrbRoundTrip, EveryFieldOfEveryRecordType)
{
    const Typedefs& typedefs = Typedefs::get();
    ZrbWriter writer(typedefs);
    // Where each record was written, in typecode order. No root is set in this test, so these
    // positions are the only way back to the records.
    std::vector<int32_t> addresses;
    // Codes 0 to 5 are the basic types and 6 to 54 the record types, which is what makes the
    // unchecked cast below valid. A new record type needs both loops extended.
    for (int32_t code = 6; code < 55; ++code) {
        const auto& type = static_cast<const ComposedType&>(*typedefs.getType(code));
        auto fields = rt::Dynamic::map();
        int seed = code;
        // getFields holds only a type's own fields, so the parents are walked as well, the derived
        // type first. For ZrbCircle, code 42, position gets seed 42 and radius seed 43, and then
        // ZrbShape adds nothing.
        for (const ComposedType* t = &type; t; t = t->getParent()) {
            for (const auto& field : t->getFields()) {
                fields.asMap()->set(field->name, sampleValue(*field, seed++));
            }
        }
        addresses.push_back(writer.writeRecord(type, fields));
    }
    auto reader = readBack(writer);
    // Reading starts only after all records are written, so a record damaged by a later write
    // would show up here too.
    for (int32_t code = 6; code < 55; ++code) {
        const auto& type = static_cast<const ComposedType&>(*typedefs.getType(code));
        SCOPED_TRACE(type.getName());
        // The seed restarts at the code and must advance exactly as it did while writing: the
        // derived type first, then its parents, one step per field.
        int seed = code;
        std::vector<const ComposedType*> chain;
        for (const ComposedType* t = &type; t; t = t->getParent()) {
            chain.push_back(t);
        }
        for (const ComposedType* t : chain) {
            for (const auto& field : t->getFields()) {
                // A field's address already counts the bytes of its parent types, so it is added
                // straight to the record's position, for inherited and own fields alike.
                expectField(*reader, addresses[code - 6] + field->address, *field, seed++);
            }
        }
    }
}

// Builds one scene using most kinds of content: inline records, lists of one record type, lists of
// mixed types, dynamic values and nested shapes. Some fields are left out on purpose to check what
// absent ones read as.
TEST(ZrbRoundTrip, SceneThroughItsViews)
{
    auto reader = readJson(R"({
        "$type": "ZrbScene", "retainAtlases": true, "depth": 2, "eventSnippetID": -1, "gravityX": 0.5,
        "gravityY": 9.75, "width": 1280, "height": 720, "tileWidth": 32, "tileHeight": 16, "name": "Level",
        "actorInstances": [
            {"aid": 4, "angle": 90, "customized": true, "groupID": 3, "id": 26, "x": 10, "y": -20, "z": 1,
             "scaleX": 1, "scaleY": 2,
             "snippets": [{"enabled": true, "id": 7, "properties": [
                 {"id": 1, "type": "number", "value": 2.5},
                 {"id": 2, "type": "text", "value": "hello"},
                 {"id": 3, "type": "list", "value": [1, "two", false]},
                 {"id": 4, "type": "map", "value": {"a": 1, "inner": {"b": true}}}]}]},
            {"aid": 5, "id": 27}],
        "atlasMembers": [0, 3, 9],
        "layers": [
            {"$type": "ZrbColorBackground", "color": -1},
            {"$type": "ZrbGradientBackground", "color1": 255, "color2": 65280},
            {"$type": "ZrbInteractiveLayer", "id": 1, "name": "Front", "order": 0, "opacity": 50,
             "blendmode": "add", "scrollFactorX": 1, "scrollFactorY": 0.5, "color": 7},
            {"$type": "ZrbImageBackground", "id": 2, "name": "Sky", "resourceID": 12, "customScroll": true}],
        "joints": [
            {"$type": "ZrbStickJoint", "id": 1, "actor1": 4, "actor2": 5, "collide": true, "damping": 0.5,
             "frequency": 4},
            {"$type": "ZrbHingeJoint", "id": 2, "actor1": 4, "actor2": -1, "limit": true, "speed": -3}],
        "regions": [
            {"id": 1, "name": "Goal", "x": 5, "y": 6, "shape": {"$type": "ZrbCircle", "position": {"x": 1, "y": 2},
             "radius": 5}}],
        "terrainRegions": [
            {"id": 2, "color": 16711680, "groupID": 1, "shape": {"$type": "ZrbPolyRegion", "width": 30,
             "height": 40, "points": [{"x": 0, "y": 0}, {"x": 30, "y": 0}, {"x": 30, "y": 40}]}}],
        "terrain": [{"position": {"x": 100, "y": 200}, "points": [{"x": 1, "y": 1}, {"x": 2, "y": 3}]}]
    })");

    rt::Dynamic root = reader->getRoot();
    // as<> gives null when the value is of another type, so the assertion has to come before the
    // first use.
    auto* scene = root.as<ZrbScene>();
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(scene->getRetainAtlases());
    EXPECT_EQ(scene->getDepth(), 2);
    EXPECT_EQ(scene->getEventSnippetID(), -1);
    EXPECT_EQ(scene->getGravityX(), 0.5);
    EXPECT_EQ(scene->getGravityY(), 9.75);
    EXPECT_EQ(scene->getWidth(), 1280);
    EXPECT_EQ(scene->getHeight(), 720);
    EXPECT_EQ(scene->getTileWidth(), 32);
    EXPECT_EQ(scene->getTileHeight(), 16);
    EXPECT_EQ(scene->getName(), "Level");
    // The JSON has neither description nor snippets. An absent string reads as empty and an absent
    // list as a usable list of length 0, so callers need no null check.
    EXPECT_EQ(scene->getDescription(), "");
    EXPECT_EQ(scene->getSnippets().length(), 0);

    auto& actors = scene->getActorInstances();
    ASSERT_EQ(actors.length(), 2);
    // getNextObject moves the list on by one, so the second actor is reached by the next call on
    // this same `actors` reference further down.
    ZrbActorInstance& actor = actors.getNextObject();
    EXPECT_EQ(actor.getAid(), 4);
    EXPECT_EQ(actor.getAngle(), 90);
    EXPECT_TRUE(actor.getCustomized());
    EXPECT_EQ(actor.getGroupID(), 3);
    EXPECT_EQ(actor.getId(), 26);
    EXPECT_EQ(actor.getX(), 10);
    EXPECT_EQ(actor.getY(), -20);
    EXPECT_EQ(actor.getScaleY(), 2);
    auto& snippets = actor.getSnippets();
    ASSERT_EQ(snippets.length(), 1);
    ZrbSnippet& snippet = snippets.getNextObject();
    EXPECT_TRUE(snippet.getEnabled());
    EXPECT_EQ(snippet.getId(), 7);
    auto& properties = snippet.getProperties();
    ASSERT_EQ(properties.length(), 4);
    // This read also steps past the first property. Dropping it would shift the text, list and map
    // checks below onto the wrong entries.
    EXPECT_EQ(properties.getNextObject().getValue(), rt::Dynamic(2.5));
    ZrbAttribute& text = properties.getNextObject();
    EXPECT_EQ(text.getType(), "text");
    EXPECT_EQ(text.getValue(), rt::Dynamic("hello"));
    // A JSON array in a dynamic field comes back as a ZrbDynamicList, whose entries each keep
    // their own type: here an integer, a string and a boolean.
    rt::Dynamic listValue = properties.getNextObject().getValue();
    auto* list = listValue.as<ZrbDynamicList>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->length(), 3);
    EXPECT_EQ(list->readObject(), rt::Dynamic(1));
    EXPECT_EQ(list->readObject(), rt::Dynamic("two"));
    EXPECT_EQ(list->readObject(), rt::Dynamic(false));
    // A JSON object in a dynamic field comes back as a plain ZrbList of ZrbMapElement, with the
    // keys in the order they were written. That is why "a" can be expected before "inner".
    rt::Dynamic mapValue = properties.getNextObject().getValue();
    auto* map = mapValue.as<ZrbList>();
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->length(), 2);
    // The untyped list returns its elements as a base type, so the cast relies on knowing that a
    // map's elements are ZrbMapElement.
    auto& first = static_cast<ZrbMapElement&>(map->getNextObject());
    EXPECT_EQ(first.getKey(), "a");
    EXPECT_EQ(first.getValue(), rt::Dynamic(1));
    auto& second = static_cast<ZrbMapElement&>(map->getNextObject());
    EXPECT_EQ(second.getKey(), "inner");
    // The nested map is held in a local because it is narrowed twice below. Its single entry is
    // then read without a key check.
    rt::Dynamic inner = second.getValue();
    ASSERT_NE(inner.as<ZrbList>(), nullptr);
    EXPECT_EQ(static_cast<ZrbMapElement&>(inner.as<ZrbList>()->getNextObject()).getValue(), rt::Dynamic(true));
    // The second actor sets only aid and id, so it shows that a record doesn't pick up values from
    // the one before it: customized is false and there are no snippets, though the first actor had
    // both.
    ZrbActorInstance& plain = actors.getNextObject();
    EXPECT_EQ(plain.getAid(), 5);
    EXPECT_FALSE(plain.getCustomized());
    EXPECT_EQ(plain.getSnippets().length(), 0);

    auto& atlases = scene->getAtlasMembers();
    ASSERT_EQ(atlases.length(), 3);
    EXPECT_EQ(atlases.readInt(), 0);
    EXPECT_EQ(atlases.readInt(), 3);
    EXPECT_EQ(atlases.readInt(), 9);

    auto& layers = scene->getLayers();
    ASSERT_EQ(layers.length(), 4);
    // Layers may be of different types, so readObject returns a dynamic value and the view type
    // tells which kind it is. The order of these reads is the order in the JSON.
    rt::Dynamic color = layers.readObject();
    ASSERT_NE(color.as<ZrbColorBackground>(), nullptr);
    EXPECT_EQ(color.as<ZrbColorBackground>()->getColor(), -1);
    rt::Dynamic gradient = layers.readObject();
    ASSERT_NE(gradient.as<ZrbGradientBackground>(), nullptr);
    EXPECT_EQ(gradient.as<ZrbGradientBackground>()->getColor2(), 65280);
    rt::Dynamic interactive = layers.readObject();
    auto* front = interactive.as<ZrbInteractiveLayer>();
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(front->getName(), "Front");
    EXPECT_EQ(front->getOpacity(), 50);
    EXPECT_EQ(front->getBlendmode(), "add");
    EXPECT_EQ(front->getScrollFactorY(), 0.5);
    EXPECT_EQ(front->getColor(), 7);
    rt::Dynamic image = layers.readObject();
    auto* sky = image.as<ZrbImageBackground>();
    ASSERT_NE(sky, nullptr);
    EXPECT_EQ(sky->getResourceID(), 12);
    EXPECT_TRUE(sky->getCustomScroll());
    // A derived view can be asked for as its base and gives the same object, so code that needs
    // only the common layer fields can treat image and interactive layers alike.
    EXPECT_EQ(image.as<ZrbLayer>(), sky);

    auto& joints = scene->getJoints();
    ASSERT_EQ(joints.length(), 2);
    rt::Dynamic stick = joints.readObject();
    ASSERT_NE(stick.as<ZrbStickJoint>(), nullptr);
    // collide belongs to the ZrbJoint base, so it is read through the base view, while frequency
    // needs the stick joint itself.
    EXPECT_TRUE(stick.as<ZrbJoint>()->getCollide());
    EXPECT_EQ(stick.as<ZrbStickJoint>()->getFrequency(), 4);
    rt::Dynamic hinge = joints.readObject();
    ASSERT_NE(hinge.as<ZrbHingeJoint>(), nullptr);
    EXPECT_EQ(hinge.as<ZrbHingeJoint>()->getActor2(), -1);
    EXPECT_EQ(hinge.as<ZrbHingeJoint>()->getSpeed(), -3);

    ZrbRegion& region = scene->getRegions().getNextObject();
    EXPECT_EQ(region.getName(), "Goal");
    rt::Dynamic shape = region.getShape();
    auto* circle = shape.as<ZrbCircle>();
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->getRadius(), 5);
    // The position is a point stored inside the circle record, reached without following a
    // reference.
    EXPECT_EQ(circle->getPosition().getY(), 2);

    auto& terrainRegions = scene->getTerrainRegions();
    ASSERT_EQ(terrainRegions.length(), 1);
    // The step between elements must be the full size of the derived record: the 28 bytes of
    // ZrbRegion plus 4 for the region's own groupID. A step of 28 would misread every element
    // after the first.
    EXPECT_EQ(terrainRegions.getElementSize(), 32);
    ZrbTerrainRegion& solid = terrainRegions.getNextObject();
    EXPECT_EQ(solid.getGroupID(), 1);
    EXPECT_EQ(solid.getColor(), 16711680);
    rt::Dynamic outline = solid.getShape();
    auto* poly = outline.as<ZrbPolyRegion>();
    ASSERT_NE(poly, nullptr);
    EXPECT_EQ(poly->getHeight(), 40);
    auto& points = poly->getPoints();
    ASSERT_EQ(points.length(), 3);
    // Skips the first point, so that the x of 30 belongs to the second. Its x differs from the
    // first point's 0, which shows that the list really moved on.
    points.getNextObject();
    EXPECT_EQ(points.getNextObject().getX(), 30);

    ZrbWireframe& wire = scene->getTerrain().getNextObject();
    EXPECT_EQ(wire.getPosition().getX(), 100);
    // The point lies inside the wireframe record, behind the 4 bytes inherited from ZrbPolygon, so
    // its address is the record's own plus 4.
    EXPECT_EQ(wire.getPosition().getAddress(), wire.getAddress() + 4);
    EXPECT_EQ(wire.getPoints().length(), 2);
}

TEST(ZrbRoundTrip, ResourcesAndBehavioursAsTheirFilesHoldThem)
{
    // The root is a JSON array of mixed records, read with string initialisation turned off. The
    // name checks below show that strings are still available in that mode.
    auto reader = readJson(R"([
        {"$type": "ZrbActorType", "id": 26, "name": "Ball", "atlasID": 0, "groupID": 4, "mass": 2.5,
         "isStatic": true, "snippets": [{"enabled": true, "id": 16}]},
        {"$type": "ZrbSprite", "id": 27, "name": "Ball sprite", "defaultAnimation": 3, "animations": [
            {"id": 3, "name": "spin", "across": 4, "durations": [100, 100, 50], "loop": true,
             "shapes": [{"id": 1, "density": 1, "shape": {"$type": "ZrbCircle", "radius": 8}}]}]},
        {"$type": "ZrbTileset", "id": 30, "name": "Tiles", "across": 8, "tileWidth": 16, "tileHeight": 16,
         "tiles": [{"id": 0, "collision": -1, "metadata": "", "durations": [], "autotile": -1,
                    "autotileMerge": [1, 2]}]},
        {"$type": "ZrbMusic", "id": 40, "name": "Hit", "loop": false, "volume": 80, "type": "sound"}
    ])",
                           false);
    rt::Dynamic root = reader->getRoot();
    auto* resources = root.as<ZrbDynamicList>();
    ASSERT_NE(resources, nullptr);
    ASSERT_EQ(resources->length(), 4);
    // One pool serves all reads from this list. The sprite, tileset and music pointers below
    // outlive the temporary values they come from, so the pool has to stay in scope as long as
    // they are used.
    ZrbObjectPool pool = ZrbDynamicHelper::createObjectPool();

    rt::Dynamic first = resources->readObjectUsingPool(pool);
    auto* type = first.as<ZrbActorType>();
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->getName(), "Ball");
    EXPECT_EQ(type->getGroupID(), 4);
    EXPECT_EQ(type->getMass(), 2.5);
    EXPECT_TRUE(type->getIsStatic());
    EXPECT_EQ(type->getSnippets().getNextObject().getId(), 16);
    // Compares addresses: a view reports the one shared type object, not an equal copy.
    EXPECT_EQ(&type->getZrbType(), &ZrbActorType::recordType());

    auto* sprite = resources->readObjectUsingPool(pool).as<ZrbSprite>();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getDefaultAnimation(), 3);
    ZrbAnimation& animation = sprite->getAnimations().getNextObject();
    EXPECT_EQ(animation.getName(), "spin");
    EXPECT_TRUE(animation.getLoop());
    auto& durations = animation.getDurations();
    ASSERT_EQ(durations.length(), 3);
    EXPECT_EQ(durations.readInt(), 100);
    ZrbAnimShape& animShape = animation.getShapes().getNextObject();
    EXPECT_EQ(animShape.getDensity(), 1);
    // The temporary dynamic value lasts until the end of this statement, so chaining through it is
    // fine here. Keeping the pointer for later would need a named value.
    EXPECT_EQ(animShape.getShape().as<ZrbCircle>()->getRadius(), 8);

    auto* tileset = resources->readObjectUsingPool(pool).as<ZrbTileset>();
    ASSERT_NE(tileset, nullptr);
    EXPECT_EQ(tileset->getId(), 30);
    EXPECT_EQ(tileset->getTileWidth(), 16);
    ZrbTile& tile = tileset->getTiles().getNextObject();
    EXPECT_EQ(tile.getCollision(), -1);
    EXPECT_EQ(tile.getAutotileMerge().length(), 2);

    auto* music = resources->readObjectUsingPool(pool).as<ZrbMusic>();
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->getVolume(), 80);
    EXPECT_EQ(music->getType(), "sound");

    // The pool serves one view per record type, re-pointed; a plain ZrbResource view reads any resource.
    resources->setAddress(resources->getAddress());
    // Setting the list to its own address has moved it back to its first entry, so this reads the
    // ball again and must yield the very view handed out before.
    EXPECT_EQ(resources->readObjectUsingPool(pool).as<ZrbActorType>(), type);
    // Works because a derived record starts with its parent's fields: the first 16 bytes of the
    // ZrbMusic record are laid out as a ZrbResource. The music view still has its address, as
    // rereading the ball moved only the actor type's view.
    ZrbResource prefix(reader.get());
    prefix.setAddress(music->getAddress());
    EXPECT_EQ(prefix.getId(), 40);
    EXPECT_EQ(prefix.getName(), "Hit");

    auto behaviours = readJson(R"({"$list": "ZrbSnippetDef", "items": [
        {"id": 7, "name": "Bounce", "classname": "scripts.Design_16_16_Bounce", "type": "actor",
         "attachedEvent": false, "attributes": [
             {"id": 1, "name": "_strength", "fullname": "Strength", "type": "number", "defaultValue": 3,
              "hidden": true}],
         "blocks": [{"type": "x", "id": 1, "blockID": 2}],
         "events": [{"name": "e", "enabled": true, "repeats": true}]}]})");
    rt::Dynamic defs = behaviours->getRoot();
    // A root written with "$list" and a record name is a typed ZrbList, not a ZrbDynamicList, so
    // its elements need the cast below.
    auto* list = defs.as<ZrbList>();
    ASSERT_NE(list, nullptr);
    auto& def = static_cast<ZrbSnippetDef&>(list->getNextObject());
    EXPECT_EQ(def.getClassname(), "scripts.Design_16_16_Bounce");
    ZrbAttributeDef& attribute = def.getAttributes().getNextObject();
    EXPECT_EQ(attribute.getFullname(), "Strength");
    EXPECT_TRUE(attribute.getHidden());
    EXPECT_EQ(attribute.getDefaultValue(), rt::Dynamic(3));
    EXPECT_EQ(def.getBlocks().getNextObject().getBlockID(), 2);
    EXPECT_TRUE(def.getEvents().getNextObject().getRepeats());
}

// Covers points stored inline in lists and in ZrbCorners, and game attributes whose values have
// different types.
TEST(ZrbRoundTrip, GameRecordWithInlinePointsAndAttributes)
{
    auto reader = readJson(R"({"$type": "ZrbGame",
        "shapes": [{"id": 3, "points": [{"x": 0, "y": 0}, {"x": 10, "y": 0}, {"x": 10, "y": 10}]}],
        "atlases": [{"id": 0, "name": "Main", "members": [26, 27], "allScenes": true}],
        "autotileFormats": [{"id": 1, "name": "Full", "across": 4, "down": 6,
            "corners": [{"topLeft": {"x": 0, "y": 1}, "bottomRight": {"x": 2.5, "y": 3}}], "flags": [0, -1]}],
        "groups": [{"id": 4, "name": "Balls"}],
        "cgroups": [{"group1": 4, "group2": 7}],
        "gameAttributes": {"Money": 0, "Best": 12.5, "Owned": ["bat", "cap"], "Nested": {"k": "v"}}})");
    rt::Dynamic root = reader->getRoot();
    auto* game = root.as<ZrbGame>();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->getShapes().getNextObject().getPoints().length(), 3);
    ZrbAtlas& atlas = game->getAtlases().getNextObject();
    EXPECT_TRUE(atlas.getAllScenes());
    EXPECT_EQ(atlas.getMembers().length(), 2);
    ZrbAutotileFormat& format = game->getAutotileFormats().getNextObject();
    EXPECT_EQ(format.getDown(), 6);
    ZrbCorners& corners = format.getCorners().getNextObject();
    // Both corners are held at once, so each must have its own view. If they shared one, fetching
    // bottomRight would move topLeft, and its y would read 3 instead of 1. Fetching the same
    // corner again gives the same view.
    ZrbPoint& topLeft = corners.getTopLeft();
    ZrbPoint& bottomRight = corners.getBottomRight();
    EXPECT_NE(&topLeft, &bottomRight);
    EXPECT_EQ(&corners.getTopLeft(), &topLeft);
    EXPECT_EQ(topLeft.getY(), 1);
    EXPECT_EQ(bottomRight.getX(), 2.5);
    // topRight is missing from the JSON, and the fields of an absent inline record read as zero.
    EXPECT_EQ(corners.getTopRight().getX(), 0);
    auto& flags = format.getFlags();
    // Steps over the first flag, 0, to reach the -1.
    flags.readInt();
    EXPECT_EQ(flags.readInt(), -1);
    EXPECT_EQ(game->getGroups().getNextObject().getName(), "Balls");
    EXPECT_EQ(game->getCgroups().getNextObject().getGroup2(), 7);
    // The JSON object is stored as a list of key and value pairs in written order, so the checks
    // go by position: Money, Best, Owned, Nested. Each call takes one entry, and for the second
    // only the value is looked at.
    auto& attributes = game->getGameAttributes();
    ASSERT_EQ(attributes.length(), 4);
    EXPECT_EQ(attributes.getNextObject().getKey(), "Money");
    EXPECT_EQ(attributes.getNextObject().getValue(), rt::Dynamic(12.5));
    rt::Dynamic owned = attributes.getNextObject().getValue();
    ASSERT_NE(owned.as<ZrbDynamicList>(), nullptr);
    EXPECT_EQ(owned.as<ZrbDynamicList>()->readObject(), rt::Dynamic("bat"));
    rt::Dynamic nested = attributes.getNextObject().getValue();
    ASSERT_NE(nested.as<ZrbList>(), nullptr);
    // A map and a typed list are both a ZrbList, and the element type is what tells them apart.
    EXPECT_EQ(nested.as<ZrbList>()->getType()->getName(), "ZrbMapElement");
}

// One typed list of each kind, all inside an outer dynamic list. Each comes back as its own view
// class with its own read method.
TEST(ZrbRoundTrip, PlainListsOfEveryKind)
{
    ZrbWriter writer(Typedefs::get());
    auto items = rt::parseJson(R"([
        {"$list": "boolean", "items": [true, false, true]},
        {"$list": "integer", "items": [1, -2, 2147483647]},
        {"$list": "float", "items": [0.5, -1, 3]},
        {"$list": "string", "items": ["a", "", "a"]},
        {"$list": "ZrbPoint", "items": [{"x": 1, "y": 2}]},
        {"$list": "dynamic", "items": [null, 1]}
    ])");
    writer.setRoot(items);
    auto reader = readBack(writer);
    rt::Dynamic root = reader->getRoot();
    auto& lists = *root.as<ZrbDynamicList>();
    ASSERT_EQ(lists.length(), 6);
    rt::Dynamic booleans = lists.readObject();
    EXPECT_TRUE(booleans.as<ZrbBoolList>()->readBool());
    EXPECT_FALSE(booleans.as<ZrbBoolList>()->readBool());
    rt::Dynamic ints = lists.readObject();
    // The first value is read only to move on. The last one, 2147483647, is the largest a
    // four-byte signed integer can hold.
    ints.as<ZrbIntList>()->readInt();
    EXPECT_EQ(ints.as<ZrbIntList>()->readInt(), -2);
    EXPECT_EQ(ints.as<ZrbIntList>()->readInt(), 2147483647);
    rt::Dynamic floats = lists.readObject();
    EXPECT_EQ(floats.as<ZrbFloatList>()->readFloat(), 0.5);
    rt::Dynamic strings = lists.readObject();
    auto* texts = strings.as<ZrbStringList>();
    // The entries are "a", "" and "a", two distinct texts. The reader's count of 2 shows that the
    // repeated one is not stored twice.
    std::string_view a = texts->readString();
    EXPECT_EQ(texts->readString(), "");
    EXPECT_EQ(texts->readString(), a);
    EXPECT_EQ(reader->stringCount(), 2);
    rt::Dynamic points = lists.readObject();
    EXPECT_EQ(static_cast<ZrbPoint&>(points.as<ZrbList>()->getNextObject()).getY(), 2);
    rt::Dynamic dynamics = lists.readObject();
    // A null inside a dynamic list keeps its place and reads as a null value; it is not dropped.
    EXPECT_TRUE(dynamics.as<ZrbDynamicList>()->readObject().isNull());
}

TEST(ZrbRoundTrip, WriterNamesTheFaultyPlace)
{
    // A JSON input the writer must refuse, with the exact message expected. The messages are
    // compared in full, so rewording one in the writer means changing it here.
    struct Case {
        const char* json;
        const char* message;
    };
    // A place starts at root, with .name for a field and [n] for a list entry counted from 0. In
    // the second case the empty first actor is valid, so the fault is reported at
    // actorInstances[1].x. Types are not converted: 1 is no boolean, 1.5 no integer and "1" no
    // number.
    const Case cases[] = {
        {R"({"$type": "ZrbScene", "widht": 3})", "root: ZrbScene has no field \"widht\""},
        {R"({"$type": "ZrbScene", "actorInstances": [{}, {"x": "a"}]})",
         "root.actorInstances[1].x: expected an integer, got \"a\""},
        {R"({"$type": "ZrbScene", "gravityX": "1"})", "root.gravityX: expected a number, got \"1\""},
        {R"({"$type": "ZrbScene", "retainAtlases": 1})", "root.retainAtlases: expected true or false, got 1"},
        {R"({"$type": "ZrbScene", "depth": 1.5})", "root.depth: expected an integer, got 1.5"},
        {R"({"$type": "Nope"})", "root: \"$type\" \"Nope\" is no record type"},
        {R"({"$list": "nope", "items": []})", "root: unknown list element type \"nope\""},
        {R"({"$list": "list", "items": []})",
         "root: a list of lists can't be read back; wrap the inner lists in dynamic values"},
        {R"({"$type": "ZrbScene", "atlasMembers": 3})", "root.atlasMembers: expected a list of integer, got 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // A new writer for each case, so nothing half written by a failed setRoot reaches the next
        // one.
        ZrbWriter writer(Typedefs::get());
        try {
            writer.setRoot(rt::parseJson(c.json));
            // Reached only when setRoot accepted the input. FAIL returns from the test, so the
            // remaining cases are then not run.
            FAIL() << "no failure";
        } catch (const rt::TextError& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

// The same view classes also write when they are built on a writer. Only the finished file is read
// back, so this checks the setters and create methods without any JSON.
TEST(ZrbRoundTrip, WritingThroughTheViews)
{
    ZrbWriter writer(Typedefs::get());
    ZrbPolygon polygon(&writer);
    // Gives the view a new record in the writer. This has to come before the setters and
    // createPoints, which need a place to write to.
    polygon.allocateNew();
    // The length is given when the list is created. getNextObject then steps through the two
    // points just as it does for reading, so x is 1.5 in the first and 7 in the second.
    auto& points = polygon.createPoints(2);
    ZrbPoint& point = points.getNextObject();
    point.setX(1.5);
    point.setY(-2);
    points.getNextObject().setX(7);
    ZrbScene scene(&writer);
    scene.allocateNew();
    scene.setWidth(640);
    scene.setName("Made by views");
    scene.createAtlasMembers(2).writeInt(5);
    auto& layers = scene.createLayers(1);
    // Stores the polygon written above as a list entry. The list takes any record type, so a
    // polygon can stand among the layers, and it comes back as a ZrbPolygon.
    layers.writeObject(rt::Dynamic(&polygon));
    // Set last, once the scene is filled in. Without a root, getRoot would not lead to the scene.
    writer.setRoot(rt::Dynamic(&scene));

    auto reader = readBack(writer);
    rt::Dynamic root = reader->getRoot();
    auto* read = root.as<ZrbScene>();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->getWidth(), 640);
    EXPECT_EQ(read->getName(), "Made by views");
    EXPECT_EQ(read->getAtlasMembers().readInt(), 5);
    rt::Dynamic layer = read->getLayers().readObject();
    auto* shape = layer.as<ZrbPolygon>();
    ASSERT_NE(shape, nullptr);
    auto& readPoints = shape->getPoints();
    ASSERT_EQ(readPoints.length(), 2);
    EXPECT_EQ(readPoints.getNextObject().getY(), -2);
    EXPECT_EQ(readPoints.getNextObject().getX(), 7);
}

} // namespace
} // namespace kestrum
