/* The bounded-model-checking commands over the whole tool: the set-up and
   the refusals before it, the option checks, the verdicts of the LTL,
   PSL and invariant checks with counterexamples that execute, and the
   DIMACS dumps, whose answers our solver confirms. */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "base/shell/cmd/cmd.h"
#include "minisat/Dimacs.h"
#include "minisat/Solver.h"
#include "tests/support/tool_env.h"

namespace {

/* y counts up to 3 when the input lets it; x toggles. */
const char* const kModel =
    "MODULE main\n"
    "VAR x : boolean; y : 0..3;\n"
    "IVAR i : boolean;\n"
    "ASSIGN init(x) := FALSE; next(x) := !x;\n"
    "  init(y) := 0; next(y) := case i : (y + 1) mod 4; TRUE : y; esac;\n"
    "LTLSPEC G (y < 3)\n"
    "LTLSPEC G F (y = 0 | i)\n"
    "LTLSPEC G (x -> X !x)\n"
    "LTLSPEC G (y = 2 -> Y (y = 1 | y = 2))\n"
    "PSLSPEC always (y < 3);\n"
    "INVARSPEC y < 3\n"
    "INVARSPEC y < 4\n";

/* Without inputs, for the backward closure of the dual algorithm. */
const char* const kCounter =
    "MODULE main\n"
    "VAR c : 0..5; b : boolean; d : boolean;\n"
    "ASSIGN init(c) := 0; next(c) := case c < 5 : c + 1; TRUE : 0; esac;\n"
    "  init(b) := FALSE; next(b) := c = 2; init(d) := FALSE; next(d) := b;\n"
    "INVARSPEC c < 5\n"
    "INVARSPEC c < 6\n"
    "INVARSPEC d -> c = 4\n";

const char* const kNotSetUp = "Bmc must be setup before. Use the command \"bmc_setup\".\n";

class BmcCmdTest : public ToolEnvTest {
 protected:
  void SetUp() override
  {
    FP_V_E pairs[][2] = {{KavloCmd_init, KavloCmd_quit}};
    ASSERT_NO_FATAL_FAILURE(bring_up("bmc_cmd", pairs, 1));
  }

  /* Reads, encodes and builds the model (BDD and boolean), without the
     BMC set-up. */
  void load(const char* text)
  {
    write_file("model.zdl", text);
    ASSERT_EQ(0, run("read_model -i " + dir + "/model.zdl"));
    ASSERT_EQ(0, run("go"));
    ASSERT_EQ(0, run("build_boolean_model"));
    take_out();
    take_err();
  }

  void setup(const char* text)
  {
    load(text);
    ASSERT_EQ(0, run("bmc_setup")) << take_err();
    take_out();
    take_err();
  }

  /* Runs the command and returns its output; the status must be 0. */
  std::string output_of(const std::string& line)
  {
    EXPECT_EQ(0, run(line)) << line << "\n" << take_err();
    return take_out();
  }

  /* Executes every registered trace with the executor; false when one
     fails. */
  bool traces_execute(const char* executor)
  {
    take_out();
    const int status = run(std::string("execute_traces -a -e ") + executor);
    const std::string out = take_out();
    take_err();
    return status == 0 && out.find("failed") == std::string::npos &&
           out.find("completed successfully") != std::string::npos;
  }

