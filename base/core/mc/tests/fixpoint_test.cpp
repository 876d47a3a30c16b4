/* The CTL fixpoints on small models: fairness, reachability, the bounded
   operators' bounds, and their progress lines. */
#include "base/core/mc/tests/mc_env.h"

/* s counts 0, 1, 2, 3 and stays at 3; u is an unreachable value. */
static const char* const COUNTER =
    "MODULE main\n"
    "VAR s : {s0, s1, s2, s3, u};\n"
    "ASSIGN init(s) := s0;\n"
    "  next(s) := case s = s0 : s1; s = s1 : s2; s = s2 : s3; s = s3 : s3; TRUE : u; esac;\n";

/* From a, either the fair loop a-a or the unfair sink b (never c again). */
static const char* const FAIR_SPLIT =
    "MODULE main\n"
    "VAR s : {a, b, c};\n"
    "ASSIGN init(s) := a;\n"
    "  next(s) := case s = a : {a, b}; s = b : b; TRUE : c; esac;\n"
    "JUSTICE s = a\n";

class FixpointTest : public McTest {};

TEST_F(FixpointTest, FairnessCutsUnfairSuccessorsAndCycles)
{
  build_model(FAIR_SPLIT);
  /* b is reachable but lies on no fair path */
  EXPECT_EQ("s = a", states(BddFsm_get_fair_states(fsm())));
  EXPECT_TRUE(is_false(ex(fsm(), b("s = b"))));
  EXPECT_EQ("s = a", states(ex(fsm(), b("s = a"))));
  EXPECT_TRUE(same(eg(fsm(), keep(bdd_true(ddm()))), BddFsm_get_fair_states(fsm())));
  EXPECT_TRUE(is_false(eg(fsm(), b("s = b"))));
  EXPECT_TRUE(is_false(eu(fsm(), b("TRUE"), b("s = b"))));
  /* A[TRUE U s = b] fails on the fair loop (and holds, vacuously, where
     no fair path starts) */
  EXPECT_EQ("s = b", states(au(fsm(), b("TRUE"), b("s = b"))));
}

TEST_F(FixpointTest, ResultsStayWithinTheReachableStates)
{
  build_model(COUNTER);
  /* u has the successor u, but it is not reachable */
  EXPECT_TRUE(is_false(ex(fsm(), b("s = u"))));
  EXPECT_TRUE(is_false(eg(fsm(), b("s = u"))));
  EXPECT_TRUE(is_false(eu(fsm(), b("TRUE"), b("s = u"))));
  EXPECT_EQ("s = s0, s = s1, s = s2, s = s3", states(eg(fsm(), b("TRUE"))));
}

TEST_F(FixpointTest, BoundedOperatorsCountSteps)
{
  build_model(COUNTER);
  bdd_ptr fair = keep(BddFsm_get_fair_states(fsm()));
  bdd_ptr s3 = b("s = s3");
  /* exactly three steps into s3: s0, and s1, s2, s3 through the loop */
  EXPECT_EQ("s = s0, s = s1, s = s2, s = s3", states(ebf(fsm(), s3, 3, 3)));
  EXPECT_EQ("s = s1, s = s2, s = s3", states(ebf(fsm(), s3, 0, 2)));
  EXPECT_EQ("s = s2, s = s3", states(ebu(fsm(), b("s != s0"), s3, 0, 1)));
  EXPECT_EQ("s = s3", states(ebg(fsm(), s3, 0, 5)));
  EXPECT_EQ("s = s0, s = s1, s = s2, s = s3", states(ebg(fsm(), s3, 3, 4)));
  EXPECT_EQ("s = s1, s = s2, s = s3", states(abu(fsm(), b("TRUE"), s3, 1, 2)));
  /* bounds 0..0: the target within the fair reachable states */
  bdd_ptr expected = keep(bdd_and(ddm(), s3, fair));
  EXPECT_TRUE(same(ebu(fsm(), b("TRUE"), s3, 0, 0), bdd_dup(expected)));
  /* invalid bounds give constants */
  EXPECT_TRUE(is_true(ebg(fsm(), s3, 2, 1)));
  EXPECT_TRUE(is_false(abu(fsm(), b("TRUE"), s3, -1, 3)));
  EXPECT_TRUE(is_false(ebu(fsm(), b("TRUE"), s3, 3, 2)));
  EXPECT_TRUE(is_false(ebf(fsm(), s3, -1, 2)));
}

TEST_F(FixpointTest, ProgressLinesFollowTheVerboseLevel)
{
  build_model(FAIR_SPLIT);
  keep(BddFsm_get_fair_states(fsm())); /* computed (and logged) before */
  capture_log();
  ErrorMgr_set_current_node(errmgr(), expr("s = b"));
  set_verbose_level(opts(), 2);
  keep(eu(fsm(), b("TRUE"), b("FALSE")));
  /* an empty target: one test of the empty frontier, no size line */
  EXPECT_EQ("eu: computing fixed point approximations for s = b ...\n", take_log());
  keep(eu(fsm(), b("TRUE"), b("s = a")));
  EXPECT_TRUE(contains(take_log(), "size of Y1 = 1 states, "));
  keep(eg(fsm(), b("s = a")));
  std::string log = take_log();
  EXPECT_TRUE(contains(log, "  size of res0 = ")) << log;
  EXPECT_FALSE(contains(log, "<states>x<inputs>")) << log;
  set_verbose_level(opts(), 6);
  keep(eg(fsm(), b("s = a")));
  EXPECT_TRUE(contains(take_log(), "    size of Y0 = "));
  set_verbose_level(opts(), 0);
}
