#include "base/core/bmc/sbmc/sbmcBmc.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "base/core/bmc/bmcOpt.h"
#include "base/core/bmc/bmcUtils.h"
#include "base/core/bmc/sbmc/tests/sbmc_test_env.h"
#include "base/core/compile/symb_table/SymbTable.h"
#include "base/core/node/NodeMgr.h"
#include "base/core/opt/opt.h"
#include "base/core/utils/node_types.h"
#include "minisat/Dimacs.h"
#include "minisat/SimpSolver.h"
#include "tests/support/temp_file.h"

namespace {

/* x toggles from FALSE; c counts 0, 1, 2 and stays at 2 */
const char* const kModel =
    "MODULE main\n"
    "VAR x : boolean; c : 0..2;\n"
    "ASSIGN init(x) := FALSE; next(x) := !x;\n"
    "  init(c) := 0; next(c) := case c < 2 : c + 1; TRUE : c; esac;\n";

class SbmcCheckTest : public SbmcTest {
 protected:
  void SetUp() override
  {
    SbmcTest::SetUp();
    ASSERT_TRUE(setup(kModel));
    unset_counter_examples(OptsHandler_get(env));
  }
  int none() { return Bmc_Utils_GetNoLoopback(); }
  int all() { return Bmc_Utils_GetAllLoopbacks(); }
  bool no_layers()
  {
    SymbTable_ptr st = SymbTable_get(env);
    return !SymbTable_has_layer(st, SBMC_LOOPVAR_LAYER_NAME) &&
           !SymbTable_has_layer(st, SBMC_TRANSLATION_LAYER_NAME);
  }
};

TEST_F(SbmcCheckTest, OneProblemPerBound)
{
  struct Case {
    const char* formula;
    int k, l;
    bool inc;
    const char* out;
    const char* err;
  };
  const Case cases[] = {
      {"G (x -> X !x)", 3, all(), true,
       "-- no counterexample found with bound 0\n-- no counterexample found with bound 1\n"
       "-- no counterexample found with bound 2\n-- no counterexample found with bound 3\n",
       ""},
      /* a loop at 0 with bound 2: state 2 is a copy of state 0 and the
         path goes on with state 1 */
      {"G (x -> X !x)", 2, 0, false, "-- no counterexample found with bound 2 and loop at 0\n",
       ""},
      /* a path without loop refutes no eventuality */
      {"F c = 2", 1, none(), true,
       "-- no counterexample found with bound 0 and no loop\n"
       "-- no counterexample found with bound 1 and no loop\n",
       ""},
      {"G c < 2", 3, none(), true,
       "-- no counterexample found with bound 0 and no loop\n"
       "-- no counterexample found with bound 1 and no loop\n"
       "-- specification  G c < 2  is false\n",
       ""},
      {"G !(c = 2 & x)", 4, 2, true,
       "-- no counterexample found with bound 3 and loop at 2\n"
       "-- specification  G !(c = 2 & x)  is false\n",
       "\nWarning: problem with bound 0 and loopback 2 is not allowed: skipped\n"
       "\nWarning: problem with bound 1 and loopback 2 is not allowed: skipped\n"
       "\nWarning: problem with bound 2 and loopback 2 is not allowed: skipped\n"},
      {"G x | F x", 1, -1, true,
       "-- no counterexample found with bound 1 and loop at -1\n",
       "\nWarning: problem with bound 0 and loopback -1 is not allowed: skipped\n"},
  };
  for (const Case& c : cases) {
    Prop_ptr p = add_prop(c.formula, Prop_Ltl);
    take_out();
    take_err();
    EXPECT_EQ(0, Sbmc_gen_solve_ltl(env, p, c.k, c.l, c.inc, true, false, NULL)) << c.formula;
    EXPECT_EQ(take_out(), c.out) << c.formula;
    EXPECT_EQ(take_err(), c.err) << c.formula;
    EXPECT_TRUE(no_layers());
  }
}

/* A loop at l makes state k a copy of state l: the path goes on after k
   as after l, with state l + 1. */
class SbmcSingleLoopTest : public SbmcTest {};

/* A check that ends in an error leaves no layer behind, and the next one
   names its variables with a new id. */
TEST_F(SbmcSingleLoopTest, FailedChecksLeaveNoLayers)
{
  ASSERT_TRUE(setup("MODULE main\nVAR x : boolean;\nASSIGN next(x) := !x;\n"
                    "COMPASSION (x, !x)\n"));
  SymbTable_ptr st = SymbTable_get(env);
  Sbmc_reset(env);
  for (int round = 0; round < 2; ++round) {
    Prop_ptr p = add_prop("G x", Prop_Ltl);
    Prop_ptr q = add_prop("G x", Prop_Ltl);
    EXPECT_FALSE(ErrorMgr_guard(errmgr(), [&] {
      Sbmc_gen_solve_ltl(env, p, 2, Bmc_Utils_GetAllLoopbacks(), true, true, false, NULL);
    }));
    EXPECT_FALSE(ErrorMgr_guard(errmgr(), [&] { Sbmc_zigzag_incr(env, q, 2, true, false); }));
    take_err();
    EXPECT_FALSE(SymbTable_has_layer(st, SBMC_LOOPVAR_LAYER_NAME));
    EXPECT_FALSE(SymbTable_has_layer(st, SBMC_TRANSLATION_LAYER_NAME));
    EXPECT_EQ(sbmc_get_unique_id(env), round);
  }
}

TEST_F(SbmcSingleLoopTest, TheStateAfterTheCopyIsTheOneAfterTheLoopStart)
{
  ASSERT_TRUE(setup("MODULE main\nVAR x : boolean;\nASSIGN init(x) := TRUE; next(x) := !x;\n"));
  Prop_ptr p = add_prop("G (x -> X !x)", Prop_Ltl);
  take_out();
  EXPECT_EQ(0, Sbmc_gen_solve_ltl(env, p, 2, 0, false, true, false, NULL));
  EXPECT_EQ(take_out(), "-- no counterexample found with bound 2 and loop at 0\n");
  Prop_ptr q = add_prop("G (x -> X x)", Prop_Ltl);
  EXPECT_EQ(0, Sbmc_gen_solve_ltl(env, q, 2, 0, false, true, false, NULL));
  EXPECT_EQ(Prop_get_status(q), Prop_False) << take_out();
}

TEST_F(SbmcCheckTest, IncrementalBoundsVerdictsAndCompleteness)
{
  struct Case {
    const char* formula;
    int max_k;
    bool complete;
    const char* out;
  };
  const Case cases[] = {
      {"x", 3, false, "-- terminating with bound 0.\n-- specification x  is false\n"},
      {"G (x -> X !x)", 3, false,
       "-- no counterexample found with bound 0\n-- no counterexample found with bound 1\n"
       "-- no counterexample found with bound 2\n-- no counterexample found with bound 3\n"
       "-- terminating with bound 3.\n"},
      {"G (x -> X !x)", 12, true, NULL},
      {"G (c = 2 -> Y c >= 1)", 12, true, NULL},
      {"F G (c = 2 & O c = 0)", 12, true, NULL},
  };
  for (const Case& c : cases) {
    Prop_ptr p = add_prop(c.formula, Prop_Ltl);
    take_out();
    EXPECT_EQ(0, Sbmc_zigzag_incr(env, p, c.max_k, true, c.complete)) << c.formula;
    const std::string out = take_out();
    if (c.out != NULL) EXPECT_EQ(out, c.out) << c.formula;
    else {
      /* not yet at the early bounds, then the proof */
      EXPECT_EQ(Prop_get_status(p), Prop_True) << c.formula << out;
      EXPECT_EQ(out.rfind("-- could not terminate yet with bound 0\n-- no counterexample found "
                          "with bound 0\n",
                          0),
                0u)
          << out;
      const size_t last = out.rfind("-- terminating with bound ");
      ASSERT_NE(last, std::string::npos) << out;
      EXPECT_EQ(out.find("is true\n"), out.size() - 8) << out;
      EXPECT_EQ(out.find("-- could not terminate yet", last), std::string::npos) << out;
    }
    EXPECT_TRUE(no_layers());
  }
}

TEST_F(SbmcCheckTest, CounterexamplesPrintTheirLoop)
{
  set_counter_examples(OptsHandler_get(env));
  Prop_ptr inc = add_prop("F G !x", Prop_Ltl);
  take_out();
  ASSERT_EQ(0, Sbmc_zigzag_incr(env, inc, 5, true, false));
  std::string out = take_out();
  EXPECT_NE(out.find("   the loop starts at state "), std::string::npos) << out;
  EXPECT_NE(out.find("-- as demonstrated by the following execution sequence\n"),
            std::string::npos);
  EXPECT_GT(Prop_get_trace(inc), 0);

  Prop_ptr finite = add_prop("G c < 1", Prop_Ltl);
  take_out();
  ASSERT_EQ(0, Sbmc_zigzag_incr(env, finite, 5, true, false));
  out = take_out();
  EXPECT_NE(out.find("   the execution has no loop\n"), std::string::npos) << out;

  Prop_ptr one = add_prop("F G x", Prop_Ltl);
  take_out();
  ASSERT_EQ(0, Sbmc_gen_solve_ltl(env, one, 5, all(), true, true, false, NULL));
  out = take_out();
  EXPECT_NE(out.find("   the loop starts at state "), std::string::npos) << out;
  EXPECT_TRUE(no_layers());
}

TEST_F(SbmcCheckTest, TranslationOptionsAreLeftAsTheyWere)
{
  OptsHandler_ptr opts = OptsHandler_get(env);
  bmc_opt_set_sbmc_il_opt(opts);
  bmc_opt_set_sbmc_gf_fg_opt(opts);
  const char* const formulas[] = {"G F x", "F G x", "G F (c = 1)", "F G (c = 2)"};
  const Prop_Status expected[] = {Prop_Unchecked, Prop_False, Prop_False, Prop_Unchecked};
  for (int j = 0; j < 4; ++j) {
    Prop_ptr p = add_prop(formulas[j], Prop_Ltl);
    ASSERT_EQ(0, Sbmc_gen_solve_ltl(env, p, 4, all(), true, true, false, NULL));
    EXPECT_EQ(Prop_get_status(p), expected[j]) << formulas[j] << take_out();
    EXPECT_TRUE(bmc_opt_get_sbmc_il_opt(opts));
  }
}

/* Under assumptions the proof names the assumptions it used. */
TEST_F(SbmcSingleLoopTest, AssumptionsOfAProof)
{
  ASSERT_TRUE(setup("MODULE main\nVAR x : boolean; y : boolean;\nFROZENVAR f : boolean;\n"
                    "ASSIGN init(x) := f; next(x) := x;\n"));
  NodeMgr_ptr nm = NodeMgr_get(env);
  node_ptr f = var("f"), y = var("y");
  /* f alone makes G x true; y does not matter */
  node_ptr assumptions =
      NodeMgr_cons(nm, f, NodeMgr_cons(nm, NodeMgr_find_node(nm, NOT, y, Nil), Nil));
  Prop_ptr p = add_prop("G x", Prop_Ltl);
  node_ptr conflict = Nil;
  take_out();
  ASSERT_EQ(0, Sbmc_zigzag_incr_with_assumptions(env, p, 5, true, true, assumptions, &conflict));
  EXPECT_EQ(Prop_get_status(p), Prop_True) << take_out();
  ASSERT_NE(conflict, Nil);
  EXPECT_EQ(node_get_left(conflict), f);
  EXPECT_EQ(node_get_right(conflict), Nil);
  /* without f the property fails at once */
  Prop_ptr q = add_prop("G x", Prop_Ltl);
  node_ptr none = NodeMgr_cons(nm, NodeMgr_find_node(nm, NOT, f, Nil), Nil);
  conflict = Nil;
  ASSERT_EQ(0, Sbmc_zigzag_incr_with_assumptions(env, q, 5, true, true, none, &conflict));
  EXPECT_EQ(Prop_get_status(q), Prop_False) << take_out();
  EXPECT_EQ(conflict, Nil);
}

/* Each bound's DIMACS file has the answer of the check at that bound. */
TEST_F(SbmcCheckTest, DimacsDumpsAnswerLikeTheChecks)
{
  TempDir tmp;
  ASSERT_FALSE(tmp.path.empty());
  const std::string dir = tmp.path;
  const char* const formulas[] = {"G c < 2", "G (x -> X !x)", "F G !x"};
  for (const char* formula : formulas) {
    Prop_ptr gen = add_prop(formula, Prop_Ltl);
    Prop_ptr check = add_prop(formula, Prop_Ltl);
    const std::string templ = dir + "/p@n_k@k_l@l";
    ASSERT_EQ(0, Sbmc_gen_solve_ltl(env, gen, 4, all(), true, false, true, templ.c_str()));
    EXPECT_EQ(Prop_get_status(gen), Prop_Unchecked);
    ASSERT_EQ(0, Sbmc_gen_solve_ltl(env, check, 4, all(), true, true, false, NULL));
    const std::string out = take_out();
    for (int k = 0; k <= 4; ++k) {
      const std::string name = dir + "/p" + std::to_string(Prop_get_index(gen)) + "_k" +
                               std::to_string(k) + "_l*.dimacs";
      std::ifstream in(name);
      ASSERT_TRUE(in.good()) << name;
      const Minisat::DimacsCnf cnf = Minisat::readDimacs(in);
      Minisat::SimpSolver solver;
      const bool sat = Minisat::addDimacs(solver, cnf) && solver.solve();
      const bool refuted_here =
          out.find("-- no counterexample found with bound " + std::to_string(k) + "\n") ==
          std::string::npos;
      EXPECT_EQ(sat, refuted_here) << formula << " bound " << k << "\n" << out;
      if (refuted_here) break;
    }
  }
}

TEST_F(SbmcCheckTest, PslPropertiesOfTheLtlFragmentOnly)
{
  Prop_ptr ltl_like = add_prop("G (x -> X !x)", Prop_Psl);
  ASSERT_NE(ltl_like, nullptr);
  EXPECT_EQ(0, Sbmc_check_psl_property(env, ltl_like, false, false, false, true, false, 2, all()));
  EXPECT_EQ(take_out(),
            "-- no counterexample found with bound 0\n-- no counterexample found with bound 1\n"
            "-- no counterexample found with bound 2\n");
  /* incremental: the incremental SBMC check, with its completeness check */
  Prop_ptr again = add_prop("G (x -> X !x)", Prop_Psl);
  EXPECT_EQ(0, Sbmc_check_psl_property(env, again, false, true, true, true, false, 10, all()));
  EXPECT_EQ(Prop_get_status(again), Prop_True) << take_out();

  Prop_ptr sere = add_prop("{x ; !x} |-> {!x}", Prop_Psl);
  if (sere != nullptr && !Prop_is_psl_ltl(sere)) {
    take_err();
    EXPECT_EQ(1, Sbmc_check_psl_property(env, sere, false, false, false, true, false, 2, all()));
    const std::string err = take_err();
    const std::string refusal = "SBMC can be used only with Psl/ltl properies.\n";
    ASSERT_GE(err.size(), refusal.size());
    EXPECT_EQ(err.substr(err.size() - refusal.size()), refusal);
  }
}

}  // namespace
