/* The decision-diagram manager: creation, the package's callbacks, the BDD
   wrappers and the queries on variables and order. */
#include <math.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>

#include <vector>

#include "base/core/dd/DDMgr_private.h"
#include "base/core/dd/DdRef.h"
#include "base/core/node/NodeMgr.h"
#include "base/core/node/node.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/opt/opt.h"
#include "base/core/utils/Logger.h"
#include "base/core/utils/StreamMgr.h"
#include "base/core/wff/ExprMgr.h"

void dd_log_above(DDMgr_ptr dd, int level, const char* fmt, ...)
{
  KavloEnv_ptr env = dd_env(dd);
  if (!opt_verbose_level_gt(OptsHandler_get(env), level)) return;
  va_list args;
  va_start(args, fmt);
  char* text = NULL;
  if (vasprintf(&text, fmt, args) < 0) text = NULL;
  va_end(args);
  if (text == NULL) return;
  Logger_log(Logger_get(env), "%s", text);
  free(text);
}

/* ------------------------------------------------------------------ */
/* Callbacks of the package                                            */
/* ------------------------------------------------------------------ */

static int dd_leaf_print(DdKernel*, FILE* out, node_ptr expr, void* env)
{
  return MasterPrinter_fprint_node(MasterPrinter_get(KAVLO_ENV(env)), out, expr);
}

static char* dd_leaf_sprint(DdKernel*, node_ptr expr, void* env)
{
  return MasterPrinter_sprint_node(MasterPrinter_get(KAVLO_ENV(env)), expr);
}

static void dd_type_error_handler(DdKernel*, FILE* out, node_ptr expr, void* env)
{
  ErrorMgr_ptr errmgr = ErrorMgr_get(KAVLO_ENV(env));
  ErrorMgr_print_error_location(errmgr);
  fprintf(out, "\ntype error: value = ");
  MasterPrinter_fprint_node(MasterPrinter_get(KAVLO_ENV(env)), out, expr);
  fprintf(out, "\nExpected a boolean expression\n");
  ErrorMgr_finish_error(errmgr);
}

static void dd_fatal_error_handler(DdKernel*, FILE* out, const char* message, void* env)
{
  ErrorMgr_ptr errmgr = ErrorMgr_get(KAVLO_ENV(env));
  ErrorMgr_print_error_location(errmgr);
  fprintf(out, "\nFatal error: %s\n", message);
  ErrorMgr_finish_error(errmgr);
}

static int dd_failure_leaf(node_ptr leaf) { return node_is_failure(leaf); }

/* ------------------------------------------------------------------ */
/* Creation                                                            */
/* ------------------------------------------------------------------ */

static void dd_mgr_finalize(Object_ptr object, void*)
{
  DDMgr_ptr self = DD_MGR(object);
  Kdd_Destroy(self->dd);
  env_object_deinit(ENV_OBJECT(self));
  FREE(self);
}

/* Initial unique-table slots of each level. */
#define DD_MGR_LEVEL_SLOTS 16

static void init_dd_package(DDMgr_ptr self, const KavloEnv_ptr env)
{
  env_object_init(ENV_OBJECT(self), env);
  ExprMgr_ptr exprs = ExprMgr_get(env);
  /* Every variable gets its own level table: a small initial table (they
     double as their variables get vertices) keeps the memory of a model
     with 10^5 variables small. */
  self->dd = Kdd_Create(0, 0, DD_MGR_LEVEL_SLOTS, 0x40000, 0, ExprMgr_number(exprs, 0),
                        ExprMgr_number(exprs, 1), ExprMgr_false(exprs), ExprMgr_true(exprs),
                        dd_leaf_print, dd_leaf_sprint, dd_type_error_handler,
                        dd_fatal_error_handler, env);
  if (self->dd == NULL) {
    ErrorMgr_report_error(ErrorMgr_get(env), "%s", "init_dd_package: Unable to initialize the manager.");
  }
  Kdd_SetFailureTest(self->dd, dd_failure_leaf);
  OBJECT(self)->finalize = dd_mgr_finalize;
}

