/* Truth values: equality with undefined values and applying a sign; the
   number constants. */
#include <gtest/gtest.h>

#include "smt/Constants.h"

namespace {

TEST(ConstantsTest, TruthValues)
{
  using tblt::TruthValue;
  EXPECT_EQ(tblt::l_True.value(), 0);
  EXPECT_EQ(tblt::l_False.value(), 1);
  EXPECT_EQ(tblt::l_Undef.value(), 2);
  EXPECT_TRUE((tblt::l_True ^ true) == tblt::l_False);
  EXPECT_TRUE((tblt::l_False ^ true) == tblt::l_True);
  EXPECT_TRUE((tblt::l_True ^ false) == tblt::l_True);
  const TruthValue three = tblt::l_Undef ^ true;
  EXPECT_EQ(three.value(), 3);
  EXPECT_TRUE(three == tblt::l_Undef);
  EXPECT_TRUE(tblt::l_Undef == three);
  EXPECT_FALSE(three == tblt::l_True);
  EXPECT_FALSE(three == tblt::l_False);
  EXPECT_TRUE(three != tblt::l_False);
  EXPECT_FALSE(tblt::l_True == tblt::l_False);
  EXPECT_TRUE(TruthValue() == tblt::l_Undef);
}

}  // namespace

namespace {

/* read during static initialisation, before main */
const bool zero_ready_early = tblt::NUMBER_ZERO == tblt::Number(0L);

TEST(ConstantsTest, NumberConstants)
{
  EXPECT_TRUE(zero_ready_early);
  EXPECT_EQ(tblt::NUMBER_ZERO.to_str(), "0");
  EXPECT_EQ(tblt::NUMBER_ONE.to_str(), "1");
  EXPECT_TRUE(tblt::NUMBER_ONE - tblt::NUMBER_ONE == tblt::NUMBER_ZERO);
}

}  // namespace
