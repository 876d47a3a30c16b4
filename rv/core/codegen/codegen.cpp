/* The table model shared by the monitor code writers: masks and bit
   counts, packed labels, sorted transition tables, the banner comment and
   the two templates that repack input vectors. */
#include "rv/core/codegen/codegen.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/core/automata/AbstractAutomaton.h"
#include "base/core/automata/AutomataTransition.h"
#include "base/core/automata/labels/AutomataBddLabel.h"
#include "base/core/enc/bdd/BddEnc.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/StreamMgr.h"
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

/* The LLVM IR block that adds one digit of `state` with weight `base` to
   word w of the array (`inputs` of length width, or `states` with the
   padded comment column); returns the next free register. */
int cg_llvm_digit(FILE* file, const char* array, size_t width, size_t w, long base, int r,
                  bool padded)
{
  const char* pad = padded && r < 10 ? " " : "";
  fprintf(file, "  %%%d = load i32, i32* %%base   ; base\n", r);
  fprintf(file, "  %%%d = load i32, i32* %%state  ; state\n", r + 1);
  fprintf(file, "  %%%d = srem i32 %%%d, %ld        ; state %% %ldL (= srem)\n", r + 2, r + 1, base,
          base);
  fprintf(file, "  %%%d = mul i32 %%%d, %%%d       ; srem * base (= mul)\n", r + 3, r + 2, r);
  if (padded) {
    fprintf(file, "  %%%d = getelementptr inbounds %s; &%s[%zu]\n", r + 4, pad, array, w);
  } else {
    fprintf(file, "  %%%d = getelementptr inbounds ; &%s[%zu]\n", r + 4, array, w);
  }
  fprintf(file, "        [%zu x i32], [%zu x i32]* %%%s, i32 0, i32 %zu\n", width, width, array, w);
  fprintf(file, "  %%%d = load i32, i32* %%%d     %s; %s[%zu]\n", r + 5, r + 4, pad, array, w);
  fprintf(file, "  %%%d = add i32 %%%d, %%%d       %s; %s[%zu] + mul (= add)\n", r + 6, r + 5,
          r + 3, pad, array, w);
  fprintf(file, "  store i32 %%%d, i32* %%%d      %s; %s[%zu] := add\n", r + 6, r + 4, pad, array,
          w);
  return r + 7;
}

int cg_llvm_advance_state(FILE* file, long base, int r)
{
  fprintf(file, "  %%%d = load i32, i32* %%state  ; state\n", r);
  if (base == 2) {
    fprintf(file, "  %%%d = lshr i32 %%%d, 1        ; state >> 1L (= lshr/sdiv)\n", r + 1, r);
  } else {
    fprintf(file, "  %%%d = sdiv i32 %%%d, %ld        ; state / %ldL (= lshr/sdiv)\n", r + 1, r,
            base, base);
  }
  fprintf(file, "  store i32 %%%d, i32* %%state   ; state := lshr/sdiv\n", r + 1);
  return r + 2;
}

int cg_llvm_advance_base(FILE* file, long base, int r)
{
  fprintf(file, "  %%%d = load i32, i32* %%base   ; base\n", r);
  if (base == 2) {
    fprintf(file, "  %%%d = shl i32 %%%d, 1         ; base << 1L (= shl/mul)\n", r + 1, r);
  } else {
    fprintf(file, "  %%%d = mul i32 %%%d, %ld       ; base * %ldL (= shl/mul)\n", r + 1, r, base,
            base);
  }
  fprintf(file, "  store i32 %%%d, i32* %%base    ; base := shl/mul\n", r + 1);
  return r + 2;
}

int cg_llvm_load_state_word(FILE* file, size_t width, size_t j, int r)
{
  fprintf(file, "  %%%d = getelementptr inbounds [%zu x i32], [%zu x i32]* %%states, i32 0, i32 %zu\n",
          r, width, width, j);
  fprintf(file, "  %%%d = load i32, i32* %%%d\n", r + 1, r);
  fprintf(file, "  store i32 %%%d, i32* %%state\n", r + 1);
  return r + 2;
}

