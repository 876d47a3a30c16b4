#include "base/core/compile/model/hrcModel.h"

#include "base/core/compile/FlatHierarchy.h"

SexpFsm_ptr Hrc_build_sexp_fsm(const KavloEnv_ptr env, HrcNode_ptr root, SymbTable_ptr st,
                               SymbLayer_ptr layer)
{
  FlatHierarchy_ptr hierarchy = Hrc_flatten_hierarchy(env, root, st, layer);
  struct Destroy {
    FlatHierarchy_ptr h;
    ~Destroy() { FlatHierarchy_destroy(h); }
  } destroy{hierarchy};
  return SexpFsm_create(hierarchy, FlatHierarchy_get_vars(hierarchy));
}
