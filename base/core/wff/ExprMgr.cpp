/* The expression manager: its record, constants and predicates, and the
   constructors of the boolean connectives, the conditional, NEXT and time
   points. */
#include "base/core/wff/ExprMgr.h"

#include "base/core/wff/ExprMgr_private.h"

static void expr_mgr_finalize(Object_ptr object, void* arg);

/* ------------------------------------------------- creation, constants */

ExprMgr_ptr ExprMgr_create(KavloEnv_ptr env)
{
  ExprMgr_ptr self = ALLOC(ExprMgr, 1);
  env_object_init(ENV_OBJECT(self), env);
  OBJECT(self)->finalize = expr_mgr_finalize;
  self->nodes = NodeMgr_get(env);
  self->errors = ErrorMgr_get(env);
  self->words = WordNumberMgr_get(env);
  self->expr_true = NodeMgr_find_node(self->nodes, TRUEEXP, Nil, Nil);
  self->expr_false = NodeMgr_find_node(self->nodes, FALSEEXP, Nil, Nil);
  return self;
}

void ExprMgr_destroy(ExprMgr_ptr self)
{
  EXPR_MGR_CHECK_INSTANCE(self);
  Object_destroy(OBJECT(self), NULL);
}

ExprMgr_ptr ExprMgr_get(const KavloEnv_ptr env)
{
  return EXPR_MGR(KavloEnv_get_value(env, ENV_EXPR_MANAGER));
}

static void expr_mgr_finalize(Object_ptr object, void* arg)
{
  UNUSED_PARAM(arg);
  env_object_deinit(ENV_OBJECT(object));
  FREE(object);
}

NodeMgr_ptr ExprMgr_get_node_manager(const ExprMgr_ptr self) { return self->nodes; }

Expr_ptr ExprMgr_true(const ExprMgr_ptr self) { return self->expr_true; }

Expr_ptr ExprMgr_false(const ExprMgr_ptr self) { return self->expr_false; }

boolean ExprMgr_is_true(const ExprMgr_ptr self, const Expr_ptr expr)
{
  return expr == self->expr_true || node_get_type(expr) == TRUEEXP;
}

boolean ExprMgr_is_false(const ExprMgr_ptr self, const Expr_ptr expr)
{
  return expr == self->expr_false || node_get_type(expr) == FALSEEXP;
}

Expr_ptr ExprMgr_boolean_range(const ExprMgr_ptr self)
{
  return expr_mgr_node(self, CONS, self->expr_false,
                       expr_mgr_node(self, CONS, self->expr_true, Nil));
}

boolean ExprMgr_is_boolean_range(const ExprMgr_ptr self, Expr_ptr expr)
{
  return expr == ExprMgr_boolean_range(self);
}

Expr_ptr ExprMgr_number(const ExprMgr_ptr self, int value)
{
  return expr_mgr_node(self, NUMBER, NODE_FROM_INT(value), Nil);
}

boolean ExprMgr_is_number(const ExprMgr_ptr self, const Expr_ptr expr, int value)
{
  UNUSED_PARAM(self);
  return expr_is_number(expr) && expr_number_value(expr) == value;
}

boolean expr_constant_as_int64(node_ptr e, int64_t* value)
{
  if (expr_is_number(e)) {
    *value = expr_number_value(e);
    return true;
  }
  if (expr_is_type(e, NUMBER_SIGNED_WORD)) {
    *value = WordNumber_get_signed_value(expr_word(e));
    return true;
  }
  if (expr_is_type(e, NUMBER_UNSIGNED_WORD)) {
    const uint64_t u = WordNumber_get_unsigned_value(expr_word(e));
    *value = u > (uint64_t)INT64_MAX ? INT64_MAX : (int64_t)u;
    return true;
  }
  return false;
}

/* ------------------------------------------------------------- sets */

void expr_collect_members(const ExprMgr_ptr self, node_ptr e, ExprMembers& members)
{
  if (e == Nil) return;
  switch (node_get_type(e)) {
    case UNION:
      expr_collect_members(self, node_get_left(e), members);
      expr_collect_members(self, node_get_right(e), members);
      return;
    case TWODOTS:
      if (expr_is_number(node_get_left(e)) && expr_is_number(node_get_right(e))) {
        const int64_t hi = expr_number_value(node_get_right(e));
        for (int64_t i = expr_number_value(node_get_left(e)); i <= hi; ++i) {
          members.add(ExprMgr_number(self, (int)i));
        }
        return;
      }
      break;
    default:
      break;
  }
  members.add(e);
}

