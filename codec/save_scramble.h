#pragma once
// The save-file scramble: a random lower-case letter after every base64 character.
#include <random>
#include <string>
#include <string_view>

namespace codec {

// Inserts one letter "a"-"z", drawn uniformly from rng, after every character of text.
[[nodiscard]] std::string scramble(std::string_view text, std::mt19937_64& rng);

// Keeps the 1st, 3rd, 5th ... character; an odd length keeps its last one.
[[nodiscard]] std::string unscramble(std::string_view text);

// A whole save file: scramble(encodeBase64(json)), twice the length of the base64 text.
[[nodiscard]] std::string encodeSaveText(std::string_view json, std::mt19937_64& rng);

// The JSON text back from a save file: decodeBase64(unscramble(file)). Garbage gives
// garbage (or an empty text); the caller's JSON parse decides.
[[nodiscard]] std::string decodeSaveText(std::string_view file);

}  // namespace codec
