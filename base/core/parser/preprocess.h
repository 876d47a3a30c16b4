/* The chain of external preprocessors that a model passes through before it
   is parsed (names from the option "pp_list").  Every stage runs from an
   argument vector, never through a shell; every stage but the last writes
   into a temporary file, the last one into a pipe that the scanner reads. */
#ifndef TESK_BASE_CORE_PARSER_PREPROCESS_H
#define TESK_BASE_CORE_PARSER_PREPROCESS_H

#include <stdio.h>
#include <sys/types.h>

#include "base/core/utils/KavloEnv.h"
#include "base/core/utils/defs.h"

typedef struct PreprocChain_TAG {
  FILE* output;     /* the last stage's output */
  pid_t pid;        /* the last stage's process, 0 when none */
  char* command;    /* the last stage's command text, for messages */
  char* temp_name;  /* the previous stage's temporary file, or null */
} PreprocChain;

/* An empty chain. */
void parser_preproc_init(PreprocChain* chain);
/* Starts the chain on the file (standard input when null), looking the
   names up in the core's preprocessor table of env.  On failure everything
   started so far has been closed, waited for and removed, and the result is
   false with the message in parser_preproc_error().  A lookup may also
   report an error of its own, which unwinds with the chain left as it is:
   the caller abandons it. */
boolean parser_preproc_start(KavloEnv_ptr env, PreprocChain* chain, const char* pp_list,
                             const char* input_file);
/* Closes, waits for and removes whatever the chain holds, without examining
   any status; an empty chain is left alone. */
void parser_preproc_abandon(PreprocChain* chain);
/* Closes the pipe, waits for the last stage and removes the temporary file.
   With check_status, a last stage that did not exit with status 0 is a
   failure; so is a temporary file that cannot be removed. */
boolean parser_preproc_finish(PreprocChain* chain, boolean check_status);
/* The message of the last failure. */
const char* parser_preproc_error(void);

#endif
