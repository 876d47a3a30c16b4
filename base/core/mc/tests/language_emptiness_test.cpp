/* Language emptiness of models with and without fairness, both
   algorithms; the conversion of properties into invariants. */
#include "base/core/mc/tests/mc_env.h"

class LanguageEmptinessTest : public McTest {
 protected:
  std::string check(boolean allinit)
  {
    take_out();
    EXPECT_EQ(0, Mc_CheckLanguageEmptiness(env, fsm(), allinit, false));
    return take_out();
  }
};

TEST_F(LanguageEmptinessTest, EveryInitialStateStartsAnInfinitePath)
{
  build_model(
      "MODULE main\nVAR s : {a, b, c, d};\nASSIGN init(s) := {a, b};\n"
      "  next(s) := case s = a : b; TRUE : a; esac;\n");
  EXPECT_EQ("The language is not empty\nfair states: 2 (2^1) out of 4 (2^2)\n", check(false));
  EXPECT_EQ("The language is not empty\n", check(true));
}

TEST_F(LanguageEmptinessTest, AllInitialStatesMustBeFair)
{
  /* b is initial but leads only to the sink c, which is never fair */
  build_model(
      "MODULE main\nVAR s : {a, b, c};\nASSIGN init(s) := {a, b};\n"
      "  next(s) := case s = a : a; TRUE : c; esac;\nJUSTICE s = a\n");
  EXPECT_EQ("The language is not empty\nfair states: 1 (2^0) out of 3 (2^1.58496)\n", check(false));
  EXPECT_EQ("The language is empty\n", check(true));
}

TEST_F(LanguageEmptinessTest, NoInitialState)
{
  build_model("MODULE main\nVAR x : boolean;\nINIT x & !x\n");
  take_err();
  EXPECT_EQ("The language is empty\nfair states: 0 (2^-inf) out of 2 (2^1)\n", check(false));
}

TEST_F(LanguageEmptinessTest, ForwardAlgorithmRestoresTheOptions)
{
  build_model(
      "MODULE main\nVAR s : {a, b};\nASSIGN init(s) := a;\n"
      "  next(s) := case s = a : {a, b}; TRUE : b; esac;\nJUSTICE s = b\n");
  set_oreg_justice_emptiness_bdd_algorithm(opts(), BDD_OREG_JUSTICE_EMPTINESS_BDD_ALGORITHM_EL_FWD);
  unset_forward_search(opts());
  /* an interrupted check puts the options back too */
  ErrorMgr_request_interrupt();
  EXPECT_TRUE(fails([&] { Mc_CheckLanguageEmptiness(env, fsm(), false, false); }));
  ErrorMgr_clear_interrupt();
  EXPECT_FALSE(opt_forward_search(opts()));
  EXPECT_EQ("The language is not empty\n", check(false));
  EXPECT_FALSE(opt_forward_search(opts()));
}

TEST_F(LanguageEmptinessTest, ForwardAlgorithmOnAnEmptyLanguage)
{
  build_model(
      "MODULE main\nVAR s : {a, b};\nASSIGN init(s) := a;\n"
      "  next(s) := a;\nJUSTICE s = b\n");
  set_oreg_justice_emptiness_bdd_algorithm(opts(), BDD_OREG_JUSTICE_EMPTINESS_BDD_ALGORITHM_EL_FWD);
  EXPECT_EQ("The language is empty\n", check(false));
  set_oreg_justice_emptiness_bdd_algorithm(opts(), BDD_OREG_JUSTICE_EMPTINESS_BDD_ALGORITHM_EL_BWD);
  EXPECT_EQ("The language is empty\nfair states: 0 (2^-inf) out of 2 (2^1)\n", check(false));
}

TEST_F(LanguageEmptinessTest, ConvertingPropertiesToInvariants)
{
  build_model("MODULE main\nVAR p : boolean; q : boolean; r : boolean;\n");
  lsList props = lsCreate();
  lsAppend(props, (lsGeneric)add_prop("AG p", Prop_Ctl), NULL);
  lsAppend(props, (lsGeneric)add_prop("EF q", Prop_Ctl), NULL);
  lsAppend(props, (lsGeneric)add_prop("G r", Prop_Ltl), NULL);
  lsList indices = PropDbAccessor_convert_props_to_invar(dba, props);
  ASSERT_EQ(2, lsLength(indices));
  std::vector<int> found;
  lsGenerator gen = lsGenCreate(indices);
  lsGeneric item;
  while (lsGenNext(gen, &item, NULL) == LS_STATUS_OK) found.push_back(PTR_TO_INT(item));
  lsGenFree(gen);
  EXPECT_EQ((std::vector<int>{3, 4}), found);
  EXPECT_EQ(Prop_Invar, Prop_get_type(prop_at(3)));
  EXPECT_EQ("p", str(Prop_get_expr_core(prop_at(3))).substr(0, 1));
  EXPECT_EQ(Prop_Invar, Prop_get_type(prop_at(4)));
  lsDestroy(indices, NULL);
  lsDestroy(props, NULL);
}
