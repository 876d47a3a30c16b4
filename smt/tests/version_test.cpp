/* The version banner and the fixed information texts. */
#include <gtest/gtest.h>

#include <gmp.h>

#include <regex>
#include <string>

#include "smt/Version.h"

namespace {

TEST(Version, Banner)
{
  const std::string banner = tblt::get_version();
  const std::regex form(
      "Tamblet5 version [0-9a-f]{12} \\("
      "(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [ 123][0-9] [0-9]{4} "
      "[0-2][0-9]:[0-5][0-9]:[0-6][0-9], "
      "gmp ([0-9]+)\\.([0-9]+)\\.([0-9]+), gcc ([0-9]+)\\.([0-9]+)\\.([0-9]+), 64-bit\\)");
  std::smatch m;
  ASSERT_TRUE(std::regex_match(banner, m, form)) << banner;
  EXPECT_EQ(m[2], std::to_string(__GNU_MP_VERSION));
  EXPECT_EQ(m[3], std::to_string(__GNU_MP_VERSION_MINOR));
  EXPECT_EQ(m[4], std::to_string(__GNU_MP_VERSION_PATCHLEVEL));
  EXPECT_EQ(m[5], std::to_string(__GNUC__));
  EXPECT_EQ(banner.substr(0, banner.find(' ')), tblt::get_name());
  EXPECT_EQ(tblt::get_version(), banner);
}

TEST(Version, InformationTexts)
{
  EXPECT_EQ(tblt::get_name(), "Tamblet5");
  EXPECT_EQ(tblt::get_authors().size(), 30u);
  const std::string notice = tblt::get_notice();
  EXPECT_EQ(notice.size(), 503u);
  EXPECT_EQ(notice.compare(0, 8, "Tamblet5"), 0);
  EXPECT_EQ(notice.substr(notice.size() - 2), ".\n");
}

}  // namespace
