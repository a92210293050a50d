// Loads what one request's address answers: `load` starts the transfer on the HTTP client's worker and the loader
// later sends "complete" (the reply in `data`) or "ioError" (the reason in `error`) on the main thread. Only http
// and https addresses load. Lifetime: always shared (made by `make`); while loading it is kept alive by its
// transfer until its event was sent or it was closed.
#pragma once

#include "platform/display/EventDispatcher.h"
#include "platform/net/URLRequest.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace kestrum::net {

class URLLoader : public display::EventDispatcher, public std::enable_shared_from_this<URLLoader> {
public:
    static std::shared_ptr<URLLoader> make();

    /// Starts loading `request`, closing a load that still runs. Throws TextError, before anything is sent, for an
    /// address that is not http or https or a method other than "GET" and "POST".
    void load(const URLRequest& request);
    /// Ends the running load: no event follows. A finished or never started loader is left as it is.
    void close();
    /// True from `load` until the event was sent or the loader was closed.
    bool loading() const { return transfer_ != 0; }

    std::string data;  ///< The reply of the last load (bytes, also on failure).
    long status = 0;   ///< Its HTTP status; 0 when no answer came.
    std::string error; ///< Why the last load failed; empty after a success.

    /// The longest reply a loader accepts; a longer one fails with "ioError".
    static inline size_t maxReplyBytes = 8u << 20;

private:
    URLLoader() = default;
    uint64_t transfer_ = 0;
};

} // namespace kestrum::net
