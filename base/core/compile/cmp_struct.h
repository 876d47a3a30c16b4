/* The compilation status: which model-building steps are done. Each
   environment has its own record, stored in it under ENV_COMPILE_STATUS:
   the compile package's set-up creates it and its shut-down destroys it, so
   environments side by side in one process never share it. */
#ifndef TESK_BASE_CORE_COMPILE_CMP_STRUCT_H
#define TESK_BASE_CORE_COMPILE_CMP_STRUCT_H

#include "base/core/utils/KavloEnv.h"
#include "base/core/utils/defs.h"

typedef struct cmp_struct* cmp_struct_ptr;

#define CMP_STRUCT(x) ((cmp_struct_ptr)(x))

/* The key of the environment's record; no record (null) while the compile
   package is down. */
#define ENV_COMPILE_STATUS "env_compile_status"

/* A new record with every flag false. */
cmp_struct_ptr cmp_struct_create(void);
/* Frees the record; nothing for null. */
void cmp_struct_destroy(cmp_struct_ptr self);
/* The environment's record, or null when none is stored. */
cmp_struct_ptr cmp_struct_get(const KavloEnv_ptr env);

int cmp_struct_get_read_model(cmp_struct_ptr self);
void cmp_struct_set_read_model(cmp_struct_ptr self);
void cmp_struct_unset_read_model(cmp_struct_ptr self);
int cmp_struct_get_hrc_built(cmp_struct_ptr self);
void cmp_struct_set_hrc_built(cmp_struct_ptr self);
int cmp_struct_get_flatten_hrc(cmp_struct_ptr self);
void cmp_struct_set_flatten_hrc(cmp_struct_ptr self);
int cmp_struct_get_encode_variables(cmp_struct_ptr self);
void cmp_struct_set_encode_variables(cmp_struct_ptr self);
int cmp_struct_get_build_model(cmp_struct_ptr self);
void cmp_struct_set_build_model(cmp_struct_ptr self);
int cmp_struct_get_build_flat_model(cmp_struct_ptr self);
void cmp_struct_set_build_flat_model(cmp_struct_ptr self);
int cmp_struct_get_build_bool_model(cmp_struct_ptr self);
void cmp_struct_set_build_bool_model(cmp_struct_ptr self);
int cmp_struct_get_bmc_init(cmp_struct_ptr self);
void cmp_struct_set_bmc_init(cmp_struct_ptr self);
void cmp_struct_unset_bmc_init(cmp_struct_ptr self);
int cmp_struct_get_bmc_setup(cmp_struct_ptr self);
void cmp_struct_set_bmc_setup(cmp_struct_ptr self);
int cmp_struct_get_coi_init(cmp_struct_ptr self);
void cmp_struct_set_coi_init(cmp_struct_ptr self);

#endif
