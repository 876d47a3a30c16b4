/* Dependencies through the compiler, cones of influence and the constants
   of formulas. */
#include "base/core/compile/compileCoi.h"

#include <string.h>

#include <initializer_list>

#include "base/core/compile/FormulaDependency.h"
#include "base/core/compile/FormulaDependency_private.h"
#include "base/core/compile/cmp_struct.h"
#include "base/core/compile/compileInt.h"
#include "base/core/compile/compileFlattenInt.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/opt/opt.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/Logger.h"
#include "base/core/utils/StreamMgr.h"

/* Marks a variable whose entry is still to be computed. */
#define COI_NOT_COMPUTED ((Set_t)(intptr_t)(-12))

#define COI_DIRECT_DEPS "cc0h"
#define COI_CONES "ccch"
#define COI_CONSTANTS "cccoh"
#define COI_DEPS "ccdh"

/* Filter of the cone: all variables and the functions. */
#define COI_FILTER (DEP_ALL_VARS | DEP_FUNCTION)

/* ----------------------------------------------------------- dependencies */

static FormulaDependency_ptr compile_dependency(const SymbTable_ptr st)
{
  return FormulaDependency_get(compile_st_environment(st));
}

Set_t Compile_get_expression_dependencies(const SymbTable_ptr st, node_ptr expr, node_ptr context)
{
  return FormulaDependency_get_dependencies(compile_dependency(st), st, expr, context,
                                            DEP_ALL_VARS, false);
}

Set_t Compile_get_expression_dependencies_of_kinds(const SymbTable_ptr st, node_ptr expr,
                                                   node_ptr context, int filter,
                                                   boolean preserve_time)
{
  return FormulaDependency_get_dependencies(compile_dependency(st), st, expr, context, filter,
                                            preserve_time);
}

Set_t Compile_get_formulae_dependencies(const SymbTable_ptr st, node_ptr a, node_ptr b, node_ptr c)
{
  return FormulaDependency_formulae_get_dependencies(compile_dependency(st), st, a, b, c);
}

Set_t Compile_get_formulae_dependencies_of_kinds(const SymbTable_ptr st, node_ptr a, node_ptr b,
                                                 node_ptr c, int filter, boolean preserve_time)
{
  return FormulaDependency_formulae_get_dependencies_by_type(compile_dependency(st), st, a, b, c,
                                                             filter, preserve_time);
}

/* ----------------------------------------------------------------- caches */

static boolean coi_is_set(Set_t value) { return value != NULL && value != COI_NOT_COMPUTED; }

static int coi_free_entry(void* key, void* value, void* arg)
{
  UNUSED_PARAM(key);
  UNUSED_PARAM(arg);
  if (coi_is_set((Set_t)value)) Set_release((Set_t)value);
  return GENHASH_DELETE;
}

static int coi_free_tuple_entry(void* key, void* value, void* arg)
{
  Tuple5_destroy(TUPLE5(key));
  return coi_free_entry(key, value, arg);
}

static hash_ptr compile_cone_get_handled_hash(const SymbTable_ptr st, const char* name)
{
  if (strcmp(name, COI_DIRECT_DEPS) == 0 || strcmp(name, COI_CONES) == 0) {
    return SymbTable_get_handled_hash_ptr(st, name, NULL, NULL, NULL, NULL, NULL, NULL);
  }
  if (strcmp(name, COI_CONSTANTS) == 0) {
    return SymbTable_get_handled_hash_ptr(st, name, NULL, NULL, coi_free_entry, NULL,
                                          symb_table_handled_hash_clear_trigger, NULL);
  }
  if (strcmp(name, COI_DEPS) == 0) {
    return SymbTable_get_handled_hash_ptr(st, name, Tuple5_compare, Tuple5_hash,
                                          coi_free_tuple_entry, NULL,
                                          symb_table_handled_hash_clear_trigger, NULL);
  }
  error_unreachable_code();
}

void compile_cone_clear_caches(const SymbTable_ptr st)
{
  assoc_foreach(compile_cone_get_handled_hash(st, COI_DIRECT_DEPS), coi_free_entry, NULL);
  assoc_foreach(compile_cone_get_handled_hash(st, COI_CONES), coi_free_entry, NULL);
  assoc_foreach(compile_cone_get_handled_hash(st, COI_CONSTANTS), coi_free_entry, NULL);
  assoc_foreach(compile_cone_get_handled_hash(st, COI_DEPS), coi_free_tuple_entry, NULL);
}

