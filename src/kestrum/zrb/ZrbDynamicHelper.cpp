/*
 * Turns the 8-byte dynamic values of a store into runtime values and back. Plain values are
 * decoded inline in the header; lists and records arrive here through readComposite, which wraps
 * the cursor or view that readObject makes. The pooled read shares the record address check but
 * keeps its views in the caller's map. Writing stores a typecode at the address and the payload 4
 * bytes after it, which is the layout the reads expect.
 */
#include "kestrum/zrb/ZrbDynamicHelper.h"

#include "kestrum/zrb/ZrbBoolList.h"
#include "kestrum/zrb/ZrbDynamicList.h"
#include "kestrum/zrb/ZrbFloatList.h"
#include "kestrum/zrb/ZrbIO.h"
#include "kestrum/zrb/ZrbIntList.h"
#include "kestrum/zrb/ZrbList.h"
#include "kestrum/zrb/ZrbStringList.h"
#include "kestrum/zrb/ZrbTypes.h"
#include "platform/runtime/TextError.h"

namespace kestrum {

namespace {

// Basic types are recognised by the address of their ZrbTypes object, so an equal copy of one
// would fall through to the record case.
std::shared_ptr<ZrbListBase> makeCursor(ZrbIO& io, const ZrbType& element)
{
    if (&element == &ZrbTypes::BOOLEAN) {
        return std::make_shared<ZrbBoolList>(&io);
    }
    if (&element == &ZrbTypes::FLOAT) {
        return std::make_shared<ZrbFloatList>(&io);
    }
    if (&element == &ZrbTypes::INTEGER) {
        return std::make_shared<ZrbIntList>(&io);
    }
    if (&element == &ZrbTypes::STRING) {
        return std::make_shared<ZrbStringList>(&io);
    }
    if (&element == &ZrbTypes::DYNAMIC) {
        return std::make_shared<ZrbDynamicList>(&io);
    }
    // Any other element type must be able to make a view: "list" and "dynamic"-less records fail here.
    return std::make_shared<ZrbList>(&io, &element, element.createInstance(&io));
}

} // namespace

std::shared_ptr<ZrbObject> ZrbDynamicHelper::readList(ZrbIO& io, int32_t address)
{
    int32_t list = io.readInt(address + 4);
    if (list == 0) {
        return nullptr;
    }
    // The element typecode is the header's second word. Without this check a header cut off by the
    // end of the data would have its missing bytes read as 0 and pass for typecode 0.
    io.checkRange(list, 8, "List header");
    std::shared_ptr<ZrbListBase> cursor = makeCursor(io, io.readTypecode(list + 4));
    cursor->setAddress(list);
    return cursor;
}

int32_t ZrbDynamicHelper::recordAddress(ZrbIO& io, int32_t address, const ZrbType& type)
{
    // Unlike a list, a record has no null form: address 0 is checked like any other. In a store of
    // 100 bytes a 12-byte record may start at 88 at the latest; at 96 it would end at 108 and the
    // check throws.
    int32_t record = io.readInt(address + 4);
    io.checkRange(record, type.getSize(), [&] { return type.getName() + " record"; });
    return record;
}

std::shared_ptr<ZrbObject> ZrbDynamicHelper::readObject(ZrbIO& io, int32_t address, const ZrbType& type)
{
    if (&type == &ZrbTypes::LIST) {
        return readList(io, address);
    }
    std::shared_ptr<ZrbObject> view = type.createInstance(&io);
    view->setAddress(recordAddress(io, address, type));
    return view;
}

rt::Dynamic ZrbDynamicHelper::readComposite(ZrbIO& io, int32_t address, const ZrbType& type)
{
    std::shared_ptr<ZrbObject> object = readObject(io, address, type);
    if (!object) {
        return {};
    }
    return rt::Dynamic::owned(std::move(object));
}

rt::Dynamic ZrbDynamicHelper::readDynamicUsingPool(ZrbIO& io, int32_t address, ZrbObjectPool& pool)
{
    const ZrbType& type = io.readTypecode(address);
    if (&type == &ZrbTypes::BOOLEAN || &type == &ZrbTypes::FLOAT || &type == &ZrbTypes::INTEGER ||
        &type == &ZrbTypes::STRING || &type == &ZrbTypes::LIST) {
        return readDynamic(io, address);
    }
    // The reference points into the caller's map. If createInstance throws, the slot stays null
    // and the next call tries again.
    std::shared_ptr<ZrbObject>& view = pool[&type];
    if (!view) {
        view = type.createInstance(&io);
    }
    // Every Dynamic returned earlier for this type from the same pool holds this same view, so it
    // moves to the new record too.
    view->setAddress(recordAddress(io, address, type));
    return rt::Dynamic::owned(view);
}

void ZrbDynamicHelper::writeDynamic(ZrbIO& io, int32_t address, const rt::Dynamic& value)
{
    switch (value.type()) {
    case rt::Dynamic::Type::Bool:
        io.writeTypecode(address, ZrbTypes::BOOLEAN);
        io.writeBool(address + 4, value.toBool());
        return;
    case rt::Dynamic::Type::Int:
        io.writeTypecode(address, ZrbTypes::INTEGER);
        io.writeInt(address + 4, value.toInt());
        return;
    case rt::Dynamic::Type::Float:
        io.writeTypecode(address, ZrbTypes::FLOAT);
        io.writeFloat(address + 4, value.toFloat());
        return;
    case rt::Dynamic::Type::String:
        io.writeTypecode(address, ZrbTypes::STRING);
        io.writeString(address + 4, value.asString());
        return;
    case rt::Dynamic::Type::Null:
        io.writeTypecode(address, ZrbTypes::LIST);
        io.writeInt(address + 4, 0);
        return;
    default:
        break;
    }
    // A cursor is also a ZrbObject, so this test must come before the view test, or lists would
    // take the record path.
    if (auto* list = value.as<ZrbListBase>()) {
        io.writeTypecode(address, ZrbTypes::LIST);
        io.writeInt(address + 4, list->getAddress());
        return;
    }
    if (auto* view = value.as<ZrbObject>()) {
        io.writeTypecode(address, view->getZrbType());
        io.writeInt(address + 4, view->getAddress());
        return;
    }
    throw rt::TextError("Can't write " + value.toString() + " as a dynamic value");
}

} // namespace kestrum
