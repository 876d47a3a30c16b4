#include "smt/theory/CardinalityChecker.h"

#include "smt/Logger.h"
#include "smt/euf/EGraph.h"
#include "smt/theory/InterfaceEquality.h"

namespace tblt {

namespace {

/* The equality of a and b, folded when it is trivially decided: the same
   term is true, two distinct values of a sort are false (the term manager
   folds nothing while no simplifier is installed). */
Term* fold_equal(TermManager* tm, Term* a, Term* b)
{
  if (a == b) return tm->true_term;
  auto is_value = [tm](Term* t) {
    return tm->is_number(t->symbol) || tm->is_enum_constant(t->symbol);
  };
  if (is_value(a) && is_value(b)) return tm->false_term;
  return tm->make_equal(a, b);
}

/* Restores the e-graph's re-telling and equality propagator on every
   exit. */
struct ScratchGuard {
  explicit ScratchGuard(euf::Solver* g) : g(g), retell(g->retell_terms), prop(g->get_eq_propagator())
  {
    g->retell_terms = false;
    g->set_eq_propagator(nullptr);
  }
  ~ScratchGuard()
  {
    g->retell_terms = retell;
    g->set_eq_propagator(prop);
  }
  euf::Solver* g;
  bool retell;
  euf::EqPropagator* prop;
};

}  // namespace

CardinalityChecker::CardinalityChecker(euf::Solver* egraph)
    : egraph_(egraph),
      term_manager_(egraph->get_term_manager()),
      logger_(nullptr),
      owns_logger_(true),
      special_case_limit_(256),
      forced_values_valid_(false),
      enum_sort_(nullptr)
{
  logger_ = new Logger();
}

CardinalityChecker::~CardinalityChecker()
{
  if (owns_logger_) delete logger_;
  for (proof::Proof* p : clause_proofs_) proof::Proof::release(p);
}

void CardinalityChecker::set_logger(Logger* logger)
{
  if (owns_logger_) delete logger_;
  logger_ = logger;
  owns_logger_ = false;
}

bool CardinalityChecker::log_on() const
{
  return logger_ != nullptr && 2 <= logger_->verbosity && logger_->section_enabled("CARDINALITY");
}

Logger& CardinalityChecker::log() { return logger_->section("CARDINALITY").level(2); }

bool CardinalityChecker::is_enum_sort(Type* sort)
{
  if (sort == enum_sort_) return true;
  std::vector<Symbol*> constants;
  if (!term_manager_->is_enum_type(sort, &constants)) return false;
  enum_constants_.swap(constants);
  enum_sort_ = sort;
  return true;
}

Term* CardinalityChecker::value_of(Term* t)
{
  Type* sort = t->get_type();
  if (is_enum_sort(sort)) {
    if (term_manager_->is_enum_constant(t->symbol)) return t;
    if (enum_constants_.empty()) return t;
    Term* first = term_manager_->make_constant(enum_constants_.front());
    return first != nullptr ? first : t;
  }
  for (TheorySolver* s : value_solvers_) {
    if (Term* v = s->get_model_value(t)) return v;
  }
  return t;
}

bool CardinalityChecker::check()
{
  TermList reps;
  egraph_->get_representatives(reps);
  if (log_on()) log() << "Number of representants = " << reps.size() << Logger::endl;
  CountMap counts;
  for (Term* t : reps) {
    Type* sort = t->get_type();
    if (sort == term_manager_->bool_type || !term_manager_->get_type_cardinality(sort)) continue;
    ++counts.find_or_insert(sort).first->value;
  }
  if (force_values(counts, reps)) return false;
  return generate_clauses(counts, reps);
}

/* Whether a theory solver besides EUF works on the e-graph's classes. */
bool CardinalityChecker::egraph_solver_present() const
{
  for (TheorySolver* s : value_solvers_)
    if (s->uses_egraph()) return true;
  return false;
}

bool CardinalityChecker::force_values(const CountMap& counts, const TermList& reps)
{
  forced_values_valid_ = false;
  ScratchGuard guard(egraph_);
  if (counts.empty()) {
    forced_values_.clear();
    forced_values_valid_ = true;
    return true;
  }
  TermList forced;
  bool opened = false;
  for (const auto& e : counts) {
    if (log_on()) log() << "MAXCARD[" << *e.key << "] = " << e.value << Logger::endl;
    Number card;
    term_manager_->get_type_cardinality(e.key, &card);
    if (!(card < Number(static_cast<long>(e.value)))) continue;
    if (log_on()) log() << "   Spells trouble" << Logger::endl;
    // The value of an enumeration term is a guess (the sort's first
    // constant) that only the e-graph's own consistency test checks. A
    // theory that reasons over the same e-graph (the array solver) has
    // checked the classes as they are, not merged: read-over-write steps
    // past writes at indices now merged, say, were never examined. So the
    // merges are left to the instantiation clauses, which the search
    // decides and every theory then checks.
    if (is_enum_sort(e.key) && egraph_solver_present()) {
      if (opened) egraph_->pop_levels(1);
      return false;
    }
    if (!opened) {
      egraph_->push_level();
      opened = true;
    }
    for (Term* t : reps) {
      if (t->get_type() != e.key) continue;
      Term* v = value_of(t);
      if (v == t) {
        // a term that no solver gives a value cannot be forced: with
        // too many classes nothing shows that they fit into the sort
        if (!term_manager_->is_number(t->symbol) && !term_manager_->is_enum_constant(t->symbol)) {
          egraph_->pop_levels(1);
          return false;
        }
        continue;
      }
      Term* eq = make_interface_equality(term_manager_, t, v);
      forced.push_back(eq);
      if (egraph_->find_node(eq) == nullptr) egraph_->add_term(eq);
      egraph_->assert_atom(eq, true);
    }
    if (!egraph_->is_consistent()) {
      egraph_->pop_levels(1);
      return false;
    }
  }
  if (opened) egraph_->pop_levels(1);
  forced_values_.swap(forced);
  forced_values_valid_ = true;
  return true;
}

bool CardinalityChecker::generate_clauses(const CountMap& counts, const TermList& reps)
{
  bool result = false;
  for (const auto& e : counts) {
    if (log_on()) log() << "MAXCARD[" << *e.key << "] = " << e.value << Logger::endl;
    Number card;
    term_manager_->get_type_cardinality(e.key, &card);
    if (!(card < Number(static_cast<long>(e.value)))) continue;
    if (log_on()) log() << "   Spells trouble" << Logger::endl;
    if (card < Number(special_case_limit_)) {
      if (log_on()) log() << "Special case" << Logger::endl;
      int64_t k = 0;  // the cardinality is below the limit here
      while (Number(static_cast<long>(k)) < card) ++k;
      TermList values;
      values.reserve(static_cast<size_t>(k));
      term_manager_->get_type_values(e.key, values, static_cast<uint64_t>(k));
      for (Term* t : reps) {
        if (t->get_type() != e.key) continue;
        if (!instantiated_terms_.insert(t).second) continue;
        if (log_on()) log() << "forcing instantiation of " << term_to_shallow_string(t) << Logger::endl;
        TermList clause;
        clause.reserve(values.size());
        bool kept = true;
        for (Term* v : values) {
          Term* eq = fold_equal(term_manager_, t, v);
          if (eq == term_manager_->true_term) {
            kept = false;
            break;
          }
          if (eq == term_manager_->false_term) continue;
          clause.push_back(eq);
        }
        if (!kept) continue;
        clauses_.push_back(std::move(clause));
        if (egraph_->proofs_enabled) clause_proofs_.push_back(new CardValueProof(t));
        result = true;
      }
    } else {
      TermList sorted;
      for (Term* t : reps)
        if (t->get_type() == e.key) sorted.push_back(t);
      TermList clause;
      if (log_on()) log() << "   Clause [ ";
      bool kept = true;
      for (size_t i = 0; i + 1 < sorted.size() && kept; ++i) {
        for (size_t j = i + 1; j < sorted.size(); ++j) {
          Term* eq = fold_equal(term_manager_, sorted[i], sorted[j]);
          if (eq == term_manager_->true_term) {
            kept = false;
            break;
          }
          if (eq == term_manager_->false_term) continue;
          if (log_on()) *logger_ << eq->id << " ";
          clause.push_back(eq);
        }
      }
      if (!kept) {
        if (log_on()) *logger_ << Logger::endl;
        continue;
      }
      if (log_on()) *logger_ << "] " << clause.size() << Logger::endl;
      clauses_.push_back(std::move(clause));
      if (egraph_->proofs_enabled) clause_proofs_.push_back(new CardMergeProof());
      result = true;
    }
  }
  if (log_on()) log() << "Added " << clauses_.size() << " clauses" << Logger::endl;
  return result;
}

LemmaRecord CardinalityChecker::pop_clause(TermList& out)
{
  out.swap(clauses_.front());
  clauses_.pop_front();
  LemmaRecord r;
  r.handle = nullptr;
  r.flags = 11;
  r.related_term = nullptr;
  return r;
}

proof::Proof* CardinalityChecker::pop_proof()
{
  if (clause_proofs_.empty()) return nullptr;
  proof::Proof* p = clause_proofs_.front();
  clause_proofs_.pop_front();
  return p;
}

void CardinalityChecker::assert_forced_values()
{
  if (!forced_values_valid_) return;
  egraph_->push_level();
  {
    ScratchGuard guard(egraph_);
    for (Term* eq : forced_values_) {
      if (egraph_->find_node(eq) == nullptr) egraph_->add_term(eq);
      egraph_->assert_atom(eq, true);
    }
  }
  forced_values_.clear();
}

void CardinalityChecker::retract_forced_values()
{
  const bool saved = egraph_->retell_terms;
  egraph_->retell_terms = false;
  if (forced_values_valid_) egraph_->pop_levels(1);
  forced_values_valid_ = false;
  forced_values_.clear();
  egraph_->retell_terms = saved;
}

Term* CardinalityChecker::interpolate(itp::TermClassifier*, proof::Proof* p)
{
  if (dynamic_cast<CardValueProof*>(p) == nullptr)
    throw error("interpolation not supported for cardinality constraints");
  throw error("interpolation of cardinality constraints needs the term classifier, which is not available");
}

}  // namespace tblt
