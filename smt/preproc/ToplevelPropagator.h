/* Top-level propagation: the free constants that the top-level conjuncts of
   a formula define (x = t, x, (not x), (iff x phi), ...) are replaced by
   their definitions everywhere, to a fixed point or an iteration limit.

   Which conjuncts count as definitions is decided by the substitution
   kinds registered per symbol kind tag (tpsubst below). Each iteration
   collects one candidate per variable, drops candidates until the
   dependencies between them are acyclic, orders them so that a value is
   resolved against the substitutions it mentions, and applies them.
   Substitutions persist from one call to the next: a later batch is first
   rewritten with every substitution found so far. Each one is recorded on
   the rewrite trail (when there is one) so that a pop takes it back and
   model completion can give the eliminated variable its value. */
#ifndef TESK_SMT_PREPROC_TOPLEVELPROPAGATOR_H
#define TESK_SMT_PREPROC_TOPLEVELPROPAGATOR_H

#include <stdint.h>

#include <string>
#include <utility>
#include <vector>

#include "smt/HashTable.h"
#include "smt/RewriteTrail.h"
#include "smt/Term.h"
#include "smt/TermManager.h"

namespace tblt {

class Logger;
class TerminationTest;

class ToplevelPropagator {
 public:
  /* A shape of defining conjunct. check answers whether the conjunct
     states var = value (or var iff value); check_keep further tells
     whether the equation must stay in the formula. */
  class subst_check_fun {
   public:
    virtual ~subst_check_fun() {}
    virtual bool check(ToplevelPropagator* p, TermManager* tm, Term* conjunct, Term*& var,
                       Term*& value) = 0;
    virtual bool check_keep(ToplevelPropagator* p, TermManager* tm, Term* conjunct, Term*& var,
                            Term*& value, bool& keep)
    {
      keep = false;
      return check(p, tm, conjunct, var, value);
    }
    /* Tried only in the first iteration of a propagation run. */
    virtual bool first_iteration_only() const { return false; }
    virtual std::string name() const = 0;
  };

  ToplevelPropagator(TermManager* tm, RewriteTrail* trail, bool model_generation,
                     bool register_default_kinds, bool keep_divisions);
  virtual ~ToplevelPropagator();
  ToplevelPropagator(const ToplevelPropagator&) = delete;
  ToplevelPropagator& operator=(const ToplevelPropagator&) = delete;

  /* Logs through the given logger from now on (borrowed). */
  void set_logger(Logger* logger);
  void set_termination_test(TerminationTest* test) { termination_test_ = test; }
  /* Appends the kind to the list of the tag; the propagator owns it. */
  void add_subst_check_fun(int tag, subst_check_fun* kind);
  void register_subst_kinds();

  /* ---- services ---- */

  void protect_term(Term* t) { protected_terms_.insert(t); }
  bool has_substitution(Term* t) const { return subst_map_.find(t) != nullptr; }
  /* The value of t in terms that are not eliminated; null without one. */
  Term* get_substitution(Term* t);
  /* The stored value of var, null when var has none. */
  Term* lookup_substitution(Term* var) const;
  void remove_substitution(Term* var) { subst_map_.erase(var); }
  void add_seen_variable(Term* t) { current_vars_.insert(t); }
  void push_backtrack_point() { committed_trail_.push_back(nullptr); }
  void pop_backtrack_point();
  /* Whether lhs occurs in rhs; false at once while a collection runs. */
  bool occurs(Term* lhs, Term* rhs);
  /* The formula with the definitions found in it and in earlier calls
     eliminated; limit <= 0 runs to the fixed point. */
  Term* propagate(Term* formula, int limit);

  /* ---- what the substitution kinds use ---- */

  bool is_protected(Term* t) const { return protected_snapshot_.find(t) != nullptr; }
  /* One bottom-up pass replacing the keys of map, memoised in the
     substitution cache. */
  Term* apply_substitution(Term* t, TermMap& map);
  Term* apply_substitution_fixpoint(Term* t, TermMap& map);
  TermMap& iter_subst() { return iter_subst_; }
  bool collecting() const { return collecting_; }
  bool all_kinds() const { return all_kinds_; }
  const TermSet& committed_vars() const { return committed_vars_; }