DDMgr_ptr DDMgr_create(const KavloEnv_ptr env)
{
  DDMgr_ptr self = ALLOC(DDMgr, 1);
  DD_MGR_CHECK_INSTANCE(self);
  init_dd_package(self, env);
  return self;
}

void DDMgr_destroy(DDMgr_ptr self)
{
  DD_MGR_CHECK_INSTANCE(self);
  Object_destroy(OBJECT(self), NULL);
}

DDMgr_ptr DDMgr_get(const KavloEnv_ptr env)
{
  return DD_MGR(KavloEnv_get_value(env, ENV_DD_MGR));
}

DdKernel* DDMgr_get_dd_manager(const DDMgr_ptr self) { return self->dd; }

/* ------------------------------------------------------------------ */
/* BDDs                                                                */
/* ------------------------------------------------------------------ */

bdd_ptr bdd_true(DDMgr_ptr dd) { return dd_result(dd, Kdd_GetTrue(dd->dd), "bdd_true"); }
bdd_ptr bdd_false(DDMgr_ptr dd) { return dd_result(dd, Kdd_GetBddZero(dd->dd), "bdd_false"); }
int bdd_is_true(DDMgr_ptr dd, bdd_ptr f) { return f == Kdd_GetTrue(dd->dd); }
int bdd_isnot_true(DDMgr_ptr dd, bdd_ptr f) { return f != Kdd_GetTrue(dd->dd); }
int bdd_is_false(DDMgr_ptr dd, bdd_ptr f) { return f == Kdd_GetBddZero(dd->dd); }
int bdd_isnot_false(DDMgr_ptr dd, bdd_ptr f) { return f != Kdd_GetBddZero(dd->dd); }
int bdd_is_leaf(bdd_ptr f) { return Kdd_IsLeaf(f); }
void bdd_ref(bdd_ptr f) { Kdd_IncRef(f); }
void bdd_deref(bdd_ptr f) { Kdd_DecRef(f); }

void bdd_free(DDMgr_ptr dd, bdd_ptr f)
{
  if (f == NULL) dd_fail(dd, "bdd_free: dd_node = NULL");
  Kdd_DecRefRecursive(dd->dd, f);
}

bdd_ptr bdd_dup(bdd_ptr f)
{
  Kdd_IncRef(f);
  return f;
}

bdd_ptr bdd_not(DDMgr_ptr dd, bdd_ptr f) { return dd_result(dd, Kdd_Not(f), "bdd_not: result == NULL"); }

bdd_ptr bdd_and(DDMgr_ptr dd, bdd_ptr a, bdd_ptr b)
{
  return dd_result(dd, Kdd_bddConj(dd->dd, a, b), "bdd_and: result = NULL");
}

bdd_ptr bdd_or(DDMgr_ptr dd, bdd_ptr a, bdd_ptr b)
{
  return dd_result(dd, Kdd_bddDisj(dd->dd, a, b), "bdd_or: result = NULL");
}

bdd_ptr bdd_xor(DDMgr_ptr dd, bdd_ptr a, bdd_ptr b)
{
  return dd_result(dd, Kdd_bddExor(dd->dd, a, b), "bdd_xor: result = NULL");
}

bdd_ptr bdd_iff(DDMgr_ptr dd, bdd_ptr a, bdd_ptr b)
{
  bdd_ptr x = dd_result(dd, Kdd_bddExor(dd->dd, a, b), "bdd_iff: bdd_xor(a,b) = NULL");
  return dd_result_after(dd, Kdd_Not(x), x, "bdd_iff: result = NULL");
}

bdd_ptr bdd_imply(DDMgr_ptr dd, bdd_ptr a, bdd_ptr b)
{
  bdd_ptr na = dd_result(dd, Kdd_Not(a), "bdd_imply: not(a) = NULL");
  return dd_result_after(dd, Kdd_bddDisj(dd->dd, na, b), na, "bdd_imply: result = NULL");
}

void bdd_and_accumulate(DDMgr_ptr dd, bdd_ptr* acc, bdd_ptr b)
{
  dd_accumulate(dd, acc, b, Kdd_bddConj, "bdd_and_accumulate: result = NULL");
}

void bdd_or_accumulate(DDMgr_ptr dd, bdd_ptr* acc, bdd_ptr b)
{
  dd_accumulate(dd, acc, b, Kdd_bddDisj, "bdd_or_accumulate: result = NULL");
}

