/* The printer classes: texts of symbols, constants and sorts, bindings,
   applications, declarations, headers and framing. */
#include "smt/printers/TermPrinter.h"

#include <ostream>
#include <sstream>

#include <gmp.h>

#include "smt/IEEEFloat.h"

namespace tblt {

namespace {

/* The operator texts by kind tag, with whether version 1 has them. */
struct TagText {
  SymbolTag tag;
  const char* text;
  bool v1;
};

const TagText kTagTexts[] = {
    {SymbolTag::EQ, "=", true},
    {SymbolTag::ITE, "ite", true},
    {SymbolTag::BV_CONCAT, "concat", true},
    {SymbolTag::BV_NOT, "bvnot", true},
    {SymbolTag::BV_AND, "bvand", true},
    {SymbolTag::BV_OR, "bvor", true},
    {SymbolTag::BV_XOR, "bvxor", true},
    {SymbolTag::BV_ULT, "bvult", true},
    {SymbolTag::BV_SLT, "bvslt", true},
    {SymbolTag::BV_ULE, "bvule", true},
    {SymbolTag::BV_SLE, "bvsle", true},
    {SymbolTag::BV_COMP, "bvcomp", true},
    {SymbolTag::BV_NEG, "bvneg", true},
    {SymbolTag::BV_ADD, "bvadd", true},
    {SymbolTag::BV_SUB, "bvsub", true},
    {SymbolTag::BV_MUL, "bvmul", true},
    {SymbolTag::BV_UDIV, "bvudiv", true},
    {SymbolTag::BV_SDIV, "bvsdiv", true},
    {SymbolTag::BV_UREM, "bvurem", true},
    {SymbolTag::BV_SREM, "bvsrem", true},
    {SymbolTag::BV_LSHL, "bvshl", true},
    {SymbolTag::BV_LSHR, "bvlshr", true},
    {SymbolTag::BV_ASHR, "bvashr", true},
    {SymbolTag::ARRAY_READ, "select", true},
    {SymbolTag::ARRAY_WRITE, "store", true},
    {SymbolTag::FP_EQ, "fp.eq", false},
    {SymbolTag::FP_LT, "fp.lt", false},
    {SymbolTag::FP_LE, "fp.leq", false},
    {SymbolTag::FP_NEG, "fp.neg", false},
    {SymbolTag::FP_ADD, "fp.add", false},
    {SymbolTag::FP_SUB, "fp.sub", false},
    {SymbolTag::FP_MUL, "fp.mul", false},
    {SymbolTag::FP_DIV, "fp.div", false},
    {SymbolTag::FP_SQRT, "fp.sqrt", false},
    {SymbolTag::FP_ABS, "fp.abs", false},
    {SymbolTag::FP_MIN, "fp.min", false},
    {SymbolTag::FP_MAX, "fp.max", false},
    {SymbolTag::FP_ROUND_TO_INT, "fp.roundToIntegral", false},
    {SymbolTag::FP_AS_IEEEBV, "fp.as_ieee_bv", false},
    {SymbolTag::FP_ISNAN, "fp.isNaN", false},
    {SymbolTag::FP_ISINF, "fp.isInfinite", false},
    {SymbolTag::FP_ISZERO, "fp.isZero", false},
    {SymbolTag::FP_ISSUBNORMAL, "fp.isSubnormal", false},
    {SymbolTag::FP_ISNORMAL, "fp.isNormal", false},
    {SymbolTag::FP_ISNEG, "fp.isNegative", false},
    {SymbolTag::FP_ISPOS, "fp.isPositive", false},
    {SymbolTag::INT_FROM_UBV, "ubv_to_int", false},
    {SymbolTag::INT_FROM_SBV, "sbv_to_int", false},
    {SymbolTag::EXP, "exp", true},
    {SymbolTag::SIN, "sin", true},
    {SymbolTag::LOG, "log", true},
    {SymbolTag::POW, "pow", true},
    {SymbolTag::ASIN, "asin", true},
    {SymbolTag::FORALL, "forall", true},
    {SymbolTag::EXISTS, "exists", true},
};

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_v2_simple_char(char c)
{
  if (is_letter(c) || is_digit(c)) return true;
  for (const char* p = "~!$%^&*_-+=<>.?/@"; *p != '\0'; ++p)
    if (c == *p) return true;
  return false;
}

}  // namespace

/* ---- the base ---- */

TermPrinter::TermPrinter(TermManager* tm, const PrinterConfig* options) : tm(tm), options(options)
{
}

TermPrinter::~TermPrinter() {}

void TermPrinter::print_assertion_open(std::ostream&) {}
void TermPrinter::print_definitions_done(std::ostream&) {}
void TermPrinter::print_header(std::ostream&) {}
void TermPrinter::print_footer(std::ostream&) {}

/* ---- construction ---- */

SmtLibTermPrinter::SmtLibTermPrinter(bool smtlib1, TermManager* tm, const PrinterConfig* options,
                                     const std::string& logic, const std::string& status)
    : TermPrinter(tm, options),
      smtlib1(smtlib1),
      logic(logic),
      status(status),
      open_bindings(0),
      term_only(false),
      newlines(true)
{
  sort_names_[tm->real_type] = "Real";
  sort_names_[tm->int_type] = "Int";
  if (!smtlib1) {
    sort_names_[tm->bool_type] = "Bool";
    sort_names_[tm->fprounding_type] = "RoundingMode";
  }
  const std::pair<Symbol*, const char*> both[] = {
      {tm->true_symbol, "true"},        {tm->false_symbol, "false"},
      {tm->and_symbol, "and"},          {tm->or_symbol, "or"},
      {tm->not_symbol, "not"},          {tm->iff_symbol, smtlib1 ? "iff" : "="},
      {tm->real_plus_symbol, "+"},      {tm->int_plus_symbol, "+"},
      {tm->real_times_symbol, "*"},     {tm->int_times_symbol, "*"},
      {tm->real_leq_symbol, "<="},      {tm->int_leq_symbol, "<="},
      {tm->floor_symbol, "to_int"},     {tm->real_divide_symbol, "/"},
      {tm->pi_symbol, "pi"},
  };
  for (const auto& p : both) symbol_names_[p.first] = p.second;
  if (!smtlib1) {
    symbol_names_[tm->fprounding_even_symbol] = "RNE";
    symbol_names_[tm->fprounding_zero_symbol] = "RTZ";
    symbol_names_[tm->fprounding_plus_inf_symbol] = "RTP";
    symbol_names_[tm->fprounding_minus_inf_symbol] = "RTN";
  }
  for (const TagText& t : kTagTexts)
    if (t.v1 || !smtlib1) tag_names_[(int32_t)t.tag] = t.text;
}

SmtLibTermPrinter::~SmtLibTermPrinter() {}

SmtLib1TermPrinter::SmtLib1TermPrinter(TermManager* tm, const PrinterConfig* options,
                                       const std::string& logic, const std::string& status)
    : SmtLibTermPrinter(true, tm, options, logic, status)
{
}

SmtLib2TermPrinter::SmtLib2TermPrinter(TermManager* tm, const PrinterConfig* options,
                                       const std::string& logic, const std::string& status,
                                       bool use_defines, const TermAnnotationMap* term_annotations)
    : SmtLibTermPrinter(false, tm, options, logic, status),
      use_defines(use_defines),
      assertion_framing(false),
      term_annotations(term_annotations)
{
}

SmtLib2TermPrinter::~SmtLib2TermPrinter() {}

/* ---- texts of symbols, constants and sorts ---- */

std::string SmtLibTermPrinter::quote_symbol(const std::string& name) const
{
  std::string r;
  if (smtlib1) {
    if (name.empty() || !(name[0] == '_' || is_letter(name[0]))) r += '_';
    for (char c : name) {
      if (is_letter(c) || is_digit(c) || c == '.' || c == '_') {
        r += c;
      } else {
        r += "_h";
        r += std::to_string((int)(signed char)c);
        r += '_';
      }
    }
    return r;
  }
  if (name.find('|') != std::string::npos) {
    r += '|';
    for (char c : name) {
      if (c == '|') r += '\\';
      r += c;
    }
    r += '|';
    return r;
  }
  bool plain = !name.empty() && !is_digit(name[0]);
  for (char c : name)
    if (!is_v2_simple_char(c)) plain = false;
  return plain ? name : "|" + name + "|";
}

std::string SmtLibTermPrinter::number_to_string(const Number& v) const
{
  const bool negative = v < Number(0);
  Number a = v;
  if (negative) a.negate();
  std::ostringstream s;
  if (negative) s << (smtlib1 ? "(~ " : "(- ");
  const Number d = a.denominator();
  if (!(d == Number(1)))
    s << "(/ " << a.numerator() << " " << d << ")";
  else
    s << a;
  if (negative) s << ")";
  return s.str();
}

namespace {

/* The value's bits, read once: a wide constant costs time linear in its
   width. */
class Bits {
 public:
  explicit Bits(const Number& v)
  {
    mpz_init(z_);
    v.get_mpz(z_);
  }
  ~Bits() { mpz_clear(z_); }
  Bits(const Bits&) = delete;
  Bits& operator=(const Bits&) = delete;
  int bit(uint64_t i) const { return mpz_tstbit(z_, (mp_bitcnt_t)i); }

