#include "smt/existelim/ExistElim.h"

#include <unordered_set>

#include "smt/Configuration.h"
#include "smt/Exception.h"
#include "smt/env/Environment.h"
#include "smt/existelim/BoolSimplifier.h"
#include "smt/existelim/ExistElimCallback.h"
#include "smt/existelim/FMElim.h"
#include "smt/existelim/RedundantConstraintRemover.h"
#include "smt/existelim/VirtualSubstitution.h"
#include "smt/preproc/ConstraintEncoder.h"
#include "smt/preproc/ToplevelPropagator.h"

namespace tblt {
namespace existelim {

ExistElimOptions::ExistElimOptions()
    : toplevel_propagation(true),
      boolean_simplifications(false),
      remove_redundant_constraints(false),
      minimize_models(true),
      max_models(0),
      split_equalities(true)
{
}

namespace {

/* The fixed settings of the encoding: interpolating if-then-else
   elimination and term if-then-else simplification on, minimisation off,
   division by zero unspecified, the floating-point conversion encoders on. */
EncoderFlags encoder_flags()
{
  EncoderFlags f;
  f.abstraction = true;
  f.term_ite_simplification = true;
  f.ite_minimization = false;
  f.ite_minimization_call_limit = 0;
  f.bv_div_encoders = false;
  f.fp_minmax_encoders = false;
  f.product_chain = false;
  f.div_by_zero_unspecified = true;
  f.fp_to_bv_encoders = true;
  return f;
}

std::vector<Term*> subterms(Term* root)
{
  std::vector<Term*> out;
  std::unordered_set<Term*> seen;
  std::vector<Term*> stack{root};
  while (!stack.empty()) {
    Term* t = stack.back();
    stack.pop_back();
    if (!seen.insert(t).second) continue;
    out.push_back(t);
    for (size_t i = 0; i < t->arity(); ++i) stack.push_back(t->arg(i));
  }
  return out;
}

/* a = b or not (b <= a) or not (a <= b) for every arithmetic equality
   among the Boolean subterms: a model that violates the equality also
   decides which strict inequality holds */
Term* add_trichotomy_lemmas(TermManager* tm, Term* phi)
{
  TermList lemmas;
  std::unordered_set<Term*> seen;
  std::vector<Term*> stack{phi};
  while (!stack.empty()) {
    Term* t = stack.back();
    stack.pop_back();
    if (t->get_type() != tm->bool_type || !seen.insert(t).second) continue;
    Type* type = nullptr;
    if (t->arity() == 2 && tm->is_equal(t->symbol, &type) && tm->is_subtype(type, tm->real_type)) {
      Term* a = t->arg(0);
      Term* b = t->arg(1);
      lemmas.push_back(tm->make_or(t, tm->make_or(tm->make_not(tm->make_leq(b, a)), tm->make_not(tm->make_leq(a, b)))));
    }
    for (size_t i = 0; i < t->arity(); ++i) stack.push_back(t->arg(i));
  }
  for (Term* l : lemmas) phi = tm->make_and(phi, l);
  return phi;
}

Configuration private_config()
{
  Configuration c;
  c.preprocessor.toplevel_propagation = false;
  c.theory.euf.enabled = false;
  c.theory.arr.enabled = false;
  c.theory.bv.enabled = false;
  c.theory.fp.enabled = false;
  return c;
}

}  // namespace

Term* exist_elim(TermManager* tm, Logger* logger, Term* phi, std::vector<Term*>& variables, int32_t algorithm,
                 const ExistElimOptions& options)
{
  ConstraintEncoder encoder(tm, nullptr, encoder_flags());
  phi = encoder.encode(phi);
  for (auto it = encoder.get_fresh_constants().begin(); it != encoder.get_fresh_constants().end(); ++it)
    variables.push_back(it->key);

  Term* finished = nullptr;
  if (options.toplevel_propagation) {
    std::unordered_set<Term*> eliminated(variables.begin(), variables.end());
    ToplevelPropagator propagator(tm, nullptr, false, true, true);
    for (Term* t : subterms(phi))
      if (tm->is_variable(t->symbol) && !eliminated.count(t)) propagator.protect_term(t);
    phi = propagator.propagate(phi, -1);
    bool all = true;
    for (Term* v : variables) all = all && propagator.has_substitution(v);
    if (all) finished = phi;
  }
  if (algorithm != 1) phi = add_trichotomy_lemmas(tm, phi);
  if (phi->symbol == tm->true_symbol || phi->symbol == tm->false_symbol) return phi;
  if (finished) return finished;

  Configuration config = private_config();
  config.theory.la.split_rat_eq = true;
  config.dpll.allsat_minimize_model = options.minimize_models;
  Environment env(config, tm, false);
  AigBoolSimplifier aig(tm);
  BoolSimplifier* simplifier = options.boolean_simplifications ? &aig : nullptr;
  Term* result;
  if (algorithm == 1) {
    VirtualSubstitutionElim vs(&env, phi, variables);
    result = vs.eliminate();
  } else if (algorithm == 0) {
    FMElim fm(tm, logger, phi, variables, false, options.split_equalities);
    env.assert_formula(phi);
    ExistElimCallback callback(tm, logger, &fm, simplifier, options.max_models);
    try {
      env.all_sat(&callback, TermList(), 2);
    } catch (const DpllSolver::interrupted&) {
    }
    result = callback.get_result();
  } else {
    throw Exception("unknown algorithm!");
  }
  if (options.remove_redundant_constraints) {
    RedundantConstraintRemover remover(tm, logger, simplifier);
    result = remover.remove(result);
  }
  return result;
}

Term* project_with_model(TermManager* tm, Term* phi, const std::vector<Term*>& variables, const TermMap& model)
{
  ConstraintEncoder encoder(tm, nullptr, encoder_flags());
  phi = encoder.encode(phi);
  Configuration config = private_config();
  config.model_generation = true;
  Environment env(config, tm, false);
  TermSet& fresh = encoder.get_fresh_constants();
  if (fresh.empty()) {
    VirtualSubstitutionElim vs(&env, phi, variables);
    return vs.project_model(model);
  }
  std::vector<Term*> list(variables);
  TermMap local(model);
  {
    TermMap substitution(model);
    std::vector<bool> marks;
    env.assert_formula(tm->substitute_map(phi, substitution, marks, false));
  }
  if (env.solve() != 1) throw Exception("bad model for formula");
  for (auto it = fresh.begin(); it != fresh.end(); ++it) {
    list.push_back(it->key);
    local.find_or_insert(it->key).first->value = env.get_model_value(it->key);
  }
  env.reset();
  VirtualSubstitutionElim vs(&env, phi, list);
  return vs.project_model(local);
}

}  // namespace existelim
}  // namespace tblt
