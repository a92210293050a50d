#include "game/GameSave.h"

#include "kestrum/app/Universal.h"
#include "kestrum/engine/Engine.h"
#include "kestrum/utils/Utils.h"
#include "platform/gl/GlContext.h"
#include "platform/runtime/TextError.h"
#include "platform/runtime/Trace.h"
#include "platform/store/SharedObject.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

namespace scripts {

using kestrum::Engine;
using kestrum::rt::Dynamic;

namespace {

// A count is a number of hits, steps, money or metres: never below zero, and never beyond the whole numbers a
// double holds exactly (past them a coin's worth added to the money is lost, and sums overflow to infinity,
// which a save cannot hold). A timer counts play steps down and may stop a fraction below zero.
enum class Kind { Count, Timer, Flag, TextList };

struct Known {
    const char* name;
    Kind kind;
};

constexpr std::array<Known, 15> kKnown{{
    {"hitStreak", Kind::Count},
    {"recordHitStreak", Kind::Count},
    {"totalHits", Kind::Count},
    {"hitDelay", Kind::Timer},
    {"freeze", Kind::Timer},
    {"collectedAmount", Kind::Count},
    {"money", Kind::Count},
    {"coinsOwed", Kind::Count},
    {"distance", Kind::Count},
    {"recordDistance", Kind::Count},
    {"boughtItems", Kind::TextList},
    {"equippedItems", Kind::TextList},
    {"optionTrail", Kind::Flag},
    {"xInput", Kind::Flag},
    {"right", Kind::Flag},
}};

constexpr std::array<const char*, 3> kStarting{"slugger", "bouncy ball", "crimson scarf"};

bool isTextList(const Dynamic& value)
{
    if (!value.isList()) {
        return false;
    }
    for (const Dynamic& item : *value.asList()) {
        if (!item.isString()) {
            return false;
        }
    }
    return true;
}

bool hasKind(const Dynamic& value, Kind kind)
{
    switch (kind) {
    case Kind::Count:
        return value.isNumber() && value.toFloat() >= 0 && value.toFloat() <= GameSave::MAX_COUNT;
    case Kind::Timer:
        return value.isNumber() && std::abs(value.toFloat()) <= GameSave::MAX_COUNT;
    case Kind::Flag:
        return value.isBool();
    case Kind::TextList:
        return isTextList(value);
    }
    return false;
}

const Known* known(const std::string& name)
{
    for (const Known& k : kKnown) {
        if (name == k.name) {
            return &k;
        }
    }
    return nullptr;
}

// Another attribute is taken only when the game defines it with a value of the same kind: a save can neither
// invent attributes nor change what kind of value one holds.
bool sameKind(const Dynamic& defined, const Dynamic& loaded)
{
    if (defined.isNumber() || loaded.isNumber()) {
        return defined.isNumber() && loaded.isNumber();
    }
    return defined.type() == loaded.type() && !loaded.isFunction() && !loaded.isObject();
}

bool contains(const Dynamic& list, const std::string& text)
{
    for (const Dynamic& item : *list.asList()) {
        if (item.isString() && item.asString() == text) {
            return true;
        }
    }
    return false;
}

// The window's title says whether progress is being saved: the player may not read the log, and a release
// configuration writes none. The title is the notice's only state, so a reload of the game keeps it true.
void tellSaved(bool saved)
{
    kestrum::gl::GlContext* window = kestrum::Universal::window;
    if (!window) {
        return;
    }
    const std::string title = window->title();
    const std::string notice = GameSave::NOT_SAVED;
    const bool told = title.ends_with(notice);
    if (!saved && !told) {
        window->setTitle(title + notice);
    } else if (saved && told) {
        window->setTitle(title.substr(0, title.size() - notice.size()));
    }
}

// The reason the save refuses writes that the player has last been told. A refusal holds for the store's whole life,
// so it is told where it is first met (the load at a scene's start, or the save that first meets it) and not again
// at every later load and save; the window's title keeps saying that progress is not saved.
std::string& toldRefusal()
{
    static std::string told;
    return told;
}

kestrum::store::SharedObject* openSave()
{
    try {
        return &kestrum::store::SharedObject::getLocal(GameSave::NAME);
    } catch (const kestrum::rt::TextError& e) {
        kestrum::rt::traceAlways(std::string("Error: Cannot open save file: ") + e.text());
        return nullptr;
    }
}

// Why the game refuses a saved field ("" when it takes it): a known attribute must hold its kind of value.
std::string refusal(const std::string& name, const Dynamic& value)
{
    const Known* k = known(name);
    // A field saved as null (a number that was not finite) is only missing.
    if (!k || value.isNull() || hasKind(value, k->kind)) {
        return {};
    }
    return "the field " + name + " holds " + value.toString();
}

// Keeps the file beside the save as it was found, since the next save replaces what the game could not use; a
// file that cannot be kept is not replaced.
std::string keepAside(kestrum::store::SharedObject& store)
{
    return store.keepDamaged() ? ", the file is kept as " + store.damagedCopy().string() : std::string();
}

// Tells the player once that the save refuses writes (and the title keeps saying so), or that it is damaged.
void tellStoreState(kestrum::store::SharedObject& store)
{
    if (!store.writeRefusal().empty()) {
        if (toldRefusal() != store.writeRefusal()) {
            kestrum::rt::traceAlways("Warning: " + store.writeRefusal() + "; the game plays on without saving");
            toldRefusal() = store.writeRefusal();
        }
        tellSaved(false);
    } else if (store.damaged()) {
        kestrum::rt::trace("Warning: the save " + store.path().string() +
                           " is damaged; a fresh game starts (the file is kept as " + store.damagedCopy().string() +
                           " at the next save)");
    }
}

// Each field on its own: one that the game cannot use keeps the game's value and costs nothing else.
void takeFields(kestrum::store::SharedObject& store)
{
    const std::string refused = GameSave::checkFields(store.data());
    if (!refused.empty()) {
        kestrum::rt::trace("Warning: the save " + store.path().string() + " has fields the game refuses (" + refused +
                           "); they keep the game's own values" + keepAside(store));
    }
    for (const std::string& key : store.data().asMap()->keys()) {
        Dynamic value = kestrum::Utils::loadFromSharedObject(store, key);
        if (value.isNull() || !refusal(key, value).empty()) {
            continue;
        }
        if (!known(key)) {
            const Dynamic defined = GameSave::get(key);
            if (defined.isNull() || !sameKind(defined, value)) {
                kestrum::rt::trace("Warning: the save's field " + key + " is no game attribute; ignored");
                continue;
            }
        }
        GameSave::set(key, value);
    }
}

// A bought list that is no list of texts, or is empty, becomes the starting list; a sound one gains the starting
// items it lacks. True when it changed.
bool repairBought(Dynamic& bought)
{
    if (!isTextList(bought) || bought.asList()->empty()) {
        bought = GameSave::startingItems();
        return true;
    }
    bool changed = false;
    for (const char* item : kStarting) {
        if (!contains(bought, item)) {
            bought.asList()->emplace_back(item);
            changed = true;
        }
    }
    return changed;
}

// A worn list that is not one text per slot becomes the starting list; in a sound one, an item not owned or not of
// its slot gives way to the slot's starting item. True when it changed.
bool repairEquipped(Dynamic& equipped, const Dynamic& bought, const std::vector<std::vector<std::string>>& slotItems)
{
    if (!isTextList(equipped) || equipped.asList()->size() != kStarting.size()) {
        equipped = GameSave::startingItems();
        return true;
    }
    bool changed = false;
    for (size_t slot = 0; slot < kStarting.size(); ++slot) {
        Dynamic& item = (*equipped.asList())[slot];
        const bool inSlot = slot >= slotItems.size() || std::find(slotItems[slot].begin(), slotItems[slot].end(),
                                                                  item.asString()) != slotItems[slot].end();
        if (!inSlot || !contains(bought, item.asString())) {
            item = Dynamic(kStarting[slot]);
            changed = true;
        }
    }
    return changed;
}

} // namespace

Dynamic GameSave::get(const std::string& name)
{
    return Engine::engine ? Engine::engine->getGameAttribute(name) : Dynamic();
}

void GameSave::set(const std::string& name, const Dynamic& value)
{
    if (Engine::engine) {
        Engine::engine->setGameAttribute(Dynamic(name), value);
    }
}

double GameSave::number(const std::string& name)
{
    const Dynamic value = get(name);
    return value.isNumber() ? value.toFloat() : 0.0;
}

bool GameSave::flag(const std::string& name)
{
    const Dynamic value = get(name);
    return value.isBool() && value.toBool();
}

Dynamic GameSave::startingItems()
{
    kestrum::rt::DynamicList items;
    for (const char* item : kStarting) {
        items.emplace_back(item);
    }
    return Dynamic::list(std::move(items));
}

std::string GameSave::checkFields(const Dynamic& save)
{
    if (!save.isMap()) {
        return "not a record of fields";
    }
    std::string why;
    for (const Known& k : kKnown) {
        const Dynamic* value = save.asMap()->find(k.name);
        const std::string refused = value ? refusal(k.name, *value) : std::string();
        if (!refused.empty()) {
            why += (why.empty() ? "" : "; ") + refused;
        }
    }
    return why;
}

void GameSave::load(const std::function<void(bool)>& onComplete)
{
    kestrum::store::SharedObject* store = openSave();
    if (store && Engine::engine) {
        tellStoreState(*store);
        takeFields(*store);
        repairItems();
    }
    if (onComplete) {
        onComplete(true);
    }
}

void GameSave::save(const std::function<void(bool)>& onComplete)
{
    auto report = [onComplete](bool written) {
        tellSaved(written);
        if (onComplete) {
            onComplete(written);
        }
    };
    kestrum::store::SharedObject* store = openSave();
    if (!store || !Engine::engine || !Engine::engine->gameAttributes) {
        report(false);
        return;
    }
    // A count past what a load takes (2^53) is saved as that limit: written as it is, the next start would refuse
    // the field and the player lose the whole amount rather than what lies past the limit.
    for (const Known& k : kKnown) {
        if (const Dynamic value = get(k.name);
            k.kind == Kind::Count && value.isNumber() && value.toFloat() > MAX_COUNT) {
            set(k.name, Dynamic(MAX_COUNT));
        }
    }
    // A value that has no saved form (a list that holds itself) fails the save and leaves the store and its file as
    // they were, with nothing half-copied for a later write.
    try {
        kestrum::Utils::saveAllToSharedObject(*store, *Engine::engine->gameAttributes);
    } catch (const kestrum::rt::TextError& e) {
        kestrum::rt::traceAlways(std::string("Error: the game cannot be saved: ") + e.text());
        report(false);
        return;
    }
    // The game attributes are in the store all the same: a scene's start loads them back from it.
    if (!store->writeRefusal().empty() && store->writeRefusal() == toldRefusal()) {
        report(false);
        return;
    }
    kestrum::Utils::flushSharedObject(*store, report);
    toldRefusal() = store->writeRefusal();
}

bool GameSave::repairItems(const std::vector<std::vector<std::string>>& slotItems)
{
    Dynamic bought = get("boughtItems");
    const bool boughtChanged = repairBought(bought);
    Dynamic equipped = get("equippedItems");
    const bool equippedChanged = repairEquipped(equipped, bought, slotItems);
    if (boughtChanged || equippedChanged) {
        set("boughtItems", bought);
        set("equippedItems", equipped);
    }
    return boughtChanged || equippedChanged;
}

} // namespace scripts
