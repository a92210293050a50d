// The equipment's effect on play, the controller layouts, and the money of hits, records and coins.
#include "game/Design_7_7_bPlayerMovement.h"
#include "kestrum/behavior/Script.h"

#include "game/CoinLedger.h"
#include "game/GameActors.h"
#include "game/GameLookups.h"
#include "kestrum/engine/Engine.h"
#include "kestrum/input/Input.h"
#include "kestrum/models/collision/Collision.h"
#include "kestrum/utils/ActorUtils.h"
#include "kestrum/utils/Utils.h"

#include <array>
#include <utility>

namespace scripts {

using kestrum::Actor;
using kestrum::ActorUtils;
using kestrum::Script;
using kestrum::rt::Dynamic;

namespace {

using Mapping = std::pair<const char*, const char*>;

// The first controller's inputs and the controls they drive, in the order they are mapped.
constexpr std::array<Mapping, 16> kXInputLayout{{{"0, left hat", "left"},
                                                 {"0, -axis 0", "left"},
                                                 {"0, right hat", "right"},
                                                 {"0, +axis 0", "right"},
                                                 {"0, up hat", "up"},
                                                 {"0, 0", "up"},
                                                 {"0, 1", "action1"},
                                                 {"0, 2", "action1"},
                                                 {"0, 9", "action1"},
                                                 {"0, 8", "action1"},
                                                 {"0, 5", "action1"},
                                                 {"0, 4", "action1"},
                                                 {"0, +axis 2", "action1"},
                                                 {"0, +axis 5", "action1"},
                                                 {"0, 7", "pause"},
                                                 {"0, 6", "Shop"}}};
// Compared with the layout above, 0 and 1 trade places, as do 7 with 9 and 6 with 8, and axes 2
// and 5 drive nothing.
constexpr std::array<Mapping, 14> kOtherLayout{{{"0, left hat", "left"},
                                                {"0, -axis 0", "left"},
                                                {"0, right hat", "right"},
                                                {"0, +axis 0", "right"},
                                                {"0, up hat", "up"},
                                                {"0, 1", "up"},
                                                {"0, 0", "action1"},
                                                {"0, 2", "action1"},
                                                {"0, 4", "action1"},
                                                {"0, 5", "action1"},
                                                {"0, 6", "action1"},
                                                {"0, 7", "action1"},
                                                {"0, 9", "pause"},
                                                {"0, 8", "Shop"}}};

} // namespace

// Works out all equipment effects afresh from the base values, so repeated events never multiply a
// bonus twice. The strength factors combine: heavy ball, slam hammer and multiball together give
// 0.75 * 2.4 * 1.2 = 2.16.
void Design_7_7_bPlayerMovement::_customEvent_updateEquip()
{
    _hitStrength = 1;
    _hitGainMultiplier = 1;
    if (isEquipped("speed shoes")) {
        // runAndJump() rescales _maxSpeed from _maxSpeedRef whenever a direction is held, so both
        // have to change together or the new cap would be lost at the next key press.
        _maxSpeed = 70;
        _maxSpeedRef = 70;
        _accel = 430;
    } else {
        _maxSpeed = 50;
        _maxSpeedRef = 50;
        _accel = 300;
    }
    if (isEquipped("heavy ball")) {
        _hitStrength *= 0.75;
    }
    // The hammer wins over the stick if both are equipped, here as in the bat's animation.
    if (isEquipped("slam hammer")) {
        _hitStrength *= 2.4;
    } else if (isEquipped("trusty stick")) {
        _hitStrength *= 0.81;
        _hitGainMultiplier *= 0.8;
    }
    // The money ball's gain replaces the multiball's, but the multiball still adds its strength
    // and its second ball below.
    if (isEquipped("money ball")) {
        _hitGainMultiplier *= 1.5;
    } else if (isEquipped("multiball")) {
        _hitGainMultiplier *= 2.4;
    }
    if (isEquipped("multiball")) {
        _hitStrength *= 1.2;
        // A second ball that left play (or was never made) counts as none.
        if (!_multiball || !liveActor(_addedBall)) {
            // The flag records that a second ball was made. Later updates leave that ball alone
            // while it is live, instead of adding another each time.
            _multiball = true;
            _addedBall = Script::createRecycledActorOnLayer(Script::getActorType(0), 250, 30,
                                                            Script::engine->getLayerByName("ball"));
            if (Actor* added = _addedBall.get()) {
                added->shout("_customEvent_updateEquip");
            }
        }
    } else if (_multiball) {
        _multiball = false;
        if (Actor* added = liveActor(_addedBall)) {
            Script::recycleActor(added);
        }
        // Dropped even when the ball had already left play, so no old handle is left for the next
        // time the multiball is equipped.
        _addedBall = nullptr;
    }
    _hasScarf = isEquipped("crimson scarf") || isEquipped("metal scarf");
    _hasHat = isEquipped("christmas cap");
    _hasHammer = isEquipped("slam hammer");
    _hasStick = isEquipped("trusty stick");
}

// Applies the layout that "xInput" asks for. It does not flip the attribute, so the new value has
// to be set before this event is sent.
void Design_7_7_bPlayerMovement::_customEvent_switchGamepad()
{
    // The layout left goes first: a button only it maps (the XInput triggers) would keep its control.
    auto apply = [](const auto& left, const auto& layout) {
        for (const auto& [id, control] : left) {
            kestrum::Input::unMapJoystickButton(id);
        }
        for (const auto& [id, control] : layout) {
            kestrum::Input::mapJoystickButton(id, control);
        }
    };
    if (Script::getGameAttribute("xInput").toBool()) {
        apply(kOtherLayout, kXInputLayout);
    } else {
        apply(kXInputLayout, kOtherLayout);
    }
}

// Adds the amount to "collectedAmount" and shows it beside the ball last hit. The sum is counted
// first, so it is kept even when no live ball is there to place the text by.
void Design_7_7_bPlayerMovement::collectAmount(double amount)
{
    Script::setGameAttribute("collectedAmount",
                             Dynamic(Script::getGameAttribute("collectedAmount").toFloat() + amount));
    Actor* ball = liveActor(_hitBall);
    if (!ball) {
        return;
    }
    const std::string text = Dynamic(amount).toString();
    // The text's length widens the distance, so longer amounts still clear the ball.
    const double n = static_cast<double>(text.size());
    const double bx = ball->getXCenter();
    const double by = ball->getYCenter();
    const double width = Script::getScreenWidth();
    double x = bx;
    double y = by;
    const char* layer = "playerAbove";
    // With 240 free on both sides the text goes to the side the player faces: two characters put
    // it 16 * 2 + 88 = 120 from the ball.
    if (by > 0 && bx >= 240 && bx <= width - 240) {
        x = bx + facingSign() * (16 * n + 88);
    } else if (by > 0) {
        // Near a side edge there may be no room beside the ball, so the text goes above it.
        y = by - 88;
    } else {
        // The ball is at or above the top edge, so the text is held at a height of 120 and shifted
        // towards the middle of the screen: two characters move it by 20 * 2 + 96 = 136.
        x = bx < width * 0.5 ? bx + 20 * n + 96 : bx - 96 - 20 * n;
        y = 120;
        layer = "ball";
    }
    ActorUtils::getRecycledActorOfTypeOnLayer(Script::getActorType(36), ActorUtils::CENTER, x, ActorUtils::CENTER, y,
                                              Dynamic("+" + text), layerID(layer));
}

void Design_7_7_bPlayerMovement::_customEvent_recordDist()
{
    // Only whole units of distance count: 12.7 pays 120.
    collectAmount(static_cast<double>(floorToInt(Script::getGameAttribute("distance").toFloat())) * 10);
}

// Pays for a coin at once into "money", unlike collectAmount(), which adds to "collectedAmount".
// Coins touched during a freeze stay where they are and can be picked up later.
void Design_7_7_bPlayerMovement::onCoinPickup(kestrum::Collision& collision)
{
    // A coin already picked up (by another of its contacts in this step) is not paid again.
    Actor* coin = liveActor(collision.otherActor);
    if (!isOfType(coin, 26) || Script::getGameAttribute("freeze").toFloat() > 0) {
        return;
    }
    // The effect takes the coin's place and its current animation, so it has to be made while the
    // coin is still in play.
    ActorUtils::getRecycledActorOfTypeOnLayer(Script::getActorType(30), 0, coin->getX(true), 0, coin->getY(true),
                                              Dynamic(coin->getAnimation()), layerID("playerAbove"));
    const Dynamic value = coin->getActorValue("~");
    const double worth = worthOf(value);
    Script::setGameAttribute("money", Dynamic(Script::getGameAttribute("money").toFloat() + worth));
    CoinLedger::collect(worth);
    Script::sayToScene("sbGlobal", "_customEvent_updateMoney");
    // The sound follows the coin's raw value, not its worth: 100 plays 41, 30 plays 40 and
    // anything else 39.
    const int sound = value == Dynamic(100) ? 41 : value == Dynamic(30) ? 40 : 39;
    Script::playSoundOnChannel(Script::getSound(sound), 24);
    // Comes last because the position, animation and value above are all read from the coin.
    Script::recycleActor(coin);
}

} // namespace scripts
