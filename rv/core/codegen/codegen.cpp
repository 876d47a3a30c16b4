/* The table model shared by the monitor code writers: masks and bit
   counts, packed labels, sorted transition tables, the banner comment and
   the two templates that repack input vectors. */
#include "rv/core/codegen/codegen.h"

#include <stdlib.h>
#include <string.h>

#include <string>

#include "base/core/automata/AbstractAutomaton.h"
#include "base/core/automata/AutomataTransition.h"
#include "base/core/automata/labels/AutomataBddLabel.h"
#include "base/core/enc/bdd/BddEnc.h"
#include "base/core/utils/ErrorMgr.h"
#include "kdd/kdd.h"
#include "rv/core/codegen/codegenInt.h"
#include "rv/core/rvsynth/rvSynth.h"

namespace {

KavloEnv_ptr cg_env(RV_monitor_ptr monitor)
{
  return EnvObject_get_environment(ENV_OBJECT(monitor));
}

/* A mask of the cube over the dd variables (2 everywhere for null). */
char* cg_mask(DDMgr_ptr dd, bdd_ptr cube)
{
  const int size = dd_get_size(dd);
  char* mask = ALLOC(char, size > 0 ? size : 1);
  memset(mask, 2, size > 0 ? (size_t)size : 1);
  if (cube != NULL && !bdd_is_false(dd, cube)) {
    Kdd_bddPickOneCube(DDMgr_get_dd_manager(dd), cube, mask);
  }
  return mask;
}

void cg_indent(FILE* file, int start)
{
  for (int i = 0; i < start; ++i) fputc(' ', file);
}

}  // namespace

size_t RV_codegen_width(size_t n) { return (n + RV_CODEGEN_SEGMENT - 1) / RV_CODEGEN_SEGMENT; }

void RV_count_input_bits(RV_monitor_ptr monitor, bdd_ptr input_cube, char** input_mask,
                         size_t* nbits_all, char** obs_mask, size_t* nbits_obs)
{
  DDMgr_ptr dd = BddEnc_get_dd_manager(BddEnc_get(cg_env(monitor)));
  char* in = cg_mask(dd, input_cube);
  char* obs = cg_mask(dd, RV_monitor_get_obs_cube(monitor));
  const int size = dd_get_size(dd);
  size_t all = 0;
  size_t both = 0;
  for (int v = 0; v < size; ++v) {
    if (in[v] != 2) {
      ++all;
      if (obs[v] != 2) ++both;
    }
  }
  *input_mask = in;
  *obs_mask = obs;
  *nbits_all = all;
  *nbits_obs = both;
}

size_t RV_count_missing_inputs(DDMgr_ptr dd, const char* input_mask, const char* obs_mask)
{
  const int size = dd_get_size(dd);
  size_t missing = 0;
  for (int v = 0; v < size; ++v) {
    if (obs_mask[v] != 2 && input_mask[v] == 2) ++missing;
  }
  return missing;
}

long* RV_generate_labels(DDMgr_ptr dd, bdd_ptr label, const char* mask, size_t n, long base)
{
  const size_t words = RV_codegen_width(n);
  long* key = ALLOC(long, words > 0 ? words : 1);
  memset(key, 0, sizeof(long) * (words > 0 ? words : 1));
  char* cube = cg_mask(dd, label);
  const int size = dd_get_size(dd);
  size_t word = 0;
  size_t digits = 0;
  long weight = 1;
  for (int v = 0; v < size && digits < n; ++v) {
    if (mask[v] == 2) continue;
    if (digits > 0 && digits % RV_CODEGEN_SEGMENT == 0) {
      ++word;
      weight = 1;
    }
    long digit;
    if (base == 2) {
      digit = cube[v] == 1 ? 1 : 0;
    } else {
      digit = cube[v] == 1 ? 1 : (cube[v] == 0 ? 2 : 0);
    }
    key[word] += digit * weight;
    weight *= base;
    ++digits;
  }
  Mem_free(cube);
  return key;
}

