/* Evaluation of expressions into ADD arrays: the recursion over node kinds,
   symbols, assignments, and the conversions built on it. */
#include <stdio.h>
#include <stdlib.h>

#include <vector>

#include "base/core/compile/compile.h"
#include "base/core/compile/symb_table/NameResolution.h"
#include "base/core/compile/type_checking/TypeChecker.h"
#include "base/core/dd/DdRef.h"
#include "base/core/enc/bdd/BddEnc_eval.h"
#include "base/core/enc/bdd/BddEnc_private.h"
#include "base/core/enc/encInt.h"
#include "base/core/enc/operators.h"
#include "base/core/utils/EnvObject.h"
#include "base/core/utils/assoc.h"
#include "base/core/utils/range.h"

namespace {

/* The marker "being evaluated" stored under a symbol, taken away when an
   error unwinds before the result replaces it. */
class EvaluatingMark {
 public:
  EvaluatingMark(BddEncCache_ptr cache, node_ptr key) : cache_(cache), key_(key)
  {
    BddEncCache_put_result(cache_, key_, BDD_ENC_CACHE_EVALUATING);
  }
  ~EvaluatingMark()
  {
    if (armed_ && BddEncCache_get_result(cache_, key_) == BDD_ENC_CACHE_EVALUATING) {
      BddEncCache_drop_result(cache_, key_);
    }
  }
  void done() { armed_ = false; }
  EvaluatingMark(const EvaluatingMark&) = delete;
  EvaluatingMark& operator=(const EvaluatingMark&) = delete;