/* Replaces an entry, releasing the set it held. */
static void coi_store(hash_ptr table, node_ptr key, Set_t value)
{
  Set_t old = (Set_t)find_assoc(table, key);
  if (coi_is_set(old)) Set_release(old);
  insert_assoc(table, key, value);
}

/* A frozen shared copy to store, null for the empty set. */
static Set_t coi_frozen(Set_t set)
{
  return Set_is_empty(set) ? NULL : Set_freeze(Set_copy(set));
}

/* ---------------------------------------------------------------- cones */

/* The dependencies of the assignments and constraints of v, init(v) and
   next(v). */
static Set_t coi_assign_and_constraint_deps(const SymbTable_ptr st, FlatHierarchy_ptr hierarchy,
                                            node_ptr var, boolean* has_constraints)
{
  NodeMgr_ptr nodes = NodeMgr_get(compile_st_environment(st));
  Set_t result = Set_make_empty();
  const node_ptr keys[] = {var, NodeMgr_find_node(nodes, SMALLINIT, var, Nil),
                           NodeMgr_find_node(nodes, NEXT, var, Nil)};
  for (node_ptr key : keys) {
    node_ptr constraints = FlatHierarchy_get_var_constraints(hierarchy, key);
    if (constraints != Nil && has_constraints != NULL) *has_constraints = true;
    for (node_ptr e : {FlatHierarchy_lookup_assign(hierarchy, key), constraints}) {
      Set_t deps = Compile_get_expression_dependencies_of_kinds(st, e, Nil, COI_FILTER, false);
      result = Set_union(result, deps);
      Set_release(deps);
    }
  }
  return result;
}

static Set_t compile_cone_var_deps(const SymbTable_ptr st, FlatHierarchy_ptr hierarchy,
                                   node_ptr var, boolean* has_constraints, hash_ptr direct)
{
  Set_t stored = (Set_t)find_assoc(direct, var);
  if (stored != COI_NOT_COMPUTED) return Set_copy(stored);
  Set_t result = coi_assign_and_constraint_deps(st, hierarchy, var, has_constraints);
  coi_store(direct, var, coi_frozen(result));
  return result;
}

/* One step of a cone: the dependencies of the frontier's variables join
   the cone, and those not in it before form the next frontier. */
template <typename DepsOf>
static void coi_grow(Set_t* frontier, Set_t* cone, DepsOf deps_of)
{
  Set_t fresh = Set_make_empty();
  for (SetIter f = Set_get_first_iter(*frontier); !SetIter_is_end(f); f = SetIter_next(f)) {
    Set_t deps = deps_of(Set_get_member_at(*frontier, f));
    fresh = Set_union(fresh, deps);
    Set_release(deps);
  }
  Set_release(*frontier);
  *frontier = Set_difference(Set_copy(fresh), *cone);
  *cone = Set_union(*cone, fresh);
  Set_release(fresh);
}

static void coi_init(const SymbTable_ptr st, FlatHierarchy_ptr hierarchy, hash_ptr direct,
                     hash_ptr cones)
{
  KavloEnv_ptr env = compile_st_environment(st);
  OptsHandler_ptr opts = OptsHandler_get(env);
  Logger_ptr logger = Logger_get(env);
  MasterPrinter_ptr printer = MasterPrinter_get(env);
  if (opt_verbose_level_gt(opts, 0)) Logger_log(logger, "Initializing Cone Of Influence...\n");
  const boolean talk = opt_verbose_level_gt(opts, 1);
  if (talk) Logger_log(logger, "*** INIT COI ***\n");

  SymbTableIter iter;
  for (SymbTable_gen_iter(st, &iter, SYMB_KIND_VARS); !SymbTable_iter_is_end(st, &iter);
       SymbTable_iter_next(st, &iter)) {
    node_ptr var = SymbTable_iter_get_symbol(st, &iter);
    coi_store(direct, var, COI_NOT_COMPUTED);
    boolean has_constraints = false;
    Set_t deps = compile_cone_var_deps(st, hierarchy, var, &has_constraints, direct);
    coi_store(cones, var, COI_NOT_COMPUTED);
    if (talk) {
      Logger_nlog(logger, printer, "Variable  %N\n", var);
      if (has_constraints) Logger_log(logger, "  Has non-assign constraints\n");
      Logger_log(logger, "  Initial coi: ");
      Set_print(printer, Logger_get_stream(logger), deps, NULL, NULL);
      Logger_log(logger, "\n");
    }
    Set_release(deps);
  }
  cmp_struct_ptr cmps = cmp_struct_get(env);
  if (cmps != NULL) cmp_struct_set_coi_init(cmps);
  if (opt_verbose_level_gt(opts, 0)) Logger_log(logger, "COI initialized.\n");
}

