/* The FSM check, statistics, fair-transition listings and dumps. */
#include <math.h>
#include <stdio.h>
#include <string.h>

#include "base/core/fsm/bdd/tests/bdd_fsm_env.h"
#include "base/core/utils/StreamMgr.h"

namespace {

const std::string kRule58 = "##########################################################\n";
const std::string kRule70 = std::string(70, '#') + "\n";

/* The check's report on a machine that is not total: the state without
   successors shown, then the verdict. */
std::string not_total_report(const std::string& state, const std::string& verdict)
{
  return "\n" + kRule58 + "The transition relation is not total. A state without\n" +
         "successors is:\n" + state + verdict + kRule58 + "\n";
}

/* x counts to 3 and stops there (a reachable deadlock). */
const char* kDeadEnd =
    "MODULE main\n"
    "VAR x : 0..3;\n"
    "INIT x = 0\n"
    "TRANS x < 3 & next(x) = x + 1\n";

/* From x = 0 the input chooses the next value of x among 1 and 2; 1 and 2
   loop, 3 has no successor and is never reached. */
const char* kChoice =
    "MODULE main\n"
    "IVAR i : boolean;\n"
    "VAR x : 0..3;\n"
    "INIT x = 0\n"
    "TRANS x != 3 & next(x) = (x = 0 ? (i ? 1 : 2) : x)\n";

class CheckTest : public BddFsmTest {
 protected:
  /* An output stream into memory for the info operations. */
  char* buf = nullptr;
  size_t len = 0;
  FILE* file = nullptr;
  OStream_ptr stream = nullptr;

  void SetUp() override
  {
    BddFsmTest::SetUp();
    file = open_memstream(&buf, &len);
    stream = OStream_create(file);
  }
  void TearDown() override
  {
    OStream_destroy(stream); /* closes the file */
    free(buf);
    BddFsmTest::TearDown();
  }
  std::string text() { return take(file, buf, len); }
};

}  // namespace

TEST_F(CheckTest, TotalMachinePrintsOnlyTheTotalReport)
{
  build("MODULE main\nVAR a : boolean;\nINIT a\nTRANS next(a) = !a\n");
  BddFsm_check_machine(fsm);
  EXPECT_EQ(
      take_out(),
      "\n" + kRule58 + "The transition relation is total: No deadlock state exists\n" + kRule58);
  EXPECT_EQ(take_err(), "");
}

TEST_F(CheckTest, NonTotalMachineWithoutReachableStatesPrintsTheNote)
{
  build(kChoice);
  unset_use_reachable_states(opts());
  BddFsm_check_machine(fsm);
  EXPECT_EQ(take_out(),
            not_total_report("i = FALSE\nx = 3\n",
                             "NOTE: No-successor states could be non-reachable, so\n"
                             "      the machine could still be deadlock-free.\n"
                             "      Reachable states have to be computed to check this.\n"));
  EXPECT_FALSE(BddFsm_reachable_states_computed(fsm));
}

TEST_F(CheckTest, DeadlockVerdictOnceReachableStatesAreKnown)
{
  build(kChoice);
  bdd_fsm_compute_reachable_states(fsm, -1, -1);
  BddFsm_check_machine(fsm);
  EXPECT_EQ(take_out(), not_total_report("i = FALSE\nx = 3\n",
                                         "However, all the states without successors are\n"
                                         "non-reachable, so the machine is deadlock-free.\n"));
}

TEST_F(CheckTest, ReachableDeadlockIsReportedWithAState)
{
  build(kDeadEnd);
  set_use_reachable_states(opts());
  BddFsm_check_machine(fsm);
  unset_use_reachable_states(opts());
  EXPECT_EQ(take_out(), not_total_report("x = 3\n",
                                         "The transition relation is not deadlock-free.\n"
                                         "A deadlock state is:\n"
                                         "x = 3\n"));
  /* No fair path at all: the fairness warning. */
  EXPECT_NE(take_err().find("Fair states set of the finite state machine is empty."),
            std::string::npos);
}

