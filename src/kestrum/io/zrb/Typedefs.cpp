/*
 * Builds the registry that links each game record type of the schema to the C++ view that reads
 * it. The first `get` constructs the single instance, whose constructor runs `init`; `addTypes`
 * appends the game types by calling `add` once per view, in the order of schema::gameRecords. Each
 * append also gives the type a factory, so a view can be made from the type object alone.
 * Compile-time checks tie the list to the table, so a view out of order or a changed count stops
 * the build.
 */
#include "kestrum/io/zrb/Typedefs.h"

#include "kestrum/io/zrb/ZrbBackground.h"
#include "kestrum/io/zrb/ZrbBlank.h"
#include "kestrum/io/zrb/ZrbCustomBlock.h"
#include "kestrum/io/zrb/ZrbFont.h"
#include "kestrum/io/zrb/ZrbMusic.h"
#include "kestrum/io/zrb/ZrbResource.h"
#include "kestrum/io/zrb/actortype/ZrbActorType.h"
#include "kestrum/io/zrb/actortype/ZrbAnimShape.h"
#include "kestrum/io/zrb/actortype/ZrbAnimation.h"
#include "kestrum/io/zrb/actortype/ZrbSprite.h"
#include "kestrum/io/zrb/game/ZrbAtlas.h"
#include "kestrum/io/zrb/game/ZrbCollisionGroup.h"
#include "kestrum/io/zrb/game/ZrbCollisionPair.h"
#include "kestrum/io/zrb/game/ZrbCollisionShape.h"
#include "kestrum/io/zrb/game/ZrbGame.h"
#include "kestrum/io/zrb/game/autotile/ZrbAutotileFormat.h"
#include "kestrum/io/zrb/game/autotile/ZrbCorners.h"
#include "kestrum/io/zrb/scene/ZrbActorInstance.h"
#include "kestrum/io/zrb/scene/ZrbScene.h"
#include "kestrum/io/zrb/scene/ZrbSceneHeader.h"
#include "kestrum/io/zrb/scene/ZrbTile.h"
#include "kestrum/io/zrb/scene/ZrbTileset.h"
#include "kestrum/io/zrb/scene/layers/ZrbColorBackground.h"
#include "kestrum/io/zrb/scene/layers/ZrbGradientBackground.h"
#include "kestrum/io/zrb/scene/layers/ZrbImageBackground.h"
#include "kestrum/io/zrb/scene/layers/ZrbInteractiveLayer.h"
#include "kestrum/io/zrb/scene/layers/ZrbLayer.h"
#include "kestrum/io/zrb/scene/physics/ZrbHingeJoint.h"
#include "kestrum/io/zrb/scene/physics/ZrbJoint.h"
#include "kestrum/io/zrb/scene/physics/ZrbRegion.h"
#include "kestrum/io/zrb/scene/physics/ZrbSlidingJoint.h"
#include "kestrum/io/zrb/scene/physics/ZrbStickJoint.h"
#include "kestrum/io/zrb/scene/physics/ZrbTerrainRegion.h"
#include "kestrum/io/zrb/shape/ZrbCircle.h"
#include "kestrum/io/zrb/shape/ZrbPoint.h"
#include "kestrum/io/zrb/shape/ZrbPolyRegion.h"
#include "kestrum/io/zrb/shape/ZrbPolygon.h"
#include "kestrum/io/zrb/shape/ZrbShape.h"
#include "kestrum/io/zrb/shape/ZrbWireframe.h"
#include "kestrum/io/zrb/snippet/ZrbAttribute.h"
#include "kestrum/io/zrb/snippet/ZrbAttributeDef.h"
#include "kestrum/io/zrb/snippet/ZrbBlock.h"
#include "kestrum/io/zrb/snippet/ZrbEvent.h"
#include "kestrum/io/zrb/snippet/ZrbMapElement.h"
#include "kestrum/io/zrb/snippet/ZrbSnippet.h"
#include "kestrum/io/zrb/snippet/ZrbSnippetDef.h"

