/* A node of the module hierarchy: one instance of one module.

   A node records the module's name, the name the instance was declared
   with in its parent, the formal and actual parameters, and every
   declaration of the module body sorted by kind, as written in the module
   (names are not prefixed by the instance path).

   Lists are Olists that exist from creation on; getters return the list
   itself (iterate it, never free it). Cells written (a . b) are CONS nodes.
   The node owns the cells of formal_parameters, actual_parameters, the
   three variable lists, functions, defines, array_defines, the four
   assignment lists and compassion (released with NodeMgr_free_node, which
   leaves hash-consed nodes alone); the other lists hold elements of the
   parse tree, which the node only refers to. Children are not owned:
   HrcNode_destroy_recur destroys a whole subtree.

   Assignments are unshared ASSIGN nodes (variable . expression); an
   assignment table maps each assigned variable name to the kinds of its
   assignments (SMALLINIT, NEXT, INVAR, URGENT). A variable takes at most
   one init and one next assignment, and a plain (INVAR) or URGENT
   assignment excludes every other: ask HrcNode_can_declare_assign before
   adding one. */
#ifndef TESK_BASE_CORE_HRC_HRCNODE_H
#define TESK_BASE_CORE_HRC_HRCNODE_H

#include "base/core/utils/KavloEnv.h"
#include "base/core/utils/EnvObject.h"
#include "base/core/utils/Olist.h"
#include "base/core/utils/Slist.h"
#include "base/core/utils/defs.h"

typedef struct HrcNode_TAG* HrcNode_ptr;
#define HRC_NODE(x) ((HrcNode_ptr)(x))
#define HRC_NODE_CHECK_INSTANCE(x) core_assert(HRC_NODE(x) != NULL)

/* The symbol table the module's symbols are declared in (opaque here). */
typedef struct SymbTable_TAG* SymbTable_ptr;

/* ------------------------------------------- creation, copy, destruction */

HrcNode_ptr HrcNode_create(const KavloEnv_ptr env);
/* Destroys the node only (not its children). */
void HrcNode_destroy(HrcNode_ptr self);
/* The root of the environment's module hierarchy, or null when none is stored. */
HrcNode_ptr HrcNode_get(const KavloEnv_ptr env);
/* Destroys the node and its whole subtree. */
void HrcNode_destroy_recur(HrcNode_ptr self);
/* Back to the state of a fresh node, keeping the record; the subtree
   below the node is destroyed. */
void HrcNode_cleanup(HrcNode_ptr self);
/* A copy without parent and children; owned cells are rebuilt. */
HrcNode_ptr HrcNode_copy(const HrcNode_ptr self);
HrcNode_ptr HrcNode_copy_rename(const HrcNode_ptr self, node_ptr new_name);
/* A copy of the node and of its subtree, children in the same order. */
HrcNode_ptr HrcNode_recursive_copy(const HrcNode_ptr self);

/* --------------------------------------------------------- scalar fields */

void HrcNode_set_symbol_table(HrcNode_ptr self, SymbTable_ptr st);
SymbTable_ptr HrcNode_get_symbol_table(const HrcNode_ptr self);
void HrcNode_set_lineno(HrcNode_ptr self, int lineno);
int HrcNode_get_lineno(const HrcNode_ptr self);
void HrcNode_set_name(HrcNode_ptr self, node_ptr name);
/* The hash-consed node equal to the stored name. */
node_ptr HrcNode_get_name(const HrcNode_ptr self);
/* The stored name itself. */
node_ptr HrcNode_get_crude_name(const HrcNode_ptr self);
void HrcNode_set_instance_name(HrcNode_ptr self, node_ptr name);
node_ptr HrcNode_get_instance_name(const HrcNode_ptr self);
void HrcNode_set_parent(HrcNode_ptr self, const HrcNode_ptr parent);
HrcNode_ptr HrcNode_get_parent(const HrcNode_ptr self);
void HrcNode_set_undef(HrcNode_ptr self, void* undef);
void* HrcNode_get_undef(const HrcNode_ptr self);
boolean HrcNode_is_root(const HrcNode_ptr self);
HrcNode_ptr HrcNode_get_root(const HrcNode_ptr self);
/* The dotted instance path of the node (hash-consed), Nil for the root. */
node_ptr HrcNode_get_flattened_instance_name(const HrcNode_ptr self);

