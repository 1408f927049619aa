// libcurl behind qe::Http: one worker thread opens libcurl and drives a curl multi handle; events
// are handed to the main thread through the MainQueue. Callbacks live in a map touched only on
// the main thread, so game code never runs on the worker.
#include <atomic>
#include <cctype>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/core/main_queue.h"
#include "engine/net/curl_library.h"
#include "engine/net/http.h"

namespace qe {
namespace {

// Latest progress figures, shared between the worker and one pending "progress" task, so a fast
// transfer posts one event per drain instead of one per network chunk.
struct ProgressCell {
    // The worker stores the figures and the main thread loads them one by one, so a single event
    // may mix figures from two neighbouring chunks. An expected length of -1 means unknown, and a
    // status of 0 means no response yet.
    std::atomic<std::int64_t> bytes{0};
    std::atomic<std::int64_t> expected{-1};
    std::atomic<int> status{0};
    std::atomic<bool> pending{false};
};

class CurlHttp;

// Everything one request needs on the worker. It is held by unique_ptr and must not change its
// address, because libcurl keeps raw pointers to it and to its error buffer until the easy handle
// is cleaned up.
struct Transfer {
    HttpRequestId id = 0;
    HttpRequest request;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string body;
    std::FILE* file = nullptr;
    // Non-empty only while a partial file may need removing; discard() goes by it.
    std::string partPath;
    bool fileFailed = false;
    std::int64_t received = 0;
    bool tooLarge = false;
    bool stalled = false;
    // Stall watch: the byte counts last seen, and when they last moved.
    curl_off_t seenDown = -1, seenUp = -1;
    // The counts seen start at -1, so the first progress call, even with zero bytes, counts as
    // movement and starts the clock.
    std::chrono::steady_clock::time_point lastMove = std::chrono::steady_clock::now();
    std::shared_ptr<ProgressCell> cell = std::make_shared<ProgressCell>();
    CurlHttp* owner = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

// Main-thread state: callbacks by request id. Posted tasks hold it weakly, so events still queued
// when the Http object goes away are dropped.
struct MainSide {
    std::unordered_map<HttpRequestId, HttpCallback> callbacks;
};

// Accepts letters, '-' and '_' only, for both methods and header names. An empty string or one
// with a digit or a space is rejected.
bool isToken(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' || c == '_')) return false;
    return true;
}

// A line break in a header value would end that header and begin another, and a NUL would cut the
// text short where it is passed on as a C string.
bool hasLineBreak(const std::string& s) {
    return s.find_first_of("\r\n") != std::string::npos || s.find('\0') != std::string::npos;
}

// Gives -1 when the server announced no length, which is passed on as an unknown estimate.
std::int64_t contentLength(const CurlLibrary& curl, CURL* easy) {
    curl_off_t length = -1;
    if (curl.easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK) return -1;
    return static_cast<std::int64_t>(length);
}

// "%g" drops needless zeros: 30.0 reads "30" and 2.5 reads "2.5".
std::string seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", s);
    return text;
}

// Stays 0 until a response status has arrived.
int responseCode(const CurlLibrary& curl, CURL* easy) {
    long code = 0;
    curl.easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
    return static_cast<int>(code);
}

// The main thread hands over work through toStart_ and toCancel_ under mutex_ and then calls
// wake(). The worker swaps both lists out, drives the transfers in running_ without the lock, and
// answers through post(). A request ends for the caller when its entry leaves the callback map,
// either with its "ended" event or by cancel(), so whatever arrives later for that id finds
// nothing and is dropped.
class CurlHttp final : public Http {
public:
    // libcurl is opened on the worker, so the program goes on meanwhile.
    explicit CurlHttp(MainQueue& queue) : queue_(queue) {
        worker_ = std::thread([this] { run(); });
    }

    ~CurlHttp() override {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake();
        // After the join no other thread touches the transfers, so the rest of the cleanup needs
        // no lock.
        worker_.join();
        // These were never set up and have no easy handle, so discard() makes no libcurl call even
        // if the library was never loaded.
        for (auto& t : toStart_) discard(*t);
        for (auto& [id, t] : running_) {
            // libcurl wants each easy handle taken out of the multi handle before it is cleaned
            // up, and the multi handle cleaned up last.
            curl_->multi_remove_handle(multi_, t->easy);
            discard(*t);
        }
        if (multi_) curl_->multi_cleanup(multi_);
    }

