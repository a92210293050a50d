/*
 * Builds a small game as JSON text and puts it behind a temporary asset root, so that a test
 * starts from reset statics and known files. The four texts refer to one another by numeric id, so
 * changing an id in one can break a link in another. Setup, teardown and a mid-test change of game
 * share the same reset, which keeps state loaded from one root from carrying over to the next.
 */
#include "model/ModelFixture.h"

#include "kestrum/models/Font.h"
#include "support/EngineState.h"

namespace tovrin::test {

namespace {

// The engine's shared reset, and the fonts, which these tests load from the game files.
void resetAll()
{
    resetEngineStatics();
    kestrum::Font::resetStatics();
}

} // namespace

GameFileTexts fixtureGame()
{
    GameFileTexts t;
    // Some references have no target on purpose of coverage: groups 5 and 12 are not in the group
    // list, and atlas member 99 has no resource. The raw string ends at the first closing
    // parenthesis followed by a double quote, so the JSON must not contain that pair.
    t.game = R"({"$type": "ZrbGame",
        "groups": [{"id": 4, "name": "Ball"}, {"id": 7, "name": "Bat"}, {"id": 2, "name": "Props"}],
        "cgroups": [{"group1": 4, "group2": 7}, {"group1": 5, "group2": 5}, {"group1": 4, "group2": 12}],
        "gameAttributes": {"coins": 5, "speed": 2.5, "whole": 2.0, "title": "tovrin", "flags": [1, "a", true],
                           "nested": {"inner": 3}},
        "shapes": [{"id": 9, "points": [{"x": 1, "y": 2}, {"x": 0, "y": 10}, {"x": 10, "y": 10}]}],
        "atlases": [{"id": 0, "name": "main", "members": [1, 2, 5, 6, 7, 8], "allScenes": true},
                    {"id": 3, "name": "later", "members": [20, 21, 99], "allScenes": false}],
        "autotileFormats": [{"id": 1, "name": "fmt", "across": 4, "down": 2,
            "corners": [{"topLeft": {"x": 1, "y": 1}}, {"topLeft": {"x": 2, "y": 2}}, {"topLeft": {"x": 3, "y": 3}}],
            "flags": [2, 0, 9]}]})";
    t.scenes = R"({"$list": "ZrbSceneHeader", "items": [{"id": 0, "name": "Main"}, {"id": 4, "name": "Shop"}]})";
    // Ids tie the entries together: actor type 1 uses sprite 2, group 4 and event snippet 26. Its
    // snippets 8 and 9 have no definition in the behaviors text, and 8 is also disabled. The 4 by
    // 2 tileset has 8 cells, so tile ids 90000000 and -1 fall outside 0 to 7, while tile 4 names
    // autotile format 77 although only format 1 exists. Fonts 30 and 31's block give atlas 0 as
    // their own, yet its member list omits them.
    t.resources = R"([
        {"$type": "ZrbActorType", "id": 1, "atlasID": 0, "name": "Ball", "sprite": 2, "groupID": 4,
         "bodyType": 5, "physicsMode": 1, "autoScale": true, "pausable": true, "eventSnippetID": 26,
         "friction": 0.5, "restitution": 0.25, "mass": 3, "inertia": 4, "linearDamping": 0.1,
         "angularDamping": 0.2, "fixedRotation": true, "continuous": true,
         "snippets": [{"enabled": true, "id": 7, "properties": [{"id": 0, "type": "number", "value": 5},
                                                                 {"id": 1, "type": "number", "value": 2.5}]},
                      {"enabled": false, "id": 8},
                      {"enabled": true, "id": 9}]},
        {"$type": "ZrbSprite", "id": 2, "atlasID": 0, "name": "Ball", "defaultAnimation": 0, "animations": [
            {"id": 0, "name": "spin", "width": 96, "height": 32, "across": 3, "down": 1, "numFrames": 3,
             "durations": [25, 40, 109], "loop": true, "sync": true, "originX": 16, "originY": 16}]},
        {"$type": "ZrbActorType", "id": 5, "atlasID": 0, "name": "Wall", "sprite": 2, "bodyType": 1,
         "eventSnippetID": -1},
        {"$type": "ZrbMusic", "id": 6, "atlasID": 0, "name": "hit", "pan": -100, "volume": 80, "type": "OGG"},
        {"$type": "ZrbFont", "id": 7, "atlasID": 0, "name": "Score"},
        {"$type": "ZrbTileset", "id": 8, "atlasID": 0, "name": "Ground", "across": 4, "down": 2, "tileWidth": 16,
         "tileHeight": 16, "tiles": [
            {"id": 0, "durations": [25, 30, 99], "autotile": -1},
            {"id": 1, "autotile": 1, "autotileMerge": [3, 5], "metadata": "grass"},
            {"id": 4, "autotile": 77},
            {"id": 90000000},
            {"id": -1}]},
        {"$type": "ZrbBackground", "id": 20, "atlasID": 3, "name": "Sky", "numFrames": 0, "durations": [25, 30]},
        {"$type": "ZrbBackground", "id": 21, "atlasID": 3, "name": "Clouds", "numFrames": 2,
         "durations": [25, 99], "yVelocity": 0.5},
        {"$type": "ZrbFont", "id": 30, "atlasID": 0, "name": "Hit"},
        {"$type": "ZrbCustomBlock", "id": 31, "atlasID": 0, "name": "block"}
    ])";
    // Edge cases sit in the defaults: the map repeats key "a" with 10 and then 12, and the list
    // attribute 10 has the plain number 4 as its default.
    t.behaviors = R"({"$list": "ZrbSnippetDef", "items": [
        {"id": 7, "name": "bBall", "classname": "scripts.Design_7_7_bBall", "type": "actor", "attributes": [
            {"id": 3, "name": "_speed", "fullname": "Speed", "type": "number", "defaultValue": 5},
            {"id": 7, "name": "_spin", "fullname": "Spin", "type": "number", "defaultValue": 2.5, "hidden": true},
            {"id": 8, "name": "_list", "fullname": "List", "type": "list", "defaultValue": [1, "two", true]},
            {"id": 9, "name": "_map", "fullname": "Map", "type": "map", "defaultValue":
                {"$list": "ZrbMapElement", "items": [{"key": "a", "value": 10}, {"key": "a", "value": 12},
                                                      {"key": "m", "value": {"deep": 1}}]}},
            {"id": 10, "name": "_bad", "fullname": "Bad", "type": "list", "defaultValue": 4}]},
        {"id": 26, "name": "Events", "classname": "scripts.ActorEvents_26", "type": "actor",
         "attachedEvent": true, "attributes": [{"id": 0, "name": "_x", "type": "number", "defaultValue": 0}]}
    ]})";
    return t;
}

void ModelTest::SetUp()
{
    resetAll();
    GameFileTexts game = fixtureGame();
    useGame(&game);
}

void ModelTest::TearDown()
{
    // Statics are reset while the asset root still exists; the root is released only afterwards.
    resetAll();
    root.reset();
}

void ModelTest::useGame(const GameFileTexts* texts)
{
    // Clearing the statics first lets a test call this again midway without keeping data from the
    // earlier game.
    resetAll();
    // The old root must go before the new one is built. Assignment alone would construct the new
    // root first and destroy the old one after it, so both would exist for a moment.
    root.reset();
    root = std::make_unique<TempGameRoot>(texts);
}

} // namespace tovrin::test
