#include "smt/arr/ArrSolverInterface.h"

#include "smt/Configuration.h"
#include "smt/Logger.h"
#include "smt/TermManager.h"
#include "smt/arr/Interpolator.h"
#include "smt/arr/LemmaProof.h"
#include "smt/arr/LodSolver.h"
#include "smt/arr/WeakEqSolver.h"
#include "smt/euf/EufSolver.h"
#include "smt/printers/TermPrinter.h"

namespace tblt {

ArrSolverInterface::ArrSolverInterface(const ArrayConfig& options, TermManager* tm, EufSolverInterface* euf)
    : TheorySolver(tm),
      options_(&options),
      mode_(static_cast<uint32_t>(options.mode)),
      weakeq_(nullptr),
      lod_(nullptr),
      interpolator_(nullptr),
      abstract_model_built_(false)
{
  if (mode_ == 1) {
    lod_ = new arr::LodSolver(&options, tm, euf);
    lod_->set_logger(logger);
  } else {
    weakeq_ = new arr::WeakEqSolver(&options, tm, euf->get_egraph());
    weakeq_->set_logger(logger);
  }
}

ArrSolverInterface::~ArrSolverInterface()
{
  delete interpolator_;
  delete weakeq_;
  delete lod_;
}

bool ArrSolverInterface::log_on(int level) const
{
  return logger != nullptr && level <= logger->verbosity && logger->section_enabled("ARR");
}

Logger& ArrSolverInterface::log(int level) { return logger->section("ARR").level(level) << "ARR - "; }

bool ArrSolverInterface::interpolation_on() const
{
  return options_->owner != nullptr && options_->owner->owner != nullptr && options_->owner->owner->interpolation;
}

void ArrSolverInterface::set_logger(Logger* l)
{
  TheorySolver::set_logger(l);
  if (lod_ != nullptr)
    lod_->set_logger(logger);
  else
    weakeq_->set_logger(logger);
}

void ArrSolverInterface::set_termination_test(TerminationTest* test)
{
  if (lod_ != nullptr)
    lod_->set_termination_test(test);
  else
    weakeq_->set_termination_test(test);
}

void ArrSolverInterface::set_polarity_checker(PolarityChecker* checker)
{
  TheorySolver::set_polarity_checker(checker);
  if (weakeq_ != nullptr) weakeq_->set_polarity_checker(checker);
}

void ArrSolverInterface::set_itp_groups(itp::AtomClassifier* groups)
{
  TheorySolver::set_itp_groups(groups);
  if (lod_ != nullptr)
    lod_->set_itp_groups(groups);
  else
    weakeq_->set_itp_groups(groups);
}

void ArrSolverInterface::set_model_computer(arr::ModelComputer* computer)
{
  if (lod_ != nullptr) {
    lod_->set_model_computer(computer);
    return;
  }
  const Configuration* c = options_->owner != nullptr ? options_->owner->owner : nullptr;
  if (c != nullptr && c->model_generation) weakeq_->set_model_computer(computer);
}

uint16_t ArrSolverInterface::tell_atom(Term* atom)
{
  TermManager* tm = term_manager;
  if (log_on(4)) log(4) << "tell_atom: " << TermRef(tm, atom) << Logger::endl;
  if (lod_ != nullptr) return lod_->tell_atom(atom);
  Type* compared = nullptr;
  const bool owned = tm->is_equal(atom->symbol, &compared) && compared != nullptr && tm->is_array_type(compared);
  const bool handled = weakeq_->tell_atom(atom);
  if (log_on(4))
    log(4) << "tell_atom: " << TermRef(tm, atom) << ": " << (owned ? "owned" : "pass") << (handled ? "/handled" : "")
           << Logger::endl;
  return static_cast<uint16_t>((handled ? 0x100 : 0) | (owned ? 1 : 0));
}

void ArrSolverInterface::retract_atom(Term* atom)
{
  if (lod_ != nullptr)
    lod_->retract_atom(atom);
  else
    weakeq_->remove_atom(atom);
}

void ArrSolverInterface::new_decision_level()
{
  abstract_model_built_ = false;
  if (lod_ != nullptr) lod_->new_decision_level();
}

void ArrSolverInterface::cancel_until(uint32_t level)
{
  abstract_model_built_ = false;
  if (lod_ != nullptr)
    lod_->cancel_until(level);
  else
    weakeq_->set_abstract_model_built(false);
}

void ArrSolverInterface::push()
{
  if (lod_ != nullptr) lod_->push_backtrack_point();
}

void ArrSolverInterface::pop()
{
  if (lod_ != nullptr) lod_->pop_backtrack_point();
}

bool ArrSolverInterface::assume_lit(TermLit lit)
{
  if (lod_ != nullptr) lod_->assume_lit(lit);
  return true;
}

void ArrSolverInterface::get_conflict(TermLitList& out)
{
  if (lod_ != nullptr)
    lod_->get_conflict(out);
  else
    out.clear();
}

proof::Proof* ArrSolverInterface::get_conflict_proof()
{
  if (lod_ == nullptr) return TheorySolver::get_conflict_proof();
  return lod_->euf_solver()->get_conflict_proof();
}

bool ArrSolverInterface::check(bool partial)
{
  if (lod_ != nullptr) {
    if (interpolation_on()) lod_->set_color_restriction(partial ? true : !abstract_model_built_);
    return lod_->check(partial);
  }
  // The engine reasons only over an abstract model of the current
  // assignment: every final check builds one, so that no assignment is
  // taken as consistent unexamined and the model's facts are those of the
  // check that found nothing more to add.
  if (!partial) build_abstract_model();
  if (interpolation_on()) weakeq_->set_colorable_only(partial ? true : !abstract_model_built_);
  return weakeq_->check(partial);
}

bool ArrSolverInterface::has_lemma() { return lod_ != nullptr ? lod_->has_lemma() : weakeq_->has_lemma(); }

LemmaRecord ArrSolverInterface::get_lemma(TermLitList& out)
{
  LemmaRecord record;
  if (lod_ != nullptr) {
    record = lod_->get_lemma(out);
  } else {
    const std::pair<Term*, uint32_t> r = weakeq_->get_lemma(out);
    record.handle = r.first;
    record.flags = r.second;
  }
  // while interpolating, every new atom joins the interpolation groups
  // whose vocabulary covers it, so that its label in the propositional
  // system is the side its terms give it
  if (interpolation_on()) record.flags |= 8;
  return record;
}

proof::Proof* ArrSolverInterface::get_lemma_proof(void*)
{
  return lod_ != nullptr ? lod_->get_lemma_proof() : weakeq_->get_lemma_proof();
}

void ArrSolverInterface::retract_lemma(void* handle)
{
  if (lod_ != nullptr)
    lod_->retract_lemmas();
  else
    weakeq_->retract_lemmas(static_cast<Term*>(handle));
}

void ArrSolverInterface::prepare_model()
{
  if (lod_ != nullptr)
    lod_->build_model();
  else
    weakeq_->build_model();
}

Term* ArrSolverInterface::get_model_value(Term* t)
{
  return lod_ != nullptr ? lod_->get_model_value(t) : weakeq_->get_model_value(t);
}

void ArrSolverInterface::build_abstract_model()
{
  abstract_model_built_ = true;
  if (lod_ != nullptr) return;
  weakeq_->set_abstract_model_built(true);
  weakeq_->build_abstract_model();
}

int ArrSolverInterface::are_equal_in_model(Term* a, Term* b)
{
  if (lod_ != nullptr) return MODEL_UNDEF;
  return weakeq_->check_equality(a, b) ? MODEL_TRUE : MODEL_FALSE;
}

bool ArrSolverInterface::is_alien(Term* t)
{
  TermManager* tm = term_manager;
  Symbol* s = t->symbol;
  bool alien;
  Type* compared = nullptr;
  if (tm->is_equal(s, &compared)) {
    alien = compared == nullptr || !tm->is_array_type(compared);
  } else if (tm->is_term_ite(s) || tm->is_variable(s)) {
    alien = tm->get_type_cardinality(t->get_type());
  } else if (tm->is_array_read(s) || tm->is_array_write(s) || tm->is_array_const(s)) {
    alien = false;
  } else {
    alien = !tm->is_array_type(s->type);
  }
  if (log_on(4)) log(4) << (alien ? "is_alien: " : "is_native: ") << TermRef(tm, t) << Logger::endl;
  return alien;
}

TheorySolver::Statistics ArrSolverInterface::get_statistics()
{
  return lod_ != nullptr ? lod_->get_statistics() : weakeq_->collect_stats();
}

Term* ArrSolverInterface::interpolate(itp::TermClassifier* classifier, proof::Proof* theory_proof)
{
  if (interpolator_ == nullptr) interpolator_ = new arr::Interpolator(term_manager);
  return interpolator_->interpolate(classifier, theory_proof);
}

bool ArrSolverInterface::describe_proof(proof::Proof* p, std::string& rule, TermList& hyps)
{
  hyps.clear();
  if (p == nullptr) return false;
  if (auto* w = dynamic_cast<arr::WriteProof*>(p)) {
    rule = "arr-write";
    hyps = {w->w, w->i};
  } else if (auto* c = dynamic_cast<arr::ConstProof*>(p)) {
    rule = "arr-const";
    hyps = {c->x, c->y};
  } else if (auto* e = dynamic_cast<arr::ExtProof*>(p)) {
    rule = "arr-ext";
    // an extensionality proof without index term has the children it has
    hyps = {e->a, e->b};
    if (e->k != nullptr) hyps.push_back(e->k);
  } else if (auto* r = dynamic_cast<arr::RoWProof*>(p)) {
    rule = "arr-row";
    for (TermLit l : r->literals)
      hyps.push_back(term_lit_negated(l) ? term_manager->make_not(term_lit_atom(l)) : term_lit_atom(l));
  } else {
    return false;
  }
  return true;
}

proof::ProofNode* ArrSolverInterface::build_proof_node(proof::ProofManager*, proof::Proof* theory_proof)
{
  std::string rule;
  TermList hyps;
  if (!describe_proof(theory_proof, rule, hyps)) return nullptr;
  throw error("arr: the proof manager is not available in this build to translate an " + rule + " proof");
}

}  // namespace tblt
