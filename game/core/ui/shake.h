#pragma once
// `shake` of `creator`: 17 cycles of 150 ms, each five 30 ms moves around the start position and
// back. Shaking an object again first cancels the running shake and puts the object back where
// it started; the cancelled shake's completion never runs.
#include <functional>

#include "engine/display/display_object.h"

namespace game::creator {

void shake(qe::DisplayObject* object, std::function<void()> onComplete = nullptr);
[[nodiscard]] bool isShaking(const qe::DisplayObject* object);

}  // namespace game::creator
