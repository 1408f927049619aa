#pragma once
// A rectangle of whole pixels.

namespace qe {

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
};

}  // namespace qe
