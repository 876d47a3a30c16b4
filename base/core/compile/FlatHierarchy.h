/* The flat hierarchy: a flattened model over a symbol table. It holds the
   constraints (INIT, INVAR, TRANS, input constraints, URGENT), the
   per-process assignments, the fairness and specification lists, the
   lists of the extended language, the set of the model's variables, a
   table of assignments and constraints per variable, the constraints that
   mention no variable, and the names of the model's properties.

   Expressions and lists are nodes of the node manager and are not owned by
   the record. The model's own flat hierarchy lives under
   "+._flat_hierarchy". */
#ifndef TESK_BASE_CORE_COMPILE_FLATHIERARCHY_H
#define TESK_BASE_CORE_COMPILE_FLATHIERARCHY_H

#include "base/core/utils/KavloEnv.h"
#include "base/core/compile/symb_table/SymbTable.h"
#include "base/core/utils/NodeList.h"
#include "base/core/utils/Set.h"
#include "base/core/utils/assoc.h"
#include "base/core/utils/defs.h"

typedef struct FlatHierarchy_TAG* FlatHierarchy_ptr;
#define FLAT_HIERARCHY(x) ((FlatHierarchy_ptr)(x))
#define FLAT_HIERARCHY_CHECK_INSTANCE(x) core_assert(FLAT_HIERARCHY(x) != NULL)

/* -------------------------------------------------------------- life cycle */

FlatHierarchy_ptr FlatHierarchy_create(SymbTable_ptr st);
FlatHierarchy_ptr FlatHierarchy_create_from_members(SymbTable_ptr st, node_ptr init,
                                                    node_ptr invar, node_ptr trans,
                                                    node_ptr urgent, node_ptr input,
                                                    node_ptr justice, node_ptr compassion);
FlatHierarchy_ptr FlatHierarchy_create_from_members_without_urgent(SymbTable_ptr st,
                                                                   node_ptr init, node_ptr invar,
                                                                   node_ptr trans, node_ptr input,
                                                                   node_ptr justice,
                                                                   node_ptr compassion);
void FlatHierarchy_destroy(FlatHierarchy_ptr self);
/* The environment's flat hierarchy of the model, or null when none is stored. */
FlatHierarchy_ptr FlatHierarchy_get(const KavloEnv_ptr env);
FlatHierarchy_ptr FlatHierarchy_copy(const FlatHierarchy_ptr self);

SymbTable_ptr FlatHierarchy_get_symb_table(const FlatHierarchy_ptr self);
void FlatHierarchy_set_symb_table(FlatHierarchy_ptr self, SymbTable_ptr st);
KavloEnv_ptr FlatHierarchy_get_environment(const FlatHierarchy_ptr self);

/* --------------------------------------------------------------- members */
/* Setting or adding to init, invar, trans or urgent with a different value
   makes the next constraint query recompute the per-variable constraints.
   The adders of constraints conjoin (ExprMgr_and_nil); the other adders
   prepend one element to their list. */

node_ptr FlatHierarchy_get_init(const FlatHierarchy_ptr self);
void FlatHierarchy_set_init(FlatHierarchy_ptr self, node_ptr n);
void FlatHierarchy_add_init(FlatHierarchy_ptr self, node_ptr n);
node_ptr FlatHierarchy_get_invar(const FlatHierarchy_ptr self);
void FlatHierarchy_set_invar(FlatHierarchy_ptr self, node_ptr n);
void FlatHierarchy_add_invar(FlatHierarchy_ptr self, node_ptr n);
node_ptr FlatHierarchy_get_trans(const FlatHierarchy_ptr self);
void FlatHierarchy_set_trans(FlatHierarchy_ptr self, node_ptr n);
void FlatHierarchy_add_trans(FlatHierarchy_ptr self, node_ptr n);
node_ptr FlatHierarchy_get_input(const FlatHierarchy_ptr self);
void FlatHierarchy_set_input(FlatHierarchy_ptr self, node_ptr n);
/* The list of pairs (process name . assignments), main with the empty
   name. */
