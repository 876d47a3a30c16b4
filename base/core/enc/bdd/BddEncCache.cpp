/* The store of constants, variables and evaluation results of a BDD
   encoding. */
#include "base/core/enc/bdd/BddEncCache.h"

#include <stdint.h>

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/core/compile/compileCoi.h"
#include "base/core/enc/AddArray.h"
#include "base/core/enc/encInt.h"
#include "base/core/utils/EnvObject.h"
#include "kdd/util/util.h"

namespace {
struct ConstantEntry {
  int count;
  add_ptr add;
};
/* A stored result and the number of its key's first insertion: the
   results leave in that order. */
struct ResultEntry {
  array_t* vec;
  uint64_t seq;
};
}  // namespace

typedef struct BddEncCache_TAG {
  SymbTable_ptr symb_table;
  DDMgr_ptr dd;
  std::unordered_map<node_ptr, ConstantEntry> constants;
  std::unordered_map<node_ptr, add_ptr> variables;
  std::unordered_map<node_ptr, ResultEntry> results;
  uint64_t result_keys; /* keys inserted so far */
  unsigned int number;  /* names the cache in the log */
} BddEncCache;

/* Insertions into any results table of the environment so far (for the
   log only), kept in the environment (0 while nothing is stored). */
#define BDD_ENC_CACHE_INSERTIONS "bdd_enc_inserts"
/* Caches made so far in the environment: the log names a cache by its
   number, not by its address, so that the log is the same in every run. */
#define BDD_ENC_CACHE_COUNT "bdd_enc_caches"

static KavloEnv_ptr cache_env(const BddEncCache_ptr self)
{
  return EnvObject_get_environment(ENV_OBJECT(self->symb_table));
}

static boolean is_stored_vec(const array_t* vec)
{
  return vec != NULL && vec != BDD_ENC_CACHE_EVALUATING;
}

BddEncCache_ptr BddEncCache_create(SymbTable_ptr symb_table, DDMgr_ptr dd)
{
  BddEncCache_ptr self = new BddEncCache();
  self->symb_table = symb_table;
  self->dd = dd;
  self->result_keys = 0;
  KavloEnv_ptr env = cache_env(self);
  self->number = (unsigned int)(uintptr_t)KavloEnv_get_value(env, BDD_ENC_CACHE_COUNT) + 1;
  KavloEnv_set_value(env, BDD_ENC_CACHE_COUNT, (void*)(uintptr_t)self->number);
  return self;
}

void BddEncCache_destroy(BddEncCache_ptr self)
{
  BDD_ENC_CACHE_CHECK_INSTANCE(self);
  for (auto& c : self->constants) add_free(self->dd, c.second.add);
  for (auto& v : self->variables) add_free(self->dd, v.second);
  for (auto& r : self->results) {
    if (is_stored_vec(r.second.vec)) AddVec_destroy(self->dd, r.second.vec);
  }
  delete self;
}

/* ------------------------------------------------------------------------ */
/* Constants                                                                 */

void BddEncCache_store_constant(BddEncCache_ptr self, node_ptr constant, add_ptr add)
{
  core_assert(SymbTable_is_symbol_constant(self->symb_table, constant));
  auto it = self->constants.find(constant);
  if (it != self->constants.end() && it->second.count > 0) {
    it->second.count++;
  }
  else {
    self->constants[constant] = ConstantEntry{1, add_dup(add)};
  }
}

void BddEncCache_release_constant(BddEncCache_ptr self, node_ptr constant)
{
  auto it = self->constants.find(constant);
  if (it == self->constants.end()) return;
  if (it->second.count > 1) {
    it->second.count--;
  }
  else {
    add_free(self->dd, it->second.add);
    self->constants.erase(it);
  }
}

boolean BddEncCache_knows_constant(const BddEncCache_ptr self, node_ptr constant)
{
  auto it = self->constants.find(constant);
  return it != self->constants.end() && it->second.count > 0;
}

add_ptr BddEncCache_fetch_constant(const BddEncCache_ptr self, node_ptr constant)
{
  auto it = self->constants.find(constant);
  if (it == self->constants.end() || it->second.count <= 0) return NULL;
  return add_dup(it->second.add);
}

/* ------------------------------------------------------------------------ */
/* Variables                                                                 */

void BddEncCache_store_var(BddEncCache_ptr self, node_ptr var, add_ptr add)
{
  node_ptr name = node_get_type(var) == NEXT ? node_get_left(var) : var;
  if (!SymbTable_is_symbol_var(self->symb_table, name)) {
    ErrorMgr_internal_error(ErrorMgr_get(cache_env(self)),
                            "BddEncCache: trying to encode a new var not previously declared\n");
  }
  add_ptr copy = add_dup(add);
  auto it = self->variables.find(var);
  if (it != self->variables.end()) {
    add_free(self->dd, it->second);
    it->second = copy;
  }
  else {
    self->variables[var] = copy;
  }
}

