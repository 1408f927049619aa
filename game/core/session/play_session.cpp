/*
 * Adds up play time and the net coins of play for one run. Play time is the sum of closed
 * stretches plus the open one, and the reminder is measured on that sum, so time outside a machine
 * does not bring it closer. Coins arrive through a wallet watcher that the first call of
 * playSession() installs.
 */
#include "game/core/session/play_session.h"

#include "game/core/context/context.h"
#include "game/core/wallet/wallet.h"

namespace game::session {

void PlaySession::startPlaying(double nowMs) {
    if (playing_) return;
    playing_ = true;
    startedMs_ = nowMs;
}

void PlaySession::stopPlaying(double nowMs) {
    if (!playing_) return;
    // Must come before playing_ is cleared, since playedMs() adds the open stretch only while
    // playing_ is true.
    playedBeforeMs_ = playedMs(nowMs);
    playing_ = false;
}

double PlaySession::playedMs(double nowMs) const {
    // A clock reading earlier than the start adds nothing, so the open stretch is never negative.
    return playedBeforeMs_ + (playing_ && nowMs > startedMs_ ? nowMs - startedMs_ : 0);
}

void PlaySession::count(const wallet::Entry& e) {
    if (e.currency != wallet::Currency::Coins) return;
    switch (e.reason) {
        case wallet::Reason::Stake:
        case wallet::Reason::LineWin:
        case wallet::Reason::FeaturePayment:
        case wallet::Reason::GambleCorrection:
            net_ += e.amount;
            break;
        default:
            break;
    }
}

bool PlaySession::reminderDue(double nowMs, int minutes) const {
    // With 10 minutes and the last reminder at 600000 ms of play, the next is due from 1200000 ms
    // on.
    return minutes > 0 && playedMs(nowMs) - remindedAtMs_ >= minutes * 60000.0;
}

void PlaySession::reminded(double nowMs) { remindedAtMs_ = playedMs(nowMs); }

namespace {

// The session with its wallet watcher; module states go before the wallet does.
struct SessionState {
    PlaySession session;
    wallet::Wallet* wallet = nullptr;
    int watcher = 0;
    SessionState() = default;
    SessionState(const SessionState&) = delete;
    SessionState& operator=(const SessionState&) = delete;
    ~SessionState() {
        if (wallet && watcher) wallet->removeWatcher(watcher);
    }
};

}  // namespace

PlaySession& playSession(Context& context) {
    SessionState& state = context.moduleState<SessionState>();
    if (!state.wallet) {
        state.wallet = &context.wallet;
        // The watcher refers to the state itself, so the state's destructor has to remove it from
        // the wallet.
        state.watcher = context.wallet.addWatcher([&state](const wallet::Entry& e) { state.session.count(e); });
    }
    return state.session;
}

}  // namespace game::session
