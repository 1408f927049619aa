#pragma once
// Reading PNG and JPEG files into RGBA32 surfaces (libpng, libjpeg) and writing PNG files.
#include <atomic>
#include <string>

#include "engine/render/surface.h"

namespace qe {

// Decodes a PNG or a JPEG file (told apart by their first bytes, whatever the file's name) into
// a new RGBA32 surface: palettes, grey levels and 16-bit samples are expanded to 8-bit RGBA, a
// picture without alpha is opaque. nullptr with `error` set when the file is missing, of
// another kind or broken. When `cancel` becomes true while the picture decodes, the decode stops
// between two rows and nullptr comes back with `error` empty.
SurfacePtr decodePictureFile(const std::string& path, std::string& error, const std::atomic<bool>* cancel = nullptr);

// Writes the surface (any SDL pixel format) as an 8-bit RGBA PNG. False with `error` set on
// failure; no partial file is left behind.
bool writePngFile(SDL_Surface* surface, const std::string& path, std::string& error);

}  // namespace qe
