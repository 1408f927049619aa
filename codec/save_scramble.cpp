/*
 * Hides base64 text among random letters and recovers it by position.
 */
#include "codec/save_scramble.h"

#include "codec/base64.h"

namespace codec {

std::string scramble(std::string_view text, std::mt19937_64& rng) {
  // The distribution works on int because the standard doesn't allow char there.
  std::uniform_int_distribution<int> letter('a', 'z');
  std::string out;
  out.reserve(text.size() * 2);
  for (const char c : text) {
    out += c;
    out += static_cast<char>(letter(rng));
  }
  return out;
}

std::string unscramble(std::string_view text) {
  std::string out;
  out.reserve((text.size() + 1) / 2);
  for (std::size_t i = 0; i < text.size(); i += 2) out += text[i];
  return out;
}

std::string encodeSaveText(std::string_view json, std::mt19937_64& rng) {
  return scramble(encodeBase64(json), rng);
}

// Unscrambling must come first: the inserted letters are themselves valid base64 and would be
// decoded as data.
std::string decodeSaveText(std::string_view file) { return decodeBase64(unscramble(file)); }

}  // namespace codec
