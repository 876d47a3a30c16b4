#include "smt/env/Environment.h"

#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <typeinfo>

#include "smt/NnfConverter.h"
#include "smt/PolarityChecker.h"
#include "smt/RewriteTrail.h"
#include "smt/TermNormalizer.h"
#include "smt/TerminationTest.h"
#include "smt/bv/TermAigConverter.h"
#include "smt/core/UnsatCoreStore.h"
#include "smt/dpll/DpllClauseSink.h"
#include "smt/dpll/DpllTheoryEngine.h"
#include "smt/itp/AtomClassifier.h"
#include "smt/itp/IeLocalProofBuilder.h"
#include "smt/itp/Interpolator.h"
#include "smt/model/SolverModelSource.h"
#include "smt/preproc/ConstraintEncoder.h"
#include "smt/preproc/FreeCoder.h"
#include "smt/preproc/ToplevelPropagator.h"
#include "smt/proof/Proof.h"
#include "smt/simp/StdTermSimplifier.h"
#include "smt/theory/TheoryManager.h"

namespace tblt {

namespace {

/* Switches the term manager's argument type checking off for a scope. */
class NoTypeChecking {
 public:
  explicit NoTypeChecking(TermManager* tm) : tm_(tm), saved_(tm->type_checking) { tm->type_checking = false; }
  ~NoTypeChecking() { tm_->type_checking = saved_; }
  NoTypeChecking(const NoTypeChecking&) = delete;
  NoTypeChecking& operator=(const NoTypeChecking&) = delete;

 private:
  TermManager* tm_;
  bool saved_;
};

/* A stream buffer of its own over the standard output descriptor. */
class StdoutBuffer : public std::streambuf {
 public:
  StdoutBuffer() { setp(buffer_, buffer_ + sizeof buffer_); }
  ~StdoutBuffer() override { sync(); }

