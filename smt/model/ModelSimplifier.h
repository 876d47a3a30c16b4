/* The value semantics of the model store and its choice of class
   representatives.

   ModelTermSimplifier is installed in the term manager while the store
   evaluates terms: it fixes the values that the theories leave open
   (division by zero, fp.min/fp.max of zeros, out-of-range fp.to_*bv) as
   the configuration asks, decides equalities between value constants
   ("@" names), and hands everything else to the simplifier it wraps.

   ModelRootSelector makes a value the root of every class of the model
   e-graph that holds one, and otherwise prefers representatives that keep
   evaluation short and free of cycles. */
#ifndef TESK_SMT_MODEL_MODELSIMPLIFIER_H
#define TESK_SMT_MODEL_MODELSIMPLIFIER_H

#include <stdint.h>

#include <vector>

#include "smt/HashTable.h"
#include "smt/Term.h"
#include "smt/TermSimplifier.h"
#include "smt/euf/EGraph.h"

namespace tblt {

class TermManager;
struct TheoryConfig;

class ModelTermSimplifier : public TermSimplifier {
 public:
  /* Installs itself in the term manager; the destructor puts the previous
     simplifier back. Without options only the value-constant equality
     rule applies. */
  ModelTermSimplifier(TermManager* tm, const TheoryConfig* options);
  ~ModelTermSimplifier() override;
  ModelTermSimplifier(const ModelTermSimplifier&) = delete;
  ModelTermSimplifier& operator=(const ModelTermSimplifier&) = delete;

  Term* simplify(Symbol* symbol, TermList& args) override;

 private:
  Term* wrapped(Symbol* symbol, TermList& args);

  TermManager* term_manager;
  const TheoryConfig* options;
  TermSimplifier* wrapped_simplifier;
};

class ModelRootSelector : public euf::EqRootSelector {
 public:
  ModelRootSelector(TermManager* tm, euf::Solver* graph);
  ~ModelRootSelector() override {}

  /* Reorders the two nodes so that the first one's class gives the root. */
  void choose_root(euf::Solver::Node*& p, euf::Solver::Node*& q) override;
  void select_root(euf::Solver::Node*& p, euf::Solver::Node*& q) { choose_root(p, q); }

  /* Whether x is the better representative. */
  bool prefers(Term* x, Term* y);
  /* The strict order in which the store evaluates terms. */
  bool comes_before(Term* x, Term* y);
  /* Whether b reaches a through arguments read through the graph; cache
     is -1 undecided, else the answer, filled on the first call. */
  bool occurs_in(Term* a, Term* b, int& cache);
  /* The size of the term as a tree. */
  uint64_t term_size(Term* t);
  bool is_interpreted(const Symbol* s) const;

 private:
  TermManager* term_manager;
  euf::Solver* graph;
  std::vector<Term*> stack;
  HashTable<Term*, uint64_t, TermHash> sizes;
  HashTable<Term*, void, TermHash> visited;
};

}  // namespace tblt

#endif
