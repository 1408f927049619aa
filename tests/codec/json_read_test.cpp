/*
 * Feeds parseJson and shortJson values from bare scalars up to nesting 100000 deep. A refused text
 * shows as a discarded json value rather than an exception, so the checks ask is_discarded(). Both
 * tests get their deep input from nested(), and the second must parse it with a raised limit
 * before it has a value to shorten.
 */
#include "codec/json_read.h"

#include <gtest/gtest.h>

namespace codec {
namespace {

using nlohmann::json;

// `depth` arrays (or objects) inside each other around a number.
std::string nested(std::size_t depth, bool objects = false) {
    std::string text;
    // nested(2) gives [[1]] and nested(2, true) gives {"a":{"a":1}}; depth 0 leaves the bare 1.
    for (std::size_t i = 0; i < depth; ++i) text += objects ? "{\"a\":" : "[";
    text += "1";
    for (std::size_t i = 0; i < depth; ++i) text += objects ? "}" : "]";
    return text;
}

TEST(ParseJson, AcceptsNestingUpToTheLimitAndRefusesBeyondIt) {
    struct Case {
        std::string label;
        std::string text;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {"record", R"({"version": 3, "worlds": [{"levels": [{"city": "Paris"}]}], "x": null})", true},
        {"scalar", "12.5", true},
        {"arrays at the limit", nested(kMaxJsonDepth), true},
        {"objects at the limit", nested(kMaxJsonDepth, true), true},
        {"arrays one past", nested(kMaxJsonDepth + 1), false},
        {"objects one past", nested(kMaxJsonDepth + 1, true), false},
        {"fifty thousand deep", R"({"worlds": [], "extra": )" + nested(50000) + "}", false},
        {"deep and unclosed", std::string(100000, '['), false},
        {"not JSON", "{\"a\": ", false},
        {"trailing text", "{} {}", false},
        {"empty", "", false},
    };
    for (const Case& c : cases) {
        const json j = parseJson(c.text);
        EXPECT_EQ(!j.is_discarded(), c.accepted) << c.label;
    }
    EXPECT_EQ(parseJson(R"({"a": [1, "b"]})"), json({{"a", {1, "b"}}}));
    // The second argument replaces the default limit, which is inclusive: ten levels pass at 10,
    // eleven do not.
    EXPECT_TRUE(parseJson(nested(11), 10).is_discarded());
    EXPECT_FALSE(parseJson(nested(10), 10).is_discarded());
}

TEST(ShortJson, SmallValuesAsDumpedLargeOnesCutWithoutWritingThemOut) {
    for (const json& small : {json(nullptr), json(3), json(-2.5), json("text"), json({1, 2}), json({{"k", "v"}}),
                              json::object(), json::array()})
        EXPECT_EQ(shortJson(small), small.dump());
    // The limit counts bytes of dumped text, opening quote included: 10 keeps the quote and nine
    // x, and the dots come on top.
    EXPECT_EQ(shortJson(json(std::string(100, 'x')), 10), "\"xxxxxxxxx...");
    EXPECT_EQ(shortJson(json::parse("[[1,2],{\"a\":[3]}]"), 12), "[[1,2],{\"a\":...");
    // A plain dump() throws on invalid UTF-8, so bad bytes must be replaced on the way out.
    EXPECT_EQ(shortJson(json(std::string("\xff\xfe"))), "\"\xef\xbf\xbd\xef\xbf\xbd\"");  // shown as U+FFFD
    // A value far too deep to write out whole (built with a raised limit): still 40 bytes and "...".
    const json deep = parseJson(nested(100000), 200000);
    ASSERT_FALSE(deep.is_discarded());
    EXPECT_EQ(shortJson(deep), std::string(40, '[') + "...");
    json wide = json::array();
    for (int i = 0; i < 100000; ++i) wide.push_back(i);
    EXPECT_EQ(shortJson(wide, 8), "[0,1,2,3...");
}

}  // namespace
}  // namespace codec
