/* The solver environment: one solving context over a term manager of its
   own or a shared one. It keeps the asserted formulas on a stack with
   backtrack points and hands them to the solving pipeline lazily, at the
   next check: preprocessing (top-level propagation, free-input coding,
   normalisation, constraint encoding), the Tseitin conversion and the DPLL
   engine with its theory manager. On top of the check it serves checks
   under assumptions, failed assumptions, unsat cores, interpolants,
   models, all-SAT enumeration, diversification, declarations, SMT-LIB
   text and search statistics.

   Two ways of backtracking: by default every component keeps its own
   backtrack points; with shallow_incrementality each backtrack point is a
   fresh Boolean label guarding the formulas asserted after it.

   A check ended by the termination test marks the environment
   interrupted; the next check rebuilds the components first and commits
   the whole stack again. */
#ifndef TESK_SMT_ENV_ENVIRONMENT_H
#define TESK_SMT_ENV_ENVIRONMENT_H

#include <stddef.h>
#include <stdint.h>

#include <iosfwd>
#include <iterator>
#include <memory>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include "smt/Configuration.h"
#include "smt/Exception.h"
#include "smt/HashTable.h"
#include "smt/Logger.h"
#include "smt/Term.h"
#include "smt/TermManager.h"
#include "smt/dpll/CNFGenerator.h"
#include "smt/dpll/Clause.h"
#include "smt/dpll/DpllSolver.h"
#include "smt/model/ModelStore.h"

namespace tblt {

class Type;
class Symbol;
class TerminationTest;
class StdTermSimplifier;
class TheoryManager;
class DpllTheoryEngine;
class DpllClauseSink;
class UnsatCoreStore;
class BooleanUnsatCoreExtractor;
class RewriteTrail;
class ToplevelPropagator;
class TermNormalizer;
class FreeCoder;
class ConstraintEncoder;
class PolarityChecker;
class NnfConverter;
namespace itp {
class AtomClassifier;
class AtomClassifierSink;
}  // namespace itp
namespace proof {
class Proof;
}

/* The callback of diversification: called with each model as the range
   of the model store's assignment. False stops the enumeration. The base
   class answers true and counts as no callback at all. */
class ModelFoundHook {
 public:
  virtual ~ModelFoundHook() {}
  virtual bool model_found(ModelStore::iterator begin, ModelStore::iterator end);
};

/* An input stream buffer reading its sources one after the other, one
   character at a time. The sources are borrowed. */
class multi_inbuf : public std::streambuf {
 public:
  explicit multi_inbuf(const std::vector<std::streambuf*>& sources);

 protected:
  int_type underflow() override;

 private:
  std::vector<std::streambuf*> sources_;
  size_t current_;
  char buffer_;
};

/* An input stream over a multi_inbuf that it owns. */
class multi_istream : public std::istream {
 public:
  explicit multi_istream(const std::vector<std::streambuf*>& sources);
  ~multi_istream() override;

 private:
  multi_inbuf* buf_;
};

/* Writes each term's shallow text, two blanks before each, and a newline
   to standard output. */
void print_terms(const TermList& terms);

class Environment {
 public:
  class error : public Exception {
   public:
    using Exception::Exception;
  };

  /* The clause sink of the CNF conversion when interpolation or unsat
     cores are on: it routes every request through the atom-classifier
     sink when the environment has an atom classifier, and straight to the
     DPLL clause sink otherwise, and registers every clause record it gets
     back with the unsat-core store, when there is one, as an input clause
     of the formula being converted. */
  class ClassifierSink {
   public:
    /* Over the DPLL sink and the core store (null: nothing is recorded);
       both are borrowed. */
    ClassifierSink(DpllClauseSink* dpll_sink, UnsatCoreStore* core_store);
    /* The same, through the atom classifier when classifier is not null
       (borrowed, like the rest). */
    ClassifierSink(TermManager* tm, itp::AtomClassifier* classifier, DpllClauseSink* dpll_sink,
                   UnsatCoreStore* core_store);
    ~ClassifierSink();
    ClassifierSink(const ClassifierSink&) = delete;
    ClassifierSink& operator=(const ClassifierSink&) = delete;

    void begin_clause(bool flag = true);
    void new_var(Term* t);
    void add_literal(Term* t, bool negated);
    /* The clause record, or null. A stand-alone record made by the DPLL
       sink is only kept while the store holds it. */
    dpll::Clause* end_clause();

   private:
    DpllClauseSink* dpll_sink;
    itp::AtomClassifierSink* classifier_sink;
    UnsatCoreStore* core_store;
  };

  /* The failed assumptions of the last check under assumptions, as term
     literals (bit 0 set for a negated assumption). */
  class UnsatAssumptionIterator {
   public:
    typedef std::input_iterator_tag iterator_category;
    typedef uintptr_t value_type;
    typedef ptrdiff_t difference_type;
    typedef const uintptr_t* pointer;
    typedef uintptr_t reference;
    UnsatAssumptionIterator() : env_(nullptr), pos_(0), current_(0) {}
    UnsatAssumptionIterator(const Environment* env, size_t pos) : env_(env), pos_(pos), current_(0) {}
    uintptr_t operator*();
    UnsatAssumptionIterator& operator++()
    {
      ++pos_;
      return *this;
    }
    UnsatAssumptionIterator operator++(int)
    {
      UnsatAssumptionIterator old = *this;
      ++pos_;
      return old;
    }
    bool operator==(const UnsatAssumptionIterator& o) const { return env_ == o.env_ && pos_ == o.pos_; }
    bool operator!=(const UnsatAssumptionIterator& o) const { return !(*this == o); }

