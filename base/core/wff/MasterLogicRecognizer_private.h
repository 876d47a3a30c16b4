/* Layout of MasterLogicRecognizer and the routines its recognizers use. */
#ifndef TESK_BASE_CORE_WFF_MASTERLOGICRECOGNIZER_PRIVATE_H
#define TESK_BASE_CORE_WFF_MASTERLOGICRECOGNIZER_PRIVATE_H

#include "base/core/node/MasterNodeWalker_private.h"
#include "base/core/utils/assoc.h"
#include "base/core/wff/MasterLogicRecognizer.h"

typedef struct MasterLogicRecognizer_TAG {
  MasterNodeWalker __parent__;

  /* Key node (CONTEXT(context, expression), or the expression when there
     is no context) to logic kind; lives as long as the master. */
  hash_ptr cache;
} MasterLogicRecognizer;

void master_logic_recognizer_init(MasterLogicRecognizer_ptr self,
                                  const KavloEnv_ptr env);
void master_logic_recognizer_deinit(MasterLogicRecognizer_ptr self);

/* The cached kind of the expression in the context, 0 when none. */
LogicType master_logic_recognizer_lookup(MasterLogicRecognizer_ptr self,
                                         node_ptr expression, node_ptr context);
void master_logic_recognizer_insert(MasterLogicRecognizer_ptr self,
                                    node_ptr expression, node_ptr context,
                                    LogicType kind);

/* The kind given by the first registered recognizer that handles the
   expression; LOGIC_NONE, with a warning on the error stream, when none
   does.  The result is not cached here. */
LogicType master_logic_recognizer_recognize_uncached(
    MasterLogicRecognizer_ptr self, node_ptr expression, node_ptr context);

#endif
