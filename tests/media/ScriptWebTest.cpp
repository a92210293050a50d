// Web operations against a server on 127.0.0.1: a GET and a POST with their listeners, the default handler's
// trace, the POST closed after half a second of engine time, refused addresses, an image from an address, pages
// opened in the browser, and the fixed answers of the services this desktop lacks.
#include "media/MediaFixture.h"

#include "kestrum/behavior/Script.h"
#include "platform/app/Timers.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Event.h"
#include "platform/net/Browser.h"
#include "platform/net/HttpClient.h"
#include "platform/net/URLLoader.h"
#include "platform/runtime/ClassRegistry.h"
#include "support/LocalHttpServer.h"
#include "support/LogCapture.h"

#include <algorithm>
#include <chrono>
#include <thread>

using kestrum::Script;
using kestrum::rt::Args;
using kestrum::rt::Dynamic;

namespace tovrin::test {

namespace {

// Replies land in the main loop's timers and not on their own, so a test that sends a request has
// to call arrive() or fire the timers itself before it can expect a listener to have run.
class ScriptWeb : public MediaFixture {
protected:
    void SetUp() override
    {
        MediaFixture::SetUp();
        start();
        kestrum::net::Browser::setOpener([this](const std::string& url) { opened.push_back(url); });
    }
    void TearDown() override
    {
        // The opener captured this fixture, so it is emptied before the object goes; one left in
        // place would push a later address into a destroyed vector.
        kestrum::net::Browser::setOpener({});
        MediaFixture::TearDown();
    }

    // Fires the main loop's timers (where replies arrive) until `done` holds or five seconds passed; the engine's
    // time does not move meanwhile.
    bool arrive(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // The condition is checked before the clock and before any timer fires, so one that
        // already holds returns at once. The 2 ms sleep keeps the wait from spinning while the
        // server answers.
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            kestrum::app::Timers::fireDue();
        }
        return true;
    }

    // A listener that keeps the reply its event's loader holds.
    Dynamic keeper(std::vector<std::string>& replies)
    {
        // The function holds a reference to the vector, which must therefore outlive any reply
        // still on its way. An event without a URLLoader as its target is kept as "?", so a wrong
        // event shows up in the comparison and is not followed through a null pointer.
        return Dynamic(kestrum::rt::Function::make([&replies](Args a) {
            auto* event = a.empty() ? nullptr : a[0].as<kestrum::display::Event>();
            auto* loader = event ? dynamic_cast<kestrum::net::URLLoader*>(event->target()) : nullptr;
            replies.push_back(loader ? loader->data : "?");
            return Dynamic();
        }));
    }

    std::vector<std::string> opened;
};

LocalHttpServer::Response echo(const LocalHttpServer::Request& r)
{
    // The brackets make an empty body visible: a GET of /score?id=3 comes back as "GET /score?id=3
    // []".
    return {200, r.method + " " + r.path + " [" + r.body + "]", {}};
}

} // namespace

TEST_F(ScriptWeb, AGetReachesItsListenerOrTheDefaultHandler)
{
    LocalHttpServer server(echo);
    std::vector<std::string> replies;
    Script::visitURL(server.url("/score?id=3"), keeper(replies));
    EXPECT_TRUE(replies.empty()) << "the reply comes later";
    ASSERT_TRUE(arrive([&] { return replies.size() == 1; }));
    EXPECT_EQ(replies[0], "GET /score?id=3 []");

    // The capture starts after the first exchange is over, so the trace it finds belongs to the
    // request without a listener.
    LogCapture log;
    Script::visitURL(server.url("/plain"));
    ASSERT_TRUE(arrive([&] { return log.contains("Visited URL: "); }));
    EXPECT_TRUE(log.contains("Visited URL: GET /plain []"));
}

