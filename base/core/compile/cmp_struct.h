/* The compilation status: which model-building steps are done. The compile
   package keeps one current record for the whole process in cmps; code that
   works in a second environment saves it, installs its own and restores the
   saved one. */
#ifndef TESK_BASE_CORE_COMPILE_CMP_STRUCT_H
#define TESK_BASE_CORE_COMPILE_CMP_STRUCT_H

#include "base/core/utils/defs.h"

typedef struct cmp_struct* cmp_struct_ptr;

/* The current record, or null when the compile package is down. */
extern cmp_struct_ptr cmps;

/* A new record with every flag false. */
cmp_struct_ptr cmp_struct_create(void);
/* Frees the record; nothing for null. */
void cmp_struct_destroy(cmp_struct_ptr self);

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
