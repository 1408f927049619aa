/*
 * Plays frame sequences cut from one sheet image. The position is a zero-based frame_ plus
 * loopsDone_, and animate() works it out from the clock and startMs_ rather than by counting
 * calls, so uneven frame times do not change the speed. After play() or setFrame(), the next
 * animate() call of a playing sprite turns pausedElapsedMs_ into a new start time. Drawing maps
 * frame_ to a sheet frame and then to a pixel rectangle.
 */
#include "engine/display/sprite.h"

#include <SDL.h>

#include <cmath>

#include "engine/display/dispatch_guard.h"
#include "engine/display/image.h"
#include "engine/display/resources.h"
#include "engine/render/renderer.h"

namespace qe {

Sprite::Sprite(const std::string& sheet, float frameWidth, float frameHeight, int frameCount,
               std::vector<SpriteSequence> sequences)
    : width(frameWidth), height(frameHeight), frameW_(frameWidth), frameH_(frameHeight),
      frameCount_(std::max(1, frameCount)), sequences_(std::move(sequences)) {
    ScaledPath chosen = pickScaledVariant(resolveAssetPath(sheet), resources().contentScale);
    path_ = chosen.path;
    factor_ = chosen.factor;
    SharedSurface s = loadSurface(path_);
    placeholder_ = !s;
    // Whole columns only: a 256-pixel sheet with 32-point frames at factor 2 has 256 / 64 = 4. At
    // least one, because drawContent() divides by it.
    if (s && frameW_ > 0) columns_ = std::max(1, static_cast<int>(s->w / (frameW_ * factor_)));
    // seq() indexes without a check, so there must be at least one sequence.
    if (sequences_.empty()) sequences_.push_back({"default", 1, frameCount_, {}, 1000, 0});
}

int Sprite::sequenceLength() const {
    const auto& s = seq();
    return std::max(1, s.frames.empty() ? s.count : static_cast<int>(s.frames.size()));
}

int Sprite::sheetFrame() const {
    const auto& s = seq();
    int f = s.frames.empty() ? s.start + frame_ : s.frames[static_cast<size_t>(frame_)];
    return std::clamp(f, 1, frameCount_);
}

void Sprite::play() {
    if (playing_) return;
    playing_ = true;
    started_ = false;
}

void Sprite::pause() {
    if (!playing_) return;
    playing_ = false;
    // Keep the position: resuming continues from the same frame.
    const double per = seq().timeMs / sequenceLength();
    // With 4 frames in 1000 ms, pausing at frame_ 2 after one loop gives (1 * 4 + 2) * 250 = 1500
    // ms.
    pausedElapsedMs_ = (loopsDone_ * sequenceLength() + frame_) * per;
}

void Sprite::setSequence(const std::string& name) {
    for (size_t i = 0; i < sequences_.size(); ++i)
        if (sequences_[i].name == name) {
            current_ = static_cast<int>(i);
            frame_ = 0;
            loopsDone_ = 0;
            pausedElapsedMs_ = 0;
            playing_ = false;
            return;
        }
}

void Sprite::setFrame(int index) {
    frame_ = std::clamp(index, 1, sequenceLength()) - 1;
    loopsDone_ = 0;
    const double per = seq().timeMs / sequenceLength();
    pausedElapsedMs_ = frame_ * per;
    started_ = false;
}

void Sprite::animate(double nowMs) {
    if (!playing_) return;
    if (!started_) {
        started_ = true;
        startMs_ = nowMs - pausedElapsedMs_;
        if (pausedElapsedMs_ == 0 && onEvent) onEvent({SpriteEvent::Phase::Began, seq().name});
        return;
    }
    const int n = sequenceLength();
    const double per = std::max(1e-6, seq().timeMs / n);
    // The small addition keeps a time right on a frame boundary from rounding down into the frame
    // before.
    const long index = static_cast<long>(std::floor((nowMs - startMs_) / per + 1e-9));
    const int loops = static_cast<int>(index / n);
    const int loopCount = seq().loopCount;
    Handle<DisplayObject> self = handle();
    if (loopCount > 0 && loops >= loopCount) {
        // The last frame stays visible; with the saved position cleared, a later play() starts
        // over and reports Began again.
        frame_ = n - 1;
        playing_ = false;
        pausedElapsedMs_ = 0;
        loopsDone_ = 0;
        if (onEvent) onEvent({SpriteEvent::Phase::Ended, seq().name});
        return;
    }
    frame_ = static_cast<int>(index % n);
    // A late call may span several passes, and each gets its own Loop event until a listener stops
    // the sprite.
    while (loopsDone_ < loops && self.valid() && playing_) {
        ++loopsDone_;
        if (onEvent) onEvent({SpriteEvent::Phase::Loop, seq().name});
    }
}

void Sprite::drawContent(Renderer& renderer, const Transform& t) const {
    RectF box = anchoredBox(width, height);
    Texture* tex = placeholder_ ? nullptr : texture_.texture(renderer, path_);
    if (!tex) {
        drawPlaceholder(renderer, box, t);
        return;
    }
    int f = sheetFrame() - 1;
    int fw = static_cast<int>(std::lround(frameW_ * factor_)), fh = static_cast<int>(std::lround(frameH_ * factor_));
    // Sheet frame 6 with 4 columns is f = 5: column 1, row 1.
    PixelRect src{(f % columns_) * fw, (f / columns_) * fh, fw, fh};
    renderer.drawTexture(*tex, &src, box, t, tint);
}

}  // namespace qe