    HttpRequestId request(HttpRequest request, HttpCallback callback) override {
        const HttpRequestId id = nextId_++;
        // An empty callback becomes one that does nothing, so delivery can call it without a test
        // and inFlight() still counts the request.
        main_->callbacks[id] = callback ? std::move(callback) : [](const HttpEvent&) {};
        auto t = std::make_unique<Transfer>();
        t->id = id;
        t->request = std::move(request);
        t->owner = this;
        {
            std::lock_guard lock(mutex_);
            toStart_.push_back(std::move(t));
        }
        wake();
        return id;
    }

    void cancel(HttpRequestId id) override {
        // An unknown, finished or already cancelled id ends here without troubling the worker.
        // Erasing the callback is what silences the request at once; the worker frees the transfer
        // later.
        if (main_->callbacks.erase(id) == 0) return;
        {
            std::lock_guard lock(mutex_);
            toCancel_.push_back(id);
        }
        wake();
    }

    [[nodiscard]] int inFlight() const override { return static_cast<int>(main_->callbacks.size()); }

    // Worker side -----------------------------------------------------------------------------

    void post(HttpEvent event, bool last) {
        std::weak_ptr<MainSide> weak = main_;
        queue_.post([weak, event = std::move(event), last] {
            auto side = weak.lock();
            if (!side) return;
            auto it = side->callbacks.find(event.id);
            if (it == side->callbacks.end()) return;  // cancelled
            if (last) {
                // Taken out of the map before the call, so the callback sees inFlight() without
                // this request and can start new ones freely.
                HttpCallback callback = std::move(it->second);
                side->callbacks.erase(it);
                callback(event);
            } else {
                HttpCallback callback = it->second;  // a copy: the callback may cancel itself
                callback(event);
            }
        });
    }

    void postProgress(Transfer& t) {
        auto& cell = *t.cell;
        // The figures are stored before the pending flag is tested. If a task is already queued,
        // it will pick up these newer values, and no second task is posted.
        cell.bytes = t.received;
        cell.expected = contentLength(*curl_, t.easy);
        cell.status = responseCode(*curl_, t.easy);
        if (cell.pending.exchange(true)) return;
        std::weak_ptr<MainSide> weak = main_;
        queue_.post([weak, shared = t.cell, id = t.id] {
            // Cleared before the figures are read: a chunk that arrives from here on posts a new
            // task, so its figures are not lost.
            shared->pending = false;
            auto side = weak.lock();
            if (!side) return;
            auto it = side->callbacks.find(id);
            if (it == side->callbacks.end()) return;
            HttpEvent e;
            e.id = id;
            e.phase = "progress";
            e.status = shared->status;
            e.bytesTransferred = shared->bytes;
            e.bytesEstimated = shared->expected;
            HttpCallback callback = it->second;
            callback(e);
        });
    }

    // Takes one chunk of the body, into the file or into memory. libcurl treats any return value
    // other than the chunk's size as a failure and ends the transfer with a write error; the flags
    // set here let finish() tell the causes apart.
    static size_t onData(char* data, size_t size, size_t count, void* user) {
        auto& t = *static_cast<Transfer*>(user);
        const size_t n = size * count;
        // Tested before storing: with a cap of 10 and 8 bytes received, a chunk of 3 would make 11
        // and is refused whole. This catches answers whose length was not announced. A cap of 0
        // means none.
        if (t.request.maxBytes > 0 && t.received + static_cast<std::int64_t>(n) > t.request.maxBytes) {
            t.tooLarge = true;
            return 0;  // aborts the transfer
        }
        if (t.file) {
            if (std::fwrite(data, 1, n, t.file) != n) {
                t.fileFailed = true;
                return 0;  // aborts the transfer with a write error
            }
        } else {
            t.body.append(data, n);
        }
        t.received += static_cast<std::int64_t>(n);
        if (t.request.progress) t.owner->postProgress(t);
        return n;
    }

