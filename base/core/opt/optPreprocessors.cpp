/* The table of model preprocessors (cpp and m4) that the option "pp_list" names. */
#include <stdlib.h>
#include <string.h>

#include <string>

#include "base/core/opt/opt.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/utils.h"

#define PREPROCESSORS_LIST "preprocessors_list"

typedef struct PreprocessorRec_TAG {
  char* name;
  char* filename;
  char* command;
} PreprocessorRec;

static PreprocessorRec* cinit_pp_table(KavloEnv_ptr env)
{
  if (!KavloEnv_has_value(env, PREPROCESSORS_LIST)) return NULL;
  return (PreprocessorRec*)KavloEnv_get_value(env, PREPROCESSORS_LIST);
}

void cinit_preprocessors_list_init(KavloEnv_ptr env)
{
  const char* cpp = getenv("CPP");
  std::string command = cpp != NULL ? cpp : "cc -E -xc";
  std::string program = command.substr(0, command.find(' '));

  PreprocessorRec* table = ALLOC(PreprocessorRec, 3);
  table[0] = {Mem_strdup("cpp"), Mem_strdup(program.c_str()), Mem_strdup(command.c_str())};
  table[1] = {Mem_strdup("m4"), Mem_strdup("m4"), Mem_strdup("m4")};
  table[2] = {NULL, NULL, NULL};
  KavloEnv_set_value(env, PREPROCESSORS_LIST, table);
}

void cinit_preprocessors_list_quit(KavloEnv_ptr env)
{
  PreprocessorRec* table = (PreprocessorRec*)KavloEnv_remove_value(env, PREPROCESSORS_LIST);
  if (table == NULL) return;
  for (PreprocessorRec* r = table; r->name != NULL; r++) {
    Mem_free(r->name);
    Mem_free(r->filename);
    Mem_free(r->command);
  }
  Mem_free(table);
}

/* The user's path for a preprocessor name, or null. A path that names no
   existing file is an error. */
static const char* cinit_user_pp_path(KavloEnv_ptr env, const char* name)
{
  OptsHandler_ptr opts = OptsHandler_get(env);
  const char* path = NULL;
  if (strncmp(name, "cpp", 3) == 0) path = get_pp_cpp_path(opts);
  else if (strncmp(name, "m4", 2) == 0) path = get_pp_m4_path(opts);
  if (path == NULL) return NULL;
  if (!Utils_file_exists(path)) {
    ErrorMgr_report_error(ErrorMgr_get(env), "Preprocessor file %s does not exist.\n", path);
  }
  return path;
}

static const PreprocessorRec* cinit_find_pp(KavloEnv_ptr env, const char* name)
{
  PreprocessorRec* table = cinit_pp_table(env);
  if (table == NULL) return NULL;
  for (PreprocessorRec* r = table; r->name != NULL; r++) {
    if (strcmp(r->name, name) == 0) return r;
  }
  return NULL;
}

const char* get_preprocessor_call(KavloEnv_ptr env, const char* name)
{
  const char* user = cinit_user_pp_path(env, name);
  if (user != NULL) return user;
  const PreprocessorRec* r = cinit_find_pp(env, name);
  return r != NULL ? r->command : NULL;
}

const char* get_preprocessor_filename(KavloEnv_ptr env, const char* name)
{
  const char* user = cinit_user_pp_path(env, name);
  if (user != NULL) {
    const char* slash = strrchr(user, '/');
    return slash != NULL ? slash + 1 : user;
  }
  const PreprocessorRec* r = cinit_find_pp(env, name);
  return r != NULL ? r->filename : NULL;
}

int get_preprocessors_num(KavloEnv_ptr env)
{
  int n = 0;
  PreprocessorRec* table = cinit_pp_table(env);
  for (PreprocessorRec* r = table; r != NULL && r->name != NULL; r++) n++;
  return n;
}

char* get_preprocessor_names(KavloEnv_ptr env)
{
  std::string names;
  PreprocessorRec* table = cinit_pp_table(env);
  for (PreprocessorRec* r = table; r != NULL && r->name != NULL; r++) {
    if (!names.empty()) names += " ";
    names += r->name;
  }
  return Mem_strdup(names.c_str());
}
