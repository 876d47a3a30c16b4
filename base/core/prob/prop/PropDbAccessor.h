/* The property database: the view of the problem database that shows the
   properties (tag "_tags_properties"). It lives in the environment under
   ENV_PROP_DBA.

   Indexes count from 0 and never move; operations that look a property up
   return null for an invalid or empty index, and those that add one return
   -1 on failure. */
#ifndef TESK_BASE_CORE_PROB_PROP_PROPDBACCESSOR_H
#define TESK_BASE_CORE_PROB_PROP_PROPDBACCESSOR_H

#include <stdio.h>

#include "base/core/utils/KavloEnv.h"
#include "base/core/compile/FlatHierarchy.h"
#include "base/core/compile/symb_table/SymbTable.h"
#include "base/core/prob/prop/ProblemDB.h"
#include "base/core/prob/prop/ProblemDbAccessor.h"
#include "base/core/prob/prop/Prop.h"
#include "base/core/utils/NodeList.h"
#include "base/core/utils/OStream.h"
#include "base/core/utils/Set.h"
#include "base/core/utils/lsList.h"

typedef struct PropDbAccessor_TAG* PropDbAccessor_ptr;

#define PROP_DB_ACCESSOR(x) ((PropDbAccessor_ptr)(x))
#define PROP_DB_ACCESSOR_CHECK_INSTANCE(x) core_assert(PROP_DB_ACCESSOR(x) != NULL)

#ifndef ENV_PROP_DBA
#define ENV_PROP_DBA ENV_PROP_DB
#endif

/* The tag of the properties in the problem database. */
#define PROP_DB_PROPERTIES_TAG "_tags_properties"

/* ---------------------------------------------------------------- package */

/* Creates the problem database ("+@_problem_db") and the property
   database over it (ENV_PROP_DBA). */
void PropPkg_init(const KavloEnv_ptr env);
/* Removes both from the environment and destroys them. */
void PropPkg_quit(const KavloEnv_ptr env);

/* ------------------------------------------------------------- life cycle */

/* Print format PROP_DB_PRINT_FMT_TABULAR; the tag is created when the
   database has none yet. */
PropDbAccessor_ptr PropDbAccessor_create(ProblemDB_ptr problem_db);
void PropDbAccessor_destroy(PropDbAccessor_ptr self);
/* The environment's property database, or null when none is stored. */
PropDbAccessor_ptr PropDbAccessor_get(const KavloEnv_ptr env);

/* ----------------------------------------------------------------- adding */

/* Adds and tags the property; a property with index -1 receives its new
   index. Returns the index. */
int PropDbAccessor_add(PropDbAccessor_ptr self, Prop_ptr prop);
/* Creates a property of the type over the formula, checks it and adds it;
   the index, or -1 when it is not well typed. */
int PropDbAccessor_prop_create_and_add(PropDbAccessor_ptr self, SymbTable_ptr symb_table,
                                       node_ptr formula, Prop_Type type);
/* Parses the text as a formula of the type and adds it with the name (Nil
   for none); the index or -1. */
int PropDbAccessor_prop_parse_and_add(const PropDbAccessor_ptr self, SymbTable_ptr symb_table,
                                      const char* text, const Prop_Type type, node_ptr name);
/* Adds the specifications of five lists of a flat hierarchy, in this
   order: CTL, COMPUTE, LTL, PSL, invariants. Each element has the formula
   as left child and the name (or Nil) as right child. 1 at the first
   property that cannot be added (later ones are not added), else 0. */
int PropDbAccessor_fill(PropDbAccessor_ptr self, SymbTable_ptr symb_table, node_ptr ctl_specs,
                        node_ptr compute_specs, node_ptr ltl_specs, node_ptr psl_specs,
                        node_ptr invar_specs);

/* ---------------------------------------------------------------- finding */

/* The index of the property named by the text, or -1 (a message only when
   the text is not a name). */
int PropDbAccessor_prop_parse_name(const PropDbAccessor_ptr self, const char* text);
/* The index of the first property whose name is the node, or -1. */
int PropDbAccessor_get_prop_name_index(const PropDbAccessor_ptr self, const node_ptr name);
Prop_ptr PropDbAccessor_get_prop_at_index(const PropDbAccessor_ptr self, int index);
Prop_ptr PropDbAccessor_iter_get_prop(const PropDbAccessor_ptr self, const ProblemDBIter* iter);
Prop_ptr PropDbAccessor_get_last_prop(const PropDbAccessor_ptr self);
/* The index of the first property whose trace number is trace_index + 1,
   or -1. */
int PropDbAccessor_get_prop_index_from_trace_index(const PropDbAccessor_ptr self,
                                                   const int trace_index);
