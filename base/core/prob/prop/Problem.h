/* A problem: the base of every record that the problem database holds
   (properties and the problem kinds of other packages).

   The database keeps a problem through its holder count: while a database
   holds it, destroying it does nothing; the database decrements the count
   before destroying it. */
#ifndef TESK_BASE_CORE_PROB_PROP_PROBLEM_H
#define TESK_BASE_CORE_PROB_PROP_PROBLEM_H

#include <stdint.h>

#include "base/core/utils/EnvObject.h"
#include "base/core/utils/OStream.h"
#include "base/core/utils/defs.h"

typedef struct Problem_TAG* Problem_ptr;

#define PROBLEM(x) ((Problem_ptr)(x))
#define PROBLEM_CHECK_INSTANCE(x) core_assert(PROBLEM(x) != NULL)

/* Destroys the problem unless a database still holds it. */
void Problem_destroy(Problem_ptr self);

uint64_t Problem_get_holders(const Problem_ptr self);
void Problem_inc_holders(Problem_ptr self);
void Problem_dec_holders(Problem_ptr self);

/* The print operation of the problem's class. */
void Problem_print(const Problem_ptr self, OStream_ptr stream);

#endif
