#pragma once
// Writing and reading pictures. PNG through cairo (no time chunk, so the bytes depend only on the
// pixels); JPEG through libjpeg (a real JFIF file; the alpha is flattened onto black).
// readImage decodes PNG or JPEG bytes (used by the contact sheet for files inside packages).
#include <cairo.h>

#include <filesystem>
#include <string>
#include <vector>

namespace content::common {

// Both return false after logging one line naming the file when the write fails.
bool writePng(cairo_surface_t* surface, const std::filesystem::path& file);
bool writeJpeg(cairo_surface_t* surface, const std::filesystem::path& file, int quality = 90);

// Returns a new ARGB32 surface, or nullptr (after logging `what`) when the bytes aren't a PNG or JPEG.
[[nodiscard]] cairo_surface_t* readImage(const std::vector<unsigned char>& bytes, const std::string& what);

// Reads a whole file; empty when missing.
[[nodiscard]] std::vector<unsigned char> readFileBytes(const std::filesystem::path& file);

}  // namespace content::common
