/* The explicit monitor automaton against the BDD monitor it is made from:
   for every observation sequence of up to five letters, walking the
   automaton gives the verdicts of heartbeats on the same observations —
   at level 2 plain heartbeats (a missing transition is "error"), at level
   1 the same up to the first conclusive verdict, at level 4 heartbeats
   with a soft reset before every step but the first, and at level 3 the
   reset target of a location followed by a letter gives the verdict of a
   soft reset and a heartbeat. Models: the mode model with a future and a
   past property, and a two-variable model whose observables are a
   variable and an expression; each with and without partial-observation
   letters. */
#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "app/app.h"
#include "kdd/kdd.h"
#include "base/core/automata/AbstractAutomaton.h"
#include "base/core/automata/AutomataTransition.h"
#include "base/core/automata/labels/AutomataBddLabel.h"
#include "base/core/prob/prop/PropDbAccessor.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/StreamMgr.h"
#include "base/core/utils/assoc.h"
#include "base/shell/cmd/cmd.h"
#include "rv/core/rvsynth/rvInt.h"
#include "rv/core/rvsynth/rvSynth.h"
#include "rv/shell/rvCmd.h"
#include "rv/tesk/tesk.h"
#include "tests/support/temp_file.h"
#include "tests/support/tool_env.h"

namespace {

const char* const kModeModel =
    "MODULE main\nVAR mode : {idle, busy, done, fail};\nASSIGN init(mode) := idle;\n"
    "next(mode) := case mode = idle : {idle, busy}; mode = busy : {done, fail}; "
    "TRUE : mode; esac;\nLTLSPEC F (mode = done)\n";

const char* const kTwoVarModel =
    "MODULE main\nVAR a : boolean; b : {p, q, r};\nASSIGN init(b) := p;\n"
    "next(b) := case b = p : {q, r}; b = q : {p, r}; TRUE : r; esac;\n"
    "LTLSPEC G (a -> F (b = q))\n";

const int kMaxLength = 5;

/* The belief states of a monitor, kept aside while other steps run. */
struct Snapshot {
  bdd_ptr pos = NULL;
  bdd_ptr neg = NULL;
  boolean just_reset = true;
  RV_value verdict = RV_UNKNOWN;
};

class RvSynthTest : public ToolEnvTest {
 protected:
  void SetUp() override
  {
    FP_V_E pairs[][2] = {{TeskLite_Init, TeskLite_Quit},
                         {KavloCmd_init, KavloCmd_quit},
                         {Tesk_Init, Tesk_Quit}};
    ASSERT_NO_FATAL_FAILURE(bring_up("rv_synth", pairs, 3));
  }

  DDMgr_ptr dd() { return BddEnc_get_dd_manager(BddEnc_get(env)); }

  /* Reads the model, builds it and the monitor of the property. */
  RV_monitor_ptr monitor_of(const char* model, const std::string& build_options, int index)
  {
    const std::string path = write_file("m.zdl", model);
    EXPECT_EQ(0, run("read_model -i " + path));
    EXPECT_EQ(0, run("go"));
    EXPECT_EQ(0, run("build_monitor " + build_options));
    Prop_ptr prop = PropDbAccessor_get_prop_at_index(PropDbAccessor_get(env), index);
    return prop != NULL ? RV_monitor_db_get(env, prop) : NULL;
  }

  Snapshot save(RV_monitor_ptr m)
  {
    Snapshot s;
    s.pos = bdd_dup(m->bs_pos);
    s.neg = bdd_dup(m->bs_neg);
    s.just_reset = m->just_reset;
    s.verdict = m->verdict;
    return s;
  }
  void restore(RV_monitor_ptr m, const Snapshot& s)
  {
    bdd_free(dd(), m->bs_pos);
    bdd_free(dd(), m->bs_neg);
    m->bs_pos = bdd_dup(s.pos);
    m->bs_neg = bdd_dup(s.neg);
    m->just_reset = s.just_reset;
    m->verdict = s.verdict;
  }
  void release(Snapshot& s)
  {
    bdd_free(dd(), s.pos);
    bdd_free(dd(), s.neg);
  }

