// Requests against a server on 127.0.0.1: replies reach the main thread only through the timers, a closed load
// stays silent, failures arrive as "ioError", and nothing but http and https is fetched.
#include "platform/net/URLLoader.h"
#include "platform/app/Timers.h"
#include "platform/net/HttpClient.h"
#include "platform/runtime/TextError.h"
#include "support/LocalHttpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

using namespace kestrum;
using tovrin::test::LocalHttpServer;

namespace {

// Fires the main-thread timers until `done` holds or five seconds passed.
bool pumpUntil(const std::function<bool()>& done)
{
    // Replies are handed over by the timers, so without fireDue in this loop none would arrive.
    // `done` is asked before the deadline is checked, so a condition that already holds returns
    // true without a wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        app::Timers::fireDue();
    }
    return true;
}

// Keeps the event types in order of arrival, so that a second event for the same load would show
// up too.
struct Outcome {
    std::vector<std::string> events;
};

// The listeners hold a reference to `outcome`, so it must live as long as events can arrive. The
// tests declare their outcomes before the loaders for that reason.
std::shared_ptr<net::URLLoader> watched(Outcome& outcome)
{
    auto loader = net::URLLoader::make();
    for (const char* type : {display::Event::COMPLETE, display::Event::IO_ERROR}) {
        loader->addEventListener(type, [&outcome](display::Event& e) { outcome.events.push_back(e.type()); });
    }
    return loader;
}

class URLLoaderTest : public ::testing::Test {
protected:
    void SetUp() override { app::Timers::clear(); }
    // The limit is static and shared by all loaders. Restoring it here, to 8 MB, also covers a
    // test that stops early at a failed ASSERT.
    void TearDown() override { net::URLLoader::maxReplyBytes = 8u << 20; }
};

} // namespace

TEST_F(URLLoaderTest, GetAndPostArriveOnTheMainThreadWithTheirReplies)
{
    // The server echoes method, path and body with spaces between. A GET has no body, so its reply
    // ends in a space.
    LocalHttpServer server([](const LocalHttpServer::Request& r) {
        return LocalHttpServer::Response{200, r.method + " " + r.path + " " + r.body, {}};
    });
    Outcome got, posted;
    auto get = watched(got);
    get->load(net::URLRequest(server.url("/hello?x=1")));
    auto post = watched(posted);
    net::URLRequest form(server.url("/form"));
    form.method = "POST";
    // The space in the name is sent as %20, as the echoed body shows below.
    form.data = net::URLVariables("name=Ann Lee&score=12");
    post->load(form);
    EXPECT_TRUE(get->loading());
    // Nothing is delivered behind the main thread's back.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(got.events.empty());

    ASSERT_TRUE(pumpUntil([&] { return got.events.size() == 1 && posted.events.size() == 1; }));
    EXPECT_EQ(got.events[0], "complete");
    EXPECT_EQ(get->data, "GET /hello?x=1 ");
    EXPECT_EQ(get->status, 200);
    EXPECT_FALSE(get->loading());
    EXPECT_EQ(posted.events[0], "complete");
    EXPECT_EQ(post->data, "POST /form name=Ann%20Lee&score=12");
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    // The two loads run side by side and may reach the server in either order, so the POST is
    // found by its method and not by position.
    for (const auto& r : requests) {
        if (r.method == "POST") {
            EXPECT_EQ(r.contentType, "application/x-www-form-urlencoded");
        }
    }
}

