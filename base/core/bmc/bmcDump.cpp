#include "base/core/bmc/bmcDump.h"

#include <errno.h>
#include <limits.h>
#include <string.h>

#include <string>

#include "base/core/bmc/bmcUtils.h"
#include "base/core/cinit/cinit.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/opt/opt.h"
#include "base/core/utils/EnvObject.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/Logger.h"
#include "base/core/utils/StreamMgr.h"
#include "kdd/util/util.h"

static KavloEnv_ptr bmc_dump_env(const BeEnc_ptr be_enc)
{
  return EnvObject_get_environment(ENV_OBJECT(be_enc));
}

/* The base name of a path without its extension. */
static std::string bmc_dump_stem(const std::string& path)
{
  const size_t slash = path.rfind('/');
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = base.rfind('.');
  if (dot != std::string::npos) base = base.substr(0, dot);
  return base;
}

/* Replaces every occurrence of the symbol, scanning on after each
   inserted text. */
static void bmc_dump_replace(std::string& text, const std::string& symbol, const std::string& value)
{
  size_t at = 0;
  while ((at = text.find(symbol, at)) != std::string::npos) {
    text.replace(at, symbol.size(), value);
    at += value.size();
  }
}

void bmc_dump_expand_name(KavloEnv_ptr env, const char* templ, Prop_ptr prop, int k, int l,
                          char* buffer)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  const char* input = get_input_file(OptsHandler_get(env));
  if (input == NULL) {
    if (templ != NULL && (strstr(templ, "@F") != NULL || strstr(templ, "@f") != NULL)) {
      StreamMgr_print_error(streams,
                            "Warning: no model file is set: the macros @F and @f of the dump "
                            "file name are left empty.\n");
    }
    input = "";
  }
  char loop[BMC_LOOP_TEXT_SIZE];
  Bmc_Utils_ConvertLoopFromInteger(l, loop, sizeof(loop));
  const int index = prop != NULL ? Prop_get_index(prop) : -1;

  std::string name(templ != NULL ? templ : "");
  if (name.size() > BMC_DUMP_NAME_SIZE - 10) name.resize(BMC_DUMP_NAME_SIZE - 10);
  bmc_dump_replace(name, "@@", "\x01");
  bmc_dump_replace(name, "@F", input);
  bmc_dump_replace(name, "@f", bmc_dump_stem(input));
  bmc_dump_replace(name, "@k", std::to_string(k));
  bmc_dump_replace(name, "@l", loop);
  bmc_dump_replace(name, "@n", index == -1 ? std::string("undef") : std::to_string(index));
  bmc_dump_replace(name, "\x01", "@");
  /* room for the longest extension */
  const size_t room = BMC_DUMP_NAME_SIZE - 1 - strlen(".davinci");
  if (name.size() > room) {
    StreamMgr_print_error(streams,
                          "Warning: the dump file name is longer than %lu characters: it is cut "
                          "there.\n",
                          (unsigned long)room);
    name.resize(room);
  }
  memcpy(buffer, name.c_str(), name.size() + 1);
}

static void bmc_dump_warning(KavloEnv_ptr env, const char* name, const char* what)
{
  StreamMgr_print_output(StreamMgr_get(env),
                         "\n*************    WARNING    *************\n An error has occurred when "
                         "writing the file \"%s\".\n (error was '%s')\n %s dumping aborted.\n"
                         "*************  END WARNING  *************\n\n",
                         name, strerror(errno), what);
}

void Bmc_DumpProblem(const BeEnc_ptr be_enc, const BeCnf_ptr cnf, Prop_ptr prop, int k, int l,
                     int dump_type, const char* templ)
{
  if (dump_type == BMC_DUMP_NONE) return;
  KavloEnv_ptr env = bmc_dump_env(be_enc);
  char name[BMC_DUMP_NAME_SIZE];
  bmc_dump_expand_name(env, templ, prop, k, l, name);
  const char* ext = NULL;
  switch (dump_type) {
    case BMC_DUMP_DIMACS: ext = ".dimacs"; break;
    case BMC_DUMP_DA_VINCI: ext = ".davinci"; break;
    case BMC_DUMP_GDL: ext = ".gdl"; break;
    default:
      ErrorMgr_internal_error(ErrorMgr_get(env), "Bmc_DumpProblem: Unexpected value in dump_type");
  }
  strcat(name, ext);

  if (dump_type == BMC_DUMP_DIMACS) {
    if (prop != NULL && Prop_get_type(prop) == Prop_Invar) {
      (void)Bmc_Dump_DimacsInvarProblemFile(be_enc, cnf, name);
    }
    else {
      (void)Bmc_Dump_DimacsProblemFile(be_enc, cnf, name, k);
    }
    return;
  }
  OptsHandler_ptr opts = OptsHandler_get(env);
  Logger_ptr logger = Logger_get(env);
  if (opt_verbose_level_gt(opts, 1)) Logger_log(logger, "\nOpening file '%s' for writing...\n", name);
  FILE* file = fopen(name, "w");
  if (file == NULL) {
    bmc_dump_warning(env, name, dump_type == BMC_DUMP_DA_VINCI ? "DA VINCI" : "GDL");
    return;
  }
  BeMgr_ptr mgr = BeEnc_get_be_manager(be_enc);
  if (dump_type == BMC_DUMP_DA_VINCI) Be_DumpDavinci(mgr, BeCnf_get_original_problem(cnf), file);
  else Be_DumpGdl(mgr, BeCnf_get_original_problem(cnf), file);
  if (opt_verbose_level_gt(opts, 1)) Logger_log(logger, "%s", name);
  fclose(file);
}

