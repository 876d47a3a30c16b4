#include "smt/parser/SmtLib2Parser.h"

#include <algorithm>
#include <new>

#include "smt2_grammar.hpp"

namespace tblt {

SmtLib2Parser::SmtLib2Parser(TermManager* tm, bool record_named)
    : tm_(tm), term_parser_(new SmtLibTermParser(tm, false)), record_named_(record_named)
{
  sort_table_["Bool"] = tm->bool_type;
  sort_table_["Int"] = tm->int_type;
  sort_table_["Real"] = tm->real_type;
  sort_table_["RoundingMode"] = tm->get_fprounding_type();
  sort_table_["Float16"] = tm->get_fp_type(5, 10);
  sort_table_["Float32"] = tm->get_fp_type(8, 23);
  sort_table_["Float64"] = tm->get_fp_type(11, 52);
  sort_table_["Float128"] = tm->get_fp_type(15, 112);
}

SmtLib2Parser::~SmtLib2Parser() {}

/* ---- the command loop ---- */

const TermList& SmtLib2Parser::run_commands(std::istream& in)
{
  collected_.clear();
  smt2::ScanExtra extra;
  extra.in = &in;
  smt2_scan_t scanner = nullptr;
  if (smt2_lex_init_extra(&extra, &scanner) != 0) throw ParserInterface::error("memory exhausted");
  struct Release {
    SmtLib2Parser* reader;
    smt2_scan_t scanner;
    ~Release()
    {
      smt2_lex_destroy(scanner);
      reader->scanner_ = nullptr;
    }
  } release{this, scanner};
  scanner_ = scanner;
  exit_ = false;
  /* one parser for the run: each parse call reads one command */
  smt2::Grammar grammar(*this, scanner);
  while (!extra.eof && !exit_) {
    try {
      grammar.parse();
    } catch (const std::bad_alloc&) {
      error("memory exhausted");
    }
  }
  return collected_;
}

Term* SmtLib2Parser::parse(std::istream& in)
{
  const TermList& terms = run_commands(in);
  if (terms.size() == 1) return terms[0];
  Term* r = tm_->true_term;
  for (Term* t : terms) r = tm_->make_and(r, t);
  return r;
}

const std::vector<SmtLib2Parser::NamedTerm>& SmtLib2Parser::parse_named_terms(std::istream& in)
{
  run_commands(in);
  return named_terms_;
}

int SmtLib2Parser::current_line() const
{
  return scanner_ == nullptr ? 0 : smt2_get_lineno(scanner_);
}

void SmtLib2Parser::raise_with_line(const ParserInterface::error& e) const
{
  raise_with_line(e.message());
}

void SmtLib2Parser::raise_with_line(const std::string& message) const
{
  if (scanner_ == nullptr) throw Exception("");
  throw Exception(message + " (line: " + std::to_string(current_line()) + ")");
}

void SmtLib2Parser::error(const std::string& message) { raise_with_line(message); }

void SmtLib2Parser::unsupported_command(const std::string& name)
{
  raise_with_line("unsupported command: " + name);
}

/* ---- commands ---- */

void SmtLib2Parser::set_logic(const std::string& name)
{
  if (!set_logic_allowed_) raise_with_line("set-logic is invalid at this point");
  set_logic_allowed_ = false;
  logic_ = name;
}

void SmtLib2Parser::push(uint32_t) { unsupported_command("push"); }
void SmtLib2Parser::pop(uint32_t) { unsupported_command("pop"); }
void SmtLib2Parser::assert_formula(Term* t) { collected_.push_back(t); }
void SmtLib2Parser::exit() { exit_ = true; }
void SmtLib2Parser::reset_assertions() { collected_.clear(); }
void SmtLib2Parser::generic_command(const std::string& name) { unsupported_command(name); }
void SmtLib2Parser::generic_command(const std::string& name, const std::vector<std::string>&)
{
  unsupported_command(name);
}

void SmtLib2Parser::set_parsed_terms(const TermList& terms)
{
  if (&terms != &collected_) collected_ = terms;
}

void SmtLib2Parser::minimize(Term*, const ObjectiveAttributes&) { unsupported_command("minimize"); }
void SmtLib2Parser::maximize(Term*, const ObjectiveAttributes&) { unsupported_command("maximize"); }
void SmtLib2Parser::minmax(const TermList&, const ObjectiveAttributes&)
{
  unsupported_command("minmax");
}
void SmtLib2Parser::maxmin(const TermList&, const ObjectiveAttributes&)
{
  unsupported_command("maxmin");
}
void SmtLib2Parser::assert_soft(Term*, const ObjectiveAttributes&)
{
  unsupported_command("assert-soft");
}
void SmtLib2Parser::get_objectives() { unsupported_command("get-objectives"); }
void SmtLib2Parser::load_objective_model(const std::string&)
{
  unsupported_command("load-objective-model");
}

/* ---- sorts ---- */

Type* SmtLib2Parser::placeholder(uint64_t i, bool create)
{
  const std::string name = std::to_string(i);
  return tm_->get_simple_type(name, !create);
}

Type* SmtLib2Parser::declare_sort(const std::string& name, uint64_t arity)
{
  if (arity == 0) return tm_->get_simple_type(name);
  if (arity > kMaxReaderSortArity) {
    raise_with_line("sort " + name + " takes " + std::to_string(arity) +
                    " parameters, beyond the limit of " + std::to_string(kMaxReaderSortArity));
  }
  TypeList components{tm_->get_simple_type(name)};
  for (uint64_t i = 1; i <= arity; ++i) components.push_back(placeholder(i, true));
  Type* t = tm_->get_compound_type(components);
  sort_definitions_[name] = SortTemplate{tm_, t, arity};
  return t;
}

Type* SmtLib2Parser::declare_enum_sort(const std::string& name,
                                       const std::vector<std::string>& values)
{
  return tm_->declare_enum_type(name, values);
}

void SmtLib2Parser::define_sort(const std::string& name, const TypeList& params, Type* body)
{
  /* a parameter named like a built-in sort would be that sort, and
     dropping its name afterwards would lose the built-in sort */
  for (Type* p : params) {
    for (const auto& b : sort_table_) {
      if (b.second == p) raise_with_line("sort parameter " + b.first + " is a built-in sort");
    }
  }
  tm_->get_simple_type(name);
  if (params.empty()) {
    sort_definitions_[name] = SortTemplate{tm_, body, 0};
    return;
  }
  std::unordered_map<Type*, Type*> map;
  for (size_t i = 0; i < params.size(); ++i) map[params[i]] = placeholder(i + 1, true);
  Type* t = substitute_sorts(tm_, body, map);
  sort_definitions_[name] = SortTemplate{tm_, t, params.size()};
  for (Type* p : params) {
    auto* named = tm_->simple_type_by_name.find(p->name);
    if (named != nullptr && named->value == p) tm_->simple_type_by_name.erase(p->name);
  }
}

Type* SmtLib2Parser::get_sort(const std::string& name)
{
  auto b = sort_table_.find(name);
  if (b != sort_table_.end()) return b->second;
  auto d = sort_definitions_.find(name);
  if (d != sort_definitions_.end()) {
    if (d->second.arity != 0) raise_with_line("wrong number of parameters for sort " + name);
    return d->second.sort;
  }
  if (Type* t = tm_->get_simple_type(name, true)) return t;
  raise_with_line("undeclared sort " + name);
}

Type* SmtLib2Parser::get_indexed_sort(const std::string& name, const std::vector<uint32_t>& indices)
{
  try {
    if (name == "BitVec" && indices.size() == 1) {
      check_reader_bv_width(indices[0]);
      return tm_->get_bv_type(indices[0]);
    }
    if (name == "FloatingPoint" && indices.size() == 2) {
      check_reader_fp_format(indices[0], indices[1]);
      return tm_->get_fp_type(indices[0], indices[1] - 1);
    }
  } catch (const ParserInterface::error& e) {
    raise_with_line(e);
  }
  std::string text = "Unknown indexed sort " + name;
  for (uint32_t i : indices) text += " " + std::to_string(i);
  raise_with_line(text);
}

Type* SmtLib2Parser::get_parametric_sort(const std::string& name, const TypeList& sorts)
{
  if (sorts.empty()) raise_with_line("parse error");
  if (name == "Array") {
    if (sorts.size() != 2) raise_with_line("wrong number of parameters for sort Array");
    return tm_->get_array_type(sorts[0], sorts[1]);
  }
  auto d = sort_definitions_.find(name);
  if (d == sort_definitions_.end()) raise_with_line("sort " + name + " is not parametric");
  if (d->second.arity != sorts.size())
    raise_with_line("wrong number of parameters for sort " + name);
  std::unordered_map<Type*, Type*> map;
  for (size_t i = 0; i < sorts.size(); ++i) {
    Type* p = placeholder(i + 1, false);
    if (p != nullptr) map[p] = sorts[i];
  }
  return substitute_sorts(tm_, d->second.sort, map);
}

Type* SmtLib2Parser::make_function_type(const TypeList& sorts)
{
  if (sorts.empty()) raise_with_line("parse error");
  if (sorts.size() == 1) return sorts[0];
  TypeList args(sorts.begin(), sorts.end() - 1);
  return tm_->get_function_type(args, sorts.back());
}

Type* SmtLib2Parser::substitute_sorts(TermManager* tm, Type* t,
                                      const std::unordered_map<Type*, Type*>& map) const
{
  std::unordered_map<Type*, Type*> memo(map);
  std::vector<Type*> stack{t};
  TypeList considered, images;
  while (!stack.empty()) {
    Type* x = stack.back();
    if (memo.count(x) != 0) {
      stack.pop_back();
      continue;
    }
    if (x->is_simple()) {
      memo[x] = x;
      stack.pop_back();
      continue;
    }
    const bool function = tm->is_function_type(x);
    considered.assign(x->components.begin() + (function ? 1 : 0), x->components.end());
    bool pushed = false;
    for (Type* c : considered) {
      if (memo.count(c) == 0) {
        stack.push_back(c);
        pushed = true;
      }
    }
    if (pushed) continue;
    images.clear();
    for (Type* c : considered) images.push_back(memo[c]);
    Type* image;
    if (function) {
      Type* result = images.back();
      images.pop_back();
      image = tm->get_function_type(images, result);
    } else {
      image = tm->get_compound_type(images);
    }
    memo[x] = image;
    stack.pop_back();
  }
  return memo[t];
}

/* ---- declarations, definitions, scopes ---- */

Symbol* SmtLib2Parser::declare_fun(const std::string& name, Type* type)
{
  if (term_parser_->is_builtin_symbol(name))
    raise_with_line("`" + name + "' is a built-in function");
  if (term_parser_->get_definition(name) != nullptr)
    raise_with_line("`" + name + "' is already defined");
  return tm_->declare_symbol(name, type);
}

void SmtLib2Parser::define_const(const std::string& name, Type*, Term* t)
{
  term_parser_->define_const(name, t);
}

void SmtLib2Parser::define_fun(const std::string& name, const TermList& params, Type* type,
                               Term* body)
{
  if (params.empty()) {
    define_const(name, type, body);
    return;
  }
  term_parser_->define_fun(name, params, body);
}

void SmtLib2Parser::begin_define_namespace(bool) { term_parser_->begin_define_namespace(); }

void SmtLib2Parser::end_define_namespace(bool parameters)
{
  term_parser_->end_define_namespace(parameters);
}

Term* SmtLib2Parser::get_fresh_variable(Type* sort)
{
  return term_parser_->get_fresh_variable(sort);
}

void SmtLib2Parser::bind_name(const std::string& name, Term* t, bool parameter)
{
  term_parser_->bind_name(name, t, parameter);
}

Term* SmtLib2Parser::make_bound_variable(const std::string& name, Type* sort)
{
  return term_parser_->make_bound_variable(name, sort);
}

void SmtLib2Parser::push_bound_variable(const std::string& name, Term* var)
{
  term_parser_->push_bound_variable(name, var);
}

void SmtLib2Parser::pop_bound_variables(unsigned n) { term_parser_->pop_bound_variables(n); }

Term* SmtLib2Parser::make_quantifier(const char* op, const TermList& vars, Term* body)
{
  Term* r = body;
  for (size_t i = vars.size(); i-- > 0;) {
    const TermList args{vars[i], r};
    r = make_application(op, tm_->bool_type, args);
  }
  pop_bound_variables((unsigned)vars.size());
  return r;
}

Term* SmtLib2Parser::make_forall(const TermList& vars, Term* body)
{
  return make_quantifier("forall", vars, body);
}

Term* SmtLib2Parser::make_exists(const TermList& vars, Term* body)
{
  return make_quantifier("exists", vars, body);
}

void SmtLib2Parser::annotate(Term* t, const AttributeList& attributes)
{
  for (const Attribute& a : attributes) {
    if (a.keyword != ":named") continue;
    /* a quoted name stands for the name between its bars, as in terms */
    std::string name = a.value;
    if (name.size() >= 2 && name.front() == '|' && name.back() == '|')
      name = name.substr(1, name.size() - 2);
    Term* found = term_parser_->get_definition(name);
    if (found == nullptr) {
      define_const(name, t->get_type(), t);
      if (record_named_) named_terms_.push_back(NamedTerm{name, t});
    } else if (found != t) {
      raise_with_line("name `" + name + "' already used");
    }
  }
  AttributeList& list = annotations_[t];
  list.insert(list.end(), attributes.begin(), attributes.end());
}

const SmtLib2Parser::AttributeList* SmtLib2Parser::get_annotations(Term* t) const
{
  auto found = annotations_.find(t);
  return found == annotations_.end() ? nullptr : &found->second;
}

void SmtLib2Parser::get_annotated_terms(TermList& out) const
{
  out.clear();
  out.reserve(annotations_.size());
  for (const auto& a : annotations_) out.push_back(a.first);
  std::sort(out.begin(), out.end(), [](const Term* a, const Term* b) { return a->id < b->id; });
}

/* ---- terms ---- */

Term* SmtLib2Parser::make_term(const std::string& name, Type* sort)
{
  index_scratch_.clear();
  arg_scratch_.clear();
  return make_indexed_application(name, sort, index_scratch_, arg_scratch_);
}

Term* SmtLib2Parser::make_indexed_term(const std::string& name, Type* sort,
                                       const std::vector<Number>& indices)
{
  arg_scratch_.clear();
  return make_indexed_application(name, sort, indices, arg_scratch_);
}

Term* SmtLib2Parser::make_application(const std::string& name, Type* sort, const TermList& args)
{
  index_scratch_.clear();
  return make_indexed_application(name, sort, index_scratch_, args);
}

Term* SmtLib2Parser::make_indexed_application(const std::string& name, Type* sort,
                                              const std::vector<Number>& indices,
                                              const TermList& args)
{
  return term_parser_->make_term(name, sort, indices, args);
}

Term* SmtLib2Parser::make_numeral(const std::string& text)
{
  return term_parser_->make_numeral(text, 10);
}

Term* SmtLib2Parser::make_bv_constant(const std::string& digits, uint64_t width, unsigned base)
{
  return term_parser_->make_bv_constant(digits, width, base);
}

}  // namespace tblt
