/* Copying terms, symbols and types from another term manager. */
#include <string>
#include <vector>

#include "smt/TermManager.h"
#include "smt/TermWalker.h"

namespace tblt {

namespace {

typedef Symbol* (TermManager::*WidthGetter)(uint64_t);
typedef bool (TermManager::*WidthTest)(const Symbol*, uint64_t*) const;
typedef Symbol* (TermManager::*FormatGetter)(uint64_t, uint64_t);
typedef bool (TermManager::*FormatTest)(const Symbol*, uint64_t*, uint64_t*) const;
typedef Symbol* (TermManager::*AmountGetter)(uint64_t, uint64_t);

struct WidthOp {
  SymbolTag tag;
  WidthTest test;
  WidthGetter get;
};
const WidthOp width_ops[] = {
    {SymbolTag::BV_NOT, &TermManager::is_bv_not, &TermManager::get_bv_not_symbol},
    {SymbolTag::BV_AND, &TermManager::is_bv_and, &TermManager::get_bv_and_symbol},
    {SymbolTag::BV_OR, &TermManager::is_bv_or, &TermManager::get_bv_or_symbol},
    {SymbolTag::BV_XOR, &TermManager::is_bv_xor, &TermManager::get_bv_xor_symbol},
    {SymbolTag::BV_ULT, &TermManager::is_bv_ult, &TermManager::get_bv_ult_symbol},
    {SymbolTag::BV_SLT, &TermManager::is_bv_slt, &TermManager::get_bv_slt_symbol},
    {SymbolTag::BV_ULE, &TermManager::is_bv_ule, &TermManager::get_bv_ule_symbol},
    {SymbolTag::BV_SLE, &TermManager::is_bv_sle, &TermManager::get_bv_sle_symbol},
    {SymbolTag::BV_COMP, &TermManager::is_bv_comp, &TermManager::get_bv_comp_symbol},
    {SymbolTag::BV_NEG, &TermManager::is_bv_neg, &TermManager::get_bv_neg_symbol},
    {SymbolTag::BV_ADD, &TermManager::is_bv_add, &TermManager::get_bv_add_symbol},
    {SymbolTag::BV_SUB, &TermManager::is_bv_sub, &TermManager::get_bv_sub_symbol},
    {SymbolTag::BV_MUL, &TermManager::is_bv_mul, &TermManager::get_bv_mul_symbol},
    {SymbolTag::BV_UDIV, &TermManager::is_bv_udiv, &TermManager::get_bv_udiv_symbol},
    {SymbolTag::BV_SDIV, &TermManager::is_bv_sdiv, &TermManager::get_bv_sdiv_symbol},
    {SymbolTag::BV_UREM, &TermManager::is_bv_urem, &TermManager::get_bv_urem_symbol},
    {SymbolTag::BV_SREM, &TermManager::is_bv_srem, &TermManager::get_bv_srem_symbol},
    {SymbolTag::BV_LSHL, &TermManager::is_bv_lshl, &TermManager::get_bv_lshl_symbol},
    {SymbolTag::BV_LSHR, &TermManager::is_bv_lshr, &TermManager::get_bv_lshr_symbol},
    {SymbolTag::BV_ASHR, &TermManager::is_bv_ashr, &TermManager::get_bv_ashr_symbol},
    {SymbolTag::INT_TO_BV, &TermManager::is_int_to_bv, &TermManager::get_int_to_bv_symbol},
    {SymbolTag::INT_FROM_SBV, &TermManager::is_int_from_sbv,
     &TermManager::get_int_from_sbv_symbol},
    {SymbolTag::INT_FROM_UBV, &TermManager::is_int_from_ubv,
     &TermManager::get_int_from_ubv_symbol},
};

struct FormatOp {
  SymbolTag tag;
  FormatTest test;
  FormatGetter get;
};
const FormatOp format_ops[] = {
    {SymbolTag::FP_EQ, &TermManager::is_fp_equal, &TermManager::get_fp_equal_symbol},
    {SymbolTag::FP_LT, &TermManager::is_fp_lt, &TermManager::get_fp_lt_symbol},
    {SymbolTag::FP_LE, &TermManager::is_fp_le, &TermManager::get_fp_le_symbol},
    {SymbolTag::FP_NEG, &TermManager::is_fp_neg, &TermManager::get_fp_neg_symbol},
    {SymbolTag::FP_ADD, &TermManager::is_fp_add, &TermManager::get_fp_add_symbol},
    {SymbolTag::FP_SUB, &TermManager::is_fp_sub, &TermManager::get_fp_sub_symbol},
    {SymbolTag::FP_MUL, &TermManager::is_fp_mul, &TermManager::get_fp_mul_symbol},
    {SymbolTag::FP_DIV, &TermManager::is_fp_div, &TermManager::get_fp_div_symbol},
    {SymbolTag::FP_SQRT, &TermManager::is_fp_sqrt, &TermManager::get_fp_sqrt_symbol},
    {SymbolTag::FP_ABS, &TermManager::is_fp_abs, &TermManager::get_fp_abs_symbol},
    {SymbolTag::FP_MIN, &TermManager::is_fp_min, &TermManager::get_fp_min_symbol},
    {SymbolTag::FP_MAX, &TermManager::is_fp_max, &TermManager::get_fp_max_symbol},
    {SymbolTag::FP_ROUND_TO_INT, &TermManager::is_fp_round_to_int,
     &TermManager::get_fp_round_to_int_symbol},
    {SymbolTag::FP_ISNAN, &TermManager::is_fp_isnan, &TermManager::get_fp_isnan_symbol},
    {SymbolTag::FP_ISINF, &TermManager::is_fp_isinf, &TermManager::get_fp_isinf_symbol},
    {SymbolTag::FP_ISZERO, &TermManager::is_fp_iszero, &TermManager::get_fp_iszero_symbol},
    {SymbolTag::FP_ISSUBNORMAL, &TermManager::is_fp_issubnormal,
     &TermManager::get_fp_issubnormal_symbol},
    {SymbolTag::FP_ISNORMAL, &TermManager::is_fp_isnormal, &TermManager::get_fp_isnormal_symbol},
    {SymbolTag::FP_ISNEG, &TermManager::is_fp_isneg, &TermManager::get_fp_isneg_symbol},
    {SymbolTag::FP_ISPOS, &TermManager::is_fp_ispos, &TermManager::get_fp_ispos_symbol},
    {SymbolTag::FP_AS_IEEEBV, &TermManager::is_fp_as_ieeebv, &TermManager::get_fp_as_ieeebv_symbol},
    {SymbolTag::FP_FROM_IEEEBV, &TermManager::is_fp_from_ieeebv,
     &TermManager::get_fp_from_ieeebv_symbol},
};

typedef HashTable<Type*, Type*, TypeHash> TypeMap;
typedef HashTable<Symbol*, Symbol*, SymbolHash> SymbolMap;

class TermCopier {
 public:
  TermCopier(TermManager& destination, TermManager& source, const TermMap& translation)
      : destination(destination), source(source), translation(translation)
  {
    type_copies.insert(TypeMap::Entry(source.bool_type, destination.bool_type));
    type_copies.insert(TypeMap::Entry(source.real_type, destination.real_type));
    type_copies.insert(TypeMap::Entry(source.int_type, destination.int_type));
    type_copies.insert(TypeMap::Entry(source.fprounding_type, destination.fprounding_type));
    type_copies.insert(TypeMap::Entry(source.type_universe->get_application_type(),
                                      destination.type_universe->get_application_type()));
  }

