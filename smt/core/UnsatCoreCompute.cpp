/* The three ways of computing the core of an unsat-core store. Each one
   builds the new core aside and installs it (marking it valid) only when
   it succeeds. */
#include <algorithm>

#include "smt/core/UnsatCoreStore.h"
#include "smt/dpll/DpllProof.h"
#include "smt/dpll/DpllSolver.h"
#include "smt/proof/Proof.h"

namespace tblt {

// ---------------------------------------------------------------- proof leaves

ProofLeafClauses::ProofLeafClauses(proof::Proof* root) : proof(root), collected(false)
{
  if (proof) proof->acquire();
}

ProofLeafClauses::~ProofLeafClauses()
{
  for (size_t i = leaf_clauses.size(); i-- > 0;) leaf_clauses[i]->release();
  proof::Proof::release(proof);
}

ProofLeafClauses::iterator ProofLeafClauses::begin()
{
  if (!collected) collect();
  return leaf_clauses.begin();
}

ProofLeafClauses::iterator ProofLeafClauses::end()
{
  if (!collected) collect();
  return leaf_clauses.end();
}

void ProofLeafClauses::collect()
{
  collected = true;
  std::vector<proof::Proof*> stack;
  HashTable<proof::Proof*, void> visited;
  stack.push_back(proof);
  while (!stack.empty()) {
    proof::Proof* n = stack.back();
    stack.pop_back();
    if (visited.find(n)) continue;
    visited.insert(n);
    if (!n) continue;
    if (dpll::proof::BooleanResolutionChain* chain =
            dynamic_cast<dpll::proof::BooleanResolutionChain*>(n)) {
      stack.push_back(chain->first);
      for (const auto& step : chain->steps) stack.push_back(step.second);
    } else if (dpll::proof::ClauseHyp* hyp = dynamic_cast<dpll::proof::ClauseHyp*>(n)) {
      if (!hyp->clause) continue;
      leaf_clauses.reserve(leaf_clauses.size() + 1);
      hyp->clause->retain();
      leaf_clauses.push_back(hyp->clause);
    }
  }
}

// ---------------------------------------------------------------- store

void UnsatCoreStore::compute_core_from_proof()
{
  proof::Proof* p = solver->get_proof();
  if (!p) throw error("no unsatisfiability proof, impossible to compute unsat core");
  TermSet found;
  {
    ProofLeafClauses leaves(p);
    for (ProofLeafClauses::iterator i = leaves.begin(); i != leaves.end(); ++i)
      if (ClauseFormulaMap::Entry* e = clause_formula.find(*i)) found.insert(e->value);
  }
  core.swap(found);
  core_valid = true;
}

void UnsatCoreStore::compute_core_from_assumptions()
{
  HashTable<int32_t, void> conflict;
  for (int32_t x : solver->conflict()) conflict.insert(x);
  TermSet found;
  if (!conflict.empty())
    for (size_t i = 0; i < label_literals.size(); ++i) {
      const int32_t x = label_literals[i];
      if (x != lit_Undef && conflict.find(x)) found.insert(formulas[i]);
    }
  core.swap(found);
  core_valid = true;
}

void UnsatCoreStore::compute_core_with_extractor()
{
  static const char* const failure = "failure in computing unsat core with external extractor";
  HashTable<int32_t, void> dropped;
  {
    std::vector<int32_t> vars;
    solver->get_btpoint_vars(vars);
    for (int32_t v : vars) dropped.insert(v);
  }
  std::vector<dpll::Clause*> sorted;
  sorted.reserve(clause_formula.size());
  for (ClauseFormulaMap::iterator i = clause_formula.begin(); i != clause_formula.end(); ++i)
    sorted.push_back(i->key);
  std::sort(sorted.begin(), sorted.end(), clause_less);

  std::vector<std::vector<int32_t>> clauses;
  std::vector<int32_t> groups;
  std::vector<Term*> formula_of_group(1, nullptr);
  HashTable<Term*, int32_t, TermHash> group_of_formula;
  clauses.reserve(sorted.size() + solver->stored_tlemmas().size());
  groups.reserve(sorted.size() + solver->stored_tlemmas().size());
  for (dpll::Clause* c : sorted) {
    clauses.emplace_back();
    clause_to_ints(c, dropped, clauses.back());
    Term* f = clause_formula.find(c)->value;
    std::pair<HashTable<Term*, int32_t, TermHash>::Entry*, bool> g =
        group_of_formula.find_or_insert(f);
    if (g.second) {
      g.first->value = static_cast<int32_t>(formula_of_group.size());
      formula_of_group.push_back(f);
    }
    groups.push_back(g.first->value);
  }
  for (dpll::Clause* c : solver->stored_tlemmas()) {
    clauses.emplace_back();
    clause_to_ints(c, dropped, clauses.back());
    groups.push_back(0);
  }
  std::vector<int32_t> result;
  if (!extractor->extract(clauses, groups, result)) throw error(failure);
  const int32_t largest = static_cast<int32_t>(formula_of_group.size()) - 1;
  TermSet found;
  for (int32_t g : result) {
    // a group outside 1..largest is outside the extractor's contract
    if (g < 1 || g > largest) throw error(failure);
    found.insert(formula_of_group[g]);
  }
  core.swap(found);
  core_valid = true;
}

// ---------------------------------------------------------------- clause forms

void clause_to_ints(const dpll::Clause* c, const HashTable<int32_t, void>& dropped,
                    std::vector<int32_t>& out)
{
  out.clear();
  out.reserve(c->size());
  for (uint32_t i = 0; i < c->size(); ++i) {
    const int32_t x = (*c)[i];
    const int32_t v = x >> 1;
    if (dropped.find(v)) continue;
    out.push_back((x & 1) ? -(v + 1) : v + 1);
  }
  std::sort(out.begin(), out.end());
}

bool clause_less(const dpll::Clause* a, const dpll::Clause* b)
{
  const int32_t ka = a->id(), kb = b->id();
  if (ka != kb) return ka < kb;
  if (ka != 0) return false;
  if (a->size() != b->size()) return a->size() < b->size();
  for (uint32_t i = 0; i < a->size(); ++i)
    if ((*a)[i] != (*b)[i]) return (*a)[i] < (*b)[i];
  return false;
}

}  // namespace tblt
