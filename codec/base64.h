#pragma once
// Standard base64 ("A"-"Z", "a"-"z", "0"-"9", "+", "/"), "=" padding, no line breaks.
#include <string>
#include <string_view>

namespace codec {

[[nodiscard]] std::string encodeBase64(std::string_view bytes);

// Decodes leniently: every character outside the alphabet (including "=", spaces and line
// breaks) is skipped. A trailing group of a single character carries fewer than 8 bits and
// is dropped.
[[nodiscard]] std::string decodeBase64(std::string_view text);

// True when every character is in the alphabet or is "=", and "=" only closes the text.
[[nodiscard]] bool isBase64Text(std::string_view text);

}  // namespace codec
