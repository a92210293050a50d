// The record views of the game-data schema by name: each view class's getters, setters and list creators, and
// allocateNew, under the views' dotted class names; the list cursors with their element operations. Views are
// made on a store: they are reached through the data they come from (a root, a dynamic value, a list walk) or
// made by their list makers, not created by name. Also the store, the reader, the types, the field descriptors
// and the schema registry. The view part follows the views' declarations one to one.
#include "kestrum/zrb/reflect/ZrbClasses.h"

#include "kestrum/behavior/ByNameArgs.h"
#include "kestrum/io/zrb/Typedefs.h"
#include "kestrum/zrb/ComposedType.h"
#include "kestrum/zrb/ZrbError.h"
#include "kestrum/zrb/ZrbReader.h"
#include "kestrum/zrb/ZrbTypes.h"
#include "kestrum/zrb/ZrbWriter.h"
#include "kestrum/zrb/reflect/SubstituteField.h"
#include "kestrum/zrb/reflect/SubstituteType.h"
#include "platform/app/AssetLibrary.h"
#include "platform/app/Assets.h"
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

#include <cassert>
#include <cctype>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace kestrum {

namespace {

using rt::Args;
using rt::Dynamic;

// A game-data file named by a behaviour: below the game's folder, never out of it (an absolute path, a ".."
// part or a NUL that would cut the name short are refused).
std::string gameFile(const std::string& name)
{
    // An empty name is refused with the same error as one that leads out of the folder, since the
    // root alone names no file. The refused name goes along with the error.
    if (name.empty() || !app::AssetLibrary::staysBelowRoot(name)) {
        throw ZrbError("Can't read zrb. The name leads out of the game's folder.", name);
    }
    // Joined as they stand, with no separator put in between: a root of "data/" and the name
    // "a.zrb" give "data/a.zrb".
    return app::Assets::defaultRootPath + name;
}

// The out overloads turn what a getter returns into a Dynamic, picked by the static type of the
// result, so that the registrations below read alike for every kind. Text has to arrive as a
// string_view: a const char* would pick the bool overload, because pointer to bool is a built-in
// conversion and comes before a converting constructor.
Dynamic out(int32_t v)
{
    // Naming int outright keeps the choice of Dynamic constructor from hanging on which built-in
    // type int32_t is on a platform.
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
// The reference must not be kept: the getter of a dynamic field (accessorsOf) passes a temporary
// that is gone at the end of its statement.
Dynamic out(const ZrbValue& v)
{
    return v.toDynamic();
}
/// A member cursor or member view: the view's own object, re-pointed by the getter.
Dynamic out(ZrbObject& v)
{
    // A plain pointer goes in, where Dynamic::owned is used for objects made on the spot; the view
    // keeps its cursor. Two results of the same getter are therefore one object, and the second
    // call moves the first result along.
    return Dynamic(static_cast<rt::Object*>(&v));
}

// Wraps an object that already has an owner, such as a type, a descriptor or a view's store. A
// null pointer is passed on as it is, for instance the parent of a SubstituteType whose parent
// name was not found by mapTypes.
Dynamic ref(const rt::Object* object)
{
    // The registry hands out objects to call; types and descriptors stay unchanged through what it offers.
    return Dynamic(const_cast<rt::Object*>(object));
}

/// The bytes of a dynamic list of numbers (each taken modulo 256); anything else gives none.
std::vector<uint8_t> bytesOf(const Dynamic& v)
{
    // An empty result can mean an empty list or a value that is no list; canRead and readData pass
    // it on without telling the two apart.
    std::vector<uint8_t> bytes;
    if (v.isList()) {
        bytes.reserve(v.asList()->size());
        for (const Dynamic& item : *v.asList()) {
            // The cast keeps the low eight bits: 200 stays 200, 256 becomes 0 and -1 becomes 255,
            // so bytes written as signed numbers come out right too.
            bytes.push_back(static_cast<uint8_t>(item.toInt()));
        }
    }
    return bytes;
}

// Gives a new list on each call, in the order of `types`. A script may change the list without
// touching the table it came from, but the items are the type objects themselves, not copies.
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
    // Types are compared by identity, not by name. A SubstituteType that a reader built from a
    // file can bear the name of a schema type and is still turned away, because it goes away with
    // its reader while descriptors and typecodes stay in use.
    auto* type = v.as<ZrbType>();
    for (const ZrbType* known : Typedefs::get().getTypes()) {
        if (known == type) {
            return type;
        }
    }
    return nullptr;
}

// Registers the classes that describe data: types, field descriptors, the typedef sets and the
// basic type constants. Here and in the functions below a class stands after the one it extends;
// keep to that order when adding one.
void registerTypes()
{
    rt::ClassBuilder<ZrbType>("zrb.core.ZrbType")
        .method("getName", [](ZrbType& t, Args) { return Dynamic(t.getName()); })
        .method("getSize", [](ZrbType& t, Args) { return out(t.getSize()); })
        .method("createInstance",
                [](ZrbType& t, Args a) {
                    // A view can't be made without a store to read, so an argument that is no
                    // ZrbIO gives an empty Dynamic instead of passing null to createInstance. The
                    // new view belongs to the Dynamic that is returned.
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
                    // The list is made anew for each call, but its items are the live descriptors:
                    // setting an address on one of them moves that field for every view of the
                    // type.
                    rt::DynamicList list;
                    for (const auto& field : t.getFields()) {
                        list.push_back(ref(field.get()));
                    }
                    return Dynamic::list(std::move(list));
                })
        .method("createList",
                [](ComposedType& t, Args a) {
                    auto* io = byname::arg(a, 0).as<ZrbIO>();
                    // The shared_ptr takes over the new cursor, so it lives as long as the script
                    // holds the result. As in createInstance, no store means an empty Dynamic.
                    return io ? Dynamic::owned(std::shared_ptr<ZrbList>(t.createList(io))) : Dynamic();
                })
        .property("parent", [](const ComposedType& t) { return ref(t.getParent()); });
    // A descriptor of a schema type is shared by the whole process, so a value set here reaches
    // far beyond the script that sets it. A changed name does not rename accessors or static
    // properties: registerView took those names when it ran.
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
                    // A type that lastingType turns away is ignored without an error. Even an
                    // accepted one does not change how the accessors by name read the field, since
                    // accessorsOf picks the read and write from the kind in the layout.
                    f.type = lasting;
                }
            })
        .property(
            "address", [](const ZrbField& f) { return out(f.address); },
            [](ZrbField& f, int32_t address) {
                // A moved descriptor moves every view's reads of that field, as stored type information
                // does.
                if (address != f.address) {
                    // Setting the address a field already has changes nothing, so the compiled
                    // layout stays in force. For a real change both lines are needed: the
                    // accessors by name read the descriptor at each call, while the views' own
                    // getters turn to it only once the layout is marked as moved.
                    f.address = address;
                    ComposedType::markCompiledLayoutMoved();
                }
            });
    // The types and fields a reader takes from a file's stored type information.
    rt::ClassBuilder<SubstituteType>("zrb.core.reflect.SubstituteType")
        .extends<ComposedType>()
        .method("getParentName", [](SubstituteType& t, Args) { return Dynamic(t.getParentName()); });
    // The type name can be read but not set by name. It still tells which type the file meant when
    // the field's type is null because mapTypes found nothing under that name.
    rt::ClassBuilder<SubstituteField>("zrb.core.reflect.SubstituteField")
        .extends<ZrbField>()
        .property("typeName", [](const SubstituteField& f) { return Dynamic(f.typeName); });
    rt::ClassBuilder<ZrbTypedefSet>("zrb.core.ZrbTypedefSet")
        .method("getTypes", [](ZrbTypedefSet& s, Args) { return typeList(s.getTypes()); })
        .method("getTypecode",
                [](ZrbTypedefSet& s, Args a) {
                    // getTypecode takes a reference, so a value that is no type must be caught
                    // before it is dereferenced; it gives 0.
                    auto* type = byname::arg(a, 0).as<ZrbType>();
                    return out(type ? s.getTypecode(*type) : 0);
                })
        .method("getType", [](ZrbTypedefSet& s, Args a) { return ref(s.getType(byname::integer(a, 0))); })
        .method("findType", [](ZrbTypedefSet& s, Args a) { return ref(s.findType(byname::text(a, 0))); })
        .method("getHash", [](ZrbTypedefSet& s, Args) { return out(s.getHash()); })
        .property("types", [](const ZrbTypedefSet& s) { return typeList(s.getTypes()); });
    // The registry is handed out by reference, so the types reached through it are the same
    // objects that lastingType compares against and will accept.
    rt::ClassBuilder<Typedefs>("com.kestrum.io.zrb.Typedefs")
        .extends<ZrbTypedefSet>()
        .staticMethod("get", [](Args) { return ref(&Typedefs::get()); })
        .staticProperty("HASH", [] { return out(Typedefs::HASH); });
    // Each constant gives the address of the one static type object, not a copy, which matters
    // wherever types are compared by identity.
    rt::ClassBuilder<ZrbTypes>("zrb.core.ZrbTypes")
        .staticProperty("BOOLEAN", [] { return ref(&ZrbTypes::BOOLEAN); })
        .staticProperty("INTEGER", [] { return ref(&ZrbTypes::INTEGER); })
        .staticProperty("FLOAT", [] { return ref(&ZrbTypes::FLOAT); })
        .staticProperty("STRING", [] { return ref(&ZrbTypes::STRING); })
        .staticProperty("LIST", [] { return ref(&ZrbTypes::LIST); })
        .staticProperty("DYNAMIC", [] { return ref(&ZrbTypes::DYNAMIC); });
}

