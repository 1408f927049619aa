#include "content/common/fonts.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <cstdio>
#include <mutex>
#include <vector>

namespace content::common {
namespace {

constexpr std::array<const char*, 5> kFiles = {
    "/usr/share/fonts/opentype/league-spartan/LeagueSpartan-Bold.otf",
    "/usr/share/fonts/opentype/lobster/lobster.otf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf",
};

struct Faces {
    FT_Library library = nullptr;
    std::array<cairo_font_face_t*, 5> faces{};
};

const cairo_user_data_key_t kFaceKey{};

// Opens the faces; one line per missing font, however many threads open them.
Faces* openFaces() {
    static std::array<std::once_flag, 5> reported;
    // Kept until the program ends, and reachable from here (a leak checker counts them as kept).
    static std::mutex keptLock;
    static auto* kept = new std::vector<Faces*>;
    auto* all = new Faces;
    {
        std::lock_guard lock(keptLock);
        kept->push_back(all);
    }
    if (FT_Init_FreeType(&all->library) != 0) {
        static std::once_flag once;
        std::call_once(once, [] { std::fprintf(stderr, "quellaro-content: FreeType could not start\n"); });
        return all;
    }
    for (std::size_t i = 0; i < kFiles.size(); ++i) {
        FT_Face face = nullptr;
        if (FT_New_Face(all->library, kFiles[i], 0, &face) != 0) {
            std::call_once(reported[i],
                           [i] { std::fprintf(stderr, "quellaro-content: font %s missing or unreadable\n", kFiles[i]); });
            continue;
        }
        const int flags = (i == static_cast<std::size_t>(Font::Emoji)) ? FT_LOAD_COLOR : FT_LOAD_NO_HINTING;
        cairo_font_face_t* cf = cairo_ft_font_face_create_for_ft_face(face, flags);
        // The FT face lives as long as the cairo face.
        cairo_font_face_set_user_data(cf, &kFaceKey, face, [](void* f) { FT_Done_Face(static_cast<FT_Face>(f)); });
        all->faces[i] = cf;
    }
    return all;
}

// Each thread draws with faces of its own: cairo 1.16 can trip over a scaled font that threads
// drawing text at once share (an assertion in cairo_scaled_font_destroy aborted a content build).
Faces& faces() {
    thread_local Faces* mine = openFaces();
    return *mine;
}

}  // namespace

cairo_font_face_t* fontFace(Font font) { return faces().faces[static_cast<std::size_t>(font)]; }

std::filesystem::path fontFile(Font font) { return kFiles[static_cast<std::size_t>(font)]; }

}  // namespace content::common
