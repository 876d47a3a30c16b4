/* The analyses of time points (ATTIME) and NEXT: the time of an expression
   and its interval, removing time points, the test for time points, the
   rewritings of NEXT over flattened expressions, and the classes of
   formulas.

   Memo tables are keyed by node; integers are stored plus 10 so that a
   stored 0 is not taken for an absent entry, pairs as the node CONS(first
   plus 10, second plus 10). */
#include <algorithm>
#include <string>

#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/wff/ExprMgr.h"
#include "base/core/wff/ExprMgr_private.h"

#define MEMO_OFFSET 10

boolean ExprMgr_time_is_none(const ExprMgr_ptr self, int time)
{
  UNUSED_PARAM(self);
  return time == EXPR_TIME_NONE;
}

boolean ExprMgr_time_is_current(const ExprMgr_ptr self, int time)
{
  UNUSED_PARAM(self);
  return time == EXPR_TIME_CURRENT;
}

boolean ExprMgr_time_is_next(const ExprMgr_ptr self, int time)
{
  UNUSED_PARAM(self);
  return time == EXPR_TIME_NEXT;
}

namespace {

/* Constants and the other leaves that live at the current time. */
boolean is_time_leaf(int type)
{
  switch (type) {
    case FAILURE:
    case ARRAY:
    case FALSEEXP:
    case TRUEEXP:
    case NUMBER:
    case BIT:
    case NUMBER_UNSIGNED_WORD:
    case NUMBER_SIGNED_WORD:
    case NUMBER_FRAC:
    case NUMBER_REAL:
    case NUMBER_EXP:
    case WORDARRAY:
    case UWCONST:
    case SWCONST:
      return true;
    default:
      return false;
  }
}

/* Without a table no symbol is known to be frozen. */
boolean is_frozen(const ExprMgr_ptr self, SymbTable_ptr st, node_ptr e)
{
  return st != NULL && node_is_name(e) && expr_st_is_frozen(self, st, e);
}

/* The expression as the wff printer writes it. */
std::string wff_text(const ExprMgr_ptr self, node_ptr e)
{
  MasterPrinter_ptr printer = MasterPrinter_get(EnvObject_get_environment(ENV_OBJECT(self)));
  if (printer == NULL) return "";
  char* text = MasterPrinter_sprint_node(printer, e);
  std::string res = text != NULL ? text : "";
  Mem_free(text);
  return res;
}

#define TIME_ERROR(self, fn, msg) \
  ErrorMgr_internal_error((self)->errors, "%s:%d:%s: " msg, __FILE__, __LINE__, fn)

/* --------------------------------------------------------------- time */

struct TimeAnalysis {
  ExprMgr_ptr self;
  SymbTable_ptr st;
  hash_ptr memo;

