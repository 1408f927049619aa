// The text codecs the game and the server apply to what arrives: the request scramble
// (b64unhash), URL unescaping, form bodies and the save-file text. The first byte picks the
// codec; each decoder must take anything, and each encoder's output must decode back.
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>

#include "codec/b64hash.h"
#include "codec/base64.h"
#include "codec/form_body.h"
#include "codec/save_scramble.h"
#include "codec/url.h"

namespace {
void require(bool holds) {
    if (!holds) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 4) {
        case 0:
            (void)codec::b64unhash(text);
            require(codec::b64unhash(codec::b64hash(text)) == text);
            require(codec::decodeBase64(codec::encodeBase64(text)) == text);
            break;
        case 1:
            (void)codec::urlUnescape(text, true);
            (void)codec::urlUnescape(text, false);
            require(codec::urlUnescape(codec::urlEscape(text)) == std::string(text));
            break;
        case 2:
            if (const auto form = codec::splitFormBody(text)) {
                (void)codec::urlUnescape(form->command, true);
                require(text.substr(0, form->command.size()) == form->command);
            }
            break;
        default: {
            (void)codec::decodeSaveText(text);
            std::mt19937_64 rng(size);
            require(codec::decodeSaveText(codec::encodeSaveText(text, rng)) == text);
        }
    }
    return 0;
}
