/* The model of one satisfiable check.

   The store turns what the search leaves behind (the truth values of the
   atoms, the theory values of the non-Boolean terms and the record of the
   preprocessing rewrites) into values for terms. It works lazily:
   build_dpll_model records the Boolean part; the first get_value builds
   the theory part in a fresh e-graph (the model e-graph), reverses the
   rewrites (calling the ad hoc calculators for applications that the free
   coder replaced), gives every class a value and validates the model
   against the asserted formulas. Evaluation rewrites a term bottom-up
   through the class representatives, which the root selector keeps
   pointing at values.

   The search side is read through ModelStore::Search (the DPLL assignment
   and the theory manager's values), and the free coder through
   ModelStore::FreeTerms, so that the store does not depend on how the
   environment wires its components. The store is shared by reference
   count (retain / release). */
#ifndef TESK_SMT_MODEL_MODELSTORE_H
#define TESK_SMT_MODEL_MODELSTORE_H

#include <stdint.h>

#include <memory>
#include <utility>
#include <vector>

#include "smt/Exception.h"
#include "smt/HashTable.h"
#include "smt/Number.h"
#include "smt/Term.h"
#include "smt/TermManager.h"
#include "smt/simp/StdTermSimplifier.h"

namespace tblt {

class Logger;
class PolarityChecker;
class RewriteTrail;
class TermNormalizer;
class TerminationTest;
struct TheoryConfig;

namespace euf {
class Solver;
}
namespace adhoccalculator {
class AdHocCalculator;
}

class ModelRootSelector;

class ModelStore {
 public:
  class error : public Exception {
   public:
    using Exception::Exception;
  };

  /* The state of the search after a satisfiable check. */
  class Search {
   public:
    virtual ~Search() {}
    virtual uint32_t num_vars() const = 0;
    /* The term of a frozen variable, or null. */
    virtual Term* frozen_term(int32_t var) const = 0;
    /* 1 true, 0 false, -1 unassigned. */
    virtual int truth_value(int32_t var) const = 0;
    /* Whether theory values exist (false: a Boolean-only model). */
    virtual bool has_theories() const = 0;
    /* The theory value of a term, or the term itself when no theory
       knows one. */
    virtual Term* theory_value(Term* t) = 0;
    /* The theory options the model semantics read; null for none. */
    virtual const TheoryConfig* theory_options() const = 0;
  };

  /* The free coder's test of free inputs. */
  class FreeTerms {
   public:
    virtual ~FreeTerms() {}
    virtual bool is_free(Term* t) = 0;
    /* Whether no asserted formula constrains the input t: a value the
       search holds for it is left over from an assumption or a formula
       taken back. */
    virtual bool is_unconstrained(Term*) { return false; }
    /* False when is_unconstrained never answers true (no coder). */
    virtual bool has_unconstrained() const { return false; }
  };

  ModelStore(TermManager* tm, const RewriteTrail* rewrites, FreeTerms* free_terms, Search* search,
             PolarityChecker* polarity, TermNormalizer* normalizer);
  ~ModelStore();
  ModelStore(const ModelStore&) = delete;
  ModelStore& operator=(const ModelStore&) = delete;

  // ---- sharing
  void retain() { ++references; }
  /* Hands the store its search view and free-input test to own, so that
     the store stays usable by whoever holds it after its creator has
     moved on (the two may be null). */
  void own_sources(Search* s, FreeTerms* f)
  {
    owned_search.reset(s);
    owned_free_terms.reset(f);
  }
  /* Cuts the store loose from the components it was built over, once its
     model is complete: the search view and the free-input test are
     replaced by the given ones (owned), and the rewrite record, the
     polarity checker and the normaliser are no longer read. */
  void detach(Search* s, FreeTerms* f)
  {
    search = s;
    free_terms = f;
    own_sources(s, f);
    rewrites = nullptr;
    polarity = nullptr;
    normalizer = nullptr;
  }
  /* Drops one reference; the last one destroys the store. */
  void release();
  int64_t reference_count() const { return references; }

  void set_termination_test(TerminationTest* t) { termination_test = t; }
  ModelStore& set_logger(Logger* l);
  Logger& log(int level);

  // ---- building
  void add_formula(Term* f) { formulas.push_back(f); }
  void build_dpll_model();
  void build_theory_model();
  bool check_model();
  int state() const { return state_; }

  // ---- values
  Term* get_value(Term* t);

