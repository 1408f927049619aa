#pragma once
// The request scramble: base64, reversed, with the "=" padding kept at the end.
#include <string>
#include <string_view>

namespace codec {

// Empty text stays empty. Otherwise base64-encodes, reverses, and moves the leading "="
// (the former padding) back to the end: b64hash("{\"os\":\"Android\"}") is
// "QfiQWavJHZuFkI6IycvJye==".
[[nodiscard]] std::string b64hash(std::string_view text);

// Inverse of b64hash: empty text stays empty; the trailing "=" run moves to the front, the
// text is reversed and base64-decoded (leniently, see decodeBase64).
[[nodiscard]] std::string b64unhash(std::string_view text);

}  // namespace codec
