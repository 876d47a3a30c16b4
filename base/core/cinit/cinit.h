/* Core start-up, first half: the tool data record and the command line
   (the model preprocessors are in base/core/opt/opt.h). Initialisation,
   shut-down, reset, the main routine and batch mode call every package of
   the tool and live in the start-up library: app/app.h. */
#ifndef TESK_BASE_CORE_CINIT_CINIT_H
#define TESK_BASE_CORE_CINIT_CINIT_H

#include <stdio.h>

#include "base/core/utils/KavloEnv.h"
#include "base/core/opt/opt.h"
#include "base/core/utils/OptsHandler.h"
#include "base/core/utils/Olist.h"
#include "base/core/utils/UStringMgr.h"
#include "base/core/utils/assoc.h"
#include "base/core/utils/defs.h"

/* A package init or quit routine. */
typedef void (*FP_V_E)(KavloEnv_ptr env);

/* Routines installed in the tool data. */
typedef void (*KavloCore_banner_fun)(FILE* file);
typedef void (*KavloCore_batch_fun)(KavloEnv_ptr env);
typedef void (*KavloCore_reset_fun)(KavloEnv_ptr env);

/* ---------------------------------------------------------------------- */
/* Tool data                                                               */

typedef struct KavloCoreData_TAG* KavloCoreData_ptr;

/* The process-wide record, created on first use. */
KavloCoreData_ptr KavloCore_get_tool_data(void);
/* Fills the record with the core defaults, except the batch routine, which
   KavloCore_init_data of the start-up library adds. */
void cinit_data_set_core_defaults(void);
/* Frees every text, the command-line option table with its rows, the
   string manager and the record itself; a later access creates a fresh
   empty record. */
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
/* The core reset (KavloCore_reset of the start-up library, which installs
   it when the core starts), for the packages and commands below the
   start-up that reset the core; null before. */
void KavloCore_set_reset_fun(KavloCore_reset_fun fun);
KavloCore_reset_fun KavloCore_get_reset_fun(void);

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
/* The blocks of the components the tool is linked to: the library block,
   the decision-diagram block and the SAT block of the core banner. */
void KavloCore_print_linked_blocks(FILE* file);
boolean CInit_is_release_build(void);

/* ---------------------------------------------------------------------- */
/* Command line                                                            */

/* Applies a command-line option that sets no option of the table by
   itself: the option table, the argument (null without one) and the
   environment; false refuses it. */
typedef boolean (*CmdLineOpt_check_fun)(OptsHandler_ptr opts, const char* value,
                                        KavloEnv_ptr env);

/* One row of the command-line option table. */
typedef struct CmdLineOpt_TAG {
  char* name;                      /* the option as typed, e.g. "-coi" */
  char* help_msg;                  /* help text of the usage */
  char* parameter;                 /* name of the argument, or null */
  CmdLineOpt_check_fun check_and_apply; /* used when env_option is null */
  char* env_option;                /* option of the table set by this row */
  boolean deprecated;
  boolean is_public;               /* listed in the usage */
  UString_ptr dependency;          /* option that must also be given */
  Olist_ptr conflicts;             /* UString_ptr of options excluded */
} CmdLineOpt;
typedef CmdLineOpt* CmdLineOpt_ptr;

/* Adds a row that sets the option env_option of the option table.
   parameter, dependency and conflicts (option names separated by blanks)
   may be null. A row of the same name is replaced. */
void KavloCore_add_env_cmd_line_option(const char* name, const char* help_msg,
                                       const char* parameter, const char* env_option,
                                       boolean is_public, boolean deprecated,
                                       const char* dependency, const char* conflicts);
/* The same, with a check-and-apply routine in place of the option. */
void KavloCore_add_cmd_line_option(const char* name, const char* help_msg,
                                   const char* parameter, CmdLineOpt_check_fun check_and_apply,
                                   boolean is_public, boolean deprecated,
                                   const char* dependency, const char* conflicts);
/* The row of an option name, or null. */
CmdLineOpt_ptr KavloCore_get_cmd_line_option(const char* name);
/* Frees every row and empties the table. */
void KavloCore_free_cmd_line_options(void);

/* Adds the core's rows. */
void KavloCore_register_cmd_line_options(KavloEnv_ptr env);

/* Prints the usage on the error stream. */
void KavloCore_print_usage(KavloEnv_ptr env);

/* Writes the text with an indentation of indent blanks, wrapping lines at
   the first blank past column 69; ends with one newline. */
void KavloCore_print_wrapped(FILE* file, const char* text, int indent);

/* Reads the command line (argv[0] is the program path) and applies it:
   options, the input file, the rules between options. False when the run
   must stop there, with *status 2 after the usage (-h, -help) and -1
   after an error; true with *status 0 otherwise. */
boolean KavloCore_read_cmd_line(KavloEnv_ptr env, int argc, char** argv, int* status);

/* ---------------------------------------------------------------------- */
/* Scanner helpers                                                         */

/* Comment skipping of the scanners: read_char gives the next character of
   the input (0 or -1 at its end). Both return 0. */
int parser_skip_multiline_comment(int (*read_char)(void));
int parser_skip_line_comment(int (*read_char)(void));

/* -1, 0 or 1 as *a is smaller than, equal to or larger than *b. */
int int_compare(const int* a, const int* b);

#endif
