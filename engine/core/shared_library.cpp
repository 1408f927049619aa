/*
 * Loads a system library with every symbol bound at once and turns a failed dlopen into a readable
 * error.
 */
#include "engine/core/shared_library.h"

namespace qe {

bool SharedLibrary::open(const char* soname, std::string& error) {
    handle_ = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (handle_) return true;
    const char* why = dlerror();
    error = std::string("cannot open ") + soname + ": " + (why ? why : "unknown reason");
    return false;
}

}  // namespace qe
