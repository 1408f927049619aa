/*
 * Shrinks a text that is too wide by replacing the line object with a smaller one, so a pointer
 * taken from `line()` may be stale after the next `broadCast`.
 */
#include "game/bonusgames/gamble/broadcast_line.h"

namespace game::gamble {
namespace {
const qe::Color kWhite{255, 255, 255, 255};
const qe::Color kOutline{40, 40, 40, 255};
}  // namespace

BroadcastLine::BroadcastLine() { makeLine(size_); }

void BroadcastLine::makeLine(float size) {
    if (line_) line_->removeSelf();
    line_ = creator::newStrokeText(*this, text_, kCentreX, kTextY, "", size, kWhite, kOutline);
    size_ = size;
}

void BroadcastLine::broadCast(const std::string& text) {
    // Stored before the width is checked, because makeLine builds the replacement from text_.
    text_ = text;
    line_->setText(text);
    while (line_->texts[0]->width() > kMaxWidth && size_ > 1) makeLine(size_ - 1);
}

}  // namespace game::gamble
