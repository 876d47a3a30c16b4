/* The proof hooks of the LA theory solver: interpolation, proof splitting
   and translation into the proof graph, all handed to the LA interpolator,
   which is made on the first call and kept for the solver's lifetime. */
#include "smt/TermManager.h"
#include "smt/itp/TermClassifier.h"
#include "smt/la/Interpolator.h"
#include "smt/la/ItpMapper.h"
#include "smt/proof/ProofManager.h"
#include "smt/theory/EqItpMap.h"
#include "smt/theory/LaSolverInterface.h"

namespace tblt {

namespace {

/* The split equalities of the theory combination, seen through the
   interface the LA interpolator reads and extends. */
class EqItpMapSplits : public la::SplitEqualityMap {
 public:
  explicit EqItpMapSplits(EqItpMap* map) : map_(map) {}
  bool empty() const override { return map_ == nullptr || map_->entries.empty(); }
  bool find(Term* eq, Term** a_side, Term** b_side, Term** shared) const override
  {
    const EqItpMap::Split* s = map_ != nullptr ? map_->find(eq) : nullptr;
    if (s == nullptr) return false;
    *a_side = s->a;
    *b_side = s->b;
    *shared = s->middle;
    return true;
  }
  void set(Term* eq, Term* a_side, Term* b_side, Term* shared) override
  {
    if (map_ == nullptr) throw la::InterpolatorError("la: a proof split needs a map of split equalities");
    map_->insert(eq, EqItpMap::Split{a_side, b_side, shared});
  }

 private:
  EqItpMap* map_;
};

}  // namespace

struct LaSolverInterface::ItpState {
  /* Constraint id -> sides of the solver's interface equalities. Entries
     are added or overwritten on every hook, never dropped, so that a proof
     kept from before a backtrack still finds its equalities. */
  la::InterfaceEqTable interface_eqs;
  std::unique_ptr<la::LaItpMapper> mapper;
  std::unique_ptr<la::Interpolator> interpolator;
};

void LaSolverInterface::ItpStateDeleter::operator()(ItpState* s) const { delete s; }

LaSolverInterface::ItpState* LaSolverInterface::itp_state()
{
  if (!itp_) itp_.reset(new ItpState());
  ItpState* st = itp_.get();
  for (auto it = itf_eq_by_id_.begin(); it != itf_eq_by_id_.end(); ++it)
    st->interface_eqs.find_or_insert(it->key).first->value = la::LinearTermMapper::TermPair{it->value->lhs, it->value->rhs};
  if (!st->mapper) st->mapper.reset(new la::LaItpMapper(term_manager, &mapper_, &st->interface_eqs));
  if (!st->interpolator) {
    const int mode = config_->interpolation_mode == 1 || config_->interpolation_mode == 2 ? config_->interpolation_mode : 0;
    st->interpolator.reset(new la::Interpolator(term_manager, la_solver_, st->mapper.get(), mode,
                                                config_->interpolation_laz_use_floor));
  }
  return st;
}

Term* LaSolverInterface::interpolate(itp::TermClassifier* classifier, proof::Proof* theory_proof)
{
  la::Interpolator* itp = itp_state()->interpolator.get();
  if (auto* unit = dynamic_cast<la::LaUnitLemma*>(theory_proof)) {
    // A unit lemma is a literal that holds by arithmetic alone: its
    // negation refutes the side it belongs to. A shared literal counts as
    // B, or as A when the sides are exchanged (mode 2), as in the proofs.
    const int32_t color = classifier->get_color(la::LinearTermMapper::literal_atom(unit->literal));
    if (color == itp::TermClassifier::UNKNOWN || color == itp::TermClassifier::AB_MIXED)
      throw la::InterpolatorError("la: the literal of a unit lemma is unknown to the classifier");
    const bool in_a = itp->get_mode() == 2 ? color != itp::TermClassifier::B_LOCAL
                                           : color == itp::TermClassifier::A_LOCAL;
    return in_a ? term_manager->false_term : term_manager->true_term;
  }
  return itp->interpolate(classifier, theory_proof);
}

std::pair<proof::Proof*, proof::Proof*> LaSolverInterface::split_proof(itp::TermClassifier* classifier,
                                                                       proof::Proof* theory_proof, EqItpMap* splits)
{
  EqItpMapSplits view(splits);
  if (dynamic_cast<la::LaUnitLemma*>(theory_proof) != nullptr) {
    // a lemma without hypotheses: nothing to split
    theory_proof->acquire();
    return std::make_pair(theory_proof, static_cast<proof::Proof*>(nullptr));
  }
  return itp_state()->interpolator->split_proof(classifier, theory_proof, &view);
}

proof::ProofNode* LaSolverInterface::build_proof_node(proof::ProofManager* pm, proof::Proof* theory_proof)
{
  return itp_state()->interpolator->make_proof(pm, theory_proof);
}

}  // namespace tblt
