/* The queries of the expression manager to a symbol table: types of
   expressions, declared constants, symbol categories, flattening to a
   constant and the simplifier's memo. */
#include "base/core/compile/compile.h"
#include "base/core/compile/symb_table/NameResolution.h"
#include "base/core/compile/symb_table/SymbTable.h"
#include "base/core/compile/symb_table/SymbType.h"
#include "base/core/compile/type_checking/TypeChecker.h"
#include "base/core/wff/ExprMgr_private.h"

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

}  // namespace

boolean expr_st_is_boolean(const ExprMgr_ptr self, SymbTable_ptr st, node_ptr e)
{
  UNUSED_PARAM(self);
  return type_test(st, e, SymbType_is_boolean);
}

boolean expr_st_is_integer(const ExprMgr_ptr self, SymbTable_ptr st, node_ptr e)
{
  UNUSED_PARAM(self);
  return type_test(st, e, SymbType_is_integer);
}

boolean expr_st_is_word(const ExprMgr_ptr self, SymbTable_ptr st, node_ptr e)
{
  UNUSED_PARAM(self);
  return type_test(st, e, SymbType_is_word);
}

boolean expr_st_is_set(const ExprMgr_ptr self, SymbTable_ptr st, node_ptr e)
{
  UNUSED_PARAM(self);
  return type_test(st, e, SymbType_is_set);
}

int expr_st_unsigned_word_width(const ExprMgr_ptr self, SymbTable_ptr st, node_ptr e)
{
  UNUSED_PARAM(self);
  return word_width_if(st, e, SymbType_is_unsigned_word);
}

int expr_st_word_width(const ExprMgr_ptr self, SymbTable_ptr st, node_ptr e)
{
  UNUSED_PARAM(self);
  return word_width_if(st, e, SymbType_is_word);
}

boolean expr_st_is_constant(const ExprMgr_ptr self, SymbTable_ptr st, node_ptr e)
{
  UNUSED_PARAM(self);
  return SymbTable_is_symbol_constant(st, e);
}

int expr_st_category(const ExprMgr_ptr self, SymbTable_ptr st, node_ptr e)
{
  UNUSED_PARAM(self);
  return (int)SymbTable_get_symbol_category(st, resolved_name(st, e));
}

boolean expr_st_is_frozen(const ExprMgr_ptr self, SymbTable_ptr st, node_ptr e)
{
  UNUSED_PARAM(self);
  return SymbTable_is_symbol_frozen_var(st, resolved_name(st, e));
}

node_ptr expr_st_flatten_to_constant(const ExprMgr_ptr self, SymbTable_ptr st, node_ptr e)
{
  UNUSED_PARAM(self);
  return Compile_flatten_to_constant_number(st, e, Nil);
}

hash_ptr expr_st_simplifier_memo(const ExprMgr_ptr self, SymbTable_ptr st)
{
  UNUSED_PARAM(self);
  return SymbTable_get_handled_hash_ptr(st, "___expr_simplifier_hash___", nullptr, nullptr,
                                        nullptr, nullptr, symb_table_handled_hash_clear_trigger,
                                        nullptr);
}
