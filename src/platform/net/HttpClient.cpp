/*
 * Runs HTTP transfers on one worker thread and hands each result back through the main thread's
 * timers. `start` files the callback under a new id and queues the request; the worker moves
 * queued requests into a curl multi handle, drives them and reports the finished ones, and
 * `deliver` then looks the callback up by id. The queues and the stop flag are shared under
 * `mutex`, while `waiting_` has no lock, so `start`, `cancel` and `deliver` must stay on one
 * thread. Whoever changes the shared state wakes the worker afterwards, as it may be asleep in its
 * poll.
 */
#include "platform/net/HttpClient.h"

#include "platform/app/Timers.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace kestrum::net {

namespace {

// One request with its curl handles and the reply so far. Curl keeps raw pointers to this object
// and to its error buffer, so it is held by unique_ptr: moving it between vectors leaves its
// address unchanged.
struct Transfer {
    uint64_t id = 0;
    HttpRequest request;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string reply;
    bool tooLarge = false;
    char errorText[CURL_ERROR_SIZE] = {};
};

size_t collect(char* data, size_t size, size_t count, void* user)
{
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    // Checked before appending, so the reply never grows past the limit. With a limit of 1000 and
    // 900 bytes held, a chunk of 100 still fits, while one of 200 ends the transfer.
    if (transfer->reply.size() + bytes > transfer->request.maxReplyBytes) {
        transfer->tooLarge = true;
        return 0; // ends the transfer with a write error
    }
    transfer->reply.append(data, bytes);
    return bytes;
}

} // namespace

// The worker thread and what it shares with the main thread (behind `mutex`).
struct HttpClient::Worker {
    std::mutex mutex;
    std::vector<std::unique_ptr<Transfer>> incoming;
    std::vector<uint64_t> cancelled;
    bool stop = false;
    CURLM* multi = nullptr;
    std::thread thread;
    // Reports finished transfers; set once before the thread starts.
    std::function<void(uint64_t, HttpResult)> finished;

    std::vector<std::unique_ptr<Transfer>> running; // worker thread only

    // Waking is the one call on the multi handle that curl allows from another thread while the
    // worker uses it.
    void wake() { curl_multi_wakeup(multi); }

