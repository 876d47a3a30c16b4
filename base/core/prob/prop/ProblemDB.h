/* The problem database: every problem of a run (properties and the
   problem kinds of other packages) in one indexed table, each problem
   marked with a tag value.

   The index of a problem is its slot, counted from 0; a removed problem
   leaves an empty slot, so indexes never move and the table never
   shrinks. A tag is a named 64-bit value; a problem is visible through a
   mask when its tag value is 0 (no tag) or shares a bit with the mask.

   The database holds its problems through their holder count and
   destroys them when they are removed or when it is destroyed. */
#ifndef TESK_BASE_CORE_PROB_PROP_PROBLEMDB_H
#define TESK_BASE_CORE_PROB_PROP_PROBLEMDB_H

#include <stdint.h>

#include "base/core/utils/KavloEnv.h"
#include "base/core/prob/prop/Problem.h"
#include "base/core/utils/PtrVector.h"
#include "base/core/utils/defs.h"

typedef struct ProblemDB_TAG* ProblemDB_ptr;

#define PROBLEM_DB(x) ((ProblemDB_ptr)(x))
#define PROBLEM_DB_CHECK_INSTANCE(x) core_assert(PROBLEM_DB(x) != NULL)

/* The mask that selects every problem. */
#define PROBLEM_DB_ALL_TAGS ((uint64_t)-1)

/* An iterator: the index of the current problem (negative when
   exhausted) and the mask it walks through. */
typedef struct ProblemDBIter_TAG {
  int index;
  uint64_t mask;
} ProblemDBIter;

/* The tags "no-tag" (0) and "all-tags" (all bits) exist from the start. */
ProblemDB_ptr ProblemDB_create(const KavloEnv_ptr env);
/* Releases every problem still held, the tag tables and the strings. */
void ProblemDB_destroy(ProblemDB_ptr self);
/* The environment's problem database, or null when none is stored. */
ProblemDB_ptr ProblemDB_get(const KavloEnv_ptr env);

/* Holds the problem (no tag) in a new slot; returns its index. */
int ProblemDB_add_problem(ProblemDB_ptr self, Problem_ptr problem);
/* Slots, removed ones included. */
int ProblemDB_get_size(const ProblemDB_ptr self);
boolean ProblemDB_is_valid_index(const ProblemDB_ptr self, int index);
/* The problem in the slot (null for a removed one); an invalid index is
   reported as an error through the error manager. */
Problem_ptr ProblemDB_get_problem(const ProblemDB_ptr self, int index);
/* The first slot holding the problem, or -1. */
int ProblemDB_get_problem_index(const ProblemDB_ptr self, const Problem_ptr problem);
/* The content of the last slot, or null for an empty table. */
Problem_ptr ProblemDB_get_last_problem(const ProblemDB_ptr self);
/* Empties the problem's slot, forgets its tag, releases and destroys it;
   returns its former index, or -1 when the database does not hold it. */
int ProblemDB_remove_problem(ProblemDB_ptr self, Problem_ptr problem);
/* Removes the problems whose tag shares a bit with the mask, or every
   problem with PROBLEM_DB_ALL_TAGS; returns how many were removed. */
int ProblemDB_remove_problems(ProblemDB_ptr self, uint64_t mask);

/* Tags of problems. */
uint64_t ProblemDB_get_problem_tags(const ProblemDB_ptr self, const Problem_ptr problem);
void ProblemDB_set_problem_tags(ProblemDB_ptr self, const Problem_ptr problem, uint64_t value);
void ProblemDB_add_problem_tags(ProblemDB_ptr self, const Problem_ptr problem, uint64_t value);
void ProblemDB_remove_problem_tags(ProblemDB_ptr self, const Problem_ptr problem,
                                   uint64_t value);

/* Named tags. A new name receives the next free bit (1, 2, 4 ...). */
uint64_t ProblemDB_get_or_create_tag(ProblemDB_ptr self, const char* name);
boolean ProblemDB_has_tag(const ProblemDB_ptr self, const char* name);
/* Gives the name the value; returns the previous value of a known name
   (0 for a new one). */
uint64_t ProblemDB_set_tag(ProblemDB_ptr self, const char* name, uint64_t value);
/* The name of the first tag holding the value, or null. */
const char* ProblemDB_get_tag_name(const ProblemDB_ptr self, uint64_t value);

/* Iteration over the problems visible through a mask, in index order. */
void ProblemDB_iter_first(const ProblemDB_ptr self, uint64_t mask, ProblemDBIter* iter);
/* The first visible problem at or after the index; exhausted when the
   index is outside the table. */
void ProblemDB_iter_from(const ProblemDB_ptr self, int index, uint64_t mask,
                         ProblemDBIter* iter);
void ProblemDB_iter_next(const ProblemDB_ptr self, ProblemDBIter* iter);
boolean ProblemDB_iter_is_end(const ProblemDB_ptr self, const ProblemDBIter* iter);
Problem_ptr ProblemDB_iter_get_problem(const ProblemDB_ptr self, const ProblemDBIter* iter);
/* The number of problems visible through the mask. */
int ProblemDB_count_type(const ProblemDB_ptr self, uint64_t mask);

/* A new vector of the problems named by an index list such as "0-2:4,7":
   pieces cut at "," and ":", each a number or a range "a-b". A problem is
   taken when the mask is PROBLEM_DB_ALL_TAGS or its tag shares a bit with
   the mask; empty slots are skipped; order and repetitions follow the
   text. A malformed piece or an invalid index is reported as an error
   through the error manager. */
PtrVector_ptr ProblemDB_get_problems_from_string(const ProblemDB_ptr self, const char* text,
                                                 uint64_t mask);

#endif
