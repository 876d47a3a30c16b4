/* Existential elimination: the entries that remove a list of free
   constants from a formula over Booleans and linear arithmetic, exactly
   (exist_elim) or under a model the caller gives (project_with_model). */
#ifndef TESK_SMT_EXISTELIM_EXISTELIM_H
#define TESK_SMT_EXISTELIM_EXISTELIM_H

#include <stdint.h>

#include <vector>

#include "smt/Logger.h"
#include "smt/Term.h"
#include "smt/TermManager.h"

namespace tblt {
namespace existelim {

struct ExistElimOptions {
  ExistElimOptions();
  /* substitute the formula's top-level definitions of the variables first */
  bool toplevel_propagation;
  /* simplify intermediate results through an and-inverter graph
     (algorithm 0) */
  bool boolean_simplifications;
  /* post-process the result by redundant constraint removal */
  bool remove_redundant_constraints;
  bool minimize_models;
  /* positive: stop after that many models (an under-approximation) */
  int32_t max_models;
  bool split_equalities;
};

/* A formula without the variables, equivalent to their existential
   closure; the fresh constants of the encoding of if-then-else, division
   and the like are appended to variables and eliminated too. Algorithm 0
   enumerates models and projects each by Fourier-Motzkin elimination,
   algorithm 1 by model-based virtual substitution; any other value raises
   "unknown algorithm!".

   Algorithm 0 projects integer variables as if they were real: for them
   the result is implied by the formula but may be weaker than the
   closure (an over-approximation). Algorithm 1 is exact for integer
   variables whose atoms have integral rest terms. The term manager is
   expected to simplify (the environments it is shared with rely on it). */
Term* exist_elim(TermManager* tm, Logger* logger, Term* phi, std::vector<Term*>& variables, int32_t algorithm,
                 const ExistElimOptions& options);

/* The projection of phi under model (which must give every variable and
   every other free arithmetic constant a value): a formula without the
   variables that holds in the model and implies their existential
   closure. When the encoding adds constants, their values are found by
   solving phi under the model; "bad model for formula" when that fails. */
Term* project_with_model(TermManager* tm, Term* phi, const std::vector<Term*>& variables, const TermMap& model);

}  // namespace existelim
}  // namespace tblt

#endif
