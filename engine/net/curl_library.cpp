#include "engine/net/curl_library.h"

#include <dlfcn.h>

namespace qe {
namespace {

// The name of the library of the libcurl4 package (the ABI the headers describe).
constexpr const char* kLibraryName = "libcurl.so.4";

template <typename F>
void find(void* handle, const char* name, F& function, std::string& missing) {
    function = reinterpret_cast<F>(dlsym(handle, name));
    if (!function && missing.empty()) missing = name;
}

struct Loaded {
    CurlLibrary library;
    std::string error;  // empty once loaded
};

Loaded load() {
    Loaded out;
    // Kept open for the rest of the run: transfers may run until the program ends.
    void* handle = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        out.error = std::string("cannot open ") + kLibraryName + ": " + (why ? why : "unknown reason");
        return out;
    }
    CurlLibrary& c = out.library;
    std::string missing;
    find(handle, "curl_global_init", c.global_init, missing);
    find(handle, "curl_easy_init", c.easy_init, missing);
    find(handle, "curl_easy_setopt", c.easy_setopt, missing);
    find(handle, "curl_easy_getinfo", c.easy_getinfo, missing);
    find(handle, "curl_easy_cleanup", c.easy_cleanup, missing);
    find(handle, "curl_easy_strerror", c.easy_strerror, missing);
    find(handle, "curl_multi_init", c.multi_init, missing);
    find(handle, "curl_multi_add_handle", c.multi_add_handle, missing);
    find(handle, "curl_multi_remove_handle", c.multi_remove_handle, missing);
    find(handle, "curl_multi_perform", c.multi_perform, missing);
    find(handle, "curl_multi_info_read", c.multi_info_read, missing);
    find(handle, "curl_multi_poll", c.multi_poll, missing);
    find(handle, "curl_multi_wakeup", c.multi_wakeup, missing);
    find(handle, "curl_multi_cleanup", c.multi_cleanup, missing);
    find(handle, "curl_slist_append", c.slist_append, missing);
    find(handle, "curl_slist_free_all", c.slist_free_all, missing);
    if (!missing.empty()) {
        out.error = std::string(kLibraryName) + " has no " + missing + " (too old a libcurl)";
        return out;
    }
    if (c.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) out.error = std::string(kLibraryName) + " failed to initialise";
    return out;
}

}  // namespace

const CurlLibrary* curlLibrary(std::string& error) {
    static const Loaded loaded = load();
    error = loaded.error;
    return loaded.error.empty() ? &loaded.library : nullptr;
}

}  // namespace qe
