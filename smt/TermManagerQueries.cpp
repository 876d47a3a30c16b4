/* What a symbol is, and with which parameters it was made: answered from
   the maps that the family getters fill, never from names. */
#include "smt/TermManager.h"

namespace tblt {

namespace {

template <class Map>
const typename Map::Entry* find_symbol(const Map& map, const Symbol* s)
{
  if (map.empty()) return nullptr;
  return map.find(const_cast<Symbol*>(s));
}

void put(uint64_t* out, uint64_t value)
{
  if (out != nullptr) *out = value;
}

void put(Type** out, Type* value)
{
  if (out != nullptr) *out = value;
}

}  // namespace

bool TermManager::is_number(const Symbol* s, Number* value) const
{
  const auto* e = find_symbol(numeral_by_symbol, s);
  if (e == nullptr) return false;
  if (value != nullptr) *value = e->value;
  return true;
}

bool TermManager::is_term_ite(const Symbol* s, Type** type) const
{
  if (find_symbol(ite_symbols, s) == nullptr) return false;
  put(type, s->type->components[2]);
  return true;
}

bool TermManager::is_int_modular_congruence(const Symbol* s, Number* modulus) const
{
  const auto* e = find_symbol(modulus_by_congruence_symbol, s);
  if (e == nullptr) return false;
  if (modulus != nullptr) *modulus = e->value;
  return true;
}

bool TermManager::is_enum_constant(const Symbol* s) const
{
  if (enum_constants_by_type.empty()) return false;
  const auto* e = enum_constants_by_type.find(s->type);
  return e != nullptr && e->value.find(const_cast<Symbol*>(s)) != nullptr;
}

bool TermManager::is_bv_concat(const Symbol* s, uint64_t* w1, uint64_t* w2) const
{
  const auto* e = find_symbol(bv_concat_.by_symbol, s);
  if (e == nullptr) return false;
  put(w1, e->value.a);
  put(w2, e->value.b);
  return true;
}

bool TermManager::is_bv_extract(const Symbol* s, uint64_t* msb, uint64_t* lsb,
                                uint64_t* width) const
{
  const auto* e = find_symbol(bv_extract_.by_symbol, s);
  if (e == nullptr) return false;
  put(msb, e->value.a);
  put(lsb, e->value.b);
  put(width, e->value.c);
  return true;
}

bool TermManager::in_width_family(SymbolTag tag, const Symbol* s, uint64_t* w) const
{
  const auto* e = find_symbol(width_families_[width_family(tag)].by_symbol, s);
  if (e == nullptr) return false;
  put(w, e->value);
  return true;
}

#define TESK_WIDTH_QUERY(fn, tag)                          \
  bool TermManager::fn(const Symbol* s, uint64_t* w) const \
  {                                                        \
    return in_width_family(SymbolTag::tag, s, w);          \
  }

TESK_WIDTH_QUERY(is_bv_not, BV_NOT)
TESK_WIDTH_QUERY(is_bv_and, BV_AND)
TESK_WIDTH_QUERY(is_bv_or, BV_OR)
TESK_WIDTH_QUERY(is_bv_xor, BV_XOR)
TESK_WIDTH_QUERY(is_bv_ult, BV_ULT)
TESK_WIDTH_QUERY(is_bv_slt, BV_SLT)
TESK_WIDTH_QUERY(is_bv_ule, BV_ULE)
TESK_WIDTH_QUERY(is_bv_sle, BV_SLE)
TESK_WIDTH_QUERY(is_bv_comp, BV_COMP)
TESK_WIDTH_QUERY(is_bv_neg, BV_NEG)
TESK_WIDTH_QUERY(is_bv_add, BV_ADD)
TESK_WIDTH_QUERY(is_bv_sub, BV_SUB)
TESK_WIDTH_QUERY(is_bv_mul, BV_MUL)
TESK_WIDTH_QUERY(is_bv_udiv, BV_UDIV)
TESK_WIDTH_QUERY(is_bv_sdiv, BV_SDIV)
TESK_WIDTH_QUERY(is_bv_urem, BV_UREM)
TESK_WIDTH_QUERY(is_bv_srem, BV_SREM)
TESK_WIDTH_QUERY(is_bv_lshl, BV_LSHL)
TESK_WIDTH_QUERY(is_bv_lshr, BV_LSHR)
TESK_WIDTH_QUERY(is_bv_ashr, BV_ASHR)
TESK_WIDTH_QUERY(is_int_to_bv, INT_TO_BV)
TESK_WIDTH_QUERY(is_int_from_sbv, INT_FROM_SBV)
TESK_WIDTH_QUERY(is_int_from_ubv, INT_FROM_UBV)

#undef TESK_WIDTH_QUERY

bool TermManager::in_amount_width_family(SymbolTag tag, const Symbol* s, uint64_t* amount,
                                         uint64_t* w) const
{
  const int family = static_cast<int>(tag) - static_cast<int>(SymbolTag::BV_ROL);
  const auto* e = find_symbol(amount_width_families_[family].by_symbol, s);
  if (e == nullptr) return false;
  put(amount, e->value.a);
  put(w, e->value.b);
  return true;
}

bool TermManager::is_bv_rol(const Symbol* s, uint64_t* amount, uint64_t* w) const
{
  return in_amount_width_family(SymbolTag::BV_ROL, s, amount, w);
}

bool TermManager::is_bv_ror(const Symbol* s, uint64_t* amount, uint64_t* w) const
{
  return in_amount_width_family(SymbolTag::BV_ROR, s, amount, w);
}

bool TermManager::is_bv_zext(const Symbol* s, uint64_t* amount, uint64_t* w) const
{
  return in_amount_width_family(SymbolTag::BV_ZEXT, s, amount, w);
}

bool TermManager::is_bv_sext(const Symbol* s, uint64_t* amount, uint64_t* w) const
{
  return in_amount_width_family(SymbolTag::BV_SEXT, s, amount, w);
}

bool TermManager::is_array_read(const Symbol* s, Type** index, Type** element) const
{
  if (get_decl_tag(s) != SymbolTag::ARRAY_READ) return false;
  const Type* array = s->type->get_component(1);
  put(index, array->get_component(1));
  put(element, array->get_component(2));
  return true;
}

bool TermManager::is_array_write(const Symbol* s, Type** index, Type** element) const
{
  if (get_decl_tag(s) != SymbolTag::ARRAY_WRITE) return false;
  const Type* array = s->type->get_component(1);
  put(index, array->get_component(1));
  put(element, array->get_component(2));
  return true;
}

bool TermManager::is_array_const(const Symbol* s, Type** index, Type** element) const
{
  if (get_decl_tag(s) != SymbolTag::ARRAY_CONST) return false;
  const Type* array = s->get_output_type();
  put(index, array->get_component(1));
  put(element, array->get_component(2));
  return true;
}

bool TermManager::in_format_family(SymbolTag tag, const Symbol* s, uint64_t* e, uint64_t* m) const
{
  const auto* found = find_symbol(format_families_[format_family(tag)].by_symbol, s);
  if (found == nullptr) return false;
  put(e, found->value.a);
  put(m, found->value.b);
  return true;
}

#define TESK_FORMAT_QUERY(fn, tag)                                      \
  bool TermManager::fn(const Symbol* s, uint64_t* e, uint64_t* m) const \
  {                                                                     \
    return in_format_family(SymbolTag::tag, s, e, m);                   \
  }

TESK_FORMAT_QUERY(is_fp_equal, FP_EQ)
TESK_FORMAT_QUERY(is_fp_lt, FP_LT)
TESK_FORMAT_QUERY(is_fp_le, FP_LE)
TESK_FORMAT_QUERY(is_fp_neg, FP_NEG)
TESK_FORMAT_QUERY(is_fp_add, FP_ADD)
TESK_FORMAT_QUERY(is_fp_sub, FP_SUB)
TESK_FORMAT_QUERY(is_fp_mul, FP_MUL)
TESK_FORMAT_QUERY(is_fp_div, FP_DIV)
TESK_FORMAT_QUERY(is_fp_sqrt, FP_SQRT)
TESK_FORMAT_QUERY(is_fp_abs, FP_ABS)
TESK_FORMAT_QUERY(is_fp_min, FP_MIN)
TESK_FORMAT_QUERY(is_fp_max, FP_MAX)
TESK_FORMAT_QUERY(is_fp_isnan, FP_ISNAN)
TESK_FORMAT_QUERY(is_fp_isinf, FP_ISINF)
TESK_FORMAT_QUERY(is_fp_iszero, FP_ISZERO)
TESK_FORMAT_QUERY(is_fp_issubnormal, FP_ISSUBNORMAL)
TESK_FORMAT_QUERY(is_fp_isnormal, FP_ISNORMAL)
TESK_FORMAT_QUERY(is_fp_isneg, FP_ISNEG)
TESK_FORMAT_QUERY(is_fp_ispos, FP_ISPOS)
TESK_FORMAT_QUERY(is_fp_round_to_int, FP_ROUND_TO_INT)

#undef TESK_FORMAT_QUERY

const TermManager::Quad* TermManager::quad_params(SymbolTag tag, const Symbol* s) const
{
  const auto* e = find_symbol(quad_families_[quad_family(tag)].by_symbol, s);
  return e == nullptr ? nullptr : &e->value;
}

bool TermManager::is_fp_cast(const Symbol* s, uint64_t* e1, uint64_t* m1, uint64_t* e2,
                             uint64_t* m2) const
{
  const Quad* q = quad_params(SymbolTag::FP_CAST, s);
  if (q == nullptr) return false;
  put(e1, q->a);
  put(m1, q->b);
  put(e2, q->c);
  put(m2, q->d);
  return true;
}

bool TermManager::is_fp_from_sbv(const Symbol* s, uint64_t* w, uint64_t* e, uint64_t* m) const
{
  const Quad* q = quad_params(SymbolTag::FP_FROM_SBV, s);
  if (q == nullptr) return false;
  put(w, q->b);
  put(e, q->c);
  put(m, q->d);
  return true;
}

bool TermManager::is_fp_from_ubv(const Symbol* s, uint64_t* w, uint64_t* e, uint64_t* m) const
{
  const Quad* q = quad_params(SymbolTag::FP_FROM_UBV, s);
  if (q == nullptr) return false;
  put(w, q->b);
  put(e, q->c);
  put(m, q->d);
  return true;
}

bool TermManager::is_fp_to_sbv(const Symbol* s, uint64_t* e, uint64_t* m, uint64_t* w) const
{
  const Quad* q = quad_params(SymbolTag::FP_TO_SBV, s);
  if (q == nullptr) return false;
  put(e, q->a);
  put(m, q->b);
  put(w, q->d);
  return true;
}

bool TermManager::is_fp_to_ubv(const Symbol* s, uint64_t* e, uint64_t* m, uint64_t* w) const
{
  const Quad* q = quad_params(SymbolTag::FP_TO_UBV, s);
  if (q == nullptr) return false;
  put(e, q->a);
  put(m, q->b);
  put(w, q->d);
  return true;
}

bool TermManager::is_fp_as_ieeebv(const Symbol* s, uint64_t* e, uint64_t* m) const
{
  const Quad* q = quad_params(SymbolTag::FP_AS_IEEEBV, s);
  if (q == nullptr) return false;
  put(e, q->a);
  put(m, q->b);
  return true;
}

bool TermManager::is_fp_from_ieeebv(const Symbol* s, uint64_t* e, uint64_t* m) const
{
  const Quad* q = quad_params(SymbolTag::FP_FROM_IEEEBV, s);
  if (q == nullptr) return false;
  put(e, q->c);
  put(m, q->d);
  return true;
}

bool TermManager::is_forall(const Symbol* s, Type** type) const
{
  if (find_symbol(forall_symbols, s) == nullptr) return false;
  put(type, s->type->components[1]);
  return true;
}

bool TermManager::is_exists(const Symbol* s, Type** type) const
{
  if (find_symbol(exists_symbols, s) == nullptr) return false;
  put(type, s->type->components[1]);
  return true;
}

bool TermManager::is_quantifier(const Symbol* s, Type** type) const
{
  return is_forall(s, type) || is_exists(s, type);
}

bool TermManager::is_internal_constant(const Symbol* s) const
{
  return s->arity == 0 && s->name[0] == '\'';
}

bool TermManager::is_interpreted(const Symbol* s) const
{
  if (s->arity == 0 && (is_number(s) || is_enum_constant(s))) return true;
  return s->name[0] == '`';
}

bool TermManager::is_uninterpreted_function(const Symbol* s) const
{
  return s->arity > 0 && !is_interpreted(s);
}

bool TermManager::is_variable(const Symbol* s) const
{
  return s->arity == 0 && !is_interpreted(s) && !is_internal_constant(s);
}

}  // namespace tblt