  /* The letters (every valuation of the observable bits, a full cube each)
     and the observation each gives a heartbeat: the letter with the
     expressions of fresh bits in place of the bits. */
  void make_letters(RV_monitor_ptr m, std::vector<bdd_ptr>& letters, std::vector<bdd_ptr>& obs)
  {
    const int k = array_n(m->obs_bits);
    bdd_ptr fresh = bdd_true(dd());
    for (int i = 0; i < k; ++i) {
      if (find_assoc(m->bit_to_expr, array_fetch(node_ptr, m->obs_exprs, i)) != Nil) {
        bdd_and_accumulate(dd(), &fresh, array_fetch(bdd_ptr, m->obs_bits, i));
      }
    }
    for (int code = 0; code < (1 << k); ++code) {
      bdd_ptr letter = bdd_true(dd());
      for (int i = 0; i < k; ++i) {
        bdd_ptr bit = array_fetch(bdd_ptr, m->obs_bits, i);
        bdd_ptr literal = (code >> i) & 1 ? bdd_dup(bit) : bdd_not(dd(), bit);
        bdd_and_accumulate(dd(), &letter, literal);
        bdd_free(dd(), literal);
      }
      bdd_ptr tied = bdd_and(dd(), letter, m->obs_equations);
      obs.push_back(bdd_forsome(dd(), tied, fresh));
      bdd_free(dd(), tied);
      letters.push_back(letter);
    }
    bdd_free(dd(), fresh);
  }

  /* The destination of the location's transition on the letter, or null. */
  RvMonitorLoc_ptr step(RvMonitorLoc_ptr loc, bdd_ptr letter)
  {
    if (loc == NULL) return NULL;
    Slist_ptr transitions = AutomataLoc_get_transitions(AUTOMATA_LOC(loc));
    RvMonitorLoc_ptr found = NULL;
    for (SlistIter it = Slist_first(transitions); !SlistIter_is_end(it); it = SlistIter_next(it)) {
      AutomataTransition_ptr t = AUTOMATA_TRANSITION(SlistIter_element(it));
      bdd_ptr label = AutomataBddLabel_get_bdd((AutomataBddLabel_ptr)AutomataTransition_get_label(t));
      if (label == letter) {
        EXPECT_EQ(nullptr, found) << "two transitions on one letter";
        found = RV_MONITOR_LOC(AutomataTransition_get_dest_loc(t));
      }
      bdd_free(dd(), label);
    }
    return found;
  }
  static int verdict_of(RvMonitorLoc_ptr loc)
  {
    return loc != NULL ? RvMonitorLoc_get_verdict(loc) : RV_ERROR;
  }

  /* Walks every sequence from the location (the state after the prefix),
     the monitor being in the state after the same prefix. */
  void walk(RV_monitor_ptr m, int level, const std::vector<bdd_ptr>& letters,
            const std::vector<bdd_ptr>& obs, RvMonitorLoc_ptr loc, int depth, bool stopped,
            const std::string& trace)
  {
    if (depth == kMaxLength) return;
    Snapshot before = save(m);
    for (size_t i = 0; i < letters.size(); ++i) {
      const std::string here = trace + " " + std::to_string(i);
      if (level == 3 && depth > 0) {
        restore(m, before);
        RV_reset_internal(m, false);
        RV_heartbeat_internal(m, obs[i]);
        if (loc != NULL) {
          RvMonitorLoc_ptr target = RvMonitorLoc_get_reset_loc(loc);
          ASSERT_NE(nullptr, target) << here;
          EXPECT_EQ(RV_output_value(m), verdict_of(step(target, letters[i])))
              << "level 3, reset before the last letter of" << here;
        }
      }
      restore(m, before);
      if (level == 4 && depth > 0) RV_reset_internal(m, false);
      RV_heartbeat_internal(m, obs[i]);
      RvMonitorLoc_ptr next = step(loc, letters[i]);
      const int got = verdict_of(next);
      if (!stopped) {
        EXPECT_EQ(RV_output_value(m), got) << "level " << level << ":" << here;
      }
      if (HasFailure()) break;
      /* Empty sides stay empty: nothing more to see. */
      if (got == RV_ERROR && RV_output_value(m) == RV_ERROR) continue;
      const bool conclusive = got == RV_TRUE || got == RV_FALSE;
      walk(m, level, letters, obs, next, depth + 1, stopped || (level == 1 && conclusive), here);
    }
    restore(m, before);
    release(before);
  }

