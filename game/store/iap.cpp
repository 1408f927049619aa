/*
 * Carries a purchase from the request to the paid coins. load registers transactionHandler with
 * the store, so it has to run before buyItem is of use; both new and repeated transactions then
 * arrive there. A purchased one goes to pay, whose answer decides whether the store may forget it.
 * Purchases that come before the app info are parked in waiting_, and a repeating timer brings
 * them back to pay through retryWaiting.
 */
#include "game/store/iap.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "game/core/context/context.h"
#include "game/core/ui/strings.h"

namespace game::iap {

namespace {
// Counted in bytes, not characters: a euro sign takes three in UTF-8.
constexpr std::size_t kMaxPriceBytes = 24;
constexpr double kRetryMs = 1000;
}  // namespace

// Turns the array position into a package number by adding 1, so "slots_credits_03" gives 3 and 0
// stays free to mean unknown.
int packageOf(const std::string& productIdentifier) {
    for (int i = 0; i < kPackages; ++i)
        if (productIdentifier == kProductIds[static_cast<std::size_t>(i)]) return i + 1;
    return 0;
}

std::optional<double> packageTotal(const Globals& globals, int package) {
    if (!globals.appInfo || package < 1 || package > kPackages) return std::nullopt;
    const auto i = static_cast<std::size_t>(package - 1);
    const std::vector<double>& coins = globals.appInfo->inAppCoins;
    const std::vector<double>& discounts = globals.appInfo->inAppDiscounts;
    // Without a coin amount there is nothing to pay, but a missing discount just means no bonus.
    if (i >= coins.size()) return std::nullopt;
    const double c = coins[i];
    const double d = i < discounts.size() ? discounts[i] : 0;
    const double total = std::round(c + c * (d * 0.01));
    // Catches zero, negative, infinite and NaN results from the app info's numbers, so none of
    // them reaches the wallet.
    if (!std::isfinite(total) || total <= 0) return std::nullopt;
    return total;
}

bool usablePrice(const std::string& price) {
    if (price.empty() || price.size() > kMaxPriceBytes) return false;
    return std::none_of(price.begin(), price.end(), [](char ch) {
        // Where char is signed, bytes of 0x80 and above would be negative and count as control
        // characters; the cast lets UTF-8 currency signs through.
        const auto u = static_cast<unsigned char>(ch);
        return u < 0x20 || u == 0x7f;
    });
}

Iap::Iap(Context& context, qe::Store& store, Activity activity)
    : context_(context), store_(store), activity_(std::move(activity)) {
    // Filled here as well as in load, so priceOf has a text to give before start-up gets that far.
    for (const char* p : kPlaceholders) localizedPrices_.emplace_back(p);
}

// The timer's callback captures this, so it must not outlive the object.
Iap::~Iap() { context_.services.timers.cancel(retry_); }

void Iap::load() {
    if (loaded_) return;
    loaded_ = true;
    // Comes before the Amazon return below, because purchases need the handler there too; only the
    // price query is skipped.
    store_.init([this](const qe::StoreTransaction& t) { transactionHandler(t); });
    localizedPrices_.clear();
    for (const char* p : kPlaceholders) localizedPrices_.emplace_back(p);
    if (context_.globals.appstore == "amazon") return;
    std::vector<std::string> ids(kProductIds.begin(), kProductIds.end());
    store_.loadProducts(ids, [this](const std::vector<qe::StoreProduct>& products) { pricesAnswered(products); });
}

void Iap::pricesAnswered(const std::vector<qe::StoreProduct>& products) {
    // Each price goes in at position i, in the store's order, pushing the placeholders back.
    std::size_t i = 0;
    for (const qe::StoreProduct& p : products) {
        std::string price = p.localizedPrice;
        if (!usablePrice(price)) {
            qe::log::warn("iap: the store's price of \"" + p.productIdentifier + "\" (" + std::to_string(price.size()) +
                          " bytes) is empty, too long or not text; the placeholder is shown");
            // The store may answer with more products than there are placeholders; from the
            // seventh on, the last placeholder is used.
            price = kPlaceholders[std::min(i, kPlaceholders.size() - 1)];
        }
        localizedPrices_.insert(localizedPrices_.begin() + static_cast<std::ptrdiff_t>(i), price);
        ++i;
    }
}

std::string Iap::priceOf(int package) const {
    if (package < 1 || package > static_cast<int>(localizedPrices_.size())) return "";
    return localizedPrices_[static_cast<std::size_t>(package - 1)];
}

// An unknown package is only logged: the callback is dropped without being called and the activity
// indicator stays off.
void Iap::buyItem(int package, Callback callback) {
    if (package < 1 || package > kPackages) {
        qe::log::warn("iap: there is no package " + std::to_string(package) + " to buy");
        return;
    }
    qe::PurchaseRequest request;
    request.productIdentifier = kProductIds[static_cast<std::size_t>(package - 1)];
    if (std::optional<double> total = packageTotal(context_.globals, package))
        request.title = creator::indentString(*total) + " coins";
    // Set before the purchase starts, so that an answer finds its callback in place. A newer
    // purchase replaces the one still pending.
    pending_ = std::move(callback);
    if (activity_.show) activity_.show();
    store_.purchase(request);
}

void Iap::transactionHandler(const qe::StoreTransaction& transaction) {
    if (transaction.state == "failed")
        context_.alerts.showAlert("Oops!", "Please check your internet connection and try again.", {"Dismiss"});
    // Transactions that aren't "purchased", failed ones included, are finished at once since
    // nothing is owed for them.
    bool finish = true;
    if (transaction.state == "purchased") finish = pay(transaction);
    // A copy: the callback may start the next purchase, which replaces the pending one.
    if (Callback callback = pending_) callback(transaction.state);
    if (activity_.hide) activity_.hide();
    // Last on purpose: once finished, the store need not repeat the transaction, so pay must have
    // saved the coins first.
    if (finish) store_.finishTransaction(transaction.identifier);
}

// The result says whether the store may finish the transaction, not whether coins were paid: an
// unknown product, a missing id and a repeat pay nothing and still return true.
bool Iap::pay(const qe::StoreTransaction& transaction) {
    const int package = packageOf(transaction.productIdentifier);
    if (package == 0) {
        qe::log::warn("iap: transaction \"" + transaction.identifier + "\" is for the unknown product \"" +
                      transaction.productIdentifier + "\"; nothing is paid");
        return true;
    }
    if (transaction.identifier.empty()) {
        qe::log::warn("iap: a purchase of \"" + transaction.productIdentifier +
                      "\" came without a transaction id; it can't be told from a repeat, so nothing is paid");
        return true;
    }
    std::vector<std::string>& paid = context_.globals.appdata.store_transactions;
    if (std::find(paid.begin(), paid.end(), transaction.identifier) != paid.end()) {
        qe::log::info("iap: transaction \"" + transaction.identifier + "\" was paid before; finished again");
        return true;
    }
    const std::optional<double> total = packageTotal(context_.globals, package);
    if (!total) {
        // Start-up repeats purchases before the app info says what a package pays.
        if (std::none_of(waiting_.begin(), waiting_.end(),
                         [&](const qe::StoreTransaction& w) { return w.identifier == transaction.identifier; }))
            waiting_.push_back(transaction);
        // One timer serves all waiting purchases. It has to repeat, because retryWaiting returns
        // without starting another while the app info is absent.
        if (!retry_ || !context_.services.timers.isActive(retry_))
            retry_ = context_.services.timers.performWithDelay(
                kRetryMs, [this](const qe::TimerEvent&) { retryWaiting(); }, 0);
        qe::log::info("iap: transaction \"" + transaction.identifier + "\" waits for the app info to be paid");
        return false;
    }
    // Listed before addCoins, since the save made there has to include the id.
    paid.push_back(transaction.identifier);
    // Drops the oldest ids from the front: with 201 listed, the first one goes.
    if (paid.size() > kKeptTransactions)
        paid.erase(paid.begin(), paid.end() - static_cast<std::ptrdiff_t>(kKeptTransactions));
    // The id and the coins are saved in one write.
    if (!context_.wallet.addCoins(wallet::Reason::Purchase, *total)) {
        qe::log::error("iap: transaction \"" + transaction.identifier +
                       "\" is paid but the player file wasn't saved; the store keeps it for the next start");
        return false;
    }
    qe::log::info("iap: transaction \"" + transaction.identifier + "\" paid " + creator::indentString(*total) +
                  " coins");
    return true;
}

void Iap::retryWaiting() {
    if (!context_.globals.appInfo) return;
    // The list is moved out and the timer cleared before paying, because pay puts a purchase back
    // into waiting_ and starts a new timer if its package still has no total.
    std::vector<qe::StoreTransaction> waiting = std::move(waiting_);
    waiting_.clear();
    context_.services.timers.cancel(retry_);
    retry_ = {};
    for (const qe::StoreTransaction& t : waiting)
        if (pay(t)) store_.finishTransaction(t.identifier);
}

}  // namespace game::iap