 private:
  mpz_t z_;
};

}  // namespace

std::string SmtLibTermPrinter::bv_to_binary(const Number& v, uint64_t width)
{
  const Bits bits(v);
  std::string r = "#b";
  r.reserve(width + 2);
  for (uint64_t i = width; i-- > 0;) r += bits.bit(i) ? '1' : '0';
  return r;
}

std::string SmtLibTermPrinter::bv_to_hex(const Number& v, uint64_t width)
{
  static const char digits[] = "0123456789abcdef";
  const Bits bits(v);
  std::string r = "#x";
  r.reserve(width / 4 + 2);
  for (uint64_t i = width / 4; i-- > 0;) {
    const int d = bits.bit(4 * i) | bits.bit(4 * i + 1) << 1 | bits.bit(4 * i + 2) << 2 |
                  bits.bit(4 * i + 3) << 3;
    r += digits[d];
  }
  return r;
}

std::string SmtLibTermPrinter::fp_constant_text(const Number& bits, uint64_t e, uint64_t s) const
{
  const IEEEFloat value = IEEEFloat::from_bits(bits, e, s);
  std::ostringstream out;
  if (value.is_inf()) {
    out << (value.sign() ? "(_ -oo " : "(_ +oo ") << e << " " << s + 1 << ")";
  } else if (value.is_nan()) {
    out << "(_ NaN " << e << " " << s + 1 << ")";
  } else if (options != nullptr && options->fp_number_format == 2 && value.sign() &&
             bits == Number::pow2(e + s)) {
    /* a decimal has no negative zero */
    out << "(_ -zero " << e << " " << s + 1 << ")";
  } else if (options != nullptr && options->fp_number_format == 2) {
    IEEEFloat magnitude = value;
    magnitude.set_sign(false);
    out << "((_ to_fp " << e << " " << s + 1 << ") RNE ";
    if (value.sign()) out << "(- ";
    out << magnitude.to_decimal_string();
    if (value.sign()) out << ")";
    out << ")";
  } else if (options != nullptr && options->fp_number_format == 0) {
    out << "((_ to_fp " << e << " " << s + 1 << ") (_ bv" << bits << " " << e + s + 1 << "))";
  } else {
    Number q, sign_bit;
    bits.div_pow2((unsigned)(e + s)).divmod(Number(2), q, sign_bit);
    out << "(fp " << (sign_bit == Number(0) ? "#b0" : "#b1") << " "
        << bv_to_binary(bits.div_pow2((unsigned)s), e) << " " << bv_to_binary(bits, s) << ")";
  }
  return out.str();
}

void SmtLibTermPrinter::cannot_print(Symbol* f) const
{
  throw error(std::string("can't print interpreted symbol ") + f->name + " in SMT-LIB format");
}

std::string SmtLibTermPrinter::operator_text(Symbol* f, SymbolTag tag)
{
  std::ostringstream s;
  uint64_t a = 0, b = 0, c = 0, d = 0;
  Number n;
  Type *index = nullptr, *element = nullptr;
  switch (tag) {
    case SymbolTag::INT_MOD_CONGR:
      tm->is_int_modular_congruence(f, &n);
      if (smtlib1)
        s << "divisible[" << n << "]";
      else
        s << "(_ divisible " << n << ")";
      break;
    case SymbolTag::BV_EXTRACT:
      tm->is_bv_extract(f, &a, &b);
      if (smtlib1)
        s << "extract[" << a << ":" << b << "]";
      else
        s << "(_ extract " << a << " " << b << ")";
      break;
    case SymbolTag::BV_ROL:
    case SymbolTag::BV_ROR:
    case SymbolTag::BV_ZEXT:
    case SymbolTag::BV_SEXT: {
      const char* word = tag == SymbolTag::BV_ROL   ? "rotate_left"
                         : tag == SymbolTag::BV_ROR ? "rotate_right"
                         : tag == SymbolTag::BV_ZEXT ? "zero_extend"
                                                     : "sign_extend";
      if (tag == SymbolTag::BV_ROL) tm->is_bv_rol(f, &a);
      if (tag == SymbolTag::BV_ROR) tm->is_bv_ror(f, &a);
      if (tag == SymbolTag::BV_ZEXT) tm->is_bv_zext(f, &a);
      if (tag == SymbolTag::BV_SEXT) tm->is_bv_sext(f, &a);
      if (smtlib1)
        s << word << "[" << a << "]";
      else
        s << "(_ " << word << " " << a << ")";
      break;
    }
    case SymbolTag::ARRAY_CONST:
      tm->is_array_const(f, &index, &element);
      if (!smtlib1) {
        s << "(as const " << sort_name(tm->get_array_type(index, element)) << ")";
      } else if (index == tm->int_type && element == tm->int_type) {
        s << "const";
      } else if (tm->is_bv_type(index, &a) && tm->is_bv_type(element, &b)) {
        s << "const[" << a << ":" << b << "]";
      } else {
        cannot_print(f);
      }
      break;
    case SymbolTag::FP_CAST:
      if (smtlib1) cannot_print(f);
      tm->is_fp_cast(f, &a, &b, &c, &d);
      s << "(_ to_fp " << c << " " << d + 1 << ")";
      break;
    case SymbolTag::FP_FROM_SBV:
    case SymbolTag::FP_FROM_UBV:
      if (smtlib1) cannot_print(f);
      if (tag == SymbolTag::FP_FROM_SBV)
        tm->is_fp_from_sbv(f, &a, &b, &c);
      else
        tm->is_fp_from_ubv(f, &a, &b, &c);
      s << (tag == SymbolTag::FP_FROM_SBV ? "(_ to_fp " : "(_ to_fp_unsigned ") << b << " "
        << c + 1 << ")";
      break;
    case SymbolTag::FP_TO_SBV:
    case SymbolTag::FP_TO_UBV:
      if (smtlib1) cannot_print(f);
      if (tag == SymbolTag::FP_TO_SBV)
        tm->is_fp_to_sbv(f, &a, &b, &c);
      else
        tm->is_fp_to_ubv(f, &a, &b, &c);
      s << (tag == SymbolTag::FP_TO_SBV ? "(_ fp.to_sbv " : "(_ fp.to_ubv ") << c << ")";
      break;
    case SymbolTag::FP_FROM_IEEEBV:
      if (smtlib1) cannot_print(f);
      tm->is_fp_from_ieeebv(f, &a, &b);
      s << "(_ to_fp " << a << " " << b + 1 << ")";
      break;
    case SymbolTag::INT_TO_BV:
      if (smtlib1) cannot_print(f);
      tm->is_int_to_bv(f, &a);
      s << "(_ to_bv " << a << ")";
      break;
    default:
      cannot_print(f);
  }
  return s.str();
}

std::string SmtLibTermPrinter::symbol_name(Symbol* f)
{
  auto found = symbol_names_.find(f);
  if (found != symbol_names_.end()) return found->second;
  if (tm->equal_symbols.find(f) != nullptr) return symbol_names_[f] = "=";
  if (tm->is_term_ite(f)) return symbol_names_[f] = "ite";
  if (tm->is_internal_constant(f)) return std::string(f->name + 1);
  if (tm->is_interpreted(f)) {
    const SymbolTag tag = tm->get_decl_tag(f);
    auto by_tag = tag_names_.find((int32_t)tag);
    if (by_tag != tag_names_.end()) return by_tag->second;
    Number value;
    std::string text;
    if (tm->is_number(f, &value)) {
      uint64_t w = 0, e = 0, s = 0;
      Type* sort = f->get_output_type();
      if (tm->is_bv_type(sort, &w)) {
        const int format = options == nullptr ? 1 : options->bv_number_format;
        if (smtlib1)
          text = "bv" + number_to_string(value) + "[" + std::to_string(w) + "]";
        else if (format == 1 || (format == 2 && w % 4 != 0))
          text = bv_to_binary(value, w);
        else if (format == 2)
          text = bv_to_hex(value, w);
        else
          text = "(_ bv" + number_to_string(value) + " " + std::to_string(w) + ")";
      } else if (tm->is_fp_type(sort, &e, &s)) {
        if (smtlib1) cannot_print(f);
        text = fp_constant_text(value, e, s);
      } else {
        text = number_to_string(value);
      }
    } else if (tm->is_enum_constant(f)) {
      text = std::string("|") + f->name + "|";
    } else {
      text = operator_text(f, tag);
    }
    return symbol_names_[f] = text;
  }
  if (f->name[0] == '@')
    return "(as " + quote_symbol(f->name) + " " + sort_name(f->get_output_type()) + ")";
  return quote_symbol(f->name);
}

std::string SmtLibTermPrinter::sort_name(Type* t)
{
  auto found = sort_names_.find(t);
  if (found != sort_names_.end()) return found->second;
  std::string text;
  uint64_t w = 0, e = 0, s = 0;
  const bool is_array = t->component_count() == 3 && t->components[0] == tm->array_ctor_type;
  if (!smtlib1) {
    if (is_array)
      text = "(Array " + sort_name(t->components[1]) + " " + sort_name(t->components[2]) + ")";
    else if (tm->is_bv_type(t, &w))
      text = "(_ BitVec " + std::to_string(w) + ")";
    else if (tm->is_fp_type(t, &e, &s))
      text = "(_ FloatingPoint " + std::to_string(e) + " " + std::to_string(s + 1) + ")";
    else if (t->is_simple())
      text = "|" + t->name + "|";
    else if (is_declared_sort_instance(tm, t)) {
      text = "(|" + t->components[0]->name + "|";
      for (size_t i = 1; i < t->component_count(); ++i) text += " " + sort_name(t->components[i]);
      text += ")";
    }
  } else {
    TypeList args;
    Type* result = nullptr;
    if (t == tm->bool_type) {
      throw error("SMT-LIB v1 format doesn't have an explicit Bool type");
    } else if (tm->is_function_type(t, &args, &result)) {
      for (Type* a : args) text += sort_name(a) + " ";
      if (result != tm->bool_type) text += sort_name(result);
    } else if (is_array) {
      Type* index = t->components[1];
      Type* element = t->components[2];
      uint64_t wi = 0, we = 0;
      if (index == tm->int_type && element == tm->int_type) {
        text = "Array";
      } else {
        if (!tm->is_bv_type(index, &wi))
          throw error("unsupported index type for Array: " + index->to_string());
        if (!tm->is_bv_type(element, &we))
          throw error("unsupported element type for Array: " + element->to_string());
        text = "Array[" + std::to_string(wi) + ":" + std::to_string(we) + "]";
      }
    } else if (tm->is_bv_type(t, &w)) {
      text = "BitVec[" + std::to_string(w) + "]";
    } else if (tm->is_fp_type(t) || t == tm->fprounding_type) {
      throw error("type " + t->to_string() + " unsupported in SMT-LIB v1");
    } else if (t->is_simple()) {
      /* a declared sort: its name as a version 1 symbol */
      text = quote_symbol(t->name);
    }
  }
  return sort_names_[t] = text;
}

/* ---- bindings, references, applications ---- */

std::string SmtLibTermPrinter::definition_name(Term* t)
{
  if (t->symbol->arity == 0) return "";
  std::string name;
  if (smtlib1) name = t->get_type() == tm->bool_type ? "$" : "?";
  if (options != nullptr && (!options->defines_prefix.empty() || smtlib1))
    name += options->defines_prefix;
  else
    name += ".def_";
  name += std::to_string(t->id);
  while (tm->signature->lookup(name) != nullptr) name += "_";
  return name;
}

std::string SmtLib2TermPrinter::definition_name(Term* t)
{
  if (t->symbol->arity > 0) return SmtLibTermPrinter::definition_name(t);
  if (annotations_of(t) == nullptr) return "";
  std::string name = options != nullptr && !options->defines_prefix.empty()
                         ? options->defines_prefix
                         : std::string(".def_");
  name += std::to_string(t->id);
  while (tm->signature->lookup(name) != nullptr) name += "_";
  return name;
}

const TermAnnotations* SmtLib2TermPrinter::annotations_of(Term* t) const
{
  if (term_annotations == nullptr) return nullptr;
  const auto* e = term_annotations->find(t);
  return e == nullptr ? nullptr : &e->value;
}

void SmtLibTermPrinter::print_reference(std::ostream& out, const std::string& name, Term*,
                                        const std::vector<Symbol*>&)
{
  out << name;
}

void SmtLib2TermPrinter::print_reference(std::ostream& out, const std::string& name, Term*,
                                         const std::vector<Symbol*>& params)
{
  if (params.empty()) {
    out << name;
    return;
  }
  out << "(" << name;
  for (Symbol* p : params) out << " " << symbol_name(p);
  out << ")";
}

bool SmtLibTermPrinter::to_real_needed(Term* t, size_t i, Term* a) const
{
  if (smtlib1) return false;
  const Type* ft = t->symbol->type;
  if (ft->component_count() <= i + 1) return false;
  return ft->components[i + 1] == tm->real_type && a->get_type() == tm->int_type;
}

void SmtLibTermPrinter::write_application(std::ostream& out, Term* t,
                                          const std::vector<std::string>& args)
{
  Symbol* f = t->symbol;
  const std::string name = symbol_name(f);
  if (f->arity > 0) out << "(";
  out << name;
  Type* var_sort = nullptr;
  if (tm->is_quantifier(f, &var_sort)) {
    out << " ((" << args[0] << " " << sort_name(var_sort) << ")) " << args[1] << ")";
    return;
  }
  const bool congruence = tm->get_decl_tag(f) == SymbolTag::INT_MOD_CONGR;
  if (congruence) out << " (-";
  for (size_t i = 0; i < t->arity(); ++i) {
    if (to_real_needed(t, i, t->arg(i)))
      out << " (to_real " << args[i] << ")";
    else
      out << " " << args[i];
  }
  if (congruence) out << ")";
  if (f->arity > 0) out << ")";
}

void SmtLibTermPrinter::print_application(std::ostream& out, Term* t,
                                          const std::vector<std::string>& args)
{
  write_application(out, t, args);
}

void SmtLib2TermPrinter::print_application(std::ostream& out, Term* t,
                                           const std::vector<std::string>& args)
{
  const TermAnnotations* notes = annotations_of(t);
  if (notes == nullptr) {
    write_application(out, t, args);
    return;
  }
  out << "(! ";
  write_application(out, t, args);
  for (const auto& kv : *notes) out << " :" << kv.first << " " << kv.second;
  out << ")";
}

void SmtLibTermPrinter::open_let(std::ostream& out, const std::string& name, Term* t)
{
  out << "(" << (smtlib1 && t->get_type() == tm->bool_type ? "flet" : "let") << " ";
  if (!smtlib1) out << "(";
  out << "(" << name << " ";
  ++open_bindings;
}

void SmtLibTermPrinter::close_let(std::ostream& out)
{
  out << (smtlib1 ? ")" : "))") << (newlines ? "\n" : " ");
}

void SmtLibTermPrinter::print_binding_open(std::ostream& out, const std::string& name, Term* t)
{
  open_let(out, name, t);
}

void SmtLibTermPrinter::print_binding_close(std::ostream& out, Term*) { close_let(out); }

void SmtLib2TermPrinter::print_binding_open(std::ostream& out, const std::string& name, Term* t)
{
  const std::vector<Symbol*>& params = definition_params[t];
  if (use_defines && script_mode()) {
    out << "(define-fun " << name << " (";
    for (size_t i = 0; i < params.size(); ++i) {
      if (i > 0) out << " ";
      out << "(" << symbol_name(params[i]) << " " << sort_name(params[i]->get_output_type())
          << ")";
    }
    out << ") " << sort_name(t->get_type()) << " ";
    return;
  }
  if (!use_defines && !params.empty())
    throw error("printing without use-defines is not supported for quantified formulas");
  open_let(out, name, t);
}

void SmtLib2TermPrinter::print_binding_close(std::ostream& out, Term*)
{
  if (use_defines && script_mode())
    out << ")\n";
  else
    close_let(out);
}

/* ---- declarations, header, framing ---- */

void SmtLibTermPrinter::print_header(std::ostream& out)
{
  open_bindings = 0;
  if (term_only) return;
  if (smtlib1) {
    out << "(benchmark unnamed\n";
    if (!status.empty()) out << ":status " << status << "\n";
    if (!logic.empty()) out << ":logic " << logic << "\n";
    out << ":source { printed by Tamblet }\n";
  } else {
    if (!logic.empty()) out << "(set-logic " << logic << ")\n";
    if (!status.empty()) out << "(set-info :status " << status << ")\n";
    out << "(set-info :source |printed by Tamblet|)\n";
  }
}

void SmtLibTermPrinter::print_sort_declaration(std::ostream& out, Type* t)
{
  if (term_only) return;
  if (t == tm->bool_type || t == tm->real_type || t == tm->int_type || t == tm->fprounding_type)
    return;
  if ((t->component_count() == 3 && t->components[0] == tm->array_ctor_type) ||
      tm->is_bv_type(t) || tm->is_fp_type(t))
    return;
  if (is_declared_sort_instance(tm, t)) {
    /* its constructor, once */
    if (smtlib1) throw error("type " + t->to_string() + " unsupported in SMT-LIB v1");
    if (declared_constructors_.insert(t->components[0]).second) {
      out << "(declare-sort |" << t->components[0]->name << "| " << t->component_count() - 1
          << ")\n";
    }
    return;
  }
  std::vector<Symbol*> constants;
  const bool is_enum = tm->is_enum_type(t, &constants);
  std::string name;
  if (smtlib1) {
    if (is_enum)
      throw error("can't print enum type " + t->to_string() + " in SMT-LIB format");
    name = sort_name(t);
    out << ":extrasorts (" << name << ")\n";
  } else {
    name = "|" + t->name + "|";
    if (is_enum) {
      out << "(declare-datatypes ((" << name << " 0)) ((";
      for (size_t i = 0; i < constants.size(); ++i) {
        if (i > 0) out << " ";
        out << "(" << symbol_name(constants[i]) << ")";
      }
      out << ")))\n";
    } else {
      out << "(declare-sort " << name << " 0)\n";
    }
  }
  sort_names_[t] = name;
}

bool is_declared_sort_instance(const TermManager* tm, const Type* t)
{
  if (t->is_simple() || tm->is_function_type(t)) return false;
  const Type* head = t->components[0];
  return head->is_simple() && head != tm->array_ctor_type && head != tm->bitvec_ctor_type &&
         head != tm->fp_ctor_type;
}

void SmtLibTermPrinter::print_symbol_declaration(std::ostream& out, Symbol* f)
{
  if (term_only || tm->is_interpreted(f) || tm->is_internal_constant(f)) return;
  const std::string name = f->name[0] == '@' ? quote_symbol(f->name) : symbol_name(f);
  if (smtlib1) {
    out << (f->get_output_type() == tm->bool_type ? ":extrapreds ((" : ":extrafuns ((") << name;
    if (f->type != tm->bool_type) out << " " << sort_name(f->type);
    out << "))\n";
    return;
  }
  out << "(declare-fun " << name;
  TypeList args;
  Type* result = nullptr;
  if (tm->is_function_type(f->type, &args, &result)) {
    out << " (";
    for (size_t i = 0; i < args.size(); ++i) out << (i > 0 ? " " : "") << sort_name(args[i]);
    out << ") " << sort_name(result);
  } else {
    out << " () " << sort_name(f->type);
  }
  out << ")\n";
}

void SmtLibTermPrinter::print_assertion_open(std::ostream& out)
{
  if (!term_only) out << "\n:formula\n";
}

void SmtLib2TermPrinter::print_assertion_open(std::ostream& out)
{
  if (use_defines || !script_mode()) return;
  out << (annotation.empty() ? "(assert " : "(assert (! ");
}

void SmtLibTermPrinter::print_body(std::ostream& out, const std::string& text, Term*)
{
  if (newlines)
    out << "\n" << text << "\n";
  else
    out << text;
}

void SmtLib2TermPrinter::print_body(std::ostream& out, const std::string& text, Term*)
{
  if (use_defines && script_mode()) out << (annotation.empty() ? "(assert " : "(assert (! ");
  out << text;
}

void SmtLibTermPrinter::print_footer(std::ostream& out)
{
  for (int i = 0; i < open_bindings; ++i) out << ")";
  if (!term_only) out << "\n)\n";
  open_bindings = 0;
}

void SmtLib2TermPrinter::print_footer(std::ostream& out)
{
  for (int i = 0; i < open_bindings; ++i) out << ")";
  if (script_mode()) {
    if (!annotation.empty()) out << " " << annotation << ")";
    out << ")";
  }
  if (newlines) out << "\n";
  open_bindings = 0;
}

/* ---- one term alone ---- */

void SmtLibTermPrinter::print_term(std::ostream& out, Term* t, bool newlines_flag)
{
  struct Restore {
    SmtLibTermPrinter* p;
    bool saved;
    ~Restore()
    {
      p->newlines = saved;
      p->term_only = false;
    }
  } restore{this, newlines};
  term_only = true;
  newlines = newlines_flag;
  print_script(out, t);
}

}  // namespace tblt
