#pragma once
// The play of this run: how long machines have been played and the coins won or lost on them
// (stakes, line wins, feature payments and gambles; not purchases, chests or rewards), and when
// the play-time reminder is due.
#include <cstdint>

namespace game {
class Context;
}
namespace game::wallet {
struct Entry;
}

namespace game::session {

class PlaySession {
public:
    // Play time runs between start and stop (a machine is open); times are the game's clock.
    void startPlaying(double nowMs);
    void stopPlaying(double nowMs);
    [[nodiscard]] bool playing() const { return playing_; }
    [[nodiscard]] double playedMs(double nowMs) const;

    // Counts a wallet entry that belongs to play.
    void count(const wallet::Entry& entry);
    [[nodiscard]] double netCoins() const { return net_; }

    // A reminder is due once `minutes` of play (0: never) have passed since the last one (or
    // since the run began).
    [[nodiscard]] bool reminderDue(double nowMs, int minutes) const;
    // The reminder was shown: the next comes `minutes` of play later.
    void reminded(double nowMs);

private:
    bool playing_ = false;
    double startedMs_ = 0;
    double playedBeforeMs_ = 0;  // closed stretches of play
    double remindedAtMs_ = 0;  // play time of the last reminder
    double net_ = 0;
};

// The run's session, counting the wallet's entries from its first use on.
[[nodiscard]] PlaySession& playSession(Context& context);

}  // namespace game::session
