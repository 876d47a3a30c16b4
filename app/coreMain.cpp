/* The core main routine: the command line, then batch or interactive
   mode. */
#include <string>

#include "app/app.h"
#include "base/core/opt/opt.h"
#include "base/core/utils/utils.h"

#ifdef TESK_HAVE_SHELL
#include "base/core/utils/Logger.h"
#include "base/core/utils/StreamMgr.h"
#include "base/shell/cmd/cmd.h"
#endif

static void app_print_banner(KavloEnv_ptr env)
{
  if (opt_quiet_mode(OptsHandler_get(env))) return;
  KavloCore_banner_fun banner = KavloCore_get_banner_print_fun();
  if (banner != NULL) banner(StreamMgr_get_output_stream(StreamMgr_get(env)));
}

/* Interactive mode; returns whether the core must be shut down. */
static boolean app_run_interactive(KavloEnv_ptr env, int* status)
{
  OptsHandler_ptr opts = OptsHandler_get(env);
  app_print_banner(env);
#ifdef TESK_HAVE_SHELL
  if (!opt_ignore_init_file(opts)) Cmd_source_startup_files(env);
#endif

  const char* script = get_script_file(opts);
  if (script != NULL && !Utils_file_exists(script)) {
    StreamMgr_print_error(StreamMgr_get(env), "No such file or directory. Exiting...\n");
    *status = -1;
    return true;
  }

#ifdef TESK_HAVE_SHELL
  /* The name goes to source as one word, whatever characters it holds. */
  int result = script != NULL ? Cmd_source_file(env, script, NULL) : 0;
  /* The prompt runs the command itself: neither an alias nor the shell
     escape character can turn it into another command. */
  while (result >= 0) result = Cmd_source_file(env, "-", "-ip");

  *status = (result == -3 || result == -5) ? -1 : 0;
  return result != -4;
#else
  StreamMgr_print_error(StreamMgr_get(env),
                        "Interactive mode is not available: this build of %s has no command "
                        "shell.\n",
                        KavloCore_get_tool_name());
  *status = 1;
  return true;
#endif
}

boolean KavloCore_main(KavloEnv_ptr env, int argc, char** argv, int* status)
{
  if (!KavloCore_read_cmd_line(env, argc, argv, status)) return true;

  OptsHandler_ptr opts = OptsHandler_get(env);
  if (!opt_batch(opts)) return app_run_interactive(env, status);

  app_print_banner(env);
  if (opt_verbose_level_gt(opts, 0)) {
    Logger_log(Logger_get(env), "Starting the batch interaction.\n");
  }
  KavloCore_batch_fun batch = KavloCore_get_batch_fun();
  core_assert(batch != NULL);
  batch(env);
  return true;
}
