/* The function API's configurations, environments, errors and version,
   assertions, checks and models, cores, interpolants, lemmas and proofs. */
#include <stdio.h>

#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "smt/BuildRevision.h"
#include "smt/Version.h"
#include "smt/api/ApiInternal.h"
#include "smt/dpll/DpllProof.h"
#include "smt/dpll/DpllSolver.h"
#include "smt/env/Environment.h"

using namespace tblt;
using namespace tblt::api;

/* A model iterator: a position in a model store's iteration list. It holds
   a reference to the store, so that a later check of the environment,
   which drops the environment's own reference, cannot free the store
   under it. */
struct TbltModelIteratorRecord {
  TbltModelIteratorRecord(ModelStore::iterator b, ModelStore::iterator e) : pos(b), end(e)
  {
    if (pos.store() != nullptr) pos.store()->retain();
  }
  ~TbltModelIteratorRecord()
  {
    if (pos.store() != nullptr) pos.store()->release();
  }
  TbltModelIteratorRecord(const TbltModelIteratorRecord&) = delete;
  TbltModelIteratorRecord& operator=(const TbltModelIteratorRecord&) = delete;

  ModelStore::iterator pos;
  ModelStore::iterator end;
  ModelStore::Entry current{nullptr, nullptr};
};

/* A node of a converted proof: a leaf holds its term with bit 0 set, an
   inner node its child count shifted left by one. */
struct tblt_proof_s {
  size_t id;
  uintptr_t word;
  const char* name;
  std::vector<tblt_proof_s*> children;
};

struct tblt_proof_manager_s {
  TermManager* tm;
  DpllSolver* dpll;
  TheoryManager* theories;
  tblt::proof::Proof* proof;
  size_t next_id = 1;
  std::unordered_map<const tblt::proof::Proof*, tblt_proof_s*> converted;
  std::unordered_map<const Term*, tblt_proof_s*> leaves;
  std::vector<tblt_proof_s*> nodes;
};

