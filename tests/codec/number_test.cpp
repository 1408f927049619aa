/*
 * Pins the conversions between JSON values and doubles. toNumber accepts JSON numbers and strings
 * that hold one finite decimal number, with blanks around it allowed, and gives nullopt otherwise;
 * toNumberOr puts a fallback in place of that nullopt. jsonNumber goes the other way and stores
 * whole values as integers, so that 800 dumps without a decimal point.
 */
#include "codec/number.h"

#include <limits>
#include <string>

#include <gtest/gtest.h>

namespace {

using nlohmann::json;

TEST(ToNumber, AcceptsNumbersAndDecimalText) {
    struct Case {
        json value;
        double expected;
    };
    const Case cases[] = {
        {12, 12},   {-7, -7},       {3.25, 3.25},    {json(18446744073709551615u), 1.8446744073709552e19},
        {"12", 12}, {" 3.5", 3.5},  {"3.5 \n", 3.5}, {"-2e3", -2000},
        {"+4", 4},  {"1e51", 1e51}, {".5", 0.5},     {"0", 0},
    };
    for (const auto& c : cases) {
        const auto n = codec::toNumber(c.value);
        // Stops here on nullopt, because the next line dereferences the optional.
        ASSERT_TRUE(n) << c.value.dump();
        EXPECT_DOUBLE_EQ(*n, c.expected) << c.value.dump();
    }
}

TEST(ToNumber, RejectsEverythingElse) {
    // clang-format off
    const json cases[] = {
        "abc",   "",       "   ",    "12abc", "1 2", "nan", "NaN",  "inf",   "-inf",
        "1e999", "-1e999", "1e-999", "0x10",  "--1", "+-1", true,   false,   nullptr,
        json::object(), json::array({1}),
        std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()};
    // clang-format on
    for (const auto& value : cases) {
        EXPECT_EQ(codec::toNumber(value), std::nullopt) << value.dump();
    }
}

TEST(ToNumber, FallbackOnlyWhenNotANumber) {
    EXPECT_EQ(codec::toNumberOr("8", 1), 8);
    EXPECT_EQ(codec::toNumberOr("eight", 1), 1);
}

TEST(JsonNumber, WholeNumbersBecomeIntegersAndTheRestStaysAsItIs) {
    struct Case {
        double value;
        std::string dumped;
    };
    // 8e15 becomes an integer but 1e16 stays a float, so the switch lies between them;
    // 1499.9999999999998 must not be rounded to 1500.
    const Case cases[] = {{800, "800"},
                          {0, "0"},
                          {-3, "-3"},
                          {7.5, "7.5"},
                          {1499.9999999999998, "1499.9999999999998"},
                          {8e15, "8000000000000000"},
                          {1e16, "1e+16"}};
    for (const auto& c : cases) EXPECT_EQ(codec::jsonNumber(c.value).dump(), c.dumped) << c.value;
    EXPECT_TRUE(codec::jsonNumber(767).is_number_integer());
    // Infinity has no integer form, so it must stay a float.
    EXPECT_TRUE(codec::jsonNumber(std::numeric_limits<double>::infinity()).is_number_float());
}

}  // namespace
