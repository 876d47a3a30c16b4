/* Congruences, rotations and extensions, arrays, quantifiers and the
   term-level if-then-else. */
#include "smt/TermManager.h"

namespace tblt {

Symbol* TermManager::make_int_modular_congruence_symbol(const Number& modulus)
{
  if (auto* e = congruence_symbol_by_modulus.find(modulus)) return e->value;
  if (!(modulus.denominator() == Number(1)) || !(Number(0) < modulus)) {
    throw Exception("invalid modulus in make_int_modular_congruence_symbol: " + modulus.to_str());
  }
  Type* type = function_type({int_type, int_type}, bool_type);
  reset_name_stream();
  name_stream_ << "int_mod_congr_" << modulus.to_str();
  Symbol* s = declare_builtin_symbol(name_stream_.str(), type, SymbolTag::INT_MOD_CONGR);
  modulus_by_congruence_symbol.find_or_insert(s).first->value = modulus;
  congruence_symbol_by_modulus.find_or_insert(modulus).first->value = s;
  return s;
}

Term* TermManager::make_int_modular_congruence(const Number& modulus, Term* a, Term* b)
{
  Symbol* s = make_int_modular_congruence_symbol(modulus);
  return apply(s, "make_int_modular_congruence", a, b);
}

/* ---- arrays ---- */

Symbol* TermManager::get_array_symbol(const char* prefix, SymbolTag tag, Type* index, Type* element,
                                      SymbolByTypePair& by_types)
{
  const TypePair key = {index, element};
  if (auto* e = by_types.find(key)) return e->value;
  Type* array = get_array_type(index, element);
  Type* type;
  if (tag == SymbolTag::ARRAY_READ)
    type = function_type({array, index}, element);
  else if (tag == SymbolTag::ARRAY_WRITE)
    type = function_type({array, index, element}, array);
  else
    type = function_type({element}, array);
  reset_name_stream();
  name_stream_ << prefix;
  write_type_name(index);
  name_stream_ << '_';
  write_type_name(element);
  Symbol* s = declare_builtin_symbol(name_stream_.str(), type, tag);
  by_types.find_or_insert(key).first->value = s;
  return s;
}

Symbol* TermManager::get_array_read_symbol(Type* index, Type* element)
{
  return get_array_symbol("read_", SymbolTag::ARRAY_READ, index, element,
                          array_read_symbol_by_type);
}

Symbol* TermManager::get_array_write_symbol(Type* index, Type* element)
{
  return get_array_symbol("write_", SymbolTag::ARRAY_WRITE, index, element,
                          array_write_symbol_by_type);
}

Symbol* TermManager::get_array_const_symbol(Type* index, Type* element)
{
  return get_array_symbol("const_", SymbolTag::ARRAY_CONST, index, element,
                          array_const_symbol_by_type);
}

Term* TermManager::make_array_read(Term* array, Term* index)
{
  Type* t = array->get_type();
  if (!is_array_type(t))
    throw error("type error. term " + term_to_shallow_string(array) + " is not an array");
  Symbol* s = get_array_read_symbol(t->components[1], t->components[2]);
  return apply(s, "make_array_read", array, index);
}

Term* TermManager::make_array_write(Term* array, Term* index, Term* element)
{
  Type* t = array->get_type();
  if (!is_array_type(t))
    throw error("type error. term " + term_to_shallow_string(array) + " is not an array");
  Symbol* s = get_array_write_symbol(t->components[1], t->components[2]);
  return apply(s, "make_array_write", array, index, element);
}

Term* TermManager::make_array_const(Type* array_type, Term* element)
{
  if (!is_array_type(array_type))
    throw error("type error. type " + array_type->to_string() + " is not an array");
  Symbol* s = get_array_const_symbol(array_type->components[1], array_type->components[2]);
  return apply(s, "make_array_const", element);
}

/* ---- quantifiers ---- */

Symbol* TermManager::get_quantifier_symbol(SymbolTag tag, Type* t)
{
  const bool forall = tag == SymbolTag::FORALL;
  SymbolByType& by_type = forall ? forall_symbol_by_type : exists_symbol_by_type;
  if (auto* e = by_type.find(t)) return e->value;
  Type* type = function_type({t, bool_type}, bool_type);
  reset_name_stream();
  name_stream_ << (forall ? "forall_" : "exists_");
  write_type_name(t);
  Symbol* s = declare_builtin_symbol(name_stream_.str(), type, tag);
  (forall ? forall_symbols : exists_symbols).insert(s);
  by_type.find_or_insert(t).first->value = s;
  return s;
}

Symbol* TermManager::get_forall_symbol(Type* t)
{
  return get_quantifier_symbol(SymbolTag::FORALL, t);
}
Symbol* TermManager::get_exists_symbol(Type* t)
{
  return get_quantifier_symbol(SymbolTag::EXISTS, t);
}

Term* TermManager::make_quantifier(SymbolTag tag, Term* variable, Term* body, const char* operation)
{
  if (!is_internal_constant(variable->symbol)) {
    throw error("type error. term " + term_to_shallow_string(variable) + " is not a variable");
  }
  Symbol* s = get_quantifier_symbol(tag, variable->get_type());
  return apply(s, operation, variable, body);
}

Term* TermManager::make_forall(Term* variable, Term* body)
{
  return make_quantifier(SymbolTag::FORALL, variable, body, "make_forall");
}

Term* TermManager::make_exists(Term* variable, Term* body)
{
  return make_quantifier(SymbolTag::EXISTS, variable, body, "make_exists");
}

Term* TermManager::existentially_quantify(Term* formula, const TermList& constants)
{
  if (constants.empty()) return formula;
  TermList variables;
  variables.reserve(constants.size());
  for (Term* c : constants) variables.push_back(make_variable(c->symbol->name, c->get_type()));
  Term* result = substitute(formula, constants, variables);
  for (size_t i = variables.size(); i-- > 0;) result = make_exists(variables[i], result);
  return result;
}

/* ---- if-then-else ---- */

Symbol* TermManager::get_term_ite_symbol(Type* t)
{
  if (t == bool_type) throw error("Term-ITE arguments can't be Boolean");
  if (auto* e = ite_symbol_by_type.find(t)) return e->value;
  Type* type = function_type({bool_type, t, t}, t);
  reset_name_stream();
  name_stream_ << "ite_";
  write_type_name(t);
  Symbol* s = declare_builtin_symbol(name_stream_.str(), type, SymbolTag::ITE);
  ite_symbols.insert(s);
  ite_symbol_by_type.find_or_insert(t).first->value = s;
  return s;
}

Term* TermManager::make_term_ite(Term* c, Term* t, Term* e)
{
  Type* tt = t->get_type();
  Type* type = tt;
  if (type_universe->is_subtype(tt, real_type))
    type = tt == int_type && e->get_type() == int_type ? int_type : real_type;
  return apply(get_term_ite_symbol(type), "make_term_ite", c, t, e);
}

}  // namespace tblt
