#pragma once
// A platform's in-app store, as the game sees it: started once with a transaction listener, it
// loads products with their localized prices, starts purchases and is told when a transaction is
// finished. Until then the store keeps the transaction and reports it again at the next start,
// as the phone stores do, so the game must recognise a transaction it has already paid for.
#include <functional>
#include <string>
#include <vector>

namespace qe {

struct StoreProduct {
    std::string productIdentifier;
    std::string localizedPrice;  // as the store shows it ("$1.99", "1,99 €")
};

struct StoreTransaction {
    std::string identifier;  // unique per transaction, kept across runs
    std::string productIdentifier;  // the product bought
    std::string state;  // "purchased", "cancelled", "failed" or another store state
};

// What the store shows the player for a purchase. A real store takes the title from its own
// catalogue and ignores this; the desktop sandbox has no catalogue.
struct PurchaseRequest {
    std::string productIdentifier;
    std::string title;  // e.g. "110.000 coins"
};

class Store {
public:
    using TransactionListener = std::function<void(const StoreTransaction&)>;
    using ProductsAnswer = std::function<void(const std::vector<StoreProduct>& products)>;

    virtual ~Store() = default;
    // Starts the service; unfinished transactions of earlier runs reach `listener` again.
    virtual void init(TransactionListener listener) = 0;
    // Answers later with the products the store knows, in the store's order.
    virtual void loadProducts(const std::vector<std::string>& productIdentifiers, ProductsAnswer answer) = 0;
    // Starts a purchase; its outcome arrives at the transaction listener.
    virtual void purchase(const PurchaseRequest& request) = 0;
    // The game has recorded the transaction: the store forgets it.
    virtual void finishTransaction(const std::string& transactionIdentifier) = 0;
};

}  // namespace qe
