/*
 * Does the arithmetic of one gamble: deal() lays out the outcomes and pick() applies one to the
 * stake.
 */
#include "game/bonusgames/gamble/gamble_rules.h"

#include "game/core/ui/strings.h"

namespace game::gamble {

GambleRules::GambleRules(const std::string& mode, std::int64_t stake)
    : mode_(mode == "triple" ? "triple" : "double"), stake_(stake), openingStake_(stake) {}

std::string GambleRules::offeredMode() const { return mode_ == "double" ? "triple" : "double"; }

std::vector<Outcome> GambleRules::deal(std::mt19937_64& rng) const {
    // Two in four win double and one in three wins triple, so either mode returns the stake on
    // average.
    std::vector<Outcome> cards = mode_ == "double"
                                     ? std::vector<Outcome>{Outcome::Win, Outcome::Win, Outcome::Loss, Outcome::Loss}
                                     : std::vector<Outcome>{Outcome::Win, Outcome::Loss, Outcome::Loss};
    return creator::shuffle(cards, rng);
}

void GambleRules::pick(Outcome outcome) {
    ++picks_;
    // The 0 of a loss makes canPickAgain() false.
    stake_ = outcome == Outcome::Win ? stake_ * multiplier() : 0;
}

}  // namespace game::gamble
