/* The SMT-LIB term printers.

   A printer is made for one output job over one term manager and writes
   its terms, sorts and symbols as SMT-LIB text: version 1 benchmarks
   (SmtLib1TermPrinter) or version 2 scripts (SmtLib2TermPrinter). The
   virtual operations supply the text of each piece; the drivers (print,
   print_script, print_term, print_assertion, print_definitions) decide the
   order. Texts of interpreted symbols and of sorts are cached for the life
   of the printer. Failures throw TermPrinter::error; text written before a
   failure stays in the stream. */
#ifndef TESK_SMT_PRINTERS_TERMPRINTER_H
#define TESK_SMT_PRINTERS_TERMPRINTER_H

#include <stdint.h>

#include <iosfwd>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "smt/Configuration.h"
#include "smt/Exception.h"
#include "smt/HashTable.h"
#include "smt/Number.h"
#include "smt/Term.h"
#include "smt/TermManager.h"
#include "smt/Type.h"

namespace tblt {

/* Attributes of terms: for each term, its (keyword, value) pairs in
   order. Owned by the caller. */
typedef std::vector<std::pair<std::string, std::string>> TermAnnotations;
typedef HashTable<Term*, TermAnnotations, TermHash> TermAnnotationMap;

/* The order of declared sorts: simple before compound, simple by id,
   compound by component count, then by the first differing component. */
struct TypeLess {
  bool operator()(const Type* a, const Type* b) const;
};
struct SymbolIdLess {
  bool operator()(const Symbol* a, const Symbol* b) const { return a->id < b->id; }
};
typedef std::set<Symbol*, SymbolIdLess> DeclSymbolSet;
typedef std::set<Type*, TypeLess> DeclTypeSet;

/* Adds the operator symbols of every subterm of t and the sorts they
   produce (closed under array index and element sorts and function
   argument and result sorts) to the two sets. */
void collect_declarations(TermManager* tm, Term* t, DeclSymbolSet& symbols, DeclTypeSet& sorts);

/* The texts of terms already printed, by term (the text of a bound term is
   a reference to its binding). */
typedef std::unordered_map<const Term*, std::string> TermTextMap;

class TermPrinter {
 public:
  class error : public Exception {
   public:
    using Exception::Exception;
  };

  TermPrinter(TermManager* tm, const PrinterConfig* options);
  virtual ~TermPrinter();
  TermPrinter(const TermPrinter&) = delete;
  TermPrinter& operator=(const TermPrinter&) = delete;

  virtual void print_sort_declaration(std::ostream& out, Type* sort) = 0;
  virtual void print_symbol_declaration(std::ostream& out, Symbol* symbol) = 0;
  virtual void print_term(std::ostream& out, Term* t, bool newlines) = 0;
  virtual std::string definition_name(Term* t) = 0;
  virtual void print_reference(std::ostream& out, const std::string& name, Term* t,
                               const std::vector<Symbol*>& params) = 0;
  virtual void print_application(std::ostream& out, Term* t,
                                 const std::vector<std::string>& args) = 0;
  virtual void print_assertion_open(std::ostream& out);
  virtual void print_definitions_done(std::ostream& out);
  virtual void print_binding_open(std::ostream& out, const std::string& name, Term* t) = 0;
  virtual void print_binding_close(std::ostream& out, Term* t) = 0;
  virtual void print_header(std::ostream& out);
  virtual void print_footer(std::ostream& out);
  virtual void print_body(std::ostream& out, const std::string& text, Term* t) = 0;

  /* One term alone as a script body; the flag's low byte gives
     newlines. */
  void print_term(std::ostream& out, Term* t, int newlines)
  {
    print_term(out, t, (newlines & 0xff) != 0);
  }

  TermManager* tm;
  const PrinterConfig* options;
  /* the bound-variable symbols a definition of the term takes, in order */
  std::unordered_map<const Term*, std::vector<Symbol*>> definition_params;
  /* the bound-variable symbols occurring free in each term, during print */
  std::unordered_map<const Term*, std::vector<Symbol*>> bound_vars;
};

class SmtLibTermPrinter : public TermPrinter {
 public:
  ~SmtLibTermPrinter() override;

  void print_sort_declaration(std::ostream& out, Type* sort) override;
  void print_symbol_declaration(std::ostream& out, Symbol* symbol) override;
  void print_term(std::ostream& out, Term* t, bool newlines) override;
  using TermPrinter::print_term;
  std::string definition_name(Term* t) override;
  void print_reference(std::ostream& out, const std::string& name, Term* t,
                       const std::vector<Symbol*>& params) override;
  void print_application(std::ostream& out, Term* t, const std::vector<std::string>& args) override;
  void print_assertion_open(std::ostream& out) override;
  void print_binding_open(std::ostream& out, const std::string& name, Term* t) override;
  void print_binding_close(std::ostream& out, Term* t) override;
  void print_header(std::ostream& out) override;
  void print_footer(std::ostream& out) override;
  void print_body(std::ostream& out, const std::string& text, Term* t) override;