 private:
  struct Candidate {
    Term* var;
    Term* value;
    bool keep;
  };
  typedef HashTable<Term*, std::vector<Term*>, TermHash> DepMap;

  Logger& log(int level);
  void collect_variables(Term* t, TermSet& out);
  bool find_substitution(Term* conjunct, Term*& var, Term*& value, bool& keep);
  void collect_candidates(Term* formula, std::vector<Candidate>& candidates, DepMap& deps);
  void collect_dependencies(Term* var, Term* value, DepMap& deps);
  bool contains_division(Term* t);
  void build_substitution(std::vector<Candidate>& candidates, DepMap& deps);
  Term* propagate_iterations(Term* f, int limit);

  TermManager* tm_;
  RewriteTrail* trail_;
  bool model_generation_;
  Logger* logger_;
  bool owns_logger_;
  TerminationTest* termination_test_ = nullptr;
  TermMap iter_subst_;
  TermMap subst_map_;
  TermMap subst_cache_;
  TermSet protected_snapshot_;
  std::vector<std::pair<Term*, Term*> > keep_substs_;
  TermSet protected_terms_;
  TermSet committed_vars_;
  std::vector<Term*> committed_trail_;
  TermSet current_vars_;
  HashTable<int, std::vector<subst_check_fun*> > subst_funs_;
  bool all_kinds_ = true;
  bool keep_divisions_;
  bool collecting_ = false;
  /* lowest and highest id of the nullary terms under a term */
  HashTable<Term*, std::pair<uint64_t, uint64_t>, TermHash> range_cache_;
  TermSet visited_;
  TermSet candidate_vars_;
  std::vector<Term*> stack_;
  HashTable<Term*, int, TermHash> finish_order_;
};

/* The record of one substitution var := value on the rewrite trail. */
class ToplevelpropRewriteStep : public RewriteStep {
 public:
  ToplevelpropRewriteStep(ToplevelPropagator* p, Term* var) : propagator_(p), var_(var) {}
  void undo() override { propagator_->remove_substitution(var_); }
  Term* get_lhs() const override { return var_; }
  Term* get_rhs() const override { return propagator_->lookup_substitution(var_); }
  RewriteStep* clone() const override { return new ToplevelpropRewriteStep(*this); }
  bool solves_rhs() const override { return false; }

 private:
  ToplevelPropagator* propagator_;
  Term* var_;
};

/* The substitution kinds that register_subst_kinds installs. */
namespace tpsubst {

#define TESK_TPSUBST_KIND(Name)                                                              \
  class Name : public ToplevelPropagator::subst_check_fun {                                  \
   public:                                                                                   \
    bool check(ToplevelPropagator* p, TermManager* tm, Term* conjunct, Term*& var,           \
               Term*& value) override;                                                       \
    std::string name() const override { return #Name; }                                      \
  };

TESK_TPSUBST_KIND(IffSubst)
TESK_TPSUBST_KIND(NotIffSubst)
TESK_TPSUBST_KIND(BoolConstSubst)
TESK_TPSUBST_KIND(NegBoolConstSubst)
TESK_TPSUBST_KIND(BVZextEqSubst)
TESK_TPSUBST_KIND(BVSextEqSubst)
TESK_TPSUBST_KIND(BVSelectEqSubst)
TESK_TPSUBST_KIND(BVDiseqOneSubst)
#undef TESK_TPSUBST_KIND

/* (= a b) with a free constant on one side; keep is always false. */
class EqSubst : public ToplevelPropagator::subst_check_fun {
 public:
  bool check(ToplevelPropagator*, TermManager*, Term*, Term*&, Term*&) override { return false; }
  bool check_keep(ToplevelPropagator* p, TermManager* tm, Term* conjunct, Term*& var,
                  Term*& value, bool& keep) override;
  std::string name() const override { return "EqSubst"; }
};

/* (= p r) solved for a monomial x or (* -1 x) of the sum p. */
class RatPolyEqSubst : public ToplevelPropagator::subst_check_fun {
 public:
  bool check(ToplevelPropagator* p, TermManager* tm, Term* conjunct, Term*& var,
             Term*& value) override;
  bool first_iteration_only() const override { return true; }
  std::string name() const override { return "RatPolyEqSubst"; }

 private:
  std::vector<Term*> stack_;
};

}  // namespace tpsubst

}  // namespace tblt

#endif
