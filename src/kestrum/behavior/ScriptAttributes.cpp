// The script interface's game attributes and saves. The game keeps its whole state in the game attributes and
// saves them into one slot; a slot is a persistent store whose writes are synchronous, so a save's callback
// always hears the real outcome: true once the file is written, false (with the reason traced) when it is not.
#include "kestrum/behavior/ByNameArgs.h"
#include "kestrum/behavior/Script.h"

#include "kestrum/engine/Engine.h"
#include "kestrum/utils/Utils.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/TextError.h"
#include "platform/runtime/Trace.h"
#include "platform/store/SharedObject.h"

#include <vector>

namespace kestrum {

namespace {

// The slot of that name, or null (traced) when the name is no valid slot name.
store::SharedObject* openSlot(const std::string& slot)
{
    try {
        return &store::SharedObject::getLocal(slot);
    } catch (const rt::TextError& e) {
        rt::trace(std::string("Error: Cannot open save file: ") + e.text());
        return nullptr;
    }
}

void report(const Script::SaveCallback& onComplete, bool outcome)
{
    if (onComplete) {
        onComplete(outcome);
    }
}

// A value the slot can't take: traced, reported, and the slot left as it was.
void failSave(const rt::TextError& e, const Script::SaveCallback& onComplete)
{
    rt::traceAlways(std::string("Error: Failed to save: ") + e.text());
    report(onComplete, false);
}

// A damaged file reads as an empty slot, so a load from it "succeeds" with nothing in it; the game goes on from
// its defaults, but the log says why. So does a slot that is never written from here.
void warnIfDamaged(const store::SharedObject& store)
{
    if (!store.writeRefusal().empty()) {
        rt::traceAlways("Warning: " + store.writeRefusal());
    } else if (store.damaged()) {
        rt::trace("Warning: the save file " + store.path().string() +
                  " is damaged; nothing was loaded from it (it is kept until the next save)");
    }
}

} // namespace

bool Script::hasValue(const rt::Dynamic& value)
{
    if (value.isBool() || value.isNumber()) {
        return true;
    }
    if (value.isString()) {
        return !value.asString().empty();
    }
    return !value.isNull();
}

void Script::setGameAttribute(const std::string& name, const rt::Dynamic& value)
{
    if (engine) {
        engine->setGameAttribute(rt::Dynamic(name), value);
    }
}

rt::Dynamic Script::getGameAttribute(const std::string& name)
{
    return engine ? engine->getGameAttribute(name) : rt::Dynamic();
}

void Script::saveGame(const std::string& slot, const SaveCallback& onComplete)
{
    store::SharedObject* store = openSlot(slot);
    if (!store) {
        report(onComplete, false);
        return;
    }
    if (engine && engine->gameAttributes) {
        // A value that can't be copied (a list that holds itself) leaves the slot and its file as they were, and
        // the save reports failure.
        try {
            Utils::saveAllToSharedObject(*store, *engine->gameAttributes);
        } catch (const rt::TextError& e) {
            failSave(e, onComplete);
            return;
        }
    }
    Utils::flushSharedObject(*store, onComplete);
}

void Script::loadGame(const std::string& slot, const SaveCallback& onComplete)
{
    store::SharedObject* store = openSlot(slot);
    if (!store) {
        report(onComplete, false);
        return;
    }
    warnIfDamaged(*store);
    if (engine) {
        for (const std::string& key : store->data().asMap()->keys()) {
            engine->setGameAttribute(rt::Dynamic(key), Utils::loadFromSharedObject(*store, key));
        }
    }
    report(onComplete, true);
}

void Script::saveData(const std::string& slot, const std::string& field, const rt::Dynamic& value,
                      const SaveCallback& onComplete)
{
    store::SharedObject* store = openSlot(slot);
    if (!store) {
        report(onComplete, false);
        return;
    }
    try {
        Utils::saveToSharedObject(*store, field, value);
    } catch (const rt::TextError& e) {
        failSave(e, onComplete);
        return;
    }
    Utils::flushSharedObject(*store, onComplete);
}

rt::Dynamic Script::loadData(const std::string& slot, const std::string& field, const SaveCallback& onComplete)
{
    store::SharedObject* store = openSlot(slot);
    if (!store) {
        report(onComplete, false);
        return {};
    }
    warnIfDamaged(*store);
    rt::Dynamic value = Utils::loadFromSharedObject(*store, field);
    report(onComplete, true);
    return value;
}

bool Script::checkData(const std::string& slot, const std::string& field)
{
    store::SharedObject* store = openSlot(slot);
    return store && store->data().asMap()->has(field);
}

// --- By name -----------------------------------------------------------------------------------------------------

namespace {

using rt::Args;
using rt::Dynamic;

// A function value as a save callback; anything else is no callback.
Script::SaveCallback callbackArg(Args a, size_t i)
{
    Dynamic f = byname::arg(a, i);
    if (!f.isFunction()) {
        return {};
    }
    return [f](bool outcome) {
        std::vector<Dynamic> args{Dynamic(outcome)};
        f(args);
    };
}

} // namespace

void Script::registerAttributeStatics()
{
    rt::ClassBuilder<Script> b("com.kestrum.behavior.Script");
    b.staticMethod("hasValue", &Script::hasValue)
        .staticMethod("setGameAttribute", &Script::setGameAttribute)
        .staticMethod("getGameAttribute", &Script::getGameAttribute)
        .staticMethod("saveGame",
                      [](Args a) {
                          saveGame(byname::text(a, 0), callbackArg(a, 1));
                          return Dynamic();
                      })
        .staticMethod("loadGame",
                      [](Args a) {
                          loadGame(byname::text(a, 0), callbackArg(a, 1));
                          return Dynamic();
                      })
        .staticMethod("saveData",
                      [](Args a) {
                          saveData(byname::text(a, 0), byname::text(a, 1), byname::arg(a, 2), callbackArg(a, 3));
                          return Dynamic();
                      })
        .staticMethod("loadData",
                      [](Args a) { return loadData(byname::text(a, 0), byname::text(a, 1), callbackArg(a, 2)); })
        .staticMethod("checkData", &Script::checkData);
}

} // namespace kestrum
