/* The types of the term manager: construction, queries, declared types and
   enumerations, and the internal variables. */
#include <algorithm>

#include "smt/TermManager.h"

namespace tblt {

Type* TermManager::get_simple_type(const std::string& name, bool lookup_only)
{
  if (auto* e = simple_type_by_name.find(name)) return e->value;
  if (lookup_only) return nullptr;
  Type* t = type_universe->get_simple_type(name);
  simple_type_by_name.insert(HashTable<std::string, Type*, NameHash>::Entry(name, t));
  return t;
}

Type* TermManager::get_numeral_type(uint64_t n)
{
  if (auto* e = numeral_type_by_value.find(n)) return e->value;
  reset_name_stream();
  name_stream_ << n;
  Type* t = type_universe->get_simple_type(name_stream_.str());
  numeral_type_by_value.insert(HashTable<uint64_t, Type*, WidthHash>::Entry(n, t));
  numeral_value_by_type.insert(HashTable<Type*, uint64_t, TypeHash>::Entry(t, n));
  return t;
}

uint64_t TermManager::get_type_number(const Type* numeral_type) const
{
  const auto* e = numeral_value_by_type.find(const_cast<Type*>(numeral_type));
  return e == nullptr ? 0 : e->value;
}

Type* TermManager::get_bv_type(uint64_t width)
{
  Type* w = get_numeral_type(width);
  scratch_types_.clear();
  scratch_types_.push_back(bitvec_ctor_type);
  scratch_types_.push_back(w);
  return type_universe->get_type(scratch_types_);
}

bool TermManager::is_bv_type(const Type* t, uint64_t* width) const
{
  if (t->components.size() != 2 || t->components[0] != bitvec_ctor_type) return false;
  if (width != nullptr) *width = get_type_number(t->components[1]);
  return true;
}

Type* TermManager::get_fp_type(uint64_t e, uint64_t m)
{
  if (type_checking && (e < 2 || m < 2)) {
    throw error("too small exponent and/or mantissa width for FP numbers: " + std::to_string(e) +
                ", " + std::to_string(m) + " (min is 2, 2)");
  }
  const Pair widths = {e, m};
  Type* parameter;
  if (auto* found = fp_type_by_widths.find(widths)) {
    parameter = found->value;
  } else {
    reset_name_stream();
    name_stream_ << e << ':' << m;
    parameter = type_universe->get_simple_type(name_stream_.str());
    fp_type_by_widths.insert(HashTable<Pair, Type*, PairHash>::Entry(widths, parameter));
    fp_widths_by_type.insert(HashTable<Type*, Pair, TypeHash>::Entry(parameter, widths));
  }
  scratch_types_.clear();
  scratch_types_.push_back(fp_ctor_type);
  scratch_types_.push_back(parameter);
  return type_universe->get_type(scratch_types_);
}

bool TermManager::is_fp_type(const Type* t, uint64_t* e, uint64_t* m) const
{
  if (t->components.size() != 2 || t->components[0] != fp_ctor_type) return false;
  if (e != nullptr || m != nullptr) {
    const auto* found = fp_widths_by_type.find(t->components[1]);
    /* a compound made by hand over FP may have no widths: 0, 0 */
    const Pair widths = found != nullptr ? found->value : Pair{0, 0};
    if (e != nullptr) *e = widths.a;
    if (m != nullptr) *m = widths.b;
  }
  return true;
}

Type* TermManager::get_function_type(const TypeList& args, Type* result)
{
  for (Type* a : args) {
    if (is_function_type(a)) throw error("Higher-order functions not supported");
    if (no_bool_function_args && a == bool_type)
      throw error("Functions with Bool arguments not supported");
  }
  if (is_function_type(result)) throw error("Higher-order functions not supported");
  scratch_types_.clear();
  scratch_types_.push_back(type_universe->get_application_type());
  scratch_types_.insert(scratch_types_.end(), args.begin(), args.end());
  scratch_types_.push_back(result);
  return type_universe->get_type(scratch_types_);
}

bool TermManager::is_function_type(const Type* t, TypeList* args, Type** result) const
{
  if (t->components.size() <= 2 || t->components[0] != type_universe->get_application_type())
    return false;
  if (args != nullptr) args->assign(t->components.begin() + 1, t->components.end() - 1);
  if (result != nullptr) *result = t->components.back();
  return true;
}

Type* TermManager::get_compound_type(const TypeList& components)
{
  for (Type* c : components) {
    if (is_function_type(c) || (no_bool_function_args && c == bool_type))
      throw error("Higher-order compound types not supported");
  }
  return type_universe->get_type(components);
}

Type* TermManager::get_array_type(Type* index, Type* element)
{
  if (no_bool_function_args && (index == bool_type || element == bool_type))
    throw error("Arrays with Bool as argument are not supported");
  if (is_function_type(index) || is_function_type(element))
    throw error("Arrays with functions as arguments are not supported");
  scratch_types_.clear();
  scratch_types_.push_back(array_ctor_type);
  scratch_types_.push_back(index);
  scratch_types_.push_back(element);
  return type_universe->get_type(scratch_types_);
}

bool TermManager::is_array_type(const Type* t, Type** index, Type** element) const
{
  if (t->components.size() != 3 || t->components[0] != array_ctor_type) return false;
  if (index != nullptr) *index = t->components[1];
  if (element != nullptr) *element = t->components[2];
  return true;
}

Type* TermManager::get_common_supertype(Type* a, Type* b) const
{
  if (is_subtype(a, b)) return b;
  if (is_subtype(b, a)) return a;
  throw error("unrelated types: " + a->to_string() + " and " + b->to_string());
}

bool TermManager::get_type_cardinality(const Type* t, Number* count) const
{
  uint64_t width, e, m;
  Number n;
  if (t == bool_type) {
    n = Number(2);
  } else if (is_bv_type(t, &width)) {
    n = Number::pow2(width);
  } else if (t == fprounding_type) {
    n = Number(4);
  } else if (is_fp_type(t, &e, &m)) {
    n = Number::pow2(e + m + 1);
  } else if (const auto* found = enum_constants_by_type.find(const_cast<Type*>(t))) {
    n = Number(static_cast<long>(found->value.size()));
  } else {
    return false;
  }
  if (count != nullptr) *count = n;
  return true;
}

/* ---- declared types and enumerations ---- */

Type* TermManager::declare_enum_type(const std::string& name,
                                     const std::vector<std::string>& values)
{
  Type* t = get_simple_type(name, true);
  if (t != nullptr) {
    auto* found = enum_constants_by_type.find(t);
    if (found == nullptr) throw error("type `" + name + "' already declared");
    bool same = values.size() == found->value.size();
    for (size_t i = 0; same && i < values.size(); ++i) {
      Symbol* s = signature->lookup(values[i]);
      same = s != nullptr && s->type == t;
    }
    if (!same) throw error("enum type `" + name + "' already declared, but with different domain");
    return t;
  }
  t = get_simple_type(name);
  enum_constants_by_type.find_or_insert(t);
  for (const std::string& v : values) {
    if (signature->lookup(v) != nullptr) throw error("symbol `" + v + "' already declared");
    Symbol* s = signature->declare(v, t);
    enum_constants_by_type.find(t)->value.insert(s);
  }
  return t;
}

bool TermManager::is_enum_type(const Type* t, std::vector<Symbol*>* constants) const
{
  const auto* found = enum_constants_by_type.find(const_cast<Type*>(t));
  if (found == nullptr) return false;
  if (constants != nullptr) {
    constants->clear();
    for (auto i = found->value.begin(); i != found->value.end(); ++i) constants->push_back(i->key);
    std::sort(constants->begin(), constants->end(),
              [](const Symbol* a, const Symbol* b) { return a->id < b->id; });
  }
  return true;
}

bool TermManager::get_type_values(Type* t, TermList& out, uint64_t limit)
{
  const size_t start = out.size();
  uint64_t width;
  std::vector<Symbol*> constants;
  if (t == bool_type) {
    out.push_back(false_term);
    out.push_back(true_term);
  } else if (is_bv_type(t, &width)) {
    const Number end = Number::pow2(width);
    for (Number v; v < end && (limit == 0 || out.size() - start < limit); v += 1)
      out.push_back(make_bv_number(v, width));
  } else if (t == fprounding_type) {
    out.push_back(make_fp_roundingmode_nearest_even());
    out.push_back(make_fp_roundingmode_zero());
    out.push_back(make_fp_roundingmode_plus_inf());
    out.push_back(make_fp_roundingmode_minus_inf());
  } else if (is_fp_type(t)) {
    append_fp_values(t, out, limit);
  } else if (is_enum_type(t, &constants)) {
    for (Symbol* s : constants) out.push_back(make_constant(s));
  } else {
    return false;
  }
  /* only the values of this call count against the limit: what the
     caller had in out stays */
  if (limit > 0 && out.size() - start > limit) out.resize(start + limit);
  return true;
}

void TermManager::remove_type(Type* t)
{
  if (t->is_simple()) {
    auto* named = simple_type_by_name.find(t->name);
    if (named != nullptr && named->value == t) simple_type_by_name.erase(t->name);
    enum_constants_by_type.erase(t);
  }
  type_universe->remove_type(t);
}

/* ---- internal variables ---- */

Term* TermManager::make_fresh_variable(Type* t)
{
  reset_name_stream();
  name_stream_ << '\'' << internal_name_counter;
  ++internal_name_counter;
  const std::string name = name_stream_.str();
  if (signature->lookup(name) != nullptr) {
    throw error("impossible to create variable " + name +
                ", because there's already a symbol with the same name");
  }
  if (is_function_type(t)) throw error("Higher-order variables are not supported");
  return term_store->make_term(signature->declare(name, t), nullptr);
}

Term* TermManager::make_variable(const std::string& name, Type* t)
{
  if (!name.empty() && name[0] >= '0' && name[0] <= '9')
    throw error("Variable names can't start with a number");
  if (is_function_type(t)) throw error("Higher-order variables are not supported");
  return term_store->make_term(signature->declare(fresh_name("'" + name), t), nullptr);
}

}  // namespace tblt
