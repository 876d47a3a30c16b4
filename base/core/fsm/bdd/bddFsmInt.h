/* Layouts of the BDD FSM and its cache, shared by the files of the
   package. */
#ifndef TESK_BASE_CORE_FSM_BDD_BDDFSMINT_H
#define TESK_BASE_CORE_FSM_BDD_BDDFSMINT_H

#include "base/core/compile/symb_table/SymbTable.h"
#include "base/core/fsm/bdd/BddFsm.h"
#include "base/core/fsm/bdd/BddFsmCache.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/utils/OptsHandler.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/Logger.h"

typedef struct BddFsmCache_TAG {
  unsigned int* family_counter; /* shared by every holder */
  DDMgr_ptr dd;

  bdd_ptr fair_states;
  bdd_ptr fair_states_inputs;
  bdd_ptr revfair_states;
  bdd_ptr revfair_states_inputs;

  /* Reachable-state information. */
  boolean computed;         /* the layers are complete */
  bdd_ptr* layers;          /* layer i: reachable in at most i steps */
  int diameter;             /* number of layers, -1 never computed */
  bdd_ptr reachable_states; /* given from outside, takes precedence */

  bdd_ptr not_successor_states;
  bdd_ptr deadlock_states;
  bdd_ptr legal_state_input;
  bdd_ptr monolithic_trans;
} BddFsmCache;

typedef struct BddFsm_TAG {
  DDMgr_ptr dd;
  SymbTable_ptr symb_table;
  BddEnc_ptr enc;

  bdd_ptr init;
  bdd_ptr invar_states;
  bdd_ptr invar_inputs;
  BddTrans_ptr trans;
  BddJusticeList_ptr justice;
  BddCompassionList_ptr compassion;

  BddFsmCache_ptr cache;
} BddFsm;

/* ---- Helpers of the package ---- */
KavloEnv_ptr bdd_fsm_env(const BddFsm_ptr self);
OptsHandler_ptr bdd_fsm_opts(const BddFsm_ptr self);
ErrorMgr_ptr bdd_fsm_errmgr(const BddFsm_ptr self);
/* The output and error streams of the environment. */
OStream_ptr bdd_fsm_out(const BddFsm_ptr self);
OStream_ptr bdd_fsm_err(const BddFsm_ptr self);

/* log2 as the statistics print it. */
double bdd_fsm_log2(double x);
MasterPrinter_ptr bdd_fsm_wff_printer(const BddFsm_ptr self);
/* "<what>: %g (2^%g) out of %g (2^%g)\n" with the counts and their log2. */
void bdd_fsm_print_count_line(OStream_ptr stream, const char* what, double count, double total);
/* The fair state-input pairs within the all-variables mask (a new
   reference), after their count line: what, count(self, pairs) out of the
   mask's minterms. */
bdd_ptr bdd_fsm_print_fair_pairs_count(BddFsm_ptr self, const char* what,
                                       double (*count)(const BddFsm_ptr, bdd_ptr),
                                       OStream_ptr stream);
/* The successor states (within the state mask) of one state-input pair. */
bdd_ptr bdd_fsm_successors_of_pair(const BddFsm_ptr self, bdd_ptr pair);

#endif
