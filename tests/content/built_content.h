#pragma once
// What the content tests share: where the build put its content, unique temporary folders and
// running the real quellaro-content program (without a shell).
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace content::testing {

// The folder the build target quellaro-content-build wrote (assets/ and server/).
inline std::filesystem::path builtContent() { return QUELLARO_CONTENT_OUT; }

// The seed that folder was built with.
inline constexpr std::uint64_t kBuiltSeed = QUELLARO_CONTENT_SEED;

// A fresh folder under the system's temporary folder; empty on failure.
inline std::filesystem::path makeTempDir(const std::string& tag) {
    std::string tmpl = (std::filesystem::temp_directory_path() / ("quellaro-content-" + tag + "-XXXXXX")).string();
    if (!mkdtemp(tmpl.data())) return {};
    return tmpl;
}

// Removes a temporary folder when the test ends, whatever its outcome.
class TempDir {
public:
    explicit TempDir(const std::string& tag) : path_(makeTempDir(tag)) {}
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The first `limit` bytes of a file (all of it by default) in one read; empty when unreadable.
inline std::vector<unsigned char> readBytes(const std::filesystem::path& file,
                                            std::size_t limit = std::numeric_limits<std::size_t>::max()) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) return {};
    const auto end = in.tellg();
    if (end < 0) return {};
    std::vector<unsigned char> bytes(std::min(static_cast<std::size_t>(end), limit));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!in) return {};
    return bytes;
}

// Starts quellaro-content with `args`; returns its process id (or -1).
inline pid_t startBuilder(const std::vector<std::string>& args) {
    std::vector<std::string> copy = args;
    std::string bin = QUELLARO_CONTENT_BIN;
    std::vector<char*> argv{bin.data()};
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        execv(bin.c_str(), argv.data());
        _exit(127);
    }
    return pid;
}

// Waits for a started builder; its exit status, or -1 when it did not exit normally.
inline int waitBuilder(pid_t pid) {
    if (pid < 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline int runBuilder(const std::vector<std::string>& args) { return waitBuilder(startBuilder(args)); }

}  // namespace content::testing
