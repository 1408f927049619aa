/*
 * Simulates an in-app store: a purchase opens a confirm dialog, and the player's answer becomes a
 * transaction that goes through report() to the listener. Answers to the game pass through
 * later(), which puts them on a timer, so they arrive after the configured delay. Transactions
 * stay in the unfinished list until finishTransaction(); the purchased ones are also written to a
 * state file, which the constructor reads and init() reports again. Prices come from an optional
 * JSON file with a built-in text as fallback.
 */
#include "engine/platform/sandbox_store.h"

#include <algorithm>
#include <cstdio>
#include <random>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/dialog/dialogs.h"
#include "engine/io/files.h"

namespace qe {

namespace {

constexpr const char* kDefaultPrice = "$0.99";
// 1 << 20 is 1048576 bytes (1 MiB); a larger file is turned down before any of it is read.
constexpr std::size_t kMaxFileBytes = 1 << 20;

// Gives a JSON object or nothing. A missing file is passed over without a warning, because for the
// state file that is the normal first start; loadPrices() adds its own warning.
std::optional<nlohmann::json> readJsonFile(const std::filesystem::path& path, const char* what) {
    if (!fileExists(path)) return std::nullopt;
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size > kMaxFileBytes) {
        log::warn(std::string("sandbox store: ") + what + " \"" + path.string() +
                  "\" is too large or unreadable; ignored");
        return std::nullopt;
    }
    std::optional<std::string> text = readFile(path);
    if (!text) return std::nullopt;
    // The last argument turns exceptions off: broken text gives a discarded value, which the next
    // test catches.
    nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        log::warn(std::string("sandbox store: ") + what + " \"" + path.string() + "\" is not a JSON object; ignored");
        return std::nullopt;
    }
    return j;
}

}  // namespace

SandboxStore::SandboxStore(Dialogs& dialogs, TimerSystem& timers, std::filesystem::path folder,
                           SandboxStoreOptions options)
    : dialogs_(dialogs), timers_(timers), folder_(std::move(folder)), options_(std::move(options)) {
    loadPrices();
    loadState();
}

SandboxStore::~SandboxStore() {
    *alive_ = false;
    // The waiting work uses this store through its captured pointer, so its timers must not
    // outlive it; answers not yet given are dropped.
    for (TimerHandle h : pendingTimers_) timers_.cancel(h);
    if (dialog_) dialogs_.cancel(dialog_);
}

// The prices are read again only when the path differs, so edits to the same file are not picked
// up here. Answers already scheduled keep the delay they were given.
void SandboxStore::setOptions(SandboxStoreOptions options) {
    const bool newPrices = options.pricesFile != options_.pricesFile;
    options_ = std::move(options);
    if (newPrices) loadPrices();
}

void SandboxStore::loadPrices() {
    // Cleared before anything can return, so that switching to no file, or to an unreadable one,
    // brings back the built-in price instead of keeping old ones.
    prices_.clear();
    if (options_.pricesFile.empty()) return;
    std::optional<nlohmann::json> j = readJsonFile(options_.pricesFile, "prices file");
    if (!j) {
        if (!fileExists(options_.pricesFile))
            log::warn("sandbox store: prices file \"" + options_.pricesFile.string() +
                      "\" is missing; test prices used");
        return;
    }
    for (auto& [id, price] : j->items()) {
        // A price is a text shown as it is. For {"a": "1,99 €", "b": 2} only "a" is stored, and
        // priceOf("b") falls back to the built-in price.
        if (price.is_string()) prices_[id] = price.get<std::string>();
        else
            log::warn("sandbox store: price of \"" + id + "\" in \"" + options_.pricesFile.string() +
                      "\" is not a text; ignored");
    }
}

std::string SandboxStore::priceOf(const std::string& productIdentifier) const {
    auto it = prices_.find(productIdentifier);
    return it != prices_.end() ? it->second : kDefaultPrice;
}

void SandboxStore::loadState() {
    unfinished_.clear();
    std::optional<nlohmann::json> j = readJsonFile(folder_ / kStateFile, "state file");
    if (!j) return;
    // A negative, fractional or missing number leaves the sequence as it was, 0 at construction.
    if (j->contains("sequence") && (*j)["sequence"].is_number_unsigned())
        sequence_ = (*j)["sequence"].get<std::uint64_t>();
    if (!j->contains("unfinished") || !(*j)["unfinished"].is_array()) return;
    for (const nlohmann::json& t : (*j)["unfinished"]) {
        // The types are tested before get(), which would throw on a wrong one; a bad entry costs
        // only itself, not the rest of the list.
        if (!t.is_object() || !t.contains("identifier") || !t["identifier"].is_string() || !t.contains("product") ||
            !t["product"].is_string()) {
            log::warn("sandbox store: an unfinished transaction in \"" + (folder_ / kStateFile).string() +
                      "\" lacks its identifier or product; ignored");
            continue;
        }
        // The file holds no state because saveState() writes purchased transactions alone.
        unfinished_.push_back({t["identifier"].get<std::string>(), t["product"].get<std::string>(), "purchased"});
    }
}

void SandboxStore::saveState() const {
    nlohmann::json list = nlohmann::json::array();
    // Only purchases are repeated after a restart; a cancelled or failed one has nothing to deliver.
    for (const StoreTransaction& t : unfinished_)
        if (t.state == "purchased") list.push_back({{"identifier", t.identifier}, {"product", t.productIdentifier}});
    // The sequence is saved along with the list so that numbering goes on from there after a
    // restart.
    nlohmann::json j = {{"sequence", sequence_}, {"unfinished", list}};
    makeFolder(folder_);
    if (!writeFileAtomic(folder_ / kStateFile, j.dump(1)))
        log::error("sandbox store: could not write \"" + (folder_ / kStateFile).string() + "\"");
}

