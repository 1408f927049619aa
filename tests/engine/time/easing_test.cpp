/*
 * Checks the easing curves at fixed points (both ends, the middle, the joins of the bounce), the
 * symmetry of two in-out curves, and the lookup by name. One table feeds both the value test and
 * the lookup test, so a row added there is covered by both.
 */
#include "engine/time/easing.h"

#include <gtest/gtest.h>

namespace {

using namespace qe;

struct Curve {
    const char* name;
    easing::Fn fn;
    double atHalf;
};

// The middle values can be worked out by hand: inQuint gives 0.5^5 = 0.03125 and outQuart 1 -
// 0.5^4 = 0.9375. outElastic is above 1 there because it overshoots its end value.
const Curve kCurves[] = {
    {"linear", easing::linear, 0.5},          {"inQuad", easing::inQuad, 0.25},
    {"outQuad", easing::outQuad, 0.75},       {"inOutQuad", easing::inOutQuad, 0.5},
    {"outQuart", easing::outQuart, 0.9375},   {"inOutQuart", easing::inOutQuart, 0.5},
    {"inQuint", easing::inQuint, 0.03125},    {"inExpo", easing::inExpo, 0.03125},
    {"outExpo", easing::outExpo, 0.96875},    {"outBounce", easing::outBounce, 0.765625},
    {"outElastic", easing::outElastic, 1.015625},
};

TEST(Easing, EveryCurveStartsAtZeroEndsAtOneAndHasItsKnownMidValue) {
    for (const auto& c : kCurves) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.fn(0.0), 0.0, 1e-12);
        EXPECT_NEAR(c.fn(1.0), 1.0, 1e-12);
        EXPECT_NEAR(c.fn(0.5), c.atHalf, 1e-9);
    }
}

TEST(Easing, InOutCurvesAreSymmetricAroundTheMiddle) {
    for (auto fn : {easing::inOutQuad, easing::inOutQuart}) {
        // Pairs 0.1 with 0.9, 0.25 with 0.75 and 0.4 with 0.6.
        for (double t : {0.1, 0.25, 0.4}) EXPECT_NEAR(fn(t) + fn(1 - t), 1.0, 1e-12);
    }
}

TEST(Easing, BounceTouchesOneAtTheEndOfEachArc) {
    // The bounce lands (value 1) at the joins 1/2.75 of its four parabolas.
    EXPECT_NEAR(easing::outBounce(1 / 2.75), 1.0, 1e-9);
    EXPECT_NEAR(easing::outBounce(2 / 2.75), 1.0, 1e-9);
    EXPECT_NEAR(easing::outBounce(2.5 / 2.75), 1.0, 1e-9);
}

TEST(Easing, CurvesAreFoundByNameAndUnknownNamesGiveNothing) {
    for (const auto& c : kCurves) EXPECT_EQ(easing::byName(c.name), c.fn) << c.name;
    EXPECT_EQ(easing::byName("inOutBack"), nullptr);
    EXPECT_EQ(easing::byName(""), nullptr);
    // The lookup is case-sensitive.
    EXPECT_EQ(easing::byName("InOutQuad"), nullptr);
}

}  // namespace
