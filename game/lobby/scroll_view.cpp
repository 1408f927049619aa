/*
 * Moves one content group sideways in one of three ways: following a finger, running a timed
 * animation, or gliding on velocity_ and springing back. nudge() and scrollTo() only set up motion
 * that step() carries on frame by frame, while a drag moves the content at once. gesture_ spans
 * the whole course of a user's motion: it is set along with onGestureBegan and cleared by
 * settle(), which then reports the resting offset.
 */
#include "game/lobby/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "engine/display/factory.h"
#include "engine/input/input.h"

namespace game::lobby {

namespace {
constexpr float kFriction = 0.95f;  // speed kept per frame while gliding
constexpr float kRestSpeed = 0.15f;  // below this the glide stops
constexpr float kSpring = 0.2f;  // share of the overshoot taken back per frame
constexpr float kMaxSpeed = 80;  // points per frame
constexpr double kSampleWindowMs = 80;  // the finger's speed is measured over this
}  // namespace

ScrollView::ScrollView(qe::Group& parent, qe::Input& input, float left, float top, float width, float height)
    : input_(input), viewWidth_(width) {
    root_ = qe::newGroup(parent);
    root_->x = left;
    root_->y = top;
    box_ = qe::newRect(*root_, 0, 0, width, height, qe::Color{0, 0, 0, 0});
    box_->isHitTestable = true;
    box_->addTouchListener([this](const qe::TouchEvent& e) { return touch(e); });
    content_ = qe::newGroup(*root_);
}

ScrollView::~ScrollView() = default;

// Content 1000 wide in a view of 480 gives -520; content narrower than the view gives 0, which
// keeps the clamps' lower bound from passing their upper one.
float ScrollView::minOffset() const { return std::min(0.0f, viewWidth_ - contentWidth_); }

void ScrollView::jumpTo(float offset) {
    stop();
    content_->x = std::clamp(offset, minOffset(), 0.0f);
}

void ScrollView::scrollTo(float offset, double durationMs, qe::easing::Fn ease, double nowMs) {
    velocity_ = 0;
    animating_ = true;
    animFrom_ = content_->x;
    animTo_ = std::clamp(offset, minOffset(), 0.0f);
    animStartMs_ = nowMs;
    // step() divides by this, so it can't be 0.
    animDurationMs_ = std::max(1.0, durationMs);
    animEase_ = ease ? ease : qe::easing::linear;
}

void ScrollView::nudge(float pointsPerFrame) {
    if (!gesture_ && onGestureBegan) onGestureBegan();
    gesture_ = true;
    animating_ = false;
    velocity_ = std::clamp(velocity_ + pointsPerFrame, -kMaxSpeed, kMaxSpeed);
}

void ScrollView::pushTowards(float pointsPerFrame) {
    if (pointsPerFrame > 0 ? velocity_ >= pointsPerFrame : velocity_ <= pointsPerFrame) return;
    // The speed changes by at most 2 per call: from 5 towards 12 it goes to 7, from 11 straight to
    // 12.
    nudge(std::clamp(pointsPerFrame - velocity_, -2.0f, 2.0f));
}

void ScrollView::stop() {
    velocity_ = 0;
    animating_ = false;
}

void ScrollView::takeOver(const qe::TouchEvent& e) {
    input_.setFocus(box_, e.id);
    if (!gesture_ && onGestureBegan) onGestureBegan();
    gesture_ = true;
    beginDrag(e.x, e.timeMs);
}

void ScrollView::beginDrag(float x, double timeMs) {
    dragging_ = true;
    animating_ = false;
    velocity_ = 0;
    dragStartX_ = x;
    dragStartOffset_ = content_->x;
    samples_.clear();
    samples_.push_back({x, timeMs});
}

bool ScrollView::touch(const qe::TouchEvent& e) {
    switch (e.phase) {
        case qe::TouchPhase::Began:
            input_.setFocus(box_, e.id);
            if (!gesture_ && onGestureBegan) onGestureBegan();
            gesture_ = true;
            beginDrag(e.x, e.timeMs);
            break;
        case qe::TouchPhase::Moved: {
            // A move that arrives with no drag under way starts one from the finger's present
            // place, so the content doesn't jump.
            if (!dragging_) beginDrag(e.x, e.timeMs);
            float x = dragStartOffset_ + (e.x - dragStartX_);
            // Past an end the content follows the finger at half speed.
            if (x > 0) x *= 0.5f;
            if (x < minOffset()) x = minOffset() + (x - minOffset()) * 0.5f;
            content_->x = x;
            samples_.push_back({e.x, e.timeMs});
            while (samples_.size() > 2 && e.timeMs - samples_.front().timeMs > kSampleWindowMs) samples_.pop_front();
            break;
        }
        case qe::TouchPhase::Ended:
        case qe::TouchPhase::Cancelled: {
            input_.setFocus(nullptr, e.id);
            // 60 points in 50 ms make a glide of 20 points per frame. If the oldest sample is over
            // 160 ms old, the finger rested before its release, and the speed stays at the 0 set
            // by beginDrag().
            if (dragging_ && samples_.size() >= 2) {
                const Sample& a = samples_.front();
                const double dt = e.timeMs - a.timeMs;
                if (dt > 0 && dt <= 2 * kSampleWindowMs)
                    velocity_ =
                        std::clamp(static_cast<float>((e.x - a.x) / dt * (1000.0 / 60.0)), -kMaxSpeed, kMaxSpeed);
            }
            dragging_ = false;
            samples_.clear();
            // dragging_ must be false by now, or moving() would hold true and the gesture would be
            // left to step() to end.
            if (!moving()) settle();
            break;
        }
    }
    return true;
}

bool ScrollView::moving() const {
    const float x = content_->x;
    return dragging_ || animating_ || std::fabs(velocity_) >= kRestSpeed || x > 0.5f || x < minOffset() - 0.5f;
}

void ScrollView::settle() {
    velocity_ = 0;
    content_->x = std::clamp(content_->x, minOffset(), 0.0f);
    if (gesture_) {
        // Cleared before the callback, so a gesture started from within it isn't lost.
        gesture_ = false;
        if (onScrollEnded) onScrollEnded(content_->x);
    }
}

void ScrollView::step(double nowMs) {
    if (dragging_) return;
    if (animating_) {
        const double t = std::clamp((nowMs - animStartMs_) / animDurationMs_, 0.0, 1.0);
        content_->x = animFrom_ + static_cast<float>((animTo_ - animFrom_) * animEase_(t));
        if (t >= 1) animating_ = false;
        return;
    }
    float x = content_->x;
    const bool wasMoving = moving();
    if (std::fabs(velocity_) >= kRestSpeed) {
        x += velocity_;
        velocity_ *= kFriction;
        // Gliding past an end brakes hard.
        if (x > 0 || x < minOffset()) velocity_ *= 0.5f;
    } else {
        velocity_ = 0;
    }
    if (velocity_ == 0) {
        // The spring waits for the glide to end; an overshoot of 10 shrinks to 8, then 6.4, and
        // snaps to the end once below 0.5.
        if (x > 0) x -= x * kSpring;
        if (x < minOffset()) x += (minOffset() - x) * kSpring;
        if (std::fabs(x) < 0.5f && x > 0) x = 0;
        if (x < minOffset() && minOffset() - x < 0.5f) x = minOffset();
    }
    content_->x = x;
    // The second case ends a gesture whose motion was stopped elsewhere, by stop() or a finished
    // animation, so that onScrollEnded still comes.
    if (wasMoving && !moving()) settle();
    else if (!wasMoving && gesture_) settle();
}

}  // namespace game::lobby
