/* The LTL tableau translator. */
#include "base/core/ltl/ltl2zdl.h"

#include <stdarg.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "base/core/compile/compile.h"
#include "base/core/compile/compileSemantic.h"
#include "base/core/compile/pne/PredicateNormaliser.h"
#include "base/core/compile/symb_table/NameResolution.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/StreamMgr.h"
#include "base/core/utils/assoc.h"
#include "base/core/utils/node_types.h"
#include "base/core/wff/ExprMgr.h"

/* Keys of the working state. */
#define L2S_DEFINES "l2sDefDecl"
#define L2S_TRANS "l2sTraDecl"
#define L2S_INITS "l2sIniDecl"
#define L2S_JUSTICE "l2sJusDecl"
#define L2S_FUTURE_VARS "l2sFVarDecl"
#define L2S_PAST_VARS "l2sPVarDecl"
#define L2S_FINAL "l2sVariInvDecl"
#define L2S_EXPR_TO_NAME "l2sE2N"
#define L2S_UNIQUE "l2sUPN"
#define L2S_SPEC "l2sSN"

static const char* const l2s_list_keys[] = {L2S_DEFINES,     L2S_TRANS,     L2S_INITS, L2S_JUSTICE,
                                            L2S_FUTURE_VARS, L2S_PAST_VARS, L2S_FINAL};

namespace {

struct L2s {
  KavloEnv_ptr env;
  SymbTable_ptr st;
  NodeMgr_ptr nodes;
  ExprMgr_ptr exprs;
  UStringMgr_ptr strings;
};

L2s l2s_of(SymbTable_ptr st)
{
  KavloEnv_ptr env = EnvObject_get_environment(ENV_OBJECT(st));
  L2s s;
  s.env = env;
  s.st = st;
  s.nodes = NodeMgr_get(env);
  s.exprs = ExprMgr_get(env);
  s.strings = UStringMgr_get(env);
  return s;
}

NodeList_ptr l2s_list(const KavloEnv_ptr env, const char* key)
{
  NodeList_ptr list = NODE_LIST(KavloEnv_get_value(env, key));
  core_assert(list != NULL);
  return list;
}

/* Appends the element unless the list holds it already. */
void l2s_record(const KavloEnv_ptr env, const char* key, node_ptr element)
{
  NodeList_ptr list = l2s_list(env, key);
  if (!NodeList_belongs_to(list, element)) NodeList_append(list, element);
}

int l2s_get_int(const KavloEnv_ptr env, const char* key)
{
  return PTR_TO_INT(KavloEnv_get_value(env, key));
}

void l2s_set_int(const KavloEnv_ptr env, const char* key, int value)
{
  KavloEnv_set_or_replace_value(env, key, PTR_FROM_INT(void*, value));
}

const char* l2s_part(Ltl2zdlNames_ptr names, int which)
{
  static const char* const defaults[] = {LTL2ZDL_VAR_PREFIX, LTL2ZDL_VAR_SUFFIX,
                                         LTL2ZDL_MODULE_PREFIX};
  const char* part = NULL;
  if (names != NULL) {
    part = which == 0 ? names->var_prefix : which == 1 ? names->var_suffix : names->module_prefix;
  }
  return part != NULL ? part : defaults[which];
}

unsigned int l2s_spec_number(const KavloEnv_ptr env)
{
  return (unsigned int)(l2s_get_int(env, L2S_SPEC) - 2);
}

[[noreturn]] void l2s_unexpected(const KavloEnv_ptr env, const char* where, node_ptr expr)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  StreamMgr_nprint_error(streams, MasterPrinter_get(env),
                         "Unexpected expression found during %s: %N\n", where, expr);
  ErrorMgr_finish_error(ErrorMgr_get(env));
}