void SandboxStore::later(std::function<void()> work) {
    std::weak_ptr<bool> alive = alive_;
    // The callback has to remove its own handle from the pending list, but the handle exists only
    // once performWithDelay() has returned. Both sides therefore share this slot, filled after the
    // callback was built; the callback must not run inside that call.
    auto handle = std::make_shared<TimerHandle>();
    *handle = timers_.performWithDelay(options_.answerDelayMs,
                                       [this, alive, handle, work = std::move(work)](const TimerEvent&) {
                                           // Must come before any use of this: the weak pointer
                                           // needs no store to tell that the store is gone.
                                           if (alive.expired()) return;
                                           std::erase(pendingTimers_, *handle);
                                           work();
                                       });
    pendingTimers_.push_back(*handle);
}

void SandboxStore::init(TransactionListener listener) {
    listener_ = std::move(listener);
    // The list also holds what this run has reported and not finished, so a second init() repeats
    // those as well. Each transaction is captured by copy, since the list may change before the
    // timer fires.
    for (const StoreTransaction& t : unfinished_) {
        later([this, t] {
            if (listener_) listener_(t);
        });
    }
}

// With known products a, b, c and a request for c, a, the answer is a, c: the store's order,
// without the unknown and the unasked. With no known products the request is its own order and
// every id passes. Prices are looked up now, not when the answer is delivered.
void SandboxStore::loadProducts(const std::vector<std::string>& productIdentifiers, ProductsAnswer answer) {
    std::vector<StoreProduct> products;
    const std::vector<std::string>& order =
        options_.knownProducts.empty() ? productIdentifiers : options_.knownProducts;
    for (const std::string& id : order) {
        if (std::find(productIdentifiers.begin(), productIdentifiers.end(), id) == productIdentifiers.end()) continue;
        products.push_back({id, priceOf(id)});
    }
    later([products = std::move(products), answer = std::move(answer)] {
        if (answer) answer(products);
    });
}

std::string SandboxStore::confirmMessage(const PurchaseRequest& request) const {
    const std::string what = request.title.empty() ? request.productIdentifier : request.title;
    return "Buy " + what + " for " + priceOf(request.productIdentifier) + "?\n" + kNotice;
}

std::string SandboxStore::newIdentifier() {
    // Unique across runs even when the state file is lost: a random part besides the sequence.
    std::random_device device;
    // Two 32-bit draws fill the upper and the lower half of the 64-bit salt.
    const std::uint64_t salt = (static_cast<std::uint64_t>(device()) << 32) ^ device();
    // The raised number reaches the disk only with the next saveState(). After a cancelled
    // purchase and a restart it may be used again, and then the salt keeps the identifiers apart.
    ++sequence_;
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "sandbox-%llu-%016llx", static_cast<unsigned long long>(sequence_),
                  static_cast<unsigned long long>(salt));
    return buffer;
}

void SandboxStore::purchase(const PurchaseRequest& request) {
    const bool known =
        options_.knownProducts.empty() || std::find(options_.knownProducts.begin(), options_.knownProducts.end(),
                                                    request.productIdentifier) != options_.knownProducts.end();
    // A product not on sale fails without a dialog, and a confirm dialog that is already open
    // stays as it is.
    if (!known) {
        log::warn("sandbox store: product \"" + request.productIdentifier + "\" is not on sale; the purchase failed");
        report({newIdentifier(), request.productIdentifier, "failed"});
        return;
    }
    if (dialog_) dialogs_.cancel(dialog_);  // one purchase at a time: the older one is cancelled
    std::weak_ptr<bool> alive = alive_;
    // Copied because the request is a reference that may be gone by the time the player answers.
    const std::string product = request.productIdentifier;
    dialog_ = dialogs_.showAlert(kTitle, confirmMessage(request), {"Confirm", "Cancel"},
                                 [this, alive, product](const AlertEvent& e) {
                                     if (alive.expired()) return;
                                     dialog_ = 0;
                                     // Index 1 is taken as Confirm, the first button in the list;
                                     // another index or a closed dialog counts as cancelled.
                                     const bool confirmed = !e.cancelled && e.index == 1;
                                     std::string state = "cancelled";
                                     // The option is read when the player answers, so changing it
                                     // while the dialog is open still takes effect. A cancelled
                                     // purchase stays cancelled either way.
                                     if (confirmed) state = options_.failPurchases ? "failed" : "purchased";
                                     report({newIdentifier(), product, state});
                                 });
}

void SandboxStore::report(StoreTransaction transaction) {
    // Cancelled and failed transactions join the list too and stay until finished, though the
    // state file leaves them out.
    unfinished_.push_back(transaction);
    if (transaction.state == "purchased") saveState();  // kept before anyone hears of it
    later([this, transaction = std::move(transaction)] {
        if (listener_) listener_(transaction);
    });
}

void SandboxStore::finishTransaction(const std::string& transactionIdentifier) {
    const auto before = unfinished_.size();
    std::erase_if(unfinished_, [&](const StoreTransaction& t) { return t.identifier == transactionIdentifier; });
    // An unknown or already finished identifier changes nothing and causes no write.
    if (unfinished_.size() != before) saveState();
}

}  // namespace qe