 private:
  BddEncCache_ptr cache_;
  node_ptr key_;
  bool armed_ = true;
};

inline DDMgr_ptr enc_dd(BddEnc_ptr self) { return self->manager; }
inline ErrorMgr_ptr errmgr_of(BddEnc_ptr self) { return ErrorMgr_get(bdd_enc_env(self)); }
inline node_ptr mk(BddEnc_ptr self, int type, node_ptr l, node_ptr r)
{
  return NodeMgr_find_node(NodeMgr_get(bdd_enc_env(self)), type, l, r);
}

bool verbose(BddEnc_ptr self) { return enc_verbose_gt(bdd_enc_env(self), 4); }

void log_node(BddEnc_ptr self, const char* fmt, node_ptr n)
{
  KavloEnv_ptr env = bdd_enc_env(self);
  Logger_nlog(Logger_get(env), MasterPrinter_get(env), fmt, n);
}

/* The type of an expression; a missing or erroneous type ends the
   evaluation. */
SymbType_ptr type_of(BddEnc_ptr self, node_ptr expr, node_ptr context)
{
  TypeChecker_ptr checker = BaseEnc_get_type_checker(BASE_ENC(self));
  SymbType_ptr t = TypeChecker_get_expression_type_in_context(checker, expr, context);
  if (t == NULL || SymbType_is_error(t)) {
    ErrorMgr_internal_error(errmgr_of(self), "bdd_enc_is_bit_vector: invalid or empty type");
  }
  return t;
}

/* Commits the layer declaring the symbol when it is not committed yet. */
void commit_layer_of(BddEnc_ptr self, node_ptr name)
{
  SymbLayer_ptr layer = SymbTable_get_layer_of_symbol(bdd_enc_st(self), name);
  if (layer == NULL) return;
  const char* layer_name = SymbLayer_get_name(layer);
  if (!BaseEnc_layer_occurs(BASE_ENC(self), layer_name)) BaseEnc_commit_layer(BASE_ENC(self), layer_name);
}

/* The ADD of a constant, or null. */
add_ptr bdd_enc_constant_add(BddEnc_ptr self, node_ptr name)
{
  commit_layer_of(self, name);
  return BddEncCache_fetch_constant(self->eval_cache, name);
}

/* Replaces every element of l by op(l[i], r[i]) leaf by leaf. */
AddVec_ptr leafwise(BddEnc_ptr self, node_ptr expr, node_ptr context, KDD_LEAF_OP op)
{
  DDMgr_ptr dd = enc_dd(self);
  AddVecRef l(dd, bdd_enc_eval_in_context(self, node_get_left(expr), context));
  AddVecRef r(dd, bdd_enc_eval_in_context(self, node_get_right(expr), context));
  ErrorMgr_set_current_node(errmgr_of(self), expr);
  const int rn = AddVec_get_size(r.get());
  if (rn != 1 && rn != AddVec_get_size(l.get())) error_unreachable_code();
  for (int i = 0; i < AddVec_get_size(l.get()); i++) {
    add_ptr old = AddVec_get_n(l.get(), i);
    AddVec_set_n(l.get(), i, add_apply(dd, op, old, AddVec_get_n(r.get(), rn == 1 ? 0 : i)));
    add_free(dd, old);
  }
  return l.release();
}

using WordOp = AddVec_ptr (*)(DDMgr_ptr, AddVec_ptr, AddVec_ptr);

AddVec_ptr wordwise(BddEnc_ptr self, node_ptr expr, node_ptr context, WordOp op)
{
  DDMgr_ptr dd = enc_dd(self);
  AddVecRef l(dd, bdd_enc_eval_in_context(self, node_get_left(expr), context));
  AddVecRef r(dd, bdd_enc_eval_in_context(self, node_get_right(expr), context));
  ErrorMgr_set_current_node(errmgr_of(self), expr);
  return op(dd, l.get(), r.get());
}

AddVec_ptr elementwise(BddEnc_ptr self, node_ptr expr, node_ptr context, AddVecBinaryFn fn)
{
  DDMgr_ptr dd = enc_dd(self);
  AddVecRef l(dd, bdd_enc_eval_in_context(self, node_get_left(expr), context));
  AddVecRef r(dd, bdd_enc_eval_in_context(self, node_get_right(expr), context));
  return AddVec_map_binary(dd, l.get(), r.get(), fn);
}

/* AND and OR with their short cuts: the right operand's syntax and the
   left operand's value. */
AddVec_ptr and_or(BddEnc_ptr self, node_ptr expr, node_ptr context, bool is_and)
{
  DDMgr_ptr dd = enc_dd(self);
  ExprMgr_ptr exprs = ExprMgr_get(bdd_enc_env(self));
  node_ptr right = node_get_right(expr);
  if (is_and ? ExprMgr_is_false(exprs, right) : ExprMgr_is_true(exprs, right)) {
    return bdd_enc_eval_in_context(self, right, context);
  }
  AddVecRef l(dd, bdd_enc_eval_in_context(self, node_get_left(expr), context));
  if (AddVec_get_size(l.get()) == 1) {
    add_ptr a = AddVec_get_add(l.get());
    if (is_and ? add_is_false(dd, a) : add_is_true(dd, a)) return l.release();
  }
  AddVecRef r(dd, bdd_enc_eval_in_context(self, right, context));
  return AddVec_map_binary(dd, l.get(), r.get(), is_and ? add_and : add_or);
}

AddVec_ptr case_ite(BddEnc_ptr self, node_ptr expr, node_ptr context)
{
  DDMgr_ptr dd = enc_dd(self);
  node_ptr colon = node_get_left(expr);
  AddVecRef c(dd, bdd_enc_eval_in_context(self, node_get_left(colon), context));
  add_ptr first = AddVec_get_add(c.get());
  if (add_is_true(dd, first)) return bdd_enc_eval_in_context(self, node_get_right(colon), context);
  if (add_is_false(dd, first)) return bdd_enc_eval_in_context(self, node_get_right(expr), context);
  AddVecRef t(dd, bdd_enc_eval_in_context(self, node_get_right(colon), context));
  AddVecRef e(dd, bdd_enc_eval_in_context(self, node_get_right(expr), context));
  return AddVec_ifthenelse(dd, c.get(), t.get(), e.get());
}

AddVec_ptr two_dots(BddEnc_ptr self, node_ptr expr, node_ptr context)
{
  const int low = BddEnc_eval_num(self, node_get_left(expr), context);
  const int high = BddEnc_eval_num(self, node_get_right(expr), context);
  if (high < low) ErrorMgr_report_error(errmgr_of(self), "empty range: %d..%d", low, high);
  ExprMgr_ptr exprs = ExprMgr_get(bdd_enc_env(self));
  node_ptr list = Nil;
  for (int i = high;; i--) {
    list = mk(self, CONS, ExprMgr_number(exprs, i), list);
    if (i == low) break;
  }
  return AddVec_from_add(add_leaf(enc_dd(self), list));
}

/* The distinct leaves of an ADD, collected first so that checks that end
   the command run outside the package's walk. */
std::vector<node_ptr> leaves_of(DDMgr_ptr dd, add_ptr f)
{
  std::vector<node_ptr> leaves;
  Kdd_addWalkLeaves(
      DDMgr_get_dd_manager(dd), [](void* v, node_ptr leaf) { static_cast<std::vector<node_ptr>*>(v)->push_back(leaf); },
      f, &leaves);
  return leaves;
}

[[noreturn]] void unreachable_in_recur(int line)
{
  fflush(stdout);
  fprintf(stderr, "%s:%d:%s: reached invalid code\n", "core/enc/bdd/BddEnc", line, "bdd_enc_eval_recur");
  exit(4);
}

AddVec_ptr assignment(BddEnc_ptr self, node_ptr expr, node_ptr context)
{
  DDMgr_ptr dd = enc_dd(self);
  KavloEnv_ptr env = bdd_enc_env(self);
  SymbTable_ptr st = bdd_enc_st(self);
  ErrorMgr_ptr errmgr = errmgr_of(self);
  node_ptr lhs = node_get_left(expr);
  const int lhs_type = node_get_type(lhs);
  node_ptr x = lhs_type == NEXT || lhs_type == SMALLINIT ? node_get_left(lhs) : lhs;
  NameResolution_ptr res = SymbTable_resolve_symbol(st, x, context);
  node_ptr name = NameResolution_get_resolved_name(res);
  if (!SymbTable_is_symbol_declared(st, name)) ErrorMgr_error_undefined(errmgr, x);
  if (!SymbTable_is_symbol_var(st, name)) ErrorMgr_error_multiple_declaration(errmgr, x);
  node_ptr target = lhs_type == NEXT ? mk(self, NEXT, name, Nil) : name;
  const bool log = verbose(self);
  if (log) {
    Logger_inc_indent(Logger_get(env));
    log_node(self, "evaluating operands of assignment of %N\n", target);
  }
  AddVecRef t(dd, bdd_enc_eval_plain(self, target));
  AddVecRef r(dd, bdd_enc_eval_in_context(self, node_get_right(expr), context));
  SymbType_ptr type = SymbTable_get_var_type(st, name);
  switch (SymbType_get_tag(type)) {
    case SYMB_TAG_ENUM:
      Utils_set_range_check_data(env, name, SymbType_get_enum_type_values(type));
      for (node_ptr leaf : leaves_of(dd, AddVec_get_add(r.get()))) Utils_range_check(env, leaf);
      break;
    case SYMB_TAG_BOOLEAN:
    case SYMB_TAG_SIGNED_WORD:
    case SYMB_TAG_UNSIGNED_WORD: break;
    default: unreachable_in_recur(__LINE__);
  }
  if (log) {
    log_node(self, "construction of assignment of %N:\n", target);
    Logger_inc_indent(Logger_get(env));
  }
  if (AddVec_get_size(t.get()) != AddVec_get_size(r.get())) error_unreachable_code();
  AddRef acc(dd, add_true(dd));
  for (int i = AddVec_get_size(t.get()) - 1; i >= 0; i--) {
    AddRef in(dd, add_apply(dd, const_op_setin, AddVec_get_n(t.get(), i), AddVec_get_n(r.get(), i)));
    acc.reset(add_and(dd, acc.get(), in.get()));
  }
  if (log) {
    Logger_nlog(Logger_get(env), MasterPrinter_get(env), "size of assignment of %N = %d ADD nodes\n", target,
                add_size(dd, acc.get()));
    Logger_dec_indent(Logger_get(env));
    Logger_dec_indent(Logger_get(env));
  }
  return AddVec_from_add(acc.release());
}

/* The names that evaluate as symbols: resolution first. */
AddVec_ptr resolved_symbol(BddEnc_ptr self, node_ptr expr, node_ptr context)
{
  NameResolution_ptr res = SymbTable_resolve_symbol(bdd_enc_st(self), expr, context);
  if (NameResolution_is_error(res)) NameResolution_throw_error(res, bdd_enc_env(self));
  node_ptr name = NameResolution_get_resolved_name(res);
  AddVec_ptr r = bdd_enc_eval_symbol(self, name);
  if (r == NULL) ErrorMgr_error_undefined(errmgr_of(self), name);
  return r;
}

AddVec_ptr atom(BddEnc_ptr self, node_ptr expr, node_ptr context)
{
  SymbTable_ptr st = bdd_enc_st(self);
  NameResolution_ptr res = SymbTable_resolve_symbol(st, expr, context);
  if (NameResolution_is_error(res)) NameResolution_throw_error(res, bdd_enc_env(self));
  node_ptr name = NameResolution_get_resolved_name(res);
  const bool is_constant = NameResolution_is_constant(res);
  const bool is_parameter = SymbTable_is_symbol_parameter(st, name);
  node_ptr actual = is_parameter ? SymbTable_get_flatten_actual_parameter(st, name) : Nil;
  if (is_constant) {
    add_ptr c = bdd_enc_constant_add(self, name);
    if (actual != Nil) {
      if (c != NULL) add_free(enc_dd(self), c);
      return bdd_enc_eval_in_context(self, actual, context);
    }
    if (c != NULL) return AddVec_from_add(c);
  }
  if (actual != Nil) return bdd_enc_eval_in_context(self, actual, context);
  AddVec_ptr r = bdd_enc_eval_symbol(self, name);
  if (r == NULL) ErrorMgr_error_undefined(errmgr_of(self), name);
  return r;
}

AddVec_ptr flattened(BddEnc_ptr self, node_ptr expr, node_ptr context)
{
  return bdd_enc_eval_plain(self, Compile_flatten_expression(bdd_enc_st(self), expr, context));
}

AddVec_ptr word_only(BddEnc_ptr self, node_ptr expr, node_ptr context, WordOp op, const char* message)
{
  if (!SymbType_is_word(type_of(self, expr, context))) ErrorMgr_internal_error(errmgr_of(self), "%s", message);
  return wordwise(self, expr, context, op);
}

}  // namespace

