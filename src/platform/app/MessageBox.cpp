/*
 * Reports an error on stderr first, so the text is out even if the SDL box then fails.
 */
#include "platform/app/MessageBox.h"

#include <SDL.h>

#include <cstdio>

namespace kestrum::app {

void showMessageBox(const std::string& title, const std::string& text, bool headless)
{
    std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
    if (!headless) {
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr);
    }
}

} // namespace kestrum::app
