/* Formula dependencies ("+>_dependency"): which symbols an expression
   depends on, through the definitions of a symbol table.

   The service is a master node walker over dependency walkers registered
   by node-kind range ("Dependency core" for the modelling language,
   "Dependency psl" for PSL properties). Answers are memoized per symbol
   table in its handled hash "fdh", emptied whenever a symbol is removed.
   Every returned Set belongs to the caller. */
#ifndef TESK_BASE_CORE_COMPILE_FORMULADEPENDENCY_H
#define TESK_BASE_CORE_COMPILE_FORMULADEPENDENCY_H

#include "base/core/utils/KavloEnv.h"
#include "base/core/compile/symb_table/SymbTable.h"
#include "base/core/node/MasterNodeWalker.h"
#include "base/core/utils/Set.h"
#include "base/core/utils/defs.h"

typedef struct FormulaDependency_TAG* FormulaDependency_ptr;
#define FORMULA_DEPENDENCY(x) ((FormulaDependency_ptr)(x))
#define FORMULA_DEPENDENCY_CHECK_INSTANCE(x) core_assert(FORMULA_DEPENDENCY(x) != NULL)

/* The kinds of symbols a query selects (bits of a filter). */
typedef enum DependencyFilter_TAG {
  DEP_NOTHING = 0,
  DEP_STATE_CURRENT = 1, /* state variables read at the current time */
  DEP_STATE_NEXT = 2,    /* state variables read inside next() */
  DEP_INPUT = 4,
  DEP_FROZEN = 8,
  DEP_DEFINE = 16, /* the DEFINEs passed through, besides their dependencies */
  DEP_FUNCTION = 32,
  DEP_CONSTANT = 64,
  DEP_ALL_VARS = 15 /* state (current and next), input and frozen */
} DependencyFilter;

/* Times of a query: none (the start of every query), inside next(), or
   a fixed time n >= 0 inside an ATTIME. */
#define DEPENDENCY_TIME_NONE (-2)
#define DEPENDENCY_TIME_NEXT (-1)

/* The package: "+>_dependency" with "Dependency core" and "Dependency
   psl". */
void DependencyPkg_init(const KavloEnv_ptr env);
void DependencyPkg_quit(const KavloEnv_ptr env);

FormulaDependency_ptr FormulaDependency_create(const KavloEnv_ptr env);
void FormulaDependency_destroy(FormulaDependency_ptr self);
/* The environment's master dependency walker; it must be there. */
FormulaDependency_ptr FormulaDependency_get(const KavloEnv_ptr env);

/* The symbols of the kinds of the filter that the expression depends on;
   with preserve_time, state variables read inside next() stand as
   next(v) and variables read at a time n as v at time n. */
Set_t FormulaDependency_get_dependencies(FormulaDependency_ptr self, const SymbTable_ptr st,
                                         node_ptr formula, node_ptr context, int filter,
                                         boolean preserve_time);
/* Filter 15, no time kept. */
Set_t FormulaDependency_get_var_dependencies(FormulaDependency_ptr self, const SymbTable_ptr st,
                                             node_ptr formula, node_ptr context);
/* The union of the variable dependencies of three expressions (any may be
   Nil), without context. */
Set_t FormulaDependency_formulae_get_dependencies(FormulaDependency_ptr self,
                                                  const SymbTable_ptr st, node_ptr a, node_ptr b,
                                                  node_ptr c);
Set_t FormulaDependency_formulae_get_dependencies_by_type(FormulaDependency_ptr self,
                                                          const SymbTable_ptr st, node_ptr a,
                                                          node_ptr b, node_ptr c, int filter,
                                                          boolean preserve_time);

/* Empties the memo of the table, releasing its sets (the table itself
   frees its handled hashes without their contents). */
void FormulaDependency_clear_memo(const SymbTable_ptr st);

#endif
