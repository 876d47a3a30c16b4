// The node package: services stored in the environment, debug printing and
// the "%N" conversion of formatted output.
#include <gtest/gtest.h>

#include <string>

#include "base/core/node/MasterNodeWalker.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/utils/OptsHandler.h"
#include "base/core/utils/Logger.h"
#include "base/core/utils/UtilsIO.h"
#include "node_test_env.h"

namespace {

class NodePkgTest : public NodeEnvTest {
 protected:
  void SetUp() override {
    NodeEnvTest::SetUp();
    node_pkg_init(env_);
    pkg_mgr_ = NodeMgr_get(env_);
    wff_ = MasterPrinter_get(env_);
  }
  void TearDown() override {
    node_pkg_quit(env_);
    NodeEnvTest::TearDown();
  }

  NodeMgr_ptr pkg_mgr_ = nullptr;
  MasterPrinter_ptr wff_ = nullptr;
};

TEST_F(NodePkgTest, InitStoresTheServicesAndQuitRemovesThem) {
  ASSERT_NE(nullptr, pkg_mgr_);
  ASSERT_NE(nullptr, wff_);
  EXPECT_TRUE(KavloEnv_has_value(env_, ENV_IWFF_PRINTER));
  EXPECT_TRUE(KavloEnv_has_value(env_, ENV_SEXP_PRINTER));
  EXPECT_NE(MasterPrinter_get_iwff(env_), (void*)wff_);

  // A printer key that already has a value keeps it.
  MasterPrinter_ptr sexp = MasterPrinter_get_sexp(env_);
  node_mgr_pkg_quit(env_);
  node_pkg_init(env_);
  EXPECT_EQ(sexp, MasterPrinter_get_sexp(env_));
  EXPECT_EQ((void*)wff_, MasterPrinter_get(env_));

  // The printers and the normaliser are registered in their masters.
  struct Registered {
    const char* key;
    const char* walker;
  } registered[] = {{ENV_WFF_PRINTER, "Core Wff Printer"},  {ENV_WFF_PRINTER, "PSL Printer"},
                    {ENV_IWFF_PRINTER, "Core IWff Printer"}, {ENV_IWFF_PRINTER, "PSL Printer"},
                    {ENV_SEXP_PRINTER, "Core Sexp Printer"}, {ENV_NORMALIZER, "Core Normalizer"},
                    {ENV_NORMALIZER, "Psl Normalizer"}};
  for (const Registered& r : registered) {
    EXPECT_NE(nullptr, MasterNodeWalker_get_walker(
                           MASTER_NODE_WALKER(KavloEnv_get_value(env_, r.key)), r.walker))
        << r.key << " " << r.walker;
  }
  EXPECT_EQ(nullptr, MasterNodeWalker_get_walker(
                         MASTER_NODE_WALKER(MasterPrinter_get_sexp(env_)),
                         "PSL Printer"));

  // Quit destroys what is stored, the normaliser included.
  node_pkg_quit(env_);
  for (const char* key : {ENV_NODE_MGR, ENV_WFF_PRINTER, ENV_IWFF_PRINTER,
                          ENV_SEXP_PRINTER, ENV_NORMALIZER}) {
    EXPECT_FALSE(KavloEnv_has_value(env_, key)) << key;
  }
  node_pkg_init(env_);  // for TearDown
}

TEST_F(NodePkgTest, PercentNPrintsWithTheMasterPrinter) {
  node_ptr sum = NodeMgr_find_node(pkg_mgr_, PLUS,
                                   NodeMgr_find_node(pkg_mgr_, NUMBER, NODE_FROM_INT(1), Nil),
                                   NodeMgr_find_node(pkg_mgr_, NUMBER, NODE_FROM_INT(2), Nil));
  char buf[64];
  EXPECT_EQ(11, UtilsIO_node_snprintf(wff_, buf, sizeof(buf), "x=%N; %d", sum, 42));
  EXPECT_STREQ("x=1 + 2; 42", buf);

  StreamMgr_nprint_output(streams_, wff_, "[%N]\n", sum);
  EXPECT_EQ("[1 + 2]\n", drain(out_));
}

TEST_F(NodePkgTest, DebugPrintsGoToTheOutputStream) {
  node_ptr n = NodeMgr_find_node(pkg_mgr_, NUMBER, NODE_FROM_INT(5), Nil);
  EXPECT_EQ(1, node_debug_print_wff(env_, n));
  EXPECT_EQ(1, node_debug_print_sexp(env_, NodeMgr_find_node(pkg_mgr_, AND, Nil, Nil)));
  EXPECT_EQ("5\n(AND  Nil  Nil )\n", drain(out_));
}

TEST_F(NodePkgTest, TypeNamesArePrintedOnTheOutputStream) {
  struct Case {
    int type;
    const char* name;
  } cases[] = {{AND, "AND"}, {189, "UNKNOWN_SYMBOL"}, {PSL_SERE, "UNKNOWN_SYMBOL"},
               {KAVLO_CORE_SYMBOL_LAST, "KAVLO_CORE_SYMBOL_LAST"}};
  for (const Case& c : cases) {
    node_print_type_name(env_, NodeMgr_find_node(pkg_mgr_, c.type, Nil, Nil));
    EXPECT_EQ(c.name, drain(out_));
  }
}

TEST_F(NodeMgrTestBase, VerboseLevelsLogWalkersAndTableGrowth) {
  OptsHandler_ptr opts = OptsHandler_create();
  ASSERT_TRUE(OptsHandler_register_int_option(opts, "verbose_level", 0, true));
  KavloEnv_set_value(env_, ENV_OPTS_HANDLER, opts);
  TempFile log_file;
  FILE* log = log_file.open();
  ASSERT_NE(nullptr, log);
  Logger_ptr logger = Logger_create(log);
  KavloEnv_set_value(env_, ENV_LOGGER, logger);

  struct Case {
    int level;
    const char* expected;
  } cases[] = {
      {3, ""},
      {4, "MasterNodeWalker: registering walker 'w'... ok\n"
          "Node: Reallocating buckets... Done. Size is now 98317\n"},
      {9, "Created walker 'w' to handle nodes from 100 to 109 (and NULL nodes)\n"
          "MasterNodeWalker: registering walker 'w'... ok\n"
          "Node: Reallocating buckets... Done. Size is now 98317\n"},
  };
  for (const Case& c : cases) {
    OptsHandler_set_int_option_value(opts, "verbose_level", c.level);
    MasterNodeWalker_ptr master = MasterNodeWalker_create(env_);
    MasterNodeWalker_register_walker(master, NodeWalker_create(env_, "w", 100, 10, true));
    MasterNodeWalker_destroy(master);
    NodeMgr_ptr mgr = NodeMgr_create(env_);
    for (int i = 0; i <= 41784; ++i) NodeMgr_find_node(mgr, NUMBER, NODE_FROM_INT(i), Nil);
    NodeMgr_destroy(mgr);
    EXPECT_EQ(c.expected, drain(log)) << c.level;
  }

  KavloEnv_remove_value(env_, ENV_LOGGER);
  KavloEnv_remove_value(env_, ENV_OPTS_HANDLER);
  Logger_destroy(logger);
  OptsHandler_destroy(opts);
}

}  // namespace