bdd_ptr bdd_forsome(DDMgr_ptr dd, bdd_ptr f, bdd_ptr cube)
{
  return dd_result(dd, Kdd_bddSome(dd->dd, f, cube), "bdd_forsome: result = NULL");
}

bdd_ptr bdd_forall(DDMgr_ptr dd, bdd_ptr f, bdd_ptr cube)
{
  return dd_result(dd, Kdd_bddAll(dd->dd, f, cube), "bdd_forall: result = NULL");
}

bdd_ptr bdd_and_abstract(DDMgr_ptr dd, bdd_ptr a, bdd_ptr b, bdd_ptr cube)
{
  return dd_result(dd, Kdd_bddRelProduct(dd->dd, a, b, cube), "bdd_and_abstract: result = NULL");
}

bdd_ptr bdd_ite(DDMgr_ptr dd, bdd_ptr i, bdd_ptr t, bdd_ptr e)
{
  return dd_result(dd, Kdd_bddIfThenElse(dd->dd, i, t, e), "bdd_ite: result = NULL");
}

bdd_ptr bdd_permute(DDMgr_ptr dd, bdd_ptr f, const int* permutation)
{
  return dd_result(dd, Kdd_bddRenameVariables(dd->dd, f, permutation),
                   "bdd_permute: result = NULL");
}

DdVarMap* dd_var_map_create(DDMgr_ptr dd, const int* map, int n)
{
  DdVarMap* m = Kdd_VarMapCreate(dd->dd, map, n);
  if (m == NULL) dd_fail(dd, "dd_var_map_create: result = NULL");
  return m;
}

void dd_var_map_free(DDMgr_ptr dd, DdVarMap* map) { Kdd_VarMapFree(dd->dd, map); }

bdd_ptr bdd_apply_var_map(DDMgr_ptr dd, bdd_ptr f, const DdVarMap* map)
{
  return dd_result(dd, Kdd_bddApplyVarMap(dd->dd, f, map), "bdd_apply_var_map: result = NULL");
}

add_ptr add_apply_var_map(DDMgr_ptr dd, add_ptr f, const DdVarMap* map)
{
  return dd_result(dd, Kdd_addApplyVarMap(dd->dd, f, map), "add_apply_var_map: result = NULL");
}

bdd_ptr bdd_swap_variables(DDMgr_ptr dd, bdd_ptr f, bdd_ptr* x, bdd_ptr* y, int n)
{
  return dd_result(dd, Kdd_bddExchangeVariables(dd->dd, f, x, y, n),
                   "bdd_swap_variables: result == NULL");
}

bdd_ptr bdd_compose(DDMgr_ptr dd, bdd_ptr f, bdd_ptr g, int v)
{
  return dd_result(dd, Kdd_bddSubstitute(dd->dd, f, g, v), "bdd_compose: result == NULL");
}

bdd_ptr bdd_simplify_assuming(DDMgr_ptr dd, bdd_ptr f, bdd_ptr care)
{
  return dd_result(dd, Kdd_bddCareRestrict(dd->dd, f, care),
                   "bdd_simplify_assuming: result = NULL");
}

bdd_ptr bdd_minimize(DDMgr_ptr dd, bdd_ptr f, bdd_ptr care)
{
  return dd_result(dd, Kdd_bddCareRestrict(dd->dd, f, care), "bdd_minimize: result = NULL");
}

bdd_ptr bdd_cofactor(DDMgr_ptr dd, bdd_ptr f, bdd_ptr care)
{
  return dd_result(dd, Kdd_bddGenCofactor(dd->dd, f, care), "bdd_cofactor: result = NULL");
}

int bdd_entailed(DDMgr_ptr dd, bdd_ptr a, bdd_ptr b) { return Kdd_bddImplies(dd->dd, a, b); }
int bdd_leq(DDMgr_ptr dd, bdd_ptr a, bdd_ptr b) { return Kdd_bddImplies(dd->dd, a, b); }

