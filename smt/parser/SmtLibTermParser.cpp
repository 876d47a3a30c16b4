#include "smt/parser/SmtLibTermParser.h"

#include <gmp.h>

#include <limits>

namespace tblt {

namespace {

[[noreturn]] void fail(const std::string& message) { throw ParserInterface::error(message); }

}  // namespace

Term* SmtLibTermParser::SymbolHandler::build(TermManager*, const std::string&, Type*,
                                             const TermList&)
{
  return nullptr;
}

Term* SmtLibTermParser::SymbolHandler::build_indexed(TermManager*, const std::string&, Type*,
                                                     const std::vector<Number>&, const TermList&)
{
  return nullptr;
}

SmtLibTermParser::SmtLibTermParser(TermManager* tm, bool smtlib1) : tm_(tm)
{
  register_symbol_handlers(smtlib1);
  const TermList none;
  if (smtlib1) {
    define_fun("bit0", none, tm->make_bv_number(Number(0), 1));
    define_fun("bit1", none, tm->make_bv_number(Number(1), 1));
  } else {
    Term* rne = tm->make_fp_roundingmode_nearest_even();
    Term* rtz = tm->make_fp_roundingmode_zero();
    Term* rtp = tm->make_fp_roundingmode_plus_inf();
    Term* rtn = tm->make_fp_roundingmode_minus_inf();
    define_fun("roundNearestTiesToEven", none, rne);
    define_fun("RNE", none, rne);
    define_fun("roundTowardZero", none, rtz);
    define_fun("RTZ", none, rtz);
    define_fun("roundTowardPositive", none, rtp);
    define_fun("RTP", none, rtp);
    define_fun("roundTowardNegative", none, rtn);
    define_fun("RTN", none, rtn);
    define_fun("pi", none, tm->make_pi());
  }
}

SmtLibTermParser::~SmtLibTermParser() {}

bool SmtLibTermParser::is_builtin_symbol(const std::string& name) const
{
  return handlers_.count(name) != 0;
}

Term* SmtLibTermParser::get_definition(const std::string& name, const TermList** params) const
{
  if (params != nullptr) *params = nullptr;
  auto local = local_bindings_.find(name);
  if (local != local_bindings_.end()) return local->second.back();
  auto defined = defined_terms_.find(name);
  if (defined == defined_terms_.end()) return nullptr;
  if (params != nullptr) {
    auto p = parameter_lists_.find(name);
    if (p != parameter_lists_.end()) *params = &p->second;
  }
  return defined->second;
}

Term* SmtLibTermParser::make_term(const std::string& name, Type* sort,
                                  const std::vector<Number>& indices, const TermList& args)
{
  if (!indices.empty()) {
    auto h = handlers_.find(name);
    if (h != handlers_.end()) {
      Term* t = h->second->build_indexed(tm_, name, sort, indices, args);
      if (t == nullptr) fail("unknown indexed symbol: " + name);
      return t;
    }
    const Number& w = indices[0];
    if (args.empty() && indices.size() == 1 && name.compare(0, 2, "bv") == 0 &&
        w.denominator() == Number(1) && Number(0) < w &&
        w <= Number((long)std::numeric_limits<int32_t>::max())) {
      return make_bv_constant(name.substr(2), (uint64_t)std::stol(w.to_str()), 10);
    }
    fail("unknown indexed symbol: " + name);
  }
  const TermList* params = nullptr;
  if (Term* t = get_definition(name, &params)) {
    if (sort != nullptr && sort != t->get_type())
      fail("bad type requested for symbol `" + name + "'");
    if (params != nullptr) {
      /* the expansion rebuilds the body unchecked: the arguments must fit
         the parameters */
      for (size_t i = 0; i < args.size() && i < params->size(); ++i) {
        if (!tm_->is_subtype(args[i]->get_type(), (*params)[i]->get_type()))
          fail("bad argument sort for symbol `" + name + "': " + term_to_shallow_string(args[i]));
      }
      struct Clear {
        TermMap& map;
        void now()
        {
          TermMap empty;
          map.swap(empty);
        }
        ~Clear() { now(); }
      } clear{substitution_cache_};
      clear.now();
      return tm_->substitute(t, *params, args, substitution_cache_, tm_->substitution_marks);
    }
    if (!args.empty()) fail("wrong number of arguments for symbol `" + name + "'");
    return t;
  }
  if (Term* v = find_bound_variable(name)) return v;
  Symbol* f = tm_->signature->lookup(name);
  if (args.empty()) {
    if (f != nullptr) {
      if (sort != nullptr && sort != f->get_output_type())
        fail("bad type requested for symbol `" + name + "'");
      if (f->arity != 0) fail("symbol `" + name + "' has non-zero arity");
      return tm_->make_constant(f);
    }
    if (name == "true" || name == "and") return tm_->true_term;
    if (name == "false" || name == "or") return tm_->false_term;
    fail("unknown symbol: " + name);
  }
  if (f != nullptr) {
    if (sort != nullptr && sort != f->get_output_type())
      fail("bad type requested for symbol `" + name + "'");
    TermList copy(args);
    return tm_->make_uninterpreted_function(f, copy);
  }
  auto h = handlers_.find(name);
  Term* t = h == handlers_.end() ? nullptr : h->second->build(tm_, name, sort, args);
  if (t == nullptr) fail("unknown symbol: " + name);
  return t;
}

Term* SmtLibTermParser::make_numeral(const std::string& text, unsigned base)
{
  if (base != 10) fail("only base-10 numbers implemented");
  return tm_->make_number(Number::from_str(text));
}

Term* SmtLibTermParser::make_bv_constant(const std::string& digits, uint64_t width, unsigned base)
{
  check_reader_bv_width(width);
  Number value;
  if (base == 10) {
    value = Number::from_str(digits);
  } else if (base == 16 || base == 2) {
    for (char c : digits) {
      const bool ok =
          base == 2 ? (c == '0' || c == '1')
                    : ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'));
      if (!ok) fail("bad value for number in base " + std::to_string(base) + ": " + digits);
    }
    if (!digits.empty()) {
      mpz_t v;
      mpz_init(v);
      mpz_set_str(v, digits.c_str(), (int)base);
      value.assign_mpz_integer(v);
      mpz_clear(v);
    }
  } else {
    fail("unsupported base for number: " + std::to_string(base));
  }
  return tm_->make_bv_number(value, width);
}

void SmtLibTermParser::begin_define_namespace() { scope_names_.emplace_back(false, std::string()); }

void SmtLibTermParser::bind_name(const std::string& name, Term* t, bool is_parameter)
{
  if (scope_names_.empty()) fail("parse error");
  if (!is_parameter && (tm_->signature->lookup(name) != nullptr || defined_terms_.count(name) != 0))
    fail("symbol `" + name + "' already defined");
  for (size_t i = scope_names_.size(); i-- > 0 && scope_names_[i].first;)
    if (scope_names_[i].second == name) fail("symbol `" + name + "' already defined");
  scope_names_.emplace_back(true, name);
  local_bindings_[name].push_back(t);
}

void SmtLibTermParser::end_define_namespace(bool recycle)
{
  while (!scope_names_.empty()) {
    std::pair<bool, std::string> last = std::move(scope_names_.back());
    scope_names_.pop_back();
    if (!last.first) return;
    auto entry = local_bindings_.find(last.second);
    Term* v = entry->second.back();
    entry->second.pop_back();
    if (entry->second.empty()) local_bindings_.erase(entry);
    if (recycle && v->symbol->name[0] == '\'' && fresh_variable_set_.count(v) != 0)
      free_fresh_variables_.push_back(v);
  }
}

void SmtLibTermParser::refuse_defined(const std::string& name) const
{
  if (tm_->signature->lookup(name) != nullptr || get_definition(name) != nullptr)
    fail("symbol `" + name + "' already defined");
}

void SmtLibTermParser::define_const(const std::string& name, Term* t)
{
  refuse_defined(name);
  defined_terms_[name] = t;
}

void SmtLibTermParser::define_fun(const std::string& name, const TermList& params, Term* body)
{
  refuse_defined(name);
  defined_terms_[name] = body;
  parameter_lists_[name] = params;
}

void SmtLibTermParser::undefine(const std::string& name)
{
  if (defined_terms_.erase(name) == 0) fail("symbol `" + name + "' is not defined");
  parameter_lists_.erase(name);
}

Term* SmtLibTermParser::make_bound_variable(const std::string& name, Type* sort)
{
  return tm_->make_variable(name, sort);
}

void SmtLibTermParser::push_bound_variable(const std::string& name, Term* var)
{
  bound_variables_.emplace_back(name, var);
}

void SmtLibTermParser::pop_bound_variables(unsigned n)
{
  if (bound_variables_.size() < n) fail("pop_bound_variables: not enough variables to pop");
  bound_variables_.resize(bound_variables_.size() - n);
}

Term* SmtLibTermParser::find_bound_variable(const std::string& name) const
{
  for (size_t i = bound_variables_.size(); i-- > 0;)
    if (bound_variables_[i].first == name) return bound_variables_[i].second;
  return nullptr;
}

Term* SmtLibTermParser::get_fresh_variable(Type* sort)
{
  for (size_t i = 0; i < free_fresh_variables_.size(); ++i) {
    Term* v = free_fresh_variables_[i];
    if (v->get_type() == sort) {
      free_fresh_variables_[i] = free_fresh_variables_.back();
      free_fresh_variables_.pop_back();
      return v;
    }
  }
  Term* v = tm_->make_fresh_variable(sort);
  fresh_variables_.push_back(v);
  fresh_variable_set_.insert(v);
  return v;
}

void SmtLibTermParser::get_fresh_variables(TermList& out) const
{
  out.insert(out.end(), fresh_variables_.begin(), fresh_variables_.end());
}

}  // namespace tblt
