#pragma once
// The faces the content is drawn with, all from Debian font packages, opened once through
// FreeType and handed to cairo (cairo-ft). `Font::Emoji` is Noto Color Emoji loaded with
// FT_LOAD_COLOR, so cairo draws its colour bitmaps (cherries, bells, gems, crowns...).
// fontFile() gives the file path, e.g. to copy a face into the app's fonts/ folder.
#include <cairo.h>

#include <filesystem>

namespace content::common {

enum class Font {
    Title,    // League Spartan Bold: geometric bold, stands in for "CenturyGothic-Bold"
    Script,   // Lobster: bold script, stands in for "abeatbyOrvo"
    Bold,     // DejaVu Sans Bold: the system bold font
    Regular,  // DejaVu Sans
    Emoji,    // Noto Color Emoji
};

// The cairo face of a font for the calling thread (owned by this module, valid for the whole run).
// Returns nullptr, after logging one line, when the font file is missing.
[[nodiscard]] cairo_font_face_t* fontFace(Font font);
[[nodiscard]] std::filesystem::path fontFile(Font font);

}  // namespace content::common
