/* Growable vector of 32-bit integers (operations in typed_vector.h). */
#ifndef TESK_BASE_CORE_UTILS_INTVECTOR_H
#define TESK_BASE_CORE_UTILS_INTVECTOR_H

#include "base/core/utils/typed_vector.h"

TESK_DECLARE_TYPED_VECTOR(IntVector, int32_t);

#define INT_VECTOR(x) ((IntVector_ptr)(x))

#endif