int bdd_intersects(DDMgr_ptr dd, bdd_ptr a, bdd_ptr b)
{
  if (bdd_is_false(dd, a) || bdd_is_false(dd, b)) return 0;
  return !Kdd_bddImplies(dd->dd, a, Kdd_Not(b));
}

int bdd_intersected(DDMgr_ptr dd, bdd_ptr a, bdd_ptr b) { return bdd_intersects(dd, a, b); }

bdd_ptr bdd_then(DDMgr_ptr dd, bdd_ptr f)
{
  if (Kdd_IsLeaf(f)) ErrorMgr_report_error(dd_errmgr(dd), "bdd_then: called on a constant bdd.");
  return Kdd_Then(f);
}

bdd_ptr bdd_else(DDMgr_ptr dd, bdd_ptr f)
{
  if (Kdd_IsLeaf(f)) ErrorMgr_report_error(dd_errmgr(dd), "bdd_else: called on a constant bdd.");
  return Kdd_Else(f);
}

int bdd_is_complemented(DDMgr_ptr, bdd_ptr f) { return Kdd_IsComplement(f); }
int bdd_index(DDMgr_ptr, bdd_ptr f) { return (int)Kdd_NodeIndex(f); }
int bdd_top_level(DDMgr_ptr dd, bdd_ptr f) { return dd_get_level_at_index(dd, bdd_index(dd, f)); }
int bdd_size(DDMgr_ptr, bdd_ptr f) { return Kdd_GraphSize(f); }

double bdd_count_minterm(DDMgr_ptr dd, bdd_ptr f, int nvars)
{
  return floor(Kdd_MintermCount(dd->dd, f, nvars));
}

bdd_ptr bdd_support(DDMgr_ptr dd, bdd_ptr f)
{
  return dd_result(dd, Kdd_SupportCube(dd->dd, f), "bdd_support: result = NULL");
}

int bdd_get_lowest_var_index(DDMgr_ptr dd, bdd_ptr f) { return Kdd_bddDeepestVar(dd->dd, f); }

bdd_ptr bdd_pick_one_minterm(DDMgr_ptr dd, bdd_ptr f, bdd_ptr* vars, int n)
{
  if (bdd_is_false(dd, f)) return bdd_dup(f);
  return dd_result(dd, Kdd_bddPickMinterm(dd->dd, f, vars, n),
                   "bdd_pick_one_minterm: result = NULL");
}

bdd_ptr bdd_pick_one_minterm_rand(DDMgr_ptr dd, bdd_ptr f, bdd_ptr* vars, int n)
{
  if (bdd_is_false(dd, f)) return bdd_dup(f);
  return dd_result(dd, Kdd_bddRandomMinterm(dd->dd, f, vars, n),
                   "bdd_pick_one_minterm_rand: result = NULL");
}

int bdd_pick_all_terms(DDMgr_ptr dd, bdd_ptr f, bdd_ptr* vars, int n, bdd_ptr* result, int size)
{
  bdd_ptr nv = NULL;
  int failed;
  if (bdd_is_true(dd, f)) {
    nv = bdd_not(dd, vars[0]);
    const int half = size / 2;
    failed = Kdd_PickAllTerms(dd->dd, vars[0], vars, n, result, half) ||
             Kdd_PickAllTerms(dd->dd, nv, vars, n, result + half, size - half);
  }
  else {
    failed = Kdd_PickAllTerms(dd->dd, f, vars, n, result, size);
  }
  if (nv != NULL) bdd_free(dd, nv);
  if (failed) {
    StreamMgr_print_error(StreamMgr_get(dd_env(dd)),
                          "Error from Kdd_PickAllTerms.\n");
    return 1;
  }
  return 0;
}

bdd_ptr bdd_new_var_with_index(DDMgr_ptr dd, int index)
{
  return dd_result(dd, Kdd_bddVarOfIndex(dd->dd, index), "bdd_new_var_with_index: result = NULL");
}

bdd_ptr bdd_cube_diff(DDMgr_ptr dd, bdd_ptr a, bdd_ptr b)
{
  return dd_result(dd, Kdd_bddCubeDiff(dd->dd, a, b), "bdd_cube_diff: result = NULL");
}

bdd_ptr bdd_cube_union(DDMgr_ptr dd, bdd_ptr a, bdd_ptr b)
{
  return dd_result(dd, Kdd_bddConj(dd->dd, a, b), "bdd_cube_union: result = NULL");
}