TEST_F(CheckTest, EmptyInitialStatesWarnAtCreationAndCheck)
{
  encode(kChoice);
  take_err();
  fsm = make_fsm();
  EXPECT_EQ(take_err(), "");
  BddJusticeList_ptr j = BddJusticeList_create(dd);
  BddCompassionList_ptr c = BddCompassionList_create(dd);
  BddFsm_ptr empty =
      BddFsm_create(enc, bdd_of("FALSE"), bdd_of("TRUE"), bdd_of("TRUE"), make_trans(), j, c);
  const std::string warning = take_err();
  EXPECT_FALSE(warning.empty());
  BddFsm_check_machine(empty);
  EXPECT_NE(take_err().find(warning), std::string::npos);
  BddFsm_destroy(empty);
}

TEST_F(CheckTest, StatisticsOfTheMachine)
{
  build(kDeadEnd);
  BddFsm_print_info(fsm, stream);
  const std::string info = text();
  EXPECT_EQ(info.rfind("Statistics on BDD FSM machine.\n"
                       "BDD nodes representing init set of states: 3\n"
                       "BDD nodes representing state constraints: 1\n"
                       "BDD nodes representing input constraints: 1\n"
                       "Forward Partitioning Schedule BDD cluster size (#nodes):\n",
                       0),
            0u)
      << info;
  EXPECT_NE(info.find("Backward Partitioning Schedule BDD cluster size (#nodes):\n"),
            std::string::npos);
}

TEST_F(CheckTest, ReachableStatesInformation)
{
  build(kChoice);
  BddFsm_print_reachable_states_info(fsm, false, false, false, stream);
  EXPECT_EQ(text(), "system diameter: 2\nreachable states: 3 (2^1.58496) out of 4 (2^2)\n");

  BddFsm_print_reachable_states_info(fsm, true, false, false, stream);
  EXPECT_EQ(text(),
            "system diameter: 2\n"
            "reachable states: 3 (2^1.58496) out of 4 (2^2)\n"
            "  ------- State    1 ------\n"
            "  x = 2\n"
            "  ------- State    2 ------\n"
            "  x = 0\n"
            "  ------- State    3 ------\n"
            "  x = 1\n"
            "  -------------------------\n");

  /* Reachable states given from outside: no diameter. */
  BddFsm_ptr other = make_fsm();
  BddFsm_set_reachable_states(other, bdd_of("x = 0"));
  BddFsm_print_reachable_states_info(other, false, false, true, stream);
  EXPECT_EQ(
      text(),
      "system diameter: N/A\nreachable states: 1 (2^0) out of 4 (2^2)\n\nFORMULA = \nx = 0\n\n");
  BddFsm_destroy(other);
}

TEST_F(CheckTest, FairStatesAndPairsInformation)
{
  build(kChoice);
  BddFsm_print_fair_states_info(fsm, false, stream);
  EXPECT_EQ(text(), "fair states: 3 (2^1.58496) out of 4 (2^2)\n");
  BddFsm_print_fair_state_input_pairs_info(fsm, false, stream);
  EXPECT_EQ(text(), "Fair state-input pairs: 6 (2^2.58496) out of 8 (2^3)\n");
  BddFsm_print_fair_states_info(fsm, true, stream);
  EXPECT_NE(text().find("------- State    3 ------"), std::string::npos);
}

/* Counts of 2^64 states and more: models of free state and input
   booleans, with the count lines of their reachable states and of their
   fair state-input pairs. */
struct HugeCount {
  int states, inputs;
  const char* reachable;
  const char* pairs;
};

class HugeCountTest : public CheckTest, public ::testing::WithParamInterface<HugeCount> {};

TEST_P(HugeCountTest, CountsPrintInFull)
{
  const HugeCount& c = GetParam();
  std::string model = "MODULE main\nVAR\n";
  for (int i = 0; i < c.states; ++i) model += "  x" + std::to_string(i) + " : boolean;\n";
  if (c.inputs > 0) model += "IVAR\n";
  for (int i = 0; i < c.inputs; ++i) model += "  i" + std::to_string(i) + " : boolean;\n";
  build(model);

  BddFsm_print_reachable_states_info(fsm, false, false, false, stream);
  EXPECT_EQ(text(), std::string("system diameter: 1\n") + c.reachable);
  BddFsm_print_fair_state_input_pairs_info(fsm, false, stream);
  EXPECT_EQ(text(), c.pairs);

  /* The counts themselves, exact powers of two. */
  bdd_ptr all = bdd_of("TRUE");
  EXPECT_EQ(BddEnc_count_states_of_bdd(enc, all), ldexp(1.0, c.states));
  EXPECT_EQ(BddEnc_count_input_assignments(enc, all), ldexp(1.0, c.inputs));
  EXPECT_EQ(BddEnc_count_state_input_pairs(enc, all), ldexp(1.0, c.states + c.inputs));
  EXPECT_EQ(BddEnc_count_minterms_of_bdd(enc, all), ldexp(1.0, c.states + c.inputs));
  EXPECT_EQ(BddEnc_count_states_of_bdd(enc, bdd_of("x0 & !x1")), ldexp(1.0, c.states - 2));

  /* Too many states to list: the warning, not an empty listing. */
  BddFsm_print_fair_states_info(fsm, true, stream);
  EXPECT_EQ(text(), std::string("fair states: ") + (c.reachable + strlen("reachable states: ")));
  EXPECT_EQ(take_err(), "\nwarning: the states are more than 2^16: they will not be printed\n");
}