/* The input filter in LLVM IR; registers from r. */
int cg_llvm_input_filter(FILE* file, DDMgr_ptr dd, const char* input_mask, size_t nbits_all,
                         const char* obs_mask, size_t nbits_obs, long base, int r)
{
  const size_t states_width = std::max<size_t>(RV_codegen_width(nbits_all), 1);
  const size_t inputs_width = std::max<size_t>(RV_codegen_width(nbits_obs), 1);
  const int size = dd_get_size(dd);
  r = cg_llvm_load_state_word(file, states_width, 0, r);
  fprintf(file, "  store i32 1, i32* %%base\n");
  size_t i = 0;
  size_t k = 0;
  for (int v = 0; v < size && k < nbits_obs; ++v) {
    if (input_mask[v] == 2) continue;
    if (i > 0 && i % RV_CODEGEN_SEGMENT == 0) {
      r = cg_llvm_load_state_word(file, states_width, i / RV_CODEGEN_SEGMENT, r);
    }
    const bool next_state_word = (i + 1) % RV_CODEGEN_SEGMENT == 0;
    if (obs_mask[v] != 2) {
      if (k > 0 && k % RV_CODEGEN_SEGMENT == 0) fprintf(file, "  store i32 1, i32* %%base\n");
      r = cg_llvm_digit(file, "inputs", inputs_width, k / RV_CODEGEN_SEGMENT, base, r, false);
      ++k;
      if (k < nbits_obs) {
        if (!next_state_word) r = cg_llvm_advance_state(file, base, r);
        if (k % RV_CODEGEN_SEGMENT != 0) r = cg_llvm_advance_base(file, base, r);
      }
    } else if (!next_state_word) {
      fprintf(file, "  ; skip one variable\n");
      r = cg_llvm_advance_state(file, base, r);
    }
    ++i;
  }
  return r;
}

/* The input filter in Prolog: goals binding I0, I1, ... from the words
   S0, S1, ...; variables V from start. */
int cg_prolog_input_filter(FILE* file, DDMgr_ptr dd, const char* input_mask, const char* obs_mask,
                           size_t nbits_obs, long base, int start)
{
  const int size = dd_get_size(dd);
  int vn = start;  /* the current V */
  int bn = 0;      /* the current B */
  std::vector<int> sums; /* the last partial sum of each word of inputs */
  fprintf(file, "    B%d is 1,\n", bn);
  fprintf(file, "    V%d is S0,\n", vn);
  size_t i = 0;
  size_t k = 0;
  for (int v = 0; v < size && k < nbits_obs; ++v) {
    if (input_mask[v] == 2) continue;
    if (i > 0 && i % RV_CODEGEN_SEGMENT == 0) {
      ++vn;
      fprintf(file, "    V%d is S%zu, %% next segment\n", vn, i / RV_CODEGEN_SEGMENT);
    }
    const bool next_state_word = (i + 1) % RV_CODEGEN_SEGMENT == 0;
    if (obs_mask[v] != 2) {
      const size_t w = k / RV_CODEGEN_SEGMENT;
      if (k > 0 && k % RV_CODEGEN_SEGMENT == 0) {
        ++bn;
        fprintf(file, "    B%d is 1, %% next input segment\n", bn);
      }
      if (sums.size() <= w) {
        sums.push_back(1);
        fprintf(file, "    I%zu_%d is (V%d mod %ld) * B%d,\n", w, 1, vn, base, bn);
      } else {
        const int c = sums[w]++;
        fprintf(file, "    I%zu_%d is I%zu_%d + (V%d mod %ld) * B%d,\n", w, c + 1, w, c, vn, base,
                bn);
      }
      ++k;
      if (k < nbits_obs) {
        if (!next_state_word) {
          fprintf(file, "    V%d is (V%d // %ld),\n", vn + 1, vn, base);
          ++vn;
        }
        if (k % RV_CODEGEN_SEGMENT != 0) {
          fprintf(file, "    B%d is (B%d * %ld),\n", bn + 1, bn, base);
          ++bn;
        }
      }
    } else if (!next_state_word) {
      fprintf(file, "    V%d is (V%d // %ld),\n", vn + 1, vn, base);
      ++vn;
    }
    ++i;
  }
  if (sums.empty()) {
    fprintf(file, "    I0 is 0,\n");
  } else {
    fprintf(file, "    I0 is I0_%d", sums[0]);
    for (size_t w = 1; w < sums.size(); ++w) fprintf(file, ",\n    I%zu is I%zu_%d", w, w, sums[w]);
    fprintf(file, ",\n");
  }
  return vn + 1;
}