TEST_F(ScriptWeb, APostSendsItsVariablesAndIsClosedAfterHalfASecond)
{
    LocalHttpServer server(echo);
    std::vector<std::string> replies;
    // The value holds a space, which has to travel as %20, while the & and = that separate the
    // variables must arrive as they are.
    Script::postToURL(server.url("/save"), std::string("name=Ann&score=12 points"), keeper(replies));
    ASSERT_TRUE(arrive([&] { return replies.size() == 1; }));
    EXPECT_EQ(replies[0], "POST /save [name=Ann&score=12%20points]");
    Script::postToURL(server.url("/ping"), std::nullopt, keeper(replies));
    ASSERT_TRUE(arrive([&] { return replies.size() == 2; }));
    EXPECT_EQ(replies[1], "POST /ping []") << "no data, no body";
    const auto requests = server.requests();
    // The size is asserted and not just expected, because the next lines index into the list.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].contentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(requests[1].body, "");

    // The closing task ran after the reply: the listener heard it once.
    runFrames(60);
    EXPECT_EQ(replies.size(), 2u);

    // A reply that comes after 500 ms of engine time is dropped: the loader was closed.
    Script::postToURL(server.url("/late"), std::string("a=1"), keeper(replies));
    // Engine time has to pass the limit before the real wait begins. The 200 ms sleep then leaves
    // the server time to answer, so a missing reply comes from the closed loader and not from a
    // slow exchange.
    runFrames(60);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    kestrum::app::Timers::fireDue();
    EXPECT_EQ(replies.size(), 2u);
    EXPECT_EQ(kestrum::net::HttpClient::shared().pending(), 0u);
}

TEST_F(ScriptWeb, AddressesThatAreNotHttpAreRefused)
{
    LocalHttpServer server(echo);
    std::vector<std::string> replies;
    for (const char* address : {"file:///etc/passwd", "file://localhost/etc/hostname", "ftp://127.0.0.1/", ""}) {
        // A fresh capture for each address starts the count at zero. The GET and the POST each
        // trace one line, hence two, and the comparison is with the whole line.
        LogCapture log;
        Script::visitURL(address, keeper(replies));
        Script::postToURL(address, std::string("a=b"), keeper(replies));
        EXPECT_EQ(std::count(log.lines().begin(), log.lines().end(), "Cannot open URL."), 2) << address;
    }
    // A request sent in spite of the refusal would get time to reach the server and come back
    // here; both the listener's list and the server's own record are then checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    kestrum::app::Timers::fireDue();
    EXPECT_TRUE(replies.empty());
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(kestrum::net::HttpClient::shared().pending(), 0u);

    // Offline (nobody listens there) a request fails without reaching the listener, and frames go on meanwhile.
    Script::visitURL("http://127.0.0.1:1/", keeper(replies));
    runFrames(5);
    // With no reply to wait for, the pending count falling to zero is the sign that the request
    // has ended.
    ASSERT_TRUE(arrive([] { return kestrum::net::HttpClient::shared().pending() == 0; }));
    EXPECT_TRUE(replies.empty());
}

TEST_F(ScriptWeb, LongRepliesAreTracedOnlyInPart)
{
    const std::string longReply(5000, 'x');
    LocalHttpServer server(longReply);
    LogCapture log;
    Script::visitURL(server.url("/long"));
    ASSERT_TRUE(arrive([&] { return log.contains("Visited URL: "); }));
    ASSERT_EQ(log.lines().size(), 1u);
    const std::string& line = log.lines()[0];
    // The bound lies far below the 5000 characters of the reply, while the traced size still tells
    // the reader how much was left out.
    EXPECT_LT(line.size(), 1100u);
    EXPECT_NE(line.find("(5000 bytes)"), std::string::npos);
    // Nothing is expected of this call but that it returns: a handler called with a null event
    // must not follow it.
    Script::defaultURLHandler(nullptr);
}

TEST_F(ScriptWeb, ImagesLoadFromAddresses)
{
    // PNG loses nothing, so the one fill colour, opaque green, must come back exactly after
    // encoding, sending and decoding.
    kestrum::display::BitmapData picture(8, 4, true, 0xFF00FF00);
    const auto png = picture.encodePng();
    LocalHttpServer server([&](const LocalHttpServer::Request& r) {
        if (r.path == "/face.png") {
            return LocalHttpServer::Response{200, std::string(png.begin(), png.end()), {}};
        }
        return LocalHttpServer::Response{200, "not a picture", {}};
    });
    Script::Image loaded;
    Dynamic take(kestrum::rt::Function::make([&](Args a) {
        loaded = kestrum::rt::fromDynamic<Script::Image>(a.empty() ? Dynamic() : a[0]);
        return Dynamic();
    }));
    Script::loadImageFromURL(server.url("/face.png"), take);
    ASSERT_TRUE(arrive([&] { return loaded != nullptr; }));
    EXPECT_EQ(loaded->width(), 8);
    EXPECT_EQ(loaded->getPixel32(1, 1), 0xFF00FF00u);

    LogCapture log;
    // Without this reset the first picture would still be held, and the last check could not tell
    // whether one of the two bad addresses had delivered an image.
    loaded = nullptr;
    Script::loadImageFromURL(server.url("/text"), take);
    Script::loadImageFromURL("file:///etc/hostname", take);
    ASSERT_TRUE(arrive([&] { return log.contains("not an image"); }));
    EXPECT_TRUE(log.contains("only http and https"));
    EXPECT_EQ(loaded, nullptr);
}

