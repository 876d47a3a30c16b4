/* Define evaluation over trace steps. */
#include <string.h>

#include <string>
#include <utility>
#include <vector>

#include "base/core/compile/symb_table/SymbType.h"
#include "base/core/compile/type_checking/TypeChecker.h"
#include "base/core/node/NodeMgr.h"
#include "base/core/node/node.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/trace/TraceEval.h"
#include "base/core/trace/TraceMgr.h"
#include "base/core/trace/Trace_private.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/Object_private.h"
#include "base/core/utils/Set.h"
#include "base/core/utils/WordNumber.h"
#include "base/core/utils/WordNumberMgr.h"
#include "base/core/wff/ExprMgr.h"
#include "kdd/util/util.h"

typedef struct TraceEvaluator_TAG {
  Object __parent__;

  SymbTable_ptr st;
  hash_ptr assignments; /* not owned */
  hash_ptr cache;       /* owned */
  node_ptr (*resolve)(TraceEvaluator_ptr self, node_ptr expr);
} TraceEvaluator;

namespace {

KavloEnv_ptr eval_env(const TraceEvaluator_ptr self)
{
  return EnvObject_get_environment(ENV_OBJECT(self->st));
}

NodeMgr_ptr eval_nodes(const TraceEvaluator_ptr self)
{
  return NodeMgr_get(eval_env(self));
}

ExprMgr_ptr eval_exprs(const TraceEvaluator_ptr self)
{
  return ExprMgr_get(eval_env(self));
}

std::string sprint(const KavloEnv_ptr env, node_ptr n)
{
  char* text = MasterPrinter_sprint_node(MasterPrinter_get(env), n);
  std::string result = text != NULL ? text : "";
  FREE(text);
  return result;
}

boolean is_failure(node_ptr n) { return n != Nil && node_get_type(n) == FAILURE; }

node_ptr trace_evaluator_resolve(TraceEvaluator_ptr self, node_ptr expr)
{
  return ExprMgr_build_simplified(eval_exprs(self), self->st, node_get_type(expr),
                                  node_get_left(expr), node_get_right(expr));
}

void trace_evaluator_finalize(Object_ptr object, void* dummy)
{
  UNUSED_PARAM(dummy);
  TraceEvaluator_ptr self = TRACE_EVALUATOR(object);
  if (self->cache != NULL) free_assoc(self->cache);
  object_deinit(OBJECT(self));
  FREE(self);
}

node_ptr eval_recur(TraceEvaluator_ptr self, node_ptr expr, boolean in_next);

/* Evaluates the operands, rebuilds the node and resolves it. */
node_ptr eval_rebuild(TraceEvaluator_ptr self, node_ptr expr, boolean in_next, boolean resolve)
{
  node_ptr l = node_get_left(expr);
  node_ptr r = node_get_right(expr);
  if (l != Nil) {
    l = eval_recur(self, l, in_next);
    if (is_failure(l)) return l;
  }
  if (r != Nil) {
    r = eval_recur(self, r, in_next);
    if (is_failure(r)) return r;
  }
  node_ptr rebuilt = NodeMgr_find_node(eval_nodes(self), node_get_type(expr), l, r);
  if (!resolve) return rebuilt;
  if (node_get_type(expr) == SETIN) {
    NodeMgr_ptr nodes = eval_nodes(self);
    Set_t a = Set_make_from_union(nodes, l);
    Set_t b = Set_make_from_union(nodes, r);
    const boolean in = Set_contains(b, a);
    Set_release(a);
    Set_release(b);
    return in ? ExprMgr_true(eval_exprs(self)) : ExprMgr_false(eval_exprs(self));
  }
  return self->resolve(self, rebuilt);
}

node_ptr eval_waread(TraceEvaluator_ptr self, node_ptr expr, boolean in_next)
{
  node_ptr index = eval_recur(self, node_get_right(expr), in_next);
  if (is_failure(index)) return index;
  node_ptr array = eval_recur(self, node_get_left(expr), in_next);
  if (is_failure(array)) return array;
  ExprMgr_ptr exprs = eval_exprs(self);

  /* a word index beyond the address width of a word-indexed array */
  SymbType_ptr type = TypeChecker_get_expression_type_in_context(
      SymbTable_get_type_checker(self->st), node_get_left(expr), Nil);
  if (type != NULL && SymbType_is_wordarray(type) && index != Nil &&
      (node_get_type(index) == NUMBER_UNSIGNED_WORD || node_get_type(index) == NUMBER_SIGNED_WORD)) {
    const int awidth = SymbType_get_wordarray_awidth(type);
    WordNumberMgr_ptr words = WordNumberMgr_get(eval_env(self));
    WordNumber_ptr max = WordNumberMgr_max_unsigned_value(words, awidth);
    if (WordNumber_get_unsigned_value(WORD_NUMBER(node_get_left(index))) >
        WordNumber_get_unsigned_value(max)) {
      const KavloEnv_ptr env = eval_env(self);
      node_ptr size = NodeMgr_find_node(eval_nodes(self), NUMBER_UNSIGNED_WORD, (node_ptr)max, Nil);
      std::string msg = std::string("Out of bound read for a word array: (size, index) = '(") +
                        sprint(env, size) + ", " + sprint(env, index) + ")'\n";
      return ErrorMgr_failure_make(ErrorMgr_get(env), msg.c_str(), 0, 0);
    }
  }
  for (;;) {
    if (array != Nil && node_get_type(array) == WAWRITE) {
      /* WAWRITE(array, COLON... (index, value)) */
      node_ptr iv = node_get_right(array);
      node_ptr eq = ExprMgr_equal(exprs, node_get_left(iv), index, self->st);
      if (ExprMgr_is_true(exprs, eq)) return node_get_right(iv);
      array = node_get_left(array);
      continue;
    }
    if (array != Nil && node_get_type(array) == CONST_ARRAY) return node_get_right(array);
    return trace_evaluator_make_failure(eval_env(self), "Uknown expression: '%s'", array);
  }
}

node_ptr eval_recur(TraceEvaluator_ptr self, node_ptr expr, boolean in_next)
{
  if (expr == Nil || is_failure(expr) || SymbTable_is_symbol_constant(self->st, expr) ||
      node_is_leaf(expr)) {
    return expr;
  }
  node_ptr key = in_next ? NodeMgr_find_node(eval_nodes(self), NEXT, expr, Nil) : expr;
  node_ptr cached = find_assoc(self->cache, key);
  if (cached != Nil) return cached;

  node_ptr result;
  switch (node_get_type(expr)) {
  case NEXT: result = eval_recur(self, node_get_left(expr), true); break;
  case ATOM:
  case ARRAY:
  case DOT:
  case WORDARRAY:
  case INTARRAY:
    result = self->assignments != NULL ? find_assoc(self->assignments, key) : Nil;
    if (result == Nil) result = trace_evaluator_make_failure(eval_env(self), "Uknown symbol: '%s'", key);
    break;
  case CASE:
  case IFTHENELSE: {
    node_ptr branch = node_get_left(expr);
    node_ptr cond = eval_recur(self, node_get_left(branch), in_next);
    if (is_failure(cond)) return cond;
    if (ExprMgr_is_true(eval_exprs(self), cond))
      result = eval_recur(self, node_get_right(branch), in_next);
    else
      result = eval_recur(self, node_get_right(expr), in_next);
    if (is_failure(result)) return result;
    break;
  }
  case CONST_ARRAY: {
    node_ptr v = eval_recur(self, node_get_right(expr), in_next);
    if (is_failure(v)) return v;
    result = NodeMgr_find_node(eval_nodes(self), CONST_ARRAY, node_get_left(expr), v);
    break;
  }
  case NFUNCTION: {
    NodeMgr_ptr nodes = eval_nodes(self);
    /* the arguments in their order; a failed argument stays in place */
    std::vector<std::pair<int, node_ptr>> args;
    for (node_ptr a = node_get_right(expr); a != Nil; a = node_get_right(a)) {
      args.emplace_back(node_get_type(a), eval_recur(self, node_get_left(a), in_next));
    }
    /* shared cells of the same kind, so that equal applications are the
       same node */
    node_ptr list = Nil;
    for (auto it = args.rbegin(); it != args.rend(); ++it) {
      list = NodeMgr_find_node(nodes, it->first, it->second, list);
    }
    node_ptr app = NodeMgr_find_node(nodes, NFUNCTION, node_get_left(expr), list);
    node_ptr known = find_assoc(self->cache, app);
    if (known == Nil && self->assignments != NULL) known = find_assoc(self->assignments, app);
    result = known != Nil ? known : self->resolve(self, app);
    break;
  }
  case WAREAD:
    result = eval_waread(self, expr, in_next);
    if (is_failure(result)) return result;
    break;
  default:
    result = eval_rebuild(self, expr, in_next, true);
    if (is_failure(result) && result != Nil) {
      /* a failed operand is not cached */
      return result;
    }
    break;
  }
  if (result != Nil && !is_failure(result)) insert_assoc(self->cache, key, result);
  return result;
}

/* Evaluates the defines of a mask for the step (values put into target);
   when check is set, compares with the carried values instead. */
boolean process_defines(Trace_ptr trace, TraceIter target, uint32_t mask, NodeList_ptr only,
                        NodeList_ptr failures, boolean check)
{
  const KavloEnv_ptr env = EnvObject_get_environment(ENV_OBJECT(trace));
  TraceEvaluator_ptr eval = TraceMgr_get_evaluator(TraceMgr_get(env));
  SymbTable_ptr st = Trace_get_symb_table(trace);
  boolean ok = true;
  TraceSymbolsIter it = TraceSymbolsIter_init(trace, mask);
  node_ptr sym;
  while (TraceSymbolsIter_fetch(&it, &sym)) {
    if (!SymbTable_is_symbol_define(st, sym)) continue;
    node_ptr carried = trace_step_get_value(trace, target, sym);
    if (check) {
      if (carried == Nil) continue;
    }
    else {
      if (only != NULL && !NodeList_belongs_to(only, sym)) continue;
      if (carried != Nil) continue;
    }
    node_ptr value = TraceEvaluator_evaluate_expr(eval, SymbTable_get_define_flatten_body(st, sym));
    if (value == Nil || is_failure(value)) continue;
    if (!check) {
      Trace_step_put_value(trace, target, sym, value);
      continue;
    }
    if (value != carried) {
      TraceSection section;
      trace_symbol_get_section_info(trace, sym, &section, NULL);
      std::string msg = "Value mismatch for symbol " + sprint(env, sym) + " (" +
                        trace_symb_category_to_string(trace_section_to_category(section)) +
                        ") calculated: " + sprint(env, value) + ", expected: " + sprint(env, carried);
      NodeList_append(failures, ErrorMgr_failure_make(ErrorMgr_get(env), msg.c_str(), 0, 0));
      ok = false;
    }
  }
  return ok;
}

boolean step_defines(Trace_ptr trace, TraceIter step, NodeList_ptr only, NodeList_ptr failures,
                     boolean check)
{
  const KavloEnv_ptr env = EnvObject_get_environment(ENV_OBJECT(trace));
  TraceEvaluator_ptr eval = TraceMgr_get_evaluator(TraceMgr_get(env));
  hash_ptr context = trace_build_step_context(trace, step);
  TraceEvaluator_set_context(eval, Trace_get_symb_table(trace), context);
  boolean ok = process_defines(trace, step, TRACE_MASK_STATE_DEFINES, only, failures, check);
  TraceIter next = TraceIter_get_next(step);
  if (next != NULL) {
    ok = process_defines(trace, next, TRACE_MASK_TRANSITION_DEFINES, only, failures, check) && ok;
  }
  /* the context dies here: drop the cache that refers to it */
  TraceEvaluator_set_context(eval, Trace_get_symb_table(trace), NULL);
  free_assoc(context);
  return ok;
}

} // namespace

