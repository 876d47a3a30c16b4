/* A view of the problem database restricted to one tag mask: the problems
   whose tag is 0 or shares a bit with the mask. The accessor owns nothing
   but itself. */
#ifndef TESK_BASE_CORE_PROB_PROP_PROBLEMDBACCESSOR_H
#define TESK_BASE_CORE_PROB_PROP_PROBLEMDBACCESSOR_H

#include <stdint.h>

#include "base/core/prob/prop/ProblemDB.h"
#include "base/core/utils/OStream.h"
#include "base/core/utils/PtrVector.h"

typedef struct ProblemDbAccessor_TAG* ProblemDbAccessor_ptr;

#define PROBLEM_DB_ACCESSOR(x) ((ProblemDbAccessor_ptr)(x))
#define PROBLEM_DB_ACCESSOR_CHECK_INSTANCE(x) core_assert(PROBLEM_DB_ACCESSOR(x) != NULL)

ProblemDbAccessor_ptr ProblemDbAccessor_create(ProblemDB_ptr db, uint64_t mask);
void ProblemDbAccessor_destroy(ProblemDbAccessor_ptr self);

ProblemDB_ptr ProblemDbAccessor_get_db(const ProblemDbAccessor_ptr self);
uint64_t ProblemDbAccessor_get_type_mask(const ProblemDbAccessor_ptr self);

/* Adds the problem to the database (the caller tags it); its index. */
int ProblemDbAccessor_add_problem(ProblemDbAccessor_ptr self, Problem_ptr problem);
/* Removes the problems whose tag shares a bit with the mask. */
int ProblemDbAccessor_clean(ProblemDbAccessor_ptr self);
/* The number of visible problems. */
int ProblemDbAccessor_get_size(const ProblemDbAccessor_ptr self);
/* A new vector of the visible problems in index order. */
PtrVector_ptr ProblemDbAccessor_get_problems(const ProblemDbAccessor_ptr self);
/* The visible problem at the index; null for an invalid or empty index or
   a problem hidden by the mask (never an error). */
Problem_ptr ProblemDbAccessor_get_problem_at_index(const ProblemDbAccessor_ptr self, int index);
boolean ProblemDbAccessor_has_problem_at_index(const ProblemDbAccessor_ptr self, int index);
/* The visible problem at an iterator of the database, or null. */
boolean ProblemDbAccessor_iter_has_problem(const ProblemDbAccessor_ptr self,
                                           const ProblemDBIter* iter);
Problem_ptr ProblemDbAccessor_iter_get_problem(const ProblemDbAccessor_ptr self,
                                               const ProblemDBIter* iter);
/* The visible problem with the lowest / highest index, its index stored
   in out_index when given; null and -1 when there is none. */
Problem_ptr ProblemDbAccessor_get_first_problem(const ProblemDbAccessor_ptr self,
                                                int* out_index);
Problem_ptr ProblemDbAccessor_get_last_problem(const ProblemDbAccessor_ptr self,
                                               int* out_index);
/* Stores both indexes and returns the last problem. */
Problem_ptr ProblemDbAccessor_get_problems_range(const ProblemDbAccessor_ptr self,
                                                 int* out_first, int* out_last);

/* The print operation: by default "%03d: ", the problem and "\n" for each
   problem visible through both masks. */
void ProblemDbAccessor_print(const ProblemDbAccessor_ptr self, OStream_ptr stream,
                             uint64_t mask);

#endif
