/* The normaliser of the core node types ("Core Normalizer"). */
#ifndef TESK_BASE_CORE_NODE_NORMALIZERS_NORMALIZERCORE_H
#define TESK_BASE_CORE_NODE_NORMALIZERS_NORMALIZERCORE_H

#include "base/core/utils/KavloEnv.h"
#include "base/core/node/normalizers/NormalizerBase.h"

typedef struct NormalizerCore_TAG* NormalizerCore_ptr;
#define NORMALIZER_CORE(x) ((NormalizerCore_ptr)(x))
#define NORMALIZER_CORE_CHECK_INSTANCE(x) core_assert(NORMALIZER_CORE(x) != NULL)

/* A normaliser for the types 100 to 270 that also handles Nil. */
NormalizerCore_ptr NormalizerCore_create(const KavloEnv_ptr env, const char* name);

#endif
