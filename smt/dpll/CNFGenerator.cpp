#include "smt/dpll/CNFGenerator.h"

#include <utility>

#include "smt/core/ClassifierSink.h"
#include "smt/dpll/DpllClauseSink.h"
#include "smt/itp/AtomClassifierSink.h"

namespace tblt {

template <class Sink>
TseitinCNFGenerator<Sink>::TseitinCNFGenerator(TermManager* tm, Sink* s, bool full)
    : term_manager(tm), sink(s), full_cnf(full)
{
}

template <class Sink>
bool TseitinCNFGenerator<Sink>::is_connective(const Term* t) const
{
  const Symbol* s = t->symbol;
  return s == term_manager->and_symbol || s == term_manager->or_symbol ||
         s == term_manager->not_symbol || s == term_manager->iff_symbol;
}

template <class Sink>
bool TseitinCNFGenerator<Sink>::shared(Term* t) const
{
  auto it = occurrences.find(t);
  return it != occurrences.end() && it->second > 1;
}

template <class Sink>
void TseitinCNFGenerator<Sink>::set(std::vector<bool>& bits, std::vector<Term*>& trail, Term* t)
{
  if (t->id >= bits.size()) bits.resize(std::max<size_t>(t->id + 1, 2 * bits.size()), false);
  bits[t->id] = true;
  if (!trail.empty()) trail.push_back(t);
}

template <class Sink>
void TseitinCNFGenerator<Sink>::count_occurrences(Term* formula, int32_t delta)
{
  std::unordered_set<Term*> seen;
  std::vector<Term*> stack{formula};
  while (!stack.empty()) {
    Term* t = stack.back();
    stack.pop_back();
    if (!seen.insert(t).second) continue;
    const bool atom = !is_connective(t) && t->symbol != term_manager->true_symbol &&
                      t->symbol != term_manager->false_symbol && t->get_type() == term_manager->bool_type;
    if (atom) continue;
    for (size_t i = 0; i < t->arity(); ++i) {
      occurrences[t->arg(i)] += delta;
      stack.push_back(t->arg(i));
    }
  }
}

/* A literal: after stripping negations, a Boolean term that is no
   connective, no constant and no quantifier. */
template <class Sink>
bool TseitinCNFGenerator<Sink>::is_literal(Term* t) const
{
  while (t->symbol == term_manager->not_symbol) t = t->arg(0);
  return !is_connective(t) && t->symbol != term_manager->true_symbol &&
         t->symbol != term_manager->false_symbol && !term_manager->is_quantifier(t->symbol) &&
         t->get_type() == term_manager->bool_type;
}

template <class Sink>
bool TseitinCNFGenerator<Sink>::is_clause_form(Term* conjunct)
{
  auto found = clause_form.find(conjunct);
  if (found != clause_form.end()) return found->second;
  TermManager* tm = term_manager;
  Term* iff = conjunct->symbol == tm->not_symbol ? conjunct->arg(0) : conjunct;
  bool verdict = true;
  if (iff->symbol == tm->iff_symbol) {
    verdict = is_literal(iff->arg(0)) && is_literal(iff->arg(1));
  } else {
    std::unordered_set<Term*> seen[2];
    std::vector<std::pair<Term*, bool>> stack{{conjunct, true}};
    while (!stack.empty() && verdict) {
      Term* t = stack.back().first;
      const bool positive = stack.back().second;
      stack.pop_back();
      if (!seen[positive ? 1 : 0].insert(t).second) continue;
      if (t != conjunct && positive) {
        auto e = clause_form.find(t);
        if (e != clause_form.end()) {
          const bool over_iff = t->symbol == tm->iff_symbol ||
                                (t->symbol == tm->not_symbol && t->arg(0)->symbol == tm->iff_symbol);
          if (e->second && !over_iff) continue;
          verdict = false;
          break;
        }
      }
      if ((t->symbol == tm->or_symbol && positive) || (t->symbol == tm->and_symbol && !positive)) {
        stack.emplace_back(t->arg(0), positive);
        stack.emplace_back(t->arg(1), positive);
      } else if (t->symbol == tm->not_symbol) {
        stack.emplace_back(t->arg(0), !positive);
      } else if (!is_literal(t)) {
        verdict = false;
      }
    }
  }
  clause_form[conjunct] = verdict;
  return verdict;
}

template <class Sink>
void TseitinCNFGenerator<Sink>::convert(Term* formula)
{
  if (full_cnf) {
    label_convert(formula);
    return;
  }
  if (!counted_trail.empty()) counted_trail.push_back(formula);
  count_occurrences(formula, 1);
  std::vector<Term*> stack{formula};
  while (!stack.empty()) {
    Term* t = stack.back();
    stack.pop_back();
    const bool is_shared = shared(t);
    if (term_manager->is_quantifier(t->symbol))
      throw error("The CNF conversion does not support quantifiers");
    if (t->symbol == term_manager->and_symbol && !is_shared) {
      for (size_t i = 0; i < t->arity(); ++i) stack.push_back(t->arg(i));
      continue;
    }
    if (is_clause_form(t))
      write_direct(t, t->symbol == term_manager->not_symbol);
    else
      label_convert(t);
  }
}

template <class Sink>
void TseitinCNFGenerator<Sink>::write_direct(Term* t, bool negated)
{
  if (test(direct_clauses, t)) return;
  set(direct_clauses, direct_trail, t);
  flatten_stack.clear();
  signs.clear();
  Term* s = negated ? t->arg(0) : t;
  TermManager* tm = term_manager;
  if (s->symbol == tm->iff_symbol) {
    Term* p = s->arg(0);
    Term* q = s->arg(1);
    sink->begin_clause(true);
    if (!negated) {
      add(p, true);
      add(q, false);
    } else {
      add(p, false);
      add(q, false);
    }
    sink->end_clause();
    sink->begin_clause(true);
    if (!negated) {
      add(q, true);
      add(p, false);
    } else {
      add(q, true);
      add(p, true);
    }
    sink->end_clause();
    return;
  }
  flatten_stack.push_back(s);
  signs.push_back(negated);
  sink->begin_clause(true);
  while (!flatten_stack.empty()) {
    Term* c = flatten_stack.back();
    const bool sign = signs.back();
    flatten_stack.pop_back();
    signs.pop_back();
    if ((c->symbol == tm->or_symbol && !sign) || (c->symbol == tm->and_symbol && sign)) {
      flatten_stack.push_back(c->arg(0));
      signs.push_back(sign);
      flatten_stack.push_back(c->arg(1));
      signs.push_back(sign);
    } else if (c->symbol == tm->not_symbol) {
      flatten_stack.push_back(c->arg(0));
      signs.push_back(!sign);
    } else {
      add(c, sign);
    }
  }
  sink->end_clause();
}

template <class Sink>
void TseitinCNFGenerator<Sink>::flatten(Term* t, Symbol* op, bool to_work_stack)
{
  flatten_stack.assign(1, t);
  leaves.clear();
  while (!flatten_stack.empty()) {
    Term* c = flatten_stack.back();
    flatten_stack.pop_back();
    if (c->symbol != op || test(converted, c) || (c != t && shared(c))) {
      if (to_work_stack) {
        if (!test(converted, c)) work_stack.push_back(c);
      } else {
        leaves.push_back(c);
      }
      continue;
    }
    flatten_stack.push_back(c->arg(0));
    flatten_stack.push_back(c->arg(1));
  }
}

template <class Sink>
void TseitinCNFGenerator<Sink>::label_convert(Term* root)
{
  TermManager* tm = term_manager;
  work_stack.assign(1, root);
  while (!work_stack.empty()) {
    Term* t = work_stack.back();
    if (test(converted, t)) {
      work_stack.pop_back();
      continue;
    }
    const bool chain = t->symbol == tm->and_symbol || t->symbol == tm->or_symbol;
    if (chain && !shared(t)) {
      const size_t before = work_stack.size();
      flatten(t, t->symbol, true);
      if (work_stack.size() > before) continue;
      define(t);
      continue;
    }
    if (chain || t->symbol == tm->not_symbol || t->symbol == tm->iff_symbol) {
      bool pushed = false;
      for (size_t i = 0; i < t->arity(); ++i)
        if (!test(converted, t->arg(i))) {
          work_stack.push_back(t->arg(i));
          pushed = true;
        }
      if (pushed) continue;
      define(t);
      continue;
    }
    if (t->symbol == tm->true_symbol || t->symbol == tm->false_symbol)
      throw error("The CNF conversion does not support `true' and `false'");
    if (tm->is_quantifier(t->symbol)) throw error("The CNF conversion does not support quantifiers");
    set(converted, converted_trail, t);
    work_stack.pop_back();
  }
  sink->begin_clause(true);
  add(root, false);
  sink->end_clause();
}

template <class Sink>
void TseitinCNFGenerator<Sink>::define(Term* t)
{
  TermManager* tm = term_manager;
  work_stack.pop_back();
  if (t->symbol == tm->and_symbol || t->symbol == tm->or_symbol) {
    const bool is_and = t->symbol == tm->and_symbol;
    flatten(t, t->symbol, false);
    sink->new_var(t);
    for (Term* l : leaves) {
      sink->begin_clause(true);
      add(t, is_and);
      add(l, !is_and);
      sink->end_clause();
    }
    sink->begin_clause(true);
    add(t, !is_and);
    for (Term* l : leaves) add(l, is_and);
    sink->end_clause();
  } else if (t->symbol == tm->iff_symbol) {
    Term* p = t->arg(0);
    Term* q = t->arg(1);
    sink->new_var(t);
    const bool rows[4][3] = {{true, true, false}, {true, false, true}, {false, true, true}, {false, false, false}};
    for (const auto& r : rows) {
      sink->begin_clause(true);
      add(t, r[0]);
      add(p, r[1]);
      add(q, r[2]);
      sink->end_clause();
    }
  } else if (t->symbol != tm->not_symbol) {
    throw error(std::string("Unexpected symbol: ") + t->symbol->name);
  }
  set(converted, converted_trail, t);
  if (termination_test && termination_test->active()) termination_test->check();
}

template <class Sink>
void TseitinCNFGenerator<Sink>::push_backtrack_point()
{
  converted_trail.push_back(nullptr);
  direct_trail.push_back(nullptr);
  counted_trail.push_back(nullptr);
}

template <class Sink>
void TseitinCNFGenerator<Sink>::pop_backtrack_point()
{
  while (!converted_trail.empty()) {
    Term* t = converted_trail.back();
    converted_trail.pop_back();
    if (!t) break;
    converted[t->id] = false;
  }
  while (!direct_trail.empty()) {
    Term* t = direct_trail.back();
    direct_trail.pop_back();
    if (!t) break;
    direct_clauses[t->id] = false;
  }
  while (!counted_trail.empty()) {
    Term* t = counted_trail.back();
    counted_trail.pop_back();
    if (!t) break;
    count_occurrences(t, -1);
  }
}

template class TseitinCNFGenerator<DpllClauseSink>;
template class TseitinCNFGenerator<itp::AtomClassifierSink>;
template class TseitinCNFGenerator<Environment::ClassifierSink>;

}  // namespace tblt
