/*
 * Builds the store modules and ties them to the context's hooks. The hooks capture this object, so
 * the destructor empties them before the members go.
 */
#include "game/store/promotion.h"

#include "game/core/context/context.h"
#include "game/store/rate_app.h"

namespace game::store {

// Members are built in the order the class declares them: iap before coinStore, which refers to
// it, and announcer before openUrl_, because it copies openUrl before that is moved away.
Promotion::Promotion(Context& context, qe::Store& store, iap::Activity activity,
                     std::function<void(const std::string& url)> openUrl)
    : iap(context, store, std::move(activity)),
      coinStore(context, iap),
      announcer(context, openUrl),
      context_(context),
      openUrl_(std::move(openUrl)) {
    context.openCoinStore = [this] { coinStore.open(); };
    context.checkHasRated = [this] { rateapp::checkHasRated(context_, openUrl_); };
    context.checkAnnouncement = [this] {
        if (context_.globals.appInfo) announcer.checkAlert(context_.globals.appInfo->alert);
    };
}

Promotion::~Promotion() {
    context_.openCoinStore = nullptr;
    context_.checkHasRated = nullptr;
    context_.checkAnnouncement = nullptr;
}

}  // namespace game::store
