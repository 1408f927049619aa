#pragma once
// A horizontal scroll view as a touch list has it: drag to move, release to glide on with the
// finger's speed (slowing by friction), springs back when pulled past an end, and animated
// scrolls to an offset. Keys and the wheel push it through nudge().
//
// The content's x is the offset: 0 shows its left edge, more negative values show what lies
// further right. Children that hold a touch hand it over with takeOver() once it turns into a
// drag. step() advances the motion by one 60 Hz frame; the owner calls it from its frame listener.
#include <deque>
#include <functional>

#include "engine/display/group.h"
#include "engine/display/rect.h"
#include "engine/time/easing.h"

namespace qe {
class Input;
}

namespace game::lobby {

class ScrollView {
public:
    // Made in `parent` at (left, top) with the given size; the view's box takes the touches that
    // reach no child.
    ScrollView(qe::Group& parent, qe::Input& input, float left, float top, float width, float height);
    ~ScrollView();
    ScrollView(const ScrollView&) = delete;
    ScrollView& operator=(const ScrollView&) = delete;

    [[nodiscard]] qe::Group& content() { return *content_; }
    [[nodiscard]] qe::Group& root() { return *root_; }

    // The width of what scrolls (the offset runs from 0 to -(contentWidth - view width)).
    void setContentWidth(float width) { contentWidth_ = width; }
    [[nodiscard]] float minOffset() const;
    [[nodiscard]] float offset() const { return content_->x; }
    // Jumps there (clamped), stopping any motion.
    void jumpTo(float offset);
    // Glides there (clamped) in `durationMs` with `ease`.
    void scrollTo(float offset, double durationMs, qe::easing::Fn ease, double nowMs);
    // Adds speed in points per frame (positive moves the content right, showing what lies left).
    void nudge(float pointsPerFrame);
    // Speeds up to `pointsPerFrame` in its direction, never beyond (a held key).
    void pushTowards(float pointsPerFrame);
    void stop();

    // A child's touch becomes a drag of the view from here on.
    void takeOver(const qe::TouchEvent& e);

    // One frame of motion.
    void step(double nowMs);
    [[nodiscard]] bool moving() const;
    [[nodiscard]] bool dragging() const { return dragging_; }

    // The first event of every gesture (a touch on the view, a take-over, a key's push).
    std::function<void()> onGestureBegan;
    // The motion a gesture started has come to rest: the offset to remember.
    std::function<void(float offset)> onScrollEnded;

private:
    bool touch(const qe::TouchEvent& e);
    void beginDrag(float x, double timeMs);
    void settle();

    qe::Input& input_;
    qe::Group* root_ = nullptr;
    qe::Rect* box_ = nullptr;
    qe::Group* content_ = nullptr;
    float viewWidth_ = 0;
    float contentWidth_ = 0;

    bool dragging_ = false;
    float dragStartX_ = 0, dragStartOffset_ = 0;
    struct Sample {
        float x;
        double timeMs;
    };
    std::deque<Sample> samples_;
    float velocity_ = 0;  // points per frame
    bool gesture_ = false;  // a gesture's motion hasn't come to rest yet

    bool animating_ = false;
    float animFrom_ = 0, animTo_ = 0;
    double animStartMs_ = 0, animDurationMs_ = 0;
    qe::easing::Fn animEase_ = qe::easing::linear;
};

}  // namespace game::lobby
