#pragma once
// Files of the content folder, looked up so that no request can reach outside it.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace server {

class ContentFolder {
 public:
  // root must exist; it is made canonical once here.
  explicit ContentFolder(const std::filesystem::path& root);

  [[nodiscard]] const std::filesystem::path& root() const { return root_; }

  // The regular file folder/name inside the root, for a name exactly as it appears in the
  // request target (still percent-encoded; decoded here once). nullopt for a malformed
  // escape, an empty name, a name holding "/", "\\", ".." or a NUL, and for anything that
  // resolves (through symbolic links too) outside the root.
  [[nodiscard]] std::optional<std::filesystem::path> resolve(std::string_view folder,
                                                             std::string_view escapedName) const;

 private:
  std::filesystem::path root_;
};

// Content-Type for a served file, by its extension.
[[nodiscard]] std::string contentTypeFor(const std::filesystem::path& file);

}  // namespace server
