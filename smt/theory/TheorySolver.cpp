#include "smt/theory/TheorySolver.h"

#include <memory>

#include "smt/Logger.h"
#include "smt/TermManager.h"

namespace tblt {

bool TheoryEq::explain(TermLitList&, proof::Proof**) { return false; }

TheoryEq* TheoryEq::clone() const
{
  if (rhs->id < lhs->id) return new TheoryEq(rhs, lhs);
  return new TheoryEq(lhs, rhs);
}

void TheoryEq::release() { delete this; }

std::string TheoryEq::to_string() const
{
  return "Teq(= " + term_to_string(lhs) + " " + term_to_string(rhs) + ")";
}

TheorySolver::TheorySolver(TermManager* tm)
    : term_manager(tm),
      logger(nullptr),
      owns_logger(true),
      termination_test(nullptr),
      polarity_checker(nullptr),
      itp_groups(nullptr)
{
  logger = new Logger();
}

TheorySolver::~TheorySolver()
{
  if (owns_logger) delete logger;
}

std::string TheorySolver::name() const { return ""; }
bool TheorySolver::uses_egraph() const { return false; }

void TheorySolver::set_logger(Logger* l)
{
  if (owns_logger) delete logger;
  owns_logger = false;
  logger = l;
}

void TheorySolver::set_termination_test(TerminationTest* test) { termination_test = test; }
euf::EqPropagator* TheorySolver::create_eq_propagator(EqExchange*) { return nullptr; }
void TheorySolver::set_polarity_checker(PolarityChecker* c) { polarity_checker = c; }
uint16_t TheorySolver::tell_atom(Term*) { return 0; }

void TheorySolver::retract_atom(Term* atom)
{
  throw error("can't retract atom: " + term_to_shallow_string(atom));
}

void TheorySolver::new_decision_level() {}
void TheorySolver::cancel_until(uint32_t) {}
void TheorySolver::push() {}
void TheorySolver::pop() {}
bool TheorySolver::assume_lit(TermLit) { return true; }
bool TheorySolver::assume_eq(TheoryEq&) { return true; }
bool TheorySolver::check(bool) { return true; }
void TheorySolver::get_conflict(TermLitList&) { throw error("can't be in conflict"); }
proof::Proof* TheorySolver::get_conflict_proof() { throw error("can't produce proofs"); }
TermLit TheorySolver::get_next_implied() { return 0; }
bool TheorySolver::get_explanation(TermLit, bool, TermLitList&) { throw error("can't explain"); }
proof::Proof* TheorySolver::get_explanation_proof(TermLit) { throw error("can't produce proofs"); }
bool TheorySolver::has_lemma() { return false; }
LemmaRecord TheorySolver::get_lemma(TermLitList&) { throw error("can't generate lemmas"); }
proof::Proof* TheorySolver::get_lemma_proof(void*) { throw error("can't produce proofs"); }
void TheorySolver::retract_lemma(void*) { throw error("can't retract lemmas"); }
void TheorySolver::prepare_model() {}
Term* TheorySolver::get_model_value(Term*) { return nullptr; }
int64_t TheorySolver::get_value_level(Term*) { return -1; }
void TheorySolver::build_abstract_model() { throw error("can't build abstract model"); }

int TheorySolver::are_equal_in_model(Term* a, Term* b)
{
  throw error("can't check equality of " + term_to_shallow_string(a) + " and " +
              term_to_shallow_string(b));
}

bool TheorySolver::is_alien(Term*) { throw error("can't detect alien terms"); }
void TheorySolver::add_interface_term(Term*) {}
void TheorySolver::remove_interface_term(Term*) {}
bool TheorySolver::is_interesting_equality(Term*, Term*) { return false; }
TheorySolver::Statistics TheorySolver::get_statistics() { return Statistics(); }
void TheorySolver::set_itp_groups(itp::AtomClassifier* g) { itp_groups = g; }

Term* TheorySolver::interpolate(itp::TermClassifier*, proof::Proof*)
{
  throw error(name() + ": interpolation not supported");
}

std::pair<proof::Proof*, proof::Proof*> TheorySolver::split_proof(itp::TermClassifier*,
                                                                  proof::Proof*, EqItpMap*)
{
  throw error(name() + ": proof splitting not supported");
}

proof::ProofNode* TheorySolver::build_proof_node(proof::ProofManager*, proof::Proof*)
{
  return nullptr;
}

bool TheorySolver::attach_opt_search(void*) { return false; }
bool TheorySolver::detach_opt_search() { return false; }
bool TheorySolver::update_opt_search() { return false; }

// ---------------------------------------------------------------------------

UnavailableTheorySolver::UnavailableTheorySolver(TermManager* tm, const std::string& name)
    : TheorySolver(tm), name_(name)
{
}

bool UnavailableTheorySolver::is_theory_symbol(TermManager* tm, const std::string& theory,
                                               Symbol* s)
{
  const SymbolTag tag = tm->get_decl_tag(s);
  const int32_t k = static_cast<int32_t>(tag);
  if (theory == "la") {
    return tag == SymbolTag::PLUS || tag == SymbolTag::TIMES || tag == SymbolTag::DIVIDE ||
           tag == SymbolTag::FLOOR || tag == SymbolTag::LEQ || tag == SymbolTag::INT_MOD_CONGR;
  }
  if (theory == "bv") {
    return (k >= static_cast<int32_t>(SymbolTag::BV_CONCAT) &&
            k <= static_cast<int32_t>(SymbolTag::BV_SEXT)) ||
           tag == SymbolTag::INT_FROM_UBV || tag == SymbolTag::INT_FROM_SBV ||
           tag == SymbolTag::INT_TO_BV;
  }
  if (theory == "fp") {
    return (k >= static_cast<int32_t>(SymbolTag::FP_EQ) &&
            k <= static_cast<int32_t>(SymbolTag::FP_FROM_IEEEBV));
  }
  if (theory == "arr") {
    return tag == SymbolTag::ARRAY_READ || tag == SymbolTag::ARRAY_WRITE ||
           tag == SymbolTag::ARRAY_CONST;
  }
  if (theory == "na") {
    return tag == SymbolTag::PI || tag == SymbolTag::EXP || tag == SymbolTag::SIN ||
           tag == SymbolTag::LOG || tag == SymbolTag::POW || tag == SymbolTag::ASIN;
  }
  return false;
}

uint16_t UnavailableTheorySolver::tell_atom(Term* atom)
{
  std::vector<Term*> stack(1, atom);
  TermSet seen;
  while (!stack.empty()) {
    Term* t = stack.back();
    stack.pop_back();
    if (!seen.insert(t).second) continue;
    // a product of two non-numerals is non-linear
    const bool product = name_ == "na" && term_manager->get_decl_tag(t->symbol) == SymbolTag::TIMES &&
                         t->arity() == 2 && !term_manager->is_number(t->arg(0)->symbol) &&
                         !term_manager->is_number(t->arg(1)->symbol);
    if (product || is_theory_symbol(term_manager, name_, t->symbol)) {
      throw error("the \"" + name_ + "\" theory solver is not available: cannot decide " +
                  term_to_shallow_string(atom));
    }
    for (size_t i = 0; i < t->arity(); ++i) stack.push_back(t->arg(i));
  }
  return 0;
}

int UnavailableTheorySolver::are_equal_in_model(Term*, Term*) { return MODEL_UNDEF; }
bool UnavailableTheorySolver::is_alien(Term*) { return true; }

}  // namespace tblt
