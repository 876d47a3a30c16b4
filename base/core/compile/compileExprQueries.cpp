/* The answers of the symbol table to the queries of the expression
   manager: types of expressions, declared constants, symbol categories,
   flattening to a constant and the simplifier's memo. */
#include "base/core/compile/compile.h"
#include "base/core/compile/compileInt.h"
#include "base/core/compile/symb_table/NameResolution.h"
#include "base/core/compile/symb_table/SymbTable.h"
#include "base/core/compile/symb_table/SymbType.h"
#include "base/core/compile/type_checking/TypeChecker.h"
#include "base/core/wff/ExprMgr.h"

namespace {

SymbType_ptr type_of(SymbTable_ptr st, node_ptr e)
{
  return TypeChecker_get_expression_type_in_context(SymbTable_get_type_checker(st), e, Nil);
}

typedef boolean (*TypeTest)(SymbType_ptr);

boolean type_test(SymbTable_ptr st, node_ptr e, TypeTest test)
{
  SymbType_ptr type = type_of(st, e);
  return type != nullptr && test(type);
}

node_ptr resolved_name(SymbTable_ptr st, node_ptr e)
{
  return NameResolution_get_resolved_name(SymbTable_resolve_symbol(st, e, Nil));
}

int word_width_if(SymbTable_ptr st, node_ptr e, TypeTest test)
{
  SymbType_ptr type = type_of(st, e);
  if (type == nullptr || !test(type)) return -1;
  return SymbType_get_word_width(type);
}

boolean compile_expr_is_boolean(SymbTable_ptr st, node_ptr e)
{
  return type_test(st, e, SymbType_is_boolean);
}

boolean compile_expr_is_integer(SymbTable_ptr st, node_ptr e)
{
  return type_test(st, e, SymbType_is_integer);
}

boolean compile_expr_is_word(SymbTable_ptr st, node_ptr e)
{
  return type_test(st, e, SymbType_is_word);
}

boolean compile_expr_is_set(SymbTable_ptr st, node_ptr e)
{
  return type_test(st, e, SymbType_is_set);
}

int compile_expr_unsigned_word_width(SymbTable_ptr st, node_ptr e)
{
  return word_width_if(st, e, SymbType_is_unsigned_word);
}

int compile_expr_word_width(SymbTable_ptr st, node_ptr e)
{
  return word_width_if(st, e, SymbType_is_word);
}

boolean compile_expr_is_constant(SymbTable_ptr st, node_ptr e)
{
  return SymbTable_is_symbol_constant(st, e);
}

int compile_expr_category(SymbTable_ptr st, node_ptr e)
{
  return (int)SymbTable_get_symbol_category(st, resolved_name(st, e));
}

boolean compile_expr_is_frozen(SymbTable_ptr st, node_ptr e)
{
  return SymbTable_is_symbol_frozen_var(st, resolved_name(st, e));
}

node_ptr compile_expr_flatten_to_constant(SymbTable_ptr st, node_ptr e)
{
  return Compile_flatten_to_constant_number(st, e, Nil);
}

hash_ptr compile_expr_simplifier_memo(SymbTable_ptr st)
{
  return SymbTable_get_handled_hash_ptr(st, "___expr_simplifier_hash___", nullptr, nullptr,
                                        nullptr, nullptr, symb_table_handled_hash_clear_trigger,
                                        nullptr);
}

}  // namespace

void compile_install_expr_queries(void)
{
  static const ExprMgrSymbolQueries queries = {
      compile_expr_is_boolean,   compile_expr_is_integer,          compile_expr_is_word,
      compile_expr_is_set,       compile_expr_unsigned_word_width, compile_expr_word_width,
      compile_expr_is_constant,  compile_expr_category,            compile_expr_is_frozen,
      compile_expr_flatten_to_constant, compile_expr_simplifier_memo};
  ExprMgr_set_symbol_queries(&queries);
}
