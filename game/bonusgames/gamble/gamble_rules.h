#pragma once
// The rules of one gamble, without a screen: the mode and its multiplier, the stake, the picks
// made, and the deal of the card game. Both card games keep their state in one of these.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace game::gamble {

enum class Outcome { Win, Loss };

class GambleRules {
public:
    static constexpr int kMaxPicks = 5;  // the game ends by itself after the fifth pick

    // `mode` other than "triple" counts as "double".
    GambleRules(const std::string& mode, std::int64_t stake);

    [[nodiscard]] const std::string& mode() const { return mode_; }
    // "triple" in mode "double" and the other way round.
    [[nodiscard]] std::string offeredMode() const;
    // 2 in mode "double", 3 in mode "triple".
    [[nodiscard]] int multiplier() const { return mode_ == "triple" ? 3 : 2; }
    [[nodiscard]] std::int64_t stake() const { return stake_; }
    [[nodiscard]] std::int64_t openingStake() const { return openingStake_; }
    // What a winning pick turns the stake into.
    [[nodiscard]] std::int64_t prize() const { return stake_ * multiplier(); }
    [[nodiscard]] int picks() const { return picks_; }
    // After a win: another deal follows while fewer than five picks were made.
    [[nodiscard]] bool canPickAgain() const { return stake_ > 0 && picks_ < kMaxPicks; }

    // Between deals only: stake and picks stay.
    void switchMode() { mode_ = offeredMode(); }
    // ("win", "win", "loss", "loss") in mode "double", ("win", "loss", "loss") in "triple",
    // shuffled with `rng`.
    [[nodiscard]] std::vector<Outcome> deal(std::mt19937_64& rng) const;
    // Counts the pick and applies its outcome: the stake is multiplied, or lost.
    void pick(Outcome outcome);

private:
    std::string mode_;
    std::int64_t stake_;
    std::int64_t openingStake_;
    int picks_ = 0;
};

}  // namespace game::gamble