/* Propositional leaves of a formula; COUNT only when with_count. */
bool l2s_is_leaf(int type, bool with_count)
{
  switch (type) {
  case FAILURE: case ARRAY: case TWODOTS: case FALSEEXP: case TRUEEXP: case SELF: case CASE:
  case IFTHENELSE: case ATOM: case NUMBER: case EQUAL: case NOTEQUAL: case LT: case GT: case LE:
  case GE: case UNION: case SETIN: case MOD: case PLUS: case MINUS: case TIMES: case DIVIDE:
  case DOT: case NUMBER_UNSIGNED_WORD: case NUMBER_SIGNED_WORD: case NUMBER_FRAC:
  case NUMBER_REAL: case NUMBER_EXP: case LSHIFT: case RSHIFT: case LROTATE: case RROTATE:
  case BIT_SELECTION: case CONCATENATION: case CAST_BOOL: case CAST_WORD1: case CAST_SIGNED:
  case CAST_UNSIGNED: case EXTEND: case UWCONST: case SWCONST: case WRESIZE: case WSIZEOF:
  case CAST_TOINT: case NFUNCTION:
    return true;
  case COUNT:
    return with_count;
  default:
    return false;
  }
}

/* Frees the working state when a translation is left by an error, so that
   nothing of it outlives the environment. */
struct DeclsGuard {
  KavloEnv_ptr env;
  bool armed = true;
  explicit DeclsGuard(KavloEnv_ptr e) : env(e) {}
  ~DeclsGuard()
  {
    if (armed) ltl2zdl_free_decls(env);
  }
};

}  // namespace

/* ------------------------------------------------------- working state */

void ltl2zdl_init_decls(const KavloEnv_ptr env, unsigned int spec_number)
{
  ltl2zdl_free_decls(env);
  for (const char* key : l2s_list_keys) KavloEnv_set_value(env, key, NodeList_create());
  KavloEnv_set_value(env, L2S_EXPR_TO_NAME, new_assoc());
  l2s_set_int(env, L2S_UNIQUE, 1);
  l2s_set_int(env, L2S_SPEC, (int)spec_number + 2);
}

void ltl2zdl_free_decls(const KavloEnv_ptr env)
{
  for (const char* key : l2s_list_keys) {
    if (KavloEnv_has_value(env, key)) NodeList_destroy(NODE_LIST(KavloEnv_remove_value(env, key)));
  }
  if (KavloEnv_has_value(env, L2S_EXPR_TO_NAME)) {
    free_assoc((hash_ptr)KavloEnv_remove_value(env, L2S_EXPR_TO_NAME));
  }
}

/* --------------------------------------------------------------- names */

node_ptr ltl2zdl_make_name(NodeMgr_ptr nodes, UStringMgr_ptr strings, const char* format, ...)
{
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  int length = vsnprintf(NULL, 0, format, copy);
  va_end(copy);
  std::vector<char> buffer((size_t)(length < 0 ? 0 : length) + 1);
  vsnprintf(buffer.data(), buffer.size(), format, args);
  va_end(args);
  return NodeMgr_find_node(nodes, ATOM, NODE_PTR(UStringMgr_find_string(strings, buffer.data())),
                           Nil);
}

node_ptr ltl2zdl_new_var_name(SymbTable_ptr symb_table, const char* prefix, const char* suffix)
{
  L2s s = l2s_of(symb_table);
  unsigned int spec = l2s_spec_number(s.env);
  while (true) {
    int unique = l2s_get_int(s.env, L2S_UNIQUE);
    l2s_set_int(s.env, L2S_UNIQUE, unique + 1);
    node_ptr name = ltl2zdl_make_name(s.nodes, s.strings, "%s%u%s%d", prefix, spec, suffix,
                                      unique - 1);
    NameResolution_ptr resolution = SymbTable_resolve_symbol(symb_table, name, Nil);
    if (!NameResolution_is_defined(resolution)) return name;
  }
}

