/*
 * Checks the plain base64 coder with known pairs and random round trips, then its two ways with
 * odd text: decodeBase64() skips what it doesn't know, while isBase64Text() refuses it.
 */
#include "codec/base64.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/codec/random_text.h"

namespace {

struct KnownVector {
  const char* plain;
  const char* encoded;
};

TEST(Base64, KnownVectors) {
  // The last row covers bytes above 0x7F: ff fe fd splits into the six-bit values 63, 63, 59 and
  // 61, which are "//79".
  const KnownVector cases[] = {
      {"", ""},           {"f", "Zg=="},         {"fo", "Zm8="},
      {"foo", "Zm9v"},    {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {"{\"a\":1}", "eyJhIjoxfQ=="},
      {"{\"os\":\"Android\"}", "eyJvcyI6IkFuZHJvaWQifQ=="},
      {"\xff\xfe\xfd", "//79"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(codec::encodeBase64(c.plain), c.encoded) << c.plain;
    EXPECT_EQ(codec::decodeBase64(c.encoded), c.plain) << c.encoded;
  }
}

TEST(Base64, RoundTripsRandomBytes) {
  std::mt19937_64 rng(20240601);
  for (int i = 0; i < 2000; ++i) {
    const std::string bytes = randomBytes(rng, 200);
    const std::string encoded = codec::encodeBase64(bytes);
    // Padding always fills the last group of four.
    ASSERT_EQ(encoded.size() % 4, 0u);
    ASSERT_TRUE(codec::isBase64Text(encoded));
    ASSERT_EQ(codec::decodeBase64(encoded), bytes);
  }
}

TEST(Base64, DecodeSkipsCharactersOutsideTheAlphabet) {
  EXPECT_EQ(codec::decodeBase64("Zm9v\nYmFy"), "foobar");
  EXPECT_EQ(codec::decodeBase64(" Z m 9 v "), "foo");
  // A "=" in the middle is skipped like any stray character and doesn't end the decoding.
  EXPECT_EQ(codec::decodeBase64("Zm=9v"), "foo");
  EXPECT_EQ(codec::decodeBase64("!!!@@@###"), "");
  // A lone trailing character carries fewer than eight bits and gives nothing.
  EXPECT_EQ(codec::decodeBase64("Zm9vY"), "foo");
}

TEST(Base64, RecognisesBase64Text) {
  EXPECT_TRUE(codec::isBase64Text(""));
  EXPECT_TRUE(codec::isBase64Text("QfiQWavJHZuFkI6IycvJye=="));
  // Six characters without padding pass, so the length needn't be a multiple of four.
  EXPECT_TRUE(codec::isBase64Text("ab+/09"));
  EXPECT_FALSE(codec::isBase64Text("abc def"));
  // Padding counts only at the very end, and the next case shows that three "=" are too many.
  EXPECT_FALSE(codec::isBase64Text("ab=c"));
  EXPECT_FALSE(codec::isBase64Text("abc==="));
  EXPECT_FALSE(codec::isBase64Text("{\"os\":1}"));
}

}  // namespace
