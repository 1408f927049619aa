#pragma once
// The one virtual clock. The real run advances it from the wall clock once per frame;
// tests advance it by hand. Nothing else in the engine or the game reads the wall clock.
#include <cstdint>

namespace qe {

class Clock {
public:
    [[nodiscard]] double nowMs() const { return nowMs_; }
    void advance(double ms) { if (ms > 0) nowMs_ += ms; }

private:
    double nowMs_ = 0;
};

}  // namespace qe