   private:
    const Environment* env_;
    size_t pos_;
    uintptr_t current_;
  };

  /* The core formulas of the last unsatisfiable check. */
  typedef TermSet::iterator UnsatCoreIterator;

  /* The stored theory lemmas as disjunctions. */
  class TLemmaIterator {
   public:
    typedef std::input_iterator_tag iterator_category;
    typedef Term* value_type;
    typedef ptrdiff_t difference_type;
    typedef Term* const* pointer;
    typedef Term* reference;
    TLemmaIterator() : env_(nullptr), pos_(0), current_(nullptr), built_(false) {}
    TLemmaIterator(const Environment* env, size_t pos) : env_(env), pos_(pos), current_(nullptr), built_(false) {}
    Term* operator*();
    TLemmaIterator& operator++()
    {
      ++pos_;
      built_ = false;
      return *this;
    }
    TLemmaIterator operator++(int)
    {
      TLemmaIterator old = *this;
      ++*this;
      return old;
    }
    bool operator==(const TLemmaIterator& o) const { return env_ == o.env_ && pos_ == o.pos_; }
    bool operator!=(const TLemmaIterator& o) const { return !(*this == o); }

   private:
    const Environment* env_;
    size_t pos_;
    Term* current_;
    bool built_;
  };

  /* Called by gc with the roots; may add symbols and types that must
     survive. The base class does nothing and counts as no hook. */
  class gc_hook {
   public:
    virtual ~gc_hook() {}
    virtual void callback(const TermList& roots, std::vector<Symbol*>& symbols, std::vector<Type*>& types);
  };

  /* The search statistics at the moment of the request. */
  struct SearchStats {
    uint32_t cnf_variables = 0;
    uint32_t cnf_literals = 0;
    uint32_t cnf_clauses = 0;
    int64_t checks = 0;
    int64_t restarts = 0;
    int64_t decisions = 0;
    int64_t random_decisions = 0;
    int64_t propagations = 0;
    int64_t theory_propagations = 0;
    int64_t watched_clauses_visited = 0;
    int64_t binary_watched_clauses_visited = 0;
    int64_t conflicts = 0;
    int64_t theory_conflicts = 0;
    /* per group a name (may be empty) and its (key, value) pairs */
    std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> theory;
  };
  typedef std::vector<std::pair<std::string, std::string>> StatsList;
  /* (keyword without its colon, value) */
  typedef std::pair<std::string, std::string> Annotation;

  // ---- construction (31.101)
  /* Over a term manager of its own. With trace, a non-zero
     debug.api_call_trace is refused (API-call tracing is not built). */
  explicit Environment(const Configuration& config, bool trace = true);
  /* Over a shared term manager, which it never frees. */
  Environment(const Configuration& config, TermManager* tm, bool trace = true);
  virtual ~Environment();
  Environment(const Environment&) = delete;
  Environment& operator=(const Environment&) = delete;

  // ---- the virtual operations, in table order
  virtual void assert_formula(Term* f);
  virtual int solve();
  virtual int all_sat(AllSatModelFoundHook* hook, const TermList& important, int mode);
  virtual void build_components();
  virtual void clear_components();
  virtual void invalidate_model();
  virtual void recover_after_interrupt();

  void set_termination_test(TerminationTest* test);
  TerminationTest* get_termination_test() const { return termination_test; }
  void reset();

  // ---- assertion stack and search (31.102)
  void push_backtrack_point();
  void pop_backtrack_point();
  uint32_t num_backtrack_points() const;
  void commit_pending();
  void commit_push();
  void commit_pop();
  int32_t new_backtrack_label();
  int32_t retract_backtrack_label();
  void preprocess_and_assert(Term* f, bool encode);
  int search();

  // ---- assumptions, cores, interpolation (31.103)
  /* Term literals: bit 0 set for a negated atom. */
  int solve_with_assumptions(const std::vector<uintptr_t>& assumptions);
  int32_t make_assumption_var(Term* t);
  UnsatAssumptionIterator unsat_assumptions_begin();
  UnsatAssumptionIterator unsat_assumptions_end();
  UnsatCoreIterator unsat_core_begin();
  UnsatCoreIterator unsat_core_end();
  void set_unsat_core_extractor(BooleanUnsatCoreExtractor* extractor);
  int32_t create_itp_group();
  void set_itp_group(int32_t group);
  Term* get_interpolant(const std::vector<int32_t>& a_groups);