/* ------------------------------------------------------------------------ */
/* The recursion                                                            */

AddVec_ptr bdd_enc_eval_in_context(BddEnc_ptr self, node_ptr expr, node_ptr context)
{
  DDMgr_ptr dd = enc_dd(self);
  if (expr == Nil) return AddVec_from_add(add_true(dd));
  node_ptr key = mk(self, CONTEXT, context, expr);
  AddVec_ptr stored = BddEncCache_get_result(self->eval_cache, key);
  if (stored == BDD_ENC_CACHE_EVALUATING) {
    ErrorMgr_report_error(errmgr_of(self), "WARNING : THE SAME EXPR IS EVALUATED TWICE!\n");
  }
  if (stored != NULL) return stored;
  AddVec_ptr result;
  {
    LineNumberGuard line(node_get_lineno(expr));
    result = bdd_enc_eval_recur(self, expr, context);
  }
  BddEncCache_put_result(self->eval_cache, key, AddVec_duplicate(result));
  return result;
}

AddVec_ptr bdd_enc_eval_plain(BddEnc_ptr self, node_ptr expr) { return bdd_enc_eval_in_context(self, expr, Nil); }

AddVec_ptr bdd_enc_eval_symbol(BddEnc_ptr self, node_ptr name)
{
  DDMgr_ptr dd = enc_dd(self);
  KavloEnv_ptr env = bdd_enc_env(self);
  SymbTable_ptr st = bdd_enc_st(self);
  ErrorMgr_ptr errmgr = errmgr_of(self);
  BddEncCache_ptr cache = self->eval_cache;

  AddVec_ptr stored = BddEncCache_get_result(cache, name);
  if (stored == BDD_ENC_CACHE_EVALUATING) ErrorMgr_error_recursively_defined(errmgr, name);
  if (stored != NULL) return stored;
  if (!SymbTable_is_symbol_declared(st, name)) ErrorMgr_error_undefined(errmgr, name);
  const bool log = verbose(self);
  if (log) {
    Logger_inc_indent(Logger_get(env));
    log_node(self, "BddEnc: evaluating %N\n", name);
  }
  if (self->enforce_constant && !SymbTable_is_symbol_constant(st, name)) {
    self->enforce_constant = false;
    if (log) Logger_dec_indent(Logger_get(env));
    ErrorMgr_report_error(errmgr, "constant required");
  }

  AddVec_ptr result = NULL;
  if (SymbTable_is_symbol_constant(st, name)) {
    add_ptr c = bdd_enc_constant_add(self, name);
    if (c != NULL) result = AddVec_from_add(c);
  }
  else if (SymbTable_is_symbol_define(st, name)) {
    ErrorMgr_io_atom_push(errmgr, name);
    result = bdd_enc_eval_in_context(self, SymbTable_get_define_body(st, name),
                                     SymbTable_get_define_context(st, name));
    ErrorMgr_io_atom_pop(errmgr);
  }
  else if (SymbTable_is_symbol_parameter(st, name)) {
    EvaluatingMark mark(cache, name);
    ErrorMgr_io_atom_push(errmgr, name);
    result = bdd_enc_eval_plain(self, SymbTable_get_flatten_actual_parameter(st, name));
    ErrorMgr_io_atom_pop(errmgr);
    mark.done();
  }
  else if (SymbTable_is_symbol_var(st, name)) {
    SymbType_ptr type = SymbTable_get_var_type(st, name);
    if (SymbType_is_array(type) || SymbType_is_wordarray(type)) {
      result = NULL;
    }
    else if (SymbType_is_boolean(type)) {
      commit_layer_of(self, name);
      add_ptr v = BddEncCache_fetch_var(cache, name);
      if (v != NULL) result = AddVec_from_add(v);
    }
    else {
      EvaluatingMark mark(cache, name);
      ErrorMgr_io_atom_push(errmgr, name);
      result = bdd_enc_eval_plain(self, BoolEnc_get_var_encoding(bdd_enc_bool_enc(self), name));
      ErrorMgr_io_atom_pop(errmgr);
      mark.done();
    }
  }

  if (result != NULL) {
    BddEncCache_put_result(cache, name, AddVec_duplicate(result));
    if (log) {
      Logger_nlog(Logger_get(env), MasterPrinter_get(env), "size of %N = %lu ADD nodes\n", name,
                  (unsigned long)AddVec_get_node_count(dd, result));
    }
  }
  else if (SymbTable_is_symbol_parameter(st, name) || SymbTable_is_symbol_var(st, name)) {
    /* No value: no marker may stay behind. */
    if (BddEncCache_get_result(cache, name) == BDD_ENC_CACHE_EVALUATING) BddEncCache_drop_result(cache, name);
  }
  if (log) Logger_dec_indent(Logger_get(env));
  return result;
}

