/* The bounded-model-checking package: its life cycle, the set-up that
   builds the BE model, the test that commands use before running, and the
   state that lives as long as the package (the current simulation trace,
   the self-test property counter and the SBMC unique id). */
#ifndef TESK_BASE_CORE_BMC_BMC_H
#define TESK_BASE_CORE_BMC_BMC_H

#include <stdio.h>

#include "base/core/fsm/be/BeFsm.h"
#include "base/core/prob/prop/Prop.h"
#include "base/core/trace/Trace.h"
#include "base/core/utils/KavloEnv.h"

/* ---------------------------------------------------------- life cycle */

/* Initialises the package once until the next quit. */
void bmc_pkg_init(KavloEnv_ptr env);
/* Quits the package (also run by the core's reset). */
void Bmc_Quit(KavloEnv_ptr env);

/* Builds the BE FSM of the boolean FSM and stores it under ENV_BE_FSM. */
void bmc_build_be_fsm(KavloEnv_ptr env);
/* The set-up: initialises the package, then (unless the cone of influence
   puts it off and force is false) builds the BE FSM and registers the SAT
   trace executors. Returns 0. */
int Bmc_build_be_model(KavloEnv_ptr env, boolean force);
/* 0 when the BMC commands may run, else 1 (with a message to the file when
   it is not null). */
int Bmc_check_setup_done(KavloEnv_ptr env, FILE* file, boolean force);

/* ------------------------------------------------------ package state */

void bmc_simulate_set_curr_sim_trace(KavloEnv_ptr env, Trace_ptr trace, int number);
Trace_ptr Bmc_simulate_get_curr_sim_trace(KavloEnv_ptr env);
int Bmc_simulate_get_curr_sim_trace_index(KavloEnv_ptr env);

void bmc_test_reset_counter(void);
void bmc_test_quit(void);
/* The counter itself, for the tableau self-test. */
int bmc_test_get_counter(void);
int bmc_test_next_counter(void);

int sbmc_get_unique_id(KavloEnv_ptr env);
void sbmc_increment_unique_id(KavloEnv_ptr env);
void sbmc_reset_unique_id(KavloEnv_ptr env);
void Sbmc_init(KavloEnv_ptr env);
void Sbmc_reset(KavloEnv_ptr env);

#endif
