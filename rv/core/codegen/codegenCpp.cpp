/* The C++ monitor writer: <name>.hpp with a class derived from
   base_monitor that holds the tables as static members, and <name>.cpp
   with the tables and the two run operations. */
#include <stdio.h>

#include "base/core/utils/KavloEnv.h"
#include "base/shell/cmd/cmd.h"
#include "rv/core/codegen/codegen.h"
#include "rv/core/codegen/codegenInt.h"

namespace {

void cpp_write_header(FILE* h, const CgModel& m, const char* name_space, const char* name,
                      int level)
{
  RV_generate_header_comment(m.monitor, h, m.nbits_all, m.nbits_obs, 1, 1, m.filter ? 1 : 0);
  fprintf(h, "#ifndef TESK_CODEGEN_CPP_%s\n", name);
  fprintf(h, "#define TESK_CODEGEN_CPP_%s\n\n", name);
  fprintf(h, "#include <vector>\n\n");
  fprintf(h, "namespace %s {\n", name_space);
  fprintf(h, "using namespace std;\n\n");

  fprintf(h, "#ifndef TESK_CODEGEN_TYPES\n");
  fprintf(h, "#define TESK_CODEGEN_TYPES 1\n");
  fprintf(h, "typedef enum {\n");
  fprintf(h, "  RV_UNKNOWN = %d, RV_TRUE = %d, RV_FALSE = %d, RV_ERROR = %d,\n", RV_UNKNOWN, RV_TRUE,
          RV_FALSE, RV_ERROR);
  fprintf(h, "  RV_INVALID_ARG = %d, RV_INVALID_LOC = %d\n", RV_INVALID_ARG, RV_INVALID_LOC);
  fprintf(h, "} RV_value;\n\n");
  fprintf(h, "typedef enum {\n");
  fprintf(h, "  NO_RESET = %d, HARD_RESET = %d, SOFT_RESET = %d\n", NO_RESET, HARD_RESET,
          SOFT_RESET);
  fprintf(h, "} RV_reset;\n");
  fprintf(h, "#endif /* TESK_CODEGEN_TYPES */\n\n");

  fprintf(h, "#ifndef _TESK_CODEGEN_CPP_BASE_CLASS\n");
  fprintf(h, "#define _TESK_CODEGEN_CPP_BASE_CLASS\n");
  fprintf(h, "class base_monitor {\n");
  fprintf(h, "protected:\n");
  fprintf(h, "  int current_loc;\n");
  fprintf(h, "public:\n");
  fprintf(h, "  virtual RV_value run(vector<long> &states, RV_reset reset) {\n");
  fprintf(h, "    return RV_ERROR;\n");
  fprintf(h, "  };\n");
  fprintf(h, "};\n");
  fprintf(h, "#endif // _TESK_CODEGEN_CPP_BASE_CLASS\n\n");

  fprintf(h, "class %s : base_monitor {\n", name);
  fprintf(h, "public:\n");
  fprintf(h, "  %s() { current_loc = %d; }\n", name, m.initial);
  fprintf(h, "  int run(long state, int reset); // old API\n");
  fprintf(h, "  RV_value run(vector<long> &states, RV_reset reset); // new API\n\n");
  fprintf(h, "private:\n");
  fprintf(h, "  struct trans_t {\n");
  fprintf(h, "    long input;\n");
  for (size_t i = 1; i < m.w; ++i) fprintf(h, "    long input%zu;\n", i);
  fprintf(h, "    int output;\n");
  fprintf(h, "    int next_loc;\n");
  fprintf(h, "  };\n\n");
  if (level >= 3) fprintf(h, "  static int reset_table[%d];\n", m.count + 1);
  for (int n : m.order) {
    fprintf(h, "  static trans_t data_%d[%zu];\n", n, m.sizes[n] > 0 ? m.sizes[n] : (size_t)1);
  }
  fprintf(h, "  static trans_t* data_table[%d];\n", m.count + 1);
  fprintf(h, "  static size_t size_table[%d];\n", m.count + 1);
  fprintf(h, "  static int data_cmp (const void *lhs, const void *rhs);\n");
  fprintf(h, "};\n\n");
  fprintf(h, "} // end of namespace\n");
  fprintf(h, "\n#endif // TESK_CODEGEN_CPP_%s\n", name);
}

void cpp_write_tables(FILE* c, const CgModel& m, const char* name, int level)
{
  if (level >= 3) {
    fprintf(c, "/* maximum number of elements in each line: %d */\n", 20);
    fprintf(c, "int %s::reset_table[%d] = {\n  0, ", name, m.count + 1);
    for (int e = 1; e < m.count; ++e) {
      fprintf(c, "%d, ", m.resets[e]);
      if ((e + 1) % 20 == 0) fprintf(c, "/* L%d */\n  ", (e + 1) / 20);
    }
    fprintf(c, "%d\n};\n\n", m.resets[m.count]);
  }

  fprintf(c, "/* maximum number of elements in each line: 4 */\n");
  for (int n : m.order) {
    const size_t size = m.sizes[n];
    if (size == 0) {
      fprintf(c, "%s::trans_t %s::data_%d[1] = {{0L, 0", name, name, n);
      for (size_t i = 1; i < m.w; ++i) fprintf(c, ", 0");
      fprintf(c, ", 0}}; // dummy node\n\n");
      continue;
    }
    fprintf(c, "%s::trans_t %s::data_%d[%zu] = {\n  ", name, name, n, size);
    for (size_t i = 0; i < size; ++i) {
      if (i > 0) {
        if (i % 4 == 0) fprintf(c, ", /* L%zu */\n  ", i / 4);
        else fprintf(c, ", ");
      }
      const RV_trans_entry& entry = m.entries[n][i];
      fprintf(c, "{0x%lxL", (unsigned long)entry.key[0]);
      for (size_t k = 1; k < m.w; ++k) fprintf(c, ", 0x%lxL", (unsigned long)entry.key[k]);
      fprintf(c, ", %d, %d}", entry.output, entry.next_loc);
    }
    fprintf(c, "\n};\n\n");
  }

  fprintf(c, "int %s::data_cmp (const void *lhs, const void *rhs)\n", name);
  fprintf(c, "{\n");
  fprintf(c, "  const trans_t *a = (const trans_t *)lhs;\n");
  fprintf(c, "  const trans_t *b = (const trans_t *)rhs;\n\n");
  fprintf(c, "  if (a->input < b->input) {\n");
  fprintf(c, "    return -1;\n");
  fprintf(c, "  } else if (a->input > b->input) {\n");
  fprintf(c, "    return 1;\n");
  fprintf(c, "  }");
  for (size_t i = 1; i < m.w; ++i) {
    fprintf(c, " else if (a->input%zu < b->input%zu) {\n", i, i);
    fprintf(c, "    return -1;\n");
    fprintf(c, "  } else if (a->input%zu > b->input%zu) {\n", i, i);
    fprintf(c, "    return 1;\n");
    fprintf(c, "  }");
  }
  fprintf(c, " else {\n");
  fprintf(c, "    return 0;\n");
  fprintf(c, "  }\n");
  fprintf(c, "}\n\n");

  fprintf(c, "%s::trans_t *%s::data_table[%d] = {\n  NULL, ", name, name, m.count + 1);
  for (int e = 1; e < m.count; ++e) {
    fprintf(c, "data_%d, ", e);
    if ((e + 1) % 8 == 0) fprintf(c, "/* L%d */\n  ", (e + 1) / 8);
  }
  fprintf(c, "data_%d\n};\n\n", m.count);

  fprintf(c, "/* number of elements in each line: 20 */\n");
  fprintf(c, "size_t %s::size_table[%d] = {\n  0, ", name, m.count + 1);
  for (int e = 1; e < m.count; ++e) {
    fprintf(c, "%zu, ", m.sizes[e]);
    if ((e + 1) % 20 == 0) fprintf(c, "/* L%d */\n  ", (e + 1) / 20);
  }
  fprintf(c, "%zu\n};\n\n", m.sizes[m.count]);
}

void cpp_write_source(FILE* c, const CgModel& m, const char* name_space, const char* name,
                      int level)
{
  RV_generate_header_comment(m.monitor, c, m.nbits_all, m.nbits_obs, 1, 1, m.filter ? 1 : 0);
  fprintf(c, "#include <cstdlib>\n");
  fprintf(c, "#include \"%s.hpp\"\n\n", name);
  fprintf(c, "namespace %s {\n", name_space);
  fprintf(c, "using namespace std;\n\n");
  cpp_write_tables(c, m, name, level);

  /* The old API. */
  fprintf(c, "int // [out] (%d = %s, %d = %s, %d = %s, %d = %s)\n", 0, "unknown", 1, "true", 2,
          "false", 3, "error");
  fprintf(c, "  %s::run\n", name);
  fprintf(c, "    (long state,       // [in]\n");
  fprintf(c, "     int  reset)       // [in] (%d = none, %d = hard, %d = soft)\n", 0, 1, 2);
  fprintf(c, "{\n");
  fprintf(c, "  vector<long> states(%zu);\n", m.ws);
  fprintf(c, "  RV_value result;\n");
  fprintf(c, "  long base = 1L;\n\n");
  if (m.nbits_all == 0) fprintf(c, "  (void)state; (void)base;\n");
  RV_generate_state_split(m.monitor, c, name, RV_LANG_C, m.input_mask, m.nbits_all, m.base, 2);
  fprintf(c, "  result = run(states, (RV_reset)reset);\n\n");
  fprintf(c, "  return (int)result;\n");
  fprintf(c, "}\n\n");

  /* The new API. */
  fprintf(c, "RV_value %s::run(vector<long> &states, RV_reset reset)\n", name);
  fprintf(c, "{\n");
  fprintf(c, "  // local variables\n");
  if (m.filter) fprintf(c, "  vector<long> inputs(%zu);\n", m.w);
  fprintf(c, "  trans_t *table, key, *result; // for bsearch()\n");
  fprintf(c, "  size_t size;                  // for bsearch()\n");
  fprintf(c, "  RV_value output;\n\n");
  fprintf(c, "  // handle resets\n");
  fprintf(c, "  if (HARD_RESET == reset) {\n");
  fprintf(c, "    current_loc = %d; // initial location\n", m.initial);
  fprintf(c, "  }\n\n");
  fprintf(c, "  // validate inputs\n");
  fprintf(c, "  if (current_loc <= 0 || current_loc > %d) {\n", m.count);
  fprintf(c, "    return RV_INVALID_LOC;\n");
  fprintf(c, "  }\n");
  fprintf(c, "  if (states.size() < %zu) return RV_INVALID_ARG;\n\n", m.w_all);
  if (level >= 3) {
    fprintf(c, "  if (SOFT_RESET == reset) {\n");
    fprintf(c, "    int i = current_loc;\n");
    fprintf(c, "    current_loc = reset_table[i];\n");
    fprintf(c, "  }\n\n");
  }
  if (m.filter) {
    fprintf(c, "  // input filtering\n");
    fprintf(c, "  {\n");
    if (m.nbits_obs > 0) {
      RV_generate_input_filter(m.monitor, c, name, RV_LANG_C, m.input_mask, m.nbits_all,
                               m.obs_mask, m.nbits_obs, m.base, 4);
    }
    fprintf(c, "  }\n\n");
  }
  const char* source = m.filter ? "inputs" : "states";
  fprintf(c, "  // perform binary search\n");
  fprintf(c, "  table = data_table[current_loc];\n");
  fprintf(c, "  size = size_table[current_loc];\n");
  if (m.nbits_obs == 0) {
    fprintf(c, "  key.input = 0L;\n");
  } else {
    fprintf(c, "  key.input = %s[0];\n", source);
    for (size_t i = 1; i < m.w; ++i) fprintf(c, "  key.input%zu = %s[%zu];\n", i, source, i);
  }
  fprintf(c, "  result = (trans_t *)bsearch(&key, table, size, sizeof(trans_t), data_cmp);\n");
  fprintf(c, "  if (result) {\n");
  fprintf(c, "    output = (RV_value)result->output;\n");
  fprintf(c, "    current_loc = result->next_loc;\n");
  fprintf(c, "  } else {\n");
  fprintf(c, "    output = RV_ERROR;\n");
  fprintf(c, "  }\n");
  fprintf(c, "  return output;\n");
  fprintf(c, "}\n");
  fprintf(c, "\n");
  fprintf(c, "} // namespace %s\n", name_space);
}

}  // namespace

int RV_generate_cpp_code(RV_monitor_ptr monitor, const char* name_space, const char* name,
                         int level, boolean partial, bdd_ptr input_cube)
{
  KavloEnv_ptr env = EnvObject_get_environment(ENV_OBJECT(monitor));
  char h_name[255];
  char c_name[255];
  if (!cg_plain_file_name(h_name, name, "hpp") || !cg_plain_file_name(c_name, name, "cpp")) {
    return 1;
  }
  CgModel m;
  if (!m.load(monitor, input_cube, level, partial)) return 1;

  FILE* h = CmdOpenFile(env, h_name);
  if (h == NULL) return 1;
  cpp_write_header(h, m, name_space, name, level);
  Cmd_close_file(h);

  FILE* c = CmdOpenFile(env, c_name);
  if (c == NULL) return 1;
  cpp_write_source(c, m, name_space, name, level);
  Cmd_close_file(c);
  return 0;
}