void BddEncCache_drop_var(BddEncCache_ptr self, node_ptr var)
{
  auto it = self->variables.find(var);
  if (it == self->variables.end()) return;
  add_free(self->dd, it->second);
  self->variables.erase(it);
}

boolean BddEncCache_knows_var(const BddEncCache_ptr self, node_ptr var)
{
  return self->variables.count(var) != 0;
}

add_ptr BddEncCache_fetch_var(const BddEncCache_ptr self, node_ptr var)
{
  auto it = self->variables.find(var);
  return it == self->variables.end() ? NULL : add_dup(it->second);
}

/* ------------------------------------------------------------------------ */
/* Results                                                                   */

void BddEncCache_put_result(BddEncCache_ptr self, node_ptr key, array_t* vec)
{
  KavloEnv_ptr env = cache_env(self);
  if (!opt_enable_sexp2bdd_caching(OptsHandler_get(env))) {
    if (is_stored_vec(vec)) AddVec_destroy(self->dd, vec);
    return;
  }
  auto it = self->results.find(key);
  if (it != self->results.end() && is_stored_vec(it->second.vec)) AddVec_destroy(self->dd, it->second.vec);
  const unsigned int insertions =
      (unsigned int)(uintptr_t)KavloEnv_get_value(env, BDD_ENC_CACHE_INSERTIONS) + 1;
  KavloEnv_set_value(env, BDD_ENC_CACHE_INSERTIONS, (void*)(uintptr_t)insertions);
  if (enc_verbose_gt(env, 4)) {
    Logger_nlog(Logger_get(env), MasterPrinter_get(env),
                "BddEncCache %x: (%u) inserting evaluation of expression: \n--->  '%N'\n",
                self->number, insertions, key);
  }
  if (it != self->results.end()) it->second.vec = vec;
  else self->results.emplace(key, ResultEntry{vec, ++self->result_keys});
}

array_t* BddEncCache_get_result(const BddEncCache_ptr self, node_ptr key)
{
  auto it = self->results.find(key);
  if (it == self->results.end()) return NULL;
  return is_stored_vec(it->second.vec) ? AddVec_duplicate(it->second.vec) : it->second.vec;
}

void BddEncCache_drop_result(BddEncCache_ptr self, node_ptr key)
{
  KavloEnv_ptr env = cache_env(self);
  if (enc_verbose_gt(env, 4)) {
    Logger_nlog(Logger_get(env), MasterPrinter_get(env),
                "BddEncCache %x: removing evaluation of expression: \n--->  '%N'\n",
                self->number, key);
  }
  auto it = self->results.find(key);
  if (it == self->results.end()) return;
  if (is_stored_vec(it->second.vec)) AddVec_destroy(self->dd, it->second.vec);
  self->results.erase(it);
}

/* Logs the symbols after the heading. */
static void cache_log_symbols(const BddEncCache_ptr self, const char* heading,
                              const NodeList_ptr symbols)
{
  KavloEnv_ptr env = cache_env(self);
  Logger_ptr logger = Logger_get(env);
  Logger_log(logger, heading, self->number, NodeList_get_length(symbols));
  NodeList_print_nodes(symbols, MasterPrinter_get(env), Logger_get_stream(logger));
  Logger_log(logger, "\n");
}

void BddEncCache_drop_results_on_symbols(BddEncCache_ptr self, const NodeList_ptr symbols)
{
  KavloEnv_ptr env = cache_env(self);
  const boolean verbose = enc_verbose_gt(env, 3);
  if (verbose) {
    cache_log_symbols(self, "BddEncCache %x: removing evaluation of symbols (%d):\n", symbols);
  }
  std::vector<std::pair<uint64_t, node_ptr>> marked;
  for (auto& r : self->results) {
    node_ptr key = r.first;
    Set_t deps = Compile_get_expression_dependencies_of_kinds(self->symb_table, key, Nil, 95, false);
    boolean hit = false;
    if (Set_is_empty(deps)) {
      hit = NodeList_belongs_to(symbols, key) ||
            (node_get_type(key) == CONTEXT && node_get_left(key) == Nil &&
             NodeList_belongs_to(symbols, node_get_right(key)));
    }
    else {
      for (SetIter it = Set_get_first_iter(deps); !SetIter_is_end(it) && !hit;
           it = SetIter_next(it)) {
        hit = NodeList_belongs_to(symbols, Set_get_member_at(deps, it));
      }
    }
    Set_release(deps);
    if (hit) marked.emplace_back(r.second.seq, key);
  }
  std::sort(marked.begin(), marked.end());
  for (const auto& m : marked) BddEncCache_drop_result(self, m.second);
  if (verbose) {
    cache_log_symbols(self, "BddEncCache %x: done removal of evaluation of symbols (%d)\n", symbols);
  }
}

void BddEncCache_drop_all_results(BddEncCache_ptr self)
{
  for (auto& r : self->results) {
    if (is_stored_vec(r.second.vec)) AddVec_destroy(self->dd, r.second.vec);
  }
  self->results.clear();
}
