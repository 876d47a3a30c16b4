/* The scalar FSM of a module hierarchy: the flattener of the hierarchy
   below, the FSM package above. */
#ifndef TESK_BASE_CORE_COMPILE_MODEL_HRCMODEL_H
#define TESK_BASE_CORE_COMPILE_MODEL_HRCMODEL_H

#include "base/core/compile/HrcFlattener.h"
#include "base/core/fsm/SexpFsm.h"

/* The scalar FSM of the module hierarchy (the caller destroys it), over the
   variables of its flat hierarchy. */
SexpFsm_ptr Hrc_build_sexp_fsm(const KavloEnv_ptr env, HrcNode_ptr root, SymbTable_ptr st,
                               SymbLayer_ptr layer);

#endif