AddVec_ptr bdd_enc_eval_recur(BddEnc_ptr self, node_ptr expr, node_ptr context)
{
  DDMgr_ptr dd = enc_dd(self);
  ErrorMgr_ptr errmgr = errmgr_of(self);
  SymbTable_ptr st = bdd_enc_st(self);
  if (expr == Nil) return AddVec_from_add(add_true(dd));
  switch (node_get_type(expr)) {
    case ATTIME: ErrorMgr_internal_error(errmgr, "unexpected attime node");
    case FAILURE:
    case NUMBER:
    case NUMBER_FRAC:
    case NUMBER_REAL:
    case NUMBER_EXP:
      return AddVec_from_add(add_leaf(dd, NodeMgr_normalize_node(NodeMgr_get(bdd_enc_env(self)), expr)));
    case TRUEEXP: return AddVec_from_add(add_true(dd));
    case FALSEEXP: return AddVec_from_add(add_false(dd));
    case CONTEXT: return bdd_enc_eval_in_context(self, node_get_right(expr), node_get_left(expr));
    case ATOM: return atom(self, expr, context);
    case DOT: return resolved_symbol(self, expr, context);
    case ARRAY: {
      NameResolution_ptr res = SymbTable_resolve_symbol(st, expr, context);
      if (NameResolution_is_undefined(res)) return flattened(self, expr, context);
      return resolved_symbol(self, expr, context);
    }
    case BIT: {
      NameResolution_ptr res = SymbTable_resolve_symbol(st, expr, context);
      if (NameResolution_is_error(res)) NameResolution_throw_error(res, bdd_enc_env(self));
      node_ptr name = NameResolution_get_resolved_name(res);
      commit_layer_of(self, name);
      add_ptr v = BddEncCache_fetch_var(self->eval_cache, name);
      if (v == NULL) ErrorMgr_error_undefined(errmgr, name);
      return AddVec_from_add(v);
    }
    case CONS:
      if (node_get_right(expr) != Nil) return and_or(self, expr, context, true);
      return bdd_enc_eval_in_context(self, node_get_left(expr), context);
    case AND: return and_or(self, expr, context, true);
    case OR: return and_or(self, expr, context, false);
    case IMPLIES: return elementwise(self, expr, context, add_implies);
    case IFF: return elementwise(self, expr, context, add_iff);
    case XOR: return elementwise(self, expr, context, add_xor);
    case XNOR: return elementwise(self, expr, context, add_xnor);
    case NOT: {
      AddVecRef a(dd, bdd_enc_eval_in_context(self, node_get_left(expr), context));
      ErrorMgr_set_current_node(errmgr, expr);
      return AddVec_map_unary(dd, a.get(), add_not);
    }
    case CASE:
    case IFTHENELSE: return case_ite(self, expr, context);
    case COLON: return leafwise(self, expr, context, const_op_bit_range);
    case EQDEF: return assignment(self, expr, context);
    case TWODOTS: return two_dots(self, expr, context);
    case EQUAL:
    case NOTEQUAL: {
      const bool eq = node_get_type(expr) == EQUAL;
      if (SymbType_is_word(type_of(self, node_get_left(expr), context))) {
        return wordwise(self, expr, context, eq ? AddVec_word_equal : AddVec_word_not_equal);
      }
      return leafwise(self, expr, context, eq ? const_op_equal : const_op_not_equal);
    }
    case LT:
    case GT:
    case LE:
    case GE: {
      const int t = node_get_type(expr);
      SymbType_ptr type = type_of(self, node_get_left(expr), context);
      if (!SymbType_is_word(type)) {
        return leafwise(self, expr, context,
                        t == LT ? const_op_lt : t == GT ? const_op_gt : t == LE ? const_op_le : const_op_ge);
      }
      if (SymbType_is_signed_word(type)) {
        return wordwise(self, expr, context,
                        t == LT   ? AddVec_word_signed_less
                        : t == GT ? AddVec_word_signed_greater
                        : t == LE ? AddVec_word_signed_less_equal
                                  : AddVec_word_signed_greater_equal);
      }
      return wordwise(self, expr, context,
                      t == LT   ? AddVec_word_unsigned_less
                      : t == GT ? AddVec_word_unsigned_greater
                      : t == LE ? AddVec_word_unsigned_less_equal
                                : AddVec_word_unsigned_greater_equal);
    }
    case UNION: return leafwise(self, expr, context, const_op_union);
    case SETIN: return leafwise(self, expr, context, const_op_setin);
    case PLUS:
    case MINUS:
    case TIMES: {
      const int t = node_get_type(expr);
      if (SymbType_is_word(type_of(self, expr, context))) {
        return wordwise(self, expr, context,
                        t == PLUS ? AddVec_word_plus : t == MINUS ? AddVec_word_minus : AddVec_word_times);
      }
      return leafwise(self, expr, context, t == PLUS ? const_op_plus : t == MINUS ? const_op_minus : const_op_times);
    }
    case DIVIDE:
    case MOD: {
      const bool div = node_get_type(expr) == DIVIDE;
      SymbType_ptr type = type_of(self, expr, context);
      if (SymbType_is_signed_word(type)) {
        return wordwise(self, expr, context, div ? AddVec_word_signed_divide : AddVec_word_signed_mod);
      }
      if (SymbType_is_unsigned_word(type)) {
        return wordwise(self, expr, context, div ? AddVec_word_unsigned_divide : AddVec_word_unsigned_mod);
      }
      return leafwise(self, expr, context, div ? const_op_divide : const_op_mod);
    }
    case UMINUS: {
      const bool word = SymbType_is_word(type_of(self, expr, context));
      AddVecRef a(dd, bdd_enc_eval_in_context(self, node_get_left(expr), context));
      ErrorMgr_set_current_node(errmgr, expr);
      if (word) return AddVec_word_unary_minus(dd, a.get());
      AddVecRef r(dd, AddVec_create(AddVec_get_size(a.get())));
      for (int i = 0; i < AddVec_get_size(a.get()); i++) {
        AddVec_set_n(r.get(), i, add_monadic_apply(dd, const_op_negate, AddVec_get_n(a.get(), i)));
      }
      return r.release();
    }
    case NEXT: {
      add_ptr v = BddEncCache_fetch_var(self->eval_cache, expr);
      if (v != NULL) return AddVec_from_add(v);
      AddVecRef a(dd, bdd_enc_eval_in_context(self, node_get_left(expr), context));
      AddVecRef r(dd, AddVec_create(AddVec_get_size(a.get())));
      for (int i = 0; i < AddVec_get_size(a.get()); i++) {
        AddVec_set_n(r.get(), i, BddEnc_add_state_to_next(self, AddVec_get_n(a.get(), i)));
      }
      return r.release();
    }
    case UNSIGNED_WORD: {
      const int w = NODE_TO_INT(node_get_left(node_get_right(expr)));
      AddVecRef r(dd, AddVec_create(w));
      int k = 0;
      for (node_ptr l = node_get_left(expr); l != Nil && k < w; l = node_get_right(l), k++) {
        AddVecRef bit(dd, bdd_enc_eval_plain(self, node_get_left(l)));
        AddVec_set_n(r.get(), w - 1 - k, add_dup(AddVec_get_add(bit.get())));
      }
      if (k != w) error_unreachable_code();
      return r.release();
    }
    case SIGNED_WORD: unreachable_in_recur(__LINE__);
    case NUMBER_UNSIGNED_WORD:
    case NUMBER_SIGNED_WORD: return AddVec_from_word_number(dd, WordNumber_ptr(node_get_left(expr)));
    case LSHIFT: return word_only(self, expr, context, AddVec_word_left_shift, "l-shift has always to be a word exp");
    case LROTATE:
      return word_only(self, expr, context, AddVec_word_left_rotate, "l-rotate has always to be a word exp");
    case RROTATE:
      return word_only(self, expr, context, AddVec_word_right_rotate, "r-rotate has always to be a word exp");
    case BIT_SELECTION:
      return word_only(self, expr, context, AddVec_word_bit_select, "bit selection has always to be a word exp");
    case CONCATENATION:
      return word_only(self, expr, context, AddVec_word_concatenate, "concatenation has always to be a word exp");
    case RSHIFT: {
      SymbType_ptr type = type_of(self, expr, context);
      if (!SymbType_is_word(type)) ErrorMgr_internal_error(errmgr, "r-shift has always to be a word exp");
      return wordwise(self, expr, context,
                      SymbType_is_signed_word(type) ? AddVec_word_signed_right_shift : AddVec_word_unsigned_right_shift);
    }
    case EXTEND:
    case WRESIZE: {
      const bool ext = node_get_type(expr) == EXTEND;
      const bool sgn = SymbType_is_signed_word(type_of(self, node_get_left(expr), context));
      return wordwise(self, expr, context,
                      ext ? (sgn ? AddVec_word_signed_extend : AddVec_word_unsigned_extend)
                          : (sgn ? AddVec_word_signed_resize : AddVec_word_unsigned_resize));
    }
    case CAST_BOOL:
    case WAREAD:
    case UWCONST:
    case SWCONST:
    case WSIZEOF:
    case COUNT: return flattened(self, expr, context);
    case CAST_WORD1:
    case CAST_SIGNED:
    case CAST_UNSIGNED: return bdd_enc_eval_in_context(self, node_get_left(expr), context);
    case CAST_TOINT: {
      node_ptr operand = Compile_flatten_expression(st, node_get_left(expr), context);
      TypeChecker_ptr checker = BaseEnc_get_type_checker(BASE_ENC(self));
      SymbType_ptr t = TypeChecker_get_expression_type_in_context(checker, operand, Nil);
      if (t != NULL && SymbType_is_word(t)) {
        node_ptr sum = Compile_word_to_int_expression(bdd_enc_env(self), operand, t);
        return bdd_enc_eval_plain(self, sum);
      }
      return flattened(self, expr, context);
    }
    default: ErrorMgr_internal_error(errmgr, "bdd_enc_eval_recur: type = %d\n", node_get_type(expr));
  }
}