// Registers the stores: raw reads and writes by address on ZrbIO, shared by reader and writer, and
// the reader's loading methods. The writes can be called on a reader too; refusing them is left to
// the reader itself. The reader's stringTableAddress is the integer at address 12, which takes up
// bytes 12 to 15, so below 16 bytes of data it gives 0 without reading.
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
                    // All write methods here take the address first and the value second, and give
                    // back an empty Dynamic.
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
                    // With a writer, a type that lastingType does not know is dropped and nothing
                    // is written. With a reader the call is made all the same, with the integer
                    // type in its place, so that a write to a reader ends the same way whatever
                    // type was given.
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
            // The set is optional: a first argument that is no typedef set means the program's own
            // schema.
            auto* given = byname::arg(a, 0).as<ZrbTypedefSet>();
            // The cast gives both branches the same base type, so the conditional yields a
            // reference to the chosen set itself and makes no copy of it.
            const ZrbTypedefSet& set = given ? *given : static_cast<const ZrbTypedefSet&>(Typedefs::get());
            return std::make_unique<ZrbReader>(set, byname::arg(a, 1).toBool(), byname::arg(a, 2).toBool());
        })
        .method("canRead",
                [](ZrbReader& r, Args a) {
                    // The bytes are copied out of the script's list for this one call; the check
                    // does not hold on to the list.
                    std::vector<uint8_t> bytes = bytesOf(byname::arg(a, 0));
                    // The answer is a message or nothing, not true or false, so a caller has to
                    // test whether a text came back.
                    std::optional<std::string> message = r.canRead(bytes);
                    return message ? Dynamic(*message) : Dynamic();
                })
        .method("canReadFile",
                [](ZrbReader& r, Args a) {
                    // gameFile runs first: a name that leads out of the game's folder throws a
                    // ZrbError here and does not come back as a message.
                    std::optional<std::string> message = r.canReadFile(gameFile(byname::text(a, 0)));
                    return message ? Dynamic(*message) : Dynamic();
                })
        .method("readData",
                [](ZrbReader& r, Args a) {
                    // A value that is no list reaches the reader as zero bytes, so it is the
                    // reader that has to answer for data that is too short.
                    r.readData(bytesOf(byname::arg(a, 0)));
                    return Dynamic();
                })
        .method("readFile",
                [](ZrbReader& r, Args a) {
                    r.readFile(gameFile(byname::text(a, 0)));
                    return Dynamic();
                })
        .method("getRoot", [](ZrbReader& r, Args) { return r.getRoot(); })
        .method("getTypeTable", [](ZrbReader& r, Args) { return typeList(r.getTypeTable()); })
        .method("reconfigureComposition",
                [](ZrbReader& r, Args a) {
                    // Only the schema's own record types are moved (a descriptor's type must outlive it).
                    if (auto* type =
                            dynamic_cast<ComposedType*>(const_cast<ZrbType*>(lastingType(byname::arg(a, 0))))) {
                        // Reached for record types alone: the cast gives null for a basic type and
                        // for anything lastingType turned away, and both are passed over without
                        // an error. The descriptors being moved belong to the shared schema type,
                        // so views on other stores are affected as well.
                        r.reconfigureComposition(*type);
                    }
                    return Dynamic();
                })
        .property("typeTable", [](const ZrbReader& r) { return typeList(r.getTypeTable()); })
        .property("header", [](const ZrbReader& r) { return ref(&r.header()); })
        .property("stringTableAddress",
                  [](const ZrbReader& r) { return r.byteSize() >= 16 ? out(r.readInt(12)) : out(0); });
}

