#pragma once
// libcurl, opened the first time a transfer needs it instead of when the program starts: with it
// come two dozen libraries (TLS, Kerberos, LDAP, SSH, RTMP, ...) whose loading would otherwise
// delay every start before the first line of the program runs.
#include <string>

#include <curl/curl.h>

namespace qe {

// The functions of libcurl the engine calls, with their own prototypes.
struct CurlLibrary {
    decltype(&::curl_global_init) global_init = nullptr;
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_easy_strerror) easy_strerror = nullptr;
    decltype(&::curl_multi_init) multi_init = nullptr;
    decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&::curl_multi_perform) multi_perform = nullptr;
    decltype(&::curl_multi_info_read) multi_info_read = nullptr;
    decltype(&::curl_multi_poll) multi_poll = nullptr;
    decltype(&::curl_multi_wakeup) multi_wakeup = nullptr;
    decltype(&::curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&::curl_slist_append) slist_append = nullptr;
    decltype(&::curl_slist_free_all) slist_free_all = nullptr;
};

// Opens libcurl and initialises it, once for the whole program (safe from any thread; the first
// caller waits for the loading). nullptr when it can't be opened or lacks a function; `error`
// then says why.
const CurlLibrary* curlLibrary(std::string& error);

}  // namespace qe
