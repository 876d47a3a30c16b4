/* How the array solver reaches the model of the other theory solvers:
   the abstract tblt::arr::ModelComputer, which the theory manager
   implements and owns. */
#ifndef TESK_SMT_ARR_MODELCOMPUTER_H
#define TESK_SMT_ARR_MODELCOMPUTER_H

#include "smt/theory/ModelComputer.h"

#endif
