// The record views of the game-data schema by name: each view class's getters, setters and list creators, and
// allocateNew, under the views' dotted class names; the list cursors with their element operations. Views are
// made on a store: they are reached through the data they come from (a root, a dynamic value, a list walk) or
// made by their list makers, not created by name. Also the store, the reader, the types, the field descriptors
// and the schema registry. The view part follows the views' declarations one to one.
#include "kestrum/zrb/reflect/ZrbClasses.h"

#include "kestrum/behavior/ByNameArgs.h"
#include "kestrum/io/zrb/Typedefs.h"
#include "kestrum/zrb/ComposedType.h"
#include "kestrum/zrb/ZrbReader.h"
#include "kestrum/zrb/ZrbTypes.h"
#include "kestrum/zrb/ZrbWriter.h"
#include "kestrum/zrb/reflect/SubstituteField.h"
#include "kestrum/zrb/reflect/SubstituteType.h"
#include "platform/runtime/ClassRegistry.h"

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
#include "kestrum/zrb/header/ZrbFieldInfo.h"
#include "kestrum/zrb/header/ZrbHeader.h"
#include "kestrum/zrb/header/ZrbTypeInfo.h"

namespace kestrum {

namespace {

using rt::Args;
using rt::Dynamic;

Dynamic out(int32_t v)
{
    return Dynamic(static_cast<int>(v));
}
Dynamic out(double v)
{
    return Dynamic(v);
}
Dynamic out(bool v)
{
    return Dynamic(v);
}
Dynamic out(std::string_view v)
{
    return Dynamic(v);
}
Dynamic out(const ZrbValue& v)
{
    return v.toDynamic();
}
Dynamic out(const Dynamic& v)
{
    return v;
}
/// A member cursor or member view: the view's own object, re-pointed by the getter.
Dynamic out(ZrbObject& v)
{
    return Dynamic(static_cast<rt::Object*>(&v));
}

Dynamic ref(const rt::Object* object)
{
    // The registry hands out objects to call; types and descriptors stay unchanged through what it offers.
    return Dynamic(const_cast<rt::Object*>(object));
}

/// The bytes of a dynamic list of numbers (each taken modulo 256); anything else gives none.
std::vector<uint8_t> bytesOf(const Dynamic& v)
{
    std::vector<uint8_t> bytes;
    if (v.isList()) {
        bytes.reserve(v.asList()->size());
        for (const Dynamic& item : *v.asList()) {
            bytes.push_back(static_cast<uint8_t>(item.toInt()));
        }
    }
    return bytes;
}

Dynamic typeList(const std::vector<const ZrbType*>& types)
{
    rt::DynamicList list;
    for (const ZrbType* type : types) {
        list.push_back(ref(type));
    }
    return Dynamic::list(std::move(list));
}

/// A type given by name that lives for the whole process: a basic type or one of the schema's record types.
const ZrbType* lastingType(const Dynamic& v)
{
    auto* type = v.as<ZrbType>();
    for (const ZrbType* known : Typedefs::get().getTypes()) {
        if (known == type) {
            return type;
        }
    }
    return nullptr;
}

void registerTypes()
{
    rt::ClassBuilder<ZrbType>("zrb.core.ZrbType")
        .method("getName", [](ZrbType& t, Args) { return Dynamic(t.getName()); })
        .method("getSize", [](ZrbType& t, Args) { return out(t.getSize()); })
        .method("createInstance",
                [](ZrbType& t, Args a) {
                    auto* io = byname::arg(a, 0).as<ZrbIO>();
                    return io ? Dynamic::owned(t.createInstance(io)) : Dynamic();
                })
        .property("name", [](const ZrbType& t) { return Dynamic(t.getName()); })
        .property("size", [](const ZrbType& t) { return out(t.getSize()); });
    // The record types are shared by every view of the process: they are read, not reshaped, by name.
    rt::ClassBuilder<ComposedType>("zrb.core.ComposedType")
        .extends<ZrbType>()
        .method("getParent", [](ComposedType& t, Args) { return ref(t.getParent()); })
        .method("getFields",
                [](ComposedType& t, Args) {
                    rt::DynamicList list;
                    for (const auto& field : t.getFields()) {
                        list.push_back(ref(field.get()));
                    }
                    return Dynamic::list(std::move(list));
                })
        .method("createList",
                [](ComposedType& t, Args a) {
                    auto* io = byname::arg(a, 0).as<ZrbIO>();
                    return io ? Dynamic::owned(std::shared_ptr<ZrbList>(t.createList(io))) : Dynamic();
                })
        .property("parent", [](const ComposedType& t) { return ref(t.getParent()); });
    rt::ClassBuilder<ZrbField>("zrb.core.ZrbField")
        .method("getName", [](ZrbField& f, Args) { return Dynamic(f.getName()); })
        .method("getType", [](ZrbField& f, Args) { return ref(f.getType()); })
        .method("getAddress", [](ZrbField& f, Args) { return out(f.getAddress()); })
        .property(
            "name", [](const ZrbField& f) { return Dynamic(f.name); },
            [](ZrbField& f, std::string name) { f.name = std::move(name); })
        .property(
            "type", [](const ZrbField& f) { return ref(f.type); },
            [](ZrbField& f, Dynamic type) {
                // Only a type that outlives every descriptor.
                if (const ZrbType* lasting = lastingType(type)) {
                    f.type = lasting;
                }
            })
        .property(
            "address", [](const ZrbField& f) { return out(f.address); },
            [](ZrbField& f, int32_t address) {
                // A moved descriptor moves every view's reads of that field, as stored type information
                // does.
                if (address != f.address) {
                    f.address = address;
                    ComposedType::markCompiledLayoutMoved();
                }
            });
    // The types and fields a reader takes from a file's stored type information.
    rt::ClassBuilder<SubstituteType>("zrb.core.reflect.SubstituteType")
        .extends<ComposedType>()
        .method("getParentName", [](SubstituteType& t, Args) { return Dynamic(t.getParentName()); });
    rt::ClassBuilder<SubstituteField>("zrb.core.reflect.SubstituteField")
        .extends<ZrbField>()
        .property("typeName", [](const SubstituteField& f) { return Dynamic(f.typeName); });
    rt::ClassBuilder<ZrbTypedefSet>("zrb.core.ZrbTypedefSet")
        .method("getTypes", [](ZrbTypedefSet& s, Args) { return typeList(s.getTypes()); })
        .method("getTypecode",
                [](ZrbTypedefSet& s, Args a) {
                    auto* type = byname::arg(a, 0).as<ZrbType>();
                    return out(type ? s.getTypecode(*type) : 0);
                })
        .method("getType", [](ZrbTypedefSet& s, Args a) { return ref(s.getType(byname::integer(a, 0))); })
        .method("findType", [](ZrbTypedefSet& s, Args a) { return ref(s.findType(byname::text(a, 0))); })
        .method("getHash", [](ZrbTypedefSet& s, Args) { return out(s.getHash()); })
        .property("types", [](const ZrbTypedefSet& s) { return typeList(s.getTypes()); });
    rt::ClassBuilder<Typedefs>("com.kestrum.io.zrb.Typedefs")
        .extends<ZrbTypedefSet>()
        .staticMethod("get", [](Args) { return ref(&Typedefs::get()); })
        .staticProperty("HASH", [] { return out(Typedefs::HASH); });
    rt::ClassBuilder<ZrbTypes>("zrb.core.ZrbTypes")
        .staticProperty("BOOLEAN", [] { return ref(&ZrbTypes::BOOLEAN); })
        .staticProperty("INTEGER", [] { return ref(&ZrbTypes::INTEGER); })
        .staticProperty("FLOAT", [] { return ref(&ZrbTypes::FLOAT); })
        .staticProperty("STRING", [] { return ref(&ZrbTypes::STRING); })
        .staticProperty("LIST", [] { return ref(&ZrbTypes::LIST); })
        .staticProperty("DYNAMIC", [] { return ref(&ZrbTypes::DYNAMIC); });
}

void registerStores()
{
    rt::ClassBuilder<ZrbIO>("zrb.io.ZrbIO")
        .method("readBool", [](ZrbIO& io, Args a) { return out(io.readBool(byname::integer(a, 0))); })
        .method("readInt", [](ZrbIO& io, Args a) { return out(io.readInt(byname::integer(a, 0))); })
        .method("readFloat", [](ZrbIO& io, Args a) { return out(io.readFloat(byname::integer(a, 0))); })
        .method("readString", [](ZrbIO& io, Args a) { return out(io.readString(byname::integer(a, 0))); })
        .method("readTypecode", [](ZrbIO& io, Args a) { return ref(&io.readTypecode(byname::integer(a, 0))); })
        .method("writeInt",
                [](ZrbIO& io, Args a) {
                    io.writeInt(byname::integer(a, 0), byname::integer(a, 1));
                    return Dynamic();
                })
        .method("writeBool",
                [](ZrbIO& io, Args a) {
                    io.writeBool(byname::integer(a, 0), byname::arg(a, 1).toBool());
                    return Dynamic();
                })
        .method("writeFloat",
                [](ZrbIO& io, Args a) {
                    io.writeFloat(byname::integer(a, 0), byname::number(a, 1));
                    return Dynamic();
                })
        .method("writeString",
                [](ZrbIO& io, Args a) {
                    io.writeString(byname::integer(a, 0), byname::text(a, 1));
                    return Dynamic();
                })
        .method("writeTypecode",
                [](ZrbIO& io, Args a) {
                    if (const ZrbType* type = lastingType(byname::arg(a, 1))) {
                        io.writeTypecode(byname::integer(a, 0), *type);
                    } else if (io.isReader()) {
                        io.writeTypecode(byname::integer(a, 0), ZrbTypes::INTEGER); // the reader's refusal
                    }
                    return Dynamic();
                })
        .method("allocate", [](ZrbIO& io, Args a) { return out(io.allocate(byname::integer(a, 0))); })
        .method("isReader", [](ZrbIO& io, Args) { return out(io.isReader()); })
        .method("isWriter", [](ZrbIO& io, Args) { return out(io.isWriter()); });
    // The writing store of the tools; the program itself only reads.
    rt::ClassBuilder<ZrbWriter>("zrb.io.ZrbWriter").extends<ZrbIO>();
    // A reader made by name reads with the program's one schema registry, the only one there is.
    rt::ClassBuilder<ZrbReader>("zrb.io.ZrbReader")
        .extends<ZrbIO>()
        .factory([](Args a) -> std::unique_ptr<ZrbReader> {
            auto* given = byname::arg(a, 0).as<ZrbTypedefSet>();
            const ZrbTypedefSet& set = given ? *given : static_cast<const ZrbTypedefSet&>(Typedefs::get());
            return std::make_unique<ZrbReader>(set, byname::arg(a, 1).toBool(), byname::arg(a, 2).toBool());
        })
        .method("canRead",
                [](ZrbReader& r, Args a) {
                    std::vector<uint8_t> bytes = bytesOf(byname::arg(a, 0));
                    std::optional<std::string> message = r.canRead(bytes);
                    return message ? Dynamic(*message) : Dynamic();
                })
        .method("canReadFile",
                [](ZrbReader& r, Args a) {
                    std::optional<std::string> message = r.canReadFile(byname::text(a, 0));
                    return message ? Dynamic(*message) : Dynamic();
                })
        .method("readData",
                [](ZrbReader& r, Args a) {
                    r.readData(bytesOf(byname::arg(a, 0)));
                    return Dynamic();
                })
        .method("readFile",
                [](ZrbReader& r, Args a) {
                    r.readFile(byname::text(a, 0));
                    return Dynamic();
                })
        .method("getRoot", [](ZrbReader& r, Args) { return r.getRoot(); })
        .method("getTypeTable", [](ZrbReader& r, Args) { return typeList(r.getTypeTable()); })
        .method("reconfigureComposition",
                [](ZrbReader& r, Args a) {
                    // Only the schema's own record types are moved (a descriptor's type must outlive it).
                    if (auto* type =
                            dynamic_cast<ComposedType*>(const_cast<ZrbType*>(lastingType(byname::arg(a, 0))))) {
                        r.reconfigureComposition(*type);
                    }
                    return Dynamic();
                })
        .property("typeTable", [](const ZrbReader& r) { return typeList(r.getTypeTable()); })
        .property("header", [](const ZrbReader& r) { return ref(&r.header()); })
        .property("stringTableAddress",
                  [](const ZrbReader& r) { return r.byteSize() >= 16 ? out(r.readInt(12)) : out(0); });
}

void registerCursors()
{
    rt::ClassBuilder<ZrbObject>("zrb.core.ZrbObject")
        .method("setAddress",
                [](ZrbObject& o, Args a) {
                    o.setAddress(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getAddress", [](ZrbObject& o, Args) { return out(o.getAddress()); })
        .method("getZrbType", [](ZrbObject& o, Args) { return ref(&o.getZrbType()); })
        .method("getZrb", [](ZrbObject& o, Args) { return ref(o.getZrb()); })
        .property("data", [](const ZrbObject& o) { return ref(o.getZrb()); })
        .property(
            "address", [](const ZrbObject& o) { return out(o.getAddress()); },
            [](ZrbObject& o, int32_t address) { o.setAddress(address); });
    rt::ClassBuilder<ZrbListBase>("zrb.io.ZrbListBase")
        .extends<ZrbObject>()
        .method("length", [](ZrbListBase& l, Args) { return out(l.length()); })
        .method("allocateNew", [](ZrbListBase& l, Args a) { return out(l.allocateNew(byname::integer(a, 0))); })
        .property(
            "elementAddress", [](const ZrbListBase& l) { return out(l.getElementAddress()); },
            [](ZrbListBase& l, int32_t address) { l.setElementAddress(address); })
        .property("elementSize", [](const ZrbListBase& l) { return out(l.getElementSize()); })
        .property("type", [](const ZrbListBase& l) { return ref(l.getType()); });
    rt::ClassBuilder<ZrbIntList>("zrb.io.ZrbIntList")
        .extends<ZrbListBase>()
        .method("readInt", [](ZrbIntList& l, Args) { return out(l.readInt()); })
        .method("writeInt", [](ZrbIntList& l, Args a) {
            l.writeInt(byname::integer(a, 0));
            return Dynamic();
        });
    rt::ClassBuilder<ZrbFloatList>("zrb.io.ZrbFloatList")
        .extends<ZrbListBase>()
        .method("readFloat", [](ZrbFloatList& l, Args) { return out(l.readFloat()); })
        .method("writeFloat", [](ZrbFloatList& l, Args a) {
            l.writeFloat(byname::number(a, 0));
            return Dynamic();
        });
    rt::ClassBuilder<ZrbBoolList>("zrb.io.ZrbBoolList")
        .extends<ZrbListBase>()
        .method("readBool", [](ZrbBoolList& l, Args) { return out(l.readBool()); })
        .method("writeBool", [](ZrbBoolList& l, Args a) {
            l.writeBool(byname::arg(a, 0).toBool());
            return Dynamic();
        });
    rt::ClassBuilder<ZrbStringList>("zrb.io.ZrbStringList")
        .extends<ZrbListBase>()
        .method("readString", [](ZrbStringList& l, Args) { return out(l.readString()); })
        .method("writeString", [](ZrbStringList& l, Args a) {
            l.writeString(byname::text(a, 0));
            return Dynamic();
        });
    rt::ClassBuilder<ZrbDynamicList>("zrb.io.ZrbDynamicList")
        .extends<ZrbListBase>()
        .method("readObject", [](ZrbDynamicList& l, Args) { return l.readObject(); })
        .method("writeObject", [](ZrbDynamicList& l, Args a) {
            l.writeObject(byname::arg(a, 0));
            return Dynamic();
        });
    rt::ClassBuilder<ZrbList>("zrb.io.ZrbList").extends<ZrbListBase>().method("getNextObject", [](ZrbList& l, Args) {
        return out(l.getNextObject());
    });
}

/// The cursor over a list of T records: a ZrbList whose one view is a T.
template <class T> void registerRecordList(const std::string& element)
{
    rt::ClassBuilder<ZrbRecordList<T>>("zrb.io.ZrbList<" + element + ">")
        .template extends<ZrbList>()
        .method("getNextObject", [](ZrbRecordList<T>& l, Args) { return out(l.getNextObject()); });
}

void registerViews()
{
    rt::ClassBuilder<ZrbBlank>("com.kestrum.io.zrb.ZrbBlank")
        .extends<ZrbObject>()
        .method("getName", [](ZrbBlank& v, Args) { return out(v.getName()); })
        .method("setName",
                [](ZrbBlank& v, Args a) {
                    v.setName(byname::text(a, 0));
                    return Dynamic();
                })
        .method("getType", [](ZrbBlank& v, Args) { return out(v.getType()); })
        .method("setType",
                [](ZrbBlank& v, Args a) {
                    v.setType(byname::text(a, 0));
                    return Dynamic();
                })
        .method("allocateNew",
                [](ZrbBlank& v, Args) {
                    v.allocateNew();
                    return Dynamic();
                })
        .staticProperty("ZRB_BLANK", [] { return ref(&ZrbBlank::recordType()); })
        .staticProperty(
            "name", [] { return ref(ZrbBlank::recordType().getFields()[fieldIndex(ZrbBlank::layout, "name")].get()); })
        .staticProperty(
            "type", [] { return ref(ZrbBlank::recordType().getFields()[fieldIndex(ZrbBlank::layout, "type")].get()); })
        .staticMethod("initializeType",
                      [](Args) {
                          ZrbBlank::recordType();
                          return Dynamic();
                      })
        .staticMethod("new_ZrbBlank_list", [](Args a) {
            auto* io = byname::arg(a, 0).as<ZrbIO>();
            return io ? Dynamic::owned(std::shared_ptr<ZrbList>(ZrbBlank::new_ZrbBlank_list(io))) : Dynamic();
        });
    rt::ClassBuilder<ZrbResource>("com.kestrum.io.zrb.ZrbResource")
        .extends<ZrbObject>()
        .method("getAtlasID", [](ZrbResource& v, Args) { return out(v.getAtlasID()); })
        .method("setAtlasID",
                [](ZrbResource& v, Args a) {
                    v.setAtlasID(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getDescription", [](ZrbResource& v, Args) { return out(v.getDescription()); })
        .method("setDescription",
                [](ZrbResource& v, Args a) {
                    v.setDescription(byname::text(a, 0));
                    return Dynamic();
                })
        .method("getId", [](ZrbResource& v, Args) { return out(v.getId()); })
        .method("setId",
                [](ZrbResource& v, Args a) {
                    v.setId(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getName", [](ZrbResource& v, Args) { return out(v.getName()); })
        .method("setName",
                [](ZrbResource& v, Args a) {
                    v.setName(byname::text(a, 0));
                    return Dynamic();
                })
        .method("allocateNew",
                [](ZrbResource& v, Args) {
                    v.allocateNew();
                    return Dynamic();
                })
        .staticProperty("ZRB_RESOURCE", [] { return ref(&ZrbResource::recordType()); })
        .staticProperty(
            "atlasID",
            [] { return ref(ZrbResource::recordType().getFields()[fieldIndex(ZrbResource::layout, "atlasID")].get()); })
        .staticProperty(
            "description",
            [] {
                return ref(ZrbResource::recordType().getFields()[fieldIndex(ZrbResource::layout, "description")].get());
            })
        .staticProperty(
            "id",
            [] { return ref(ZrbResource::recordType().getFields()[fieldIndex(ZrbResource::layout, "id")].get()); })
        .staticProperty(
            "name",
            [] { return ref(ZrbResource::recordType().getFields()[fieldIndex(ZrbResource::layout, "name")].get()); })
        .staticMethod("initializeType",
                      [](Args) {
                          ZrbResource::recordType();
                          return Dynamic();
                      })
        .staticMethod("new_ZrbResource_list", [](Args a) {
            auto* io = byname::arg(a, 0).as<ZrbIO>();
            return io ? Dynamic::owned(std::shared_ptr<ZrbList>(ZrbResource::new_ZrbResource_list(io))) : Dynamic();
        });
    rt::ClassBuilder<ZrbActorType>("com.kestrum.io.zrb.actortype.ZrbActorType")
        .extends<ZrbResource>()
        .method("getAngularDamping", [](ZrbActorType& v, Args) { return out(v.getAngularDamping()); })
        .method("setAngularDamping",
                [](ZrbActorType& v, Args a) {
                    v.setAngularDamping(byname::number(a, 0));
                    return Dynamic();
                })
        .method("getAutoScale", [](ZrbActorType& v, Args) { return out(v.getAutoScale()); })
        .method("setAutoScale",
                [](ZrbActorType& v, Args a) {
                    v.setAutoScale(byname::arg(a, 0).toBool());
                    return Dynamic();
                })
        .method("getBodyType", [](ZrbActorType& v, Args) { return out(v.getBodyType()); })
        .method("setBodyType",
                [](ZrbActorType& v, Args a) {
                    v.setBodyType(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getContinuous", [](ZrbActorType& v, Args) { return out(v.getContinuous()); })
        .method("setContinuous",
                [](ZrbActorType& v, Args a) {
                    v.setContinuous(byname::arg(a, 0).toBool());
                    return Dynamic();
                })
        .method("getEventSnippetID", [](ZrbActorType& v, Args) { return out(v.getEventSnippetID()); })
        .method("setEventSnippetID",
                [](ZrbActorType& v, Args a) {
                    v.setEventSnippetID(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getFixedRotation", [](ZrbActorType& v, Args) { return out(v.getFixedRotation()); })
        .method("setFixedRotation",
                [](ZrbActorType& v, Args a) {
                    v.setFixedRotation(byname::arg(a, 0).toBool());
                    return Dynamic();
                })
        .method("getFriction", [](ZrbActorType& v, Args) { return out(v.getFriction()); })
        .method("setFriction",
                [](ZrbActorType& v, Args a) {
                    v.setFriction(byname::number(a, 0));
                    return Dynamic();
                })
        .method("getGroupID", [](ZrbActorType& v, Args) { return out(v.getGroupID()); })
        .method("setGroupID",
                [](ZrbActorType& v, Args a) {
                    v.setGroupID(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getIgnoreGravity", [](ZrbActorType& v, Args) { return out(v.getIgnoreGravity()); })
        .method("setIgnoreGravity",
                [](ZrbActorType& v, Args a) {
                    v.setIgnoreGravity(byname::arg(a, 0).toBool());
                    return Dynamic();
                })
        .method("getInertia", [](ZrbActorType& v, Args) { return out(v.getInertia()); })
        .method("setInertia",
                [](ZrbActorType& v, Args a) {
                    v.setInertia(byname::number(a, 0));
                    return Dynamic();
                })
        .method("getLinearDamping", [](ZrbActorType& v, Args) { return out(v.getLinearDamping()); })
        .method("setLinearDamping",
                [](ZrbActorType& v, Args a) {
                    v.setLinearDamping(byname::number(a, 0));
                    return Dynamic();
                })
        .method("getMass", [](ZrbActorType& v, Args) { return out(v.getMass()); })
        .method("setMass",
                [](ZrbActorType& v, Args a) {
                    v.setMass(byname::number(a, 0));
                    return Dynamic();
                })
        .method("getPausable", [](ZrbActorType& v, Args) { return out(v.getPausable()); })
        .method("setPausable",
                [](ZrbActorType& v, Args a) {
                    v.setPausable(byname::arg(a, 0).toBool());
                    return Dynamic();
                })
        .method("getPhysicsMode", [](ZrbActorType& v, Args) { return out(v.getPhysicsMode()); })
        .method("setPhysicsMode",
                [](ZrbActorType& v, Args a) {
                    v.setPhysicsMode(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getRestitution", [](ZrbActorType& v, Args) { return out(v.getRestitution()); })
        .method("setRestitution",
                [](ZrbActorType& v, Args a) {
                    v.setRestitution(byname::number(a, 0));
                    return Dynamic();
                })
        .method("getSprite", [](ZrbActorType& v, Args) { return out(v.getSprite()); })
        .method("setSprite",
                [](ZrbActorType& v, Args a) {
                    v.setSprite(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getIsStatic", [](ZrbActorType& v, Args) { return out(v.getIsStatic()); })
        .method("setIsStatic",
                [](ZrbActorType& v, Args a) {
                    v.setIsStatic(byname::arg(a, 0).toBool());
                    return Dynamic();
                })
        .method("getSnippets", [](ZrbActorType& v, Args) { return out(v.getSnippets()); })
        .method("createSnippets", [](ZrbActorType& v, Args a) { return out(v.createSnippets(byname::integer(a, 0))); })
        .method("allocateNew",
                [](ZrbActorType& v, Args) {
                    v.allocateNew();
                    return Dynamic();
                })
        .staticProperty("ZRB_ACTOR_TYPE", [] { return ref(&ZrbActorType::recordType()); })
        .staticProperty(
            "angularDamping",
            [] {
                return ref(
                    ZrbActorType::recordType().getFields()[fieldIndex(ZrbActorType::layout, "angularDamping")].get());
            })
        .staticProperty(
            "autoScale",
            [] {
                return ref(ZrbActorType::recordType().getFields()[fieldIndex(ZrbActorType::layout, "autoScale")].get());
            })
        .staticProperty(
            "bodyType",
            [] {
                return ref(ZrbActorType::recordType().getFields()[fieldIndex(ZrbActorType::layout, "bodyType")].get());
            })
        .staticProperty(
            "continuous",
            [] {
                return ref(
                    ZrbActorType::recordType().getFields()[fieldIndex(ZrbActorType::layout, "continuous")].get());
            })
        .staticProperty(
            "eventSnippetID",
            [] {
                return ref(
                    ZrbActorType::recordType().getFields()[fieldIndex(ZrbActorType::layout, "eventSnippetID")].get());
            })
        .staticProperty(
            "fixedRotation",
            [] {
                return ref(
                    ZrbActorType::recordType().getFields()[fieldIndex(ZrbActorType::layout, "fixedRotation")].get());
            })
        .staticProperty(
            "friction",
            [] {
                return ref(ZrbActorType::recordType().getFields()[fieldIndex(ZrbActorType::layout, "friction")].get());
            })
        .staticProperty(
            "groupID",
            [] {
                return ref(ZrbActorType::recordType().getFields()[fieldIndex(ZrbActorType::layout, "groupID")].get());
            })
        .staticProperty(
            "ignoreGravity",
            [] {
                return ref(
                    ZrbActorType::recordType().getFields()[fieldIndex(ZrbActorType::layout, "ignoreGravity")].get());
            })
        .staticProperty(
            "inertia",
            [] {
                return ref(ZrbActorType::recordType().getFields()[fieldIndex(ZrbActorType::layout, "inertia")].get());
            })
        .staticProperty(
            "linearDamping",
            [] {
                return ref(
                    ZrbActorType::recordType().getFields()[fieldIndex(ZrbActorType::layout, "linearDamping")].get());
            })
        .staticProperty(
            "mass",
            [] { return ref(ZrbActorType::recordType().getFields()[fieldIndex(ZrbActorType::layout, "mass")].get()); })
        .staticProperty(
            "pausable",
            [] {
                return ref(ZrbActorType::recordType().getFields()[fieldIndex(ZrbActorType::layout, "pausable")].get());
            })
        .staticProperty(
            "physicsMode",
            [] {
                return ref(
                    ZrbActorType::recordType().getFields()[fieldIndex(ZrbActorType::layout, "physicsMode")].get());
            })
        .staticProperty(
            "restitution",
            [] {
                return ref(
                    ZrbActorType::recordType().getFields()[fieldIndex(ZrbActorType::layout, "restitution")].get());
            })
        .staticProperty(
            "sprite",
            [] {
                return ref(ZrbActorType::recordType().getFields()[fieldIndex(ZrbActorType::layout, "sprite")].get());
            })
        .staticProperty(
            "isStatic",
            [] {
                return ref(ZrbActorType::recordType().getFields()[fieldIndex(ZrbActorType::layout, "isStatic")].get());
            })
        .staticProperty(
            "snippets",
            [] {
                return ref(ZrbActorType::recordType().getFields()[fieldIndex(ZrbActorType::layout, "snippets")].get());
            })
        .staticMethod("initializeType",
                      [](Args) {
                          ZrbActorType::recordType();
                          return Dynamic();
                      })
        .staticMethod("new_ZrbActorType_list", [](Args a) {
            auto* io = byname::arg(a, 0).as<ZrbIO>();
            return io ? Dynamic::owned(std::shared_ptr<ZrbList>(ZrbActorType::new_ZrbActorType_list(io))) : Dynamic();
        });
    rt::ClassBuilder<ZrbAnimShape>("com.kestrum.io.zrb.actortype.ZrbAnimShape")
        .extends<ZrbObject>()
        .method("getShape", [](ZrbAnimShape& v, Args) { return out(v.getShape()); })
        .method("setShape",
                [](ZrbAnimShape& v, Args a) {
                    v.setShape(byname::arg(a, 0));
                    return Dynamic();
                })
        .method("getDensity", [](ZrbAnimShape& v, Args) { return out(v.getDensity()); })
        .method("setDensity",
                [](ZrbAnimShape& v, Args a) {
                    v.setDensity(byname::number(a, 0));
                    return Dynamic();
                })
        .method("getFriction", [](ZrbAnimShape& v, Args) { return out(v.getFriction()); })
        .method("setFriction",
                [](ZrbAnimShape& v, Args a) {
                    v.setFriction(byname::number(a, 0));
                    return Dynamic();
                })
        .method("getGroupID", [](ZrbAnimShape& v, Args) { return out(v.getGroupID()); })
        .method("setGroupID",
                [](ZrbAnimShape& v, Args a) {
                    v.setGroupID(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getId", [](ZrbAnimShape& v, Args) { return out(v.getId()); })
        .method("setId",
                [](ZrbAnimShape& v, Args a) {
                    v.setId(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getName", [](ZrbAnimShape& v, Args) { return out(v.getName()); })
        .method("setName",
                [](ZrbAnimShape& v, Args a) {
                    v.setName(byname::text(a, 0));
                    return Dynamic();
                })
        .method("getRestitution", [](ZrbAnimShape& v, Args) { return out(v.getRestitution()); })
        .method("setRestitution",
                [](ZrbAnimShape& v, Args a) {
                    v.setRestitution(byname::number(a, 0));
                    return Dynamic();
                })
        .method("getSensor", [](ZrbAnimShape& v, Args) { return out(v.getSensor()); })
        .method("setSensor",
                [](ZrbAnimShape& v, Args a) {
                    v.setSensor(byname::arg(a, 0).toBool());
                    return Dynamic();
                })
        .method("allocateNew",
                [](ZrbAnimShape& v, Args) {
                    v.allocateNew();
                    return Dynamic();
                })
        .staticProperty("ZRB_ANIM_SHAPE", [] { return ref(&ZrbAnimShape::recordType()); })
        .staticProperty(
            "shape",
            [] { return ref(ZrbAnimShape::recordType().getFields()[fieldIndex(ZrbAnimShape::layout, "shape")].get()); })
        .staticProperty(
            "density",
            [] {
                return ref(ZrbAnimShape::recordType().getFields()[fieldIndex(ZrbAnimShape::layout, "density")].get());
            })
        .staticProperty(
            "friction",
            [] {
                return ref(ZrbAnimShape::recordType().getFields()[fieldIndex(ZrbAnimShape::layout, "friction")].get());
            })
        .staticProperty(
            "groupID",
            [] {
                return ref(ZrbAnimShape::recordType().getFields()[fieldIndex(ZrbAnimShape::layout, "groupID")].get());
            })
        .staticProperty(
            "id",
            [] { return ref(ZrbAnimShape::recordType().getFields()[fieldIndex(ZrbAnimShape::layout, "id")].get()); })
        .staticProperty(
            "name",
            [] { return ref(ZrbAnimShape::recordType().getFields()[fieldIndex(ZrbAnimShape::layout, "name")].get()); })
        .staticProperty(
            "restitution",
            [] {
                return ref(
                    ZrbAnimShape::recordType().getFields()[fieldIndex(ZrbAnimShape::layout, "restitution")].get());
            })
        .staticProperty(
            "sensor",
            [] {
                return ref(ZrbAnimShape::recordType().getFields()[fieldIndex(ZrbAnimShape::layout, "sensor")].get());
            })
        .staticMethod("initializeType",
                      [](Args) {
                          ZrbAnimShape::recordType();
                          return Dynamic();
                      })
        .staticMethod("new_ZrbAnimShape_list", [](Args a) {
            auto* io = byname::arg(a, 0).as<ZrbIO>();
            return io ? Dynamic::owned(std::shared_ptr<ZrbList>(ZrbAnimShape::new_ZrbAnimShape_list(io))) : Dynamic();
        });
    rt::ClassBuilder<ZrbAnimation>("com.kestrum.io.zrb.actortype.ZrbAnimation")
        .extends<ZrbObject>()
        .method("getAcross", [](ZrbAnimation& v, Args) { return out(v.getAcross()); })
        .method("setAcross",
                [](ZrbAnimation& v, Args a) {
                    v.setAcross(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getDown", [](ZrbAnimation& v, Args) { return out(v.getDown()); })
        .method("setDown",
                [](ZrbAnimation& v, Args a) {
                    v.setDown(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getDurations", [](ZrbAnimation& v, Args) { return out(v.getDurations()); })
        .method("createDurations",
                [](ZrbAnimation& v, Args a) { return out(v.createDurations(byname::integer(a, 0))); })
        .method("getHeight", [](ZrbAnimation& v, Args) { return out(v.getHeight()); })
        .method("setHeight",
                [](ZrbAnimation& v, Args a) {
                    v.setHeight(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getId", [](ZrbAnimation& v, Args) { return out(v.getId()); })
        .method("setId",
                [](ZrbAnimation& v, Args a) {
                    v.setId(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getLoop", [](ZrbAnimation& v, Args) { return out(v.getLoop()); })
        .method("setLoop",
                [](ZrbAnimation& v, Args a) {
                    v.setLoop(byname::arg(a, 0).toBool());
                    return Dynamic();
                })
        .method("getName", [](ZrbAnimation& v, Args) { return out(v.getName()); })
        .method("setName",
                [](ZrbAnimation& v, Args a) {
                    v.setName(byname::text(a, 0));
                    return Dynamic();
                })
        .method("getNumFrames", [](ZrbAnimation& v, Args) { return out(v.getNumFrames()); })
        .method("setNumFrames",
                [](ZrbAnimation& v, Args a) {
                    v.setNumFrames(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getOriginX", [](ZrbAnimation& v, Args) { return out(v.getOriginX()); })
        .method("setOriginX",
                [](ZrbAnimation& v, Args a) {
                    v.setOriginX(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getOriginY", [](ZrbAnimation& v, Args) { return out(v.getOriginY()); })
        .method("setOriginY",
                [](ZrbAnimation& v, Args a) {
                    v.setOriginY(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getSync", [](ZrbAnimation& v, Args) { return out(v.getSync()); })
        .method("setSync",
                [](ZrbAnimation& v, Args a) {
                    v.setSync(byname::arg(a, 0).toBool());
                    return Dynamic();
                })
        .method("getVersion", [](ZrbAnimation& v, Args) { return out(v.getVersion()); })
        .method("setVersion",
                [](ZrbAnimation& v, Args a) {
                    v.setVersion(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getWidth", [](ZrbAnimation& v, Args) { return out(v.getWidth()); })
        .method("setWidth",
                [](ZrbAnimation& v, Args a) {
                    v.setWidth(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getShapes", [](ZrbAnimation& v, Args) { return out(v.getShapes()); })
        .method("createShapes", [](ZrbAnimation& v, Args a) { return out(v.createShapes(byname::integer(a, 0))); })
        .method("allocateNew",
                [](ZrbAnimation& v, Args) {
                    v.allocateNew();
                    return Dynamic();
                })
        .staticProperty("ZRB_ANIMATION", [] { return ref(&ZrbAnimation::recordType()); })
        .staticProperty(
            "across",
            [] {
                return ref(ZrbAnimation::recordType().getFields()[fieldIndex(ZrbAnimation::layout, "across")].get());
            })
        .staticProperty(
            "down",
            [] { return ref(ZrbAnimation::recordType().getFields()[fieldIndex(ZrbAnimation::layout, "down")].get()); })
        .staticProperty(
            "durations",
            [] {
                return ref(ZrbAnimation::recordType().getFields()[fieldIndex(ZrbAnimation::layout, "durations")].get());
            })
        .staticProperty(
            "height",
            [] {
                return ref(ZrbAnimation::recordType().getFields()[fieldIndex(ZrbAnimation::layout, "height")].get());
            })
        .staticProperty(
            "id",
            [] { return ref(ZrbAnimation::recordType().getFields()[fieldIndex(ZrbAnimation::layout, "id")].get()); })
        .staticProperty(
            "loop",
            [] { return ref(ZrbAnimation::recordType().getFields()[fieldIndex(ZrbAnimation::layout, "loop")].get()); })
        .staticProperty(
            "name",
            [] { return ref(ZrbAnimation::recordType().getFields()[fieldIndex(ZrbAnimation::layout, "name")].get()); })
        .staticProperty(
            "numFrames",
            [] {
                return ref(ZrbAnimation::recordType().getFields()[fieldIndex(ZrbAnimation::layout, "numFrames")].get());
            })
        .staticProperty(
            "originX",
            [] {
                return ref(ZrbAnimation::recordType().getFields()[fieldIndex(ZrbAnimation::layout, "originX")].get());
            })
        .staticProperty(
            "originY",
            [] {
                return ref(ZrbAnimation::recordType().getFields()[fieldIndex(ZrbAnimation::layout, "originY")].get());
            })
        .staticProperty(
            "sync",
            [] { return ref(ZrbAnimation::recordType().getFields()[fieldIndex(ZrbAnimation::layout, "sync")].get()); })
        .staticProperty(
            "version",
            [] {
                return ref(ZrbAnimation::recordType().getFields()[fieldIndex(ZrbAnimation::layout, "version")].get());
            })
        .staticProperty(
            "width",
            [] { return ref(ZrbAnimation::recordType().getFields()[fieldIndex(ZrbAnimation::layout, "width")].get()); })
        .staticProperty(
            "shapes",
            [] {
                return ref(ZrbAnimation::recordType().getFields()[fieldIndex(ZrbAnimation::layout, "shapes")].get());
            })
        .staticMethod("initializeType",
                      [](Args) {
                          ZrbAnimation::recordType();
                          return Dynamic();
                      })
        .staticMethod("new_ZrbAnimation_list", [](Args a) {
            auto* io = byname::arg(a, 0).as<ZrbIO>();
            return io ? Dynamic::owned(std::shared_ptr<ZrbList>(ZrbAnimation::new_ZrbAnimation_list(io))) : Dynamic();
        });
    rt::ClassBuilder<ZrbSprite>("com.kestrum.io.zrb.actortype.ZrbSprite")
        .extends<ZrbResource>()
        .method("getDefaultAnimation", [](ZrbSprite& v, Args) { return out(v.getDefaultAnimation()); })
        .method("setDefaultAnimation",
                [](ZrbSprite& v, Args a) {
                    v.setDefaultAnimation(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getReadableImages", [](ZrbSprite& v, Args) { return out(v.getReadableImages()); })
        .method("setReadableImages",
                [](ZrbSprite& v, Args a) {
                    v.setReadableImages(byname::arg(a, 0).toBool());
                    return Dynamic();
                })
        .method("getHeight", [](ZrbSprite& v, Args) { return out(v.getHeight()); })
        .method("setHeight",
                [](ZrbSprite& v, Args a) {
                    v.setHeight(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getWidth", [](ZrbSprite& v, Args) { return out(v.getWidth()); })
        .method("setWidth",
                [](ZrbSprite& v, Args a) {
                    v.setWidth(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getAnimations", [](ZrbSprite& v, Args) { return out(v.getAnimations()); })
        .method("createAnimations", [](ZrbSprite& v, Args a) { return out(v.createAnimations(byname::integer(a, 0))); })
        .method("allocateNew",
                [](ZrbSprite& v, Args) {
                    v.allocateNew();
                    return Dynamic();
                })
        .staticProperty("ZRB_SPRITE", [] { return ref(&ZrbSprite::recordType()); })
        .staticProperty(
            "defaultAnimation",
            [] {
                return ref(
                    ZrbSprite::recordType().getFields()[fieldIndex(ZrbSprite::layout, "defaultAnimation")].get());
            })
        .staticProperty(
            "readableImages",
            [] {
                return ref(ZrbSprite::recordType().getFields()[fieldIndex(ZrbSprite::layout, "readableImages")].get());
            })
        .staticProperty(
            "height",
            [] { return ref(ZrbSprite::recordType().getFields()[fieldIndex(ZrbSprite::layout, "height")].get()); })
        .staticProperty(
            "width",
            [] { return ref(ZrbSprite::recordType().getFields()[fieldIndex(ZrbSprite::layout, "width")].get()); })
        .staticProperty(
            "animations",
            [] { return ref(ZrbSprite::recordType().getFields()[fieldIndex(ZrbSprite::layout, "animations")].get()); })
        .staticMethod("initializeType",
                      [](Args) {
                          ZrbSprite::recordType();
                          return Dynamic();
                      })
        .staticMethod("new_ZrbSprite_list", [](Args a) {
            auto* io = byname::arg(a, 0).as<ZrbIO>();
            return io ? Dynamic::owned(std::shared_ptr<ZrbList>(ZrbSprite::new_ZrbSprite_list(io))) : Dynamic();
        });
    rt::ClassBuilder<ZrbAtlas>("com.kestrum.io.zrb.game.ZrbAtlas")
        .extends<ZrbObject>()
        .method("getId", [](ZrbAtlas& v, Args) { return out(v.getId()); })
        .method("setId",
                [](ZrbAtlas& v, Args a) {
                    v.setId(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getName", [](ZrbAtlas& v, Args) { return out(v.getName()); })
        .method("setName",
                [](ZrbAtlas& v, Args a) {
                    v.setName(byname::text(a, 0));
                    return Dynamic();
                })
        .method("getMembers", [](ZrbAtlas& v, Args) { return out(v.getMembers()); })
        .method("createMembers", [](ZrbAtlas& v, Args a) { return out(v.createMembers(byname::integer(a, 0))); })
        .method("getAllScenes", [](ZrbAtlas& v, Args) { return out(v.getAllScenes()); })
        .method("setAllScenes",
                [](ZrbAtlas& v, Args a) {
                    v.setAllScenes(byname::arg(a, 0).toBool());
                    return Dynamic();
                })
        .method("allocateNew",
                [](ZrbAtlas& v, Args) {
                    v.allocateNew();
                    return Dynamic();
                })
        .staticProperty("ZRB_ATLAS", [] { return ref(&ZrbAtlas::recordType()); })
        .staticProperty(
            "id", [] { return ref(ZrbAtlas::recordType().getFields()[fieldIndex(ZrbAtlas::layout, "id")].get()); })
        .staticProperty(
            "name", [] { return ref(ZrbAtlas::recordType().getFields()[fieldIndex(ZrbAtlas::layout, "name")].get()); })
        .staticProperty(
            "members",
            [] { return ref(ZrbAtlas::recordType().getFields()[fieldIndex(ZrbAtlas::layout, "members")].get()); })
        .staticProperty(
            "allScenes",
            [] { return ref(ZrbAtlas::recordType().getFields()[fieldIndex(ZrbAtlas::layout, "allScenes")].get()); })
        .staticMethod("initializeType",
                      [](Args) {
                          ZrbAtlas::recordType();
                          return Dynamic();
                      })
        .staticMethod("new_ZrbAtlas_list", [](Args a) {
            auto* io = byname::arg(a, 0).as<ZrbIO>();
            return io ? Dynamic::owned(std::shared_ptr<ZrbList>(ZrbAtlas::new_ZrbAtlas_list(io))) : Dynamic();
        });
    rt::ClassBuilder<ZrbCollisionGroup>("com.kestrum.io.zrb.game.ZrbCollisionGroup")
        .extends<ZrbObject>()
        .method("getId", [](ZrbCollisionGroup& v, Args) { return out(v.getId()); })
        .method("setId",
                [](ZrbCollisionGroup& v, Args a) {
                    v.setId(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getName", [](ZrbCollisionGroup& v, Args) { return out(v.getName()); })
        .method("setName",
                [](ZrbCollisionGroup& v, Args a) {
                    v.setName(byname::text(a, 0));
                    return Dynamic();
                })
        .method("allocateNew",
                [](ZrbCollisionGroup& v, Args) {
                    v.allocateNew();
                    return Dynamic();
                })
        .staticProperty("ZRB_COLLISION_GROUP", [] { return ref(&ZrbCollisionGroup::recordType()); })
        .staticProperty(
            "id",
            [] {
                return ref(
                    ZrbCollisionGroup::recordType().getFields()[fieldIndex(ZrbCollisionGroup::layout, "id")].get());
            })
        .staticProperty(
            "name",
            [] {
                return ref(
                    ZrbCollisionGroup::recordType().getFields()[fieldIndex(ZrbCollisionGroup::layout, "name")].get());
            })
        .staticMethod("initializeType",
                      [](Args) {
                          ZrbCollisionGroup::recordType();
                          return Dynamic();
                      })
        .staticMethod("new_ZrbCollisionGroup_list", [](Args a) {
            auto* io = byname::arg(a, 0).as<ZrbIO>();
            return io ? Dynamic::owned(std::shared_ptr<ZrbList>(ZrbCollisionGroup::new_ZrbCollisionGroup_list(io)))
                      : Dynamic();
        });
    rt::ClassBuilder<ZrbCollisionPair>("com.kestrum.io.zrb.game.ZrbCollisionPair")
        .extends<ZrbObject>()
        .method("getGroup1", [](ZrbCollisionPair& v, Args) { return out(v.getGroup1()); })
        .method("setGroup1",
                [](ZrbCollisionPair& v, Args a) {
                    v.setGroup1(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getGroup2", [](ZrbCollisionPair& v, Args) { return out(v.getGroup2()); })
        .method("setGroup2",
                [](ZrbCollisionPair& v, Args a) {
                    v.setGroup2(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("allocateNew",
                [](ZrbCollisionPair& v, Args) {
                    v.allocateNew();
                    return Dynamic();
                })
        .staticProperty("ZRB_COLLISION_PAIR", [] { return ref(&ZrbCollisionPair::recordType()); })
        .staticProperty(
            "group1",
            [] {
                return ref(
                    ZrbCollisionPair::recordType().getFields()[fieldIndex(ZrbCollisionPair::layout, "group1")].get());
            })
        .staticProperty(
            "group2",
            [] {
                return ref(
                    ZrbCollisionPair::recordType().getFields()[fieldIndex(ZrbCollisionPair::layout, "group2")].get());
            })
        .staticMethod("initializeType",
                      [](Args) {
                          ZrbCollisionPair::recordType();
                          return Dynamic();
                      })
        .staticMethod("new_ZrbCollisionPair_list", [](Args a) {
            auto* io = byname::arg(a, 0).as<ZrbIO>();
            return io ? Dynamic::owned(std::shared_ptr<ZrbList>(ZrbCollisionPair::new_ZrbCollisionPair_list(io)))
                      : Dynamic();
        });
    rt::ClassBuilder<ZrbCollisionShape>("com.kestrum.io.zrb.game.ZrbCollisionShape")
        .extends<ZrbObject>()
        .method("getId", [](ZrbCollisionShape& v, Args) { return out(v.getId()); })
        .method("setId",
                [](ZrbCollisionShape& v, Args a) {
                    v.setId(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getPoints", [](ZrbCollisionShape& v, Args) { return out(v.getPoints()); })
        .method("createPoints", [](ZrbCollisionShape& v, Args a) { return out(v.createPoints(byname::integer(a, 0))); })
        .method("allocateNew",
                [](ZrbCollisionShape& v, Args) {
                    v.allocateNew();
                    return Dynamic();
                })
        .staticProperty("ZRB_COLLISION_SHAPE", [] { return ref(&ZrbCollisionShape::recordType()); })
        .staticProperty(
            "id",
            [] {
                return ref(
                    ZrbCollisionShape::recordType().getFields()[fieldIndex(ZrbCollisionShape::layout, "id")].get());
            })
        .staticProperty(
            "points",
            [] {
                return ref(
                    ZrbCollisionShape::recordType().getFields()[fieldIndex(ZrbCollisionShape::layout, "points")].get());
            })
        .staticMethod("initializeType",
                      [](Args) {
                          ZrbCollisionShape::recordType();
                          return Dynamic();
                      })
        .staticMethod("new_ZrbCollisionShape_list", [](Args a) {
            auto* io = byname::arg(a, 0).as<ZrbIO>();
            return io ? Dynamic::owned(std::shared_ptr<ZrbList>(ZrbCollisionShape::new_ZrbCollisionShape_list(io)))
                      : Dynamic();
        });
    rt::ClassBuilder<ZrbGame>("com.kestrum.io.zrb.game.ZrbGame")
        .extends<ZrbObject>()
        .method("getShapes", [](ZrbGame& v, Args) { return out(v.getShapes()); })
        .method("createShapes", [](ZrbGame& v, Args a) { return out(v.createShapes(byname::integer(a, 0))); })
        .method("getAtlases", [](ZrbGame& v, Args) { return out(v.getAtlases()); })
        .method("createAtlases", [](ZrbGame& v, Args a) { return out(v.createAtlases(byname::integer(a, 0))); })
        .method("getAutotileFormats", [](ZrbGame& v, Args) { return out(v.getAutotileFormats()); })
        .method("createAutotileFormats",
                [](ZrbGame& v, Args a) { return out(v.createAutotileFormats(byname::integer(a, 0))); })
        .method("getGroups", [](ZrbGame& v, Args) { return out(v.getGroups()); })
        .method("createGroups", [](ZrbGame& v, Args a) { return out(v.createGroups(byname::integer(a, 0))); })
        .method("getCgroups", [](ZrbGame& v, Args) { return out(v.getCgroups()); })
        .method("createCgroups", [](ZrbGame& v, Args a) { return out(v.createCgroups(byname::integer(a, 0))); })
        .method("getGameAttributes", [](ZrbGame& v, Args) { return out(v.getGameAttributes()); })
        .method("createGameAttributes",
                [](ZrbGame& v, Args a) { return out(v.createGameAttributes(byname::integer(a, 0))); })
        .method("allocateNew",
                [](ZrbGame& v, Args) {
                    v.allocateNew();
                    return Dynamic();
                })
        .staticProperty("ZRB_GAME", [] { return ref(&ZrbGame::recordType()); })
        .staticProperty(
            "shapes",
            [] { return ref(ZrbGame::recordType().getFields()[fieldIndex(ZrbGame::layout, "shapes")].get()); })
        .staticProperty(
            "atlases",
            [] { return ref(ZrbGame::recordType().getFields()[fieldIndex(ZrbGame::layout, "atlases")].get()); })
        .staticProperty(
            "autotileFormats",
            [] { return ref(ZrbGame::recordType().getFields()[fieldIndex(ZrbGame::layout, "autotileFormats")].get()); })
        .staticProperty(
            "groups",
            [] { return ref(ZrbGame::recordType().getFields()[fieldIndex(ZrbGame::layout, "groups")].get()); })
        .staticProperty(
            "cgroups",
            [] { return ref(ZrbGame::recordType().getFields()[fieldIndex(ZrbGame::layout, "cgroups")].get()); })
        .staticProperty(
            "gameAttributes",
            [] { return ref(ZrbGame::recordType().getFields()[fieldIndex(ZrbGame::layout, "gameAttributes")].get()); })
        .staticMethod("initializeType",
                      [](Args) {
                          ZrbGame::recordType();
                          return Dynamic();
                      })
        .staticMethod("new_ZrbGame_list", [](Args a) {
            auto* io = byname::arg(a, 0).as<ZrbIO>();
            return io ? Dynamic::owned(std::shared_ptr<ZrbList>(ZrbGame::new_ZrbGame_list(io))) : Dynamic();
        });
    rt::ClassBuilder<ZrbAutotileFormat>("com.kestrum.io.zrb.game.autotile.ZrbAutotileFormat")
        .extends<ZrbObject>()
        .method("getId", [](ZrbAutotileFormat& v, Args) { return out(v.getId()); })
        .method("setId",
                [](ZrbAutotileFormat& v, Args a) {
                    v.setId(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getName", [](ZrbAutotileFormat& v, Args) { return out(v.getName()); })
        .method("setName",
                [](ZrbAutotileFormat& v, Args a) {
                    v.setName(byname::text(a, 0));
                    return Dynamic();
                })
        .method("getAcross", [](ZrbAutotileFormat& v, Args) { return out(v.getAcross()); })
        .method("setAcross",
                [](ZrbAutotileFormat& v, Args a) {
                    v.setAcross(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getDown", [](ZrbAutotileFormat& v, Args) { return out(v.getDown()); })
        .method("setDown",
                [](ZrbAutotileFormat& v, Args a) {
                    v.setDown(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getCorners", [](ZrbAutotileFormat& v, Args) { return out(v.getCorners()); })
        .method("createCorners",
                [](ZrbAutotileFormat& v, Args a) { return out(v.createCorners(byname::integer(a, 0))); })
        .method("getFlags", [](ZrbAutotileFormat& v, Args) { return out(v.getFlags()); })
        .method("createFlags", [](ZrbAutotileFormat& v, Args a) { return out(v.createFlags(byname::integer(a, 0))); })
        .method("allocateNew",
                [](ZrbAutotileFormat& v, Args) {
                    v.allocateNew();
                    return Dynamic();
                })
        .staticProperty("ZRB_AUTOTILE_FORMAT", [] { return ref(&ZrbAutotileFormat::recordType()); })
        .staticProperty(
            "id",
            [] {
                return ref(
                    ZrbAutotileFormat::recordType().getFields()[fieldIndex(ZrbAutotileFormat::layout, "id")].get());
            })
        .staticProperty(
            "name",
            [] {
                return ref(
                    ZrbAutotileFormat::recordType().getFields()[fieldIndex(ZrbAutotileFormat::layout, "name")].get());
            })
        .staticProperty(
            "across",
            [] {
                return ref(
                    ZrbAutotileFormat::recordType().getFields()[fieldIndex(ZrbAutotileFormat::layout, "across")].get());
            })
        .staticProperty(
            "down",
            [] {
                return ref(
                    ZrbAutotileFormat::recordType().getFields()[fieldIndex(ZrbAutotileFormat::layout, "down")].get());
            })
        .staticProperty("corners",
                        [] {
                            return ref(ZrbAutotileFormat::recordType()
                                           .getFields()[fieldIndex(ZrbAutotileFormat::layout, "corners")]
                                           .get());
                        })
        .staticProperty(
            "flags",
            [] {
                return ref(
                    ZrbAutotileFormat::recordType().getFields()[fieldIndex(ZrbAutotileFormat::layout, "flags")].get());
            })
        .staticMethod("initializeType",
                      [](Args) {
                          ZrbAutotileFormat::recordType();
                          return Dynamic();
                      })
        .staticMethod("new_ZrbAutotileFormat_list", [](Args a) {
            auto* io = byname::arg(a, 0).as<ZrbIO>();
            return io ? Dynamic::owned(std::shared_ptr<ZrbList>(ZrbAutotileFormat::new_ZrbAutotileFormat_list(io)))
                      : Dynamic();
        });
    rt::ClassBuilder<ZrbCorners>("com.kestrum.io.zrb.game.autotile.ZrbCorners")
        .extends<ZrbObject>()
        .method("getTopLeft", [](ZrbCorners& v, Args) { return out(v.getTopLeft()); })
        .method("getTopRight", [](ZrbCorners& v, Args) { return out(v.getTopRight()); })
        .method("getBottomLeft", [](ZrbCorners& v, Args) { return out(v.getBottomLeft()); })
        .method("getBottomRight", [](ZrbCorners& v, Args) { return out(v.getBottomRight()); })
        .method("allocateNew",
                [](ZrbCorners& v, Args) {
                    v.allocateNew();
                    return Dynamic();
                })
        .staticProperty("ZRB_CORNERS", [] { return ref(&ZrbCorners::recordType()); })
        .staticProperty(
            "topLeft",
            [] { return ref(ZrbCorners::recordType().getFields()[fieldIndex(ZrbCorners::layout, "topLeft")].get()); })
        .staticProperty(
            "topRight",
            [] { return ref(ZrbCorners::recordType().getFields()[fieldIndex(ZrbCorners::layout, "topRight")].get()); })
        .staticProperty(
            "bottomLeft",
            [] {
                return ref(ZrbCorners::recordType().getFields()[fieldIndex(ZrbCorners::layout, "bottomLeft")].get());
            })
        .staticProperty(
            "bottomRight",
            [] {
                return ref(ZrbCorners::recordType().getFields()[fieldIndex(ZrbCorners::layout, "bottomRight")].get());
            })
        .staticMethod("initializeType",
                      [](Args) {
                          ZrbCorners::recordType();
                          return Dynamic();
                      })
        .staticMethod("new_ZrbCorners_list", [](Args a) {
            auto* io = byname::arg(a, 0).as<ZrbIO>();
            return io ? Dynamic::owned(std::shared_ptr<ZrbList>(ZrbCorners::new_ZrbCorners_list(io))) : Dynamic();
        });
    rt::ClassBuilder<ZrbActorInstance>("com.kestrum.io.zrb.scene.ZrbActorInstance")
        .extends<ZrbObject>()
        .method("getAngle", [](ZrbActorInstance& v, Args) { return out(v.getAngle()); })
        .method("setAngle",
                [](ZrbActorInstance& v, Args a) {
                    v.setAngle(byname::number(a, 0));
                    return Dynamic();
                })
        .method("getAid", [](ZrbActorInstance& v, Args) { return out(v.getAid()); })
        .method("setAid",
                [](ZrbActorInstance& v, Args a) {
                    v.setAid(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getCustomized", [](ZrbActorInstance& v, Args) { return out(v.getCustomized()); })
        .method("setCustomized",
                [](ZrbActorInstance& v, Args a) {
                    v.setCustomized(byname::arg(a, 0).toBool());
                    return Dynamic();
                })
        .method("getGroupID", [](ZrbActorInstance& v, Args) { return out(v.getGroupID()); })
        .method("setGroupID",
                [](ZrbActorInstance& v, Args a) {
                    v.setGroupID(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getId", [](ZrbActorInstance& v, Args) { return out(v.getId()); })
        .method("setId",
                [](ZrbActorInstance& v, Args a) {
                    v.setId(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getName", [](ZrbActorInstance& v, Args) { return out(v.getName()); })
        .method("setName",
                [](ZrbActorInstance& v, Args a) {
                    v.setName(byname::text(a, 0));
                    return Dynamic();
                })
        .method("getScaleX", [](ZrbActorInstance& v, Args) { return out(v.getScaleX()); })
        .method("setScaleX",
                [](ZrbActorInstance& v, Args a) {
                    v.setScaleX(byname::number(a, 0));
                    return Dynamic();
                })
        .method("getScaleY", [](ZrbActorInstance& v, Args) { return out(v.getScaleY()); })
        .method("setScaleY",
                [](ZrbActorInstance& v, Args a) {
                    v.setScaleY(byname::number(a, 0));
                    return Dynamic();
                })
        .method("getX", [](ZrbActorInstance& v, Args) { return out(v.getX()); })
        .method("setX",
                [](ZrbActorInstance& v, Args a) {
                    v.setX(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getY", [](ZrbActorInstance& v, Args) { return out(v.getY()); })
        .method("setY",
                [](ZrbActorInstance& v, Args a) {
                    v.setY(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getZ", [](ZrbActorInstance& v, Args) { return out(v.getZ()); })
        .method("setZ",
                [](ZrbActorInstance& v, Args a) {
                    v.setZ(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getSnippets", [](ZrbActorInstance& v, Args) { return out(v.getSnippets()); })
        .method("createSnippets",
                [](ZrbActorInstance& v, Args a) { return out(v.createSnippets(byname::integer(a, 0))); })
        .method("allocateNew",
                [](ZrbActorInstance& v, Args) {
                    v.allocateNew();
                    return Dynamic();
                })
        .staticProperty("ZRB_ACTOR_INSTANCE", [] { return ref(&ZrbActorInstance::recordType()); })
        .staticProperty(
            "angle",
            [] {
                return ref(
                    ZrbActorInstance::recordType().getFields()[fieldIndex(ZrbActorInstance::layout, "angle")].get());
            })
        .staticProperty(
            "aid",
            [] {
                return ref(
                    ZrbActorInstance::recordType().getFields()[fieldIndex(ZrbActorInstance::layout, "aid")].get());
            })
        .staticProperty("customized",
                        [] {
                            return ref(ZrbActorInstance::recordType()
                                           .getFields()[fieldIndex(ZrbActorInstance::layout, "customized")]
                                           .get());
                        })
        .staticProperty(
            "groupID",
            [] {
                return ref(
                    ZrbActorInstance::recordType().getFields()[fieldIndex(ZrbActorInstance::layout, "groupID")].get());
            })
        .staticProperty(
            "id",
            [] {
                return ref(
                    ZrbActorInstance::recordType().getFields()[fieldIndex(ZrbActorInstance::layout, "id")].get());
            })
        .staticProperty(
            "name",
            [] {
                return ref(
                    ZrbActorInstance::recordType().getFields()[fieldIndex(ZrbActorInstance::layout, "name")].get());
            })
        .staticProperty(
            "scaleX",
            [] {
                return ref(
                    ZrbActorInstance::recordType().getFields()[fieldIndex(ZrbActorInstance::layout, "scaleX")].get());
            })
        .staticProperty(
            "scaleY",
            [] {
                return ref(
                    ZrbActorInstance::recordType().getFields()[fieldIndex(ZrbActorInstance::layout, "scaleY")].get());
            })
        .staticProperty(
            "x",
            [] {
                return ref(ZrbActorInstance::recordType().getFields()[fieldIndex(ZrbActorInstance::layout, "x")].get());
            })
        .staticProperty(
            "y",
            [] {
                return ref(ZrbActorInstance::recordType().getFields()[fieldIndex(ZrbActorInstance::layout, "y")].get());
            })
        .staticProperty(
            "z",
            [] {
                return ref(ZrbActorInstance::recordType().getFields()[fieldIndex(ZrbActorInstance::layout, "z")].get());
            })
        .staticProperty(
            "snippets",
            [] {
                return ref(
                    ZrbActorInstance::recordType().getFields()[fieldIndex(ZrbActorInstance::layout, "snippets")].get());
            })
        .staticMethod("initializeType",
                      [](Args) {
                          ZrbActorInstance::recordType();
                          return Dynamic();
                      })
        .staticMethod("new_ZrbActorInstance_list", [](Args a) {
            auto* io = byname::arg(a, 0).as<ZrbIO>();
            return io ? Dynamic::owned(std::shared_ptr<ZrbList>(ZrbActorInstance::new_ZrbActorInstance_list(io)))
                      : Dynamic();
        });
    rt::ClassBuilder<ZrbScene>("com.kestrum.io.zrb.scene.ZrbScene")
        .extends<ZrbObject>()
        .method("getRetainAtlases", [](ZrbScene& v, Args) { return out(v.getRetainAtlases()); })
        .method("setRetainAtlases",
                [](ZrbScene& v, Args a) {
                    v.setRetainAtlases(byname::arg(a, 0).toBool());
                    return Dynamic();
                })
        .method("getDepth", [](ZrbScene& v, Args) { return out(v.getDepth()); })
        .method("setDepth",
                [](ZrbScene& v, Args a) {
                    v.setDepth(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getDescription", [](ZrbScene& v, Args) { return out(v.getDescription()); })
        .method("setDescription",
                [](ZrbScene& v, Args a) {
                    v.setDescription(byname::text(a, 0));
                    return Dynamic();
                })
        .method("getEventSnippetID", [](ZrbScene& v, Args) { return out(v.getEventSnippetID()); })
        .method("setEventSnippetID",
                [](ZrbScene& v, Args a) {
                    v.setEventSnippetID(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getExtendedHeight", [](ZrbScene& v, Args) { return out(v.getExtendedHeight()); })
        .method("setExtendedHeight",
                [](ZrbScene& v, Args a) {
                    v.setExtendedHeight(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getExtendedWidth", [](ZrbScene& v, Args) { return out(v.getExtendedWidth()); })
        .method("setExtendedWidth",
                [](ZrbScene& v, Args a) {
                    v.setExtendedWidth(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getExtendedX", [](ZrbScene& v, Args) { return out(v.getExtendedX()); })
        .method("setExtendedX",
                [](ZrbScene& v, Args a) {
                    v.setExtendedX(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getExtendedY", [](ZrbScene& v, Args) { return out(v.getExtendedY()); })
        .method("setExtendedY",
                [](ZrbScene& v, Args a) {
                    v.setExtendedY(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getFormat", [](ZrbScene& v, Args) { return out(v.getFormat()); })
        .method("setFormat",
                [](ZrbScene& v, Args a) {
                    v.setFormat(byname::text(a, 0));
                    return Dynamic();
                })
        .method("getGravityX", [](ZrbScene& v, Args) { return out(v.getGravityX()); })
        .method("setGravityX",
                [](ZrbScene& v, Args a) {
                    v.setGravityX(byname::number(a, 0));
                    return Dynamic();
                })
        .method("getGravityY", [](ZrbScene& v, Args) { return out(v.getGravityY()); })
        .method("setGravityY",
                [](ZrbScene& v, Args a) {
                    v.setGravityY(byname::number(a, 0));
                    return Dynamic();
                })
        .method("getHeight", [](ZrbScene& v, Args) { return out(v.getHeight()); })
        .method("setHeight",
                [](ZrbScene& v, Args a) {
                    v.setHeight(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getId", [](ZrbScene& v, Args) { return out(v.getId()); })
        .method("setId",
                [](ZrbScene& v, Args a) {
                    v.setId(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getName", [](ZrbScene& v, Args) { return out(v.getName()); })
        .method("setName",
                [](ZrbScene& v, Args a) {
                    v.setName(byname::text(a, 0));
                    return Dynamic();
                })
        .method("getRevision", [](ZrbScene& v, Args) { return out(v.getRevision()); })
        .method("setRevision",
                [](ZrbScene& v, Args a) {
                    v.setRevision(byname::text(a, 0));
                    return Dynamic();
                })
        .method("getSavecount", [](ZrbScene& v, Args) { return out(v.getSavecount()); })
        .method("setSavecount",
                [](ZrbScene& v, Args a) {
                    v.setSavecount(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getTileDepth", [](ZrbScene& v, Args) { return out(v.getTileDepth()); })
        .method("setTileDepth",
                [](ZrbScene& v, Args a) {
                    v.setTileDepth(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getTileHeight", [](ZrbScene& v, Args) { return out(v.getTileHeight()); })
        .method("setTileHeight",
                [](ZrbScene& v, Args a) {
                    v.setTileHeight(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getTileWidth", [](ZrbScene& v, Args) { return out(v.getTileWidth()); })
        .method("setTileWidth",
                [](ZrbScene& v, Args a) {
                    v.setTileWidth(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getType", [](ZrbScene& v, Args) { return out(v.getType()); })
        .method("setType",
                [](ZrbScene& v, Args a) {
                    v.setType(byname::text(a, 0));
                    return Dynamic();
                })
        .method("getWidth", [](ZrbScene& v, Args) { return out(v.getWidth()); })
        .method("setWidth",
                [](ZrbScene& v, Args a) {
                    v.setWidth(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getActorInstances", [](ZrbScene& v, Args) { return out(v.getActorInstances()); })
        .method("createActorInstances",
                [](ZrbScene& v, Args a) { return out(v.createActorInstances(byname::integer(a, 0))); })
        .method("getAtlasMembers", [](ZrbScene& v, Args) { return out(v.getAtlasMembers()); })
        .method("createAtlasMembers",
                [](ZrbScene& v, Args a) { return out(v.createAtlasMembers(byname::integer(a, 0))); })
        .method("getLayers", [](ZrbScene& v, Args) { return out(v.getLayers()); })
        .method("createLayers", [](ZrbScene& v, Args a) { return out(v.createLayers(byname::integer(a, 0))); })
        .method("getJoints", [](ZrbScene& v, Args) { return out(v.getJoints()); })
        .method("createJoints", [](ZrbScene& v, Args a) { return out(v.createJoints(byname::integer(a, 0))); })
        .method("getRegions", [](ZrbScene& v, Args) { return out(v.getRegions()); })
        .method("createRegions", [](ZrbScene& v, Args a) { return out(v.createRegions(byname::integer(a, 0))); })
        .method("getSnippets", [](ZrbScene& v, Args) { return out(v.getSnippets()); })
        .method("createSnippets", [](ZrbScene& v, Args a) { return out(v.createSnippets(byname::integer(a, 0))); })
        .method("getTerrain", [](ZrbScene& v, Args) { return out(v.getTerrain()); })
        .method("createTerrain", [](ZrbScene& v, Args a) { return out(v.createTerrain(byname::integer(a, 0))); })
        .method("getTerrainRegions", [](ZrbScene& v, Args) { return out(v.getTerrainRegions()); })
        .method("createTerrainRegions",
                [](ZrbScene& v, Args a) { return out(v.createTerrainRegions(byname::integer(a, 0))); })
        .method("allocateNew",
                [](ZrbScene& v, Args) {
                    v.allocateNew();
                    return Dynamic();
                })
        .staticProperty("ZRB_SCENE", [] { return ref(&ZrbScene::recordType()); })
        .staticProperty(
            "retainAtlases",
            [] { return ref(ZrbScene::recordType().getFields()[fieldIndex(ZrbScene::layout, "retainAtlases")].get()); })
        .staticProperty(
            "depth",
            [] { return ref(ZrbScene::recordType().getFields()[fieldIndex(ZrbScene::layout, "depth")].get()); })
        .staticProperty(
            "description",
            [] { return ref(ZrbScene::recordType().getFields()[fieldIndex(ZrbScene::layout, "description")].get()); })
        .staticProperty(
            "eventSnippetID",
            [] {
                return ref(ZrbScene::recordType().getFields()[fieldIndex(ZrbScene::layout, "eventSnippetID")].get());
            })
        .staticProperty(
            "extendedHeight",
            [] {
                return ref(ZrbScene::recordType().getFields()[fieldIndex(ZrbScene::layout, "extendedHeight")].get());
            })
        .staticProperty(
            "extendedWidth",
            [] { return ref(ZrbScene::recordType().getFields()[fieldIndex(ZrbScene::layout, "extendedWidth")].get()); })
        .staticProperty(
            "extendedX",
            [] { return ref(ZrbScene::recordType().getFields()[fieldIndex(ZrbScene::layout, "extendedX")].get()); })
        .staticProperty(
            "extendedY",
            [] { return ref(ZrbScene::recordType().getFields()[fieldIndex(ZrbScene::layout, "extendedY")].get()); })
        .staticProperty(
            "format",
            [] { return ref(ZrbScene::recordType().getFields()[fieldIndex(ZrbScene::layout, "format")].get()); })
        .staticProperty(
            "gravityX",
            [] { return ref(ZrbScene::recordType().getFields()[fieldIndex(ZrbScene::layout, "gravityX")].get()); })
        .staticProperty(
            "gravityY",
            [] { return ref(ZrbScene::recordType().getFields()[fieldIndex(ZrbScene::layout, "gravityY")].get()); })
        .staticProperty(
            "height",
            [] { return ref(ZrbScene::recordType().getFields()[fieldIndex(ZrbScene::layout, "height")].get()); })
        .staticProperty(
            "id", [] { return ref(ZrbScene::recordType().getFields()[fieldIndex(ZrbScene::layout, "id")].get()); })
        .staticProperty(
            "name", [] { return ref(ZrbScene::recordType().getFields()[fieldIndex(ZrbScene::layout, "name")].get()); })
        .staticProperty(
            "revision",
            [] { return ref(ZrbScene::recordType().getFields()[fieldIndex(ZrbScene::layout, "revision")].get()); })
        .staticProperty(
            "savecount",
            [] { return ref(ZrbScene::recordType().getFields()[fieldIndex(ZrbScene::layout, "savecount")].get()); })
        .staticProperty(
            "tileDepth",
            [] { return ref(ZrbScene::recordType().getFields()[fieldIndex(ZrbScene::layout, "tileDepth")].get()); })
        .staticProperty(
            "tileHeight",
            [] { return ref(ZrbScene::recordType().getFields()[fieldIndex(ZrbScene::layout, "tileHeight")].get()); })
        .staticProperty(
            "tileWidth",
            [] { return ref(ZrbScene::recordType().getFields()[fieldIndex(ZrbScene::layout, "tileWidth")].get()); })
        .staticProperty(
            "type", [] { return ref(ZrbScene::recordType().getFields()[fieldIndex(ZrbScene::layout, "type")].get()); })
        .staticProperty(
            "width",
            [] { return ref(ZrbScene::recordType().getFields()[fieldIndex(ZrbScene::layout, "width")].get()); })
        .staticProperty(
            "actorInstances",
            [] {
                return ref(ZrbScene::recordType().getFields()[fieldIndex(ZrbScene::layout, "actorInstances")].get());
            })
        .staticProperty(
            "atlasMembers",
            [] { return ref(ZrbScene::recordType().getFields()[fieldIndex(ZrbScene::layout, "atlasMembers")].get()); })
        .staticProperty(
            "layers",
            [] { return ref(ZrbScene::recordType().getFields()[fieldIndex(ZrbScene::layout, "layers")].get()); })
        .staticProperty(
            "joints",
            [] { return ref(ZrbScene::recordType().getFields()[fieldIndex(ZrbScene::layout, "joints")].get()); })
        .staticProperty(
            "regions",
            [] { return ref(ZrbScene::recordType().getFields()[fieldIndex(ZrbScene::layout, "regions")].get()); })
        .staticProperty(
            "snippets",
            [] { return ref(ZrbScene::recordType().getFields()[fieldIndex(ZrbScene::layout, "snippets")].get()); })
        .staticProperty(
            "terrain",
            [] { return ref(ZrbScene::recordType().getFields()[fieldIndex(ZrbScene::layout, "terrain")].get()); })
        .staticProperty(
            "terrainRegions",
            [] {
                return ref(ZrbScene::recordType().getFields()[fieldIndex(ZrbScene::layout, "terrainRegions")].get());
            })
        .staticMethod("initializeType",
                      [](Args) {
                          ZrbScene::recordType();
                          return Dynamic();
                      })
        .staticMethod("new_ZrbScene_list", [](Args a) {
            auto* io = byname::arg(a, 0).as<ZrbIO>();
            return io ? Dynamic::owned(std::shared_ptr<ZrbList>(ZrbScene::new_ZrbScene_list(io))) : Dynamic();
        });
    rt::ClassBuilder<ZrbSceneHeader>("com.kestrum.io.zrb.scene.ZrbSceneHeader")
        .extends<ZrbObject>()
        .method("getId", [](ZrbSceneHeader& v, Args) { return out(v.getId()); })
        .method("setId",
                [](ZrbSceneHeader& v, Args a) {
                    v.setId(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getName", [](ZrbSceneHeader& v, Args) { return out(v.getName()); })
        .method("setName",
                [](ZrbSceneHeader& v, Args a) {
                    v.setName(byname::text(a, 0));
                    return Dynamic();
                })
        .method("getDescription", [](ZrbSceneHeader& v, Args) { return out(v.getDescription()); })
        .method("setDescription",
                [](ZrbSceneHeader& v, Args a) {
                    v.setDescription(byname::text(a, 0));
                    return Dynamic();
                })
        .method("getFormat", [](ZrbSceneHeader& v, Args) { return out(v.getFormat()); })
        .method("setFormat",
                [](ZrbSceneHeader& v, Args a) {
                    v.setFormat(byname::text(a, 0));
                    return Dynamic();
                })
        .method("allocateNew",
                [](ZrbSceneHeader& v, Args) {
                    v.allocateNew();
                    return Dynamic();
                })
        .staticProperty("ZRB_SCENE_HEADER", [] { return ref(&ZrbSceneHeader::recordType()); })
        .staticProperty(
            "id",
            [] {
                return ref(ZrbSceneHeader::recordType().getFields()[fieldIndex(ZrbSceneHeader::layout, "id")].get());
            })
        .staticProperty(
            "name",
            [] {
                return ref(ZrbSceneHeader::recordType().getFields()[fieldIndex(ZrbSceneHeader::layout, "name")].get());
            })
        .staticProperty(
            "description",
            [] {
                return ref(
                    ZrbSceneHeader::recordType().getFields()[fieldIndex(ZrbSceneHeader::layout, "description")].get());
            })
        .staticProperty(
            "format",
            [] {
                return ref(
                    ZrbSceneHeader::recordType().getFields()[fieldIndex(ZrbSceneHeader::layout, "format")].get());
            })
        .staticMethod("initializeType",
                      [](Args) {
                          ZrbSceneHeader::recordType();
                          return Dynamic();
                      })
        .staticMethod("new_ZrbSceneHeader_list", [](Args a) {
            auto* io = byname::arg(a, 0).as<ZrbIO>();
            return io ? Dynamic::owned(std::shared_ptr<ZrbList>(ZrbSceneHeader::new_ZrbSceneHeader_list(io)))
                      : Dynamic();
        });
    rt::ClassBuilder<ZrbTile>("com.kestrum.io.zrb.scene.ZrbTile")
        .extends<ZrbObject>()
        .method("getCollision", [](ZrbTile& v, Args) { return out(v.getCollision()); })
        .method("setCollision",
                [](ZrbTile& v, Args a) {
                    v.setCollision(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getMetadata", [](ZrbTile& v, Args) { return out(v.getMetadata()); })
        .method("setMetadata",
                [](ZrbTile& v, Args a) {
                    v.setMetadata(byname::text(a, 0));
                    return Dynamic();
                })
        .method("getDurations", [](ZrbTile& v, Args) { return out(v.getDurations()); })
        .method("createDurations", [](ZrbTile& v, Args a) { return out(v.createDurations(byname::integer(a, 0))); })
        .method("getFrames", [](ZrbTile& v, Args) { return out(v.getFrames()); })
        .method("setFrames",
                [](ZrbTile& v, Args a) {
                    v.setFrames(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getId", [](ZrbTile& v, Args) { return out(v.getId()); })
        .method("setId",
                [](ZrbTile& v, Args a) {
                    v.setId(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getOrder", [](ZrbTile& v, Args) { return out(v.getOrder()); })
        .method("setOrder",
                [](ZrbTile& v, Args a) {
                    v.setOrder(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getAutotile", [](ZrbTile& v, Args) { return out(v.getAutotile()); })
        .method("setAutotile",
                [](ZrbTile& v, Args a) {
                    v.setAutotile(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getAutotileMerge", [](ZrbTile& v, Args) { return out(v.getAutotileMerge()); })
        .method("createAutotileMerge",
                [](ZrbTile& v, Args a) { return out(v.createAutotileMerge(byname::integer(a, 0))); })
        .method("allocateNew",
                [](ZrbTile& v, Args) {
                    v.allocateNew();
                    return Dynamic();
                })
        .staticProperty("ZRB_TILE", [] { return ref(&ZrbTile::recordType()); })
        .staticProperty(
            "collision",
            [] { return ref(ZrbTile::recordType().getFields()[fieldIndex(ZrbTile::layout, "collision")].get()); })
        .staticProperty(
            "metadata",
            [] { return ref(ZrbTile::recordType().getFields()[fieldIndex(ZrbTile::layout, "metadata")].get()); })
        .staticProperty(
            "durations",
            [] { return ref(ZrbTile::recordType().getFields()[fieldIndex(ZrbTile::layout, "durations")].get()); })
        .staticProperty(
            "frames",
            [] { return ref(ZrbTile::recordType().getFields()[fieldIndex(ZrbTile::layout, "frames")].get()); })
        .staticProperty("id",
                        [] { return ref(ZrbTile::recordType().getFields()[fieldIndex(ZrbTile::layout, "id")].get()); })
        .staticProperty(
            "order", [] { return ref(ZrbTile::recordType().getFields()[fieldIndex(ZrbTile::layout, "order")].get()); })
        .staticProperty(
            "autotile",
            [] { return ref(ZrbTile::recordType().getFields()[fieldIndex(ZrbTile::layout, "autotile")].get()); })
        .staticProperty(
            "autotileMerge",
            [] { return ref(ZrbTile::recordType().getFields()[fieldIndex(ZrbTile::layout, "autotileMerge")].get()); })
        .staticMethod("initializeType",
                      [](Args) {
                          ZrbTile::recordType();
                          return Dynamic();
                      })
        .staticMethod("new_ZrbTile_list", [](Args a) {
            auto* io = byname::arg(a, 0).as<ZrbIO>();
            return io ? Dynamic::owned(std::shared_ptr<ZrbList>(ZrbTile::new_ZrbTile_list(io))) : Dynamic();
        });
    rt::ClassBuilder<ZrbTileset>("com.kestrum.io.zrb.scene.ZrbTileset")
        .extends<ZrbResource>()
        .method("getAcross", [](ZrbTileset& v, Args) { return out(v.getAcross()); })
        .method("setAcross",
                [](ZrbTileset& v, Args a) {
                    v.setAcross(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getDown", [](ZrbTileset& v, Args) { return out(v.getDown()); })
        .method("setDown",
                [](ZrbTileset& v, Args a) {
                    v.setDown(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getReadableImages", [](ZrbTileset& v, Args) { return out(v.getReadableImages()); })
        .method("setReadableImages",
                [](ZrbTileset& v, Args a) {
                    v.setReadableImages(byname::arg(a, 0).toBool());
                    return Dynamic();
                })
        .method("getTileWidth", [](ZrbTileset& v, Args) { return out(v.getTileWidth()); })
        .method("setTileWidth",
                [](ZrbTileset& v, Args a) {
                    v.setTileWidth(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getTileHeight", [](ZrbTileset& v, Args) { return out(v.getTileHeight()); })
        .method("setTileHeight",
                [](ZrbTileset& v, Args a) {
                    v.setTileHeight(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getTiles", [](ZrbTileset& v, Args) { return out(v.getTiles()); })
        .method("createTiles", [](ZrbTileset& v, Args a) { return out(v.createTiles(byname::integer(a, 0))); })
        .method("allocateNew",
                [](ZrbTileset& v, Args) {
                    v.allocateNew();
                    return Dynamic();
                })
        .staticProperty("ZRB_TILESET", [] { return ref(&ZrbTileset::recordType()); })
        .staticProperty(
            "across",
            [] { return ref(ZrbTileset::recordType().getFields()[fieldIndex(ZrbTileset::layout, "across")].get()); })
        .staticProperty(
            "down",
            [] { return ref(ZrbTileset::recordType().getFields()[fieldIndex(ZrbTileset::layout, "down")].get()); })
        .staticProperty(
            "readableImages",
            [] {
                return ref(
                    ZrbTileset::recordType().getFields()[fieldIndex(ZrbTileset::layout, "readableImages")].get());
            })
        .staticProperty(
            "tileWidth",
            [] { return ref(ZrbTileset::recordType().getFields()[fieldIndex(ZrbTileset::layout, "tileWidth")].get()); })
        .staticProperty(
            "tileHeight",
            [] {
                return ref(ZrbTileset::recordType().getFields()[fieldIndex(ZrbTileset::layout, "tileHeight")].get());
            })
        .staticProperty(
            "tiles",
            [] { return ref(ZrbTileset::recordType().getFields()[fieldIndex(ZrbTileset::layout, "tiles")].get()); })
        .staticMethod("initializeType",
                      [](Args) {
                          ZrbTileset::recordType();
                          return Dynamic();
                      })
        .staticMethod("new_ZrbTileset_list", [](Args a) {
            auto* io = byname::arg(a, 0).as<ZrbIO>();
            return io ? Dynamic::owned(std::shared_ptr<ZrbList>(ZrbTileset::new_ZrbTileset_list(io))) : Dynamic();
        });
    rt::ClassBuilder<ZrbColorBackground>("com.kestrum.io.zrb.scene.layers.ZrbColorBackground")
        .extends<ZrbObject>()
        .method("getColor", [](ZrbColorBackground& v, Args) { return out(v.getColor()); })
        .method("setColor",
                [](ZrbColorBackground& v, Args a) {
                    v.setColor(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("allocateNew",
                [](ZrbColorBackground& v, Args) {
                    v.allocateNew();
                    return Dynamic();
                })
        .staticProperty("ZRB_COLOR_BACKGROUND", [] { return ref(&ZrbColorBackground::recordType()); })
        .staticProperty("color",
                        [] {
                            return ref(ZrbColorBackground::recordType()
                                           .getFields()[fieldIndex(ZrbColorBackground::layout, "color")]
                                           .get());
                        })
        .staticMethod("initializeType",
                      [](Args) {
                          ZrbColorBackground::recordType();
                          return Dynamic();
                      })
        .staticMethod("new_ZrbColorBackground_list", [](Args a) {
            auto* io = byname::arg(a, 0).as<ZrbIO>();
            return io ? Dynamic::owned(std::shared_ptr<ZrbList>(ZrbColorBackground::new_ZrbColorBackground_list(io)))
                      : Dynamic();
        });
    rt::ClassBuilder<ZrbGradientBackground>("com.kestrum.io.zrb.scene.layers.ZrbGradientBackground")
        .extends<ZrbObject>()
        .method("getColor1", [](ZrbGradientBackground& v, Args) { return out(v.getColor1()); })
        .method("setColor1",
                [](ZrbGradientBackground& v, Args a) {
                    v.setColor1(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getColor2", [](ZrbGradientBackground& v, Args) { return out(v.getColor2()); })
        .method("setColor2",
                [](ZrbGradientBackground& v, Args a) {
                    v.setColor2(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("allocateNew",
                [](ZrbGradientBackground& v, Args) {
                    v.allocateNew();
                    return Dynamic();
                })
        .staticProperty("ZRB_GRADIENT_BACKGROUND", [] { return ref(&ZrbGradientBackground::recordType()); })
        .staticProperty("color1",
                        [] {
                            return ref(ZrbGradientBackground::recordType()
                                           .getFields()[fieldIndex(ZrbGradientBackground::layout, "color1")]
                                           .get());
                        })
        .staticProperty("color2",
                        [] {
                            return ref(ZrbGradientBackground::recordType()
                                           .getFields()[fieldIndex(ZrbGradientBackground::layout, "color2")]
                                           .get());
                        })
        .staticMethod("initializeType",
                      [](Args) {
                          ZrbGradientBackground::recordType();
                          return Dynamic();
                      })
        .staticMethod("new_ZrbGradientBackground_list", [](Args a) {
            auto* io = byname::arg(a, 0).as<ZrbIO>();
            return io ? Dynamic::owned(
                            std::shared_ptr<ZrbList>(ZrbGradientBackground::new_ZrbGradientBackground_list(io)))
                      : Dynamic();
        });
    rt::ClassBuilder<ZrbLayer>("com.kestrum.io.zrb.scene.layers.ZrbLayer")
        .extends<ZrbObject>()
        .method("getId", [](ZrbLayer& v, Args) { return out(v.getId()); })
        .method("setId",
                [](ZrbLayer& v, Args a) {
                    v.setId(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getName", [](ZrbLayer& v, Args) { return out(v.getName()); })
        .method("setName",
                [](ZrbLayer& v, Args a) {
                    v.setName(byname::text(a, 0));
                    return Dynamic();
                })
        .method("getOrder", [](ZrbLayer& v, Args) { return out(v.getOrder()); })
        .method("setOrder",
                [](ZrbLayer& v, Args a) {
                    v.setOrder(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getOpacity", [](ZrbLayer& v, Args) { return out(v.getOpacity()); })
        .method("setOpacity",
                [](ZrbLayer& v, Args a) {
                    v.setOpacity(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getBlendmode", [](ZrbLayer& v, Args) { return out(v.getBlendmode()); })
        .method("setBlendmode",
                [](ZrbLayer& v, Args a) {
                    v.setBlendmode(byname::text(a, 0));
                    return Dynamic();
                })
        .method("getScrollFactorX", [](ZrbLayer& v, Args) { return out(v.getScrollFactorX()); })
        .method("setScrollFactorX",
                [](ZrbLayer& v, Args a) {
                    v.setScrollFactorX(byname::number(a, 0));
                    return Dynamic();
                })
        .method("getScrollFactorY", [](ZrbLayer& v, Args) { return out(v.getScrollFactorY()); })
        .method("setScrollFactorY",
                [](ZrbLayer& v, Args a) {
                    v.setScrollFactorY(byname::number(a, 0));
                    return Dynamic();
                })
        .method("getVisible", [](ZrbLayer& v, Args) { return out(v.getVisible()); })
        .method("setVisible",
                [](ZrbLayer& v, Args a) {
                    v.setVisible(byname::arg(a, 0).toBool());
                    return Dynamic();
                })
        .method("getLocked", [](ZrbLayer& v, Args) { return out(v.getLocked()); })
        .method("setLocked",
                [](ZrbLayer& v, Args a) {
                    v.setLocked(byname::arg(a, 0).toBool());
                    return Dynamic();
                })
        .method("allocateNew",
                [](ZrbLayer& v, Args) {
                    v.allocateNew();
                    return Dynamic();
                })
        .staticProperty("ZRB_LAYER", [] { return ref(&ZrbLayer::recordType()); })
        .staticProperty(
            "id", [] { return ref(ZrbLayer::recordType().getFields()[fieldIndex(ZrbLayer::layout, "id")].get()); })
        .staticProperty(
            "name", [] { return ref(ZrbLayer::recordType().getFields()[fieldIndex(ZrbLayer::layout, "name")].get()); })
        .staticProperty(
            "order",
            [] { return ref(ZrbLayer::recordType().getFields()[fieldIndex(ZrbLayer::layout, "order")].get()); })
        .staticProperty(
            "opacity",
            [] { return ref(ZrbLayer::recordType().getFields()[fieldIndex(ZrbLayer::layout, "opacity")].get()); })
        .staticProperty(
            "blendmode",
            [] { return ref(ZrbLayer::recordType().getFields()[fieldIndex(ZrbLayer::layout, "blendmode")].get()); })
        .staticProperty(
            "scrollFactorX",
            [] { return ref(ZrbLayer::recordType().getFields()[fieldIndex(ZrbLayer::layout, "scrollFactorX")].get()); })
        .staticProperty(
            "scrollFactorY",
            [] { return ref(ZrbLayer::recordType().getFields()[fieldIndex(ZrbLayer::layout, "scrollFactorY")].get()); })
        .staticProperty(
            "visible",
            [] { return ref(ZrbLayer::recordType().getFields()[fieldIndex(ZrbLayer::layout, "visible")].get()); })
        .staticProperty(
            "locked",
            [] { return ref(ZrbLayer::recordType().getFields()[fieldIndex(ZrbLayer::layout, "locked")].get()); })
        .staticMethod("initializeType",
                      [](Args) {
                          ZrbLayer::recordType();
                          return Dynamic();
                      })
        .staticMethod("new_ZrbLayer_list", [](Args a) {
            auto* io = byname::arg(a, 0).as<ZrbIO>();
            return io ? Dynamic::owned(std::shared_ptr<ZrbList>(ZrbLayer::new_ZrbLayer_list(io))) : Dynamic();
        });
    rt::ClassBuilder<ZrbJoint>("com.kestrum.io.zrb.scene.physics.ZrbJoint")
        .extends<ZrbObject>()
        .method("getId", [](ZrbJoint& v, Args) { return out(v.getId()); })
        .method("setId",
                [](ZrbJoint& v, Args a) {
                    v.setId(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getName", [](ZrbJoint& v, Args) { return out(v.getName()); })
        .method("setName",
                [](ZrbJoint& v, Args a) {
                    v.setName(byname::text(a, 0));
                    return Dynamic();
                })
        .method("getActor1", [](ZrbJoint& v, Args) { return out(v.getActor1()); })
        .method("setActor1",
                [](ZrbJoint& v, Args a) {
                    v.setActor1(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getActor2", [](ZrbJoint& v, Args) { return out(v.getActor2()); })
        .method("setActor2",
                [](ZrbJoint& v, Args a) {
                    v.setActor2(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getCollide", [](ZrbJoint& v, Args) { return out(v.getCollide()); })
        .method("setCollide",
                [](ZrbJoint& v, Args a) {
                    v.setCollide(byname::arg(a, 0).toBool());
                    return Dynamic();
                })
        .method("allocateNew",
                [](ZrbJoint& v, Args) {
                    v.allocateNew();
                    return Dynamic();
                })
        .staticProperty("ZRB_JOINT", [] { return ref(&ZrbJoint::recordType()); })
        .staticProperty(
            "id", [] { return ref(ZrbJoint::recordType().getFields()[fieldIndex(ZrbJoint::layout, "id")].get()); })
        .staticProperty(
            "name", [] { return ref(ZrbJoint::recordType().getFields()[fieldIndex(ZrbJoint::layout, "name")].get()); })
        .staticProperty(
            "actor1",
            [] { return ref(ZrbJoint::recordType().getFields()[fieldIndex(ZrbJoint::layout, "actor1")].get()); })
        .staticProperty(
            "actor2",
            [] { return ref(ZrbJoint::recordType().getFields()[fieldIndex(ZrbJoint::layout, "actor2")].get()); })
        .staticProperty(
            "collide",
            [] { return ref(ZrbJoint::recordType().getFields()[fieldIndex(ZrbJoint::layout, "collide")].get()); })
        .staticMethod("initializeType",
                      [](Args) {
                          ZrbJoint::recordType();
                          return Dynamic();
                      })
        .staticMethod("new_ZrbJoint_list", [](Args a) {
            auto* io = byname::arg(a, 0).as<ZrbIO>();
            return io ? Dynamic::owned(std::shared_ptr<ZrbList>(ZrbJoint::new_ZrbJoint_list(io))) : Dynamic();
        });
    rt::ClassBuilder<ZrbRegion>("com.kestrum.io.zrb.scene.physics.ZrbRegion")
        .extends<ZrbObject>()
        .method("getColor", [](ZrbRegion& v, Args) { return out(v.getColor()); })
        .method("setColor",
                [](ZrbRegion& v, Args a) {
                    v.setColor(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getId", [](ZrbRegion& v, Args) { return out(v.getId()); })
        .method("setId",
                [](ZrbRegion& v, Args a) {
                    v.setId(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getName", [](ZrbRegion& v, Args) { return out(v.getName()); })
        .method("setName",
                [](ZrbRegion& v, Args a) {
                    v.setName(byname::text(a, 0));
                    return Dynamic();
                })
        .method("getShape", [](ZrbRegion& v, Args) { return out(v.getShape()); })
        .method("setShape",
                [](ZrbRegion& v, Args a) {
                    v.setShape(byname::arg(a, 0));
                    return Dynamic();
                })
        .method("getX", [](ZrbRegion& v, Args) { return out(v.getX()); })
        .method("setX",
                [](ZrbRegion& v, Args a) {
                    v.setX(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getY", [](ZrbRegion& v, Args) { return out(v.getY()); })
        .method("setY",
                [](ZrbRegion& v, Args a) {
                    v.setY(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("allocateNew",
                [](ZrbRegion& v, Args) {
                    v.allocateNew();
                    return Dynamic();
                })
        .staticProperty("ZRB_REGION", [] { return ref(&ZrbRegion::recordType()); })
        .staticProperty(
            "color",
            [] { return ref(ZrbRegion::recordType().getFields()[fieldIndex(ZrbRegion::layout, "color")].get()); })
        .staticProperty(
            "id", [] { return ref(ZrbRegion::recordType().getFields()[fieldIndex(ZrbRegion::layout, "id")].get()); })
        .staticProperty(
            "name",
            [] { return ref(ZrbRegion::recordType().getFields()[fieldIndex(ZrbRegion::layout, "name")].get()); })
        .staticProperty(
            "shape",
            [] { return ref(ZrbRegion::recordType().getFields()[fieldIndex(ZrbRegion::layout, "shape")].get()); })
        .staticProperty(
            "x", [] { return ref(ZrbRegion::recordType().getFields()[fieldIndex(ZrbRegion::layout, "x")].get()); })
        .staticProperty(
            "y", [] { return ref(ZrbRegion::recordType().getFields()[fieldIndex(ZrbRegion::layout, "y")].get()); })
        .staticMethod("initializeType",
                      [](Args) {
                          ZrbRegion::recordType();
                          return Dynamic();
                      })
        .staticMethod("new_ZrbRegion_list", [](Args a) {
            auto* io = byname::arg(a, 0).as<ZrbIO>();
            return io ? Dynamic::owned(std::shared_ptr<ZrbList>(ZrbRegion::new_ZrbRegion_list(io))) : Dynamic();
        });
    rt::ClassBuilder<ZrbSlidingJoint>("com.kestrum.io.zrb.scene.physics.ZrbSlidingJoint")
        .extends<ZrbJoint>()
        .method("getLimit", [](ZrbSlidingJoint& v, Args) { return out(v.getLimit()); })
        .method("setLimit",
                [](ZrbSlidingJoint& v, Args a) {
                    v.setLimit(byname::arg(a, 0).toBool());
                    return Dynamic();
                })
        .method("getMotor", [](ZrbSlidingJoint& v, Args) { return out(v.getMotor()); })
        .method("setMotor",
                [](ZrbSlidingJoint& v, Args a) {
                    v.setMotor(byname::arg(a, 0).toBool());
                    return Dynamic();
                })
        .method("getLower", [](ZrbSlidingJoint& v, Args) { return out(v.getLower()); })
        .method("setLower",
                [](ZrbSlidingJoint& v, Args a) {
                    v.setLower(byname::number(a, 0));
                    return Dynamic();
                })
        .method("getUpper", [](ZrbSlidingJoint& v, Args) { return out(v.getUpper()); })
        .method("setUpper",
                [](ZrbSlidingJoint& v, Args a) {
                    v.setUpper(byname::number(a, 0));
                    return Dynamic();
                })
        .method("getForce", [](ZrbSlidingJoint& v, Args) { return out(v.getForce()); })
        .method("setForce",
                [](ZrbSlidingJoint& v, Args a) {
                    v.setForce(byname::number(a, 0));
                    return Dynamic();
                })
        .method("getSpeed", [](ZrbSlidingJoint& v, Args) { return out(v.getSpeed()); })
        .method("setSpeed",
                [](ZrbSlidingJoint& v, Args a) {
                    v.setSpeed(byname::number(a, 0));
                    return Dynamic();
                })
        .method("getX", [](ZrbSlidingJoint& v, Args) { return out(v.getX()); })
        .method("setX",
                [](ZrbSlidingJoint& v, Args a) {
                    v.setX(byname::number(a, 0));
                    return Dynamic();
                })
        .method("getY", [](ZrbSlidingJoint& v, Args) { return out(v.getY()); })
        .method("setY",
                [](ZrbSlidingJoint& v, Args a) {
                    v.setY(byname::number(a, 0));
                    return Dynamic();
                })
        .method("allocateNew",
                [](ZrbSlidingJoint& v, Args) {
                    v.allocateNew();
                    return Dynamic();
                })
        .staticProperty("ZRB_SLIDING_JOINT", [] { return ref(&ZrbSlidingJoint::recordType()); })
        .staticProperty(
            "limit",
            [] {
                return ref(
                    ZrbSlidingJoint::recordType().getFields()[fieldIndex(ZrbSlidingJoint::layout, "limit")].get());
            })
        .staticProperty(
            "motor",
            [] {
                return ref(
                    ZrbSlidingJoint::recordType().getFields()[fieldIndex(ZrbSlidingJoint::layout, "motor")].get());
            })
        .staticProperty(
            "lower",
            [] {
                return ref(
                    ZrbSlidingJoint::recordType().getFields()[fieldIndex(ZrbSlidingJoint::layout, "lower")].get());
            })
        .staticProperty(
            "upper",
            [] {
                return ref(
                    ZrbSlidingJoint::recordType().getFields()[fieldIndex(ZrbSlidingJoint::layout, "upper")].get());
            })
        .staticProperty(
            "force",
            [] {
                return ref(
                    ZrbSlidingJoint::recordType().getFields()[fieldIndex(ZrbSlidingJoint::layout, "force")].get());
            })
        .staticProperty(
            "speed",
            [] {
                return ref(
                    ZrbSlidingJoint::recordType().getFields()[fieldIndex(ZrbSlidingJoint::layout, "speed")].get());
            })
        .staticProperty(
            "x",
            [] {
                return ref(ZrbSlidingJoint::recordType().getFields()[fieldIndex(ZrbSlidingJoint::layout, "x")].get());
            })
        .staticProperty(
            "y",
            [] {
                return ref(ZrbSlidingJoint::recordType().getFields()[fieldIndex(ZrbSlidingJoint::layout, "y")].get());
            })
        .staticMethod("initializeType",
                      [](Args) {
                          ZrbSlidingJoint::recordType();
                          return Dynamic();
                      })
        .staticMethod("new_ZrbSlidingJoint_list", [](Args a) {
            auto* io = byname::arg(a, 0).as<ZrbIO>();
            return io ? Dynamic::owned(std::shared_ptr<ZrbList>(ZrbSlidingJoint::new_ZrbSlidingJoint_list(io)))
                      : Dynamic();
        });
    rt::ClassBuilder<ZrbStickJoint>("com.kestrum.io.zrb.scene.physics.ZrbStickJoint")
        .extends<ZrbJoint>()
        .method("getDamping", [](ZrbStickJoint& v, Args) { return out(v.getDamping()); })
        .method("setDamping",
                [](ZrbStickJoint& v, Args a) {
                    v.setDamping(byname::number(a, 0));
                    return Dynamic();
                })
        .method("getFrequency", [](ZrbStickJoint& v, Args) { return out(v.getFrequency()); })
        .method("setFrequency",
                [](ZrbStickJoint& v, Args a) {
                    v.setFrequency(byname::number(a, 0));
                    return Dynamic();
                })
        .method("allocateNew",
                [](ZrbStickJoint& v, Args) {
                    v.allocateNew();
                    return Dynamic();
                })
        .staticProperty("ZRB_STICK_JOINT", [] { return ref(&ZrbStickJoint::recordType()); })
        .staticProperty(
            "damping",
            [] {
                return ref(ZrbStickJoint::recordType().getFields()[fieldIndex(ZrbStickJoint::layout, "damping")].get());
            })
        .staticProperty(
            "frequency",
            [] {
                return ref(
                    ZrbStickJoint::recordType().getFields()[fieldIndex(ZrbStickJoint::layout, "frequency")].get());
            })
        .staticMethod("initializeType",
                      [](Args) {
                          ZrbStickJoint::recordType();
                          return Dynamic();
                      })
        .staticMethod("new_ZrbStickJoint_list", [](Args a) {
            auto* io = byname::arg(a, 0).as<ZrbIO>();
            return io ? Dynamic::owned(std::shared_ptr<ZrbList>(ZrbStickJoint::new_ZrbStickJoint_list(io))) : Dynamic();
        });
    rt::ClassBuilder<ZrbTerrainRegion>("com.kestrum.io.zrb.scene.physics.ZrbTerrainRegion")
        .extends<ZrbRegion>()
        .method("getGroupID", [](ZrbTerrainRegion& v, Args) { return out(v.getGroupID()); })
        .method("setGroupID",
                [](ZrbTerrainRegion& v, Args a) {
                    v.setGroupID(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("allocateNew",
                [](ZrbTerrainRegion& v, Args) {
                    v.allocateNew();
                    return Dynamic();
                })
        .staticProperty("ZRB_TERRAIN_REGION", [] { return ref(&ZrbTerrainRegion::recordType()); })
        .staticProperty(
            "groupID",
            [] {
                return ref(
                    ZrbTerrainRegion::recordType().getFields()[fieldIndex(ZrbTerrainRegion::layout, "groupID")].get());
            })
        .staticMethod("initializeType",
                      [](Args) {
                          ZrbTerrainRegion::recordType();
                          return Dynamic();
                      })
        .staticMethod("new_ZrbTerrainRegion_list", [](Args a) {
            auto* io = byname::arg(a, 0).as<ZrbIO>();
            return io ? Dynamic::owned(std::shared_ptr<ZrbList>(ZrbTerrainRegion::new_ZrbTerrainRegion_list(io)))
                      : Dynamic();
        });
    rt::ClassBuilder<ZrbPoint>("com.kestrum.io.zrb.shape.ZrbPoint")
        .extends<ZrbObject>()
        .method("getX", [](ZrbPoint& v, Args) { return out(v.getX()); })
        .method("setX",
                [](ZrbPoint& v, Args a) {
                    v.setX(byname::number(a, 0));
                    return Dynamic();
                })
        .method("getY", [](ZrbPoint& v, Args) { return out(v.getY()); })
        .method("setY",
                [](ZrbPoint& v, Args a) {
                    v.setY(byname::number(a, 0));
                    return Dynamic();
                })
        .method("allocateNew",
                [](ZrbPoint& v, Args) {
                    v.allocateNew();
                    return Dynamic();
                })
        .staticProperty("ZRB_POINT", [] { return ref(&ZrbPoint::recordType()); })
        .staticProperty("x",
                        [] { return ref(ZrbPoint::recordType().getFields()[fieldIndex(ZrbPoint::layout, "x")].get()); })
        .staticProperty("y",
                        [] { return ref(ZrbPoint::recordType().getFields()[fieldIndex(ZrbPoint::layout, "y")].get()); })
        .staticMethod("initializeType",
                      [](Args) {
                          ZrbPoint::recordType();
                          return Dynamic();
                      })
        .staticMethod("new_ZrbPoint_list", [](Args a) {
            auto* io = byname::arg(a, 0).as<ZrbIO>();
            return io ? Dynamic::owned(std::shared_ptr<ZrbList>(ZrbPoint::new_ZrbPoint_list(io))) : Dynamic();
        });
    rt::ClassBuilder<ZrbShape>("com.kestrum.io.zrb.shape.ZrbShape")
        .extends<ZrbObject>()
        .method("allocateNew",
                [](ZrbShape& v, Args) {
                    v.allocateNew();
                    return Dynamic();
                })
        .staticProperty("ZRB_SHAPE", [] { return ref(&ZrbShape::recordType()); })
        .staticMethod("initializeType",
                      [](Args) {
                          ZrbShape::recordType();
                          return Dynamic();
                      })
        .staticMethod("new_ZrbShape_list", [](Args a) {
            auto* io = byname::arg(a, 0).as<ZrbIO>();
            return io ? Dynamic::owned(std::shared_ptr<ZrbList>(ZrbShape::new_ZrbShape_list(io))) : Dynamic();
        });
    rt::ClassBuilder<ZrbAttribute>("com.kestrum.io.zrb.snippet.ZrbAttribute")
        .extends<ZrbObject>()
        .method("getId", [](ZrbAttribute& v, Args) { return out(v.getId()); })
        .method("setId",
                [](ZrbAttribute& v, Args a) {
                    v.setId(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getType", [](ZrbAttribute& v, Args) { return out(v.getType()); })
        .method("setType",
                [](ZrbAttribute& v, Args a) {
                    v.setType(byname::text(a, 0));
                    return Dynamic();
                })
        .method("getValue", [](ZrbAttribute& v, Args) { return out(v.getValue()); })
        .method("setValue",
                [](ZrbAttribute& v, Args a) {
                    v.setValue(byname::arg(a, 0));
                    return Dynamic();
                })
        .method("allocateNew",
                [](ZrbAttribute& v, Args) {
                    v.allocateNew();
                    return Dynamic();
                })
        .staticProperty("ZRB_ATTRIBUTE", [] { return ref(&ZrbAttribute::recordType()); })
        .staticProperty(
            "id",
            [] { return ref(ZrbAttribute::recordType().getFields()[fieldIndex(ZrbAttribute::layout, "id")].get()); })
        .staticProperty(
            "type",
            [] { return ref(ZrbAttribute::recordType().getFields()[fieldIndex(ZrbAttribute::layout, "type")].get()); })
        .staticProperty(
            "value",
            [] { return ref(ZrbAttribute::recordType().getFields()[fieldIndex(ZrbAttribute::layout, "value")].get()); })
        .staticMethod("initializeType",
                      [](Args) {
                          ZrbAttribute::recordType();
                          return Dynamic();
                      })
        .staticMethod("new_ZrbAttribute_list", [](Args a) {
            auto* io = byname::arg(a, 0).as<ZrbIO>();
            return io ? Dynamic::owned(std::shared_ptr<ZrbList>(ZrbAttribute::new_ZrbAttribute_list(io))) : Dynamic();
        });
    rt::ClassBuilder<ZrbAttributeDef>("com.kestrum.io.zrb.snippet.ZrbAttributeDef")
        .extends<ZrbObject>()
        .method("getType", [](ZrbAttributeDef& v, Args) { return out(v.getType()); })
        .method("setType",
                [](ZrbAttributeDef& v, Args a) {
                    v.setType(byname::text(a, 0));
                    return Dynamic();
                })
        .method("getDefaultValue", [](ZrbAttributeDef& v, Args) { return out(v.getDefaultValue()); })
        .method("setDefaultValue",
                [](ZrbAttributeDef& v, Args a) {
                    v.setDefaultValue(byname::arg(a, 0));
                    return Dynamic();
                })
        .method("getDescription", [](ZrbAttributeDef& v, Args) { return out(v.getDescription()); })
        .method("setDescription",
                [](ZrbAttributeDef& v, Args a) {
                    v.setDescription(byname::text(a, 0));
                    return Dynamic();
                })
        .method("getDropdown", [](ZrbAttributeDef& v, Args) { return out(v.getDropdown()); })
        .method("setDropdown",
                [](ZrbAttributeDef& v, Args a) {
                    v.setDropdown(byname::text(a, 0));
                    return Dynamic();
                })
        .method("getFullname", [](ZrbAttributeDef& v, Args) { return out(v.getFullname()); })
        .method("setFullname",
                [](ZrbAttributeDef& v, Args a) {
                    v.setFullname(byname::text(a, 0));
                    return Dynamic();
                })
        .method("getHidden", [](ZrbAttributeDef& v, Args) { return out(v.getHidden()); })
        .method("setHidden",
                [](ZrbAttributeDef& v, Args a) {
                    v.setHidden(byname::arg(a, 0).toBool());
                    return Dynamic();
                })
        .method("getId", [](ZrbAttributeDef& v, Args) { return out(v.getId()); })
        .method("setId",
                [](ZrbAttributeDef& v, Args a) {
                    v.setId(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getName", [](ZrbAttributeDef& v, Args) { return out(v.getName()); })
        .method("setName",
                [](ZrbAttributeDef& v, Args a) {
                    v.setName(byname::text(a, 0));
                    return Dynamic();
                })
        .method("getOrder", [](ZrbAttributeDef& v, Args) { return out(v.getOrder()); })
        .method("setOrder",
                [](ZrbAttributeDef& v, Args a) {
                    v.setOrder(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("allocateNew",
                [](ZrbAttributeDef& v, Args) {
                    v.allocateNew();
                    return Dynamic();
                })
        .staticProperty("ZRB_ATTRIBUTE_DEF", [] { return ref(&ZrbAttributeDef::recordType()); })
        .staticProperty(
            "type",
            [] {
                return ref(
                    ZrbAttributeDef::recordType().getFields()[fieldIndex(ZrbAttributeDef::layout, "type")].get());
            })
        .staticProperty("defaultValue",
                        [] {
                            return ref(ZrbAttributeDef::recordType()
                                           .getFields()[fieldIndex(ZrbAttributeDef::layout, "defaultValue")]
                                           .get());
                        })
        .staticProperty("description",
                        [] {
                            return ref(ZrbAttributeDef::recordType()
                                           .getFields()[fieldIndex(ZrbAttributeDef::layout, "description")]
                                           .get());
                        })
        .staticProperty(
            "dropdown",
            [] {
                return ref(
                    ZrbAttributeDef::recordType().getFields()[fieldIndex(ZrbAttributeDef::layout, "dropdown")].get());
            })
        .staticProperty(
            "fullname",
            [] {
                return ref(
                    ZrbAttributeDef::recordType().getFields()[fieldIndex(ZrbAttributeDef::layout, "fullname")].get());
            })
        .staticProperty(
            "hidden",
            [] {
                return ref(
                    ZrbAttributeDef::recordType().getFields()[fieldIndex(ZrbAttributeDef::layout, "hidden")].get());
            })
        .staticProperty(
            "id",
            [] {
                return ref(ZrbAttributeDef::recordType().getFields()[fieldIndex(ZrbAttributeDef::layout, "id")].get());
            })
        .staticProperty(
            "name",
            [] {
                return ref(
                    ZrbAttributeDef::recordType().getFields()[fieldIndex(ZrbAttributeDef::layout, "name")].get());
            })
        .staticProperty(
            "order",
            [] {
                return ref(
                    ZrbAttributeDef::recordType().getFields()[fieldIndex(ZrbAttributeDef::layout, "order")].get());
            })
        .staticMethod("initializeType",
                      [](Args) {
                          ZrbAttributeDef::recordType();
                          return Dynamic();
                      })
        .staticMethod("new_ZrbAttributeDef_list", [](Args a) {
            auto* io = byname::arg(a, 0).as<ZrbIO>();
            return io ? Dynamic::owned(std::shared_ptr<ZrbList>(ZrbAttributeDef::new_ZrbAttributeDef_list(io)))
                      : Dynamic();
        });
    rt::ClassBuilder<ZrbBlock>("com.kestrum.io.zrb.snippet.ZrbBlock")
        .extends<ZrbObject>()
        .method("getType", [](ZrbBlock& v, Args) { return out(v.getType()); })
        .method("setType",
                [](ZrbBlock& v, Args a) {
                    v.setType(byname::text(a, 0));
                    return Dynamic();
                })
        .method("getId", [](ZrbBlock& v, Args) { return out(v.getId()); })
        .method("setId",
                [](ZrbBlock& v, Args a) {
                    v.setId(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getBlockID", [](ZrbBlock& v, Args) { return out(v.getBlockID()); })
        .method("setBlockID",
                [](ZrbBlock& v, Args a) {
                    v.setBlockID(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("allocateNew",
                [](ZrbBlock& v, Args) {
                    v.allocateNew();
                    return Dynamic();
                })
        .staticProperty("ZRB_BLOCK", [] { return ref(&ZrbBlock::recordType()); })
        .staticProperty(
            "type", [] { return ref(ZrbBlock::recordType().getFields()[fieldIndex(ZrbBlock::layout, "type")].get()); })
        .staticProperty(
            "id", [] { return ref(ZrbBlock::recordType().getFields()[fieldIndex(ZrbBlock::layout, "id")].get()); })
        .staticProperty(
            "blockID",
            [] { return ref(ZrbBlock::recordType().getFields()[fieldIndex(ZrbBlock::layout, "blockID")].get()); })
        .staticMethod("initializeType",
                      [](Args) {
                          ZrbBlock::recordType();
                          return Dynamic();
                      })
        .staticMethod("new_ZrbBlock_list", [](Args a) {
            auto* io = byname::arg(a, 0).as<ZrbIO>();
            return io ? Dynamic::owned(std::shared_ptr<ZrbList>(ZrbBlock::new_ZrbBlock_list(io))) : Dynamic();
        });
    rt::ClassBuilder<ZrbEvent>("com.kestrum.io.zrb.snippet.ZrbEvent")
        .extends<ZrbObject>()
        .method("getDisplayName", [](ZrbEvent& v, Args) { return out(v.getDisplayName()); })
        .method("setDisplayName",
                [](ZrbEvent& v, Args a) {
                    v.setDisplayName(byname::text(a, 0));
                    return Dynamic();
                })
        .method("getEnabled", [](ZrbEvent& v, Args) { return out(v.getEnabled()); })
        .method("setEnabled",
                [](ZrbEvent& v, Args a) {
                    v.setEnabled(byname::arg(a, 0).toBool());
                    return Dynamic();
                })
        .method("getId", [](ZrbEvent& v, Args) { return out(v.getId()); })
        .method("setId",
                [](ZrbEvent& v, Args a) {
                    v.setId(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getName", [](ZrbEvent& v, Args) { return out(v.getName()); })
        .method("setName",
                [](ZrbEvent& v, Args a) {
                    v.setName(byname::text(a, 0));
                    return Dynamic();
                })
        .method("getOrder", [](ZrbEvent& v, Args) { return out(v.getOrder()); })
        .method("setOrder",
                [](ZrbEvent& v, Args a) {
                    v.setOrder(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getRepeats", [](ZrbEvent& v, Args) { return out(v.getRepeats()); })
        .method("setRepeats",
                [](ZrbEvent& v, Args a) {
                    v.setRepeats(byname::arg(a, 0).toBool());
                    return Dynamic();
                })
        .method("allocateNew",
                [](ZrbEvent& v, Args) {
                    v.allocateNew();
                    return Dynamic();
                })
        .staticProperty("ZRB_EVENT", [] { return ref(&ZrbEvent::recordType()); })
        .staticProperty(
            "displayName",
            [] { return ref(ZrbEvent::recordType().getFields()[fieldIndex(ZrbEvent::layout, "displayName")].get()); })
        .staticProperty(
            "enabled",
            [] { return ref(ZrbEvent::recordType().getFields()[fieldIndex(ZrbEvent::layout, "enabled")].get()); })
        .staticProperty(
            "id", [] { return ref(ZrbEvent::recordType().getFields()[fieldIndex(ZrbEvent::layout, "id")].get()); })
        .staticProperty(
            "name", [] { return ref(ZrbEvent::recordType().getFields()[fieldIndex(ZrbEvent::layout, "name")].get()); })
        .staticProperty(
            "order",
            [] { return ref(ZrbEvent::recordType().getFields()[fieldIndex(ZrbEvent::layout, "order")].get()); })
        .staticProperty(
            "repeats",
            [] { return ref(ZrbEvent::recordType().getFields()[fieldIndex(ZrbEvent::layout, "repeats")].get()); })
        .staticMethod("initializeType",
                      [](Args) {
                          ZrbEvent::recordType();
                          return Dynamic();
                      })
        .staticMethod("new_ZrbEvent_list", [](Args a) {
            auto* io = byname::arg(a, 0).as<ZrbIO>();
            return io ? Dynamic::owned(std::shared_ptr<ZrbList>(ZrbEvent::new_ZrbEvent_list(io))) : Dynamic();
        });
    rt::ClassBuilder<ZrbMapElement>("com.kestrum.io.zrb.snippet.ZrbMapElement")
        .extends<ZrbObject>()
        .method("getKey", [](ZrbMapElement& v, Args) { return out(v.getKey()); })
        .method("setKey",
                [](ZrbMapElement& v, Args a) {
                    v.setKey(byname::text(a, 0));
                    return Dynamic();
                })
        .method("getValue", [](ZrbMapElement& v, Args) { return out(v.getValue()); })
        .method("setValue",
                [](ZrbMapElement& v, Args a) {
                    v.setValue(byname::arg(a, 0));
                    return Dynamic();
                })
        .method("allocateNew",
                [](ZrbMapElement& v, Args) {
                    v.allocateNew();
                    return Dynamic();
                })
        .staticProperty("ZRB_MAP_ELEMENT", [] { return ref(&ZrbMapElement::recordType()); })
        .staticProperty(
            "key",
            [] { return ref(ZrbMapElement::recordType().getFields()[fieldIndex(ZrbMapElement::layout, "key")].get()); })
        .staticProperty(
            "value",
            [] {
                return ref(ZrbMapElement::recordType().getFields()[fieldIndex(ZrbMapElement::layout, "value")].get());
            })
        .staticMethod("initializeType",
                      [](Args) {
                          ZrbMapElement::recordType();
                          return Dynamic();
                      })
        .staticMethod("new_ZrbMapElement_list", [](Args a) {
            auto* io = byname::arg(a, 0).as<ZrbIO>();
            return io ? Dynamic::owned(std::shared_ptr<ZrbList>(ZrbMapElement::new_ZrbMapElement_list(io))) : Dynamic();
        });
    rt::ClassBuilder<ZrbSnippet>("com.kestrum.io.zrb.snippet.ZrbSnippet")
        .extends<ZrbObject>()
        .method("getEnabled", [](ZrbSnippet& v, Args) { return out(v.getEnabled()); })
        .method("setEnabled",
                [](ZrbSnippet& v, Args a) {
                    v.setEnabled(byname::arg(a, 0).toBool());
                    return Dynamic();
                })
        .method("getId", [](ZrbSnippet& v, Args) { return out(v.getId()); })
        .method("setId",
                [](ZrbSnippet& v, Args a) {
                    v.setId(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getProperties", [](ZrbSnippet& v, Args) { return out(v.getProperties()); })
        .method("createProperties",
                [](ZrbSnippet& v, Args a) { return out(v.createProperties(byname::integer(a, 0))); })
        .method("allocateNew",
                [](ZrbSnippet& v, Args) {
                    v.allocateNew();
                    return Dynamic();
                })
        .staticProperty("ZRB_SNIPPET", [] { return ref(&ZrbSnippet::recordType()); })
        .staticProperty(
            "enabled",
            [] { return ref(ZrbSnippet::recordType().getFields()[fieldIndex(ZrbSnippet::layout, "enabled")].get()); })
        .staticProperty(
            "id", [] { return ref(ZrbSnippet::recordType().getFields()[fieldIndex(ZrbSnippet::layout, "id")].get()); })
        .staticProperty(
            "properties",
            [] {
                return ref(ZrbSnippet::recordType().getFields()[fieldIndex(ZrbSnippet::layout, "properties")].get());
            })
        .staticMethod("initializeType",
                      [](Args) {
                          ZrbSnippet::recordType();
                          return Dynamic();
                      })
        .staticMethod("new_ZrbSnippet_list", [](Args a) {
            auto* io = byname::arg(a, 0).as<ZrbIO>();
            return io ? Dynamic::owned(std::shared_ptr<ZrbList>(ZrbSnippet::new_ZrbSnippet_list(io))) : Dynamic();
        });
    rt::ClassBuilder<ZrbSnippetDef>("com.kestrum.io.zrb.snippet.ZrbSnippetDef")
        .extends<ZrbObject>()
        .method("getAttachedEvent", [](ZrbSnippetDef& v, Args) { return out(v.getAttachedEvent()); })
        .method("setAttachedEvent",
                [](ZrbSnippetDef& v, Args a) {
                    v.setAttachedEvent(byname::arg(a, 0).toBool());
                    return Dynamic();
                })
        .method("getActorID", [](ZrbSnippetDef& v, Args) { return out(v.getActorID()); })
        .method("setActorID",
                [](ZrbSnippetDef& v, Args a) {
                    v.setActorID(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getClassname", [](ZrbSnippetDef& v, Args) { return out(v.getClassname()); })
        .method("setClassname",
                [](ZrbSnippetDef& v, Args a) {
                    v.setClassname(byname::text(a, 0));
                    return Dynamic();
                })
        .method("getDescription", [](ZrbSnippetDef& v, Args) { return out(v.getDescription()); })
        .method("setDescription",
                [](ZrbSnippetDef& v, Args a) {
                    v.setDescription(byname::text(a, 0));
                    return Dynamic();
                })
        .method("getDesign", [](ZrbSnippetDef& v, Args) { return out(v.getDesign()); })
        .method("setDesign",
                [](ZrbSnippetDef& v, Args a) {
                    v.setDesign(byname::arg(a, 0).toBool());
                    return Dynamic();
                })
        .method("getDrawOrder", [](ZrbSnippetDef& v, Args) { return out(v.getDrawOrder()); })
        .method("setDrawOrder",
                [](ZrbSnippetDef& v, Args a) {
                    v.setDrawOrder(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getId", [](ZrbSnippetDef& v, Args) { return out(v.getId()); })
        .method("setId",
                [](ZrbSnippetDef& v, Args a) {
                    v.setId(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getName", [](ZrbSnippetDef& v, Args) { return out(v.getName()); })
        .method("setName",
                [](ZrbSnippetDef& v, Args a) {
                    v.setName(byname::text(a, 0));
                    return Dynamic();
                })
        .method("getPackageName", [](ZrbSnippetDef& v, Args) { return out(v.getPackageName()); })
        .method("setPackageName",
                [](ZrbSnippetDef& v, Args a) {
                    v.setPackageName(byname::text(a, 0));
                    return Dynamic();
                })
        .method("getSceneID", [](ZrbSnippetDef& v, Args) { return out(v.getSceneID()); })
        .method("setSceneID",
                [](ZrbSnippetDef& v, Args a) {
                    v.setSceneID(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getType", [](ZrbSnippetDef& v, Args) { return out(v.getType()); })
        .method("setType",
                [](ZrbSnippetDef& v, Args a) {
                    v.setType(byname::text(a, 0));
                    return Dynamic();
                })
        .method("getAttributes", [](ZrbSnippetDef& v, Args) { return out(v.getAttributes()); })
        .method("createAttributes",
                [](ZrbSnippetDef& v, Args a) { return out(v.createAttributes(byname::integer(a, 0))); })
        .method("getBlocks", [](ZrbSnippetDef& v, Args) { return out(v.getBlocks()); })
        .method("createBlocks", [](ZrbSnippetDef& v, Args a) { return out(v.createBlocks(byname::integer(a, 0))); })
        .method("getEvents", [](ZrbSnippetDef& v, Args) { return out(v.getEvents()); })
        .method("createEvents", [](ZrbSnippetDef& v, Args a) { return out(v.createEvents(byname::integer(a, 0))); })
        .method("allocateNew",
                [](ZrbSnippetDef& v, Args) {
                    v.allocateNew();
                    return Dynamic();
                })
        .staticProperty("ZRB_SNIPPET_DEF", [] { return ref(&ZrbSnippetDef::recordType()); })
        .staticProperty(
            "attachedEvent",
            [] {
                return ref(
                    ZrbSnippetDef::recordType().getFields()[fieldIndex(ZrbSnippetDef::layout, "attachedEvent")].get());
            })
        .staticProperty(
            "actorID",
            [] {
                return ref(ZrbSnippetDef::recordType().getFields()[fieldIndex(ZrbSnippetDef::layout, "actorID")].get());
            })
        .staticProperty(
            "classname",
            [] {
                return ref(
                    ZrbSnippetDef::recordType().getFields()[fieldIndex(ZrbSnippetDef::layout, "classname")].get());
            })
        .staticProperty(
            "description",
            [] {
                return ref(
                    ZrbSnippetDef::recordType().getFields()[fieldIndex(ZrbSnippetDef::layout, "description")].get());
            })
        .staticProperty(
            "design",
            [] {
                return ref(ZrbSnippetDef::recordType().getFields()[fieldIndex(ZrbSnippetDef::layout, "design")].get());
            })
        .staticProperty(
            "drawOrder",
            [] {
                return ref(
                    ZrbSnippetDef::recordType().getFields()[fieldIndex(ZrbSnippetDef::layout, "drawOrder")].get());
            })
        .staticProperty(
            "id",
            [] { return ref(ZrbSnippetDef::recordType().getFields()[fieldIndex(ZrbSnippetDef::layout, "id")].get()); })
        .staticProperty(
            "name",
            [] {
                return ref(ZrbSnippetDef::recordType().getFields()[fieldIndex(ZrbSnippetDef::layout, "name")].get());
            })
        .staticProperty(
            "packageName",
            [] {
                return ref(
                    ZrbSnippetDef::recordType().getFields()[fieldIndex(ZrbSnippetDef::layout, "packageName")].get());
            })
        .staticProperty(
            "sceneID",
            [] {
                return ref(ZrbSnippetDef::recordType().getFields()[fieldIndex(ZrbSnippetDef::layout, "sceneID")].get());
            })
        .staticProperty(
            "type",
            [] {
                return ref(ZrbSnippetDef::recordType().getFields()[fieldIndex(ZrbSnippetDef::layout, "type")].get());
            })
        .staticProperty(
            "attributes",
            [] {
                return ref(
                    ZrbSnippetDef::recordType().getFields()[fieldIndex(ZrbSnippetDef::layout, "attributes")].get());
            })
        .staticProperty(
            "blocks",
            [] {
                return ref(ZrbSnippetDef::recordType().getFields()[fieldIndex(ZrbSnippetDef::layout, "blocks")].get());
            })
        .staticProperty(
            "events",
            [] {
                return ref(ZrbSnippetDef::recordType().getFields()[fieldIndex(ZrbSnippetDef::layout, "events")].get());
            })
        .staticMethod("initializeType",
                      [](Args) {
                          ZrbSnippetDef::recordType();
                          return Dynamic();
                      })
        .staticMethod("new_ZrbSnippetDef_list", [](Args a) {
            auto* io = byname::arg(a, 0).as<ZrbIO>();
            return io ? Dynamic::owned(std::shared_ptr<ZrbList>(ZrbSnippetDef::new_ZrbSnippetDef_list(io))) : Dynamic();
        });
    rt::ClassBuilder<ZrbFieldInfo>("zrb.core.header.ZrbFieldInfo")
        .extends<ZrbObject>()
        .method("getName", [](ZrbFieldInfo& v, Args) { return out(v.getName()); })
        .method("setName",
                [](ZrbFieldInfo& v, Args a) {
                    v.setName(byname::text(a, 0));
                    return Dynamic();
                })
        .method("getType", [](ZrbFieldInfo& v, Args) { return out(v.getType()); })
        .method("setType",
                [](ZrbFieldInfo& v, Args a) {
                    v.setType(byname::text(a, 0));
                    return Dynamic();
                })
        .method("getFieldAddress", [](ZrbFieldInfo& v, Args) { return out(v.getFieldAddress()); })
        .method("setFieldAddress",
                [](ZrbFieldInfo& v, Args a) {
                    v.setFieldAddress(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("allocateNew",
                [](ZrbFieldInfo& v, Args) {
                    v.allocateNew();
                    return Dynamic();
                })
        .staticProperty("ZRB_FIELD_INFO", [] { return ref(&ZrbFieldInfo::recordType()); })
        .staticProperty(
            "name",
            [] { return ref(ZrbFieldInfo::recordType().getFields()[fieldIndex(ZrbFieldInfo::layout, "name")].get()); })
        .staticProperty(
            "type",
            [] { return ref(ZrbFieldInfo::recordType().getFields()[fieldIndex(ZrbFieldInfo::layout, "type")].get()); })
        .staticProperty(
            "fieldAddress",
            [] {
                return ref(
                    ZrbFieldInfo::recordType().getFields()[fieldIndex(ZrbFieldInfo::layout, "fieldAddress")].get());
            })
        .staticMethod("initializeType",
                      [](Args) {
                          ZrbFieldInfo::recordType();
                          return Dynamic();
                      })
        .staticMethod("new_ZrbFieldInfo_list", [](Args a) {
            auto* io = byname::arg(a, 0).as<ZrbIO>();
            return io ? Dynamic::owned(std::shared_ptr<ZrbList>(ZrbFieldInfo::new_ZrbFieldInfo_list(io))) : Dynamic();
        });
    rt::ClassBuilder<ZrbHeader>("zrb.core.header.ZrbHeader")
        .extends<ZrbObject>()
        .method("getVersion", [](ZrbHeader& v, Args) { return out(v.getVersion()); })
        .method("setVersion",
                [](ZrbHeader& v, Args a) {
                    v.setVersion(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getTypeTableHash", [](ZrbHeader& v, Args) { return out(v.getTypeTableHash()); })
        .method("setTypeTableHash",
                [](ZrbHeader& v, Args a) {
                    v.setTypeTableHash(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getTypeTablePointer", [](ZrbHeader& v, Args) { return out(v.getTypeTablePointer()); })
        .method("setTypeTablePointer",
                [](ZrbHeader& v, Args a) {
                    v.setTypeTablePointer(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getStringTablePointer", [](ZrbHeader& v, Args) { return out(v.getStringTablePointer()); })
        .method("setStringTablePointer",
                [](ZrbHeader& v, Args a) {
                    v.setStringTablePointer(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getRoot", [](ZrbHeader& v, Args) { return out(v.getRoot()); })
        .method("setRoot",
                [](ZrbHeader& v, Args a) {
                    v.setRoot(byname::arg(a, 0));
                    return Dynamic();
                })
        .method("allocateNew",
                [](ZrbHeader& v, Args) {
                    v.allocateNew();
                    return Dynamic();
                })
        .staticProperty("ZRB_HEADER", [] { return ref(&ZrbHeader::recordType()); })
        .staticProperty(
            "version",
            [] { return ref(ZrbHeader::recordType().getFields()[fieldIndex(ZrbHeader::layout, "version")].get()); })
        .staticProperty(
            "typeTableHash",
            [] {
                return ref(ZrbHeader::recordType().getFields()[fieldIndex(ZrbHeader::layout, "typeTableHash")].get());
            })
        .staticProperty(
            "typeTablePointer",
            [] {
                return ref(
                    ZrbHeader::recordType().getFields()[fieldIndex(ZrbHeader::layout, "typeTablePointer")].get());
            })
        .staticProperty(
            "stringTablePointer",
            [] {
                return ref(
                    ZrbHeader::recordType().getFields()[fieldIndex(ZrbHeader::layout, "stringTablePointer")].get());
            })
        .staticProperty(
            "root",
            [] { return ref(ZrbHeader::recordType().getFields()[fieldIndex(ZrbHeader::layout, "root")].get()); })
        .staticMethod("initializeType",
                      [](Args) {
                          ZrbHeader::recordType();
                          return Dynamic();
                      })
        .staticMethod("new_ZrbHeader_list", [](Args a) {
            auto* io = byname::arg(a, 0).as<ZrbIO>();
            return io ? Dynamic::owned(std::shared_ptr<ZrbList>(ZrbHeader::new_ZrbHeader_list(io))) : Dynamic();
        });
    rt::ClassBuilder<ZrbTypeInfo>("zrb.core.header.ZrbTypeInfo")
        .extends<ZrbObject>()
        .method("getName", [](ZrbTypeInfo& v, Args) { return out(v.getName()); })
        .method("setName",
                [](ZrbTypeInfo& v, Args a) {
                    v.setName(byname::text(a, 0));
                    return Dynamic();
                })
        .method("getParent", [](ZrbTypeInfo& v, Args) { return out(v.getParent()); })
        .method("setParent",
                [](ZrbTypeInfo& v, Args a) {
                    v.setParent(byname::text(a, 0));
                    return Dynamic();
                })
        .method("getFieldsPointer", [](ZrbTypeInfo& v, Args) { return out(v.getFieldsPointer()); })
        .method("setFieldsPointer",
                [](ZrbTypeInfo& v, Args a) {
                    v.setFieldsPointer(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getSize", [](ZrbTypeInfo& v, Args) { return out(v.getSize()); })
        .method("setSize",
                [](ZrbTypeInfo& v, Args a) {
                    v.setSize(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("allocateNew",
                [](ZrbTypeInfo& v, Args) {
                    v.allocateNew();
                    return Dynamic();
                })
        .staticProperty("ZRB_TYPE_INFO", [] { return ref(&ZrbTypeInfo::recordType()); })
        .staticProperty(
            "name",
            [] { return ref(ZrbTypeInfo::recordType().getFields()[fieldIndex(ZrbTypeInfo::layout, "name")].get()); })
        .staticProperty(
            "parent",
            [] { return ref(ZrbTypeInfo::recordType().getFields()[fieldIndex(ZrbTypeInfo::layout, "parent")].get()); })
        .staticProperty(
            "fieldsPointer",
            [] {
                return ref(
                    ZrbTypeInfo::recordType().getFields()[fieldIndex(ZrbTypeInfo::layout, "fieldsPointer")].get());
            })
        .staticProperty(
            "size",
            [] { return ref(ZrbTypeInfo::recordType().getFields()[fieldIndex(ZrbTypeInfo::layout, "size")].get()); })
        .staticMethod("initializeType",
                      [](Args) {
                          ZrbTypeInfo::recordType();
                          return Dynamic();
                      })
        .staticMethod("new_ZrbTypeInfo_list", [](Args a) {
            auto* io = byname::arg(a, 0).as<ZrbIO>();
            return io ? Dynamic::owned(std::shared_ptr<ZrbList>(ZrbTypeInfo::new_ZrbTypeInfo_list(io))) : Dynamic();
        });
    rt::ClassBuilder<ZrbBackground>("com.kestrum.io.zrb.ZrbBackground")
        .extends<ZrbResource>()
        .method("getReadableImages", [](ZrbBackground& v, Args) { return out(v.getReadableImages()); })
        .method("setReadableImages",
                [](ZrbBackground& v, Args a) {
                    v.setReadableImages(byname::arg(a, 0).toBool());
                    return Dynamic();
                })
        .method("getDurations", [](ZrbBackground& v, Args) { return out(v.getDurations()); })
        .method("createDurations",
                [](ZrbBackground& v, Args a) { return out(v.createDurations(byname::integer(a, 0))); })
        .method("getHeight", [](ZrbBackground& v, Args) { return out(v.getHeight()); })
        .method("setHeight",
                [](ZrbBackground& v, Args a) {
                    v.setHeight(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getNumFrames", [](ZrbBackground& v, Args) { return out(v.getNumFrames()); })
        .method("setNumFrames",
                [](ZrbBackground& v, Args a) {
                    v.setNumFrames(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getRepeats", [](ZrbBackground& v, Args) { return out(v.getRepeats()); })
        .method("setRepeats",
                [](ZrbBackground& v, Args a) {
                    v.setRepeats(byname::arg(a, 0).toBool());
                    return Dynamic();
                })
        .method("getResized", [](ZrbBackground& v, Args) { return out(v.getResized()); })
        .method("setResized",
                [](ZrbBackground& v, Args a) {
                    v.setResized(byname::arg(a, 0).toBool());
                    return Dynamic();
                })
        .method("getWidth", [](ZrbBackground& v, Args) { return out(v.getWidth()); })
        .method("setWidth",
                [](ZrbBackground& v, Args a) {
                    v.setWidth(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getXParallaxFactor", [](ZrbBackground& v, Args) { return out(v.getXParallaxFactor()); })
        .method("setXParallaxFactor",
                [](ZrbBackground& v, Args a) {
                    v.setXParallaxFactor(byname::number(a, 0));
                    return Dynamic();
                })
        .method("getXVelocity", [](ZrbBackground& v, Args) { return out(v.getXVelocity()); })
        .method("setXVelocity",
                [](ZrbBackground& v, Args a) {
                    v.setXVelocity(byname::number(a, 0));
                    return Dynamic();
                })
        .method("getYParallaxFactor", [](ZrbBackground& v, Args) { return out(v.getYParallaxFactor()); })
        .method("setYParallaxFactor",
                [](ZrbBackground& v, Args a) {
                    v.setYParallaxFactor(byname::number(a, 0));
                    return Dynamic();
                })
        .method("getYVelocity", [](ZrbBackground& v, Args) { return out(v.getYVelocity()); })
        .method("setYVelocity",
                [](ZrbBackground& v, Args a) {
                    v.setYVelocity(byname::number(a, 0));
                    return Dynamic();
                })
        .method("allocateNew",
                [](ZrbBackground& v, Args) {
                    v.allocateNew();
                    return Dynamic();
                })
        .staticProperty("ZRB_BACKGROUND", [] { return ref(&ZrbBackground::recordType()); })
        .staticProperty(
            "readableImages",
            [] {
                return ref(
                    ZrbBackground::recordType().getFields()[fieldIndex(ZrbBackground::layout, "readableImages")].get());
            })
        .staticProperty(
            "durations",
            [] {
                return ref(
                    ZrbBackground::recordType().getFields()[fieldIndex(ZrbBackground::layout, "durations")].get());
            })
        .staticProperty(
            "height",
            [] {
                return ref(ZrbBackground::recordType().getFields()[fieldIndex(ZrbBackground::layout, "height")].get());
            })
        .staticProperty(
            "numFrames",
            [] {
                return ref(
                    ZrbBackground::recordType().getFields()[fieldIndex(ZrbBackground::layout, "numFrames")].get());
            })
        .staticProperty(
            "repeats",
            [] {
                return ref(ZrbBackground::recordType().getFields()[fieldIndex(ZrbBackground::layout, "repeats")].get());
            })
        .staticProperty(
            "resized",
            [] {
                return ref(ZrbBackground::recordType().getFields()[fieldIndex(ZrbBackground::layout, "resized")].get());
            })
        .staticProperty(
            "width",
            [] {
                return ref(ZrbBackground::recordType().getFields()[fieldIndex(ZrbBackground::layout, "width")].get());
            })
        .staticProperty("xParallaxFactor",
                        [] {
                            return ref(ZrbBackground::recordType()
                                           .getFields()[fieldIndex(ZrbBackground::layout, "xParallaxFactor")]
                                           .get());
                        })
        .staticProperty(
            "xVelocity",
            [] {
                return ref(
                    ZrbBackground::recordType().getFields()[fieldIndex(ZrbBackground::layout, "xVelocity")].get());
            })
        .staticProperty("yParallaxFactor",
                        [] {
                            return ref(ZrbBackground::recordType()
                                           .getFields()[fieldIndex(ZrbBackground::layout, "yParallaxFactor")]
                                           .get());
                        })
        .staticProperty(
            "yVelocity",
            [] {
                return ref(
                    ZrbBackground::recordType().getFields()[fieldIndex(ZrbBackground::layout, "yVelocity")].get());
            })
        .staticMethod("initializeType",
                      [](Args) {
                          ZrbBackground::recordType();
                          return Dynamic();
                      })
        .staticMethod("new_ZrbBackground_list", [](Args a) {
            auto* io = byname::arg(a, 0).as<ZrbIO>();
            return io ? Dynamic::owned(std::shared_ptr<ZrbList>(ZrbBackground::new_ZrbBackground_list(io))) : Dynamic();
        });
    rt::ClassBuilder<ZrbCustomBlock>("com.kestrum.io.zrb.ZrbCustomBlock")
        .extends<ZrbResource>()
        .method("getBlocktag", [](ZrbCustomBlock& v, Args) { return out(v.getBlocktag()); })
        .method("setBlocktag",
                [](ZrbCustomBlock& v, Args a) {
                    v.setBlocktag(byname::text(a, 0));
                    return Dynamic();
                })
        .method("getBlocktype", [](ZrbCustomBlock& v, Args) { return out(v.getBlocktype()); })
        .method("setBlocktype",
                [](ZrbCustomBlock& v, Args a) {
                    v.setBlocktype(byname::text(a, 0));
                    return Dynamic();
                })
        .method("getCode", [](ZrbCustomBlock& v, Args) { return out(v.getCode()); })
        .method("setCode",
                [](ZrbCustomBlock& v, Args a) {
                    v.setCode(byname::text(a, 0));
                    return Dynamic();
                })
        .method("getGlobal", [](ZrbCustomBlock& v, Args) { return out(v.getGlobal()); })
        .method("setGlobal",
                [](ZrbCustomBlock& v, Args a) {
                    v.setGlobal(byname::arg(a, 0).toBool());
                    return Dynamic();
                })
        .method("getGui", [](ZrbCustomBlock& v, Args) { return out(v.getGui()); })
        .method("setGui",
                [](ZrbCustomBlock& v, Args a) {
                    v.setGui(byname::text(a, 0));
                    return Dynamic();
                })
        .method("getMessage", [](ZrbCustomBlock& v, Args) { return out(v.getMessage()); })
        .method("setMessage",
                [](ZrbCustomBlock& v, Args a) {
                    v.setMessage(byname::text(a, 0));
                    return Dynamic();
                })
        .method("getReturnType", [](ZrbCustomBlock& v, Args) { return out(v.getReturnType()); })
        .method("setReturnType",
                [](ZrbCustomBlock& v, Args a) {
                    v.setReturnType(byname::text(a, 0));
                    return Dynamic();
                })
        .method("getSnippetID", [](ZrbCustomBlock& v, Args) { return out(v.getSnippetID()); })
        .method("setSnippetID",
                [](ZrbCustomBlock& v, Args a) {
                    v.setSnippetID(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getBlanks", [](ZrbCustomBlock& v, Args) { return out(v.getBlanks()); })
        .method("createBlanks", [](ZrbCustomBlock& v, Args a) { return out(v.createBlanks(byname::integer(a, 0))); })
        .method("allocateNew",
                [](ZrbCustomBlock& v, Args) {
                    v.allocateNew();
                    return Dynamic();
                })
        .staticProperty("ZRB_CUSTOM_BLOCK", [] { return ref(&ZrbCustomBlock::recordType()); })
        .staticProperty(
            "blocktag",
            [] {
                return ref(
                    ZrbCustomBlock::recordType().getFields()[fieldIndex(ZrbCustomBlock::layout, "blocktag")].get());
            })
        .staticProperty(
            "blocktype",
            [] {
                return ref(
                    ZrbCustomBlock::recordType().getFields()[fieldIndex(ZrbCustomBlock::layout, "blocktype")].get());
            })
        .staticProperty(
            "code",
            [] {
                return ref(ZrbCustomBlock::recordType().getFields()[fieldIndex(ZrbCustomBlock::layout, "code")].get());
            })
        .staticProperty(
            "global",
            [] {
                return ref(
                    ZrbCustomBlock::recordType().getFields()[fieldIndex(ZrbCustomBlock::layout, "global")].get());
            })
        .staticProperty(
            "gui",
            [] {
                return ref(ZrbCustomBlock::recordType().getFields()[fieldIndex(ZrbCustomBlock::layout, "gui")].get());
            })
        .staticProperty(
            "message",
            [] {
                return ref(
                    ZrbCustomBlock::recordType().getFields()[fieldIndex(ZrbCustomBlock::layout, "message")].get());
            })
        .staticProperty(
            "returnType",
            [] {
                return ref(
                    ZrbCustomBlock::recordType().getFields()[fieldIndex(ZrbCustomBlock::layout, "returnType")].get());
            })
        .staticProperty(
            "snippetID",
            [] {
                return ref(
                    ZrbCustomBlock::recordType().getFields()[fieldIndex(ZrbCustomBlock::layout, "snippetID")].get());
            })
        .staticProperty(
            "blanks",
            [] {
                return ref(
                    ZrbCustomBlock::recordType().getFields()[fieldIndex(ZrbCustomBlock::layout, "blanks")].get());
            })
        .staticMethod("initializeType",
                      [](Args) {
                          ZrbCustomBlock::recordType();
                          return Dynamic();
                      })
        .staticMethod("new_ZrbCustomBlock_list", [](Args a) {
            auto* io = byname::arg(a, 0).as<ZrbIO>();
            return io ? Dynamic::owned(std::shared_ptr<ZrbList>(ZrbCustomBlock::new_ZrbCustomBlock_list(io)))
                      : Dynamic();
        });
    rt::ClassBuilder<ZrbFont>("com.kestrum.io.zrb.ZrbFont")
        .extends<ZrbResource>()
        .method("getAlphabet", [](ZrbFont& v, Args) { return out(v.getAlphabet()); })
        .method("setAlphabet",
                [](ZrbFont& v, Args a) {
                    v.setAlphabet(byname::text(a, 0));
                    return Dynamic();
                })
        .method("getReadableImages", [](ZrbFont& v, Args) { return out(v.getReadableImages()); })
        .method("setReadableImages",
                [](ZrbFont& v, Args a) {
                    v.setReadableImages(byname::arg(a, 0).toBool());
                    return Dynamic();
                })
        .method("getHeight", [](ZrbFont& v, Args) { return out(v.getHeight()); })
        .method("setHeight",
                [](ZrbFont& v, Args a) {
                    v.setHeight(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getOffsets", [](ZrbFont& v, Args) { return out(v.getOffsets()); })
        .method("setOffsets",
                [](ZrbFont& v, Args a) {
                    v.setOffsets(byname::text(a, 0));
                    return Dynamic();
                })
        .method("getPrerendered", [](ZrbFont& v, Args) { return out(v.getPrerendered()); })
        .method("setPrerendered",
                [](ZrbFont& v, Args a) {
                    v.setPrerendered(byname::arg(a, 0).toBool());
                    return Dynamic();
                })
        .method("getRowHeight", [](ZrbFont& v, Args) { return out(v.getRowHeight()); })
        .method("setRowHeight",
                [](ZrbFont& v, Args a) {
                    v.setRowHeight(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("allocateNew",
                [](ZrbFont& v, Args) {
                    v.allocateNew();
                    return Dynamic();
                })
        .staticProperty("ZRB_FONT", [] { return ref(&ZrbFont::recordType()); })
        .staticProperty(
            "alphabet",
            [] { return ref(ZrbFont::recordType().getFields()[fieldIndex(ZrbFont::layout, "alphabet")].get()); })
        .staticProperty(
            "readableImages",
            [] { return ref(ZrbFont::recordType().getFields()[fieldIndex(ZrbFont::layout, "readableImages")].get()); })
        .staticProperty(
            "height",
            [] { return ref(ZrbFont::recordType().getFields()[fieldIndex(ZrbFont::layout, "height")].get()); })
        .staticProperty(
            "offsets",
            [] { return ref(ZrbFont::recordType().getFields()[fieldIndex(ZrbFont::layout, "offsets")].get()); })
        .staticProperty(
            "prerendered",
            [] { return ref(ZrbFont::recordType().getFields()[fieldIndex(ZrbFont::layout, "prerendered")].get()); })
        .staticProperty(
            "rowHeight",
            [] { return ref(ZrbFont::recordType().getFields()[fieldIndex(ZrbFont::layout, "rowHeight")].get()); })
        .staticMethod("initializeType",
                      [](Args) {
                          ZrbFont::recordType();
                          return Dynamic();
                      })
        .staticMethod("new_ZrbFont_list", [](Args a) {
            auto* io = byname::arg(a, 0).as<ZrbIO>();
            return io ? Dynamic::owned(std::shared_ptr<ZrbList>(ZrbFont::new_ZrbFont_list(io))) : Dynamic();
        });
    rt::ClassBuilder<ZrbMusic>("com.kestrum.io.zrb.ZrbMusic")
        .extends<ZrbResource>()
        .method("getLoop", [](ZrbMusic& v, Args) { return out(v.getLoop()); })
        .method("setLoop",
                [](ZrbMusic& v, Args a) {
                    v.setLoop(byname::arg(a, 0).toBool());
                    return Dynamic();
                })
        .method("getPan", [](ZrbMusic& v, Args) { return out(v.getPan()); })
        .method("setPan",
                [](ZrbMusic& v, Args a) {
                    v.setPan(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getStream", [](ZrbMusic& v, Args) { return out(v.getStream()); })
        .method("setStream",
                [](ZrbMusic& v, Args a) {
                    v.setStream(byname::arg(a, 0).toBool());
                    return Dynamic();
                })
        .method("getType", [](ZrbMusic& v, Args) { return out(v.getType()); })
        .method("setType",
                [](ZrbMusic& v, Args a) {
                    v.setType(byname::text(a, 0));
                    return Dynamic();
                })
        .method("getVolume", [](ZrbMusic& v, Args) { return out(v.getVolume()); })
        .method("setVolume",
                [](ZrbMusic& v, Args a) {
                    v.setVolume(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("allocateNew",
                [](ZrbMusic& v, Args) {
                    v.allocateNew();
                    return Dynamic();
                })
        .staticProperty("ZRB_MUSIC", [] { return ref(&ZrbMusic::recordType()); })
        .staticProperty(
            "loop", [] { return ref(ZrbMusic::recordType().getFields()[fieldIndex(ZrbMusic::layout, "loop")].get()); })
        .staticProperty(
            "pan", [] { return ref(ZrbMusic::recordType().getFields()[fieldIndex(ZrbMusic::layout, "pan")].get()); })
        .staticProperty(
            "stream",
            [] { return ref(ZrbMusic::recordType().getFields()[fieldIndex(ZrbMusic::layout, "stream")].get()); })
        .staticProperty(
            "type", [] { return ref(ZrbMusic::recordType().getFields()[fieldIndex(ZrbMusic::layout, "type")].get()); })
        .staticProperty(
            "volume",
            [] { return ref(ZrbMusic::recordType().getFields()[fieldIndex(ZrbMusic::layout, "volume")].get()); })
        .staticMethod("initializeType",
                      [](Args) {
                          ZrbMusic::recordType();
                          return Dynamic();
                      })
        .staticMethod("new_ZrbMusic_list", [](Args a) {
            auto* io = byname::arg(a, 0).as<ZrbIO>();
            return io ? Dynamic::owned(std::shared_ptr<ZrbList>(ZrbMusic::new_ZrbMusic_list(io))) : Dynamic();
        });
    rt::ClassBuilder<ZrbImageBackground>("com.kestrum.io.zrb.scene.layers.ZrbImageBackground")
        .extends<ZrbLayer>()
        .method("getResourceID", [](ZrbImageBackground& v, Args) { return out(v.getResourceID()); })
        .method("setResourceID",
                [](ZrbImageBackground& v, Args a) {
                    v.setResourceID(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getCustomScroll", [](ZrbImageBackground& v, Args) { return out(v.getCustomScroll()); })
        .method("setCustomScroll",
                [](ZrbImageBackground& v, Args a) {
                    v.setCustomScroll(byname::arg(a, 0).toBool());
                    return Dynamic();
                })
        .method("allocateNew",
                [](ZrbImageBackground& v, Args) {
                    v.allocateNew();
                    return Dynamic();
                })
        .staticProperty("ZRB_IMAGE_BACKGROUND", [] { return ref(&ZrbImageBackground::recordType()); })
        .staticProperty("resourceID",
                        [] {
                            return ref(ZrbImageBackground::recordType()
                                           .getFields()[fieldIndex(ZrbImageBackground::layout, "resourceID")]
                                           .get());
                        })
        .staticProperty("customScroll",
                        [] {
                            return ref(ZrbImageBackground::recordType()
                                           .getFields()[fieldIndex(ZrbImageBackground::layout, "customScroll")]
                                           .get());
                        })
        .staticMethod("initializeType",
                      [](Args) {
                          ZrbImageBackground::recordType();
                          return Dynamic();
                      })
        .staticMethod("new_ZrbImageBackground_list", [](Args a) {
            auto* io = byname::arg(a, 0).as<ZrbIO>();
            return io ? Dynamic::owned(std::shared_ptr<ZrbList>(ZrbImageBackground::new_ZrbImageBackground_list(io)))
                      : Dynamic();
        });
    rt::ClassBuilder<ZrbInteractiveLayer>("com.kestrum.io.zrb.scene.layers.ZrbInteractiveLayer")
        .extends<ZrbLayer>()
        .method("getColor", [](ZrbInteractiveLayer& v, Args) { return out(v.getColor()); })
        .method("setColor",
                [](ZrbInteractiveLayer& v, Args a) {
                    v.setColor(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("allocateNew",
                [](ZrbInteractiveLayer& v, Args) {
                    v.allocateNew();
                    return Dynamic();
                })
        .staticProperty("ZRB_INTERACTIVE_LAYER", [] { return ref(&ZrbInteractiveLayer::recordType()); })
        .staticProperty("color",
                        [] {
                            return ref(ZrbInteractiveLayer::recordType()
                                           .getFields()[fieldIndex(ZrbInteractiveLayer::layout, "color")]
                                           .get());
                        })
        .staticMethod("initializeType",
                      [](Args) {
                          ZrbInteractiveLayer::recordType();
                          return Dynamic();
                      })
        .staticMethod("new_ZrbInteractiveLayer_list", [](Args a) {
            auto* io = byname::arg(a, 0).as<ZrbIO>();
            return io ? Dynamic::owned(std::shared_ptr<ZrbList>(ZrbInteractiveLayer::new_ZrbInteractiveLayer_list(io)))
                      : Dynamic();
        });
    rt::ClassBuilder<ZrbHingeJoint>("com.kestrum.io.zrb.scene.physics.ZrbHingeJoint")
        .extends<ZrbJoint>()
        .method("getLimit", [](ZrbHingeJoint& v, Args) { return out(v.getLimit()); })
        .method("setLimit",
                [](ZrbHingeJoint& v, Args a) {
                    v.setLimit(byname::arg(a, 0).toBool());
                    return Dynamic();
                })
        .method("getMotor", [](ZrbHingeJoint& v, Args) { return out(v.getMotor()); })
        .method("setMotor",
                [](ZrbHingeJoint& v, Args a) {
                    v.setMotor(byname::arg(a, 0).toBool());
                    return Dynamic();
                })
        .method("getLower", [](ZrbHingeJoint& v, Args) { return out(v.getLower()); })
        .method("setLower",
                [](ZrbHingeJoint& v, Args a) {
                    v.setLower(byname::number(a, 0));
                    return Dynamic();
                })
        .method("getUpper", [](ZrbHingeJoint& v, Args) { return out(v.getUpper()); })
        .method("setUpper",
                [](ZrbHingeJoint& v, Args a) {
                    v.setUpper(byname::number(a, 0));
                    return Dynamic();
                })
        .method("getTorque", [](ZrbHingeJoint& v, Args) { return out(v.getTorque()); })
        .method("setTorque",
                [](ZrbHingeJoint& v, Args a) {
                    v.setTorque(byname::number(a, 0));
                    return Dynamic();
                })
        .method("getSpeed", [](ZrbHingeJoint& v, Args) { return out(v.getSpeed()); })
        .method("setSpeed",
                [](ZrbHingeJoint& v, Args a) {
                    v.setSpeed(byname::number(a, 0));
                    return Dynamic();
                })
        .method("allocateNew",
                [](ZrbHingeJoint& v, Args) {
                    v.allocateNew();
                    return Dynamic();
                })
        .staticProperty("ZRB_HINGE_JOINT", [] { return ref(&ZrbHingeJoint::recordType()); })
        .staticProperty(
            "limit",
            [] {
                return ref(ZrbHingeJoint::recordType().getFields()[fieldIndex(ZrbHingeJoint::layout, "limit")].get());
            })
        .staticProperty(
            "motor",
            [] {
                return ref(ZrbHingeJoint::recordType().getFields()[fieldIndex(ZrbHingeJoint::layout, "motor")].get());
            })
        .staticProperty(
            "lower",
            [] {
                return ref(ZrbHingeJoint::recordType().getFields()[fieldIndex(ZrbHingeJoint::layout, "lower")].get());
            })
        .staticProperty(
            "upper",
            [] {
                return ref(ZrbHingeJoint::recordType().getFields()[fieldIndex(ZrbHingeJoint::layout, "upper")].get());
            })
        .staticProperty(
            "torque",
            [] {
                return ref(ZrbHingeJoint::recordType().getFields()[fieldIndex(ZrbHingeJoint::layout, "torque")].get());
            })
        .staticProperty(
            "speed",
            [] {
                return ref(ZrbHingeJoint::recordType().getFields()[fieldIndex(ZrbHingeJoint::layout, "speed")].get());
            })
        .staticMethod("initializeType",
                      [](Args) {
                          ZrbHingeJoint::recordType();
                          return Dynamic();
                      })
        .staticMethod("new_ZrbHingeJoint_list", [](Args a) {
            auto* io = byname::arg(a, 0).as<ZrbIO>();
            return io ? Dynamic::owned(std::shared_ptr<ZrbList>(ZrbHingeJoint::new_ZrbHingeJoint_list(io))) : Dynamic();
        });
    rt::ClassBuilder<ZrbCircle>("com.kestrum.io.zrb.shape.ZrbCircle")
        .extends<ZrbShape>()
        .method("getPosition", [](ZrbCircle& v, Args) { return out(v.getPosition()); })
        .method("getRadius", [](ZrbCircle& v, Args) { return out(v.getRadius()); })
        .method("setRadius",
                [](ZrbCircle& v, Args a) {
                    v.setRadius(byname::number(a, 0));
                    return Dynamic();
                })
        .method("allocateNew",
                [](ZrbCircle& v, Args) {
                    v.allocateNew();
                    return Dynamic();
                })
        .staticProperty("ZRB_CIRCLE", [] { return ref(&ZrbCircle::recordType()); })
        .staticProperty(
            "position",
            [] { return ref(ZrbCircle::recordType().getFields()[fieldIndex(ZrbCircle::layout, "position")].get()); })
        .staticProperty(
            "radius",
            [] { return ref(ZrbCircle::recordType().getFields()[fieldIndex(ZrbCircle::layout, "radius")].get()); })
        .staticMethod("initializeType",
                      [](Args) {
                          ZrbCircle::recordType();
                          return Dynamic();
                      })
        .staticMethod("new_ZrbCircle_list", [](Args a) {
            auto* io = byname::arg(a, 0).as<ZrbIO>();
            return io ? Dynamic::owned(std::shared_ptr<ZrbList>(ZrbCircle::new_ZrbCircle_list(io))) : Dynamic();
        });
    rt::ClassBuilder<ZrbPolygon>("com.kestrum.io.zrb.shape.ZrbPolygon")
        .extends<ZrbShape>()
        .method("getPoints", [](ZrbPolygon& v, Args) { return out(v.getPoints()); })
        .method("createPoints", [](ZrbPolygon& v, Args a) { return out(v.createPoints(byname::integer(a, 0))); })
        .method("allocateNew",
                [](ZrbPolygon& v, Args) {
                    v.allocateNew();
                    return Dynamic();
                })
        .staticProperty("ZRB_POLYGON", [] { return ref(&ZrbPolygon::recordType()); })
        .staticProperty(
            "points",
            [] { return ref(ZrbPolygon::recordType().getFields()[fieldIndex(ZrbPolygon::layout, "points")].get()); })
        .staticMethod("initializeType",
                      [](Args) {
                          ZrbPolygon::recordType();
                          return Dynamic();
                      })
        .staticMethod("new_ZrbPolygon_list", [](Args a) {
            auto* io = byname::arg(a, 0).as<ZrbIO>();
            return io ? Dynamic::owned(std::shared_ptr<ZrbList>(ZrbPolygon::new_ZrbPolygon_list(io))) : Dynamic();
        });
    rt::ClassBuilder<ZrbWireframe>("com.kestrum.io.zrb.shape.ZrbWireframe")
        .extends<ZrbPolygon>()
        .method("getPosition", [](ZrbWireframe& v, Args) { return out(v.getPosition()); })
        .method("allocateNew",
                [](ZrbWireframe& v, Args) {
                    v.allocateNew();
                    return Dynamic();
                })
        .staticProperty("ZRB_WIREFRAME", [] { return ref(&ZrbWireframe::recordType()); })
        .staticProperty(
            "position",
            [] {
                return ref(ZrbWireframe::recordType().getFields()[fieldIndex(ZrbWireframe::layout, "position")].get());
            })
        .staticMethod("initializeType",
                      [](Args) {
                          ZrbWireframe::recordType();
                          return Dynamic();
                      })
        .staticMethod("new_ZrbWireframe_list", [](Args a) {
            auto* io = byname::arg(a, 0).as<ZrbIO>();
            return io ? Dynamic::owned(std::shared_ptr<ZrbList>(ZrbWireframe::new_ZrbWireframe_list(io))) : Dynamic();
        });
    rt::ClassBuilder<ZrbPolyRegion>("com.kestrum.io.zrb.shape.ZrbPolyRegion")
        .extends<ZrbPolygon>()
        .method("getWidth", [](ZrbPolyRegion& v, Args) { return out(v.getWidth()); })
        .method("setWidth",
                [](ZrbPolyRegion& v, Args a) {
                    v.setWidth(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("getHeight", [](ZrbPolyRegion& v, Args) { return out(v.getHeight()); })
        .method("setHeight",
                [](ZrbPolyRegion& v, Args a) {
                    v.setHeight(byname::integer(a, 0));
                    return Dynamic();
                })
        .method("allocateNew",
                [](ZrbPolyRegion& v, Args) {
                    v.allocateNew();
                    return Dynamic();
                })
        .staticProperty("ZRB_POLY_REGION", [] { return ref(&ZrbPolyRegion::recordType()); })
        .staticProperty(
            "width",
            [] {
                return ref(ZrbPolyRegion::recordType().getFields()[fieldIndex(ZrbPolyRegion::layout, "width")].get());
            })
        .staticProperty(
            "height",
            [] {
                return ref(ZrbPolyRegion::recordType().getFields()[fieldIndex(ZrbPolyRegion::layout, "height")].get());
            })
        .staticMethod("initializeType",
                      [](Args) {
                          ZrbPolyRegion::recordType();
                          return Dynamic();
                      })
        .staticMethod("new_ZrbPolyRegion_list", [](Args a) {
            auto* io = byname::arg(a, 0).as<ZrbIO>();
            return io ? Dynamic::owned(std::shared_ptr<ZrbList>(ZrbPolyRegion::new_ZrbPolyRegion_list(io))) : Dynamic();
        });
}

void registerRecordLists()
{
    registerRecordList<ZrbActorInstance>("ZrbActorInstance");
    registerRecordList<ZrbActorType>("ZrbActorType");
    registerRecordList<ZrbAnimShape>("ZrbAnimShape");
    registerRecordList<ZrbAnimation>("ZrbAnimation");
    registerRecordList<ZrbAtlas>("ZrbAtlas");
    registerRecordList<ZrbAttribute>("ZrbAttribute");
    registerRecordList<ZrbAttributeDef>("ZrbAttributeDef");
    registerRecordList<ZrbAutotileFormat>("ZrbAutotileFormat");
    registerRecordList<ZrbBackground>("ZrbBackground");
    registerRecordList<ZrbBlank>("ZrbBlank");
    registerRecordList<ZrbBlock>("ZrbBlock");
    registerRecordList<ZrbCircle>("ZrbCircle");
    registerRecordList<ZrbCollisionGroup>("ZrbCollisionGroup");
    registerRecordList<ZrbCollisionPair>("ZrbCollisionPair");
    registerRecordList<ZrbCollisionShape>("ZrbCollisionShape");
    registerRecordList<ZrbColorBackground>("ZrbColorBackground");
    registerRecordList<ZrbCorners>("ZrbCorners");
    registerRecordList<ZrbCustomBlock>("ZrbCustomBlock");
    registerRecordList<ZrbEvent>("ZrbEvent");
    registerRecordList<ZrbFieldInfo>("ZrbFieldInfo");
    registerRecordList<ZrbFont>("ZrbFont");
    registerRecordList<ZrbGame>("ZrbGame");
    registerRecordList<ZrbGradientBackground>("ZrbGradientBackground");
    registerRecordList<ZrbHeader>("ZrbHeader");
    registerRecordList<ZrbHingeJoint>("ZrbHingeJoint");
    registerRecordList<ZrbImageBackground>("ZrbImageBackground");
    registerRecordList<ZrbInteractiveLayer>("ZrbInteractiveLayer");
    registerRecordList<ZrbJoint>("ZrbJoint");
    registerRecordList<ZrbLayer>("ZrbLayer");
    registerRecordList<ZrbMapElement>("ZrbMapElement");
    registerRecordList<ZrbMusic>("ZrbMusic");
    registerRecordList<ZrbPoint>("ZrbPoint");
    registerRecordList<ZrbPolyRegion>("ZrbPolyRegion");
    registerRecordList<ZrbPolygon>("ZrbPolygon");
    registerRecordList<ZrbRegion>("ZrbRegion");
    registerRecordList<ZrbResource>("ZrbResource");
    registerRecordList<ZrbScene>("ZrbScene");
    registerRecordList<ZrbSceneHeader>("ZrbSceneHeader");
    registerRecordList<ZrbShape>("ZrbShape");
    registerRecordList<ZrbSlidingJoint>("ZrbSlidingJoint");
    registerRecordList<ZrbSnippet>("ZrbSnippet");
    registerRecordList<ZrbSnippetDef>("ZrbSnippetDef");
    registerRecordList<ZrbSprite>("ZrbSprite");
    registerRecordList<ZrbStickJoint>("ZrbStickJoint");
    registerRecordList<ZrbTerrainRegion>("ZrbTerrainRegion");
    registerRecordList<ZrbTile>("ZrbTile");
    registerRecordList<ZrbTileset>("ZrbTileset");
    registerRecordList<ZrbTypeInfo>("ZrbTypeInfo");
    registerRecordList<ZrbWireframe>("ZrbWireframe");
}

} // namespace

void registerZrbClasses()
{
    registerTypes();
    registerStores();
    registerCursors();
    registerViews();
    registerRecordLists();
}

} // namespace kestrum