node_ptr expr_to_name(SymbTable_ptr symb_table, node_ptr formula, boolean name_atoms,
                      Ltl2zdlNames_ptr names)
{
  L2s s = l2s_of(symb_table);
  hash_ptr e2n = (hash_ptr)KavloEnv_get_value(s.env, L2S_EXPR_TO_NAME);
  core_assert(e2n != NULL);
  node_ptr name = find_assoc(e2n, formula);
  if (name != Nil) return name;

  const int type = node_get_type(formula);
  switch (type) {
  case OR: case AND: case NOT: case SINCE: case UNTIL: case OP_NEXT: case OP_PREC:
    name = ltl2zdl_new_var_name(symb_table, l2s_part(names, 0), l2s_part(names, 1));
    break;
  default:
    if (!l2s_is_leaf(type, false)) l2s_unexpected(s.env, "expr_to_name", formula);
    name = name_atoms ? ltl2zdl_new_var_name(symb_table, l2s_part(names, 0), l2s_part(names, 1))
                      : formula;
    break;
  }
  insert_assoc(e2n, formula, name);
  return name;
}

/* -------------------------------------------------------- normalisation */

node_ptr normalise_formula(const KavloEnv_ptr env, node_ptr formula)
{
  if (formula == Nil) return Nil;
  NodeMgr_ptr nodes = NodeMgr_get(env);
  ExprMgr_ptr e = ExprMgr_get(env);
  const int type = node_get_type(formula);
  if (l2s_is_leaf(type, true)) return formula;

  auto norm = [&](node_ptr n) { return normalise_formula(env, n); };
  auto neg = [&](node_ptr n) { return ExprMgr_not(e, n); };
  auto disj = [&](node_ptr a, node_ptr b) { return ExprMgr_or(e, a, b); };
  auto temporal = [&](int t, node_ptr a, node_ptr b) { return NodeMgr_find_node(nodes, t, a, b); };

  switch (type) {
  case IMPLIES:
    return disj(neg(norm(node_get_left(formula))), norm(node_get_right(formula)));
  case IFF: case XNOR: {
    node_ptr a = norm(node_get_left(formula));
    node_ptr b = norm(node_get_right(formula));
    return disj(neg(disj(neg(a), neg(b))), neg(disj(a, b)));
  }
  case XOR: {
    node_ptr a = norm(node_get_left(formula));
    node_ptr b = norm(node_get_right(formula));
    return disj(neg(disj(neg(a), b)), neg(disj(a, neg(b))));
  }
  case AND:
    return neg(disj(neg(norm(node_get_left(formula))), neg(norm(node_get_right(formula)))));
  case NOT:
    return neg(norm(node_get_left(formula)));
  case OR:
    return disj(norm(node_get_left(formula)), norm(node_get_right(formula)));
  case SINCE: case UNTIL:
    return temporal(type, norm(node_get_left(formula)), norm(node_get_right(formula)));
  case OP_NEXT: case OP_PREC:
    return temporal(type, norm(node_get_left(formula)), Nil);
  case OP_GLOBAL:
    return neg(temporal(UNTIL, ExprMgr_true(e), neg(norm(node_get_left(formula)))));
  case OP_FUTURE:
    return temporal(UNTIL, ExprMgr_true(e), norm(node_get_left(formula)));
  case OP_NOTPRECNOT:
    return neg(temporal(OP_PREC, neg(norm(node_get_left(formula))), Nil));
  case OP_HISTORICAL:
    return neg(temporal(SINCE, ExprMgr_true(e), neg(norm(node_get_left(formula)))));
  case OP_ONCE:
    return temporal(SINCE, ExprMgr_true(e), norm(node_get_left(formula)));
  default:
    l2s_unexpected(env, "normalise_formula", formula);
  }
}

/* ------------------------------------------------------- transformation */

