/* The master of the formula dependencies, the dependency walker base, the
   memo and the rule of symbols; the package set-up. */
#include "base/core/compile/FormulaDependency.h"

#include <stdint.h>

#include "base/core/compile/FormulaDependency_private.h"
#include "base/core/compile/symb_table/symb_table.h"
#include "base/core/node/node.h"
#include "base/core/opt/opt.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/Logger.h"
#include "base/core/utils/StreamMgr.h"
#include "base/core/utils/WordNumberMgr.h"
#include "base/core/wff/ExprMgr.h"

#define FORMULA_DEPENDENCY_MEMO "fdh"

/* --------------------------------------------------------------------- memo */

static boolean formula_dependency_is_marker(Set_t value)
{
  return value == DEPENDENCY_MEMO_EMPTY || value == DEPENDENCY_MEMO_IN_PROGRESS;
}

/* Releases an entry: the key copy and the set, never a marker. */
static int formula_dependency_free_entry(void* key, void* value, void* arg)
{
  UNUSED_PARAM(arg);
  Tuple5_destroy(TUPLE5(key));
  Set_t set = (Set_t)value;
  if (set != NULL && !formula_dependency_is_marker(set)) Set_release(set);
  return GENHASH_DELETE;
}

static hash_ptr formula_dependency_get_memo(const SymbTable_ptr st)
{
  return SymbTable_get_handled_hash_ptr(st, FORMULA_DEPENDENCY_MEMO, Tuple5_compare, Tuple5_hash,
                                        formula_dependency_free_entry, NULL,
                                        symb_table_handled_hash_clear_trigger, NULL);
}

void FormulaDependency_clear_memo(const SymbTable_ptr st)
{
  assoc_foreach(formula_dependency_get_memo(st), formula_dependency_free_entry, NULL);
}

void formula_dependency_make_key(Tuple5_ptr key, node_ptr formula, node_ptr context, int filter,
                                 boolean preserve_time, int time)
{
  Tuple5_init(key, formula, context, PTR_FROM_INT(void*, filter),
              PTR_FROM_INT(void*, preserve_time ? 1 : 0), PTR_FROM_INT(void*, time));
}

Set_t formula_dependency_lookup(hash_ptr memo, Tuple5_ptr key)
{
  return (Set_t)find_assoc(memo, key);
}

void formula_dependency_store_with_key_copy(hash_ptr memo, Tuple5_ptr key, Set_t value)
{
  void** slot = NULL;
  if (GenHash_find(memo, key, &slot)) {
    Set_t old = (Set_t)*slot;
    if (old != NULL && !formula_dependency_is_marker(old)) Set_release(old);
    *slot = value;
    return;
  }
  Tuple5_ptr copy = Tuple5_create(key->first, key->second, key->third, key->fourth, key->fifth);
  Tuple5_freeze(copy);
  insert_assoc(memo, copy, value);
}

void formula_dependency_store_result(hash_ptr memo, Tuple5_ptr key, Set_t result)
{
  formula_dependency_store_with_key_copy(
      memo, key, Set_is_empty(result) ? DEPENDENCY_MEMO_EMPTY : Set_freeze(Set_copy(result)));
}

/* Removes an entry (the key copy and a set are released). */
static void formula_dependency_forget(hash_ptr memo, Tuple5_ptr key)
{
  void* stored_key = key;
  void* value = NULL;
  if (GenHash_delete(memo, &stored_key, &value)) {
    formula_dependency_free_entry(stored_key, value, NULL);
  }
}

/* What a lookup answers: a copy of a stored set (the empty set for the
   empty marker), or nothing (*found false) when the walker must run. */
static Set_t formula_dependency_memo_answer(hash_ptr memo, Tuple5_ptr key, boolean* found)
{
  Set_t stored = formula_dependency_lookup(memo, key);
  *found = stored != NULL && stored != DEPENDENCY_MEMO_IN_PROGRESS;
  if (stored == DEPENDENCY_MEMO_EMPTY || !*found) return Set_make_empty();
  return Set_copy(stored);
}

/* ------------------------------------------------------------------- master */

static void formula_dependency_finalize(Object_ptr object, void* dummy)
{
  UNUSED_PARAM(dummy);
  master_node_walker_deinit(MASTER_NODE_WALKER(object));
  FREE(object);
}

FormulaDependency_ptr FormulaDependency_create(const KavloEnv_ptr env)
{
  FormulaDependency_ptr self = ALLOC(FormulaDependency, 1);
  FORMULA_DEPENDENCY_CHECK_INSTANCE(self);
  master_node_walker_init(MASTER_NODE_WALKER(self), env);
  OBJECT(self)->finalize = formula_dependency_finalize;
  return self;
}

