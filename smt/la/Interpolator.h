/* Craig interpolation of linear-arithmetic conflicts.

   The interpolator receives one LA proof and a term classifier and returns
   a term over the shared symbols that follows from the A-side hypotheses
   of the proof and is inconsistent with its B-side ones. It walks the proof
   bottom-up and gives every node a summary: a list of weighted linear
   constraints whose weighted sum is the part of the node's inequality that
   comes from A (Farkas sums). Constraints are kept apart while they share
   no variable that must disappear from the interpolant; the root summary
   becomes the interpolant.

   Modes: 0 single summaries from A, 1 multiple summaries from A (one atom
   per constraint of the root summary), 2 single summaries from B (A and B
   exchanged, the result negated).

   A linear constraint c here states that its sum plus its constant is at
   least 0, or greater than 0 when it has a negative coefficient on the
   strictness variable delta_var. */
#ifndef TESK_SMT_LA_INTERPOLATOR_H
#define TESK_SMT_LA_INTERPOLATOR_H

#include <stdint.h>

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "smt/HashTable.h"
#include "smt/Number.h"
#include "smt/Term.h"
#include "smt/la/ItpMapper.h"
#include "smt/la/LaProof.h"
#include "smt/la/LinearConstraint.h"
#include "smt/la/LinearRelation.h"

namespace tblt {

class TermManager;

namespace itp {
class TermClassifier;
}

namespace laz {
class LaZEqSubProof;
class LaZInternalBBProof;
class LaZTighteningProof;
}  // namespace laz

namespace la {

class Solver;

/* The split AB-mixed equalities of a query, as proof splitting reads and
   extends them (the theory combination's map behind it). */
class SplitEqualityMap {
 public:
  virtual ~SplitEqualityMap();
  virtual bool empty() const = 0;
  /* The A-side term, B-side term and shared term of a split equality;
     false when eq is not split. */
  virtual bool find(Term* eq, Term** a_side, Term** b_side, Term** shared) const = 0;
  /* Records the split of eq (the map may register the two new
     equalities with its own classifier). */
  virtual void set(Term* eq, Term* a_side, Term* b_side, Term* shared) = 0;
};

class Interpolator {
 public:
  typedef InterpolatorError error;

  /* One weighted constraint of a summary; a null coefficient means 1.
     Neither pointer is owned by the summary. */
  struct SummaryPair {
    Number* coeff;
    LinearConstraint* constraint;
  };
  typedef std::vector<SummaryPair> Summary;
  typedef HashTable<Term*, void, TermHash> TermSet;

  Interpolator(TermManager* tm, Solver* simplex, ItpLinearTermMapper* mapper, int mode, bool use_floor);
  ~Interpolator();
  Interpolator(const Interpolator&) = delete;
  Interpolator& operator=(const Interpolator&) = delete;

  /* The partial interpolant of an LA theory lemma or conflict proof. */
  Term* interpolate(itp::TermClassifier* classifier, proof::Proof* proof);
  Term* interpolate_la_proof(proof::Proof* proof);

  /* Lemmas interpolated by the sides of their literals alone. */
  Term* interpolate_eq_split_lemma(LaEqSplitLemma* lemma);
  Term* interpolate_bb_lemma(laz::LaZBBLemma* lemma);

  /* The atom of a branch bound (at most / at least; null for any other
     relation), recorded under id for the lookups made inside a
     branch-and-bound proof. */
  Term* add_bb_atom(int32_t id, const LinearRelation& bound);
  /* A tree of internal branch-and-bound nodes whose leaves are LA proofs:
     the leaves' interpolants joined by the sides of the branch atoms. */
  Term* interpolate_bb_proof(proof::Proof* proof);
  /* A conflict of the Diophantine tableau: the A-side part of the
     weighted sum of equalities as an equation or a congruence over the
     variables that occur in B. */
  Term* interpolate_eq_sub_proof(laz::LaZEqSubProof* proof);
  Term* equation_to_term(const LinearConstraint& c);

