/* Core initialisation, reset and shut-down.

   The core is a fixed sequence of packages. The three sequences below
   (bring-up, shut-down, reset) name every package at its place; a package
   that is not in the tree yet is marked "not in the tree yet" at its place
   and joins the sequence there when it lands. */
#include <stdio.h>
#include <string.h>

#include "app/app.h"
#include "base/core/bmc/bmc.h"
#include "base/core/bmc/bmcOpt.h"
#include "base/core/compile/compilePkg.h"
#include "base/core/dd/dd.h"
#include "base/core/enc/enc.h"
#include "base/core/fsm/FsmBuilder.h"
#include "base/core/hrc/hrc.h"
#include "base/core/ltl/ltlCheck.h"
#include "base/core/mc/mc.h"
#include "base/core/node/node.h"
#include "base/core/opt/opt.h"
#include "base/core/parser/parser.h"
#include "base/core/prob/prop/PropDbAccessor.h"
#include "base/core/simulate/SimulateState.h"
#include "base/core/sat/sat.h"
#include "base/core/trace/trace.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/Set.h"
#include "base/core/utils/Logger.h"
#include "base/core/utils/StreamMgr.h"
#include "base/core/utils/WordNumberMgr.h"
#include "base/core/utils/ustring.h"
#include "base/core/utils/utils.h"
#include "base/core/wff/wff.h"
#include "kdd/util/util.h"

#ifdef TESK_HAVE_SHELL
#include "base/shell/cmd/cmd.h"
#endif
#ifdef TESK_HAVE_BMC_SHELL
#include "base/shell/bmc/bmcCmd.h"
#endif

#define CORE_INIT_FLAG "_kavlo_core_init_"
#define CORE_INIT_FUNS "_kavlo_core_init_funs_"
#define CORE_INIT_FUNS_NUM "_kavlo_core_init_funs_num_"

/* Logs the text (a constant without conversions, given as the format so
   that the logger sees its newlines) when the verbose level is above the
   given level. */
static void app_log_above(KavloEnv_ptr env, int level, const char* text)
{
  if (opt_verbose_level_gt(OptsHandler_get(env), level)) Logger_log(Logger_get(env), text);
}

/* ---------------------------------------------------------------------- */
/* The sequences                                                           */

static void kavlo_core_pkg_init(KavloEnv_ptr env)
{
  Mem_install_out_of_memory_report();
#ifdef TESK_HAVE_SHELL
  CmdHistoryFile = NULL; /* forgotten, not closed */
#endif
  stream_pkg_init(env);
  logger_pkg_init(env);
  ustring_pkg_init(env);
  Sat_Init(env); /* the solver names of the option sat_solver */
  opt_pkg_init(env); /* the core options and the preprocessor table */
  error_pkg_init(env);
  node_pkg_init(env);
  Set_init();
  words_pkg_init(env);
  PropPkg_init(env); /* problem and property databases */
  Parser_init(env);
  hrc_pkg_init(env);
  wff_pkg_init(env); /* expression manager, logic recognizer, rewriters */
  CompilePkg_init(env);
  Fsm_init(env); /* the FSM builder */
  Dd_init(env);
  Bmc_init_opt(env);
  TracePkg_init(env);
  Mc_init(env); /* the checkers of the property verify operation */
  Ltl_init(env);
  timers_pkg_init(env);
}

static void kavlo_core_pkg_quit(KavloEnv_ptr env)
{
  timers_pkg_quit(env);
  Ltl_quit(env);
  Mc_quit(env);
  TracePkg_quit(env);
  PropPkg_quit(env);
  Bmc_Quit(env);
  Sat_Quit(env); /* before the DD manager: the simulation state holds a BDD */
  Enc_quit_encodings(env);
  wff_pkg_quit(env);
  Parser_quit(env);
  CompilePkg_quit(env);
  hrc_pkg_quit(env);
  SimulatePkg_quit(env);
  Dd_quit(env);
  words_pkg_quit(env);
  Set_quit();
  node_pkg_quit(env);

  const boolean verbose = opt_verbose_level_gt(OptsHandler_get(env), 0);
  error_pkg_quit(env);
  opt_pkg_quit(env);
  ustring_pkg_quit(env);
  if (verbose) StreamMgr_print_error(StreamMgr_get(env), "\nSuccessful termination\n");
#ifdef TESK_HAVE_SHELL
  if (CmdHistoryFile != NULL) {
    fclose(CmdHistoryFile);
    CmdHistoryFile = NULL;
  }
#endif
  logger_pkg_quit(env);
  stream_pkg_quit(env);
}

/* The model-dependent packages, taken down and brought up again by
   KavloCore_reset. */
static void kavlo_core_reset_quit(KavloEnv_ptr env)
{
  Ltl_quit(env);
  Mc_quit(env);
  TracePkg_quit(env);
  PropPkg_quit(env);
  Bmc_Quit(env);
  SimulatePkg_quit(env);
  Enc_quit_encodings(env);
  CompilePkg_quit(env);
  wff_pkg_quit(env);
  hrc_pkg_quit(env);
  Parser_quit(env);
  app_log_above(env, 2, "Clearing DD and node packages....");
  Dd_quit(env);
  words_pkg_quit(env);
  Set_quit();
  node_pkg_quit(env);
  app_log_above(env, 2, "Done\n");
}

