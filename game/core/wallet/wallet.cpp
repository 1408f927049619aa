/*
 * Applies coin and ruby changes to the player record through one routine, record(), which adds the
 * amount, saves and then tells the watchers. addCoins() dispatches its event after record() has
 * returned, so the event follows both the save and the watchers.
 */
#include "game/core/wallet/wallet.h"

#include <vector>

#include "game/core/bus/event_bus.h"
#include "game/core/globals/globals.h"
#include "game/core/records/save_files.h"

namespace game::wallet {

const char* reasonName(Reason reason) {
    switch (reason) {
        case Reason::Stake: return "stake";
        case Reason::LineWin: return "line win";
        case Reason::FeaturePayment: return "feature payment";
        case Reason::GambleCorrection: return "gamble correction";
        case Reason::InviteReward: return "invite reward";
        case Reason::Chest: return "chest";
        case Reason::LevelPay: return "level pay";
        case Reason::Purchase: return "purchase";
        case Reason::RateReward: return "rate reward";
        case Reason::RubiesEarned: return "rubies earned";
    }
    return "?";
}

Wallet::Wallet(Globals& globals, records::SaveFiles& saves, creator::EventBus& bus)
    : globals_(globals), saves_(saves), bus_(bus) {}

double Wallet::coins() const { return globals_.appdata.coins; }
double Wallet::rubies() const { return globals_.appdata.rubys; }

bool Wallet::record(Currency currency, Reason reason, double amount) {
    PlayerRecord& player = globals_.appdata;
    double& total = currency == Currency::Coins ? player.coins : player.rubys;
    total += amount;
    // The save runs inside this initialiser, after the total has changed, so it is given the new
    // balance.
    Entry entry{currency, reason, amount, total, saves_.updateAppData(player)};
    // A watcher may remove itself (or another) while it is told.
    std::vector<int> ids;
    // The ids are copied first so that callbacks can change watchers_ during the round. Each id is
    // looked up again: one removed meanwhile is skipped, and one added meanwhile hears only later
    // entries.
    for (const auto& [id, fn] : watchers_) ids.push_back(id);
    for (int id : ids)
        if (auto it = watchers_.find(id); it != watchers_.end()) {
            // Called through a copy, because a watcher that removes itself would otherwise destroy
            // the function that is still running.
            auto fn = it->second;
            fn(entry);
        }
    return entry.saved;
}

bool Wallet::addCoins(Reason reason, double amount, bool animate) {
    const bool saved = record(Currency::Coins, reason, amount);
    // Reads the total afresh, so a change made by a watcher is included.
    nlohmann::json event = {{"str", jsonNumber(globals_.appdata.coins)}};
    if (animate) event["animate"] = "animate";
    bus_.dispatchEvent("coinsAmountUpdate", std::move(event));
    return saved;
}

bool Wallet::addRubies(Reason reason, double amount) { return record(Currency::Rubies, reason, amount); }

int Wallet::addWatcher(std::function<void(const Entry&)> watcher) {
    // Ids only count up, so an old id cannot remove a newer watcher.
    const int id = nextWatcher_++;
    watchers_[id] = std::move(watcher);
    return id;
}

void Wallet::removeWatcher(int id) { watchers_.erase(id); }

}  // namespace game::wallet
