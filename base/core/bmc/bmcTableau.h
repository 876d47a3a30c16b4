/* The LTL tableaux of bounded model checking and the problems built on
   them: the future-time tableau, the past-and-future (PLTL) tableau, the
   loop and fairness conditions, the LTL problem of a bound and a loopback,
   and the problems of the invariant checks. */
#ifndef TESK_BASE_CORE_BMC_BMCTABLEAU_H
#define TESK_BASE_CORE_BMC_BMCTABLEAU_H

#include "base/core/fsm/be/BeFsm.h"
#include "base/core/utils/assoc.h"

/* The end-of-path marker of the PLTL intervals. */
#define BMC_PLTL_END 0x7ffffffe

/* ---------------------------------------------------------- formulas */

hash_ptr Bmc_Tableau_get_handled_hash(SymbTable_ptr st, const char* name);
be_ptr BmcInt_Tableau_GetAtTime(const BeEnc_ptr be_enc, const node_ptr f, int t, int k, int l);
be_ptr bmc_tableau_get_globally(const BeEnc_ptr be_enc, const node_ptr f, int t, int k, int l);
be_ptr Bmc_TableauPltl_get_formula(const BeEnc_ptr be_enc, const node_ptr f, int k, int l);
be_ptr bmc_pltl_globally_loop0(const BeEnc_ptr be_enc, const node_ptr f, int k);
int bmc_pltl_past_depth(const node_ptr f);
boolean bmc_tableau_is_pure_future(const node_ptr f);

/* --------------------------------------------------------- problems */

be_ptr Bmc_Gen_LtlProblem(const BeFsm_ptr fsm, const node_ptr f, int k, int l);
be_ptr Bmc_Gen_InvarBaseStep(const BeFsm_ptr fsm, const node_ptr p);
be_ptr Bmc_Gen_InvarInductStep(const BeFsm_ptr fsm, const node_ptr p);
be_ptr Bmc_Gen_InvarProblem(const BeFsm_ptr fsm, const node_ptr p);
be_ptr Bmc_Gen_UnrollingFragment(const BeFsm_ptr fsm, int k);

be_ptr Bmc_Tableau_GetLtlProblem(const BeFsm_ptr fsm, const node_ptr f, int k, int l);
be_ptr Bmc_Tableau_GetNoLoop(const BeFsm_ptr fsm, const node_ptr f, int k);
be_ptr Bmc_Tableau_GetSingleLoop(const BeFsm_ptr fsm, const node_ptr f, int k, int l);
be_ptr Bmc_Tableau_GetAllLoops(const BeFsm_ptr fsm, const node_ptr f, int k, int l0);
be_ptr Bmc_Tableau_GetAllLoopsDepth1(const BeFsm_ptr fsm, const node_ptr f, int k);
be_ptr Bmc_Tableau_GetLoopCondition(const BeEnc_ptr be_enc, int k, int l);
be_ptr Bmc_Tableau_GetFormula(const BeEnc_ptr be_enc, const node_ptr f, int k, int l);

#endif
