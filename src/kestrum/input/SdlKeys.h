// Translation between SDL key codes and the engine's keyboard codes. Keys that have no engine code map
// above 7000 (where the input handlers ignore them); SDL's back key keeps its value 0x4000010E.
// Lifetime: statics only.
#pragma once

#include <SDL_keycode.h>

namespace kestrum {

class SdlKeys {
public:
    /// The engine's code for an SDL key code; a code above 7000 when the key has none.
    static int toKeyCode(SDL_Keycode key);
    /// An SDL key code that translates back to `code`, or SDLK_UNKNOWN when no key gives it.
    static SDL_Keycode toSdl(int code);
};

} // namespace kestrum
