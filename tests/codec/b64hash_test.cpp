/*
 * Checks b64hash() and b64unhash() against fixed pairs, random round trips and malformed text.
 */
#include "codec/b64hash.h"

#include <gtest/gtest.h>

#include <random>

#include "codec/base64.h"
#include "tests/codec/random_text.h"

namespace {

TEST(B64Hash, AndroidPayloadExample) {
  EXPECT_EQ(codec::b64hash("{\"os\":\"Android\"}"), "QfiQWavJHZuFkI6IycvJye==");
  EXPECT_EQ(codec::b64unhash("QfiQWavJHZuFkI6IycvJye=="), "{\"os\":\"Android\"}");
}

TEST(B64Hash, EmptyTextUnchanged) {
  EXPECT_EQ(codec::b64hash(""), "");
  EXPECT_EQ(codec::b64unhash(""), "");
}

// The plain base64 of "fo" is "Zm8="; the hash reverses the characters before the padding and
// leaves "=" last, which gives "8mZ=".
TEST(B64Hash, PaddingStaysAtTheEnd) {
  // One, two and no padding characters.
  EXPECT_EQ(codec::b64hash("f"), "gZ==");
  EXPECT_EQ(codec::b64hash("fo"), "8mZ=");
  EXPECT_EQ(codec::b64hash("foo"), "v9mZ");
  const std::string hashed = codec::b64hash("{\"a\":1}");  // "eyJhIjoxfQ=="
  ASSERT_GE(hashed.size(), 2u);
  EXPECT_EQ(hashed.substr(hashed.size() - 2), "==");
  // find() gives the first "=", so this shows that none stands before the final two.
  EXPECT_EQ(hashed.find('='), hashed.size() - 2);
}

TEST(B64Hash, RoundTripsRandomBytes) {
  // The fixed seed repeats the same inputs on every run, so a failure can be reproduced.
  std::mt19937_64 rng(77);
  for (int i = 0; i < 2000; ++i) {
    const std::string text = randomBytes(rng, 300);
    const std::string hashed = codec::b64hash(text);
    ASSERT_TRUE(codec::isBase64Text(hashed));
    ASSERT_EQ(codec::b64unhash(hashed), text);
  }
}

TEST(B64Hash, HostileInputNeverHangsOrThrows) {
  for (const char* text : {"=", "====", "=a=", "%%%", "not base64 at all", "\x01\x02"}) {
    EXPECT_NO_THROW({ (void)codec::b64unhash(text); }) << text;
  }
  EXPECT_EQ(codec::b64unhash("===="), "");
}

}  // namespace
