/*
 * Loads libcurl at run time, fills a table with the addresses of its functions and initialises it.
 * The first curlLibrary() call runs load(); the outcome, good or bad, stays in a function-local
 * static, so a failed load is not tried again. Callers share the one table and receive the reason
 * for a failure as text.
 */
#include "engine/net/curl_library.h"

#include "engine/core/shared_library.h"

namespace qe {
namespace {

// The name of the library of the libcurl4 package (the ABI the headers describe).
constexpr const char* kLibraryName = "libcurl.so.4";

struct Loaded {
    CurlLibrary library;
    std::string error;  // empty once loaded
};

Loaded load() {
    Loaded out;
    SharedLibrary lib;
    if (!lib.open(kLibraryName, out.error)) return out;
    CurlLibrary& c = out.library;
    lib.find("curl_global_init", c.global_init);
    lib.find("curl_easy_init", c.easy_init);
    lib.find("curl_easy_setopt", c.easy_setopt);
    lib.find("curl_easy_getinfo", c.easy_getinfo);
    lib.find("curl_easy_cleanup", c.easy_cleanup);
    lib.find("curl_easy_strerror", c.easy_strerror);
    lib.find("curl_multi_init", c.multi_init);
    lib.find("curl_multi_add_handle", c.multi_add_handle);
    lib.find("curl_multi_remove_handle", c.multi_remove_handle);
    lib.find("curl_multi_perform", c.multi_perform);
    lib.find("curl_multi_info_read", c.multi_info_read);
    lib.find("curl_multi_poll", c.multi_poll);
    lib.find("curl_multi_wakeup", c.multi_wakeup);
    lib.find("curl_multi_cleanup", c.multi_cleanup);
    lib.find("curl_slist_append", c.slist_append);
    lib.find("curl_slist_free_all", c.slist_free_all);
    // Checked before the first call through the table: global_init may itself be among the
    // functions that were not found.
    if (!lib.missing().empty()) {
        out.error = std::string(kLibraryName) + " has no " + lib.missing() + " (too old a libcurl)";
        return out;
    }
    if (c.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) out.error = std::string(kLibraryName) + " failed to initialise";
    return out;
}

}  // namespace

const CurlLibrary* curlLibrary(std::string& error) {
    static const Loaded loaded = load();
    // Written on success too, which clears any text an earlier use left in the caller's string.
    error = loaded.error;
    return loaded.error.empty() ? &loaded.library : nullptr;
}

}  // namespace qe