 protected:
  int_type overflow(int_type c) override
  {
    if (sync() != 0) return traits_type::eof();
    if (c != traits_type::eof()) {
      *pptr() = static_cast<char>(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  int sync() override
  {
    // the standard streams may hold text written before ours
    std::cout.flush();
    const char* p = pbase();
    while (p < pptr()) {
      const ssize_t n = ::write(1, p, static_cast<size_t>(pptr() - p));
      if (n <= 0) break;
      p += n;
    }
    setp(buffer_, buffer_ + sizeof buffer_);
    return 0;
  }

 private:
  char buffer_[8192];
};

/* What a finished model still reads of its search once the environment
   has moved on: the theory options, copied. */
class DetachedSearch : public ModelStore::Search {
 public:
  DetachedSearch(bool theories, const TheoryConfig& options) : theories_(theories), options_(options) {}
  uint32_t num_vars() const override { return 0; }
  Term* frozen_term(int32_t) const override { return nullptr; }
  int truth_value(int32_t) const override { return -1; }
  bool has_theories() const override { return theories_; }
  Term* theory_value(Term* t) override { return t; }
  const TheoryConfig* theory_options() const override { return theories_ ? &options_ : nullptr; }

 private:
  bool theories_;
  TheoryConfig options_;
};

class NoFreeTerms : public ModelStore::FreeTerms {
 public:
  bool is_free(Term*) override { return false; }
};

inline Term* lit_term(uintptr_t w) { return reinterpret_cast<Term*>(w & ~uintptr_t(1)); }

/* Calls f on each subterm of t once, depth first from t, the arguments of
   a term visited first to last when first_arg_first, else last to first. */
template <class F>
void for_each_subterm(Term* t, bool first_arg_first, F f)
{
  std::vector<Term*> stack{t};
  TermSet seen;
  while (!stack.empty()) {
    Term* e = stack.back();
    stack.pop_back();
    if (seen.find(e) != nullptr) continue;
    seen.insert(e);
    f(e);
    if (first_arg_first)
      for (size_t i = e->arity(); i-- > 0;) stack.push_back(e->arg(i));
    else
      for (size_t i = 0; i < e->arity(); ++i) stack.push_back(e->arg(i));
  }
}

}  // namespace

bool ModelFoundHook::model_found(ModelStore::iterator, ModelStore::iterator) { return true; }

void Environment::gc_hook::callback(const TermList&, std::vector<Symbol*>&, std::vector<Type*>&) {}

// ---------------------------------------------------------------- construction

Environment::Environment(const Configuration& config, bool trace)
    : term_manager(nullptr), owns_term_manager(true)
{
  init(config, trace);
}

Environment::Environment(const Configuration& config, TermManager* tm, bool trace)
    : term_manager(tm), owns_term_manager(false)
{
  init(config, trace);
}

void Environment::init(const Configuration& config, bool trace)
{
  // API-call tracing is not part of this solver: refuse a configuration
  // that asks for it rather than run without the trace it expects
  if (trace && config.debug.api_call_trace != 0)
    throw error("tracing of API calls is not supported: set debug.api_call_trace to 0");
  log_buffer.reset(new StdoutBuffer());
  log_stream.reset(new std::ostream(log_buffer.get()));
  term_simplifier = nullptr;
  dpll = nullptr;
  theory_manager = nullptr;
  unsat_level_ = -1;
  trivial_conflict_group = -1;
  termination_test = nullptr;
  rewrite_log = nullptr;
  toplevel_propagator = nullptr;
  term_normalizer = nullptr;
  free_coder = nullptr;
  constraint_encoder = nullptr;
  polarity_checker = nullptr;
  dpll_sink = nullptr;
  cnf_generator = nullptr;
  nnf_converter = nullptr;
  model_store = nullptr;
  unsat_core_store = nullptr;
  committed = 0;
  label_counter = 1;
  atom_classifier = nullptr;
  classifier_sink = nullptr;
  last_result_ = -1;
  itp_proof = nullptr;
  interrupted_ = false;
  configuration = config;
  logger.out = log_stream.get();
  if (owns_term_manager) {
    term_manager = new TermManager();
    term_simplifier = new StdTermSimplifier(term_manager);
    term_manager->simplifier = term_simplifier;
    term_manager->simplification = true;
    term_simplifier->set_logger(&logger);
    term_manager->no_bool_function_args = !configuration.allow_bool_function_args;
  }
  if (!configuration.debug.term_simplifications) term_manager->simplification = false;
  logger.verbosity = static_cast<int32_t>(configuration.verbosity);
  if (configuration.debug.log_sections.empty()) {
    logger.set_all_sections(true);
  } else {
    for (const std::string& s : configuration.debug.log_sections) logger.add_section(s.c_str());
  }
  try {
    build_components();
  } catch (...) {
    release_components();
    delete constraint_encoder;
    if (owns_term_manager) {
      delete term_manager;
      delete term_simplifier;
    }
    throw;
  }
}

Environment::~Environment()
{
  delete constraint_encoder;
  constraint_encoder = nullptr;
  release_components();
  if (owns_term_manager) {
    delete term_manager;
    delete term_simplifier;
  }
  logger.out = nullptr;
  if (log_stream) log_stream->flush();
}

void Environment::release_components()
{
  drop_itp_proof();
  delete toplevel_propagator;
  toplevel_propagator = nullptr;
  delete term_normalizer;
  term_normalizer = nullptr;
  delete free_coder;
  free_coder = nullptr;
  delete atom_classifier;
  atom_classifier = nullptr;
  delete nnf_converter;
  nnf_converter = nullptr;
  delete cnf_generator;
  cnf_generator = nullptr;
  delete classifier_sink;
  classifier_sink = nullptr;
  delete dpll_sink;
  dpll_sink = nullptr;
  invalidate_model();
  delete unsat_core_store;
  unsat_core_store = nullptr;
  delete rewrite_log;
  rewrite_log = nullptr;
  delete polarity_checker;
  polarity_checker = nullptr;
  delete theory_manager;
  theory_manager = nullptr;
  theory_engine.reset();
  delete dpll;
  dpll = nullptr;
}

void Environment::build_components()
{
  interrupted_ = false;
  unsat_level_ = -1;
  last_result_ = -1;
  committed = 0;
  itp_proof = nullptr;
  model_store = nullptr;
  trivial_conflict_group = -1;

  dpll = new DpllSolver(configuration.dpll, term_manager);
  theory_engine.reset(new DpllTheoryEngine(dpll));
  theory_manager = new TheoryManager(configuration.theory, term_manager, theory_engine.get());
  dpll->set_theory_manager(theory_manager);
  dpll->set_logger(&logger, configuration.verbosity > 2 ? "DPLL" : "", "");
  theory_manager->set_logger(&logger);

  rewrite_log = new RewriteTrail();
  const bool na_div = configuration.theory.na.div_by_zero_mode == 1;
  if (configuration.preprocessor.toplevel_propagation) {
    toplevel_propagator =
        new ToplevelPropagator(term_manager, rewrite_log, configuration.model_generation, true, na_div);
    toplevel_propagator->set_logger(&logger);
  }
  if (configuration.preprocessor.simplification & (2 | 4 | 8 | 16 | 32)) {
    term_normalizer = new TermNormalizer(term_manager);
    term_normalizer->set_logger(&logger);
    TermNormalizer::install_rules(configuration, *term_normalizer, rewrite_log);
  }
  if (configuration.preprocessor.free_input_propagation) {
    free_coder = new FreeCoder(term_manager, rewrite_log);
    free_coder->set_logger(&logger);
  }
  if (constraint_encoder) {
    constraint_encoder->reset(rewrite_log);
  } else {
    EncoderFlags flags;
    flags.abstraction = configuration.interpolation && configuration.preprocessor.interpolation_ite_elimination;
    flags.term_ite_simplification = (configuration.preprocessor.simplification & 1) != 0;
    flags.ite_minimization = configuration.preprocessor.ite_minimization;
    flags.ite_minimization_call_limit = configuration.preprocessor.ite_minimization_call_limit;
    flags.bv_div_encoders = configuration.theory.bv.div_by_zero_mode == 1;
    flags.fp_minmax_encoders = configuration.theory.fp.minmax_zero_mode == 4;
    flags.product_chain = false;
    flags.div_by_zero_unspecified = na_div;
    flags.fp_to_bv_encoders = configuration.theory.fp.to_bv_overflow_mode == 1;
    constraint_encoder = new ConstraintEncoder(term_manager, rewrite_log, flags);
  }
  polarity_checker = new PolarityChecker(term_manager);
  theory_manager->set_polarity_checker(polarity_checker);
  dpll_sink = new DpllClauseSink(term_manager, dpll, polarity_checker, configuration.unsat_core_generation == 2);
  if (configuration.unsat_core_generation != 0) unsat_core_store = new UnsatCoreStore(dpll);
  if (configuration.interpolation) {
    atom_classifier = new itp::AtomClassifier();
    atom_classifier->dpll_ = dpll;
    theory_manager->set_itp_groups(atom_classifier);
  }
  const bool full_cnf = configuration.preprocessor.full_cnf_conversion;
  if (configuration.interpolation || configuration.unsat_core_generation != 0) {
    classifier_sink = new ClassifierSink(term_manager, atom_classifier, dpll_sink, unsat_core_store);
    cnf_generator = new TseitinCNFGenerator<ClassifierSink>(term_manager, classifier_sink, full_cnf);
  } else {
    cnf_generator = new TseitinCNFGenerator<DpllClauseSink>(term_manager, dpll_sink, full_cnf);
  }
  if (configuration.preprocessor.partial_nnf_conversion) nnf_converter = new NnfConverter(term_manager);
  label_counter = 1;
  set_termination_test(termination_test);
}

void Environment::clear_components()
{
  if (constraint_encoder && rewrite_log) constraint_encoder->reset(rewrite_log);
  release_components();
  assertions.clear();
  groups.clear();
  labels.clear();
  committed = 0;
}

void Environment::set_termination_test(TerminationTest* test)
{
  termination_test = test;
  if (dpll) dpll->set_termination_test(test);
  if (theory_manager) theory_manager->set_termination_test(test);
  if (cnf_generator) cnf_generator->set_termination_test(test);
  if (toplevel_propagator) toplevel_propagator->set_termination_test(test);
  if (model_store) model_store->set_termination_test(test);
}

void Environment::reset()
{
  clear_components();
  build_components();
}

void Environment::invalidate_model()
{
  if (!model_store) return;
  ModelStore* s = model_store;
  model_store = nullptr;
  if (s->reference_count() > 1) {
    // someone else keeps the model: finish it while the search that it
    // reads still exists
    try {
      if (s->state() == 0) {
        for (Term* f : assertions)
          if (f && configuration.model_generation) s->add_formula(f);
        s->build_dpll_model();
      }
      if (s->state() == 1 && configuration.model_generation) s->check_model();
      s->detach(new DetachedSearch(configuration.model_generation, configuration.theory), new NoFreeTerms());
    } catch (const Exception&) {
      // an unfinished model cannot outlive the search it reads
      s->detach(new DetachedSearch(false, configuration.theory), new NoFreeTerms());
    }
  }
  s->release();
}

void Environment::recover_after_interrupt()
{
  interrupted_ = false;
  TermList kept_assertions;
  std::vector<int32_t> kept_groups;
  kept_assertions.swap(assertions);
  kept_groups.swap(groups);
  reset();
  assertions.swap(kept_assertions);
  groups.swap(kept_groups);
  // the rebuilt engine knows none of the old labels: committing the stack
  // again makes a fresh label for every backtrack point
  labels.clear();
}

void Environment::drop_itp_proof()
{
  proof::Proof::release(itp_proof);
  itp_proof = nullptr;
}

// ---------------------------------------------------------------- helpers

int32_t Environment::find_var(Term* t) const
{
  const uint32_t v = dpll->find_var(t);
  return v == 0xFFFFFFFFu ? -1 : static_cast<int32_t>(v);
}

int32_t Environment::get_or_create_var(Term* t, bool* created)
{
  int32_t v = -1;
  const bool made = theory_engine->get_or_create_var(t, v);
  if (created) *created = made;
  return v;
}

bool Environment::is_bool_atom(Term* t) const
{
  const TermManager* tm = term_manager;
  if (t->get_type() != tm->bool_type) return false;
  const Symbol* s = t->symbol;
  return s != tm->and_symbol && s != tm->or_symbol && s != tm->not_symbol && s != tm->iff_symbol &&
         s != tm->true_symbol && s != tm->false_symbol;
}

bool Environment::is_bool_user_constant(Term* t) const
{
  const Symbol* s = t->symbol;
  return s->arity == 0 && t->get_type() == term_manager->bool_type && !term_manager->is_interpreted(s) &&
         !term_manager->is_internal_constant(s);
}

void Environment::encode_and_convert(Term* f)
{
  if (f == term_manager->true_term) return;
  TermList side;
  Term* e = constraint_encoder->encode_with_constraints(f, side);
  for (Term* c : side) e = term_manager->make_and(e, c);
  cnf_generator->convert(e);
}

void Environment::new_model_store(bool with_theories)
{
  invalidate_model();
  TheoryManager* tm = with_theories ? theory_manager : nullptr;
  SolverModelSource* search = new SolverModelSource(dpll, tm, &configuration.theory);
  FreeCoderTerms* free_terms = new FreeCoderTerms(free_coder);
  ModelStore* s;
  try {
    s = new ModelStore(term_manager, rewrite_log, free_terms, search, polarity_checker, term_normalizer);
  } catch (...) {
    delete search;
    delete free_terms;
    throw;
  }
  s->own_sources(search, free_terms);
  s->set_termination_test(termination_test);
  s->set_logger(&logger);
  model_store = s;
}

// ---------------------------------------------------------------- assertion stack

void Environment::assert_formula(Term* f)
{
  int32_t group = -1;
  if (configuration.interpolation) {
    group = atom_classifier->current_group_;
    if (group < 0) throw error("Interpolation enabled, but no interpolation group set");
  }
  assertions.push_back(f);
  if (configuration.interpolation) groups.push_back(group);
}

void Environment::push_backtrack_point()
{
  assertions.push_back(nullptr);
  if (configuration.interpolation) groups.push_back(-1);
}

uint32_t Environment::num_backtrack_points() const
{
  return static_cast<uint32_t>(std::count(assertions.begin(), assertions.end(), nullptr));
}

void Environment::pop_backtrack_point()
{
  while (assertions.size() > committed) {
    Term* top = assertions.back();
    assertions.pop_back();
    if (configuration.interpolation) groups.pop_back();
    if (top == nullptr) return;
  }
  commit_pop();
}

void Environment::commit_pop()
{
  logger.level(1) << "pop" << Logger::endl;
  if (assertions.empty()) throw error("no backtrack points to pop");
  invalidate_model();
  if (configuration.interpolation && !configuration.shallow_incrementality)
    atom_classifier->pop_backtrack_point();
  for (;;) {
    if (assertions.empty()) throw error("no backtrack points to pop");
    Term* top = assertions.back();
    assertions.pop_back();
    --committed;
    if (configuration.interpolation) groups.pop_back();
    if (top == nullptr) break;
  }
  if (configuration.shallow_incrementality) {
    retract_backtrack_label();
    constraint_encoder->reset(rewrite_log);
    return;
  }
  dpll->pop_backtrack_point();
  if (unsat_level_ != -1 && dpll->num_btpoints() < unsat_level_) unsat_level_ = -1;
  constraint_encoder->reset(rewrite_log);
  rewrite_log->pop_to_marker();
  cnf_generator->pop_backtrack_point();
  if (toplevel_propagator) toplevel_propagator->pop_backtrack_point();
  if (free_coder) free_coder->pop_backtrack_point();
  polarity_checker->pop();
  if (unsat_core_store) unsat_core_store->pop_backtrack_point();
}

void Environment::commit_pending()
{
  const bool one_by_one =
      configuration.interpolation || configuration.unsat_core_generation != 0 || configuration.proof_generation;
  if (one_by_one) {
    while (committed < assertions.size()) {
      const size_t i = committed++;
      Term* f = assertions[i];
      if (f) {
        if (configuration.interpolation) atom_classifier->current_group_ = groups[i];
        preprocess_and_assert(f, true);
      } else {
        commit_push();
      }
    }
    return;
  }
  Term* acc = nullptr;
  while (committed < assertions.size()) {
    const size_t i = committed++;
    Term* f = assertions[i];
    if (f) {
      acc = acc ? term_manager->make_and(acc, f) : f;
    } else {
      if (acc) {
        Term* g = acc;
        acc = nullptr;
        preprocess_and_assert(g, true);
      }
      commit_push();
    }
  }
  if (acc) preprocess_and_assert(acc, true);
}

void Environment::commit_push()
{
  logger.level(1) << "push" << Logger::endl;
  if (configuration.shallow_incrementality) {
    const int32_t v = new_backtrack_label();
    if (configuration.interpolation) atom_classifier->add_btpoint_var(v);
    return;
  }
  rewrite_log->push_marker();
  if (toplevel_propagator) toplevel_propagator->push_backtrack_point();
  if (free_coder) free_coder->push_backtrack_point();
  polarity_checker->push();
  cnf_generator->push_backtrack_point();
  const int32_t point = dpll->push_backtrack_point();
  if (configuration.interpolation) {
    atom_classifier->push_backtrack_point();
    atom_classifier->add_btpoint_var(point);
  }
  if (unsat_core_store) unsat_core_store->push_backtrack_point();
}

int32_t Environment::new_backtrack_label()
{
  const std::string name = ".btlabel" + std::to_string(label_counter++);
  Symbol* s = term_manager->declare_symbol(name, term_manager->bool_type);
  Term* label = term_manager->make_constant(s);
  labels.push_back(label);
  if (toplevel_propagator) toplevel_propagator->protect_term(label);
  return get_or_create_var(label);
}

int32_t Environment::retract_backtrack_label()
{
  Term* label = labels.back();
  labels.pop_back();
  dpll_sink->begin_clause();
  dpll_sink->add_literal(label, false);
  dpll::Clause* c = dpll_sink->end_clause();
  if (c && dpll_sink->last_clause_standalone()) c->release();
  if (unsat_level_ != -1 && static_cast<int32_t>(labels.size()) < unsat_level_) unsat_level_ = -1;
  return find_var(label);
}

void Environment::preprocess_and_assert(Term* f, bool encode)
{
  TermManager* tm = term_manager;
  if (unsat_core_store) {
    f = unsat_core_store->add_formula(f);
    // a core label must reach the engine as the variable it assumes: top-level
    // propagation would otherwise solve a lone negated label away
    if (toplevel_propagator && unsat_core_store->uses_labels() && !unsat_core_store->labels().empty()) {
      const int32_t lit = unsat_core_store->labels().back();
      if (lit >= 0) toplevel_propagator->protect_term(dpll->var_term(lit >> 1));
    }
  }
  if (unsat_level_ != -1) return;
  if (configuration.shallow_incrementality && !labels.empty()) f = tm->make_or(labels.back(), f);
  if (nnf_converter) f = nnf_converter->to_partial_nnf(f);
  logger.level(1) << "preprocessing..." << Logger::endl;
  if (free_coder) free_coder->begin_pass();
  if (toplevel_propagator) {
    logger.level(2) << " propagating top-level information..." << Logger::flush;
    f = toplevel_propagator->propagate(f, configuration.preprocessor.toplevel_propagation_limit);
    logger.level(2) << "done" << Logger::endl;
  }
  if (free_coder) {
    logger.level(2) << " propagating free inputs..." << Logger::flush;
    f = free_coder->code(f);
    logger.level(2) << "done" << Logger::endl;
    Term* restored = tm->true_term;
    free_coder->take_restored_constraints(restored);
    if (restored && restored != tm->true_term) f = tm->make_and(f, restored);
  }
  if (term_normalizer) {
    logger.level(2) << " simplifying..." << Logger::flush;
    f = term_normalizer->normalize(f);
    logger.level(2) << "done" << Logger::endl;
  }
  if (encode) {
    logger.level(2) << " constraint encoding..." << Logger::flush;
    f = constraint_encoder->encode(f);
  }
  logger.level(2) << "done" << Logger::endl;
  polarity_checker->add_formula(f);
  if (f == tm->false_term) {
    invalidate_model();
    unsat_level_ = configuration.shallow_incrementality ? static_cast<int32_t>(labels.size()) : dpll->num_btpoints();
    if (unsat_core_store) unsat_core_store->record_false_formula();
    if (configuration.interpolation) trivial_conflict_group = atom_classifier->current_group_;
    return;
  }
  if (f == tm->true_term) return;
  invalidate_model();
  logger.level(2) << " converting to cnf..." << Logger::flush;
  cnf_generator->convert(f);
  logger.level(2) << "done" << Logger::endl;
}

std::vector<int32_t> Environment::build_label_assumptions()
{
  std::vector<int32_t> lits;
  if (configuration.shallow_incrementality)
    for (Term* l : labels) {
      const int32_t v = find_var(l);
      if (v >= 0) lits.push_back(2 * v + 1);
    }
  return lits;
}

int Environment::solve()
{
  try {
    return search();
  } catch (const TerminationTest::terminated&) {
    interrupted_ = true;
    last_result_ = -1;
    throw;
  }
}

int Environment::search()
{
  NoTypeChecking guard(term_manager);
  if (!configuration.debug.solver_enabled) return -1;
  if (interrupted_) recover_after_interrupt();
  commit_pending();
  invalidate_model();
  last_result_ = -1;
  drop_itp_proof();
  if (unsat_level_ != -1) {
    last_result_ = 0;
    return 0;
  }
  logger.level(1) << "searching..." << Logger::endl;
  std::vector<int32_t> assumptions = build_label_assumptions();
  if (unsat_core_store) unsat_core_store->add_label_assumptions(assumptions);
  if (dpll->solve(assumptions)) {
    last_result_ = 1;
    if (configuration.model_generation || configuration.bool_model_generation)
      new_model_store(configuration.model_generation);
    return 1;
  }
  unsat_level_ = configuration.shallow_incrementality ? static_cast<int32_t>(labels.size()) : dpll->num_btpoints();
  last_result_ = 0;
  return 0;
}

// ---------------------------------------------------------------- assumptions, cores, interpolants

int Environment::solve_with_assumptions(const std::vector<uintptr_t>& words)
{
  NoTypeChecking guard(term_manager);
  if (!configuration.debug.solver_enabled) return -1;
  try {
    if (interrupted_) recover_after_interrupt();
    commit_pending();
    TermManager* tm = term_manager;
    std::vector<int32_t> lits;
    TermList side;
    for (uintptr_t w : words) {
      Term* t = lit_term(w);
      if (t == nullptr || !is_bool_atom(t)) throw error("assumptions can only be literals");
      if (free_coder) refuse_free_input_assumption(t);
      int32_t v = toplevel_propagator ? make_assumption_var(t) : find_var(t);
      if (v < 0) {
        bool created = false;
        v = get_or_create_var(t, &created);
        if (created) {
          Term* e = constraint_encoder->encode_with_constraints(t, side);
          if (e != t) side.push_back(tm->make_iff(t, e));
        }
      }
      lits.push_back(2 * v + static_cast<int32_t>(w & 1));
      dpll->freeze_var(v, true);
      dpll->set_frozen(v, true);
    }
    invalidate_model();
    if (!side.empty()) {
      Term* c = side[0];
      for (size_t i = 1; i < side.size(); ++i) c = tm->make_and(c, side[i]);
      preprocess_and_assert(c, false);
    }
    last_result_ = -1;
    drop_itp_proof();
    failed_assumptions.clear();
    const size_t own = lits.size();
    // the formulas under a backtrack point hold only while its label is
    // assumed false: without the labels the check would ignore them
    const std::vector<int32_t> label_lits = build_label_assumptions();
    lits.insert(lits.end(), label_lits.begin(), label_lits.end());
    if (unsat_core_store) unsat_core_store->add_label_assumptions(lits);
    if (unsat_level_ != -1) {
      last_result_ = 0;
      return 0;
    }
    if (dpll->solve(lits)) {
      last_result_ = 1;
      if (configuration.model_generation || configuration.bool_model_generation) {
        new_model_store(configuration.model_generation);
        for (uintptr_t w : words) {
          Term* t = lit_term(w);
          model_store->add_formula((w & 1) ? tm->make_not(t) : t);
        }
      }
      return 1;
    }
    // the final conflict may blame the core store's labels as well: only
    // the caller's assumptions are reported
    for (int32_t c : dpll->conflict())
      if (std::find(lits.begin(), lits.begin() + static_cast<std::ptrdiff_t>(own), c ^ 1) !=
          lits.begin() + static_cast<std::ptrdiff_t>(own))
        failed_assumptions.push_back(c);
    last_result_ = 0;
    return 0;
  } catch (const TerminationTest::terminated&) {
    interrupted_ = true;
    last_result_ = -1;
    throw;
  }
}

void Environment::refuse_free_input_assumption(Term* t)
{
  // free-input propagation replaced terms on the understanding that their
  // inputs are unconstrained; an assumption on such an input would be
  // ignored and the answer could be wrong
  for_each_subterm(t, false, [&](Term* e) {
    if (free_coder->responsible_for(e) != nullptr)
      throw error("assumptions over inputs replaced by free-input propagation are not supported: " +
                  term_to_shallow_string(e) + " (set preprocessor.free_input_propagation to false)");
  });
}

int32_t Environment::make_assumption_var(Term* t)
{
  TermManager* tm = term_manager;
  if (is_bool_user_constant(t)) {
    if (toplevel_propagator) {
      Term* s = toplevel_propagator->get_substitution(t);
      if (s) encode_and_convert(tm->make_iff(t, s));
    }
    return find_var(t);
  }
  if (toplevel_propagator) {
    for_each_subterm(t, true, [&](Term* e) {
      Term* r = toplevel_propagator->get_substitution(e);
      if (r) {
        Term* eq = e->get_type() == tm->bool_type ? tm->make_iff(e, r) : tm->make_equal(e, r);
        encode_and_convert(eq);
      }
    });
  }
  return get_or_create_var(t);
}

uintptr_t Environment::UnsatAssumptionIterator::operator*()
{
  const int32_t lit = env_->failed_assumptions[pos_];
  Term* t = env_->dpll->var_term(lit >> 1);
  current_ = reinterpret_cast<uintptr_t>(t) | ((lit & 1) ? uintptr_t(0) : uintptr_t(1));
  return current_;
}

Environment::UnsatAssumptionIterator Environment::unsat_assumptions_begin()
{
  return UnsatAssumptionIterator(this, 0);
}

Environment::UnsatAssumptionIterator Environment::unsat_assumptions_end()
{
  return UnsatAssumptionIterator(this, failed_assumptions.size());
}

Environment::UnsatCoreIterator Environment::unsat_core_begin()
{
  if (!unsat_core_store) throw error("unsat core generation not enabled");
  return unsat_core_store->core_begin();
}

Environment::UnsatCoreIterator Environment::unsat_core_end()
{
  if (!unsat_core_store) throw error("unsat core generation not enabled");
  return unsat_core_store->core_end();
}

void Environment::set_unsat_core_extractor(BooleanUnsatCoreExtractor* extractor)
{
  if (!unsat_core_store) throw error("unsat core generation not enabled");
  unsat_core_store->set_extractor(extractor);
}

int32_t Environment::create_itp_group()
{
  if (!configuration.interpolation) throw error("Interpolation not enabled in this environment");
  return atom_classifier->create_group();
}

void Environment::set_itp_group(int32_t group)
{
  if (!configuration.interpolation) throw error("Interpolation not enabled in this environment");
  if (group < 0 || group >= atom_classifier->num_groups()) throw error("Invalid interpolation group");
  atom_classifier->current_group_ = group;
}

Term* Environment::get_interpolant(const std::vector<int32_t>& a_groups)
{
  if (!configuration.interpolation) throw error("Interpolation not enabled in this environment");
  if (last_result_ != 0) throw error("the environment status is not UNSAT");
  if (trivial_conflict_group != -1)
    return std::find(a_groups.begin(), a_groups.end(), trivial_conflict_group) != a_groups.end()
               ? term_manager->false_term
               : term_manager->true_term;
  if (!itp_proof) {
    proof::Proof* refutation = dpll->get_proof();
    if (!refutation) throw error("no unsat proof for computing the interpolant");
    itp::IeLocalProofBuilder builder(atom_classifier);
    itp_proof = builder.build(refutation);
  }
  atom_classifier->set_a_groups(a_groups);
  itp::Interpolator interpolator(dpll, theory_manager, atom_classifier);
  const int32_t mode = configuration.dpll.interpolation_mode;
  Term* itp = interpolator.compute_interpolant(itp_proof, mode == 1 || mode == 2 ? mode : 0);
  TermAigConverter aig(term_manager);
  return aig.simplify(itp);
}

// ---------------------------------------------------------------- models

void Environment::build_model()
{
  if (!model_store) throw error("model generation not enabled");
  if (configuration.model_generation)
    for (Term* f : assertions)
      if (f) model_store->add_formula(f);
  model_store->build_dpll_model();
}

Term* Environment::get_model_value(Term* t)
{
  if (!model_store) throw error("model generation not enabled");
  if (model_store->state() == 0) build_model();
  return model_store->get_value(t);
}

ModelStore::iterator Environment::model_begin()
{
  if (!model_store) throw error("model generation not enabled");
  if (model_store->state() == 0) build_model();
  return model_store->begin();
}

ModelStore::iterator Environment::model_end()
{
  if (!model_store) throw error("model generation not enabled");
  if (model_store->state() == 0) build_model();
  return model_store->end();
}

int Environment::all_sat(AllSatModelFoundHook* hook, const TermList& important, int mode)
{
  NoTypeChecking guard(term_manager);
  if (!configuration.debug.solver_enabled) return -1;
  if (configuration.proof_generation) throw error("allsat is not compatible with proof generation");
  if (interrupted_) recover_after_interrupt();
  commit_pending();
  invalidate_model();
  TermManager* tm = term_manager;
  std::vector<int32_t> projection;
  TermList side;
  for (Term* t : important) {
    while (t->symbol == tm->not_symbol) t = t->arg(0);
    if (toplevel_propagator && !is_bool_user_constant(t))
      throw error(
          "allsat important symbols might only be Boolean constants when using "
          "preprocessor.toplevel_propagation");
    int32_t v = find_var(t);
    if (v < 0 && toplevel_propagator) {
      Term* s = toplevel_propagator->get_substitution(t);
      if (s) {
        Term* iff = tm->make_iff(t, s);
        if (iff != tm->true_term) cnf_generator->convert(constraint_encoder->encode_with_constraints(iff, side));
        v = find_var(t);
      }
    }
    if (v < 0) {
      Term* e = constraint_encoder->encode_with_constraints(t, side);
      Term* iff = tm->make_iff(t, e);
      if (iff != tm->true_term) {
        cnf_generator->convert(iff);
        v = find_var(t);
      }
    }
    if (v < 0) {
      logger.section("ENV").level(1) << "WARNING: unknown allsat important symbol: " << term_to_shallow_string(t)
                                     << ", assuming it is unconstrained" << Logger::endl;
      v = get_or_create_var(t);
    }
    projection.push_back(v);
  }
  Term* c = tm->true_term;
  for (Term* s : side) c = tm->make_and(c, s);
  if (c != tm->true_term) cnf_generator->convert(c);
  if (important.empty()) {
    for (uint32_t v = 0; v < dpll->num_vars(); ++v) {
      Term* t = static_cast<size_t>(v) < dpll->var_terms_size() ? dpll->var_term(static_cast<int32_t>(v)) : nullptr;
      if (t && is_bool_atom(t)) projection.push_back(static_cast<int32_t>(v));
    }
  }
  last_result_ = -1;
  drop_itp_proof();
  if (unsat_level_ != -1) {
    last_result_ = 0;
    return 0;
  }
  const int r = dpll->all_sat(hook, projection, static_cast<lbool>(mode));
  if (r == -2) {
    last_result_ = 1;
  } else {
    unsat_level_ = dpll->num_btpoints();
    last_result_ = 0;
  }
  return r;
}

int Environment::diversify(ModelFoundHook* hook, const TermList& diversifiers)
{
  NoTypeChecking guard(term_manager);
  if (configuration.proof_generation) throw error("diversification is not compatible with proof generation");
  if (!configuration.model_generation) throw error("model generation must be enabled for diversification");
  if (interrupted_) recover_after_interrupt();
  TermManager* tm = term_manager;
  int count = 0;
  const bool call_hook = hook != nullptr && typeid(*hook) != typeid(ModelFoundHook);
  for (;;) {
    commit_pending();
    invalidate_model();
    if (unsat_level_ != -1) break;
    // as in a check under assumptions, the backtrack labels must hold
    std::vector<int32_t> label_lits = build_label_assumptions();
    if (!dpll->solve(label_lits)) {
      unsat_level_ = configuration.shallow_incrementality ? static_cast<int32_t>(labels.size()) : dpll->num_btpoints();
      break;
    }
    ++count;
    new_model_store(true);
    build_model();
    if (call_hook && !hook->model_found(model_store->begin(), model_store->end())) return count;
    Term* clause = tm->false_term;
    for (Term* d : diversifiers) {
      Term* v = model_store->get_value(d);
      Term* disjunct;
      if (d->get_type() == tm->bool_type) {
        disjunct = v == tm->true_term ? tm->make_not(d) : d;
      } else {
        if (!tm->is_number(v->symbol)) throw Exception("bad model value for diversifier: " + term_to_shallow_string(v));
        disjunct = tm->make_not(tm->make_equal(v, d));
      }
      clause = tm->make_or(clause, disjunct);
    }
    assert_formula(clause);
    last_result_ = 1;
  }
  last_result_ = 0;
  return count;
}

void Environment::set_preferred_phase(Term* t, uint8_t value)
{
  if (!is_bool_user_constant(t)) throw error("only Boolean constants can be set as preferred for branching");
  TermManager* tm = term_manager;
  int32_t v = find_var(t);
  if (v < 0 && toplevel_propagator) {
    Term* s = toplevel_propagator->get_substitution(t);
    if (s) {
      Term* iff = tm->make_iff(t, s);
      if (iff != tm->true_term) {
        TermList side;
        Term* c = constraint_encoder->encode_with_constraints(iff, side);
        for (Term* x : side) c = tm->make_and(c, x);
        cnf_generator->convert(c);
        v = find_var(t);
      }
    }
  }
  if (v < 0) {
    v = get_or_create_var(t);
    if (toplevel_propagator) toplevel_propagator->protect_term(t);
  }
  dpll->add_preferred_var(v);
  dpll->set_user_polarity(v, value);
}

void Environment::clear_preferred_phases() { dpll->clear_preferred_vars(); }

Term* Environment::TLemmaIterator::operator*()
{
  if (built_) return current_;
  TermManager* tm = env_->term_manager;
  const dpll::Clause* c = env_->dpll->stored_tlemmas()[pos_];
  Term* d = tm->false_term;
  for (uint32_t i = 0; i < c->size(); ++i) {
    const int32_t lit = (*c)[i];
    Term* t = env_->dpll->var_term(lit >> 1);
    if (!t) continue;
    d = tm->make_or(d, (lit & 1) ? tm->make_not(t) : t);
  }
  current_ = d;
  built_ = true;
  return d;
}

Environment::TLemmaIterator Environment::tlemmas_begin() { return TLemmaIterator(this, 0); }

Environment::TLemmaIterator Environment::tlemmas_end() { return TLemmaIterator(this, dpll->stored_tlemmas().size()); }

void Environment::gc(const TermSet& roots)
{
  gc_hook none;
  gc(roots, none);
}

void Environment::gc(const TermSet& roots, gc_hook& hook)
{
  logger.level(2) << "gc" << Logger::endl;
  TermList kept_assertions;
  std::vector<int32_t> kept_groups;
  TermList kept_labels;
  kept_assertions.swap(assertions);
  kept_groups.swap(groups);
  kept_labels.swap(labels);
  clear_components();
  try {
    if (owns_term_manager) {
      TermList all;
      for (TermSet::iterator i = roots.begin(); i != roots.end(); ++i) all.push_back(i->key);
      for (Term* f : kept_assertions)
        if (f) all.push_back(f);
      for (Term* l : kept_labels) all.push_back(l);
      std::vector<Symbol*> symbols;
      std::vector<Type*> types;
      if (typeid(hook) != typeid(gc_hook)) hook.callback(all, symbols, types);
      // the constraint encoder's tables name terms that may go
      delete constraint_encoder;
      constraint_encoder = nullptr;
      term_manager->collect_garbage(all, symbols, types);
      StdTermSimplifier* fresh = new StdTermSimplifier(term_manager);
      fresh->set_logger(&logger);
      term_manager->simplifier = fresh;
      delete term_simplifier;
      term_simplifier = fresh;
    }
  } catch (...) {
    build_components();
    assertions.swap(kept_assertions);
    groups.swap(kept_groups);
    throw;
  }
  build_components();
  assertions.swap(kept_assertions);
  groups.swap(kept_groups);
}

void Environment::get_assertions(TermList& out) const
{
  out.clear();
  out.reserve(assertions.size() - num_backtrack_points());
  for (Term* f : assertions)
    if (f) out.push_back(f);
}

Term* Environment::apply_substitution(Term* t, const TermMap& map)
{
  TermMap copy;
  for (TermMap::iterator i = map.begin(); i != map.end(); ++i) copy.find_or_insert(i->key).first->value = i->value;
  TermMap memo;
  return substitute(t, copy, memo);
}

Term* Environment::substitute(Term* t, TermMap& map, TermMap& memo)
{
  (void)memo;
  std::vector<bool> marks;
  return term_manager->substitute_map(t, map, marks, true);
}

Term* Environment::simplify(Term* t, const TermList& protect, bool propagate)
{
  if (term_normalizer) t = term_normalizer->normalize(t);
  if (!propagate) return t;
  if (t->get_type() != term_manager->bool_type || t->arity() == 0) return t;
  ToplevelPropagator p(term_manager, nullptr, false, true, configuration.theory.na.div_by_zero_mode == 1);
  for (Term* x : protect) p.protect_term(x);
  return p.propagate(t, 0);
}

}  // namespace tblt
