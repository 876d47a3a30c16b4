/* The base of the problems of the problem database. */
#include "base/core/prob/prop/Problem_private.h"

#include "base/core/utils/ErrorMgr.h"

static void problem_print(const Problem_ptr self, OStream_ptr stream)
{
  (void)stream;
  ErrorMgr_internal_error(ErrorMgr_get(EnvObject_get_environment(ENV_OBJECT(self))),
                          "Virtual Method Problem_print had to be implemented in derived class");
}

static boolean problem_destroy_hook(Object_ptr object, void* arg)
{
  (void)arg;
  return PROBLEM(object)->holders == 0;
}

void problem_init(Problem_ptr self, const KavloEnv_ptr env)
{
  env_object_init(ENV_OBJECT(self), env);
  OBJECT(self)->destroy_hook = problem_destroy_hook;
  self->holders = 0;
  self->print = problem_print;
}

void problem_deinit(Problem_ptr self)
{
  self->print = NULL;
  env_object_deinit(ENV_OBJECT(self));
}

void problem_copy_aux(const Problem_ptr self, Problem_ptr copy)
{
  env_object_copy_aux(ENV_OBJECT(self), ENV_OBJECT(copy));
  copy->holders = 0;
  copy->print = self->print;
}

void Problem_destroy(Problem_ptr self)
{
  PROBLEM_CHECK_INSTANCE(self);
  Object_destroy(OBJECT(self), NULL);
}

uint64_t Problem_get_holders(const Problem_ptr self) { return self->holders; }

void Problem_inc_holders(Problem_ptr self) { self->holders++; }

void Problem_dec_holders(Problem_ptr self)
{
  core_assert(self->holders > 0);
  self->holders--;
}

void Problem_print(const Problem_ptr self, OStream_ptr stream)
{
  PROBLEM_CHECK_INSTANCE(self);
  self->print(self, stream);
}
