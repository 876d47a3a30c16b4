/* The queries of the expression manager to a symbol table: types of
   expressions, declared constants, symbol categories, flattening to a
   constant and the simplifier's memo.

   The symbol-table package is built on top of this one (it links this
   package), so its services are bound weakly: a program that links the
   symbol table gets them, any other program cannot hold a symbol table at
   all.  A query that reaches a
   missing service ends the process with an internal error rather than
   guessing an answer. */
#include "base/core/compile/compile.h"
#include "base/core/compile/symb_table/NameResolution.h"
#include "base/core/compile/symb_table/SymbTable.h"
#include "base/core/compile/symb_table/SymbType.h"
#include "base/core/wff/ExprMgr_private.h"

/* The type checker of a symbol table (type-checking package). */
SymbType_ptr TypeChecker_get_expression_type_in_context(TypeChecker_ptr self, node_ptr expr,
                                                        node_ptr context);

/* Every service used here is bound weakly. */
#define EXPR_WEAK __attribute__((weak))
EXPR_WEAK TypeChecker_ptr SymbTable_get_type_checker(const SymbTable_ptr self);
EXPR_WEAK SymbType_ptr TypeChecker_get_expression_type_in_context(TypeChecker_ptr self,
                                                                  node_ptr expr,
                                                                  node_ptr context);
EXPR_WEAK boolean SymbType_is_boolean(const SymbType_ptr self);
EXPR_WEAK boolean SymbType_is_integer(const SymbType_ptr self);
EXPR_WEAK boolean SymbType_is_word(const SymbType_ptr self);
EXPR_WEAK boolean SymbType_is_unsigned_word(const SymbType_ptr self);
EXPR_WEAK boolean SymbType_is_set(const SymbType_ptr self);
EXPR_WEAK int SymbType_get_word_width(const SymbType_ptr self);
EXPR_WEAK boolean SymbTable_is_symbol_constant(const SymbTable_ptr self, const node_ptr name);
EXPR_WEAK boolean SymbTable_is_symbol_frozen_var(const SymbTable_ptr self, const node_ptr name);
EXPR_WEAK NameResolution_ptr SymbTable_resolve_symbol(const SymbTable_ptr self,
                                                      const node_ptr expr,
                                                      const node_ptr context);
EXPR_WEAK node_ptr NameResolution_get_resolved_name(const NameResolution_ptr self);
EXPR_WEAK SymbCategory SymbTable_get_symbol_category(const SymbTable_ptr self,
                                                     const node_ptr name);
EXPR_WEAK hash_ptr SymbTable_get_handled_hash_ptr(
    SymbTable_ptr self, const char* key, GenHash_compare_fn compare, GenHash_hash_fn hash,
    SymbTableHashDestroyFun destroy, SymbTableTriggerFun add_trigger,
    SymbTableTriggerFun remove_trigger, SymbTableTriggerFun redeclare_trigger);
EXPR_WEAK void symb_table_handled_hash_clear_trigger(const SymbTable_ptr self,
                                                     const node_ptr sym,
                                                     SymbTriggerAction action, void* arg);
EXPR_WEAK node_ptr Compile_flatten_to_constant_number(const SymbTable_ptr st, node_ptr expr,
                                                      const node_ptr context);

namespace {

void require(const ExprMgr_ptr self, const void* service, const char* name)
{
  if (service == nullptr) {
    ErrorMgr_internal_error(self->errors,
                            "%s:%d:%s: the symbol-table service %s is not part of this program",
                            __FILE__, __LINE__, __func__, name);
  }
}

#define EXPR_REQUIRE(self, fn) require((self), (const void*)(fn), #fn)

SymbType_ptr type_of(const ExprMgr_ptr self, SymbTable_ptr st, node_ptr e)
{
  EXPR_REQUIRE(self, SymbTable_get_type_checker);
  EXPR_REQUIRE(self, TypeChecker_get_expression_type_in_context);
  TypeChecker_ptr checker = SymbTable_get_type_checker(st);
  return TypeChecker_get_expression_type_in_context(checker, e, Nil);
}

typedef boolean (*TypeTest)(SymbType_ptr);

boolean type_test(const ExprMgr_ptr self, SymbTable_ptr st, node_ptr e, TypeTest test,
                  const char* name)
{
  require(self, (const void*)test, name);
  SymbType_ptr type = type_of(self, st, e);
  return type != nullptr && test(type);
}

node_ptr resolved_name(const ExprMgr_ptr self, SymbTable_ptr st, node_ptr e)
{
  EXPR_REQUIRE(self, SymbTable_resolve_symbol);
  EXPR_REQUIRE(self, NameResolution_get_resolved_name);
  return NameResolution_get_resolved_name(SymbTable_resolve_symbol(st, e, Nil));
}

}  // namespace

