// Save files come from disk, so they may hold anything: a record nested beyond the JSON depth
// limit must read as "does not decode" (which sends the player file through the kept-aside
// recovery) instead of decoding and bringing the game down when it is written out again.
#include <random>

#include <gtest/gtest.h>

#include "codec/json_read.h"
#include "codec/save_scramble.h"
#include "game/core/records/save_files.h"

namespace game::records {
namespace {

std::string fileText(const std::string& json) {
    std::mt19937_64 rng(3);
    return codec::encodeSaveText(json, rng);
}

TEST(RecordDepth, DeeplyNestedRecordDoesNotDecode) {
    const std::size_t limit = codec::kMaxJsonDepth;
    const auto record = [](std::size_t extraDepth) {
        return R"({"coins": 900, "extra": )" + std::string(extraDepth, '[') + std::string(extraDepth, ']') + "}";
    };
    const auto fine = decodeRecord(fileText(record(limit - 1)));  // the record's own level counts too
    ASSERT_TRUE(fine);
    EXPECT_EQ((*fine)["coins"], 900);
    EXPECT_FALSE(decodeRecord(fileText(record(limit))));
    EXPECT_FALSE(decodeRecord(fileText(record(50000))));
}

}  // namespace
}  // namespace game::records
