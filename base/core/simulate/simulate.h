/* Simulation services: reading the constraints that the simulation and
   runtime-verification commands take as text. */
#ifndef TESK_BASE_CORE_SIMULATE_SIMULATE_H
#define TESK_BASE_CORE_SIMULATE_SIMULATE_H

#include "base/core/dd/dd.h"
#include "base/core/enc/bdd/BddEnc.h"
#include "base/core/utils/KavloEnv.h"
#include "base/core/utils/defs.h"

/* The BDD (referenced, owned by the caller) of the constraint written in
   the text, over the encoding, or null after a message on the error
   stream: a text that is not a simple expression, that does not type
   check, or that mentions next-state variables (unless allow_nexts) or
   input variables (unless allow_inputs). Messages of the parser and the
   type checker name "<command-line>" as the input; the option
   "input_file" gets its earlier value back on every path. An error raised
   while converting is reported again as a type-system violation. */
bdd_ptr simulate_get_constraints_from_string(const KavloEnv_ptr env, const char* text,
                                             BddEnc_ptr enc, boolean allow_nexts,
                                             boolean allow_inputs);

#endif
