/* The runtime-verification commands (build_monitor, generate_monitor, heartbeat,
   verify_constraint, state_estimation) and the hook slots through which
   the Tesk package adds infinite-state monitors, the booleanizer of the
   monitored model and further code-generation targets.

   The slots are process-wide. Each has a default that makes its option
   unavailable; a setter installs a function or, given null, the default
   again. */
#ifndef TESK_RV_SHELL_RVCMD_H
#define TESK_RV_SHELL_RVCMD_H

#include <stdio.h>

#include "base/core/node/printers/MasterPrinter.h"
#include "rv/core/rvsynth/rv.h"

typedef struct TraceMgr_TAG* TraceMgr_ptr;

/* 1: prints a variable in generated code (names already printed, env,
   variable, text, printer, stream, kind 1 to 4). */
typedef void (*RvCmd_codegen_printer_fn)(NodeList_ptr printed, KavloEnv_ptr env, node_ptr var,
                                         const char* text, MasterPrinter_ptr printer, FILE* out,
                                         int kind);
/* 2: builds the booleanizer; 0, or non-zero when refused. */
typedef int (*RvCmd_booleanizer_build_fn)(KavloEnv_ptr env);
/* 3: runs an infinite-state monitor over a trace slice. */
typedef int (*RvCmd_verify_trace_fn)(KavloEnv_ptr env, Prop_ptr prop, TraceMgr_ptr traces,
                                     int trace_number, int from, int to, FILE* out,
                                     boolean always_reset, int engine, int optimisation);
/* 4: builds an infinite-state monitor. */
typedef int (*RvCmd_build_monitor_fn)(KavloEnv_ptr env, Prop_ptr prop, int max_k, boolean ptLTL,
                                      NodeList_ptr observables);
/* 5: resets an infinite-state monitor. */
typedef int (*RvCmd_reset_fn)(KavloEnv_ptr env, int index, boolean hard);
/* 6: one step of an infinite-state monitor (observation or null). */
typedef int (*RvCmd_heartbeat_fn)(KavloEnv_ptr env, int index, node_ptr observation);
/* 7: writes a monitor in a further target language; -1: not handled. */
typedef int (*RvCmd_codegen_target_fn)(const char* language, RV_monitor_ptr monitor,
                                       const char* package, const char* file, int level,
                                       boolean partial, bdd_ptr cube, boolean booleanize);
/* 8: prints the belief states of an infinite-state monitor. */
typedef int (*RvCmd_belief_states_fn)(KavloEnv_ptr env, int index);
/* 9: checks a constraint against an infinite-state monitor. */
typedef int (*RvCmd_constraint_check_fn)(KavloEnv_ptr env, int index, node_ptr constraint);
/* 10: non-zero when there is no booleanizer. */
typedef int (*RvCmd_no_booleanizer_fn)(KavloEnv_ptr env);
/* 11, 12: an expression text booleanized or debooleanized, or null. */
typedef node_ptr (*RvCmd_booleanize_fn)(KavloEnv_ptr env, const char* text);
typedef node_ptr (*RvCmd_debooleanize_fn)(KavloEnv_ptr env, const char* text);

void RvCmd_set_codegen_printer_hook(RvCmd_codegen_printer_fn hook);
void RvCmd_set_booleanizer_build_hook(RvCmd_booleanizer_build_fn hook);
void RvCmd_set_verify_trace_hook(RvCmd_verify_trace_fn hook);
void RvCmd_set_build_monitor_hook(RvCmd_build_monitor_fn hook);
void RvCmd_set_reset_hook(RvCmd_reset_fn hook);
void RvCmd_set_heartbeat_hook(RvCmd_heartbeat_fn hook);
void RvCmd_set_codegen_target_hook(RvCmd_codegen_target_fn hook);
void RvCmd_set_belief_states_hook(RvCmd_belief_states_fn hook);
void RvCmd_set_constraint_check_hook(RvCmd_constraint_check_fn hook);
void RvCmd_set_no_booleanizer_hook(RvCmd_no_booleanizer_fn hook);
void RvCmd_set_booleanize_hook(RvCmd_booleanize_fn hook);
void RvCmd_set_debooleanize_hook(RvCmd_debooleanize_fn hook);

/* The installed code-generation variable printer (for the generators). */
RvCmd_codegen_printer_fn RvCmd_get_codegen_printer_hook(void);

/* Registers the commands and sets every hook to its default. */
void RvCmd_init(KavloEnv_ptr env);
/* Removes the commands (the hooks stay as they are). */
void RvCmd_quit(KavloEnv_ptr env);
void RvCmd_package_init(KavloEnv_ptr env);
void RvCmd_package_quit(KavloEnv_ptr env);
void RvCmd_package_reset(KavloEnv_ptr env);

/* The command handlers. */
int CommandVerifyProperty(KavloEnv_ptr env, int argc, char** argv);
int CommandBuildMonitor(KavloEnv_ptr env, int argc, char** argv);
/* Synthesises the monitor automaton of a property's monitor and writes it
   in a target language. */
int CommandGenerateMonitor(KavloEnv_ptr env, int argc, char** argv);
int CommandHeartbeat(KavloEnv_ptr env, int argc, char** argv);
int CommandVerifyConstraint(KavloEnv_ptr env, int argc, char** argv);
int CommandStateEstimation(KavloEnv_ptr env, int argc, char** argv);

/* State estimation of the BDD monitor of the property at the index: its
   belief-state samples on the output stream; 0, or 1 after a message. */
int RV_print_belief_states(KavloEnv_ptr env, int index);
/* Whether the constraint (null: TRUE) meets the property-side belief
   state of the monitor, on the output stream; 0, or 1 after a message. */
int RV_print_constraint_in_belief_states(KavloEnv_ptr env, int index, node_ptr constraint);

#endif
