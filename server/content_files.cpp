/*
 * Turns a requested name into the path of a regular file under one root, checking first the
 * decoded name and then the path with links followed, and picks a content type by extension.
 */
#include "server/content_files.h"

#include <algorithm>
#include <cctype>

#include "codec/url.h"

namespace server {
namespace fs = std::filesystem;

ContentFolder::ContentFolder(const fs::path& root) : root_(fs::canonical(root)) {}

std::optional<fs::path> ContentFolder::resolve(std::string_view folder,
                                               std::string_view escapedName) const {
  // In a path "+" is itself, not a space.
  const auto name = codec::urlUnescape(escapedName, false);
  // Checked after decoding, so "%2e%2e" is caught as ".."; "a..b" is refused too. The explicit
  // length 3 keeps the NUL in the set.
  if (!name || name->empty() || name->find_first_of(std::string_view("/\\\0", 3)) != std::string::npos ||
      name->find("..") != std::string::npos)
    return std::nullopt;

  fs::path candidate = root_;
  if (!folder.empty()) candidate /= fs::path(folder);
  candidate /= fs::path(*name);

  std::error_code ec;
  const fs::path resolved = fs::weakly_canonical(candidate, ec);
  if (ec) return std::nullopt;
  // The resolved path must start with every component of the root.
  const auto [rootEnd, resolvedEnd] =
      std::mismatch(root_.begin(), root_.end(), resolved.begin(), resolved.end());
  // Whole components are compared: with root /srv/data, /srv/database/x differs at "database" and
  // is refused, as is the root itself.
  if (rootEnd != root_.end() || resolvedEnd == resolved.end()) return std::nullopt;
  if (!fs::is_regular_file(resolved, ec) || ec) return std::nullopt;
  return resolved;
}

std::string contentTypeFor(const fs::path& file) {
  std::string ext = file.extension().string();
  // Lower-casing lets "A.PNG" match ".png"; a name without an extension falls through to
  // application/octet-stream.
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (ext == ".zip") return "application/zip";
  if (ext == ".png") return "image/png";
  if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
  if (ext == ".gif") return "image/gif";
  if (ext == ".json") return "application/json";
  if (ext == ".mp3") return "audio/mpeg";
  if (ext == ".wav") return "audio/wav";
  if (ext == ".txt") return "text/plain; charset=utf-8";
  return "application/octet-stream";
}

}  // namespace server
