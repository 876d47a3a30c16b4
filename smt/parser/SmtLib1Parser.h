/* The SMT-LIB v1 benchmark reader.

   Reads one benchmark of the SMT-LIB 1.2 format (a generated scanner and
   grammar) and answers its :formula conjoined with its :assumption
   formulas; names, numerals, bit-vector constants, applications and
   let/flet bindings become terms through an SmtLibTermParser in the v1
   dialect. Its own errors and the term parser's carry " (line: N)"; the
   term manager's errors in declarations pass through unchanged. */
#ifndef TESK_SMT_PARSER_SMTLIB1PARSER_H
#define TESK_SMT_PARSER_SMTLIB1PARSER_H

#include <stdint.h>

#include <iosfwd>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "smt/Number.h"
#include "smt/Term.h"
#include "smt/TermManager.h"
#include "smt/Type.h"
#include "smt/parser/ParserInterface.h"
#include "smt/parser/SmtLibTermParser.h"

namespace tblt {

class SmtLib1Parser : public ParserInterface {
 public:
  explicit SmtLib1Parser(TermManager* tm);
  ~SmtLib1Parser() override;
  SmtLib1Parser(const SmtLib1Parser&) = delete;
  SmtLib1Parser& operator=(const SmtLib1Parser&) = delete;

  Term* parse(std::istream& in) override;
  std::string get_logic() override { return logic_; }
  int get_status() override { return status_; }

  /* ---- the grammar's operations ---- */
  void reset();
  void set_logic(const std::string& name);
  void set_status(const std::string& word);
  void set_formula(Term* t);
  void add_assumption(Term* t);
  void set_attribute(const std::string&, const std::string&) {}
  void declare_sort(const std::string& name);
  Type* get_sort(const std::string& name);
  Type* get_bv_sort(const std::string& name, uint32_t width);
  Type* get_array_sort(const std::string& name, uint32_t index_width, uint32_t element_width);
  Type* get_bool_type() { return tm_->bool_type; }
  Type* make_function_type(const TypeList& types);
  void declare_fun(const std::string& name, Type* type);
  void begin_define_namespace();
  void end_define_namespace();
  void bind_name(const std::string& name, Term* t);
  Term* make_term(const std::string& name);
  Term* make_application(const std::string& name, const TermList& args);
  Term* make_indexed_application(const std::string& name, const std::vector<Number>& indices,
                                 const TermList& args);
  Term* make_numeral(const std::string& text);
  Term* make_bv_constant(const std::string& digits, uint64_t width, unsigned base);
  [[noreturn]] void error(const std::string& message);

 private:
  TermManager* tm_;
  std::unordered_map<std::string, Type*> sort_table_;
  std::unique_ptr<SmtLibTermParser> term_parser_;
  TermList assumptions_;
  Term* formula_ = nullptr;
  std::string logic_;
  int32_t status_ = 0;
  std::vector<Number> index_scratch_;
  TermList arg_scratch_;
  void* scanner_ = nullptr;
};

}  // namespace tblt

#endif