    // Fills in the curl handle and adds it to the multi handle. On false the transfer may be half
    // set up, and the caller must pass it to `end`.
    bool begin(Transfer& t)
    {
        t.easy = curl_easy_init();
        if (!t.easy) {
            return false;
        }
        curl_easy_setopt(t.easy, CURLOPT_URL, t.request.url.c_str());
        curl_easy_setopt(t.easy, CURLOPT_PROTOCOLS_STR, "http,https");
        // Redirects are held to the same two protocols, so a server cannot send the client on to a
        // file address.
        curl_easy_setopt(t.easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(t.easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(t.easy, CURLOPT_MAXREDIRS, 5L);
        // Keeps curl from using signals for its timeouts, which would not be safe in a program
        // with several threads.
        curl_easy_setopt(t.easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(t.easy, CURLOPT_CONNECTTIMEOUT, 10L);
        curl_easy_setopt(t.easy, CURLOPT_TIMEOUT, 60L);
        curl_easy_setopt(t.easy, CURLOPT_USERAGENT, "tovrin");
        curl_easy_setopt(t.easy, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(t.easy, CURLOPT_WRITEFUNCTION, collect);
        curl_easy_setopt(t.easy, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(t.easy, CURLOPT_ERRORBUFFER, t.errorText);
        curl_easy_setopt(t.easy, CURLOPT_PRIVATE, &t);
        if (t.request.method == "POST") {
            const std::string& body = t.request.body ? *t.request.body : std::string();
            curl_easy_setopt(t.easy, CURLOPT_POST, 1L);
            // The size must be set before the body: curl copies that many bytes, and without a
            // size it would stop at the first null byte.
            curl_easy_setopt(t.easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
            curl_easy_setopt(t.easy, CURLOPT_COPYPOSTFIELDS, body.c_str());
            // No "100-continue" round trip: form bodies are small.
            t.headers = curl_slist_append(t.headers, "Expect:");
            if (t.request.body) {
                t.headers = curl_slist_append(t.headers, "Content-Type: application/x-www-form-urlencoded");
            }
            curl_easy_setopt(t.easy, CURLOPT_HTTPHEADER, t.headers);
        } else {
            // Methods other than "POST" all end up here as GET, and a body given with them is not
            // sent.
            curl_easy_setopt(t.easy, CURLOPT_HTTPGET, 1L);
        }
        return curl_multi_add_handle(multi, t.easy) == CURLM_OK;
    }

    // Copes with a transfer at any stage of `begin`. The header list is freed after the easy
    // handle, which refers to it.
    void end(Transfer& t)
    {
        if (t.easy) {
            curl_multi_remove_handle(multi, t.easy);
            curl_easy_cleanup(t.easy);
            t.easy = nullptr;
        }
        curl_slist_free_all(t.headers);
        t.headers = nullptr;
    }

    void takeRequests()
    {
        std::vector<std::unique_ptr<Transfer>> added;
        std::vector<uint64_t> dropped;
        {
            // The lock covers only the two swaps, so the main thread never waits for curl's work.
            std::lock_guard<std::mutex> lock(mutex);
            added.swap(incoming);
            dropped.swap(cancelled);
        }
        for (auto& t : added) {
            if (!begin(*t)) {
                end(*t);
                finished(t->id, HttpResult{false, 0, {}, "the transfer could not start"});
                continue;
            }
            running.push_back(std::move(t));
        }
        for (uint64_t id : dropped) {
            auto it = std::find_if(running.begin(), running.end(), [id](const auto& t) { return t->id == id; });
            // An id that is not found belongs to a transfer that has already ended; `deliver`
            // drops its result.
            if (it != running.end()) {
                end(**it);
                running.erase(it);
            }
        }
    }

    void collectFinished()
    {
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE) {
                continue;
            }
            Transfer* done = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &done);
            auto it = std::find_if(running.begin(), running.end(), [done](const auto& t) { return t.get() == done; });
            if (it == running.end()) {
                continue;
            }
            HttpResult result;
            curl_easy_getinfo(done->easy, CURLINFO_RESPONSE_CODE, &result.status);
            // Read before `end`: removing the easy handle from the multi handle makes the message
            // invalid.
            const CURLcode code = message->data.result;
            // Asked first, because stopping in `collect` also makes curl report a write error,
            // which would hide the real reason.
            if (done->tooLarge) {
                result.error = "the reply is larger than " + std::to_string(done->request.maxReplyBytes) + " bytes";
            } else if (code != CURLE_OK) {
                result.error = done->errorText[0] ? done->errorText : curl_easy_strerror(code);
            } else if (result.status >= 400) {
                result.error = "HTTP status " + std::to_string(result.status);
            } else {
                result.ok = true;
            }
            // The body is passed on in failures too, such as the page of a 404 or the part of a
            // reply that fitted.
            result.body = std::move(done->reply);
            const uint64_t id = done->id;
            end(*done);
            running.erase(it);
            finished(id, std::move(result));
        }
    }

    void run()
    {
        for (;;) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (stop) {
                    break;
                }
            }
            takeRequests();
            int active = 0;
            curl_multi_perform(multi, &active);
            collectFinished();
            // Sleeps until a socket is ready, `wake` is called or a second has passed. A wake-up
            // sent before the poll begins is not lost: it makes the poll return at once.
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        // The easy handles must leave the multi handle before the destructor cleans it up.
        // Transfers cut off here report no result.
        for (auto& t : running) {
            end(*t);
        }
        running.clear();
    }
};

HttpClient& HttpClient::shared()
{
    static HttpClient client;
    return client;
}

HttpClient::HttpClient() : worker_(std::make_unique<Worker>()), alive_(std::make_shared<bool>(true))
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
    worker_->multi = curl_multi_init();
    // Results travel to the main thread by value; the client may be gone by the time one arrives (exit).
    std::weak_ptr<bool> alive = alive_;
    worker_->finished = [this, alive](uint64_t id, HttpResult result) {
        app::Timers::post([this, alive, id, result = std::move(result)]() mutable {
            if (alive.lock()) {
                deliver(id, std::move(result));
            }
        });
    };
    worker_->thread = std::thread([w = worker_.get()] { w->run(); });
}

HttpClient::~HttpClient()
{
    // Results already posted find the pointer expired and do not touch the client.
    alive_.reset();
    {
        std::lock_guard<std::mutex> lock(worker_->mutex);
        worker_->stop = true;
    }
    worker_->wake();
    if (worker_->thread.joinable()) {
        // Joined before the multi handle is cleaned up, as the worker uses it until `run` returns.
        worker_->thread.join();
    }
    curl_multi_cleanup(worker_->multi);
}

uint64_t HttpClient::start(HttpRequest request, Done done)
{
    const uint64_t id = nextId_++;
    // The callback stays on this side and the worker sees only the id and the request.
    waiting_[id] = std::move(done);
    auto transfer = std::make_unique<Transfer>();
    transfer->id = id;
    transfer->request = std::move(request);
    {
        std::lock_guard<std::mutex> lock(worker_->mutex);
        worker_->incoming.push_back(std::move(transfer));
    }
    worker_->wake();
    return id;
}

void HttpClient::cancel(uint64_t id)
{
    // Erasing the callback is what cancels: a result already on its way then finds no entry. The
    // rest only spares the worker needless work.
    if (waiting_.erase(id) == 0) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(worker_->mutex);
        auto& incoming = worker_->incoming;
        auto it = std::find_if(incoming.begin(), incoming.end(), [id](const auto& t) { return t->id == id; });
        if (it != incoming.end()) {
            // Not yet taken by the worker, so there is no curl handle to end.
            incoming.erase(it);
        } else {
            worker_->cancelled.push_back(id);
        }
    }
    worker_->wake();
}

void HttpClient::deliver(uint64_t id, HttpResult result)
{
    auto it = waiting_.find(id);
    if (it == waiting_.end()) {
        return; // cancelled on the way
    }
    Done done = std::move(it->second);
    // The entry goes before the call, so the callback may itself start or cancel requests without
    // disturbing an iterator in use here.
    waiting_.erase(it);
    done(std::move(result));
}

} // namespace kestrum::net