  Type* copy_type(Type* t)
  {
    if (auto* e = type_copies.find(t)) return e->value;
    Type* r;
    uint64_t w = 0, e = 0, m = 0;
    std::vector<Symbol*> constants;
    if (source.is_bv_type(t, &w)) {
      r = destination.get_bv_type(w);
    } else if (t->components.size() == 3 && t->components[0] == source.array_ctor_type) {
      Type* index = copy_type(t->components[1]);
      r = destination.get_array_type(index, copy_type(t->components[2]));
    } else if (source.is_fp_type(t, &e, &m)) {
      r = destination.get_fp_type(e, m);
    } else if (source.is_enum_type(t, &constants)) {
      std::vector<std::string> names;
      for (Symbol* c : constants) names.push_back(c->name);
      r = destination.declare_enum_type(t->name, names);
    } else if (t->is_simple()) {
      const auto* n = source.numeral_value_by_type.find(t);
      r = n != nullptr ? destination.get_numeral_type(n->value) : destination.get_simple_type(t->name);
    } else {
      TypeList components;
      for (Type* c : t->components) components.push_back(copy_type(c));
      r = destination.type_universe->get_type(components);
    }
    type_copies.insert(TypeMap::Entry(t, r));
    return r;
  }

  Symbol* copy_symbol(Symbol* s)
  {
    if (auto* e = symbol_copies.find(s)) return e->value;
    Symbol* r = copy_symbol_uncached(s);
    symbol_copies.insert(SymbolMap::Entry(s, r));
    return r;
  }

