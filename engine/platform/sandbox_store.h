#pragma once
// The desktop's store: a sandbox like the ones the phone stores give developers. A purchase asks
// the player in an engine-drawn dialog, plainly marked as a sandbox, "Buy N coins for PRICE?"
// (Confirm / Cancel) and reports "purchased" or "cancelled"; no money moves. Prices come from a
// JSON file ({"product id": "price text", ...}) so an operator can localise them; without one
// every product costs its built-in test price. For tests and operators it can fail every
// purchase, answer late (virtual time) and know only some of the products.
//
// Transactions confirmed but not yet finished are kept in a file in the given folder and are
// reported again by the next init(), as a real store repeats them after a crash.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/store.h"
#include "engine/time/timer_system.h"

namespace qe {

class Dialogs;

struct SandboxStoreOptions {
    std::filesystem::path pricesFile;  // empty or missing: the built-in prices
    bool failPurchases = false;  // a confirmed purchase reports "failed"
    double answerDelayMs = 0;  // before the products' answer and each transaction
    // Products the sandbox knows, in this order; empty: every product asked for.
    std::vector<std::string> knownProducts;
};

class SandboxStore final : public Store {
public:
    static constexpr const char* kTitle = "Sandbox store";
    static constexpr const char* kNotice = "Sandbox: no real money moves.";
    static constexpr const char* kStateFile = "sandbox_store.json";

    // `folder` keeps the unfinished transactions. The dialogs and timers must outlive the store.
    SandboxStore(Dialogs& dialogs, TimerSystem& timers, std::filesystem::path folder, SandboxStoreOptions options = {});
    ~SandboxStore() override;
    SandboxStore(const SandboxStore&) = delete;
    SandboxStore& operator=(const SandboxStore&) = delete;

    void init(TransactionListener listener) override;
    void loadProducts(const std::vector<std::string>& productIdentifiers, ProductsAnswer answer) override;
    void purchase(const PurchaseRequest& request) override;
    void finishTransaction(const std::string& transactionIdentifier) override;

    // Changes how it answers from now on (tests and the settings).
    void setOptions(SandboxStoreOptions options);
    [[nodiscard]] const SandboxStoreOptions& options() const { return options_; }

    // The price text of a product: from the prices file, else the built-in one.
    [[nodiscard]] std::string priceOf(const std::string& productIdentifier) const;
    // Transactions reported but not finished, oldest first.
    [[nodiscard]] const std::vector<StoreTransaction>& unfinished() const { return unfinished_; }
    // The dialog's message for a purchase.
    [[nodiscard]] std::string confirmMessage(const PurchaseRequest& request) const;
    // The alert id of the open confirm dialog (0: none).
    [[nodiscard]] int openDialog() const { return dialog_; }

private:
    void loadPrices();
    void loadState();
    void saveState() const;
    void report(StoreTransaction transaction);
    void later(std::function<void()> work);
    [[nodiscard]] std::string newIdentifier();

    Dialogs& dialogs_;
    TimerSystem& timers_;
    std::filesystem::path folder_;
    SandboxStoreOptions options_;
    TransactionListener listener_;
    std::map<std::string, std::string> prices_;
    std::vector<StoreTransaction> unfinished_;
    std::vector<TimerHandle> pendingTimers_;
    int dialog_ = 0;
    std::uint64_t sequence_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qe
