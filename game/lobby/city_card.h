#pragma once
// A city card of the world map: the card art, the turning coloured frame (behind or over the
// art), the top layer (locked or unlocked picture) and the reflection, in a group placed on the
// map row. Its dots are added by the map. unlock() changes the top layer, with the lock flying
// off when animated.
#include <random>
#include <string>

#include "engine/display/group.h"
#include "engine/display/image.h"
#include "game/core/appinfo/app_info.h"
#include "game/lobby/animator.h"

namespace game::lobby {

class CityCard {
public:
    // `worldFolder` and `cityFolder`: absolute folders of the world's and the city's pictures.
    CityCard(qe::Group& row, const appinfo::WorldEntry& world, const appinfo::LevelEntry& city,
             const std::string& worldFolder, const std::string& cityFolder, Animator& animator, std::mt19937_64& rng);
    CityCard(const CityCard&) = delete;
    CityCard& operator=(const CityCard&) = delete;

    [[nodiscard]] qe::Group* group() const { return group_; }
    [[nodiscard]] qe::Group* inner() const { return inner_; }
    [[nodiscard]] const appinfo::LevelEntry& city() const { return city_; }
    [[nodiscard]] bool locked() const { return locked_; }  // the state the top layer shows or goes to
    [[nodiscard]] bool flying() const { return flying_.valid(); }  // the old top layer flies off
    [[nodiscard]] qe::Image* topLayer() const { return top_; }
    [[nodiscard]] qe::Image* frame() const { return frame_; }

    void unlock(bool locked, double delayMs, bool animate);
    // The unlock show's glow ("slot_image.png"), faded in at `delayMs` and zoomed out after.
    void showGlow(double delayMs, std::function<void()> onZoom);
    // Ends the show at once: no glow, no flying lock, the plain unlocked top layer.
    void finishUnlock();
    // Keeps the frame's mask still while the colour turns (called every frame).
    void counterRotateMask();

private:
    qe::Image* makeTop(bool locked);
    void startTurning();

    const appinfo::LevelEntry& city_;
    std::string worldFolder_, cityFolder_;
    Animator& animator_;
    qe::Group* group_ = nullptr;
    qe::Group* inner_ = nullptr;
    qe::Image* frame_ = nullptr;
    qe::Image* top_ = nullptr;
    qe::Handle<qe::DisplayObject> flying_;  // the old top layer while it flies off
    qe::Handle<qe::DisplayObject> glow_;
    bool locked_ = true;
    qe::TimerHandle flyTimer_, glowTimer_;
};

}  // namespace game::lobby
