// A tiny HTTP/1.1 server on 127.0.0.1 for tests of web requests: each request is answered by the test's handler
// (or with one fixed reply) and kept for the test to look at. Lifetime: listens from construction, on a port the
// system picks and on a thread of its own, until destroyed.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tovrin::test {

class LocalHttpServer {
public:
    struct Request {
        std::string method;
        std::string path;
        std::string contentType;
        std::string body;
    };
    struct Response {
        int status = 200;
        std::string body;
        std::string extraHeaders; ///< Whole header lines, each ending in "\r\n".
    };
    using Handler = std::function<Response(const Request&)>;

    /// Answers every request with status 200 and `reply` as its body.
    explicit LocalHttpServer(std::string reply);
    /// Answers each request with what `handler` gives (called on the server's thread).
    explicit LocalHttpServer(Handler handler);
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    /// "http://127.0.0.1:<port>" followed by `path`.
    std::string url(const std::string& path) const;
    /// The requests answered so far.
    std::vector<Request> requests() const;

private:
    void serve();
    void answer(int client);

    Handler handler_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::vector<Request> requests_;
    std::thread thread_;
};

} // namespace tovrin::test
