/* The C monitor writer: <name>.c with the tables and step functions of a
   synthesised monitor automaton, and <name>.h with the shared types and
   the entry points. */
#include <ctype.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "base/core/automata/AbstractAutomaton.h"
#include "base/core/enc/bdd/BddEnc.h"
#include "base/core/opt/opt.h"
#include "base/core/utils/OptsHandler.h"
#include "base/core/utils/StreamMgr.h"
#include "base/shell/cmd/cmd.h"
#include "rv/core/codegen/codegen.h"
#include "rv/core/codegen/codegenInt.h"
#include "rv/core/rvsynth/rvSynth.h"

namespace {

/* "<dir>/<name>.<ext>" or "<name>.<ext>" in a buffer of 255 bytes; false
   when it does not fit. */
bool cg_file_name(char* buffer, const char* directory, const char* name, const char* extension)
{
  const int length = directory != NULL
                         ? snprintf(buffer, 255, "%s/%s.%s", directory, name, extension)
                         : snprintf(buffer, 255, "%s.%s", name, extension);
  return length >= 0 && length < 255;
}

void cg_write_types(FILE* h)
{
  fprintf(h, "#ifndef TESK_CODEGEN_TYPES\n");
  fprintf(h, "#define TESK_CODEGEN_TYPES 1\n");
  fprintf(h, "typedef enum {\n");
  fprintf(h, "  RV_UNKNOWN     = %d,\n", RV_UNKNOWN);
  fprintf(h, "  RV_TRUE        = %d,\n", RV_TRUE);
  fprintf(h, "  RV_FALSE       = %d,\n", RV_FALSE);
  fprintf(h, "  RV_ERROR       = %d,\n", RV_ERROR);
  fprintf(h, "  RV_INVALID_ARG = %d,\n", RV_INVALID_ARG);
  fprintf(h, "  RV_INVALID_LOC = %d,\n", RV_INVALID_LOC);
  fprintf(h, "  RV_INVALID_MON = %d,\n", RV_INVALID_MON);
  fprintf(h, "} RV_value;\n\n");
  const char* chain =
      "(x == RV_UNKNOWN     ? \"unknown\" : \\\n"
      "        x == RV_TRUE        ? \"true\" : \\\n"
      "        x == RV_FALSE       ? \"false\" : \\\n"
      "        x == RV_ERROR       ? \"out-of-model\" : \\\n"
      "        x == RV_INVALID_ARG ? \"invalid inputs\" : \\\n"
      "        x == RV_INVALID_LOC ? \"invalid location\" : \"\")";
  fprintf(h, "#ifdef __GNUC__\n");
  fprintf(h, "#define RV_value_string(z) \\\n");
  fprintf(h, "     ({__typeof__(z) x = z; \\\n");
  fprintf(h, "       %s;})\n", chain);
  fprintf(h, "#else\n");
  fprintf(h, "#define RV_value_string(x) \\\n");
  fprintf(h, "       %s\n", chain);
  fprintf(h, "#endif\n\n");
  fprintf(h, "typedef enum {\n");
  fprintf(h, "  NO_RESET   = %d,\n", NO_RESET);
  fprintf(h, "  HARD_RESET = %d,\n", HARD_RESET);
  fprintf(h, "  SOFT_RESET = %d \n", SOFT_RESET);
  fprintf(h, "} RV_reset;\n");
  fprintf(h, "#endif /* TESK_CODEGEN_TYPES */\n\n");
}

void cg_old_api_result(FILE* f)
{
  fprintf(f, "int /* [out] (%d = %s, %d = %s, %d = %s, %d = %s) */\n", 0, "unknown", 1, "true", 2,
          "false", 3, "error");
}

void cg_write_public_decls(FILE* h, const char* name, size_t w_all)
{
  fprintf(h, "/* 1. old API */\n");
  cg_old_api_result(h);
  fprintf(h, "  %s\n", name);
  fprintf(h, "    (long /* [in] state */,\n");
  fprintf(h, "     int  /* [in] reset (%d = none, %d = hard, %d = soft) */,\n", 0, 1, 2);
  fprintf(h, "     int* /* [in/out] current_loc */);\n\n");
  fprintf(h, "#define %s_segment %d /* number of 'bits' stored in each long state */\n", name,
          RV_CODEGEN_SEGMENT);
  fprintf(h, "#define %s_width   %zu /* minimal value of 'width' in the function call */\n", name,
          w_all);
  fprintf(h, "\n");
  fprintf(h, "/* 2. new API */\n");
  fprintf(h, "RV_value %s_ex\n", name);
  fprintf(h, "  (long    *states,       /* [in] */\n");
  fprintf(h, "   size_t   width,        /* [in] (min: %zu) */\n", w_all);
  fprintf(h, "   RV_reset reset,        /* [in] (HARD_RESET is necessary for the first call) */\n");
  fprintf(h, "   int     *current_loc); /* [in/out] (after HARD_RESET it is 1) */\n\n");
}

void cg_write_includes(FILE* c, const char* name)
{
  fprintf(c, "#include <stdio.h>  /* for FILE, etc. */\n");
  fprintf(c, "#include <stddef.h> /* for size_t */\n");
  fprintf(c, "#include <stdlib.h> /* for bsearch() */\n");
  fprintf(c, "#include <stdint.h> /* for int8_t, etc. */\n");
  fprintf(c, "#include <string.h> /* for memset() */\n");
  fprintf(c, "#include <assert.h> /* for assert() */\n");
  fprintf(c, "\n");
  fprintf(c, "#include \"%s.h\"\n\n", name);
}


/* What the writer knows of the automaton and its tables. */
struct CgTables {
  int count = 0;   /* N */
  int initial = 1; /* I */
  AutomataLoc_ptr* locations = NULL;     /* by number, slot 0 null */
  std::vector<RV_trans_entry*> entries;  /* by number */
  std::vector<size_t> sizes;             /* by number */
  std::vector<int> order;                /* numbers in the automaton's list order */
};

void cg_write_entry(FILE* c, const RV_trans_entry& entry, size_t w)
{
  fprintf(c, "{0x%lxL", entry.key_words > 0 ? (unsigned long)entry.key[0] : 0UL);
  for (size_t i = 1; i < w; ++i) fprintf(c, ", 0x%lxL", (unsigned long)entry.key[i]);
  fprintf(c, ", %d, %d}", entry.output, entry.next_loc);
}

void cg_write_tables(FILE* c, int level, const CgTables& t, size_t w)
{
  if (level > 2) {
    fprintf(c, "/* maximum number of elements in each line: %d */\n", 20);
    fprintf(c, "static int reset_table[%d] = {\n  0, ", t.count + 1);
    for (int e = 1; e <= t.count; ++e) {
      const int target = t.locations[e] != NULL ? cg_reset_entry(t.locations[e], level) : 1;
      if (e < t.count) {
        fprintf(c, "%d, ", target);
        if ((e + 1) % 20 == 0) fprintf(c, "/* L%d */\n  ", (e + 1) / 20);
      } else {
        fprintf(c, "%d\n};\n\n", target);
      }
    }
  }
  fprintf(c, "/* for internal per-monitor use only */\n");
  fprintf(c, "typedef struct {\n");
  fprintf(c, "  long input;\n");
  for (size_t i = 1; i < w; ++i) fprintf(c, "  long input%zu;\n", i);
  fprintf(c, "  int output;\n");
  fprintf(c, "  int next_loc;\n");
  fprintf(c, "} trans_t;\n\n");

  fprintf(c, "/* maximum number of elements in each line: 4 */\n");
  for (int n : t.order) {
    const size_t size = t.sizes[n];
    if (size == 0) {
      fprintf(c, "static trans_t data_%d[1] = {{0L, 0", n);
      for (size_t i = 1; i < w; ++i) fprintf(c, ", 0");
      fprintf(c, ", 0}}; /* dummy node */\n\n");
      continue;
    }
    fprintf(c, "static trans_t data_%d[%zu] = {\n  ", n, size);
    for (size_t i = 0; i < size; ++i) {
      if (i > 0) {
        if (i % 4 == 0) fprintf(c, ", /* L%zu */\n  ", i / 4);
        else fprintf(c, ", ");
      }
      cg_write_entry(c, t.entries[n][i], w);
    }
    fprintf(c, "\n};\n\n");
  }

  fprintf(c, "static int data_cmp (const void *lhs, const void *rhs)\n");
  fprintf(c, "{\n");
  fprintf(c, "  const trans_t *_lhs = (const trans_t *)lhs;\n");
  fprintf(c, "  const trans_t *_rhs = (const trans_t *)rhs;\n\n");
  fprintf(c, "  if (_lhs -> input < _rhs -> input) {\n");
  fprintf(c, "    return -1;\n");
  fprintf(c, "  } else if (_lhs -> input > _rhs -> input) {\n");
  fprintf(c, "    return 1;\n");
  fprintf(c, "  }");
  for (size_t i = 1; i < w; ++i) {
    fprintf(c, " else if (_lhs -> input%zu < _rhs -> input%zu) {\n", i, i);
    fprintf(c, "    return -1;\n");
    fprintf(c, "  } else if (_lhs -> input%zu > _rhs -> input%zu) {\n", i, i);
    fprintf(c, "    return 1;\n");
    fprintf(c, "  }");
  }
  fprintf(c, " else {\n");
  fprintf(c, "    return 0;\n");
  fprintf(c, "  }\n");
  fprintf(c, "}\n\n");

  fprintf(c, "static trans_t* data_table[%d] = {\n  NULL, ", t.count + 1);
  for (int e = 1; e < t.count; ++e) {
    fprintf(c, "data_%d, ", e);
    if ((e + 1) % 8 == 0) fprintf(c, "/* L%d */\n  ", (e + 1) / 8);
  }
  fprintf(c, "data_%d\n};\n\n", t.count);

  fprintf(c, "/* number of elements in each line: %d */\n", 20);
  fprintf(c, "static size_t size_table[%d] = {\n  0, ", t.count + 1);
  for (int e = 1; e < t.count; ++e) {
    fprintf(c, "%zu, ", t.sizes[e]);
    if ((e + 1) % 20 == 0) fprintf(c, "/* L%d */\n  ", (e + 1) / 20);
  }
  fprintf(c, "%zu\n};\n\n", t.sizes[t.count]);
}

void cg_write_internal(FILE* c, const char* name, const CgTables& t, int level, size_t w)
{
  fprintf(c, "/* internal function (no input filtering) */\n");
  fprintf(c, "static RV_value %s_internal\n", name);
  fprintf(c, "  (long    *inputs,      /* [in] */\n");
  fprintf(c, "   size_t   width,       /* [in] (min: %zu) */\n", w);
  fprintf(c, "   RV_reset reset,       /* [in] */\n");
  fprintf(c, "   int     *current_loc) /* [in/out] */\n");
  fprintf(c, "{\n");
  fprintf(c, "  /* local variables */\n");
  fprintf(c, "  trans_t *table, key, *result; /* for bsearch() */\n");
  fprintf(c, "  size_t size;                  /* for bsearch() */\n");
  fprintf(c, "  RV_value output;\n\n");
  fprintf(c, "  /* validate inputs (part 1) */\n");
  fprintf(c, "  if (NULL == current_loc) {\n");
  fprintf(c, "    return RV_INVALID_LOC;\n");
  fprintf(c, "  }\n\n");
  fprintf(c, "  /* handle resets */\n");
  fprintf(c, "  if (HARD_RESET == reset) {\n");
  fprintf(c, "    *current_loc = %d; /* initial location */\n", t.initial);
  fprintf(c, "  }\n\n");
  fprintf(c, "  /* validate inputs (part 2) */\n");
  fprintf(c, "  if (*current_loc <= 0 || *current_loc > %d) {\n", t.count);
  fprintf(c, "    return RV_INVALID_LOC;\n");
  fprintf(c, "  }\n");
  fprintf(c, "  if (width < %zu) return RV_INVALID_ARG;\n", w);
  if (level > 2 && t.count > 0) {
    fprintf(c, "\n  if (SOFT_RESET == reset) {\n");
    fprintf(c, "    int i = *current_loc;\n");
    fprintf(c, "    *current_loc = reset_table[i];\n");
    fprintf(c, "  }\n");
  }
  fprintf(c, "\n");
  if (t.count > 0) {
    fprintf(c, "  /* perform binary search */\n");
    fprintf(c, "  table = data_table[*current_loc];\n");
    fprintf(c, "  size = size_table[*current_loc];\n");
    fprintf(c, "  if (0 == size) {\n");
    fprintf(c, "    result = NULL;\n");
    fprintf(c, "  } else {\n");
    fprintf(c, "    key.input = inputs[0];\n");
    for (size_t i = 1; i < w; ++i) fprintf(c, "    key.input%zu = inputs[%zu];\n", i, i);
    fprintf(c, "    result = (trans_t *)bsearch(&key, table, size, sizeof(trans_t), data_cmp);\n");
    fprintf(c, "  }\n");
    fprintf(c, "  if (result) {\n");
    fprintf(c, "    output = result->output;\n");
    fprintf(c, "    *current_loc = result->next_loc;\n");
    fprintf(c, "  } else {\n");
    fprintf(c, "    output = RV_ERROR;\n");
    fprintf(c, "  }\n");
  } else {
    fprintf(c, "  output = RV_ERROR;\n");
  }
  fprintf(c, "\n  return output;\n");
  fprintf(c, "}\n\n");
}

void cg_ffi_head(FILE* f, const char* name, size_t w, const char* last)
{
  fprintf(f, "API int %s_ffi\n", name);
  fprintf(f, "  (long input0,\n");
  for (size_t i = 1; i < w; ++i) fprintf(f, "   long input%zu,\n", i);
  fprintf(f, "   int reset,\n");
  fprintf(f, "   int current_loc)%s\n", last);
}

void cg_write_ffi(FILE* c, FILE* h, const char* name, size_t w)
{
  fprintf(h, "/* 3. simple API for FFI bindings */\n");
  fprintf(c, "/* 5. simple API for FFI bindings */\n");
  for (FILE* f : {h, c}) {
    fprintf(f, "#if defined(_WIN32)\n");
    fprintf(f, "#   define API __declspec(dllexport)\n");
    fprintf(f, "#else\n");
    fprintf(f, "#   define API\n");
    fprintf(f, "#endif\n\n");
  }
  fprintf(h, "/* the new location shifted left by two bits with the verdict in the low\n"
             "   two bits, or the negated code of an invalid call (below -3) */\n");
  cg_ffi_head(h, name, w, ";");
  cg_ffi_head(c, name, w, "");
  fprintf(c, "{\n");
  fprintf(c, "  long inputs[%zu];\n", w);
  fprintf(c, "  RV_value verdict;\n");
  fprintf(c, "  int location = current_loc, results;\n");
  fprintf(c, "\n");
  for (size_t i = 0; i < w; ++i) fprintf(c, "  inputs[%zu] = input%zu;\n", i, i);
  fprintf(c, "  verdict = %s_internal(inputs, %zu, (RV_reset)reset, &location);\n", name, w);
  fprintf(c, "  if (verdict > RV_ERROR) return -(int)verdict;\n");
  fprintf(c, "  results = (location << 2) | (verdict & 0b11);\n");
  fprintf(c, "\n");
  fprintf(c, "  return results;\n");
  fprintf(c, "}\n");
}

}  // namespace

