/* Conversion between booleanised expressions of the model and boolean
   expressions of the BE encoding. */
#ifndef TESK_BASE_CORE_BMC_CONV_BMCCONV_H
#define TESK_BASE_CORE_BMC_CONV_BMCCONV_H

#include "base/core/enc/be/BeEnc.h"
#include "base/core/node/node.h"

/* The BE over the untimed variables (an ATTIME operand over the variables
   of its time); memoised per symbol table until a symbol is removed. */
be_ptr Bmc_Conv_bexp2be(BeEnc_ptr be_enc, node_ptr bexp);
/* The BE of the expression over the variables at time t (not memoised). */
be_ptr bmc_apply_time_on_expr(BeEnc_ptr be_enc, node_ptr bexp, int time);
/* A new list of the converted elements, in order; null for an empty one. */
node_ptr Bmc_Conv_bexp2be_list(BeEnc_ptr be_enc, node_ptr bexp_list);
/* The expression of a BE: AND, IFF and NOT over the variable names, a
   timed variable under as many OP_NEXT as its time. */
node_ptr Bmc_Conv_be2bexp(BeEnc_ptr be_enc, be_ptr be);

#endif
