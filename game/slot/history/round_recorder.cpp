/*
 * Keeps the run's round history in step with one machine's wallet and bus events. A coin stake
 * ends the round before and notes the starting balance, the settle record adds the new round, and
 * later coin entries move its final balance. A feature's payout goes back to the round that won
 * it. Changes set a dirty flag, and a short timer gathers them into one save.
 */
#include "game/slot/history/round_recorder.h"

#include <cstdlib>

#include "game/core/context/context.h"
#include "game/core/history/run_history.h"
#include "game/core/wallet/wallet.h"

namespace game::slot {

RoundRecorder::RoundRecorder(Context& context) : context_(context) {
    Context& ctx = context_;
    (void)history::roundHistory(ctx);  // read the file now, not in the middle of a spin
    // This callback and the two below capture `this`, so close() has to take them all off before
    // the recorder goes.
    watcher_ = ctx.wallet.addWatcher([this](const wallet::Entry& e) { walletEntry(e); });
    listeners_.push_back(ctx.bus.subscribe("spinSettled", [this](creator::Event& e) { settled(e); }));
    listeners_.push_back(ctx.bus.subscribe("setMode", [this](creator::Event& e) { modeSet(e); }));
}

RoundRecorder::~RoundRecorder() { close(); }

void RoundRecorder::close() {
    // The destructor calls this again after an explicit close; the flag makes the second call do
    // nothing.
    if (closed_) return;
    closed_ = true;
    Context& ctx = context_;
    ctx.wallet.removeWatcher(watcher_);
    listeners_.clear();
    ctx.timers.cancel(saveTimer_);
    if (open_)
        if (history::Round* r = history::roundHistory(ctx).find(*open_); r && r->coinsAfter != ctx.wallet.coins()) {
            r->coinsAfter = ctx.wallet.coins();
            dirty_ = true;
        }
    open_.reset();
    // The timer was cancelled above, so changes still waiting for it are written here.
    if (dirty_) saveNow();
}

void RoundRecorder::walletEntry(const wallet::Entry& e) {
    if (closed_ || e.currency != wallet::Currency::Coins) return;
    history::RoundHistory& rounds = history::roundHistory(context_);
    // Amounts are signed and the balance is the one after the entry: a stake of -20 that leaves
    // 980 gives 980 + 20 = 1000 before it.
    if (e.reason == wallet::Reason::Stake) {
        // A new spin: the round before ends with the coins it left.
        const double before = e.balance - e.amount;
        if (open_)
            if (history::Round* r = rounds.find(*open_); r && r->coinsAfter != before) {
                r->coinsAfter = before;
                dirty_ = true;
            }
        open_.reset();
        stakedFrom_ = before;
        if (dirty_) saveNow();
        return;
    }
    // Between a stake and its settling no round is open; settled() reads the wallet itself.
    if (!open_) return;
    if (history::Round* r = rounds.find(*open_)) {
        r->coinsAfter = e.balance;
        dirty_ = true;
        saveSoon();
    }
}

void RoundRecorder::settled(const nlohmann::json& record) {
    if (closed_) return;
    Context& ctx = context_;
    history::RoundHistory& rounds = history::roundHistory(ctx);
    if (open_ && dirty_) saveNow();  // a free spin follows without a stake
    history::Round round = history::roundFromSpinRecord(record);
    round.time = history::roundTime(ctx);
    // A free spin has no stake, so it starts from the present coins. The reset below keeps a later
    // free spin from reusing an old start.
    round.coinsBefore = stakedFrom_.value_or(ctx.wallet.coins());
    round.coinsAfter = ctx.wallet.coins();
    stakedFrom_.reset();
    // Copied because the round is moved away on the next line.
    const std::string feature = round.feature;
    const std::int64_t serial = rounds.add(std::move(round)).serial;
    open_ = serial;
    if (feature != "none") featureRounds_[feature] = serial;
    dirty_ = true;
    // The line wins are paid right after this record: the save waits for them.
    saveSoon();
}

void RoundRecorder::modeSet(const nlohmann::json& e) {
    auto text = [&e](const char* key) {
        return e.contains(key) && e[key].is_string() ? e[key].get<std::string>() : std::string();
    };
    if (closed_ || text("type") != "regular") return;
    const auto it = featureRounds_.find(text("was"));
    if (it == featureRounds_.end()) return;
    const nlohmann::json& win = e.contains("win") ? e["win"] : nlohmann::json();
    double amount = 0;
    // The payout may come as a number or as numeric text; anything else counts as 0.
    if (win.is_number()) amount = win.get<double>();
    else if (win.is_string()) amount = std::atof(win.get<std::string>().c_str());
    if (history::Round* r = history::roundHistory(context_).find(it->second)) {
        r->featureWin = amount;
        dirty_ = true;
        saveSoon();
    }
    featureRounds_.erase(it);
}

void RoundRecorder::saveSoon() {
    // A waiting save is not pushed back, so a burst of payouts ends in one write.
    if (context_.timers.isRecorded(saveTimer_)) return;
    saveTimer_ = context_.timers.performWithDelay(1, [this](const qe::TimerEvent&) {
        saveTimer_ = {};
        if (dirty_) saveNow();
    });
}

void RoundRecorder::saveNow() {
    dirty_ = false;
    context_.timers.cancel(saveTimer_);
    saveTimer_ = {};
    (void)history::roundHistory(context_).save();
}

}  // namespace game::slot
