#include "smt/la/SlackManager.h"

#include <algorithm>

#include "smt/TermManager.h"
#include "smt/la/LinearTermMapper.h"
#include "smt/la/NumberUtil.h"
#include "smt/la/Solver.h"

namespace tblt {
namespace la {

SlackManager::SlackManager(LinearTermMapper* mapper) : mapper_(mapper), next_eq_id_(-1), proof_mode_(false) {}

SlackManager::~SlackManager()
{
  std::vector<LinearConstraint*> defs;
  for (auto it = slack_defs_.begin(); it != slack_defs_.end(); ++it) defs.push_back(it->value);
  HashTable<const LinearConstraint*, int32_t, LinearConstraintPtrHash, LinearConstraintPtrEqual>().swap(comb_slacks_);
  HashTable<int32_t, LinearConstraint*>().swap(slack_defs_);
  for (LinearConstraint* c : defs) delete c;
}

void SlackManager::add_atom_var(int32_t id)
{
  auto it = std::lower_bound(atom_vars_.begin(), atom_vars_.end(), id);
  if (it == atom_vars_.end() || *it != id) atom_vars_.insert(it, id);
}

void SlackManager::prune_atom_vars(int32_t m)
{
  if (atom_vars_.empty() || atom_vars_.back() < m) return;
  auto first = std::lower_bound(atom_vars_.begin(), atom_vars_.end(), m);
  auto out = first;
  for (auto it = first; it != atom_vars_.end(); ++it)
    if (mapper_->is_fresh_var(*it)) *out++ = *it;
  atom_vars_.erase(out, atom_vars_.end());
}

std::vector<int32_t> SlackManager::slack_vars() const
{
  std::vector<int32_t> out;
  for (auto it = slack_defs_.begin(); it != slack_defs_.end(); ++it) out.push_back(it->key);
  return out;
}

int32_t SlackManager::find_slack(const LinearConstraint& c) const
{
  LinearConstraint key;
  key.entries = c.entries;
  if (auto* e = comb_slacks_.find(&key)) return e->value;
  key.multiply(Number(-1));
  if (auto* e = comb_slacks_.find(&key)) return -e->value;
  return 0;
}

int32_t SlackManager::get_slack(int32_t atom, const LinearRelation& rel)
{
  if (auto* e = atom_slacks_.find(atom)) return e->value;
  for (const LinearConstraint::Entry& e : rel.lhs.entries) add_atom_var(e.var);
  const bool shareable = !(proof_mode_ && (rel.kind == LinearRelation::EQ || rel.kind == LinearRelation::NE));
  if (shareable && rel.lhs.is_unit()) return 0;
  if (auto* e = comb_slacks_.find(&rel.lhs)) return e->value;
  LinearConstraint* c = rel.lhs.clone();
  c->head = 0;
  if (shareable) {
    c->multiply(Number(-1));
    if (auto* e = comb_slacks_.find(c)) {
      const int32_t s = e->value;
      delete c;
      return -s;
    }
    c->multiply(Number(-1));
  }
  const int32_t s = mapper_->next_var++;
  try {
    slack_defs_.insert(HashTable<int32_t, LinearConstraint*>::Entry(s, c));
    comb_slacks_.insert(
        HashTable<const LinearConstraint*, int32_t, LinearConstraintPtrHash, LinearConstraintPtrEqual>::Entry(c, s));
    slack_eq_ids_.insert(HashTable<int32_t, int32_t>::Entry(s, next_eq_id_));
    --next_eq_id_;
    atom_slacks_.insert(HashTable<int32_t, int32_t>::Entry(atom, s));
  } catch (...) {
    comb_slacks_.erase(c);
    slack_defs_.erase(s);
    slack_eq_ids_.erase(s);
    delete c;
    throw;
  }
  return s;
}

void SlackManager::retract_atom(Solver* solver, int32_t atom)
{
  if (auto* e = atom_slacks_.find(atom)) {
    const int32_t s = e->value;
    auto* q = slack_eq_ids_.find(s);
    const int32_t eq = q ? q->value : 0;
    if (solver) solver->remove_equation(eq, s);
    ++next_eq_id_;
    slack_eq_ids_.erase(s);
    atom_slacks_.erase(atom);
    if (solver) {
      for (int32_t i = mapper_->next_var - 1; i >= s; --i)
        if (!mapper_->is_fresh_var(i)) solver->interface_vars_.mark_removed(i);
    }
    mapper_->pop_vars(s);
    prune_atom_vars(s);
    LinearConstraint* c = slack_defs_.find(s)->value;
    comb_slacks_.erase(c);
    slack_defs_.erase(s);
    delete c;
  }
  if (solver && solver->has_constraint(atom)) solver->remove_constraint(atom);
}

bool SlackManager::is_integer_atom(const LinearRelation& rel) const
{
  if (!rel.term || rel.term->arity() < 2) return false;
  TermManager* tm = mapper_->get_term_manager();
  return rel.term->arg(0)->get_type() == tm->int_type && rel.term->arg(1)->get_type() == tm->int_type;
}

bool SlackManager::push_atom_bounds(Solver& solver, int32_t atom, const LinearRelation& rel, bool integer)
{
  if (solver.knows(atom)) return false;
  const int32_t d = get_slack(atom, rel);
  int32_t t;
  Number k;
  int kind;
  if (d > 0) {
    LinearConstraint row(get_definition(d));
    row.add_to(d, Number(-1));
    row.set_defined_var(d);
    solver.tell_equation(get_equation_id(d), row);
    t = d;
    k = rel.rhs;
    kind = rel.kind;
  } else if (d < 0) {
    t = -d;
    k = -rel.rhs;
    kind = reverse_kind(rel.kind);
  } else {
    const LinearConstraint::Entry& e = rel.lhs.entries[0];
    t = e.var;
    if (is_negative(e.coef)) {
      k = -rel.rhs;
      kind = reverse_kind(rel.kind);
    } else {
      k = rel.rhs;
      kind = rel.kind;
    }
  }
  /* Strict integer bounds: x < k holds for the integers up to ceil(k) - 1,
     x > k from floor(k) + 1 (k - 1 and k + 1 when k is integral). */
  switch (kind) {
    case LinearRelation::LT:
      if (integer)
        solver.add_upper_bound(atom, t, DeltaValue(ceil_of(k) - Number(1)));
      else
        solver.add_upper_bound(atom, t, DeltaValue(k, Number(-1)));
      break;
    case LinearRelation::LE: solver.add_upper_bound(atom, t, DeltaValue(k)); break;
    case LinearRelation::EQ: solver.add_equality(atom, t, DeltaValue(k)); break;
    case LinearRelation::NE: solver.add_disequality(atom, t, DeltaValue(k)); break;
    case LinearRelation::GE: solver.add_lower_bound(atom, t, DeltaValue(k)); break;
    case LinearRelation::GT:
      if (integer)
        solver.add_lower_bound(atom, t, DeltaValue(k.floor() + Number(1)));
      else
        solver.add_lower_bound(atom, t, DeltaValue(k, Number(1)));
      break;
    default: break;
  }
  return true;
}

}  // namespace la
}  // namespace tblt
