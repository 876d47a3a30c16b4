/* The command shell: the command, alias and history tables, the execution
   of command lines, line input, output files and the pager, and the
   built-in commands.

   A command handler takes the environment, the word count and the words
   (the command name first) and returns 0 on success, a positive value on
   failure, or one of the negative codes below, which travel up through
   `source` to the interactive loop of the main routine. */
#ifndef TESK_BASE_SHELL_CMD_CMD_H
#define TESK_BASE_SHELL_CMD_CMD_H

#include <stdio.h>

#include "base/core/utils/KavloEnv.h"
#include "base/core/utils/defs.h"

/* Negative results of a command. */
#define CMD_QUIT (-1)          /* quit */
#define CMD_QUIT_FREE (-2)     /* quit after freeing all memory */
#define CMD_SCRIPT_FAILED (-3) /* a script failed under on_failure_script_quits */
#define CMD_EXIT_NOW (-4)      /* leave at once, without the core's shut-down */

/* Keys of the shell's tables in the environment. */
#define CMD_TABLE_KEY "__cmd_cmd_table__"
#define CMD_ALIAS_TABLE_KEY "__cmd_alias_table__"
#define CMD_HISTORY_KEY "__cmd_cmd_history__"
#define CMD_HELP_KEY "CMD_HELP"

typedef int (*Cmd_handler_fn)(KavloEnv_ptr env, int argc, char** argv);

typedef struct CommandDescriptor_TAG {
  char* name;
  Cmd_handler_fn command_fp;
  int changes_hierarchy;
  int reentrant;
} CommandDescriptor_t;

/* ------------------------------------------------------------ life cycle */

/* Creates the command, alias and history tables, installs the SIGUSR1
   handler, configures line editing and records the start time. */
void Cmd_init(KavloEnv_ptr env);
/* Removes and frees the three tables. */
void Cmd_quit(KavloEnv_ptr env);

/* Registers (removes) the commands of the core command packages. */
void KavloCmd_init(KavloEnv_ptr env);
void KavloCmd_quit(KavloEnv_ptr env);
/* The same as KavloCmd_init / KavloCmd_quit. */
void CoreCmd_init(KavloEnv_ptr env);
void CoreCmd_quit(KavloEnv_ptr env);

/* The packages of the shell's own commands. */
void CmdCmd_init(KavloEnv_ptr env);  /* alias, echo, help, quit, source ... */
void CmdCmd_quit(KavloEnv_ptr env);
void CInitCmd_init(KavloEnv_ptr env); /* reset, print_usage */
void OptCmd_init(KavloEnv_ptr env);   /* set, unset */
void ParserCmd_init(KavloEnv_ptr env); /* read_model */
void CompileCmd_init(KavloEnv_ptr env); /* flatten_hierarchy */
void DdCmd_init(KavloEnv_ptr env);      /* dynamic_var_ordering ... */
void EncCmd_init(KavloEnv_ptr env);     /* print_formula, dump_expr ... */
void FsmCmd_init(KavloEnv_ptr env);     /* check_fsm, compute_reachable ... */
void FsmCmd_quit(KavloEnv_ptr env);
void HrcCmd_init(KavloEnv_ptr env);     /* hrc_dump_model, hrc_write_model */
void HrcCmd_quit(KavloEnv_ptr env);
void McCmd_init(KavloEnv_ptr env);      /* check_ctlspec, check_invar ... */
void McCmd_quit(KavloEnv_ptr env);
void LtlCmd_init(KavloEnv_ptr env);     /* check_ltlspec */
void PropCmd_init(KavloEnv_ptr env);    /* show_property, check_property ... */
void PropCmd_quit(KavloEnv_ptr env);

/* The command packages that sit above the shell (the BMC commands): the
   start-up installs their registration routines in the environment, and
   the core command packages run them after their own (init) and before
   their own (quit). A null routine is skipped. */
typedef void (*Cmd_package_fn)(KavloEnv_ptr env);
void Cmd_set_upper_packages(KavloEnv_ptr env, Cmd_package_fn init, Cmd_package_fn quit);

/* ---------------------------------------------------------- registration */

/* Adds a command; a command of the same name is replaced. */
void Cmd_command_add(KavloEnv_ptr env, const char* name, Cmd_handler_fn handler,
                     int changes_hierarchy, int reentrant);
