/* Layout of Problem and the routines of derived classes. */
#ifndef TESK_BASE_CORE_PROB_PROP_PROBLEM_PRIVATE_H
#define TESK_BASE_CORE_PROB_PROP_PROBLEM_PRIVATE_H

#include "base/core/prob/prop/Problem.h"
#include "base/core/utils/EnvObject_private.h"

typedef void (*Problem_print_fn)(const Problem_ptr self, OStream_ptr stream);

typedef struct Problem_TAG {
  EnvObject __parent__;
  uint64_t holders; /* databases holding the problem */
  Problem_print_fn print;
} Problem;

/* env_object_init, holder count 0, the default print (an internal error)
   and the destroy hook that refuses while the problem is held. */
void problem_init(Problem_ptr self, const KavloEnv_ptr env);
void problem_deinit(Problem_ptr self);
/* env_object_copy_aux, holder count 0 in the copy, the print slot. */
void problem_copy_aux(const Problem_ptr self, Problem_ptr copy);

#endif
