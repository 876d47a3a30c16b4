/* Core start-up: the tool data record, the model preprocessors, core
   initialisation and shut-down, the command line and batch mode. */
#ifndef TESK_BASE_CORE_CINIT_CINIT_H
#define TESK_BASE_CORE_CINIT_CINIT_H

#include <stdio.h>

#include "base/core/cinit/KavloEnv.h"
#include "base/core/utils/UStringMgr.h"
#include "base/core/utils/assoc.h"
#include "base/core/utils/defs.h"

/* A package init or quit routine. */
typedef void (*FP_V_E)(KavloEnv_ptr env);

/* Routines installed in the tool data. */
typedef void (*KavloCore_banner_fun)(FILE* file);
typedef int (*KavloCore_batch_fun)(KavloEnv_ptr env);

/* ---------------------------------------------------------------------- */
/* Tool data                                                               */

typedef struct KavloCoreData_TAG* KavloCoreData_ptr;

/* The process-wide record, created on first use. */
KavloCoreData_ptr KavloCore_get_tool_data(void);
/* Fills the record with the core defaults. */
void KavloCore_init_data(void);
/* Frees every text, the string manager and the record itself (the
   command-line option table must have been emptied and freed first); a
   later access creates a fresh empty record. */
void KavloCore_free_tool_data(void);

const char* KavloCore_get_tool_name(void);
void KavloCore_set_tool_name(const char* name);
const char* KavloCore_get_tool_rc_file_name(void);
const char* KavloCore_get_tool_version(void);
void KavloCore_set_tool_version(const char* version);
const char* KavloCore_get_build_date(void);
void KavloCore_set_build_date(const char* date);
const char* KavloCore_get_prompt_string(void);
void KavloCore_set_prompt_string(const char* prompt);
const char* KavloCore_get_email(void);
void KavloCore_set_email(const char* email);
const char* KavloCore_get_website(void);
void KavloCore_set_website(const char* website);
const char* KavloCore_get_bug_report_message(void);
void KavloCore_set_bug_report_message(const char* message);
const char* KavloCore_get_linked_addons(void);
void KavloCore_set_linked_addons(const char* addons);
const char* KavloCore_get_library_name(void);
void KavloCore_set_library_name(const char* name);
const char* KavloCore_get_library_version(void);
const char* KavloCore_get_library_build_date(void);
void KavloCore_set_library_build_date(const char* date);
const char* KavloCore_get_library_email(void);
void KavloCore_set_library_email(const char* email);
const char* KavloCore_get_library_website(void);
void KavloCore_set_library_website(const char* website);
const char* KavloCore_get_library_bug_report_message(void);

void KavloCore_set_banner_print_fun(KavloCore_banner_fun fun);
KavloCore_banner_fun KavloCore_get_banner_print_fun(void);
void KavloCore_set_batch_fun(KavloCore_batch_fun fun);
KavloCore_batch_fun KavloCore_get_batch_fun(void);

/* The table of command-line option records (interned name to record) and
   the string manager that interns the names. */
hash_ptr KavloCore_get_cmd_line_options(void);
UStringMgr_ptr KavloCore_get_tool_string_mgr(void);

/* "%s %s (compiled on %s)" of tool name, version and build date; the caller
   frees it. */
char* CInit_KavloReadVersion(void);
/* The library directory ($<TOOL>_LIBRARY_PATH or /usr/share/kavlo); the
   caller frees it. */
char* KavloCore_get_library_path(void);
void KavloCore_print_banner(FILE* file, boolean print_library_block);
/* The core banner without the library block: the core default banner. */
void KavloCore_print_core_banner(FILE* file);
boolean CInit_is_release_build(void);

/* ---------------------------------------------------------------------- */
/* Model preprocessors                                                     */

void cinit_preprocessors_list_init(KavloEnv_ptr env);
void cinit_preprocessors_list_quit(KavloEnv_ptr env);
/* The command to run for a preprocessor (the user's path when one is set),
   or null for an unknown name. */
const char* get_preprocessor_call(KavloEnv_ptr env, const char* name);
/* The program file name of a preprocessor, or null. */
const char* get_preprocessor_filename(KavloEnv_ptr env, const char* name);
int get_preprocessors_num(KavloEnv_ptr env);
/* The names separated by single blanks; the caller frees it. */
char* get_preprocessor_names(KavloEnv_ptr env);

#endif
