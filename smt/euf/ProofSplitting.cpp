/* Splitting of equality conflicts over AB-mixed interface equalities. */
#include "smt/TermManager.h"
#include "smt/euf/Interpolator.h"
#include "smt/itp/TermClassifier.h"
#include "smt/theory/EqItpMap.h"
#include "smt/theory/InterfaceEquality.h"

namespace tblt {
namespace euf {

void Interpolator::extract_constraints(EqProof* proof, std::vector<Term*>& out)
{
  std::unordered_set<Term*> seen(out.begin(), out.end());
  std::unordered_set<const EqProof*> visited;
  std::vector<EqProof*> stack(1, proof);
  while (!stack.empty()) {
    EqProof* node = stack.back();
    stack.pop_back();
    if (node != nullptr && !visited.insert(node).second) continue;
    if (auto* h = dynamic_cast<EqHyp*>(node)) {
      if (seen.insert(h->atom).second) out.push_back(h->atom);
    } else if (auto* t = dynamic_cast<EqTrans*>(node)) {
      for (auto it = t->steps.rbegin(); it != t->steps.rend(); ++it) stack.push_back(*it);
    } else if (auto* c = dynamic_cast<EqCongr*>(node)) {
      for (auto it = c->args.rbegin(); it != c->args.rend(); ++it)
        if (*it != nullptr) stack.push_back(*it);
    } else {
      throw error("unexpected proof step in extract_constraints");
    }
  }
}

std::pair<proof::Proof*, proof::Proof*> Interpolator::split_proof(itp::TermClassifier* c,
                                                                  proof::Proof* p, EqItpMap* map)
{
  typedef itp::TermClassifier TC;
  set_classifier(c);
  known_terms_.clear();
  middle_terms_.clear();
  middle_index_.clear();
  TermManager* tm = term_manager;

  Term* atom = nullptr;
  bool mixed = false;
  auto* neq = dynamic_cast<EqNeq*>(p);
  if (neq != nullptr) {
    atom = neq->atom;
    const int32_t color = atom == nullptr ? TC::UNKNOWN : classifier->compute_color(atom, false);
    if (color == TC::UNKNOWN) throw error("UNKNOWN status returned by the classifier");
    if (color == TC::AB_MIXED) {
      if (!tm->is_equal(atom->symbol)) throw error("only equalities can be split");
      mixed = true;
    } else if (classifier->get_color(atom) == TC::UNKNOWN) {
      if (TC::occurs_in_b(color))
        classifier->add_term_to_b(atom);
      else
        classifier->add_term_to_a(atom);
    }
    extract_constraints(neq->proof, known_terms_);
  } else if (auto* num = dynamic_cast<EqNumericNeq*>(p)) {
    extract_constraints(num->proof, known_terms_);
  } else {
    throw error("unkown proof step");
  }

  bool uses_split = false;
  for (Term* k : known_terms_)
    if (map != nullptr && map->find(k) != nullptr) uses_split = true;
  if (!mixed && !uses_split) {
    p->acquire();
    return std::make_pair(p, nullptr);
  }

  Solver& g = splitting_egraph;
  g.push_level();
  std::pair<proof::Proof*, proof::Proof*> result(nullptr, nullptr);
  try {
    for (Term* k : known_terms_) {
      if (const EqItpMap::Split* e = map != nullptr ? map->find(k) : nullptr) {
        g.add_term(e->a);
        g.add_term(e->b);
        g.add_term(e->middle);
      } else {
        g.add_term(k);
      }
    }
    for (Term* k : known_terms_) {
      if (const EqItpMap::Split* e = map != nullptr ? map->find(k) : nullptr) {
        g.assert_term_equality(e->a, e->middle, true);
        g.assert_term_equality(e->b, e->middle, true);
      } else {
        g.assert_atom(k, true);
      }
    }
    const bool consistent = g.is_consistent();
    if (atom != nullptr) g.add_term(atom);
    explanation_scratch_.clear();
    if (consistent) {
      /* the two numerals of a numeric conflict must meet again */
      if (neq == nullptr) throw error("unexpected conflict in splitting a proof");
      Term* lhs = neq->get_lhs();
      Term* rhs = neq->get_rhs();
      g.add_term(lhs);
      g.add_term(rhs);
      if (g.get_representative(lhs) != g.get_representative(rhs))
        throw error("unexpected conflict in splitting a proof");
      EqProof* proof2 = g.explain_terms(lhs, rhs, explanation_scratch_);
      if (mixed) {
        CongruenceGraph graph;
        std::unique_ptr<CongruenceGraph> normal;
        try {
          build_graph(atom, proof2, graph);
          normal = normalize_graph(graph);
        } catch (...) {
          proof::Proof::release(proof2);
          throw;
        }
        proof::Proof::release(proof2);
        Term* x = atom->arg(0);
        Term* y = atom->arg(1);
        Term* a_side = x;
        Term* b_side = y;
        if (TC::occurs_in_b(classifier->compute_color(x, true))) std::swap(a_side, b_side);
        const Path& main = *normal->path;
        Term* shared = b_side;
        if (!main.empty() && main.front().first == a_side) {
          for (const Edge& e : main)
            if (TC::occurs_in_b(classifier->compute_color(e.second, true))) {
              shared = e.second;
              break;
            }
        } else {
          for (size_t i = main.size(); i-- > 0;)
            if (TC::occurs_in_b(classifier->compute_color(main[i].first, true))) {
              shared = main[i].first;
              break;
            }
        }
        Term* qa = make_interface_equality(tm, a_side, shared);
        Term* qb = make_interface_equality(tm, b_side, shared);
        if (map != nullptr) map->insert(atom, EqItpMap::Split{a_side, b_side, shared});
        g.add_term(shared);
        if (g.get_representative(a_side) != g.get_representative(shared) ||
            g.get_representative(b_side) != g.get_representative(shared))
          throw error("unexpected conflict in splitting a proof");
        EqProof* pa = g.explain_terms(a_side, shared, explanation_scratch_);
        result.first = new EqNeq(qa, pa, nullptr);
        EqProof* pb = g.explain_terms(b_side, shared, explanation_scratch_);
        result.second = new EqNeq(qb, pb, nullptr);
        classifier->add_term_to_a(qa);
        classifier->add_term_to_b(qb);
      } else {
        result.first = new EqNeq(neq->atom, proof2, neq->other);
      }
    } else {
      if (mixed) throw error("unexpected conflict in splitting a proof");
      explanation_scratch_.clear();
      bool first_negated = false;
      EqProof* conflict = g.get_conflict(explanation_scratch_, first_negated);
      if (dynamic_cast<EqNumericNeq*>(conflict) == nullptr) {
        proof::Proof::release(conflict);
        throw error("unexpected conflict in splitting a proof");
      }
      result.first = conflict;
    }
  } catch (...) {
    proof::Proof::release(result.first);
    proof::Proof::release(result.second);
    g.pop_levels(1);
    throw;
  }
  g.pop_levels(1);
  return result;
}

}  // namespace euf
}  // namespace tblt
