#pragma once
// A decoded mask picture and what drawing needs to know of it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/surface.h"

namespace qe {

struct MaskImage {
    SharedSurface surface;  // RGBA32; luminance is the coverage
    int w = 0, h = 0;
    // When the picture is black with one white axis-aligned rectangle, that rectangle: such a
    // mask is drawn as a clip rectangle.
    bool plainRect = false;
    int rx = 0, ry = 0, rw = 0, rh = 0;
    // How much each pixel lets through (0..255), row after row: luminance times alpha.
    std::vector<std::uint8_t> coverage;
};

// Cached by path; nullptr (one log line) when the picture can't be read.
std::shared_ptr<MaskImage> loadMask(const std::string& path);

}  // namespace qe