  /* The shape the code generators rely on. */
  void check_shape(RV_monitor_ptr m, int level)
  {
    Automaton_ptr aut = RV_monitor_get_monitor_automaton(m);
    ASSERT_NE(nullptr, aut);
    RvMonitorLoc_ptr initial = RV_MONITOR_LOC(Automaton_get_initial_loc(aut));
    EXPECT_EQ(1, AutomataLoc_get_id(AUTOMATA_LOC(initial)));
    EXPECT_EQ(initial, RvMonitorLoc_get_reset_loc(initial));
    int conclusive = 0;
    Slist_ptr locs = AbstractAutomaton_get_locations(ABSTRACT_AUTOMATON(aut));
    int expected_id = AbstractAutomaton_get_locations_num(ABSTRACT_AUTOMATON(aut));
    for (SlistIter it = Slist_first(locs); !SlistIter_is_end(it); it = SlistIter_next(it)) {
      AutomataLoc_ptr loc = AUTOMATA_LOC(SlistIter_element(it));
      EXPECT_EQ(expected_id--, AutomataLoc_get_id(loc));
      const int v = RvMonitorLoc_get_verdict(RV_MONITOR_LOC(loc));
      if (v == RV_TRUE || v == RV_FALSE) ++conclusive;
      if (level == 3) {
        EXPECT_NE(nullptr, RvMonitorLoc_get_reset_loc(RV_MONITOR_LOC(loc)));
      } else if (loc != AUTOMATA_LOC(initial)) {
        EXPECT_EQ(nullptr, RvMonitorLoc_get_reset_loc(RV_MONITOR_LOC(loc)));
      }
      if (level == 1 && (v == RV_TRUE || v == RV_FALSE)) {
        EXPECT_EQ(0, AutomataLoc_get_transitions_num(loc));
      }
    }
    EXPECT_EQ(conclusive, RV_monitor_get_conclusive_locs(m));
  }

  std::string dot_of(RV_monitor_ptr m)
  {
    char* buf = NULL;
    size_t len = 0;
    FILE* f = open_memstream(&buf, &len);
    RV_monitor_automaton_print_dot(RV_monitor_get_monitor_automaton(m), env, f, true);
    fclose(f);
    std::string s(buf, len);
    free(buf);
    return s;
  }

  /* The references held on the vertices of the BDDs. */
  static long refs_of(const std::vector<bdd_ptr>& bdds)
  {
    long total = 0;
    for (bdd_ptr b : bdds) total += Kdd_Regular(b)->refs;
    return total;
  }

  void check_all_levels(RV_monitor_ptr m)
  {
    ASSERT_NE(nullptr, m);
    std::vector<bdd_ptr> letters;
    std::vector<bdd_ptr> obs;
    make_letters(m, letters, obs);
    RV_reset_internal(m, true);
    const int referenced = dd_check_zero_ref(dd());
    const long letter_refs = refs_of(letters) + refs_of(obs);
    for (boolean partial : {false, true}) {
      for (int level = 1; level <= 4; ++level) {
        SCOPED_TRACE("partial " + std::to_string(partial) + ", level " + std::to_string(level));
        ASSERT_EQ(0, RV_synth(m, level, level <= 2, partial));
        check_shape(m, level);
        RV_reset_internal(m, true);
        walk(m, level, letters, obs,
             RV_MONITOR_LOC(Automaton_get_initial_loc(RV_monitor_get_monitor_automaton(m))), 0,
             false, "");
        if (level == 3) {
          /* A second run numbers everything the same way. */
          const std::string first = dot_of(m);
          ASSERT_EQ(0, RV_synth(m, level, false, partial));
          EXPECT_EQ(first, dot_of(m));
        }
      }
    }
    /* The automata and tables give back every reference they took. */
    RV_monitor_reset_synthesis(m);
    RV_reset_internal(m, true);
    EXPECT_EQ(referenced, dd_check_zero_ref(dd()));
    EXPECT_EQ(letter_refs, refs_of(letters) + refs_of(obs));
    for (bdd_ptr b : letters) bdd_free(dd(), b);
    for (bdd_ptr b : obs) bdd_free(dd(), b);
  }
};

}  // namespace