/* The state split in LLVM IR; registers from r. */
int cg_llvm_state_split(FILE* file, DDMgr_ptr dd, const char* input_mask, size_t nbits_all,
                        long base, int r)
{
  const size_t width = std::max<size_t>(RV_codegen_width(nbits_all), 1);
  const int size = dd_get_size(dd);
  size_t i = 0;
  for (int v = 0; v < size && i < nbits_all; ++v) {
    if (input_mask[v] == 2) continue;
    if (i > 0 && i % RV_CODEGEN_SEGMENT == 0) {
      fprintf(file, "  store i32 1, i32* %%base      ; <next segment>\n");
    }
    r = cg_llvm_digit(file, "states", width, i / RV_CODEGEN_SEGMENT, base, r, true);
    if (i + 1 < nbits_all) {
      r = cg_llvm_advance_state(file, base, r);
      if (i % RV_CODEGEN_SEGMENT != RV_CODEGEN_SEGMENT - 1) r = cg_llvm_advance_base(file, base, r);
    }
    ++i;
  }
  return r;
}

/* The state split in Prolog, ending with the call of the predicate. */
int cg_prolog_state_split(FILE* file, DDMgr_ptr dd, const char* name, const char* input_mask,
                          size_t nbits_all, long base, int start)
{
  const int size = dd_get_size(dd);
  int vn = start;
  int bn = 0;
  std::vector<int> sums;
  fprintf(file, "    B%d is 1,\n", bn);
  fprintf(file, "    V%d is S,\n", vn);
  size_t i = 0;
  for (int v = 0; v < size && i < nbits_all; ++v) {
    if (input_mask[v] == 2) continue;
    const size_t j = i / RV_CODEGEN_SEGMENT;
    if (i > 0 && i % RV_CODEGEN_SEGMENT == 0) {
      ++bn;
      fprintf(file, "    B%d is 1, %% next segment\n", bn);
    }
    if (sums.size() <= j) {
      sums.push_back(1);
      fprintf(file, "    S%zu_%d is (V%d mod %ld) * B%d,\n", j, 1, vn, base, bn);
    } else {
      const int c = sums[j]++;
      fprintf(file, "    S%zu_%d is S%zu_%d + (V%d mod %ld) * B%d,\n", j, c + 1, j, c, vn, base, bn);
    }
    if (i + 1 < nbits_all) {
      fprintf(file, "    V%d is (V%d // %ld),\n", vn + 1, vn, base);
      ++vn;
      if (i % RV_CODEGEN_SEGMENT != RV_CODEGEN_SEGMENT - 1) {
        fprintf(file, "    B%d is (B%d * %ld),\n", bn + 1, bn, base);
        ++bn;
      }
    }
    ++i;
  }
  if (sums.empty()) {
    fprintf(file, "    %s([0], R, L, V, NL).\n\n", name);
  } else {
    fprintf(file, "    %s([S0_%d", name, sums[0]);
    for (size_t w = 1; w < sums.size(); ++w) fprintf(file, ", S%zu_%d", w, sums[w]);
    fprintf(file, "], R, L, V, NL).\n\n");
  }
  return vn + 1;
}

}  // namespace

