/* The table of long help texts that `help` shows. */
#include <map>
#include <string>

#include "base/shell/cmd/cmdInt.h"

typedef std::map<std::string, const char*> CmdHelpTable;

static CmdHelpTable* cmd_help_table(KavloEnv_ptr env)
{
  return (CmdHelpTable*)KavloEnv_get_value(env, CMD_HELP_KEY);
}

void Cmd_help_init(KavloEnv_ptr env)
{
  for (const CmdHelpRow* row = cmd_builtin_help_texts; row->name != NULL; ++row) {
    Cmd_help_add(env, row->name, row->text);
  }
}

void Cmd_help_quit(KavloEnv_ptr env)
{
  delete (CmdHelpTable*)KavloEnv_remove_value(env, CMD_HELP_KEY);
}

const char* Cmd_help_get(KavloEnv_ptr env, const char* name)
{
  CmdHelpTable* table = cmd_help_table(env);
  if (table == NULL) return NULL;
  auto found = table->find(name);
  return found == table->end() ? NULL : found->second;
}

void Cmd_help_add(KavloEnv_ptr env, const char* name, const char* text)
{
  CmdHelpTable* table = cmd_help_table(env);
  if (table == NULL) {
    table = new CmdHelpTable();
    KavloEnv_set_value(env, CMD_HELP_KEY, table);
  }
  (*table)[name] = text;
}

const char* Cmd_help_remove(KavloEnv_ptr env, const char* name)
{
  CmdHelpTable* table = cmd_help_table(env);
  if (table == NULL) return NULL;
  auto found = table->find(name);
  if (found == table->end()) return NULL;
  const char* text = found->second;
  table->erase(found);
  return text;
}
