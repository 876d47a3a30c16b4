/* Explanations of the e-graph: why two nodes are equal, why the graph is
   inconsistent, why an implied literal holds; with proofs on, the
   equality proof of each. Every node-pair and congruence explanation is
   memoised for the duration of one question. */
#include <iostream>

#include "smt/Exception.h"
#include "smt/TermManager.h"
#include "smt/euf/EGraph.h"

namespace tblt {
namespace euf {

// ---------------------------------------------------------------------------
// proof nodes

EqTrans::~EqTrans()
{
  for (EqProof* p : steps) proof::Proof::release(p);
}

EqCongr::~EqCongr()
{
  for (EqProof* p : args) proof::Proof::release(p);
}

EqNeq::~EqNeq() { proof::Proof::release(proof); }

Term* EqNeq::get_lhs() const { return other != nullptr ? atom : atom->arg(0); }
Term* EqNeq::get_rhs() const { return other != nullptr ? other : atom->arg(1); }

EqNumericNeq::~EqNumericNeq() { proof::Proof::release(proof); }

EqNumericRel::~EqNumericRel()
{
  proof::Proof::release(lhs_proof);
  proof::Proof::release(rhs_proof);
}

EqConflict::EqConflict(Solver* g, const TermList& lits) : egraph(g), literals(lits)
{
  if (!literals.empty()) std::swap(literals.front(), literals.back());
}

EqConflict::EqConflict(Solver* g, Term* literal, const TermList& lits) : egraph(g), literals(lits)
{
  literals.push_back(g->get_term_manager()->make_not(literal));
}

EqConflict::~EqConflict() { egraph = nullptr; }

EqProof* EqConflict::expand() { return egraph->get_proof(literals); }

// ---------------------------------------------------------------------------
// the explanation state

void Solver::reset_explanation_state()
{
  explanation_atoms = TermSet();
  explanation_order_.clear();
  for (auto& e : explanation_cache_) proof::Proof::release(e.value);
  explanation_cache_ = HashTable<uint64_t, EqProof*, U64Hash>();
  congruence_atomless = false;
  congruence_pairs.clear();
}

void Solver::append_atoms(TermList& out) const
{
  out.insert(out.end(), explanation_order_.begin(), explanation_order_.end());
}

bool Solver::is_negation_carrying(Term* atom) const
{
  return is_equality_atom(atom) || atom->symbol == term_manager->int_leq_symbol ||
         atom->symbol == term_manager->real_leq_symbol;
}

namespace {

EqProof* acquired(EqProof* p)
{
  if (p != nullptr) p->acquire();
  return p;
}

}  // namespace

// ---------------------------------------------------------------------------
// the core

Solver::Node* Solver::common_ancestor(Node* u, Node* v)
{
  Node* c = nullptr;
  Node* n = u;
  for (; n != nullptr; n = n->explain_parent) {
    if (n == v) {
      c = v;
      break;
    }
    if (n->explain_parent == nullptr) break;
    n->mark = 1;
  }
  if (c == nullptr) {
    Node* w = v;
    while (!w->mark && w->explain_parent != nullptr) w = w->explain_parent;
    c = w;
  }
  for (Node* m = u; m != nullptr && m->mark; m = m->explain_parent) m->mark = 0;
  return c;
}

EqProof* Solver::edge_justification(Node* x, Node* y)
{
  auto* e = asserted_eqs_.find(ordered_pair(x->get_term(), y->get_term()));
  if (e != nullptr && e->value != nullptr) {
    collect_atom(e->value);
    if (!proofs_enabled) return nullptr;
    return get_hyp_proof(x->get_term(), y->get_term());
  }
  return explain_congruence(x, y);
}

EqProof* Solver::explain(Node* u, Node* v)
{
  const uint64_t key = node_pair_key(u, v);
  if (auto* e = explanation_cache_.find(key)) return proofs_enabled ? acquired(e->value) : nullptr;
  EqProof* left = nullptr;
  EqProof* right = nullptr;
  if (u != v) {
    Node* c = common_ancestor(u, v);
    if (u != c) {
      if (u->explain_parent == c) {
        left = edge_justification(u, c);
      } else {
        EqTrans* t = proofs_enabled ? new EqTrans(u->get_term(), c->get_term()) : nullptr;
        for (Node* x = u; x != c; x = x->explain_parent) {
          EqProof* step = edge_justification(x, x->explain_parent);
          if (t != nullptr && step != nullptr) t->steps.push_back(step);
        }
        left = t;
      }
    }
    if (v != c) {
      if (v->explain_parent == c) {
        right = edge_justification(c, v);
      } else {
        EqTrans* t = proofs_enabled ? new EqTrans(c->get_term(), v->get_term()) : nullptr;
        for (Node* x = v; x != c; x = x->explain_parent) {
          EqProof* step = edge_justification(x, x->explain_parent);
          if (t != nullptr && step != nullptr) t->steps.push_front(step);
        }
        right = t;
      }
    }
  }
  EqProof* result = nullptr;
  if (proofs_enabled) {
    if ((left == nullptr) != (right == nullptr)) {
      result = left != nullptr ? left : right;
    } else {
      EqTrans* t = new EqTrans(u->get_term(), v->get_term());
      if (left != nullptr) t->steps.push_back(left);
      if (right != nullptr) t->steps.push_back(right);
      result = t;
    }
  }
  if (!explanation_cache_.insert({key, acquired(result)}).second) proof::Proof::release(result);
  return result;
}

EqProof* Solver::explain_congruence(Node* u, Node* v)
{
  const uint64_t key = node_pair_key(u, v);
  if (auto* e = explanation_cache_.find(key)) return proofs_enabled ? acquired(e->value) : nullptr;
  if (record_congruences) {
    Term* a = u->get_term();
    Term* b = v->get_term();
    congruence_pairs.push_back(a->id <= b->id ? std::make_pair(a, b) : std::make_pair(b, a));
    congruence_atomless = explanation_order_.empty();
  }
  EqCongr* c = proofs_enabled ? new EqCongr(u->get_term(), v->get_term()) : nullptr;
  Node* lu = u->tail;
  Node* lv = v->tail;
  while (lu != nil() && lv != nil()) {
    Node* a = lu->head;
    Node* b = lv->head;
    EqProof* p = nullptr;
    if (a->get_term() != b->get_term()) {
      auto* e = asserted_eqs_.find(ordered_pair(a->get_term(), b->get_term()));
      if (e != nullptr && e->value != nullptr) {
        collect_atom(e->value);
        if (proofs_enabled) p = get_hyp_proof(a->get_term(), b->get_term());
      } else {
        p = explain(a, b);
      }
    }
    if (c != nullptr) c->args.push_back(p);
    lu = lu->tail;
    lv = lv->tail;
  }
  if (!explanation_cache_.insert({key, acquired(c)}).second) proof::Proof::release(c);
  return c;
}

// ---------------------------------------------------------------------------
// the questions

EqProof* Solver::explain_terms(Term* t1, Term* t2, TermList& out)
{
  Node* a = get_node(t1);
  Node* b = get_node(t2);
  reset_explanation_state();
  EqProof* p = explain(a, b);
  append_atoms(out);
  return p;
}

EqProof* Solver::get_conflict(TermList& out, bool& first_negated)
{
  reset_explanation_state();
  return conflict_proof(out, first_negated);
}

EqProof* Solver::conflict_proof(TermList& out, bool& first_negated)
{
  TermManager* tm = term_manager;
  EqProof* result = nullptr;
  Term* reason = conflict_reason;
  if (conflict_is_clash) {
    Node* na = get_node(clash_term_a);
    Node* nb = get_node(clash_term_b);
    if (reason == nullptr) {
      EqProof* p = explain(na, nb);
      first_negated = false;
      if (proofs_enabled) result = new EqNumericNeq(clash_term_a, clash_term_b, p);
    } else {
      EqProof* p1 = conflict_a != na ? explain(conflict_a, na) : nullptr;
      EqProof* p2 = conflict_b != nb ? explain(conflict_b, nb) : nullptr;
      first_negated = is_negation_carrying(reason);
      out.push_back(reason);
      if (proofs_enabled) result = new EqNumericRel(clash_term_a, clash_term_b, reason, p1, p2);
    }
  } else if (reason != nullptr) {
    Node* tr = true_node_cache_ != nullptr ? true_node_cache_->root : nullptr;
    if (tr != nullptr && (conflict_a->root == tr || conflict_b->root == tr)) {
      EqProof* p = explain(get_node(reason), true_node_());
      first_negated = true;
      out.push_back(reason);
      if (proofs_enabled) result = new EqNeq(reason, p, tm->true_term);
    } else {
      EqProof* p = explain(get_node(reason->arg(0)), get_node(reason->arg(1)));
      first_negated = is_negation_carrying(reason);
      out.push_back(reason);
      if (proofs_enabled) result = new EqNeq(reason, p, nullptr);
    }
  } else {
    EqProof* p0 = explain(conflict_a, false_node_());
    Term* l = explanation_order_.empty() ? nullptr : explanation_order_.front();
    explanation_atoms = TermSet();
    explanation_order_.clear();
    if (l != nullptr) out.push_back(l);
    first_negated = true;
    EqProof* p = explain(conflict_a, true_node_());
    proof::Proof::release(p0);
    if (proofs_enabled) result = new EqNeq(l, p, tm->true_term);
  }
  append_atoms(out);
  return result;
}

EqProof* Solver::explain_implied(Term* atom, bool negated, TermList& out, bool& first_negated)
{
  out.clear();
  TermManager* tm = term_manager;
  if (is_predicate_atom(atom)) {
    Node* a = get_node(atom);
    Node* t = true_node_();
    reset_explanation_state();
    if (!negated) {
      first_negated = false;
      EqProof* p = explain(a, t);
      append_atoms(out);
      return proofs_enabled ? new EqNeq(atom, p, tm->true_term) : nullptr;
    }
    const int32_t saved_mode = implied_mode;
    implied_mode = 0;
    const size_t mark = trail_.size();
    merge(a, t, atom);
    EqProof* p = get_conflict(out, first_negated);
    backtrack_to(mark);
    for (size_t i = 0; i < out.size(); ++i) {
      if (out[i] == atom) {
        out[i] = out.back();
        out.pop_back();
        if (i == 0) first_negated = false;
        break;
      }
    }
    implied_mode = saved_mode;
    return p;
  }
  Node* x = get_node(atom->arg(0));
  Node* y = get_node(atom->arg(1));
  reset_explanation_state();
  if (!negated) {
    first_negated = false;
    EqProof* p = explain(x, y);
    append_atoms(out);
    return proofs_enabled ? new EqNeq(atom, p, nullptr) : nullptr;
  }
  Node* rx = x->root;
  Node* ry = y->root;
  DiseqCell* found = nullptr;
  if (!(is_numeral(rx) && is_numeral(ry) && rx != ry)) {
    if (DiseqCell* e = rx->diseqs) {
      DiseqCell* c = e;
      do {
        if (c->other->root == ry) {
          found = c;
          break;
        }
        c = c->next;
      } while (c != e);
    }
  }
  Term* reason = nullptr;
  Node* ex = rx;
  Node* ey = ry;
  first_negated = false;
  if (found != nullptr && found->reason != nullptr) {
    reason = found->reason;
    first_negated = is_negation_carrying(reason);
    if (is_predicate_atom(reason) && !is_negation_carrying(reason)) {
      // a predicate refuted against true has no pair of sides: explain
      // from the class roots, which the cell joins
      reason = found->reason;
      ex = rx;
      ey = ry;
    } else {
      ex = get_node(reason->arg(0));
      ey = get_node(reason->arg(1));
      if (ex->root != x->root) std::swap(ex, ey);
    }
  }
  EqTrans* chain = proofs_enabled ? new EqTrans(ex->get_term(), ey->get_term()) : nullptr;
  if (ex != x) {
    EqProof* p = explain(ex, x);
    if (chain != nullptr && p != nullptr) chain->steps.push_back(p);
  }
  if (chain != nullptr) chain->steps.push_back(make_hyp(atom));
  if (ey != y) {
    EqProof* p = explain(ey, y);
    if (chain != nullptr && p != nullptr) chain->steps.push_back(p);
  }
  if (reason != nullptr) out.push_back(reason);
  append_atoms(out);
  if (!proofs_enabled) return nullptr;
  if (reason != nullptr) return new EqNeq(reason, chain, nullptr);
  return new EqNumericNeq(ex->get_term(), ey->get_term(), chain);
}

EqProof* Solver::explain_implied_at(Term* atom, size_t trail_size, bool negated, TermList& out,
                                    bool& first_negated)
{
  backtrack_to(trail_size);
  EqProof* p = explain_implied(atom, negated, out, first_negated);
  std::vector<uint64_t> again;
  again.swap(level0_atoms_);
  for (size_t i = again.size(); i-- > 0;) {
    Term* a = reinterpret_cast<Term*>(again[i] & ~uint64_t(1));
    assert_atom(a, (again[i] & 1) != 0);
  }
  return p;
}

EqProof* Solver::get_proof(const TermList& literals)
{
  TermManager* tm = term_manager;
  push_level();
  std::vector<std::pair<Term*, bool>> atoms;
  for (Term* l : literals) {
    bool positive = true;
    Term* a = l;
    while (a->symbol == tm->not_symbol) {
      a = a->arg(0);
      positive = !positive;
    }
    add_term(a);
    atoms.emplace_back(a, positive);
  }
  for (const auto& a : atoms) assert_atom(a.first, a.second);
  if (is_consistent()) {
    pop_levels(1);
    Exception e("ERROR in Solver::get_proof, unable to prove inconsistency!\nCONFLICT SET:\n");
    for (Term* l : literals) e << term_to_shallow_string(l) << " ";
    throw e;
  }
  reset_explanation_state();
  TermList ignored;
  bool first_negated = false;
  EqProof* p = conflict_proof(ignored, first_negated);
  pop_levels(1);
  return p;
}

}  // namespace euf
}  // namespace tblt
