/*
 * Builds a world's scrolling map and runs what moves on it: fireflies, swaying sign arrows, the
 * hopping player arrow and the first lobby's unlock show. The constructor computes the layout
 * first, since the picture list, the cards, the dots and the arrow all read it, then builds the
 * background and the row inside a ScrollView. start() comes after that and either shows the final
 * state or schedules the intro; a gesture calls endIntro(), which jumps ahead to the intro's end.
 * frame() advances the scroll and then moves the background layers after it.
 */
#include "game/lobby/world_map.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/display/factory.h"
#include "engine/display/resources.h"
#include "game/core/anim/firefly.h"
#include "game/lobby/map_pictures.h"

namespace game::lobby {

namespace {

double uniform(std::mt19937_64& rng, double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(rng);
}
int whole(std::mt19937_64& rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

}  // namespace

// setup_ takes over the argument, and world_ and worldFolder_ are read from it, so it must be
// declared before them in the class; setup.world must not be null.
WorldMap::WorldMap(qe::Group& view, qe::Input& input, const qe::Clock& clock, Animator& animator, std::mt19937_64& rng,
                   MapSetup setup)
    : input_(input),
      clock_(clock),
      animator_(animator),
      rng_(rng),
      setup_(std::move(setup)),
      world_(*setup_.world),
      worldFolder_(setup_.temporary + world_.folder()) {
    for (const auto& city : world_.levels)
        if (city.levelInfo.required < 0)
            qe::log::warn("lobby: world \"" + world_.world + "\", city \"" + city.city + "\": levelInfo.required " +
                          std::to_string(city.levelInfo.required) + " is below 0; counted as 0");
    if (!world_.next_world)
        qe::log::warn("lobby: world \"" + world_.world + "\" has no next_world; no sign to the next world");
    layout_ = layoutMap(world_, setup_.level);
    prefetchPictures();

    qe::Group* backRoot = qe::newGroup(view);
    back_ = qe::newGroup(*backRoot);
    fireflies_ = qe::newGroup(*backRoot);
    buildBackground();
    scroll_ = std::make_unique<ScrollView>(view, input_, -setup_.px, 0, 480 + 2 * setup_.px, 320);
    scroll_->onGestureBegan = [this] { endIntro(); };
    buildRow();
}

WorldMap::~WorldMap() = default;

// Walks the world in the order the map is built: background, previous sign, cities, next sign,
// then the pictures of the unlock show. It works from its arguments alone, so it needs no
// WorldMap. Frame files shared by the cities are listed once per city, so the result can hold
// duplicates.
std::vector<std::string> mapPictureFiles(const MapSetup& setup, const MapLayout& layout) {
    std::vector<std::string> files;
    const appinfo::WorldEntry& world = *setup.world;
    const std::string worldFolder = setup.temporary + world.folder();
    auto picture = [&files](const std::string& path) { files.push_back(qe::pictureFile(path)); };
    picture(worldFolder + world.bg.fileName);
    if (world.previous_world) {
        picture(worldFolder + world.previous_world->image.fileName);
        picture(worldFolder + world.previous_world->arrow.fileName);
    }
    for (const appinfo::LevelEntry& city : world.levels) {
        const std::string cityFolder = setup.temporary + city.slot_path;
        const auto& art = city.slot_image;
        picture(cityFolder + art.bottomLayer.fileName);
        picture(worldFolder + "frame_color.png");
        files.push_back(qe::resolveAssetPath(worldFolder + "frame.png"));  // a mask: one size
        picture(cityFolder + art.locked.fileName);
        picture(worldFolder + "frame_reflection.png");
        // The same test by which buildRow() unlocks a card at once; on the first lobby the
        // unlocked art is listed further down instead.
        if (!setup.firstLobby && city.levelInfo.required <= setup.level) picture(cityFolder + art.unlocked.fileName);
    }
    if (world.next_world) {
        picture(worldFolder + world.next_world->image.fileName);
        picture(worldFolder + world.next_world->arrow.fileName);
    }
    // The first lobby's show (start): each reached city glows and turns unlocked.
    if (!setup.firstLobby) return files;
    for (std::size_t k = 0; k < world.levels.size() && k < layout.cards.size(); ++k) {
        if (layout.cards[k].unlockAtMs < 0) continue;
        const appinfo::LevelEntry& city = world.levels[k];
        const std::string cityFolder = setup.temporary + city.slot_path;
        picture(cityFolder + "slot_image.png");
        picture(cityFolder + city.slot_image.unlocked.fileName);
    }
    return files;
}

// The workers decode the map's pictures side by side, and each picture the map asks for waits
// only for what is left of it.
void WorldMap::prefetchPictures() {
    for (std::string& file : mapPictureFiles(setup_, layout_)) prefetch_.add(std::move(file));
}

void WorldMap::buildBackground() {
    const auto& bg = world_.bg;
    qe::Image* picture = packagePicture(*back_, worldFolder_ + bg.fileName, bg.fileWidth, bg.fileHeight,
                                        "world \"" + world_.world + "\" background");
    picture->anchorX = 0;
    picture->x = -200;
    picture->y = 160;
    if (world_.fireflies.active)
        animator_.after(
            100, [this](int) { addFirefly(); }, 0);
}

// Each firefly runs two chains side by side, glowIn then glowOut for its light and driftA then
// driftB for its path. The two may end at different times, so a shared count starting at 2 removes
// it after the later one.
void WorldMap::addFirefly() {
    const auto& ff = world_.fireflies.image;
    const double s = whole(rng_, 25, 50) / 100.0;
    qe::Image* fly = qe::newImage(*fireflies_, worldFolder_ + ff.fileName, static_cast<float>(ff.fileWidth * s),
                                  static_cast<float>(ff.fileHeight * s));
    fly->anchorX = fly->anchorY = 0;
    fly->x = static_cast<float>(uniform(rng_, -100, world_.bg.fileWidth));
    fly->y = static_cast<float>(uniform(rng_, 0, 320));
    fly->alpha = 0;
    auto left = std::make_shared<int>(2);  // both chains must end before the firefly goes
    auto finished = [left](qe::DisplayObject* o) {
        if (--*left == 0) o->removeSelf();
    };
    animations::FireflyLegs legs = animations::fireflyLegs(rng_, fly->x, fly->y);
    legs.glowOut.onComplete = finished;
    legs.driftB.onComplete = finished;
    // The lambda copies glowOut, so glowOut.onComplete must be set before this line or the count
    // would never reach 0; the same holds for driftB below.
    legs.glowIn.onComplete = [this, next = legs.glowOut](qe::DisplayObject* o) mutable {
        animator_.to(o, std::move(next));
    };
    legs.driftA.onComplete = [this, next = legs.driftB](qe::DisplayObject* o) mutable {
        animator_.to(o, std::move(next));
    };

    animator_.to(fly, std::move(legs.glowIn));
    animator_.to(fly, std::move(legs.driftA));
}

// Places the previous sign, the cards, the next sign and the player arrow in one group in layout
// coordinates, then measures that group to shift it into the view and to tell the scroll view its
// width. Measuring must stay last, since it has to take in everything added before.
void WorldMap::buildRow() {
    row_ = qe::newGroup(scroll_->content());
    if (world_.previous_world) {
        const auto& sign = *world_.previous_world;
        previousSign_ = packagePicture(*row_, worldFolder_ + sign.image.fileName, sign.image.fileWidth,
                                       sign.image.fileHeight, "world \"" + world_.world + "\" previous sign");
        previousSign_->anchorX = 1;
        qe::Image* arrow = packagePicture(*row_, worldFolder_ + sign.arrow.fileName, sign.arrow.fileWidth,
                                          sign.arrow.fileHeight, "world \"" + world_.world + "\" previous arrow");
        arrow->x = static_cast<float>(sign.arrowX);
        arrow->y = static_cast<float>(sign.arrowY);
        bobArrow(arrow, -6);
    }

    for (std::size_t k = 0; k < world_.levels.size(); ++k) {
        const appinfo::LevelEntry& city = world_.levels[k];
        auto card = std::make_unique<CityCard>(*row_, world_, city, worldFolder_, setup_.temporary + city.slot_path,
                                               animator_, rng_);
        // The dots go in before localBounds() is read, so they count in the card's vertical
        // centring.
        addDots(*card->group(), layout_.cards[k]);
        // Placed by its centre: x from the layout, y from the card's own box.
        qe::RectF box;
        const CardExtent extent = cardExtent(city);
        // Shifts the group so that the middle of its whole extent, not of its art, falls on the
        // layout's x: an extent from -100 to 140 moves it 20 to the left.
        card->group()->x = layout_.cards[k].x - (extent.left + extent.right) / 2;
        if (card->group()->localBounds(box)) card->group()->y = -(box.y + box.h / 2);
        if (!setup_.firstLobby && city.levelInfo.required <= setup_.level) card->unlock(false, 0, false);
        cards_.push_back(std::move(card));
    }

    if (world_.next_world) {
        const auto& sign = *world_.next_world;
        nextSign_ = packagePicture(*row_, worldFolder_ + sign.image.fileName, sign.image.fileWidth,
                                   sign.image.fileHeight, "world \"" + world_.world + "\" next sign");
        nextSign_->anchorX = 0;
        nextSign_->x = layout_.nextSignX;
        qe::Image* arrow = packagePicture(*row_, worldFolder_ + sign.arrow.fileName, sign.arrow.fileWidth,
                                          sign.arrow.fileHeight, "world \"" + world_.world + "\" next arrow");
        arrow->x = layout_.nextSignX + 155 + static_cast<float>(sign.arrowX);
        arrow->y = static_cast<float>(sign.arrowY);
        bobArrow(arrow, 6);
    }

    // The arrow goes on top of its card, so nothing hides it.
    if (layout_.arrow) {
        CityCard& card = *cards_[layout_.arrow->card];
        arrow_ = qe::newImage(*card.group(), "youarehere_arrow.png", kArrowWidth, kArrowHeight);
        arrow_->anchorY = 0;
        arrow_->x = layout_.arrow->x;
        arrowY_ = layout_.arrow->y;
        arrow_->y = arrowY_;
    }

    // The row hangs with its left edge at x = 70 of the screen, centred vertically.
    qe::RectF box;
    if (row_->localBounds(box)) {
        // With px 0 and a box 1200 wide starting at -300, the row goes to 370 and its left edge to
        // 70; the content width is then 1340, leaving 70 free on the right as well.
        row_->x = 70 + setup_.px - box.x;
        row_->y = 160 - (box.y + box.h / 2);
        scroll_->setContentWidth(row_->x + box.x + box.w + 70);
    }
}

void WorldMap::addDots(qe::Group& cardGroup, const CardPlace& place) {
    for (const DotPlace& d : place.dots) {
        qe::newImageAt(cardGroup, "slot-dot.png", d.x, d.y, kDotSize, kDotSize);
        // Every dot gets its lit picture, hidden and at five times its size, but only those below
        // the player's level are kept in litDots_ to be shown later.
        qe::Image* lit = qe::newImage(cardGroup, "slot-dot-over.png", kLitDotSize, kLitDotSize);
        lit->x = d.x + kDotSize / 2;
        lit->y = d.y + kDotSize / 2;
        lit->alpha = 0;
        lit->xScale = lit->yScale = 5;
        if (d.lit) litDots_.push_back({lit, d.delayMs, {}});
    }
}

// Brings the card's centre to the middle of the view: with px 0 and a centre at 700 the offset is
// -460, clamped to the scroll range. An index past the cards gives the present offset.
float WorldMap::offsetShowing(std::size_t k) const {
    if (k >= cards_.size()) return scroll_->offset();
    const float centre = row_->x + layout_.cards[k].x;
    return std::clamp(240 + setup_.px - centre, scroll_->minOffset(), 0.0f);
}

// Swings the arrow between its present x and dx beyond it, 550 ms each way, so x must be set
// before the call.
void WorldMap::bobArrow(qe::Image* arrow, float dx) {
    const float home = arrow->x;
    // The loop holds itself only weakly; the pending tween holds it, so cancelling ends it.
    auto out = std::make_shared<std::function<void(qe::DisplayObject*)>>();
    std::weak_ptr<std::function<void(qe::DisplayObject*)>> weak = out;
    *out = [this, home, dx, weak](qe::DisplayObject* o) {
        auto self = weak.lock();
        if (!self) return;
        qe::TweenParams go;
        go.x = home + dx;
        go.durationMs = 550;
        go.easing = qe::easing::outQuad;
        go.onComplete = [this, home, self](qe::DisplayObject* o2) {
            qe::TweenParams back;
            back.x = home;
            back.durationMs = 550;
            back.easing = qe::easing::inQuad;
            back.onComplete = [self](qe::DisplayObject* o3) { (*self)(o3); };
            animator_.to(o2, std::move(back));
        };
        animator_.to(o, std::move(go));
    };
    (*out)(arrow);
}

// On a later lobby the dots and the arrow take their final state at once. On the first one
// everything is scheduled up front from the layout's times, and the timers of the dots, the
// scrolls and the arrow are kept so that endIntro() can cancel them.
void WorldMap::start() {
    if (!setup_.firstLobby) {
        for (auto& d : litDots_) d.image->alpha = 1, d.image->xScale = d.image->yScale = 1;
        hopArrow();
        return;
    }
    // Dots light one by one, with a sound each.
    for (auto& d : litDots_) {
        qe::Image* image = d.image;
        d.timer = animator_.after(d.delayMs, [this, image](int) {
            if (setup_.playSound) setup_.playSound("dot");
            qe::TweenParams p;
            p.alpha = 1;
            p.xScale = p.yScale = 1;
            p.durationMs = 300;
            p.easing = qe::easing::outElastic;
            animator_.to(image, std::move(p));
        });
    }
    // The unlock show of every reached city.
    for (std::size_t k = 0; k < cards_.size(); ++k) {
        const CardPlace& place = layout_.cards[k];
        if (place.unlockAtMs < 0) continue;
        const float to = place.scrollTo;
        // The scroll starts 300 ms before the unlock and lasts 1000, so the map is still moving
        // when the unlock begins.
        introTimers_.push_back(animator_.after(
            place.scrollAtMs, [this, to](int) { scroll_->scrollTo(to, 1000, qe::easing::inOutQuad, clock_.nowMs()); }));
        CityCard& card = *cards_[k];
        card.showGlow(place.unlockAtMs, [this] {
            if (setup_.playSound) setup_.playSound("level_unlock");
        });
        card.unlock(false, place.unlockAtMs, true);
    }
    if (arrow_) dropArrow();
    else intro_ = false;
}

// The arrow waits hidden until 60 ms after its dot's delay, then falls from -200 for 1100 ms; the
// ting has a timer of its own, 415 ms into the fall.
void WorldMap::dropArrow() {
    const double delay = layout_.arrow->delayMs;
    arrow_->isVisible = false;
    arrow_->y = -200;
    introTimers_.push_back(animator_.after(delay + 60, [this](int) {
        arrow_->isVisible = true;
        qe::TweenParams p;
        p.y = arrowY_;
        p.durationMs = 1100;
        p.easing = qe::easing::outBounce;
        p.onComplete = [this](qe::DisplayObject*) {
            arrowDrop_ = {};
            intro_ = false;
            hopArrow();
        };
        arrowDrop_ = animator_.to(arrow_, std::move(p));
    }));
    introTimers_.push_back(animator_.after(delay + 475, [this](int) {
        if (setup_.playSound) setup_.playSound("ting");
    }));
}

// One hop takes 2100 + 200 + 700 = 3000 ms. hopping_ lets in a single loop, since start(), the end
// of the drop and endIntro() each call this.
void WorldMap::hopArrow() {
    if (!arrow_ || hopping_) return;
    hopping_ = true;
    // Rest, rise with a ting, fall back with a bounce; again and again.
    auto hop = std::make_shared<std::function<void()>>();
    std::weak_ptr<std::function<void()>> weak = hop;  // the pending timer or tween holds it
    *hop = [this, weak] {
        auto self = weak.lock();
        if (!self) return;
        animator_.after(2100, [this, self](int) {
            if (setup_.playSound) setup_.playSound("ting");
            qe::TweenParams up;
            up.y = arrowY_ - 20;
            up.durationMs = 200;
            up.easing = qe::easing::outExpo;
            up.onComplete = [this, self](qe::DisplayObject* o) {
                qe::TweenParams down;
                down.y = arrowY_;
                down.durationMs = 700;
                down.easing = qe::easing::outBounce;
                down.onComplete = [self](qe::DisplayObject*) { (*self)(); };
                animator_.to(o, std::move(down));
            };
            animator_.to(arrow_, std::move(up));
        });
    };
    (*hop)();
}

// The pending timers and the arrow's drop are cancelled before the final values are set, otherwise
// they would play over them. Clearing intro_ first makes later gestures return at once.
void WorldMap::endIntro() {
    if (!intro_) return;
    intro_ = false;
    // On a later lobby no show was scheduled, so the flag is all there is to clear.
    if (!setup_.firstLobby) return;
    for (auto& d : litDots_) {
        animator_.cancel(d.timer);
        d.image->alpha = 1;
        d.image->xScale = d.image->yScale = 1;
    }
    for (auto& t : introTimers_) animator_.cancel(t);
    introTimers_.clear();
    for (std::size_t k = 0; k < cards_.size(); ++k)
        if (layout_.cards[k].unlockAtMs >= 0) cards_[k]->finishUnlock();
    if (arrow_) {
        animator_.cancel(arrowDrop_);
        arrow_->isVisible = true;
        arrow_->y = arrowY_;
        hopArrow();
    }
}

void WorldMap::frame() {
    // Comes first, so the parallax below uses this frame's offset.
    scroll_->step(clock_.nowMs());
    // Parallax: the background at a quarter of the map's speed, the fireflies at half, while
    // the background still covers the screen.
    const float pos = scroll_->offset();
    const float target = 0.25f * pos;
    const float cur = -target;
    // With px 0 and a background 1600 wide, cur must lie between -199 and 799; outside that both
    // layers stay where they last were.
    if (-200 + setup_.px + 1 < cur && cur < static_cast<float>(world_.bg.fileWidth / 2) - setup_.px - 1) {
        back_->x = target;
        fireflies_->x = 0.5f * pos;
    }
    for (auto& card : cards_) card->counterRotateMask();
}

}  // namespace game::lobby