/* ------------------------------------------------------------------------ */
/* Conversions                                                              */

AddVec_ptr BddEnc_expr_to_add_array(BddEnc_ptr self, node_ptr expr, node_ptr context)
{
  return bdd_enc_eval_in_context(self, expr, context);
}

add_ptr BddEnc_expr_to_add(BddEnc_ptr self, node_ptr expr, node_ptr context)
{
  DDMgr_ptr dd = enc_dd(self);
  KavloEnv_ptr env = bdd_enc_env(self);
  const bool log = verbose(self);
  if (log) {
    Logger_inc_indent(Logger_get(env));
    log_node(self, "BddEnc: evaluating expression %N\n", expr);
  }
  add_ptr first;
  {
    AddVecRef v(dd, bdd_enc_eval_in_context(self, expr, context));
    first = add_dup(AddVec_get_add(v.get()));
  }
  AddRef result(dd, first);
  if (find_assoc(self->leaf_tested_results, result.get()) == Nil) {
    for (node_ptr leaf : leaves_of(dd, result.get())) Utils_check_failure_node(env, leaf);
    insert_assoc(self->leaf_tested_results, add_dup(result.get()), NODE_FROM_INT(1));
  }
  if (log) {
    Logger_nlog(Logger_get(env), MasterPrinter_get(env), "size of %N = %d ADD nodes\n", expr, add_size(dd, result.get()));
    Logger_dec_indent(Logger_get(env));
  }
  return result.release();
}

