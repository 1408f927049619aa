#pragma once
// Eight pixels at a time with AVX2, for processors that have it (chosen while running: the
// program itself keeps to the x86-64 baseline). Internal to the headless blitter.
#include "engine/render/affine_plan.h"

namespace qe::blit {

// Whether drawWide may be used here (AVX2 present, and not switched off).
[[nodiscard]] bool wideEnabled();
void setWideAllowed(bool allowed);
// Draws every row of the plan, exactly as the four-at-a-time rows would.
void drawWide(const Plan& p);

}  // namespace qe::blit
