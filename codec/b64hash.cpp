#include "codec/b64hash.h"

#include <algorithm>

#include "codec/base64.h"

namespace codec {

std::string b64hash(std::string_view text) {
  if (text.empty()) return {};
  std::string encoded = encodeBase64(text);
  std::reverse(encoded.begin(), encoded.end());
  // The padding is now in front; rotate the whole run at once so a text of only "="
  // cannot loop.
  const auto firstOther = encoded.find_first_not_of('=');
  if (firstOther != std::string::npos && firstOther > 0)
    std::rotate(encoded.begin(), encoded.begin() + static_cast<std::ptrdiff_t>(firstOther),
                encoded.end());
  return encoded;
}

std::string b64unhash(std::string_view text) {
  if (text.empty()) return {};
  std::string reversed(text);
  const auto lastOther = reversed.find_last_not_of('=');
  if (lastOther != std::string::npos && lastOther + 1 < reversed.size())
    std::rotate(reversed.begin(), reversed.begin() + static_cast<std::ptrdiff_t>(lastOther + 1),
                reversed.end());
  std::reverse(reversed.begin(), reversed.end());
  return decodeBase64(reversed);
}

}  // namespace codec
