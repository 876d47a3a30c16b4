/* The queries of the expression manager to a symbol table, answered by the
   routines the symbol-table package installs when it starts. */
#include "base/core/wff/ExprMgr_private.h"

static const ExprMgrSymbolQueries* expr_symbol_queries = NULL;

void ExprMgr_set_symbol_queries(const ExprMgrSymbolQueries* queries)
{
  expr_symbol_queries = queries;
}

/* The installed queries; none installed is an impossible case. */
static const ExprMgrSymbolQueries* expr_queries(void)
{
  if (expr_symbol_queries == NULL) error_unreachable_code();
  return expr_symbol_queries;
}

boolean expr_st_is_boolean(const ExprMgr_ptr self, SymbTable_ptr st, node_ptr e)
{
  UNUSED_PARAM(self);
  return expr_queries()->is_boolean(st, e);
}

boolean expr_st_is_integer(const ExprMgr_ptr self, SymbTable_ptr st, node_ptr e)
{
  UNUSED_PARAM(self);
  return expr_queries()->is_integer(st, e);
}

boolean expr_st_is_word(const ExprMgr_ptr self, SymbTable_ptr st, node_ptr e)
{
  UNUSED_PARAM(self);
  return expr_queries()->is_word(st, e);
}

boolean expr_st_is_set(const ExprMgr_ptr self, SymbTable_ptr st, node_ptr e)
{
  UNUSED_PARAM(self);
  return expr_queries()->is_set(st, e);
}

int expr_st_unsigned_word_width(const ExprMgr_ptr self, SymbTable_ptr st, node_ptr e)
{
  UNUSED_PARAM(self);
  return expr_queries()->unsigned_word_width(st, e);
}

int expr_st_word_width(const ExprMgr_ptr self, SymbTable_ptr st, node_ptr e)
{
  UNUSED_PARAM(self);
  return expr_queries()->word_width(st, e);
}

boolean expr_st_is_constant(const ExprMgr_ptr self, SymbTable_ptr st, node_ptr e)
{
  UNUSED_PARAM(self);
  return expr_queries()->is_constant(st, e);
}

int expr_st_category(const ExprMgr_ptr self, SymbTable_ptr st, node_ptr e)
{
  UNUSED_PARAM(self);
  return expr_queries()->category(st, e);
}

boolean expr_st_is_frozen(const ExprMgr_ptr self, SymbTable_ptr st, node_ptr e)
{
  UNUSED_PARAM(self);
  return expr_queries()->is_frozen(st, e);
}

node_ptr expr_st_flatten_to_constant(const ExprMgr_ptr self, SymbTable_ptr st, node_ptr e)
{
  UNUSED_PARAM(self);
  return expr_queries()->flatten_to_constant(st, e);
}

hash_ptr expr_st_simplifier_memo(const ExprMgr_ptr self, SymbTable_ptr st)
{
  UNUSED_PARAM(self);
  return expr_queries()->simplifier_memo(st);
}
