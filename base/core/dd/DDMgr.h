/* The decision-diagram manager: the one door into the decision-diagram
   package for the rest of the system. A DDMgr owns one package manager;
   the wrappers below (bdd_, add_, dd_) call one package operation, turn a
   null result into an error report that ends the command, and return BDDs
   and ADDs with one reference owned by the caller (freed with bdd_free or
   add_free). Arguments are borrowed. */
#ifndef TESK_BASE_CORE_DD_DDMGR_H
#define TESK_BASE_CORE_DD_DDMGR_H

#include <stdio.h>

#include "base/core/utils/KavloEnv.h"
#include "base/core/utils/EnvObject.h"
#include "base/core/utils/array.h"
#include "base/core/utils/defs.h"
#include "kdd/kdd.h"

typedef struct DDMgr_TAG* DDMgr_ptr;
#define DD_MGR(x) ((DDMgr_ptr)(x))
#define DD_MGR_CHECK_INSTANCE(x) core_assert(DD_MGR(x) != NULL)

/* BDD and ADD handles: edges of the package (a BDD edge may carry the
   complement mark; ADDs never do). */
typedef DdEdge bdd_ptr;
typedef DdEdge add_ptr;

typedef node_ptr (*DD_LIST_MAP_FN)(DDMgr_ptr, node_ptr);
typedef void (*DD_LIST_WALK_FN)(DDMgr_ptr, node_ptr);

/* ---- Creation ---- */
DDMgr_ptr DDMgr_create(const KavloEnv_ptr env);
void DDMgr_destroy(DDMgr_ptr self);
/* The environment's decision-diagram manager, or null when none is stored. */
DDMgr_ptr DDMgr_get(const KavloEnv_ptr env);
DdKernel* DDMgr_get_dd_manager(const DDMgr_ptr self);

/* ---- BDDs ---- */
bdd_ptr bdd_true(DDMgr_ptr dd);
bdd_ptr bdd_false(DDMgr_ptr dd);
int bdd_is_true(DDMgr_ptr dd, bdd_ptr f);
int bdd_isnot_true(DDMgr_ptr dd, bdd_ptr f);
int bdd_is_false(DDMgr_ptr dd, bdd_ptr f);
int bdd_isnot_false(DDMgr_ptr dd, bdd_ptr f);
int bdd_is_leaf(bdd_ptr f);
void bdd_ref(bdd_ptr f);
void bdd_deref(bdd_ptr f);
void bdd_free(DDMgr_ptr dd, bdd_ptr f);
bdd_ptr bdd_dup(bdd_ptr f);
bdd_ptr bdd_not(DDMgr_ptr dd, bdd_ptr f);
bdd_ptr bdd_and(DDMgr_ptr dd, bdd_ptr a, bdd_ptr b);
bdd_ptr bdd_or(DDMgr_ptr dd, bdd_ptr a, bdd_ptr b);
bdd_ptr bdd_xor(DDMgr_ptr dd, bdd_ptr a, bdd_ptr b);
bdd_ptr bdd_iff(DDMgr_ptr dd, bdd_ptr a, bdd_ptr b);
bdd_ptr bdd_imply(DDMgr_ptr dd, bdd_ptr a, bdd_ptr b);
void bdd_and_accumulate(DDMgr_ptr dd, bdd_ptr* acc, bdd_ptr b);
void bdd_or_accumulate(DDMgr_ptr dd, bdd_ptr* acc, bdd_ptr b);
bdd_ptr bdd_forsome(DDMgr_ptr dd, bdd_ptr f, bdd_ptr cube);
bdd_ptr bdd_forall(DDMgr_ptr dd, bdd_ptr f, bdd_ptr cube);
bdd_ptr bdd_and_abstract(DDMgr_ptr dd, bdd_ptr a, bdd_ptr b, bdd_ptr cube);
bdd_ptr bdd_ite(DDMgr_ptr dd, bdd_ptr i, bdd_ptr t, bdd_ptr e);
bdd_ptr bdd_permute(DDMgr_ptr dd, bdd_ptr f, const int* permutation);
bdd_ptr bdd_swap_variables(DDMgr_ptr dd, bdd_ptr f, bdd_ptr* x, bdd_ptr* y, int n);
/* A renaming kept between calls (map[i] is the new index of variable i),
   whose results stay in the package's computed table until it is freed:
   the same results as bdd_permute/add_permute with the same map, without
   rebuilding shared parts renamed before. */