  typedef std::pair<Term*, Term*> Entry;
  class iterator {
   public:
    iterator() : store_(nullptr), index_(0) {}
    iterator(ModelStore* s, size_t i) : store_(s), index_(i) {}
    Entry operator*() const;
    iterator& operator++()
    {
      ++index_;
      return *this;
    }
    bool operator==(const iterator& o) const { return store_ == o.store_ && index_ == o.index_; }
    bool operator!=(const iterator& o) const { return !(*this == o); }
    ModelStore* store() const { return store_; }

   private:
    ModelStore* store_;
    size_t index_;
  };
  iterator begin();
  iterator end();

  // ---- evaluation and completion (also used by the calculators)
  Term* get_normalized(Term* t, bool normalize = false);
  bool needs_representative(Term* t) const;
  void assert_term(Term* t, bool polarity);
  bool equality_conflicts(Term* a, Term* b);
  bool is_value(Term* t) const { return term_manager->is_value(t, true); }
  Term* complete(Term* t, int32_t* counter);
  int32_t assign_value(Term* t, int32_t n, bool distinct);
  Term* default_value(Term* t);
  Term* make_value_constant(Type* sort, int32_t* n);
  Term* make_value(const Number& k, Type* sort);
  Term* make_nth_value(int32_t n, Type* sort);

  /* Records a value (calculators, Boolean terms); replaces an earlier one. */
  void set_assigned(Term* t, Term* v);
  Term* get_assigned(Term* t) const;
  /* Free-term collection: mode 0 every free term, 1 Boolean ones, 2
     non-Boolean ones, 3 constants and uninterpreted applications. */
  void collect_free_terms(Term* root, int mode, bool preorder, std::vector<bool>& marks,
                          TermList& out) const;

  TermManager* get_term_manager() const { return term_manager; }
  euf::Solver* get_graph() const { return graph.get(); }
  ModelRootSelector* get_root_selector() const { return root_selector.get(); }
  FreeTerms* get_free_terms() const { return free_terms; }
  /* Values for the non-array free terms inside an array structure. */
  void complete_array_structure(Term* a, int32_t* counter);
  /* A store chain or constant array in the class of the array term s,
     or null. */
  Term* array_structure(Term* s);
  /* The value of such a structure built from the values of its indices,
     elements and base, or null while one of them has none. */
  Term* structure_value(Term* m, int32_t* counter);
  /* Whether t mentions an input that no asserted formula constrains: the
     search's values of such terms are stale and bind nothing. */
  bool mentions_unconstrained(Term* t, TermSet& clean);
  const TermList& get_model_terms() const { return model_terms; }

  void register_calculator(SymbolTag tag, adhoccalculator::AdHocCalculator* calculator);

 private:
  struct TheoryLiteral {
    Term* term;
    Term* second;
    bool flag;
  };
  struct Reversal {
    Term* term;
    Term* definition;
    bool flag;
  };

  bool has_theories() const;
  void collect_model_terms();
  void register_calculators();
  bool validate();
  void build_iteration_list();
  Term* node_term(Term* t);
  bool has_node(Term* t) const;
  Term* default_for_completion(Term* t);
  void sort_terms(TermList& terms);

  int64_t references;
  std::unique_ptr<Search> owned_search;
  std::unique_ptr<FreeTerms> owned_free_terms;
  TermManager* term_manager;
  const RewriteTrail* rewrites;
  FreeTerms* free_terms;
  Search* search;
  PolarityChecker* polarity;
  TermNormalizer* normalizer;
  TerminationTest* termination_test;
  Logger* logger;
  bool owns_logger;
  std::unique_ptr<euf::Solver> graph;
  std::unique_ptr<ModelRootSelector> root_selector;
  int state_;
  StdTermSimplifier own_simplifier;
  TermList formulas;
  TermList model_terms;
  TermList theory_terms;
  std::vector<int32_t> atom_variables;
  TermList iteration_list;
  TermMap assigned;
  HashTable<Type*, Term*, TypeHash> default_constants;
  HashTable<int32_t, adhoccalculator::AdHocCalculator*, std::hash<int32_t>> calculators;
  std::vector<TheoryLiteral> theory_literals;
  std::vector<Reversal> reversals;
  // evaluation scratch
  TermList worklist;
  TermList arguments;
  TermMap eval_cache;
  TermSet on_path;
};

}  // namespace tblt

#endif
