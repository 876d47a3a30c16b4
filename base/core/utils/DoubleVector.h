/* Growable vector of double-precision numbers (operations in typed_vector.h). */
#ifndef TESK_BASE_CORE_UTILS_DOUBLEVECTOR_H
#define TESK_BASE_CORE_UTILS_DOUBLEVECTOR_H

#include "base/core/utils/typed_vector.h"

TESK_DECLARE_TYPED_VECTOR(DoubleVector, double);

#define DOUBLE_VECTOR(x) ((DoubleVector_ptr)(x))

#endif
