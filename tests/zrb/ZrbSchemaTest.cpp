// The compiled schema against the file format's published layout: typecodes, sizes, parents and offsets.
#include "kestrum/io/zrb/ZrbSchema.h"
#include "kestrum/io/zrb/Typedefs.h"
#include "kestrum/zrb/ComposedType.h"
#include "kestrum/zrb/ZrbTypes.h"
#include "platform/runtime/TextError.h"

#include <gtest/gtest.h>

namespace kestrum {
namespace {

// Pins down the binary layout of the record types, so that a change to the schema can't silently
// shift the bytes of existing files. Two tables list the expected sizes, typecodes, parents and
// selected offsets, and the tests look each row up in the shared Typedefs. Further tests check
// that derived types list only their own fields, that type objects are shared and not copied, and
// what a typedef set without the game's records contains. The rows are written out by hand instead
// of being computed from the schema, as they would otherwise agree with any mistake in it.
struct TypeRow {
    const char* name;
    int32_t typecode;
    int32_t size;
    const char* parent;
};

// Sizes include the parent's bytes and have no padding: ZrbTerrainRegion is the 28 bytes of
// ZrbRegion plus 4 of its own, and a boolean adds a single byte, which is why many sizes are odd.
// An empty parent means the type has none.
const TypeRow kTypes[] = {
    {"boolean", 0, 1, ""},
    {"integer", 1, 4, ""},
    {"float", 2, 4, ""},
    {"string", 3, 4, ""},
    {"list", 4, 4, ""},
    {"dynamic", 5, 8, ""},
    {"ZrbHeader", 6, 24, ""},
    {"ZrbTypeInfo", 7, 16, ""},
    {"ZrbFieldInfo", 8, 12, ""},
    {"ZrbResource", 9, 16, ""},
    {"ZrbBackground", 10, 51, "ZrbResource"},
    {"ZrbCustomBlock", 11, 49, "ZrbResource"},
    {"ZrbBlank", 12, 8, ""},
    {"ZrbFont", 13, 34, "ZrbResource"},
    {"ZrbMusic", 14, 30, "ZrbResource"},
    {"ZrbActorType", 15, 70, "ZrbResource"},
    {"ZrbSprite", 16, 33, "ZrbResource"},
    {"ZrbAnimation", 17, 50, ""},
    {"ZrbAnimShape", 18, 33, ""},
    {"ZrbGame", 19, 24, ""},
    {"ZrbAtlas", 20, 13, ""},
    {"ZrbCollisionShape", 21, 8, ""},
    {"ZrbCollisionGroup", 22, 8, ""},
    {"ZrbCollisionPair", 23, 8, ""},
    {"ZrbSceneHeader", 24, 16, ""},
    {"ZrbTileset", 25, 37, "ZrbResource"},
    {"ZrbTile", 26, 32, ""},
    {"ZrbScene", 27, 113, ""},
    {"ZrbActorInstance", 28, 45, ""},
    {"ZrbColorBackground", 29, 4, ""},
    {"ZrbGradientBackground", 30, 8, ""},
    {"ZrbLayer", 31, 30, ""},
    {"ZrbInteractiveLayer", 32, 34, "ZrbLayer"},
    {"ZrbImageBackground", 33, 35, "ZrbLayer"},
    {"ZrbJoint", 34, 17, ""},
    {"ZrbStickJoint", 35, 25, "ZrbJoint"},
    {"ZrbHingeJoint", 36, 35, "ZrbJoint"},
    {"ZrbSlidingJoint", 37, 43, "ZrbJoint"},
    {"ZrbRegion", 38, 28, ""},
    {"ZrbTerrainRegion", 39, 32, "ZrbRegion"},
    {"ZrbPoint", 40, 8, ""},
    {"ZrbShape", 41, 0, ""},
    {"ZrbCircle", 42, 12, "ZrbShape"},
    {"ZrbPolygon", 43, 4, "ZrbShape"},
    {"ZrbPolyRegion", 44, 12, "ZrbPolygon"},
    {"ZrbWireframe", 45, 12, "ZrbPolygon"},
    {"ZrbSnippetDef", 46, 50, ""},
    {"ZrbAttributeDef", 47, 37, ""},
    {"ZrbBlock", 48, 12, ""},
    {"ZrbEvent", 49, 18, ""},
    {"ZrbSnippet", 50, 9, ""},
    {"ZrbAttribute", 51, 16, ""},
    {"ZrbMapElement", 52, 12, ""},
    {"ZrbAutotileFormat", 53, 24, ""},
    {"ZrbCorners", 54, 32, ""},
};

TEST(ZrbSchema, EveryTypeHasItsTypecodeSizeAndParent)
{
    const Typedefs& typedefs = Typedefs::get();
    // Must equal the number of rows in kTypes. The loop below checks only listed types, so this is
    // what notices a type that was added without a row.
    ASSERT_EQ(typedefs.getTypes().size(), 55u);
    EXPECT_EQ(&Typedefs::get(), &typedefs);
    EXPECT_EQ(&typedefs.getTypes(), &typedefs.getTypes());
    // A typecode just past the end or below zero gives null, not a failure, so callers can test
    // the result.
    EXPECT_EQ(typedefs.getType(55), nullptr);
    EXPECT_EQ(typedefs.getType(-1), nullptr);
    EXPECT_EQ(typedefs.getHash(), 1466594936);
    for (const TypeRow& row : kTypes) {
        SCOPED_TRACE(row.name);
        const ZrbType* type = typedefs.getType(row.typecode);
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(type->getName(), row.name);
        EXPECT_EQ(type->getSize(), row.size);
        // The lookup must work in both directions, from code to type and from type to code.
        EXPECT_EQ(typedefs.getTypecode(*type), row.typecode);
        // Only record types are a ComposedType. For the six basic ones the cast gives null, which
        // must hold for exactly the codes below 6.
        auto* record = dynamic_cast<const ComposedType*>(type);
        EXPECT_EQ(record == nullptr, row.typecode < 6);
        if (record) {
            EXPECT_EQ(record->getParent() ? record->getParent()->getName() : "", row.parent);
            EXPECT_EQ(type->toString(), std::string("ZrbType [name=") + row.name + "]");
        }
    }
}

// One expected field position, counted in bytes from the start of the whole record, parent part
// included.
struct OffsetRow {
    const char* type;
    const char* field;
    int32_t offset;
};

// Offsets the format's readers rely on, including the unaligned ones behind booleans.
const OffsetRow kOffsets[] = {
    {"ZrbHeader", "root", 16},
    {"ZrbSnippet", "id", 1},
    {"ZrbSnippet", "properties", 5},
    {"ZrbActorType", "groupID", 35},
    {"ZrbActorType", "mass", 48},
    {"ZrbActorType", "snippets", 66},
    {"ZrbAnimation", "name", 21},
    {"ZrbScene", "depth", 1},
    {"ZrbScene", "gravityX", 33},
    {"ZrbScene", "terrainRegions", 109},
    {"ZrbActorInstance", "groupID", 9},
    {"ZrbTileset", "across", 16},
    {"ZrbTileset", "tileWidth", 25},
    {"ZrbImageBackground", "resourceID", 30},
    {"ZrbImageBackground", "customScroll", 34},
    {"ZrbSlidingJoint", "force", 27},
    {"ZrbSlidingJoint", "y", 39},
    {"ZrbTerrainRegion", "groupID", 28},
    {"ZrbCircle", "position", 0},
    {"ZrbCircle", "radius", 8},
    {"ZrbWireframe", "position", 4},
    {"ZrbPolyRegion", "height", 8},
    {"ZrbAttributeDef", "hidden", 24},
    {"ZrbAttributeDef", "id", 25},
    {"ZrbCorners", "bottomRight", 24},
    {"ZrbAtlas", "allScenes", 12},
    {"ZrbBackground", "width", 31},
    {"ZrbMusic", "volume", 26},
    {"ZrbTileset", "id", 8},
};

TEST(ZrbSchema, FieldsLieAtTheirPublishedOffsets)
{
    for (const OffsetRow& row : kOffsets) {
        SCOPED_TRACE(std::string(row.type) + "." + row.field);
        // The cast of a null pointer is null as well, so the one assertion below catches both an
        // unknown name and a name that belongs to a basic type.
        auto* type = dynamic_cast<const ComposedType*>(Typedefs::get().findType(row.type));
        ASSERT_NE(type, nullptr);
        // findField also searches the parents: ZrbTileset's id is declared in ZrbResource and
        // found at 8, before the tileset's own fields, which begin at 16.
        const ZrbField* field = type->findField(row.field);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->address, row.offset);
    }
}

TEST(ZrbSchema, DerivedTypesHoldOnlyTheirOwnFields)
{
    auto& circle = ComposedType::ofSpec(schema::zrbCircle);
    ASSERT_EQ(circle.getFields().size(), 2u);
    // Types are compared by address, so the field must refer to the one shared ZrbPoint type. A
    // second object with the same layout would fail here.
    EXPECT_EQ(circle.getFields()[0]->type, &ComposedType::ofSpec(schema::zrbPoint));
    EXPECT_EQ(circle.getParent(), &ComposedType::ofSpec(schema::zrbShape));
    // Asking for the same schema again returns the same object, which the address comparisons
    // elsewhere depend on.
    EXPECT_EQ(&ComposedType::ofSpec(schema::zrbCircle), &circle);
    // A terrain region has several fields in use but only groupID is its own. Code that needs all
    // fields has to follow getParent as well.
    EXPECT_EQ(ComposedType::ofSpec(schema::zrbTerrainRegion).getFields().size(), 1u);
    EXPECT_EQ(ComposedType::ofSpec(schema::zrbSlidingJoint).getFields().size(), 8u);
    EXPECT_EQ(ComposedType::ofSpec(schema::zrbScene).getFields().size(), 29u);
}

TEST(ZrbSchema, ABareTypedefSetHoldsTheNineBasicTypes)
{
    // Made without the game's schema, the set holds the six basic types and the three records with
    // codes 6 to 8: ZrbHeader, ZrbTypeInfo and ZrbFieldInfo.
    ZrbTypedefSet bare;
    ASSERT_EQ(bare.getTypes().size(), 9u);
    EXPECT_EQ(bare.getHash(), 0);
    // The same object as in the full set, so these types can be compared by address across sets.
    EXPECT_EQ(bare.getTypes()[6], Typedefs::get().getTypes()[6]);
    // A type the set doesn't hold gives 0, which is also the code of boolean. The result alone
    // can't tell the two apart.
    EXPECT_EQ(bare.getTypecode(*Typedefs::get().getTypes()[27]), 0);
}

TEST(ZrbSchema, BasicTypesMakeNoInstances)
{
    try {
        (void)ZrbTypes::STRING.createInstance(nullptr);
        // Reached only if nothing was thrown. FAIL records the failure and returns, so the handler
        // below doesn't swallow it.
        FAIL() << "no failure";
    } catch (const rt::TextError& error) {
        EXPECT_STREQ(error.what(), "Can't create an instance of type string");
    }
}

} // namespace
} // namespace kestrum