node_ptr FlatHierarchy_get_assign(const FlatHierarchy_ptr self);
void FlatHierarchy_set_assign(FlatHierarchy_ptr self, node_ptr n);
node_ptr FlatHierarchy_get_urgent(const FlatHierarchy_ptr self);
void FlatHierarchy_set_urgent(FlatHierarchy_ptr self, node_ptr n);
node_ptr FlatHierarchy_get_justice(const FlatHierarchy_ptr self);
void FlatHierarchy_set_justice(FlatHierarchy_ptr self, node_ptr n);
node_ptr FlatHierarchy_get_compassion(const FlatHierarchy_ptr self);
void FlatHierarchy_set_compassion(FlatHierarchy_ptr self, node_ptr n);
node_ptr FlatHierarchy_get_spec(const FlatHierarchy_ptr self);
void FlatHierarchy_set_spec(FlatHierarchy_ptr self, node_ptr n);
node_ptr FlatHierarchy_get_ltlspec(const FlatHierarchy_ptr self);
void FlatHierarchy_set_ltlspec(FlatHierarchy_ptr self, node_ptr n);
node_ptr FlatHierarchy_get_invarspec(const FlatHierarchy_ptr self);
void FlatHierarchy_set_invarspec(FlatHierarchy_ptr self, node_ptr n);
node_ptr FlatHierarchy_get_pslspec(const FlatHierarchy_ptr self);
void FlatHierarchy_set_pslspec(FlatHierarchy_ptr self, node_ptr n);
node_ptr FlatHierarchy_get_compute(const FlatHierarchy_ptr self);
void FlatHierarchy_set_compute(FlatHierarchy_ptr self, node_ptr n);
node_ptr FlatHierarchy_get_preds(const FlatHierarchy_ptr self);
void FlatHierarchy_set_preds(FlatHierarchy_ptr self, node_ptr n);
void FlatHierarchy_add_pred(FlatHierarchy_ptr self, node_ptr n);
node_ptr FlatHierarchy_get_mirrors(const FlatHierarchy_ptr self);
void FlatHierarchy_set_mirrors(FlatHierarchy_ptr self, node_ptr n);
void FlatHierarchy_add_mirror(FlatHierarchy_ptr self, node_ptr n);
node_ptr FlatHierarchy_get_define_properties(const FlatHierarchy_ptr self);
void FlatHierarchy_set_define_properties(FlatHierarchy_ptr self, node_ptr n);
void FlatHierarchy_add_define_property(FlatHierarchy_ptr self, node_ptr n);
node_ptr FlatHierarchy_get_psynth_problems(const FlatHierarchy_ptr self);
void FlatHierarchy_set_psynth_problems(FlatHierarchy_ptr self, node_ptr n);
void FlatHierarchy_add_psynth_problem(FlatHierarchy_ptr self, node_ptr n);
node_ptr FlatHierarchy_get_kltl_problems(const FlatHierarchy_ptr self);
void FlatHierarchy_set_kltl_problems(FlatHierarchy_ptr self, node_ptr n);
void FlatHierarchy_add_kltl_problem(FlatHierarchy_ptr self, node_ptr n);

/* The record's own set of variables (not a copy). */
Set_t FlatHierarchy_get_vars(const FlatHierarchy_ptr self);
void FlatHierarchy_add_var(FlatHierarchy_ptr self, node_ptr var);
void FlatHierarchy_remove_var(FlatHierarchy_ptr self, node_ptr var);

/* The assignment table: key v, init(v) or next(v) to the cell
   (assignment . constraints); setting it frees the cells of the old one. */
hash_ptr FlatHierarchy_get_assign_hash(const FlatHierarchy_ptr self);
void FlatHierarchy_set_assign_hash(FlatHierarchy_ptr self, hash_ptr h);
void FlatHierarchy_clear_assign_hash(FlatHierarchy_ptr self);
/* The constant constraints: constraint kind to the constraint. */
hash_ptr FlatHierarchy_get_constr_hash(const FlatHierarchy_ptr self);
void FlatHierarchy_set_constr_hash(FlatHierarchy_ptr self, hash_ptr h);
void FlatHierarchy_clear_constr_hash(FlatHierarchy_ptr self);

/* ------------------------------------------- assignments and constraints */

/* The assignment to v, init(v) or next(v), or Nil. A bit selection raises
   the bit-selection error. */
node_ptr FlatHierarchy_lookup_assign(FlatHierarchy_ptr self, node_ptr key);
void FlatHierarchy_insert_assign(FlatHierarchy_ptr self, node_ptr key, node_ptr value);
/* False when the name is already registered; otherwise registers it. */
boolean FlatHierarchy_add_property_name(FlatHierarchy_ptr self, node_ptr name);

/* Attaches each constraint of INIT, INVAR, TRANS and URGENT to the
   variables it depends on (adding to what is stored). */
void FlatHierarchy_calculate_vars_constraints(FlatHierarchy_ptr self);
/* The constraints attached to v, init(v) or next(v), or Nil. */
node_ptr FlatHierarchy_get_var_constraints(FlatHierarchy_ptr self, node_ptr key);
/* The constraints of the kind (INIT, INVAR, TRANS, URGENT) that mention no
   variable, or Nil. */
node_ptr FlatHierarchy_get_constant_constraints(FlatHierarchy_ptr self, int kind);
void FlatHierarchy_add_constant_constraints(FlatHierarchy_ptr self, node_ptr expr, int kind);
void FlatHierarchy_add_var_constraint(FlatHierarchy_ptr self, node_ptr key, node_ptr expr);

/* Merges other into self (other stays the caller's). */
void FlatHierarchy_mergeinto(FlatHierarchy_ptr self, const FlatHierarchy_ptr other);

/* The symbols of the assignment table in dependency order (a symbol before
   those whose assignments depend on it), a new list. With out_deps, the
   caller receives the map from symbol to the Set of its dependents (and
   releases the sets and frees the map). */
NodeList_ptr FlatHierarchy_get_ordered_vars(const FlatHierarchy_ptr self, hash_ptr* out_deps);

/* Checks that every expression depends only on the record's variables;
   otherwise an internal error. */
void FlatHierarchy_self_check(const FlatHierarchy_ptr self);
/* Type-checks every layer of the table and the constraints; true on
   success, else the type-system-violation error. */
boolean FlatHierarchy_type_check(const FlatHierarchy_ptr self);

#endif
