/* Cone-of-influence output: for chosen properties, the variables of their
   cone of influence, or the flattened model reduced to the cone with the
   properties as its specifications. The back end of write_coi_model. */
#ifndef TESK_BASE_CORE_COMPILE_MODEL_COMPILECOIWRITE_H
#define TESK_BASE_CORE_COMPILE_MODEL_COMPILECOIWRITE_H

#include "base/core/utils/KavloEnv.h"
#include "base/core/compile/FlatHierarchy.h"
#include "base/core/prob/prop/Prop.h"
#include "base/core/utils/OStream.h"
#include "base/core/utils/Set.h"
#include "base/core/utils/defs.h"

/* Groups the properties of the database by equal cones and writes each
   group that has properties of the type (Prop_NoType: every type): into
   the file "<prefix>.<n>" (n counting the written groups from 0), or on
   the output stream without a prefix. only_vars writes the variable list,
   else the reduced model. 0, or 1 when a file cannot be opened. */
int Compile_write_properties_coi(const KavloEnv_ptr env, FlatHierarchy_ptr hierarchy,
                                 Prop_Type prop_type, boolean only_vars, const char* prefix);

/* One reduced model for every property of the type, over the union of
   their cones. */
void Compile_write_coi_group_fsm(const KavloEnv_ptr env, FlatHierarchy_ptr hierarchy,
                                 Prop_Type prop_type, OStream_ptr stream);

/* The properties (a Set of Prop_ptr) and the variables of their cone. */
void Compile_write_coi_prop(const KavloEnv_ptr env, Set_t cone, Set_t props,
                            OStream_ptr stream);

/* The flattened model of the hierarchy reduced to the cone, its
   assignments kept only as assignments, with the properties as its
   specifications. */
void Compile_write_coi_prop_fsm(const KavloEnv_ptr env, FlatHierarchy_ptr hierarchy, Set_t cone,
                                Set_t props, OStream_ptr stream);

#endif