  int visit(Term* t, bool entering)
  {
    const TermMap::Entry* given = translation.find(t);
    if (entering) {
      if (given != nullptr) {
        term_copies.find_or_insert(t).first->value = given->value;
        return 1;
      }
      return 2;
    }
    if (given != nullptr) return 2;
    Symbol* s = copy_symbol(t->symbol);
    rebuilt_args.clear();
    for (size_t i = 0; i < t->arity(); ++i) rebuilt_args.push_back(term_copies.find(t->arg(i))->value);
    Term* copy = destination.build_term(s, rebuilt_args);
    term_copies.find_or_insert(t).first->value = copy;
    return 2;
  }

  Term* copy_of(Term* t) const { return term_copies.find(t)->value; }

 private:
  Symbol* copy_symbol_uncached(Symbol* s)
  {
    const SymbolTag tag = source.get_decl_tag(s);
    uint64_t a = 0, b = 0, c = 0, d = 0;
    Type* index = nullptr;
    Type* element = nullptr;
    Number modulus;
    for (const WidthOp& op : width_ops)
      if (op.tag == tag && (source.*op.test)(s, &a)) return (destination.*op.get)(a);
    for (const FormatOp& op : format_ops)
      if (op.tag == tag && (source.*op.test)(s, &a, &b)) return (destination.*op.get)(a, b);
    switch (tag) {
      case SymbolTag::EQ: return destination.get_equal_symbol(copy_type(s->type->get_component(1)));
      case SymbolTag::ITE: return destination.get_term_ite_symbol(copy_type(s->get_output_type()));
      case SymbolTag::INT_MOD_CONGR:
        source.is_int_modular_congruence(s, &modulus);
        return destination.make_int_modular_congruence_symbol(modulus);
      case SymbolTag::BV_CONCAT:
        source.is_bv_concat(s, &a, &b);
        return destination.get_bv_concat_symbol(a, b);
      case SymbolTag::BV_EXTRACT:
        source.is_bv_extract(s, &a, &b, &c);
        return destination.get_bv_extract_symbol(a, b, c);
      case SymbolTag::BV_ROL:
        source.is_bv_rol(s, &a, &b);
        return destination.get_bv_rol_symbol(a, b);
      case SymbolTag::BV_ROR:
        source.is_bv_ror(s, &a, &b);
        return destination.get_bv_ror_symbol(a, b);
      case SymbolTag::BV_ZEXT:
        source.is_bv_zext(s, &a, &b);
        return destination.get_bv_zext_symbol(a, b);
      case SymbolTag::BV_SEXT:
        source.is_bv_sext(s, &a, &b);
        return destination.get_bv_sext_symbol(a, b);
      case SymbolTag::ARRAY_READ:
        source.is_array_read(s, &index, &element);
        return destination.get_array_read_symbol(copy_type(index), copy_type(element));
      case SymbolTag::ARRAY_WRITE:
        source.is_array_write(s, &index, &element);
        return destination.get_array_write_symbol(copy_type(index), copy_type(element));
      case SymbolTag::ARRAY_CONST:
        source.is_array_const(s, &index, &element);
        return destination.get_array_const_symbol(copy_type(index), copy_type(element));
      case SymbolTag::FP_CAST:
        source.is_fp_cast(s, &a, &b, &c, &d);
        return destination.get_fp_cast_symbol(a, b, c, d);
      case SymbolTag::FP_FROM_SBV:
        source.is_fp_from_sbv(s, &a, &b, &c);
        return destination.get_fp_from_sbv_symbol(a, b, c);
      case SymbolTag::FP_FROM_UBV:
        source.is_fp_from_ubv(s, &a, &b, &c);
        return destination.get_fp_from_ubv_symbol(a, b, c);
      case SymbolTag::FP_TO_SBV:
        source.is_fp_to_sbv(s, &a, &b, &c);
        return destination.get_fp_to_sbv_symbol(a, b, c);
      case SymbolTag::FP_TO_UBV:
        source.is_fp_to_ubv(s, &a, &b, &c);
        return destination.get_fp_to_ubv_symbol(a, b, c);
      case SymbolTag::FORALL:
        return destination.get_forall_symbol(copy_type(s->type->get_component(1)));
      case SymbolTag::EXISTS:
        return destination.get_exists_symbol(copy_type(s->type->get_component(1)));
      default: break;
    }
    /* by name */
    if (Symbol* found = destination.signature->lookup(s->name)) return found;
    if (source.is_internal_constant(s))
      return destination.make_variable(std::string(s->name + 1), copy_type(s->type))->symbol;
    if (source.is_number(s, &modulus)) {
      Type* type = s->get_output_type();
      uint64_t w = 0, e = 0, m = 0;
      if (source.is_bv_type(type, &w)) return destination.make_bv_number(modulus, w)->symbol;
      if (source.is_fp_type(type, &e, &m)) return destination.make_fp_number(modulus, e, m)->symbol;
      return destination.make_number(modulus)->symbol;
    }
    return destination.declare_symbol(s->name, copy_type(s->type));
  }

