#include "smt/parser/SmtLib1Parser.h"

#include <new>

#include "smt1_grammar.hpp"

namespace tblt {

SmtLib1Parser::SmtLib1Parser(TermManager* tm)
    : tm_(tm), term_parser_(new SmtLibTermParser(tm, true))
{
  reset();
}

SmtLib1Parser::~SmtLib1Parser() {}

void SmtLib1Parser::reset()
{
  formula_ = nullptr;
  assumptions_.clear();
  logic_.clear();
  status_ = 0;
  sort_table_.clear();
  sort_table_["Int"] = tm_->int_type;
  sort_table_["Real"] = tm_->real_type;
  sort_table_["Array"] = tm_->get_array_type(tm_->int_type, tm_->int_type);
  sort_table_["U"] = tm_->get_simple_type("U");
}

Term* SmtLib1Parser::parse(std::istream& in)
{
  reset();
  smt1::ScanExtra extra;
  extra.in = &in;
  smt1_scan_t scanner = nullptr;
  if (smt1_lex_init_extra(&extra, &scanner) != 0) throw ParserInterface::error("memory exhausted");
  struct Release {
    SmtLib1Parser* reader;
    smt1_scan_t scanner;
    ~Release()
    {
      smt1_lex_destroy(scanner);
      reader->scanner_ = nullptr;
    }
  } release{this, scanner};
  scanner_ = scanner;
  smt1::Grammar grammar(*this, scanner);
  try {
    grammar.parse();
  } catch (const std::bad_alloc&) {
    error("memory exhausted");
  }
  Term* r = formula_ != nullptr ? formula_ : tm_->true_term;
  for (Term* a : assumptions_) r = tm_->make_and(r, a);
  return r;
}

void SmtLib1Parser::error(const std::string& message)
{
  if (scanner_ == nullptr) throw ParserInterface::error(message);
  throw ParserInterface::error(message + " (line: " + std::to_string(smt1_get_lineno(scanner_)) +
                               ")");
}

void SmtLib1Parser::set_logic(const std::string& name)
{
  logic_ = name;
  if (name != "QF_AX") return;
  Type* index = tm_->get_simple_type("Index");
  Type* element = tm_->get_simple_type("Element");
  sort_table_["Index"] = index;
  sort_table_["Element"] = element;
  sort_table_["Array"] = tm_->get_array_type(index, element);
}

void SmtLib1Parser::set_status(const std::string& word)
{
  if (word == "unsat") {
    status_ = 1;
  } else if (word == "sat") {
    status_ = 2;
  } else if (word == "unknown") {
    status_ = 0;
  } else {
    error("unrecognized status: " + word);
  }
}

void SmtLib1Parser::set_formula(Term* t)
{
  if (formula_ != nullptr) error("only one :formula section can be present");
  if (t->get_type() != tm_->bool_type)
    error("formula must be a predicate (term: " + term_to_shallow_string(t) + ")");
  formula_ = t;
}

void SmtLib1Parser::add_assumption(Term* t)
{
  if (t->get_type() != tm_->bool_type)
    error("assumptions must be predicates (term: " + term_to_shallow_string(t) + ")");
  assumptions_.push_back(t);
}

void SmtLib1Parser::declare_sort(const std::string& name)
{
  if (sort_table_.count(name) != 0) error("a sort with name `" + name + "' is already present");
  sort_table_[name] = tm_->get_simple_type(name);
}

Type* SmtLib1Parser::get_sort(const std::string& name)
{
  auto found = sort_table_.find(name);
  if (found == sort_table_.end()) error("unknown sort: " + name);
  return found->second;
}

Type* SmtLib1Parser::get_bv_sort(const std::string& name, uint32_t width)
{
  if (name != "BitVec") error("only BitVec sort can have a width");
  try {
    check_reader_bv_width(width);
  } catch (const ParserInterface::error& e) {
    error(e.message());
  }
  return tm_->get_bv_type(width);
}

Type* SmtLib1Parser::get_array_sort(const std::string& name, uint32_t index_width,
                                    uint32_t element_width)
{
  if (name != "Array") {
    error("only Array sort can have [" + std::to_string(index_width) + ":" +
          std::to_string(element_width) + "] widths");
  }
  try {
    check_reader_bv_width(index_width);
    check_reader_bv_width(element_width);
  } catch (const ParserInterface::error& e) {
    error(e.message());
  }
  return tm_->get_array_type(tm_->get_bv_type(index_width), tm_->get_bv_type(element_width));
}

Type* SmtLib1Parser::make_function_type(const TypeList& types)
{
  if (types.empty()) error("parse error");
  if (types.size() == 1) return types[0];
  TypeList args(types.begin(), types.end() - 1);
  return tm_->get_function_type(args, types.back());
}

void SmtLib1Parser::declare_fun(const std::string& name, Type* type)
{
  tm_->declare_symbol(name, type);
}

void SmtLib1Parser::begin_define_namespace() { term_parser_->begin_define_namespace(); }

/* The term operations give the term parser's errors the line. */
#define TESK_WITH_LINE(expr)     \
  try {                          \
    expr;                        \
  } catch (const Exception& e) { \
    error(e.message());          \
  }

void SmtLib1Parser::end_define_namespace()
{
  TESK_WITH_LINE(term_parser_->end_define_namespace(false))
}

void SmtLib1Parser::bind_name(const std::string& name,
                              Term* t){TESK_WITH_LINE(term_parser_->bind_name(name, t, false))}

Term* SmtLib1Parser::make_term(const std::string& name)
{
  index_scratch_.clear();
  arg_scratch_.clear();
  TESK_WITH_LINE(return term_parser_->make_term(name, nullptr, index_scratch_, arg_scratch_))
}

Term* SmtLib1Parser::make_application(const std::string& name, const TermList& args)
{
  index_scratch_.clear();
  TESK_WITH_LINE(return term_parser_->make_term(name, nullptr, index_scratch_, args))
}

Term* SmtLib1Parser::make_indexed_application(const std::string& name,
                                              const std::vector<Number>& indices,
                                              const TermList& args)
{
  index_scratch_ = indices;
  TESK_WITH_LINE(return term_parser_->make_term(name, nullptr, index_scratch_, args))
}

Term* SmtLib1Parser::make_numeral(const std::string& text){
    TESK_WITH_LINE(return term_parser_->make_numeral(text, 10))}

Term* SmtLib1Parser::make_bv_constant(const std::string& digits, uint64_t width, unsigned base)
{
  TESK_WITH_LINE(return term_parser_->make_bv_constant(digits, width, base))
}

}  // namespace tblt