DdVarMap* dd_var_map_create(DDMgr_ptr dd, const int* map, int n);
void dd_var_map_free(DDMgr_ptr dd, DdVarMap* map);
bdd_ptr bdd_apply_var_map(DDMgr_ptr dd, bdd_ptr f, const DdVarMap* map);
add_ptr add_apply_var_map(DDMgr_ptr dd, add_ptr f, const DdVarMap* map);
bdd_ptr bdd_compose(DDMgr_ptr dd, bdd_ptr f, bdd_ptr g, int v);
bdd_ptr bdd_simplify_assuming(DDMgr_ptr dd, bdd_ptr f, bdd_ptr care);
bdd_ptr bdd_minimize(DDMgr_ptr dd, bdd_ptr f, bdd_ptr care);
bdd_ptr bdd_cofactor(DDMgr_ptr dd, bdd_ptr f, bdd_ptr care);
int bdd_entailed(DDMgr_ptr dd, bdd_ptr a, bdd_ptr b);
int bdd_leq(DDMgr_ptr dd, bdd_ptr a, bdd_ptr b);
int bdd_intersects(DDMgr_ptr dd, bdd_ptr a, bdd_ptr b);
/* The same test under the name other packages use. */
int bdd_intersected(DDMgr_ptr dd, bdd_ptr a, bdd_ptr b);
/* Children of f's vertex, f's complement mark not applied; no reference. */
bdd_ptr bdd_then(DDMgr_ptr dd, bdd_ptr f);
bdd_ptr bdd_else(DDMgr_ptr dd, bdd_ptr f);
int bdd_is_complemented(DDMgr_ptr dd, bdd_ptr f);
int bdd_index(DDMgr_ptr dd, bdd_ptr f);
int bdd_top_level(DDMgr_ptr dd, bdd_ptr f);
int bdd_size(DDMgr_ptr dd, bdd_ptr f);
double bdd_count_minterm(DDMgr_ptr dd, bdd_ptr f, int nvars);
bdd_ptr bdd_support(DDMgr_ptr dd, bdd_ptr f);
int bdd_get_lowest_var_index(DDMgr_ptr dd, bdd_ptr f);
bdd_ptr bdd_pick_one_minterm(DDMgr_ptr dd, bdd_ptr f, bdd_ptr* vars, int n);
bdd_ptr bdd_pick_one_minterm_rand(DDMgr_ptr dd, bdd_ptr f, bdd_ptr* vars, int n);
/* Fills result with referenced minterms of f over vars; 0, or 1 after a
   message on the error stream. */
int bdd_pick_all_terms(DDMgr_ptr dd, bdd_ptr f, bdd_ptr* vars, int n, bdd_ptr* result, int size);
bdd_ptr bdd_new_var_with_index(DDMgr_ptr dd, int index);
bdd_ptr bdd_cube_diff(DDMgr_ptr dd, bdd_ptr a, bdd_ptr b);
bdd_ptr bdd_cube_union(DDMgr_ptr dd, bdd_ptr a, bdd_ptr b);
bdd_ptr bdd_cube_intersection(DDMgr_ptr dd, bdd_ptr a, bdd_ptr b);
bdd_ptr bdd_make_prime(DDMgr_ptr dd, bdd_ptr cube, bdd_ptr f);
bdd_ptr bdd_largest_cube(DDMgr_ptr dd, bdd_ptr f, int* length);
bdd_ptr bdd_compute_essentials(DDMgr_ptr dd, bdd_ptr f);
int bdd_get_ref_count(DDMgr_ptr dd, bdd_ptr f);
/* Value of f under a complete assignment (values by variable index). */
int bdd_eval(DDMgr_ptr dd, bdd_ptr f, const int* values);
/* The cube of the literals on the then-most path of f to true. */
bdd_ptr bdd_pick_one_path_cube(DDMgr_ptr dd, bdd_ptr f);
bdd_ptr bdd_get_one_cube(DDMgr_ptr dd, bdd_ptr f);
bdd_ptr bdd_compute_prime_implicant(DDMgr_ptr dd, bdd_ptr f, bdd_ptr g);
/* A new array of referenced primes of f covering g (owned by the caller). */
array_t* bdd_compute_primes_covering(DDMgr_ptr dd, bdd_ptr f, bdd_ptr g);
array_t* bdd_compute_primes(DDMgr_ptr dd, bdd_ptr f);
bdd_ptr bdd_simplify_by_implication(DDMgr_ptr dd, bdd_ptr a, bdd_ptr b);

