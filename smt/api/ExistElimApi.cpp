/* The entries of existential elimination, model projection and the
   formula transformations they use. Each runs on the environment's term
   manager with objects of its own; the environment's assertions are not
   touched. */
#include <vector>

#include "smt/NnfConverter.h"
#include "smt/api/ApiInternal.h"
#include "smt/env/Environment.h"
#include "smt/existelim/BoolSimplifier.h"
#include "smt/existelim/ExistElim.h"
#include "smt/existelim/RedundantConstraintRemover.h"

using namespace tblt;
using namespace tblt::api;

namespace {

Logger* logger_of(tblt_env e) { return &rec(e)->env->get_logger(); }

std::vector<Term*> term_vector(const tblt_term* terms, size_t n)
{
  std::vector<Term*> out;
  out.reserve(n);
  for (size_t i = 0; i < n; ++i) out.push_back(unwrap(terms[i]));
  return out;
}

tblt_term project(tblt_env e, tblt_term formula, tblt_term* vars, size_t n, tblt_term* model_terms,
                  tblt_term* model_values, size_t k)
{
  return guarded(e, error_term(), [&]() {
    const std::vector<Term*> variables = term_vector(vars, n);
    TermMap model;
    for (size_t i = 0; i < k; ++i) model.find_or_insert(unwrap(model_terms[i])).first->value = unwrap(model_values[i]);
    return wrap(existelim::project_with_model(tm_of(e), unwrap(formula), variables, model));
  });
}

}  // namespace

tblt_term tblt_exist_elim(tblt_env e, tblt_term formula, tblt_term* vars, size_t n, int algorithm,
                          tblt_exist_elim_options options)
{
  if (algorithm != 0 && algorithm != 1) return error_term();
  return guarded(e, error_term(), [&]() {
    std::vector<Term*> variables = term_vector(vars, n);
    existelim::ExistElimOptions opts;
    opts.toplevel_propagation = options.toplevel_propagation != 0;
    opts.boolean_simplifications = options.boolean_simplifications != 0;
    opts.remove_redundant_constraints = options.remove_redundant_constraints != 0;
    opts.minimize_models = true;
    opts.max_models = -1;
    return wrap(existelim::exist_elim(tm_of(e), logger_of(e), unwrap(formula), variables, algorithm, opts));
  });
}

tblt_term tblt_project_with_model(tblt_env e, tblt_term formula, tblt_term* vars, size_t n,
                                  tblt_term* model_terms, tblt_term* model_values, size_t k)
{
  return project(e, formula, vars, n, model_terms, model_values, k);
}

tblt_term tblt_model_based_projection(tblt_env e, tblt_term formula, tblt_term* vars, size_t n,
                                      tblt_term* model_terms, tblt_term* model_values, size_t k)
{
  return project(e, formula, vars, n, model_terms, model_values, k);
}

tblt_term tblt_aig_simplify(tblt_env e, tblt_term formula)
{
  return guarded(e, error_term(), [&]() {
    existelim::AigBoolSimplifier simplifier(tm_of(e));
    return wrap(simplifier.simplify(unwrap(formula)));
  });
}

tblt_term tblt_to_nnf(tblt_env e, tblt_term formula)
{
  return guarded(e, error_term(), [&]() {
    NnfConverter converter(tm_of(e));
    return wrap(converter.to_nnf(unwrap(formula)));
  });
}

tblt_term tblt_remove_redundant_constraints(tblt_env e, tblt_term formula)
{
  return guarded(e, error_term(), [&]() {
    existelim::AigBoolSimplifier simplifier(tm_of(e));
    existelim::RedundantConstraintRemover remover(tm_of(e), logger_of(e), &simplifier);
    return wrap(remover.remove(unwrap(formula)));
  });
}