TEST_F(ScriptWeb, PagesOpenInTheBrowserOnlyForWebAddresses)
{
    Script::openURLInBrowser("https://example.org/game");
    {
        // The inner capture covers just the two refused addresses, one line for each. That neither
        // reached the opener shows in the count of opened pages below.
        LogCapture log;
        Script::openURLInBrowser("file:///etc/passwd");
        Script::openURLInBrowser("javascript:alert(1)");
        EXPECT_EQ(log.lines().size(), 2u);
    }
    Script::simpleTweet("Best run", "https://example.org/tovrin");
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], "https://example.org/game");
    // Text and address are joined by a space and then escaped together: the space becomes %20, the
    // colon %3A and each slash %2F, so the address stays inside the status value.
    EXPECT_EQ(opened[1], Script::shareBaseAddress + "/home?status=Best%20run%20https%3A%2F%2Fexample.org%2Ftovrin");
    EXPECT_EQ(Script::gameURL(), "");
}

TEST(ScriptServices, ServicesThisDesktopLacksGiveTheirFixedAnswers)
{
    // The functions are found by class and name, as a caller without the C++ declarations would
    // find them, and no fixture or engine is set up for it.
    auto& registry = kestrum::rt::ClassRegistry::instance();
    const char* cls = "com.kestrum.behavior.Script";
    struct Answer {
        const char* name;
        std::string text;
    } answers[] = {
        {"gameCenterIsAuthenticated", "false"},
        {"gameCenterGetPlayerName", "None"},
        {"gameCenterGetPlayerID", "None"},
        {"kongregateIsGuest", "true"},
        {"kongregateGetUsername", "Guest"},
        {"kongregateGetUserID", "0"},
        {"getGPGConnectionInfo", "false"},
        {"gameURL", ""},
        {"vibrate", "null"},
        {"setIconBadgeNumber", "null"},
        {"setKeyboardText", "null"},
        {"showKeyboard", "null"},
        {"hideKeyboard", "null"},
        {"showAlert", "null"},
        {"gameCenterShowBanner", "null"},
        {"newgroundsUnlockMedal", "null"},
        {"newgroundsShowScore", "null"},
        {"newgroundsHelper", "null"},
        {"newgroundsSetMedalPosition", "null"},
        {"gameCenterSubmitScore", "null"},
        {"gameCenterShowLeaderboard", "null"},
        {"showGPGLeaderboard", "null"},
        {"unlockGPGAchievement", "null"},
    };
    for (const Answer& a : answers) {
        Dynamic f = registry.getStatic(cls, a.name);
        ASSERT_TRUE(f.isFunction()) << a.name;
        // The second call shows that the first left nothing behind that changes the answer. The
        // same two arguments go to all of the functions, so they must put up with values they have
        // no use for; "null" is the text of a null result.
        for (int call = 0; call < 2; ++call) {
            EXPECT_EQ(f(std::vector<Dynamic>{Dynamic("x"), Dynamic(2)}).toString(), a.text) << a.name;
        }
    }
    Dynamic quests = registry.getStatic(cls, "getCompletedGPGQuests");
    Dynamic first = quests(), second = quests();
    ASSERT_TRUE(first.isList());
    EXPECT_TRUE(first.asList()->empty());
    // Both lists are held at once, so different addresses prove two objects; a shared list would
    // let one caller's additions show up in another's.
    EXPECT_NE(first.asList(), second.asList()) << "a new list every time";
}

} // namespace tovrin::test
