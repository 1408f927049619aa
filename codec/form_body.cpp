/*
 * Joins a command and its scrambled payload into one body, and splits such a body again.
 */
#include "codec/form_body.h"

#include "codec/b64hash.h"
#include "codec/url.h"

namespace codec {

std::optional<FormBody> splitFormBody(std::string_view body) {
  const auto eq = body.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  return FormBody{std::string(body.substr(0, eq)), std::string(body.substr(eq + 1))};
}

std::string makeFormBody(std::string_view command, std::string_view json) {
  std::string body(command);
  body += '=';
  // Escaping comes last because base64 text may hold "+", "/" and "=".
  body += urlEscape(b64hash(json));
  return body;
}

}  // namespace codec
