/* Projection of a cube of Boolean and linear arithmetic literals by
   Fourier-Motzkin elimination.

   Equalities are substituted away first; the remaining inequalities are
   combined pairwise per eliminated variable, a resolvent implied by those
   already accepted in its step being dropped at once; a last pass drops
   every projected relation that the others imply. A simplex serves as the
   consistency checker of both filters.

   The result is exact over the reals. Integer variables are handled like
   real ones: no rounding and no divisibility reasoning, so for them the
   projection over-approximates. Disequalities are dropped unless the
   object keeps them. */
#ifndef TESK_SMT_EXISTELIM_FMELIM_H
#define TESK_SMT_EXISTELIM_FMELIM_H

#include <stdint.h>

#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "smt/Logger.h"
#include "smt/Term.h"
#include "smt/TerminationTest.h"
#include "smt/existelim/Projection.h"
#include "smt/la/LinearRelation.h"
#include "smt/la/LinearTermMapper.h"

namespace tblt {

class TermManager;

namespace la {
class Solver;
class SlackManager;
}  // namespace la

namespace existelim {

class FMElim : public Projection {
 public:
  /* formula: the formula whose models the caller enumerates (unused here;
     the false term when there is none). */
  FMElim(TermManager* tm, Logger* logger, Term* formula, const std::vector<Term*>& variables,
         bool keep_disequalities, bool split_equalities);
  ~FMElim() override;
  FMElim(const FMElim&) = delete;
  FMElim& operator=(const FMElim&) = delete;

  void project(const std::vector<Literal>& cube, std::vector<Literal>& out) override;
  void set_termination_test(TerminationTest* test) { termination_test_ = test; }
  /* The simplex of the run in progress, null outside a run. */
  la::Solver* running_simplex() const { return simplex_; }

 private:
  typedef la::LinearRelation Relation;

  Logger& log();
  bool logging() const;
  bool is_eliminated(int32_t id) const { return eliminated_ids_.count(id) != 0; }
  bool is_free_constant(Term* t) const;
  bool only_eliminated_constants(Term* atom);

  Relation* new_relation();
  void discard(Relation* r);
  static void add_coefficient(Relation& r, int32_t x, const Number& c);

  void substitute_equalities(std::vector<Relation*>& equalities);
  static void substitute_one(Relation& r, int32_t b, const Relation& def);
  Relation* apply_definitions(Relation* r);
  bool expand_definition(int32_t b, Relation& out);
  Term* relation_term(const Relation& r);

  int32_t find(int32_t x);
  void unite(int32_t a, int32_t b);

  void load(int32_t id, const Relation& r);
  bool consistent();
  void poll();
  void eliminate_variables(const std::vector<int32_t>& variables, std::vector<Relation*>& result);
  Relation* resolve(int32_t v, const Relation& a, const Relation& b);
  size_t live_occurrences(int32_t v) const;
  void remove_redundancies(const std::vector<Relation*>& sorted, std::vector<bool>& redundant);
  void report_conflict();
  void end_run();

  TermManager* tm_;
  Logger* logger_;
  la::LinearTermMapper mapper_;
  std::set<int32_t> eliminated_ids_;
  std::map<int32_t, std::vector<Relation*>> occurrences_;
  std::unordered_set<Relation*> owned_;
  std::unordered_map<int32_t, Relation*> cache_;
  std::unordered_map<const Relation*, int32_t> cache_index_;
  std::unordered_set<uint64_t> eliminated_terms_;
  bool keep_disequalities_;
  bool split_equalities_;
  TerminationTest* termination_test_ = nullptr;
  la::Solver* simplex_ = nullptr;
  std::map<int32_t, int32_t> links_;
  std::set<int32_t> kept_;

  /* per run */
  la::SlackManager* slacks_ = nullptr;
  std::map<int32_t, Relation*> definitions_;
  std::unordered_set<const Relation*> dropped_;
  std::vector<int32_t> pass_through_;
};

}  // namespace existelim
}  // namespace tblt

#endif