  /* Splits a disequality conflict over an AB-mixed equality into an
     A-side and a B-side conflict through a shared term, or rebuilds any
     other proof with the equalities split earlier replaced by their two
     halves (then the second result is null). The caller receives one
     reference on each result. */
  std::pair<proof::Proof*, proof::Proof*> split_proof(itp::TermClassifier* classifier, proof::Proof* proof,
                                                      SplitEqualityMap* splits);
  /* Two fake hypotheses replacing the case hypothesis hyp of xa = xb:
     xa = K and xb = K. */
  std::pair<LaFakeHyp*, LaFakeHyp*> make_split_hyps(Term* xa, Term* xb, Term* k, LaHyp* hyp,
                                                    const LinearConstraint* ca, const LinearConstraint* cb);
  /* Adds the linear forms of xa and xb to ca and cb; whether rel is
     exactly xb - xa. */
  bool orient_equality(Term* xa, Term* xb, const LinearRelation& rel, LinearConstraint& ca, LinearConstraint& cb);

  /* The translation of an LA proof into a generic proof graph (rule names
     "la-hyp", "la-hyp-eq", "la-comb", "la-neq", "la-spliteq", "la-unit",
     "la-branch-and-bound", "la-branch-and-bound-lemma", "la-dioph",
     "la-tight"), or null when a node cannot be
     translated. The graph's own memo (find, record) makes a premise shared
     by several nodes, also across calls, translated once. Manager offers
     find (proof) -> node, record (proof, node), make_hyp (term) -> node and
     make_node (rule name, children) -> node. */
  template <class Manager>
  typename Manager::Node* make_proof(Manager* pm, proof::Proof* proof);

  /* ---- rule handlers of the proof walk ---- */
  void visit_hyp(LaHyp* node, TermSet& kept);
  void visit_fake_hyp(LaFakeHyp* node, TermSet& kept);
  void visit_comb(LaComb* node, TermSet& kept);
  void visit_comb_imp(LaCombImp* node, TermSet& kept);
  void visit_neq(LaNeq* node);
  void sum_tightening_premises(laz::LaZTighteningProof* node, LinearConstraint*& s, const char* unknown,
                               const std::function<void(LinearConstraint*, const Number&, uintptr_t)>& take);
  /* Tightening without floor terms: a mixed tightening gets a fresh
     variable whose range is recorded in floor_map and removed again by
     the residue expansion of summary_to_term. */
  void visit_tightening(laz::LaZTighteningProof* node, TermSet& kept);
  /* Tightening with floor terms of the B-visible part. */
  void visit_tightening_floor(laz::LaZTighteningProof* node);
  void collect_kept_terms(Term* t, TermSet& kept);
  Term* summary_to_term(const Summary& s);
  /* Joins s1 and s2 into the empty summary out; the inputs are unchanged. */
  void merge_summaries(const Summary& s1, const Summary& s2, Summary& out, const TermSet& kept);
  Summary& new_summary(proof::Proof* node);
  Summary* find_summary(proof::Proof* node);

  /* ---- residue expansion of fresh tightening variables ---- */
  struct FloorRecord {
    Number bound;
    LinearConstraint* definition;
  };
  /* The record of a fresh variable, inserted (bound 0, no definition)
     when missing. */
  FloorRecord& floor_record(int32_t var);
  struct NormalizedBound {
    Term* term;
    Number scale;
  };
  struct FloorDefinition {
    Term* b_term;
    Symbol* relation;
    Number gcd_all;
    Number neg_constant;
    Number lcm;
  };
  struct ResidueCounter {
    int32_t var;
    Number coeff;
    Number value;
  };
  /* The disjunction, over every value of the fresh variables of b, of the
     congruences their definitions ask and the bound on the rest of b. */
  Term* expand_residues(const LinearConstraint& b);
  NormalizedBound normalize_bound(LinearConstraint& d);
  FloorDefinition describe_floor_definition(LinearConstraint& t);
  /* The term of the current values, or null when they are impossible. */
  Term* residue_case_to_term(const NormalizedBound& nb, const std::vector<FloorDefinition>& defs,
                             const std::vector<ResidueCounter>& counters);
  bool next_residue_case(std::vector<ResidueCounter>& counters);

  /* ---- debugging output (nothing calls these) ---- */
  void print_proof(proof::Proof* proof, int depth, std::ostream& out);
  void print_proof(proof::Proof* proof);
  /* Writes la_a_imp_itp, la_b_and_itp, la_a, la_b and la_itp .NNN.smt2
     into dir, numbered by dump_counter. */
  void dump_query(proof::Proof* proof, Term* interpolant, const std::string& dir = ".");
  static std::string summary_text(const Summary& s);
  /* Sums the summary (consumed) into one new scratch constraint. */
  LinearConstraint* collapse_summary(Summary& s);

