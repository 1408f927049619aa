/*
 * Plays the part of a network service: request() keeps the callback and what was asked, and
 * nothing more happens until respond(), failRequest() or progress() builds an event. They pass it
 * to deliver(), which posts it to the main queue, so a callback runs only when the queue does. The
 * map of open requests decides whether an event still reaches its caller.
 */
#include "engine/net/fake_http.h"

#include <fstream>

#include "engine/core/main_queue.h"

namespace qe {

HttpRequestId FakeHttp::request(HttpRequest request, HttpCallback callback) {
    const HttpRequestId id = nextId_++;
    // Calling an empty std::function throws, so a missing callback becomes one that does nothing
    // and deliver() needs no test.
    open_[id] = callback ? std::move(callback) : [](const HttpEvent&) {};
    sent_.push_back({id, std::move(request)});
    return id;
}

void FakeHttp::cancel(HttpRequestId id) { open_.erase(id); }

void FakeHttp::deliver(HttpEvent event, bool last) {
    queue_.post([this, event = std::move(event), last] {
        // Looked up when the queue runs, not when the event is posted, so a request cancelled or
        // ended in between hears nothing.
        auto it = open_.find(event.id);
        if (it == open_.end()) return;
        // A copy, because erasing the entry, below or by a cancel() inside the callback, destroys
        // the stored function.
        HttpCallback callback = it->second;
        if (last) open_.erase(it);
        callback(event);
    });
}

void FakeHttp::respond(HttpRequestId id, int status, std::string body) {
    HttpEvent e;
    e.id = id;
    e.phase = "ended";
    e.status = status;
    // Taken now, since the body may be moved away below.
    e.bytesTransferred = static_cast<std::int64_t>(body.size());
    e.bytesEstimated = e.bytesTransferred;
    const HttpRequest* request = nullptr;
    for (const auto& s : sent_)
        if (s.id == id) request = &s.request;
    if (request && request->downloadPath) {
        if (status >= 200 && status < 300) {
            std::ofstream out(*request->downloadPath, std::ios::binary | std::ios::trunc);
            out << body;
            // A failed open or write shows here at the latest; the event then turns into an error
            // with status 0.
            if (out.flush()) {
                e.response = *request->downloadPath;
            } else {
                e.isError = true;
                e.status = 0;
                e.errorMessage = "cannot write " + *request->downloadPath;
            }
        }
    } else {
        e.response = std::move(body);
    }
    deliver(std::move(e), true);
}

void FakeHttp::failRequest(HttpRequestId id, std::string message) {
    HttpEvent e;
    e.id = id;
    e.phase = "ended";
    e.isError = true;
    e.errorMessage = std::move(message);
    deliver(std::move(e), true);
}

void FakeHttp::progress(HttpRequestId id, std::int64_t bytes, std::int64_t expected) {
    HttpEvent e;
    e.id = id;
    e.phase = "progress";
    e.bytesTransferred = bytes;
    e.bytesEstimated = expected;
    deliver(std::move(e), false);
}

}  // namespace qe
