#pragma once
// JSON read from the network or from disk, and JSON shown in an error line.
//
// Writing a value out (dump, copies of nested values) goes as deep as the value, on the stack, so
// a hostile answer nested fifty thousand levels deep would bring the program down long after it
// was parsed. Parsing therefore refuses nesting beyond a depth no record of ours comes near.
#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace codec {

// Objects and arrays inside each other; the deepest record of ours is about ten levels.
inline constexpr std::size_t kMaxJsonDepth = 256;

// The JSON value of `text` (the whole text, strict syntax), or a discarded value
// (`is_discarded()`) when it isn't JSON or nests deeper than `maxDepth`.
[[nodiscard]] nlohmann::json parseJson(std::string_view text, std::size_t maxDepth = kMaxJsonDepth);

// The value as compact JSON, cut to `maxBytes` bytes followed by "..." when longer. Only that
// much is written out, however large or deep the value is; invalid UTF-8 shows as U+FFFD.
[[nodiscard]] std::string shortJson(const nlohmann::json& value, std::size_t maxBytes = 40);

}  // namespace codec
