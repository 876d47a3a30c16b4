/* The shell's tables: commands, aliases and history; the registration
   interface of the command packages; the shell's life cycle. */
#include <stdint.h>
#include <string.h>

#include "base/core/opt/opt.h"
#include "base/core/utils/Logger.h"
#include "base/shell/cmd/simulateCmd.h"
#include "base/shell/cmd/traceCmd.h"
#include "base/shell/cmd/cmdInt.h"
#include "kdd/util/util.h"

/* ------------------------------------------------------------- services */

FILE* cmd_out(KavloEnv_ptr env) { return StreamMgr_get_output_stream(StreamMgr_get(env)); }

FILE* cmd_err(KavloEnv_ptr env) { return StreamMgr_get_error_stream(StreamMgr_get(env)); }

int cmd_usage(KavloEnv_ptr env, const char* const* lines)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  for (; *lines != NULL; ++lines) StreamMgr_print_error(streams, "%s", *lines);
  return 1;
}

/* ---------------------------------------------------------------- tables */

CmdCommandTable* cmd_command_table(KavloEnv_ptr env)
{
  CmdCommandTable* table = (CmdCommandTable*)KavloEnv_get_value(env, CMD_TABLE_KEY);
  core_assert(table != NULL);
  return table;
}

CmdAliasTable* cmd_alias_table(KavloEnv_ptr env)
{
  CmdAliasTable* table = (CmdAliasTable*)KavloEnv_get_value(env, CMD_ALIAS_TABLE_KEY);
  core_assert(table != NULL);
  return table;
}

CmdHistory* cmd_history(KavloEnv_ptr env)
{
  CmdHistory* history = (CmdHistory*)KavloEnv_get_value(env, CMD_HISTORY_KEY);
  core_assert(history != NULL);
  return history;
}

void AliasDescriptor_free(AliasDescriptor_t* alias) { delete alias; }

CommandDescriptor_t* CommandDescriptor_copy(const CommandDescriptor_t* descriptor)
{
  CommandDescriptor_t* copy = ALLOC(CommandDescriptor_t, 1);
  copy->name = Mem_strdup(descriptor->name);
  copy->command_fp = descriptor->command_fp;
  copy->changes_hierarchy = descriptor->changes_hierarchy;
  copy->reentrant = descriptor->reentrant;
  return copy;
}

void CommandDescriptor_free(CommandDescriptor_t* descriptor)
{
  if (descriptor == NULL) return;
  Mem_free(descriptor->name);
  Mem_free(descriptor);
}

/* ---------------------------------------------------------- registration */

void Cmd_command_add(KavloEnv_ptr env, const char* name, Cmd_handler_fn handler,
                     int changes_hierarchy, int reentrant)
{
  CmdCommandTable* table = cmd_command_table(env);
  auto found = table->find(name);
  if (found != table->end()) {
    CommandDescriptor_free(found->second);
    table->erase(found);
    OptsHandler_ptr opts = OptsHandler_get(env);
    if (opt_verbose_level_gt(opts, 1)) {
      Logger_ptr logger = Logger_get(env);
      Logger_log(logger, "warning: redefining '%s'\n", name);
    }
  }
  CommandDescriptor_t* descriptor = ALLOC(CommandDescriptor_t, 1);
  descriptor->name = Mem_strdup(name);
  descriptor->command_fp = handler;
  descriptor->changes_hierarchy = changes_hierarchy;
  descriptor->reentrant = reentrant;
  (*table)[name] = descriptor;
}

boolean Cmd_command_remove(KavloEnv_ptr env, const char* name)
{
  CmdCommandTable* table = cmd_command_table(env);
  auto found = table->find(name);
  if (found != table->end()) {
    CommandDescriptor_free(found->second);
    table->erase(found);
  }
  return true;
}

boolean Cmd_command_defined(KavloEnv_ptr env, const char* name)
{
  CmdCommandTable* table = cmd_command_table(env);
  return table->find(name) != table->end();
}

CommandDescriptor_t* Cmd_command_get(KavloEnv_ptr env, const char* name)
{
  CmdCommandTable* table = cmd_command_table(env);
  auto found = table->find(name);
  return found == table->end() ? NULL : found->second;
}

void Cmd_keep_only_commands(KavloEnv_ptr env, const char** names)
{
  CmdCommandTable* table = cmd_command_table(env);
  for (auto it = table->begin(); it != table->end();) {
    boolean keep = false;
    for (const char** n = names; *n != NULL && !keep; ++n) keep = (it->first == *n);
    if (keep) {
      ++it;
    }
    else {
      CommandDescriptor_free(it->second);
      it = table->erase(it);
    }
  }
}

