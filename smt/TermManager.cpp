#include "smt/TermManager.h"

#include <ostream>
#include <utility>
#include <vector>

namespace tblt {

namespace {

const char* const TAG_NAMES[SYMBOL_TAG_COUNT] = {
    "UNKNOWN", "TRUE", "FALSE", "AND", "OR", "NOT", "IFF", "PLUS", "TIMES", "DIVIDE", "FLOOR",
    "LEQ", "EQ", "ITE", "INT_MOD_CONGR", "BV_CONCAT", "BV_EXTRACT", "BV_NOT", "BV_AND", "BV_OR",
    "BV_XOR", "BV_ULT", "BV_SLT", "BV_ULE", "BV_SLE", "BV_COMP", "BV_NEG", "BV_ADD", "BV_SUB",
    "BV_MUL", "BV_UDIV", "BV_SDIV", "BV_UREM", "BV_SREM", "BV_LSHL", "BV_LSHR", "BV_ASHR",
    "BV_ROL", "BV_ROR", "BV_ZEXT", "BV_SEXT", "ARRAY_READ", "ARRAY_WRITE", "ARRAY_CONST", "FP_EQ",
    "FP_LT", "FP_LE", "FP_NEG", "FP_ADD", "FP_SUB", "FP_MUL", "FP_DIV", "FP_SQRT", "FP_ABS",
    "FP_MIN", "FP_MAX", "FP_CAST", "FP_ROUND_TO_INT", "FP_FROM_SBV", "FP_FROM_UBV", "FP_TO_SBV",
    "FP_TO_UBV", "FP_AS_IEEEBV", "FP_ISNAN", "FP_ISINF", "FP_ISZERO", "FP_ISSUBNORMAL",
    "FP_ISNORMAL", "FP_ISNEG", "FP_ISPOS", "FP_FROM_IEEEBV", "INT_FROM_UBV", "INT_FROM_SBV",
    "INT_TO_BV", "PI", "EXP", "SIN", "LOG", "POW", "ASIN", "FORALL", "EXISTS"};

/* Restores the recorded operation name to "" when a check ends, however
   it ends. */
class OperationNameReset {
 public:
  explicit OperationNameReset(const char*& name) : name_(name) {}
  ~OperationNameReset() { name_ = ""; }
  OperationNameReset(const OperationNameReset&) = delete;
  OperationNameReset& operator=(const OperationNameReset&) = delete;