void FormulaDependency_destroy(FormulaDependency_ptr self)
{
  FORMULA_DEPENDENCY_CHECK_INSTANCE(self);
  Object_destroy(OBJECT(self), NULL);
}

FormulaDependency_ptr FormulaDependency_get(const KavloEnv_ptr env)
{
  FormulaDependency_ptr self =
      FORMULA_DEPENDENCY(KavloEnv_get_value(env, ENV_DEPENDENCY));
  core_assert(self != NULL);
  return self;
}

Set_t formula_dependency_dispatch(FormulaDependency_ptr self, const SymbTable_ptr st,
                                  node_ptr formula, node_ptr context, int filter,
                                  boolean preserve_time, int time, hash_ptr memo)
{
  NodeWalker_ptr walker = master_node_walker_get_handler(MASTER_NODE_WALKER(self), formula);
  if (walker == NULL) return Set_make_empty();
  Tuple5 key;
  formula_dependency_make_key(&key, formula, context, filter, preserve_time, time);
  boolean found = false;
  Set_t answer = formula_dependency_memo_answer(memo, &key, &found);
  if (found) return answer;
  DependencyBase_ptr dep = DEPENDENCY_BASE(walker);
  return dep->get_dependencies(dep, st, formula, context, filter, preserve_time, time, memo);
}


Set_t FormulaDependency_get_dependencies(FormulaDependency_ptr self, const SymbTable_ptr st,
                                         node_ptr formula, node_ptr context, int filter,
                                         boolean preserve_time)
{
  FORMULA_DEPENDENCY_CHECK_INSTANCE(self);
  if (formula == Nil) return Set_make_empty();
  LineNumberGuard line(formula);
  hash_ptr memo = formula_dependency_get_memo(st);
  return formula_dependency_dispatch(self, st, formula, context, filter, preserve_time,
                                     DEPENDENCY_TIME_NONE, memo);
}

Set_t FormulaDependency_get_var_dependencies(FormulaDependency_ptr self, const SymbTable_ptr st,
                                             node_ptr formula, node_ptr context)
{
  return FormulaDependency_get_dependencies(self, st, formula, context, DEP_ALL_VARS, false);
}

Set_t FormulaDependency_formulae_get_dependencies_by_type(FormulaDependency_ptr self,
                                                          const SymbTable_ptr st, node_ptr a,
                                                          node_ptr b, node_ptr c, int filter,
                                                          boolean preserve_time)
{
  Set_t result = Set_make_empty();
  const node_ptr formulae[3] = {a, b, c};
  for (node_ptr f : formulae) {
    Set_t deps = FormulaDependency_get_dependencies(self, st, f, Nil, filter, preserve_time);
    result = Set_union(result, deps);
    Set_release(deps);
  }
  return result;
}

Set_t FormulaDependency_formulae_get_dependencies(FormulaDependency_ptr self,
                                                  const SymbTable_ptr st, node_ptr a, node_ptr b,
                                                  node_ptr c)
{
  return FormulaDependency_formulae_get_dependencies_by_type(self, st, a, b, c, DEP_ALL_VARS,
                                                             false);
}

/* -------------------------------------------------------------- walker base */

static Set_t dependency_base_pure_get_dependencies(DependencyBase_ptr self, const SymbTable_ptr st,
                                                   node_ptr formula, node_ptr context,
                                                   int filter, boolean preserve_time, int time,
                                                   hash_ptr memo)
{
  UNUSED_PARAM(st);
  UNUSED_PARAM(formula);
  UNUSED_PARAM(context);
  UNUSED_PARAM(filter);
  UNUSED_PARAM(preserve_time);
  UNUSED_PARAM(time);
  UNUSED_PARAM(memo);
  ErrorMgr_internal_error(ErrorMgr_get(EnvObject_get_environment(ENV_OBJECT(self))),
                          "DependencyBase: Pure virtual method get_dependencies not implemented\n");
}

static void dependency_base_finalize(Object_ptr object, void* dummy)
{
  UNUSED_PARAM(dummy);
  DependencyBase_deinit(DEPENDENCY_BASE(object));
  FREE(object);
}

void DependencyBase_init(DependencyBase_ptr self, const KavloEnv_ptr env, const char* name,
                         int first, size_t count, boolean handles_null)
{
  node_walker_init(NODE_WALKER(self), env, name, first, count, handles_null);
  OBJECT(self)->finalize = dependency_base_finalize;
  self->get_dependencies = dependency_base_pure_get_dependencies;
}

void DependencyBase_deinit(DependencyBase_ptr self) { node_walker_deinit(NODE_WALKER(self)); }