// Registers what views and list cursors share, then the cursors for each basic element kind and
// the record list. ZrbObject is the root here: the views and record lists registered later extend
// it directly or through another class.
void registerCursors()
{
    rt::ClassBuilder<ZrbObject>("zrb.core.ZrbObject")
        .method("setAddress",
                [](ZrbObject& o, Args a) {
                    // The address is taken as it comes, with no range check at this point. A view
                    // may thus be pointed outside the data, which is why accessorsOf adds field
                    // offsets without signed overflow.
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
    // Mind the two methods called allocateNew: a list's takes a number and gives one back, while a
    // view's (registerView) takes no argument and returns an empty Dynamic. Setting elementAddress
    // moves the cursor to another element.
    rt::ClassBuilder<ZrbListBase>("zrb.io.ZrbListBase")
        .extends<ZrbObject>()
        .method("length", [](ZrbListBase& l, Args) { return out(l.length()); })
        .method("allocateNew", [](ZrbListBase& l, Args a) { return out(l.allocateNew(byname::integer(a, 0))); })
        .property(
            "elementAddress", [](const ZrbListBase& l) { return out(l.getElementAddress()); },
            [](ZrbListBase& l, int32_t address) { l.setElementAddress(address); })
        .property("elementSize", [](const ZrbListBase& l) { return out(l.getElementSize()); })
        .property("type", [](const ZrbListBase& l) { return ref(l.getType()); });
    // Neither method takes an index or address, since the place of the element is the cursor's own
    // state. The float, bool, string and dynamic cursors below work the same way and differ in how
    // the argument is converted.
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
    // Elements are Dynamic values already, so the read needs no out and the write passes its
    // argument on without converting it.
    rt::ClassBuilder<ZrbDynamicList>("zrb.io.ZrbDynamicList")
        .extends<ZrbListBase>()
        .method("readObject", [](ZrbDynamicList& l, Args) { return l.readObject(); })
        .method("writeObject", [](ZrbDynamicList& l, Args a) {
            l.writeObject(byname::arg(a, 0));
            return Dynamic();
        });
    rt::ClassBuilder<ZrbList>("zrb.io.ZrbList").extends<ZrbListBase>().method("getNextObject", [](ZrbList& l, Args) {
        // The list has one view, which is moved on from element to element. A script that keeps
        // the result of one call sees it change with the next; to hold on to a record it has to
        // note the address or use a view of its own.
        return out(l.getNextObject());
    });
}

/// The cursor over a list of T records: a ZrbList whose one view is a T.
template <class T> void registerRecordList(const std::string& element)
{
    // `element` is the bare class name: "ZrbTile" registers "zrb.io.ZrbList<ZrbTile>".
    // getNextObject is registered again here, over the one taken from ZrbList, so the call goes to
    // the typed cursor.
    rt::ClassBuilder<ZrbRecordList<T>>("zrb.io.ZrbList<" + element + ">")
        .template extends<ZrbList>()
        .method("getNextObject", [](ZrbRecordList<T>& l, Args) { return out(l.getNextObject()); });
}

/// The name of a field as the view's accessors spell it after get, set and create ("aid" gives "Aid").
std::string accessorName(std::string_view field)
{
    std::string name(field);
    // An empty name has no first character to change and comes back empty.
    if (!name.empty()) {
        // std::toupper is defined for values of unsigned char and EOF; a plain char can be
        // negative, hence the cast before the call.
        name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    }
    return name;
}

/// The record type constant's name: "ZrbActorInstance" gives "ZRB_ACTOR_INSTANCE".
std::string constantName(std::string_view type)
{
    std::string name;
    for (size_t i = 0; i < type.size(); ++i) {
        const auto c = static_cast<unsigned char>(type[i]);
        // An underscore goes before a capital that follows something other than a capital. A run
        // of capitals stays together, as in "ZrbIO" to "ZRB_IO", and a digit counts as no capital:
        // "Map2D" gives "MAP2_D". Testing i first keeps the look back at type[i - 1] inside the
        // name and avoids a leading underscore.
        if (i > 0 && std::isupper(c) && !std::isupper(static_cast<unsigned char>(type[i - 1]))) {
            name += '_';
        }
        name += static_cast<char>(std::toupper(c));
    }
    return name;
}

/// An accessor of a view by name, for any view class; a list's or an inline record's is a slot for the view's
/// own typed accessor.
struct Accessor {
    // Plain accessors bring their own call. The two member slots only mark a place in the order,
    // because accessorsOf knows just ZrbObject and can't name the typed methods of a view class;
    // registerView fills them from its `members`.
    enum class Slot { Plain, MemberGet, MemberCreate };
    std::string name;
    // Empty for the member slots; calling it there would throw std::bad_function_call.
    std::function<Dynamic(ZrbObject&, Args)> call;
    Slot slot = Slot::Plain;
};

/// The accessors a view declares for the own fields of `layout`, in storage order: getX and setX; a list's getX
/// and createX; an inline record's getX. A plain field's go through its descriptor in `type`, as the view's own
/// do once stored type information has moved a field: the same bytes, read and checked the same way.
std::vector<Accessor> accessorsOf(const RecordSpec& layout, const ComposedType& type)
{
    std::vector<Accessor> accessors;
    // Layout and type are matched by position alone: field i of one must be field i of the other,
    // or an accessor would read another field's bytes under its name.
    for (size_t i = 0; i < layout.fields.size(); ++i) {
        const FieldSpec& laidOut = layout.fields[i];
        // The descriptor is captured by pointer in every accessor below, so it has to live as long
        // as the registered class does. That is why `type` has to be a lasting schema type and not
        // one a reader builds.
        const ZrbField* field = type.getFields()[i].get();
        const std::string name = accessorName(laidOut.name);
        // Added as unsigned: a view pointed near the top of the address range reads outside the data, as 0.
        auto at = [field](const ZrbObject& v) {
            // The offset is fetched at each call, so a field moved later is followed. Signed
            // overflow would be undefined, whereas unsigned addition wraps: address 2147483640
            // plus offset 16 comes out as -2147483640, a negative address outside the data.
            return static_cast<int32_t>(static_cast<uint32_t>(v.getAddress()) + static_cast<uint32_t>(field->address));
        };
        // This helper captures by reference because it is used within the same turn of the loop.
        // The calls handed to it outlive the loop and must therefore capture `at` by value, as
        // they do below.
        auto add = [&](const std::string& prefix, std::function<Dynamic(ZrbObject&, Args)> call) {
            accessors.push_back({prefix + name, std::move(call)});
        };
        // The kind in the layout decides which accessors arise. An Integer field "size" gives
        // getSize and setSize, a List field "durations" gives getDurations and createDurations,
        // and a Record field "position" gives getPosition alone. There is no default case, so a
        // new kind yields no accessors until it gets a case here.
        switch (laidOut.kind) {
        case FieldKind::Boolean:
            add("get", [at](ZrbObject& v, Args) { return out(v.getZrb()->readBool(at(v))); });
            add("set", [at](ZrbObject& v, Args a) {
                // The value is converted to the field's kind before it is stored, here and in the
                // setters below.
                v.getZrb()->writeBool(at(v), byname::arg(a, 0).toBool());
                return Dynamic();
            });
            break;
        case FieldKind::Integer:
            add("get", [at](ZrbObject& v, Args) { return out(v.getZrb()->readInt(at(v))); });
            add("set", [at](ZrbObject& v, Args a) {
                v.getZrb()->writeInt(at(v), byname::integer(a, 0));
                return Dynamic();
            });
            break;
        case FieldKind::Float:
            add("get", [at](ZrbObject& v, Args) { return out(v.getZrb()->readFloat(at(v))); });
            add("set", [at](ZrbObject& v, Args a) {
                v.getZrb()->writeFloat(at(v), byname::number(a, 0));
                return Dynamic();
            });
            break;
        case FieldKind::String:
            add("get", [at](ZrbObject& v, Args) { return out(v.getZrb()->readString(at(v))); });
            add("set", [at](ZrbObject& v, Args a) {
                v.getZrb()->writeString(at(v), byname::text(a, 0));
                return Dynamic();
            });
            break;
        case FieldKind::Dynamic:
            add("get", [at](ZrbObject& v, Args) { return out(ZrbValue(*v.getZrb(), at(v))); });
            add("set", [at](ZrbObject& v, Args a) {
                // A dynamic field has no fixed kind, so the argument goes to the helper as it
                // came, without the conversion the other setters make.
                ZrbDynamicHelper::writeDynamic(*v.getZrb(), at(v), byname::arg(a, 0));
                return Dynamic();
            });
            break;
        case FieldKind::List:
            // The view's own getter and creator: they re-point its one member cursor (registerView).
            accessors.push_back({"get" + name, {}, Accessor::Slot::MemberGet});
            // This slot has to come right after the get slot of the same field: registerView
            // serves both from one entry of `members` and moves to the next entry here.
            accessors.push_back({"create" + name, {}, Accessor::Slot::MemberCreate});
            break;
        case FieldKind::Record:
            // An inline record lies within its owner's own bytes, so there is nothing to create
            // and no second slot. Its fields are changed through the view that the getter returns.
            accessors.push_back({"get" + name, {}, Accessor::Slot::MemberGet});
            break;
        }
    }
    return accessors;
}

/// The typed accessors of one list or inline-record field of view class V, which re-point the view's member
/// cursor or view and hand it out.
template <class V> struct Member {
    std::function<Dynamic(V&, Args)> get;
    // Left empty for an inline record. registerView reads this as the sign that no create slot
    // follows, so a list must always have it set.
    std::function<Dynamic(V&, Args)> create;
};
// V is deduced from the method pointers, so both methods must be declared in the view class
// itself. The address of an inherited method has the base class's type, and the resulting Member
// would not fit the vector of the derived view.
template <class V, class Cursor> Member<V> list(Cursor& (V::*get)(), Cursor& (V::*create)(int32_t))
{
    return {[get](V& v, Args) { return out((v.*get)()); },
            [create](V& v, Args a) { return out((v.*create)(byname::integer(a, 0))); }};
}
// The counterpart of list for an inline record: the getter alone, with `create` left empty on
// purpose.
template <class V, class View> Member<V> record(View& (V::*get)())
{
    return {[get](V& v, Args) { return out((v.*get)()); }, {}};
}

/// The view class V by name, from its layout: its accessors (accessorsOf; `members` gives the typed ones of its
/// list and inline-record fields, in storage order) and allocateNew; as statics the record type constant, each
/// own field's descriptor under the field's name, initializeType and the list maker.
template <class V, class Parent> void registerView(const std::string& className, std::vector<Member<V>> members = {})
{
    rt::ClassBuilder<V> b(className);
    // Accessors of inherited fields come from the parent's registration through this line, as the
    // loop below covers V's own fields only. ZrbSprite, for example, adds its animations to what
    // ZrbResource has.
    b.template extends<Parent>();
    // Index of the next unused entry of `members`; plain accessors leave it alone.
    size_t member = 0;
    for (Accessor& accessor : accessorsOf(V::layout, V::recordType())) {
        switch (accessor.slot) {
        case Accessor::Slot::Plain:
            // A call written for any ZrbObject can be wrapped as one for V, because a V& converts
            // to its base. It is moved out, since the list of accessors is a temporary made for
            // this loop.
            b.methodFunction(accessor.name, std::function<Dynamic(V&, Args)>(std::move(accessor.call)));
            break;
        case Accessor::Slot::MemberGet:
            // The check guards the index below and is compiled out under NDEBUG, so a view with a
            // new list or record field should be registered at least once in a build with asserts.
            assert(member < members.size() && "a typed accessor for every list and inline record");
            b.methodFunction(accessor.name, members[member].get);
            // A list stays on its entry so that the create slot can use it; an inline record moves
            // on at once. For ZrbAnimation both accessors of the durations use entry 0 and both of
            // the shapes entry 1, ending at 2; for ZrbCorners four getters use entries 0 to 3,
            // ending at 4.
            member += members[member].create ? 0 : 1;
            break;
        case Accessor::Slot::MemberCreate:
            b.methodFunction(accessor.name, members[member++].create);
            break;
        }
    }
    // Only the number of entries is checked. Two entries given in the wrong order would pass and
    // put one list's cursor under the other's name.
    assert(member == members.size() && "no typed accessor left over");
    b.method("allocateNew", [](V& v, Args) {
        v.allocateNew();
        return Dynamic();
    });
    // For ZrbHingeJoint this is ZRB_HINGE_JOINT.
    b.staticProperty(constantName(V::layout.name), [] { return ref(&V::recordType()); });
    for (const auto& field : V::recordType().getFields()) {
        // The lambda outlives the loop, so it captures the plain pointer and not the loop
        // variable. The descriptor is owned by the record type and stays where it is when its
        // address or name is changed.
        const ZrbField* descriptor = field.get();
        b.staticProperty(descriptor->getName(), [descriptor] { return ref(descriptor); });
    }
    b.staticMethod("initializeType", [](Args) {
        // The returned type is dropped, as the call serves only what recordType itself sets up.
        // registerView has already called it by then, so a script need not call this first.
        V::recordType();
        return Dynamic();
    });
    // For ZrbTile the method is called new_ZrbTile_list and takes the store as its argument.
    b.staticMethod("new_" + std::string(V::layout.name) + "_list", [](Args a) {
        auto* io = byname::arg(a, 0).as<ZrbIO>();
        // Each call makes a separate cursor with its own element view, so two of them can walk
        // lists at the same time, unlike a view's member cursor, which its getter re-points.
        // Without a store the result is empty.
        return io ? Dynamic::owned(std::make_shared<ZrbRecordList<V>>(io)) : Dynamic();
    });
}

// Registers the view classes. The braces list the typed accessors of a class's own list and
// inline-record fields and must follow the storage order of its layout; inherited fields are left
// out, since they come with the parent. When a field is added to such a layout, its entry has to
// be added here at the same position.
void registerViews()
{
    // No braces means no list or inline-record field of its own: `members` is then empty, and the
    // asserts in registerView hold the layout to that.
    registerView<ZrbBlank, ZrbObject>("com.kestrum.io.zrb.ZrbBlank");
    registerView<ZrbResource, ZrbObject>("com.kestrum.io.zrb.ZrbResource");
    // The parent named here must already be registered and should be the view's real base class,
    // as its accessors are called on objects of this class.
    registerView<ZrbActorType, ZrbResource>("com.kestrum.io.zrb.actortype.ZrbActorType",
                                            {list(&ZrbActorType::getSnippets, &ZrbActorType::createSnippets)});
    registerView<ZrbAnimShape, ZrbObject>("com.kestrum.io.zrb.actortype.ZrbAnimShape");
    registerView<ZrbAnimation, ZrbObject>("com.kestrum.io.zrb.actortype.ZrbAnimation",
                                          {list(&ZrbAnimation::getDurations, &ZrbAnimation::createDurations),
                                           list(&ZrbAnimation::getShapes, &ZrbAnimation::createShapes)});
    registerView<ZrbSprite, ZrbResource>("com.kestrum.io.zrb.actortype.ZrbSprite",
                                         {list(&ZrbSprite::getAnimations, &ZrbSprite::createAnimations)});
    registerView<ZrbAtlas, ZrbObject>("com.kestrum.io.zrb.game.ZrbAtlas",
                                      {list(&ZrbAtlas::getMembers, &ZrbAtlas::createMembers)});
    registerView<ZrbCollisionGroup, ZrbObject>("com.kestrum.io.zrb.game.ZrbCollisionGroup");
    registerView<ZrbCollisionPair, ZrbObject>("com.kestrum.io.zrb.game.ZrbCollisionPair");
    registerView<ZrbCollisionShape, ZrbObject>("com.kestrum.io.zrb.game.ZrbCollisionShape",
                                               {list(&ZrbCollisionShape::getPoints, &ZrbCollisionShape::createPoints)});
    registerView<ZrbGame, ZrbObject>(
        "com.kestrum.io.zrb.game.ZrbGame",
        {list(&ZrbGame::getShapes, &ZrbGame::createShapes), list(&ZrbGame::getAtlases, &ZrbGame::createAtlases),
         list(&ZrbGame::getAutotileFormats, &ZrbGame::createAutotileFormats),
         list(&ZrbGame::getGroups, &ZrbGame::createGroups), list(&ZrbGame::getCgroups, &ZrbGame::createCgroups),
         list(&ZrbGame::getGameAttributes, &ZrbGame::createGameAttributes)});
    registerView<ZrbAutotileFormat, ZrbObject>("com.kestrum.io.zrb.game.autotile.ZrbAutotileFormat",
                                               {list(&ZrbAutotileFormat::getCorners, &ZrbAutotileFormat::createCorners),
                                                list(&ZrbAutotileFormat::getFlags, &ZrbAutotileFormat::createFlags)});
    // All four own members are inline records, so the class gets getters for the corners and no
    // creators; a corner is changed through the view its getter returns.
    registerView<ZrbCorners, ZrbObject>("com.kestrum.io.zrb.game.autotile.ZrbCorners",
                                        {record(&ZrbCorners::getTopLeft), record(&ZrbCorners::getTopRight),
                                         record(&ZrbCorners::getBottomLeft), record(&ZrbCorners::getBottomRight)});
    registerView<ZrbActorInstance, ZrbObject>(
        "com.kestrum.io.zrb.scene.ZrbActorInstance",
        {list(&ZrbActorInstance::getSnippets, &ZrbActorInstance::createSnippets)});
    registerView<ZrbScene, ZrbObject>(
        "com.kestrum.io.zrb.scene.ZrbScene",
        {list(&ZrbScene::getActorInstances, &ZrbScene::createActorInstances),
         list(&ZrbScene::getAtlasMembers, &ZrbScene::createAtlasMembers),
         list(&ZrbScene::getLayers, &ZrbScene::createLayers), list(&ZrbScene::getJoints, &ZrbScene::createJoints),
         list(&ZrbScene::getRegions, &ZrbScene::createRegions), list(&ZrbScene::getSnippets, &ZrbScene::createSnippets),
         list(&ZrbScene::getTerrain, &ZrbScene::createTerrain),
         list(&ZrbScene::getTerrainRegions, &ZrbScene::createTerrainRegions)});
    registerView<ZrbSceneHeader, ZrbObject>("com.kestrum.io.zrb.scene.ZrbSceneHeader");
    registerView<ZrbTile, ZrbObject>("com.kestrum.io.zrb.scene.ZrbTile",
                                     {list(&ZrbTile::getDurations, &ZrbTile::createDurations),
                                      list(&ZrbTile::getAutotileMerge, &ZrbTile::createAutotileMerge)});
    registerView<ZrbTileset, ZrbResource>("com.kestrum.io.zrb.scene.ZrbTileset",
                                          {list(&ZrbTileset::getTiles, &ZrbTileset::createTiles)});
    registerView<ZrbColorBackground, ZrbObject>("com.kestrum.io.zrb.scene.layers.ZrbColorBackground");
    registerView<ZrbGradientBackground, ZrbObject>("com.kestrum.io.zrb.scene.layers.ZrbGradientBackground");
    // Stands ahead of ZrbImageBackground and ZrbInteractiveLayer further down, which extend it.
    registerView<ZrbLayer, ZrbObject>("com.kestrum.io.zrb.scene.layers.ZrbLayer");
    registerView<ZrbJoint, ZrbObject>("com.kestrum.io.zrb.scene.physics.ZrbJoint");
    registerView<ZrbRegion, ZrbObject>("com.kestrum.io.zrb.scene.physics.ZrbRegion");
    registerView<ZrbSlidingJoint, ZrbJoint>("com.kestrum.io.zrb.scene.physics.ZrbSlidingJoint");
    registerView<ZrbStickJoint, ZrbJoint>("com.kestrum.io.zrb.scene.physics.ZrbStickJoint");
    registerView<ZrbTerrainRegion, ZrbRegion>("com.kestrum.io.zrb.scene.physics.ZrbTerrainRegion");
    registerView<ZrbPoint, ZrbObject>("com.kestrum.io.zrb.shape.ZrbPoint");
    registerView<ZrbShape, ZrbObject>("com.kestrum.io.zrb.shape.ZrbShape");
    registerView<ZrbAttribute, ZrbObject>("com.kestrum.io.zrb.snippet.ZrbAttribute");
    registerView<ZrbAttributeDef, ZrbObject>("com.kestrum.io.zrb.snippet.ZrbAttributeDef");
    registerView<ZrbBlock, ZrbObject>("com.kestrum.io.zrb.snippet.ZrbBlock");
    registerView<ZrbEvent, ZrbObject>("com.kestrum.io.zrb.snippet.ZrbEvent");
    registerView<ZrbMapElement, ZrbObject>("com.kestrum.io.zrb.snippet.ZrbMapElement");
    registerView<ZrbSnippet, ZrbObject>("com.kestrum.io.zrb.snippet.ZrbSnippet",
                                        {list(&ZrbSnippet::getProperties, &ZrbSnippet::createProperties)});
    registerView<ZrbSnippetDef, ZrbObject>("com.kestrum.io.zrb.snippet.ZrbSnippetDef",
                                           {list(&ZrbSnippetDef::getAttributes, &ZrbSnippetDef::createAttributes),
                                            list(&ZrbSnippetDef::getBlocks, &ZrbSnippetDef::createBlocks),
                                            list(&ZrbSnippetDef::getEvents, &ZrbSnippetDef::createEvents)});
    registerView<ZrbFieldInfo, ZrbObject>("zrb.core.header.ZrbFieldInfo");
    registerView<ZrbHeader, ZrbObject>("zrb.core.header.ZrbHeader");
    // The fields of a stored type are reached through a plain integer, fieldsPointer, and not
    // through a list field, so there is no typed accessor to give.
    registerView<ZrbTypeInfo, ZrbObject>("zrb.core.header.ZrbTypeInfo");
    registerView<ZrbBackground, ZrbResource>("com.kestrum.io.zrb.ZrbBackground",
                                             {list(&ZrbBackground::getDurations, &ZrbBackground::createDurations)});
    registerView<ZrbCustomBlock, ZrbResource>("com.kestrum.io.zrb.ZrbCustomBlock",
                                              {list(&ZrbCustomBlock::getBlanks, &ZrbCustomBlock::createBlanks)});
    registerView<ZrbFont, ZrbResource>("com.kestrum.io.zrb.ZrbFont");
    registerView<ZrbMusic, ZrbResource>("com.kestrum.io.zrb.ZrbMusic");
    // This background is a ZrbLayer, while ZrbColorBackground and ZrbGradientBackground sit
    // directly under ZrbObject and so don't offer a layer's accessors.
    registerView<ZrbImageBackground, ZrbLayer>("com.kestrum.io.zrb.scene.layers.ZrbImageBackground");
    registerView<ZrbInteractiveLayer, ZrbLayer>("com.kestrum.io.zrb.scene.layers.ZrbInteractiveLayer");
    registerView<ZrbHingeJoint, ZrbJoint>("com.kestrum.io.zrb.scene.physics.ZrbHingeJoint");
    registerView<ZrbCircle, ZrbShape>("com.kestrum.io.zrb.shape.ZrbCircle", {record(&ZrbCircle::getPosition)});
    registerView<ZrbPolygon, ZrbShape>("com.kestrum.io.zrb.shape.ZrbPolygon",
                                       {list(&ZrbPolygon::getPoints, &ZrbPolygon::createPoints)});
    // The points belong to ZrbPolygon and are inherited; the position is the one member this class
    // adds.
    registerView<ZrbWireframe, ZrbPolygon>("com.kestrum.io.zrb.shape.ZrbWireframe",
                                           {record(&ZrbWireframe::getPosition)});
    // In spite of its name this class extends ZrbPolygon and not ZrbRegion, so it has the
    // polygon's points and none of the accessors of a region.
    registerView<ZrbPolyRegion, ZrbPolygon>("com.kestrum.io.zrb.shape.ZrbPolyRegion");
}

void registerRecordLists()
{
    // The text has to repeat the template argument by hand; nothing checks that the two agree.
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

// Registers all classes in an order that puts bases first: registerViews and registerRecordLists
// extend ZrbObject and ZrbList, which registerCursors brings in. Running registerViews also calls
// recordType for each view class, so the schema's types are in use from here on.
void registerZrbClasses()
{
    registerTypes();
    registerStores();
    registerCursors();
    registerViews();
    registerRecordLists();
}

} // namespace kestrum
