/* What the shell keeps to itself. */
#ifndef TESK_BASE_SHELL_CMD_CMDINT_H
#define TESK_BASE_SHELL_CMD_CMDINT_H

#include <stdio.h>

#include <map>
#include <string>
#include <vector>

#include "base/core/utils/KavloEnv.h"
#include "base/core/utils/OptsHandler.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/StreamMgr.h"
#include "base/shell/cmd/cmd.h"

/* Size of a command line buffer: longest line plus the terminator. */
#define CMD_LINE_BUFFER_SIZE 65536
/* Longest word a history word designator picks, plus one. */
#define CMD_WORD_BUFFER_SIZE 128
/* Expansion rounds of one command before an alias loop is reported. */
#define CMD_MAX_ALIAS_ROUNDS 20

typedef std::vector<std::string> CmdWords;

typedef struct AliasDescriptor_TAG {
  std::string name;
  CmdWords words;
} AliasDescriptor_t;

/* Both tables are ordered by byte-wise comparison of the names. */
typedef std::map<std::string, CommandDescriptor_t*> CmdCommandTable;
typedef std::map<std::string, AliasDescriptor_t*> CmdAliasTable;
typedef std::vector<std::string> CmdHistory;

CmdCommandTable* cmd_command_table(KavloEnv_ptr env);
CmdAliasTable* cmd_alias_table(KavloEnv_ptr env);
CmdHistory* cmd_history(KavloEnv_ptr env);
void AliasDescriptor_free(AliasDescriptor_t* alias);

/* Services of the environment. */
FILE* cmd_out(KavloEnv_ptr env);
FILE* cmd_err(KavloEnv_ptr env);

/* Prints the lines of a usage text on the error stream; returns 1. */
int cmd_usage(KavloEnv_ptr env, const char* const* lines);

/* One row of the built-in help texts; the table ends with a null name. */
typedef struct CmdHelpRow_TAG {
  const char* name;
  const char* text;
} CmdHelpRow;
extern const CmdHelpRow cmd_builtin_help_texts[];

/* ---------------------------------------------------------- line parsing */

/* The words of the first command of text; *rest receives where the next
   command starts (the end of the text after a comment or at the end). */
CmdWords cmd_split_line(KavloEnv_ptr env, const char* text, const char** rest);
int cmd_apply_alias(KavloEnv_ptr env, CmdWords& words, int* loop);
/* The line after history substitution (the line itself, or a process-wide
   buffer valid until the next substitution); null after a failure, whose
   message has been printed. *done tells whether a substitution happened. */
const char* cmd_history_substitution(KavloEnv_ptr env, const char* line, boolean* done);
std::string cmd_substitute_variables(KavloEnv_ptr env, const std::string& word);
int cmd_dispatch(KavloEnv_ptr env, CmdWords& words);

/* The history character: "cmdhistchr" of the environment, else '%'. */
char cmd_history_char(KavloEnv_ptr env);

/* ------------------------------------------------------------ line input */

typedef enum CmdReadStatus_TAG {
  CMD_READ_LINE = 0,
  CMD_READ_END = 1,     /* end of the input */
  CMD_READ_TOO_LONG = 2 /* the line did not fit; the rest of it was skipped */
} CmdReadStatus;

/* Reads one line into buffer (size bytes with the terminator). */
char* cmd_read_line(KavloEnv_ptr env, char* buffer, int size, FILE* file,
                    const char* prompt);
CmdReadStatus cmd_read_line_status(KavloEnv_ptr env, char* buffer, int size,
                                   FILE* file, const char* prompt);
/* Sets up line editing; called by Cmd_init. */
void cmd_line_editing_init(void);
/* Command-name completion hooks of the line editor. */
char** cmd_attempted_completion(const char* text, int start, int end);
char* cmd_command_name_generator(const char* text, int state);
/* Forgets the command table kept for completion (at Cmd_quit). */
void cmd_forget_completion_table(void);

/* -------------------------------------------------------------- signals */

/* Flushes the streams when SIGUSR1 asked for it; called at safe points. */
void cmd_serve_flush_request(void);
void cmd_install_usr1_handler(StreamMgr_ptr streams);
void cmd_forget_usr1_streams(void);

#endif
