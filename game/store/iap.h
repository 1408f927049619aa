#pragma once
// `iap`: the six coin packages sold through the platform's store. Loading starts the store with
// the transaction handler, fills `localizedPrices` with the placeholders and asks the store for
// the products (not on Amazon); `buyItem` starts a purchase and keeps its callback as the
// pending one.
//
// Coins are paid here, by the transaction's product, not by the window: a purchase that
// completes after the window closed, or that the store repeats at the next start, is paid too,
// and one the player record already lists is not paid again. The transaction id goes into the
// player record in the same save as the coins, before the store is told it is finished.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/store.h"
#include "engine/time/timer_system.h"

namespace game {
class Context;
struct Globals;
}  // namespace game

namespace game::iap {

inline constexpr int kPackages = 6;
inline constexpr std::array<const char*, kPackages> kProductIds = {
    "slots_credits_01", "slots_credits_02", "slots_credits_03",
    "slots_credits_04", "slots_credits_05", "slots_credits_06",
};
// Shown until the store answers (and always on Amazon).
inline constexpr std::array<const char*, kPackages> kPlaceholders = {"$99.99", "$49.99", "$19.99",
                                                                     "$9.99",  "$4.99",  "$1.99"};
// How many transaction ids the player record keeps: far more than a store ever repeats.
inline constexpr std::size_t kKeptTransactions = 200;

// The package (1 to 6) of a product id; 0 for an unknown one.
[[nodiscard]] int packageOf(const std::string& productIdentifier);
// A package's coins with its bonus, c + c × d %, in whole coins; nullopt until the app info
// gives the package.
[[nodiscard]] std::optional<double> packageTotal(const Globals& globals, int package);
// A price text fit to show: not empty, not absurdly long, no control characters.
[[nodiscard]] bool usablePrice(const std::string& price);

using Callback = std::function<void(const std::string& state)>;

// The system's activity indicator.
struct Activity {
    std::function<void()> show;
    std::function<void()> hide;
};

class Iap {
public:
    // `store` and `context` must outlive it.
    Iap(Context& context, qe::Store& store, Activity activity = {});
    ~Iap();
    Iap(const Iap&) = delete;
    Iap& operator=(const Iap&) = delete;

    // Start-up: starts the store, fills the placeholders and asks for the prices.
    void load();

    // Price texts, position 1 to 6 for packages 1 to 6 (the list may be longer: the store's
    // prices are inserted before the placeholders).
    [[nodiscard]] const std::vector<std::string>& localizedPrices() const { return localizedPrices_; }
    [[nodiscard]] std::string priceOf(int package) const;

    // Starts the purchase of package 1 to 6; `callback` hears the transaction's state.
    void buyItem(int package, Callback callback);

    // Every transaction the store reports.
    void transactionHandler(const qe::StoreTransaction& transaction);

    // Purchases waiting for the app info to say what they pay.
    [[nodiscard]] std::size_t waitingPurchases() const { return waiting_.size(); }

private:
    void pricesAnswered(const std::vector<qe::StoreProduct>& products);
    // Pays a purchased transaction once; false when the store must not forget it yet.
    bool pay(const qe::StoreTransaction& transaction);
    void retryWaiting();

    Context& context_;
    qe::Store& store_;
    Activity activity_;
    std::vector<std::string> localizedPrices_;
    Callback pending_;
    std::vector<qe::StoreTransaction> waiting_;
    qe::TimerHandle retry_;
    bool loaded_ = false;
};

}  // namespace game::iap
