#include "base/core/bmc/bmcDump.h"

#include <gtest/gtest.h>

#include <string>

#include "base/core/bmc/bmcUtils.h"
#include "base/core/opt/opt.h"
#include "tests/support/core_env.h"

namespace {

class BmcDumpNameTest : public CoreEnvTest {
 protected:
  std::string name(const char* templ, int k, int l)
  {
    char buffer[BMC_DUMP_NAME_SIZE];
    bmc_dump_expand_name(env, templ, NULL, k, l, buffer);
    return buffer;
  }
};

TEST_F(BmcDumpNameTest, MacrosExpandInTheirOrder)
{
  set_input_file(opts(), "dir/model.zdl");
  const int all = Bmc_Utils_GetAllLoopbacks();
  EXPECT_EQ("model_k3_l*_nundef", name("@f_k@k_l@l_n@n", 3, all));
  EXPECT_EQ("a@k", name("a@@k", 3, all));
  EXPECT_EQ("dir/model.zdl_X_2", name("@F_@l_@k", 2, Bmc_Utils_GetNoLoopback()));
  set_input_file(opts(), "dir.d/model");
  EXPECT_EQ("model", name("@f", 0, 0));
  EXPECT_EQ("", take_err());
}

TEST_F(BmcDumpNameTest, LongAndMissingNamesWarnInsteadOfEnding)
{
  const std::string dir(300, 'd');
  set_input_file(opts(), (dir + "/m.zdl").c_str());
  EXPECT_EQ(dir + "/m.zdl_1", name("@F_@k", 1, 0));
  std::string many;
  for (int i = 0; i < 20; ++i) many += "@F";
  const std::string cut = name(many.c_str(), 1, 0);
  EXPECT_LT(cut.size(), (size_t)BMC_DUMP_NAME_SIZE);
  EXPECT_NE(std::string::npos, take_err().find("Warning: the dump file name is longer than"));

  reset_input_file(opts());
  EXPECT_EQ("_k1", name("@f_k@k", 1, 0));
  EXPECT_NE(std::string::npos, take_err().find("Warning: no model file is set"));
}

}  // namespace
