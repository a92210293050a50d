// The money that coins stand for between their making and their pick-up, kept in the game attribute "coinsOwed"
// so that it is saved with everything else. A landing saves the game before its coins have even left the ball,
// and coins lying on the floor vanish when the game ends: without this account the run's money would be lost on a
// quit, and counting it into "money" at once would pay it twice when the coins are then picked up. Every save
// therefore holds money + owed = all that was earned; the next start pays what is still owed.
// Lifetime: statics only; the state is the game attribute.
#pragma once

namespace scripts {

class CoinLedger {
public:
    /// The game attribute holding the account.
    static constexpr const char* ATTRIBUTE = "coinsOwed";

    /// Coins worth `amount` were promised (made, or due to be made).
    static void owe(double amount);
    /// A coin worth `amount` was picked up and paid into "money".
    static void collect(double amount);
    /// What is owed now (0 when nothing is, or the account is no number).
    static double owed();
    /// Pays everything still owed into "money" (the coins it stood for are gone); true when anything was paid.
    static bool settle();
};

} // namespace scripts
