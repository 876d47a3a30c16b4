/* Logic recognizers: walkers that tell which logic an expression needs
   (plain propositional, with NEXT, LTL or CTL).  A recognizer handles a
   range of node types and hands any other node back to its master logic
   recognizer (MasterLogicRecognizer.h). */
#ifndef TESK_BASE_CORE_WFF_LOGICRECOGNIZERBASE_H
#define TESK_BASE_CORE_WFF_LOGICRECOGNIZERBASE_H

#include "base/core/node/NodeWalker.h"
#include "base/core/node/node.h"
#include "base/core/utils/defs.h"

/* Logic kinds: the greater kind needs the more expressive logic.  0 is
   never a kind (the cache of the master uses it for an absent entry). */
typedef enum LogicType_TAG : int {
  LOGIC_PROPOSITIONAL = 1, /* no NEXT and no temporal operator */
  LOGIC_NEXT = 2,          /* NEXT, no temporal operator */
  LOGIC_LTL = 3,           /* an LTL operator */
  LOGIC_CTL = 4,           /* a CTL operator */
  LOGIC_NONE = 5           /* no recognizer handles the expression */
} LogicType;

typedef struct LogicRecognizerBase_TAG* LogicRecognizerBase_ptr;
#define LOGIC_RECOGNIZER_BASE(x) ((LogicRecognizerBase_ptr)(x))
#define LOGIC_RECOGNIZER_BASE_CHECK_INSTANCE(x) \
  core_assert(LOGIC_RECOGNIZER_BASE(x) != NULL)

/* The logic kind of the expression in the context (Nil for none), by the
   recognizer's own recognize operation. */
LogicType LogicRecognizerBase_recognize(LogicRecognizerBase_ptr self,
                                        node_ptr expression, node_ptr context);

#endif