Set_t Compile_compute_coi(const SymbTable_ptr st, FlatHierarchy_ptr hierarchy, Set_t vars)
{
  hash_ptr direct = compile_cone_get_handled_hash(st, COI_DIRECT_DEPS);
  hash_ptr cones = compile_cone_get_handled_hash(st, COI_CONES);
  Set_t result = Set_copy(vars);
  cmp_struct_ptr cmps = cmp_struct_get(compile_st_environment(st));
  if (cmps == NULL || !cmp_struct_get_coi_init(cmps)) coi_init(st, hierarchy, direct, cones);

  for (SetIter it = Set_get_first_iter(vars); !SetIter_is_end(it); it = SetIter_next(it)) {
    node_ptr var = Set_get_member_at(vars, it);
    if ((Set_t)find_assoc(cones, var) == COI_NOT_COMPUTED) {
      Set_t cone = Set_make_singleton(var);
      Set_t frontier = Set_make_singleton(var);
      while (!Set_is_empty(frontier)) {
        coi_grow(&frontier, &cone, [&](node_ptr v) {
          return compile_cone_var_deps(st, hierarchy, v, NULL, direct);
        });
      }
      Set_release(frontier);
      coi_store(cones, var, coi_frozen(cone));
      Set_release(cone);
    }
    Set_t cone = (Set_t)find_assoc(cones, var);
    if (coi_is_set(cone)) result = Set_union(result, cone);
  }
  return result;
}

Set_t Compile_compute_expression_cone(const SymbTable_ptr st, FlatHierarchy_ptr hierarchy,
                                      node_ptr expr, int steps, boolean* complete)
{
  Set_t deps = Compile_get_expression_dependencies_of_kinds(st, expr, Nil, COI_FILTER, false);
  if (steps == -1) {
    Set_t result = Compile_compute_coi(st, hierarchy, deps);
    Set_release(deps);
    if (complete != NULL) *complete = true;
    return result;
  }
  Set_t result = deps;
  Set_t frontier = Set_copy(deps);
  for (int step = 0; step < steps && !Set_is_empty(frontier); ++step) {
    coi_grow(&frontier, &result, [&](node_ptr v) {
      return coi_assign_and_constraint_deps(st, hierarchy, v, NULL);
    });
  }
  if (complete != NULL) *complete = Set_is_empty(frontier);
  Set_release(frontier);
  return result;
}

/* ------------------------------------------------------------- constants */

namespace {

struct ConstantsWalk {
  SymbTable_ptr st;
  hash_ptr memo;
  NodeMgr_ptr nodes;

  Set_t all(std::initializer_list<node_ptr> operands, node_ptr context)
  {
    Set_t result = Set_make_empty();
    for (node_ptr e : operands) {
      Set_t c = walk(e, context);
      result = Set_union(result, c);
      Set_release(c);
    }
    return result;
  }

  Set_t name(node_ptr expr, node_ptr context)
  {
    NameResolution_ptr rn = SymbTable_resolve_symbol(st, expr, context);
    if (NameResolution_is_error(rn)) NameResolution_throw_error(rn, compile_st_environment(st));
    node_ptr resolved = NameResolution_get_resolved_name(rn);
    if (NameResolution_is_constant(rn)) return Set_make_singleton(expr);
    if (NameResolution_is_parameter(rn)) {
      return walk(SymbTable_get_actual_parameter(st, resolved),
                  SymbTable_get_actual_parameter_context(st, resolved));
    }
    if (NameResolution_is_define(rn)) {
      return walk(SymbTable_get_define_body(st, resolved), SymbTable_get_define_context(st, resolved));
    }
    return Set_make_empty();
  }