long* RV_generate_labels_with_observables(RV_monitor_ptr monitor, DDMgr_ptr dd, bdd_ptr label,
                                          array_t* observables, size_t n, long base)
{
  const size_t words = RV_codegen_width(n);
  long* key = ALLOC(long, words > 0 ? words : 1);
  memset(key, 0, sizeof(long) * (words > 0 ? words : 1));
  const int count = observables != NULL ? array_n(observables) : 0;
  if (count == 0) return key;
  if (base != 2) {
    Mem_free(key);
    ErrorMgr_internal_error(ErrorMgr_get(cg_env(monitor)),
                            "[RV_generate_labels_with_observables] base 3L later is not "
                            "supported yet.");
  }
  for (int i = 0; i < count; ++i) {
    const size_t word = (size_t)i / RV_CODEGEN_SEGMENT;
    if (word >= words) break; /* more bits than the keys hold: refused by the writers */
    bdd_ptr bit = array_fetch(bdd_ptr, observables, i);
    bdd_ptr meet = bdd_and(dd, label, bit);
    if (!bdd_is_false(dd, meet)) key[word] += 1L << (i % RV_CODEGEN_SEGMENT);
    bdd_free(dd, meet);
  }
  return key;
}

int codegen_trans_compare(const void* lhs, const void* rhs)
{
  const RV_trans_entry* a = (const RV_trans_entry*)lhs;
  const RV_trans_entry* b = (const RV_trans_entry*)rhs;
  for (size_t i = 0; i < a->key_words; ++i) {
    if (a->key[i] < b->key[i]) return -1;
    if (a->key[i] > b->key[i]) return 1;
  }
  return 0;
}

size_t RV_generate_trans_table(RV_monitor_ptr monitor, RV_trans_entry** entries, int loc_number,
                               AutomataLoc_ptr loc, const char* obs_mask, size_t nbits_obs,
                               long base)
{
  (void)loc_number;
  DDMgr_ptr dd = BddEnc_get_dd_manager(BddEnc_get(cg_env(monitor)));
  const int count = AutomataLoc_get_transitions_num(loc);
  *entries = NULL;
  if (count <= 0) return 0;
  RV_trans_entry* table = ALLOC(RV_trans_entry, count);
  const boolean explicit_obs = RV_monitor_is_partial(monitor);
  size_t n = 0;
  Slist_ptr transitions = AutomataLoc_get_transitions(loc);
  for (SlistIter it = Slist_first(transitions); !SlistIter_is_end(it) && n < (size_t)count;
       it = SlistIter_next(it)) {
    AutomataTransition_ptr transition = (AutomataTransition_ptr)SlistIter_element(it);
    AutomataLoc_ptr dest = AutomataTransition_get_dest_loc(transition);
    /* A reference of our own, released below. */
    bdd_ptr label =
        AutomataBddLabel_get_bdd((AutomataBddLabel_ptr)AutomataTransition_get_label(transition));
    RV_trans_entry* entry = &table[n];
    if (explicit_obs) {
      entry->key = RV_generate_labels_with_observables(monitor, dd, label,
                                                       RV_monitor_get_obs_bits(monitor), nbits_obs,
                                                       base);
    } else {
      entry->key = RV_generate_labels(dd, label, obs_mask, nbits_obs, base);
    }
    bdd_free(dd, label);
    entry->key_words = RV_codegen_width(nbits_obs);
    entry->output = RV_codegen_loc_verdict(dest);
    entry->next_loc = AutomataLoc_get_id(dest);
    ++n;
  }
  qsort(table, n, sizeof(RV_trans_entry), codegen_trans_compare);
  *entries = table;
  return n;
}

void RV_free_trans_tables(RV_trans_entry** tables, size_t* counts, size_t slots)
{
  for (size_t s = 0; s < slots; ++s) {
    if (tables[s] == NULL || counts[s] == 0) continue;
    for (size_t i = 0; i < counts[s]; ++i) Mem_free(tables[s][i].key);
    Mem_free(tables[s]);
    tables[s] = NULL;
  }
}

int RV_codegen_loc_verdict(AutomataLoc_ptr loc)
{
  return RvMonitorLoc_get_verdict(RV_MONITOR_LOC(loc));
}

int RV_codegen_loc_reset(AutomataLoc_ptr loc)
{
  RvMonitorLoc_ptr target = RvMonitorLoc_get_reset_loc(RV_MONITOR_LOC(loc));
  return target != NULL ? AutomataLoc_get_id(AUTOMATA_LOC(target)) : 1;
}