/* Removes the command if present; always true. */
boolean Cmd_command_remove(KavloEnv_ptr env, const char* name);
boolean Cmd_command_defined(KavloEnv_ptr env, const char* name);
/* The descriptor, or null. It belongs to the table. */
CommandDescriptor_t* Cmd_command_get(KavloEnv_ptr env, const char* name);
/* Removes every command whose name is not in the null-terminated list. */
void Cmd_keep_only_commands(KavloEnv_ptr env, const char** names);

CommandDescriptor_t* CommandDescriptor_copy(const CommandDescriptor_t* descriptor);
void CommandDescriptor_free(CommandDescriptor_t* descriptor);

/* A handler that refuses to run: "Error: command %s is currently
   disabled". */
int CommandDisabled(KavloEnv_ptr env, int argc, char** argv);

/* ------------------------------------------------------------- execution */

/* Executes every command of the line; the result of the last command
   executed (the first non-zero one stops the line). */
int Cmd_execute_command_line(KavloEnv_ptr env, const char* line);
/* The same inside an error-manager frame; 1 when an error unwinds to it. */
int Cmd_execute_command_line_guarded(KavloEnv_ptr env, const char* line);
/* Runs one command given as words, exactly as typed: no splitting, no
   alias, history or variable expansion. The words are not changed. */
int Cmd_execute_command(KavloEnv_ptr env, int argc, const char* const* argv);

/* ----------------------------------------------------------- scripts */

/* Runs `source` on the file with the given options (null, or one word of
   source's options such as "-s" or "-ip"). The name is passed as a word,
   never pasted into a command line, so any character in it is safe. */
int Cmd_source_file(KavloEnv_ptr env, const char* name, const char* options);
/* Sources the master, home and local start-up files. Returns 0. */
int Cmd_source_startup_files(KavloEnv_ptr env);

/* The file into which the interactive prompt records the lines read, set by
   "set history"; null when none is open. */
extern FILE* CmdHistoryFile;

/* ------------------------------------------------------------ help texts */

void Cmd_help_init(KavloEnv_ptr env);
void Cmd_help_quit(KavloEnv_ptr env);
const char* Cmd_help_get(KavloEnv_ptr env, const char* name);
/* Inserts or replaces; the text is not copied and must outlive the table. */
void Cmd_help_add(KavloEnv_ptr env, const char* name, const char* text);
/* Removes the text and returns it (null when none). */
const char* Cmd_help_remove(KavloEnv_ptr env, const char* name);

/* ----------------------------------------------------- files and pager */

/* Opens the file for writing (truncating); null with a message. */
FILE* CmdOpenFile(KavloEnv_ptr env, const char* name);
int Cmd_close_file(FILE* file);
/* Starts $PAGER (or "more") on a pipe; null with a message. */
FILE* Cmd_open_pager(KavloEnv_ptr env, int flag);
int Cmd_close_pager(FILE* file);
/* Makes the named file (or the pager when name is null) the output stream;
   5 on success, 0 on failure. */
int Cmd_redirect_output(KavloEnv_ptr env, const char* name, FILE** file);
/* The same: the named file (CmdOpenFile) or the pager becomes the output
   stream and is stored in file; 5 on success, 0 (file null) on failure. */
int Cmd_open_output_file(KavloEnv_ptr env, const char* name, FILE** file);
/* As Cmd_redirect_output, keeping the current output FILE in previous;
   0 on success, 1 on failure. */
int Cmd_redirect_output_keep_previous(KavloEnv_ptr env, const char* name,
                                      FILE** previous);
/* Closes the redirected output (a file when is_file, else the pager) and
   makes previous the output stream again. */
void Cmd_restore_output(KavloEnv_ptr env, boolean is_file, FILE* previous);

/* Opens a file: "-" is the standard input (the standard output for mode
   "w"); for reading the directories of the option "open_path" are
   searched. The name opened is returned through opened_name (freed by the
   caller) when it is not null. The system's error text is printed on
   failure unless silent. */
FILE* Cmd_file_open(KavloEnv_ptr env, const char* name, const char* mode,
                    char** opened_name, boolean silent);
/* The first of the colon-separated directories (default ".") holding the
   name with the access of mode ("r", "w", "x", else existence); a new
   path, or null. */
char* Utils_file_search(const char* name, const char* directories, const char* mode);
/* Utils_file_search over $PATH for an executable. */
char* Utils_path_search(const char* name);

#endif
