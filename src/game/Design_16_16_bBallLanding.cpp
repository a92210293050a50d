// What a hit changes on the ball, its height as distance and tones, the landing that ends a run, and the ball items.
#include "game/Design_16_16_bBall.h"
#include "kestrum/behavior/Script.h"

#include "game/CoinLedger.h"
#include "game/GameActors.h"
#include "game/GameSave.h"
#include "kestrum/engine/Engine.h"
#include "kestrum/utils/SoundUtility.h"
#include "kestrum/utils/Utils.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>
#include <vector>

namespace scripts {

using kestrum::Actor;
using kestrum::Script;
using kestrum::rt::Dynamic;

namespace {

double attribute(const char* name)
{
    return Script::getGameAttribute(name).toFloat();
}

// The engine's channels that the chord's voices may use: voice o plays on channels 6o to 6o + 5.
constexpr int kMaxVoices = kestrum::Script::CHANNELS / 6;

} // namespace

void Design_16_16_bBall::_customEvent_hit()
{
    // Either mode with an even chance (the value 1 counts as true).
    _spinZ = Script::randomInt(0, 1) == 1;
    if (_spinZ) {
        ballAngle = Script::randomFloatBetween(0, 2 * std::numbers::pi);
    } else {
        ballRotation = Script::randomFloatBetween(0, 2 * std::numbers::pi);
    }
}

void Design_16_16_bBall::measureDistance()
{
    Actor* self = actor.get();
    if (!self || !isAbove()) {
        return;
    }
    // -floor(y / 20) without the one integer whose negation does not fit.
    const int32_t below = floorToInt(self->getYCenter() / 20);
    const int32_t distance = below == INT32_MIN ? INT32_MAX : -below;
    Script::setGameAttribute("distance", Dynamic(distance));
    if (_dy < 0) {
        _beforeFall = true;
        Script::sayToScene("sbGlobal", "_customEvent_updateDist");
    } else if (_beforeFall) {
        _beforeFall = false;
        if (distance >= attribute("recordDistance") && attribute("hitStreak") > 0) {
            // A copy: a player's handler may change what the engine lists.
            std::vector<Actor*> players = Script::getActorsOfType(Script::getActorType(2));
            // Each player once, however often the engine's list holds it.
            std::sort(players.begin(), players.end());
            players.erase(std::unique(players.begin(), players.end()), players.end());
            for (Actor* player : players) {
                if (liveActor(player)) {
                    player->say("bPlayerMovement", "_customEvent_recordDist");
                }
            }
        }
    }
    if (distance >= attribute("recordDistance")) {
        Script::setGameAttribute("recordDistance", Dynamic(static_cast<double>(distance)));
    }
    dropCoinInFlight();
}

void Design_16_16_bBall::playHeightTones()
{
    Actor* self = actor.get();
    if (!self || !isAbove()) {
        return;
    }
    const double band = floorToInt((-80 - self->getYCenter()) / 160);
    if (_dy < 0 ? band > _ballNotchHeight : band < _ballNotchHeight) {
        _ballNotchHeight = band;
        _customEvent_playTone();
    }
}

void Design_16_16_bBall::_customEvent_playTone()
{
    const double s = _ballNotchHeight;
    const double octaves = _toneOctaves;
    const double semitones = 12 * _toneDistance;
    _pitch = std::fmod(std::fmod(s + 1, semitones) + semitones, semitones);
    const int firstChannel = kestrum::truncateToInt32(std::fmod(std::fmod(_pitch, 6) + 6, 6));
    kestrum::Sound* tone = Script::getSound(23);
    if (s < semitones - 1) {
        Script::setVolumeForChannel(1, firstChannel);
        Script::playSoundOnChannel(tone, firstChannel);
        kestrum::SoundUtility::setPitchonChannelWithID(std::pow(2, _pitch / 12), firstChannel);
        return;
    }
    // As many voices as fit on the engine's channels, whatever the attributes say.
    const int voices = std::clamp(kestrum::truncateToInt32(octaves / _toneDistance), 0, kMaxVoices);
    for (int o = 0; o < voices; ++o) {
        const double volume = (1 - std::cos((o * semitones + _pitch) / (octaves * 0.5 * 12) * std::numbers::pi)) * 0.5;
        const int channel = firstChannel + 6 * o;
        Script::setVolumeForChannel(volume, channel);
        Script::playSoundOnChannel(tone, channel);
        kestrum::SoundUtility::setPitchonChannelWithID(std::pow(2, _pitch / 12 + o * _toneDistance), channel);
    }
}

void Design_16_16_bBall::_customEvent_land()
{
    Script::playSoundOnChannel(Script::getSound(51), 30);
    const double hs = attribute("hitStreak");
    const double hd = attribute("hitDelay");
    _landDelay = std::pow(hs, 1.28) * 15 + 30;
    Script::setGameAttribute("freeze", Dynamic(_landDelay));
    _landAnim = _landDelay;
    // Settled before the save below.
    settleRunMoney();

    if (hs > 0) {
        Script::startShakingScreen((2 * hd / (hd + 200)) * 2 / 100, hd * 0.001 + 0.05);
        Script::setGameAttribute("hitStreak", Dynamic(0));
        Script::sayToScene("sbGlobal", "_customEvent_fall");
    } else {
        Script::setGameAttribute("hitStreak", Dynamic(0));
    }
    const std::vector<Actor*> marks = Script::getActorsOfType(Script::getActorType(32));
    for (Actor* mark : marks) {
        if (liveActor(mark)) {
            mark->enableActorDrawing();
        }
    }
    Script::sayToScene("sbGlobal", "_customEvent_stop");
    GameSave::save([](bool) {});
}

void Design_16_16_bBall::settleRunMoney()
{
    const double amount = attribute("collectedAmount");
    spewCoins = getCoins(amount);
    spewCoinCount = static_cast<int>(spewCoins.size());
    spewIndex = 0;
    // The coins about to leave the ball go on the coin account (paid as they are picked up, or at the next start
    // if the game ends first), what no coin can carry (below 10) goes straight into "money", and the collected
    // amount is spent, so no save ever holds it twice.
    const double inCoins = std::accumulate(spewCoins.begin(), spewCoins.end(), 0.0);
    CoinLedger::owe(inCoins);
    const double rest = std::isfinite(amount) ? amount - inCoins : 0;
    if (rest > 0) {
        Script::setGameAttribute("money", Dynamic(attribute("money") + rest));
        Script::sayToScene("sbGlobal", "_customEvent_updateMoney");
    }
    Script::setGameAttribute("collectedAmount", Dynamic(0));
}

void Design_16_16_bBall::animateLanding()
{
    if (_landAnim <= 0) {
        return;
    }
    Script::startShakingScreen(0.002, 0.06);
    _landAnim -= 1;
    spewDueCoins();
    if (_landAnim <= 0) {
        Script::setGameAttribute("collectedAmount", Dynamic(0));
        Script::sayToScene("sbGlobal", "_customEvent_go");
    }
}

void Design_16_16_bBall::_customEvent_updateEquip()
{
    struct Item {
        const char* name;
        int fg, bg;
        double gravity;
        bool dropMoney, multiball;
    };
    static constexpr Item kItems[] = {{"heavy ball", 0x8D78A8, 0xC1AFCD, 17, false, false},
                                      {"money ball", 0xFFAE23, 0xFFE320, 11, true, false},
                                      {"multiball", 0xDE1F64, 0xDE1F64, 11.5, false, true}};
    static constexpr Item kBouncy{"bouncy ball", 0x4FDBFF, 0x5288F2, 13, false, false};
    const Item* chosen = &kBouncy;
    for (const Item& item : kItems) {
        const Dynamic items = Script::getGameAttribute("equippedItems");
        if (items.isList() && kestrum::Utils::contains(items.asList(), Dynamic(item.name))) {
            chosen = &item;
            break;
        }
    }
    ballFG = chosen->fg;
    ballBG = chosen->bg;
    rebuildTransforms();
    _gravity = chosen->gravity;
    _dropMoney = chosen->dropMoney;
    _multiball = chosen->multiball;
}

} // namespace scripts
