// The game on its own content for the tests of its state and screens, with a restart as a new process would
// make one and the save file to read and write.
// Lifetime: one engine per test, built by `start` (or `restart`) and dropped in TearDown.
#pragma once

#include "game/ContentFixture.h"

#include <string>

namespace tovrin::test {

class StateFixture : public ContentFixture {
protected:
    /// As a new process would: the engine and the game's statics go, the save is read from disk again, the
    /// engine starts anew.
    void restart();
    /// The scene behaviour "sbGlobal"'s script as T.
    template <class T> T* global() const { return dynamic_cast<T*>(sceneScript("sbGlobal")); }
    /// The actor's first behaviour script of type T (event sheets are found by their class).
    template <class T> T* sheet(kestrum::Actor* actor) const { return first<T>(scriptsOf(actor)); }
    /// Writes the save file's text as it would be found on disk.
    void writeSave(const std::string& text) const;
};

} // namespace tovrin::test
