/* The compilation status and the checks of the model-building steps. */
#include "base/core/compile/cmp_struct.h"

#include <stdio.h>

#include "base/core/compile/compile.h"
#include "base/core/compile/compileInt.h"
#include "base/core/opt/opt.h"

struct cmp_struct {
  int read_model;
  int hrc_built;
  int flatten_hrc;
  int encode_variables;
  int build_model;
  int build_flat_model;
  int build_bool_model;
  int bmc_init;
  int bmc_setup;
  int coi_init;
};

cmp_struct_ptr cmp_struct_create(void)
{
  cmp_struct_ptr self = ALLOC(struct cmp_struct, 1);
  *self = cmp_struct{0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  return self;
}

void cmp_struct_destroy(cmp_struct_ptr self)
{
  if (self != NULL) FREE(self);
}

cmp_struct_ptr cmp_struct_get(const KavloEnv_ptr env)
{
  return CMP_STRUCT(KavloEnv_get_value(env, ENV_COMPILE_STATUS));
}

#define CMP_STRUCT_FLAG(flag)                                             \
  int cmp_struct_get_##flag(cmp_struct_ptr self) { return self->flag; } \
  void cmp_struct_set_##flag(cmp_struct_ptr self) { self->flag = 1; }
CMP_STRUCT_FLAG(read_model)
CMP_STRUCT_FLAG(hrc_built)
CMP_STRUCT_FLAG(flatten_hrc)
CMP_STRUCT_FLAG(encode_variables)
CMP_STRUCT_FLAG(build_model)
CMP_STRUCT_FLAG(build_flat_model)
CMP_STRUCT_FLAG(build_bool_model)
CMP_STRUCT_FLAG(bmc_init)
CMP_STRUCT_FLAG(bmc_setup)
CMP_STRUCT_FLAG(coi_init)
#undef CMP_STRUCT_FLAG

void cmp_struct_unset_read_model(cmp_struct_ptr self) { self->read_model = 0; }
void cmp_struct_unset_bmc_init(cmp_struct_ptr self) { self->bmc_init = 0; }

/* ------------------------------------------------------------------ checks */

static boolean compile_cone_of_influence(const KavloEnv_ptr env)
{
  return opt_cone_of_influence(OptsHandler_get(env));
}

static int compile_check_fail(FILE* err, const char* message)
{
  if (err != NULL) fprintf(err, "%s", message);
  return 1;
}

int Compile_check_if_flattening_was_built(const KavloEnv_ptr env, FILE* err)
{
  cmp_struct_ptr cmps = cmp_struct_get(env);
  if (cmps != NULL && cmp_struct_get_flatten_hrc(cmps)) return 0;
  if (cmps != NULL && cmp_struct_get_read_model(cmps)) {
    return compile_check_fail(
        err, "The hierarchy must be flattened before. Use the \"flatten_hierarchy\" command.\n");
  }
  return compile_check_fail(err, "A model must be read before. Use the \"read_model\" command.\n");
}

int Compile_check_if_flat_model_was_built(const KavloEnv_ptr env, FILE* err, boolean forced)
{
  cmp_struct_ptr cmps = cmp_struct_get(env);
  if (cmps != NULL && cmp_struct_get_build_flat_model(cmps)) return 0;
  if (compile_cone_of_influence(env) && !forced && cmps != NULL && cmp_struct_get_flatten_hrc(cmps)) {
    return 0;
  }
  if (Compile_check_if_flattening_was_built(env, err) != 0) return 1;
  return compile_check_fail(err, "The flat model must be built before (Use the command \"build_flat_model\")\n");
}

int Compile_check_if_encoding_was_built(const KavloEnv_ptr env, FILE* err)
{
  cmp_struct_ptr cmps = cmp_struct_get(env);
  if (cmps != NULL && cmp_struct_get_encode_variables(cmps)) return 0;
  if (Compile_check_if_flattening_was_built(env, err) != 0) return 1;
  return compile_check_fail(err, "The variables must be built before. Use the \"encode_variables\" command.\n");
}

int Compile_check_if_bool_model_was_built(const KavloEnv_ptr env, FILE* err, boolean forced)
{
  cmp_struct_ptr cmps = cmp_struct_get(env);
  if (cmps != NULL && cmp_struct_get_build_bool_model(cmps)) return 0;
  const boolean coi = compile_cone_of_influence(env);
  if (coi && !forced && cmps != NULL && cmp_struct_get_encode_variables(cmps)) return 0;
  if (Compile_check_if_encoding_was_built(env, err) != 0) return 1;
  compile_check_fail(err, "The boolean model must be built before.\n");
  return compile_check_fail(err, coi && forced
                                     ? "(Use the command \"build_boolean_model -f\" as Cone Of Influence is enabled.)\n"
                                     : "(Use the command \"build_boolean_model\")\n");
}

int Compile_check_if_model_was_built(const KavloEnv_ptr env, FILE* err, boolean forced)
{
  cmp_struct_ptr cmps = cmp_struct_get(env);
  if (cmps != NULL && cmp_struct_get_build_model(cmps)) return 0;
  if (Compile_check_if_encoding_was_built(env, err) != 0) return 1;
  if (compile_cone_of_influence(env)) {
    if (!forced) return 0;
    return compile_check_fail(err,
                              "Model construction was delayed due to the use of Cone Of Influence.\n"
                              "Use the command \"build_model -f\" to force the model construction.\n");
  }
  return compile_check_fail(err, "A model must be built before. Use the \"build_model\" command.\n");
}
