/* Set-up and shut-down of the predicate package. */
#include "base/core/compile/pne/pne.h"

void PnePkg_init(const KavloEnv_ptr env)
{
  PredicateExtractor_instantiate_core(env);
  PredicateNormaliser_instantiate_core(env);
}

void PnePkg_quit(const KavloEnv_ptr env)
{
  PredicateExtractor_quit(env);
  PredicateNormaliser_quit(env);
}