TEST_F(RvSynthTest, FuturePropertyOnTheModeModel)
{
  check_all_levels(monitor_of(kModeModel, "-n 0", 0));
}

TEST_F(RvSynthTest, PastPropertyOnTheModeModel)
{
  check_all_levels(monitor_of(kModeModel, "-p \"O (mode = busy) | H (mode != fail)\"", 1));
}

TEST_F(RvSynthTest, ObservablesGivenByAFile)
{
  const std::string observables = write_file("obs.txt", "a\nb = q\n");
  RV_monitor_ptr m = monitor_of(kTwoVarModel, "-n 0 -C " + observables, 0);
  ASSERT_NE(nullptr, m);
  ASSERT_TRUE(RV_monitor_is_partial(m));
  check_all_levels(m);
}

namespace {

int count_of(const std::string& text, const std::string& part)
{
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

}  // namespace

TEST_F(RvSynthTest, GenerateMonitorWritesTheAutomatonAsDot)
{
  const std::string path = write_file("m.zdl", kModeModel);
  ASSERT_EQ(0, run("read_model -i " + path));
  ASSERT_EQ(0, run("go"));
  const std::string base = dir + "/m";
  files.push_back(base + ".dot");
  /* No monitor yet: a failure. */
  EXPECT_EQ(1, run("generate_monitor -n 0 -L dot -o " + base));
  EXPECT_EQ("There's no monitor built yet!\n", take_err());
  ASSERT_EQ(0, run("build_monitor -n 0"));

  ASSERT_EQ(0, run("generate_monitor -n 0 -L dot -l 1 -o " + base));
  /* idle = (!mode.1 & !mode.0), busy = (mode.1 & !mode.0),
     done = (!mode.1 & mode.0), fail = (mode.1 & mode.0). */
  EXPECT_EQ("digraph {\n"
            "  center = true;\n"
            "  edge [fontname=\"Courier\", fontsize=10];\n"
            "init [shape=plaintext,label=\"\"]\n"
            "init -> \"node1\"\n"
            "node5 [peripheries = 2] [shape = circle] [label = \"5 : N\"]\n"
            "node4 [peripheries = 2] [shape = circle] [label = \"4 : Y\"]\n"
            "node3 [shape = circle] [label = \"3 : ?\"]\n"
            "\"node3\" -> \"node5\" [label = \"(mode.1 & mode.0)\"]\n"
            "\"node3\" -> \"node4\" [label = \"(!mode.1 & mode.0)\"]\n"
            "node2 [shape = circle] [label = \"2 : ?\"]\n"
            "\"node2\" -> \"node3\" [label = \"(mode.1 & !mode.0)\"]\n"
            "\"node2\" -> \"node2\" [label = \"(!mode.1 & !mode.0)\"]\n"
            "node1 [shape = square] [label = \"1\"]\n"
            "\"node1\" -> \"node2\" [label = \"(!mode.1 & !mode.0)\"]\n"
            "}\n",
            file_text(base + ".dot"));

  /* Level 2: the conclusive locations follow the surviving side. */
  ASSERT_EQ(0, run("generate_monitor -n 0 -L Dot -l 2 -o " + base));
  std::string dot = file_text(base + ".dot");
  EXPECT_EQ(7, count_of(dot, "\" -> \""));
  EXPECT_EQ(1, count_of(dot, "\"node4\" -> \"node4\" [label = \"(!mode.1 & mode.0)\"]"));
  EXPECT_EQ(1, count_of(dot, "\"node5\" -> \"node5\" [label = \"(mode.1 & mode.0)\"]"));
  EXPECT_EQ(0, count_of(dot, "\n["));

  /* Level 3: every circle shows its reset target; reset locations come
     after the others. */
  ASSERT_EQ(0, run("generate_monitor -n 0 -L dot -l 3 -o " + base));
  dot = file_text(base + ".dot");
  EXPECT_EQ(1, count_of(dot, "node2 [shape = circle] [label = \"2 : ?\n[4]\"]\n"));
  EXPECT_EQ(1, count_of(dot, "node4 [shape = square] [label = \"4\"]\n"));
  EXPECT_EQ(4, count_of(dot, "\n["));

  /* The writer refuses a missing file. */
  Prop_ptr prop = PropDbAccessor_get_prop_at_index(PropDbAccessor_get(env), 0);
  Automaton_ptr aut = RV_monitor_get_monitor_automaton(RV_monitor_db_get(env, prop));
  EXPECT_FALSE(ErrorMgr_guard(ErrorMgr_get(env),
                              [&] { RV_monitor_automaton_print_dot(aut, env, NULL, false); }));
  EXPECT_NE(std::string::npos, take_err().find("File point is NULL"));

  /* Refusals. */
  EXPECT_EQ(1, run("generate_monitor -n 0 -L dot -l 5 -o " + base));
  EXPECT_EQ(1, run("generate_monitor -n 0 -L dot -l 0 -o " + base));
  EXPECT_EQ(1, run("generate_monitor -n 0 -L foo -o " + base));
  /* C is the default target; it is not available yet. */
  EXPECT_EQ(1, run("generate_monitor -n 0 -o " + base));
  const std::string observables = write_file("obs.txt", "mode\n");
  ASSERT_EQ(0, run("build_monitor -n 0 -C " + observables));
  take_err();
  EXPECT_EQ(1, run("generate_monitor -n 0 -L dot -v \"mode = idle\" -o " + base));
  EXPECT_EQ("-v of generate_monitor is incompatible with -C of build_monitor.\n", take_err());
  EXPECT_EQ(0, run("generate_monitor -n 0 -L dot -o " + base));
}

TEST_F(RvSynthTest, AMonitorWithoutBooleanVariablesHasTheEmptyLetter)
{
  RV_monitor_ptr m = monitor_of("MODULE main\nDEFINE d := TRUE;\nLTLSPEC d\n", "-n 0", 0);
  ASSERT_NE(nullptr, m);
  ASSERT_EQ(0, array_n(m->all_bits));
  /* Partial splitting tries 3^0 = 1 letter. */
  EXPECT_EQ(1ul, RV_int_pow(3, 0));
  EXPECT_EQ(243ul, RV_int_pow(3, 5));
  ASSERT_EQ(0, array_n(m->obs_bits));
  for (boolean partial : {false, true}) {
    ASSERT_EQ(0, RV_synth(m, 2, true, partial));
    Automaton_ptr aut = RV_monitor_get_monitor_automaton(m);
    EXPECT_EQ(2, AbstractAutomaton_get_locations_num(ABSTRACT_AUTOMATON(aut)));
    AutomataLoc_ptr initial = Automaton_get_initial_loc(aut);
    ASSERT_EQ(1, AutomataLoc_get_transitions_num(initial));
    bdd_ptr empty_letter = bdd_true(dd());
    RvMonitorLoc_ptr next = step(RV_MONITOR_LOC(initial), empty_letter);
    ASSERT_NE(nullptr, next);
    EXPECT_EQ(RV_TRUE, RvMonitorLoc_get_verdict(next));
    EXPECT_EQ(next, step(next, empty_letter));
    bdd_free(dd(), empty_letter);
  }
}