node_ptr transform_ltl_expression(SymbTable_ptr symb_table, node_ptr formula, int polarity,
                                  Ltl2zdlNames_ptr names, int flags)
{
  L2s s = l2s_of(symb_table);
  ExprMgr_ptr e = s.exprs;
  if (formula == Nil) return Nil;
  const int type = node_get_type(formula);
  if (l2s_is_leaf(type, true)) return formula;

  const bool implications = (flags & LTL2ZDL_FLAG_IMPLICATIONS) != 0;
  const bool safety = (flags & LTL2ZDL_FLAG_SAFETY) != 0;
  const bool strict = (flags & LTL2ZDL_FLAG_STRICT_SAFETY) != 0;
  auto sub = [&](node_ptr n, int p) { return transform_ltl_expression(symb_table, n, p, names, flags); };
  auto next = [&](node_ptr n) { return ExprMgr_next(e, n, symb_table); };
  /* The tableau's variables are not declared yet: asking the symbol table
     for their types (to fold x = FALSE into !x) would record a type
     violation for them, so the equalities are built without it. */
  auto equal = [&](node_ptr a, node_ptr b) { return ExprMgr_equal(e, a, b, NULL); };
  /* The constraint tying a to b: a = b, or with implications a -> b under
     polarity 0 and b -> a under polarity 1. */
  auto tie = [&](node_ptr a, node_ptr b) {
    if (!implications) return equal(a, b);
    return polarity == 0 ? ExprMgr_implies(e, a, b) : ExprMgr_implies(e, b, a);
  };
  /* The same for a past variable, which looks back: a = next(v), or the
     implication the other way round from a future variable's, so that
     under either polarity the variable errs on the side that keeps the
     tableau exact. */
  auto tie_past = [&](node_ptr a, node_ptr nv) {
    if (!implications) return equal(a, nv);
    return polarity == 0 ? ExprMgr_implies(e, nv, a) : ExprMgr_implies(e, a, nv);
  };
  auto define = [&](node_ptr v, node_ptr body) {
    l2s_record(s.env, L2S_DEFINES, NodeMgr_find_node(s.nodes, EQDEF, v, body));
  };

  switch (type) {
  case OR:
    return ExprMgr_or(e, sub(node_get_left(formula), polarity), sub(node_get_right(formula), polarity));
  case NOT:
    return ExprMgr_not(e, sub(node_get_left(formula), 1 - polarity));
  case AND: {
    node_ptr l = sub(node_get_left(formula), polarity);
    node_ptr r = sub(node_get_right(formula), polarity);
    node_ptr v = expr_to_name(symb_table, formula, false, names);
    define(v, ExprMgr_and(e, l, r));
    return v;
  }
  case OP_NEXT: {
    node_ptr a = sub(node_get_left(formula), polarity);
    node_ptr v = expr_to_name(symb_table, formula, false, names);
    l2s_record(s.env, L2S_FUTURE_VARS, v);
    l2s_record(s.env, L2S_TRANS, tie(v, next(a)));
    if (safety && !(polarity == 1 && !strict)) {
      l2s_record(s.env, L2S_FINAL, polarity == 0 ? v : ExprMgr_not(e, v));
    }
    return v;
  }
  case OP_PREC: {
    node_ptr a = sub(node_get_left(formula), polarity);
    node_ptr v = expr_to_name(symb_table, formula, false, names);
    l2s_record(s.env, L2S_PAST_VARS, v);
    l2s_record(s.env, L2S_TRANS, tie_past(a, next(v)));
    if (!(flags & LTL2ZDL_FLAG_NO_PAST_INIT)) l2s_record(s.env, L2S_INITS, equal(v, ExprMgr_false(e)));
    return v;
  }
  case SINCE: {
    node_ptr l = sub(node_get_left(formula), polarity);
    node_ptr r = sub(node_get_right(formula), polarity);
    node_ptr v = expr_to_name(symb_table, formula, false, names);
    node_ptr w = expr_to_name(symb_table, NodeMgr_find_node(s.nodes, OP_PREC, formula, Nil), false,
                              names);
    l2s_record(s.env, L2S_PAST_VARS, w);
    define(v, ExprMgr_or(e, r, ExprMgr_and(e, l, w)));
    l2s_record(s.env, L2S_TRANS, tie_past(v, next(w)));
    if (!(flags & LTL2ZDL_FLAG_NO_PAST_INIT)) l2s_record(s.env, L2S_INITS, equal(w, ExprMgr_false(e)));
    return v;
  }
  case UNTIL: {
    node_ptr l = sub(node_get_left(formula), polarity);
    node_ptr r = sub(node_get_right(formula), polarity);
    node_ptr v = expr_to_name(symb_table, formula, false, names);
    node_ptr w = expr_to_name(symb_table, NodeMgr_find_node(s.nodes, OP_NEXT, formula, Nil), false,
                              names);
    l2s_record(s.env, L2S_FUTURE_VARS, w);
    define(v, ExprMgr_or(e, r, ExprMgr_and(e, l, w)));
    l2s_record(s.env, L2S_TRANS, tie(w, next(v)));
    if (safety) {
      if (polarity == 0) l2s_record(s.env, L2S_FINAL, w);
      else if (strict) {
        ErrorMgr_internal_error(ErrorMgr_get(s.env),
                                "ltl2zdl: safetyLTL reduction applied to a non-safetyLTL formula "
                                "(UNTIL under positive polarity).");
      }
    }
    else if (!((flags & LTL2ZDL_FLAG_POLARITY) && polarity == 1)) {
      l2s_record(s.env, L2S_JUSTICE, ExprMgr_or(e, ExprMgr_not(e, v), r));
    }
    return v;
  }
  default:
    l2s_unexpected(s.env, "transform_ltl_expression", formula);
  }
}