bdd_ptr BddEnc_expr_to_bdd(BddEnc_ptr self, node_ptr expr, node_ptr context)
{
  DDMgr_ptr dd = enc_dd(self);
  ErrorMgr_ptr errmgr = errmgr_of(self);
  AddRef add(dd, BddEnc_expr_to_add(self, expr, context));
  bdd_ptr result = NULL;
  if (!ErrorMgr_guard(errmgr, [&] { result = add_to_bdd(dd, add.get()); })) {
    ErrorMgr_internal_error(errmgr, "BddEnc_expr_to_bdd: cannot convert non-propositional expression\n");
  }
  return result;
}

int BddEnc_eval_num(BddEnc_ptr self, node_ptr expr, node_ptr context)
{
  DDMgr_ptr dd = enc_dd(self);
  ErrorMgr_ptr errmgr = errmgr_of(self);
  const boolean saved = self->enforce_constant;
  self->enforce_constant = true;
  AddVec_ptr v = NULL;
  if (!ErrorMgr_guard(errmgr, [&] { v = bdd_enc_eval_in_context(self, expr, context); })) {
    self->enforce_constant = saved;
    ErrorMgr_report_error(errmgr, "BddEnc_eval_num: an error occurred during evaluation.\n");
  }
  self->enforce_constant = saved;
  node_ptr leaf;
  {
    AddVecRef holder(dd, v);
    leaf = add_get_leaf(dd, AddVec_get_add(v));
  }
  if (node_get_type(leaf) != NUMBER) ErrorMgr_report_error(errmgr, "BddEnc_eval_num: numeric constant required");
  return NODE_TO_INT(node_get_left(leaf));
}

add_ptr BddEnc_eval_constant(BddEnc_ptr self, node_ptr expr, node_ptr context)
{
  DDMgr_ptr dd = enc_dd(self);
  const boolean saved = self->enforce_constant;
  self->enforce_constant = true;
  AddVec_ptr v = NULL;
  const boolean ok = ErrorMgr_guard(errmgr_of(self), [&] { v = bdd_enc_eval_in_context(self, expr, context); });
  self->enforce_constant = saved;
  if (!ok) ErrorMgr_long_jmp(errmgr_of(self));
  AddVecRef holder(dd, v);
  if (AddVec_get_size(v) != 1 || !add_is_leaf(AddVec_get_add(v))) {
    ErrorMgr_internal_error(errmgr_of(self), "BddEnc_eval_constant: Evaluating a non constant expression");
  }
  return add_dup(AddVec_get_add(v));
}