    // Called by curl about once a second and whenever bytes move, also while nothing arrives.
    static int onProgress(void* user, curl_off_t, curl_off_t down, curl_off_t, curl_off_t up) {
        auto& t = *static_cast<Transfer*>(user);
        const auto now = std::chrono::steady_clock::now();
        // Either direction counts, so a long upload is not taken for a stall while the answer is
        // still empty. Any difference will do, also a count that went back down.
        if (down != t.seenDown || up != t.seenUp) {
            t.seenDown = down;
            t.seenUp = up;
            t.lastMove = now;
            return 0;
        }
        const std::chrono::duration<double> still = now - t.lastMove;
        // With a timeout of 5 s and calls about a second apart, a dead transfer ends a little
        // after the fifth second.
        if (still.count() < t.request.stallTimeoutSec) return 0;
        t.stalled = true;
        return 1;  // aborts the transfer
    }

private:
    // Rouses the worker: from its wait for libcurl's multi handle once that exists, else from
    // its wait on the condition (while libcurl loads, or when it could not be loaded).
    void wake() {
        // multi_wakeup is the one multi call libcurl allows from another thread, and it also cuts
        // short a poll that starts only afterwards. Callers change the lists or stop_ under mutex_
        // first. If ready_ still reads false here, the worker has yet to take that mutex for its
        // next look at them, so nothing is missed.
        if (ready_.load(std::memory_order_acquire)) curl_->multi_wakeup(multi_);
        std::lock_guard lock(mutex_);
        changed_.notify_all();
    }

    // Reports a request that never got as far as a transfer. It is the last event, so the callback
    // is released with it.
    void fail(Transfer& t, std::string message) {
        HttpEvent e;
        e.id = t.id;
        e.phase = "ended";
        e.isError = true;
        e.errorMessage = std::move(message);
        post(std::move(e), true);
    }

    // Frees a transfer that will deliver nothing more, leaving no partial file behind.
    void discard(Transfer& t) const {
        // The file is closed before its path is removed. Every handle is nulled after release, so
        // a second call does no harm.
        if (t.file) {
            std::fclose(t.file);
            t.file = nullptr;
        }
        if (!t.partPath.empty()) {
            std::error_code ec;
            std::filesystem::remove(t.partPath, ec);
        }
        if (t.easy) curl_->easy_cleanup(t.easy);
        if (t.headers) curl_->slist_free_all(t.headers);
        t.easy = nullptr;
        t.headers = nullptr;
    }

