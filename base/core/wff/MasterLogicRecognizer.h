/* The master logic recognizer: a master walker of logic recognizers with a
   cache of the kinds found.  The environment's master is stored under
   "+?_master_logic_recognizer" by the wff package. */
#ifndef TESK_BASE_CORE_WFF_MASTERLOGICRECOGNIZER_H
#define TESK_BASE_CORE_WFF_MASTERLOGICRECOGNIZER_H

#include "base/core/utils/KavloEnv.h"
#include "base/core/node/MasterNodeWalker.h"
#include "base/core/node/node.h"
#include "base/core/utils/defs.h"
#include "base/core/wff/LogicRecognizerBase.h"

typedef struct MasterLogicRecognizer_TAG* MasterLogicRecognizer_ptr;
#define MASTER_LOGIC_RECOGNIZER(x) ((MasterLogicRecognizer_ptr)(x))
#define MASTER_LOGIC_RECOGNIZER_CHECK_INSTANCE(x) \
  core_assert(MASTER_LOGIC_RECOGNIZER(x) != NULL)

/* A master with the core recognizer registered. */
MasterLogicRecognizer_ptr MasterLogicRecognizer_create(const KavloEnv_ptr env);
/* A master with no recognizer. */
MasterLogicRecognizer_ptr MasterLogicRecognizer_create_empty(const KavloEnv_ptr env);
/* Frees the cache and destroys every registered recognizer. */
void MasterLogicRecognizer_destroy(MasterLogicRecognizer_ptr self);
/* The environment's logic recogniser, or null when none is stored. */
MasterLogicRecognizer_ptr MasterLogicRecognizer_get(const KavloEnv_ptr env);

/* The logic kind of the expression in the context (Nil for none); a kind
   already cached is returned at once. */
LogicType MasterLogicRecognizer_recognize(MasterLogicRecognizer_ptr self,
                                          node_ptr expression, node_ptr context);

/* The greater of the two kinds. */
LogicType MasterLogicRecognizer_merge(MasterLogicRecognizer_ptr self,
                                      LogicType a, LogicType b);

#endif
