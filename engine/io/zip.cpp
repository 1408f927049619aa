/*
 * Unpacks a zip in passes: open it and check every entry's name, type and declared size, write the
 * contents into a randomly named staging folder inside the target, then rename each entry into its
 * final place. A step that fails records one error line and ends the chain, while the holders of
 * the archive and the staging folder clear up in their destructors. The asynchronous form feeds
 * jobs through a mutex-guarded queue to one worker thread, which runs the same extraction and
 * posts the result to the main queue. Its in-flight count has no lock, so requests must come from
 * the main thread.
 */
#include "engine/io/zip.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <random>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/main_queue.h"

namespace qe {
namespace fs = std::filesystem;

namespace {

// Owns the libzip handle. zip_discard closes it without writing anything back, so the archive on
// disk stays as it was on success, refusal and exception alike.
struct Archive {
    zip_t* handle = nullptr;
    ~Archive() {
        if (handle) zip_discard(handle);
    }
};

// Owns the staging folder. The path stays empty until unpack() picks a name, and then nothing is
// removed. The error_code overload is used because a throw from this destructor during unwinding
// would end the program.
struct Staging {
    fs::path path;
    ~Staging() {
        std::error_code ec;
        if (!path.empty()) fs::remove_all(path, ec);
    }
};

constexpr size_t kMaxNamePart = 255;  // bytes of one file or folder name on the usual file systems

// Why an entry name could escape the target or can't be written, or "" when neither.
std::string unsafeName(const std::string& name) {
    if (name.empty()) return "empty name";
    if (name.front() == '/') return "absolute path";
    if (name.find('\0') != std::string::npos) return "NUL in the name";
    // Walks the parts between slashes. In "a/../b" the second part spans offsets 2 to 4, equals
    // ".." and is refused, while "a..b" is a single part and passes. A trailing slash, as in
    // "dir/", only adds an empty last part.
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) return "\"..\" in the path";
        if (end - start > kMaxNamePart) return "a name part longer than " + std::to_string(kMaxNamePart) + " bytes";
        start = end + 1;
    }
    return "";
}

// Shortens a name for an error line (a hostile one can be kilobytes long).
std::string shortName(const std::string& name) {
    // A 200-byte name becomes its first 60 bytes, three dots and its last 40, 103 bytes in all.
    return name.size() <= 120 ? name : name.substr(0, 60) + "..." + name.substr(name.size() - 40);
}

