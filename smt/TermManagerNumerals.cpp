/* Numerals: constants named by their value, the value recorded beside the
   symbol. They are built straight in the term store, never checked as
   applications nor simplified. */
#include "smt/IEEEFloat.h"
#include "smt/TermManager.h"

namespace tblt {

Symbol* TermManager::declare_numeral(const std::string& name, Type* type, const Number& value,
                                     bool exact_type)
{
  Symbol* s = signature->lookup(name);
  if (s == nullptr) {
    s = signature->declare(name, type);
  } else {
    Type* t = s->type;
    if (exact_type ? t != type : !type_universe->is_subtype(t, real_type)) {
      throw error("a symbol for " + name +
                  " already exists, but it has the wrong type: " + t->to_string());
    }
  }
  /* a symbol found under the value's name carries that value, also when a
     user declared it */
  auto added = numeral_by_symbol.find_or_insert(s);
  if (added.second) added.first->value = value;
  return s;
}

Term* TermManager::make_number(const Number& value)
{
  if (!numeral_term_by_value.empty()) {
    if (auto* e = numeral_term_by_value.find(value)) return e->value;
  }
  const std::string text = value.to_str();
  Type* type = text.find('/') == std::string::npos ? int_type : real_type;
  Symbol* s = declare_numeral(text, type, value, false);
  Term* t = term_store->make_term(s, nullptr);
  const Number& key = numeral_by_symbol.find(s)->value;
  numeral_term_by_value.find_or_insert(key).first->value = t;
  return t;
}

void TermManager::check_numeral(const Number& value, uint64_t width, const char* kind)
{
  if (!(value.denominator() == Number(1))) {
    throw error(std::string("can't make a ") + kind +
                " number from a fractional number: " + value.to_str());
  }
  if (value < Number(0)) {
    throw error(std::string("can't make a ") + kind +
                " number from a negative number: " + value.to_str());
  }
  Number high;
  value.shift_right(width, high);
  if (!(high == Number(0))) {
    throw Exception("the number " + value.to_str() + " doesn't fit in " + std::to_string(width) +
                    " bits");
  }
}

Term* TermManager::make_bv_number(const Number& value, uint64_t width)
{
  if (type_checking) check_numeral(value, width, "bv");
  reset_name_stream();
  name_stream_ << value.to_str() << '_' << width;
  const std::string name = name_stream_.str();
  Symbol* s = declare_numeral(name, get_bv_type(width), value, true);
  return term_store->make_term(s, nullptr);
}

/* ---- floating point ---- */

Term* TermManager::make_fp_number(const Number& bits, uint64_t e, uint64_t m)
{
  Number pattern(bits);
  /* the pattern becomes a value of the format, so it must be one even
     while type checking is off */
  check_numeral(pattern, e + m + 1, "FP");
  Type* type = get_fp_type(e, m);
  try {
    pattern = IEEEFloat::from_bits(pattern, e, m).to_bits();
  } catch (const Exception& failure) {
    throw error(failure.message());
  }
  reset_name_stream();
  name_stream_ << pattern.to_str() << '_' << e << '_' << m;
  const std::string name = name_stream_.str();
  Symbol* s = declare_numeral(name, type, pattern, true);
  return term_store->make_term(s, nullptr);
}

int TermManager::rounding_index(Term* rounding_mode) const
{
  const Symbol* s = rounding_mode->symbol;
  if (s == fprounding_even_symbol) return IEEEFloat::ROUND_EVEN;
  if (s == fprounding_zero_symbol) return IEEEFloat::ROUND_ZERO;
  if (s == fprounding_plus_inf_symbol) return IEEEFloat::ROUND_PLUS_INF;
  if (s == fprounding_minus_inf_symbol) return IEEEFloat::ROUND_MINUS_INF;
  throw error("unsupported rounding mode: " + term_to_shallow_string(rounding_mode));
}

Term* TermManager::make_fp_rat_number(const Number& value, uint64_t e, uint64_t m,
                                      Term* rounding_mode)
{
  const int index = rounding_index(rounding_mode);
  get_fp_type(e, m);
  return make_fp_number(IEEEFloat::from_rational(value, e, m, index).to_bits(), e, m);
}

Term* TermManager::make_fp_plus_inf(uint64_t e, uint64_t m)
{
  get_fp_type(e, m);
  IEEEFloat f(e, m, IEEEFloat::ROUND_EVEN);
  f.set_inf(false);
  return make_fp_number(f.to_bits(), e, m);
}

Term* TermManager::make_fp_minus_inf(uint64_t e, uint64_t m)
{
  get_fp_type(e, m);
  IEEEFloat f(e, m, IEEEFloat::ROUND_EVEN);
  f.set_inf(true);
  return make_fp_number(f.to_bits(), e, m);
}

Term* TermManager::make_fp_nan(uint64_t e, uint64_t m)
{
  get_fp_type(e, m);
  IEEEFloat f(e, m, IEEEFloat::ROUND_EVEN);
  f.set_nan();
  return make_fp_number(f.to_bits(), e, m);
}

void TermManager::append_fp_values(Type* t, TermList& out, uint64_t limit)
{
  uint64_t e = 0, m = 0;
  is_fp_type(t, &e, &m);
  /* the NaN with the sign set, all exponent bits and the lowest
     significand bit, then every value from -inf up to +inf */
  IEEEFloat f(e, m, IEEEFloat::ROUND_EVEN);
  f.set_nan();
  /* a format without infinities (an exponent width of 0, made while type
     checking is off) ends after one round of its patterns */
  const uint64_t bits = e + m + 1;
  const uint64_t patterns = bits < 64 ? uint64_t(1) << bits : UINT64_MAX;
  uint64_t appended = 0;
  for (uint64_t step = 0; step < patterns; ++step) {
    if (limit > 0 && appended == limit) return;
    if (step == 0 || !f.is_nan()) {
      out.push_back(make_fp_number(f.to_bits(), e, m));
      ++appended;
    }
    if (f.is_inf() && !f.sign()) return;
    f.next(true);
  }
}

}  // namespace tblt
