/* Layout of the expression manager and the helpers shared by its source
   files. */
#ifndef TESK_BASE_CORE_WFF_EXPRMGR_PRIVATE_H
#define TESK_BASE_CORE_WFF_EXPRMGR_PRIVATE_H

#include <stdint.h>

#include <unordered_set>
#include <vector>

#include "base/core/node/node.h"
#include "base/core/utils/EnvObject_private.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/WordNumberMgr.h"
#include "base/core/wff/ExprMgr.h"

typedef struct ExprMgr_TAG {
  EnvObject __parent__;
  NodeMgr_ptr nodes;
  ErrorMgr_ptr errors;
  WordNumberMgr_ptr words;
  Expr_ptr expr_true;
  Expr_ptr expr_false;
} ExprMgr;

/* ------------------------------------------------------ node helpers */

static inline node_ptr expr_mgr_node(const ExprMgr_ptr self, int type, node_ptr left,
                                     node_ptr right)
{
  return NodeMgr_find_node(self->nodes, type, left, right);
}

static inline boolean expr_is_type(node_ptr e, int type)
{
  return e != Nil && node_get_type(e) == type;
}

static inline boolean expr_is_number(node_ptr e) { return expr_is_type(e, NUMBER); }

static inline int expr_number_value(node_ptr e) { return NODE_TO_INT(node_get_left(e)); }

/* A word constant of either kind. */
static inline boolean expr_is_word_constant(node_ptr e)
{
  return e != Nil &&
         (node_get_type(e) == NUMBER_UNSIGNED_WORD || node_get_type(e) == NUMBER_SIGNED_WORD);
}

static inline WordNumber_ptr expr_word(node_ptr e) { return WORD_NUMBER(node_get_left(e)); }

/* Two word constants of one kind. */
static inline boolean expr_are_words_of_one_kind(node_ptr a, node_ptr b)
{
  return expr_is_word_constant(a) && expr_is_word_constant(b) &&
         node_get_type(a) == node_get_type(b);
}

/* Two word constants of one kind and of one width: the operands that the
   binary word-number operations take. */
static inline boolean expr_are_foldable_words(node_ptr a, node_ptr b)
{
  return expr_are_words_of_one_kind(a, b) &&
         WordNumber_get_width(expr_word(a)) == WordNumber_get_width(expr_word(b));
}

static inline node_ptr expr_mgr_word_node(const ExprMgr_ptr self, int kind, WordNumber_ptr w)
{
  return expr_mgr_node(self, kind, NODE_PTR(w), Nil);
}

/* The integer node of a 64-bit value cut to 32 bits (two's complement). */
static inline node_ptr expr_mgr_int_node(const ExprMgr_ptr self, int64_t value)
{
  return ExprMgr_number(self, (int32_t)(uint32_t)(uint64_t)value);
}

/* The value of a NUMBER or of a word constant (unsigned or signed reading
   by its kind), as a 64-bit integer; false for any other node.  Unsigned
   values above the 64-bit signed range read as INT64_MAX. */
boolean expr_constant_as_int64(node_ptr e, int64_t* value);

/* ---------------------------------------------- symbol-table services */

/* The queries the constructors make of a symbol table, through the
   ExprMgrSymbolQueries installed by the symbol-table package.  A null table
   is never passed.  Before the installation they are an impossible case. */
boolean expr_st_is_boolean(const ExprMgr_ptr self, SymbTable_ptr st, node_ptr e);
boolean expr_st_is_integer(const ExprMgr_ptr self, SymbTable_ptr st, node_ptr e);
boolean expr_st_is_word(const ExprMgr_ptr self, SymbTable_ptr st, node_ptr e);
boolean expr_st_is_set(const ExprMgr_ptr self, SymbTable_ptr st, node_ptr e);
/* The width of e's type when it is an unsigned word type, else -1. */
int expr_st_unsigned_word_width(const ExprMgr_ptr self, SymbTable_ptr st, node_ptr e);
/* The width of e's type when it is a word type, else -1. */
int expr_st_word_width(const ExprMgr_ptr self, SymbTable_ptr st, node_ptr e);
boolean expr_st_is_constant(const ExprMgr_ptr self, SymbTable_ptr st, node_ptr e);
/* The symbol resolved in the table, then its category / frozen test. */
int expr_st_category(const ExprMgr_ptr self, SymbTable_ptr st, node_ptr e);
boolean expr_st_is_frozen(const ExprMgr_ptr self, SymbTable_ptr st, node_ptr e);
/* The NUMBER or word constant e flattens to, or null. */
node_ptr expr_st_flatten_to_constant(const ExprMgr_ptr self, SymbTable_ptr st, node_ptr e);
/* The simplifier's memo kept by the table. */
hash_ptr expr_st_simplifier_memo(const ExprMgr_ptr self, SymbTable_ptr st);

/* Symbol categories read by the NEXT rewritings. */
#define EXPR_ST_CATEGORY_CONSTANT 1
#define EXPR_ST_CATEGORY_FROZEN_VAR 2
#define EXPR_ST_CATEGORY_STATE_VAR 3
#define EXPR_ST_CATEGORY_INPUT_VAR 4

/* --------------------------------------------------------- members */

/* The members of set expressions, as Set_make_from_union forms them: a
   UNION contributes the members of its left and then of its right operand,
   a TWODOTS of two NUMBER ends its numbers in increasing order, Nil
   nothing, any other node itself; each member is kept once, in order of
   first addition. */
struct ExprMembers {
  std::vector<node_ptr> order;
  std::unordered_set<node_ptr> seen;

  boolean has(node_ptr e) const { return seen.count(e) != 0; }
  void add(node_ptr e)
  {
    if (seen.insert(e).second) order.push_back(e);
  }
};

void expr_collect_members(const ExprMgr_ptr self, node_ptr e, ExprMembers& members);

/* Every member of the set is a declared constant of the table. */
boolean expr_st_all_constants(const ExprMgr_ptr self, SymbTable_ptr st,
                              const ExprMembers& members);

#endif