bool isFolder(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

// Entries made on Unix keep the file mode in the upper 16 bits of the external attributes: mode
// 0120777 masked with S_IFMT gives 0120000, a link. When the attributes can't be read, the entry
// counts as no link.
bool isSymlink(zip_t* archive, zip_uint64_t index) {
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0) return false;
    return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

// Resolves the links in whatever part of the candidate already exists, then compares part by part,
// so /data/t2/x is not taken to be inside /data/t as a plain text prefix would have it. The root
// must already be canonical. The root itself gives false, because the candidate needs at least one
// part more.
bool isInside(const fs::path& root, const fs::path& candidate) {
    std::error_code ec;
    const fs::path resolved = fs::weakly_canonical(candidate, ec);
    if (ec) return false;
    auto r = root.begin();
    auto c = resolved.begin();
    for (; r != root.end(); ++r, ++c)
        if (c == resolved.end() || *r != *c) return false;
    return c != resolved.end();
}

// One extraction, meant for a single run(). The steps share the open archive, the staging folder
// and the error text as members, so cleanup happens when this object is destroyed.
class Extraction {
public:
    Extraction(const fs::path& zipPath, const fs::path& target, const ZipLimits& limits)
        : zipPath_(zipPath), target_(target), limits_(limits) {}

    // Never throws: a file-system or allocation failure refuses the archive like a bad entry.
    ZipResult run() {
        ZipResult result;
        bool ok = false;
        try {
            // The order matters: check() fills the name list that unpack() and install() walk, and
            // unpack() sets the root and staging paths install() needs. The first false skips the
            // rest.
            ok = open() && check(result.entries) && unpack(result.entries) && install(result.entries);
        } catch (const std::exception& e) {
            ok = refuse(std::string("cannot be unpacked (") + e.what() + ")");
        }
        if (!ok) {
            result.ok = false;
            result.error = error_;
            // check() may have collected some names before the refusal, and a failed result must
            // not list them as unpacked.
            result.entries.clear();
            log::warn(error_);
            return result;
        }
        result.ok = true;
        return result;
    }

private:
    static std::string reason(const std::error_code& ec) { return ec ? " (" + ec.message() + ")" : ""; }

    // Returns false so that a failing step can record its reason and stop in one return statement.
    bool refuse(const std::string& why) {
        error_ = "unzip " + zipPath_.string() + ": " + why;
        return false;
    }

    bool open() {
        int code = 0;
        // ZIP_CHECKCONS makes libzip compare the archive's headers with one another while opening,
        // so an inconsistent archive fails here, before any folder is made.
        archive_.handle = zip_open(zipPath_.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
        if (archive_.handle) return true;
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        std::string why = std::string("not a readable zip (") + zip_error_strerror(&error) + ")";
        zip_error_fini(&error);
        return refuse(why);
    }

    // Every name and the declared sizes are checked before anything is written.
    bool check(std::vector<std::string>& names) {
        const zip_int64_t count = zip_get_num_entries(archive_.handle, 0);
        if (count < 0 || static_cast<zip_uint64_t>(count) > limits_.maxEntries)
            return refuse("too many entries (" + std::to_string(count) + ")");
        std::uint64_t declared = 0;
        for (zip_int64_t i = 0; i < count; ++i) {
            const auto index = static_cast<zip_uint64_t>(i);
            zip_stat_t st;
            zip_stat_init(&st);
            if (zip_stat_index(archive_.handle, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
                return refuse("entry " + std::to_string(i) + " can't be read");
            const std::string name = st.name;
            if (const std::string why = unsafeName(name); !why.empty())
                return refuse("entry \"" + shortName(name) + "\" refused: " + why);
            if (isSymlink(archive_.handle, index))
                return refuse("entry \"" + shortName(name) + "\" refused: symbolic link");
            // The declared size is only what the archive claims, and it may be absent. This gives
            // an early refusal; unpack() counts the real bytes again.
            if (st.valid & ZIP_STAT_SIZE) declared += st.size;
            if (declared > limits_.maxTotalBytes)
                return refuse("expands beyond the limit of " + std::to_string(limits_.maxTotalBytes) + " bytes");
            names.push_back(name);
        }
        return true;
    }

    bool unpack(const std::vector<std::string>& names) {
        std::error_code ec;
        fs::create_directories(target_, ec);
        // create_directories also returns false for a folder that was there before, so success is
        // judged by whether the folder exists now.
        if (!isFolder(target_)) return refuse("cannot create " + target_.string());
        // isInside() compares against this path, so links in the target's own path have to be
        // resolved first.
        root_ = fs::canonical(target_, ec);
        if (ec) return refuse("cannot resolve " + target_.string());
        std::random_device rd;
        staging_.path = root_ / (".unzip-" + std::to_string(rd()) + std::to_string(rd()));
        // create_directory gives false for an existing folder too, so a name already taken is
        // refused and never shared. Staging inside the target also lets install() rename instead
        // of copying.
        if (!fs::create_directory(staging_.path, ec)) return refuse("cannot create a staging folder in " + root_.string());
        std::uint64_t written = 0;
        std::vector<char> buffer(1 << 16);
        for (size_t i = 0; i < names.size(); ++i) {
            const std::string& name = names[i];
            const fs::path out = staging_.path / name;
            if (name.back() == '/') {
                fs::create_directories(out, ec);
                if (!isFolder(out)) return refuse("entry \"" + shortName(name) + "\": cannot create the folder" + reason(ec));
                continue;
            }
            fs::create_directories(out.parent_path(), ec);
            // O_EXCL makes a second file entry of the same name fail here, and O_NOFOLLOW refuses
            // a link as the last part of the path.
            const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
            if (fd < 0) return refuse("entry \"" + shortName(name) + "\": cannot write (" + std::strerror(errno) + ")");
            // The index is the same as in check(), which pushed exactly one name per entry in
            // archive order.
            zip_file_t* in = zip_fopen_index(archive_.handle, i, 0);
            bool ok = in != nullptr;
            std::string why = ok ? "" : zip_strerror(archive_.handle);
            while (ok) {
                const zip_int64_t n = zip_fread(in, buffer.data(), buffer.size());
                if (n < 0) {
                    ok = false;
                    why = zip_file_strerror(in);
                    break;
                }
                if (n == 0) break;
                // Counts across all entries, not per file, so many small entries reach the limit
                // just as one large entry does.
                written += static_cast<std::uint64_t>(n);
                if (written > limits_.maxTotalBytes) {
                    ::close(fd);
                    zip_fclose(in);
                    return refuse("expands beyond the limit of " + std::to_string(limits_.maxTotalBytes) + " bytes");
                }
                if (::write(fd, buffer.data(), static_cast<size_t>(n)) != n) {
                    ok = false;
                    why = std::strerror(errno);
                }
            }
            if (in) zip_fclose(in);
            // close() can report a write error that write() did not. An earlier reason is kept,
            // since it came first.
            if (::close(fd) != 0 && ok) {
                ok = false;
                why = std::strerror(errno);
            }
            if (!ok) return refuse("entry \"" + shortName(name) + "\" is damaged (" + why + ")");
        }
        return true;
    }

    // Moves everything from the staging folder into the target, in archive order.
    bool install(const std::vector<std::string>& names) {
        std::error_code ec;
        for (const std::string& name : names) {
            const fs::path to = root_ / name;
            // The names were checked as text, but the target may already hold links to other
            // places. This has to come before create_directories, which would follow them.
            if (!isInside(root_, to)) return refuse("entry \"" + shortName(name) + "\" would land outside " + root_.string());
            if (name.back() == '/') {
                fs::create_directories(to, ec);
                if (!isFolder(to)) return refuse("entry \"" + shortName(name) + "\": cannot create the folder" + reason(ec));
                continue;
            }
            fs::create_directories(to.parent_path(), ec);
            // Replaces an existing file of that name in one step, so a reader sees either the old
            // file or the new one.
            fs::rename(staging_.path / name, to, ec);
            if (ec) return refuse("entry \"" + shortName(name) + "\": cannot move into place (" + ec.message() + ")");
        }
        return true;
    }

    fs::path zipPath_;
    fs::path target_;
    fs::path root_;
    ZipLimits limits_;
    Archive archive_;
    Staging staging_;
    std::string error_;
};

}  // namespace

ZipResult extract(const fs::path& zipPath, const fs::path& targetDir, const ZipLimits& limits) {
    return Extraction(zipPath, targetDir, limits).run();
}

// Asynchronous form ---------------------------------------------------------------------------

struct Unzipper::State {
    explicit State(MainQueue& q) : queue(q) {}
    struct Job {
        fs::path zip, target;
        ZipLimits limits;
        Callback callback;
    };
    MainQueue& queue;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> jobs;
    bool stop = false;
    int inFlight = 0;  // main thread only
    std::thread worker;
};

Unzipper::Unzipper(MainQueue& queue) : state_(std::make_shared<State>(queue)) {
    // The thread uses a raw pointer, because a shared one would keep the state alive from inside
    // its own worker. The pointer stays valid since the destructor joins before state_ is
    // released.
    State* s = state_.get();
    std::weak_ptr<State> weak = state_;
    s->worker = std::thread([s, weak] {
        for (;;) {
            State::Job job;
            {
                std::unique_lock lock(s->mutex);
                s->wake.wait(lock, [s] { return s->stop || !s->jobs.empty(); });
                // Stop is tested before the queue, so jobs still waiting at destruction are
                // dropped. An extraction under way is finished first.
                if (s->stop) return;
                job = std::move(s->jobs.front());
                s->jobs.pop_front();
            }
            // The result is shared, so copying the posted task doesn't copy the list of entries.
            auto result = std::make_shared<ZipResult>(extract(job.zip, job.target, job.limits));
            s->queue.post([weak, result, callback = std::move(job.callback)] {
                auto state = weak.lock();
                if (!state) return;
                // Lowered before the callback runs, so a callback that asks for inFlight() no
                // longer counts itself.
                --state->inFlight;
                if (callback) callback(*result);
            });
        }
    });
}

Unzipper::~Unzipper() {
    {
        std::lock_guard lock(state_->mutex);
        // Set under the mutex so it can't fall between the worker's test of the condition and its
        // going to sleep, where the wake-up would be lost.
        state_->stop = true;
    }
    state_->wake.notify_all();
    state_->worker.join();
}

void Unzipper::extractAsync(fs::path zipPath, fs::path targetDir, ZipLimits limits, Callback callback) {
    // Counted at once on the calling thread, so inFlight() includes jobs the worker has not picked
    // up.
    ++state_->inFlight;
    {
        std::lock_guard lock(state_->mutex);
        state_->jobs.push_back({std::move(zipPath), std::move(targetDir), limits, std::move(callback)});
    }
    state_->wake.notify_one();
}

int Unzipper::inFlight() const { return state_->inFlight; }

}  // namespace qe
