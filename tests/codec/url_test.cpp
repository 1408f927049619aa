/*
 * Tests percent-encoding on arbitrary bytes: urlEscape output must use only unreserved characters
 * and uppercase escapes, and urlUnescape must restore the input or return nullopt for a broken
 * escape.
 */
#include "codec/url.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/codec/random_text.h"

namespace {

TEST(Url, EscapesAllButUnreserved) {
  EXPECT_EQ(codec::urlEscape("AZaz09-._~"), "AZaz09-._~");
  EXPECT_EQ(codec::urlEscape("Las Vegas"), "Las%20Vegas");
  EXPECT_EQ(codec::urlEscape("a+b/c=="), "a%2Bb%2Fc%3D%3D");
  EXPECT_EQ(codec::urlEscape("\xc3\xa9"), "%C3%A9");
  // The explicit length matters: built from the literal alone, the string would end at the zero
  // byte and be empty.
  EXPECT_EQ(codec::urlEscape(std::string("\0", 1)), "%00");
}

TEST(Url, UnescapesEitherHexCase) {
  EXPECT_EQ(codec::urlUnescape("Las%20Vegas"), "Las Vegas");
  EXPECT_EQ(codec::urlUnescape("%2e%2E%2f"), "../");
  EXPECT_EQ(codec::urlUnescape("a+b"), "a+b");
  EXPECT_EQ(codec::urlUnescape("a+b", true), "a b");
  EXPECT_EQ(codec::urlUnescape(""), "");
}

TEST(Url, MalformedEscapesAreRefused) {
  for (const char* text : {"%", "%4", "abc%4", "%zz", "%4g", "%g4", "x%%41"}) {
    EXPECT_EQ(codec::urlUnescape(text), std::nullopt) << text;
  }
}

TEST(Url, RoundTripsRandomBytes) {
  std::mt19937_64 rng(5);
  for (int i = 0; i < 2000; ++i) {
    const std::string bytes = randomBytes(rng, 120);
    const std::string escaped = codec::urlEscape(bytes);
    ASSERT_EQ(escaped.find_first_not_of(
                  "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~%"),
              std::string::npos);
    // Reading plus as a space does no harm here, since urlEscape has already turned a real plus
    // into %2B.
    ASSERT_EQ(codec::urlUnescape(escaped, true), bytes);
  }
}

}  // namespace
