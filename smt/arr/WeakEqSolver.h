/* The weak-equivalence array engine (array modes 0 and 2). It owns no
   congruence closure: it reads the e-graph that the EUF solver lends it.
   It registers the array vocabulary of the atoms it is told (array terms,
   reads, writes, constant arrays, arrays under uninterpreted functions)
   and, at a final check after the abstract model was built, searches the
   registry against the e-graph's classes and queues array axiom instances
   (write, constant array, read over write, extensionality) as lemmas.
   It never reports a conflict itself. */
#ifndef TESK_SMT_ARR_WEAKEQSOLVER_H
#define TESK_SMT_ARR_WEAKEQSOLVER_H

#include <stdint.h>

#include <deque>
#include <iosfwd>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "smt/Term.h"
#include "smt/arr/ModelBuilder.h"
#include "smt/theory/TheorySolver.h"

namespace tblt {

struct ArrayConfig;
class TermManager;
class Logger;
class TerminationTest;
class PolarityChecker;
namespace euf {
class Solver;
}
namespace itp {
class AtomClassifier;
}
namespace proof {
class Proof;
}

namespace arr {

class ModelComputer;

class WeakEqSolver {
 public:
  /* A queued lemma: the disjunction of its literals, its proof (with
     proofs on) and the term it is about (or null). */
  struct Lemma {
    TermLitList literals;
    proof::Proof* proof = nullptr;
    Term* origin = nullptr;
  };
  /* How a breadth-first search reached a class. */
  struct VisitEntry {
    Term* parent;
    Term* via;
    bool down;
  };
  /* A term set with a count per term. */
  typedef std::map<Term*, uint32_t, TermIdLess> CountedSet;
  typedef std::map<Term*, uint32_t, TermIdLess> PositionMap;
  typedef std::map<std::pair<uint64_t, uint64_t>, std::pair<Term*, Term*>> PairSet;
  typedef std::set<Term*, TermIdLess> TermSet;

  WeakEqSolver(const ArrayConfig* options, TermManager* tm, euf::Solver* egraph);
  ~WeakEqSolver();
  WeakEqSolver(const WeakEqSolver&) = delete;
  WeakEqSolver& operator=(const WeakEqSolver&) = delete;

  void set_logger(Logger* logger);
  void set_termination_test(TerminationTest* test) { termination_test_ = test; }
  void set_polarity_checker(PolarityChecker* checker) { polarity_checker_ = checker; }
  void set_itp_groups(itp::AtomClassifier* groups) { itp_groups_ = groups; }
  void set_colorable_only(bool flag) { colorable_only_ = flag; }
  void set_abstract_model_built(bool flag) { abstract_model_built_ = flag; }
  void set_model_computer(ModelComputer* computer) { model_computer_ = computer; }
  bool colorable_only() const { return colorable_only_; }
  bool abstract_model_built() const { return abstract_model_built_; }

  // ---- registration
  bool tell_atom(Term* atom);
  bool remove_atom(Term* atom);
  bool tell_term(Term* t);
  bool remove_term(Term* t);

  // ---- shared queries
  /* The read of a at i as built, without simplification; the stored value
     for a constant array. */
  Term* make_read(Term* a, Term* i);
  Term* weak_class_of(Term* t) const;
  bool ext_arg_holds(Term* a, Term* b);
  bool ext_polarity_holds(Term* a, Term* b);
  bool pick_colorable_member(Term* x, Term* y, Term** out);
  bool pick_colorable_pair(Term* x, Term* y, Term** out_x, Term** out_y);

  // ---- lemmas
  Lemma make_write_lemma(Term* w, Term* j);
  Lemma make_ext_lemma(Term* a, Term* b);
  Lemma make_const_lemma(Term* x, Term* y);
  Lemma make_row_lemma(Term* w, Term* i);
  bool has_lemma() const { return !pending_lemmas_.empty(); }
  /* The oldest queued lemma into out; its origin and flag word. */
  std::pair<Term*, uint32_t> get_lemma(TermLitList& out);
  /* The proof of the lemma delivered last; the caller takes the reference. */
  proof::Proof* get_lemma_proof();
  void retract_lemmas(Term* origin);

