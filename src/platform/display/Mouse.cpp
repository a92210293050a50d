#include "platform/display/Mouse.h"

#include <SDL2/SDL.h>

namespace kestrum::display::Mouse {

namespace {

bool visible = true;

void apply()
{
    // Without a video system (some tests, tools) there is no cursor to change; the wish is kept all the same.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
    }
}

} // namespace

void show()
{
    visible = true;
    apply();
}

void hide()
{
    visible = false;
    apply();
}

bool isVisible()
{
    return visible;
}

} // namespace kestrum::display::Mouse