int RV_generate_input_filter(RV_monitor_ptr monitor, FILE* file, const char* name, int language,
                             const char* input_mask, size_t nbits_all, const char* obs_mask,
                             size_t nbits_obs, long base, int start)
{
  (void)name;
  DDMgr_ptr dd = BddEnc_get_dd_manager(BddEnc_get(cg_env(monitor)));
  if (language == RV_LANG_LLVM) {
    return cg_llvm_input_filter(file, dd, input_mask, nbits_all, obs_mask, nbits_obs, base, start);
  }
  if (language == RV_LANG_PROLOG) {
    return cg_prolog_input_filter(file, dd, input_mask, obs_mask, nbits_obs, base, start);
  }
  const boolean lisp = language == RV_LANG_LISP;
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
  DDMgr_ptr dd = BddEnc_get_dd_manager(BddEnc_get(cg_env(monitor)));
  if (language == RV_LANG_LLVM) {
    return cg_llvm_state_split(file, dd, input_mask, nbits_all, base, start);
  }
  if (language == RV_LANG_PROLOG) {
    return cg_prolog_state_split(file, dd, name, input_mask, nbits_all, base, start);
  }
  const boolean lisp = language == RV_LANG_LISP;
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

/* ---------------------------------------------------------------------- */
/* The model of the table-driven writers                                   */

int cg_reset_entry(AutomataLoc_ptr loc, int level)
{
  if (level == 3) return RV_codegen_loc_reset(loc);
  RvMonitorLoc_ptr target = RvMonitorLoc_get_reset_loc(RV_MONITOR_LOC(loc));
  return target != NULL ? AutomataLoc_get_id(AUTOMATA_LOC(target)) : AutomataLoc_get_id(loc);
}

bool cg_plain_file_name(char* buffer, const char* name, const char* extension)
{
  const int length = snprintf(buffer, 255, "%s.%s", name, extension);
  return length >= 0 && length < 255;
}

std::string cg_formula_line(RV_monitor_ptr monitor)
{
  Prop_ptr prop = RV_monitor_get_prop(monitor);
  std::string formula =
      prop != NULL ? cg_sprint(MasterPrinter_get(cg_env(monitor)), Prop_get_expr(prop)) : "";
  for (char& ch : formula) {
    if (ch == '\n' || ch == '\r') ch = ' ';
  }
  return formula;
}

CgModel::~CgModel()
{
  if (!entries.empty()) RV_free_trans_tables(entries.data(), sizes.data(), entries.size());
  if (input_mask != NULL) Mem_free(input_mask);
  if (obs_mask != NULL) Mem_free(obs_mask);
}

bool CgModel::load(RV_monitor_ptr m, bdd_ptr cube, int level, boolean partial)
{
  monitor = m;
  KavloEnv_ptr env = cg_env(m);
  StreamMgr_ptr streams = StreamMgr_get(env);
  DDMgr_ptr dd = BddEnc_get_dd_manager(BddEnc_get(env));
  Automaton_ptr automaton = RV_monitor_get_monitor_automaton(m);
  if (automaton == NULL ||
      AbstractAutomaton_get_locations_num(ABSTRACT_AUTOMATON(automaton)) <= 0) {
    StreamMgr_print_error(streams, "Monitor synthesis failed.\n");
    return false;
  }
  base = partial ? 3 : 2;
  filter = cube == NULL || cube != RV_monitor_get_obs_cube(m);
  RV_count_input_bits(m, cube != NULL ? cube : RV_monitor_get_obs_cube(m), &input_mask, &nbits_all,
                      &obs_mask, &nbits_obs);
  const size_t missing = RV_count_missing_inputs(dd, input_mask, obs_mask);
  if (missing > 0) {
    StreamMgr_print_error(streams,
                          "Error: the input variables miss %zu observable bit(s) of the "
                          "monitor.\n",
                          missing);
    return false;
  }
  w_all = RV_codegen_width(nbits_all);
  w_obs = RV_codegen_width(nbits_obs);
  w = std::max<size_t>(w_obs, 1);
  ws = std::max<size_t>(w_all, 1);

  count = AbstractAutomaton_get_locations_num(ABSTRACT_AUTOMATON(automaton));
  AutomataLoc_ptr init = Automaton_get_initial_loc(automaton);
  initial = init != NULL ? AutomataLoc_get_id(init) : 1;
  entries.assign((size_t)count + 1, NULL);
  sizes.assign((size_t)count + 1, 0);
  resets.assign((size_t)count + 1, 1);
  resets[0] = 0;
  Slist_ptr list = AbstractAutomaton_get_locations(ABSTRACT_AUTOMATON(automaton));
  for (SlistIter it = Slist_first(list); !SlistIter_is_end(it); it = SlistIter_next(it)) {
    AutomataLoc_ptr loc = (AutomataLoc_ptr)SlistIter_element(it);
    const int n = AutomataLoc_get_id(loc);
    if (n < 1 || n > count) continue;
    sizes[n] = RV_generate_trans_table(m, &entries[n], n, loc, obs_mask, nbits_obs, base);
    resets[n] = cg_reset_entry(loc, level);
    order.push_back(n);
  }
  return true;
}