/* ---- ADDs over expression leaves ---- */
add_ptr add_true(DDMgr_ptr dd);
add_ptr add_false(DDMgr_ptr dd);
add_ptr add_one(DDMgr_ptr dd);
add_ptr add_zero(DDMgr_ptr dd);
int add_is_true(DDMgr_ptr dd, add_ptr f);
int add_is_false(DDMgr_ptr dd, add_ptr f);
int add_is_one(DDMgr_ptr dd, add_ptr f);
int add_is_zero(DDMgr_ptr dd, add_ptr f);
int add_is_leaf(add_ptr f);
add_ptr add_then(DDMgr_ptr dd, add_ptr f);
add_ptr add_else(DDMgr_ptr dd, add_ptr f);
int add_index(DDMgr_ptr dd, add_ptr f);
void add_ref(add_ptr f);
void add_deref(add_ptr f);
add_ptr add_dup(add_ptr f);
void add_free(DDMgr_ptr dd, add_ptr f);
add_ptr add_leaf(DDMgr_ptr dd, node_ptr value);
node_ptr add_get_leaf(DDMgr_ptr dd, add_ptr f);
/* The leaf reached by following then-children (the leaf itself for a
   constant ADD). */
node_ptr add_get_then_leaf(DDMgr_ptr dd, add_ptr f);
add_ptr add_build_node(DDMgr_ptr dd, int index, add_ptr t, add_ptr e);
add_ptr add_new_var_with_index(DDMgr_ptr dd, int index);
add_ptr add_new_var_at_level(DDMgr_ptr dd, int level);
bdd_ptr add_to_bdd(DDMgr_ptr dd, add_ptr f);
add_ptr bdd_to_add(DDMgr_ptr dd, bdd_ptr f);
add_ptr bdd_to_01_add(DDMgr_ptr dd, bdd_ptr f);
add_ptr add_and(DDMgr_ptr dd, add_ptr a, add_ptr b);
add_ptr add_or(DDMgr_ptr dd, add_ptr a, add_ptr b);
add_ptr add_xor(DDMgr_ptr dd, add_ptr a, add_ptr b);
add_ptr add_not(DDMgr_ptr dd, add_ptr a);
add_ptr add_xnor(DDMgr_ptr dd, add_ptr a, add_ptr b);
add_ptr add_implies(DDMgr_ptr dd, add_ptr a, add_ptr b);
add_ptr add_iff(DDMgr_ptr dd, add_ptr a, add_ptr b);
void add_and_accumulate(DDMgr_ptr dd, add_ptr* acc, add_ptr b);
void add_or_accumulate(DDMgr_ptr dd, add_ptr* acc, add_ptr b);
/* Leaf-by-leaf combination; op receives the environment as client. */
add_ptr add_apply(DDMgr_ptr dd, KDD_LEAF_OP op, add_ptr a, add_ptr b);
add_ptr add_monadic_apply(DDMgr_ptr dd, KDD_LEAF_OP op, add_ptr a);
add_ptr add_ifthenelse(DDMgr_ptr dd, add_ptr i, add_ptr t, add_ptr e);
add_ptr add_if_then(DDMgr_ptr dd, add_ptr i, add_ptr t);
node_ptr add_first_defined_leaf(DDMgr_ptr dd, add_ptr f);
add_ptr add_cube_diff(DDMgr_ptr dd, add_ptr a, add_ptr b);
add_ptr add_permute(DDMgr_ptr dd, add_ptr f, const int* permutation);
add_ptr add_support(DDMgr_ptr dd, add_ptr f);
add_ptr add_simplify_assuming(DDMgr_ptr dd, add_ptr f, add_ptr care);
int add_size(DDMgr_ptr dd, add_ptr f);
double add_count_minterm(DDMgr_ptr dd, add_ptr f, int nvars);
/* Calls fn(dd, leaf) once per distinct leaf of f. */
void add_walk_leaves(DDMgr_ptr dd, KDD_LEAF_WALK_FN fn, add_ptr f);
/* add_exist_abstract and add_to_bdd_greater_than, over the operators on
   constants, are in base/core/enc/operators.h. */