/* ----------------------------------------------------------------- lists */

/* Setters destroy the old list and take the new one. Setters of owning
   lists release the old list's cells first; the assignment setters also
   keep the assignment table up to date. Adders of declarations append;
   adders of constraints, assignments, fairness conditions, specifications
   and extension declarations append only what is not yet in the list. */

Olist_ptr HrcNode_get_formal_parameters(const HrcNode_ptr self);
void HrcNode_set_formal_parameters(HrcNode_ptr self, Olist_ptr list);
void HrcNode_add_formal_parameter(HrcNode_ptr self, node_ptr par);
int HrcNode_get_formal_parameters_num(const HrcNode_ptr self);

Olist_ptr HrcNode_get_actual_parameters(const HrcNode_ptr self);
void HrcNode_set_actual_parameters(HrcNode_ptr self, Olist_ptr list);
void HrcNode_add_actual_parameter(HrcNode_ptr self, node_ptr par);
int HrcNode_get_actual_parameters_num(const HrcNode_ptr self);

Olist_ptr HrcNode_get_state_variables(const HrcNode_ptr self);
void HrcNode_set_state_variables(HrcNode_ptr self, Olist_ptr list);
void HrcNode_add_state_variable(HrcNode_ptr self, node_ptr var);
boolean HrcNode_remove_state_variable(HrcNode_ptr self, node_ptr var);
int HrcNode_get_state_variables_num(const HrcNode_ptr self);

Olist_ptr HrcNode_get_input_variables(const HrcNode_ptr self);
void HrcNode_set_input_variables(HrcNode_ptr self, Olist_ptr list);
void HrcNode_add_input_variable(HrcNode_ptr self, node_ptr var);
boolean HrcNode_remove_input_variable(HrcNode_ptr self, node_ptr var);
int HrcNode_get_input_variables_num(const HrcNode_ptr self);

Olist_ptr HrcNode_get_frozen_variables(const HrcNode_ptr self);
void HrcNode_set_frozen_variables(HrcNode_ptr self, Olist_ptr list);
void HrcNode_add_frozen_variable(HrcNode_ptr self, node_ptr var);
boolean HrcNode_remove_frozen_variable(HrcNode_ptr self, node_ptr var);
int HrcNode_get_frozen_variables_num(const HrcNode_ptr self);

Olist_ptr HrcNode_get_functions(const HrcNode_ptr self);
void HrcNode_set_functions(HrcNode_ptr self, Olist_ptr list);
void HrcNode_add_function(HrcNode_ptr self, node_ptr fun);
boolean HrcNode_remove_function(HrcNode_ptr self, node_ptr fun);
int HrcNode_get_functions_num(const HrcNode_ptr self);

Olist_ptr HrcNode_get_defines(const HrcNode_ptr self);
void HrcNode_set_defines(HrcNode_ptr self, Olist_ptr list);
void HrcNode_add_define(HrcNode_ptr self, node_ptr define);
int HrcNode_get_defines_num(const HrcNode_ptr self);

Olist_ptr HrcNode_get_array_defines(const HrcNode_ptr self);
void HrcNode_set_array_defines(HrcNode_ptr self, Olist_ptr list);
void HrcNode_add_array_define(HrcNode_ptr self, node_ptr define);
int HrcNode_get_array_defines_num(const HrcNode_ptr self);

Olist_ptr HrcNode_get_init_exprs(const HrcNode_ptr self);
void HrcNode_set_init_exprs(HrcNode_ptr self, Olist_ptr list);
void HrcNode_add_init_expr(HrcNode_ptr self, node_ptr expr);