 private:
  const char*& name_;
};

}  // namespace

std::string to_string(SymbolTag tag)
{
  const int32_t i = static_cast<int32_t>(tag);
  if (i < 0 || i >= SYMBOL_TAG_COUNT) return std::string();
  return std::string("SymbolTag::") + TAG_NAMES[i];
}

Type* Symbol::get_output_type() const
{
  return arity > 0 ? type->components.back() : type;
}

uint64_t TermManager::NameHash::operator()(const std::string& name) const
{
  return string_hash(name.c_str());
}

TermManager::TermManager()
    : type_universe(new TypeUniverse()),
      signature(new Signature(type_universe.get())),
      term_store(new TermStore())
{
  bool_type = type_universe->get_simple_type("Bool");
  real_type = type_universe->get_simple_type("Real");
  int_type = type_universe->get_simple_type("Int");
  array_ctor_type = type_universe->get_simple_type("Array");
  bitvec_ctor_type = type_universe->get_simple_type("BitVec");
  fprounding_type = type_universe->get_simple_type("FPRounding");
  fp_ctor_type = type_universe->get_simple_type("FP");
  type_universe->add_subtype(real_type, int_type);

  true_symbol = declare_builtin_symbol("true", bool_type, SymbolTag::TRUE);
  false_symbol = declare_builtin_symbol("false", bool_type, SymbolTag::FALSE);
  true_term = term_store->make_term(true_symbol, nullptr);
  false_term = term_store->make_term(false_symbol, nullptr);

  Type* const B = bool_type;
  Type* const R = real_type;
  Type* const I = int_type;
  not_symbol = declare_builtin_symbol("not", function_type({B}, B), SymbolTag::NOT);
  and_symbol = declare_builtin_symbol("and", function_type({B, B}, B), SymbolTag::AND);
  or_symbol = declare_builtin_symbol("or", function_type({B, B}, B), SymbolTag::OR);
  iff_symbol = declare_builtin_symbol("iff", function_type({B, B}, B), SymbolTag::IFF);
  real_plus_symbol = declare_builtin_symbol("+_rat", function_type({R, R}, R), SymbolTag::PLUS);
  real_times_symbol = declare_builtin_symbol("*_rat", function_type({R, R}, R), SymbolTag::TIMES);
  real_divide_symbol = declare_builtin_symbol("/_rat", function_type({R, R}, R), SymbolTag::DIVIDE);
  real_leq_symbol = declare_builtin_symbol("<=_rat", function_type({R, R}, B), SymbolTag::LEQ);
  real_equal_symbol = get_equal_symbol(R);
  int_plus_symbol = declare_builtin_symbol("+_int", function_type({I, I}, I), SymbolTag::PLUS);
  int_times_symbol = declare_builtin_symbol("*_int", function_type({I, I}, I), SymbolTag::TIMES);
  int_leq_symbol = declare_builtin_symbol("<=_int", function_type({I, I}, B), SymbolTag::LEQ);
  int_equal_symbol = get_equal_symbol(I);
  floor_symbol = declare_builtin_symbol("floor", function_type({R}, I), SymbolTag::FLOOR);
  pi_symbol = declare_builtin_symbol("pi", R, SymbolTag::PI);
  exp_symbol = declare_builtin_symbol("exp", function_type({R}, R), SymbolTag::EXP);
  sin_symbol = declare_builtin_symbol("sin", function_type({R}, R), SymbolTag::SIN);
  log_symbol = declare_builtin_symbol("log", function_type({R}, R), SymbolTag::LOG);
  asin_symbol = declare_builtin_symbol("asin", function_type({R}, R), SymbolTag::ASIN);
  pow_symbol = declare_builtin_symbol("pow", function_type({R, R}, R), SymbolTag::POW);
  fprounding_even_symbol =
      declare_builtin_symbol("fprounding_even", fprounding_type, SymbolTag::UNKNOWN);
  fprounding_zero_symbol =
      declare_builtin_symbol("fprounding_zero", fprounding_type, SymbolTag::UNKNOWN);
  fprounding_plus_inf_symbol =
      declare_builtin_symbol("fprounding_plus_inf", fprounding_type, SymbolTag::UNKNOWN);
  fprounding_minus_inf_symbol =
      declare_builtin_symbol("fprounding_minus_inf", fprounding_type, SymbolTag::UNKNOWN);
}

TermManager::~TermManager()
{
  term_store.reset();
  signature.reset();
  type_universe.reset();
}

Type* TermManager::function_type(std::initializer_list<Type*> args, Type* result)
{
  scratch_types_.clear();
  scratch_types_.push_back(type_universe->get_application_type());
  scratch_types_.insert(scratch_types_.end(), args.begin(), args.end());
  scratch_types_.push_back(result);
  return type_universe->get_type(scratch_types_);
}

void TermManager::reset_name_stream()
{
  name_stream_.str(std::string());
  name_stream_.clear();
}

void TermManager::write_type_name(Type* t)
{
  if (t == real_type)
    name_stream_ << "rat";
  else if (t == int_type)
    name_stream_ << "int";
  else
    name_stream_ << t->to_string();
}

/* ---- symbols ---- */

Symbol* TermManager::declare_builtin_symbol(const std::string& name, Type* type, SymbolTag tag)
{
  reset_name_stream();
  name_stream_ << '`' << name << '`';
  Symbol* s = signature->declare(name_stream_.str(), type);
  symbol_tags.find_or_insert(s).first->value = tag;
  return s;
}

SymbolTag TermManager::get_decl_tag(const Symbol* s) const
{
  if (symbol_tags.empty()) return SymbolTag::UNKNOWN;
  const auto* e = symbol_tags.find(const_cast<Symbol*>(s));
  return e == nullptr ? SymbolTag::UNKNOWN : e->value;
}

Symbol* TermManager::declare_symbol(const std::string& name, Type* type)
{
  if (name.empty()) throw error("Empty name for symbol");
  if (name[0] == '`' || name[0] == '\'')
    throw error(std::string("Symbols can't start with the \"") + name[0] + "\" character");
  return signature->declare(name, type);
}

std::string TermManager::fresh_name(const std::string& prefix)
{
  std::string candidate = prefix;
  for (uint64_t counter = 0; signature->lookup(candidate) != nullptr; ++counter)
    candidate = prefix + "_" + std::to_string(counter);
  return candidate;
}

Symbol* TermManager::declare_fresh_symbol(const std::string& prefix, Type* type)
{
  return declare_symbol(fresh_name(prefix), type);
}

void TermManager::remove_symbol(Symbol* s)
{
  signature->remove(s->name);
}

Symbol* TermManager::get_equal_symbol(Type* t)
{
  if (t == bool_type) throw error("Equality arguments can't be Boolean");
  if (SymbolByType::Entry* e = equal_symbol_by_type.find(t)) return e->value;
  Type* type = function_type({t, t}, bool_type);
  reset_name_stream();
  name_stream_ << "=_";
  write_type_name(t);
  Symbol* s = declare_builtin_symbol(name_stream_.str(), type, SymbolTag::EQ);
  equal_symbols.insert(s);
  equal_symbol_by_type.insert(SymbolByType::Entry(t, s));
  return s;
}

/* ---- building applications ---- */

Term* TermManager::build_term(Symbol* s, TermList& args)
{
  check_args(s, args);
  if (simplification && simplifier != nullptr) {
    if (Term* t = simplifier->simplify(s, args)) return t;
  }
  return make_term(s, args);
}

namespace {

TermManager::error wrong_arity(const Symbol* s, size_t count)
{
  return TermManager::error("wrong arity for symbol " + std::string(s->name) + ". expected " +
                            std::to_string(s->arity) + ", got " + std::to_string(count));
}

}  // namespace

Term* TermManager::make_term(Symbol* s, const TermList& args)
{
  /* the store reads the symbol's arity of arguments: an unchecked build
     with another count is refused rather than read out of bounds */
  if (args.size() != s->arity) throw wrong_arity(s, args.size());
  return term_store->make_term(s, args.empty() ? nullptr : args.data());
}

void TermManager::check_args(Symbol* s, const TermList& args)
{
  /* the recorded name belongs to this one application: it is cleared on
     every way out, so a later build never quotes a stale one */
  OperationNameReset reset(operation_name);
  if (!type_checking) return;
  if (args.size() != s->arity) throw wrong_arity(s, args.size());
  if (operation_name[0] == '\0') operation_name = s->name;
  for (size_t i = 0; i < args.size(); ++i)
    check_arg_type(args[i], s->type->components[i + 1], operation_name);
}

void TermManager::check_arg_type(Term* t, Type* expected, const char* operation)
{
  Type* actual = t->get_type();
  if (actual == expected || type_universe->is_subtype(actual, expected)) return;
  throw error("type error. term " + term_to_shallow_string(t) + " has type " + actual->to_string() +
              ", but " + expected->to_string() + " was expected. (" + operation + ")");
}

Term* TermManager::find_term_by_id(uint64_t id) const
{
  for (TermStore::iterator i = term_store->begin(); i != term_store->end(); ++i) {
    if ((*i)->id == id) return *i;
  }
  return nullptr;
}

Term* TermManager::make_constant(Symbol* s)
{
  operation_name = "make_constant";
  scratch_args_.clear();
  return build_term(s, scratch_args_);
}

Term* TermManager::make_uninterpreted_function(Symbol* s, TermList& args)
{
  operation_name = "make_uninterpreted_function";
  return build_term(s, args);
}

Term* TermManager::make_pi()
{
  scratch_args_.clear();
  return build_term(pi_symbol, scratch_args_);
}

Term* TermManager::make_equal(Term* a, Term* b)
{
  Type* ta = a->get_type();
  Type* tb = b->get_type();
  Symbol* s;
  if (type_universe->is_subtype(ta, real_type))
    s = ta == int_type && tb == int_type ? int_equal_symbol : real_equal_symbol;
  else
    s = get_equal_symbol(ta);
  return apply(s, "make_equal", a, b);
}

Term* TermManager::apply(Symbol* s, const char* operation, Term* a)
{
  scratch_args_.clear();
  scratch_args_.push_back(a);
  operation_name = operation;
  return build_term(s, scratch_args_);
}

Term* TermManager::apply(Symbol* s, const char* operation, Term* a, Term* b)
{
  scratch_args_.clear();
  scratch_args_.push_back(a);
  scratch_args_.push_back(b);
  operation_name = operation;
  return build_term(s, scratch_args_);
}

Term* TermManager::apply(Symbol* s, const char* operation, Term* a, Term* b, Term* c)
{
  scratch_args_.clear();
  scratch_args_.push_back(a);
  scratch_args_.push_back(b);
  scratch_args_.push_back(c);
  operation_name = operation;
  return build_term(s, scratch_args_);
}

Term* TermManager::make_binary_application(Symbol* s, Term* a, Term* b, const char* operation)
{
  return apply(s, operation, a, b);
}

/* ---- Boolean, arithmetic, transcendental ---- */

Term* TermManager::make_not(Term* t)
{
  return apply(not_symbol, "make_not", t);
}
Term* TermManager::make_and(Term* a, Term* b)
{
  return apply(and_symbol, "make_and", a, b);
}
Term* TermManager::make_or(Term* a, Term* b)
{
  return apply(or_symbol, "make_or", a, b);
}
Term* TermManager::make_iff(Term* a, Term* b)
{
  return apply(iff_symbol, "make_iff", a, b);
}

Term* TermManager::make_plus(Term* a, Term* b)
{
  const bool ints = a->get_type() == int_type && b->get_type() == int_type;
  return apply(ints ? int_plus_symbol : real_plus_symbol, "make_plus", a, b);
}

Term* TermManager::make_times(Term* a, Term* b)
{
  const bool ints = a->get_type() == int_type && b->get_type() == int_type;
  return apply(ints ? int_times_symbol : real_times_symbol, "make_times", a, b);
}

Term* TermManager::make_divide(Term* a, Term* b)
{
  return apply(real_divide_symbol, "make_divide", a, b);
}

Term* TermManager::make_leq(Term* a, Term* b)
{
  const bool ints = a->get_type() == int_type && b->get_type() == int_type;
  return apply(ints ? int_leq_symbol : real_leq_symbol, "make_leq", a, b);
}

Term* TermManager::make_floor(Term* t)
{
  return apply(floor_symbol, "make_floor", t);
}
Term* TermManager::make_exp(Term* t)
{
  return apply(exp_symbol, "make_exp", t);
}
Term* TermManager::make_sin(Term* t)
{
  return apply(sin_symbol, "make_sin", t);
}
Term* TermManager::make_log(Term* t)
{
  return apply(log_symbol, "make_log", t);
}
Term* TermManager::make_asin(Term* t)
{
  return apply(asin_symbol, "make_asin", t);
}
Term* TermManager::make_pow(Term* a, Term* b)
{
  return apply(pow_symbol, "make_pow", a, b);
}

/* ---- rendering ---- */

namespace {

/* Writes the tree of the term without recursion, so that deep terms do not
   exhaust the stack. */
void write_term(const Term* root, std::string& out)
{
  std::vector<std::pair<const Term*, size_t> > stack;
  stack.push_back(std::make_pair(root, 0));
  while (!stack.empty()) {
    const Term* t = stack.back().first;
    const size_t next = stack.back().second;
    if (t->arity() == 0) {
      out += t->symbol->name;
      stack.pop_back();
      continue;
    }
    if (next == 0) {
      out += '(';
      out += t->symbol->name;
    }
    if (next == t->arity()) {
      out += ')';
      stack.pop_back();
      continue;
    }
    ++stack.back().second;
    out += ' ';
    stack.push_back(std::make_pair(t->arg(next), 0));
  }
}

}  // namespace

std::string term_to_string(const Term* t)
{
  std::string out;
  write_term(t, out);
  return out;
}

std::string term_to_shallow_string(const Term* t)
{
  if (t->arity() == 0) return t->symbol->name;
  std::string out = "(";
  out += t->symbol->name;
  for (size_t i = 0; i < t->arity(); ++i) out += " _";
  out += ')';
  return out;
}

void TermManager::write_summary(const Term* t, std::ostream& out, int32_t depth) const
{
  const Symbol* s = t->symbol;
  if (s == and_symbol || s == or_symbol || s == iff_symbol) {
    out << term_to_shallow_string(t);
    return;
  }
  if (s->arity == 0) {
    out << s->name;
    return;
  }
  if (depth == 10) {
    out << term_to_shallow_string(t);
    return;
  }
  out << '(' << s->name;
  if (is_term_ite(s)) {
    out << '<' << t->id << "> _ _ _";
  } else {
    for (size_t i = 0; i < t->arity(); ++i) {
      out << ' ';
      write_summary(t->arg(i), out, depth + 1);
    }
  }
  out << ')';
}

std::string TermManager::summary(const Term* t) const
{
  std::ostringstream out;
  write_summary(t, out, 0);
  return out.str();
}

}  // namespace tblt