/* ------------------------------------------------------------ the module */

namespace {

node_ptr l2s_section(const L2s& s, int type, node_ptr body)
{
  return NodeMgr_new_node(s.nodes, type, body, Nil);
}

/* The module around the recorded declarations, with the given justice
   expressions and initial formula. */
node_ptr l2s_build_module(SymbTable_ptr symb_table, node_ptr top, NodeList_ptr justice,
                          boolean single_justice, boolean safety, Ltl2zdlNames_ptr names)
{
  L2s s = l2s_of(symb_table);
  ExprMgr_ptr e = s.exprs;
  const unsigned int spec = l2s_spec_number(s.env);
  const char* prefix = l2s_part(names, 0);
  const char* suffix = l2s_part(names, 1);
  auto cons = [&](node_ptr a, node_ptr b) { return NodeMgr_cons(s.nodes, a, b); };
  auto each = [](NodeList_ptr list, auto&& fn) {
    for (NodeListIter i = NodeList_get_first_iter(list); !NodeListIter_is_end(i);
         i = NodeListIter_get_next(i)) {
      fn(NodeList_get_elem_at(list, i));
    }
  };

  node_ptr body = cons(l2s_section(s, INIT, top), Nil);
  NodeList_ptr defines = l2s_list(s.env, L2S_DEFINES);
  std::vector<node_ptr> extra_defines;

  if (single_justice) {
    node_ptr m = ltl2zdl_make_name(s.nodes, s.strings, "%s%u%s_one_fairness", prefix, spec, suffix);
    node_ptr c = ExprMgr_true(e);
    each(justice, [&](node_ptr t) {
      node_ptr u = expr_to_name(symb_table, t, true, names);
      node_ptr nu = ExprMgr_next(e, u, symb_table);
      node_ptr var = cons(NodeMgr_new_node(s.nodes, COLON, u, NodeMgr_find_node(s.nodes, BOOLEAN, Nil, Nil)), Nil);
      body = cons(l2s_section(s, VAR, var), body);
      body = cons(l2s_section(s, INIT, ExprMgr_not(e, u)), body);
      body = cons(l2s_section(s, TRANS, ExprMgr_implies(e, ExprMgr_not(e, m),
                                                        ExprMgr_iff(e, ExprMgr_or(e, u, t), nu))),
                  body);
      body = cons(l2s_section(s, TRANS, ExprMgr_implies(e, m, ExprMgr_iff(e, t, nu))), body);
      c = ExprMgr_and(e, c, u);
    });
    body = cons(l2s_section(s, DEFINE, cons(NodeMgr_find_node(s.nodes, EQDEF, m, c), Nil)), body);
    body = cons(l2s_section(s, JUSTICE, m), body);
  }
  else if (safety) {
    node_ptr f = ltl2zdl_make_name(s.nodes, s.strings, "%s%u%s_final_condition", prefix, spec, suffix);
    node_ptr conj = ExprMgr_true(e);
    each(l2s_list(s.env, L2S_FINAL), [&](node_ptr x) { conj = ExprMgr_and(e, conj, ExprMgr_not(e, x)); });
    extra_defines.push_back(NodeMgr_find_node(s.nodes, EQDEF, f, conj));
    body = cons(l2s_section(s, INVARSPEC, ExprMgr_not(e, f)), body);
  }
  else {
    each(justice, [&](node_ptr t) { body = cons(l2s_section(s, JUSTICE, t), body); });
  }
  each(l2s_list(s.env, L2S_INITS), [&](node_ptr x) { body = cons(l2s_section(s, INIT, x), body); });
  each(l2s_list(s.env, L2S_TRANS), [&](node_ptr x) { body = cons(l2s_section(s, TRANS, x), body); });

  node_ptr define_list = Nil;
  each(defines, [&](node_ptr d) { define_list = cons(d, define_list); });
  for (node_ptr d : extra_defines) define_list = cons(d, define_list);
  if (define_list != Nil) body = cons(l2s_section(s, DEFINE, define_list), body);

  node_ptr var_list = Nil;
  node_ptr boolean_type = NodeMgr_find_node(s.nodes, BOOLEAN, Nil, Nil);
  auto declare = [&](node_ptr v) {
    var_list = cons(NodeMgr_new_node(s.nodes, COLON, v, boolean_type), var_list);
  };
  /* Futures first, then pasts, each group last recorded first. */
  std::vector<node_ptr> futures;
  each(l2s_list(s.env, L2S_FUTURE_VARS), [&](node_ptr v) { futures.push_back(v); });
  node_ptr pasts = Nil;
  each(l2s_list(s.env, L2S_PAST_VARS), [&](node_ptr v) {
    pasts = cons(NodeMgr_new_node(s.nodes, COLON, v, boolean_type), pasts);
  });
  var_list = pasts;
  for (node_ptr v : futures) declare(v);
  if (var_list != Nil) body = cons(l2s_section(s, VAR, var_list), body);

  node_ptr module_name = ltl2zdl_make_name(s.nodes, s.strings, "%s%u", l2s_part(names, 2), spec);
  return NodeMgr_new_node(s.nodes, MODULE, NodeMgr_new_node(s.nodes, MODTYPE, module_name, Nil),
                          body);
}

/* Refuses, as normalise_formula would, the operators that the translator
   does not handle, before the predicate normaliser meets them. */
void l2s_check_operators(const KavloEnv_ptr env, node_ptr formula)
{
  if (formula == Nil || l2s_is_leaf(node_get_type(formula), true)) return;
  switch (node_get_type(formula)) {
  case IMPLIES: case IFF: case XNOR: case XOR: case AND: case OR: case SINCE: case UNTIL:
    l2s_check_operators(env, node_get_right(formula));
    /* fall through */
  case NOT: case OP_NEXT: case OP_PREC: case OP_GLOBAL: case OP_FUTURE: case OP_NOTPRECNOT:
  case OP_HISTORICAL: case OP_ONCE:
    l2s_check_operators(env, node_get_left(formula));
    return;
  default:
    l2s_unexpected(env, "normalise_formula", formula);
  }
}

/* Steps 1 to 4 of a translation: the formula ready for the transformation. */
node_ptr l2s_prepare(SymbTable_ptr symb_table, node_ptr formula, int flags)
{
  L2s s = l2s_of(symb_table);
  if (formula != Nil) current_line_number = node_get_lineno(formula);
  formula = Compile_rewrite_bounded_operators(s.env, formula);
  if (flags & LTL2ZDL_FLAG_SIMPLIFY) {
    formula = ltl2zdl_simplify_expr(s.env, formula, symb_table);
  }
  else {
    Compile_check_next(symb_table, formula, Nil, false);
    l2s_check_operators(s.env, formula);
    MasterCompilePredicateNormaliser_ptr normaliser =
        MasterCompilePredicateNormaliser_create(symb_table);
    struct Destroy {
      MasterCompilePredicateNormaliser_ptr n;
      ~Destroy() { MasterCompilePredicateNormaliser_destroy(n); }
    } destroy{normaliser};
    formula = MasterCompilePredicateNormaliser_normalise_expr(normaliser, formula, false);
  }
  return normalise_formula(s.env, formula);
}

void l2s_copy_out(const KavloEnv_ptr env, int flags, Ltl2zdlVars_ptr out)
{
  if (out == NULL) return;
  if ((flags & LTL2ZDL_FLAG_RETURN_VARS) && (flags & LTL2ZDL_FLAG_NO_PAST_INIT)) {
    out->future_vars = NodeList_copy(l2s_list(env, L2S_FUTURE_VARS));
    out->past_vars = NodeList_copy(l2s_list(env, L2S_PAST_VARS));
  }
}

}  // namespace

