/*
 * Builds two display pieces inside a parent group: a looping sprite that starts playing at once,
 * and a picture with outlined text over it. The text is measured after each change made through
 * setValue() and shrunk to fit a fixed width.
 */
#include "game/core/ui/pictures.h"

#include <algorithm>

#include "engine/display/factory.h"
#include "game/core/ui/strings.h"

namespace game::creator {

qe::Sprite* makeSprite(qe::Group& parent, float x, float y, float xScale, float yScale, const std::string& img) {
    qe::SpriteSequence loading;
    loading.name = "loading";
    loading.start = 1;
    loading.count = 12;
    loading.timeMs = 1000;
    loading.loopCount = 0;
    qe::Sprite* s = qe::newSprite(parent, img, 25, 25, 12, {loading});
    s->x = x;
    s->y = y;
    s->xScale = xScale;
    s->yScale = yScale;
    s->setSequence("loading");
    s->play();
    return s;
}

// Scales the whole text group by its widest copy: at 100 points wide the scale is 70 / 100 = 0.7,
// while at 70 or less it is 1, so short text is not enlarged.
void RubyPic::setValue(const std::string& text) {
    value->setText(text);
    float width = 0;
    for (qe::Text* t : value->texts) width = std::max(width, t->width());
    const float scale = width > kMaxTextWidth ? kMaxTextWidth / width : 1.0f;
    value->xScale = value->yScale = scale;
}

void RubyPic::updateValue(double rubysWorth, int betStep) { setValue(indentString(rubysWorth * betStep, "", 3)); }

RubyPic* makeRubyPic(qe::Group& parent, const std::string& imagePath, float width, float height,
                     const std::string& value) {
    auto* pic = parent.emplace<RubyPic>();
    pic->image = qe::newImage(*pic, imagePath, width, height);
    const qe::Gradient gold{qe::Color{255, 244, 68, 255}, qe::Color{251, 118, 0, 255}, qe::GradientDirection::Down};
    pic->value = newStrokeText(*pic, value, 0, 0, "", 20, gold, qe::Color{0, 0, 0, 255}, 1, 5);
    // The text's bottom centre sits 8 points below the picture's centre.
    for (qe::Text* t : pic->value->texts) t->anchorY = 1;
    pic->value->y = 8;
    // The text is already in place; this call applies the width limit to it.
    pic->setValue(value);
    return pic;
}

}  // namespace game::creator
