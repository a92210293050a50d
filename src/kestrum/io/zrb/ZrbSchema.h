// The game-data schema: every record type of the game files with its fields in storage order, in
// typecode order from 9. The record views, the registry `Typedefs`, the writer and the dumper all derive
// their layouts from this one table. Lifetime: constexpr tables.
#pragma once

#include "kestrum/zrb/ZrbRecordSpec.h"

namespace kestrum::schema {

// One field to a line, in storage order.
// clang-format off
inline constexpr FieldSpec zrbResourceFields[] = {
    {"atlasID", FieldKind::Integer},
    {"description", FieldKind::String},
    {"id", FieldKind::Integer},
    {"name", FieldKind::String},
};
// The null second argument means that the record has no base. Seven other specs name this one as
// theirs, so a field added here would shift the own fields of all seven. The part has a fixed size
// although two of its fields are strings, so the text itself must lie elsewhere in the store.
inline constexpr RecordSpec zrbResource{"ZrbResource", nullptr, zrbResourceFields};

// Storage order is not quite name order: `readableImages` comes before `durations`. Sorting the
// entries would make the views read existing files at the wrong places. The names are also the
// keys that the views pass to `get` and `set`, so a rename here must be made in the view too.
inline constexpr FieldSpec zrbBackgroundFields[] = {
    {"readableImages", FieldKind::Boolean},
    {"durations", FieldKind::List, "integer"},
    {"height", FieldKind::Integer},
    {"numFrames", FieldKind::Integer},
    {"repeats", FieldKind::Boolean},
    {"resized", FieldKind::Boolean},
    {"width", FieldKind::Integer},
    {"xParallaxFactor", FieldKind::Float},
    {"xVelocity", FieldKind::Float},
    {"yParallaxFactor", FieldKind::Float},
    {"yVelocity", FieldKind::Float},
};
// The second argument is the base, whose fields are stored first. With four from ZrbResource and
// eleven of its own, this record has 15 fields, and `readableImages` is the fifth.
inline constexpr RecordSpec zrbBackground{"ZrbBackground", &zrbResource, zrbBackgroundFields};

// A list gives its element type by name, not by address, so "ZrbBlank" can be used here although
// its spec is defined further down. A base is given by address and must be defined above.
inline constexpr FieldSpec zrbCustomBlockFields[] = {
    {"blocktag", FieldKind::String},
    {"blocktype", FieldKind::String},
    {"code", FieldKind::String},
    {"global", FieldKind::Boolean},
    {"gui", FieldKind::String},
    {"message", FieldKind::String},
    {"returnType", FieldKind::String},
    {"snippetID", FieldKind::Integer},
    {"blanks", FieldKind::List, "ZrbBlank"},
};
inline constexpr RecordSpec zrbCustomBlock{"ZrbCustomBlock", &zrbResource, zrbCustomBlockFields};

inline constexpr FieldSpec zrbBlankFields[] = {
    {"name", FieldKind::String},
    {"type", FieldKind::String},
};
// Has no base, so `name` is the blank's own field and not the one of ZrbResource; a blank carries
// no ID and no atlas.
inline constexpr RecordSpec zrbBlank{"ZrbBlank", nullptr, zrbBlankFields};

// `offsets` is a String, not a list of integers as `durations` is elsewhere, so its getter returns
// text. As in the background, `readableImages` sits out of name order and must stay there.
inline constexpr FieldSpec zrbFontFields[] = {
    {"alphabet", FieldKind::String},
    {"readableImages", FieldKind::Boolean},
    {"height", FieldKind::Integer},
    {"offsets", FieldKind::String},
    {"prerendered", FieldKind::Boolean},
    {"rowHeight", FieldKind::Integer},
};
inline constexpr RecordSpec zrbFont{"ZrbFont", &zrbResource, zrbFontFields};

inline constexpr FieldSpec zrbMusicFields[] = {
    {"loop", FieldKind::Boolean},
    {"pan", FieldKind::Integer},
    {"stream", FieldKind::Boolean},
    {"type", FieldKind::String},
    {"volume", FieldKind::Integer},
};
inline constexpr RecordSpec zrbMusic{"ZrbMusic", &zrbResource, zrbMusicFields};

// `sprite`, `groupID` and `eventSnippetID` are plain integers: the record holds numbers, not
// nested records. Only `snippets` holds records, of the same element type as the `snippets` lists
// of scenes and actor instances.
inline constexpr FieldSpec zrbActorTypeFields[] = {
    {"angularDamping", FieldKind::Float},
    {"autoScale", FieldKind::Boolean},
    {"bodyType", FieldKind::Integer},
    {"continuous", FieldKind::Boolean},
    {"eventSnippetID", FieldKind::Integer},
    {"fixedRotation", FieldKind::Boolean},
    {"friction", FieldKind::Float},
    {"groupID", FieldKind::Integer},
    {"ignoreGravity", FieldKind::Boolean},
    {"inertia", FieldKind::Float},
    {"linearDamping", FieldKind::Float},
    {"mass", FieldKind::Float},
    {"pausable", FieldKind::Boolean},
    {"physicsMode", FieldKind::Integer},
    {"restitution", FieldKind::Float},
    {"sprite", FieldKind::Integer},
    {"isStatic", FieldKind::Boolean},
    {"snippets", FieldKind::List, "ZrbSnippet"},
};
inline constexpr RecordSpec zrbActorType{"ZrbActorType", &zrbResource, zrbActorTypeFields};

// `id`, `name` and `atlasID` are absent because they come from the base. The size is stored here
// and again in each ZrbAnimation, so the two pairs of `width` and `height` are separate values.
inline constexpr FieldSpec zrbSpriteFields[] = {
    {"defaultAnimation", FieldKind::Integer},
    {"readableImages", FieldKind::Boolean},
    {"height", FieldKind::Integer},
    {"width", FieldKind::Integer},
    {"animations", FieldKind::List, "ZrbAnimation"},
};
inline constexpr RecordSpec zrbSprite{"ZrbSprite", &zrbResource, zrbSpriteFields};

// Field names need to be unique only within a record and its bases. `shapes` holds ZrbAnimShape
// here but ZrbCollisionShape in ZrbGame, so check the element type before sharing code between the
// two.
inline constexpr FieldSpec zrbAnimationFields[] = {
    {"across", FieldKind::Integer},
    {"down", FieldKind::Integer},
    {"durations", FieldKind::List, "integer"},
    {"height", FieldKind::Integer},
    {"id", FieldKind::Integer},
    {"loop", FieldKind::Boolean},
    {"name", FieldKind::String},
    {"numFrames", FieldKind::Integer},
    {"originX", FieldKind::Integer},
    {"originY", FieldKind::Integer},
    {"sync", FieldKind::Boolean},
    {"version", FieldKind::Integer},
    {"width", FieldKind::Integer},
    {"shapes", FieldKind::List, "ZrbAnimShape"},
};
inline constexpr RecordSpec zrbAnimation{"ZrbAnimation", nullptr, zrbAnimationFields};

// A Dynamic field names no type in the schema, so one field can hold values of different types.
// Code that reads `shape` must find out the type of each value before it casts.
inline constexpr FieldSpec zrbAnimShapeFields[] = {
    {"shape", FieldKind::Dynamic},
    {"density", FieldKind::Float},
    {"friction", FieldKind::Float},
    {"groupID", FieldKind::Integer},
    {"id", FieldKind::Integer},
    {"name", FieldKind::String},
    {"restitution", FieldKind::Float},
    {"sensor", FieldKind::Boolean},
};
inline constexpr RecordSpec zrbAnimShape{"ZrbAnimShape", nullptr, zrbAnimShapeFields};

// Consists of lists alone. `groups` and `cgroups` are easy to confuse: the first holds
// ZrbCollisionGroup records with an ID and a name, the second ZrbCollisionPair records with two
// integers.
inline constexpr FieldSpec zrbGameFields[] = {
    {"shapes", FieldKind::List, "ZrbCollisionShape"},
    {"atlases", FieldKind::List, "ZrbAtlas"},
    {"autotileFormats", FieldKind::List, "ZrbAutotileFormat"},
    {"groups", FieldKind::List, "ZrbCollisionGroup"},
    {"cgroups", FieldKind::List, "ZrbCollisionPair"},
    {"gameAttributes", FieldKind::List, "ZrbMapElement"},
};
inline constexpr RecordSpec zrbGame{"ZrbGame", nullptr, zrbGameFields};

inline constexpr FieldSpec zrbAtlasFields[] = {
    {"id", FieldKind::Integer},
    {"name", FieldKind::String},
    {"members", FieldKind::List, "integer"},
    {"allScenes", FieldKind::Boolean},
};
inline constexpr RecordSpec zrbAtlas{"ZrbAtlas", nullptr, zrbAtlasFields};

// The points are ZrbPoint records, whose coordinates are floats. That spec is defined far below,
// which works because the list refers to it by name.
inline constexpr FieldSpec zrbCollisionShapeFields[] = {
    {"id", FieldKind::Integer},
    {"points", FieldKind::List, "ZrbPoint"},
};
inline constexpr RecordSpec zrbCollisionShape{"ZrbCollisionShape", nullptr, zrbCollisionShapeFields};

inline constexpr FieldSpec zrbCollisionGroupFields[] = {
    {"id", FieldKind::Integer},
    {"name", FieldKind::String},
};
inline constexpr RecordSpec zrbCollisionGroup{"ZrbCollisionGroup", nullptr, zrbCollisionGroupFields};

inline constexpr FieldSpec zrbCollisionPairFields[] = {
    {"group1", FieldKind::Integer},
    {"group2", FieldKind::Integer},
};
inline constexpr RecordSpec zrbCollisionPair{"ZrbCollisionPair", nullptr, zrbCollisionPairFields};

// ZrbScene has these same four names but at other positions: `id` is first here and thirteenth
// there, `description` third in both. A header view therefore cannot be laid over a scene record.
inline constexpr FieldSpec zrbSceneHeaderFields[] = {
    {"id", FieldKind::Integer},
    {"name", FieldKind::String},
    {"description", FieldKind::String},
    {"format", FieldKind::String},
};
inline constexpr RecordSpec zrbSceneHeader{"ZrbSceneHeader", nullptr, zrbSceneHeaderFields};

// The ID, atlas and name that TilesetReader passes to the model are not listed because they come
// from the base, stored ahead of `across`.
inline constexpr FieldSpec zrbTilesetFields[] = {
    {"across", FieldKind::Integer},
    {"down", FieldKind::Integer},
    {"readableImages", FieldKind::Boolean},
    {"tileWidth", FieldKind::Integer},
    {"tileHeight", FieldKind::Integer},
    {"tiles", FieldKind::List, "ZrbTile"},
};
inline constexpr RecordSpec zrbTileset{"ZrbTileset", &zrbResource, zrbTilesetFields};

// In `autotile`, -1 stands for no format, as TilesetReader tests; 0 is looked up like any other
// ID. An empty `autotileMerge` gives the tile no merge set at all.
inline constexpr FieldSpec zrbTileFields[] = {
    {"collision", FieldKind::Integer},
    {"metadata", FieldKind::String},
    {"durations", FieldKind::List, "integer"},
    {"frames", FieldKind::Integer},
    {"id", FieldKind::Integer},
    {"order", FieldKind::Integer},
    {"autotile", FieldKind::Integer},
    {"autotileMerge", FieldKind::List, "integer"},
};
inline constexpr RecordSpec zrbTile{"ZrbTile", nullptr, zrbTileFields};

// The eight lists come after the 21 plain fields. `layers` and `joints` have "dynamic" elements,
// so one list can mix record types, such as hinge and stick joints. `regions` and `terrainRegions`
// each have one fixed element type, which is why terrain regions need a list of their own.
inline constexpr FieldSpec zrbSceneFields[] = {
    {"retainAtlases", FieldKind::Boolean},
    {"depth", FieldKind::Integer},
    {"description", FieldKind::String},
    {"eventSnippetID", FieldKind::Integer},
    {"extendedHeight", FieldKind::Integer},
    {"extendedWidth", FieldKind::Integer},
    {"extendedX", FieldKind::Integer},
    {"extendedY", FieldKind::Integer},
    {"format", FieldKind::String},
    {"gravityX", FieldKind::Float},
    {"gravityY", FieldKind::Float},
    {"height", FieldKind::Integer},
    {"id", FieldKind::Integer},
    {"name", FieldKind::String},
    {"revision", FieldKind::String},
    {"savecount", FieldKind::Integer},
    {"tileDepth", FieldKind::Integer},
    {"tileHeight", FieldKind::Integer},
    {"tileWidth", FieldKind::Integer},
    {"type", FieldKind::String},
    {"width", FieldKind::Integer},
    {"actorInstances", FieldKind::List, "ZrbActorInstance"},
    {"atlasMembers", FieldKind::List, "integer"},
    {"layers", FieldKind::List, "dynamic"},
    {"joints", FieldKind::List, "dynamic"},
    {"regions", FieldKind::List, "ZrbRegion"},
    {"snippets", FieldKind::List, "ZrbSnippet"},
    {"terrain", FieldKind::List, "ZrbWireframe"},
    {"terrainRegions", FieldKind::List, "ZrbTerrainRegion"},
};
inline constexpr RecordSpec zrbScene{"ZrbScene", nullptr, zrbSceneFields};

// `aid` and `id` are two separate integers, so take care which one a lookup needs. Positions are
// integers and carry no fraction, while `angle` and the scale factors are floats.
inline constexpr FieldSpec zrbActorInstanceFields[] = {
    {"angle", FieldKind::Float},
    {"aid", FieldKind::Integer},
    {"customized", FieldKind::Boolean},
    {"groupID", FieldKind::Integer},
    {"id", FieldKind::Integer},
    {"name", FieldKind::String},
    {"scaleX", FieldKind::Float},
    {"scaleY", FieldKind::Float},
    {"x", FieldKind::Integer},
    {"y", FieldKind::Integer},
    {"z", FieldKind::Integer},
    {"snippets", FieldKind::List, "ZrbSnippet"},
};
inline constexpr RecordSpec zrbActorInstance{"ZrbActorInstance", nullptr, zrbActorInstanceFields};

inline constexpr FieldSpec zrbColorBackgroundFields[] = {
    {"color", FieldKind::Integer},
};
// Has no base, unlike ZrbImageBackground: a colour background carries no layer ID, order, opacity
// or scroll factors. The same holds for the gradient below.
inline constexpr RecordSpec zrbColorBackground{"ZrbColorBackground", nullptr, zrbColorBackgroundFields};

inline constexpr FieldSpec zrbGradientBackgroundFields[] = {
    {"color1", FieldKind::Integer},
    {"color2", FieldKind::Integer},
};
inline constexpr RecordSpec zrbGradientBackground{"ZrbGradientBackground", nullptr, zrbGradientBackgroundFields};

inline constexpr FieldSpec zrbLayerFields[] = {
    {"id", FieldKind::Integer},
    {"name", FieldKind::String},
    {"order", FieldKind::Integer},
    {"opacity", FieldKind::Integer},
    {"blendmode", FieldKind::String},
    {"scrollFactorX", FieldKind::Float},
    {"scrollFactorY", FieldKind::Float},
    {"visible", FieldKind::Boolean},
    {"locked", FieldKind::Boolean},
};
// Base of ZrbInteractiveLayer and ZrbImageBackground. A change to its nine fields moves the own
// fields of both.
inline constexpr RecordSpec zrbLayer{"ZrbLayer", nullptr, zrbLayerFields};

inline constexpr FieldSpec zrbInteractiveLayerFields[] = {
    {"color", FieldKind::Integer},
};
// The nine layer fields are stored first, so `color` is the tenth field of the record.
inline constexpr RecordSpec zrbInteractiveLayer{"ZrbInteractiveLayer", &zrbLayer, zrbInteractiveLayerFields};

inline constexpr FieldSpec zrbImageBackgroundFields[] = {
    {"resourceID", FieldKind::Integer},
    {"customScroll", FieldKind::Boolean},
};
inline constexpr RecordSpec zrbImageBackground{"ZrbImageBackground", &zrbLayer, zrbImageBackgroundFields};

inline constexpr FieldSpec zrbJointFields[] = {
    {"id", FieldKind::Integer},
    {"name", FieldKind::String},
    {"actor1", FieldKind::Integer},
    {"actor2", FieldKind::Integer},
    {"collide", FieldKind::Boolean},
};
// Base of the stick, hinge and sliding joints. Their views can read `id`, `actor1`, `actor2` and
// `collide` in the same way, whichever of the three the record is.
inline constexpr RecordSpec zrbJoint{"ZrbJoint", nullptr, zrbJointFields};

inline constexpr FieldSpec zrbStickJointFields[] = {
    {"damping", FieldKind::Float},
    {"frequency", FieldKind::Float},
};
inline constexpr RecordSpec zrbStickJoint{"ZrbStickJoint", &zrbJoint, zrbStickJointFields};

// `limit` and `motor` are flags; the numbers are in the floats after them. ZrbSlidingJoint repeats
// five of these names in a spec of its own, so a change here does not carry over to it.
inline constexpr FieldSpec zrbHingeJointFields[] = {
    {"limit", FieldKind::Boolean},
    {"motor", FieldKind::Boolean},
    {"lower", FieldKind::Float},
    {"upper", FieldKind::Float},
    {"torque", FieldKind::Float},
    {"speed", FieldKind::Float},
};
inline constexpr RecordSpec zrbHingeJoint{"ZrbHingeJoint", &zrbJoint, zrbHingeJointFields};

// Differs from the hinge in having `force` where that has `torque`, and in adding `x` and `y`.
// These two are floats, while regions and actor instances store theirs as integers.
inline constexpr FieldSpec zrbSlidingJointFields[] = {
    {"limit", FieldKind::Boolean},
    {"motor", FieldKind::Boolean},
    {"lower", FieldKind::Float},
    {"upper", FieldKind::Float},
    {"force", FieldKind::Float},
    {"speed", FieldKind::Float},
    {"x", FieldKind::Float},
    {"y", FieldKind::Float},
};
inline constexpr RecordSpec zrbSlidingJoint{"ZrbSlidingJoint", &zrbJoint, zrbSlidingJointFields};

// `shape` is Dynamic, so a region is not tied to one kind of shape; its position is kept apart
// from it, in the integers `x` and `y`.
inline constexpr FieldSpec zrbRegionFields[] = {
    {"color", FieldKind::Integer},
    {"id", FieldKind::Integer},
    {"name", FieldKind::String},
    {"shape", FieldKind::Dynamic},
    {"x", FieldKind::Integer},
    {"y", FieldKind::Integer},
};
inline constexpr RecordSpec zrbRegion{"ZrbRegion", nullptr, zrbRegionFields};

inline constexpr FieldSpec zrbTerrainRegionFields[] = {
    {"groupID", FieldKind::Integer},
};
// Adds one field to the six of ZrbRegion, so `groupID` is the seventh. Code that needs only the
// region part can treat both records alike.
inline constexpr RecordSpec zrbTerrainRegion{"ZrbTerrainRegion", &zrbRegion, zrbTerrainRegionFields};

inline constexpr FieldSpec zrbPointFields[] = {
    {"x", FieldKind::Float},
    {"y", FieldKind::Float},
};
// Must be defined above ZrbCircle, ZrbWireframe and ZrbCorners, whose Record fields take its
// address. Lists of points name it by string instead and may come earlier.
inline constexpr RecordSpec zrbPoint{"ZrbPoint", nullptr, zrbPointFields};

// The empty braces give a record without fields, since C++ has no arrays of length zero. It serves
// as the common base of the shapes and puts nothing before their own fields: the first field of a
// circle is `position`.
inline constexpr RecordSpec zrbShape{"ZrbShape", nullptr, {}};

// A Record field leaves the third item, the element type name, empty and gives the address of its
// layout in the fourth. A List does the reverse, with a name and no address.
inline constexpr FieldSpec zrbCircleFields[] = {
    {"position", FieldKind::Record, {}, &zrbPoint},
    {"radius", FieldKind::Float},
};
inline constexpr RecordSpec zrbCircle{"ZrbCircle", &zrbShape, zrbCircleFields};

inline constexpr FieldSpec zrbPolygonFields[] = {
    {"points", FieldKind::List, "ZrbPoint"},
};
inline constexpr RecordSpec zrbPolygon{"ZrbPolygon", &zrbShape, zrbPolygonFields};

inline constexpr FieldSpec zrbPolyRegionFields[] = {
    {"width", FieldKind::Integer},
    {"height", FieldKind::Integer},
};
// The base chain is ZrbShape, ZrbPolygon, ZrbPolyRegion, and storage follows it from the root:
// `points`, then `width`, then `height`.
inline constexpr RecordSpec zrbPolyRegion{"ZrbPolyRegion", &zrbPolygon, zrbPolyRegionFields};

inline constexpr FieldSpec zrbWireframeFields[] = {
    {"position", FieldKind::Record, {}, &zrbPoint},
};
// `position` comes after the inherited `points` here, whereas in a circle it comes first, so the
// two cannot be read through one layout.
inline constexpr RecordSpec zrbWireframe{"ZrbWireframe", &zrbPolygon, zrbWireframeFields};

inline constexpr FieldSpec zrbSnippetDefFields[] = {
    {"attachedEvent", FieldKind::Boolean},
    {"actorID", FieldKind::Integer},
    {"classname", FieldKind::String},
    {"description", FieldKind::String},
    {"design", FieldKind::Boolean},
    {"drawOrder", FieldKind::Integer},
    {"id", FieldKind::Integer},
    {"name", FieldKind::String},
    {"packageName", FieldKind::String},
    {"sceneID", FieldKind::Integer},
    {"type", FieldKind::String},
    {"attributes", FieldKind::List, "ZrbAttributeDef"},
    {"blocks", FieldKind::List, "ZrbBlock"},
    {"events", FieldKind::List, "ZrbEvent"},
};
// Describes what a snippet offers, with definitions of its attributes; ZrbSnippet below is the
// smaller record with `enabled` and the attribute values. Both have an `id`, at different
// positions.
inline constexpr RecordSpec zrbSnippetDef{"ZrbSnippetDef", nullptr, zrbSnippetDefFields};

// `type` is text and separate from the type of the Dynamic `defaultValue`: the schema does not
// make the two agree.
inline constexpr FieldSpec zrbAttributeDefFields[] = {
    {"type", FieldKind::String},
    {"defaultValue", FieldKind::Dynamic},
    {"description", FieldKind::String},
    {"dropdown", FieldKind::String},
    {"fullname", FieldKind::String},
    {"hidden", FieldKind::Boolean},
    {"id", FieldKind::Integer},
    {"name", FieldKind::String},
    {"order", FieldKind::Integer},
};
inline constexpr RecordSpec zrbAttributeDef{"ZrbAttributeDef", nullptr, zrbAttributeDefFields};

inline constexpr FieldSpec zrbBlockFields[] = {
    {"type", FieldKind::String},
    {"id", FieldKind::Integer},
    {"blockID", FieldKind::Integer},
};
// `id` and `blockID` are distinct integers next to each other. Swapping them would keep the kinds
// in order, and only the names would tell the difference.
inline constexpr RecordSpec zrbBlock{"ZrbBlock", nullptr, zrbBlockFields};

inline constexpr FieldSpec zrbEventFields[] = {
    {"displayName", FieldKind::String},
    {"enabled", FieldKind::Boolean},
    {"id", FieldKind::Integer},
    {"name", FieldKind::String},
    {"order", FieldKind::Integer},
    {"repeats", FieldKind::Boolean},
};
inline constexpr RecordSpec zrbEvent{"ZrbEvent", nullptr, zrbEventFields};

inline constexpr FieldSpec zrbSnippetFields[] = {
    {"enabled", FieldKind::Boolean},
    {"id", FieldKind::Integer},
    {"properties", FieldKind::List, "ZrbAttribute"},
};
// Used by actor types, scenes and actor instances alike, so a change to this record reaches all
// three.
inline constexpr RecordSpec zrbSnippet{"ZrbSnippet", nullptr, zrbSnippetFields};

inline constexpr FieldSpec zrbAttributeFields[] = {
    {"id", FieldKind::Integer},
    {"type", FieldKind::String},
    {"value", FieldKind::Dynamic},
};
// `id` is first here but seventh in ZrbAttributeDef, so the two records need their own views
// although three concepts look alike. `value` is Dynamic and must be checked for its type when
// read.
inline constexpr RecordSpec zrbAttribute{"ZrbAttribute", nullptr, zrbAttributeFields};

inline constexpr FieldSpec zrbMapElementFields[] = {
    {"key", FieldKind::String},
    {"value", FieldKind::Dynamic},
};
// A map is stored as a list of these pairs. Nothing in the layout rules out two elements with the
// same key, so the code that builds the map decides which one counts.
inline constexpr RecordSpec zrbMapElement{"ZrbMapElement", nullptr, zrbMapElementFields};

// `corners` holds records and `flags` integers, in two separate lists: the layout does not force
// them to be equally long.
inline constexpr FieldSpec zrbAutotileFormatFields[] = {
    {"id", FieldKind::Integer},
    {"name", FieldKind::String},
    {"across", FieldKind::Integer},
    {"down", FieldKind::Integer},
    {"corners", FieldKind::List, "ZrbCorners"},
    {"flags", FieldKind::List, "integer"},
};
inline constexpr RecordSpec zrbAutotileFormat{"ZrbAutotileFormat", nullptr, zrbAutotileFormatFields};

inline constexpr FieldSpec zrbCornersFields[] = {
    {"topLeft", FieldKind::Record, {}, &zrbPoint},
    {"topRight", FieldKind::Record, {}, &zrbPoint},
    {"bottomLeft", FieldKind::Record, {}, &zrbPoint},
    {"bottomRight", FieldKind::Record, {}, &zrbPoint},
};
// The four fields have the same kind and layout, so swapping two would look harmless. The names
// enter the digest below, which is how such a swap is noticed.
inline constexpr RecordSpec zrbCorners{"ZrbCorners", nullptr, zrbCornersFields};

// clang-format on

/// The game record types in typecode order: gameRecords[i] has typecode 9 + i.
inline constexpr const RecordSpec* gameRecords[] = {
    &zrbResource,
    &zrbBackground,
    &zrbCustomBlock,
    &zrbBlank,
    &zrbFont,
    &zrbMusic,
    &zrbActorType,
    &zrbSprite,
    &zrbAnimation,
    &zrbAnimShape,
    &zrbGame,
    &zrbAtlas,
    &zrbCollisionShape,
    &zrbCollisionGroup,
    &zrbCollisionPair,
    &zrbSceneHeader,
    &zrbTileset,
    &zrbTile,
    &zrbScene,
    &zrbActorInstance,
    &zrbColorBackground,
    &zrbGradientBackground,
    &zrbLayer,
    &zrbInteractiveLayer,
    &zrbImageBackground,
    &zrbJoint,
    &zrbStickJoint,
    &zrbHingeJoint,
    &zrbSlidingJoint,
    &zrbRegion,
    &zrbTerrainRegion,
    &zrbPoint,
    &zrbShape,
    &zrbCircle,
    &zrbPolygon,
    &zrbPolyRegion,
    &zrbWireframe,
    &zrbSnippetDef,
    &zrbAttributeDef,
    &zrbBlock,
    &zrbEvent,
    &zrbSnippet,
    &zrbAttribute,
    &zrbMapElement,
    &zrbAutotileFormat,
    &zrbCorners,
};
// Codes 0 to 8 belong to the basic types, and the 46 records take 9 to 54. Another basic type
// would move all of these, so this value would have to move with it.
inline constexpr int32_t firstGameTypecode = 9;

/// The digest of the table above. A change of any name, kind, order or element type changes it: the data
/// files would no longer match, so such a change needs a new fingerprint (Typedefs) as well as this value.
inline constexpr uint32_t gameSchemaDigest = 0x9766FE63u;
// Recomputed from the specs on each build, so an edit cannot pass unnoticed. The check covers only
// the digest: pasting in the new value makes it compile while Typedefs::HASH is still the old one,
// so change both together.
static_assert(schemaDigest(gameRecords) == gameSchemaDigest, "the schema changed: update the fingerprint");

} // namespace kestrum::schema
