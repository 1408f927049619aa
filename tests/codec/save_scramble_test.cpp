/*
 * Exercises the save text in both directions. encodeSaveText writes the record as base64 and puts
 * a random lowercase letter after each character; decodeSaveText drops those letters and decodes
 * the rest. The caller owns the generator, so a fixed seed repeats a run, while its advancing
 * state makes two encodings of one record differ.
 */
#include "codec/save_scramble.h"

#include <gtest/gtest.h>

#include <array>
#include <random>

#include "codec/base64.h"
#include "tests/codec/random_text.h"

namespace {

TEST(SaveScramble, LetterAfterEveryCharacter) {
  std::mt19937_64 rng(1);
  const std::string file = codec::encodeSaveText("{\"a\":1}", rng);
  // Seven bytes make 12 base64 characters, padding included, and a letter after each doubles that
  // to 24.
  ASSERT_EQ(file.size(), 24u);
  for (std::size_t i = 0; i < file.size(); i += 2) EXPECT_EQ(file[i], "eyJhIjoxfQ=="[i / 2]);
  for (std::size_t i = 1; i < file.size(); i += 2) {
    EXPECT_GE(file[i], 'a');
    EXPECT_LE(file[i], 'z');
  }
  EXPECT_EQ(codec::decodeSaveText(file), "{\"a\":1}");
}

TEST(SaveScramble, SameRecordTwiceGivesDifferentFilesThatReadBack) {
  std::mt19937_64 rng(99);
  const std::string json = "{\"coins\":800,\"level\":1,\"hasRated\":\"f4 false 1\"}";
  const std::string first = codec::encodeSaveText(json, rng);
  const std::string second = codec::encodeSaveText(json, rng);
  EXPECT_NE(first, second);
  EXPECT_EQ(codec::decodeSaveText(first), json);
  EXPECT_EQ(codec::decodeSaveText(second), json);
}

TEST(SaveScramble, OddLengthKeepsItsLastCharacter) {
  // Characters at even positions are kept: 0, 2 and 4 here, so a missing last filler loses
  // nothing.
  EXPECT_EQ(codec::unscramble("AxBxC"), "ABC");
  EXPECT_EQ(codec::unscramble("AxBx"), "AB");
  EXPECT_EQ(codec::unscramble("A"), "A");
  EXPECT_EQ(codec::unscramble(""), "");
}

TEST(SaveScramble, FillerLettersAreUniform) {
  std::mt19937_64 rng(4242);
  const std::string text(260000, 'A');
  const std::string file = codec::scramble(text, rng);
  std::array<int, 26> counts{};
  for (std::size_t i = 1; i < file.size(); i += 2) ++counts[static_cast<std::size_t>(file[i] - 'a')];
  // Expected 10000 each; sd is about 98, so 600 is over six standard deviations.
  for (const int n : counts) EXPECT_NEAR(n, 10000, 600);
}

TEST(SaveScramble, RoundTripsRandomText) {
  std::mt19937_64 rng(31337);
  for (int i = 0; i < 1000; ++i) {
    const std::string bytes = randomBytes(rng, 256);
    ASSERT_EQ(codec::decodeSaveText(codec::encodeSaveText(bytes, rng)), bytes);
  }
}

TEST(SaveScramble, GarbageDecodesWithoutThrowing) {
  // Only the absence of an exception is checked; what the garbage decodes to is left open.
  EXPECT_NO_THROW({ (void)codec::decodeSaveText("\x01\xff garbage %% !!"); });
}

}  // namespace