  TermManager& destination;
  TermManager& source;
  const TermMap& translation;
  TermMap term_copies;
  TypeMap type_copies;
  SymbolMap symbol_copies;
  TermList rebuilt_args;
};

}  // namespace

Term* TermManager::copy_term_from(TermManager& source, Term* t, const TermMap& translation)
{
  TermCopier copier(*this, source, translation);
  TermWalker<TermCopier> walk(&copier);
  walk.walk(t, false);
  return copier.copy_of(t);
}

Term* TermManager::copy_term_from(TermManager& source, Term* t)
{
  TermMap none;
  return copy_term_from(source, t, none);
}

void TermManager::copy_terms_from(TermManager& source, const TermList& terms, TermList& out,
                                  bool use_marks)
{
  TermMap none;
  TermCopier copier(*this, source, none);
  TermWalker<TermCopier> walk(&copier);
  if (use_marks) walk.use_marks(&source.substitution_marks);
  for (Term* t : terms) {
    walk.walk(t, true);
    out.push_back(copier.copy_of(t));
  }
}

void TermManager::copy_symbols_from(TermManager& source, const std::vector<Symbol*>& symbols,
                                    std::vector<Symbol*>& out)
{
  TermMap none;
  TermCopier copier(*this, source, none);
  for (Symbol* s : symbols) out.push_back(copier.copy_symbol(s));
}

void TermManager::copy_types_from(TermManager& source, const TypeList& types, TypeList& out)
{
  TermMap none;
  TermCopier copier(*this, source, none);
  for (Type* t : types) out.push_back(copier.copy_type(t));
}

}  // namespace tblt