node_ptr ltl2zdl_build_module(SymbTable_ptr symb_table, node_ptr top, boolean single_justice,
                              boolean safety, Ltl2zdlNames_ptr names)
{
  L2s s = l2s_of(symb_table);
  return l2s_build_module(symb_table, top, l2s_list(s.env, L2S_JUSTICE), single_justice, safety,
                          names);
}

node_ptr ltl2zdl_translate(SymbTable_ptr symb_table, unsigned int spec_number, node_ptr formula,
                           Ltl2zdlNames_ptr names, int flags, Ltl2zdlVars_ptr out)
{
  L2s s = l2s_of(symb_table);
  formula = l2s_prepare(symb_table, formula, flags);
  ltl2zdl_init_decls(s.env, spec_number);
  DeclsGuard guard(s.env);
  node_ptr top = transform_ltl_expression(symb_table, formula, 0, names, flags);
  node_ptr module = ltl2zdl_build_module(symb_table, top, (flags & LTL2ZDL_FLAG_SINGLE_JUSTICE) != 0,
                                         (flags & LTL2ZDL_FLAG_SAFETY) != 0, names);
  l2s_copy_out(s.env, flags, out);
  return module;
}

node_ptr ltl2zdl_translate_list(SymbTable_ptr symb_table, unsigned int spec_number,
                                node_ptr formulas, Ltl2zdlNames_ptr names, int flags,
                                Ltl2zdlVars_ptr out)
{
  L2s s = l2s_of(symb_table);
  std::vector<node_ptr> prepared;
  for (node_ptr l = formulas; l != Nil; l = node_get_right(l)) {
    prepared.push_back(l2s_prepare(symb_table, node_get_left(l), flags));
  }
  ltl2zdl_init_decls(s.env, spec_number);
  DeclsGuard guard(s.env);
  struct Tops {
    node_ptr top;
    NodeList_ptr justice;
  };
  struct TopsOwner {
    std::vector<Tops> tops;
    ~TopsOwner()
    {
      for (Tops& t : tops) NodeList_destroy(t.justice);
    }
  } owner;
  std::vector<Tops>& tops = owner.tops;
  NodeList_ptr all_justice = l2s_list(s.env, L2S_JUSTICE);
  for (node_ptr f : prepared) {
    const int before = NodeList_get_length(all_justice);
    node_ptr top = transform_ltl_expression(symb_table, f, 0, names, flags);
    tops.push_back(Tops{top, NodeList_create()});
    int i = 0;
    for (NodeListIter it = NodeList_get_first_iter(all_justice); !NodeListIter_is_end(it);
         it = NodeListIter_get_next(it), ++i) {
      if (i >= before) NodeList_append(tops.back().justice, NodeList_get_elem_at(all_justice, it));
    }
  }
  node_ptr modules = Nil;
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    node_ptr module = l2s_build_module(symb_table, it->top, it->justice,
                                       (flags & LTL2ZDL_FLAG_SINGLE_JUSTICE) != 0,
                                       (flags & LTL2ZDL_FLAG_SAFETY) != 0, names);
    modules = NodeMgr_cons(s.nodes, module, modules);
  }
  l2s_copy_out(s.env, flags, out);
  return modules;
}

