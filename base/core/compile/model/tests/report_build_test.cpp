/* Reports on the built model: usage and FSM statistics, predicates, the
   boolean model with its variable order, the definition contexts. */
#include <string>

#include "base/core/compile/model/compileReport.h"
#include "base/core/compile/model/tests/report_model_env.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/StreamMgr.h"
#include "base/core/utils/assoc.h"

class ReportBuildTest : public ReportModelTest {
 protected:
  const char* const counter =
      "MODULE main\n"
      "VAR x : 0..3; y : {lo, hi};\n"
      "ASSIGN init(x) := 0;\n"
      "  next(x) := case x < 3 : x + 1; TRUE : 0; esac;\n"
      "INVAR y = lo -> x != 2\n";

  std::string usage()
  {
    take_out();
    take_err();
    Compile_print_usage(env, StreamMgr_get_output_ostream(streams()));
    return take_out();
  }
};

TEST_F(ReportBuildTest, UsageStatistics)
{
  const std::string rule(70, '#');
  ASSERT_TRUE(load(counter));

  /* Nothing built yet. */
  std::string text = usage();
  EXPECT_TRUE(starts_with(text, rule + "\n")) << text;
  EXPECT_TRUE(contains(text, rule + "\nBDD statistics\n--------------------\nBDD nodes allocated: ")) << text;
  EXPECT_TRUE(contains(text, "\n--------------------\n")) << text;
  EXPECT_EQ(take_err(), "The BddFsm has not been built. Use the command \"go\" to build it.\n");

  build();
  text = usage();
  EXPECT_TRUE(contains(text, "Statistics on BDD FSM machine.\n")) << text;
  EXPECT_EQ(take_err(), "");

  /* Under the cone of influence no FSM statistics are given. */
  set_cone_of_influence(opts());
  text = usage();
  EXPECT_FALSE(contains(text, "Statistics on BDD FSM machine.")) << text;
  EXPECT_EQ(take_err(),
            "WARNING: Model Statistics is not currently available\n"
            "if cone of influence reduction has been enabled.\n");
}

TEST_F(ReportBuildTest, FsmStatisticsAndPredicates)
{
  ASSERT_TRUE(load(counter));
  build();
  BddFsm_ptr fsm = BddFsm_get(env);
  take_out();
  EXPECT_EQ(written_by([&](FILE* f) { Compile_print_fsm_stats(env, NULL, f, false); }), "");
  EXPECT_EQ(take_out(), "");

  const std::string stats = written_by([&](FILE* f) { Compile_print_fsm_stats(env, fsm, f, true); });
  EXPECT_TRUE(starts_with(stats, "Statistics on BDD FSM machine.\n")) << stats;

  /* The predicates of the constraints, then of the assignments, each
     once. */
  const std::string preds = take_out();
  EXPECT_TRUE(starts_with(preds, "\nFSM consists of the following Predicates:\ny = lo\n\n")) << preds;
  EXPECT_TRUE(contains(preds, "\n\nx < 3\n\n")) << preds;
  EXPECT_EQ(preds.find("x < 3"), preds.rfind("x < 3")) << preds;
}

TEST_F(ReportBuildTest, PredicatesOfUrgentModelsAreRefused)
{
  ASSERT_TRUE(load(counter));
  FlatHierarchy_set_urgent(hierarchy(), var("y"));
  take_out();
  take_err();
  Compile_print_predicates(env);
  EXPECT_EQ(take_out(), "");
  EXPECT_EQ(take_err(), "Print predicates of models with URGENT constraints is not supported\n");
}

TEST_F(ReportBuildTest, BooleanModelAndVariableOrder)
{
  ASSERT_TRUE(load(counter));
  Compile_encode_variables(env, NULL, false);
  Compile_create_flat_model(env);
  Compile_create_boolean_model(env);

  TempFile order;
  set_output_order_file(opts(), order.path.c_str());
  BddEnc_ptr enc = BddEnc_get(env);

  /* No reordering: the order is not dumped. */
  take_err();
  TempFile model;
  FILE* f = fopen(model.path.c_str(), "w");
  EXPECT_EQ(Compile_output_boolean_model(env, model.path.c_str(), f), 0);
  fclose(f);
  EXPECT_TRUE(starts_with(model.text(), "-- Flattened Boolean FSM model  generated from "))
      << model.text();
  EXPECT_EQ(take_err(), "");
  EXPECT_EQ(order.text(), "");

  /* After a reordering, a model written on the output stream still does
     not dump the order ... */
  dd_reorder(BddEnc_get_dd_manager(enc), dd_reorder_method_from_string("sift"), 0);
  ASSERT_GT(BddEnc_reorderings_since_creation(enc), 0);
  EXPECT_EQ(Compile_output_boolean_model(env, NULL, StreamMgr_get_output_stream(streams())), 0);
  EXPECT_TRUE(contains(take_out(), "MODULE main\n"));
  EXPECT_EQ(take_err(), "");
  EXPECT_EQ(order.text(), "");

  /* ... while one written to a file does, once. */
  const int count = BddEnc_reorderings_since_creation(enc);
  f = fopen(model.path.c_str(), "w");
  EXPECT_EQ(Compile_output_boolean_model(env, model.path.c_str(), f), 0);
  fclose(f);
  EXPECT_EQ(take_err(), std::to_string(count) + " reordering(s) occurred. Dumped variable ordering to '" +
                            order.path + "'\n");
  EXPECT_NE(order.text(), "");
  EXPECT_EQ(BddEnc_reorderings_since_creation(enc), 0);
}

TEST_F(ReportBuildTest, DefinitionContextsWithLines)
{
  ErrorMgr_ptr errmgr = ErrorMgr_get(env);
  ErrorMgr_io_atom_push(errmgr, var("outer"));
  ErrorMgr_io_atom_push(errmgr, var("inner"));
  hash_ptr lines = new_assoc();
  insert_assoc(lines, var("inner"), NODE_FROM_INT(7));
  const std::string text = written_by([&](FILE* f) { compile_check_print_io_atom_stack(env, lines, f); });
  free_assoc(lines);
  EXPECT_EQ(text, "in definition of inner at line 7\nin definition of outer\n");
  EXPECT_TRUE(ErrorMgr_io_atom_is_empty(errmgr));
}
