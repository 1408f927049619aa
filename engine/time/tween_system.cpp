/*
 * Moves display object fields along easing curves and runs completions in the order the tweens
 * ended. New tweens are appended with rising ids, which keeps tweens_ sorted for the binary search
 * in find. During an update, ended tweens are only marked dead, because the loop works with
 * indices into the vector; compact removes them afterwards. live_ counts the tweens not marked
 * dead, so each place that marks one must lower it too.
 */
#include "engine/time/tween_system.h"

#include <algorithm>
#include <limits>

namespace qe {
namespace {

// The order here must match the values array in start, since one index picks the field, the begin
// and end slots and the mask bit.
constexpr float DisplayObject::*kFields[] = {&DisplayObject::x,      &DisplayObject::y,
                                             &DisplayObject::xScale, &DisplayObject::yScale,
                                             &DisplayObject::rotation, &DisplayObject::alpha};

// Completions may start new tweens that complete at once (zero duration); past this many in one
// update the rest waits for the next frame instead of looping forever.
constexpr int kMaxChainPerUpdate = 64;

}  // namespace

TweenHandle TweenSystem::to(Handle<DisplayObject> object, TweenParams params) {
    return start(std::move(object), std::move(params), false);
}

TweenHandle TweenSystem::from(Handle<DisplayObject> object, TweenParams params) {
    return start(std::move(object), std::move(params), true);
}

TweenHandle TweenSystem::start(Handle<DisplayObject> object, TweenParams&& params, bool isFrom) {
    DisplayObject* o = object.get();
    // An object that is already gone yields the empty handle, and no id is used up.
    if (!o) return {};
    Tween t;
    t.id = nextId_++;
    t.object = std::move(object);
    t.startMs = (updating_ ? originMs_ : clock_.nowMs()) + std::max(0.0, params.delayMs);
    t.durationMs = std::max(0.0, params.durationMs);
    t.ease = params.easing ? params.easing : easing::linear;
    t.isFrom = isFrom;
    // Tweens started by a completion sit one level deeper than the finished one; advance uses this
    // to bound chains within one update.
    t.depth = updating_ ? originDepth_ + 1 : 0;
    t.onComplete = std::move(params.onComplete);
    const std::optional<float>* values[kProps] = {&params.x,      &params.y,
                                                  &params.xScale, &params.yScale,
                                                  &params.rotation, &params.alpha};
    for (int i = 0; i < kProps; ++i) {
        if (!values[i]->has_value()) continue;
        t.mask |= static_cast<std::uint8_t>(1u << i);
        if (isFrom) {
            t.begin[i] = **values[i];
            // `from` fixes its target now, while `to` leaves begin open until advance first moves
            // the tween.
            t.end[i] = o->*kFields[i];
        } else {
            t.end[i] = **values[i];
        }
    }
    // This may reallocate tweens_, so no Tween pointer or reference may be kept across a call that
    // can start tweens.
    tweens_.push_back(std::move(t));
    ++live_;
    return TweenHandle{tweens_.back().id};
}

TweenSystem::Tween* TweenSystem::find(std::uint64_t id) {
    auto it = std::lower_bound(tweens_.begin(), tweens_.end(), id,
                               [](const Tween& t, std::uint64_t v) { return t.id < v; });
    return it != tweens_.end() && it->id == id && !it->dead ? &*it : nullptr;
}

const TweenSystem::Tween* TweenSystem::find(std::uint64_t id) const {
    return const_cast<TweenSystem*>(this)->find(id);
}

bool TweenSystem::cancel(TweenHandle handle) {
    Tween* t = find(handle.id);
    if (!t) return false;
    t->dead = true;
    t->onComplete = nullptr;
    --live_;
    // Erasing during an update would shift the elements that its indices refer to.
    if (!updating_) compact();
    return true;
}

void TweenSystem::cancelAll() {
    if (updating_) {
        for (auto& t : tweens_) {
            t.dead = true;
            t.onComplete = nullptr;
        }
    } else {
        tweens_.clear();
    }
    live_ = 0;
}

bool TweenSystem::isActive(TweenHandle handle) const { return find(handle.id) != nullptr; }
std::size_t TweenSystem::size() const { return live_; }

void TweenSystem::apply(const Tween& t, DisplayObject& o, double eased) {
    for (int i = 0; i < kProps; ++i) {
        if (!(t.mask & (1u << i))) continue;
        // An eased value outside [0, 1] overshoots: from 10 to 20, 1.1 gives 21.
        o.*kFields[i] = static_cast<float>(t.begin[i] + (t.end[i] - t.begin[i]) * eased);
    }
}

void TweenSystem::compact() {
    if (live_ == tweens_.size()) return;
    std::erase_if(tweens_, [](const Tween& t) { return t.dead; });
}

void TweenSystem::update(double nowMs) {
    if (updating_) return;
    updating_ = true;
    // Rounds: advance a range of tweens, then run the completions that fell in this step in the
    // order they were due. Tweens started by those completions begin where their predecessor
    // ended and are advanced in the next round of this same update.
    std::size_t from = 0;
    while (from < tweens_.size()) {
        // The bound is fixed before completions run, so the tweens they append form the next
        // round.
        const std::size_t to = tweens_.size();
        finishing_.clear();
        for (std::size_t i = from; i < to; ++i) advance(tweens_[i], nowMs);
        from = to;
        // Stability keeps tweens with equal end times in id order, the order they were started.
        std::stable_sort(finishing_.begin(), finishing_.end(),
                         [](const Finish& a, const Finish& b) { return a.endMs < b.endMs; });
        for (const Finish& f : finishing_) {
            // Looked up afresh by id, as an earlier completion may have moved the vector's
            // storage.
            Tween* t = find(f.id);
            if (!t) continue;  // cancelled by an earlier completion
            t->dead = true;
            --live_;
            // Taken out of the tween so that the running function survives a reallocation of
            // tweens_.
            auto done = std::move(t->onComplete);
            t->onComplete = nullptr;
            DisplayObject* o = t->object.get();
            if (!done || !o) continue;
            // start counts from here: if a tween ended at 100 and the update is at 130, a 100 ms
            // successor is already 30% along after the next round.
            originMs_ = f.endMs;
            originDepth_ = t->depth;
            done(o);  // may append to tweens_: `t` is not used after this
        }
    }
    // Tweens held back by the chain limit become eligible again in the next update, keeping their
    // original start time.
    for (auto& t : tweens_) t.depth = 0;
    compact();
    updating_ = false;
}

void TweenSystem::advance(Tween& t, double nowMs) {
    if (t.dead || t.startMs > nowMs || t.depth > kMaxChainPerUpdate) return;
    DisplayObject* o = t.object.get();
    if (!o) {
        t.dead = true;
        t.onComplete = nullptr;
        --live_;
        return;
    }
    // First step after the delay: `from` puts the object on its begin values, `to` records where
    // the object stands now.
    if (!t.begun) {
        t.begun = true;
        for (int p = 0; p < kProps; ++p) {
            if (!(t.mask & (1u << p))) continue;
            if (t.isFrom)
                o->*kFields[p] = t.begin[p];
            else
                t.begin[p] = o->*kFields[p];
        }
    }
    const double elapsed = nowMs - t.startMs;
    // A zero duration never gets in here, which also avoids dividing by zero.
    if (elapsed < t.durationMs) {
        apply(t, *o, t.ease(elapsed / t.durationMs));
        return;
    }
    // Uses 1.0 rather than the curve's own value, so the end does not depend on the easing.
    apply(t, *o, 1.0);
    finishing_.push_back({t.startMs + t.durationMs, t.id});
    t.startMs = std::numeric_limits<double>::infinity();  // not advanced again before it ends
}

}  // namespace qe
