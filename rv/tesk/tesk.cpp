/* The Tesk package: registers the runtime-verification commands and fills
   their hook slots; the code-generation hook dispatches the target
   languages that the generate_monitor command does not write itself. */
#include "rv/tesk/tesk.h"

#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/StreamMgr.h"
#include "base/core/utils/utils.h"
#include "rv/core/codegen/codegen.h"
#include "rv/shell/rvCmd.h"

namespace {

/* The writers of the languages with a module (package, namespace). */
typedef int (*TeskLangWriter)(RV_monitor_ptr monitor, const char* package, const char* file,
                              int level, boolean partial, bdd_ptr cube);
/* The writers of co-simulation units. */
typedef int (*TeskUnitWriter)(RV_monitor_ptr monitor, const char* path, int level, bdd_ptr cube,
                              boolean booleanize, RV_codegen_declare_fn hook);

/* One target language; a null writer is a language whose writer is not
   part of this build. */
struct TeskTarget {
  const char* name;
  TeskLangWriter lang;
  TeskUnitWriter unit;
};

const TeskTarget tesk_targets[] = {
    {"cpp", RV_generate_cpp_code, NULL},
    {"java", RV_generate_java_code, NULL},
    {"llvm", RV_generate_llvm_code, NULL},
    {"lisp", RV_generate_lisp_code, NULL},
    {"prolog", RV_generate_prolog_code, NULL},
    {"FMU", NULL, RV_generate_fmu_code},
    {"FMU2", NULL, RV_generate_fmu_code},
    {"FMU3", NULL, RV_generate_fmu3_code},
};

}  // namespace

int Tesk_generate_code(const char* language, RV_monitor_ptr monitor, const char* package,
                       const char* file, int level, boolean partial, bdd_ptr cube,
                       boolean booleanize)
{
  if (language == NULL) return -1;
  const TeskTarget* target = NULL;
  for (const TeskTarget& t : tesk_targets) {
    if (Utils_strcasecmp(language, t.name) == 0) {
      target = &t;
      break;
    }
  }
  if (target == NULL) return -1;

  KavloEnv_ptr env = EnvObject_get_environment(ENV_OBJECT(monitor));
  StreamMgr_ptr streams = StreamMgr_get(env);
  int result = 1;
  if (target->lang == NULL && target->unit == NULL) {
    StreamMgr_print_error(streams,
                          "Error: code generation for target language \"%s\" is not available "
                          "in this build.\n",
                          language);
  } else if (!ErrorMgr_guard(ErrorMgr_get(env), [&] {
               if (target->lang != NULL) {
                 result = target->lang(monitor, package, file, level, partial, cube);
               } else {
                 result = target->unit(monitor, file, level, cube, booleanize,
                                       RvCmd_get_codegen_printer_hook());
               }
             })) {
    result = 1;
  }
  if (result != 0) {
    StreamMgr_print_error(streams, "Code generation failed for unknown reasons.\n");
  }
  return result;
}

void Tesk_Init(KavloEnv_ptr env)
{
  RvCmd_init(env);
  RvCmd_set_codegen_target_hook(Tesk_generate_code);
}

void Tesk_Quit(KavloEnv_ptr env)
{
  RvCmd_quit(env);
  RvCmd_set_verify_trace_hook(NULL);
  RvCmd_set_build_monitor_hook(NULL);
  RvCmd_set_reset_hook(NULL);
  RvCmd_set_heartbeat_hook(NULL);
  RvCmd_set_codegen_target_hook(NULL);
  RvCmd_set_belief_states_hook(NULL);
  RvCmd_set_constraint_check_hook(NULL);
  RvCmd_set_no_booleanizer_hook(NULL);
  RvCmd_set_booleanize_hook(NULL);
  RvCmd_set_debooleanize_hook(NULL);
  RvCmd_set_codegen_printer_hook(NULL);
  RvCmd_set_booleanizer_build_hook(NULL);
}

void Tesk_reset(KavloEnv_ptr env)
{
  Tesk_Quit(env);
  Tesk_Init(env);
}
