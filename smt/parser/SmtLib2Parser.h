/* The SMT-LIB v2 script reader.

   Reads a script command by command (a generated scanner and grammar;
   every grammar action calls one virtual operation of this object, so a
   derived reader changes what a command does by overriding it) and builds
   its terms with an SmtLibTermParser. It collects the asserted formulas
   and answers their conjunction, keeps the terms named with :named and
   every attribute given with !, ignores the commands that would query a
   solver and refuses push, pop, the optimisation commands and the commands
   it does not know. It writes nothing. The errors it raises itself carry
   " (line: N)"; those of the scanner, the term parser and the term manager
   pass through unchanged. */
#ifndef TESK_SMT_PARSER_SMTLIB2PARSER_H
#define TESK_SMT_PARSER_SMTLIB2PARSER_H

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

/* The most parameters a declared sort may take. */
constexpr uint64_t kMaxReaderSortArity = 1024;

class SmtLib2Parser : public ParserInterface {
 public:
  struct Attribute {
    std::string keyword; /* with its colon */
    std::string value;   /* empty for an attribute without value */
  };
  typedef std::vector<Attribute> AttributeList;
  struct NamedTerm {
    std::string name;
    Term* term;
  };
  struct SortTemplate {
    TermManager* tm;
    Type* sort;
    uint64_t arity;
  };
  struct ObjectiveAttributes {
    Term* weight = nullptr;
    std::string id;
    int is_signed = 0;
  };

  SmtLib2Parser(TermManager* tm, bool record_named);
  ~SmtLib2Parser() override;
  SmtLib2Parser(const SmtLib2Parser&) = delete;
  SmtLib2Parser& operator=(const SmtLib2Parser&) = delete;

  /* ---- commands ---- */
  virtual void set_logic(const std::string& name);
  virtual Type* declare_sort(const std::string& name, uint64_t arity);
  virtual Type* declare_enum_sort(const std::string& name, const std::vector<std::string>& values);
  virtual void define_sort(const std::string& name, const TypeList& params, Type* body);
  virtual Symbol* declare_fun(const std::string& name, Type* type);
  virtual void define_const(const std::string& name, Type* type, Term* t);
  virtual void define_fun(const std::string& name, const TermList& params, Type* type, Term* body);
  virtual void push(uint32_t n);
  virtual void pop(uint32_t n);
  virtual void assert_formula(Term* t);
  virtual void check_sat() {}
  virtual void get_assertions() {}
  virtual void get_unsat_core() {}
  virtual void get_proof() {}
  virtual void set_option(const std::string&, const std::string&) {}
  virtual void set_option(const std::string&, int32_t) {}
  virtual void set_option(const std::string&, double) {}
  virtual void get_info(const std::string&) {}
  virtual void set_info(const std::string&, const std::string&) {}
  virtual void get_assignment() {}
  virtual void get_model() {}
  virtual void get_value(const std::vector<std::string>&) {}
  virtual void exit();
  virtual void get_interpolant(const std::vector<std::string>&) {}
  virtual void check_allsat(const TermList&) {}
  virtual void check_sat_assumptions(const TermList&) {}
  virtual void get_unsat_assumptions() {}
  /* Drops the assertions collected so far. */
  virtual void reset_assertions();
  virtual void generic_command(const std::string& name);
  virtual void generic_command(const std::string& name, const std::vector<std::string>& args);
  [[noreturn]] virtual void error(const std::string& message);

  /* ---- scopes, variables, terms ---- */
  virtual void begin_define_namespace(bool parameters);
  virtual void end_define_namespace(bool parameters);
  virtual void push_bound_variable(const std::string& name, Term* var);
  virtual void pop_bound_variables(unsigned n);
  virtual Term* make_term(const std::string& name, Type* sort);
  virtual Term* make_indexed_term(const std::string& name, Type* sort,
                                  const std::vector<Number>& indices);
  virtual Term* make_application(const std::string& name, Type* sort, const TermList& args);
  virtual Term* make_indexed_application(const std::string& name, Type* sort,
                                         const std::vector<Number>& indices, const TermList& args);
  virtual Term* make_numeral(const std::string& text);
  virtual Term* make_bv_constant(const std::string& digits, uint64_t width, unsigned base);
  virtual Term* get_fresh_variable(Type* sort);
  virtual Term* make_bound_variable(const std::string& name, Type* sort);
  virtual Term* make_forall(const TermList& vars, Term* body);
  virtual Term* make_exists(const TermList& vars, Term* body);
  virtual void annotate(Term* t, const AttributeList& attributes);
  virtual void bind_name(const std::string& name, Term* t, bool parameter);

  /* ---- sorts ---- */
  virtual Type* get_sort(const std::string& name);
  virtual Type* get_indexed_sort(const std::string& name, const std::vector<uint32_t>& indices);
  virtual Type* get_parametric_sort(const std::string& name, const TypeList& sorts);
  virtual Type* make_function_type(const TypeList& sorts);
  Type* substitute_sorts(TermManager* tm, Type* t,
                         const std::unordered_map<Type*, Type*>& map) const;

  virtual void set_parsed_terms(const TermList& terms);

  /* ---- optimisation commands: refused ---- */
  virtual void minimize(Term* t, const ObjectiveAttributes& a);
  virtual void maximize(Term* t, const ObjectiveAttributes& a);
  virtual void minmax(const TermList& terms, const ObjectiveAttributes& a);
  virtual void maxmin(const TermList& terms, const ObjectiveAttributes& a);
  virtual void assert_soft(Term* t, const ObjectiveAttributes& a);
  virtual void get_objectives();
  virtual void load_objective_model(const std::string& text);

  /* ---- the reader ---- */
  Term* parse(std::istream& in) override;
  std::string get_logic() override { return logic_; }
  int get_status() override { return 0; }
  const TermList& run_commands(std::istream& in);
  const std::vector<NamedTerm>& parse_named_terms(std::istream& in);
  const AttributeList* get_annotations(Term* t) const;
  void get_annotated_terms(TermList& out) const;
  /* The current line of the scanner, 0 outside a run. */
  int current_line() const;
  bool exit_requested() const { return exit_; }

 protected:
  [[noreturn]] void raise_with_line(const ParserInterface::error& e) const;
  [[noreturn]] void raise_with_line(const std::string& message) const;
  void unsupported_command(const std::string& name);
  Term* make_quantifier(const char* op, const TermList& vars, Term* body);
  /* The placeholder sort of position i. */
  Type* placeholder(uint64_t i, bool create);

  TermManager* tm_;
  std::unique_ptr<SmtLibTermParser> term_parser_;
  std::unordered_map<std::string, Type*> sort_table_;
  bool record_named_;
  bool exit_ = false;
  bool set_logic_allowed_ = true;
  std::string logic_;
  TermList collected_;
  std::vector<NamedTerm> named_terms_;
  std::unordered_map<std::string, SortTemplate> sort_definitions_;
  std::unordered_map<Term*, AttributeList> annotations_;
  std::vector<Number> index_scratch_;
  TermList arg_scratch_;
  void* scanner_ = nullptr;
};

}  // namespace tblt

#endif