  // ---- the check
  bool check(bool partial);
  bool propagate_reads();
  bool propagate_read(Term* r);
  bool add_row_lemma_on_path(Term* x, Term* c, Term* r);
  bool instantiate_write_lemmas();
  bool instantiate_frugal_lemmas();
  bool frugal_lemmas_for(Term* w, Term* x, TermSet& seen);
  bool propagate_consts();
  bool propagate_const(Term* c);
  bool make_const_conflict_lemma(Term* x, Term* u, Term* c);
  bool find_witness(Term* a, Term* b);
  /* The reads registered over the members of x's class, cached for one
     extensionality stage. */
  const TermSet& class_reads(Term* x);
  bool unmergeable_indicies(const TermSet& a_reads, const TermSet& b_reads, Term* label);
  bool class_mentions(Term* label, Term* t);
  bool contains_term(Term* t, Term* label);
  bool instantiate_ext_lemmas();
  void compute_weak_classes();
  bool ext_pass(PairSet& pairs, bool across);

  // ---- models
  void build_abstract_model();
  void build_model();
  Term* get_model_value(Term* t);
  bool check_equality(Term* a, Term* b);
  /* The registry, for debugging. */
  void dump(std::ostream& out);

  TheorySolver::Statistics collect_stats() const;

  // ---- inspection
  const CountedSet& array_terms() const { return array_terms_; }
  const CountedSet& writes() const { return writes_; }
  const CountedSet& const_arrays() const { return const_arrays_; }
  const std::map<Term*, CountedSet, TermIdLess>& reads_of() const { return reads_of_; }
  const std::map<Term*, Term*, TermIdLess>& reads() const { return reads_; }
  const std::map<Term*, CountedSet, TermIdLess>& writes_over() const { return writes_over_; }
  const std::map<Term*, PositionMap, TermIdLess>& fun_arg_arrays() const { return fun_arg_arrays_; }
  const std::deque<Lemma>& pending_lemmas() const { return pending_lemmas_; }
  const PairSet& ext_pairs() const { return ext_pairs_; }
  ModelBuilder* model_builder() const { return model_builder_; }

 private:
  bool walk_atom(Term* atom, bool tell);
  bool proofs_on() const;
  bool interpolation_on() const;
  bool is_array(Term* t) const;
  Term* rep(Term* t) const;
  void explain(Term* s, Term* t);
  void poll();
  bool log_on(int level) const;
  Logger& log(int level);
  void queue_lemma(Lemma&& l) { pending_lemmas_.push_back(std::move(l)); }
  static std::pair<uint64_t, uint64_t> pair_key(Term* a, Term* b);

  const ArrayConfig* options_;
  TermManager* mgr_;
  euf::Solver* egraph_;
  Logger* logger_;
  bool owns_logger_;
  TerminationTest* termination_test_;
  ModelComputer* model_computer_;
  ModelBuilder* model_builder_;
  itp::AtomClassifier* itp_groups_;
  bool colorable_only_;
  bool abstract_model_built_;
  PolarityChecker* polarity_checker_;
  CountedSet array_terms_;
  CountedSet writes_;
  std::map<Term*, CountedSet, TermIdLess> reads_of_;
  std::map<Term*, Term*, TermIdLess> reads_;
  std::map<Term*, CountedSet, TermIdLess> writes_over_;
  std::map<Term*, PositionMap, TermIdLess> fun_arg_arrays_;
  std::map<Term*, PositionMap, TermIdLess> fun_arg_arrays_by_class_;
  std::map<Term*, Term*, TermIdLess> weak_class_of_;
  CountedSet const_arrays_;
  PairSet ext_pairs_;
  TermSet write_lemma_done_;
  TermSet row_lemma_done_;
  std::deque<Lemma> pending_lemmas_;
  proof::Proof* last_lemma_proof_;
  std::deque<Term*> queue_;
  std::map<Term*, VisitEntry, TermIdLess> visited_;
  TermList explanation_;
  TermList index_eqs_;
  TermSet path_indices_;
  std::map<Term*, TermSet, TermIdLess> class_reads_;
  std::map<Term*, std::map<Term*, bool, TermIdLess>, TermIdLess> contains_memo_;
  std::map<std::pair<uint64_t, uint64_t>, bool> mentions_memo_;
  uint64_t write_lemmas_added_;
  uint64_t row_lemmas_added_;
  uint64_t ext_lemmas_added_;
  uint64_t const_lemmas_added_;
};

}  // namespace arr
}  // namespace tblt

#endif
