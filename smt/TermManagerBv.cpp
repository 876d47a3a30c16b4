/* Bit-vector operators and the conversions between integers, bit-vectors
   and floating point: one symbol a width (or pair of widths, range,
   format), created on first request. */
#include "smt/TermManager.h"

namespace tblt {

int TermManager::width_family(SymbolTag tag)
{
  const int t = static_cast<int>(tag);
  if (t >= static_cast<int>(SymbolTag::BV_NOT) && t <= static_cast<int>(SymbolTag::BV_ASHR))
    return t - static_cast<int>(SymbolTag::BV_NOT);
  switch (tag) {
    case SymbolTag::INT_FROM_UBV: return 20;
    case SymbolTag::INT_FROM_SBV: return 21;
    case SymbolTag::INT_TO_BV: return 22;
    default: return -1;
  }
}

int TermManager::quad_family(SymbolTag tag)
{
  switch (tag) {
    case SymbolTag::FP_CAST: return 0;
    case SymbolTag::FP_TO_SBV: return 1;
    case SymbolTag::FP_TO_UBV: return 2;
    case SymbolTag::FP_FROM_UBV: return 3;
    case SymbolTag::FP_FROM_SBV: return 4;
    case SymbolTag::FP_AS_IEEEBV: return 5;
    case SymbolTag::FP_FROM_IEEEBV: return 6;
    default: return -1;
  }
}

/* ---- getters ---- */

Symbol* TermManager::declare_bv_width_symbol(const char* prefix, SymbolTag tag, uint64_t w,
                                             uint64_t arity, WidthFamily& family, Type* result)
{
  Type* bv = get_bv_type(w);
  scratch_types_.clear();
  scratch_types_.push_back(type_universe->get_application_type());
  for (uint64_t i = 0; i < arity; ++i) scratch_types_.push_back(bv);
  scratch_types_.push_back(result != nullptr ? result : bv);
  Type* type = type_universe->get_type(scratch_types_);
  reset_name_stream();
  name_stream_ << prefix << '_' << w;
  Symbol* s = declare_builtin_symbol(name_stream_.str(), type, tag);
  family.by_symbol.find_or_insert(s).first->value = w;
  family.by_params.find_or_insert(w).first->value = s;
  return s;
}

/* The result type is made only when the symbol is new. */
#define TESK_BV_WIDTH_GETTER(fn, prefix, tag, arity, result)                         \
  Symbol* TermManager::fn(uint64_t w)                                                \
  {                                                                                  \
    WidthFamily& family = width_families_[width_family(SymbolTag::tag)];            \
    if (auto* e = family.by_params.find(w)) return e->value;                         \
    return declare_bv_width_symbol(prefix, SymbolTag::tag, w, arity, family, result); \
  }

TESK_BV_WIDTH_GETTER(get_bv_not_symbol, "bvnot", BV_NOT, 1, nullptr)
TESK_BV_WIDTH_GETTER(get_bv_neg_symbol, "bvneg", BV_NEG, 1, nullptr)
TESK_BV_WIDTH_GETTER(get_bv_and_symbol, "bvand", BV_AND, 2, nullptr)
TESK_BV_WIDTH_GETTER(get_bv_or_symbol, "bvor", BV_OR, 2, nullptr)
TESK_BV_WIDTH_GETTER(get_bv_xor_symbol, "bvxor", BV_XOR, 2, nullptr)
TESK_BV_WIDTH_GETTER(get_bv_add_symbol, "bvadd", BV_ADD, 2, nullptr)
TESK_BV_WIDTH_GETTER(get_bv_sub_symbol, "bvsub", BV_SUB, 2, nullptr)
TESK_BV_WIDTH_GETTER(get_bv_mul_symbol, "bvmul", BV_MUL, 2, nullptr)
TESK_BV_WIDTH_GETTER(get_bv_udiv_symbol, "bvudiv", BV_UDIV, 2, nullptr)
TESK_BV_WIDTH_GETTER(get_bv_sdiv_symbol, "bvsdiv", BV_SDIV, 2, nullptr)
TESK_BV_WIDTH_GETTER(get_bv_urem_symbol, "bvurem", BV_UREM, 2, nullptr)
TESK_BV_WIDTH_GETTER(get_bv_srem_symbol, "bvsrem", BV_SREM, 2, nullptr)
TESK_BV_WIDTH_GETTER(get_bv_lshl_symbol, "bvlshl", BV_LSHL, 2, nullptr)
TESK_BV_WIDTH_GETTER(get_bv_lshr_symbol, "bvlshr", BV_LSHR, 2, nullptr)
TESK_BV_WIDTH_GETTER(get_bv_ashr_symbol, "bvashr", BV_ASHR, 2, nullptr)
TESK_BV_WIDTH_GETTER(get_bv_ult_symbol, "bvult", BV_ULT, 2, bool_type)
TESK_BV_WIDTH_GETTER(get_bv_slt_symbol, "bvslt", BV_SLT, 2, bool_type)
TESK_BV_WIDTH_GETTER(get_bv_ule_symbol, "bvule", BV_ULE, 2, bool_type)
TESK_BV_WIDTH_GETTER(get_bv_sle_symbol, "bvsle", BV_SLE, 2, bool_type)
TESK_BV_WIDTH_GETTER(get_bv_comp_symbol, "bvcomp", BV_COMP, 2, get_bv_type(1))
TESK_BV_WIDTH_GETTER(get_int_from_sbv_symbol, "sbv2int", INT_FROM_SBV, 1, int_type)
TESK_BV_WIDTH_GETTER(get_int_from_ubv_symbol, "ubv2int", INT_FROM_UBV, 1, int_type)

#undef TESK_BV_WIDTH_GETTER

Symbol* TermManager::get_int_to_bv_symbol(uint64_t w)
{
  WidthFamily& family = width_families_[width_family(SymbolTag::INT_TO_BV)];
  if (auto* e = family.by_params.find(w)) return e->value;
  Type* type = function_type({int_type}, get_bv_type(w));
  reset_name_stream();
  name_stream_ << "int2bv_" << w;
  Symbol* s = declare_builtin_symbol(name_stream_.str(), type, SymbolTag::INT_TO_BV);
  family.by_symbol.find_or_insert(s).first->value = w;
  family.by_params.find_or_insert(w).first->value = s;
  return s;
}

Symbol* TermManager::get_bv_concat_symbol(uint64_t w1, uint64_t w2)
{
  const Triple params = {w1, w2, w1 + w2};
  if (auto* e = bv_concat_.by_params.find(params)) return e->value;
  Type* a = get_bv_type(w1);
  Type* b = get_bv_type(w2);
  Type* type = function_type({a, b}, get_bv_type(w1 + w2));
  reset_name_stream();
  name_stream_ << "bvconcat_" << w1 << '_' << w2;
  Symbol* s = declare_builtin_symbol(name_stream_.str(), type, SymbolTag::BV_CONCAT);
  bv_concat_.by_params.find_or_insert(params).first->value = s;
  bv_concat_.by_symbol.find_or_insert(s).first->value = params;
  return s;
}

Symbol* TermManager::get_bv_extract_symbol(uint64_t msb, uint64_t lsb, uint64_t width)
{
  const Triple params = {msb, lsb, width};
  if (auto* e = bv_extract_.by_params.find(params)) return e->value;
  Type* a = get_bv_type(width);
  Type* type = function_type({a}, get_bv_type(msb - lsb + 1));
  reset_name_stream();
  name_stream_ << "bvextract_" << msb << '_' << lsb << '_' << width;
  Symbol* s = declare_builtin_symbol(name_stream_.str(), type, SymbolTag::BV_EXTRACT);
  bv_extract_.by_symbol.find_or_insert(s).first->value = params;
  bv_extract_.by_params.find_or_insert(params).first->value = s;
  return s;
}

Symbol* TermManager::get_bv_amount_width_symbol(const char* prefix, SymbolTag tag, uint64_t amount,
                                                uint64_t w, uint64_t result_width,
                                                AmountWidthFamily& family)
{
  const Pair params = {amount, w};
  if (auto* e = family.by_params.find(params)) return e->value;
  Type* result = get_bv_type(result_width);
  Type* type = function_type({get_bv_type(w)}, result);
  reset_name_stream();
  name_stream_ << prefix << '_' << amount << '_' << w;
  Symbol* s = declare_builtin_symbol(name_stream_.str(), type, tag);
  family.by_symbol.find_or_insert(s).first->value = params;
  family.by_params.find_or_insert(params).first->value = s;
  return s;
}

Symbol* TermManager::get_bv_rol_symbol(uint64_t amount, uint64_t w)
{
  return get_bv_amount_width_symbol("bvrol", SymbolTag::BV_ROL, amount, w, w,
                                    amount_width_families_[0]);
}

Symbol* TermManager::get_bv_ror_symbol(uint64_t amount, uint64_t w)
{
  return get_bv_amount_width_symbol("bvror", SymbolTag::BV_ROR, amount, w, w,
                                    amount_width_families_[1]);
}

Symbol* TermManager::get_bv_zext_symbol(uint64_t amount, uint64_t w)
{
  return get_bv_amount_width_symbol("bvzext", SymbolTag::BV_ZEXT, amount, w, w + amount,
                                    amount_width_families_[2]);
}

Symbol* TermManager::get_bv_sext_symbol(uint64_t amount, uint64_t w)
{
  return get_bv_amount_width_symbol("bvsext", SymbolTag::BV_SEXT, amount, w, w + amount,
                                    amount_width_families_[3]);
}

Symbol* TermManager::get_fp_quad_symbol(const char* prefix, SymbolTag tag, const Quad& params,
                                        bool rounding, bool argument_fp, bool result_fp,
                                        std::initializer_list<uint64_t> name_params)
{
  QuadFamily& family = quad_families_[quad_family(tag)];
  if (auto* e = family.by_params.find(params)) return e->value;
  Type* argument = argument_fp ? get_fp_type(params.a, params.b) : get_bv_type(params.b);
  Type* result = result_fp ? get_fp_type(params.c, params.d) : get_bv_type(params.d);
  Type* type = rounding ? function_type({fprounding_type, argument}, result)
                        : function_type({argument}, result);
  reset_name_stream();
  name_stream_ << prefix;
  const char* separator = "";
  for (uint64_t p : name_params) {
    name_stream_ << separator << p;
    separator = "_";
  }
  Symbol* s = declare_builtin_symbol(name_stream_.str(), type, tag);
  family.by_symbol.find_or_insert(s).first->value = params;
  family.by_params.find_or_insert(params).first->value = s;
  return s;
}

Symbol* TermManager::get_fp_cast_symbol(uint64_t e1, uint64_t m1, uint64_t e2, uint64_t m2)
{
  return get_fp_quad_symbol("fpcast_", SymbolTag::FP_CAST, Quad{e1, m1, e2, m2}, true, true, true,
                            {e1, m1, e2, m2});
}

Symbol* TermManager::get_fp_from_sbv_symbol(uint64_t w, uint64_t e, uint64_t m)
{
  return get_fp_quad_symbol("fpfromsbv_", SymbolTag::FP_FROM_SBV, Quad{0, w, e, m}, true, false,
                            true, {w, e, m});
}

Symbol* TermManager::get_fp_from_ubv_symbol(uint64_t w, uint64_t e, uint64_t m)
{
  return get_fp_quad_symbol("fpfromubv_", SymbolTag::FP_FROM_UBV, Quad{0, w, e, m}, true, false,
                            true, {w, e, m});
}

Symbol* TermManager::get_fp_to_sbv_symbol(uint64_t e, uint64_t m, uint64_t w)
{
  return get_fp_quad_symbol("fptosbv_", SymbolTag::FP_TO_SBV, Quad{e, m, 0, w}, true, true, false,
                            {e, m, w});
}

Symbol* TermManager::get_fp_to_ubv_symbol(uint64_t e, uint64_t m, uint64_t w)
{
  return get_fp_quad_symbol("fptoubv_", SymbolTag::FP_TO_UBV, Quad{e, m, 0, w}, true, true, false,
                            {e, m, w});
}

Symbol* TermManager::get_fp_as_ieeebv_symbol(uint64_t e, uint64_t m)
{
  const uint64_t n = e + m + 1;
  return get_fp_quad_symbol("fpasbv_", SymbolTag::FP_AS_IEEEBV, Quad{e, m, 0, n}, false, true,
                            false, {e, m, n});
}

Symbol* TermManager::get_fp_from_ieeebv_symbol(uint64_t e, uint64_t m)
{
  const uint64_t n = e + m + 1;
  return get_fp_quad_symbol("fpfromieeebv_", SymbolTag::FP_FROM_IEEEBV, Quad{0, n, e, m}, false,
                            false, true, {n, e, m});
}

/* ---- constructors ---- */

uint64_t TermManager::bv_width_of(Term* t, const char* ending)
{
  uint64_t w;
  if (!is_bv_type(t->get_type(), &w))
    throw error("type error. term " + term_to_shallow_string(t) + ending);
  return w;
}

TermManager::Pair TermManager::fp_format_of(Term* t, const char* ending)
{
  Pair format;
  if (!is_fp_type(t->get_type(), &format.a, &format.b))
    throw error("type error. term " + term_to_shallow_string(t) + ending);
  return format;
}

Term* TermManager::make_bv_concat(Term* a, Term* b)
{
  const uint64_t w1 = bv_width_of(a, " is not a bit vector");
  const uint64_t w2 = bv_width_of(b, " is not a bit vector");
  return apply(get_bv_concat_symbol(w1, w2), "make_bv_concat", a, b);
}

Term* TermManager::make_bv_extract(uint64_t msb, uint64_t lsb, Term* t)
{
  if (lsb > msb) {
    throw Exception("bv extraction of an empty range: [" + std::to_string(msb) + ":" +
                    std::to_string(lsb) + "]");
  }
  const uint64_t w = bv_width_of(t, " is not a bit-vector");
  if (msb >= w) {
    throw Exception("range too large in bv extraction. arg has width " + std::to_string(w) +
                    ", but range is [" + std::to_string(msb) + ":" + std::to_string(lsb) + "]");
  }
  return apply(get_bv_extract_symbol(msb, lsb, w), "make_bv_extract", t);
}

Term* TermManager::make_bv_unary_op(Symbol* (TermManager::*getter)(uint64_t), const char* operation,
                                    Term* t)
{
  const uint64_t w = bv_width_of(t, " is not a bit-vector");
  return apply((this->*getter)(w), operation, t);
}

Term* TermManager::make_bv_width_op(Symbol* (TermManager::*getter)(uint64_t), const char* operation,
                                    Term* a, Term* b)
{
  const uint64_t w = bv_width_of(a, " is not a bit vector");
  return apply((this->*getter)(w), operation, a, b);
}

Term* TermManager::make_bv_amount_op(Symbol* (TermManager::*getter)(uint64_t, uint64_t),
                                     const char* operation, uint64_t amount, Term* t)
{
  const uint64_t w = bv_width_of(t, " is not a bit-vector");
  return apply((this->*getter)(amount, w), operation, t);
}

Term* TermManager::make_bv_not(Term* t)
{
  return make_bv_unary_op(&TermManager::get_bv_not_symbol, "make_bv_not", t);
}

Term* TermManager::make_bv_neg(Term* t)
{
  return make_bv_unary_op(&TermManager::get_bv_neg_symbol, "make_bv_neg", t);
}

#define TESK_BV_BINARY(op)                                                             \
  Term* TermManager::make_bv_##op(Term* a, Term* b)                                    \
  {                                                                                    \
    return make_bv_width_op(&TermManager::get_bv_##op##_symbol, "make_bv_" #op, a, b); \
  }

TESK_BV_BINARY(and)
TESK_BV_BINARY(or)
TESK_BV_BINARY(xor)
TESK_BV_BINARY(add)
TESK_BV_BINARY(sub)
TESK_BV_BINARY(mul)
TESK_BV_BINARY(udiv)
TESK_BV_BINARY(sdiv)
TESK_BV_BINARY(urem)
TESK_BV_BINARY(srem)
TESK_BV_BINARY(lshl)
TESK_BV_BINARY(lshr)
TESK_BV_BINARY(ashr)
TESK_BV_BINARY(ult)
TESK_BV_BINARY(slt)
TESK_BV_BINARY(ule)
TESK_BV_BINARY(sle)
TESK_BV_BINARY(comp)

#undef TESK_BV_BINARY

Term* TermManager::make_bv_rotate_left(uint64_t amount, Term* t)
{
  return make_bv_amount_op(&TermManager::get_bv_rol_symbol, "make_bv_rotate_left", amount, t);
}

Term* TermManager::make_bv_rotate_right(uint64_t amount, Term* t)
{
  return make_bv_amount_op(&TermManager::get_bv_ror_symbol, "make_bv_rotate_right", amount, t);
}

Term* TermManager::make_bv_zero_extend(uint64_t amount, Term* t)
{
  return make_bv_amount_op(&TermManager::get_bv_zext_symbol, "make_bv_zero_extend", amount, t);
}

Term* TermManager::make_bv_sign_extend(uint64_t amount, Term* t)
{
  return make_bv_amount_op(&TermManager::get_bv_sext_symbol, "make_bv_sign_extend", amount, t);
}

Term* TermManager::make_int_fromsbv(Term* t)
{
  const uint64_t w = bv_width_of(t, " is not a bit vector");
  return apply(get_int_from_sbv_symbol(w), "make_int_fromsbv", t);
}

Term* TermManager::make_int_fromubv(Term* t)
{
  const uint64_t w = bv_width_of(t, " is not a bit vector");
  return apply(get_int_from_ubv_symbol(w), "make_int_fromubv", t);
}

Term* TermManager::make_int_to_bv(uint64_t w, Term* t)
{
  return apply(get_int_to_bv_symbol(w), "make_int_to_bv", t);
}

Term* TermManager::make_fp_cast(uint64_t e, uint64_t m, Term* rounding_mode, Term* t)
{
  const Pair from = fp_format_of(t, " is not a FP");
  return apply(get_fp_cast_symbol(from.a, from.b, e, m), "make_fp_cast", rounding_mode, t);
}

Term* TermManager::make_fp_from_sbv(uint64_t e, uint64_t m, Term* rounding_mode, Term* t)
{
  const uint64_t w = bv_width_of(t, " is not a BV");
  return apply(get_fp_from_sbv_symbol(w, e, m), "make_fp_from_sbv", rounding_mode, t);
}

Term* TermManager::make_fp_from_ubv(uint64_t e, uint64_t m, Term* rounding_mode, Term* t)
{
  const uint64_t w = bv_width_of(t, " is not a BV");
  return apply(get_fp_from_ubv_symbol(w, e, m), "make_fp_from_ubv", rounding_mode, t);
}

Term* TermManager::make_fp_to_sbv(uint64_t w, Term* rounding_mode, Term* t)
{
  const Pair from = fp_format_of(t, " is not a FP");
  return apply(get_fp_to_sbv_symbol(from.a, from.b, w), "make_fp_to_sbv", rounding_mode, t);
}

Term* TermManager::make_fp_to_ubv(uint64_t w, Term* rounding_mode, Term* t)
{
  const Pair from = fp_format_of(t, " is not a FP");
  return apply(get_fp_to_ubv_symbol(from.a, from.b, w), "make_fp_to_ubv", rounding_mode, t);
}

Term* TermManager::make_fp_as_ieeebv(Term* t)
{
  const Pair from = fp_format_of(t, " is not a FP");
  return apply(get_fp_as_ieeebv_symbol(from.a, from.b), "make_fp_as_ieeebv", t);
}

Term* TermManager::make_fp_from_ieeebv(uint64_t e, uint64_t m, Term* t)
{
  uint64_t w;
  if (!is_bv_type(t->get_type(), &w) || w != e + m + 1) {
    throw error("type error. term " + term_to_shallow_string(t) + " is not of the correct BV type");
  }
  return apply(get_fp_from_ieeebv_symbol(e, m), "make_fp_from_ieeebv", t);
}

}  // namespace tblt
