#include <gtest/gtest.h>

#include <string>

#include "smt/Exception.h"

namespace {

struct ModuleError : public tblt::Exception {
  explicit ModuleError(const std::string& m) : tblt::Exception(m) {}
};

TEST(Exception, MessageIsBuiltByAppends)
{
  tblt::Exception empty("");
  EXPECT_STREQ("", empty.what());

  tblt::Exception e("max clause size exceeded (size: ");
  e << 16777300 << ", max: " << 16777215 << ")";
  EXPECT_STREQ("max clause size exceeded (size: 16777300, max: 16777215)", e.what());
  const std::string first = e.what();
  EXPECT_EQ(first, std::string(e.what()));
  EXPECT_EQ(std::string(e.what()), e.message());
}

TEST(Exception, CopiesAreIndependent)
{
  tblt::Exception source("bv extraction of an empty range: [");
  source << 3 << ':' << 5;
  tblt::Exception copy(source);
  EXPECT_STREQ("bv extraction of an empty range: [3:5", copy.what());
  copy << ']';
  EXPECT_STREQ("bv extraction of an empty range: [3:5]", copy.what());
  EXPECT_STREQ("bv extraction of an empty range: [3:5", source.what());
  source << "!";
  EXPECT_STREQ("bv extraction of an empty range: [3:5]", copy.what());

  tblt::Exception assigned("other");
  assigned = source;
  assigned << "?";
  EXPECT_STREQ("bv extraction of an empty range: [3:5!?", assigned.what());
  EXPECT_STREQ("bv extraction of an empty range: [3:5!", source.what());
}

TEST(Exception, ModuleErrorsAreCaughtAsTheBase)
{
  ModuleError local("polarity information is meaningful only for terms of type ");
  local << "Bool";
  try {
    throw ModuleError(local);
  } catch (const tblt::Exception& e) {
    EXPECT_STREQ("polarity information is meaningful only for terms of type Bool", e.what());
  }
  try {
    throw tblt::Exception(local);
  } catch (const std::exception& e) {
    EXPECT_STREQ("polarity information is meaningful only for terms of type Bool", e.what());
  }
}

}  // namespace
