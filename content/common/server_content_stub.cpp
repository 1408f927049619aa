// Stand-in so the program links while the server content builder is not in the tree yet;
// the real definition (content/data/) replaces this weak one.
#include <cstdio>

#include "content/data/server_content.h"

namespace content::data {

__attribute__((weak)) void buildServerContent(const std::filesystem::path& outDir, std::uint64_t) {
    std::fprintf(stderr, "quellaro-content: no server content builder in this build; %s left empty\n", outDir.c_str());
    std::error_code ec;
    std::filesystem::create_directories(outDir, ec);
}

}  // namespace content::data
