#pragma once
// The spinner (`makeSprite`) and the ruby symbol with its value (`makeRubyPic`) of `creator`.
#include <string>

#include "engine/display/group.h"
#include "engine/display/image.h"
#include "engine/display/sprite.h"
#include "game/core/ui/stroke_text.h"

namespace game::creator {

// 12 frames of 25 x 25 from a 300 x 25 sheet, sequence "loading" over 1000 ms, repeating,
// centred at (x, y).
qe::Sprite* makeSprite(qe::Group& parent, float x, float y, float xScale = 1, float yScale = 1,
                       const std::string& img = "activity_white.png");

class RubyPic : public qe::Group {
public:
    static constexpr float kMaxTextWidth = 70;
    qe::Image* image = nullptr;
    StrokeText* value = nullptr;

    void setValue(const std::string& text);
    // Shows the worth of a ruby (`rubysWorth`) times the bet step.
    void updateValue(double rubysWorth, int betStep);
};

RubyPic* makeRubyPic(qe::Group& parent, const std::string& imagePath, float width, float height,
                     const std::string& value);

}  // namespace game::creator
