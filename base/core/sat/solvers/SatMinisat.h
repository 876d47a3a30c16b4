/* The incremental SAT solver over MiniSat.

   Groups other than the permanent one are selector variables: a clause of
   group g carries the literal g, a solve with g switched on assumes not g,
   destroying g adds the unit clause g and making it permanent the unit
   clause not g. */
#ifndef TESK_BASE_CORE_SAT_SOLVERS_SATMINISAT_H
#define TESK_BASE_CORE_SAT_SOLVERS_SATMINISAT_H

#include "base/core/sat/SatIncSolver.h"

typedef struct SatMinisat_TAG* SatMinisat_ptr;
#define SAT_MINISAT(x) ((SatMinisat_ptr)(x))
#define SAT_MINISAT_CHECK_INSTANCE(x) core_assert(SAT_MINISAT(x) != NULL)

/* The flag is ignored. */
SatMinisat_ptr SatMinisat_create(const KavloEnv_ptr env, const char* name, boolean flag);
void SatMinisat_destroy(SatMinisat_ptr self);

#endif