  int time(node_ptr e);
  void interval(node_ptr e, int* earliest, int* latest);
};

int TimeAnalysis::time(node_ptr e)
{
  if (e == Nil) return EXPR_TIME_NONE;
  const int type = node_get_type(e);
  if (is_time_leaf(type)) return EXPR_TIME_CURRENT;
  if (type == ATOM || type == DOT) {
    return is_frozen(self, st, e) ? EXPR_TIME_NONE : EXPR_TIME_CURRENT;
  }
  node_ptr hit = find_assoc(memo, e);
  if (hit != Nil) return NODE_TO_INT(hit) - MEMO_OFFSET;

  int res;
  if (type == ATTIME) {
    const int inner = time(node_get_left(e));
    if (inner == EXPR_TIME_NONE) res = EXPR_TIME_NONE;
    else if (inner == EXPR_TIME_CURRENT) res = expr_number_value(node_get_right(e));
    else if (inner == EXPR_TIME_NEXT) TIME_ERROR(self, "expr_get_curr_time", "Unexpected NEXT");
    else TIME_ERROR(self, "expr_get_curr_time", "Invalid nested ATTIME");
  }
  else {
    const int l = time(node_get_left(e));
    const int r = time(node_get_right(e));
    if (l == EXPR_TIME_NONE) res = r;
    else if (r == EXPR_TIME_NONE) res = l;
    else if (l == EXPR_TIME_CURRENT) res = r;
    else if (r == EXPR_TIME_CURRENT) res = l;
    else res = std::min(l, r);
  }
  insert_assoc(memo, e, NODE_FROM_INT(res + MEMO_OFFSET));
  return res;
}

void TimeAnalysis::interval(node_ptr e, int* earliest, int* latest)
{
  *earliest = *latest = EXPR_TIME_NONE;
  if (e == Nil) return;
  const int type = node_get_type(e);
  if (is_time_leaf(type)) {
    *earliest = *latest = EXPR_TIME_CURRENT;
    return;
  }
  if (type == ATOM || type == DOT) {
    *earliest = *latest = is_frozen(self, st, e) ? EXPR_TIME_NONE : EXPR_TIME_CURRENT;
    return;
  }
  node_ptr hit = find_assoc(memo, e);
  if (hit != Nil) {
    *earliest = NODE_TO_INT(node_get_left(hit)) - MEMO_OFFSET;
    *latest = NODE_TO_INT(node_get_right(hit)) - MEMO_OFFSET;
    return;
  }

  int a, b;
  if (type == NEXT || type == ATTIME) {
    static const char* fn = "expr_get_curr_time_interval";
    int inner_latest;
    interval(node_get_left(e), &a, &inner_latest);
    if (a == EXPR_TIME_NONE) b = EXPR_TIME_NONE;
    else if (a == EXPR_TIME_CURRENT) {
      a = b = type == NEXT ? EXPR_TIME_NEXT : expr_number_value(node_get_right(e));
    }
    else if (a == EXPR_TIME_NEXT) TIME_ERROR(self, fn, "Unexpected NEXT");
    else if (type == NEXT) TIME_ERROR(self, fn, "Invalid nexted ATTIME");
    else TIME_ERROR(self, fn, "Invalid nested ATTIME");
  }
  else {
    int a1, b1, a2, b2;
    interval(node_get_left(e), &a1, &b1);
    interval(node_get_right(e), &a2, &b2);
    if (a1 == EXPR_TIME_NONE) a = a2, b = b2;
    else if (a2 == EXPR_TIME_NONE) a = a1, b = b1;
    else if (b1 >= 0 && b2 < 0) a = a1, b = b1;
    else if (b1 < 0 && b2 >= 0) a = a2, b = b2;
    else a = std::min(a1, a2), b = std::max(b1, b2);
  }
  insert_assoc(memo, e,
               expr_mgr_node(self, CONS, NODE_FROM_INT(a + MEMO_OFFSET),
                             NODE_FROM_INT(b + MEMO_OFFSET)));
  *earliest = a;
  *latest = b;
}

/* ------------------------------------------------------------ untime */

struct Untimer {
  ExprMgr_ptr self;
  SymbTable_ptr st;
  int curr;
  hash_ptr memo;