bdd_ptr BddEnc_bdd_with_polarity(BddEnc_ptr self, bdd_ptr bdd, int sign)
{
  return sign == -1 ? bdd_not(enc_dd(self), bdd) : bdd_dup(bdd);
}

add_ptr bdd_enc_add_with_polarity(BddEnc_ptr self, add_ptr add, int sign)
{
  return sign == -1 ? add_not(enc_dd(self), add) : add_dup(add);
}

/* ------------------------------------------------------------------------ */
/* Cubes                                                                    */

namespace {

/* Conjoins into the cube the BDD variables of one boolean variable that the
   flags ask for. */
void add_var_to_cube(BddEnc_ptr self, node_ptr var, int flags, bdd_ptr* cube)
{
  DDMgr_ptr dd = enc_dd(self);
  SymbTable_ptr st = bdd_enc_st(self);
  const bool input = SymbTable_is_symbol_input_var(st, var);
  const bool state = SymbTable_is_symbol_state_var(st, var);
  const bool frozen = SymbTable_is_symbol_frozen_var(st, var);
  if (!((flags & BDD_ENC_CUBE_INPUT) && input) && !((flags & BDD_ENC_CUBE_CURRENT) && state) &&
      !((flags & BDD_ENC_CUBE_FROZEN) && frozen) && !((flags & BDD_ENC_CUBE_NEXT) && state)) {
    return;
  }
  BddRef b(dd, BddEnc_expr_to_bdd(self, var, Nil));
  if (((flags & BDD_ENC_CUBE_INPUT) && input) || ((flags & BDD_ENC_CUBE_CURRENT) && state) ||
      ((flags & BDD_ENC_CUBE_FROZEN) && frozen)) {
    bdd_and_accumulate(dd, cube, b.get());
  }
  if ((flags & BDD_ENC_CUBE_NEXT) && state) {
    BddRef n(dd, BddEnc_state_var_to_next_state_var(self, b.get()));
    bdd_and_accumulate(dd, cube, n.get());
  }
}

void add_layer_bool_vars(BddEnc_ptr self, SymbLayer_ptr layer, int flags, bdd_ptr* cube)
{
  SymbTable_ptr st = bdd_enc_st(self);
  SymbTableIter iter;
  for (SymbLayer_gen_iter(layer, &iter, SYMB_KIND_VARS); !SymbLayer_iter_is_end(layer, &iter);
       SymbLayer_iter_next(layer, &iter)) {
    node_ptr var = SymbLayer_iter_get_symbol(layer, &iter);
    if (SymbTable_is_symbol_bool_var(st, var)) add_var_to_cube(self, var, flags, cube);
  }
}

}  // namespace

bdd_ptr BddEnc_get_layer_vars_cube(BddEnc_ptr self, SymbLayer_ptr layer, int flags)
{
  core_assert(BaseEnc_layer_occurs(BASE_ENC(self), SymbLayer_get_name(layer)));
  BddRef cube(enc_dd(self), bdd_true(enc_dd(self)));
  add_layer_bool_vars(self, layer, flags, cube.slot());
  return cube.release();
}

bdd_ptr BddEnc_get_vars_cube(BddEnc_ptr self, Set_t symbols, int flags)
{
  SymbTable_ptr st = bdd_enc_st(self);
  BddRef cube(enc_dd(self), bdd_true(enc_dd(self)));
  for (SetIter it = Set_get_first_iter(symbols); !SetIter_is_end(it); it = SetIter_next(it)) {
    node_ptr sym = Set_get_member_at(symbols, it);
    if (!SymbTable_is_symbol_var(st, sym)) continue;
    enc_take_bool_vars(st, bdd_enc_bool_enc(self), sym, false,
                       [&](node_ptr var) { add_var_to_cube(self, var, flags, cube.slot()); });
  }
  return cube.release();
}

bdd_ptr BddEnc_get_vars_and_next_cube(BddEnc_ptr self, Set_t symbols)
{
  DDMgr_ptr dd = enc_dd(self);
  Set_t current = Set_make_empty(), next = Set_make_empty();
  for (SetIter it = Set_get_first_iter(symbols); !SetIter_is_end(it); it = SetIter_next(it)) {
    node_ptr sym = Set_get_member_at(symbols, it);
    if (node_get_type(sym) == NEXT) next = Set_add_member(next, node_get_left(sym));
    else current = Set_add_member(current, sym);
  }
  BddRef c(dd, BddEnc_get_vars_cube(self, current, BDD_ENC_CUBE_CURRENT | BDD_ENC_CUBE_INPUT | BDD_ENC_CUBE_FROZEN));
  BddRef n(dd, BddEnc_get_vars_cube(self, next, BDD_ENC_CUBE_NEXT));
  Set_release(current);
  Set_release(next);
  bdd_and_accumulate(dd, c.slot(), n.get());
  return c.release();
}

boolean BddEnc_expr_depends_on_cube(BddEnc_ptr self, node_ptr expr, add_ptr add_cube)
{
  DDMgr_ptr dd = enc_dd(self);
  AddVecRef v(dd, bdd_enc_eval_plain(self, expr));
  for (int i = 0; i < AddVec_get_size(v.get()); i++) {
    AddRef support(dd, add_support(dd, AddVec_get_n(v.get(), i)));
    AddRef rest(dd, add_cube_diff(dd, add_cube, support.get()));
    if (rest.get() != add_cube) return true;
  }
  return false;
}

