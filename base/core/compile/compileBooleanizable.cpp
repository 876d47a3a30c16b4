/* The booleanizable test: whether an expression can be booleanised,
   without converting anything. */
#include "base/core/compile/compile.h"
#include "base/core/node/NodeMgr.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/utils/OptsHandler.h"
#include "base/core/opt/opt.h"
#include "base/core/utils/EnvObject.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/StreamMgr.h"

namespace {

/* Memo answers. */
enum { BOOLEANIZABLE_NO = 1, BOOLEANIZABLE_YES = 2 };

/* The working record of one test. */
struct BooleanizableCheck {
  SymbTable_ptr st;
  NodeMgr_ptr nodes;
  ErrorMgr_ptr errmgr;
  MasterPrinter_ptr wff_printer;
  StreamMgr_ptr streams;
  boolean word_unbooleanizable;
  hash_ptr memo;
  boolean debug;
  hash_ptr not_booleanizable_kinds;
};

boolean is_type_booleanizable(const BooleanizableCheck& c, SymbType_ptr type)
{
  if (type == NULL) return false;
  if (SymbType_is_infinite_precision(type)) return false;
  if (SymbType_is_wordarray(type) || SymbType_is_intarray(type)) return false;
  if (SymbType_is_word(type)) return !c.word_unbooleanizable;
  return true;
}

boolean recur(const BooleanizableCheck& c, node_ptr expr, node_ptr context);

/* ATOM, DOT and ARRAY. */
boolean is_name_booleanizable(const BooleanizableCheck& c, node_ptr expr, node_ptr context)
{
  NameResolution_ptr res = SymbTable_resolve_symbol(c.st, expr, context);
  node_ptr name = NameResolution_get_resolved_name(res);
  if (NameResolution_is_var(res)) return is_type_booleanizable(c, SymbTable_get_var_type(c.st, name));
  if (NameResolution_is_define(res)) {
    return recur(c, SymbTable_get_define_body(c.st, name), SymbTable_get_define_context(c.st, name));
  }
  if (NameResolution_is_parameter(res)) {
    return recur(c, SymbTable_get_actual_parameter(c.st, name),
                 SymbTable_get_actual_parameter_context(c.st, name));
  }
  if (NameResolution_is_function(res)) return false;
  if (NameResolution_is_constant(res)) {
    SymbType_ptr type = SymbTable_get_symbol_type(c.st, name);
    return type == NULL || !SymbType_is_real(type);
  }
  if (NameResolution_is_variable_array(res)) {
    SymbType_ptr type = SymbTable_get_variable_array_type(c.st, name);
    return is_type_booleanizable(c, SymbType_get_array_subtype(type));
  }
  if (NameResolution_is_array_define(res)) {
    return recur(c, SymbTable_get_array_define_flatten_body(c.st, name), Nil);
  }
  if (node_get_type(expr) == ARRAY && NameResolution_is_undefined(res)) {
    return recur(c, Compile_flatten_expression(c.st, expr, context), Nil);
  }
  StreamMgr_print_error(c.streams, "Unexpected symbol in Compile_is_expr_booleanizable: ");
  StreamMgr_nprint_error(c.streams, c.wff_printer, "'%N'\n", expr);
  ErrorMgr_report_error(c.errmgr, "Unexpected symbol in Compile_is_expr_booleanizable.");
}

boolean dispatch(const BooleanizableCheck& c, node_ptr expr, node_ptr context)
{
  const int kind = node_get_type(expr);
  switch (kind) {
    case FAILURE:
    case FALSEEXP:
    case TRUEEXP:
    case NUMBER:
    case BIT:
    case NUMBER_UNSIGNED_WORD:
    case NUMBER_SIGNED_WORD:
      return true;
    case NUMBER_FRAC:
    case NUMBER_REAL:
    case NUMBER_EXP:
    case NFUNCTION:
    case WORDARRAY_TYPE:
    case INTARRAY_TYPE:
    case CAST_TO_UNSIGNED_WORD:
      return false;
    case ATOM:
    case ARRAY:
    case DOT:
      return is_name_booleanizable(c, expr, context);
    default:
      if (c.not_booleanizable_kinds != NULL &&
          find_assoc(c.not_booleanizable_kinds, NODE_FROM_INT(kind)) != Nil) {
        return false;
      }
      return recur(c, node_get_left(expr), context) && recur(c, node_get_right(expr), context);
  }
}

boolean recur(const BooleanizableCheck& c, node_ptr expr, node_ptr context)
{
  if (expr == Nil) return true;
  if (node_get_type(expr) == CONTEXT) return recur(c, node_get_right(expr), node_get_left(expr));
  node_ptr key = NodeMgr_find_node(c.nodes, CONTEXT, context, expr);
  node_ptr known = find_assoc(c.memo, key);
  if (known != Nil) return NODE_TO_INT(known) == BOOLEANIZABLE_YES;
  const boolean answer = dispatch(c, expr, context);
  insert_assoc(c.memo, key, NODE_FROM_INT(answer ? BOOLEANIZABLE_YES : BOOLEANIZABLE_NO));
  return answer;
}

}  // namespace

boolean Compile_is_expr_booleanizable(const SymbTable_ptr st, node_ptr expr,
                                      boolean word_unbooleanizable, hash_ptr cache)
{
  KavloEnv_ptr env = EnvObject_get_environment(ENV_OBJECT(st));
  const boolean own_memo = cache == NULL;
  OptsHandler_ptr opts = OptsHandler_get(env);

  BooleanizableCheck c;
  c.st = st;
  c.nodes = NodeMgr_get(env);
  c.errmgr = ErrorMgr_get(env);
  c.wff_printer = MasterPrinter_get(env);
  c.streams = StreamMgr_get(env);
  c.word_unbooleanizable = word_unbooleanizable;
  c.memo = own_memo ? new_assoc() : cache;
  c.debug = OptsHandler_is_option_registered(opts, "debug_compile_is_booleanizable");
  c.not_booleanizable_kinds = (hash_ptr)KavloEnv_get_value(env, ENV_BOOLEANIZE_HASH);

  boolean answer = false;
  const boolean done = ErrorMgr_guard(c.errmgr, [&] { answer = recur(c, expr, Nil); });
  if (own_memo) free_assoc(c.memo);
  if (!done) {
    if (c.debug) {
      StreamMgr_nprint_error(c.streams, c.wff_printer,
                             "Unexpected symbol in Compile_is_expr_booleanizable: '%N'\n", expr);
    }
    ErrorMgr_exit(c.errmgr, 1);
  }
  return answer;
}
