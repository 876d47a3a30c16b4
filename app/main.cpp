/* The entry point of Tesk. */
#include "app/app.h"
#include "base/core/utils/LargeStack.h"

#ifdef TESK_HAVE_SHELL
#include "base/shell/cmd/cmd.h"
#endif
#ifdef TESK_HAVE_RV
#include "rv/core/rvsynth/rv.h"
#endif
#ifdef TESK_HAVE_RV_TESK
#include "rv/tesk/tesk.h"
#endif

namespace {

struct MainArgs {
  int argc;
  char** argv;
};

int tesk_main(void* data)
{
  MainArgs* args = static_cast<MainArgs*>(data);
  int argc = args->argc;
  char** argv = args->argv;
  KavloCore_init_data();
  tesk_init_tool_data();

  KavloEnv_ptr env = KavloEnv_create();

  /* The front end's packages, initialised in this order and quit in the
     reverse one. Each package joins the table, at its place, when it is in
     the tree: after the core add-ons the extension layer (Orbek_Init /
     Orbek_Quit), the monitor layer (TeskLite_Init / TeskLite_Quit), the
     core command packages, the extended command packages (OrbekCmd_init /
     OrbekCmd_quit) and the runtime-verification package (Tesk_Init /
     Tesk_Quit). */
  FP_V_E iq_fns[][2] = {
      {KavloCore_addons_init, KavloCore_addons_quit},
#ifdef TESK_HAVE_RV
      {TeskLite_Init, TeskLite_Quit},
#endif
#ifdef TESK_HAVE_SHELL
      {KavloCmd_init, KavloCmd_quit},
#endif
#ifdef TESK_HAVE_RV_TESK
      {Tesk_Init, Tesk_Quit},
#endif
  };
  KavloCore_init(env, iq_fns, sizeof(iq_fns) / sizeof(iq_fns[0]));
  KavloCore_register_cmd_line_options(env);

  int status = 0;
  if (KavloCore_main(env, argc, argv, &status)) KavloCore_quit(env);
  KavloEnv_destroy(env);
  return status;
}

}  // namespace

/* The whole run goes on a thread with a large stack: deep expressions are
   walked recursively. */
int main(int argc, char** argv)
{
  MainArgs args{argc, argv};
  return LargeStack_run(LARGE_STACK_DEFAULT_SIZE, tesk_main, &args);
}
