// The script interface's web operations: GET and POST requests whose replies reach a listener on the main thread,
// and pages opened in the system's browser.
#include "kestrum/behavior/Script.h"
#include "kestrum/behavior/ScriptMediaByName.h"

#include "kestrum/behavior/TimedTask.h"
#include "kestrum/engine/Engine.h"
#include "platform/net/Browser.h"
#include "platform/net/URLLoader.h"
#include "platform/net/UrlCoding.h"
#include "platform/runtime/TextError.h"
#include "platform/runtime/Trace.h"

namespace kestrum {

namespace {

// How long a POST may take in engine time before its loader is closed.
constexpr int32_t kPostCloseMs = 500;

// Subscribes a listener function value to the loader's "complete" event; it receives the event. A text it
// throws is traced, as for every listener.
void listenForCompletion(net::URLLoader& loader, const rt::Dynamic& listener)
{
    // Copied because the fallback below may replace it, and because the event closure must own its
    // handler: the reply can arrive after this function has returned and the caller's reference is
    // gone.
    rt::Dynamic handler = listener;
    // Anything that is not a function, a left-out listener included, is replaced by the default
    // handler, so a completed request is at least logged.
    if (!handler.isFunction()) {
        handler = rt::Dynamic(rt::Function::make([](rt::Args a) {
            // A call without arguments becomes a null event, which `defaultURLHandler` ignores.
            Script::defaultURLHandler(a.empty() ? nullptr : a[0].as<display::Event>());
            return rt::Dynamic();
        }));
    }
    loader.addEventListener(display::Event::COMPLETE, [handler](display::Event& event) {
        // Stops `rt::TextError` alone; an exception of another type goes on to whoever dispatched
        // the event.
        try {
            std::vector<rt::Dynamic> args{rt::Dynamic(static_cast<rt::Object*>(&event))};
            handler(args);
        } catch (const rt::TextError& e) {
            rt::trace("Error in URL listener: " + std::string(e.text()));
        }
    });
}

} // namespace

// Reads the reply from the loader that sent the event, not from the event itself. A null event, or
// one whose target is not a `URLLoader`, is ignored without a trace.
void Script::defaultURLHandler(display::Event* event)
{
    auto* loader = event ? dynamic_cast<net::URLLoader*>(event->target()) : nullptr;
    if (!loader) {
        return;
    }
    // Replies can be long, or anything at all: only their start reaches the log.
    const std::string& data = loader->data;
    // A reply of exactly `tracedReplyLimit` bytes is still logged whole; one byte more and it is
    // cut to the limit, with the full size added.
    if (data.size() <= tracedReplyLimit) {
        rt::trace("Visited URL: " + data);
    } else {
        rt::trace("Visited URL: " + data.substr(0, tracedReplyLimit) + " ... (" + std::to_string(data.size()) +
                  " bytes)");
    }
}

void Script::openURLInBrowser(const std::string& address)
{
    net::Browser::open(address);
}

// The request is built inside the try block too, so a text thrown by any step ends as the same
// trace. The caller gets no result to check.
void Script::visitURL(const std::string& address, const rt::Dynamic& listener)
{
    try {
        net::URLRequest request(address);
        request.method = "GET";
        std::shared_ptr<net::URLLoader> loader = net::URLLoader::make();
        // Subscribed before `load`, so that even a reply completing at once would find its
        // listener.
        listenForCompletion(*loader, listener);
        loader->load(request);
    } catch (const rt::TextError&) {
        rt::trace("Cannot open URL.");
    }
}

// Without `data` the request keeps its body unset, while an empty string still sets one made from
// that string.
void Script::postToURL(const std::string& address, std::optional<std::string> data, const rt::Dynamic& listener)
{
    net::URLRequest request(address);
    request.method = "POST";
    if (data) {
        request.data = net::URLVariables(*data);
    }
    try {
        std::shared_ptr<net::URLLoader> loader = net::URLLoader::make();
        listenForCompletion(*loader, listener);
        loader->load(request);
        // Only a reply within the first half second of engine time counts; then the request is given up.
        auto closing = std::make_shared<TimedTask>([loader](TimedTask&) { loader->close(); }, kPostCloseMs, false);
        // The closing task holds the loader, which therefore lives at least as long as the task.
        // It belongs to no actor, so its count stands still while the engine is paused. In steps
        // of 10 ms, for example, it would fire on the 50th, when 500 has been counted down to 0.
        // It is not cancelled by an earlier reply. Without an engine no task is queued and the
        // request has no time limit from here.
        if (engine) {
            engine->addTask(closing);
        }
    } catch (const rt::TextError&) {
        rt::trace("Cannot open URL.");
    }
}

void Script::simpleTweet(const std::string& message, const std::string& gameAddress)
{
    // Message and address are joined by a space first and encoded as one text, so a character such
    // as & in either cannot end the status parameter early.
    net::Browser::open(shareBaseAddress + "/home?status=" + net::urlEncode(message + " " + gameAddress));
}

std::string Script::gameURL()
{
    return {};
}

// --- By name ---------------------------------------------------------------------------------------------------

namespace {

using rt::Args;
using rt::Dynamic;

// An index past the end gives a default value instead of reading outside the arguments, so scripts
// may leave out trailing ones.
Dynamic arg(Args a, size_t i)
{
    return i < a.size() ? a[i] : Dynamic();
}

// Null becomes an empty string, not the text form of null; other values, numbers for instance, are
// converted.
std::string text(Args a, size_t i)
{
    Dynamic v = arg(a, i);
    return v.isNull() ? std::string() : v.toString();
}

} // namespace

// Each string is the name a method is registered under, independent of the C++ name beside it, so
// changing a string changes what callers by name must use.
void registerScriptWebStatics(rt::ClassBuilder<Script>& b)
{
    b.staticMethod("defaultURLHandler", &Script::defaultURLHandler)
        .staticMethod("openURLInBrowser", &Script::openURLInBrowser)
        .staticMethod("visitURL", &Script::visitURL)
        .staticMethod("postToURL",
                      [](Args a) {
                          Dynamic data = arg(a, 1);
                          // Keeps null data (no body) apart from empty text. A call with the
                          // address alone thus posts without a body and gets the default listener.
                          Script::postToURL(text(a, 0), data.isNull() ? std::nullopt : std::optional(data.toString()),
                                            arg(a, 2));
                          return Dynamic();
                      })
        .staticMethod("simpleTweet", &Script::simpleTweet)
        .staticMethod("newgroundsSetMedalPosition", &Script::newgroundsSetMedalPosition)
        .staticMethod("newgroundsUnlockMedal", &Script::newgroundsUnlockMedal)
        .staticMethod("newgroundsShowScore", &Script::newgroundsShowScore)
        .staticMethod("newgroundsHelper", &Script::newgroundsHelper)
        .staticMethod("kongregateIsGuest", &Script::kongregateIsGuest)
        .staticMethod("kongregateGetUsername", &Script::kongregateGetUsername)
        .staticMethod("kongregateGetUserID", &Script::kongregateGetUserID)
        .staticMethod("getGPGConnectionInfo", &Script::getGPGConnectionInfo)
        .staticMethod("showGPGLeaderboard", &Script::showGPGLeaderboard)
        .staticMethod("unlockGPGAchievement", &Script::unlockGPGAchievement)
        .staticMethod("getCompletedGPGQuests", &Script::getCompletedGPGQuests)
        .staticMethod("gameCenterIsAuthenticated", &Script::gameCenterIsAuthenticated)
        .staticMethod("gameCenterShowLeaderboard", &Script::gameCenterShowLeaderboard)
        .staticMethod("gameCenterSubmitScore", &Script::gameCenterSubmitScore)
        .staticMethod("vibrate", &Script::vibrate)
        .staticMethod("setKeyboardText", &Script::setKeyboardText)
        .staticMethod("setIconBadgeNumber", &Script::setIconBadgeNumber)
        .staticMethod("gameURL", &Script::gameURL);
}

} // namespace kestrum
