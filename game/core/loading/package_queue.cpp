/*
 * Downloads packages one after another, unpacks each into its own staging folder, checks the entry
 * names and installs the files. fetchNext starts the download at index next, its end calls unpack,
 * and unpack advances next and calls fetchNext again until the list is done. Failures go through
 * fail, which stops the queue and leaves next where it was, so retry repeats that package.
 * Callbacks hold the state weakly, so those that come after the queue is destroyed do nothing.
 */
#include "game/core/loading/package_queue.h"

#include <system_error>

#include "codec/url.h"
#include "engine/core/log.h"
#include "engine/io/zip.h"
#include "game/core/loading/package_files.h"

namespace game::loading {

namespace fs = std::filesystem;

// The name is escaped for the address alone; the entry's own name keeps it as it is.
QueueEntry worldPackage(const appinfo::WorldEntry& world, const std::string& base) {
    return {base + "/slots/worlds/" + codec::urlEscape(world.world) + ".zip", world.folder(), world.world};
}

QueueEntry machinePackage(const appinfo::LevelEntry& level, const std::string& base) {
    return {base + "/slots/slots/" + codec::urlEscape(level.city) + ".zip", level.slot_path, level.city};
}

std::string refusedEntry(const std::vector<std::string>& names, const QueueEntry& entry) {
    const auto endsWith = [](const std::string& s, const std::string& tail) {
        return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
    };
    for (const std::string& name : names) {
        if (name.find("__MACOSX") != std::string::npos) continue;  // never installed
        const std::string first = name.substr(0, name.find('/'));
        // A folder entry ends in a slash, which is cut off first: "a/b.zip/" gives "b.zip", so
        // folders are checked like files.
        const std::string last = fs::path(name.back() == '/' ? name.substr(0, name.size() - 1) : name).filename();
        // Mask names are refused at the top level alone: "mask-1.png" is, "img/mask-1.png" isn't.
        const bool top = name.find('/') == std::string::npos;
        std::string why;
        if (name.find('\\') != std::string::npos) why = "a backslash in the name";
        else if (first == "worlds" || first == ".unpack")
            why = "named after the temporary folder's own layout (another package's folder)";
        else if (top && last.rfind("mask-", 0) == 0 && endsWith(last, ".png")) why = "named like a cached reel mask";
        else if (endsWith(last, ".zip") || endsWith(last, ".download") || endsWith(last, ".part"))
            why = "named like a package marker or a download";
        if (!why.empty()) return "entry \"" + name + "\" of " + entry.name + " points outside its folder: " + why;
    }
    return "";
}

std::vector<QueueEntry> packagesForStart(const appinfo::WorldEntry& world, const fs::path& temporary,
                                         const std::string& base) {
    std::vector<QueueEntry> queue;
    std::error_code ec;
    // The zip's presence marks the world as installed; the unpacked content isn't looked at.
    if (!fs::exists(temporary / world.zipPath(), ec)) {
        fs::create_directories(temporary / world.folder(), ec);
        queue.push_back(worldPackage(world, base));
    }
    // The empty() test must come before front(), which may not be called on an empty list.
    if (world.world == "Europe" && !world.levels.empty() && world.levels.front().activated &&
        !fs::exists(temporary / world.levels.front().zipPath(), ec))
        queue.push_back(machinePackage(world.levels.front(), base));
    return queue;
}

// Must be owned by a shared_ptr, which weak_from_this needs. A callback locks its weak reference
// for as long as it runs, so the state stays in place even if a handler destroys the queue.
struct PackageQueue::State : std::enable_shared_from_this<State> {
    qe::Http& http;
    qe::Unzipper& unzipper;
    fs::path temporary;
    DownloadLimits limits;
    std::vector<QueueEntry> entries;
    std::size_t next = 0;  // index of the entry being fetched
    Handlers handlers;
    bool running = false;
    qe::HttpRequestId request = 0;

    State(qe::Http& h, qe::Unzipper& u, fs::path t, DownloadLimits l)
        : http(h), unzipper(u), temporary(std::move(t)), limits(l) {}

    // The added ending keeps a partial download from being taken for an installed package.
    fs::path downloadFile(const QueueEntry& e) const { return temporary / (e.zipName() + ".download"); }
    // Each package unpacks into a folder of its own, apart from every installed file.
    fs::path stagingFolder(const QueueEntry& e) const { return temporary / ".unpack" / e.zipName(); }

    void clearStaging(const QueueEntry& e) const {
        std::error_code ec;
        fs::remove_all(stagingFolder(e), ec);
        // The folders leading to it go too, once nothing else is in them.
        for (fs::path rel = fs::path(".unpack") / e.zipName(); rel.has_parent_path();) {
            // For "a/b.zip" this removes ".unpack/a", then ".unpack", and ends there, as ".unpack"
            // has no parent path; the temporary folder itself is not removed.
            rel = rel.parent_path();
            if (!fs::remove(temporary / rel, ec)) break;
        }
    }

