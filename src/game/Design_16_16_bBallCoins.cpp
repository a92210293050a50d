// The coins of the ball: the break-down of an amount, the coins dropped in flight and the coins spewed at a landing.
#include "game/Design_16_16_bBall.h"
#include "kestrum/behavior/Script.h"

#include "game/CoinLedger.h"
#include "game/GameActors.h"
#include "kestrum/utils/ActorUtils.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace scripts {

using kestrum::Actor;
using kestrum::ActorUtils;
using kestrum::Script;
using kestrum::rt::Dynamic;

std::vector<int> Design_16_16_bBall::getCoins(double amount)
{
    static constexpr std::array<int, 3> kValues{100, 30, 10};
    std::array<int32_t, 3> counts{};
    // The first share is taken against all three values together (140), so the 100s leave room for 30s and 10s.
    int total = 140;
    int32_t left = MOST_COINS;
    for (size_t i = 0; i < kValues.size(); ++i) {
        const int32_t count = std::clamp(floorToInt((amount / total - 0.5) + 0.5), 0, left);
        counts[i] = count;
        left -= count;
        total -= kValues[i];
        amount -= static_cast<double>(count) * kValues[i];
    }
    std::vector<int> coins;
    coins.reserve(static_cast<size_t>(counts[0]) + counts[1] + counts[2]);
    for (size_t i = 0; i < kValues.size(); ++i) {
        coins.insert(coins.end(), static_cast<size_t>(counts[i]), kValues[i]);
    }
    return coins;
}

void Design_16_16_bBall::makeCoin(int value)
{
    Actor* self = actor.get();
    if (!self) {
        return;
    }
    ActorUtils::getRecycledActorOfTypeOnLayer(Script::getActorType(26), ActorUtils::CENTER, self->getXCenter(),
                                              ActorUtils::CENTER, self->getYCenter(), Dynamic(value),
                                              layerID("playerAbove"));
}

void Design_16_16_bBall::dropCoinInFlight()
{
    if (!_dropMoney) {
        return;
    }
    if (_coinDropTimer >= _nextCoinDrop) {
        _coinDropTimer = 0;
        CoinLedger::owe(30);
        makeCoin(30);
    } else {
        _coinDropTimer += 1;
    }
}

void Design_16_16_bBall::spewDueCoins()
{
    // Coin i leaves on the first step whose progress passes (i + 1) / (n + 1). With more coins than the landing
    // has steps, several leave in one step, so that every coin is out by the last one (none is dropped).
    while (spewCoinCount > spewIndex && static_cast<size_t>(spewIndex) < spewCoins.size() &&
           1 - _landAnim / _landDelay > static_cast<double>(spewIndex + 1) / (spewCoinCount + 1)) {
        makeCoin(spewCoins[static_cast<size_t>(spewIndex)]);
        Script::playSoundOnChannel(Script::getSound(42 + spewIndex % 3), 25);
        spewIndex += 1;
    }
}

} // namespace scripts