  /* ---- lookups ---- */
  uintptr_t get_atom(int32_t id);
  LinearRelation get_relation(int32_t id);
  int32_t get_color(Term* t);
  bool is_true_constraint(int32_t id) const { return id == true_constraint_id; }
  /* Empties the per-call state (summaries, scratch constraints and
     numbers, side conditions). */
  void reset();

  /* ---- linear-constraint arithmetic ---- */
  static void add_term(LinearConstraint& c, const Number& k, int32_t v);
  static void add_constant(LinearConstraint& c, const Number& n);
  static void subtract(LinearConstraint& dst, const LinearConstraint& src);
  static void add_scaled(LinearConstraint& dst, const Number& k, const LinearConstraint& src);
  /* k1 c1 + k2 c2 as a new scratch constraint (null coefficients mean 1). */
  LinearConstraint* combine(const Number* k1, const LinearConstraint* c1, const Number* k2,
                            const LinearConstraint* c2);
  /* The constraint of the hypothesis on id (sign: the side of an equality
     or disequality, -1 the upper bound x <= b); the zero constraint for
     the trivial hypothesis. */
  LinearConstraint* hyp_constraint(int32_t id, int32_t sign);
  Term* constraint_to_term(const LinearConstraint& c, bool as_atom);
  /* Adds the linear form of an arithmetic term to c. */
  void add_linear_form(Term* t, LinearConstraint& c);
  static void add_to_relation(LinearRelation& rel, const LinearConstraint& c, bool negate);
  static bool relation_equals(const LinearRelation& r1, const LinearRelation& r2);
  /* A new scratch constraint (owned by the interpolator until reset). */
  LinearConstraint* new_scratch(const LinearConstraint* copy_of = nullptr);
  Number* new_number(const Number& n);

  LinearConstraint* get_zero_constraint() { return &zero_constraint; }
  int get_mode() const { return mode; }
  bool get_use_floor() const { return use_floor; }

  TermManager* term_manager;
  Solver* simplex;
  ItpLinearTermMapper* mapper;
  itp::TermClassifier* classifier;
  int mode;
  bool use_floor;
  HashTable<proof::Proof*, Summary*> summaries;
  int32_t delta_var;
  int32_t true_constraint_id;
  LinearConstraint zero_constraint;
  std::vector<proof::Proof*> proof_stack;
  std::vector<Term*> term_stack;
  TermSet visited_terms;
  std::vector<std::unique_ptr<LinearConstraint>> scratch_constraints;
  std::vector<std::unique_ptr<Number>> scratch_numbers;
  std::vector<LinearConstraint*> side_conditions;
  LaHyp* true_hyp;
  HashTable<int32_t, Term*> bb_atoms;
  bool in_bb_proof;
  HashTable<int32_t, FloorRecord> floor_map;
  int dump_counter;

  /* What proof splitting made of a node: its A part and B part (one
     reference each) and the constraints they derive. */
  struct SplitEntry {
    proof::Proof* a;
    proof::Proof* b;
    LinearConstraint* ca;
    LinearConstraint* cb;
  };
  HashTable<proof::Proof*, SplitEntry> split_map;

 private:
  struct SplitState {
    SplitEqualityMap* splits;
    Term* root_atom;
    bool splitting;
    LaHyp* h1;
    LaHyp* h2;
    Number* kc;
  };
  void clear_split_map();
  LaHyp* get_true_hyp();
  void record_split(proof::Proof* n, proof::Proof* a, LinearConstraint* ca, proof::Proof* b, LinearConstraint* cb);
  void split_comb(LaComb* n, SplitState& st);
  void split_hyp(LaHyp* n, SplitState& st);
  void split_fake_hyp(LaFakeHyp* n, SplitState& st);
  void split_comb_imp(LaCombImp* n, SplitState& st);
  std::pair<proof::Proof*, proof::Proof*> split_result(LaNeq* root, SplitState& st);

  /* The side of a literal's atom for the rules that count a shared atom
     as B (-1 when AB-mixed): 1 B, 0 A. */
  int b_first_side(uintptr_t literal);
  Term* literal_term(uintptr_t literal);
  Term* interpolate_lemma(const uintptr_t* literals, int n, const char* mixed_message);
};

}  // namespace la
}  // namespace tblt

#include "smt/la/InterpolatorProofs.h"

#endif