TraceEvaluator_ptr TraceEvaluator_create(void)
{
  TraceEvaluator_ptr self = ALLOC(TraceEvaluator, 1);
  object_init(OBJECT(self));
  OBJECT(self)->finalize = trace_evaluator_finalize;
  self->st = NULL;
  self->assignments = NULL;
  self->cache = NULL;
  self->resolve = trace_evaluator_resolve;
  return self;
}

void TraceEvaluator_destroy(TraceEvaluator_ptr self)
{
  TRACE_EVALUATOR_CHECK_INSTANCE(self);
  Object_destroy(OBJECT(self), NULL);
}

void TraceEvaluator_set_context(TraceEvaluator_ptr self, const SymbTable_ptr st, const hash_ptr env)
{
  if (self->cache != NULL) free_assoc(self->cache);
  self->cache = new_assoc();
  self->st = st;
  self->assignments = env;
}

node_ptr TraceEvaluator_evaluate_expr(TraceEvaluator_ptr self, const node_ptr expr)
{
  if (self->cache == NULL) self->cache = new_assoc();
  return eval_recur(self, expr, false);
}

node_ptr trace_evaluator_make_failure(const KavloEnv_ptr env, const char* fmt, node_ptr expr)
{
  std::string text = sprint(env, expr);
  std::string msg = fmt;
  const size_t at = msg.find("%s");
  if (at != std::string::npos) msg.replace(at, 2, text);
  return ErrorMgr_failure_make(ErrorMgr_get(env), msg.c_str(), 0, 0);
}