DependencyBase_ptr DependencyBase_create(const KavloEnv_ptr env, const char* name, int first,
                                         size_t count, boolean handles_null)
{
  DependencyBase_ptr self = ALLOC(DependencyBase, 1);
  core_assert(self != NULL);
  DependencyBase_init(self, env, name, first, count, handles_null);
  return self;
}

Set_t dependency_base_get_child_dependencies(DependencyBase_ptr self, const SymbTable_ptr st,
                                             node_ptr formula, node_ptr context, int filter,
                                             boolean preserve_time, int time, hash_ptr memo)
{
  if (NodeWalker_can_handle(NODE_WALKER(self), formula)) {
    Tuple5 key;
    formula_dependency_make_key(&key, formula, context, filter, preserve_time, time);
    boolean found = false;
    Set_t answer = formula_dependency_memo_answer(memo, &key, &found);
    if (found) return answer;
    return self->get_dependencies(self, st, formula, context, filter, preserve_time, time, memo);
  }
  MasterNodeWalker_ptr master = NODE_WALKER(self)->master;
  core_assert(master != NULL);
  return formula_dependency_dispatch(FORMULA_DEPENDENCY(master), st, formula, context, filter,
                                     preserve_time, time, memo);
}

/* ------------------------------------------------------------ symbol rule */

static KavloEnv_ptr dependency_env(DependencyBase_ptr self)
{
  return EnvObject_get_environment(ENV_OBJECT(self));
}

/* The name as a dependency: next(name) inside next() and name@time at a
   fixed time when time is kept (not for input variables and parameters). */
static Set_t dependency_timed_name(DependencyBase_ptr self, const SymbTable_ptr st, node_ptr name,
                                   boolean preserve_time, int time, boolean timeless)
{
  if (preserve_time && !timeless && time != DEPENDENCY_TIME_NONE) {
    ExprMgr_ptr exprs = ExprMgr_get(dependency_env(self));
    name = time == DEPENDENCY_TIME_NEXT ? ExprMgr_next(exprs, name, st)
                                        : ExprMgr_attime(exprs, name, time, st);
  }
  return Set_make_singleton(name);
}

/* Removes the in-progress mark of a DEFINE when its walk is left by an
   error, so that a later query does not take it for a cycle (the error
   itself empties the definition contexts). */
struct DependencyInProgress {
  hash_ptr memo;
  Tuple5* key;
  boolean done = false;
  ~DependencyInProgress()
  {
    if (!done) formula_dependency_forget(memo, key);
  }
};

static Set_t dependency_define(DependencyBase_ptr self, const SymbTable_ptr st, node_ptr name,
                               int filter, boolean preserve_time, int time, hash_ptr memo)
{
  ErrorMgr_ptr errmgr = ErrorMgr_get(dependency_env(self));
  Tuple5 key;
  formula_dependency_make_key(&key, name, Nil, filter, preserve_time, time);
  Set_t stored = formula_dependency_lookup(memo, &key);
  if (stored == DEPENDENCY_MEMO_IN_PROGRESS) ErrorMgr_error_recursively_defined(errmgr, name);
  if (stored == DEPENDENCY_MEMO_EMPTY) return Set_make_empty();
  if (stored != NULL) return Set_copy(stored);

  formula_dependency_store_with_key_copy(memo, &key, DEPENDENCY_MEMO_IN_PROGRESS);
  ErrorMgr_io_atom_push(errmgr, name);
  DependencyInProgress guard{memo, &key};
  Set_t result = dependency_base_get_child_dependencies(
      self, st, SymbTable_get_define_body(st, name), SymbTable_get_define_context(st, name),
      filter, preserve_time, time, memo);
  guard.done = true;
  ErrorMgr_io_atom_pop(errmgr);
  if (filter & DEP_DEFINE) result = Set_add_member(result, name);
  formula_dependency_store_result(memo, &key, result);
  return result;
}

/* The elements of a variable array. */
static Set_t dependency_variable_array(DependencyBase_ptr self, const SymbTable_ptr st,
                                       node_ptr name, int filter, boolean preserve_time, int time,
                                       hash_ptr memo)
{
  KavloEnv_ptr env = dependency_env(self);
  NodeMgr_ptr nodes = NodeMgr_get(env);
  SymbType_ptr type = SymbTable_get_variable_array_type(st, name);
  Set_t result = Set_make_empty();
  auto add_element = [&](node_ptr index) {
    node_ptr element = NodeMgr_find_node(nodes, ARRAY, name, index);
    Set_t deps = dependency_get_symbol_dependencies(self, st, element, filter, preserve_time,
                                                    time, memo);
    result = Set_union(result, deps);
    Set_release(deps);
  };
  if (SymbType_is_wordarray(type)) {
    WordNumberMgr_ptr words = WordNumberMgr_get(env);
    const int width = SymbType_get_wordarray_awidth(type);
    const uint64_t count = width >= 63 ? UINT64_MAX : (UINT64_C(1) << width);
    for (uint64_t i = 0; i < count; ++i) {
      add_element(NodeMgr_find_node(
          nodes, NUMBER_UNSIGNED_WORD,
          NODE_PTR(WordNumberMgr_integer_to_word_number(words, i, width)), Nil));
    }
    return result;
  }
  const int upper = SymbType_get_array_upper_bound(type);
  for (int i = SymbType_get_array_lower_bound(type); i <= upper; ++i) {
    add_element(NodeMgr_find_node(nodes, NUMBER, NODE_FROM_INT(i), Nil));
  }
  return result;
}