int RV_generate_c_code(RV_monitor_ptr monitor, const char* directory, const char* name, int level,
                       boolean partial, bdd_ptr input_cube, boolean hard, boolean scalar,
                       boolean symbolic, boolean infinite, boolean wrapper,
                       RV_codegen_declare_fn hook, RV_constant_codes_ptr* codes)
{
  KavloEnv_ptr env = EnvObject_get_environment(ENV_OBJECT(monitor));
  StreamMgr_ptr streams = StreamMgr_get(env);
  OptsHandler_ptr opts = OptsHandler_get(env);
  DDMgr_ptr dd = BddEnc_get_dd_manager(BddEnc_get(env));
  const long base = partial ? 3 : 2;
  const boolean explicit_obs = RV_monitor_is_partial(monitor);

  char h_name[255];
  char c_name[255];
  if (!cg_file_name(h_name, directory, name, "h") || !cg_file_name(c_name, directory, name, "c")) {
    return 1;
  }

  /* 1. Masks and bit counts. */
  char* input_mask = NULL;
  char* obs_mask = NULL;
  size_t nbits_all = 0;
  size_t nbits_obs = 0;
  bdd_ptr cube = input_cube;
  if (!infinite) {
    if (cube == NULL) {
      if (get_verbose_level(opts) > 0) {
        StreamMgr_print_output(streams, "[RV_generate_c_code] encounter empty bdd_vars\n");
      }
      cube = RV_monitor_get_obs_cube(monitor);
    }
    RV_count_input_bits(monitor, cube, &input_mask, &nbits_all, &obs_mask, &nbits_obs);
    const size_t missing = RV_count_missing_inputs(dd, input_mask, obs_mask);
    if (missing > 0) {
      StreamMgr_print_error(streams,
                            "Error: the input variables miss %zu observable bit(s) of the "
                            "monitor.\n",
                            missing);
      Mem_free(input_mask);
      Mem_free(obs_mask);
      return 1;
    }
  }
  const size_t w_all = RV_codegen_width(nbits_all);
  const size_t w_obs = RV_codegen_width(nbits_obs);
  /* The key has one word at least (zero when there is no observable). */
  const size_t w = w_obs > 0 ? w_obs : 1;
  const size_t w_states = w_all > 0 ? w_all : 1;
  /* 2. The input filter. */
  const boolean filter = input_cube != RV_monitor_get_obs_cube(monitor) || input_cube == NULL;
  /* 3. The guard. */
  std::string upper = name;
  for (char& ch : upper) ch = (char)toupper((unsigned char)ch);

  /* The synthesis runs before any file is written, so that a failure
     leaves nothing behind. */
  CgTables t;
  if (!symbolic) {
    if (RV_synth(monitor, level, hard, partial) != 0 ||
        RV_monitor_get_monitor_automaton(monitor) == NULL) {
      StreamMgr_print_error(streams, "Monitor synthesis failed.\n");
      if (input_mask != NULL) Mem_free(input_mask);
      if (obs_mask != NULL) Mem_free(obs_mask);
      return 1;
    }
    Automaton_ptr automaton = RV_monitor_get_monitor_automaton(monitor);
    t.locations = RV_codegen_locations(monitor, &t.count);
    AutomataLoc_ptr initial = Automaton_get_initial_loc(automaton);
    t.initial = initial != NULL ? AutomataLoc_get_id(initial) : 1;
    t.entries.assign((size_t)t.count + 1, NULL);
    t.sizes.assign((size_t)t.count + 1, 0);
    Slist_ptr list = AbstractAutomaton_get_locations(ABSTRACT_AUTOMATON(automaton));
    for (SlistIter it = Slist_first(list); !SlistIter_is_end(it); it = SlistIter_next(it)) {
      AutomataLoc_ptr loc = (AutomataLoc_ptr)SlistIter_element(it);
      const int n = AutomataLoc_get_id(loc);
      if (n < 1 || n > t.count) continue;
      t.sizes[n] =
          RV_generate_trans_table(monitor, &t.entries[n], n, loc, obs_mask, nbits_obs, base);
      t.order.push_back(n);
    }
  }
  auto cleanup = [&]() {
    if (!t.entries.empty()) RV_free_trans_tables(t.entries.data(), t.sizes.data(), t.entries.size());
    if (t.locations != NULL) Mem_free(t.locations);
    if (input_mask != NULL) Mem_free(input_mask);
    if (obs_mask != NULL) Mem_free(obs_mask);
  };

  /* 4. The header's first part. */
  FILE* h = CmdOpenFile(env, h_name);
  if (h == NULL) {
    cleanup();
    return 1;
  }
  RV_generate_header_comment(monitor, h, nbits_all, nbits_obs, 1, 1, filter ? 1 : 0);
  fprintf(h, "#ifndef TESK_CODEGEN_MONITOR_%s\n", upper.c_str());
  fprintf(h, "#define TESK_CODEGEN_MONITOR_%s\n\n", upper.c_str());
  /* The declarations below name size_t and the fixed-width integers. */
  fprintf(h, "#include <stddef.h> /* for size_t */\n");
  fprintf(h, "#include <stdint.h> /* for int8_t, etc. */\n\n");
  cg_write_types(h);
  if (!explicit_obs && !symbolic) cg_write_public_decls(h, name, w_all);

  FILE* c = CmdOpenFile(env, c_name);
  if (c == NULL) {
    Cmd_close_file(h);
    cleanup();
    return 1;
  }
  int result = 0;
  /* An error raised while writing unwinds to the caller: close the files
     and free the tables on the way. */
  try {
    RV_generate_header_comment(monitor, c, nbits_all, nbits_obs, 1, 1, filter ? 1 : 0);
    if (symbolic) {
      /* 5. The symbolic monitor. */
      cg_write_includes(c, name);
      RV_generate_scalar_interface(monitor, name, c, h, w, RV_SCALAR_C, true, infinite, wrapper,
                                   hook, codes);
      RV_generate_symbolic_init(monitor, name, c, infinite);
    } else {
      /* 6. The tables. */
      if (!scalar) {
        fprintf(c, "/*\n");
        fprintf(c, " * Sample command-line for compiling this file into DLL:\n");
        fprintf(c, " * cc -fPIC -shared -o lib%s.so %s.c\n", name, name);
        fprintf(c, " */\n");
      }
      cg_write_includes(c, name);
      /* 7. */
      if (t.count > 0) cg_write_tables(c, level, t, w);
      /* 8. The step functions. */
      if (!explicit_obs) {
        fprintf(c, "/* 3. main function (old API) */\n");
        cg_old_api_result(c);
        fprintf(c, "  %s\n", name);
        fprintf(c, "    (long state,       /* [in] */\n");
        fprintf(c, "     int  reset,       /* [in] (%d = none, %d = hard, %d = soft) */\n", 0, 1, 2);
        fprintf(c, "     int *current_loc) /* [in/out] */\n");
        fprintf(c, "{\n");
        fprintf(c, "  long states[%zu], base = 1L;\n\n", w_states);
        if (nbits_all == 0) fprintf(c, "  states[0] = 0L;\n");
        RV_generate_state_split(monitor, c, name, RV_LANG_C, input_mask, nbits_all, base, 2);
        fprintf(c, "\n  return %s_ex (states, %zu, reset, current_loc);\n", name, w_states);
        fprintf(c, "}\n\n");
      }
      cg_write_internal(c, name, t, level, w);
      if (!explicit_obs) {
        fprintf(c, "/* 4. main function (new API) */\n");
        fprintf(c, "RV_value %s_ex\n", name);
        fprintf(c, "  (long    *states,      /* [in] */\n");
        fprintf(c, "   size_t   width,       /* [in] (min: %zu) */\n", w_all);
        fprintf(c, "   RV_reset reset,       /* [in] */\n");
        fprintf(c, "   int     *current_loc) /* [in/out] */\n");
        fprintf(c, "{\n");
        if (w_all > 0) fprintf(c, "  if (width < %zu) return RV_INVALID_ARG;\n", w_all);
        if (filter) {
          fprintf(c, "  long inputs[%zu];\n", w);
          if (nbits_obs == 0) fprintf(c, "  inputs[0] = 0L;\n");
          if (w_all > 0) {
            RV_generate_input_filter(monitor, c, name, RV_LANG_C, input_mask, nbits_all, obs_mask,
                                     nbits_obs, base, 2);
          }
          fprintf(c, "  return %s_internal(%s, %zu, reset, current_loc);\n", name, "inputs", w);
        } else {
          fprintf(c, "  (void)width;\n");
          fprintf(c, "  return %s_internal(%s, %zu, reset, current_loc);\n", name, "states", w);
        }
        fprintf(c, "}\n\n");
      }
      /* 9. */
      if (scalar) {
        result = RV_generate_scalar_interface(monitor, name, c, h, w, RV_SCALAR_C, false, false,
                                              wrapper, hook, codes) == 0
                     ? 0
                     : 1;
      } else {
        cg_write_ffi(c, h, name, w);
      }
    }
  } catch (...) {
    Cmd_close_file(h);
    Cmd_close_file(c);
    cleanup();
    throw;
  }
  /* 10. */
  fprintf(h, "\n#endif /* TESK_CODEGEN_MONITOR_%s */\n", upper.c_str());
  Cmd_close_file(h);
  Cmd_close_file(c);
  cleanup();
  return result;
}
