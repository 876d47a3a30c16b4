/* Floating-point operators: one symbol a family and format, created on
   first request. */
#include "smt/TermManager.h"

namespace tblt {

int TermManager::format_family(SymbolTag tag)
{
  const int t = static_cast<int>(tag);
  if (t >= static_cast<int>(SymbolTag::FP_EQ) && t <= static_cast<int>(SymbolTag::FP_MAX))
    return t - static_cast<int>(SymbolTag::FP_EQ);
  if (t >= static_cast<int>(SymbolTag::FP_ISNAN) && t <= static_cast<int>(SymbolTag::FP_ISPOS))
    return 12 + t - static_cast<int>(SymbolTag::FP_ISNAN);
  if (tag == SymbolTag::FP_ROUND_TO_INT) return 19;
  return -1;
}

Symbol* TermManager::get_fp_format_symbol(const char* prefix, SymbolTag tag, uint64_t operands,
                                          bool rounding, bool boolean_result, uint64_t e,
                                          uint64_t m)
{
  FormatFamily& family = format_families_[format_family(tag)];
  const Pair format = {e, m};
  if (auto* found = family.by_params.find(format)) return found->value;
  Type* fp = get_fp_type(e, m);
  scratch_types_.clear();
  scratch_types_.push_back(type_universe->get_application_type());
  if (rounding) scratch_types_.push_back(fprounding_type);
  for (uint64_t i = 0; i < operands; ++i) scratch_types_.push_back(fp);
  scratch_types_.push_back(boolean_result ? bool_type : fp);
  Type* type = type_universe->get_type(scratch_types_);
  reset_name_stream();
  name_stream_ << prefix << e << '_' << m;
  Symbol* s = declare_builtin_symbol(name_stream_.str(), type, tag);
  family.by_symbol.find_or_insert(s).first->value = format;
  family.by_params.find_or_insert(format).first->value = s;
  return s;
}

#define TESK_FP_GETTER(fn, prefix, tag, operands, rounding, boolean_result)                        \
  Symbol* TermManager::fn(uint64_t e, uint64_t m)                                                  \
  {                                                                                                \
    return get_fp_format_symbol(prefix, SymbolTag::tag, operands, rounding, boolean_result, e, m); \
  }

TESK_FP_GETTER(get_fp_equal_symbol, "fpeq_", FP_EQ, 2, false, true)
TESK_FP_GETTER(get_fp_lt_symbol, "fplt_", FP_LT, 2, false, true)
TESK_FP_GETTER(get_fp_le_symbol, "fple_", FP_LE, 2, false, true)
TESK_FP_GETTER(get_fp_neg_symbol, "fpneg_", FP_NEG, 1, false, false)
TESK_FP_GETTER(get_fp_add_symbol, "fpadd_", FP_ADD, 2, true, false)
TESK_FP_GETTER(get_fp_sub_symbol, "fpsub_", FP_SUB, 2, true, false)
TESK_FP_GETTER(get_fp_mul_symbol, "fpmul_", FP_MUL, 2, true, false)
TESK_FP_GETTER(get_fp_div_symbol, "fpdiv_", FP_DIV, 2, true, false)
TESK_FP_GETTER(get_fp_sqrt_symbol, "fpsqrt_", FP_SQRT, 1, true, false)
TESK_FP_GETTER(get_fp_abs_symbol, "fpabs_", FP_ABS, 1, false, false)
TESK_FP_GETTER(get_fp_min_symbol, "fpmin_", FP_MIN, 2, false, false)
TESK_FP_GETTER(get_fp_max_symbol, "fpmax_", FP_MAX, 2, false, false)
TESK_FP_GETTER(get_fp_round_to_int_symbol, "fproundtoint_", FP_ROUND_TO_INT, 1, true, false)
TESK_FP_GETTER(get_fp_isnan_symbol, "fpisnan_", FP_ISNAN, 1, false, true)
TESK_FP_GETTER(get_fp_isinf_symbol, "fpisinf_", FP_ISINF, 1, false, true)
TESK_FP_GETTER(get_fp_iszero_symbol, "fpiszero_", FP_ISZERO, 1, false, true)
TESK_FP_GETTER(get_fp_issubnormal_symbol, "fpissubnormal_", FP_ISSUBNORMAL, 1, false, true)
TESK_FP_GETTER(get_fp_isnormal_symbol, "fpisnormal_", FP_ISNORMAL, 1, false, true)
TESK_FP_GETTER(get_fp_isneg_symbol, "fpisneg_", FP_ISNEG, 1, false, true)
TESK_FP_GETTER(get_fp_ispos_symbol, "fpispos_", FP_ISPOS, 1, false, true)

#undef TESK_FP_GETTER

Term* TermManager::make_fp_binary(Symbol* (TermManager::*getter)(uint64_t, uint64_t),
                                  const char* operation, Term* a, Term* b)
{
  const Pair format = fp_format_of(a, " is not a FP");
  return apply((this->*getter)(format.a, format.b), operation, a, b);
}

Term* TermManager::make_fp_rounded(Symbol* (TermManager::*getter)(uint64_t, uint64_t),
                                   const char* operation, Term* rounding_mode, Term* a, Term* b)
{
  const Pair format = fp_format_of(a, " is not a FP");
  return apply((this->*getter)(format.a, format.b), operation, rounding_mode, a, b);
}

Term* TermManager::make_fp_unary(Symbol* (TermManager::*getter)(uint64_t, uint64_t),
                                 const char* operation, Term* t)
{
  const Pair format = fp_format_of(t, " is not a FP");
  return apply((this->*getter)(format.a, format.b), operation, t);
}

Term* TermManager::make_fp_rounded_unary(Symbol* (TermManager::*getter)(uint64_t, uint64_t),
                                         const char* operation, Term* rounding_mode, Term* t)
{
  const Pair format = fp_format_of(t, " is not a FP");
  return apply((this->*getter)(format.a, format.b), operation, rounding_mode, t);
}

#define TESK_FP_BINARY(op, getter)                                     \
  Term* TermManager::make_fp_##op(Term* a, Term* b)                    \
  {                                                                    \
    return make_fp_binary(&TermManager::getter, "make_fp_" #op, a, b); \
  }
#define TESK_FP_ROUNDED(op)                                                                      \
  Term* TermManager::make_fp_##op(Term* rounding_mode, Term* a, Term* b)                         \
  {                                                                                              \
    return make_fp_rounded(&TermManager::get_fp_##op##_symbol, "make_fp_" #op, rounding_mode, a, \
                           b);                                                                   \
  }
#define TESK_FP_UNARY(op)                                                        \
  Term* TermManager::make_fp_##op(Term* t)                                       \
  {                                                                              \
    return make_fp_unary(&TermManager::get_fp_##op##_symbol, "make_fp_" #op, t); \
  }

TESK_FP_BINARY(equal, get_fp_equal_symbol)
TESK_FP_BINARY(lt, get_fp_lt_symbol)
TESK_FP_BINARY(le, get_fp_le_symbol)
TESK_FP_BINARY(min, get_fp_min_symbol)
TESK_FP_BINARY(max, get_fp_max_symbol)
TESK_FP_ROUNDED(add)
TESK_FP_ROUNDED(sub)
TESK_FP_ROUNDED(mul)
TESK_FP_ROUNDED(div)
TESK_FP_UNARY(neg)
TESK_FP_UNARY(abs)
TESK_FP_UNARY(isnan)
TESK_FP_UNARY(isinf)
TESK_FP_UNARY(iszero)
TESK_FP_UNARY(issubnormal)
TESK_FP_UNARY(isnormal)
TESK_FP_UNARY(isneg)
TESK_FP_UNARY(ispos)

#undef TESK_FP_BINARY
#undef TESK_FP_ROUNDED
#undef TESK_FP_UNARY

Term* TermManager::make_fp_sqrt(Term* rounding_mode, Term* t)
{
  return make_fp_rounded_unary(&TermManager::get_fp_sqrt_symbol, "make_fp_sqrt", rounding_mode, t);
}

Term* TermManager::make_fp_round_to_int(Term* rounding_mode, Term* t)
{
  return make_fp_rounded_unary(&TermManager::get_fp_round_to_int_symbol, "make_fp_round_to_int",
                               rounding_mode, t);
}

}  // namespace tblt
