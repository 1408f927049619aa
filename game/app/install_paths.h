#pragma once
// Where the game's own files lie. A build runs the program from <build>/game/ with the settings
// next to it and the assets in the build's content folder; an installed game lives in
// <prefix>/bin/ with its assets and default settings under <prefix>/share/quellaro/. The
// program looks for the installed layout first, so a copy installed anywhere finds its files.
#include <filesystem>

namespace game::program {

struct InstallPaths {
    std::filesystem::path assets;    // the game's pictures, sounds and fonts
    std::filesystem::path settings;  // the shipped settings file
};

// `exe`: the running program's path; `buildAssets`: the build's assets folder, used when no
// installed layout is found beside `exe`.
[[nodiscard]] InstallPaths findInstallPaths(const std::filesystem::path& exe, const std::filesystem::path& buildAssets);

// The running program's own path (from /proc/self/exe, else `argv0` made absolute).
[[nodiscard]] std::filesystem::path executablePath(const char* argv0);

}  // namespace game::program