Olist_ptr HrcNode_get_init_assigns(const HrcNode_ptr self);
void HrcNode_set_init_assigns(HrcNode_ptr self, Olist_ptr list);
void HrcNode_add_init_assign(HrcNode_ptr self, node_ptr assign);

Olist_ptr HrcNode_get_invar_exprs(const HrcNode_ptr self);
void HrcNode_set_invar_exprs(HrcNode_ptr self, Olist_ptr list);
void HrcNode_add_invar_expr(HrcNode_ptr self, node_ptr expr);

Olist_ptr HrcNode_get_invar_assigns(const HrcNode_ptr self);
void HrcNode_set_invar_assigns(HrcNode_ptr self, Olist_ptr list);
void HrcNode_add_invar_assign(HrcNode_ptr self, node_ptr assign);

Olist_ptr HrcNode_get_trans_exprs(const HrcNode_ptr self);
void HrcNode_set_trans_exprs(HrcNode_ptr self, Olist_ptr list);
void HrcNode_add_trans_expr(HrcNode_ptr self, node_ptr expr);

Olist_ptr HrcNode_get_next_assigns(const HrcNode_ptr self);
void HrcNode_set_next_assigns(HrcNode_ptr self, Olist_ptr list);
void HrcNode_add_next_assign(HrcNode_ptr self, node_ptr assign);

Olist_ptr HrcNode_get_urgent_exprs(const HrcNode_ptr self);
void HrcNode_set_urgent_exprs(HrcNode_ptr self, Olist_ptr list);
void HrcNode_add_urgent_expr(HrcNode_ptr self, node_ptr expr);

Olist_ptr HrcNode_get_urgent_assigns(const HrcNode_ptr self);
void HrcNode_set_urgent_assigns(HrcNode_ptr self, Olist_ptr list);
void HrcNode_add_urgent_assign(HrcNode_ptr self, node_ptr assign);

Olist_ptr HrcNode_get_justice(const HrcNode_ptr self);
void HrcNode_set_justice(HrcNode_ptr self, Olist_ptr list);
void HrcNode_add_justice(HrcNode_ptr self, node_ptr justice);

Olist_ptr HrcNode_get_compassion(const HrcNode_ptr self);
void HrcNode_set_compassion(HrcNode_ptr self, Olist_ptr list);
void HrcNode_add_compassion(HrcNode_ptr self, node_ptr compassion);

Olist_ptr HrcNode_get_constants(const HrcNode_ptr self);
void HrcNode_set_constants(HrcNode_ptr self, Olist_ptr list);
/* Appends each name of the CONS list, in order, not yet in the list. */
void HrcNode_add_constants(HrcNode_ptr self, node_ptr constants);
int HrcNode_get_constants_num(const HrcNode_ptr self);

Olist_ptr HrcNode_get_preds(const HrcNode_ptr self);
void HrcNode_set_preds(HrcNode_ptr self, Olist_ptr list);
void HrcNode_add_pred(HrcNode_ptr self, node_ptr pred);

Olist_ptr HrcNode_get_mirrors(const HrcNode_ptr self);
void HrcNode_set_mirrors(HrcNode_ptr self, Olist_ptr list);
void HrcNode_add_mirror(HrcNode_ptr self, node_ptr mirror);

Olist_ptr HrcNode_get_invar_specs(const HrcNode_ptr self);
void HrcNode_set_invar_specs(HrcNode_ptr self, Olist_ptr list);
void HrcNode_add_invar_spec(HrcNode_ptr self, node_ptr spec);

Olist_ptr HrcNode_get_ctl_specs(const HrcNode_ptr self);
void HrcNode_set_ctl_specs(HrcNode_ptr self, Olist_ptr list);
void HrcNode_add_ctl_spec(HrcNode_ptr self, node_ptr spec);

Olist_ptr HrcNode_get_ltl_specs(const HrcNode_ptr self);
void HrcNode_set_ltl_specs(HrcNode_ptr self, Olist_ptr list);
void HrcNode_add_ltl_spec(HrcNode_ptr self, node_ptr spec);

