/* Readers of the arguments that command handlers share: property indexes
   (-n) and trace slices ("N", "N.M", "N.M:K"), and the count of non-option
   arguments. Each prints one message on failure, so that every command
   reports the same errors in the same words. */
#ifndef TESK_BASE_SHELL_CMD_CMDARGS_H
#define TESK_BASE_SHELL_CMD_CMDARGS_H

#include "base/core/prob/prop/PropDbAccessor.h"
#include "base/core/utils/KavloEnv.h"

/* The property index written in the text, checked against the database,
   or -1 after a message. */
int cmd_parse_property_index(const PropDbAccessor_ptr prop_db, const char* text);
/* 0 when the index designates a stored property, else 1 after a message. */
int cmd_check_property_index(const PropDbAccessor_ptr prop_db, int index);
/* Reads "N[.M[:K]]" into the trace number, the first and the last state
   (0 when absent; "N.M:" and "N.M:0" give -1 as the last state). 0 on
   success, 1 after a message. */
int cmd_parse_trace_slice(const KavloEnv_ptr env, const char* text, int* trace_number,
                          int* first_state, int* last_state);
/* 0 when argc equals expected + first_index; else a message and the
   usage routine's result (called with usage_arg) or 1 without one. */
int cmd_check_non_option_args(const KavloEnv_ptr env, int argc, int expected,
                              int first_index, int (*usage)(KavloEnv_ptr env, void* arg),
                              void* usage_arg);

#endif
