/*
 * Turns a picture path into the file to load, in two steps that share one settings object: a
 * relative path is first joined to the assets folder, then swapped for its double-size variant if
 * that exists on disk.
 */
#include "engine/display/resources.h"

#include <filesystem>
#include <system_error>

namespace qe {

Resources& resources() {
    static Resources r;
    return r;
}

std::string resolveAssetPath(const std::string& path) {
    if (path.empty() || path.front() == '/') return path;
    std::filesystem::path p = std::filesystem::path(resources().assetsDir) / path;
    return p.string();
}

ScaledPath pickScaledVariant(const std::string& path, int contentScale) {
    if (contentScale >= 2) {
        auto dot = path.find_last_of('.');
        auto slash = path.find_last_of('/');
        // The dot must come after the last slash: "a.b/pic" has no extension, so it gets no
        // variant.
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
            std::string hi = path.substr(0, dot) + "@2x" + path.substr(dot);
            std::error_code ec;
            if (std::filesystem::is_regular_file(hi, ec)) return {hi, 2};
        }
    }
    return {path, 1};
}

std::string pictureFile(const std::string& path) {
    return pickScaledVariant(resolveAssetPath(path), resources().contentScale).path;
}

}  // namespace qe