INSTANTIATE_TEST_SUITE_P(
    FreeBooleans, HugeCountTest,
    ::testing::Values(
        HugeCount{70, 0, "reachable states: 1.18059e+21 (2^70) out of 1.18059e+21 (2^70)\n",
                  "Fair state-input pairs: 1.18059e+21 (2^70) out of 1.18059e+21 (2^70)\n"},
        HugeCount{100, 0, "reachable states: 1.26765e+30 (2^100) out of 1.26765e+30 (2^100)\n",
                  "Fair state-input pairs: 1.26765e+30 (2^100) out of 1.26765e+30 (2^100)\n"},
        HugeCount{40, 30, "reachable states: 1.09951e+12 (2^40) out of 1.09951e+12 (2^40)\n",
                  "Fair state-input pairs: 1.18059e+21 (2^70) out of 1.18059e+21 (2^70)\n"}));

TEST_F(CheckTest, CommandBodiesFrameTheirReports)
{
  build(kChoice);
  KavloEnv_set_value(env, ENV_BDD_FSM, fsm);
  EXPECT_EQ(bdd_fsm_print_reachable_states_command(
                fsm, env, StreamMgr_get_output_ostream(streams()), false, false, false),
            0);
  EXPECT_TRUE(opt_forward_search(opts()));
  EXPECT_TRUE(opt_print_reachable(opts()));
  EXPECT_EQ(
      take_out(),
      kRule70 + "system diameter: 2\nreachable states: 3 (2^1.58496) out of 4 (2^2)\n" + kRule70);
  EXPECT_EQ(
      bdd_fsm_print_fair_states_command(fsm, env, StreamMgr_get_output_ostream(streams()), false),
      0);
  EXPECT_EQ(take_out(), kRule70 + "fair states: 3 (2^1.58496) out of 4 (2^2)\n" + kRule70);
  EXPECT_EQ(bdd_fsm_print_fair_state_input_pairs_command(
                fsm, env, StreamMgr_get_output_ostream(streams()), false),
            0);
  EXPECT_EQ(take_out(),
            kRule70 + "Fair state-input pairs: 6 (2^2.58496) out of 8 (2^3)\n" + kRule70);
  EXPECT_EQ(bdd_fsm_print_fair_transitions_command(
                fsm, env, StreamMgr_get_output_ostream(streams()), BDD_FSM_TRANS_PRINTER_SILENT),
            0);
  EXPECT_EQ(take_out(), kRule70 + "Fair transitions: 6 (2^2.58496) out of 8 (2^3)\n" + kRule70);
  KavloEnv_remove_value(env, ENV_BDD_FSM);
}

/* ---- Fair transitions ---- */

TEST_F(CheckTest, TransitionFormatNames)
{
  EXPECT_EQ(BddFsm_trans_format_from_string("zdl"), BDD_FSM_TRANS_PRINTER_ZDL);
  EXPECT_EQ(BddFsm_trans_format_from_string("csv"), BDD_FSM_TRANS_PRINTER_CSV);
  EXPECT_EQ(BddFsm_trans_format_from_string("dot"), BDD_FSM_TRANS_PRINTER_DOT);
  EXPECT_EQ(BddFsm_trans_format_from_string("DOT"), BDD_FSM_TRANS_PRINTER_INVALID);
  EXPECT_EQ(BddFsm_trans_format_from_string(nullptr), BDD_FSM_TRANS_PRINTER_INVALID);
  EXPECT_STREQ(BddFsm_trans_format_to_string(BDD_FSM_TRANS_PRINTER_CSV), "csv");
  EXPECT_EQ(BddFsm_trans_format_to_string(BDD_FSM_TRANS_PRINTER_SILENT), nullptr);
  int n = 0;
  BddFsmTransPrinterFormat* formats = BddFsm_trans_formats(&n);
  ASSERT_EQ(n, 3);
  EXPECT_EQ(formats[0], BDD_FSM_TRANS_PRINTER_ZDL);
  EXPECT_EQ(formats[2], BDD_FSM_TRANS_PRINTER_DOT);
  FREE(formats);
}