boolean expr_st_is_boolean(const ExprMgr_ptr self, SymbTable_ptr st, node_ptr e)
{
  return type_test(self, st, e, SymbType_is_boolean, "SymbType_is_boolean");
}

boolean expr_st_is_integer(const ExprMgr_ptr self, SymbTable_ptr st, node_ptr e)
{
  return type_test(self, st, e, SymbType_is_integer, "SymbType_is_integer");
}

boolean expr_st_is_word(const ExprMgr_ptr self, SymbTable_ptr st, node_ptr e)
{
  return type_test(self, st, e, SymbType_is_word, "SymbType_is_word");
}

boolean expr_st_is_set(const ExprMgr_ptr self, SymbTable_ptr st, node_ptr e)
{
  return type_test(self, st, e, SymbType_is_set, "SymbType_is_set");
}

static int word_width_if(const ExprMgr_ptr self, SymbTable_ptr st, node_ptr e, TypeTest test,
                         const char* name)
{
  require(self, (const void*)test, name);
  EXPR_REQUIRE(self, SymbType_get_word_width);
  SymbType_ptr type = type_of(self, st, e);
  if (type == nullptr || !test(type)) return -1;
  return SymbType_get_word_width(type);
}

int expr_st_unsigned_word_width(const ExprMgr_ptr self, SymbTable_ptr st, node_ptr e)
{
  return word_width_if(self, st, e, SymbType_is_unsigned_word, "SymbType_is_unsigned_word");
}

int expr_st_word_width(const ExprMgr_ptr self, SymbTable_ptr st, node_ptr e)
{
  return word_width_if(self, st, e, SymbType_is_word, "SymbType_is_word");
}

boolean expr_st_is_constant(const ExprMgr_ptr self, SymbTable_ptr st, node_ptr e)
{
  EXPR_REQUIRE(self, SymbTable_is_symbol_constant);
  return SymbTable_is_symbol_constant(st, e);
}

int expr_st_category(const ExprMgr_ptr self, SymbTable_ptr st, node_ptr e)
{
  EXPR_REQUIRE(self, SymbTable_get_symbol_category);
  return (int)SymbTable_get_symbol_category(st, resolved_name(self, st, e));
}

boolean expr_st_is_frozen(const ExprMgr_ptr self, SymbTable_ptr st, node_ptr e)
{
  EXPR_REQUIRE(self, SymbTable_is_symbol_frozen_var);
  return SymbTable_is_symbol_frozen_var(st, resolved_name(self, st, e));
}

node_ptr expr_st_flatten_to_constant(const ExprMgr_ptr self, SymbTable_ptr st, node_ptr e)
{
  EXPR_REQUIRE(self, Compile_flatten_to_constant_number);
  return Compile_flatten_to_constant_number(st, e, Nil);
}

hash_ptr expr_st_simplifier_memo(const ExprMgr_ptr self, SymbTable_ptr st)
{
  EXPR_REQUIRE(self, SymbTable_get_handled_hash_ptr);
  EXPR_REQUIRE(self, symb_table_handled_hash_clear_trigger);
  return SymbTable_get_handled_hash_ptr(st, "___expr_simplifier_hash___", nullptr, nullptr,
                                        nullptr, nullptr, symb_table_handled_hash_clear_trigger,
                                        nullptr);
}
