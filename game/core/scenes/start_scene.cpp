/*
 * Builds the lobby view from the globals and hands a touched card over to a MachineLaunch. The
 * cards are laid out once in create(), from the current world's levels, and each touch returns to
 * its card by index through choose(). While launch_ is set, further choices are ignored. The
 * launch calls leave() just before the scene changes, and destroy() later drops the launch and the
 * pointers into the view.
 */
#include "game/core/scenes/start_scene.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "codec/number.h"
#include "engine/app/app.h"
#include "engine/display/factory.h"
#include "game/core/anim/timers.h"
#include "game/core/anim/transitions.h"
#include "game/core/audio/sounds.h"
#include "game/core/bus/event_bus.h"
#include "game/core/context/context.h"
#include "game/core/ui/alerts.h"
#include "game/core/ui/display_ops.h"
#include "game/core/ui/strings.h"
#include "game/core/ui/stroke_text.h"

namespace game::scenes {

namespace fs = std::filesystem;

namespace {

constexpr int kColumns = 3;
constexpr float kCardWidth = 140, kCardGap = 10, kCardsTop = 62, kCardsBottom = 312;
const qe::Color kBackground{24, 32, 64, 255};
const qe::Color kCardColor{46, 62, 112, 255};
const qe::Color kGold{255, 214, 90, 255};

std::string coinsLabel(double coins) { return creator::indentString(std::floor(coins)) + " coins"; }

}  // namespace

StartScene::~StartScene() = default;

void StartScene::create(qe::Group& view, const qe::SceneParams&) {
    Globals& g = context_.globals;
    ++g.session;
    g.scene = "start";
    view_ = &view;

    qe::newRect(view, -g.px, 0, 480 + 2 * g.px, 320, kBackground);
    const std::string bold = creator::fontPath("CenturyGothic-Bold");
    qe::Text* lobby = qe::newText(view, "Lobby", 12, 24, bold, 16, kGold);
    lobby->anchorX = 0;

    std::string world = "No world";
    // Worlds are numbered from 1, so world 1 reads entry 0. Without app info, or with a number
    // outside the list, the title stays "No world".
    if (g.appInfo && g.world >= 1 && g.world <= static_cast<int>(g.appInfo->worlds.size()))
        world = g.appInfo->worlds[static_cast<std::size_t>(g.world - 1)].world;
    worldName_ = qe::newText(view, world, 240, 24, bold, 24);

    coins_ = qe::newText(view, coinsLabel(g.appdata.coins), 468, 24, bold, 14, kGold);
    coins_->anchorX = 1;
    // The event may carry the new total as "str"; when it is absent or not a number the wallet is
    // asked instead. The listener captures this, so it has to be dropped before the scene is gone.
    coinsListener_ = context_.bus.subscribe("coinsAmountUpdate", [this](creator::Event& e) {
        if (!coins_) return;
        const auto total = e.contains("str") ? codec::toNumber(e["str"]) : std::nullopt;
        coins_->setText(coinsLabel(total.value_or(context_.wallet.coins())));
    });

    buildCards(view);
    g.initialLaunch = false;
}

void StartScene::buildCards(qe::Group& view) {
    const Globals& g = context_.globals;
    // The same range check as for the title: without a valid world the lobby shows no cards.
    if (!g.appInfo || g.world < 1 || g.world > static_cast<int>(g.appInfo->worlds.size())) return;
    const appinfo::WorldEntry& world = g.appInfo->worlds[static_cast<std::size_t>(g.world - 1)];
    const int count = static_cast<int>(world.levels.size());
    // Rounds up, so 7 cities give (7 + 2) / 3 = 3 rows. The minimum of 1 keeps the division for
    // the card height valid when the world has no cities.
    const int rows = std::max(1, (count + kColumns - 1) / kColumns);
    // The cards share the 250 points between top and bottom. Three rows leave (250 - 20) / 3,
    // about 76.7 points each; two rows would get 120 and are capped at 116.
    const float cardHeight = std::min(116.0f, (kCardsBottom - kCardsTop - (rows - 1) * kCardGap) / rows);
    const float rowWidth = kColumns * kCardWidth + (kColumns - 1) * kCardGap;
    const fs::path temp = context_.services.temporary;
    const std::string bold = creator::fontPath("CenturyGothic-Bold");

    for (int i = 0; i < count; ++i) {
        const appinfo::LevelEntry& level = world.levels[static_cast<std::size_t>(i)];
        Card card;
        card.city = level.city;
        card.required = level.levelInfo.required;
        // Both conditions count: a level that is not activated stays locked however high the
        // player's level is.
        card.open = level.activated && level.levelInfo.required <= g.level;

        const float left = 240 - rowWidth / 2 + static_cast<float>(i % kColumns) * (kCardWidth + kCardGap);
        const float top = kCardsTop + static_cast<float>(i / kColumns) * (cardHeight + kCardGap);
        qe::Group* group = qe::newGroup(view);
        card.group = group;
        qe::Rect* box = qe::newRect(*group, left, top, kCardWidth, cardHeight, kCardColor);
        box->strokeColor = card.open ? kGold : qe::Color{90, 90, 110, 255};
        box->strokeWidth = 2;

        // The city picture comes with the world package; without it the card shows only text.
        std::error_code ec;
        const fs::path picture = temp / world.folder() / "slots" / level.city / "slot_image.png";
        const float textSpace = 22;
        if (fs::is_regular_file(picture, ec)) {
            // Keeps the picture's 245:200 shape in the space above the name. A card 116 high gives
            // h = 88 and w = 107.8, below the limit of 132.
            const float h = cardHeight - textSpace - 6, w = std::min(kCardWidth - 8, h * 245.0f / 200.0f);
            qe::Image* img = qe::newImage(*group, picture.string(), w, h);
            img->x = left + kCardWidth / 2;
            img->y = top + 4 + h / 2;
        }
        qe::newText(*group, level.city, left + kCardWidth / 2, top + cardHeight - textSpace / 2 - 2, bold, 13);
        if (!card.open) {
            group->alpha = 0.55f;
            qe::newText(*group, "Level " + std::to_string(card.required), left + kCardWidth / 2,
                        top + cardHeight / 2 - 6, bold, 16, kGold);
        }
        // The listener keeps the index, not a reference to the card, because cards_ may move its
        // elements as it grows.
        const std::size_t index = cards_.size();
        box->addTouchListener([this, index, group](const qe::TouchEvent& e) {
            if (e.phase == qe::TouchPhase::Began && cards_[index].open) group->alpha = 0.6f;
            if (e.phase == qe::TouchPhase::Ended || e.phase == qe::TouchPhase::Cancelled) {
                // The full alpha comes back before choose(), which may already leave the scene.
                // Locked cards keep their dimmed 0.55 throughout.
                if (cards_[index].open) group->alpha = 1;
                choose(index);
            }
            return true;
        });
        cards_.push_back(card);
    }
}

void StartScene::choose(std::size_t index) {
    // The launch_ test stops a second touch from starting another launch while one is under way.
    if (index >= cards_.size() || launch_) return;
    const Card& card = cards_[index];
    if (!card.open) {
        const std::string required = std::to_string(card.required);
        context_.alerts.showAlert("Level " + required + " required",
                           "Unlock the city of " + card.city + " at Level " + required + ".", {"Ok"});
        return;
    }
    auto choice = findMachine(context_.globals, card.city);
    if (!choice) return;
    launch_ = std::make_unique<MachineLaunch>(context_, std::move(*choice), view_);
    // Has to be set before start(), which may leave at once when the package is already there.
    launch_->beforeLeave = [this] { leave(); };
    launch_->start();
    if (launch_->refused()) launch_.reset();  // the lobby stays, and another card may be chosen
}

void StartScene::leave() {
    // What the lobby does when it is left: its listeners go, and every tracked timer and tween.
    coinsListener_.reset();
    // These cancel everything tracked in the context, not just what the lobby started, so whatever
    // must outlive the lobby has to be started after this point.
    context_.timers.cancelAll();
    context_.transitions.cancelAll();
    if (qe::Rect* blocker = creator::makePreventTouch(context_.screen); view_) view_->adopt(blocker);
    context_.sounds.stopAllSounds();
}

void StartScene::destroy() {
    // Dropping the launch first cancels a running download, so it cannot call back into a scene
    // that is being taken down.
    launch_.reset();
    coinsListener_.reset();
    coins_ = nullptr;
    worldName_ = nullptr;
    view_ = nullptr;
}

}  // namespace game::scenes