namespace {

Environment& env_of(tblt_env e) { return *rec(e)->env; }

tblt_model_iterator wrap_iterator(TbltModelIteratorRecord* r)
{
  tblt_model_iterator it;
  it.repr = r;
  return it;
}
TbltModelIteratorRecord* unwrap_iterator(tblt_model_iterator it)
{
  return static_cast<TbltModelIteratorRecord*>(it.repr);
}

/* A new iterator record; the first pair is computed at once so that a
   model error shows when the iterator is made. */
TbltModelIteratorRecord* new_iterator(ModelStore::iterator b, ModelStore::iterator e)
{
  std::unique_ptr<TbltModelIteratorRecord> r(new TbltModelIteratorRecord(b, e));
  if (r->pos != r->end) r->current = *r->pos;
  return r.release();
}

uint8_t to_lbool(int value) { return value == 1 ? l_True : value == 0 ? l_False : l_Undef; }

int map_result(int r) { return r == 1 ? TBLT_SAT : r == 0 ? TBLT_UNSAT : TBLT_UNKNOWN; }

uintptr_t to_literal(TermManager& tm, Term* t)
{
  if (t->symbol == tm.not_symbol) return reinterpret_cast<uintptr_t>(t->arg(0)) | 1;
  return reinterpret_cast<uintptr_t>(t);
}

/* Reads the whole stream into text. */
std::string read_file(FILE* f)
{
  std::string text;
  char buffer[8192];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
  return text;
}

tblt_config config_from_text(const std::string& text, int priority, const char* section)
{
  std::unique_ptr<TbltConfigRecord> r(new TbltConfigRecord());
  try {
    std::istringstream in(text);
    r->setter.read_config(in, priority);
    if (section != nullptr) r->setter.set_selected_section(section);
  } catch (const Exception&) {
    tblt_config none;
    none.repr = nullptr;
    return none;
  }
  tblt_config c;
  c.repr = r.release();
  return c;
}

tblt_env new_env(tblt_config c, TermManager* shared)
{
  tblt_env none;
  none.repr = nullptr;
  if (c.repr == nullptr) return none;
  TbltConfigRecord* cr = static_cast<TbltConfigRecord*>(c.repr);
  std::unique_ptr<TbltEnvRecord> r(new TbltEnvRecord());
  try {
    cr->setter.configure(cr->config);
    Configuration copy(cr->config);
    r->env = shared == nullptr ? new Environment(copy) : new Environment(copy, shared);
    r->tm = r->env->get_term_manager();
  } catch (const Exception&) {
    return none;
  }
  tblt_env e;
  e.repr = r.release();
  return e;
}

/* The core of the last check as a client array; the count is written
   on success only. */
tblt_term* core_array(tblt_env e, size_t* size)
{
  TermList core;
  Environment::UnsatCoreIterator end = env_of(e).unsat_core_end();
  for (Environment::UnsatCoreIterator i = env_of(e).unsat_core_begin(); i != end; ++i)
    core.push_back(i->key);
  tblt_term* out = term_array(core);
  *size = core.size();
  return out;
}

/* The proof node of a literal's term, one leaf a term. */
tblt_proof_s* leaf(tblt_proof_manager pm, Term* t)
{
  auto found = pm->leaves.find(t);
  if (found != pm->leaves.end()) return found->second;
  tblt_proof_s* n = new tblt_proof_s{pm->next_id++, reinterpret_cast<uintptr_t>(t) | 1, nullptr, {}};
  pm->nodes.push_back(n);
  pm->leaves[t] = n;
  return n;
}

void add_clause_leaves(tblt_proof_manager pm, const dpll::Clause* c, tblt_proof_s* node)
{
  for (uint32_t i = 0; i < c->size(); ++i) {
    const int32_t lit = (*c)[i];
    Term* t = pm->dpll->var_term(lit >> 1);
    if (t == nullptr) continue;
    if (lit & 1) t = pm->tm->make_not(t);
    node->children.push_back(leaf(pm, t));
  }
}

tblt_proof_s* inner(tblt_proof_manager pm, const tblt::proof::Proof* p, const char* name)
{
  tblt_proof_s* n = new tblt_proof_s{pm->next_id++, 0, name, {}};
  pm->nodes.push_back(n);
  pm->converted[p] = n;
  return n;
}

/* Converts the engine's proof depth first with an explicit stack, every
   node once. */
tblt_proof_s* convert(tblt_proof_manager pm, tblt::proof::Proof* root)
{
  using dpll::proof::BooleanResolutionChain;
  using dpll::proof::ClauseHyp;
  using dpll::proof::TheoryLemma;
  std::vector<tblt::proof::Proof*> stack{root};
  while (!stack.empty()) {
    tblt::proof::Proof* p = stack.back();
    if (pm->converted.count(p)) {
      stack.pop_back();
      continue;
    }
    if (auto* h = dynamic_cast<ClauseHyp*>(p)) {
      tblt_proof_s* n = inner(pm, p, "clause-hyp");
      add_clause_leaves(pm, h->clause, n);
      stack.pop_back();
    } else if (auto* l = dynamic_cast<TheoryLemma*>(p)) {
      tblt_proof_s* n = inner(pm, p, "theory-lemma");
      add_clause_leaves(pm, l->clause, n);
      stack.pop_back();
    } else if (auto* r = dynamic_cast<BooleanResolutionChain*>(p)) {
      bool ready = pm->converted.count(r->first) != 0;
      if (!ready) stack.push_back(r->first);
      for (auto& step : r->steps) {
        if (!pm->converted.count(step.second)) {
          stack.push_back(step.second);
          ready = false;
        }
      }
      if (!ready) continue;
      tblt_proof_s* n = inner(pm, p, "res-chain");
      n->children.push_back(pm->converted[r->first]);
      for (auto& step : r->steps) {
        Term* pivot = pm->dpll->var_term(step.first >> 1);
        if (pivot != nullptr) n->children.push_back(leaf(pm, pivot));
        n->children.push_back(pm->converted[step.second]);
      }
      stack.pop_back();
    } else {
      throw Exception("unknown proof node in the engine's proof");
    }
  }
  for (tblt_proof_s* n : pm->nodes)
    if ((n->word & 1) == 0) n->word = n->children.size() << 1;
  return pm->converted[root];
}

}  // namespace

/* Reports the diversification models to the client through an iterator. */
namespace tblt {
class CModelFoundHook : public ModelFoundHook {
 public:
  CModelFoundHook(tblt_model_found_callback func, void* user_data) : func_(func), user_data_(user_data) {}
  bool model_found(ModelStore::iterator begin, ModelStore::iterator end) override
  {
    TbltModelIteratorRecord r(begin, end);
    if (r.pos != r.end) r.current = *r.pos;
    return func_(wrap_iterator(&r), user_data_) != 0;
  }

 private:
  tblt_model_found_callback func_;
  void* user_data_;
};
}  // namespace tblt

