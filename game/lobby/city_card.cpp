/*
 * Builds one city's card as layers in an inner group and swaps its top layer between a locked and
 * an unlocked picture. The constructor stacks the art, the masked frame, the locked top and the
 * reflection. unlock() and showGlow() then run as two separately timed shows, and finishUnlock()
 * cuts both short. Whatever is flying off or glowing is held by handle, so a callback can tell
 * when it has already been removed.
 */
#include "game/lobby/city_card.h"

#include "engine/display/factory.h"
#include "game/lobby/map_pictures.h"

namespace game::lobby {

namespace {
constexpr float kFrameSize = 200, kFrameY = 119;
}

// Keeps a reference to `city`, which must outlive the card; `world` is read only here. File names
// are appended straight to the folders, so both must end in a separator.
CityCard::CityCard(qe::Group& row, const appinfo::WorldEntry& world, const appinfo::LevelEntry& city,
                   const std::string& worldFolder, const std::string& cityFolder, Animator& animator,
                   std::mt19937_64& rng)
    : city_(city), worldFolder_(worldFolder), cityFolder_(cityFolder), animator_(animator) {
    group_ = qe::newGroup(row);
    inner_ = qe::newGroup(*group_);
    const auto& art = city.slot_image;
    const std::string what = "world \"" + world.world + "\", city \"" + city.city + "\"";
    qe::Image* bottom = packagePicture(*inner_, cityFolder_ + art.bottomLayer.fileName, art.bottomLayer.fileWidth,
                                       art.bottomLayer.fileHeight, what);
    bottom->anchorY = 0;

    frame_ = packagePicture(*inner_, worldFolder_ + "frame_color.png", kFrameSize, kFrameSize,
                            "world \"" + world.world + "\"");
    frame_->y = kFrameY;
    if (!frame_->isPlaceholder()) {
        frame_->setMask(worldFolder_ + "frame.png");
        frame_->maskScaleX = frame_->maskScaleY = 0.5f;
    }
    std::uniform_int_distribution<int> angle(1, 360);
    frame_->rotation = static_cast<float>(angle(rng));
    counterRotateMask();
    // The frame was added after the art, so it lies over it unless sent to the back; the top layer
    // and the reflection come later and lie above it either way.
    if (world.frame.hierarky == "back") inner_->toBack(frame_);
    if (!world.frame.active) frame_->isVisible = false;
    if (frame_->isVisible) startTurning();

    locked_ = true;
    top_ = makeTop(true);
    qe::Image* reflection =
        packagePicture(*inner_, worldFolder_ + "frame_reflection.png", 107, 39, "world \"" + world.world + "\"");
    reflection->anchorY = 0;
    reflection->y = static_cast<float>(art.bottomLayer.fileHeight - 2);
}

void CityCard::startTurning() {
    qe::TweenParams p;
    // The target is relative, so each round starts where the last one ended: 90 goes to -270, then
    // to -630.
    p.rotation = frame_->rotation - 360;
    p.durationMs = 12000;
    p.easing = qe::easing::inOutQuad;
    p.onComplete = [this](qe::DisplayObject*) { startTurning(); };
    animator_.to(frame_, std::move(p));
}

void CityCard::counterRotateMask() {
    if (frame_) frame_->maskRotation = -frame_->rotation;
}

qe::Image* CityCard::makeTop(bool locked) {
    const auto& art = city_.slot_image;
    const appinfo::ImageRef& ref = locked ? art.locked : art.unlocked;
    qe::Image* top = packagePicture(*inner_, cityFolder_ + ref.fileName, ref.fileWidth, ref.fileHeight,
                                    "city \"" + city_.city + "\"");
    top->anchorY = 0;
    // Both pictures use the locked position. The new one lands in front of the rest of inner_, and
    // the old one is left for the caller to remove.
    top->x = static_cast<float>(art.lockedX);
    top->y = static_cast<float>(art.lockedY);
    return top;
}

void CityCard::unlock(bool locked, double delayMs, bool animate) {
    qe::Image* fresh = makeTop(locked);
    if (top_ && animate) {
        // The new picture waits beneath the old one, which flies off.
        qe::Image* old = top_;
        inner_->toFront(old);
        flying_ = old->handle();
        top_ = fresh;
        locked_ = locked;
        qe::TweenParams p;
        p.delayMs = delayMs + 750;
        p.durationMs = 800;
        p.y = old->y + 100;
        p.xScale = p.yScale = 3;
        p.alpha = 0;
        p.easing = qe::easing::inOutQuad;
        // With a delay of 1000 the old picture starts at 1750 and is gone at 2550. The top is then
        // made anew from locked_ as it stands at that moment, so a plain unlock() in between still
        // decides the picture.
        p.onComplete = [this](qe::DisplayObject*) {
            if (qe::DisplayObject* o = flying_.get()) o->removeSelf();
            flying_ = {};
            if (top_) top_->removeSelf();
            top_ = makeTop(locked_);
        };
        animator_.to(old, std::move(p));
        return;
    }
    if (top_) top_->removeSelf();
    top_ = fresh;
    locked_ = locked;
}

void CityCard::showGlow(double delayMs, std::function<void()> onZoom) {
    const auto& art = city_.slot_image.bottomLayer;
    qe::Image* glow = packagePicture(*inner_, cityFolder_ + "slot_image.png", 245, 200, "city \"" + city_.city + "\"");
    glow->y = static_cast<float>(art.fileHeight / 2);
    glow->alpha = 0;
    glow_ = glow->handle();
    qe::TweenParams in;
    in.delayMs = delayMs;
    in.durationMs = 500;
    in.alpha = 1;
    animator_.to(glow, std::move(in));
    qe::TweenParams out;
    out.durationMs = 800;
    out.xScale = out.yScale = 3;
    out.alpha = 0;
    out.easing = qe::easing::inOutQuad;
    out.onComplete = [this](qe::DisplayObject* o) {
        o->removeSelf();
        glow_ = {};
    };
    // With a delay of 1000 the glow is full at 1500 and gone at 2300. If it was removed meanwhile,
    // neither onZoom nor the zoom runs.
    glowTimer_ = animator_.after(delayMs + 500, [this, glow, out, onZoom = std::move(onZoom)](int) mutable {
        if (glow_.get() != glow) return;
        if (onZoom) onZoom();
        animator_.to(glow, std::move(out));
    });
}

void CityCard::finishUnlock() {
    // The timer goes first, so that onZoom can't run for a show that was cut short.
    animator_.cancel(glowTimer_);
    if (qe::DisplayObject* g = glow_.get()) g->removeSelf();
    glow_ = {};
    if (qe::DisplayObject* f = flying_.get()) f->removeSelf();
    flying_ = {};
    if (top_) top_->removeSelf();
    locked_ = false;
    top_ = makeTop(false);
}

}  // namespace game::lobby