class CountTest : public BddFsmTest, public ::testing::WithParamInterface<const char*> {};

/* Transitions between legal states under legal inputs, counted from every
   legal state-input pair. */
TEST_P(CountTest, CountedTransitionsAgreeWithEnumeration)
{
  build(GetParam());
  Explicit m = enumerate();
  double expected = 0;
  for (int s = 0; s < m.nstates; ++s) {
    if (!m.legal[(size_t)s]) continue;
    for (const auto& mv : m.moves[(size_t)s]) {
      if (m.legal_input[(size_t)mv.first] && m.legal[(size_t)mv.second]) expected += 1;
    }
  }
  bdd_ptr all = keep(BddEnc_get_all_mask_bdd(enc));
  EXPECT_EQ(BddFsm_count_transitions(fsm, all), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Models, CountTest,
    ::testing::Values(
        kChoice, kDeadEnd,
        "MODULE main\nIVAR i : 0..2;\nVAR x : 0..2; b : boolean;\nINIT x = 0\n"
        "TRANS next(x) = (i = 0 ? x : (i = 1 ? (x + 1) mod 3 : 0)) & (i = 2 -> next(b) != b)\n"));

TEST_F(CheckTest, FairTransitionsCountOnly)
{
  build(kChoice);
  BddFsm_print_fair_transitions_info(fsm, BDD_FSM_TRANS_PRINTER_SILENT, stream);
  EXPECT_EQ(text(), "Fair transitions: 6 (2^2.58496) out of 8 (2^3)\n");
}

TEST_F(CheckTest, FairTransitionsAsDotGraph)
{
  build("MODULE main\nVAR a : boolean;\nINIT a\nTRANS next(a) = !a\n");
  BddFsm_print_fair_transitions_info(fsm, BDD_FSM_TRANS_PRINTER_DOT, stream);
  const std::string legend_row =
      "<TR><TD><FONT COLOR=\"blue\">%d:</FONT></TD><TD><FONT COLOR=\"black\">";
  EXPECT_EQ(text(),
            "Fair transitions: 2 (2^1) out of 2 (2^1)\n"
            "strict digraph {\n"
            "1 -> 2\n"
            "2 -> 1\n"
            "{ rank = sink;\n  Legend [shape=none, margin=0, label=<\n"
            "    <TABLE BORDER=\"1\" CELLBORDER=\"0\" CELLSPACING=\"0\" CELLPADDING=\"2\">\n"
            "     <TR>\n      <TD COLSPAN=\"2\"><B>States Legend</B></TD>\n     </TR>\n"
            "<TR><TD><FONT COLOR=\"blue\">1:</FONT></TD><TD><FONT COLOR=\"black\">a = "
            "TRUE</FONT></TD></TR>\n"
            "<TR><TD><FONT COLOR=\"blue\">2:</FONT></TD><TD><FONT COLOR=\"black\">a = "
            "FALSE</FONT></TD></TR>\n"
            " </TABLE> >];\n}\n"
            "\n}");
}

TEST_F(CheckTest, FairTransitionsAsCsvTable)
{
  build("MODULE main\nIVAR i : boolean;\nVAR x : boolean;\nINIT x\nTRANS next(x) = (x & i)\n");
  BddFsm_print_fair_transitions_info(fsm, BDD_FSM_TRANS_PRINTER_CSV, stream);
  EXPECT_EQ(text(),
            "Fair transitions: 4 (2^2) out of 4 (2^2)\n"
            "\"x\"\t\"i\"\t\"next(x)\"\tCurrID\tNextID\n"
            "\"TRUE\"\t\"TRUE\"\t\"TRUE\"\t1\t1\n"
            "\"FALSE\"\t\"TRUE\"\t\"FALSE\"\t2\t2\n"
            "\"TRUE\"\t\"FALSE\"\t\"FALSE\"\t1\t2\n"
            "\"FALSE\"\t\"FALSE\"\t\"FALSE\"\t2\t2\n");
}

TEST_F(CheckTest, FairTransitionsAsReadableListing)
{
  build("MODULE main\nVAR a : boolean;\nINIT a\nTRANS next(a) = !a\n");
  BddFsm_print_fair_transitions_info(fsm, BDD_FSM_TRANS_PRINTER_ZDL, stream);
  EXPECT_EQ(text(),
            "Fair transitions: 2 (2^1) out of 2 (2^1)\n"
            "  ------- Trans:    1 (Curr State ID: 1, Next State ID: 2) ------\n"
            "  a = TRUE\n"
            "  next(a) = FALSE\n"
            "  ------- Trans:    2 (Curr State ID: 2, Next State ID: 1) ------\n"
            "  a = FALSE\n"
            "  next(a) = TRUE\n");
}

TEST_F(CheckTest, ListingStopsAfter65536Transitions)
{
  /* 2^9 states, every state goes everywhere: 2^18 transitions. */
  build("MODULE main\nVAR w : unsigned word[9];\n");
  BddFsm_print_fair_transitions_info(fsm, BDD_FSM_TRANS_PRINTER_DOT, stream);
  const std::string out = text();
  int arrows = 0;
  for (size_t p = out.find(" -> "); p != std::string::npos; p = out.find(" -> ", p + 1)) ++arrows;
  EXPECT_EQ(arrows, 65536);
  EXPECT_EQ(out.rfind("Fair transitions: 262144 (2^18) out of 512 (2^9)\n", 0), 0u);
  EXPECT_EQ(take_err(), "warning: stopped printing earlier\n");
}

TEST_F(CheckTest, InvalidListingFormatIsAnInternalError)
{
  build(kChoice);
  std::string err = reported(
      [&] { BddFsm_print_fair_transitions_info(fsm, (BddFsmTransPrinterFormat)7, stream); });
  EXPECT_NE(err.find("Invalid value for format: 7\n"), std::string::npos) << err;
}

/* ---- Dumps ---- */

/* An output label as the DOT writer prints it. */
static std::string label(const char* name) { return std::string("\"  ") + name + "  \""; }

TEST_F(CheckTest, DumpLabelsTheSetsAndTheExpressionBits)
{
  build("MODULE main\nVAR w : unsigned word[12]; v : unsigned word[100];\nINIT w = 0ud12_0\n");
  char* dump = nullptr;
  size_t size = 0;
  FILE* f = open_memstream(&dump, &size);
  EXPECT_EQ(BddFsm_dump_fsm(fsm, env, expr("w"), "W", true, true, false, false, false, f), 0);
  fclose(f);
  std::string graph(dump, size);
  free(dump);
  EXPECT_NE(graph.find(label("Init")), std::string::npos);
  EXPECT_NE(graph.find(label("Invar")), std::string::npos);
  EXPECT_EQ(graph.find(label("Trans")), std::string::npos);
  EXPECT_NE(graph.find(label("W[0]")), std::string::npos);
  EXPECT_NE(graph.find(label("W[11]")), std::string::npos);
  EXPECT_EQ(graph.find(label("W[00]")), std::string::npos);

  f = open_memstream(&dump, &size);
  EXPECT_EQ(BddFsm_dump_fsm(fsm, env, expr("v"), "V", false, false, true, true, true, f), 0);
  fclose(f);
  graph.assign(dump, size);
  free(dump);
  EXPECT_NE(graph.find(label("Trans")), std::string::npos);
  EXPECT_NE(graph.find(label("Fair")), std::string::npos);
  EXPECT_NE(graph.find(label("Reachables")), std::string::npos);
  EXPECT_NE(graph.find(label("V[00]")), std::string::npos);
  EXPECT_NE(graph.find(label("V[99]")), std::string::npos);
}

TEST_F(CheckTest, ListingWithoutFairPairsIsAnEmptyGraph)
{
  build(kChoice, {"FALSE"});
  BddFsm_print_fair_transitions_info(fsm, BDD_FSM_TRANS_PRINTER_DOT, stream);
  const std::string out = text();
  EXPECT_EQ(
      out.rfind("Fair transitions: 0 (2^-inf) out of 8 (2^3)\nstrict digraph {\n{ rank = sink;", 0),
      0u)
      << out;
  const std::string end = "</TR>\n </TABLE> >];\n}\n\n}";
  EXPECT_EQ(out.substr(out.size() - end.size()), end);
}