    // Turns a request into a configured easy handle. On false the "ended" event has already been
    // posted and the caller just drops the transfer.
    bool setUp(Transfer& t) {
        const HttpRequest& r = t.request;
        std::string method = r.method.empty() ? "GET" : r.method;
        for (auto& c : method) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // The method goes into the request line as it stands, so anything but a plain word is
        // refused. "get" has become "GET" by now, and an empty method means GET.
        if (!isToken(method)) {
            fail(t, "invalid HTTP method \"" + r.method + "\"");
            return false;
        }
        if (hasLineBreak(r.url)) {
            fail(t, "invalid address");
            return false;
        }
        t.easy = curl_->easy_init();
        if (!t.easy) {
            fail(t, "cannot create a transfer");
            return false;
        }
        CURL* e = t.easy;
        curl_->easy_setopt(e, CURLOPT_URL, r.url.c_str());
        curl_->easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        // Redirects are limited as well, otherwise an answer could send the transfer on to another
        // scheme that libcurl supports.
        curl_->easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_->easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_->easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
        // Keeps libcurl from using signals for its timeouts, which is unsuitable in a program with
        // several threads.
        curl_->easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_->easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
        // Lets run() get from a finished easy handle back to its Transfer.
        curl_->easy_setopt(e, CURLOPT_PRIVATE, &t);
        // Rounded up because libcurl reads 0 as no limit: 0.0004 s is 0.4 ms and becomes 1. Zero,
        // negative, infinite and NaN values set no limit.
        if (r.timeoutSec > 0 && std::isfinite(r.timeoutSec))
            curl_->easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(std::ceil(r.timeoutSec * 1000)));
        if (r.stallTimeoutSec > 0 && std::isfinite(r.stallTimeoutSec)) {
            // libcurl leaves progress calls off by default, and without them onProgress would
            // never run.
            curl_->easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
            curl_->easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &CurlHttp::onProgress);
            curl_->easy_setopt(e, CURLOPT_XFERINFODATA, &t);
            // The Transfer was created when the request was made, so time spent waiting for the
            // worker or for libcurl to load must not count as a stall.
            t.lastMove = std::chrono::steady_clock::now();
        }
        // An announced length over the cap is refused before any byte is taken.
        if (r.maxBytes > 0) curl_->easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.maxBytes));
        if (method == "GET") {
            curl_->easy_setopt(e, CURLOPT_HTTPGET, 1L);
        } else if (method == "HEAD") {
            // A HEAD answer may announce a length but carries no body; with only the method name
            // changed, libcurl would wait for one.
            curl_->easy_setopt(e, CURLOPT_NOBODY, 1L);
        } else {
            // Setting post fields already makes the request a POST, so only other methods need
            // their name set.
            if (method != "POST") curl_->easy_setopt(e, CURLOPT_CUSTOMREQUEST, method.c_str());
            // The size has to come before COPYPOSTFIELDS, which copies at once. Otherwise libcurl
            // would measure the body as a C string and cut it at the first NUL.
            curl_->easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
            curl_->easy_setopt(e, CURLOPT_COPYPOSTFIELDS, r.body.data());
        }
        for (const auto& [name, value] : r.headers) {
            if (!isToken(name) || hasLineBreak(value)) {
                log::warn("http: header \"" + name + "\" of " + r.url + " skipped (invalid characters)");
                continue;
            }
            // The list copies the text, so the temporary string may go. It must itself outlive the
            // transfer, which is why discard() frees it after the easy handle.
            t.headers = curl_->slist_append(t.headers, (name + ": " + value).c_str());
        }
        if (t.headers) curl_->easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);
        curl_->easy_setopt(e, CURLOPT_WRITEFUNCTION, &CurlHttp::onData);
        curl_->easy_setopt(e, CURLOPT_WRITEDATA, &t);
        if (r.downloadPath) {
            // The data goes to a name beside the target, so an older file there stays whole until
            // the download has succeeded.
            t.partPath = *r.downloadPath + ".part";
            t.file = std::fopen(t.partPath.c_str(), "wb");
            if (!t.file) {
                // Nothing was opened, so discard() must not remove whatever may be at that path.
                t.partPath.clear();
                discard(t);
                fail(t, "cannot write " + *r.downloadPath);
                return false;
            }
        }
        return true;
    }

    // Builds the last event and releases the transfer. The length and status are read from the
    // easy handle, so this must happen before discard() frees it.
    void finish(Transfer& t, CURLcode result) {
        HttpEvent e;
        e.id = t.id;
        e.phase = "ended";
        e.bytesTransferred = t.received;
        e.bytesEstimated = contentLength(*curl_, t.easy);
        if (t.file) {
            // Closing writes out the buffered rest, so a full disk may show only now. The download
            // then counts as failed even if libcurl was content.
            if (std::fclose(t.file) != 0) t.fileFailed = true;
            t.file = nullptr;
        }
        // libcurl's own refusal of an announced length is folded into the flag onData sets, giving
        // both the same message.
        if (result == CURLE_FILESIZE_EXCEEDED) t.tooLarge = true;
        if (result != CURLE_OK || t.fileFailed) {
            e.isError = true;
            // The flags come before libcurl's text, because an abort from a callback would
            // otherwise read only as a general write or callback error.
            if (t.tooLarge)
                e.errorMessage = "the answer is larger than " + std::to_string(t.request.maxBytes) + " bytes";
            else if (t.stalled)
                e.errorMessage = "no data moved for " + seconds(t.request.stallTimeoutSec) + " s; given up";
            else if (t.fileFailed) e.errorMessage = "cannot write " + *t.request.downloadPath;
            else e.errorMessage = t.errorBuffer[0] ? t.errorBuffer : curl_->easy_strerror(result);
        } else {
            e.status = responseCode(*curl_, t.easy);
            if (t.request.downloadPath) {
                // Other statuses, such as 404, are no error here: the event carries the status
                // with an empty response, and discard() removes the partial file.
                if (e.status >= 200 && e.status < 300) {
                    std::error_code ec;
                    // Both names are in one folder, so the rename replaces an older file in one
                    // step.
                    std::filesystem::rename(t.partPath, *t.request.downloadPath, ec);
                    if (ec) {
                        e.isError = true;
                        e.errorMessage = "cannot write " + *t.request.downloadPath + ": " + ec.message();
                    } else {
                        t.partPath.clear();
                        e.response = *t.request.downloadPath;
                    }
                }
            } else {
                e.response = std::move(t.body);
            }
        }
        discard(t);
        post(std::move(e), true);
    }

    // Without libcurl every request ends at once with the reason, and the worker waits for more.
    void runWithout(const std::string& reason) {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return stop_ || !toStart_.empty(); });
            if (stop_) return;
            std::vector<std::unique_ptr<Transfer>> starts;
            starts.swap(toStart_);
            // There is nothing to cancel here: the callbacks are already gone from the map, and
            // the events posted below for those ids are dropped.
            toCancel_.clear();
            // Released while reporting, so the main thread can add requests meanwhile without
            // waiting.
            lock.unlock();
            for (auto& t : starts) fail(*t, "HTTP is unavailable: " + reason);
            lock.lock();
        }
    }

    void run() {
        {
            // libcurl is opened for the first request: while it loads, the threads the program
            // starts meanwhile wait for the loader.
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return stop_ || !toStart_.empty(); });
            if (stop_) return;
        }
        std::string error;
        curl_ = curlLibrary(error);
        if (curl_) multi_ = curl_->multi_init();
        if (!multi_) {
            if (curl_) error = "cannot create libcurl's multi handle";
            log::error("http: " + error);
            runWithout(error);
            return;
        }
        // The release store pairs with the acquire load in wake(): a thread that sees true also
        // sees curl_ and multi_ set.
        ready_.store(true, std::memory_order_release);
        for (;;) {
            std::vector<std::unique_ptr<Transfer>> starts;
            std::vector<HttpRequestId> cancels;
            {
                // Both lists are taken under one lock, and starts are handled before cancels. A
                // request made and cancelled between two rounds is therefore set up first and then
                // found in running_ and removed.
                std::lock_guard lock(mutex_);
                if (stop_) return;
                starts.swap(toStart_);
                cancels.swap(toCancel_);
            }
            for (auto& t : starts) {
                if (!setUp(*t)) continue;
                curl_->multi_add_handle(multi_, t->easy);
                if (t->request.progress) {
                    HttpEvent e;
                    e.id = t->id;
                    e.phase = "began";
                    post(std::move(e), false);
                }
                // Moving the unique_ptr leaves the Transfer at the same address, so the pointers
                // given to libcurl in setUp() stay good.
                running_[t->id] = std::move(t);
            }
            for (HttpRequestId id : cancels) {
                auto it = running_.find(id);
                // The transfer may have finished, or failed in setUp(), before the cancel arrived.
                if (it == running_.end()) continue;
                curl_->multi_remove_handle(multi_, it->second->easy);
                discard(*it->second);
                running_.erase(it);
            }
            int active = 0;
            curl_->multi_perform(multi_, &active);
            int left = 0;
            while (CURLMsg* msg = curl_->multi_info_read(multi_, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                Transfer* t = nullptr;
                curl_->easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
                // Copied first, because removing the easy handle makes the message invalid.
                const CURLcode result = msg->data.result;
                curl_->multi_remove_handle(multi_, msg->easy_handle);
                if (!t) continue;
                // Kept apart from the Transfer, which the erase below destroys.
                const HttpRequestId id = t->id;
                finish(*t, result);
                running_.erase(id);
            }
            // Sleeps until a socket is ready, wake() is called or a second has passed. New
            // requests, cancels and stop thus take effect promptly, while idle transfers cost
            // little.
            curl_->multi_poll(multi_, nullptr, 0, 1000, nullptr);
        }
    }

    MainQueue& queue_;
    std::shared_ptr<MainSide> main_ = std::make_shared<MainSide>();
    std::atomic<HttpRequestId> nextId_{1};

    std::mutex mutex_;
    std::condition_variable changed_;  // used until libcurl's multi handle exists
    bool stop_ = false;
    std::vector<std::unique_ptr<Transfer>> toStart_;
    std::vector<HttpRequestId> toCancel_;

    // Set by the worker before ready_; read by the main thread after it or after the join.
    const CurlLibrary* curl_ = nullptr;
    CURLM* multi_ = nullptr;
    std::atomic<bool> ready_{false};
    std::thread worker_;
    std::unordered_map<HttpRequestId, std::unique_ptr<Transfer>> running_;  // worker only
};

}  // namespace

std::unique_ptr<Http> makeCurlHttp(MainQueue& queue) { return std::make_unique<CurlHttp>(queue); }

}  // namespace qe
