/*
 * Serves HTTP over loopback on a background thread, one connection and one request at a time. The
 * thread polls the listening socket, accepts a client, reads until the announced body is complete,
 * records the request, asks the handler for a reply and sends it before closing the connection.
 * The test thread and the server thread share the list of requests under a mutex, and an atomic
 * flag tells the server to end.
 */
#include "support/LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>

namespace tovrin::test {

namespace {

std::string lower(std::string s)
{
    for (char& c : s) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return s;
}

// The value of a header line "Name: value" when its name is `name` (any case).
bool headerValue(const std::string& line, const std::string& name, std::string& value)
{
    const size_t colon = line.find(':');
    // Only the line's own name is lowered, so callers must pass `name` in lower case.
    if (colon == std::string::npos || lower(line.substr(0, colon)) != name) {
        return false;
    }
    size_t start = colon + 1;
    while (start < line.size() && line[start] == ' ') {
        ++start;
    }
    value = line.substr(start);
    return true;
}

} // namespace

LocalHttpServer::LocalHttpServer(std::string reply)
    : LocalHttpServer([reply = std::move(reply)](const Request&) {
          return Response{200, reply, {}};
      })
{
}

LocalHttpServer::LocalHttpServer(Handler handler) : handler_(std::move(handler))
{
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port; getsockname reads back which one it was.
    address.sin_port = 0;
    bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
    listen(listener_, 8);
    // Started last, since the thread uses the listener and the handler right away.
    thread_ = std::thread([this] { serve(); });
}

LocalHttpServer::~LocalHttpServer()
{
    // The serving loop sees the flag after at most one 50 ms poll, or after the request in
    // progress. Joining before the close keeps the thread from polling a descriptor that is gone.
    stop_ = true;
    thread_.join();
    close(listener_);
}

std::string LocalHttpServer::url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<LocalHttpServer::Request> LocalHttpServer::requests() const
{
    // The copy is made under the lock, so the caller's list stays unchanged while the server adds
    // more.
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

void LocalHttpServer::serve()
{
    while (!stop_) {
        pollfd waiting{listener_, POLLIN, 0};
        if (poll(&waiting, 1, 50) <= 0) {
            continue;
        }
        const int client = accept(listener_, nullptr, nullptr);
        if (client >= 0) {
            answer(client);
            close(client);
        }
    }
}

void LocalHttpServer::answer(int client)
{
    std::string received;
    size_t headerEnd = std::string::npos;
    size_t contentLength = 0;
    Request request;
    char buffer[4096];
    for (;;) {
        pollfd readable{client, POLLIN, 0};
        // A client that stays silent for two seconds is dropped, and its unfinished request is not
        // recorded.
        if (poll(&readable, 1, 2000) <= 0) {
            return;
        }
        const ssize_t n = recv(client, buffer, sizeof buffer, 0);
        if (n <= 0) {
            return;
        }
        received.append(buffer, static_cast<size_t>(n));
        if (headerEnd == std::string::npos) {
            // Searching everything received so far finds the blank line even when it is split
            // between two reads.
            headerEnd = received.find("\r\n\r\n");
            if (headerEnd == std::string::npos) {
                continue;
            }
            size_t lineStart = 0;
            bool first = true;
            while (lineStart < headerEnd) {
                // The last header's line break is the first half of the blank-line mark, so this
                // search succeeds for that line too and the loop then ends.
                const size_t lineEnd = received.find("\r\n", lineStart);
                const std::string line = received.substr(lineStart, lineEnd - lineStart);
                std::string value;
                if (first) {
                    const size_t space = line.find(' ');
                    request.method = line.substr(0, space);
                    // For "POST /a HTTP/1.1" the spaces are at 4 and 7, so the path is the 2
                    // characters from index 5.
                    request.path = line.substr(space + 1, line.find(' ', space + 1) - space - 1);
                    first = false;
                } else if (headerValue(line, "content-length", value)) {
                    contentLength = std::strtoul(value.c_str(), nullptr, 10);
                } else if (headerValue(line, "content-type", value)) {
                    request.contentType = value;
                }
                lineStart = lineEnd + 2;
            }
        }
        // The 4 counts the blank-line mark. Without a Content-Length header the length stays 0 and
        // the request ends with its headers.
        if (received.size() >= headerEnd + 4 + contentLength) {
            break;
        }
    }
    request.body = received.substr(headerEnd + 4, contentLength);
    {
        // Recorded before the reply goes out, so a client that has its answer finds its request in
        // the list. The lock ends before the handler runs, which lets a handler call requests()
        // without a deadlock.
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back(request);
    }
    const Response reply = handler_(request);
    const std::string response =
        "HTTP/1.1 " + std::to_string(reply.status) +
        " Test\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(reply.body.size()) + "\r\n" +
        reply.extraHeaders + "Connection: close\r\n\r\n" + reply.body;
    size_t sent = 0;
    while (sent < response.size()) {
        // One send may take only part of the data, hence the loop. The flag turns a closed
        // connection into an error instead of a SIGPIPE that would end the test program.
        const ssize_t n = send(client, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            return;
        }
        sent += static_cast<size_t>(n);
    }
}

} // namespace tovrin::test
