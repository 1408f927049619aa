#pragma once
// The two file operations of `creator` that install an unpacked package: `copyFile` and
// `moveFiles` (copy every extracted entry under the package's root folder, then remove the
// extracted copies).
#include <filesystem>
#include <string>
#include <vector>

namespace game::creator {

enum class CopyResult {
    NoSource,    // the source doesn't exist (nothing is done)
    Exists = 1,  // the destination exists and overwrite isn't set (left as it was)
    Failed = -1,  // destination not opened, source not read or write failed (logged)
    Copied = 2,  // the whole file copied byte for byte
};

CopyResult copyFile(const std::string& srcName, const std::filesystem::path& srcFolder, const std::string& dstName,
                    const std::filesystem::path& dstFolder, bool overwrite);

// Installs the extracted entries `names` (as the zip lists them) found in `folder` under
// `folder / root`. Names containing "__MACOSX" are skipped, folder entries ("x/") only create
// their folder, ".DS_Store" files aren't copied; afterwards every listed name is removed from
// `folder`, last first, so files go before the folders holding them.
void moveFiles(const std::vector<std::string>& names, const std::string& root, const std::filesystem::path& folder,
               bool overwrite = true);

// The same from a staging folder of the package's own: the entries `names` found in `from` go to
// `to`, then leave `from`. False when a file could not be copied (logged).
[[nodiscard]] bool installFiles(const std::vector<std::string>& names, const std::filesystem::path& from,
                                const std::filesystem::path& to, bool overwrite = true);

}  // namespace game::creator