/* ---- Output (1 on success, 0 on failure; see kdd/kddOutput.h) ---- */
/* Lists the minterms of f on the package's report stream. */
int dd_print_minterms(DDMgr_ptr dd, bdd_ptr f);
int dd_dump_dot(DDMgr_ptr dd, int n, add_ptr* f, const char* const* inames, const char* const* onames,
                FILE* fp);
int dd_dump_davinci(DDMgr_ptr dd, int n, add_ptr* f, const char* const* inames,
                    const char* const* onames, FILE* fp);
int dd_dump_blif(DDMgr_ptr dd, int n, add_ptr* f, const char* const* inames, const char* const* onames,
                 const char* mname, FILE* fp);
int dd_dump_blif_body(DDMgr_ptr dd, int n, add_ptr* f, const char* const* inames,
                      const char* const* onames, FILE* fp);

/* ---- Variables, order and counts ---- */
int dd_get_index_at_level(DDMgr_ptr dd, int level);
int dd_get_level_at_index(DDMgr_ptr dd, int index);
int dd_get_size(DDMgr_ptr dd);
int dd_get_node_count(DDMgr_ptr dd);
/* The vertices in the tables, dead ones included (as dd_get_node_count). */
int dd_get_allocated_nodes_num(DDMgr_ptr dd);
int dd_get_reorderings(DDMgr_ptr dd);
/* Number of vertices with references nobody should hold any more (0 when
   every diagram made has been freed). */
int dd_check_zero_ref(DDMgr_ptr dd);
/* Re-seeds the package's random numbers (0 counts as 1, a negative seed by
   its absolute value). */
void dd_set_random_seed(long seed);

/* ---- Node lists and hash walks ---- */
node_ptr dd_list_map(DDMgr_ptr dd, DD_LIST_MAP_FN fn, node_ptr list);
void dd_list_walk(DDMgr_ptr dd, DD_LIST_WALK_FN fn, node_ptr list);
/* GenHash_foreach callback: frees a BDD key and deletes the entry. */
int dd_hash_free_bdd_key(void* key, void* value, void* dd);

/* ---- Reordering control ---- */
int dd_set_order(DDMgr_ptr dd, const int* order);
void dd_enable_dynamic_reordering(DDMgr_ptr dd, int method);
void dd_disable_dynamic_reordering(DDMgr_ptr dd);
int dd_reordering_status(DDMgr_ptr dd, int* method);
int dd_get_reorder_method(DDMgr_ptr dd);
void dd_reorder(DDMgr_ptr dd, int method, int minsize);
int dd_reorder_method_from_string(const char* text);
const char* dd_reorder_method_to_string(int method);

/* Request kinds of the dynamic-ordering command. */
enum { DD_REORDER_DISABLE = 1, DD_REORDER_ENABLE = 2, DD_REORDER_FORCE = 3 };
int dd_reorder_command_from_string(const char* text);
const char* dd_reorder_command_to_string(int kind);

#endif