/* ------------------------------------------------------------------------ */
/* Masks                                                                    */

namespace {

/* The conjunction of the mask ADDs of the variables of the kinds in every
   committed layer. */
add_ptr build_mask(BddEnc_ptr self, unsigned int kinds)
{
  DDMgr_ptr dd = enc_dd(self);
  BoolEnc_ptr bool_enc = bdd_enc_bool_enc(self);
  AddRef mask(dd, add_true(dd));
  NodeList_ptr layers = BaseEnc_get_committed_layers(BASE_ENC(self));
  for (NodeListIter l = NodeList_get_first_iter(layers); !NodeListIter_is_end(l); l = NodeListIter_get_next(l)) {
    SymbLayer_ptr layer = SYMB_LAYER(NodeList_get_elem_at(layers, l));
    SymbTableIter iter;
    for (SymbLayer_gen_iter(layer, &iter, kinds); !SymbLayer_iter_is_end(layer, &iter);
         SymbLayer_iter_next(layer, &iter)) {
      node_ptr var = SymbLayer_iter_get_symbol(layer, &iter);
      AddRef m(dd, BddEnc_expr_to_add(self, BoolEnc_get_encoding_mask(bool_enc, var), Nil));
      mask.reset(add_and(dd, mask.get(), m.get()));
    }
  }
  return mask.release();
}

add_ptr cached_mask(BddEnc_ptr self, add_ptr* slot, unsigned int kinds)
{
  if (*slot == NULL) *slot = build_mask(self, kinds);
  return add_dup(*slot);
}

bdd_ptr cached_mask_bdd(BddEnc_ptr self, bdd_ptr* slot, add_ptr (*get)(BddEnc_ptr))
{
  DDMgr_ptr dd = enc_dd(self);
  if (*slot == NULL) {
    AddRef m(dd, get(self));
    *slot = add_to_bdd(dd, m.get());
  }
  return bdd_dup(*slot);
}

bdd_ptr apply_mask(BddEnc_ptr self, bdd_ptr bdd, bdd_ptr (*get)(BddEnc_ptr))
{
  DDMgr_ptr dd = enc_dd(self);
  BddRef m(dd, get(self));
  return bdd_and(dd, bdd, m.get());
}

add_ptr apply_mask_add(BddEnc_ptr self, add_ptr add, add_ptr (*get)(BddEnc_ptr))
{
  DDMgr_ptr dd = enc_dd(self);
  AddRef m(dd, get(self));
  return add_and(dd, add, m.get());
}

}  // namespace

add_ptr BddEnc_get_input_mask(BddEnc_ptr self)
{
  return cached_mask(self, &self->input_mask, SYMB_KIND_INPUT_VAR);
}

add_ptr BddEnc_get_state_frozen_mask(BddEnc_ptr self)
{
  return cached_mask(self, &self->state_frozen_mask, SYMB_KIND_STATE_VAR | SYMB_KIND_FROZEN_VAR);
}

add_ptr BddEnc_get_all_mask(BddEnc_ptr self)
{
  if (self->all_mask == NULL) {
    DDMgr_ptr dd = enc_dd(self);
    AddRef i(dd, BddEnc_get_input_mask(self));
    AddRef s(dd, BddEnc_get_state_frozen_mask(self));
    self->all_mask = add_and(dd, i.get(), s.get());
  }
  return add_dup(self->all_mask);
}

bdd_ptr BddEnc_get_input_mask_bdd(BddEnc_ptr self)
{
  return cached_mask_bdd(self, &self->input_mask_bdd, BddEnc_get_input_mask);
}

bdd_ptr BddEnc_get_state_frozen_mask_bdd(BddEnc_ptr self)
{
  return cached_mask_bdd(self, &self->state_frozen_mask_bdd, BddEnc_get_state_frozen_mask);
}

bdd_ptr BddEnc_get_all_mask_bdd(BddEnc_ptr self)
{
  return cached_mask_bdd(self, &self->all_mask_bdd, BddEnc_get_all_mask);
}

bdd_ptr BddEnc_apply_input_mask(BddEnc_ptr self, bdd_ptr bdd)
{
  return apply_mask(self, bdd, BddEnc_get_input_mask_bdd);
}
bdd_ptr BddEnc_apply_state_frozen_mask(BddEnc_ptr self, bdd_ptr bdd)
{
  return apply_mask(self, bdd, BddEnc_get_state_frozen_mask_bdd);
}
bdd_ptr BddEnc_apply_all_mask(BddEnc_ptr self, bdd_ptr bdd) { return apply_mask(self, bdd, BddEnc_get_all_mask_bdd); }
add_ptr BddEnc_apply_input_mask_add(BddEnc_ptr self, add_ptr add)
{
  return apply_mask_add(self, add, BddEnc_get_input_mask);
}
add_ptr BddEnc_apply_state_frozen_mask_add(BddEnc_ptr self, add_ptr add)
{
  return apply_mask_add(self, add, BddEnc_get_state_frozen_mask);
}
add_ptr BddEnc_apply_all_mask_add(BddEnc_ptr self, add_ptr add) { return apply_mask_add(self, add, BddEnc_get_all_mask); }

void BddEnc_flush_evaluation_cache(BddEnc_ptr self) { BddEncCache_drop_all_results(self->eval_cache); }
