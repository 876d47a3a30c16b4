/* Growable vector of 64-bit integers (operations in typed_vector.h). */
#ifndef TESK_BASE_CORE_UTILS_LONGVECTOR_H
#define TESK_BASE_CORE_UTILS_LONGVECTOR_H

#include "base/core/utils/typed_vector.h"

TESK_DECLARE_TYPED_VECTOR(LongVector, int64_t);

#define LONG_VECTOR(x) ((LongVector_ptr)(x))

#endif