  /* The text of a symbol, of a sort. */
  std::string symbol_name(Symbol* s);
  std::string sort_name(Type* t);
  std::string quote_symbol(const std::string& name) const;
  std::string number_to_string(const Number& v) const;
  static std::string bv_to_binary(const Number& v, uint64_t width);
  static std::string bv_to_hex(const Number& v, uint64_t width);

  /* One term with its shared subterms bound by lets (share), or as a
     plain tree. */
  void print(std::ostream& out, Term* t, bool share = true);
  /* A whole benchmark or script asserting t. */
  void print_script(std::ostream& out, Term* t);
  /* Writes the bindings that t's text needs and returns that text. */
  std::string text_with_bindings(std::ostream& out, Term* t, TermTextMap& texts);

  bool smtlib1;
  std::string logic;
  std::string status;
  int open_bindings;
  bool term_only;
  bool newlines;

 protected:
  SmtLibTermPrinter(bool smtlib1, TermManager* tm, const PrinterConfig* options,
                    const std::string& logic, const std::string& status);

  /* The common texts of both dialects. */
  void write_application(std::ostream& out, Term* t, const std::vector<std::string>& args);
  void open_let(std::ostream& out, const std::string& name, Term* t);
  void close_let(std::ostream& out);
  bool to_real_needed(Term* t, size_t i, Term* a) const;

 private:
  typedef std::unordered_map<const Term*, std::string> Names;
  void write_term(Term* t, std::ostream& out, Names& names);
  void finish_quantifier(Term* u, Symbol* var, std::ostream& out, const std::string& body,
                         Names& names);
  std::string fp_constant_text(const Number& bits, uint64_t e, uint64_t s) const;
  std::string operator_text(Symbol* f, SymbolTag tag);
  [[noreturn]] void cannot_print(Symbol* f) const;

  std::unordered_map<const Symbol*, std::string> symbol_names_;
  std::unordered_map<int32_t, std::string> tag_names_;
  std::unordered_map<const Type*, std::string> sort_names_;
  /* the constructors of parametric declared sorts declared so far */
  std::set<const Type*> declared_constructors_;
};

/* Whether t is an instance of a parametric declared sort, (L Int): a
   compound sort headed by a declared simple sort. */
bool is_declared_sort_instance(const TermManager* tm, const Type* t);

class SmtLib1TermPrinter : public SmtLibTermPrinter {
 public:
  SmtLib1TermPrinter(TermManager* tm, const PrinterConfig* options = nullptr,
                     const std::string& logic = "", const std::string& status = "");
};

class SmtLib2TermPrinter : public SmtLibTermPrinter {
 public:
  SmtLib2TermPrinter(TermManager* tm, const PrinterConfig* options = nullptr,
                     const std::string& logic = "", const std::string& status = "",
                     bool use_defines = false, const TermAnnotationMap* term_annotations = nullptr);
  ~SmtLib2TermPrinter() override;

  std::string definition_name(Term* t) override;
  void print_reference(std::ostream& out, const std::string& name, Term* t,
                       const std::vector<Symbol*>& params) override;
  void print_application(std::ostream& out, Term* t, const std::vector<std::string>& args) override;
  void print_assertion_open(std::ostream& out) override;
  void print_binding_open(std::ostream& out, const std::string& name, Term* t) override;
  void print_binding_close(std::ostream& out, Term* t) override;
  void print_footer(std::ostream& out) override;
  void print_body(std::ostream& out, const std::string& text, Term* t) override;

  /* One assertion, annotated when annotation is not empty; with
     use_defines, subterms defined by earlier assertions are referred to by
     name. No header, no declarations. */
  void print_assertion(std::ostream& out, Term* t, const std::string& annotation);
  /* The terms as consecutive named definitions in a script. */
  void print_definitions(std::ostream& out, const TermList& terms);

  bool use_defines;
  bool assertion_framing;
  std::string annotation;
  TermTextMap definitions;
  const TermAnnotationMap* term_annotations;

 private:
  bool script_mode() const { return !term_only || assertion_framing; }
  const TermAnnotations* annotations_of(Term* t) const;
};

/* A term, a term vector, a term set, a term map of a manager, written in
   SMT-LIB version 2 for messages. */
typedef std::pair<TermManager*, Term*> TermRef;
typedef std::pair<TermManager*, const TermList*> TermListRef;
typedef std::pair<TermManager*, const TermSet*> TermSetRef;
typedef std::pair<TermManager*, const TermMap*> TermMapRef;
std::ostream& operator<<(std::ostream& out, const TermRef& ref);
std::ostream& operator<<(std::ostream& out, const TermListRef& ref);
std::ostream& operator<<(std::ostream& out, const TermSetRef& ref);
std::ostream& operator<<(std::ostream& out, const TermMapRef& ref);

}  // namespace tblt

#endif
