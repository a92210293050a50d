#include "game/CoinLedger.h"

#include "game/GameActors.h"
#include "kestrum/behavior/Script.h"

#include <algorithm>

namespace scripts {

using kestrum::Script;
using kestrum::rt::Dynamic;

double CoinLedger::owed()
{
    return std::max(0.0, worthOf(Script::getGameAttribute(ATTRIBUTE)));
}

void CoinLedger::owe(double amount)
{
    Script::setGameAttribute(ATTRIBUTE, Dynamic(owed() + std::max(0.0, amount)));
}

void CoinLedger::collect(double amount)
{
    // Never below nothing: a coin that was not on the account (made by something else) just pays.
    Script::setGameAttribute(ATTRIBUTE, Dynamic(std::max(0.0, owed() - std::max(0.0, amount))));
}

bool CoinLedger::settle()
{
    const double amount = owed();
    if (amount <= 0) {
        return false;
    }
    const double money = worthOf(Script::getGameAttribute("money"));
    Script::setGameAttribute("money", Dynamic(money + amount));
    Script::setGameAttribute(ATTRIBUTE, Dynamic(0));
    return true;
}

} // namespace scripts
