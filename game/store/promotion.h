#pragma once
// The store and promotion modules of one run, made at start-up: purchases, the coin store
// window, the rate prompt and the announcement. It fills the context's hooks (openCoinStore,
// checkHasRated, checkAnnouncement) and empties them again when it goes.
#include <functional>
#include <string>

#include "game/store/announcement.h"
#include "game/store/credits_store.h"
#include "game/store/iap.h"

namespace game::store {

class Promotion {
public:
    // `context` and `store` must outlive it; `openUrl` opens an address in the browser.
    Promotion(Context& context, qe::Store& store, iap::Activity activity,
              std::function<void(const std::string& url)> openUrl);
    ~Promotion();
    Promotion(const Promotion&) = delete;
    Promotion& operator=(const Promotion&) = delete;

    // Start-up: starts the store and asks for the prices.
    void load() { iap.load(); }

    iap::Iap iap;
    creditsStore::CoinStore coinStore;
    alert::Announcer announcer;

private:
    Context& context_;
    std::function<void(const std::string&)> openUrl_;
};

}  // namespace game::store