static int bmc_dump_dimacs_file(const BeEnc_ptr be_enc, const BeCnf_ptr cnf, const char* name,
                                int k)
{
  KavloEnv_ptr env = bmc_dump_env(be_enc);
  if (opt_verbose_level_gt(OptsHandler_get(env), 1)) {
    Logger_log(Logger_get(env), "\nOpening file '%s' for writing...\n", name);
  }
  FILE* file = fopen(name, "w");
  if (file == NULL) {
    bmc_dump_warning(env, name, "DIMACS");
    return 1;
  }
  bmc_dump_dimacs_write(be_enc, cnf, k, file);
  fclose(file);
  return 0;
}

int Bmc_Dump_DimacsProblemFile(const BeEnc_ptr be_enc, const BeCnf_ptr cnf, const char* name,
                               int k)
{
  return bmc_dump_dimacs_file(be_enc, cnf, name, k);
}

int Bmc_Dump_DimacsInvarProblemFile(const BeEnc_ptr be_enc, const BeCnf_ptr cnf, const char* name)
{
  return bmc_dump_dimacs_file(be_enc, cnf, name, 1);
}

void bmc_dump_dimacs_invar_write(const BeEnc_ptr be_enc, const BeCnf_ptr cnf, FILE* out)
{
  bmc_dump_dimacs_write(be_enc, cnf, 1, out);
}

void bmc_dump_dimacs_write(const BeEnc_ptr be_enc, const BeCnf_ptr cnf, int k, FILE* out)
{
  KavloEnv_ptr env = bmc_dump_env(be_enc);
  OptsHandler_ptr opts = OptsHandler_get(env);
  Logger_ptr logger = Logger_get(env);
  BeMgr_ptr mgr = BeEnc_get_be_manager(be_enc);
  MasterPrinter_ptr printer = MasterPrinter_get(env);
  if (opt_verbose_level_gt(opts, 0)) {
    Logger_log(logger, "Dumping problem to Dimacs file (problem length is %d)\n", k);
  }
  fprintf(out, "c BMC problem generated by %s\n", KavloCore_get_tool_name());
  fprintf(out,
          "c Time steps from 0 to %d, %d State Variables, %d Frozen Variables and %d Input "
          "Variables\n",
          k, BeEnc_count_state_vars(be_enc), BeEnc_count_frozen_vars(be_enc),
          BeEnc_count_input_vars(be_enc));
  fprintf(out, "c Model to Dimacs Conversion Table\n");
  const int kinds = BE_KIND_CURRENT | BE_KIND_FROZEN | BE_KIND_INPUT;
  for (int t = 0; t <= k; t++) {
    fprintf(out, "c \nc @@@@@ Time %d\n", t);
    for (int i = BeEnc_first_index_of_kinds(be_enc, kinds); BeEnc_index_is_valid(be_enc, i);
         i = BeEnc_next_index_of_kinds(be_enc, i, kinds)) {
      if (t == k && BeEnc_index_is_untimed_input(be_enc, i)) continue;
      if (t != 0 && BeEnc_index_is_untimed_frozen(be_enc, i)) continue;
      be_ptr timed = BeEnc_timed_var_of_index(be_enc, i, t);
      const int cnf_var = Be_Index_to_CnfLiteral(mgr, Be_Var_to_Index(mgr, timed));
      if (cnf_var == 0) continue;
      fprintf(out, "c CNF variable %d => Time %d, Model Variable ", cnf_var, t);
      MasterPrinter_fprint_node(printer, out, BeEnc_name_of_index(be_enc, i));
      fprintf(out, "\n");
    }
  }
  fprintf(out, "c \n");
  fprintf(out, "c Beginning of the DIMACS dumping\n");
  Slist_ptr vars = BeCnf_get_vars_list(cnf);
  fprintf(out, "c model %lu\n", (unsigned long)Slist_get_size(vars));
  fprintf(out, "c ");
  for (SlistIter it = Slist_first(vars); !SlistIter_is_end(it); it = SlistIter_next(it)) {
    fprintf(out, "%ld ", (long)PTR_TO_INT(SlistIter_element(it)));
  }
  fprintf(out, "0\n");

  Slist_ptr clauses = BeCnf_get_clauses_list(cnf);
  if (BeCnf_get_formula_literal(cnf) == INT_MAX) {
    if (!Slist_is_empty(clauses)) {
      /* the two unit clauses use variable 1, which must be declared */
      const int max_var = BeCnf_get_max_var_index(cnf) > 0 ? BeCnf_get_max_var_index(cnf) : 1;
      fprintf(out, "p cnf %d 2\n", max_var);
      fprintf(out, "c Warning: the false constant is printed out\n");
      fprintf(out, "1 0\n-1 0\n");
    }
    else {
      fprintf(out, "p cnf %d 0\n", BeCnf_get_max_var_index(cnf));
      fprintf(out, "c Warning: the true constant is printed out\n");
    }
  }
  else {
    fprintf(out, "p cnf %d %lu\n", BeCnf_get_max_var_index(cnf),
            (unsigned long)BeCnf_get_clauses_number(cnf) + 1);
    fprintf(out, "%d 0\n", BeCnf_get_formula_literal(cnf));
    for (SlistIter it = Slist_first(clauses); !SlistIter_is_end(it); it = SlistIter_next(it)) {
      const int* clause = (const int*)SlistIter_element(it);
      for (int j = 0; clause[j] != 0; j++) fprintf(out, "%ld ", (long)clause[j]);
      fprintf(out, "0\n");
    }
  }
  fprintf(out, "c End of dimacs dumping\n");
  if (opt_verbose_level_gt(opts, 0)) Logger_log(logger, "End of dump.\n");
}
