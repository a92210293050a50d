// The process's HTTP client: transfers run on one worker thread (many at once) and each one's result is handed to
// the main thread, where its completion function runs at the next timer firing of the main loop.
// Lifetime: a process-wide singleton started on first use; at exit it abandons what still runs and joins its
// worker. `start`, `cancel` and the completion functions belong to the main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace kestrum::net {

struct HttpRequest {
    std::string url;                 ///< Only http and https are followed, redirects included.
    std::string method = "GET";      ///< "GET" or "POST".
    std::optional<std::string> body; ///< The form body of a POST; none sends an empty one.
    size_t maxReplyBytes = 8u << 20; ///< A longer reply is cut off and fails.
};

struct HttpResult {
    bool ok = false;   ///< The transfer ended and the server answered with a status below 400.
    long status = 0;   ///< The HTTP status; 0 when no answer came.
    std::string body;  ///< The reply bytes (what arrived, also on failure).
    std::string error; ///< Why it failed.
};

class HttpClient {
public:
    using Done = std::function<void(HttpResult)>;

    static HttpClient& shared();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    /// Starts a transfer and returns its number; `done` runs once on the main thread when it ends, unless it is
    /// cancelled first.
    uint64_t start(HttpRequest request, Done done);
    /// Ends a transfer: its completion function is dropped without being called, even when its result is
    /// already on its way to the main thread. Unknown numbers are ignored.
    void cancel(uint64_t id);
    /// Transfers started and neither delivered nor cancelled.
    size_t pending() const { return waiting_.size(); }

private:
    struct Worker;
    HttpClient();
    void deliver(uint64_t id, HttpResult result);

    std::unique_ptr<Worker> worker_;
    std::map<uint64_t, Done> waiting_; // main thread only
    uint64_t nextId_ = 1;
    std::shared_ptr<bool> alive_;
};

} // namespace kestrum::net
