/* The handle of a boolean expression: the handle of its circuit. */
#ifndef TESK_BASE_CORE_BE_BE_TYPES_H
#define TESK_BASE_CORE_BE_BE_TYPES_H

#include "base/core/rbc/dag.h"

typedef Rbc_t be_ptr;

#endif