/* ------------------------------------------------------------- builders */

node_ptr ltl2zdl_translate_with_options(SymbTable_ptr symb_table, unsigned int spec_number,
                                        node_ptr formula, boolean single_justice,
                                        boolean strict_safety, boolean safety,
                                        Ltl2zdlNames_ptr names)
{
  int flags = LTL2ZDL_FLAG_POLARITY;
  if (strict_safety) flags = LTL2ZDL_FLAG_POLARITY | LTL2ZDL_FLAG_IMPLICATIONS | LTL2ZDL_FLAG_SAFETY | LTL2ZDL_FLAG_STRICT_SAFETY;
  else if (safety) flags = LTL2ZDL_FLAG_POLARITY | LTL2ZDL_FLAG_IMPLICATIONS | LTL2ZDL_FLAG_SAFETY;
  if (single_justice) flags |= LTL2ZDL_FLAG_SINGLE_JUSTICE;
  return ltl2zdl_translate(symb_table, spec_number, formula, names, flags, NULL);
}

node_ptr ltl2zdl_build_tableau(SymbTable_ptr symb_table, unsigned int spec_number, node_ptr formula)
{
  return ltl2zdl_translate_with_options(symb_table, spec_number, formula, false, false, false, NULL);
}

node_ptr ltl2zdl_build_tableau_single_justice(SymbTable_ptr symb_table, unsigned int spec_number,
                                              node_ptr formula)
{
  return ltl2zdl_translate_with_options(symb_table, spec_number, formula, true, false, false, NULL);
}

