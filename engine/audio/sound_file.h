#pragma once
// Reading a sound file's properties without playing it (libsndfile: WAV, MP3, OGG, FLAC).
#include <optional>
#include <string>

namespace qe {

// The file's length in milliseconds, or nothing when it is missing or cannot be decoded
// (the reason is logged with the file's name).
[[nodiscard]] std::optional<double> soundFileDurationMs(const std::string& path);

}  // namespace qe