  // ---- models, all-SAT, diversification, term services (31.104)
  void build_model();
  Term* get_model_value(Term* t);
  ModelStore::iterator model_begin();
  ModelStore::iterator model_end();
  /* The current model store (null when none); callers that keep it take a
     reference with retain. */
  ModelStore* get_model_store() const { return model_store; }
  int diversify(ModelFoundHook* hook, const TermList& diversifiers);
  void set_preferred_phase(Term* t, uint8_t value);
  void clear_preferred_phases();
  TLemmaIterator tlemmas_begin();
  TLemmaIterator tlemmas_end();
  void gc(const TermSet& roots, gc_hook& hook);
  void gc(const TermSet& roots);
  void get_assertions(TermList& out) const;
  Term* apply_substitution(Term* t, const TermMap& map);
  Term* substitute(Term* t, TermMap& map, TermMap& memo);
  Term* simplify(Term* t, const TermList& protect, bool propagate);

  // ---- declarations, text, statistics (31.105)
  Symbol* declare_function(const std::string& name, Type* type);
  Type* get_function_type(const std::vector<Type*>& types);
  Symbol* lookup_symbol(const std::string& name);
  Type* get_type(const std::string& name);
  Type* get_enum_type(const std::string& name);
  Type* declare_type(const std::string& name);
  Type* declare_enum_type(const std::string& name, const std::vector<std::string>& constants);
  void write_term(std::ostream& out, Term* t);
  void write_script(std::ostream& out, Term* formula, const std::string& name_decoration, bool flag);
  std::string term_to_string(Term* t);
  std::string type_to_string(Type* type);
  std::string symbol_to_string(Term* t);
  void dump_assertions(std::ostream& out);
  void dump_assertions();
  /* Null: standard output. A file that cannot be opened raises an error. */
  void write_assertions_script(const char* file_name);
  void print_annotated_terms(std::ostream& out, const TermList& terms,
                             const std::vector<Annotation>& annotations);
  Term* parse_script(std::istream& in);
  Term* parse_terms(std::istream& in);
  Term* parse_terms(const char* text);
  Term* parse_terms(const std::string& text);
  void parse_annotated_terms(const std::string& script, TermList& terms, std::vector<Annotation>& annotations);
  SearchStats collect_search_stats();
  StatsList get_search_stats();
  void write_search_stats(std::ostream& out, const std::string& prefix);
  void print_config(std::ostream& out);
  void print_config();

  // ---- state
  TermManager* get_term_manager() const { return term_manager; }
  const Configuration& get_configuration() const { return configuration; }
  Logger& get_logger() { return logger; }
  DpllSolver* get_dpll_solver() const { return dpll; }
  TheoryManager* get_theory_manager() const { return theory_manager; }
  UnsatCoreStore* get_unsat_core_store() const { return unsat_core_store; }
  itp::AtomClassifier* get_atom_classifier() const { return atom_classifier; }
  int32_t last_result() const { return last_result_; }
  int32_t unsat_level() const { return unsat_level_; }
  bool interrupted() const { return interrupted_; }
  uint64_t committed_count() const { return committed; }
  const TermList& assertion_stack() const { return assertions; }
  const TermList& backtrack_labels() const { return labels; }

 protected:
  Configuration configuration;
  std::unique_ptr<std::streambuf> log_buffer;
  std::unique_ptr<std::ostream> log_stream;
  Logger logger;
  TermManager* term_manager;
  bool owns_term_manager;
  StdTermSimplifier* term_simplifier;
  DpllSolver* dpll;
  TheoryManager* theory_manager;
  int32_t unsat_level_;
  int32_t trivial_conflict_group;
  TerminationTest* termination_test;
  RewriteTrail* rewrite_log;
  ToplevelPropagator* toplevel_propagator;
  TermNormalizer* term_normalizer;
  FreeCoder* free_coder;
  ConstraintEncoder* constraint_encoder;
  PolarityChecker* polarity_checker;
  DpllClauseSink* dpll_sink;
  CNFGenerator* cnf_generator;
  NnfConverter* nnf_converter;
  ModelStore* model_store;
  UnsatCoreStore* unsat_core_store;
  TermList assertions;
  uint64_t committed;
  std::vector<int32_t> groups;
  TermList labels;
  uint64_t label_counter;
  itp::AtomClassifier* atom_classifier;
  ClassifierSink* classifier_sink;
  int32_t last_result_;
  proof::Proof* itp_proof;
  bool interrupted_;
  /* the engine's final conflict restricted to the caller's assumptions
     of the last check under assumptions */
  std::vector<int32_t> failed_assumptions;

 private:
  struct Sources;
  std::unique_ptr<DpllTheoryEngine> theory_engine;
  void init(const Configuration& config, bool trace);
  void release_components();
  void drop_itp_proof();
  void new_model_store(bool with_theories);
  int32_t find_var(Term* t) const;
  int32_t get_or_create_var(Term* t, bool* created = nullptr);
  void encode_and_convert(Term* f);
  bool is_bool_atom(Term* t) const;
  bool is_bool_user_constant(Term* t) const;
  void refuse_free_input_assumption(Term* t);
  std::vector<int32_t> build_label_assumptions();
};

extern template class TseitinCNFGenerator<Environment::ClassifierSink>;

}  // namespace tblt

#endif
