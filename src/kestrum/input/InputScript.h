// Scripted input for the program's --input FILE: device events by frame, fed through the same SDL event
// path as real devices. The file is text, one event per line, '#' starting a comment:
//
//   <frame> key-down <KEY>                 KEY: a key-table name ("SPACE", "A", "NUMBER_5") or an engine code
//   <frame> key-up <KEY>
//   <frame> mouse-move <x> <y>             positions in window pixels
//   <frame> mouse-down <left|right|middle> <x> <y>
//   <frame> mouse-up <left|right|middle> <x> <y>
//   <frame> wheel <delta>
//   <frame> touch-down <finger> <x> <y>    also touch-move, touch-up
//   <frame> pad-add <pad> [axes]           a scripted controller (4 axes unless given)
//   <frame> pad-remove <pad>
//   <frame> pad-button-down <pad> <button> also pad-button-up
//   <frame> pad-axis <pad> <axis> <value>  value -1..1
//   <frame> pad-hat <pad> <centered|up|down|left|right|up-left|up-right|down-left|down-right>
//   <frame> window-size <width> <height>   the window resized (by the system or its user), in pixels
//   <frame> window <STATE>                 what the system tells of the window: focus-lost, focus-gained,
//                                          minimized, restored, hidden, shown; queued to SDL, so it reaches
//                                          the program at the next frame's event pump, as the system's does.
//                                          SDL releases held keys itself on a real focus loss; a script that
//                                          plays one writes those key-ups before it
//
// Frames count from 0; events of one frame keep their file order; event times are frame × 16 ms.
// Lifetime: a value; the shell keeps it for the run and calls playFrame once per frame after pumping SDL.
#pragma once

#include <SDL_events.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrum {

class InputScript {
public:
    static constexpr uint32_t FRAME_MS = 16;

    /// Reads and parses a script file; on failure nullopt with `error` naming the file and line.
    [[nodiscard]] static std::optional<InputScript> load(const std::filesystem::path& file, std::string& error);
    /// Parses script text; `source` names it in error messages.
    [[nodiscard]] static std::optional<InputScript> parse(std::string_view text, const std::string& source,
                                                          std::string& error);

    /// Feeds the events of `frame` to InputEventSource::handleSdlEvent; a window-size event goes to
    /// `resizeWindow` (width, height) instead, and is left out without one; a window state event is queued
    /// to SDL (SDL_PushEvent), for whoever pumps SDL's events next.
    void playFrame(int frame, const std::function<void(int, int)>& resizeWindow = {}) const;
    /// The highest frame that has an event, -1 for an empty script.
    int lastFrame() const;
    size_t size() const { return events_.size(); }

private:
    struct Scripted {
        int frame = 0;
        SDL_Event event{};
        bool addPad = false; // pad-add: registered with InputEventSource instead of being sent
        int axes = 0;
        bool resize = false; // window-size: the window is resized to width x height instead
        bool queued = false; // window: pushed onto SDL's event queue instead
        int width = 0, height = 0;
    };
    std::vector<Scripted> events_;

    // The steps of `parse`; each throws the line's error.
    /// The event of one line's words: the frame, the event kind and its arguments.
    static Scripted parseLine(const std::vector<std::string>& w);
    /// Fills in a key, mouse, wheel or touch event; false for any other kind.
    static bool parseKeyOrPointerEvent(const std::vector<std::string>& w, SDL_Event& e);
    /// Fills in a scripted controller's event (pad-add, -remove, -button, -axis, -hat); false for any other kind.
    static bool parsePadEvent(const std::vector<std::string>& w, Scripted& s);
    /// Fills in a window-size or window state event; false for any other kind.
    static bool parseWindowEvent(const std::vector<std::string>& w, Scripted& s);
};

} // namespace kestrum
