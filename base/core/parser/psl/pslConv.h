/* Conversion of operator codes between the PSL scanner's tokens, the PSL
   node types and the core node types, and of PSL properties into core LTL
   and CTL expressions. */
#ifndef TESK_BASE_CORE_PARSER_PSL_PSLCONV_H
#define TESK_BASE_CORE_PARSER_PSL_PSLCONV_H

#include "base/core/utils/KavloEnv.h"
#include "base/core/parser/psl/pslNode.h"
#include "base/core/utils/NodeList.h"

typedef enum PslOpConvType_TAG {
  CONV_TOKEN_TO_PSL = 0,
  CONV_TOKEN_TO_CORE = 1,
  CONV_PSL_TO_CORE = 2,
  CONV_PSL_TO_PSL = 3,
  CONV_PSL_TO_TOKEN = 4
} PslOpConvType;

/* The converted code; -1 for a PSL-only type converted to the core.  An
   unknown direction or code is an internal error of the reader's
   environment. */
int psl_conv_op(int direction, int code);
/* The same, reporting errors through the error manager of env. */
int psl_conv_op_env(KavloEnv_ptr env, int direction, int code);

/* An identifier tree (ATOM, NUMBER, DOT, ARRAY) with every kind converted;
   any other kind is an internal error. */
PslNode_ptr PslNode_convert_id(KavloEnv_ptr env, PslNode_ptr id, int direction);

/* The core LTL (or, for an OBE formula, CTL) expression of a PSL property:
   replicators expanded, SEREs normalised, PSL operators translated.  A
   property outside the supported fragment is reported (after the reason,
   when there is one) and the error unwinds. */
PslNode_ptr PslNode_convert_to_core(KavloEnv_ptr env, PslNode_ptr formula);

/* True when the LTL translation supports the formula; otherwise false,
   after printing the reason on the error stream when there is one.  A
   repetition or range bound that is not a number is reported as an error. */
boolean psl_node_is_handled_psl(KavloEnv_ptr env, PslNode_ptr formula);

/* LTL translation in a direction of psl_conv_op (CONV_PSL_TO_CORE gives
   core kinds); ids holds the replicator variables in scope. */
PslNode_ptr PslNode_pslltl2ltl(KavloEnv_ptr env, PslNode_ptr formula, int direction);
PslNode_ptr psl_node_pslltl2ltl(KavloEnv_ptr env, PslNode_ptr formula, int direction,
                                NodeList_ptr ids);

/* CTL translation of an OBE formula. */
PslNode_ptr PslNode_pslobe2ctl(KavloEnv_ptr env, PslNode_ptr formula);
PslNode_ptr psl_node_pslobe2ctl(KavloEnv_ptr env, PslNode_ptr formula, NodeList_ptr ids);

#endif
