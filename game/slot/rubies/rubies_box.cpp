/*
 * Draws the ruby box of the bottom bar and carries rubies from the reels into the wallet and on
 * into level-ups. flyRubies() records a flight under an id and animates its pictures; the arrival
 * of picture 1 calls credit(), which pays the wallet and moves the bar and the counter. When the
 * bar has filled, checkLevelUp() stores the new level and its rewards and dispatches "levelUp".
 * The listener here celebrates at once or after a bonus or another show, or leaves it to
 * evaluationFinished() while the spin is unsettled; hasLeveled_ and levelUpTo_ carry that
 * postponed state.
 */
#include "game/slot/rubies/rubies_box.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/display/factory.h"
#include "engine/time/easing.h"
#include "game/celebrations/spec_win.h"
#include "game/core/context/context.h"
#include "game/core/levels/options.h"
#include "game/core/standins/analytics.h"
#include "game/core/standins/social.h"
#include "game/core/ui/display_ops.h"
#include "game/slot/celebrations_host/celebrations_host.h"
#include "game/slot/controls/counter.h"
#include "game/slot/controls/layout.h"
#include "game/slot/machine_state.h"
#include "game/slot/reels/reels.h"
#include "game/slot_rules/reel_timing.h"
#include "game/slot_rules/rubies.h"