boolean expr_st_all_constants(const ExprMgr_ptr self, SymbTable_ptr st,
                              const ExprMembers& members)
{
  for (node_ptr m : members.order) {
    if (!expr_st_is_constant(self, st, m)) return false;
  }
  return true;
}

/* ------------------------------------------------------ connectives */

typedef WordNumber_ptr (*WordBinop)(WordNumberMgr_ptr, WordNumber_ptr, WordNumber_ptr);

/* The word constant of a's kind holding op(a, b). */
static node_ptr expr_mgr_fold_words(const ExprMgr_ptr self, WordBinop op, node_ptr a,
                                    node_ptr b)
{
  return expr_mgr_word_node(self, node_get_type(a),
                            op(self->words, expr_word(a), expr_word(b)));
}

Expr_ptr ExprMgr_and(const ExprMgr_ptr self, const Expr_ptr a, const Expr_ptr b)
{
  if (a == Nil && b == Nil) return self->expr_true;
  if (a == Nil) return b;
  if (ExprMgr_is_true(self, a)) return b;
  if (b == Nil) return a;
  if (ExprMgr_is_true(self, b)) return a;
  if (ExprMgr_is_false(self, a)) return a;
  if (ExprMgr_is_false(self, b)) return b;
  if (a == b) return b;
  if (expr_are_foldable_words(a, b)) return expr_mgr_fold_words(self, WordNumberMgr_and, a, b);
  return expr_mgr_node(self, AND, a, b);
}

Expr_ptr ExprMgr_and_nil(const ExprMgr_ptr self, const Expr_ptr a, const Expr_ptr b)
{
  if (a != Nil && b != Nil) return ExprMgr_and(self, a, b);
  if (a != Nil) return a;
  if (b != Nil) return b;
  return self->expr_true;
}

Expr_ptr ExprMgr_and_from_list(const ExprMgr_ptr self, node_ptr list, SymbTable_ptr st)
{
  if (list == Nil) return self->expr_true;
  const int type = node_get_type(list);
  if (type == CONS || type == AND) {
    Expr_ptr rest = ExprMgr_and_from_list(self, node_get_right(list), st);
    return ExprMgr_and_nil(self, node_get_left(list), rest);
  }
  return ExprMgr_build_simplified(self, st, type, node_get_left(list), node_get_right(list));
}

Expr_ptr ExprMgr_not(const ExprMgr_ptr self, const Expr_ptr a)
{
  if (ExprMgr_is_true(self, a)) return self->expr_false;
  if (ExprMgr_is_false(self, a)) return self->expr_true;
  if (node_get_type(a) == NOT) return node_get_left(a);
  if (expr_is_word_constant(a)) {
    return expr_mgr_word_node(self, node_get_type(a), WordNumberMgr_not(self->words, expr_word(a)));
  }
  return expr_mgr_node(self, NOT, a, Nil);
}

/* y is NOT(x). */
static boolean expr_is_not_of(node_ptr y, node_ptr x)
{
  return node_get_type(y) == NOT && node_get_left(y) == x;
}

/* (a1 & a2) | (b1 & b2) where one conjunct is shared and the other two are
   complementary: the shared conjunct, else Nil. */
static node_ptr expr_or_absorb_conjuncts(node_ptr a, node_ptr b)
{
  node_ptr a1 = node_get_left(a), a2 = node_get_right(a);
  node_ptr b1 = node_get_left(b), b2 = node_get_right(b);
  if (a1 == b1 && (expr_is_not_of(b2, a2) || expr_is_not_of(a2, b2))) return a1;
  if (a2 == b2 && (expr_is_not_of(b1, a1) || expr_is_not_of(a1, b1))) return a2;
  if (a2 == b1 && (expr_is_not_of(b2, a1) || expr_is_not_of(a1, b2))) return a2;
  if (a1 == b2 && (expr_is_not_of(b1, a2) || expr_is_not_of(a2, b1))) return a1;
  return Nil;
}