static void kavlo_core_reset_init(KavloEnv_ptr env)
{
  node_pkg_init(env);
  Set_init();
  words_pkg_init(env);
  app_log_above(env, 2, "Restarting the compiler....\n");
  Parser_init(env);
  hrc_pkg_init(env);
  wff_pkg_init(env);
  CompilePkg_init(env);
  Fsm_init(env);
  app_log_above(env, 2, "Done\n");
  app_log_above(env, 2, "Restarting the DD manager....");
  Dd_init(env);
  OptsHandler_ptr opts = OptsHandler_get(env);
  if (opt_dynamic_reorder(opts)) {
    dd_enable_dynamic_reordering(DDMgr_get(env),
                                 get_reorder_method(opts));
  }
  PropPkg_init(env);
  TracePkg_init(env);
  Mc_init(env);
  Ltl_init(env);
  app_log_above(env, 2, "Done\n");
}

/* ---------------------------------------------------------------------- */
/* The front end's pairs                                                   */

typedef FP_V_E AppPair[2]; /* [0] init, [1] quit */

static int app_pairs_count(KavloEnv_ptr env)
{
  return PTR_TO_INT(KavloEnv_get_value(env, CORE_INIT_FUNS_NUM));
}

static AppPair* app_pairs(KavloEnv_ptr env)
{
  return (AppPair*)KavloEnv_get_value(env, CORE_INIT_FUNS);
}

static void app_pairs_init(KavloEnv_ptr env)
{
  AppPair* pairs = app_pairs(env);
  const int n = app_pairs_count(env);
  for (int i = 0; i < n; i++) pairs[i][0](env);
}

static void app_pairs_quit(KavloEnv_ptr env)
{
  AppPair* pairs = app_pairs(env);
  for (int i = app_pairs_count(env) - 1; i >= 0; i--) pairs[i][1](env);
}

#ifdef TESK_HAVE_BMC_SHELL
static void app_bmc_cmd_quit(KavloEnv_ptr env) { (void)BmcCmd_quit(env); }
#endif

/* ---------------------------------------------------------------------- */
/* Public routines                                                         */

void KavloCore_init(KavloEnv_ptr env, FP_V_E funs[][2], int num_funs)
{
  if (num_funs > 0) {
    AppPair* pairs = ALLOC(AppPair, num_funs);
    memcpy(pairs, funs, sizeof(AppPair) * (size_t)num_funs);
    KavloEnv_set_value(env, CORE_INIT_FUNS, pairs);
    KavloEnv_set_value(env, CORE_INIT_FUNS_NUM, PTR_FROM_INT(void*, num_funs));
  }

  /* the packages and commands below the start-up reset the core through
     the tool data */
  KavloCore_set_reset_fun(KavloCore_reset);
  kavlo_core_pkg_init(env);
#ifdef TESK_HAVE_SHELL
  Cmd_init(env);
#ifdef TESK_HAVE_BMC_SHELL
  Cmd_set_upper_packages(env, BmcCmd_init, app_bmc_cmd_quit);
#endif
#endif
  app_pairs_init(env);
  KavloEnv_set_flag(env, CORE_INIT_FLAG, true);
}

void KavloCore_quit(KavloEnv_ptr env)
{
  app_pairs_quit(env);
  Mem_free(KavloEnv_remove_value(env, CORE_INIT_FUNS));
  KavloEnv_remove_value(env, CORE_INIT_FUNS_NUM);

#ifdef TESK_HAVE_SHELL
  Cmd_quit(env);
#endif
  kavlo_core_pkg_quit(env);
  KavloCore_free_tool_data();
  KavloEnv_set_flag(env, CORE_INIT_FLAG, false);
}

void KavloCore_reset(KavloEnv_ptr env)
{
  const boolean talk = opt_verbose_level_gt(OptsHandler_get(env), 1);
  if (talk) {
    Logger_log(Logger_get(env), "Shutting down the system...\n");
    Logger_inc_indent(Logger_get(env));
  }
  app_pairs_quit(env);
  kavlo_core_reset_quit(env);
  app_log_above(env, 1, "Shutdown completed, rebooting the system...\n");
  kavlo_core_reset_init(env);
  app_pairs_init(env);
  if (talk) {
    Logger_log(Logger_get(env), "The system is now up and ready\n");
    Logger_dec_indent(Logger_get(env));
  }
}

/* ---------------------------------------------------------------------- */
/* Core add-ons                                                            */

static void pelorm_pkg_init(KavloEnv_ptr env)
{
  app_log_above(env, 0, "Initializing the Pelorm package... \n");
}

static void pelorm_pkg_quit(KavloEnv_ptr env)
{
  app_log_above(env, 0, "Quitting the Pelorm package... \n");
}

void KavloCore_addons_init(KavloEnv_ptr env)
{
  app_log_above(env, 2, "Initializing core addons...\n");
  pelorm_pkg_init(env);
}

void KavloCore_addons_quit(KavloEnv_ptr env)
{
  app_log_above(env, 2, "Quitting core addons...\n");
  pelorm_pkg_quit(env);
}

/* ---------------------------------------------------------------------- */
/* Tool data                                                               */

void KavloCore_init_data(void)
{
  cinit_data_set_core_defaults();
  KavloCore_set_batch_fun(KavloCore_batch);
}
