// The game's state between runs: the game attributes it keeps and the save "mySave" that holds them. Loading checks
// every field before anything reaches the game, so no reader ever meets a value of a type it does not expect: a
// save that holds no sound record starts a fresh game, and a field of the wrong kind or an absurd number (a negative
// or immense count) keeps the game's own value while every sound field loads; either way the file is kept beside
// the save as "<file>.damaged" and the reason traced. A save that cannot be read at all (no permission, an I/O
// error), one that cannot be kept aside, and one that another copy of the game holds are never written over: the
// game plays on without saving. Saving writes every game attribute whole and atomically through the store, a count
// past 2^53 as 2^53, so that the game never writes what it would refuse.
// Whenever progress is not being saved the player is told, in every configuration: on stderr (or in the trace), and
// in the window's title until a save is written again.
// Lifetime: statics only; works on the running engine (nothing without one).
#pragma once

#include "platform/runtime/Dynamic.h"

#include <functional>
#include <string>
#include <vector>

namespace scripts {

class GameSave {
public:
    /// The name of the game's save.
    static constexpr const char* NAME = "mySave";
    /// The largest count a save holds and a load takes: 2^53, up to which a double holds every whole number.
    static constexpr double MAX_COUNT = 9007199254740992.0;

    /// The game attribute of that name (null when it has none or there is no engine).
    static kestrum::rt::Dynamic get(const std::string& name);
    /// Stores a game attribute.
    static void set(const std::string& name, const kestrum::rt::Dynamic& value);
    /// A game attribute read as a number: missing or no number reads 0.
    static double number(const std::string& name);
    /// A game attribute read as a flag: only the flag true is true.
    static bool flag(const std::string& name);

    /// Copies the checked fields of the save into the game attributes, then calls `onComplete`(true); a refused
    /// field loads nothing (see the file comment), and an unreadable save still calls back with true, as an absent
    /// one does.
    static void load(const std::function<void(bool)>& onComplete = {});
    /// Writes every game attribute into the save and flushes it; `onComplete` hears whether it was written.
    static void save(const std::function<void(bool)>& onComplete = {});

    /// What the window's title gains while progress is not being saved.
    static constexpr const char* NOT_SAVED = " - progress is not being saved";

    /// The item lists made sound without losing a purchase: a missing, empty or malformed `boughtItems` becomes
    /// the starting list, and the starting items are always owned; an `equippedItems` that is not three texts
    /// becomes the starting list, and a worn item that is not owned (or, when `slotItems` names the items of each
    /// slot, not one of its slot's) is replaced by its slot's starting item. Returns true when anything changed.
    static bool repairItems(const std::vector<std::vector<std::string>>& slotItems = {});
    /// The starting item list: "slugger", "bouncy ball", "crimson scarf" (a new list every time).
    static kestrum::rt::Dynamic startingItems();

    /// Why fields of `save` would be refused ("" when all are sound): every known attribute that is present must
    /// have its kind (a count from 0 to 2^53, a flag or a list of texts).
    static std::string checkFields(const kestrum::rt::Dynamic& save);
};

} // namespace scripts
