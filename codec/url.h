#pragma once
// Percent-encoding of URL components and form values.
#include <optional>
#include <string>
#include <string_view>

namespace codec {

// Encodes every byte except the unreserved characters "A"-"Z", "a"-"z", "0"-"9", "-", ".",
// "_" and "~" as "%XX" (upper-case hex).
[[nodiscard]] std::string urlEscape(std::string_view text);

// Decodes "%XX" escapes (either case of hex). With plusAsSpace (form bodies) "+" becomes a
// space. A truncated or non-hex escape ("%4", "%zz") makes the whole text invalid: nullopt.
[[nodiscard]] std::optional<std::string> urlUnescape(std::string_view text,
                                                     bool plusAsSpace = false);

}  // namespace codec
