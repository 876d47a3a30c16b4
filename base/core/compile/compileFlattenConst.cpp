/* Constant reduction and the following of definitions. */
#include <string>

#include "base/core/compile/MasterCompileFlattener.h"
#include "base/core/compile/compile.h"
#include "base/core/compile/compileFlattenInt.h"
#include "base/core/compile/compileInt.h"
#include "base/core/node/node.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/wff/ExprMgr.h"

namespace {

boolean compile_is_identifier(node_ptr n)
{
  return compile_is_kind(n, ATOM) || compile_is_kind(n, DOT) || compile_is_kind(n, ARRAY);
}

/* The expression rebuilt bottom-up through the simplifying constructors,
   definitions and parameters replaced by what they stand for. */
node_ptr compile_reduce(const SymbTable_ptr st, ExprMgr_ptr exprs, node_ptr expr, node_ptr ctx)
{
  if (expr == Nil) return Nil;
  switch (node_get_type(expr)) {
    case CONTEXT:
      return compile_reduce(st, exprs, node_get_right(expr), node_get_left(expr));
    case ATOM:
    case DOT:
    case ARRAY: {
      NameResolution_ptr rn = SymbTable_resolve_symbol(st, expr, ctx);
      node_ptr name = NameResolution_get_resolved_name(rn);
      if (compile_is_kind(expr, ARRAY) && (name == Nil || NameResolution_is_undefined(rn))) {
        return compile_reduce(st, exprs, Compile_flatten_expression(st, expr, ctx), Nil);
      }
      if (name == Nil || NameResolution_is_error(rn)) return expr;
      if (NameResolution_is_define(rn)) {
        return compile_reduce(st, exprs, SymbTable_get_define_flatten_body(st, name), Nil);
      }
      if (NameResolution_is_parameter(rn)) {
        return compile_reduce(st, exprs, SymbTable_get_flatten_actual_parameter(st, name), Nil);
      }
      return name;
    }
    case BOUNDED_SINCE: case BOUNDED_UNTIL: case EBU: case ABU: case EBF: case EBG:
    case ABF: case ABG:
      return ExprMgr_build_simplified(exprs, st, node_get_type(expr),
                                      compile_reduce(st, exprs, node_get_left(expr), ctx),
                                      node_get_right(expr));
    case OP_NEXT: case OP_GLOBAL: case OP_FUTURE: case OP_PREC: case OP_NOTPRECNOT:
    case OP_HISTORICAL: case OP_ONCE:
      if (node_get_right(expr) != Nil) {
        return ExprMgr_build_simplified(exprs, st, node_get_type(expr),
                                        compile_reduce(st, exprs, node_get_left(expr), ctx),
                                        node_get_right(expr));
      }
      break;
    default:
      break;
  }
  if (node_is_leaf(expr)) return expr;
  return ExprMgr_build_simplified(exprs, st, node_get_type(expr),
                                  compile_reduce(st, exprs, node_get_left(expr), ctx),
                                  compile_reduce(st, exprs, node_get_right(expr), ctx));
}

}  // namespace

node_ptr Compile_flatten_to_constant_number(const SymbTable_ptr st, node_ptr expr, node_ptr context)
{
  ExprMgr_ptr exprs = ExprMgr_get(compile_st_environment(st));
  node_ptr result = compile_reduce(st, exprs, expr, context);
  if (compile_is_kind(result, NUMBER) || compile_is_kind(result, NUMBER_UNSIGNED_WORD) ||
      compile_is_kind(result, NUMBER_SIGNED_WORD)) {
    return result;
  }
  return Nil;
}

node_ptr Compile_follow_definitions(const SymbTable_ptr st, node_ptr expr, node_ptr context)
{
  KavloEnv_ptr env = compile_st_environment(st);
  ExprMgr_ptr exprs = ExprMgr_get(env);
  NodeMgr_ptr nodes = NodeMgr_get(env);
  node_ptr e = expr;
  node_ptr ctx = context;
  boolean next = false;
  while (true) {
    if (compile_is_kind(e, CONTEXT)) {
      e = Compile_flatten_expression(st, e, ctx);
      ctx = Nil;
      continue;
    }
    if (compile_is_kind(e, NEXT)) {
      next = true;
      e = node_get_left(e);
      continue;
    }
    if (!compile_is_identifier(e)) {
      if (next) e = NodeMgr_new_node(nodes, NEXT, e, Nil);
      return Compile_flatten_expression(st, e, ctx);
    }

    NameResolution_ptr rn = SymbTable_resolve_symbol(st, e, ctx);
    node_ptr name = NameResolution_get_resolved_name(rn);
    node_ptr result = Nil;
    if (NameResolution_is_undefined(rn)) {
      if (compile_is_kind(e, ARRAY)) {
        node_ptr flat = Compile_flatten_expression(st, e, ctx);
        if (flat != e && flat != name) {
          e = flat;
          ctx = Nil;
          continue;
        }
      }
      result = Compile_flatten_expression(st, e, ctx);
    }
    else if (NameResolution_is_ambiguous(rn)) {
      MasterPrinter_ptr printer = MasterPrinter_get(env);
      char* text = MasterPrinter_sprint_node(printer, name);
      std::string copy = text != NULL ? text : "";
      FREE(text);
      ErrorMgr_report_error(ErrorMgr_get(env), "\nUnknown (%s) identifier : %s\n", "declared",
                            copy.c_str());
    }
    else if (NameResolution_is_parameter(rn)) {
      e = SymbTable_get_actual_parameter(st, name);
      ctx = SymbTable_get_actual_parameter_context(st, name);
      continue;
    }
    else if (NameResolution_is_define(rn)) {
      e = SymbTable_get_define_body(st, name);
      ctx = SymbTable_get_define_context(st, name);
      continue;
    }
    else {
      /* a constant, a variable, a variable array, a function or an array
         DEFINE */
      result = name;
    }
    return next ? ExprMgr_next(exprs, result, st) : result;
  }
}