namespace kestrum {

const Typedefs& Typedefs::get()
{
    // A function-local static is built once, on first use, even when several threads call at the
    // same time. Construction must not call `get` itself: re-entering the initialisation of a
    // local static is undefined.
    static const Typedefs instance;
    return instance;
}

// Works on the type object that View::recordType returns by reference, not on a copy: the factory
// is set on it and its address is stored. That object must therefore live as long as the registry,
// up to the end of the process.
template <class View> void Typedefs::add()
{
    // The view list below and the schema table must agree position by position: the typecode is the position.
    ComposedType& type = View::recordType();
    // The lambda captures nothing, so it depends on no other object's lifetime. Each call makes a
    // new view on the store passed in, which that view does not own.
    type.setInstantiator([](ZrbIO* io) { return std::make_shared<View>(io); });
    // Appending is what fixes the typecode: ZrbTile, at gameRecords[17], becomes type 9 + 17 = 26.
    types_.push_back(&type);
}

// `init` is called from this class's own constructor, not from the base's, so a virtual call in it
// reaches this override. A new type belongs at the end: inserted at index 17, it would move
// ZrbTile from 26 to 27 and shift all later codes as well.
void Typedefs::addTypes()
{
    // Guards the end of the list. A 47th record in the table would leave the checks for 0 to 45
    // true, and without this line it would go unregistered.
    static_assert(std::size(schema::gameRecords) == 46);
    // Compares addresses, not names: the view must be built on the very spec object in the table,
    // and a copy with equal fields fails. The check does not look at the `add` below it, so both
    // lines must name the same view.
    static_assert(&ZrbResource::layout == schema::gameRecords[0]);
    add<ZrbResource>();
    static_assert(&ZrbBackground::layout == schema::gameRecords[1]);
    add<ZrbBackground>();
    static_assert(&ZrbCustomBlock::layout == schema::gameRecords[2]);
    add<ZrbCustomBlock>();
    static_assert(&ZrbBlank::layout == schema::gameRecords[3]);
    add<ZrbBlank>();
    static_assert(&ZrbFont::layout == schema::gameRecords[4]);
    add<ZrbFont>();
    static_assert(&ZrbMusic::layout == schema::gameRecords[5]);
    add<ZrbMusic>();
    static_assert(&ZrbActorType::layout == schema::gameRecords[6]);
    add<ZrbActorType>();
    static_assert(&ZrbSprite::layout == schema::gameRecords[7]);
    add<ZrbSprite>();
    static_assert(&ZrbAnimation::layout == schema::gameRecords[8]);
    add<ZrbAnimation>();
    static_assert(&ZrbAnimShape::layout == schema::gameRecords[9]);
    add<ZrbAnimShape>();
    static_assert(&ZrbGame::layout == schema::gameRecords[10]);
    add<ZrbGame>();
    static_assert(&ZrbAtlas::layout == schema::gameRecords[11]);
    add<ZrbAtlas>();
    static_assert(&ZrbCollisionShape::layout == schema::gameRecords[12]);
    add<ZrbCollisionShape>();
    static_assert(&ZrbCollisionGroup::layout == schema::gameRecords[13]);
    add<ZrbCollisionGroup>();
    static_assert(&ZrbCollisionPair::layout == schema::gameRecords[14]);
    add<ZrbCollisionPair>();
    static_assert(&ZrbSceneHeader::layout == schema::gameRecords[15]);
    add<ZrbSceneHeader>();
    static_assert(&ZrbTileset::layout == schema::gameRecords[16]);
    add<ZrbTileset>();
    static_assert(&ZrbTile::layout == schema::gameRecords[17]);
    add<ZrbTile>();
    static_assert(&ZrbScene::layout == schema::gameRecords[18]);
    add<ZrbScene>();
    static_assert(&ZrbActorInstance::layout == schema::gameRecords[19]);
    add<ZrbActorInstance>();
    static_assert(&ZrbColorBackground::layout == schema::gameRecords[20]);
    add<ZrbColorBackground>();
    static_assert(&ZrbGradientBackground::layout == schema::gameRecords[21]);
    add<ZrbGradientBackground>();
    static_assert(&ZrbLayer::layout == schema::gameRecords[22]);
    add<ZrbLayer>();
    static_assert(&ZrbInteractiveLayer::layout == schema::gameRecords[23]);
    add<ZrbInteractiveLayer>();
    static_assert(&ZrbImageBackground::layout == schema::gameRecords[24]);
    add<ZrbImageBackground>();
    static_assert(&ZrbJoint::layout == schema::gameRecords[25]);
    add<ZrbJoint>();
    static_assert(&ZrbStickJoint::layout == schema::gameRecords[26]);
    add<ZrbStickJoint>();
    static_assert(&ZrbHingeJoint::layout == schema::gameRecords[27]);
    add<ZrbHingeJoint>();
    static_assert(&ZrbSlidingJoint::layout == schema::gameRecords[28]);
    add<ZrbSlidingJoint>();
    static_assert(&ZrbRegion::layout == schema::gameRecords[29]);
    add<ZrbRegion>();
    static_assert(&ZrbTerrainRegion::layout == schema::gameRecords[30]);
    add<ZrbTerrainRegion>();
    static_assert(&ZrbPoint::layout == schema::gameRecords[31]);
    add<ZrbPoint>();
    // ZrbShape has no fields of its own but still takes an index and a typecode, 9 + 32 = 41.
    // Leaving it out would shift ZrbCircle and the types after it.
    static_assert(&ZrbShape::layout == schema::gameRecords[32]);
    add<ZrbShape>();
    static_assert(&ZrbCircle::layout == schema::gameRecords[33]);
    add<ZrbCircle>();
    static_assert(&ZrbPolygon::layout == schema::gameRecords[34]);
    add<ZrbPolygon>();
    static_assert(&ZrbPolyRegion::layout == schema::gameRecords[35]);
    add<ZrbPolyRegion>();
    static_assert(&ZrbWireframe::layout == schema::gameRecords[36]);
    add<ZrbWireframe>();
    static_assert(&ZrbSnippetDef::layout == schema::gameRecords[37]);
    add<ZrbSnippetDef>();
    static_assert(&ZrbAttributeDef::layout == schema::gameRecords[38]);
    add<ZrbAttributeDef>();
    static_assert(&ZrbBlock::layout == schema::gameRecords[39]);
    add<ZrbBlock>();
    static_assert(&ZrbEvent::layout == schema::gameRecords[40]);
    add<ZrbEvent>();
    static_assert(&ZrbSnippet::layout == schema::gameRecords[41]);
    add<ZrbSnippet>();
    static_assert(&ZrbAttribute::layout == schema::gameRecords[42]);
    add<ZrbAttribute>();
    static_assert(&ZrbMapElement::layout == schema::gameRecords[43]);
    add<ZrbMapElement>();
    static_assert(&ZrbAutotileFormat::layout == schema::gameRecords[44]);
    add<ZrbAutotileFormat>();
    // Index 45 is the last of the 46, so the highest game typecode is 9 + 45 = 54.
    static_assert(&ZrbCorners::layout == schema::gameRecords[45]);
    add<ZrbCorners>();
}

} // namespace kestrum
