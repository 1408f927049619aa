/*
 * Checks how a form body is split and built, ending with a whole game request taken back to its
 * JSON.
 */
#include "codec/form_body.h"

#include <gtest/gtest.h>

#include "codec/b64hash.h"
#include "codec/url.h"

namespace {

// A payload may end in "=" padding of its own, so later ones must stay in it.
TEST(FormBody, SplitsAtTheFirstEqualsOnly) {
  const auto body = codec::splitFormBody("get_app_info=QfiQ==");
  ASSERT_TRUE(body);
  EXPECT_EQ(body->command, "get_app_info");
  EXPECT_EQ(body->payload, "QfiQ==");

  const auto empty = codec::splitFormBody("getBonusChestTime=");
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->command, "getBonusChestTime");
  EXPECT_EQ(empty->payload, "");

  const auto noName = codec::splitFormBody("=abc");
  ASSERT_TRUE(noName);
  // An empty name still splits; refusing it is left to the caller.
  EXPECT_EQ(noName->command, "");
}

TEST(FormBody, MissingEqualsIsRefused) {
  EXPECT_EQ(codec::splitFormBody("get_app_info"), std::nullopt);
  EXPECT_EQ(codec::splitFormBody(""), std::nullopt);
}

TEST(FormBody, GameBodyForAndroidAppInfo) {
  const std::string body = codec::makeFormBody("get_app_info", "{\"os\":\"Android\"}");
  // The padding "==" is escaped as "%3D%3D", so it must be unescaped before b64unhash().
  EXPECT_EQ(body, "get_app_info=QfiQWavJHZuFkI6IycvJye%3D%3D");
  const auto split = codec::splitFormBody(body);
  ASSERT_TRUE(split);
  const auto payload = codec::urlUnescape(split->payload);
  ASSERT_TRUE(payload);
  EXPECT_EQ(codec::b64unhash(*payload), "{\"os\":\"Android\"}");
}

}  // namespace
