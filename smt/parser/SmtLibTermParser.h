/* The term builder of the SMT-LIB readers.

   The readers recognise names, indices and arguments; this class turns
   them into terms of a term manager. It resolves, in this order, local
   bindings (let, flet and define-fun parameters, innermost first),
   definitions and built-in constants, quantified variables, declared
   symbols and built-in operators (the SymbolHandler objects, one per
   operator name of the dialect). Definitions with parameters are expanded
   by substitution of their parameter variables, which come from a pool
   shared by all definitions. Failures throw ParserInterface::error; the
   term manager's errors pass through. */
#ifndef TESK_SMT_PARSER_SMTLIBTERMPARSER_H
#define TESK_SMT_PARSER_SMTLIBTERMPARSER_H

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "smt/Number.h"
#include "smt/Term.h"
#include "smt/TermManager.h"
#include "smt/Type.h"
#include "smt/parser/ParserInterface.h"

namespace tblt {

class SmtLibTermParser {
 public:
  /* A built-in operator: builds its term from the arguments (and
     indices), or answers null to decline. */
  class SymbolHandler {
   public:
    virtual ~SymbolHandler() {}
    virtual Term* build(TermManager* tm, const std::string& name, Type* sort, const TermList& args);
    virtual Term* build_indexed(TermManager* tm, const std::string& name, Type* sort,
                                const std::vector<Number>& indices, const TermList& args);
  };

  SmtLibTermParser(TermManager* tm, bool smtlib1);
  ~SmtLibTermParser();
  SmtLibTermParser(const SmtLibTermParser&) = delete;
  SmtLibTermParser& operator=(const SmtLibTermParser&) = delete;

  bool is_builtin_symbol(const std::string& name) const;
  /* The term bound to the name (local bindings first), or null; params
     receives the parameter list of a definition that has one, else null. */
  Term* get_definition(const std::string& name, const TermList** params = nullptr) const;
  Term* make_term(const std::string& name, Type* sort, const std::vector<Number>& indices,
                  const TermList& args);
  Term* make_numeral(const std::string& text, unsigned base);
  Term* make_bv_constant(const std::string& digits, uint64_t width, unsigned base);

  void begin_define_namespace();
  void bind_name(const std::string& name, Term* t, bool is_parameter);
  void end_define_namespace(bool recycle);
  void define_const(const std::string& name, Term* t);
  void define_fun(const std::string& name, const TermList& params, Term* body);
  void undefine(const std::string& name);

  Term* make_bound_variable(const std::string& name, Type* sort);
  void push_bound_variable(const std::string& name, Term* var);
  void pop_bound_variables(unsigned n);
  Term* find_bound_variable(const std::string& name) const;

  Term* get_fresh_variable(Type* sort);
  /* Appends every variable get_fresh_variable ever made, oldest first. */
  void get_fresh_variables(TermList& out) const;

 private:
  void register_symbol_handlers(bool smtlib1);
  void refuse_defined(const std::string& name) const;

  TermManager* tm_;
  std::unordered_map<std::string, std::unique_ptr<SymbolHandler>> handlers_;
  std::unordered_map<std::string, TermList> local_bindings_;
  /* local names in binding order; an absent name marks the start of a
     scope */
  std::vector<std::pair<bool, std::string>> scope_names_;
  std::unordered_map<std::string, Term*> defined_terms_;
  std::unordered_map<std::string, TermList> parameter_lists_;
  TermList fresh_variables_;
  std::unordered_set<Term*> fresh_variable_set_;
  TermList free_fresh_variables_;
  TermMap substitution_cache_;
  std::vector<std::pair<std::string, Term*>> bound_variables_;
};

}  // namespace tblt

#endif
