// Operations of the script interface for services this platform does not have (game centre, play services, web
// portals, the on-screen keyboard, muting): they exist so that behaviours written for platforms that have them
// run here, accept their arguments, and have no effect.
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

} // namespace kestrum
