/* The LLVM IR monitor writer: <module>.ll with the tables as internal
   constants, a binary search over them, and the functions <name> and
   <name>_ex. Every value is an i32. */
#include <stdio.h>

#include "base/core/utils/KavloEnv.h"
#include "base/core/utils/StreamMgr.h"
#include "base/shell/cmd/cmd.h"
#include "rv/core/codegen/codegen.h"
#include "rv/core/codegen/codegenInt.h"

namespace {

const char* const kLlvmVersion = "2.1.0";
/* The base-3 digits that an i32 word holds: 3^19 - 1 < 2^31 <= 3^20 - 1. */
const size_t kBase3Digits = 19;

/* An i32 table from entry 0, ten entries to a line. */
template <typename T>
void llvm_int_table(FILE* f, const char* table, const std::vector<T>& values, int count)
{
  fprintf(f, "@%s = internal constant [%d x i32] [\n  i32 %lld, ", table, count + 1,
          (long long)values[0]);
  for (int e = 1; e < count; ++e) {
    fprintf(f, "i32 %lld, ", (long long)values[e]);
    if ((e + 1) % 10 == 0) fprintf(f, "; L%d\n  ", (e + 1) / 10);
  }
  fprintf(f, "i32 %lld\n]\n\n", (long long)values[count]);
}

void llvm_function_types(FILE* f, const CgModel& m)
{
  fprintf(f, "; types\n");
  fprintf(f, "%%trans_t     = type { i32, ");
  for (size_t k = 1; k < m.w; ++k) fprintf(f, "i32, ");
  fprintf(f, "i32, i32 } ; input(s), output and next_loc\n");
  fprintf(f, "%%compar_fn_t = type i32 (%%trans_t*, %%trans_t*)\n");
  fprintf(f, "%%monitor     = type i32 ; [out] (%d = %s, %d = %s, %d = %s, %d = %s)\n", 0,
          "unknown", 1, "true", 2, "false", 3, "error");
  fprintf(f, "               (i32,  ; [in] state\n");
  fprintf(f, "                i32,  ; [in] reset (%d = none, %d = hard, %d = soft)\n", 0, 1, 2);
  fprintf(f, "                i32*) ; [in/out] current_loc\n");
  fprintf(f, "%%monitor_ex  = type i32 ; [out] (%d = %s, %d = %s, %d = %s, %d = %s)\n", 0,
          "unknown", 1, "true", 2, "false", 3, "error");
  fprintf(f, "              ([%zu x i32]*, ; [in] states\n", m.ws);
  fprintf(f, "               i32,  ; [in] width (min: %zu)\n", m.w_all);
  fprintf(f, "               i32,  ; [in] reset (%d = none, %d = hard, %d = soft)\n", 0, 1, 2);
  fprintf(f, "               i32*) ; [in/out] current_loc\n\n");
}

void llvm_tables(FILE* f, const CgModel& m)
{
  /* The reset table: at every level, so that a soft reset always finds
     its entry (at levels 1 and 2 each location leads to itself). */
  fprintf(f, "; maximum number of elements in each line: %d\n", 10);
  llvm_int_table(f, "reset_table", m.resets, m.count);

  fprintf(f, "; maximum number of elements in each line: 2\n");
  for (int n : m.order) {
    const size_t size = m.sizes[n];
    if (size == 0) {
      fprintf(f, "@data_%d = internal constant [0 x %%trans_t] zeroinitializer\n\n", n);
      continue;
    }
    fprintf(f, "@data_%d = internal constant [%zu x %%trans_t] [\n  ", n, size);
    for (size_t i = 0; i < size; ++i) {
      if (i > 0) {
        if (i % 2 == 0) fprintf(f, ", ; L%zu\n  ", i / 2);
        else fprintf(f, ", ");
      }
      const RV_trans_entry& entry = m.entries[n][i];
      fprintf(f, "%%trans_t {i32 %ld", entry.key[0]);
      for (size_t k = 1; k < m.w; ++k) fprintf(f, ", i32 %ld", entry.key[k]);
      fprintf(f, ", i32 %d, i32 %d}", entry.output, entry.next_loc);
    }
    fprintf(f, "\n]\n\n");
  }

  fprintf(f, "; number of elements in each line: 10\n");
  llvm_int_table(f, "size_table", m.sizes, m.count);

  fprintf(f, "@data_table = internal global [%d x %%trans_t*] [\n", m.count + 1);
  fprintf(f, "  %%trans_t* null");
  for (int n = 1; n <= m.count; ++n) {
    fprintf(f,
            ",\n  %%trans_t* getelementptr inbounds ([%zu x %%trans_t], [%zu x %%trans_t]* "
            "@data_%d, i32 0, i32 0)",
            m.sizes[n], m.sizes[n], n);
  }
  fprintf(f, "\n]\n\n");
}

void llvm_search(FILE* f, const CgModel& m)
{
  fprintf(f, "; binary search over the n rows from start\n");
  fprintf(f, "define internal %%trans_t* @binary_search"
             "(%%trans_t* %%key, %%trans_t* %%start, i32 %%n, %%compar_fn_t* %%compar) {\n");
  fprintf(f, "  %%low = alloca i32\n");
  fprintf(f, "  %%high = alloca i32\n");
  fprintf(f, "  store i32 0, i32* %%low\n");
  fprintf(f, "  store i32 %%n, i32* %%high\n");
  fprintf(f, "  br label %%loop\n");
  fprintf(f, "loop:\n");
  fprintf(f, "  %%1 = load i32, i32* %%low\n");
  fprintf(f, "  %%2 = load i32, i32* %%high\n");
  fprintf(f, "  %%3 = icmp ult i32 %%1, %%2\n");
  fprintf(f, "  br i1 %%3, label %%search, label %%notfound\n");
  fprintf(f, "search:\n");
  fprintf(f, "  %%4 = add i32 %%1, %%2\n");
  fprintf(f, "  %%5 = udiv i32 %%4, 2\n");
  fprintf(f, "  %%6 = getelementptr inbounds %%trans_t, %%trans_t* %%start, i32 %%5\n");
  fprintf(f, "  %%7 = call i32 %%compar(%%trans_t* %%key, %%trans_t* %%6)\n");
  fprintf(f, "  %%8 = icmp eq i32 %%7, 0\n");
  fprintf(f, "  br i1 %%8, label %%found, label %%check\n");
  fprintf(f, "check:\n");
  fprintf(f, "  %%9 = icmp slt i32 %%7, 0\n");
  fprintf(f, "  br i1 %%9, label %%gt, label %%lt\n");
  fprintf(f, "gt:\n");
  fprintf(f, "  store i32 %%5, i32* %%high\n");
  fprintf(f, "  br label %%loop\n");
  fprintf(f, "lt:\n");
  fprintf(f, "  %%10 = add i32 %%5, 1\n");
  fprintf(f, "  store i32 %%10, i32* %%low\n");
  fprintf(f, "  br label %%loop\n");
  fprintf(f, "found:\n");
  fprintf(f, "  br label %%return\n");
  fprintf(f, "notfound:\n");
  fprintf(f, "  br label %%return\n");
  fprintf(f, "return:\n");
  fprintf(f, "  %%11 = phi %%trans_t* [%%6, %%found], [null, %%notfound]\n");
  fprintf(f, "  ret %%trans_t* %%11\n");
  fprintf(f, "}\n\n");

  fprintf(f, "; the order of rows: key words from the first, signed\n");
  fprintf(f, "define internal i32 @data_cmp(%%trans_t* %%o1, %%trans_t* %%o2) {\n");
  for (size_t k = 0; k < m.w; ++k) {
    const size_t r = 6 * k + 1;
    const size_t l = 2 * k + 1;
    if (k > 0) fprintf(f, "else_%zu:\n", l - 1);
    fprintf(f, "  ; compare input field %zu\n", k);
    fprintf(f, "  %%%zu = getelementptr inbounds %%trans_t, %%trans_t* %%o1, i32 0, i32 %zu\n", r, k);
    fprintf(f, "  %%%zu = getelementptr inbounds %%trans_t, %%trans_t* %%o2, i32 0, i32 %zu\n", r + 1,
            k);
    fprintf(f, "  %%%zu = load i32, i32* %%%zu\n", r + 2, r);
    fprintf(f, "  %%%zu = load i32, i32* %%%zu\n", r + 3, r + 1);
    fprintf(f, "  %%%zu = icmp slt i32 %%%zu, %%%zu\n", r + 4, r + 2, r + 3);
    fprintf(f, "  br i1 %%%zu, label %%then_%zu, label %%else_%zu\n", r + 4, l, l);
    fprintf(f, "then_%zu:\n", l);
    fprintf(f, "  ret i32 -1\n");
    fprintf(f, "else_%zu:\n", l);
    fprintf(f, "  %%%zu = icmp slt i32 %%%zu, %%%zu\n", r + 5, r + 3, r + 2);
    fprintf(f, "  br i1 %%%zu, label %%then_%zu, label %%else_%zu\n", r + 5, l + 1, l + 1);
    fprintf(f, "then_%zu:\n", l + 1);
    fprintf(f, "  ret i32 1\n");
  }
  fprintf(f, "else_%zu:\n", 2 * m.w);
  fprintf(f, "  ret i32 0\n");
  fprintf(f, "}\n\n");
}

void llvm_old_api(FILE* f, const CgModel& m, const char* name)
{
  fprintf(f, "; main function (old API)\n");
  fprintf(f, "define external i32 @%s(i32 %%state_in, i32 %%reset, i32* %%current_loc) {\n", name);
  fprintf(f, "  ; local variables\n");
  fprintf(f, "  %%states = alloca [%zu x i32]\n", m.ws);
  fprintf(f, "  %%state = alloca i32\n");
  fprintf(f, "  %%base = alloca i32\n");
  fprintf(f, "  ; initializations\n");
  fprintf(f, "  store i32 %%state_in, i32* %%state\n");
  for (size_t i = 0; i < m.ws; ++i) {
    fprintf(f, "  %%%zu = getelementptr inbounds [%zu x i32], [%zu x i32]* %%states, i32 0, i32 %zu\n",
            i + 1, m.ws, m.ws, i);
    fprintf(f, "  store i32 0, i32* %%%zu\n", i + 1);
  }
  fprintf(f, "  store i32 1, i32* %%base\n");
  fprintf(f, "  ; old-format input support\n");
  const int h = RV_generate_state_split(m.monitor, f, name, RV_LANG_LLVM, m.input_mask,
                                        m.nbits_all, m.base, (int)m.ws + 1);
  fprintf(f, "  ; call %s_ex\n", name);
  fprintf(f,
          "  %%%d = call %%monitor_ex @%s_ex([%zu x i32]* %%states, i32 %zu, i32 %%reset, "
          "i32* %%current_loc)\n",
          h, name, m.ws, m.w_all);
  fprintf(f, "  ret i32 %%%d\n", h);
  fprintf(f, "}\n\n");
}

void llvm_new_api(FILE* f, const CgModel& m, const char* name)
{
  const bool filter = m.filter && m.nbits_obs > 0;
  fprintf(f, "; main function (new API)\n");
  fprintf(f,
          "define external i32 @%s_ex([%zu x i32]* %%states, i32 %%width, i32 %%reset, "
          "i32* %%current_loc) {\n",
          name, m.ws);
  fprintf(f, "  ; local variables\n");
  int v = 1;
  if (filter) {
    fprintf(f, "  %%inputs = alloca [%zu x i32] ; for input filtering\n", m.w);
    for (size_t i = 0; i < m.w; ++i) {
      fprintf(f,
              "  %%%d = getelementptr inbounds [%zu x i32], [%zu x i32]* %%inputs, i32 0, i32 %zu\n",
              v, m.w, m.w, i);
      fprintf(f, "  store i32 0, i32* %%%d\n", v);
      ++v;
    }
    fprintf(f, "  %%state = alloca i32 ; for input filtering\n");
    fprintf(f, "  %%base = alloca i32 ; for input filtering\n");
  }
  fprintf(f, "  %%size = alloca i32 ; for bsearch\n");
  fprintf(f, "  %%table = alloca %%trans_t* ; for bsearch\n");
  fprintf(f, "  %%result = alloca %%trans_t* ; for bsearch\n");
  fprintf(f, "  %%key = alloca %%trans_t ; for bsearch\n");
  fprintf(f, "  %%output = alloca i32\n");

  /* The checks of the width and of the location's range have named
     values, so that the numbering stays that of the unchecked code. */
  fprintf(f, "  ; validate inputs\n");
  fprintf(f, "  %%width_ok = icmp sge i32 %%width, %zu\n", m.w_all);
  fprintf(f, "  br i1 %%width_ok, label %%width_valid, label %%width_invalid\n");
  fprintf(f, "width_invalid:\n");
  fprintf(f, "  ret i32 %d\n", RV_INVALID_ARG);
  fprintf(f, "width_valid:\n");
  fprintf(f, "  %%%d = icmp eq i32* %%current_loc, null\n", v);
  fprintf(f, "  br i1 %%%d, label %%then_1, label %%else_1\n", v);
  fprintf(f, "then_1:\n");
  fprintf(f, "  ret i32 %d\n", RV_INVALID_LOC);
  fprintf(f, "else_1:\n");
  fprintf(f, "  ; process resets\n");
  fprintf(f, "  %%%d = icmp eq i32 %%reset, %d ; HARD_RESET\n", v + 1, HARD_RESET);
  fprintf(f, "  br i1 %%%d, label %%then_2, label %%else_2\n", v + 1);
  fprintf(f, "then_2:\n");
  fprintf(f, "  store i32 %d, i32* %%current_loc\n", m.initial);
  fprintf(f, "  br label %%else_3\n");
  fprintf(f, "else_2:\n");
  fprintf(f, "  %%loc_in = load i32, i32* %%current_loc\n");
  fprintf(f, "  %%loc_low = icmp sle i32 %%loc_in, 0\n");
  fprintf(f, "  %%loc_high = icmp sgt i32 %%loc_in, %d\n", m.count);
  fprintf(f, "  %%loc_out = or i1 %%loc_low, %%loc_high\n");
  fprintf(f, "  br i1 %%loc_out, label %%loc_invalid, label %%loc_valid\n");
  fprintf(f, "loc_invalid:\n");
  fprintf(f, "  ret i32 %d\n", RV_INVALID_LOC);
  fprintf(f, "loc_valid:\n");
  fprintf(f, "  %%%d = icmp eq i32 %%reset, %d ; SOFT_RESET\n", v + 2, SOFT_RESET);
  fprintf(f, "  br i1 %%%d, label %%then_3, label %%else_3\n", v + 2);
  fprintf(f, "then_3:\n");
  fprintf(f, "  %%%d = load i32, i32* %%current_loc\n", v + 3);
  fprintf(f, "  %%%d = getelementptr inbounds [%d x i32], [%d x i32]* @reset_table, i32 0, i32 %%%d\n",
          v + 4, m.count + 1, m.count + 1, v + 3);
  fprintf(f, "  %%%d = load i32, i32* %%%d\n", v + 5, v + 4);
  fprintf(f, "  store i32 %%%d, i32* %%current_loc\n", v + 5);
  fprintf(f, "  br label %%else_3\n");
  fprintf(f, "else_3:\n");
  int r = v + 6;
  if (filter) {
    fprintf(f, "  ; input filtering\n");
    r = RV_generate_input_filter(m.monitor, f, name, RV_LANG_LLVM, m.input_mask, m.nbits_all,
                                 m.obs_mask, m.nbits_obs, m.base, r);
  }
  fprintf(f, "  ; perform binary search\n");
  const int a = r;
  fprintf(f, "  %%%d = load i32, i32* %%current_loc\n", a);
  fprintf(f,
          "  %%%d = getelementptr inbounds [%d x %%trans_t*], [%d x %%trans_t*]* @data_table, "
          "i32 0, i32 %%%d ; data_table[*current_loc]\n",
          a + 1, m.count + 1, m.count + 1, a);
  fprintf(f, "  %%%d = load %%trans_t*, %%trans_t** %%%d ; table\n", a + 2, a + 1);
  fprintf(f, "  store %%trans_t* %%%d, %%trans_t** %%table\n", a + 2);
  fprintf(f,
          "  %%%d = getelementptr inbounds [%d x i32], [%d x i32]* @size_table, i32 0, i32 %%%d "
          "; size_table[*current_loc]\n",
          a + 3, m.count + 1, m.count + 1, a);
  fprintf(f, "  %%%d = load i32, i32* %%%d ; size\n", a + 4, a + 3);
  fprintf(f, "  store i32 %%%d, i32* %%size\n", a + 4);
  r = a + 5;
  fprintf(f, "  ; transfer states/inputs to key.inputs\n");
  for (size_t j = 0; j < m.w; ++j) {
    if (m.nbits_obs == 0) {
      fprintf(f, "  %%%d = getelementptr inbounds %%trans_t, %%trans_t* %%key, i32 0, i32 %zu\n", r,
              j);
      fprintf(f, "  store i32 0, i32* %%%d\n", r);
      r += 1;
      continue;
    }
    const char* array = filter ? "inputs" : "states";
    const size_t width = filter ? m.w : m.ws;
    fprintf(f, "  %%%d = getelementptr inbounds [%zu x i32], [%zu x i32]* %%%s, i32 0, i32 %zu\n",
            r, width, width, array, j);
    fprintf(f, "  %%%d = load i32, i32* %%%d\n", r + 1, r);
    fprintf(f, "  %%%d = getelementptr inbounds %%trans_t, %%trans_t* %%key, i32 0, i32 %zu\n",
            r + 2, j);
    fprintf(f, "  store i32 %%%d, i32* %%%d\n", r + 1, r + 2);
    r += 3;
  }
  fprintf(f, "  ; calling binary_search()\n");
  const int o = r;
  fprintf(f, "  %%%d = load %%trans_t*, %%trans_t** %%table\n", o);
  fprintf(f, "  %%%d = load i32, i32* %%size\n", o + 1);
  fprintf(f,
          "  %%%d = call %%trans_t* @binary_search(%%trans_t* %%key, %%trans_t* %%%d, i32 %%%d, "
          "%%compar_fn_t* @data_cmp)\n",
          o + 2, o, o + 1);
  fprintf(f, "  store %%trans_t* %%%d, %%trans_t** %%result\n", o + 2);
  fprintf(f, "  %%%d = load %%trans_t*, %%trans_t** %%result\n", o + 3);
  fprintf(f, "  %%%d = icmp eq %%trans_t* %%%d, null\n", o + 4, o + 3);
  fprintf(f, "  br i1 %%%d, label %%then_4, label %%else_4\n", o + 4);
  fprintf(f, "then_4:\n");
  fprintf(f, "  store i32 %d, i32* %%output\n", RV_ERROR);
  fprintf(f, "  br label %%exit\n");
  fprintf(f, "else_4:\n");
  fprintf(f, "  ; extract non-void result\n");
  fprintf(f, "  %%%d = load %%trans_t*, %%trans_t** %%result\n", o + 5);
  fprintf(f, "  %%%d = getelementptr inbounds %%trans_t, %%trans_t* %%%d, i32 0, i32 %zu ; "
             "result->output\n",
          o + 6, o + 5, m.w);
  fprintf(f, "  %%%d = load i32, i32* %%%d\n", o + 7, o + 6);
  fprintf(f, "  store i32 %%%d, i32* %%output\n", o + 7);
  fprintf(f, "  %%%d = load %%trans_t*, %%trans_t** %%result\n", o + 8);
  fprintf(f, "  %%%d = getelementptr inbounds %%trans_t, %%trans_t* %%%d, i32 0, i32 %zu ; "
             "result->next_loc\n",
          o + 9, o + 8, m.w + 1);
  fprintf(f, "  %%%d = load i32, i32* %%%d\n", o + 10, o + 9);
  fprintf(f, "  store i32 %%%d, i32* %%current_loc\n", o + 10);
  fprintf(f, "  br label %%exit\n");
  fprintf(f, "exit:\n");
  fprintf(f, "  ; end of function\n");
  fprintf(f, "  %%%d = load i32, i32* %%output\n", o + 11);
  fprintf(f, "  ret i32 %%%d\n", o + 11);
  fprintf(f, "}\n");
}

}  // namespace