bdd_ptr bdd_cube_intersection(DDMgr_ptr dd, bdd_ptr a, bdd_ptr b)
{
  bdd_ptr d = bdd_cube_diff(dd, a, b);
  return dd_result_after(dd, Kdd_bddCubeDiff(dd->dd, a, d), d,
                         "bdd_cube_intersection: result = NULL");
}

bdd_ptr bdd_make_prime(DDMgr_ptr dd, bdd_ptr cube, bdd_ptr f)
{
  return dd_result(dd, Kdd_bddExpandToPrime(dd->dd, cube, f), "bdd_make_prime: result = NULL");
}

bdd_ptr bdd_largest_cube(DDMgr_ptr dd, bdd_ptr f, int* length)
{
  return dd_result(dd, Kdd_bddWidestCube(dd->dd, f, length), "bdd_largest_cube: result = NULL");
}

bdd_ptr bdd_compute_essentials(DDMgr_ptr dd, bdd_ptr f)
{
  return dd_result(dd, Kdd_bddEssentialCube(dd->dd, f), "bdd_compute_essentials: result = NULL");
}

int bdd_get_ref_count(DDMgr_ptr dd, bdd_ptr f)
{
  if (Kdd_Regular(f) == NULL) {
    ErrorMgr_report_error(dd_errmgr(dd), "%s",
                          "Could not make node regular, while getting ref-count.");
  }
  return (int)Kdd_Regular(f)->refs;
}

int bdd_eval(DDMgr_ptr, bdd_ptr f, const int* values)
{
  int parity = Kdd_IsComplement(f);
  DdEdge e = f;
  while (!Kdd_IsLeaf(e)) {
    DdVertex* v = Kdd_Regular(e);
    e = values[v->var_index] != 0 ? v->then_edge : v->else_edge;
    parity ^= Kdd_IsComplement(e);
  }
  return parity == 0;
}

bdd_ptr bdd_pick_one_path_cube(DDMgr_ptr dd, bdd_ptr f)
{
  int method;
  const int reordering = dd_reordering_status(dd, &method);
  if (reordering) dd_disable_dynamic_reordering(dd);
  bdd_ptr result;
  if (bdd_is_true(dd, f)) {
    result = bdd_true(dd);
  }
  else if (bdd_is_false(dd, f)) {
    result = bdd_false(dd);
  }
  else {
    BddRef acc(dd, bdd_true(dd));
    BddRef zero(dd, bdd_false(dd));
    bdd_ptr node = f;
    for (;;) {
      bdd_ptr t = Kdd_NotCond(bdd_then(dd, node), Kdd_IsComplement(node));
      bdd_ptr e = Kdd_NotCond(bdd_else(dd, node), Kdd_IsComplement(node));
      BddRef v(dd, bdd_new_var_with_index(dd, bdd_index(dd, node)));
      /* The literal of this step: v, or not v when the walk goes on the
         else side. */
      const bool stop = bdd_is_true(dd, t) || bdd_is_true(dd, e);
      const bool positive = bdd_is_true(dd, t) || (!stop && !bdd_is_false(dd, t));
      BddRef lit(dd, positive ? bdd_dup(v.get()) : bdd_not(dd, v.get()));
      BddRef next(dd, bdd_ite(dd, acc.get(), lit.get(), zero.get()));
      lit.reset();
      v.reset();
      acc = std::move(next);
      if (stop) break;
      node = positive ? t : e;
    }
    result = acc.release();
    zero.reset();
  }
  if (reordering) dd_enable_dynamic_reordering(dd, method);
  return result;
}

bdd_ptr bdd_get_one_cube(DDMgr_ptr dd, bdd_ptr f) { return bdd_pick_one_path_cube(dd, f); }

bdd_ptr bdd_compute_prime_implicant(DDMgr_ptr dd, bdd_ptr f, bdd_ptr g)
{
  int length;
  BddRef cube(dd, bdd_largest_cube(dd, g, &length));
  return bdd_make_prime(dd, cube.get(), f);
}

