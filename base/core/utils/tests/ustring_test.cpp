#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "base/core/utils/KavloEnv.h"
#include "base/core/utils/UStringMgr.h"
#include "base/core/utils/UStringMgr_private.h"
#include "base/core/utils/ustring.h"

namespace {

class UStringTest : public ::testing::Test {
protected:
  void SetUp() override { mgr_ = UStringMgr_create(); }
  void TearDown() override { UStringMgr_destroy(mgr_); }
  UStringMgr_ptr mgr_;
};

TEST_F(UStringTest, EqualTextsGiveTheSameRecord)
{
  EXPECT_EQ(mgr_->count, 0);
  EXPECT_EQ(mgr_->pool_bytes, 0);
  for (int b = 0; b < USTRING_MGR_BUCKETS; ++b) ASSERT_EQ(mgr_->buckets[b], nullptr);

  std::string text = "main.counter";
  UString_ptr s1 = UStringMgr_find_string(mgr_, text.c_str());
  UString_ptr s2 = UStringMgr_find_string(mgr_, std::string(text).c_str());
  EXPECT_EQ(s1, s2);
  EXPECT_EQ(mgr_->count, 1);
  EXPECT_STREQ(UStringMgr_get_string_text(s1), "main.counter");
  EXPECT_NE(UStringMgr_get_string_text(s1), text.c_str()); /* the manager's copy */

  UString_ptr other = UStringMgr_find_string(mgr_, "main.counte");
  EXPECT_NE(other, s1);
  UString_ptr empty = UStringMgr_find_string(mgr_, "");
  EXPECT_EQ(mgr_->buckets[0], empty);
  EXPECT_EQ(UStringMgr_find_string(mgr_, ""), empty);
  EXPECT_EQ(mgr_->count, 3);
}

TEST_F(UStringTest, BucketHash)
{
  EXPECT_EQ(ustring_mgr_hash(""), 0u);
  EXPECT_EQ(ustring_mgr_hash("a"), 97u);
  EXPECT_EQ(ustring_mgr_hash("ab"), (98u + 2 * 97u) % 511);
  /* Bytes above 127 are negative: -1 wraps to 2^32 - 1. */
  EXPECT_EQ(ustring_mgr_hash("\xff"), 31u);
  EXPECT_EQ(ustring_mgr_hash("\x80" "a"), 384u); /* 97 - 256 wraps */
}

TEST_F(UStringTest, SameBucketNewestFirst)
{
  ASSERT_EQ(ustring_mgr_hash("dFD"), ustring_mgr_hash("a")); /* 608 = 97 + 511 */
  UString_ptr a = UStringMgr_find_string(mgr_, "a");
  UString_ptr d = UStringMgr_find_string(mgr_, "dFD");
  EXPECT_NE(a, d);
  EXPECT_EQ(mgr_->buckets[97], d);
  EXPECT_EQ(d->next, a);
  EXPECT_EQ(UStringMgr_find_string(mgr_, "a"), a);
  EXPECT_EQ(UStringMgr_find_string(mgr_, "dFD"), d);
  EXPECT_EQ(mgr_->count, 2);
}

TEST_F(UStringTest, RecordsComeFromPoolsOf1022)
{
  char buf[32];
  for (int i = 1; i <= 1022; ++i) {
    snprintf(buf, sizeof(buf), "v%d", i);
    UStringMgr_find_string(mgr_, buf);
  }
  EXPECT_EQ(mgr_->pool_bytes, 16368);
  EXPECT_EQ(mgr_->free_records, nullptr);
  UString_ptr last = UStringMgr_find_string(mgr_, "v1023");
  EXPECT_EQ(mgr_->pool_bytes, 32736);
  EXPECT_EQ(mgr_->count, 1023);
  EXPECT_EQ(last, &mgr_->pools[1]);
  EXPECT_NE(mgr_->pools[0].next, nullptr); /* link to the first pool */
  EXPECT_EQ(mgr_->pools[0].next[0].next, nullptr);
  for (int i = 1; i <= 1023; ++i) {
    snprintf(buf, sizeof(buf), "v%d", i);
    ASSERT_STREQ(UStringMgr_get_string_text(UStringMgr_find_string(mgr_, buf)), buf);
  }
  EXPECT_EQ(mgr_->count, 1023);
}

TEST_F(UStringTest, EscapedStrings)
{
  struct {
    const char* text;
    const char* interned;
  } cases[] = {
      {"a\"b\"c\"d", "a\"b\\\"c\"d"},          /* only the middle quote */
      {"plain", "plain"},                      /* no quote */
      {"one\"quote", "one\"quote"},            /* no last quote */
      {"\"x\\\"y\"", "\"x\\\"y\""},            /* already escaped */
      {"a\\\"b\"c\"d", "a\\\"b\\\"c\"d"},      /* first quote escaped */
      {"\"x\\\"", "\"x\\\""},                  /* no unescaped last quote */
      {"\"\"\"\"", "\"\\\"\\\"\""},
      {"", ""},
  };
  for (const auto& c : cases) {
    UString_ptr s = UStringMgr_find_escaped_string(mgr_, c.text);
    EXPECT_STREQ(UStringMgr_get_string_text(s), c.interned) << c.text;
    EXPECT_EQ(s, UStringMgr_find_string(mgr_, c.interned));
  }
}

TEST(UStringPkg, StoresTheManagerInTheEnvironment)
{
  KavloEnv_ptr env = KavloEnv_create();
  ustring_pkg_init(env);
  UStringMgr_ptr mgr = UStringMgr_get(env);
  ASSERT_NE(mgr, nullptr);
  EXPECT_EQ(UStringMgr_find_string(mgr, "x"), UStringMgr_find_string(mgr, "x"));
  ustring_pkg_quit(env);
  EXPECT_FALSE(KavloEnv_has_value(env, ENV_STRING_MGR));
  KavloEnv_destroy(env);
}

} // namespace