namespace game::slot {

using slot_rules::Mode;

namespace {

constexpr float kBoxW = controls::layout::kRubiesW, kBoxH = controls::layout::kRubiesH;
constexpr double kFlyMs = 1000;

int randomInt(std::mt19937_64& rng, int lo, int hi) {
    // The distribution requires lo <= hi, so a reversed range collapses to lo.
    if (hi < lo) hi = lo;
    return std::uniform_int_distribution<int>(lo, hi)(rng);
}

// The level table's entry of a level, key by key in the table's order.
std::vector<slot_rules::LevelReward> rewardsOf(int level) {
    // The order matters to checkLevelUp(), which reports the last key as the advance: a level with
    // maxBetLevel and las_vegas announces "las_vegas". That key has no value, so nothing is stored
    // for it. An unknown level gives an empty list.
    std::vector<slot_rules::LevelReward> out;
    const options::LevelEntry* e = options::levelEntry(level);
    if (!e) return out;
    if (e->maxBetLevel) out.push_back({"maxBetLevel", static_cast<double>(*e->maxBetLevel)});
    if (e->rubysWorth) out.push_back({"rubysWorth", *e->rubysWorth});
    if (e->bonusReceiveAmount) out.push_back({"bonusReceiveAmount", *e->bonusReceiveAmount});
    if (e->las_vegas) out.push_back({"las_vegas", std::nullopt});
    return out;
}

// One ruby of a flight: its jitter until it starts, then its two-part path to the box.
struct Ruby {
    qe::Handle<qe::DisplayObject> pic;
    bool flying = false;
    int arrived = 0;  // the x move and the second y move
    transitions::TransitionRef jitter;
};
using RubyPtr = std::shared_ptr<Ruby>;

}  // namespace

// levelUpTo_ starts at the level already reached, so evaluationFinished() has nothing to announce
// until a new one comes.
RubiesBox::RubiesBox(const MachineState& machine, const Reels& reels, CelebrationsHost& celebrations, Needs needs)
    : scene_(machine),
      reels_(reels),
      celebrations_(celebrations),
      needs_(std::move(needs)),
      levelUpTo_(machine.context().globals.level) {
    build();
    Context& ctx = scene_.context();
    std::weak_ptr<bool> alive = alive_;
    levelListener_ = ctx.bus.addRuntimeListener("levelUp", [this, alive](creator::Event& e) {
        if (!alive.expired()) levelUp(e.value("advance", ""));
    });
    blockListener_ = ctx.bus.addRuntimeListener("greenLayer_makePreventTouch", [this, alive](creator::Event&) {
        // Only while a level-up can follow: without thresholds nothing would take it down again.
        if (alive.expired() || preventTouch_.valid() || !scene_.view() || !scene_.context().globals.nextLevel.update)
            return;
        // The blocker belongs to the view and not to the box, hence the handle: checkLevelUp()
        // takes it down whichever way it ends, and the destructor does so if the box goes first.
        qe::Rect* blocker = creator::makePreventTouch(scene_.context().screen);
        scene_.view()->adopt(blocker);
        preventTouch_ = blocker->handle();
    });
}

RubiesBox::~RubiesBox() {
    *alive_ = false;
    Context& ctx = scene_.context();
    if (levelListener_) ctx.bus.removeRuntimeListener("levelUp", levelListener_);
    if (blockListener_) ctx.bus.removeRuntimeListener("greenLayer_makePreventTouch", blockListener_);
    creator::deleteObject(preventTouch_);
}

void RubiesBox::build() {
    Context& ctx = scene_.context();
    qe::Group* parent = scene_.layers().uiGroup ? scene_.layers().uiGroup : scene_.view();
    qe::Group* box = qe::newGroup(*parent);
    // The left end of the bottom bar, at the scale of the bar.
    const auto bar = needs_.bottomBar();
    box->xScale = box->yScale = bar.scale;
    box->x = bar.rubiesLeft;
    box->y = bar.rubiesTop;
    box_ = box->groupHandle();
    qe::Rect* black = qe::newRect(*box, 5, 5, kBoxW - 10, kBoxH - 10, qe::Color{0, 0, 0, 200});
    (void)black;
    qe::Image* frame = qe::newImageAt(*box, "rubysbg.png", 0, 0, kBoxW, kBoxH);
    std::weak_ptr<bool> alive = alive_;
    // This callback is the link from the filled bar to the level check: credit(), entered() and
    // checkLevelUp() itself start a fill, and the check follows through barUpdated().
    bar_ = creator::makeFillBar(ctx, frame, [this, alive](qe::Rect*) {
        if (!alive.expired()) barUpdated();
    });
    label_ = std::make_unique<controls::Counter>(ctx, *box, 39, 34, ctx.wallet.rubies(),
                                                 scene_.definition().machineOptions.digitsUpdateSpeed,
                                                 controls::Counter::Sound::Never);
    // Anchored at its left end, the number grows to the right as digits are added and keeps its
    // start at 39.
    if (qe::Text* t = label_->text()) {
        t->anchorX = 0;
        t->x = 39;
    }
    qe::Text* level = qe::newText(*box, "", 66, 7, controls::amountFont(), 10, qe::Color{255, 255, 255, 255});
    levelText_ = level->handle();
    showLevel();
    // Touching the box opens the coin store, as the coins box does.
    frame->addTouchListener([this, alive](const qe::TouchEvent& e) {
        if (alive.expired()) return true;
        if ((e.phase == qe::TouchPhase::Ended || e.phase == qe::TouchPhase::Cancelled) && needs_.hasCoinStore &&
            needs_.hasCoinStore()) {
            scene_.context().sounds.playSound("button");
            if (needs_.openCoinStore) needs_.openCoinStore();
        }
        return true;
    });
}

void RubiesBox::showLevel() {
    if (auto* t = dynamic_cast<qe::Text*>(levelText_.get()))
        t->setText("Level " + std::to_string(scene_.context().globals.level));
}

float RubiesBox::barScale() const { return bar_ && bar_->rect() ? bar_->rect()->xScale : 0; }

// Filling the bar to the wallet's rubies on entry also leads to a level check, so a threshold
// passed earlier is noticed without a new flight.
void RubiesBox::entered() {
    if (bar_) bar_->update(scene_.context().wallet.rubies(), "animate");
}

// Rubies already promised but not yet in the wallet; credit() removes a flight as it pays, so the
// same rubies are not counted in both places.
double RubiesBox::pendingRubies() const {
    double sum = 0;
    for (const Flight& f : rubyFlights_)
        if (!f.credited) sum += f.amount;
    return sum;
}

void RubiesBox::finishCount() {
    if (label_) label_->finish();
}

void RubiesBox::flyRubies(double amount, float x, float y, RubySizing sizing) {
    const int n = slot_rules::rubyFlightPictures(amount);
    // Leaves before a flight is recorded: without a picture there would be no arrival to credit
    // it.
    if (n <= 0) return;
    Context& ctx = scene_.context();
    const int id = nextFlight_++;
    // The whole amount belongs to the flight, not a share to each picture. A flight of 50 rubies
    // shown with several pictures adds all 50 when picture 1 lands, and the others are for show.
    rubyFlights_.push_back({id, amount, false});
    qe::Group* layer = scene_.layers().frontGroup ? scene_.layers().frontGroup : scene_.view();
    auto& rng = ctx.cosmeticRandom();
    const double ps = scene_.definition().machineOptions.picsSize;
    const auto [stepLo, stepHi] = slot_rules::rubyStartStepMs(n);
    qe::Group* box = box_.get();
    float labelW = 30;
    if (label_ && label_->text()) {
        qe::RectF b;
        if (label_->text()->contentBounds(b)) labelW = b.w;
    }
    // Aims just behind the number, whose width is measured now: a label 40 points wide in a box at
    // scale 1 gives box->x + 72. The 30 set above stands in when there is no label to measure.
    const float targetX = box ? box->x + (labelW + 32) * box->xScale : labelW + 34 - ctx.globals.px;
    const float targetY = (box ? box->y + 35 * box->yScale : 306);
    std::weak_ptr<bool> alive = alive_;
    for (int i = 1; i <= n; ++i) {
        // UniSize gives 14% of picsSize, MultiSize 10% or 20% by chance: with picsSize 80 that is
        // 11.2 points, or 8 or 16.
        const double f = sizing == RubySizing::UniSize ? 1.4 : randomInt(rng, 1, 2);
        const auto side = static_cast<float>(ps * f * 0.1);
        qe::Image* pic = qe::newImage(*layer, "ruby.png", side, side);
        pic->x = x;
        pic->y = y;
        auto ruby = std::make_shared<Ruby>();
        ruby->pic = pic->handle();
        // Jitter, afresh every cycle, until it flies. The function refers to itself weakly: its
        // one owner is the ruby's start timer, so a flight that never starts frees it.
        auto jitter = std::make_shared<std::function<void()>>();
        std::weak_ptr<std::function<void()>> again = jitter;
        *jitter = [ruby, again, ctxp = &ctx] {
            qe::DisplayObject* o = ruby->pic.get();
            if (!o || ruby->flying) return;
            auto& r = ctxp->cosmeticRandom();
            const float dx = static_cast<float>(randomInt(r, -5, 5)), dy = static_cast<float>(randomInt(r, -5, 5));
            qe::TweenParams away;
            away.x = o->x - dx;
            away.y = o->y - dy;
            away.durationMs = 250;
            away.easing = qe::easing::inOutQuad;
            away.onComplete = [ruby, again, ctxp, dx, dy](qe::DisplayObject* obj) {
                if (ruby->flying) return;
                qe::TweenParams back;
                back.x = obj->x + dx;
                back.y = obj->y + dy;
                back.durationMs = 250;
                back.easing = qe::easing::inOutQuad;
                back.onComplete = [ruby, again](qe::DisplayObject*) {
                    if (ruby->flying) return;
                    if (auto next = again.lock(); next && *next) (*next)();
                };
                ruby->jitter = ctxp->transitions.to(obj, std::move(back));
            };
            ruby->jitter = ctxp->transitions.to(o, std::move(away));
        };
        (*jitter)();
        // Each picture multiplies its number by its own random step, so they leave one by one at
        // uneven gaps: with steps from 80 to 120 ms, picture 2 starts between 160 and 240 ms.
        const double startMs = i * randomInt(rng, stepLo, stepHi);
        const bool first = i == 1;
        ctx.timers.performWithDelay(startMs, [this, alive, ruby, jitter, id, first, targetX,
                                              targetY](const qe::TimerEvent&) {
            Context* cp = alive.expired() ? nullptr : &scene_.context();
            qe::DisplayObject* o = ruby->pic.get();
            if (!cp || !o) return;
            // Set before the jitter is cancelled, so that a jitter callback that still runs stops
            // at its check and starts no tween against the flight path.
            ruby->flying = true;
            *jitter = nullptr;
            cp->transitions.cancel(ruby->jitter);
            auto& r = cp->cosmeticRandom();
            const double t = randomInt(r, 250, 500);
            // Runs once for the x move and once for the second y move; only the second call
            // deletes the picture, and picture 1 then credits the flight. The alive check covers
            // the credit alone, so a picture still cleans up after the box is gone.
            auto arrive = [this, alive, ruby, id, first] {
                if (++ruby->arrived < 2) return;
                creator::deleteObject(ruby->pic);
                if (first && !alive.expired()) credit(id);
            };
            qe::TweenParams across;
            across.x = targetX;
            across.durationMs = kFlyMs;
            across.easing = qe::easing::inOutQuad;
            across.onComplete = [arrive](qe::DisplayObject*) { arrive(); };
            // A move that could not start has no completion, so it is counted as arrived here.
            // Otherwise the count would stop at 1, leaving the picture on screen and the flight
            // uncredited.
            if (!cp->transitions.to(o, std::move(across))) arrive();
            // The y path has two parts that together last as long as the x move: a lift of up to
            // 15 points either way in t ms, then the way down in kFlyMs - t. With t = 300 the
            // second part takes 700 ms, so both axes end at about 1000 ms.
            qe::TweenParams lift;
            lift.y = o->y + static_cast<float>(randomInt(r, -15, 15));
            lift.durationMs = t;
            lift.onComplete = [cp, ruby, t, targetY, arrive](qe::DisplayObject* obj) {
                qe::TweenParams down;
                down.y = targetY;
                down.durationMs = kFlyMs - t;
                down.easing = qe::easing::inOutQuad;
                down.onComplete = [arrive](qe::DisplayObject*) { arrive(); };
                if (!cp->transitions.to(obj, std::move(down))) arrive();
            };
            // If the lift cannot start, the way down is never created either, so this one call
            // stands for the whole y path.
            if (!cp->transitions.to(o, std::move(lift))) arrive();
        });
    }
}

void RubiesBox::creditPending() {
    for (const Flight& f : rubyFlights_)
        if (!f.credited) credit(f.id);
}

void RubiesBox::credit(int flightId) {
    const auto it = std::find_if(rubyFlights_.begin(), rubyFlights_.end(), [flightId](const Flight& f) { return f.id == flightId; });
    // An id that is no longer listed has been paid already, so a picture landing late adds nothing
    // twice.
    if (it == rubyFlights_.end() || it->credited) return;
    // Copied first, because erasing the flight makes the iterator invalid.
    const double amount = it->amount;
    rubyFlights_.erase(it);
    Context& ctx = scene_.context();
    ctx.wallet.addRubies(wallet::Reason::RubiesEarned, amount);
    const double total = ctx.wallet.rubies();
    if (bar_) bar_->update(total, "animate");
    if (label_) label_->update(total, true);
}

void RubiesBox::barUpdated() { checkLevelUp(); }

// Applies what the rules report for the current rubies and thresholds, if anything. The level is
// written to the globals and the saved data before "levelUp" goes out, so listeners already see
// the new level.
void RubiesBox::checkLevelUp() {
    Context& ctx = scene_.context();
    auto& g = ctx.globals;
    if (!g.nextLevel.update) {
        creator::deleteObject(preventTouch_);
        return;
    }
    slot_rules::LevelProgress p{g.level, ctx.wallet.rubies(), g.nextLevel.prevRubies, g.nextLevel.nextRubies};
    auto up = slot_rules::checkLevelUp(p, g.nextLevel.update, rewardsOf);
    if (!up) {
        creator::deleteObject(preventTouch_);
        return;
    }
    g.level = g.appdata.level = p.level;
    g.nextLevel.prevRubies = p.prevRubies;
    g.nextLevel.nextRubies = p.nextRubies;
    ctx.saves.updateAppData(g.appdata);
    // The bar refills within the new level; its end runs checkLevelUp again for the next one.
    if (bar_) {
        // The bar starts again from its reset scale because prevRubies and nextRubies now describe
        // the new level.
        bar_->resetScale();
        bar_->update(ctx.wallet.rubies(), "animate");
    }
    showLevel();
    creator::deleteObject(preventTouch_);
    std::string advance;
    for (const auto& reward : up->rewards) {
        if (reward.key != "las_vegas" && reward.value) {
            const double v = *reward.value;
            if (reward.key == "maxBetLevel") g.appdata.maxBetLevel = g.maxBetLevel = static_cast<int>(v);
            else if (reward.key == "rubysWorth") g.appdata.rubysWorth = g.rubysWorth = v;
            else if (reward.key == "bonusReceiveAmount") g.appdata.bonusReceiveAmount = g.bonusReceiveAmount = v;
            ctx.saves.updateAppData(g.appdata);
        }
        advance = reward.key;
    }
    // Kept until a celebration has run, so evaluationFinished() can repeat the event with the same
    // advance. It is set even when there is no reward; the string is then empty.
    hasLeveled_ = advance;
    ctx.bus.dispatchEvent("levelUp", {{"advance", advance}});
}

void RubiesBox::levelUp(const std::string& advance) {
    // Returning before levelUpTo_ is touched is what postpones the show: going from level 4 to 5
    // during a spin leaves levelUpTo_ at 4, and evaluationFinished() sees 4 != 5 and dispatches
    // the event again.
    if (!scene_.spin().spinSettled) return;
    Context& ctx = scene_.context();
    levelUpTo_ = ctx.globals.level;
    std::weak_ptr<bool> alive = alive_;
    auto celebrate = [this, alive, advance] {
        if (!alive.expired()) celebrateLevelUp(advance);
    };
    // Outside the regular mode the show waits for the bonus window. Otherwise it waits for a
    // running celebration, unless that is itself a level-up, and with neither it starts at once.
    if (!scene_.gVariables().mode.isRegular()) celebrations_.afterBonusWindow(celebrate);
    else if (celebrations_.hasSpecWinGroup() && celebrations_.activeSpecWinGroup() != "levelUp")
        celebrations_.afterCelebrations(celebrate);
    else
        celebrate();
}

void RubiesBox::celebrateLevelUp(const std::string& advance) {
    Context& ctx = scene_.context();
    if (specWin::hasShow("levelUp")) {
        Celebrate what;
        what.advance = advance;
        celebrations_.celebrate("levelUp", what);
    } else {
        qe::log::info("slot: level " + std::to_string(ctx.globals.level) + " reached (" +
                      (advance.empty() ? std::string("no reward") : advance) + "); the level-up window is not built yet");
    }
    if (ctx.globals.gamecenter) ctx.services.gameNetwork.postScore("slots_highscore_001", ctx.globals.level);
    ctx.services.analytics.logEvent("Level " + std::to_string(levelUpTo_));
    // Nothing is left to announce, so a later evaluationFinished() stays quiet until the next
    // level.
    hasLeveled_.reset();
}

void RubiesBox::evaluationFinished() {
    if (hasLeveled_ && levelUpTo_ != scene_.context().globals.level)
        scene_.context().bus.dispatchEvent("levelUp", {{"advance", *hasLeveled_}});
}

// Starts a separate flight for every ruby symbol in the window, each worth the amount for the
// current bet level, so each is credited on its own.
void RubiesBox::collectRubySymbols() {
    const auto& def = scene_.definition();
    const auto& o = def.machineOptions;
    Context& ctx = scene_.context();
    bool any = false;
    for (const Column& col : reels_.columns())
        for (const Cell* c : reels_.windowCells(col)) {
            if (def.symbol(c->type).kind != slot_rules::SymbolKind::Ruby) continue;
            any = true;
            auto& rng = ctx.cosmeticRandom();
            const float x = static_cast<float>(c->x + randomInt(rng, -14, 14));
            // Cells are anchored at their top, so half of picsSize leads to the middle of the
            // picture; the other terms turn the column coordinate into a layer position. With 3
            // rows they come to paddingFromTop less 3 row steps.
            const float y = static_cast<float>(c->y + o.picsSize * 0.5 + o.rowStep() * o.rowsAmount + o.paddingFromTop -
                                               6 * o.rowStep());
            flyRubies(slot_rules::rubySymbolRubies(ctx.globals.rubysWorth, scene_.betLevel()), x, y,
                      RubySizing::MultiSize);
        }
    // One sound serves all the flights, and it is not started again while it is still playing.
    if (any) {
        auto& table = ctx.sounds.sounds();
        const auto it = table.find("rubies_collect");
        if (it == table.end() || !it->second.isPlaying) ctx.sounds.playSound("rubies_collect");
    }
}

}  // namespace game::slot
