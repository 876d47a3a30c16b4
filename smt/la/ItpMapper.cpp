#include "smt/la/ItpMapper.h"

#include "smt/TermManager.h"
#include "smt/theory/InterfaceEquality.h"

namespace tblt {
namespace la {

ItpLinearTermMapper::~ItpLinearTermMapper() {}

LaItpMapper::LaItpMapper(TermManager* tm, LinearTermMapper* linear_mapper, const InterfaceEqTable* interface_eqs)
    : term_manager_(tm),
      linear_mapper_(linear_mapper),
      interface_eqs_(interface_eqs),
      next_constraint_id_(-2),
      next_var_(-2)
{
}

LaItpMapper::~LaItpMapper() {}

uintptr_t LaItpMapper::interface_atom(int32_t id)
{
  if (interface_eqs_ == nullptr) return 0;
  auto* e = interface_eqs_->find(id);
  if (e == nullptr) return 0;
  return reinterpret_cast<uintptr_t>(make_interface_equality(term_manager_, e->value.a, e->value.b));
}

LinearRelation LaItpMapper::get_relation(int32_t id)
{
  if (id >= 0 && linear_mapper_->get_definition(id) != 0) return linear_mapper_->get_constraint(id);
  if (uintptr_t atom = interface_atom(id)) return linear_mapper_->make_relation(LinearTermMapper::literal_atom(atom), false);
  throw InterpolatorError("unknown constraint in the ItpMapper");
}

LinearRelation LaItpMapper::get_literal_relation(uintptr_t literal)
{
  return linear_mapper_->make_relation(LinearTermMapper::literal_atom(literal), (literal & 1) != 0);
}

int32_t LaItpMapper::get_constraint_id(uintptr_t literal)
{
  if (int32_t id = linear_mapper_->get_constraint_id(literal)) return id;
  auto* e = local_ids_.find(literal);
  return e ? e->value : 0;
}

uintptr_t LaItpMapper::get_atom(int32_t id)
{
  if (id < 0) {
    auto* e = local_atoms_.find(id);
    return e ? e->value : 0;
  }
  if (uintptr_t lit = linear_mapper_->get_definition(id)) return lit;
  return interface_atom(id);
}

Term* LaItpMapper::get_term(int32_t var)
{
  if (var >= 0) return linear_mapper_->get_term(var);
  auto* e = local_terms_.find(var);
  return e ? e->value : nullptr;
}

int32_t LaItpMapper::get_var(Term* t, bool include_local)
{
  if (int32_t v = linear_mapper_->get_var(t, true)) return v;
  if (!include_local) return 0;
  auto* e = local_vars_.find(t);
  return e ? e->value : 0;
}

int32_t LaItpMapper::new_constraint(uintptr_t literal)
{
  const int32_t id = next_constraint_id_--;
  local_atoms_.find_or_insert(id).first->value = literal;
  local_ids_.find_or_insert(literal).first->value = id;
  return id;
}

int32_t LaItpMapper::new_var(Term* t)
{
  auto r = local_vars_.find_or_insert(t);
  if (!r.second) return r.first->value;
  const int32_t id = next_var_--;
  r.first->value = id;
  local_terms_.find_or_insert(id).first->value = t;
  return id;
}

}  // namespace la
}  // namespace tblt