  static bool has(const std::string& text, const std::string& piece)
  {
    return text.find(piece) != std::string::npos;
  }
};

TEST_F(BmcCmdTest, CommandsWaitForTheSetUp)
{
  load(kModel);
  const char* const commands[] = {
      "check_ltlspec_bmc",     "check_ltlspec_bmc_onepb", "gen_ltlspec_bmc",
      "gen_ltlspec_bmc_onepb", "check_ltlspec_bmc_inc",   "check_invar_bmc",
      "gen_invar_bmc",         "check_invar_bmc_inc",     "check_pslspec_bmc",
      "check_pslspec_bmc_inc"};
  for (const char* command : commands) {
    EXPECT_EQ(1, run(command)) << command;
    EXPECT_EQ(kNotSetUp, take_err()) << command;
  }
  EXPECT_EQ(0, run("bmc_setup"));
  EXPECT_EQ(1, run("bmc_setup"));
  EXPECT_EQ("A call to bmc_setup has already been done.\n", take_err());
  EXPECT_EQ(0, run("bmc_setup -f"));
  EXPECT_EQ(1, run("bmc_setup -x"));
  EXPECT_TRUE(has(take_err(), "usage: bmc_setup [-h][-f]\n"));
}

TEST_F(BmcCmdTest, OptionsAreChecked)
{
  setup(kModel);
  struct Case {
    const char* line;
    const char* message;
  };
  const Case cases[] = {
      {"check_ltlspec_bmc -k 5 -l 7", "Error: length=5 and loopback=7 are not compatible.\n"},
      {"check_ltlspec_bmc -l 7x", "Error: string \"7x\" is not valid. An integer was expected.\n"},
      {"check_ltlspec_bmc -k -1", "Error: string \"-1\" is not valid. An integer was expected.\n"},
      {"check_ltlspec_bmc -k 2 -k 3", "Option -k cannot be specified more than once.\n"},
      {"check_ltlspec_bmc -n 0 -p \"G x\"", "Error: It is not possible to specify multiple"},
      {"check_ltlspec_bmc -P nothing", "No property named \"nothing\"\n"},
      {"check_ltlspec_bmc -n 5", "Error: specified property type is"},
      {"check_ltlspec_bmc extra", "You specified one or more invalid options.\n"},
      {"check_invar_bmc -a classic -k 3",
       "Option -k can be used only when 'een-sorensson' algorithm is selected.\n"},
      {"check_invar_bmc -e", "Option -e can be used only when 'een-sorensson' algorithm"},
      {"check_invar_bmc -a foo", "'foo' is an invalid algorithm name.\nValid names are 'classic'"},
      {"gen_invar_bmc -a een-sorensson",
       "Generation of invariants are allowed only with 'classic' algorithm.\n"},
      {"check_invar_bmc_inc -a zigzag -s forward",
       "Closure strategy can be specified for 'dual' only.\n"},
      {"check_invar_bmc_inc -a dual -s sideways", "'sideways' is an invalid closure strategy"},
      {"check_invar_bmc_inc -K 0", "Error: string \"0\" is not valid. An integer was expected.\n"},
      {"check_pslspec_bmc -m -o f", "usage: check_pslspec_bmc [-h] [-m | -o file]"},
      {"check_pslspec_bmc_inc -g", "usage: check_pslspec_bmc_inc [-h]"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(1, run(c.line)) << c.line;
    EXPECT_TRUE(has(take_err(), c.message)) << c.line;
  }
  /* the loopback texts X and * go with any bound */
  EXPECT_EQ(0, run("check_ltlspec_bmc -n 2 -k 2 -l X"));
  EXPECT_EQ(0, run("check_ltlspec_bmc -n 3 -k 2 -l *"));
}

TEST_F(BmcCmdTest, LtlVerdictsAndCounterexamples)
{
  setup(kModel);
  const std::string first = output_of("check_ltlspec_bmc -n 0 -k 5");
  EXPECT_TRUE(has(first, "-- no counterexample found with bound 0\n"
                         "-- no counterexample found with bound 1\n"
                         "-- no counterexample found with bound 2\n"
                         "-- specification "));
  EXPECT_TRUE(has(first, "  is false\n-- as demonstrated by the following execution sequence\n"));
  EXPECT_FALSE(has(first, "bound 3"));

  /* a lasso: fairness of the input fails only on a loop */
  const std::string second = output_of("check_ltlspec_bmc_onepb -n 1 -k 4 -l 2");
  EXPECT_TRUE(has(second, "  is false\n")) << second;
  EXPECT_TRUE(has(second, "-- Loop starts here")) << second;

  const std::string third = output_of("check_ltlspec_bmc -n 2 -k 3 -l X");
  EXPECT_EQ("-- no counterexample found with bound 0 and no loop\n"
            "-- no counterexample found with bound 1 and no loop\n"
            "-- no counterexample found with bound 2 and no loop\n"
            "-- no counterexample found with bound 3 and no loop\n",
            third);
  /* past operators; a relative loopback skips the bounds it does not fit */
  const std::string past = output_of("check_ltlspec_bmc -n 3 -k 2 -l -1");
  EXPECT_EQ("-- no counterexample found with bound 1 and loop at -1\n"
            "-- no counterexample found with bound 2 and loop at -1\n",
            past);
  EXPECT_EQ("\nWarning: problem with bound 0 and loopback -1 is not allowed: skipped\n",
            take_err());

  const std::string inc = output_of("check_ltlspec_bmc_inc -p \"G (x -> y < 3)\" -k 8");
  EXPECT_TRUE(has(inc, "  is false\n-- as demonstrated")) << inc;
  const std::string psl = output_of("check_pslspec_bmc -n 4 -k 4");
  EXPECT_TRUE(has(psl, "-- specification always (y < 3)")) << psl;
  EXPECT_TRUE(has(psl, "  is false\n")) << psl;
  EXPECT_TRUE(has(output_of("check_pslspec_bmc_inc -p \"always (x -> next !x)\" -k 3"),
                  "-- no counterexample found with bound 3\n"));
  EXPECT_TRUE(traces_execute("bdd"));
}

TEST_F(BmcCmdTest, InvariantAlgorithmsGiveTheirVerdicts)
{
  setup(kCounter);
  /* c < 6 holds inductively; c < 5 fails at depth 5; d -> c = 4 needs
     two steps of induction */
  EXPECT_TRUE(has(output_of("check_invar_bmc -n 1"), "-- invariant c < 6   is true\n"));
  EXPECT_TRUE(has(output_of("check_invar_bmc -n 2"), "is true or false : the induction fails\n"));
  EXPECT_TRUE(has(output_of("check_invar_bmc -a een-sorensson -k 6 -n 2"), "  is true\n"));
  const std::string es = output_of("check_invar_bmc -a een-sorensson -k 8 -e -n 0");
  EXPECT_TRUE(has(es, "-- no proof or counterexample found with bound 4\n")) << es;
  EXPECT_TRUE(has(es, "  is false\n-- as demonstrated")) << es;
  EXPECT_TRUE(traces_execute("bdd"));

  struct Case {
    const char* options;
    const char* verdict;
  };
  const Case cases[] = {
      {"-a zigzag -k 8", "  is false\n"},
      {"-a dual -k 8", "  is false\n"},
      {"-a dual -s forward -k 8", "  is false\n"},
      {"-a falsification -K 2 -k 8", "  is false\n"},
      {"-a falsification -K 3 -k 3", "-- no proof or counterexample found with bound between 0 and 2\n"},
  };
  for (const Case& c : cases) {
    const std::string prop = std::string(" -p \"c < 5\"");
    const std::string out = output_of(std::string("check_invar_bmc_inc ") + c.options + prop);
    EXPECT_TRUE(has(out, c.verdict)) << c.options << "\n" << out;
  }
  for (const char* alg : {"zigzag", "dual", "dual -s forward"}) {
    const std::string out =
        output_of(std::string("check_invar_bmc_inc -k 8 -a ") + alg + " -p \"d -> c = 4\"");
    EXPECT_TRUE(has(out, "  is true\n")) << alg << "\n" << out;
  }
  EXPECT_TRUE(has(output_of("check_invar_bmc_inc -a falsification -k 6 -p \"c < 6\""),
                  "-- no proof or counterexample found with bound 6\n"));
  EXPECT_TRUE(traces_execute("bdd"));
}

TEST_F(BmcCmdTest, DualBackwardRefusesInputs)
{
  setup(kModel);
  EXPECT_EQ(1, run("check_invar_bmc_inc -a dual -n 5"));
  EXPECT_TRUE(has(take_err(), "Dual algorithm with backward closure strategy\ncan not be used"));
}

/* Whether our solver finds the DIMACS file satisfiable. */
bool dimacs_satisfiable(const std::string& path)
{
  std::ifstream in(path);
  Minisat::DimacsCnf cnf = Minisat::readDimacs(in);
  Minisat::Solver solver;
  if (!Minisat::addDimacs(solver, cnf)) return false;
  return solver.solve();
}

TEST_F(BmcCmdTest, DumpsAnswerAsTheChecks)
{
  enter_dir();
  setup(kModel);
  EXPECT_EQ(0, run("gen_ltlspec_bmc -n 0 -k 3"));
  for (int k = 0; k <= 3; ++k) {
    const std::string name = "model_k" + std::to_string(k) + "_l*_n0.dimacs";
    /* G (y < 3) fails first at bound 3 */
    EXPECT_EQ(k == 3, dimacs_satisfiable(name)) << name;
  }
  EXPECT_EQ(0, run("gen_ltlspec_bmc_onepb -n 2 -k 2 -l X -o @@pb_@k_@n"));
  EXPECT_FALSE(dimacs_satisfiable("@pb_2_2.dimacs"));
  EXPECT_EQ(0, run("gen_invar_bmc -n 6"));
  /* y < 4 holds by induction: its problem is unsatisfiable */
  EXPECT_FALSE(dimacs_satisfiable("model_invar_n6.dimacs"));
  EXPECT_EQ(0, run("gen_invar_bmc -n 5"));
  EXPECT_TRUE(dimacs_satisfiable("model_invar_n5.dimacs"));
  std::ifstream head("model_invar_n5.dimacs");
  std::string line;
  std::getline(head, line);
  EXPECT_EQ(0u, line.find("c BMC problem generated by "));
}

}  // namespace
