// Operations of the script interface for services this platform does not have (game centre, play services, web
// portals, alerts, vibration, the icon badge, the on-screen keyboard, muting): they exist so that behaviours
// written for platforms that have them run here, accept their arguments, and have no effect or a fixed answer.
#include "kestrum/behavior/Script.h"

namespace kestrum {

void Script::abortTween(const rt::Dynamic&) {}
void Script::mute() {}
void Script::unmute() {}
void Script::showKeyboard() {}
void Script::hideKeyboard() {}
void Script::gameCenterInitialize() {}
void Script::gameCenterResetAchievements() {}
void Script::gameCenterShowAchievements() {}
void Script::initGooglePlayGames() {}
void Script::stopGooglePlayGames() {}
void Script::showGPGAchievements() {}
void Script::showGPGLeaderboards() {}
void Script::showGPGQuests() {}
void Script::kongregateInitAPI() {}
void Script::newgroundsShowAd() {}

std::string Script::gameCenterGetPlayerID()
{
    return "None";
}

std::string Script::gameCenterGetPlayerName()
{
    return "None";
}

void Script::gameCenterSubmitAchievement(const std::string&, double) {}
void Script::kongregateSubmitStat(const std::string&, double) {}
void Script::newgroundsSubmitScore(const std::string&, double) {}
void Script::incrementGPGAchievement(const std::string&, int) {}
void Script::submitGPGScore(const std::string&, int) {}
void Script::updateGPGEvent(const std::string&, int) {}
void Script::gameCenterShowBanner(const std::string&, const std::string&) {}
void Script::showAlert(const std::string&, const std::string&) {}
void Script::newgroundsSetMedalPosition(int, int) {}
void Script::newgroundsUnlockMedal(const std::string&) {}
void Script::newgroundsShowScore(const std::string&) {}
void Script::newgroundsHelper(const rt::Dynamic&) {}

bool Script::kongregateIsGuest()
{
    return true;
}

std::string Script::kongregateGetUsername()
{
    return "Guest";
}

int Script::kongregateGetUserID()
{
    return 0;
}

bool Script::getGPGConnectionInfo(int)
{
    return false;
}

void Script::showGPGLeaderboard(const std::string&) {}
void Script::unlockGPGAchievement(const std::string&) {}

rt::ListPtr Script::getCompletedGPGQuests()
{
    return std::make_shared<rt::DynamicList>();
}

bool Script::gameCenterIsAuthenticated()
{
    return false;
}

void Script::gameCenterShowLeaderboard(const std::string&) {}
void Script::gameCenterSubmitScore(double, const std::string&) {}
void Script::vibrate(double) {}
void Script::setKeyboardText(const std::string&) {}
void Script::setIconBadgeNumber(int) {}

} // namespace kestrum
