/* Conversion between booleanised expressions of the model and boolean
   expressions of the BE encoding. */
#ifndef TESK_BASE_CORE_BMC_CONV_BMCCONV_H
#define TESK_BASE_CORE_BMC_CONV_BMCCONV_H

#include "base/core/enc/be/BeEnc.h"
#include "base/core/node/node.h"
#include "base/core/utils/Slist.h"
#include "base/core/utils/array.h"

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

/* Splits a model (a list of BE literals of times 0 to k) into the conjunction
   of the frozen literals and, per time 0..k, the conjunctions of the state
   and of the input literals (null when empty); each literal is put in front
   of its conjunction, a negative one as NOT of the variable. With regroup,
   every conjunction becomes one EQUAL(variable, value) per scalar variable,
   booleanised bits gathered into the value of their variable. The arrays
   (of k + 1 node_ptr) are the caller's; the AND chains are unshared. */
void Bmc_Conv_model2bexprs(BeEnc_ptr be_enc, Slist_ptr model, int k, boolean regroup,
                           node_ptr* frozen, array_t** states, array_t** inputs);

#endif