Expr_ptr ExprMgr_or(const ExprMgr_ptr self, const Expr_ptr a, const Expr_ptr b)
{
  if (ExprMgr_is_true(self, a)) return a;
  if (ExprMgr_is_true(self, b)) return b;
  if (ExprMgr_is_false(self, a)) return b;
  if (a == b) return a;
  if (ExprMgr_is_false(self, b)) return a;
  if (node_get_type(a) == AND && node_get_type(b) == AND) {
    node_ptr shared = expr_or_absorb_conjuncts(a, b);
    return shared != Nil ? shared : expr_mgr_node(self, OR, a, b);
  }
  if (expr_are_foldable_words(a, b)) return expr_mgr_fold_words(self, WordNumberMgr_or, a, b);
  return expr_mgr_node(self, OR, a, b);
}

Expr_ptr ExprMgr_or_nil(const ExprMgr_ptr self, const Expr_ptr a, const Expr_ptr b)
{
  if (a != Nil && b != Nil) return ExprMgr_or(self, a, b);
  if (a != Nil) return a;
  if (b != Nil) return b;
  return self->expr_false;
}

Expr_ptr ExprMgr_xor(const ExprMgr_ptr self, const Expr_ptr a, const Expr_ptr b)
{
  if (ExprMgr_is_true(self, a)) return ExprMgr_not(self, b);
  if (ExprMgr_is_true(self, b)) return ExprMgr_not(self, a);
  if (ExprMgr_is_false(self, a)) return b;
  if (ExprMgr_is_false(self, b)) return a;
  if (expr_are_foldable_words(a, b)) return expr_mgr_fold_words(self, WordNumberMgr_xor, a, b);
  return expr_mgr_node(self, XOR, a, b);
}

/* The common scheme of XNOR and IFF. */
static Expr_ptr expr_mgr_equivalence(const ExprMgr_ptr self, WordBinop op,
                                     const Expr_ptr a, const Expr_ptr b)
{
  if (ExprMgr_is_true(self, a)) return b;
  if (ExprMgr_is_true(self, b)) return a;
  if (ExprMgr_is_false(self, a)) return ExprMgr_not(self, b);
  if (ExprMgr_is_false(self, b)) return ExprMgr_not(self, a);
  if (expr_are_foldable_words(a, b)) return expr_mgr_fold_words(self, op, a, b);
  return Nil;
}

Expr_ptr ExprMgr_xnor(const ExprMgr_ptr self, const Expr_ptr a, const Expr_ptr b)
{
  Expr_ptr res = expr_mgr_equivalence(self, WordNumberMgr_xnor, a, b);
  return res != Nil ? res : expr_mgr_node(self, XNOR, a, b);
}

Expr_ptr ExprMgr_iff(const ExprMgr_ptr self, const Expr_ptr a, const Expr_ptr b)
{
  Expr_ptr res = expr_mgr_equivalence(self, WordNumberMgr_iff, a, b);
  return res != Nil ? res : expr_mgr_node(self, IFF, a, b);
}

Expr_ptr ExprMgr_simplify_iff(const ExprMgr_ptr self, SymbTable_ptr st, const Expr_ptr a,
                              const Expr_ptr b)
{
  Expr_ptr res = expr_mgr_equivalence(self, WordNumberMgr_iff, a, b);
  if (res != Nil) return res;
  /* on words IFF is bitwise: equal word operands are not simply true */
  if (st != NULL && a == b &&
      !(expr_st_is_word(self, st, a) && expr_st_is_word(self, st, b))) {
    return self->expr_true;
  }
  return expr_mgr_node(self, IFF, a, b);
}

Expr_ptr ExprMgr_implies(const ExprMgr_ptr self, const Expr_ptr a, const Expr_ptr b)
{
  if (ExprMgr_is_true(self, a)) return b;
  if (ExprMgr_is_false(self, a)) return self->expr_true;
  if (ExprMgr_is_true(self, b)) return self->expr_true;
  if (ExprMgr_is_false(self, b)) return ExprMgr_not(self, a);
  if (expr_is_not_of(a, b)) return b;
  if (expr_is_not_of(b, a)) return b;
  if (node_get_type(a) != NOT && node_get_type(b) != NOT && expr_are_foldable_words(a, b)) {
    return expr_mgr_fold_words(self, WordNumberMgr_implies, a, b);
  }
  return ExprMgr_or(self, ExprMgr_not(self, a), b);
}

