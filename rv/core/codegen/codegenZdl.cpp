/* The ZDL writer of monitor automata: the automaton as a module whose
   parameters are the observable variables and whose state is the current
   location. */
#include <stdio.h>

#include <string>

#include "base/core/automata/AbstractAutomaton.h"
#include "base/core/automata/AutomataTransition.h"
#include "base/core/automata/labels/AutomataBddLabel.h"
#include "base/core/automata/labels/AutomataLabel.h"
#include "base/core/enc/bdd/BddEnc.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/utils/StreamMgr.h"
#include "kdd/kdd.h"
#include "rv/core/codegen/codegen.h"
#include "rv/core/codegen/codegenInt.h"
#include "rv/core/rvsynth/rvSynth.h"

namespace {

/* The node in the model's notation. */
std::string zdl_text(KavloEnv_ptr env, node_ptr n) { return cg_sprint(MasterPrinter_get(env), n); }

/* The variable of the decision-diagram variable, in the model's notation. */
std::string zdl_var(KavloEnv_ptr env, int index)
{
  return zdl_text(env, BddEnc_var_at_index(BddEnc_get(env), index));
}

}  // namespace

void RV_generate_zdl_transitions(FILE* file, RV_monitor_ptr monitor, AutomataLoc_ptr loc,
                                 int loc_number, int level, boolean partial, boolean initial,
                                 int nvars, const char* obs_mask, char* cube)
{
  KavloEnv_ptr env = EnvObject_get_environment(ENV_OBJECT(monitor));
  DDMgr_ptr dd = BddEnc_get_dd_manager(BddEnc_get(env));
  /* Levels 1 and 2 take the first observation in the initial location:
     _loc is the location after the observations up to now, so a move reads
     the next observation. */
  const boolean ahead = !initial && level < 3;
  const char* open = ahead ? "next(" : "";
  const char* close = ahead ? ")" : "";
  Slist_ptr transitions = AutomataLoc_get_transitions(loc);
  for (SlistIter it = Slist_first(transitions); !SlistIter_is_end(it); it = SlistIter_next(it)) {
    AutomataTransition_ptr transition = AUTOMATA_TRANSITION(SlistIter_element(it));
    AutomataLabel_ptr label = AutomataTransition_get_label(transition);
    if (initial) {
      fprintf(file, "    (TRUE");
    } else {
      fprintf(file, level < 3 ? "    ((_loc = %d)" : "    ((_rloc = %d)", loc_number);
    }
    if (partial) {
      bdd_ptr bdd = AutomataBddLabel_get_bdd(AUTOMATA_BDD_LABEL_PTR(label));
      for (int v = 0; v < nvars; ++v) cube[v] = 2;
      if (!bdd_is_false(dd, bdd)) Kdd_bddPickOneCube(DDMgr_get_dd_manager(dd), bdd, cube);
      bdd_free(dd, bdd);
      fprintf(file, " & ");
      boolean first = true;
      for (int v = 0; v < nvars; ++v) {
        if (obs_mask[v] == 2) continue;
        const char* value = cube[v] == 1 ? "true   " : cube[v] == 0 ? "false  " : "unknown";
        fprintf(file, "%s(%s%s%s = %s)", first ? "" : " & ", open, zdl_var(env, v).c_str(), close,
                value);
        first = false;
      }
    } else {
      fprintf(file, " & %s%s%s", open, zdl_text(env, AutomataLabel_get_expr(label)).c_str(), close);
    }
    fprintf(file, "): %d;\n", AutomataLoc_get_id(AutomataTransition_get_dest_loc(transition)));
  }
}

