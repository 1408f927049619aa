/*
 * Checks an address against a short list of schemes and hands it to the desktop's xdg-open in a
 * separate process. openUrl() does all that allocates memory or searches the disk first, then
 * forks twice and starts the program in the grandchild. The caller waits just for the short-lived
 * middle process, whose exit code tells whether the second fork worked.
 */
#include "engine/platform/browser.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "engine/core/log.h"

namespace qe {

bool isOpenableUrl(std::string_view url) {
    const size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    std::string scheme;
    for (char c : url.substr(0, colon)) scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (scheme != "http" && scheme != "https" && scheme != "mailto" && scheme != "sms") return false;
    // "http:a" is refused here; mailto and sms addresses carry no slashes and skip this test.
    if ((scheme == "http" || scheme == "https") && url.substr(colon + 1, 2) != "//") return false;
    // A bare "mailto:" has nothing after the colon to open.
    if (url.size() == colon + 1) return false;
    // Read as unsigned, so that UTF-8 bytes from 0x80 up don't turn negative and count as control
    // characters.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

namespace {

// Finds a program on PATH before forking: the child may only make async-signal-safe calls.
std::string findProgram(const char* name) {
    const char* path = std::getenv("PATH");
    std::string_view dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    while (!dirs.empty()) {
        const size_t end = dirs.find(':');
        const std::string dir(dirs.substr(0, end));
        // After the last directory no colon is left, and the empty view ends the loop.
        dirs = end == std::string_view::npos ? std::string_view() : dirs.substr(end + 1);
        // An empty entry, as in "/bin::/usr/bin", traditionally means the current directory; it is
        // not searched.
        if (dir.empty()) continue;
        const std::string candidate = dir + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return "";
}

class SystemBrowser final : public Browser {
public:
    bool openUrl(std::string_view url) override {
        if (!isOpenableUrl(url)) {
            log::warn("browser: refused to open \"" + std::string(url) + "\"");
            return false;
        }
        const std::string program = findProgram("xdg-open");
        if (program.empty()) {
            log::warn("browser: xdg-open not found; cannot open " + std::string(url));
            return false;
        }
        // A string_view need not end in a null byte, which execv requires; the copy is made before
        // the fork because allocating isn't async-signal-safe.
        const std::string address(url);
        char* const argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(address.c_str()), nullptr};
        // Two forks: the middle process exits at once and is reaped here, so the browser helper
        // is adopted by init and never lingers as our zombie, and we never wait on it.
        const pid_t middle = ::fork();
        if (middle < 0) {
            log::warn("browser: cannot start xdg-open");
            return false;
        }
        if (middle == 0) {
            const pid_t helper = ::fork();
            if (helper == 0) {
                ::execv(argv[0], argv);
                ::_exit(127);
            }
            ::_exit(helper < 0 ? 1 : 0);
        }
        int status = 0;
        // A signal can interrupt the wait; giving up then would leave the middle process unreaped.
        while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
        }
        // True means the helper process was forked. Its own exit code, 127 when execv fails, is
        // not seen here.
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
};

}  // namespace

std::unique_ptr<Browser> makeSystemBrowser() { return std::make_unique<SystemBrowser>(); }

}  // namespace qe