AutomataLoc_ptr* RV_codegen_locations(RV_monitor_ptr monitor, int* count)
{
  Automaton_ptr automaton = RV_monitor_get_monitor_automaton(monitor);
  *count = 0;
  if (automaton == NULL) return NULL;
  const int n = AbstractAutomaton_get_locations_num(ABSTRACT_AUTOMATON(automaton));
  AutomataLoc_ptr* locations = ALLOC(AutomataLoc_ptr, n + 1);
  for (int i = 0; i <= n; ++i) locations[i] = NULL;
  Slist_ptr list = AbstractAutomaton_get_locations(ABSTRACT_AUTOMATON(automaton));
  for (SlistIter it = Slist_first(list); !SlistIter_is_end(it); it = SlistIter_next(it)) {
    AutomataLoc_ptr loc = (AutomataLoc_ptr)SlistIter_element(it);
    const int id = AutomataLoc_get_id(loc);
    if (id >= 1 && id <= n) locations[id] = loc;
  }
  *count = n;
  return locations;
}

void RV_generate_header_comment(RV_monitor_ptr monitor, FILE* file, size_t nbits_all,
                                size_t nbits_obs, int reset_table, int trans_table,
                                int input_filter)
{
  KavloEnv_ptr env = cg_env(monitor);
  const std::string stars(78, '*');
  fprintf(file, "/%s\n", stars.c_str());
  fprintf(file, " * monitor code generated by Tesk (Tesk_lite version: %s)\n", RV_CODEGEN_VERSION);
  fprintf(file, " *\n");
  Prop_ptr prop = RV_monitor_get_prop(monitor);
  std::string formula = prop != NULL ? cg_sprint(MasterPrinter_get(env), Prop_get_expr(prop)) : "";
  /* A comment must not end early. */
  for (size_t at = formula.find("*/"); at != std::string::npos; at = formula.find("*/", at)) {
    formula.replace(at, 2, "* /");
  }
  fprintf(file, " * LTL: %s\n", formula.c_str());
  fprintf(file, " *\n");
  fprintf(file, " * nbits_obs: %zu (width: %zu), nbits_all: %zu (width: %zu)\n", nbits_obs,
          RV_codegen_width(nbits_obs), nbits_all, RV_codegen_width(nbits_all));
  fprintf(file, " * reset_table: %d, trans_table: %d, input_filter: %d\n", reset_table,
          trans_table, input_filter);
  fprintf(file, " %s/\n\n", stars.c_str());
}

/* ---------------------------------------------------------------------- */
/* Repacking templates                                                     */

namespace {

void cg_unsupported_language(RV_monitor_ptr monitor, int language)
{
  ErrorMgr_internal_error(ErrorMgr_get(cg_env(monitor)),
                          "[codegen] the repacking templates of language %d are not available",
                          language);
}

}  // namespace

