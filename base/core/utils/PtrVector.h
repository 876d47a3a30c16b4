/* Growable vector of pointers (operations in typed_vector.h). */
#ifndef TESK_BASE_CORE_UTILS_PTRVECTOR_H
#define TESK_BASE_CORE_UTILS_PTRVECTOR_H

#include "base/core/utils/typed_vector.h"

TESK_DECLARE_TYPED_VECTOR(PtrVector, void*);

#define PTR_VECTOR(x) ((PtrVector_ptr)(x))

#endif