Olist_ptr HrcNode_get_psl_specs(const HrcNode_ptr self);
void HrcNode_set_psl_specs(HrcNode_ptr self, Olist_ptr list);
void HrcNode_add_psl_spec(HrcNode_ptr self, node_ptr spec);

Olist_ptr HrcNode_get_compute_specs(const HrcNode_ptr self);
void HrcNode_set_compute_specs(HrcNode_ptr self, Olist_ptr list);
void HrcNode_add_compute_spec(HrcNode_ptr self, node_ptr spec);

Olist_ptr HrcNode_get_psynth_problems(const HrcNode_ptr self);
void HrcNode_set_psynth_problems(HrcNode_ptr self, Olist_ptr list);
void HrcNode_add_psynth_problem(HrcNode_ptr self, node_ptr problem);

Olist_ptr HrcNode_get_kltl_problems(const HrcNode_ptr self);
void HrcNode_set_kltl_problems(HrcNode_ptr self, Olist_ptr list);
void HrcNode_add_kltl_problem(HrcNode_ptr self, node_ptr problem);

Olist_ptr HrcNode_get_define_properties(const HrcNode_ptr self);
void HrcNode_set_define_properties(HrcNode_ptr self, Olist_ptr list);
void HrcNode_add_define_property(HrcNode_ptr self, node_ptr property);

/* state + input + frozen variables. */
int HrcNode_get_vars_num(const HrcNode_ptr self);
/* vars + constants + defines + array defines + formal parameters +
   functions. */
int HrcNode_get_symbols_num(const HrcNode_ptr self);

/* ------------------------------------------------- children and queries */

/* Most recently added first. */
Slist_ptr HrcNode_get_child_hrc_nodes(const HrcNode_ptr self);
/* Destroys the old child list (not the children). */
void HrcNode_set_child_hrc_nodes(HrcNode_ptr self, Slist_ptr list);
/* Does not set the child's parent. */
void HrcNode_add_child_hrc_node(HrcNode_ptr self, HrcNode_ptr child);
/* Sets the child's parent, then adds it. */
void HrcNode_attach_child(HrcNode_ptr self, HrcNode_ptr child);
/* Clears the child's instance name, parent and actual parameters and
   removes it from the child list. */
void HrcNode_detach_child(HrcNode_ptr self, HrcNode_ptr child);
boolean HrcNode_is_leaf(const HrcNode_ptr self);

/* Searches in pre-order: the node, then each child's subtree in child-list
   order. */
HrcNode_ptr HrcNode_find_hrc_node_by_mod_type(const HrcNode_ptr self, const node_ptr mod_type);
/* New list (destroyed by the caller); the search does not descend below a
   matching node. */
Olist_ptr HrcNode_find_hrc_nodes_by_mod_type(const HrcNode_ptr self, const node_ptr mod_type);
HrcNode_ptr HrcNode_find_hrc_node_by_instance_name(const HrcNode_ptr self, node_ptr name);

/* The cell (name . type) of the variable of the kind (VAR, FROZENVAR, IVAR
   or FUN), or Nil; any other kind is an internal error. */
node_ptr HrcNode_find_var(const HrcNode_ptr self, node_ptr name, int type);
/* The first hit among VAR, FROZENVAR, IVAR, FUN, or Nil. */
node_ptr HrcNode_find_symbol(const HrcNode_ptr self, node_ptr name);
node_ptr HrcNode_find_formal_parameter(const HrcNode_ptr self, node_ptr name);
/* Searches the defines, not the array defines. */
node_ptr HrcNode_find_define(const HrcNode_ptr self, node_ptr name);
/* Whether an assignment of the kind (SMALLINIT, NEXT, INVAR, URGENT) may be
   added for the variable. */
boolean HrcNode_can_declare_assign(const HrcNode_ptr self, node_ptr var_name, int assign_type);

#endif
