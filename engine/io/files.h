#pragma once
// The game's two folders and whole-file operations on them.
//
// Documents hold what must survive (save files); the temporary folder holds what can be fetched
// again (packages, the reel mask). Defaults follow XDG: $XDG_DATA_HOME/quellaro (else
// ~/.local/share/quellaro) and $XDG_CACHE_HOME/quellaro (else ~/.cache/quellaro).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qe {

class Files {
public:
    // The XDG defaults (the folders are not created).
    Files();
    Files(std::filesystem::path documents, std::filesystem::path temporary);

    [[nodiscard]] const std::filesystem::path& documents() const { return documents_; }
    [[nodiscard]] const std::filesystem::path& temporary() const { return temporary_; }
    void setDocuments(std::filesystem::path folder) { documents_ = std::move(folder); }
    void setTemporary(std::filesystem::path folder) { temporary_ = std::move(folder); }

    // Full paths of a name inside each folder.
    [[nodiscard]] std::filesystem::path inDocuments(std::string_view name) const { return documents_ / name; }
    [[nodiscard]] std::filesystem::path inTemporary(std::string_view name) const { return temporary_ / name; }

    // Creates both folders (and their parents). False, with a log line, when one can't be made.
    bool makeFolders() const;

    [[nodiscard]] static std::filesystem::path defaultDocuments();
    [[nodiscard]] static std::filesystem::path defaultTemporary();

private:
    std::filesystem::path documents_;
    std::filesystem::path temporary_;
};

// Whole-file operations. Failures log one line naming the file and answer false / nullopt.
[[nodiscard]] std::optional<std::string> readFile(const std::filesystem::path& path);
[[nodiscard]] std::optional<std::vector<std::uint8_t>> readBytes(const std::filesystem::path& path);
bool writeFile(const std::filesystem::path& path, std::string_view content);
bool writeBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& content);

// Replaces the file so that a crash at any moment leaves either the old or the new content:
// writes a temporary file in the same folder, flushes and fsyncs it, renames it over the target
// and fsyncs the folder.
bool writeFileAtomic(const std::filesystem::path& path, std::string_view content);

// Removes a file or an empty folder; a missing one is not an error. False only on a real failure.
bool removeFile(const std::filesystem::path& path);
[[nodiscard]] bool fileExists(const std::filesystem::path& path);
// Creates the folder and its parents; true when it exists afterwards.
bool makeFolder(const std::filesystem::path& path);
// Names (not paths) of the folder's entries, sorted; empty when it can't be read.
[[nodiscard]] std::vector<std::string> listFolder(const std::filesystem::path& path);

}  // namespace qe