  Set_t compute(node_ptr expr, node_ptr context)
  {
    switch (node_get_type(expr)) {
      case TRUEEXP: case FALSEEXP: case NUMBER: case NUMBER_UNSIGNED_WORD: case NUMBER_SIGNED_WORD:
      case NUMBER_FRAC: case NUMBER_REAL: case NUMBER_EXP: case UWCONST: case SWCONST: case TIME:
        return Set_make_singleton(expr);

      case ATOM: case DOT: case ARRAY:
        return name(expr, context);

      case FAILURE: case TWODOTS: case BIT: case UNSIGNED_WORD: case SIGNED_WORD:
        return Set_make_empty();

      case CONTEXT:
        return walk(node_get_right(expr), node_get_left(expr));

      case ATTIME: case EBU: case ABU: case CAST_BOOL: case CAST_WORD1: case CAST_SIGNED:
      case CAST_UNSIGNED: case WSIZEOF: case CAST_TOINT: case FLOOR: case NOT: case EX: case AX:
      case EF: case AF: case EG: case AG: case EBF: case EBG: case ABF: case ABG: case OP_NEXT:
      case OP_GLOBAL: case OP_FUTURE: case OP_PREC: case OP_NOTPRECNOT: case OP_HISTORICAL:
      case OP_ONCE: case BOUNDED_SINCE: case BOUNDED_UNTIL: case UMINUS: case NEXT: case SMALLINIT:
        return walk(node_get_left(expr), context);

      case CASE: case IFTHENELSE: {
        node_ptr branch = node_get_left(expr);
        return all({branch != Nil ? node_get_left(branch) : Nil,
                    branch != Nil ? node_get_right(branch) : Nil, node_get_right(expr)},
                   context);
      }

      case BIT_SELECTION: case WAWRITE: {
        node_ptr rest = node_get_right(expr);
        return all({node_get_left(expr), rest != Nil ? node_get_left(rest) : Nil,
                    rest != Nil ? node_get_right(rest) : Nil},
                   context);
      }

      case WAREAD: case EU: case AU: case MINU: case MAXU: case CONS: case EQDEF: case COLON:
      case LSHIFT: case RSHIFT: case LROTATE: case RROTATE: case CONCATENATION: case EXTEND:
      case WRESIZE: case IMPLIES: case IFF: case OR: case XOR: case XNOR: case AND: case SINCE:
      case UNTIL: case TRIGGERED: case RELEASES: case EQUAL: case NOTEQUAL: case LT: case GT:
      case LE: case GE: case UNION: case SETIN: case MOD: case PLUS: case MINUS: case TIMES:
      case DIVIDE: case CAST_TO_UNSIGNED_WORD:
        return all({node_get_left(expr), node_get_right(expr)}, context);

      case NFUNCTION:
        return walk(node_get_right(expr), context);

      case COUNT: {
        Set_t result = Set_make_empty();
        for (node_ptr l = node_get_left(expr); l != Nil; l = node_get_right(l)) {
          Set_t c = walk(node_get_left(l), context);
          result = Set_union(result, c);
          Set_release(c);
        }
        return result;
      }

      default: {
        node_ptr ops[3] = {Nil, Nil, Nil};
        const int count = node_get_type(expr) >= PSL_OP_FIRST ? dependency_psl_operands(expr, ops) : -1;
        if (count >= 0) return all({ops[0], ops[1], ops[2]}, context);
        KavloEnv_ptr env = compile_st_environment(st);
        StreamMgr_print_error(StreamMgr_get(env),
                              "\nformulaGetConstantsRecur: Reached undefined connective (%d)\n",
                              node_get_type(expr));
        ErrorMgr_exit(ErrorMgr_get(env), 1);
      }
    }
  }

  /* formulaGetConstantsRecur */
  Set_t walk(node_ptr expr, node_ptr context)
  {
    if (expr == Nil) return Set_make_empty();
    node_ptr key = NodeMgr_find_node(nodes, CONTEXT, context, expr);
    Set_t stored = (Set_t)find_assoc(memo, key);
    if (stored != NULL) return Set_copy(stored);
    Set_t result = compute(expr, context);
    if (!Set_is_empty(result)) coi_store(memo, key, Set_freeze(Set_copy(result)));
    return result;
  }
};

}  // namespace

Set_t Compile_get_formula_constants(const SymbTable_ptr st, node_ptr expr, node_ptr context)
{
  ConstantsWalk w{st, compile_cone_get_handled_hash(st, COI_CONSTANTS),
                  NodeMgr_get(compile_st_environment(st))};
  return w.walk(expr, context);
}
