#include "smt/core/UnsatCoreStore.h"

#include <algorithm>

#include "smt/TermManager.h"
#include "smt/dpll/DpllProof.h"
#include "smt/dpll/DpllSolver.h"
#include "smt/proof/Proof.h"

namespace tblt {

UnsatCoreStore::UnsatCoreStore(DpllSolver* s)
    : solver(s),
      term_manager(s->term_manager()),
      false_formula_index(-1),
      core_valid(false),
      use_labels(s->configuration() && s->configuration()->unsat_core_generation == 3),
      extractor(nullptr)
{
  if (!term_manager) throw error("the unsat-core store needs an engine with a term manager");
}

UnsatCoreStore::~UnsatCoreStore()
{
  for (FormulaClausesMap::iterator i = formula_clauses.begin(); i != formula_clauses.end(); ++i)
    delete i->value;
  for (ClauseFormulaMap::iterator i = clause_formula.begin(); i != clause_formula.end(); ++i)
    i->key->release();
}

void UnsatCoreStore::clear_core() { TermSet().swap(core); }

Term* UnsatCoreStore::add_formula(Term* formula)
{
  formulas.push_back(formula);
  entry_clauses.emplace_back();
  if (!core_valid && formula->symbol == term_manager->false_symbol) record_false_formula();
  if (!use_labels) return formula;
  Term* label = nullptr;
  int32_t var = -1;
  try {
    label = make_label();
    solver->get_var(label, var);
    label_literals.push_back(2 * var + 1);
  } catch (...) {
    // keep the two stacks in step: the assertion fails as a whole
    if (false_formula_index == static_cast<int32_t>(formulas.size()) - 1) {
      false_formula_index = -1;
      core_valid = false;
      clear_core();
    }
    formulas.pop_back();
    entry_clauses.pop_back();
    throw;
  }
  return term_manager->make_or(term_manager->make_not(label), formula);
}

Term* UnsatCoreStore::make_label()
{
  const std::string name = ".{uclbl}" + std::to_string(label_literals.size());
  return term_manager->make_constant(term_manager->declare_symbol(name, term_manager->bool_type));
}

void UnsatCoreStore::record_false_formula()
{
  if (false_formula_index != -1) return;
  int32_t i = static_cast<int32_t>(formulas.size()) - 1;
  while (i >= 0 && formulas[i] == nullptr) --i;
  if (i < 0) return;
  false_formula_index = i;
  clear_core();
  core.insert(formulas[i]);
  core_valid = true;
}

void UnsatCoreStore::push_backtrack_point()
{
  formulas.push_back(nullptr);
  entry_clauses.emplace_back();
  if (use_labels) label_literals.push_back(lit_Undef);
}

void UnsatCoreStore::forget_top_clauses()
{
  Term* f = formulas.back();
  FormulaClausesMap::Entry* e = formula_clauses.find(f);
  for (dpll::Clause* c : entry_clauses.back()) {
    ClauseFormulaMap::Entry* owner = clause_formula.find(c);
    if (!owner || owner->value != f) continue;  // recorded again for a later formula
    clause_formula.erase(c);
    if (e) e->value->erase(c);
    c->release();
  }
  entry_clauses.pop_back();
  if (e && e->value->empty()) {
    delete e->value;
    formula_clauses.erase(f);
  }
}

void UnsatCoreStore::pop_backtrack_point()
{
  if (false_formula_index == -1) {
    core_valid = false;
    clear_core();
  }
  while (!formulas.empty()) {
    Term* f = formulas.back();
    if (f == nullptr) {
      formulas.pop_back();
      entry_clauses.pop_back();
      if (use_labels) label_literals.pop_back();
      return;
    }
    // only the clauses of this assertion: the same formula asserted below
    // the point keeps its own
    forget_top_clauses();
    if (static_cast<int32_t>(formulas.size()) - 1 == false_formula_index) {
      core_valid = false;
      false_formula_index = -1;
      clear_core();
    }
    formulas.pop_back();
    if (use_labels) label_literals.pop_back();
  }
}

bool UnsatCoreStore::add_label_assumptions(std::vector<int32_t>& assumptions)
{
  if (use_labels)
    for (int32_t x : label_literals)
      if (x != lit_Undef) assumptions.push_back(x ^ 1);
  return use_labels;
}

void UnsatCoreStore::record_clause(dpll::Clause* c)
{
  if (use_labels || formulas.empty() || formulas.back() == nullptr) return;
  Term* f = formulas.back();
  std::pair<ClauseFormulaMap::Entry*, bool> slot = clause_formula.find_or_insert(c);
  if (slot.second) {
    entry_clauses.back().reserve(entry_clauses.back().size() + 1);
    c->retain();
    entry_clauses.back().push_back(c);
  } else {
    // the clause now belongs to f; the store keeps its one reference
    if (slot.first->value == f) return;
    if (FormulaClausesMap::Entry* old = formula_clauses.find(slot.first->value))
      old->value->erase(c);
    entry_clauses.back().push_back(c);
  }
  slot.first->value = f;
  std::pair<FormulaClausesMap::Entry*, bool> set = formula_clauses.find_or_insert(f);
  if (set.second) set.first->value = new ClauseSet();
  set.first->value->insert(c);
}

void UnsatCoreStore::ensure_core()
{
  if (core_valid) return;
  if (use_labels)
    compute_core_from_assumptions();
  else if (extractor)
    compute_core_with_extractor();
  else
    compute_core_from_proof();
}

UnsatCoreStore::iterator UnsatCoreStore::core_begin()
{
  ensure_core();
  return core.begin();
}

UnsatCoreStore::iterator UnsatCoreStore::core_end()
{
  ensure_core();
  return core.end();
}

}  // namespace tblt