TEST_F(URLLoaderTest, FailuresArriveAsIoErrorAndAClosedLoadStaysSilent)
{
    LocalHttpServer server([](const LocalHttpServer::Request& r) {
        if (r.path == "/missing") {
            return LocalHttpServer::Response{404, "no", {}};
        }
        if (r.path == "/away") {
            return LocalHttpServer::Response{302, "", "Location: file:///etc/passwd\r\n"};
        }
        return LocalHttpServer::Response{200, "0123456789", {}};
    });
    Outcome missing, away, big, refusedPort, closed;
    auto a = watched(missing);
    a->load(net::URLRequest(server.url("/missing")));
    auto b = watched(away);
    b->load(net::URLRequest(server.url("/away")));
    // The limit that counts is the one in force when load is called: it is raised again right
    // after, yet the error still speaks of 4 bytes. The reply has 10.
    net::URLLoader::maxReplyBytes = 4;
    auto c = watched(big);
    c->load(net::URLRequest(server.url("/long")));
    net::URLLoader::maxReplyBytes = 8u << 20;
    // Nothing listens on port 1: the connection is refused at once.
    auto d = watched(refusedPort);
    d->load(net::URLRequest("http://127.0.0.1:1/"));
    auto e = watched(closed);
    e->load(net::URLRequest(server.url("/fine")));
    // The request is already on its way when the load is closed, so its reply may still come in
    // and has to be dropped.
    e->close();

    // Four loads must report and the closed one is left out, since waiting for it would run into
    // the five seconds.
    ASSERT_TRUE(pumpUntil([&] {
        return missing.events.size() + away.events.size() + big.events.size() + refusedPort.events.size() == 4;
    }));
    EXPECT_EQ(missing.events, std::vector<std::string>{"ioError"});
    // The status is kept on a failure too, so a caller can tell a 404 from a connection that never
    // came about.
    EXPECT_EQ(a->status, 404);
    EXPECT_EQ(away.events, std::vector<std::string>{"ioError"}) << "a redirect to a file is not followed";
    EXPECT_EQ(big.events, std::vector<std::string>{"ioError"});
    EXPECT_NE(c->error.find("larger than 4 bytes"), std::string::npos) << c->error;
    EXPECT_EQ(refusedPort.events, std::vector<std::string>{"ioError"});
    // The closed load's reply, if it came, was dropped.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    app::Timers::fireDue();
    EXPECT_TRUE(closed.events.empty());
    EXPECT_EQ(net::HttpClient::shared().pending(), 0u);
}

TEST_F(URLLoaderTest, OnlyWebAddressesAndKnownMethodsLoad)
{
    const char* refused[] = {"file:///etc/passwd", "ftp://127.0.0.1/",  "javascript:alert(1)", "",
                             "/relative",          "http://has space/", "gopher://x"};
    for (const char* address : refused) {
        auto loader = net::URLLoader::make();
        // An address that cannot be accepted makes load itself throw, whereas a failure on the
        // network comes later as an event. The loader is left idle, with no request begun.
        EXPECT_THROW(loader->load(net::URLRequest(address)), rt::TextError) << address;
        EXPECT_FALSE(loader->loading());
    }
    // The address is well formed, so the method alone can be the cause of the throw.
    net::URLRequest put("http://127.0.0.1:1/");
    put.method = "PUT";
    EXPECT_THROW(net::URLLoader::make()->load(put), rt::TextError);
    EXPECT_EQ(net::HttpClient::shared().pending(), 0u);
}

TEST_F(URLLoaderTest, AnAddressTooLongToSendFailsAsIoError)
{
    // Past what the transfer library takes as an address (8 MB): it is never sent, and the loader still hears.
    Outcome outcome;
    auto loader = watched(outcome);
    // The scheme and form are fine, so load does not throw: 9 MB of path goes past the limit later
    // on, and the failure takes the same way as one from the network.
    loader->load(net::URLRequest("http://127.0.0.1:1/" + std::string(9u << 20, 'a')));
    ASSERT_TRUE(pumpUntil([&] { return !outcome.events.empty(); }));
    EXPECT_EQ(outcome.events, std::vector<std::string>{"ioError"});
    EXPECT_FALSE(loader->error.empty());
    EXPECT_FALSE(loader->loading());
    // A request that was never sent must not stay counted as pending either.
    EXPECT_EQ(net::HttpClient::shared().pending(), 0u);
}