extern "C" {

/* ---- configurations ---- */

tblt_config tblt_create_config(void)
{
  tblt_config c;
  c.repr = new TbltConfigRecord();
  return c;
}

tblt_config tblt_create_default_config(const char* logic)
{
  if (logic == nullptr) return tblt_config{nullptr};
  return config_from_text("# default configuration settings (empty)\n", 3, logic);
}

tblt_config tblt_parse_config(const char* text)
{
  if (text == nullptr) return tblt_config{nullptr};
  return config_from_text(text, 2, nullptr);
}

tblt_config tblt_parse_config_file(FILE* f)
{
  if (f == nullptr) return tblt_config{nullptr};
  return config_from_text(read_file(f), 2, nullptr);
}

int tblt_set_option(tblt_config c, const char* option, const char* value)
{
  try {
    static_cast<TbltConfigRecord*>(c.repr)->setter.set_option(option, value, 0);
    return 0;
  } catch (const Exception&) {
    return -1;
  }
}

void tblt_destroy_config(tblt_config c) { delete static_cast<TbltConfigRecord*>(c.repr); }

/* ---- environments ---- */

tblt_env tblt_create_env(tblt_config c) { return new_env(c, nullptr); }

tblt_env tblt_create_shared_env(tblt_config c, tblt_env sibling)
{
  if (sibling.repr == nullptr) return tblt_env{nullptr};
  return new_env(c, tm_of(sibling));
}

void tblt_destroy_env(tblt_env e)
{
  TbltEnvRecord* r = rec(e);
  if (r == nullptr) return;
  delete r->env;
  delete r;
}

const char* tblt_last_error_message(tblt_env e) { return rec(e)->last_error.c_str(); }

int tblt_set_termination_test(tblt_env e, tblt_termination_test func, void* user_data)
{
  try {
    rec(e)->termination.set(func, user_data);
    env_of(e).set_termination_test(&rec(e)->termination);
    return 0;
  } catch (const Exception&) {
    return -1;
  }
}

const char* tblt_get_build_id(void) { return TBLT_REVISION; }

char* tblt_get_version(void)
{
  try {
    return alloc_string(get_version());
  } catch (const std::exception&) {
    return nullptr;
  }
}

void tblt_free(void* ptr) { free(ptr); }

/* ---- declarations through the environment ---- */

tblt_decl tblt_declare_function(tblt_env e, const char* name, tblt_type type)
{
  return guarded(e, error_decl(), [&]() { return wrap(env_of(e).declare_function(name, unwrap(type))); });
}

/* ---- assertions and checks ---- */

int tblt_push_backtrack_point(tblt_env e)
{
  return guarded(e, -1, [&]() {
    env_of(e).push_backtrack_point();
    return 0;
  });
}
int tblt_pop_backtrack_point(tblt_env e)
{
  return guarded(e, -1, [&]() {
    env_of(e).pop_backtrack_point();
    return 0;
  });
}
int tblt_num_backtrack_points(tblt_env e) { return (int)env_of(e).num_backtrack_points(); }
int tblt_reset_env(tblt_env e)
{
  return guarded(e, -1, [&]() {
    env_of(e).reset();
    return 0;
  });
}
int tblt_assert_formula(tblt_env e, tblt_term formula)
{
  return guarded(e, -1, [&]() {
    env_of(e).assert_formula(unwrap(formula));
    return 0;
  });
}
int tblt_set_preferred_phase(tblt_env e, tblt_term constant, int phase)
{
  return guarded(e, -1, [&]() {
    env_of(e).set_preferred_phase(unwrap(constant), to_lbool(phase));
    return 0;
  });
}
int tblt_clear_preferred_phases(tblt_env e)
{
  env_of(e).clear_preferred_phases();
  return 0;
}

tblt_result tblt_solve(tblt_env e)
{
  return guarded(e, TBLT_UNKNOWN, [&]() { return (tblt_result)map_result(env_of(e).solve()); });
}

tblt_result tblt_solve_with_assumptions(tblt_env e, tblt_term* assumptions, size_t n)
{
  return guarded(e, TBLT_UNKNOWN, [&]() {
    std::vector<uintptr_t> literals;
    for (size_t i = 0; i < n; ++i) literals.push_back(to_literal(*tm_of(e), unwrap(assumptions[i])));
    return (tblt_result)map_result(env_of(e).solve_with_assumptions(literals));
  });
}

/* ---- models ---- */

tblt_term tblt_get_model_value(tblt_env e, tblt_term t)
{
  return guarded(e, error_term(), [&]() { return wrap(env_of(e).get_model_value(unwrap(t))); });
}

tblt_model_iterator tblt_create_model_iterator(tblt_env e)
{
  return guarded(e, wrap_iterator(nullptr), [&]() {
    ModelStore::iterator end = env_of(e).model_end();
    ModelStore::iterator begin = env_of(e).model_begin();
    return wrap_iterator(new_iterator(begin, end));
  });
}

int tblt_model_iterator_has_next(tblt_model_iterator it)
{
  TbltModelIteratorRecord* r = unwrap_iterator(it);
  return r->pos != r->end ? 1 : 0;
}

int tblt_model_iterator_next(tblt_model_iterator it, tblt_term* term, tblt_term* value)
{
  TbltModelIteratorRecord* r = unwrap_iterator(it);
  if (r->pos == r->end) return -1;
  try {
    r->current = *r->pos;
  } catch (const Exception&) {
    return -1;
  }
  *term = wrap(r->current.first);
  *value = wrap(r->current.second);
  ++r->pos;
  return 0;
}

void tblt_destroy_model_iterator(tblt_model_iterator it) { delete unwrap_iterator(it); }

tblt_model tblt_get_model(tblt_env e)
{
  return guarded(e, tblt_model{nullptr}, [&]() {
    ModelStore* store = env_of(e).get_model_store();
    if (store == nullptr) throw Exception("no model available");
    if (store->state() == 0) env_of(e).build_model();
    store = env_of(e).get_model_store();
    store->retain();
    tblt_model m;
    m.repr = store;
    return m;
  });
}

void tblt_destroy_model(tblt_model m)
{
  if (m.repr != nullptr) static_cast<ModelStore*>(m.repr)->release();
}

tblt_term tblt_model_eval(tblt_model m, tblt_term t)
{
  try {
    return wrap(static_cast<ModelStore*>(m.repr)->get_value(unwrap(t)));
  } catch (const Exception&) {
    return error_term();
  }
}

tblt_model_iterator tblt_model_create_iterator(tblt_model m)
{
  try {
    ModelStore* store = static_cast<ModelStore*>(m.repr);
    ModelStore::iterator end = store->end();
    ModelStore::iterator begin = store->begin();
    return wrap_iterator(new_iterator(begin, end));
  } catch (const Exception&) {
    return wrap_iterator(nullptr);
  }
}

/* ---- enumeration and services ---- */

int tblt_all_sat_with_mode(tblt_env e, tblt_term* important, size_t n, int mode,
                           tblt_all_sat_model_callback func, void* user_data)
{
  return guarded(e, -1, [&]() {
    CAllSatModelFoundHook hook(tm_of(e), func, user_data);
    TermList terms = unwrap_terms(important, n);
    return env_of(e).all_sat(&hook, terms, to_lbool(mode));
  });
}

int tblt_all_sat(tblt_env e, tblt_term* important, size_t n, tblt_all_sat_model_callback func,
                 void* user_data)
{
  return tblt_all_sat_with_mode(e, important, n, -1, func, user_data);
}

int tblt_solve_diversify(tblt_env e, tblt_term* terms, size_t n, tblt_model_found_callback func,
                         void* user_data)
{
  return guarded(e, -1, [&]() {
    CModelFoundHook hook(func, user_data);
    return env_of(e).diversify(&hook, unwrap_terms(terms, n));
  });
}

tblt_term tblt_simplify(tblt_env e, tblt_term formula, tblt_term* to_protect, size_t n)
{
  return guarded(e, error_term(), [&]() {
    TermList protect = unwrap_terms(to_protect, to_protect == nullptr ? 0 : n);
    return wrap(env_of(e).simplify(unwrap(formula), protect, to_protect != nullptr));
  });
}

char* tblt_get_search_stats(tblt_env e)
{
  return guarded(e, (char*)nullptr, [&]() {
    std::ostringstream out;
    env_of(e).write_search_stats(out, "");
    return alloc_string(out.str());
  });
}

int tblt_gc_env(tblt_env e, tblt_term* to_keep, size_t n)
{
  return guarded(e, -1, [&]() {
    TermSet keep;
    for (size_t i = 0; i < n; ++i) keep.find_or_insert(unwrap(to_keep[i]));
    Environment::gc_hook nothing;
    env_of(e).gc(keep, nothing);
    return 0;
  });
}

/* ---- cores, interpolants, lemmas ---- */

int tblt_create_itp_group(tblt_env e)
{
  return guarded(e, -1, [&]() { return (int)env_of(e).create_itp_group(); });
}

int tblt_set_itp_group(tblt_env e, int group)
{
  return guarded(e, -1, [&]() {
    env_of(e).set_itp_group(group);
    return 0;
  });
}

tblt_term tblt_get_interpolant(tblt_env e, int* groups_of_a, size_t n)
{
  return guarded(e, error_term(), [&]() {
    std::vector<int32_t> groups(groups_of_a, groups_of_a + n);
    return wrap(env_of(e).get_interpolant(groups));
  });
}

tblt_term* tblt_get_unsat_core(tblt_env e, size_t* size)
{
  return guarded(e, (tblt_term*)nullptr, [&]() { return core_array(e, size); });
}

tblt_term* tblt_get_unsat_core_ext(tblt_env e, size_t* size, tblt_unsat_core_extractor func,
                                   void* user_data)
{
  CBooleanUnsatCoreExtractor extractor(func, user_data);
  return guarded(e, (tblt_term*)nullptr, [&]() {
    struct Remove {
      Environment& env;
      ~Remove() { env.set_unsat_core_extractor(nullptr); }
    };
    env_of(e).set_unsat_core_extractor(&extractor);
    Remove remove{env_of(e)};
    return core_array(e, size);
  });
}

tblt_term* tblt_get_unsat_assumptions(tblt_env e, size_t* size)
{
  return guarded(e, (tblt_term*)nullptr, [&]() {
    TermManager& tm = *tm_of(e);
    TermList terms;
    Environment::UnsatAssumptionIterator end = env_of(e).unsat_assumptions_end();
    for (Environment::UnsatAssumptionIterator i = env_of(e).unsat_assumptions_begin(); i != end; ++i) {
      const uintptr_t lit = *i;
      Term* t = reinterpret_cast<Term*>(lit & ~static_cast<uintptr_t>(1));
      terms.push_back(lit & 1 ? tm.make_not(t) : t);
    }
    tblt_term* out = term_array(terms);
    *size = terms.size();
    return out;
  });
}

tblt_term* tblt_get_asserted_formulas(tblt_env e, size_t* size)
{
  return guarded(e, (tblt_term*)nullptr, [&]() {
    TermList formulas;
    env_of(e).get_assertions(formulas);
    *size = formulas.size();
    return term_array(formulas);
  });
}

tblt_term* tblt_get_theory_lemmas(tblt_env e, size_t* size)
{
  return guarded(e, (tblt_term*)nullptr, [&]() {
    TermList lemmas;
    Environment::TLemmaIterator end = env_of(e).tlemmas_end();
    for (Environment::TLemmaIterator i = env_of(e).tlemmas_begin(); i != end; ++i) lemmas.push_back(*i);
    *size = lemmas.size();
    return term_array(lemmas);
  });
}

/* ---- proofs ---- */

tblt_proof_manager tblt_get_proof_manager(tblt_env e)
{
  DpllSolver* dpll = env_of(e).get_dpll_solver();
  if (dpll == nullptr || env_of(e).last_result() != 0) return nullptr;
  tblt::proof::Proof* p = dpll->get_proof();
  if (p == nullptr) return nullptr;
  tblt_proof_manager pm = new tblt_proof_manager_s();
  pm->tm = tm_of(e);
  pm->dpll = dpll;
  pm->theories = env_of(e).get_theory_manager();
  pm->proof = p;
  p->acquire();
  return pm;
}

void tblt_destroy_proof_manager(tblt_proof_manager pm)
{
  if (pm == nullptr) return;
  tblt::proof::Proof::release(pm->proof);
  for (tblt_proof_s* n : pm->nodes) delete n;
  delete pm;
}

tblt_proof tblt_get_proof(tblt_proof_manager pm) { return convert(pm, pm->proof); }
size_t tblt_proof_id(tblt_proof p) { return p->id; }
int tblt_proof_is_term(tblt_proof p) { return (p->word & 1) ? 1 : 0; }
tblt_term tblt_proof_get_term(tblt_proof p)
{
  if (!(p->word & 1)) return error_term();
  return wrap(reinterpret_cast<Term*>(p->word & ~static_cast<uintptr_t>(1)));
}
const char* tblt_proof_get_name(tblt_proof p) { return (p->word & 1) ? nullptr : p->name; }
size_t tblt_proof_get_arity(tblt_proof p) { return (p->word & 1) ? 0 : p->children.size(); }
tblt_proof tblt_proof_get_child(tblt_proof p, size_t i)
{
  if ((p->word & 1) || i >= p->children.size()) return nullptr;
  return p->children[i];
}

}  // extern "C"
