/* Constructs of the modelling language that only the extension layer
   types and prints: real constants, function calls, the transcendental
   functions and the timed operators. While the core type checker is in
   place, a model that uses one is refused as a model error. */
#include <stdio.h>

#include <string>
#include <vector>

#include "base/core/compile/compileSemantic.h"
#include "base/core/compile/type_checking/TypeChecker.h"
#include "base/core/node/MasterNodeWalker.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/parser/symbols.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/UStringMgr.h"

/* The name of the core checker, which the extension layer replaces. */
#define COMPILE_CORE_CHECKER_NAME "Core ZDL Type Checker"

static const char* compile_unsupported_name(node_ptr n)
{
  switch (node_get_type(n)) {
    case NUMBER_FRAC: case NUMBER_REAL: case NUMBER_EXP: return "real constant";
    case NFUNCTION: return "function call";
    case FLOOR: return "function floor";
    case TIME: return "time";
    case TIME_UNTIL: return "time_until";
    case TIME_SINCE: return "time_since";
    case OP_TIMED_NEXT: return "timed operator X~";
    case OP_TIMED_PREC: return "timed operator Y~";
    case AT_NEXT: return "timed operator at next";
    case AT_LAST: return "timed operator at last";
    case SIN_FUN: return "function sin";
    case COS_FUN: return "function cos";
    case TAN_FUN: return "function tan";
    case LN_FUN: return "function ln";
    case EXP_FUN: return "function exp";
    case POW_FUN: return "function pow";
    case ASIN_FUN: return "function asin";
    case ACOS_FUN: return "function acos";
    case ATAN_FUN: return "function atan";
    case SQRT_FUN: return "function sqrt";
    case PI_CONST: return "constant PI";
    case PLUS_INFINITY: return "+oo";
    default: return NULL;
  }
}

/* Kinds whose child slots hold no nodes. */
static boolean compile_is_payload_leaf(node_ptr n)
{
  switch (node_get_type(n)) {
    case ATOM: case NUMBER: case NUMBER_UNSIGNED_WORD: case NUMBER_SIGNED_WORD: case NUMBER_FRAC:
    case NUMBER_REAL: case NUMBER_EXP: case FAILURE: case SYNTAX_ERROR: case INTERNAL_ARRAY_STRUCT:
      return true;
    default:
      return false;
  }
}

boolean Compile_supports_all_constructs(const SymbTable_ptr st)
{
  return MasterNodeWalker_get_walker(MASTER_NODE_WALKER(SymbTable_get_type_checker(st)),
                                     COMPILE_CORE_CHECKER_NAME) == NULL;
}

void Compile_error_unsupported_construct(const KavloEnv_ptr env, node_ptr n)
{
  ErrorMgr_ptr errmgr = ErrorMgr_get(env);
  const char* name = compile_unsupported_name(n);
  if (name == NULL) return;
  current_line_number = node_get_lineno(n);
  switch (node_get_type(n)) {
    case NUMBER_FRAC: case NUMBER_REAL: case NUMBER_EXP:
      ErrorMgr_report_error(errmgr, "%s %s is not supported by this build", name,
                            UStringMgr_get_string_text((UString_ptr)node_get_left(n)));
    case NFUNCTION:
      if (node_get_left(n) != Nil) {
        /* the callee is a name, which the core printer prints */
        MasterPrinter_ptr printer = MasterPrinter_get(env);
        std::string callee;
        char* text = MasterPrinter_sprint_node(printer, node_get_left(n));
        if (text != NULL) callee = text;
        FREE(text);
        ErrorMgr_report_error(errmgr, "%s %s(...) is not supported by this build", name,
                              callee.c_str());
      }
      break;
    default:
      break;
  }
  ErrorMgr_report_error(errmgr, "%s is not supported by this build", name);
}

void Compile_check_supported_constructs(const SymbTable_ptr st, node_ptr tree)
{
  if (Compile_supports_all_constructs(st)) return;
  /* The walk keeps its own stack: the tree may be as deep as the model
     reader allows. The construct reported is the first one of the
     lowest line. */
  node_ptr found = Nil;
  std::vector<node_ptr> stack;
  if (tree != Nil) stack.push_back(tree);
  while (!stack.empty()) {
    node_ptr n = stack.back();
    stack.pop_back();
    /* floor of an integer is flattened away by the core */
    if (compile_unsupported_name(n) != NULL && node_get_type(n) != FLOOR &&
        (found == Nil || node_get_lineno(n) < node_get_lineno(found))) {
      found = n;
    }
    if (compile_is_payload_leaf(n)) continue;
    if (node_get_right(n) != Nil) stack.push_back(node_get_right(n));
    if (node_get_left(n) != Nil) stack.push_back(node_get_left(n));
  }
  if (found != Nil) {
    Compile_error_unsupported_construct(EnvObject_get_environment(ENV_OBJECT(st)), found);
  }
}