int RV_generate_llvm_code(RV_monitor_ptr monitor, const char* module, const char* name, int level,
                          boolean partial, bdd_ptr input_cube)
{
  KavloEnv_ptr env = EnvObject_get_environment(ENV_OBJECT(monitor));
  char file_name[255];
  if (!cg_plain_file_name(file_name, module, "ll")) return 1;
  CgModel m;
  if (!m.load(monitor, input_cube, level, partial)) return 1;
  if (partial && m.nbits_all > kBase3Digits) {
    StreamMgr_print_error(StreamMgr_get(env),
                          "Error: the LLVM IR monitor keeps 32-bit words, which hold at most %zu "
                          "base-3 digits; the monitor has %zu input variables.\n",
                          kBase3Digits, m.nbits_all);
    return 1;
  }
  FILE* f = CmdOpenFile(env, file_name);
  if (f == NULL) return 1;
  fprintf(f, "; ModuleID = '%s'\n", module);
  fprintf(f, "; Monitor code generated by Tesk (version: %s)\n", kLlvmVersion);
  fprintf(f, "; LTL: %s\n", cg_formula_line(monitor).c_str());
  fprintf(f, "; NOTE: this file requires LLVM 3.7 or later to compile.\n\n");
  llvm_function_types(f, m);
  llvm_tables(f, m);
  llvm_search(f, m);
  llvm_old_api(f, m, name);
  llvm_new_api(f, m, name);
  Cmd_close_file(f);
  return 0;
}
