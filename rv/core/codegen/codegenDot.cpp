/* The DOT writer of monitor automata. */
#include <stdio.h>

#include "base/shell/cmd/cmd.h"
#include "rv/core/codegen/codegen.h"
#include "rv/core/rvsynth/rvSynth.h"

int RV_generate_dot_code(RV_monitor_ptr monitor, const char* name, int level)
{
  Automaton_ptr automaton = RV_monitor_get_monitor_automaton(monitor);
  if (automaton == NULL) return 1;
  char file_name[255];
  const int length = snprintf(file_name, sizeof(file_name), "%s.dot", name);
  if (length < 0 || length >= (int)sizeof(file_name)) return 1;
  KavloEnv_ptr env = EnvObject_get_environment(ENV_OBJECT(monitor));
  FILE* file = CmdOpenFile(env, file_name);
  if (file == NULL) return 1;
  RV_monitor_automaton_print_dot(automaton, env, file, level == 3);
  Cmd_close_file(file);
  return 0;
}
