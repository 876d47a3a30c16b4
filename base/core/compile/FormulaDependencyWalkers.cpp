/* The dependency walkers of the core: "Dependency core" for the kinds of
   the modelling language and "Dependency psl" for PSL properties. */
#include <initializer_list>

#include "base/core/compile/FormulaDependency_private.h"
#include "base/core/compile/compileSemantic.h"
#include "base/core/compile/symb_table/symb_table.h"
#include "base/core/node/node.h"
#include "base/core/parser/psl/pslNode.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/StreamMgr.h"
#include "base/core/wff/ExprMgr.h"

namespace {

/* One walk of a walker: the fixed arguments of every operand. */
struct DependencyWalk {
  DependencyBase_ptr self;
  SymbTable_ptr st;
  node_ptr context;
  int filter;
  boolean preserve_time;
  int time;
  hash_ptr memo;

  Set_t operand(node_ptr e) const { return operand_in(e, context, filter, time); }
  Set_t operand_in(node_ptr e, node_ptr ctx, int f, int t) const
  {
    return dependency_base_get_child_dependencies(self, st, e, ctx, f, preserve_time, t, memo);
  }
  /* The union of the operands' dependencies. */
  Set_t operands(std::initializer_list<node_ptr> list) const
  {
    Set_t result = Set_make_empty();
    for (node_ptr e : list) {
      Set_t deps = operand(e);
      result = Set_union(result, deps);
      Set_release(deps);
    }
    return result;
  }
  Set_t list_elements(node_ptr list) const
  {
    Set_t result = Set_make_empty();
    for (; list != Nil; list = node_get_right(list)) {
      Set_t deps = operand(node_get_left(list));
      result = Set_union(result, deps);
      Set_release(deps);
    }
    return result;
  }
};

KavloEnv_ptr dependency_walker_env(DependencyBase_ptr self)
{
  return EnvObject_get_environment(ENV_OBJECT(self));
}

node_ptr child_left(node_ptr n) { return n != Nil ? node_get_left(n) : Nil; }
node_ptr child_right(node_ptr n) { return n != Nil ? node_get_right(n) : Nil; }

/* "Reached undefined connective": the message and the end of the run. */
[[noreturn]] void dependency_undefined_connective(DependencyBase_ptr self, const char* walker,
                                                  node_ptr formula)
{
  KavloEnv_ptr env = dependency_walker_env(self);
  /* what the extension layer handles is a model error without it */
  Compile_error_unsupported_construct(env, formula);
  StreamMgr_print_error(StreamMgr_get(env),
                        "\n%s: Reached undefined connective (%d)\n", walker,
                        node_get_type(formula));
  ErrorMgr_exit(ErrorMgr_get(env), 1);
}

/* The filter inside next(): the next-state bit reads state variables as
   current ones there; without it, current state variables are not read. */
int dependency_filter_inside_next(int filter)
{
  if (filter & DEP_STATE_NEXT) return (filter & ~(DEP_STATE_CURRENT | DEP_STATE_NEXT)) | DEP_STATE_CURRENT;
  if (filter & DEP_STATE_CURRENT) return filter & ~DEP_STATE_CURRENT;
  return filter;
}

/* Stores the result of an expression unless its key already has an entry
   (the DEFINE rule has made the entry of a DEFINE's own name). */
Set_t dependency_store(const DependencyWalk& w, node_ptr formula, Set_t result)
{
  Tuple5 key;
  formula_dependency_make_key(&key, formula, w.context, w.filter, w.preserve_time, w.time);
  Set_t stored = formula_dependency_lookup(w.memo, &key);
  if (stored == NULL || stored == DEPENDENCY_MEMO_IN_PROGRESS) {
    formula_dependency_store_result(w.memo, &key, result);
  }
  return result;
}

Set_t dependency_core_walk(const DependencyWalk& w, node_ptr formula)
{
  if (formula == Nil) return Set_make_empty();
  SymbTable_ptr st = w.st;
  switch (node_get_type(formula)) {
    case FAILURE: case TWODOTS: case FALSEEXP: case TRUEEXP: case NUMBER:
    case NUMBER_UNSIGNED_WORD: case NUMBER_SIGNED_WORD: case UWCONST: case SWCONST:
      return Set_make_empty();

    case CONTEXT:
      return w.operand_in(node_get_right(formula), node_get_left(formula), w.filter, w.time);

    case ATTIME: {
      ExprMgr_ptr exprs = ExprMgr_get(dependency_walker_env(w.self));
      return w.operand_in(node_get_left(formula), w.context, w.filter,
                          ExprMgr_attime_get_time(exprs, formula));
    }

    case NEXT:
      return w.operand_in(node_get_left(formula), w.context,
                          dependency_filter_inside_next(w.filter), DEPENDENCY_TIME_NEXT);

    case EBU: case ABU: case SMALLINIT: case BIT: case UNSIGNED_WORD: case SIGNED_WORD:
    case CAST_BOOL: case CAST_WORD1: case CAST_SIGNED: case CAST_UNSIGNED: case WRESIZE:
    case WSIZEOF: case CAST_TOINT: case NOT: case EX: case AX: case EF: case AF: case EG:
    case AG: case BOUNDED_SINCE: case BOUNDED_UNTIL: case EBF: case EBG: case ABF: case ABG:
    case OP_NEXT: case OP_GLOBAL: case OP_FUTURE: case OP_PREC: case OP_NOTPRECNOT:
    case OP_HISTORICAL: case OP_ONCE: case UMINUS:
      return w.operand(node_get_left(formula));

    case EU: case AU: case MINU: case MAXU: case CONS: case EQDEF: case COLON: case LSHIFT:
    case RSHIFT: case LROTATE: case RROTATE: case CONCATENATION: case EXTEND: case IMPLIES:
    case IFF: case OR: case XOR: case XNOR: case AND: case SINCE: case UNTIL: case TRIGGERED:
    case RELEASES: case EQUAL: case NOTEQUAL: case LT: case GT: case LE: case GE: case UNION:
    case SETIN: case MOD: case PLUS: case MINUS: case TIMES: case DIVIDE: case WAREAD:
    case CAST_TO_UNSIGNED_WORD:
      return w.operands({node_get_left(formula), node_get_right(formula)});

    case CASE: case IFTHENELSE:
      return w.operands({child_left(node_get_left(formula)), child_right(node_get_left(formula)),
                         node_get_right(formula)});

    case BIT_SELECTION: case WAWRITE:
      return w.operands({node_get_left(formula), child_left(node_get_right(formula)),
                         child_right(node_get_right(formula))});

    case ARRAY_DEF: case COUNT:
      return w.list_elements(node_get_left(formula));

    case CONST_ARRAY:
      return w.operand(node_get_right(formula));

    case ARRAY: {
      NameResolution_ptr rn = SymbTable_resolve_symbol(st, formula, w.context);
      node_ptr name = NameResolution_get_resolved_name(rn);
      if (name != Nil && NameResolution_is_defined(rn)) {
        return dependency_get_symbol_dependencies(w.self, st, name, w.filter, w.preserve_time,
                                                  w.time, w.memo);
      }
      return w.operands({node_get_left(formula), node_get_right(formula)});
    }

    case ATOM: {
      NameResolution_ptr rn = SymbTable_resolve_symbol(st, formula, w.context);
      if (NameResolution_is_error(rn)) NameResolution_throw_error(rn, dependency_walker_env(w.self));
      node_ptr name = NameResolution_get_resolved_name(rn);
      if (NameResolution_is_parameter(rn)) {
        return w.operand_in(SymbTable_get_actual_parameter(st, name),
                            SymbTable_get_actual_parameter_context(st, name), w.filter, w.time);
      }
      return dependency_get_symbol_dependencies(w.self, st, name, w.filter, w.preserve_time,
                                                w.time, w.memo);
    }

    case DOT: {
      NameResolution_ptr rn = SymbTable_resolve_symbol(st, formula, w.context);
      return dependency_get_symbol_dependencies(w.self, st, NameResolution_get_resolved_name(rn),
                                                w.filter, w.preserve_time, w.time, w.memo);
    }

    default:
      dependency_undefined_connective(w.self, "dependency_core_get_dependencies", formula);
  }
}

Set_t dependency_core_get_dependencies(DependencyBase_ptr self, const SymbTable_ptr st,
                                       node_ptr formula, node_ptr context, int filter,
                                       boolean preserve_time, int time, hash_ptr memo)
{
  DependencyWalk w{self, st, context, filter, preserve_time, time, memo};
  return dependency_store(w, formula, dependency_core_walk(w, formula));
}

Set_t dependency_psl_walk(const DependencyWalk& w, node_ptr formula)
{
  if (formula == Nil) return Set_make_empty();
  node_ptr ops[3] = {Nil, Nil, Nil};
  const int count = dependency_psl_operands(formula, ops);
  if (count < 0) dependency_undefined_connective(w.self, "dependency_psl_get_dependencies", formula);
  Set_t result = Set_make_empty();
  for (int i = 0; i < count; ++i) {
    Set_t deps = w.operand(ops[i]);
    result = Set_union(result, deps);
    Set_release(deps);
  }
  return result;
}

Set_t dependency_psl_get_dependencies(DependencyBase_ptr self, const SymbTable_ptr st,
                                      node_ptr formula, node_ptr context, int filter,
                                      boolean preserve_time, int time, hash_ptr memo)
{
  DependencyWalk w{self, st, context, filter, preserve_time, time, memo};
  return dependency_store(w, formula, dependency_psl_walk(w, formula));
}

}  // namespace