boolean PropDbAccessor_is_prop_registered(PropDbAccessor_ptr self, Prop_ptr prop);
/* A new list of the properties of the type, in index order. */
lsList PropDbAccessor_get_props_of_type(const PropDbAccessor_ptr self, const Prop_Type type);
/* A new Set of the properties named by an index list ("0-2:4"). */
Set_t PropDbAccessor_get_props_at_indices(const PropDbAccessor_ptr self, const char* text);

/* ------------------------------------------- ordering by cone of influence */

/* A new list of cells, one per property in index order of the database,
   sorted by the size of the property's cone in the hierarchy (stable): the
   left child of a cell is the property, the right child its cone (a Set).
   The caller releases each cone, frees each cell (NodeMgr_free_node) and
   destroys the list. */
NodeList_ptr PropDbAccessor_get_ordered_props(const PropDbAccessor_ptr self,
                                              const FlatHierarchy_ptr hierarchy);
/* A new list of the properties of the type in that order. */
lsList PropDbAccessor_get_coi_ordered_props_of_type(const PropDbAccessor_ptr self,
                                                    const FlatHierarchy_ptr hierarchy,
                                                    const Prop_Type type);
/* Ordered by cone when the option use_coi_size_sorting is on (with the
   environment's flat hierarchy), else in index order. */
lsList PropDbAccessor_get_ordered_props_of_type(const PropDbAccessor_ptr self,
                                                const Prop_Type type);
/* A new list of cells (cone, Set of the properties with that cone), in
   the order of their first property in PropDbAccessor_get_ordered_props.
   The caller releases both sets of each cell, frees the cells and
   destroys the list. */
NodeList_ptr PropDbAccessor_get_coi_grouped_props(const PropDbAccessor_ptr self,
                                                  const FlatHierarchy_ptr hierarchy);

/* ----------------------------------------------------------- verification */

void PropDbAccessor_verify_prop_at_index(const PropDbAccessor_ptr self, const int index);
void PropDbAccessor_verify_all_type(const PropDbAccessor_ptr self, Prop_Type type);
/* CTL, then COMPUTE, LTL, PSL and invariant properties. */
void PropDbAccessor_verify_all(const PropDbAccessor_ptr self);
/* In the order of PropDbAccessor_get_ordered_props; Prop_NoType: every
   type. */
void PropDbAccessor_verify_all_type_ordered(const PropDbAccessor_ptr self,
                                            const FlatHierarchy_ptr hierarchy,
                                            const Prop_Type type);
void PropDbAccessor_verify_all_ordered(const PropDbAccessor_ptr self,
                                       const FlatHierarchy_ptr hierarchy);
void PropDbAccessor_ordered_verify_all_type(const PropDbAccessor_ptr self, const Prop_Type type);
/* The entry of the check commands: all properties (Prop_NoType, index
   -1), the property at an index (Prop_NoType), all of a type (no
   formula), or a formula text of the type added and checked. 0 on
   success, 1 on failure. */
int PropDbAccessor_check_property(const PropDbAccessor_ptr self, const Prop_Type type,
                                  const char* formula, const int index);

/* --------------------------------------------------------------- printing */

int PropDbAccessor_get_print_fmt(const PropDbAccessor_ptr self);
/* Returns the previous format. */
int PropDbAccessor_set_print_fmt(const PropDbAccessor_ptr self, int new_fmt);
void PropDbAccessor_print_list_header(const PropDbAccessor_ptr self, OStream_ptr stream);
void PropDbAccessor_print_list_footer(const PropDbAccessor_ptr self, OStream_ptr stream);
/* 1 when there is no property at the index, else 0. */
int PropDbAccessor_print_prop_at_index(const PropDbAccessor_ptr self, OStream_ptr stream,
                                       const int index);
/* Status Prop_NoStatus and type Prop_NoType match every property. */
void PropDbAccessor_print_all_status_type(const PropDbAccessor_ptr self, OStream_ptr stream,
                                          Prop_Status status, Prop_Type type);
void PropDbAccessor_print_all_type(const PropDbAccessor_ptr self, OStream_ptr stream,
                                   Prop_Type type);
void PropDbAccessor_print_all_status(const PropDbAccessor_ptr self, OStream_ptr stream,
                                     Prop_Status status);
/* Every property, or the empty message. */
void PropDbAccessor_print_all(const PropDbAccessor_ptr self, OStream_ptr stream);
/* The listing of the property commands and of batch mode on the FILE:
   only the count when only_count is set (on the output stream), else the
   header, the selected properties and the footer in the format. 0, or 1
   when no property is at the given index. */
int PropDbAccessor_print_list(const PropDbAccessor_ptr self, boolean only_count, int format,
                              Prop_Type type, Prop_Status status, int index, FILE* file);

/* The type check of a property's formula with the table's type checker. */
boolean TypeChecker_check_property(TypeChecker_ptr checker, Prop_ptr prop);

#endif
