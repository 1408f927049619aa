#pragma once
// HTTP requests and downloads. Transfers run on a worker; every event reaches the caller on the
// main thread through the MainQueue, in the order it happened.
//
// Events of one request: with `progress` set, "began" when the transfer starts and "progress"
// as bytes arrive; always exactly one "ended" last (unless the request is cancelled, after which
// nothing more is delivered).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qe {

class MainQueue;

using HttpRequestId = std::uint64_t;

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;  // name, value
    double timeoutSec = 30;  // the whole transfer
    // The transfer fails when no byte moves for this long (0: only the total time-out counts),
    // so a peer that stops sending is given up long before the total time-out.
    double stallTimeoutSec = 0;
    // The transfer fails once the answer body would pass this many bytes (0: no cap), whether
    // or not the peer announced its length.
    std::int64_t maxBytes = 0;
    bool progress = false;  // deliver "began" and "progress" events too
    // When set, the answer body goes to this file instead of memory. The file appears only once
    // the transfer has ended with a 2xx status; otherwise nothing is left at the path.
    std::optional<std::string> downloadPath;
};

struct HttpEvent {
    HttpRequestId id = 0;
    std::string phase;       // "began", "progress" or "ended"
    int status = 0;          // HTTP status; 0 while unknown or when no answer came
    std::string response;    // body text; for a finished download, the file path
    bool isError = false;    // the transfer failed (no connection, time-out, file error)
    std::string errorMessage;
    std::int64_t bytesTransferred = 0;
    std::int64_t bytesEstimated = -1;  // Content-Length, -1 when the server gave none
};

using HttpCallback = std::function<void(const HttpEvent&)>;

class Http {
public:
    virtual ~Http() = default;
    // Starts a request; the callback is only ever called on the main thread.
    virtual HttpRequestId request(HttpRequest request, HttpCallback callback) = 0;
    // Stops a request; no more events of it are delivered. Unknown ids are ignored.
    virtual void cancel(HttpRequestId id) = 0;
    // Requests whose "ended" event has not been delivered yet.
    [[nodiscard]] virtual int inFlight() const = 0;
};

// libcurl on one worker thread; events are posted to `queue`, which must outlive the result.
std::unique_ptr<Http> makeCurlHttp(MainQueue& queue);

}  // namespace qe