array_t* bdd_compute_primes_covering(DDMgr_ptr dd, bdd_ptr f, bdd_ptr g)
{
  std::vector<BddRef> found;
  BddRef rest(dd, bdd_dup(g));
  while (!bdd_is_false(dd, rest.get())) {
    BddRef p(dd, bdd_compute_prime_implicant(dd, f, rest.get()));
    BddRef np(dd, bdd_not(dd, p.get()));
    found.push_back(std::move(p));
    bdd_and_accumulate(dd, rest.slot(), np.get());
  }
  rest.reset();
  array_t* primes = array_alloc(sizeof(bdd_ptr), (int)found.size());
  for (BddRef& p : found) array_insert_last(bdd_ptr, primes, p.release());
  return primes;
}

array_t* bdd_compute_primes(DDMgr_ptr dd, bdd_ptr f) { return bdd_compute_primes_covering(dd, f, f); }

bdd_ptr bdd_simplify_by_implication(DDMgr_ptr dd, bdd_ptr a, bdd_ptr b)
{
  BddRef i(dd, bdd_imply(dd, a, b));
  BddRef r(dd, bdd_minimize(dd, a, i.get()));
  i.reset();
  if (bdd_size(dd, r.get()) < bdd_size(dd, b)) return r.release();
  r.reset();
  return bdd_dup(b);
}

/* ------------------------------------------------------------------ */
/* Variables, order and counts                                         */
/* ------------------------------------------------------------------ */

int dd_get_index_at_level(DDMgr_ptr dd, int level)
{
  if ((uint32_t)level == DD_LEAF_INDEX) return (int)DD_LEAF_INDEX;
  if (level < 0 || level >= Kdd_GetVarCount(dd->dd)) {
    ErrorMgr_report_error(dd_errmgr(dd), "dd_get_index_at_level: level %d out of bound.", level);
  }
  return Kdd_GetVarAtLevel(dd->dd, level);
}

int dd_get_level_at_index(DDMgr_ptr dd, int index)
{
  if ((uint32_t)index == DD_LEAF_INDEX) return (int)DD_LEAF_INDEX;
  if (index < 0 || index >= Kdd_GetVarCount(dd->dd)) return -1;
  return Kdd_GetLevel(dd->dd, index);
}

int dd_get_size(DDMgr_ptr dd) { return Kdd_GetVarCount(dd->dd); }
int dd_get_node_count(DDMgr_ptr dd) { return (int)Kdd_GetNodeTotal(dd->dd); }
int dd_get_allocated_nodes_num(DDMgr_ptr dd) { return dd_get_node_count(dd); }
int dd_get_reorderings(DDMgr_ptr dd) { return Kdd_GetReorderCount(dd->dd); }
int dd_check_zero_ref(DDMgr_ptr dd) { return Kdd_CountUnexpectedRefs(dd->dd); }
void dd_set_random_seed(long seed)
{
  long s = seed < 0 ? -seed : seed;
  Kdd_SeedRandom((int32_t)(s == 0 ? 1 : s));
}

/* ------------------------------------------------------------------ */
/* Node lists and hash walks                                           */
/* ------------------------------------------------------------------ */

node_ptr dd_list_map(DDMgr_ptr dd, DD_LIST_MAP_FN fn, node_ptr list)
{
  if (list == Nil) return Nil;
  NodeMgr_ptr nodes = NodeMgr_get(dd_env(dd));
  node_ptr head = NodeMgr_cons(nodes, fn(dd, node_get_left(list)), Nil);
  node_ptr tail = head;
  for (node_ptr l = node_get_right(list); l != Nil; l = node_get_right(l)) {
    node_ptr cell = NodeMgr_cons(nodes, fn(dd, node_get_left(l)), Nil);
    node_set_right(tail, cell);
    tail = cell;
  }
  return head;
}

void dd_list_walk(DDMgr_ptr dd, DD_LIST_WALK_FN fn, node_ptr list)
{
  for (node_ptr l = list; l != Nil; l = node_get_right(l)) fn(dd, node_get_left(l));
}

int dd_hash_free_bdd_key(void* key, void*, void* dd)
{
  if (key != NULL) bdd_free(DD_MGR(dd), (bdd_ptr)key);
  return 2;
}
