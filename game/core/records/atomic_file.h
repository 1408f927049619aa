#pragma once
// Replacing a file so that a crash or power cut at any moment leaves either the old or the new
// content, never a mix: write a temporary file in the same folder, flush and fsync it, rename it
// over the target, then fsync the folder so the rename itself is on disk.
#include <filesystem>
#include <string_view>

namespace game::records {

// Returns false (after logging one line naming the file) when any step fails; the target is
// then left as it was.
[[nodiscard]] bool writeFileAtomic(const std::filesystem::path& target, std::string_view bytes);

}  // namespace game::records