    void report(double currentFraction) {
        if (!handlers.progress || entries.empty()) return;
        // With 1 of 4 packages done and half of the second loaded: (1 + 0.5) / 4 = 0.375.
        handlers.progress((static_cast<double>(next) + currentFraction) / static_cast<double>(entries.size()));
    }

    void fail(const QueueEntry& e, const std::string& why) {
        std::error_code ec;
        fs::remove(downloadFile(e), ec);
        clearStaging(e);
        // Cleared before the failed handler is called, or a retry from inside it would be ignored.
        running = false;
        qe::log::warn("package " + e.name + " (" + e.url + "): " + why);
        if (handlers.failed) handlers.failed(why);
    }

    void fetchNext() {
        if (next >= entries.size()) {
            running = false;
            if (handlers.done) handlers.done();
            return;
        }
        running = true;
        // Copied because the callbacks use it later, when start may have replaced the list.
        const QueueEntry entry = entries[next];
        std::error_code ec;
        fs::create_directories((temporary / entry.zipName()).parent_path(), ec);
        // Clears a leftover partial download, for example from a run that was stopped.
        fs::remove(downloadFile(entry), ec);
        qe::HttpRequest req;
        req.method = "GET";
        req.url = entry.url;
        req.progress = true;
        req.timeoutSec = 300;
        req.stallTimeoutSec = limits.stallSec;
        req.maxBytes = limits.maxBytes;
        req.downloadPath = downloadFile(entry).string();
        std::weak_ptr<State> weak = weak_from_this();
        request = http.request(std::move(req), [weak, entry](const qe::HttpEvent& ev) {
            auto self = weak.lock();
            if (!self) return;
            if (ev.phase != "ended") {
                // Without an estimate there is no fraction to report; with one, it is capped at 1
                // in case more bytes arrive than estimated.
                if (ev.bytesEstimated > 0)
                    self->report(std::min(1.0, static_cast<double>(ev.bytesTransferred) /
                                                   static_cast<double>(ev.bytesEstimated)));
                return;
            }
            if (ev.isError || ev.status != 200) {
                self->fail(entry, ev.isError ? "download failed: " + ev.errorMessage
                                             : "download answered status " + std::to_string(ev.status));
                return;
            }
            self->report(1.0);
            self->unpack(entry);
        });
    }

    void unpack(const QueueEntry& entry) {
        std::weak_ptr<State> weak = weak_from_this();
        clearStaging(entry);  // what a run stopped mid-unpack left
        unzipper.extractAsync(downloadFile(entry), stagingFolder(entry), qe::ZipLimits{}, [weak, entry](const qe::ZipResult& r) {
            auto self = weak.lock();
            if (!self) return;
            if (!r.ok) {
                self->fail(entry, "unpacking failed: " + r.error);
                return;
            }
            // Checked over the whole list before the first file is copied, so a refused package
            // leaves entry.root untouched.
            if (const std::string why = refusedEntry(r.entries, entry); !why.empty()) {
                self->fail(entry, "package refused: " + why);
                return;
            }
            // Overwrites, so a repeat after a partial install replaces the files already there.
            const bool installed =
                creator::installFiles(r.entries, self->stagingFolder(entry), self->temporary / entry.root, true);
            self->clearStaging(entry);
            if (!installed) {
                self->fail(entry, "could not install every file");
                return;
            }
            std::error_code ec;
            // Must come after the install: if the run stops earlier, the marker is missing and the
            // package is fetched again next time.
            fs::rename(self->downloadFile(entry), self->temporary / entry.zipName(), ec);
            if (ec) {
                self->fail(entry, "could not mark as installed: " + ec.message());
                return;
            }
            ++self->next;
            self->fetchNext();
        });
    }
};

PackageQueue::PackageQueue(qe::Http& http, qe::Unzipper& unzipper, fs::path temporary, DownloadLimits limits)
    : state_(std::make_shared<State>(http, unzipper, std::move(temporary), limits)) {}

PackageQueue::~PackageQueue() {
    // Unpacking still under way isn't stopped; its callback finds the state gone.
    if (state_->running && state_->request) state_->http.cancel(state_->request);
}

void PackageQueue::start(std::vector<QueueEntry> entries, Handlers handlers) {
    state_->entries = std::move(entries);
    state_->next = 0;
    state_->handlers = std::move(handlers);
    state_->fetchNext();
}

void PackageQueue::retry() {
    // Ignored while a package is in progress, so two downloads can't write to the same file.
    if (!state_->running) state_->fetchNext();
}

// Counts the package in progress as remaining, since next moves on after its install.
std::size_t PackageQueue::remaining() const { return state_->entries.size() - state_->next; }
std::size_t PackageQueue::total() const { return state_->entries.size(); }
bool PackageQueue::busy() const { return state_->running; }

}  // namespace game::loading