int CommandDisabled(KavloEnv_ptr env, int argc, char** argv)
{
  (void)argc;
  StreamMgr_print_error(StreamMgr_get(env), "Error: command %s is currently disabled\n",
                        argv[0]);
  return 1;
}

/* ------------------------------------------------------------ life cycle */

FILE* CmdHistoryFile = NULL;

void Cmd_init(KavloEnv_ptr env)
{
  KavloEnv_set_value(env, CMD_TABLE_KEY, new CmdCommandTable());
  KavloEnv_set_value(env, CMD_ALIAS_TABLE_KEY, new CmdAliasTable());
  KavloEnv_set_value(env, CMD_HISTORY_KEY, new CmdHistory());
  KavloEnv_set_flag(env, "cmdPurFileCreated", false);
  KavloEnv_set_flag(env, "cmdreentrant", true);
  cmd_install_usr1_handler(StreamMgr_get(env));
  cmd_line_editing_init();
  KavloEnv_set_value(env, "cmdStartTime", PTR_FROM_INT(void*, Util_cpu_time() + 1));
}

void Cmd_quit(KavloEnv_ptr env)
{
  CmdCommandTable* commands = (CmdCommandTable*)KavloEnv_remove_value(env, CMD_TABLE_KEY);
  CmdAliasTable* aliases = (CmdAliasTable*)KavloEnv_remove_value(env, CMD_ALIAS_TABLE_KEY);
  CmdHistory* history = (CmdHistory*)KavloEnv_remove_value(env, CMD_HISTORY_KEY);

  if (commands != NULL) {
    for (auto& entry : *commands) CommandDescriptor_free(entry.second);
    delete commands;
  }
  if (aliases != NULL) {
    for (auto& entry : *aliases) AliasDescriptor_free(entry.second);
    delete aliases;
  }
  delete history;
  cmd_forget_completion_table();
  cmd_forget_usr1_streams();

  if (KavloEnv_get_flag(env, "cmdPurFileCreated")) {
    StreamMgr_print_output(StreamMgr_get(env), "Purify has created a temporary file. The file");
    StreamMgr_print_output(StreamMgr_get(env), " must be deleted.\n");
  }
}

/* The command packages of the core. The model compilation, encoding,
   hierarchy, simulation, property, model-checking, BMC, trace, decision
   diagram, FSM and LTL command packages join this list as they are
   built. */
#define CMD_UPPER_INIT_KEY "cmd_upper_packages_init"
#define CMD_UPPER_QUIT_KEY "cmd_upper_packages_quit"

void Cmd_set_upper_packages(KavloEnv_ptr env, Cmd_package_fn init, Cmd_package_fn quit)
{
  KavloEnv_set_or_replace_value(env, CMD_UPPER_INIT_KEY, (void*)init);
  KavloEnv_set_or_replace_value(env, CMD_UPPER_QUIT_KEY, (void*)quit);
}

static void cmd_run_upper(KavloEnv_ptr env, const char* key)
{
  Cmd_package_fn fn = (Cmd_package_fn)KavloEnv_get_value(env, key);
  if (fn != NULL) fn(env);
}

void KavloCmd_init(KavloEnv_ptr env)
{
  CmdCmd_init(env);
  ParserCmd_init(env);
  SimulateCmd_init(env);
  CompileCmd_init(env);
  EncCmd_init(env);
  DdCmd_init(env);
  FsmCmd_init(env);
  HrcCmd_init(env);
  McCmd_init(env);
  LtlCmd_init(env);
  PropCmd_init(env);
  CInitCmd_init(env);
  OptCmd_init(env);
  TraceCmd_init(env);
  cmd_run_upper(env, CMD_UPPER_INIT_KEY);
}

void KavloCmd_quit(KavloEnv_ptr env)
{
  cmd_run_upper(env, CMD_UPPER_QUIT_KEY);
  CmdCmd_quit(env);
  HrcCmd_quit(env);
  PropCmd_quit(env);
  SimulateCmd_quit(env);
  FsmCmd_quit(env);
  McCmd_quit(env);
}

void CoreCmd_init(KavloEnv_ptr env) { KavloCmd_init(env); }

void CoreCmd_quit(KavloEnv_ptr env) { KavloCmd_quit(env); }
