/*
 * Runs at most one transfer per loader: load checks the request, drops the running transfer and
 * the old reply, then hands HttpClient a completion function that fills the public fields and
 * sends the event.
 */
#include "platform/net/URLLoader.h"

#include "platform/net/HttpClient.h"
#include "platform/runtime/TextError.h"

namespace kestrum::net {

std::shared_ptr<URLLoader> URLLoader::make()
{
    return std::shared_ptr<URLLoader>(new URLLoader());
}

void URLLoader::load(const URLRequest& request)
{
    if (!isWebAddress(request.url)) {
        throw rt::TextError("URLLoader: only http and https addresses can be loaded: " + request.url);
    }
    if (request.method != "GET" && request.method != "POST") {
        throw rt::TextError("URLLoader: unknown method " + request.method);
    }
    // Closing comes after the checks, so a refused request leaves a running load and the previous
    // reply untouched.
    close();
    data.clear();
    status = 0;
    error.clear();
    HttpRequest http;
    http.url = request.url;
    http.method = request.method;
    if (request.method == "POST" && request.data) {
        http.body = request.data->toString();
    }
    http.maxReplyBytes = maxReplyBytes;
    // The transfer holds the loader until its result is in.
    std::shared_ptr<URLLoader> self = shared_from_this();
    transfer_ = HttpClient::shared().start(std::move(http), [self](HttpResult result) {
        // Zeroed before the event goes out, so a listener sees loading() as false and can call
        // load again without cancelling a finished transfer.
        self->transfer_ = 0;
        self->data = std::move(result.body);
        self->status = result.status;
        self->error = result.error;
        display::Event event(result.ok ? display::Event::COMPLETE : display::Event::IO_ERROR);
        self->dispatchEvent(event);
    });
}

void URLLoader::close()
{
    if (transfer_ != 0) {
        HttpClient::shared().cancel(transfer_);
        transfer_ = 0;
    }
}

} // namespace kestrum::net