Set_t dependency_get_symbol_dependencies(DependencyBase_ptr self, const SymbTable_ptr st,
                                         node_ptr name, int filter, boolean preserve_time,
                                         int time, hash_ptr memo)
{
  if (SymbTable_is_symbol_parameter(st, name)) {
    return dependency_timed_name(self, st, name, preserve_time, time, true);
  }
  if (SymbTable_is_symbol_var(st, name)) {
    const boolean input = SymbTable_is_symbol_input_var(st, name);
    const boolean selected =
        (SymbTable_is_symbol_state_var(st, name) && (filter & DEP_STATE_CURRENT)) ||
        (input && (filter & DEP_INPUT)) ||
        (SymbTable_is_symbol_frozen_var(st, name) && (filter & DEP_FROZEN));
    if (!selected) return Set_make_empty();
    return dependency_timed_name(self, st, name, preserve_time, time, input);
  }
  if (SymbTable_is_symbol_function(st, name)) {
    return (filter & DEP_FUNCTION) ? Set_make_singleton(name) : Set_make_empty();
  }
  if (SymbTable_is_symbol_define(st, name)) {
    return dependency_define(self, st, name, filter, preserve_time, time, memo);
  }
  if (SymbTable_is_symbol_array_define(st, name)) {
    Set_t result = dependency_base_get_child_dependencies(
        self, st, SymbTable_get_array_define_body(st, name),
        SymbTable_get_array_define_context(st, name), filter, preserve_time, time, memo);
    if (filter & DEP_DEFINE) result = Set_add_member(result, name);
    return result;
  }
  if (SymbTable_is_symbol_variable_array(st, name)) {
    return dependency_variable_array(self, st, name, filter, preserve_time, time, memo);
  }
  if (SymbTable_is_symbol_constant(st, name)) {
    const int kind = node_get_type(name);
    const boolean symbolic = kind == ATOM || kind == DOT || kind == CONTEXT;
    return (symbolic && (filter & DEP_CONSTANT)) ? Set_make_singleton(name) : Set_make_empty();
  }
  KavloEnv_ptr env = dependency_env(self);
  StreamMgr_ptr streams = StreamMgr_get(env);
  StreamMgr_print_error(streams, "Undefined symbol \"");
  StreamMgr_nprint_error(streams, MasterPrinter_get(env), "%N",
                         name);
  StreamMgr_print_error(streams, "\"\n");
  ErrorMgr_exit(ErrorMgr_get(env), 1);
}

/* ------------------------------------------------------------------ package */

static boolean dependency_pkg_verbose(const KavloEnv_ptr env)
{
  return opt_verbose_level_gt(OptsHandler_get(env), 4);
}

void DependencyPkg_init(const KavloEnv_ptr env)
{
  if (dependency_pkg_verbose(env)) {
    Logger_log(Logger_get(env),
               "Instantiating the FormulaDependency instance within the given environment...\n");
  }
  FormulaDependency_ptr master = FormulaDependency_create(env);
  MasterNodeWalker_register_walker(MASTER_NODE_WALKER(master),
                                   NODE_WALKER(DependencyCore_create(env, "Dependency core")));
  MasterNodeWalker_register_walker(MASTER_NODE_WALKER(master),
                                   NODE_WALKER(DependencyPsl_create(env, "Dependency psl")));
  KavloEnv_set_value(env, ENV_DEPENDENCY, master);
}

void DependencyPkg_quit(const KavloEnv_ptr env)
{
  FormulaDependency_ptr master = FORMULA_DEPENDENCY(KavloEnv_remove_value(env, ENV_DEPENDENCY));
  if (dependency_pkg_verbose(env)) {
    Logger_log(Logger_get(env),
               "Clearing the formula dependency instance in the given environment...\n");
  }
  SymbTable_ptr st = SymbTable_get(env);
  if (st != NULL) FormulaDependency_clear_memo(st);
  if (master != NULL) FormulaDependency_destroy(master);
}

