#pragma once
// The world map of the lobby: the background with its drifting fireflies (moved for parallax),
// the scroll view with the map row (signs, city cards, the trail of level dots, the hopping
// you-are-here arrow) and, on the first lobby of a run, the unlock show.
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/display/group.h"
#include "engine/display/image.h"
#include "engine/render/surface_prefetch.h"
#include "engine/time/clock.h"
#include "game/core/appinfo/app_info.h"
#include "game/lobby/animator.h"
#include "game/lobby/city_card.h"
#include "game/lobby/rules/map_layout.h"
#include "game/lobby/scroll_view.h"

namespace qe {
class Input;
}

namespace game::lobby {

struct MapSetup {
    const appinfo::WorldEntry* world = nullptr;
    int level = 1;
    float px = 0;
    bool firstLobby = false;
    std::string temporary;  // the temporary folder, ending in "/"
    std::function<void(const std::string& key)> playSound;
};

// The picture files the map is built with (its layout from layoutMap), in the order it asks for them.
[[nodiscard]] std::vector<std::string> mapPictureFiles(const MapSetup& setup, const MapLayout& layout);

class WorldMap {
public:
    WorldMap(qe::Group& view, qe::Input& input, const qe::Clock& clock, Animator& animator, std::mt19937_64& rng,
             MapSetup setup);
    ~WorldMap();
    WorldMap(const WorldMap&) = delete;
    WorldMap& operator=(const WorldMap&) = delete;

    [[nodiscard]] ScrollView& scroll() { return *scroll_; }
    [[nodiscard]] const MapLayout& layout() const { return layout_; }
    [[nodiscard]] std::vector<std::unique_ptr<CityCard>>& cards() { return cards_; }
    [[nodiscard]] qe::Image* previousSign() const { return previousSign_; }
    [[nodiscard]] qe::Image* nextSign() const { return nextSign_; }
    [[nodiscard]] qe::Image* arrow() const { return arrow_; }
    [[nodiscard]] qe::Group* backLayer() const { return back_; }
    [[nodiscard]] qe::Group* fireflyLayer() const { return fireflies_; }
    [[nodiscard]] qe::Group* row() const { return row_; }
    [[nodiscard]] std::size_t fireflyCount() const { return static_cast<std::size_t>(fireflies_->numChildren()); }
    [[nodiscard]] bool introRunning() const { return intro_; }

    // The content offset at which a card's centre is in the middle of the screen.
    [[nodiscard]] float offsetShowing(std::size_t card) const;

    // Every frame: the parallax and the frames' still masks.
    void frame();
    // Runs the first lobby's show (or, on later visits, lights everything and starts the arrow).
    void start();
    // The first event of any gesture: the whole intro at once.
    void endIntro();

private:
    void prefetchPictures();
    void buildBackground();
    void buildRow();
    void addDots(qe::Group& cardGroup, const CardPlace& place);
    void addFirefly();
    void bobArrow(qe::Image* arrow, float dx);
    void hopArrow();
    void dropArrow();

    qe::Input& input_;
    const qe::Clock& clock_;
    Animator& animator_;
    std::mt19937_64& rng_;
    MapSetup setup_;
    const appinfo::WorldEntry& world_;
    std::string worldFolder_;
    MapLayout layout_;

    qe::Group* back_ = nullptr;  // the background picture's layer
    qe::Group* fireflies_ = nullptr;  // above it, moved at twice its rate
    std::unique_ptr<ScrollView> scroll_;
    qe::Group* row_ = nullptr;
    qe::Image* previousSign_ = nullptr;
    qe::Image* nextSign_ = nullptr;
    std::vector<std::unique_ptr<CityCard>> cards_;
    struct LitDot {
        qe::Image* image;
        double delayMs;
        qe::TimerHandle timer;
    };
    std::vector<LitDot> litDots_;
    qe::Image* arrow_ = nullptr;
    float arrowY_ = 0;
    bool intro_ = true;
    bool hopping_ = false;
    std::vector<qe::TimerHandle> introTimers_;  // scrolls, the arrow's drop and ting
    qe::TweenHandle arrowDrop_;
    // The map's pictures decoding on worker threads while the map is built; goes first, giving
    // up what is left.
    qe::SurfacePrefetch prefetch_;
};

}  // namespace game::lobby