  node_ptr next_of(node_ptr x, boolean in_next);
  node_ptr recur(node_ptr e, boolean in_next);
};

boolean is_untime_leaf(int type)
{
  return type == DOT || type == ATOM || is_time_leaf(type);
}

node_ptr Untimer::next_of(node_ptr x, boolean in_next)
{
  if (in_next) {
    node_ptr shown = expr_mgr_node(self, NEXT, x, Nil);
    ErrorMgr_internal_error(self->errors, "%s:%d:%s: Invalid nested NEXT (%s)", __FILE__,
                            __LINE__, "expr_timed_to_untimed", wff_text(self, shown).c_str());
  }
  return expr_mgr_node(self, NEXT, recur(x, true), Nil);
}

node_ptr Untimer::recur(node_ptr e, boolean in_next)
{
  if (e == Nil) return Nil;
  const int type = node_get_type(e);
  if (is_untime_leaf(type)) return e;
  node_ptr key = in_next ? expr_mgr_node(self, NEXT, e, Nil) : e;
  node_ptr hit = find_assoc(memo, key);
  if (hit != Nil) return hit;

  node_ptr res;
  if (type == NEXT) {
    res = next_of(node_get_left(e), in_next);
  }
  else if (type == ATTIME) {
    node_ptr x = node_get_left(e);
    const int t = expr_number_value(node_get_right(e));
    if (is_frozen(self, st, x) || t == EXPR_TIME_CURRENT || t == curr) {
      res = recur(x, in_next);
    }
    else if (t == EXPR_TIME_NEXT || (int64_t)t == (int64_t)curr + 1) {
      res = next_of(x, in_next);
    }
    else {
      ErrorMgr_internal_error(self->errors, "%s:%d:%s: Invalid ATTIME node (%s)", __FILE__,
                              __LINE__, "expr_timed_to_untimed", wff_text(self, e).c_str());
    }
  }
  else {
    res = expr_mgr_node(self, type, recur(node_get_left(e), in_next),
                        recur(node_get_right(e), in_next));
  }
  insert_assoc(memo, key, res);
  return res;
}

/* ---------------------------------------------------------- is_timed */

boolean is_timed_recur(node_ptr e, hash_ptr memo)
{
  if (e == Nil) return false;
  const int type = node_get_type(e);
  if (type == ATTIME) return true;
  if (type == NEXT || type == ATOM || type == DOT || is_time_leaf(type)) return false;
  node_ptr hit = find_assoc(memo, e);
  if (hit != Nil) return NODE_TO_INT(hit) == 2;
  const boolean res = is_timed_recur(node_get_left(e), memo) ||
                      is_timed_recur(node_get_right(e), memo);
  insert_assoc(memo, e, NODE_FROM_INT(res ? 2 : 1));
  return res;
}

/* -------------------------------------------------- NEXT rewritings */

struct NextWalk {
  ExprMgr_ptr self;
  SymbTable_ptr st;
  boolean move; /* move NEXT to the leaves, else remove it */
  const char* fn;

  node_ptr recur(node_ptr e, boolean in_next);
};

node_ptr NextWalk::recur(node_ptr e, boolean in_next)
{
  if (e == Nil) return Nil;
  /* constants (and TIME, which has no children to walk) */
  if (node_is_leaf(e)) return e;
  const int type = node_get_type(e);
  switch (type) {
    case NEXT:
      return recur(node_get_left(e), true);
    case ARRAY:
    case ATOM:
    case DOT:
    case BIT:
      switch (expr_st_category(self, st, e)) {
        case EXPR_ST_CATEGORY_STATE_VAR:
          return in_next && move ? ExprMgr_next(self, e, st) : e;
        case EXPR_ST_CATEGORY_CONSTANT:
        case EXPR_ST_CATEGORY_FROZEN_VAR:
          return e;
        case EXPR_ST_CATEGORY_INPUT_VAR:
          if (in_next) TIME_ERROR(self, fn, "Invalid next arounf an input");
          return e;
        default:
          ErrorMgr_internal_error(self->errors,
                                  "%s:%d:%s: Expression not flattened and/or define not "
                                  "inlined.\n \"%s\"\n",
                                  __FILE__, __LINE__, fn, wff_text(self, e).c_str());
      }
    default:
      return ExprMgr_build_simplified(self, st, type, recur(node_get_left(e), in_next),
                                      recur(node_get_right(e), in_next));
  }
}

}  // namespace

int ExprMgr_get_time(const ExprMgr_ptr self, SymbTable_ptr st, Expr_ptr expr)
{
  TimeAnalysis a = {self, st, new_assoc()};
  const int res = a.time(expr);
  free_assoc(a.memo);
  return res;
}

int* ExprMgr_get_time_interval(const ExprMgr_ptr self, SymbTable_ptr st, Expr_ptr expr)
{
  TimeAnalysis a = {self, st, new_assoc()};
  int* res = ALLOC(int, 2);
  a.interval(expr, &res[0], &res[1]);
  free_assoc(a.memo);
  return res;
}

Expr_ptr ExprMgr_timed_to_untimed(const ExprMgr_ptr self, SymbTable_ptr st, Expr_ptr expr,
                                  int curr_time)
{
  Untimer u = {self, st, curr_time, new_assoc()};
  node_ptr res = u.recur(expr, false);
  free_assoc(u.memo);
  return res;
}

Expr_ptr ExprMgr_untime(const ExprMgr_ptr self, SymbTable_ptr st, Expr_ptr expr)
{
  return ExprMgr_timed_to_untimed(self, st, expr, ExprMgr_get_time(self, st, expr));
}