node_ptr ltl2zdl_build_safety_tableau(SymbTable_ptr symb_table, unsigned int spec_number,
                                      node_ptr formula)
{
  return ltl2zdl_translate_with_options(symb_table, spec_number, formula, false, false, true, NULL);
}

node_ptr ltl2zdl_build_safety_tableau_strict(SymbTable_ptr symb_table, unsigned int spec_number,
                                             node_ptr formula)
{
  return ltl2zdl_translate_with_options(symb_table, spec_number, formula, false, true, true, NULL);
}

/* ------------------------------------------------------- simplification */

node_ptr ltl2zdl_simplify_expr(const KavloEnv_ptr env, node_ptr formula, SymbTable_ptr symb_table)
{
  if (formula == Nil) return Nil;
  NodeMgr_ptr nodes = NodeMgr_get(env);
  ExprMgr_ptr e = ExprMgr_get(env);
  auto simp = [&](node_ptr n) { return ltl2zdl_simplify_expr(env, n, symb_table); };
  const int type = node_get_type(formula);
  switch (type) {
  case ATOM: case NUMBER: case TRUEEXP: case FALSEEXP: case NUMBER_UNSIGNED_WORD:
  case NUMBER_SIGNED_WORD: case NUMBER_FRAC: case NUMBER_REAL: case NUMBER_EXP: case FAILURE:
    return NodeMgr_normalize_node(nodes, formula);
  case ITYPE:
    return formula;
  case NEXT: {
    StreamMgr_ptr streams = StreamMgr_get(env);
    StreamMgr_print_error(streams, "Unexpected next operator.\n");
    ErrorMgr_finish_error(ErrorMgr_get(env));
  }
  case NOT: case UMINUS:
    if (node_get_left(formula) != Nil && node_get_type(node_get_left(formula)) == type) {
      return simp(node_get_left(node_get_left(formula)));
    }
    return ExprMgr_build_simplified(e, symb_table, type, simp(node_get_left(formula)), Nil);
  case DOT:
    if (node_get_left(formula) == Nil) {
      return NodeMgr_find_node(nodes, DOT, Nil, simp(node_get_right(formula)));
    }
    break;
  default:
    break;
  }
  return ExprMgr_build_simplified(e, symb_table, type, simp(node_get_left(formula)),
                                  simp(node_get_right(formula)));
}
