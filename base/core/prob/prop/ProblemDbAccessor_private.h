/* Layout of ProblemDbAccessor and the routines of derived classes. */
#ifndef TESK_BASE_CORE_PROB_PROP_PROBLEMDBACCESSOR_PRIVATE_H
#define TESK_BASE_CORE_PROB_PROP_PROBLEMDBACCESSOR_PRIVATE_H

#include "base/core/prob/prop/ProblemDbAccessor.h"
#include "base/core/utils/EnvObject_private.h"

typedef struct ProblemDbAccessor_TAG {
  EnvObject __parent__;
  ProblemDB_ptr db;
  uint64_t type_mask;
  void (*print)(const ProblemDbAccessor_ptr self, OStream_ptr stream, uint64_t mask);
} ProblemDbAccessor;

void problem_db_accessor_init(ProblemDbAccessor_ptr self, ProblemDB_ptr db, uint64_t mask);
void problem_db_accessor_deinit(ProblemDbAccessor_ptr self);
void problem_db_accessor_print(const ProblemDbAccessor_ptr self, OStream_ptr stream,
                               uint64_t mask);

#endif