boolean ExprMgr_is_timed(const ExprMgr_ptr self, Expr_ptr expr, hash_ptr memo)
{
  UNUSED_PARAM(self);
  hash_ptr table = memo != NULL ? memo : new_assoc();
  const boolean res = is_timed_recur(expr, table);
  if (memo == NULL) free_assoc(table);
  return res;
}

Expr_ptr ExprMgr_move_next_to_leaves(const ExprMgr_ptr self, SymbTable_ptr st, Expr_ptr expr)
{
  core_assert(st != NULL);
  NextWalk w = {self, st, true, "move_next_to_leaves_recur"};
  return w.recur(expr, false);
}

Expr_ptr ExprMgr_remove_next(const ExprMgr_ptr self, SymbTable_ptr st, Expr_ptr expr)
{
  core_assert(st != NULL);
  NextWalk w = {self, st, false, "remove_next_recur"};
  return w.recur(expr, false);
}

/* ------------------------------------------------------ formula class */

enum { CLASS_STATE = 0, CLASS_TRANSITION = 1, CLASS_LTL = 2, CLASS_CTL = 3 };

boolean expr_check_formula_class(Expr_ptr expr, int formula_class)
{
  Expr_ptr e = expr;
  int cls = formula_class;
  for (;;) {
    if (e == Nil) return true;
    const int type = node_get_type(e);
    /* the class in which the operands of a non-temporal operator are tested */
    const int inner = cls == CLASS_CTL ? CLASS_STATE : cls == CLASS_LTL ? CLASS_TRANSITION : cls;
    node_ptr left = node_get_left(e), right = node_get_right(e);
    switch (type) {
      case FAILURE:
      case ARRAY:
      case TWODOTS:
      case FALSEEXP:
      case TRUEEXP:
      case SELF:
      case ATOM:
      case NUMBER:
      case DOT:
      case NUMBER_UNSIGNED_WORD:
      case NUMBER_SIGNED_WORD:
      case NUMBER_FRAC:
      case NUMBER_REAL:
      case NUMBER_EXP:
      case UWCONST:
      case SWCONST:
      case COUNT:
      case ITYPE:
        return true;
      case NOT:
      case UMINUS:
        e = left;
        continue;
      case IMPLIES:
      case IFF:
      case OR:
      case XOR:
      case XNOR:
      case AND:
        if (!expr_check_formula_class(left, cls)) return false;
        e = right;
        continue;
      case CAST_BOOL:
      case CAST_WORD1:
      case CAST_SIGNED:
      case CAST_UNSIGNED:
      case WSIZEOF:
      case CAST_TOINT:
      case TYPEOF:
        e = left;
        cls = inner;
        continue;
      case NEXT:
        if (cls != CLASS_TRANSITION && cls != CLASS_LTL) return false;
        e = left;
        cls = CLASS_STATE;
        continue;
      case SINCE:
      case UNTIL:
        if (cls != CLASS_LTL) return false;
        if (!expr_check_formula_class(left, CLASS_LTL)) return false;
        e = right;
        continue;
      case EU:
      case AU:
        if (cls != CLASS_CTL) return false;
        if (!expr_check_formula_class(left, CLASS_CTL)) return false;
        e = right;
        continue;
      case EBU:
      case ABU:
        if (cls != CLASS_CTL) return false;
        e = left;
        continue;
      default:
        break;
    }
    if ((type >= EQUAL && type <= DIVIDE) || (type >= LSHIFT && type <= CONCATENATION) ||
        type == CASE || type == COLON || type == IFTHENELSE || type == EXTEND ||
        type == WAREAD || type == WAWRITE || type == WRESIZE || type == CONST_ARRAY ||
        type == CAST_TO_UNSIGNED_WORD) {
      if (!expr_check_formula_class(left, inner)) return false;
      e = right;
      cls = inner;
      continue;
    }
    if (type >= OP_NEXT && type <= OP_ONCE) {
      if (cls != CLASS_LTL) return false;
      e = left;
      continue;
    }
    if ((type >= EX && type <= AG) || (type >= EBF && type <= ABG)) {
      if (cls != CLASS_CTL) return false;
      e = left;
      continue;
    }
    return false;
  }
}
