/* The Python writer of monitors: a module that runs the monitor through
   the C library of the monitor, loaded with ctypes. */
#include <stdio.h>

#include "base/core/enc/bdd/BddEnc.h"
#include "base/core/opt/opt.h"
#include "base/core/utils/OptsHandler.h"
#include "base/core/utils/StreamMgr.h"
#include "base/shell/cmd/cmd.h"
#include "rv/core/codegen/codegen.h"

int RV_generate_python_code(RV_monitor_ptr monitor, void* unused, const char* name, int level,
                            boolean partial, bdd_ptr input_cube, boolean wrapper,
                            RV_codegen_declare_fn hook)
{
  (void)unused;
  KavloEnv_ptr env = EnvObject_get_environment(ENV_OBJECT(monitor));
  char file_name[255];
  const int length = snprintf(file_name, sizeof(file_name), "%s.%s", name, "py");
  if (length < 0 || length >= (int)sizeof(file_name)) return 1;
  FILE* file = CmdOpenFile(env, file_name);
  if (file == NULL) return 1;

  if (input_cube == NULL) {
    if (opt_verbose_level_gt(OptsHandler_get(env), 0)) {
      StreamMgr_print_output(StreamMgr_get(env), "[RV_generate_c_code] encounter empty bdd_vars\n");
    }
    input_cube = RV_monitor_get_obs_cube(monitor);
  }
  char* input_mask = NULL;
  char* obs_mask = NULL;
  size_t nbits_all = 0;
  size_t nbits_obs = 0;
  RV_count_input_bits(monitor, input_cube, &input_mask, &nbits_all, &obs_mask, &nbits_obs);
  Mem_free(input_mask);
  Mem_free(obs_mask);
  const size_t width = RV_codegen_width(nbits_obs);

  /* The library: its FFI entry point packs nothing, the module does. The
     synthesis runs in there, with the start the level asks for. */
  const int status = RV_generate_c_code(monitor, ".", name, level, partial, input_cube,
                                        level <= 2, false, false, false, wrapper, hook, NULL);
  if (status != 0) {
    /* No module over a library that was not written. */
    Cmd_close_file(file);
    remove(file_name);
    return 1;
  }

  fprintf(file, "#!/usr/bin/env python3\n\n");
  fprintf(file, "from enum import Enum\n");
  fprintf(file, "from ctypes import *\n");
  fprintf(file, "import pathlib\n");
  fprintf(file, "\n");
  fprintf(file, "class RV_value(Enum):\n");
  fprintf(file, "    RV_UNKNOWN     = 0\n");
  fprintf(file, "    RV_TRUE        = 1\n");
  fprintf(file, "    RV_FALSE       = 2\n");
  fprintf(file, "    RV_ERROR       = 3\n");
  fprintf(file, "    RV_INVALID_ARG = 4\n");
  fprintf(file, "    RV_INVALID_LOC = 5\n");
  fprintf(file, "\n");
  fprintf(file, "class RV_reset(Enum):\n");
  fprintf(file, "    NO_RESET       = 0\n");
  fprintf(file, "    HARD_RESET     = 1\n");
  fprintf(file, "    SOFT_RESET     = 2\n");
  fprintf(file, "\n");

  RV_generate_scalar_interface(monitor, name, file, NULL, width, RV_SCALAR_PYTHON, false, false,
                               wrapper, hook, NULL);
  Cmd_close_file(file);
  return 0;
}