static boolean expr_is_case(node_ptr e)
{
  return node_get_type(e) == CASE || node_get_type(e) == IFTHENELSE;
}

Expr_ptr ExprMgr_ite(const ExprMgr_ptr self, const Expr_ptr cond, const Expr_ptr t,
                     const Expr_ptr e, SymbTable_ptr st)
{
  Expr_ptr c = cond;
  Expr_ptr other = e;
  for (;;) {
    if (ExprMgr_is_true(self, c)) return t;
    if (ExprMgr_is_false(self, c)) return other;
    if (t == other) return t;
    if (ExprMgr_is_true(self, t) && ExprMgr_is_false(self, other)) return c;
    if (ExprMgr_is_false(self, t) && ExprMgr_is_true(self, other)) return ExprMgr_not(self, c);
    if (node_get_type(other) == FAILURE &&
        (ExprMgr_is_false(self, t) || ExprMgr_is_true(self, t))) {
      ErrorMgr_warning_failure_node(self->errors, other);
      return ExprMgr_is_false(self, t) ? ExprMgr_not(self, c) : c;
    }
    if (st != NULL) {
      if (ExprMgr_is_false(self, t) && !expr_st_is_set(self, st, other)) {
        return ExprMgr_and(self, ExprMgr_not(self, c), other);
      }
      if (ExprMgr_is_true(self, t) && !expr_st_is_set(self, st, other)) {
        return ExprMgr_or(self, c, other);
      }
      if (ExprMgr_is_false(self, other) && !expr_st_is_set(self, st, t)) {
        return ExprMgr_and(self, c, t);
      }
      if (ExprMgr_is_true(self, other) && !expr_st_is_set(self, st, t)) {
        return ExprMgr_or(self, ExprMgr_not(self, c), t);
      }
    }
    /* merge a following branch with the same value */
    if (expr_is_case(other) && node_get_right(node_get_left(other)) == t) {
      c = ExprMgr_or(self, c, node_get_left(node_get_left(other)));
      other = node_get_right(other);
      continue;
    }
    break;
  }
  Expr_ptr then = t;
  if (expr_is_case(then) && node_get_left(node_get_left(then)) == c) {
    then = node_get_right(node_get_left(then));
  }
  return expr_mgr_node(self, CASE, expr_mgr_node(self, COLON, c, then), other);
}

/* ---------------------------------------------------- NEXT and ATTIME */

/* e does not depend on time: NEXT and ATTIME of it are e itself. */
static boolean expr_mgr_is_timeless(const ExprMgr_ptr self, const Expr_ptr e,
                                    SymbTable_ptr st)
{
  if (ExprMgr_is_true(self, e) || ExprMgr_is_false(self, e)) return true;
  switch (node_get_type(e)) {
    case NUMBER:
    case NUMBER_UNSIGNED_WORD:
    case NUMBER_SIGNED_WORD:
      return true;
    case TWODOTS:
      if (expr_is_number(node_get_left(e)) && expr_is_number(node_get_right(e))) return true;
      break;
    default:
      break;
  }
  if (st == NULL) return false;
  if (expr_st_is_constant(self, st, e)) return true;
  if (node_get_type(e) == UNION) {
    ExprMembers members;
    expr_collect_members(self, e, members);
    return expr_st_all_constants(self, st, members);
  }
  return false;
}

Expr_ptr ExprMgr_next(const ExprMgr_ptr self, const Expr_ptr e, SymbTable_ptr st)
{
  if (expr_mgr_is_timeless(self, e, st)) return e;
  return expr_mgr_node(self, NEXT, e, Nil);
}

Expr_ptr ExprMgr_attime(const ExprMgr_ptr self, const Expr_ptr e, int time, SymbTable_ptr st)
{
  if (expr_mgr_is_timeless(self, e, st)) return e;
  return expr_mgr_node(self, ATTIME, e, ExprMgr_number(self, time));
}

int ExprMgr_attime_get_time(const ExprMgr_ptr self, const Expr_ptr e)
{
  UNUSED_PARAM(self);
  core_assert(node_get_type(e) == ATTIME);
  return expr_number_value(node_get_right(e));
}

Expr_ptr ExprMgr_attime_get_untimed(const ExprMgr_ptr self, const Expr_ptr e)
{
  UNUSED_PARAM(self);
  core_assert(node_get_type(e) == ATTIME);
  return node_get_left(e);
}
