/* The term of a linear relation of the projections. */
#ifndef TESK_SMT_EXISTELIM_RELATIONTERM_H
#define TESK_SMT_EXISTELIM_RELATIONTERM_H

#include "smt/Term.h"
#include "smt/la/LinearRelation.h"
#include "smt/la/LinearTermMapper.h"

namespace tblt {

class TermManager;

namespace existelim {

/* The atom sum c_u u REL k of r over the mapper's terms (LT and GT as
   negated LE, NE as a negated equality); nullptr for a relation without
   kind. */
Term* relation_term(TermManager* tm, const la::LinearTermMapper& mapper, const la::LinearRelation& r);

}  // namespace existelim
}  // namespace tblt

#endif