int RV_generate_input_filter(RV_monitor_ptr monitor, FILE* file, const char* name, int language,
                             const char* input_mask, size_t nbits_all, const char* obs_mask,
                             size_t nbits_obs, long base, int start)
{
  (void)name;
  (void)nbits_all;
  if (language == RV_LANG_LLVM || language == RV_LANG_PROLOG) {
    cg_unsupported_language(monitor, language);
  }
  const boolean lisp = language == RV_LANG_LISP;
  DDMgr_ptr dd = BddEnc_get_dd_manager(BddEnc_get(cg_env(monitor)));
  const int size = dd_get_size(dd);
  if (!lisp) {
    cg_indent(file, start);
    fprintf(file, "long state = states[0], base = 1L;\n");
  }
  size_t i = 0; /* input digits met */
  size_t k = 0; /* observable digits placed */
  for (int v = 0; v < size && k < nbits_obs; ++v) {
    if (input_mask[v] == 2) continue;
    if (i > 0 && i % RV_CODEGEN_SEGMENT == 0) {
      cg_indent(file, start);
      if (lisp) {
        fprintf(file, "(setq state (elt states %zu)) ; next state segment\n", i / RV_CODEGEN_SEGMENT);
      } else {
        fprintf(file, "state = states[%zu]; /* next state segment */\n", i / RV_CODEGEN_SEGMENT);
      }
    }
    const boolean next_state_word = (i + 1) % RV_CODEGEN_SEGMENT == 0;
    if (obs_mask[v] != 2) {
      const size_t w = k / RV_CODEGEN_SEGMENT;
      if (k > 0 && k % RV_CODEGEN_SEGMENT == 0) {
        cg_indent(file, start);
        fprintf(file, lisp ? "(setq base 1) ; next input segment\n"
                           : "base = 1L; /* next input segment */\n");
      }
      cg_indent(file, start);
      if (lisp) {
        fprintf(file, "(incf (svref inputs %zu) (* base (mod state %ld)))\n", w, base);
      } else if (k % RV_CODEGEN_SEGMENT == 0) {
        fprintf(file, "inputs[%zu] = (state %% %ldL) * base;\n", w, base);
      } else {
        fprintf(file, "inputs[%zu] += (state %% %ldL) * base;\n", w, base);
      }
      ++k;
      if (k < nbits_obs) {
        const boolean adv_state = !next_state_word;
        const boolean adv_base = k % RV_CODEGEN_SEGMENT != 0;
        if (adv_state || adv_base) cg_indent(file, start);
        if (lisp) {
          if (adv_state && adv_base) {
            fprintf(file, "(setq state (floor state %ld)\n", base);
            cg_indent(file, start);
            fprintf(file, "      base  (* base %ld))\n", base);
          } else if (adv_state) {
            fprintf(file, "(setq state (floor state %ld))\n", base);
          } else if (adv_base) {
            fprintf(file, "(setq base (* base %ld))\n", base);
          }
        } else if (base == 2) {
          if (adv_state && adv_base) fprintf(file, "state >>= 1; base <<= 1;\n");
          else if (adv_state) fprintf(file, "state >>= 1;\n");
          else if (adv_base) fprintf(file, "base <<= 1;\n");
        } else {
          if (adv_state && adv_base) fprintf(file, "state /= %ldL; base *= %ldL;\n", base, base);
          else if (adv_state) fprintf(file, "state /= %ldL;\n", base);
          else if (adv_base) fprintf(file, "base *= %ldL;\n", base);
        }
      }
    } else if (!next_state_word) {
      cg_indent(file, start);
      if (lisp) {
        fprintf(file, "(setq state (floor state %ld)) ; skip one variable\n", base);
      } else if (base == 2) {
        fprintf(file, "state >>= 1; /* skip one variable */\n");
      } else {
        fprintf(file, "state /= %ldL; /* skip one variable */\n", base);
      }
    }
    ++i;
  }
  return start;
}

int RV_generate_state_split(RV_monitor_ptr monitor, FILE* file, const char* name, int language,
                            const char* input_mask, size_t nbits_all, long base, int start)
{
  (void)name;
  if (language == RV_LANG_LLVM || language == RV_LANG_PROLOG) {
    cg_unsupported_language(monitor, language);
  }
  const boolean lisp = language == RV_LANG_LISP;
  DDMgr_ptr dd = BddEnc_get_dd_manager(BddEnc_get(cg_env(monitor)));
  const int size = dd_get_size(dd);
  size_t i = 0;
  for (int v = 0; v < size && i < nbits_all; ++v) {
    if (input_mask[v] == 2) continue;
    const size_t j = i / RV_CODEGEN_SEGMENT;
    if (i > 0 && i % RV_CODEGEN_SEGMENT == 0) {
      cg_indent(file, start);
      fprintf(file, lisp ? "(setq base 1) ; next segment\n" : "base = 1L; /* next segment */\n");
    }
    cg_indent(file, start);
    if (lisp) {
      fprintf(file, "(incf (svref states %zu) (* base (mod state %ld)))\n", j, base);
    } else if (i % RV_CODEGEN_SEGMENT == 0) {
      fprintf(file, "states[%zu] = (state %% %ldL) * base;\n", j, base);
    } else {
      fprintf(file, "states[%zu] += (state %% %ldL) * base;\n", j, base);
    }
    if (i + 1 < nbits_all) {
      cg_indent(file, start);
      if (lisp) fprintf(file, "(setq state (floor state %ld))\n", base);
      else if (base == 2) fprintf(file, "state >>= 1;\n");
      else fprintf(file, "state /= %ldL;\n", base);
      if (i % RV_CODEGEN_SEGMENT != RV_CODEGEN_SEGMENT - 1) {
        cg_indent(file, start);
        if (lisp) fprintf(file, "(setq base (* base %ld))\n", base);
        else if (base == 2) fprintf(file, "base <<= 1;\n");
        else fprintf(file, "base *= %ldL;\n", base);
      }
    }
    ++i;
  }
  return start;
}
