/* Start and end of the model-checking package: the checkers it installs
   into the property verify operation. */
#include "base/core/mc/mcInt.h"
#include "base/core/mc/mcInvar.h"

void Mc_init(const KavloEnv_ptr env)
{
  (void)env;
  Prop_set_checker(PROP_CHECKER_CTL, Mc_check_ctl_spec);
  Prop_set_checker(PROP_CHECKER_CTL_AG_ONLY, Mc_check_ag_only_spec);
  Prop_set_checker(PROP_CHECKER_COMPUTE, Mc_check_compute);
  Prop_set_checker(PROP_CHECKER_INVAR, Mc_check_invar);
}

/* The slots are shared by every environment of the process and hold this
   package's own functions, which take the environment they check in:
   they stay installed, so that ending one environment leaves the checks
   of another one working. */
void Mc_quit(const KavloEnv_ptr env) { (void)env; }
