#pragma once
// A request body of the form command name, "=", escaped payload.
#include <optional>
#include <string>
#include <string_view>

namespace codec {

struct FormBody {
  std::string command;  // the text before the first "="
  std::string payload;  // everything after it, still URL-escaped
};

// Splits at the first "=" only (base64 padding in an unescaped payload stays in it).
// nullopt when the body has no "=".
[[nodiscard]] std::optional<FormBody> splitFormBody(std::string_view body);

// The body the game sends for a command: command + "=" + urlEscape(b64hash(json)).
[[nodiscard]] std::string makeFormBody(std::string_view command, std::string_view json);

}  // namespace codec
