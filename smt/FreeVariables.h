/* The internal constants (bound variables) free in every subterm of a
   term. */
#ifndef TESK_SMT_FREEVARIABLES_H
#define TESK_SMT_FREEVARIABLES_H

#include <vector>

#include "smt/HashTable.h"
#include "smt/Signature.h"
#include "smt/Term.h"

namespace tblt {

class TermManager;

typedef HashTable<Term*, SymbolSet, TermHash> FreeVariablesMap;
typedef HashTable<Term*, std::vector<Symbol*>, TermHash> FreeVariablesLists;

/* One entry for every subterm of t (t included): the internal constants
   free in it; a quantifier binds its variable in its body. */
FreeVariablesMap get_free_variables_map(TermManager& tm, Term* t);
/* The same, each set as a list in the set's iteration order. */
FreeVariablesLists get_free_variables_lists(TermManager& tm, Term* t);

}  // namespace tblt

#endif
