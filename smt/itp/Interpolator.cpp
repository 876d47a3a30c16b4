#include "smt/itp/Interpolator.h"

#include "smt/TermManager.h"
#include "smt/dpll/DpllProof.h"
#include "smt/dpll/DpllSolver.h"
#include "smt/itp/AtomClassifier.h"
#include "smt/itp/TermClassifier.h"
#include "smt/theory/EqItpMap.h"
#include "smt/theory/TheoryManager.h"

namespace tblt {
namespace itp {

using dpll::proof::AssumptionHyp;
using dpll::proof::BooleanResolutionChain;
using dpll::proof::ClauseHyp;
using dpll::proof::TheoryLemma;

const int Interpolator::label_none, Interpolator::label_a, Interpolator::label_b,
    Interpolator::label_ab;

Interpolator::Interpolator(DpllSolver* dpll, TheoryManager* theory_manager,
                           AtomClassifier* classifier)
    : dpll_(dpll), theory_manager_(theory_manager), classifier_(classifier), mode_(0)
{
}

TermManager* Interpolator::tm() const { return static_cast<TermManager*>(dpll_->term_manager()); }

Term* Interpolator::get_partial_itp(proof::Proof* node) const
{
  auto it = partial_itps_.find(node);
  return it == partial_itps_.end() ? nullptr : it->second;
}

int Interpolator::var_label(int32_t v) const
{
  switch (mode_) {
    case 0:
      return classifier_->is_atom_in_b(v) ? label_b : label_a;
    case 1:
      if (classifier_->is_atom_in_a(v)) return classifier_->is_atom_in_b(v) ? label_ab : label_a;
      return classifier_->is_btpoint_var(v) ? label_a : label_b;
    case 2:
      if (classifier_->is_atom_in_a(v)) return label_a;
      return classifier_->is_btpoint_var(v) ? label_a : label_b;
    default:
      return label_none;
  }
}

Term* Interpolator::restrict_clause(ClauseHyp* hyp, int label)
{
  Term* r = nullptr;
  const dpll::Clause* c = hyp->clause;
  for (uint32_t i = 0; i < c->size(); ++i) {
    const int32_t l = (*c)[i];
    const int32_t v = l >> 1;
    if (!label_leq(var_label(v), label)) continue;
    if (Term* t = dpll_->var_term(v)) {
      Term* u = (l & 1) ? tm()->make_not(t) : t;
      r = r ? tm()->make_or(r, u) : u;
    } else if (!classifier_->is_btpoint_var(v)) {
      throw error("Invalid proxy for global atom");
    }
  }
  return r ? r : tm()->false_term;
}

Term* Interpolator::compute_interpolant(proof::Proof* root, int32_t mode)
{
  mode_ = mode;
  std::vector<proof::Proof*> stack{root};
  while (!stack.empty()) {
    proof::Proof* n = stack.back();
    if (get_partial_itp(n)) {
      stack.pop_back();
      continue;
    }
    if (auto* hyp = dynamic_cast<ClauseHyp*>(n)) {
      stack.pop_back();
      dpll::Clause* k = hyp->clause;
      Term* itp = nullptr;
      int side = 0;  // 1 A clause, 2 B clause
      if (classifier_->is_clause_in_a(k)) {
        side = 1;
      } else if (classifier_->is_clause_in_b(k)) {
        side = 2;
      } else if (dynamic_cast<AssumptionHyp*>(n)) {
        const int32_t v = k->size() ? (*k)[0] >> 1 : -1;
        if (classifier_->is_btpoint_var(v)) {
          itp = tm()->false_term;
        } else {
          switch (var_label(v)) {
            case label_b: side = 2; break;
            case label_a: side = 1; break;
            case label_ab: throw error("Assumption literal shared by A and B");
            default: throw error("Unclassified assumption literal");
          }
        }
      } else {
        throw error("Hypothesis belongs neither to A nor to B");
      }
      if (side == 1) itp = restrict_clause(hyp, label_b);
      if (side == 2) itp = tm()->make_not(restrict_clause(hyp, label_a));
      set_partial_itp(n, itp);
      continue;
    }
    if (auto* chain = dynamic_cast<BooleanResolutionChain*>(n)) {
      if (!chain->steps.empty()) {
        const int32_t v = chain->steps[0].first >> 1;
        if (!classifier_->has_group(v) && !classifier_->is_btpoint_var(v)) {
          set_partial_itp(n, ie_local_interpolant(chain));
          continue;
        }
      }
      bool pushed = false;
      if (!get_partial_itp(chain->first)) {
        stack.push_back(chain->first);
        pushed = true;
      }
      for (const auto& step : chain->steps)
        if (!get_partial_itp(step.second)) {
          stack.push_back(step.second);
          pushed = true;
        }
      if (pushed) continue;
      stack.pop_back();
      Term* acc = get_partial_itp(chain->first);
      for (const auto& step : chain->steps) {
        const int32_t l = step.first;
        const int32_t v = l >> 1;
        Term* p = get_partial_itp(step.second);
        if (classifier_->is_btpoint_var(v)) {
          acc = tm()->make_or(acc, p);
          continue;
        }
        switch (var_label(v)) {
          case label_a: acc = tm()->make_or(acc, p); break;
          case label_b: acc = tm()->make_and(acc, p); break;
          case label_ab: {
            Term* t = dpll_->var_term(v);
            if (!t) throw error("Shared pivot variable without an atom");
            Term* x = (l & 1) ? t : tm()->make_not(t);
            acc = tm()->make_and(tm()->make_or(x, acc), tm()->make_or(tm()->make_not(x), p));
            break;
          }
          default: throw error("Unclassified pivot variable");
        }
      }
      set_partial_itp(n, acc);
      continue;
    }
    if (auto* lemma = dynamic_cast<TheoryLemma*>(n)) {
      stack.pop_back();
      if (!theory_manager_) throw error("theory lemma without a theory manager to interpolate it");
      if (!lemma->theory_proof) throw error("theory lemma without a theory proof");
      TermClassifier tc(classifier_);
      tc.shared_atoms_in_a = mode_ == 2;
      tc.classify_lemma(lemma->clause, false);
      set_partial_itp(n, theory_manager_->interpolate(&tc, lemma->theory_proof));
      continue;
    }
    throw error("unexpected proof node in an interpolation proof");
  }
  Term* result = get_partial_itp(root);
  partial_itps_.clear();
  return result;
}

namespace {

/* The state of one ie-local subproof: released however the computation
   ends, the theory proofs made by the splits newest first. */
struct SubproofScope {
  explicit SubproofScope(Interpolator* itp, TermManager* tm) : itp(itp), map(tm) {}
  ~SubproofScope()
  {
    map.set_classifier(nullptr);
    std::vector<proof::Proof*>& made = itp->split_proofs_;
    for (auto it = made.rbegin(); it != made.rend(); ++it) proof::Proof::release(*it);
    made.clear();
  }
  Interpolator* itp;
  EqItpMap map;
  std::unordered_map<proof::Proof*, std::pair<Term*, Term*>> sub_itps;
};

}  // namespace

Term* Interpolator::ie_local_interpolant(BooleanResolutionChain* root)
{
  if (!theory_manager_) throw error("ie-local subproof without a theory manager to interpolate it");
  SubproofScope scope(this, tm());
  auto& sub_itps = scope.sub_itps;
  std::vector<proof::Proof*> stack{root};
  while (!stack.empty()) {
    proof::Proof* n = stack.back();
    if (sub_itps.count(n)) {
      stack.pop_back();
      continue;
    }
    if (!n) throw error("Unexpected proof node in a ie-local subproof");
    if (auto* chain = dynamic_cast<BooleanResolutionChain*>(n)) {
      bool pushed = false;
      if (!sub_itps.count(chain->first)) {
        stack.push_back(chain->first);
        pushed = true;
      }
      for (const auto& step : chain->steps) {
        const int32_t l = step.first;
        Term* t = dpll_->var_term(l >> 1);
        if (!t || !classifier_->is_mixed_atom(t) || (l & 1))
          throw error("can't build ie-local interpolant");
        if (!sub_itps.count(step.second)) {
          stack.push_back(step.second);
          pushed = true;
        }
      }
      if (pushed) continue;
      stack.pop_back();
      Term* acc = sub_itps[chain->first].first;
      for (const auto& step : chain->steps) {
        Term* t = dpll_->var_term(step.first >> 1);
        const std::pair<Term*, Term*>& px = sub_itps[step.second];
        Term* p = px.first;
        if (const EqItpMap::Split* s = scope.map.find(t)) {
          // The pivot is named by the B half of its split. A premise that
          // proved it in two halves gives both partial interpolants; one
          // with a single partial interpolant (a chain, say) gives that.
          if (px.second) p = tm()->make_or(px.first, px.second);
          t = scope.map.b_equality(*s);
        }
        if (classifier_->is_term_in_b(t)) {
          acc = tm()->make_and(acc, p);
        } else if (classifier_->is_term_in_a(t)) {
          acc = tm()->make_or(acc, p);
        } else {
          throw error("cur_eq unknown to the classifier");
        }
      }
      sub_itps[n] = std::make_pair(acc, static_cast<Term*>(nullptr));
      continue;
    }
    if (auto* lemma = dynamic_cast<TheoryLemma*>(n)) {
      if (!lemma->theory_proof) throw error("theory lemma without a theory proof");
      TermClassifier tc(classifier_);
      tc.shared_atoms_in_a = mode_ == 2;
      tc.classify_lemma(lemma->clause, true);
      scope.map.set_classifier(&tc);
      try {
        TheoryManager::ProofParts parts = theory_manager_->split_proof(&tc, lemma->theory_proof, &scope.map);
        if (parts.first) split_proofs_.push_back(parts.first);
        if (parts.second) split_proofs_.push_back(parts.second);
        if (!parts.first) throw error("theory proof split into nothing");
        Term* i1 = theory_manager_->interpolate(&tc, parts.first);
        Term* i2 = parts.second ? theory_manager_->interpolate(&tc, parts.second) : nullptr;
        sub_itps[n] = std::make_pair(i1, i2);
      } catch (...) {
        scope.map.set_classifier(nullptr);
        throw;
      }
      scope.map.set_classifier(nullptr);
      stack.pop_back();
      continue;
    }
    throw error("Unexpected proof node in a ie-local subproof");
  }
  return sub_itps[root].first;
}

}  // namespace itp
}  // namespace tblt
