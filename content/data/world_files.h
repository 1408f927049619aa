#pragma once
// Which files a package must hold: the names the record gives plus the fixed names the lobby,
// the slot scene and its overlays read. Paths are relative to the package's root folder.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace content::data {

inline constexpr const char* kWorldMusic = "music.mp3";
inline constexpr const char* kWorldBackground = "map_bg.jpg";
inline constexpr int kWorldBackgroundWidth = 1600;
inline constexpr const char* kFirefly = "firefly.png";
inline constexpr const char* kNextSign = "next_world.png";
inline constexpr const char* kNextArrow = "next_arrow.png";
inline constexpr const char* kPreviousSign = "previous_world.png";
inline constexpr const char* kPreviousArrow = "previous_arrow.png";

// Every file of a world package, from its world entry (city card art under "slots/CITY/").
[[nodiscard]] std::vector<std::string> worldPackageFiles(const nlohmann::json& worldEntry);
// Every file of a machine package, from its level entry.
[[nodiscard]] std::vector<std::string> machinePackageFiles(const nlohmann::json& levelEntry);

// The high-resolution twin of a picture name ("a/b.png" -> "a/b@2x.png"); "" for sounds.
[[nodiscard]] std::string highResName(const std::string& name);

}  // namespace content::data