hash_ptr trace_build_step_context(const Trace_ptr trace, TraceIter step)
{
  const KavloEnv_ptr env = EnvObject_get_environment(ENV_OBJECT(trace));
  NodeMgr_ptr nodes = NodeMgr_get(env);
  hash_ptr context = new_assoc();
  TraceIter next = TraceIter_get_next(step);
  node_ptr sym;

  TraceSymbolsIter it = TraceSymbolsIter_init(trace, TRACE_MASK_FROZEN);
  while (TraceSymbolsIter_fetch(&it, &sym)) {
    node_ptr v = trace_step_get_value(trace, step, sym);
    insert_assoc(context, sym, v);
    insert_assoc(context, NodeMgr_find_node(nodes, NEXT, sym, Nil), v);
  }
  it = TraceSymbolsIter_init(trace, TRACE_MASK_STATE);
  while (TraceSymbolsIter_fetch(&it, &sym)) {
    insert_assoc(context, sym, trace_step_get_value(trace, step, sym));
    if (next != NULL) {
      insert_assoc(context, NodeMgr_find_node(nodes, NEXT, sym, Nil),
                   trace_step_get_value(trace, next, sym));
    }
  }
  if (next != NULL) {
    it = TraceSymbolsIter_init(trace, TRACE_MASK_INPUT);
    while (TraceSymbolsIter_fetch(&it, &sym)) {
      insert_assoc(context, sym, trace_step_get_value(trace, next, sym));
    }
  }
  NodeListIter a = NodeList_get_first_iter(trace->function_apps);
  NodeListIter v = NodeList_get_first_iter(trace->function_values);
  for (; !NodeListIter_is_end(a); a = NodeListIter_get_next(a), v = NodeListIter_get_next(v)) {
    insert_assoc(context, NodeList_get_elem_at(trace->function_apps, a),
                 NodeList_get_elem_at(trace->function_values, v));
  }
  return context;
}

void Trace_step_evaluate_defines(Trace_ptr trace, const TraceIter step)
{
  step_defines(trace, step, NULL, NULL, false);
}

void Trace_evaluate_defines(Trace_ptr trace)
{
  for (TraceIter s = Trace_first_iter(trace); s != NULL; s = TraceIter_get_next(s)) {
    step_defines(trace, s, NULL, NULL, false);
  }
}

void Trace_evaluate_defines_for_symbols(Trace_ptr trace, NodeList_ptr symbols)
{
  for (TraceIter s = Trace_first_iter(trace); s != NULL; s = TraceIter_get_next(s)) {
    step_defines(trace, s, symbols, NULL, false);
  }
}

boolean Trace_step_check_defines(Trace_ptr trace, const TraceIter step, NodeList_ptr failures)
{
  return step_defines(trace, step, NULL, failures, true);
}
