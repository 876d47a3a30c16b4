/* Start and stop of the automata package and its error reports. */
#include "base/core/automata/automata.h"

#include <stdio.h>
#include <stdlib.h>

#include "base/core/opt/opt.h"
#include "base/core/utils/Logger.h"
#include "base/core/utils/OptsHandler.h"

void Automata_init(KavloEnv_ptr env)
{
  if (opt_verbose_level_gt(OptsHandler_get(env), 0)) {
    Logger_log(Logger_get(env), "Initializing the Automata package... \n");
  }
}

void Automata_quit(KavloEnv_ptr env)
{
  if (opt_verbose_level_gt(OptsHandler_get(env), 0)) {
    Logger_log(Logger_get(env), "Quitting the Automata package... \n");
  }
}

void Automata_reset(KavloEnv_ptr env)
{
  Automata_quit(env);
  Automata_init(env);
}

void automata_error_label_types_differ(ErrorMgr_ptr errmgr, int old_type, int new_type)
{
  ErrorMgr_internal_error(errmgr, "%s- old %d and new %d",
                          "Different label types used in an operation", old_type, new_type);
}

void automata_error_null_file(ErrorMgr_ptr errmgr)
{
  ErrorMgr_internal_error(errmgr, "%s ", "File point is NULL");
}

void automata_error_unknown_label_type(ErrorMgr_ptr errmgr, int type)
{
  ErrorMgr_internal_error(errmgr, "%s: %d ", "Unknown type of label", type);
}

void automata_error_unknown_algorithm(ErrorMgr_ptr errmgr, int type)
{
  ErrorMgr_internal_error(errmgr, "%s: %d ", "Unknown type of algorithm", type);
}

void automata_error_unknown_reduction(ErrorMgr_ptr errmgr, int type)
{
  ErrorMgr_internal_error(errmgr, "%s: %d ", "Unknown type of reduction algorithm", type);
}

void automata_error_unknown_sere_operator(ErrorMgr_ptr errmgr, int type)
{
  ErrorMgr_internal_error(errmgr, "%s: %d ", "Unknown operator in sere", type);
}

void automata_error_no_location(ErrorMgr_ptr errmgr, int number)
{
  ErrorMgr_internal_error(errmgr, "%s: %d ", "No location of the automaton has the number",
                          number);
}

void automata_unreachable(const char* source, int line, const char* routine)
{
  fflush(stdout);
  fprintf(stderr, "%s:%d:%s: reached invalid code\n", source, line, routine);
  exit(4);
}