int RV_generate_zdl_code(RV_monitor_ptr monitor, const char* name, int level, boolean partial,
                         boolean hard, bdd_ptr input_cube)
{
  KavloEnv_ptr env = EnvObject_get_environment(ENV_OBJECT(monitor));
  Automaton_ptr automaton = RV_monitor_get_monitor_automaton(monitor);
  if (automaton == NULL) return 1;
  /* The parameters are the variables of the transition labels: the module
     takes the observable variables and nothing else. */
  bdd_ptr obs_cube = RV_monitor_get_obs_cube(monitor);
  if (input_cube != NULL && input_cube != obs_cube) {
    StreamMgr_print_error(StreamMgr_get(env),
                          "The zdl target takes the monitor's observable variables only.\n");
    return 1;
  }

  char file_name[255];
  const int length = snprintf(file_name, sizeof(file_name), "%s.%s", name, "zdl");
  if (length < 0 || length >= (int)sizeof(file_name)) return 1;
  FILE* file = fopen(file_name, "w");
  if (file == NULL) return 1;

  DDMgr_ptr dd = BddEnc_get_dd_manager(BddEnc_get(env));
  const int nvars = dd_get_size(dd);
  char* input_mask = NULL;
  char* obs_mask = NULL;
  size_t nbits_all = 0;
  size_t nbits_obs = 0;
  RV_count_input_bits(monitor, obs_cube, &input_mask, &nbits_all, &obs_mask, &nbits_obs);
  char* cube = ALLOC(char, nvars > 0 ? nvars : 1);
  int count = 0;
  AutomataLoc_ptr* locs = RV_codegen_locations(monitor, &count);
  AutomataLoc_ptr initial = Automaton_get_initial_loc(automaton);
  const int initial_number = initial != NULL ? AutomataLoc_get_id(initial) : 0;

  /* 1-2. The head and the state. */
  fprintf(file, "MODULE %s (", name);
  boolean first = true;
  for (int v = 0; v < nvars; ++v) {
    if (obs_mask[v] == 2) continue;
    fprintf(file, "%s%s", first ? "" : ", ", zdl_var(env, v).c_str());
    first = false;
  }
  if (level > 2) {
    fprintf(file, ", %s)\n", "_reset");
    fprintf(file, "\nVAR\n");
    fprintf(file, "  _loc     : 0 .. %d;\n", count);
    fprintf(file, "  _rloc    : 0 .. %d;\n", count);
  } else {
    fprintf(file, ")\n");
    fprintf(file, "\nVAR\n");
    fprintf(file, "  _loc     : 0 .. %d;\n", count);
  }
  fprintf(file, "  _out     : { true, false, unknown, error };\n");

  /* 3. The verdicts. */
  fprintf(file, "\nDEFINE\n");
  const struct {
    const char* head;
    int verdict;
  } verdicts[] = {{"  _true    := (", RV_TRUE},
                  {"  _false   := (", RV_FALSE},
                  {"  _unknown := (", RV_UNKNOWN}};
  for (const auto& v : verdicts) {
    fprintf(file, "%s", v.head);
    int terms = 0;
    for (int i = 1; i <= count; ++i) {
      if (locs[i] == NULL || RV_codegen_loc_verdict(locs[i]) != v.verdict) continue;
      fprintf(file, "(_loc = %d) | ", i);
      if (++terms % 6 == 0) fprintf(file, "\n               ");
    }
    fprintf(file, "FALSE);\n");
  }
  fprintf(file, "  _error   := (_loc = 0);\n");
  fprintf(file, "  _valid   := _true | _false | _unknown;\n");
  fprintf(file, "  _concl   := _true | _false;\n");

  /* 4. The output. */
  fprintf(file, "\nASSIGN\n");
  fprintf(file, "  _out := case\n");
  fprintf(file, "    _true : true; _false : false; _unknown : unknown;");
  fprintf(file, " TRUE : error;\n");
  fprintf(file, "  esac;\n\n");

  /* 5. The location after an optional soft reset. */
  if (level > 2) {
    fprintf(file, "  _rloc := _reset ? case\n");
    fprintf(file, "    ");
    for (int i = 1; i <= count; ++i) {
      fprintf(file, "(_loc = %d) : %d; ", i, locs[i] != NULL ? RV_codegen_loc_reset(locs[i]) : 1);
      if (i % 5 == 0) fprintf(file, "\n    ");
    }
    fprintf(file, "TRUE : 0;\n");
    fprintf(file, "  esac : _loc;\n\n");
  }

  /* 6. The initial location. */
  if (hard) {
    fprintf(file, "  init(_loc) := case\n");
    if (initial != NULL) {
      RV_generate_zdl_transitions(file, monitor, initial, initial_number, level, partial, true,
                                  nvars, obs_mask, cube);
    }
    fprintf(file, "    TRUE : 0;\n");
    fprintf(file, "  esac;\n\n");
  } else {
    fprintf(file, "  init(_loc) := %d;\n", initial_number);
  }

  /* 7. The moves, location by location in the automaton's order. */
  fprintf(file, "  next(_loc) := case\n");
  Slist_ptr list = AbstractAutomaton_get_locations(ABSTRACT_AUTOMATON(automaton));
  for (SlistIter it = Slist_first(list); !SlistIter_is_end(it); it = SlistIter_next(it)) {
    AutomataLoc_ptr loc = AUTOMATA_LOC(SlistIter_element(it));
    if (hard && loc == initial) continue;
    RV_generate_zdl_transitions(file, monitor, loc, AutomataLoc_get_id(loc), level, partial, false,
                                nvars, obs_mask, cube);
  }
  fprintf(file, "    TRUE : 0;\n");
  fprintf(file, "  esac;\n\n");

  /* 8. Exactly one verdict holds in every state. */
  if (!hard) {
    fprintf(file, "INVARSPEC\n");
    fprintf(file, "  count(_true, _false, _unknown, _error) = 1;\n");
  }

  fclose(file);
  Mem_free(locs);
  Mem_free(cube);
  Mem_free(input_mask);
  Mem_free(obs_mask);
  return 0;
}
