/*
 * Chooses between an installed layout and a build layout by testing for a shared assets folder
 * relative to the program's path.
 */
#include "game/app/install_paths.h"

#include "game/core/settings/settings.h"

namespace fs = std::filesystem;

namespace game::program {

InstallPaths findInstallPaths(const fs::path& exe, const fs::path& buildAssets) {
    const fs::path exeDir = exe.parent_path();
    // For /opt/x/bin/game this is /opt/x/share/quellaro.
    const fs::path shared = exeDir.parent_path() / "share" / "quellaro";
    std::error_code ec;
    InstallPaths paths;
    // Errors count as "not there", so an unreadable folder selects the build layout.
    if (fs::is_directory(shared / "assets", ec)) {
        paths.assets = shared / "assets";
        // A settings file next to the program still wins, so an operator can override one copy.
        paths.settings = fs::exists(exeDir / settings::fileName, ec) ? exeDir / settings::fileName
                                                                    : shared / settings::fileName;
    } else {
        paths.assets = buildAssets;
        paths.settings = exeDir / settings::fileName;
    }
    return paths;
}

fs::path executablePath(const char* argv0) {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // Resolved against the working directory; PATH is not searched.
    if (ec || exe.empty()) exe = fs::absolute(argv0, ec);
    return exe;
}

}  // namespace game::program
