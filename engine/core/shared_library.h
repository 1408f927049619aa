#pragma once
// A library of the system opened by its soname when it is first needed rather than when the
// program starts, and kept open for the rest of the run (its threads and callbacks may run until
// the program ends). Its functions are found by name with their own prototypes.
#include <string>

#include <dlfcn.h>

namespace qe {

class SharedLibrary {
public:
    // Opens `soname`; false (and `error` says why) when it can't be opened.
    bool open(const char* soname, std::string& error);

    // Sets `function` to the library's `name`; a function not found is remembered in missing().
    template <typename F>
    void find(const char* name, F& function) {
        function = reinterpret_cast<F>(dlsym(handle_, name));
        if (!function && missing_.empty()) missing_ = name;
    }
    // The first function find() didn't find, or "".
    [[nodiscard]] const std::string& missing() const { return missing_; }

private:
    void* handle_ = nullptr;
    std::string missing_;
};

}  // namespace qe
