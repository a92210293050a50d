// One platform-service event (ads, game centre, on-screen keyboard): its code and text payload.
// Lifetime: shared; held by an EventMaster's pending lists until they are cleared.
#pragma once

#include "platform/runtime/Object.h"

#include <memory>
#include <string>

namespace kestrum {

class KestrumEvent : public rt::Object, public std::enable_shared_from_this<KestrumEvent> {
public:
    static constexpr int AD_USER_OPEN = 100;
    static constexpr int AD_USER_CLOSE = 101;
    static constexpr int AD_LOADED = 102;
    static constexpr int AD_FAILED = 103;
    static constexpr int AD_CLICKED = 104;
    static constexpr int FULL_AD_USER_OPEN = 105;
    static constexpr int FULL_AD_USER_CLOSE = 106;
    static constexpr int FULL_AD_LOADED = 107;
    static constexpr int FULL_AD_FAILED = 108;
    static constexpr int FULL_AD_CLICKED = 109;
    static constexpr int GAME_CENTER_READY = 300;
    static constexpr int GAME_CENTER_SCORE = 301;
    static constexpr int GAME_CENTER_ACHIEVEMENT = 302;
    static constexpr int GAME_CENTER_ACHIEVEMENT_RESET = 303;
    static constexpr int GAME_CENTER_READY_FAIL = 304;
    static constexpr int GAME_CENTER_SCORE_FAIL = 305;
    static constexpr int GAME_CENTER_ACHIEVEMENT_FAIL = 306;
    static constexpr int GAME_CENTER_ACHIEVEMENT_RESET_FAIL = 307;
    static constexpr int KEYBOARD_EVENT = 400;
    static constexpr int KEYBOARD_DONE = 401;
    static constexpr int KEYBOARD_SHOW = 402;
    static constexpr int KEYBOARD_HIDE = 403;

    KestrumEvent() = default;
    /// An event of code `type`; an absent text is the empty string.
    KestrumEvent(int type, std::string data1 = {}) : type(type), data1(std::move(data1)) {}

    int type = 0;
    std::string data1;
};

} // namespace kestrum
