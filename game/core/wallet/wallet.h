#pragma once
// The wallet: the one place where the player's coins and rubies change. Each change updates the
// player record, saves it (atomically, as every save does), tells the watchers what happened and,
// for coins, dispatches "coinsAmountUpdate" with the new total.
#include <functional>
#include <map>
#include <string>

namespace game {
struct Globals;
}
namespace game::records {
class SaveFiles;
}
namespace game::creator {
class EventBus;
}

namespace game::wallet {

enum class Currency { Coins, Rubies };

// Why the amount changed.
enum class Reason {
    Stake,             // a paid spin (negative)
    LineWin,           // the wins of a spin's window
    FeaturePayment,    // what a feature held back, paid when it ends
    GambleCorrection,  // the gamble's result against the stake already paid in
    InviteReward,      // a friend invited for the first time
    Chest,             // the free chest
    LevelPay,          // the pay of a new level
    Purchase,          // bought in the store
    RateReward,        // for rating the game
    RubiesEarned,      // rubies of a spin or a ruby symbol, credited when their flight arrives
};
[[nodiscard]] const char* reasonName(Reason reason);

struct Entry {
    Currency currency = Currency::Coins;
    Reason reason = Reason::Stake;
    double amount = 0;   // added (negative: taken)
    double balance = 0;  // the total afterwards
    bool saved = false;  // the player file was written
};

class Wallet {
public:
    Wallet(Globals& globals, records::SaveFiles& saves, creator::EventBus& bus);
    Wallet(const Wallet&) = delete;
    Wallet& operator=(const Wallet&) = delete;

    // Adds `amount` coins (negative: takes them), saves the player record and dispatches
    // "coinsAmountUpdate" with the new total in "str" (and "animate": "animate" when `animate`).
    // Returns whether the save succeeded; the change stands either way (logged when not saved).
    bool addCoins(Reason reason, double amount, bool animate = true);
    // The same for rubies (no event: the rubies box follows the level bar).
    bool addRubies(Reason reason, double amount);

    [[nodiscard]] double coins() const;
    [[nodiscard]] double rubies() const;

    // Watchers hear every entry, after the save and before the event. Returns the watcher's id.
    int addWatcher(std::function<void(const Entry&)> watcher);
    void removeWatcher(int id);

private:
    bool record(Currency currency, Reason reason, double amount);

    Globals& globals_;
    records::SaveFiles& saves_;
    creator::EventBus& bus_;
    std::map<int, std::function<void(const Entry&)>> watchers_;
    int nextWatcher_ = 1;
};

}  // namespace game::wallet
