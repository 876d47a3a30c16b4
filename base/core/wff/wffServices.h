/* Package-private: the services of the symbol table, type checker and
   model compiler that formulas and the specification rewriter rely on,
   one routine for each call into those packages, through the WffServices
   the model compiler installs (wff.h). */
#ifndef TESK_BASE_CORE_WFF_WFFSERVICES_H
#define TESK_BASE_CORE_WFF_WFFSERVICES_H

#include "base/core/utils/KavloEnv.h"
#include "base/core/node/node.h"
#include "base/core/utils/defs.h"
#include "base/core/wff/wff.h"

/* The environment of the symbol table (an EnvObject). */
KavloEnv_ptr wff_services_get_environment(SymbTable_ptr st);

/* The table's type checker: the expression type-checks in the context; a
   type for it in the context is already held; its type is boolean (the
   type is computed when missing). */
boolean wff_services_is_wellformed(SymbTable_ptr st, node_ptr expr, node_ptr context);
boolean wff_services_is_typed(SymbTable_ptr st, node_ptr expr, node_ptr context);
boolean wff_services_has_boolean_type(SymbTable_ptr st, node_ptr expr, node_ptr context);

/* Kinds of declared names. */
boolean wff_services_is_input_var(SymbTable_ptr st, node_ptr name);
boolean wff_services_is_state_var(SymbTable_ptr st, node_ptr name);
boolean wff_services_is_frozen_var(SymbTable_ptr st, node_ptr name);
boolean wff_services_is_constant(SymbTable_ptr st, node_ptr name);

/* A name with the prefix that the table does not declare. */
node_ptr wff_services_get_fresh_symbol_name(SymbTable_ptr st, const char* prefix);
/* Declares the name as a boolean state variable in the layer. */
void wff_services_declare_boolean_state_var(KavloEnv_ptr env, SymbLayer_ptr layer,
                                            node_ptr name);

/* The expression flattened in the context, definitions expanded. */
node_ptr wff_services_flatten_expanding_defines(SymbTable_ptr st, node_ptr expr,
                                                node_ptr context);
/* True when the flattened expression depends on an input variable or on
   the next value of a variable. */
boolean wff_services_depends_on_inputs_or_next(SymbTable_ptr st, node_ptr expr);

/* Flat hierarchies. */
FlatHierarchy_ptr wff_services_fh_create(SymbTable_ptr st);
void wff_services_fh_destroy(FlatHierarchy_ptr fh);
SymbTable_ptr wff_services_fh_get_symb_table(FlatHierarchy_ptr fh);
void wff_services_fh_add_var(FlatHierarchy_ptr fh, node_ptr name);
void wff_services_fh_add_init(FlatHierarchy_ptr fh, node_ptr expr);
void wff_services_fh_add_invar(FlatHierarchy_ptr fh, node_ptr expr);
void wff_services_fh_add_trans(FlatHierarchy_ptr fh, node_ptr expr);
/* Conjoins the constraints of other into fh and joins its lists. */
void wff_services_fh_mergeinto(FlatHierarchy_ptr fh, FlatHierarchy_ptr other);

#endif
