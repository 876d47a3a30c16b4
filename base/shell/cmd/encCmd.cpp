/* The commands over the BDD encoding: clean_sexp2bdd_cache, print_formula
   and dump_expr. */
#include <stdio.h>
#include <strings.h>

#include <string>

#include "base/core/compile/cmp_struct.h"
#include "base/core/compile/compile.h"
#include "base/core/enc/bdd/BddEnc.h"
#include "base/core/enc/bdd/BddEnc_eval.h"
#include "base/core/enc/bdd/BddEnc_read.h"
#include "base/core/node/node.h"
#include "base/core/parser/parser.h"
#include "base/core/utils/getopt.h"
#include "base/shell/cmd/cmdInt.h"

static const char* const clean_cache_usage[] = {
    "usage: clean_sexp2bdd_cache [-h]\n",
    "   -h \t\tPrints the command usage\nThe command cleans the cache and frees intermediate BDDs "
    "constructed\nduring evaluation of symbolic expressions into ADD and BDD form\n",
    NULL};

static int CommandCleanSexp2BddCache(KavloEnv_ptr env, int argc, char** argv)
{
  Utils_getopt_state state;
  Utils_getopt_state_init(&state);
  if (Utils_getopt(&state, argc, argv, "h") != -1 || state.optind < argc) {
    return cmd_usage(env, clean_cache_usage);
  }
  cmp_struct_ptr cmps = cmp_struct_get(env);
  if (cmps == NULL || !cmp_struct_get_encode_variables(cmps)) {
    StreamMgr_print_error(StreamMgr_get(env),
                          "ERROR: BDD encoding has to be created before. Use \"encode_variables\" "
                          "command.\n\n");
    return cmd_usage(env, clean_cache_usage);
  }
  BddEnc_flush_evaluation_cache(BddEnc_get(env));
  return 0;
}

static const char* const print_formula_usage[] = {
    "usage: print_formula [-h] | [-v] | [-f] <expr>\n", "   -h \t\tPrints the command usage.\n",
    "   -v \t\tPrints explicit models of the formula.\n",
    "   -f \t\tPrints the simplified and canonical formula.\n", NULL};

/* Every refusal returns 1: the usage, a missing expression and a model
   that is not built are failures of the command. */
static int CommandPrintFormula(KavloEnv_ptr env, int argc, char** argv)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  boolean with_models = false, with_formula = false;
  Utils_getopt_state state;
  Utils_getopt_state_init(&state);
  int c;
  while ((c = Utils_getopt(&state, argc, argv, "hvf")) != -1) {
    switch (c) {
      case 'v': with_models = true; break;
      case 'f': with_formula = true; break;
      default: return cmd_usage(env, print_formula_usage);
    }
  }
  if (with_models && with_formula) return cmd_usage(env, print_formula_usage);
  if (state.optind >= argc || argv[state.optind][0] == '\0') {
    StreamMgr_print_error(streams, "No expression given.\n\n");
    return cmd_usage(env, print_formula_usage);
  }
  if (Compile_check_if_model_was_built(env, cmd_err(env), false) != 0) return 1;

  node_ptr parsed = Nil;
  if (Parser_read_simple_expr_from_string(env, argv[state.optind], &parsed) != 0 || parsed == Nil) {
    StreamMgr_print_error(streams, "Parsing error: expected an expression.\n");
    return 1;
  }
  int result = 0;
  if (!ErrorMgr_guard(ErrorMgr_get(env), [&] {
        BddEnc_print_formula(env, node_get_left(parsed), with_models, with_formula);
      })) {
    result = 1;
  }
  return result;
}

static const char* const dump_expr_usage[] = {
    "usage: dump_expr [-h] | -e <expr> -f <format> [-o fname]\n",
    "   -h \t\tPrints the command usage.\n", "   -e <expr> \tExpression to be dumped.\n",
    "   -f <format> \tThe format of dumping (e.g. 'dot').\n", "   -o <fname> \tThe output file name.\n",
    NULL};

static int CommandDumpExpr(KavloEnv_ptr env, int argc, char** argv)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  std::string expr_text, format_text, file_name;
  boolean has_expr = false, has_format = false, has_file = false;
  Utils_getopt_state state;
  Utils_getopt_state_init(&state);
  int c;
  while ((c = Utils_getopt(&state, argc, argv, "he:o:f:")) != -1) {
    switch (c) {
      case 'e':
        has_expr = true;
        expr_text = state.optarg;
        break;
      case 'f':
        has_format = true;
        format_text = state.optarg;
        break;
      case 'o':
        has_file = true;
        file_name = state.optarg;
        break;
      default: return cmd_usage(env, dump_expr_usage);
    }
  }
  if (Compile_check_if_encoding_was_built(env, cmd_err(env)) != 0) return 1;
  if (!has_expr) {
    StreamMgr_print_error(streams, "No expression given.\n");
    return 1;
  }
  if (!has_format) {
    StreamMgr_print_error(streams, "No format was specified.\n");
    return 1;
  }
  int format = 0;
  if (strcasecmp(format_text.c_str(), "dot") == 0) format = 1;
  else if (strcasecmp(format_text.c_str(), "davinci") == 0) format = 2;
  else {
    StreamMgr_print_error(streams, "Invalid format. Valid formats are: ");
    StreamMgr_print_error(streams, "'%s' ", "dot");
    StreamMgr_print_error(streams, "'%s' ", "davinci");
    StreamMgr_print_error(streams, "\n");
    return 1;
  }
  node_ptr parsed = Nil;
  if (Parser_read_next_expr_from_string(env, expr_text.c_str(), &parsed) != 0) return 1;
  FILE* out = cmd_out(env);
  if (has_file) {
    out = fopen(file_name.c_str(), "w");
    if (out == NULL) {
      StreamMgr_print_error(streams, "Problems opening output file '%s'.\n", file_name.c_str());
      return 1;
    }
  }
  int result = 1;
  if (!ErrorMgr_guard(ErrorMgr_get(env), [&] {
        result = BddEnc_dump_expr(BddEnc_get(env), parsed, expr_text.c_str(), format, out);
      })) {
    result = 1;
  }
  if (has_file) fclose(out);
  return result;
}

void EncCmd_init(KavloEnv_ptr env)
{
  Cmd_command_add(env, "clean_sexp2bdd_cache", CommandCleanSexp2BddCache, 0, 1);
  Cmd_command_add(env, "print_formula", CommandPrintFormula, 0, 1);
  Cmd_command_add(env, "dump_expr", CommandDumpExpr, 0, 1);
}
