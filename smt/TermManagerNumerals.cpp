/* Numerals: constants named by their value, the value recorded beside the
   symbol. They are built straight in the term store, never checked as
   applications nor simplified. */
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
      throw error("a symbol for " + name + " already exists, but it has the wrong type: " +
                  t->to_string());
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
    throw error(std::string("can't make a ") + kind + " number from a fractional number: " +
                value.to_str());
  }
  if (value < Number(0)) {
    throw error(std::string("can't make a ") + kind + " number from a negative number: " +
                value.to_str());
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

}  // namespace tblt

/* Floating-point numerals wait for the floating-point values. */
namespace tblt {

namespace {

[[noreturn]] void no_fp_values() { throw Exception("floating-point numerals are not available"); }

}  // namespace

void TermManager::append_fp_values(Type*, TermList&, uint64_t) { no_fp_values(); }
Term* TermManager::make_fp_number(const Number&, uint64_t, uint64_t) { no_fp_values(); }
Term* TermManager::make_fp_rat_number(const Number&, uint64_t, uint64_t, Term*) { no_fp_values(); }
Term* TermManager::make_fp_plus_inf(uint64_t, uint64_t) { no_fp_values(); }
Term* TermManager::make_fp_minus_inf(uint64_t, uint64_t) { no_fp_values(); }
Term* TermManager::make_fp_nan(uint64_t, uint64_t) { no_fp_values(); }

}  // namespace tblt