int dependency_psl_operands(node_ptr formula, node_ptr ops[3])
{
  auto set = [&](node_ptr a, node_ptr b = Nil, node_ptr c = Nil, int n = 1) {
    ops[0] = a;
    ops[1] = b;
    ops[2] = c;
    return n;
  };
  switch (node_get_type(formula)) {
    case PSL_SERE: case PSL_SERE_COMPOUND: case PSL_ALWAYS: case PSL_NEVER:
    case PSL_EVENTUALLY_STRONG:
      return set(node_get_left(formula));

    case PSL_SERE_REPEATED:
      return set(psl_node_sere_repeated_get_expr(formula));

    case PSL_REPLICATED_PROP:
      return set(psl_node_repl_prop_get_property(formula));

    case PSL_INF: case PSL_RANGE:
      return 0;

    case PSL_SUFFIX_OVERLAP: case PSL_SUFFIX_DIAMOND: case PSL_SUFFIX_NEXT:
      return set(psl_node_suffix_implication_get_premise(formula),
                 psl_node_suffix_implication_get_consequence(formula), Nil, 2);

    case PSL_WITHIN_STRONG: case PSL_WITHIN: case PSL_WITHIN_STRONG_INCL: case PSL_WITHIN_INCL:
      return set(child_left(node_get_left(formula)), child_right(node_get_left(formula)),
                 node_get_right(formula), 3);

    case PSL_WHILENOT_STRONG: case PSL_WHILENOT: case PSL_WHILENOT_STRONG_INCL:
    case PSL_WHILENOT_INCL: case PSL_BEFORE_STRONG: case PSL_BEFORE: case PSL_BEFORE_STRONG_INCL:
    case PSL_BEFORE_INCL: case PSL_UNTIL_STRONG: case PSL_UNTIL: case PSL_UNTIL_STRONG_INCL:
    case PSL_UNTIL_INCL: case PSL_ABORT: case PSL_W: case PSL_OR_OR: case PSL_AND_AND:
    case PSL_OR_WORD: case PSL_CARET: case PSL_TILDE: case PSL_EQ_EQ: case PSL_SERE_CONCAT:
    case PSL_SERE_FUSION: case PSL_BRACED_LIST:
      return set(node_get_left(formula), node_get_right(formula), Nil, 2);

    case PSL_NEXT_EVENT_A_STRONG: case PSL_NEXT_EVENT_A: case PSL_NEXT_EVENT_E_STRONG:
    case PSL_NEXT_EVENT_E: case PSL_NEXT_EVENT_STRONG: case PSL_NEXT_EVENT: case PSL_NEXT_A_STRONG:
    case PSL_NEXT_E_STRONG: case PSL_NEXT_A: case PSL_NEXT_E: case PSL_NEXT_STRONG: case PSL_NEXT:
    case PSL_X_STRONG: case PSL_X:
      return set(psl_node_extended_next_get_expr(formula), psl_node_extended_next_get_when(formula),
                 psl_node_extended_next_get_condition(formula), 3);

    case PSL_ITE:
      return set(psl_node_get_ite_cond(formula), psl_node_get_ite_then(formula),
                 psl_node_get_ite_else(formula), 3);

    case PSL_SELECT:
      return set(node_get_left(formula), child_left(node_get_right(formula)),
                 child_right(node_get_right(formula)), 3);

    default:
      return -1;
  }
}

void dependency_core_init(DependencyBase_ptr self, const KavloEnv_ptr env, const char* name,
                          int first, size_t count, boolean handles_null)
{
  DependencyBase_init(self, env, name, first, count, handles_null);
  self->get_dependencies = dependency_core_get_dependencies;
}

void dependency_core_deinit(DependencyBase_ptr self) { DependencyBase_deinit(self); }

DependencyBase_ptr DependencyCore_create(const KavloEnv_ptr env, const char* name)
{
  DependencyBase_ptr self = ALLOC(DependencyBase, 1);
  core_assert(self != NULL);
  dependency_core_init(self, env, name, KAVLO_CORE_SYMBOL_FIRST, KAVLO_CORE_WALKER_TYPE_COUNT,
                       true);
  return self;
}

DependencyBase_ptr DependencyPsl_create(const KavloEnv_ptr env, const char* name)
{
  DependencyBase_ptr self = ALLOC(DependencyBase, 1);
  core_assert(self != NULL);
  DependencyBase_init(self, env, name, PSL_OP_FIRST, PSL_OP_TYPE_COUNT, true);
  self->get_dependencies = dependency_psl_get_dependencies;
  return self;
}
