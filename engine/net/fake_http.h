#pragma once
// A scriptable Http for tests: records every request and answers only when told to. Answers are
// delivered through the MainQueue like the real service's, so callers see the same timing.
#include <map>
#include <vector>

#include "engine/net/http.h"

namespace qe {

class FakeHttp final : public Http {
public:
    explicit FakeHttp(MainQueue& queue) : queue_(queue) {}

    HttpRequestId request(HttpRequest request, HttpCallback callback) override;
    void cancel(HttpRequestId id) override;
    [[nodiscard]] int inFlight() const override { return static_cast<int>(open_.size()); }

    struct Sent {
        HttpRequestId id;
        HttpRequest request;
    };
    // Every request made so far, in order (cancelled and answered ones included).
    [[nodiscard]] const std::vector<Sent>& sent() const { return sent_; }
    [[nodiscard]] bool isOpen(HttpRequestId id) const { return open_.count(id) != 0; }

    // Ends a request with an answer. A download with a 2xx status writes `body` to its file.
    void respond(HttpRequestId id, int status, std::string body);
    // Ends a request without an answer (status 0, isError).
    void failRequest(HttpRequestId id, std::string message = "could not connect");
    // Delivers a "progress" event.
    void progress(HttpRequestId id, std::int64_t bytes, std::int64_t expected);

private:
    void deliver(HttpEvent event, bool last);

    MainQueue& queue_;
    HttpRequestId nextId_ = 1;
    std::vector<Sent> sent_;
    std::map<HttpRequestId, HttpCallback> open_;
};

}  // namespace qe
