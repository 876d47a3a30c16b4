/* The normaliser of the PSL node types ("Psl Normalizer"). */
#ifndef TESK_BASE_CORE_NODE_NORMALIZERS_NORMALIZERPSL_H
#define TESK_BASE_CORE_NODE_NORMALIZERS_NORMALIZERPSL_H

#include "base/core/utils/KavloEnv.h"
#include "base/core/node/normalizers/NormalizerBase.h"

typedef struct NormalizerPsl_TAG* NormalizerPsl_ptr;
#define NORMALIZER_PSL(x) ((NormalizerPsl_ptr)(x))
#define NORMALIZER_PSL_CHECK_INSTANCE(x) core_assert(NORMALIZER_PSL(x) != NULL)

/* A normaliser for the types 1000 to 1061 that also handles Nil. */
NormalizerPsl_ptr NormalizerPsl_create(const KavloEnv_ptr env, const char* name);

#endif
