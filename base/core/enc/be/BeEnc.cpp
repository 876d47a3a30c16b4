#include "base/core/enc/be/BeEnc.h"

#include <limits.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <deque>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "base/core/enc/BoolEncClient_private.h"
#include "base/core/node/NodeMgr.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/opt/opt.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/Logger.h"
#include "base/core/utils/OptsHandler.h"
#include "base/core/utils/node_record.h"
#include "kdd/util/util.h"

namespace {

struct ShiftKey {
  be_ptr expr;
  int ctime, ftime, itime, ntime;
  bool operator==(const ShiftKey& o) const
  {
    return expr == o.expr && ctime == o.ctime && ftime == o.ftime && itime == o.itime &&
           ntime == o.ntime;
  }
};

struct ShiftKeyHash {
  size_t operator()(const ShiftKey& k) const
  {
    uint64_t h = (uint64_t)(uintptr_t)k.expr;
    for (int t : {k.ctime, k.ftime, k.itime, k.ntime}) h = (h << 2) ^ (uint64_t)(int64_t)t;
    return (size_t)(h << 2);
  }
};

/* The state of an encoding: the two index arrays, the names of the
   untimed block, the free physical indices and the shift memo. */
struct BeEncData {
  int phy_max = 0;
  int max_time = -1;
  int S = 0, F = 0, I = 0;
  std::deque<int> free_indices;
  std::unordered_map<node_ptr, be_ptr> name_to_var;
  std::vector<node_ptr> names;
  std::vector<int> log2phy;
  std::vector<int> phy2log;
  std::vector<int> subst;
  std::unordered_map<ShiftKey, be_ptr, ShiftKeyHash> memo;
};

}  // namespace

typedef struct BeEnc_TAG {
  BoolEncClient __parent__;
  BeMgr_ptr be_mgr;
  BeEncData* d;
} BeEnc;

static void be_enc_free(Object_ptr object, void* dummy);
static void be_enc_layer_commit(BaseEnc_ptr base, const char* name);
static void be_enc_layer_remove(BaseEnc_ptr base, const char* name);

/* ---------------------------------------------------------------------- */
/* Helpers                                                                 */

static KavloEnv_ptr be_enc_env(const BeEnc_ptr self) { return base_enc_env(BASE_ENC(self)); }

static boolean be_enc_verbose_gt(const BeEnc_ptr self, int level)
{
  return opt_verbose_level_gt(OptsHandler_get(be_enc_env(self)), level);
}

[[noreturn]] static void be_enc_invalid(int line, const char* routine)
{
  fprintf(stderr, "%s:%d:%s: reached invalid code\n", "core/enc/be/BeEnc", line, routine);
  exit(4);
}

static int be_B(const BeEncData* d) { return d->S + d->F + d->I; }
static int be_untimed_len(const BeEncData* d) { return 2 * d->S + d->F + d->I; }
static int be_base(const BeEncData* d, int t) { return be_untimed_len(d) + t * be_B(d); }
static int be_log_len(const BeEncData* d) { return be_base(d, d->max_time + 1); }

static int be_log_of_phy(const BeEnc_ptr self, int index)
{
  core_assert(index >= 0 && index < (int)self->d->phy2log.size());
  return self->d->phy2log[(size_t)index];
}

/* The block position of a logical index. */
static int be_position(const BeEncData* d, int log)
{
  const int B = be_B(d);
  if (log < B) return log;
  if (log < be_untimed_len(d)) return log - B;
  return (log - d->S) % B;
}

static void be_enc_clean_memo(BeEnc_ptr self)
{
  if (be_enc_verbose_gt(self, 4)) {
    Logger_log(Logger_get(be_enc_env(self)), "BeEnc: Cleaning up the shifting memoizing cache.\n");
  }
  self->d->memo.clear();
}

static void be_enc_reserve_phy(BeEnc_ptr self, int n)
{
  BeEncData* d = self->d;
  const int needed = d->phy_max + n + 1 - (int)d->free_indices.size();
  if (needed > (int)d->phy2log.size()) {
    Be_RbcManager_Reserve(self->be_mgr, needed);
    d->phy2log.resize((size_t)needed, -1);
  }
}

static void be_enc_allocate_var(BeEnc_ptr self, std::vector<int>& log2phy, int a, node_ptr name)
{
  BeEncData* d = self->d;
  int p;
  if (!d->free_indices.empty()) {
    p = d->free_indices.front();
    d->free_indices.pop_front();
  }
  else {
    p = ++d->phy_max;
  }
  if ((int)log2phy.size() <= a) log2phy.resize((size_t)a + 1, -1);
  log2phy[(size_t)a] = p;
  d->phy2log[(size_t)p] = a;
  if (name != Nil) {
    d->name_to_var[name] = Be_Index_to_Var(self->be_mgr, p);
    if (a < (int)d->names.size()) d->names[(size_t)a] = name;
  }
  if (be_enc_verbose_gt(self, 4)) {
    Logger_ptr logger = Logger_get(be_enc_env(self));
    if (name != Nil) {
      Logger_nlog(logger, MasterPrinter_get(be_enc_env(self)),
                  "BeEnc: creating untimed variable '%N' at log index %d, phy index %d\n", name, a,
                  p);
    }
    else {
      Logger_log(logger, "BeEnc: creating timed variable at log index %d, phy index %d\n", a, p);
    }
  }
}

static void be_enc_extend_timed_blocks(const BeEnc_ptr self, int N)
{
  BeEncData* d = self->d;
  if (N <= d->max_time) return;
  const int B = be_B(d);
  be_enc_reserve_phy(self, (N - d->max_time) * B);
  const int from = be_base(d, d->max_time + 1), to = be_base(d, N + 1);
  d->log2phy.resize((size_t)to, -1);
  for (int i = from; i < to; ++i) {
    const int p = be_position(d, i);
    if (p >= d->S && p < d->S + d->F) d->log2phy[(size_t)i] = d->log2phy[(size_t)p];
    else be_enc_allocate_var(self, d->log2phy, i, Nil);
  }
  d->max_time = N;
}

/* ---------------------------------------------------------------------- */
/* Layers                                                                  */

struct LayerVars {
  std::vector<node_ptr> input, state, frozen;
};

static LayerVars be_enc_layer_vars(BeEnc_ptr self, SymbLayer_ptr layer)
{
  SymbTable_ptr st = BaseEnc_get_symb_table(BASE_ENC(self));
  LayerVars v;
  SymbTableIter iter;
  SymbLayer_gen_iter(layer, &iter, SYMB_KIND_VARS);
  for (; !SymbLayer_iter_is_end(layer, &iter); SymbLayer_iter_next(layer, &iter)) {
    node_ptr var = SymbLayer_iter_get_symbol(layer, &iter);
    if (!SymbTable_is_symbol_bool_var(st, var)) continue;
    if (SymbTable_is_symbol_input_var(st, var)) v.input.push_back(var);
    else if (SymbTable_is_symbol_frozen_var(st, var)) v.frozen.push_back(var);
    else if (SymbTable_is_symbol_state_var(st, var)) v.state.push_back(var);
    else ErrorMgr_internal_error(ErrorMgr_get(be_enc_env(self)), "be_enc_instantiate_var: undefined identifier");
  }
  return v;
}

/* The new logical index of an old one when Sa, Fa, Ia variables join. */
static int be_enc_moved_index(const BeEncData* d, int a, int Sa, int Fa, int Ia)
{
  const int S2 = d->S + Sa, F2 = d->F + Fa, I2 = d->I + Ia, B2 = S2 + F2 + I2;
  auto untimed = [&](int p) {
    if (p < d->S) return p;
    if (p < d->S + d->F) return S2 + (p - d->S);
    return S2 + F2 + (p - d->S - d->F);
  };
  const int B = be_B(d);
  if (a < B) return untimed(a);
  if (a < be_untimed_len(d)) return B2 + (a - B);
  const int t = (a - be_untimed_len(d)) / B;
  return 2 * S2 + F2 + I2 + t * B2 + untimed(be_position(d, a));
}

static void be_enc_commit_one(BeEnc_ptr self, SymbLayer_ptr layer)
{
  BeEncData* d = self->d;
  KavloEnv_ptr env = be_enc_env(self);
  Logger_ptr logger = Logger_get(env);
  if (be_enc_verbose_gt(self, 2)) {
    Logger_log(logger, "BeEnc: encoding layer %s\n", SymbLayer_get_name(layer));
    Logger_inc_indent(logger);
  }
  LayerVars v = be_enc_layer_vars(self, layer);
  const int Sa = (int)v.state.size(), Fa = (int)v.frozen.size(), Ia = (int)v.input.size();
  const int M = d->max_time;
  const int n = Sa * (M + 3) + (Ia + Fa) * (M + 2);
  if (n > 0) {
    be_enc_reserve_phy(self, n);
    const int S2 = d->S + Sa, F2 = d->F + Fa, I2 = d->I + Ia, B2 = S2 + F2 + I2;
    const int new_untimed = 2 * S2 + F2 + I2;
    std::vector<int> log2phy((size_t)(new_untimed + (M + 1) * B2), -1);
    std::vector<node_ptr> names((size_t)new_untimed, Nil);
    const int old_len = be_log_len(d);
    for (int a = 0; a < old_len; ++a) {
      const int p = d->log2phy[(size_t)a];
      const int b = be_enc_moved_index(d, a, Sa, Fa, Ia);
      log2phy[(size_t)b] = p;
      if (p != -1 && a < be_untimed_len(d)) {
        d->phy2log[(size_t)p] = b;
      }
      else if (p != -1 && !(be_position(d, a) >= d->S && be_position(d, a) < d->S + d->F)) {
        d->phy2log[(size_t)p] = b;
      }
      if (a < be_untimed_len(d) && a < (int)d->names.size()) names[(size_t)b] = d->names[(size_t)a];
    }
    d->names.swap(names);
    auto base2 = [&](int t) { return new_untimed + t * B2; };
    NodeMgr_ptr nm = NodeMgr_get(env);
    auto place = [&](const char* what, const std::vector<node_ptr>& vars, int kind) {
      if (vars.empty()) return;
      if (be_enc_verbose_gt(self, 3)) {
        Logger_log(logger, what, (int)vars.size());
        Logger_inc_indent(logger);
      }
      for (size_t k = 0; k < vars.size(); ++k) {
        node_ptr name = vars[k];
        if (kind == 0) { /* input */
          const int a = S2 + F2 + d->I + (int)k;
          be_enc_allocate_var(self, log2phy, a, name);
          for (int t = 0; t <= M; ++t) be_enc_allocate_var(self, log2phy, base2(t) + a, Nil);
        }
        else if (kind == 1) { /* state */
          const int a = d->S + (int)k;
          be_enc_allocate_var(self, log2phy, a, name);
          be_enc_allocate_var(self, log2phy, a + B2, NodeMgr_find_node(nm, NEXT, name, Nil));
          for (int t = 0; t <= M; ++t) be_enc_allocate_var(self, log2phy, base2(t) + a, Nil);
        }
        else { /* frozen */
          const int a = S2 + d->F + (int)k;
          be_enc_allocate_var(self, log2phy, a, name);
          for (int t = 0; t <= M; ++t) log2phy[(size_t)(base2(t) + a)] = log2phy[(size_t)a];
        }
      }
      if (be_enc_verbose_gt(self, 3)) Logger_dec_indent(logger);
    };
    place("BeEnc: encoding %d input variables...\n", v.input, 0);
    place("BeEnc: encoding %d state variables...\n", v.state, 1);
    place("BeEnc: encoding %d frozen variables...\n", v.frozen, 2);
    d->log2phy.swap(log2phy);
    d->S = S2;
    d->F = F2;
    d->I = I2;
  }
  if (be_enc_verbose_gt(self, 2)) Logger_dec_indent(logger);
}

static SymbLayer_ptr be_enc_bool_layer(BeEnc_ptr self, const char* name)
{
  const std::string bool_name = std::string(name) + "_bool";
  return SymbTable_get_layer(BaseEnc_get_symb_table(BASE_ENC(self)), bool_name.c_str());
}

static void be_enc_layer_commit(BaseEnc_ptr base, const char* name)
{
  BeEnc_ptr self = BE_ENC(base);
  SymbTable_ptr st = BaseEnc_get_symb_table(base);
  SymbLayer_ptr bool_layer = be_enc_bool_layer(self, name);
  BoolEncClient_commit_layer_op(base, name);
  if (bool_layer != NULL) BoolEncClient_commit_layer_op(base, SymbLayer_get_name(bool_layer));
  be_enc_commit_one(self, SymbTable_get_layer(st, name));
  if (bool_layer != NULL) be_enc_commit_one(self, bool_layer);
  be_enc_clean_memo(self);
}

static void be_enc_release(BeEnc_ptr self, int a, int p)
{
  BeEncData* d = self->d;
  Logger_ptr logger = Logger_get(be_enc_env(self));
  if (a < (int)d->names.size() && d->names[(size_t)a] != Nil) {
    node_ptr name = d->names[(size_t)a];
    d->name_to_var[name] = NULL;
    d->names[(size_t)a] = Nil;
    if (be_enc_verbose_gt(self, 4)) {
      Logger_nlog(logger, MasterPrinter_get(be_enc_env(self)),
                  "BeEnc: removing untimed variable '%N' at log index %d, phy index %d\n", name, a,
                  p);
    }
  }
  else if (be_enc_verbose_gt(self, 4)) {
    Logger_log(logger, "BeEnc: removing timed variable at log index %d, phy index %d\n", a, p);
  }
  d->phy2log[(size_t)p] = -1;
  d->log2phy[(size_t)a] = -1;
  d->free_indices.push_back(p);
}

static void be_enc_remove_one(BeEnc_ptr self, SymbLayer_ptr layer)
{
  BeEncData* d = self->d;
  KavloEnv_ptr env = be_enc_env(self);
  Logger_ptr logger = Logger_get(env);
  if (be_enc_verbose_gt(self, 3)) {
    Logger_log(logger, "BeEnc: removing layer %s\n", SymbLayer_get_name(layer));
    Logger_inc_indent(logger);
  }
  NodeMgr_ptr nm = NodeMgr_get(env);
  int rS = 0, rF = 0, rI = 0;
  SymbTable_ptr st = BaseEnc_get_symb_table(BASE_ENC(self));
  SymbTableIter iter;
  SymbLayer_gen_iter(layer, &iter, SYMB_KIND_VARS);
  for (; !SymbLayer_iter_is_end(layer, &iter); SymbLayer_iter_next(layer, &iter)) {
    node_ptr name = SymbLayer_iter_get_symbol(layer, &iter);
    if (!SymbTable_is_symbol_bool_var(st, name)) continue;
    if (be_enc_verbose_gt(self, 4)) {
      Logger_nlog(logger, MasterPrinter_get(env), "Preparing to remove var '%N' ... \n", name);
    }
    auto found = d->name_to_var.find(name);
    if (found == d->name_to_var.end() || found->second == NULL) continue;
    const int p = Be_Var_to_Index(self->be_mgr, found->second);
    const int a = d->phy2log[(size_t)p];
    const int B = be_B(d);
    be_enc_release(self, a, p);
    if (a < d->S) {
      ++rS;
      node_ptr next = NodeMgr_find_node(nm, NEXT, name, Nil);
      const int pn = Be_Var_to_Index(self->be_mgr, d->name_to_var[next]);
      be_enc_release(self, d->phy2log[(size_t)pn], pn);
      for (int t = 0; t <= d->max_time; ++t) {
        be_enc_release(self, be_base(d, t) + a, d->log2phy[(size_t)(be_base(d, t) + a)]);
      }
    }
    else if (a < d->S + d->F) {
      ++rF;
      for (int t = 0; t <= d->max_time; ++t) d->log2phy[(size_t)(be_base(d, t) + a)] = -1;
    }
    else if (a < B) {
      ++rI;
      for (int t = 0; t <= d->max_time; ++t) {
        be_enc_release(self, be_base(d, t) + a, d->log2phy[(size_t)(be_base(d, t) + a)]);
      }
    }
  }
  /* compaction */
  const int old_len = be_log_len(d);
  const int old_untimed = be_untimed_len(d);
  int j = 0, holes = 0;
  for (int i = 0; i < old_len; ++i) {
    const int p = d->log2phy[(size_t)i];
    if (p == -1) {
      ++holes;
      continue;
    }
    d->log2phy[(size_t)j] = p;
    const int pos = be_position(d, i);
    const bool frozen_copy = i >= old_untimed && pos >= d->S && pos < d->S + d->F;
    if (!frozen_copy) d->phy2log[(size_t)p] = j;
    if (i < (int)d->names.size() && j < (int)d->names.size() && i != j) {
      d->names[(size_t)j] = d->names[(size_t)i];
      d->names[(size_t)i] = Nil;
    }
    ++j;
  }
  d->S -= rS;
  d->F -= rF;
  d->I -= rI;
  d->log2phy.resize((size_t)be_log_len(d));
  if (be_enc_verbose_gt(self, 5) && rS + rF + rI > 0) {
    Logger_log(logger, "BeEnc: compacted the log block of %d untimed indices, %d total indices\n",
               rI + rF + 2 * rS, holes);
  }
  if (be_enc_verbose_gt(self, 3)) Logger_dec_indent(logger);
}

static void be_enc_layer_remove(BaseEnc_ptr base, const char* name)
{
  BeEnc_ptr self = BE_ENC(base);
  SymbTable_ptr st = BaseEnc_get_symb_table(base);
  SymbLayer_ptr bool_layer = be_enc_bool_layer(self, name);
  be_enc_remove_one(self, SymbTable_get_layer(st, name));
  if (bool_layer != NULL) be_enc_remove_one(self, bool_layer);
  BoolEncClient_remove_layer_op(base, name);
  if (bool_layer != NULL) BoolEncClient_remove_layer_op(base, SymbLayer_get_name(bool_layer));
  be_enc_clean_memo(self);
}

/* ---------------------------------------------------------------------- */
/* Life cycle                                                              */

BeEnc_ptr BeEnc_create(SymbTable_ptr symb_table, BoolEnc_ptr bool_enc)
{
  BeEnc_ptr self = ALLOC(BeEnc, 1);
  BoolEncClient_init(BOOL_ENC_CLIENT(self), symb_table, bool_enc);
  self->be_mgr = Be_RbcManager_Create(base_enc_env(BASE_ENC(self)), 0);
  self->d = new BeEncData();
  self->d->phy2log.assign(1, -1);
  OBJECT(self)->finalize = be_enc_free;
  BASE_ENC(self)->commit_layer = be_enc_layer_commit;
  BASE_ENC(self)->remove_layer = be_enc_layer_remove;
  return self;
}

BeEnc_ptr BeEnc_get(const KavloEnv_ptr env)
{
  return BE_ENC(KavloEnv_get_value(env, ENV_BE_ENCODER));
}

void Enc_init_be_encoding(KavloEnv_ptr env)
{
  core_assert(KavloEnv_has_value(env, ENV_BOOL_ENCODER));
  core_assert(!KavloEnv_has_value(env, ENV_BE_ENCODER));
  const boolean verbose = opt_verbose_level_gt(OptsHandler_get(env), 1);
  Logger_ptr logger = Logger_get(env);
  if (verbose) Logger_log(logger, "\nInitializing global BE encoding...\n");
  KavloEnv_set_value(env, ENV_BE_ENCODER, BeEnc_create(SymbTable_get(env), BoolEnc_get(env)));
  if (verbose) Logger_log(logger, "Global BE encoding initialized.\n");
}

void BeEnc_destroy(BeEnc_ptr self)
{
  BE_ENC_CHECK_INSTANCE(self);
  Object_destroy(OBJECT(self), NULL);
}

static void be_enc_free(Object_ptr object, void* dummy)
{
  UNUSED_PARAM(dummy);
  BeEnc_ptr self = BE_ENC(object);
  be_enc_clean_memo(self);
  delete self->d;
  Be_RbcManager_Destroy(self->be_mgr);
  BoolEncClient_deinit(BOOL_ENC_CLIENT(self));
  FREE(self);
}

/* ---------------------------------------------------------------------- */
/* Queries                                                                 */

BeMgr_ptr BeEnc_get_be_manager(const BeEnc_ptr self) { return self->be_mgr; }
int BeEnc_count_state_vars(const BeEnc_ptr self) { return self->d->S; }
int BeEnc_count_frozen_vars(const BeEnc_ptr self) { return self->d->F; }
int BeEnc_count_input_vars(const BeEnc_ptr self) { return self->d->I; }
int BeEnc_count_untimed_vars(const BeEnc_ptr self) { return be_B(self->d); }
int BeEnc_max_time(const BeEnc_ptr self) { return self->d->max_time; }
int BeEnc_max_phy_index(const BeEnc_ptr self) { return self->d->phy_max; }

be_ptr BeEnc_var_of_name(const BeEnc_ptr self, node_ptr name)
{
  auto it = self->d->name_to_var.find(name);
  return it == self->d->name_to_var.end() ? NULL : it->second;
}

int BeEnc_index_of_name(const BeEnc_ptr self, node_ptr name)
{
  return BeEnc_index_of_var(self, BeEnc_var_of_name(self, name));
}

node_ptr BeEnc_name_of_index(const BeEnc_ptr self, int index)
{
  const int a = be_log_of_phy(self, index);
  core_assert(a >= 0 && a < be_untimed_len(self->d));
  return self->d->names[(size_t)a];
}

node_ptr BeEnc_name_of_var(const BeEnc_ptr self, be_ptr var)
{
  return BeEnc_name_of_index(self, BeEnc_index_of_var(self, var));
}

be_ptr BeEnc_var_of_index(const BeEnc_ptr self, int index)
{
  return Be_Index_to_Var(self->be_mgr, index);
}

int BeEnc_index_of_var(const BeEnc_ptr self, be_ptr var)
{
  return Be_Var_to_Index(self->be_mgr, var);
}

be_ptr BeEnc_timed_var_of_index(const BeEnc_ptr self, int index, int time)
{
  BeEncData* d = self->d;
  const int a = be_log_of_phy(self, index);
  core_assert(a >= 0 && a < be_untimed_len(d) && time >= 0);
  be_enc_extend_timed_blocks(self, a >= be_B(d) ? time + 1 : time);
  return Be_Index_to_Var(self->be_mgr, d->log2phy[(size_t)(be_base(d, time) + a)]);
}

be_ptr BeEnc_timed_var_of_var(const BeEnc_ptr self, be_ptr var, int time)
{
  return BeEnc_timed_var_of_index(self, BeEnc_index_of_var(self, var), time);
}

be_ptr BeEnc_timed_var_of_name(const BeEnc_ptr self, node_ptr name, int time)
{
  return BeEnc_timed_var_of_var(self, BeEnc_var_of_name(self, name), time);
}

int BeEnc_untimed_index_of_index(const BeEnc_ptr self, int index)
{
  return self->d->log2phy[(size_t)be_position(self->d, be_log_of_phy(self, index))];
}

be_ptr BeEnc_untimed_var_of_var(const BeEnc_ptr self, be_ptr var)
{
  return Be_Index_to_Var(self->be_mgr,
                         BeEnc_untimed_index_of_index(self, BeEnc_index_of_var(self, var)));
}

int BeEnc_time_of_index(const BeEnc_ptr self, int index)
{
  const int a = be_log_of_phy(self, index);
  if (a < be_untimed_len(self->d)) return -1;
  return (a - be_untimed_len(self->d)) / be_B(self->d);
}

be_ptr BeEnc_next_var_of_curr(const BeEnc_ptr self, be_ptr var)
{
  const int a = be_log_of_phy(self, BeEnc_index_of_var(self, var));
  return Be_Index_to_Var(self->be_mgr, self->d->log2phy[(size_t)(a + be_B(self->d))]);
}

be_ptr BeEnc_curr_var_of_next(const BeEnc_ptr self, be_ptr var)
{
  const int a = be_log_of_phy(self, BeEnc_index_of_var(self, var));
  return Be_Index_to_Var(self->be_mgr, self->d->log2phy[(size_t)(a - be_B(self->d))]);
}

/* The logical index of an allocated index, -1 when nothing is encoded. */
static int be_enc_log_or_none(const BeEnc_ptr self, int index)
{
  if (be_B(self->d) == 0) return -1;
  if (index < 0 || index >= (int)self->d->phy2log.size()) return -1;
  return self->d->phy2log[(size_t)index];
}

boolean BeEnc_index_is_untimed(const BeEnc_ptr self, int index)
{
  const int a = be_enc_log_or_none(self, index);
  return a >= 0 && a < be_untimed_len(self->d);
}

boolean BeEnc_index_is_untimed_current(const BeEnc_ptr self, int index)
{
  const int a = be_enc_log_or_none(self, index);
  return a >= 0 && a < self->d->S;
}

boolean BeEnc_index_is_untimed_frozen(const BeEnc_ptr self, int index)
{
  const int a = be_enc_log_or_none(self, index);
  return a >= self->d->S && a < self->d->S + self->d->F;
}

boolean BeEnc_index_is_untimed_input(const BeEnc_ptr self, int index)
{
  const int a = be_enc_log_or_none(self, index);
  return a >= self->d->S + self->d->F && a < be_B(self->d);
}

boolean BeEnc_index_is_untimed_current_frozen_input(const BeEnc_ptr self, int index)
{
  const int a = be_enc_log_or_none(self, index);
  return a >= 0 && a < be_B(self->d);
}

boolean BeEnc_index_is_untimed_next(const BeEnc_ptr self, int index)
{
  const int a = be_enc_log_or_none(self, index);
  return a >= be_B(self->d) && a < be_untimed_len(self->d);
}

boolean BeEnc_index_is_state(const BeEnc_ptr self, int index)
{
  const int a = be_enc_log_or_none(self, index);
  return a >= 0 && be_position(self->d, a) < self->d->S;
}

boolean BeEnc_index_is_input(const BeEnc_ptr self, int index)
{
  const int a = be_enc_log_or_none(self, index);
  return a >= 0 && be_position(self->d, a) >= self->d->S + self->d->F;
}

boolean BeEnc_index_is_frozen(const BeEnc_ptr self, int index)
{
  return BeEnc_index_is_untimed_frozen(self, index);
}

/* ---------------------------------------------------------------------- */
/* Iteration                                                               */

int BeEnc_first_index_of_kinds(const BeEnc_ptr self, int mask)
{
  const BeEncData* d = self->d;
  int a = -1;
  if ((mask & BE_KIND_CURRENT) && d->S > 0) a = 0;
  else if ((mask & BE_KIND_FROZEN) && d->F > 0) a = d->S;
  else if ((mask & BE_KIND_INPUT) && d->I > 0) a = d->S + d->F;
  else if ((mask & BE_KIND_NEXT) && d->S > 0) a = be_B(d);
  return a == -1 ? -1 : d->log2phy[(size_t)a];
}

boolean BeEnc_index_is_valid(const BeEnc_ptr self, int index)
{
  UNUSED_PARAM(self);
  return index != -1;
}

int BeEnc_next_index_of_kinds(const BeEnc_ptr self, int index, int mask)
{
  return BeEnc_get_var_index_with_offset(self, index, 1, mask);
}

int BeEnc_get_var_index_with_offset(const BeEnc_ptr self, int index, int offset, int mask)
{
  if (index == -1) return -1;
  const BeEncData* d = self->d;
  const int a = be_log_of_phy(self, index);
  const int g = a + offset;
  const int S = d->S, F = d->F, B = be_B(d), U = be_untimed_len(d);
  auto at = [&](int log) { return d->log2phy[(size_t)log]; };
  if (a >= 0 && a < S) {
    if (g >= 0 && g < S && (mask & BE_KIND_CURRENT)) return at(g);
    return BeEnc_first_index_of_kinds(self, mask & (BE_KIND_FROZEN | BE_KIND_INPUT | BE_KIND_NEXT));
  }
  if (a >= S && a < S + F) {
    if (g >= S && g < S + F && (mask & BE_KIND_FROZEN)) return at(g);
    return BeEnc_first_index_of_kinds(self, mask & (BE_KIND_INPUT | BE_KIND_NEXT));
  }
  if (a >= S + F && a < B) {
    if (g >= S + F && g < B && (mask & BE_KIND_INPUT)) return at(g);
    return BeEnc_first_index_of_kinds(self, mask & BE_KIND_NEXT);
  }
  if (a >= B && a < U) {
    if (g >= B && g < U && (mask & BE_KIND_NEXT)) return at(g);
    return -1;
  }
  if (g >= U && g < be_log_len(d) && (mask & BE_KIND_TIMED)) return at(g);
  be_enc_invalid(__LINE__, "BeEnc_get_var_index_with_offset");
}

/* ---------------------------------------------------------------------- */
/* Shifting                                                                */

be_ptr BeEnc_untimed_expr_to_timed(const BeEnc_ptr self, be_ptr expr, int time)
{
  BeEncData* d = self->d;
  be_enc_extend_timed_blocks(self, time + 1);
  const ShiftKey key = {expr, time, time, time, time + 1};
  auto it = d->memo.find(key);
  if (it != d->memo.end()) return it->second;
  be_ptr result = expr;
  if (!Be_is_constant(self->be_mgr, expr)) {
    result = Be_LogicalShiftVar(self->be_mgr, expr, be_base(d, time), d->log2phy.data(),
                                d->phy2log.data());
  }
  d->memo[key] = result;
  return result;
}

static be_ptr be_enc_substitute(const BeEnc_ptr self, be_ptr expr, const ShiftKey& key)
{
  BeEncData* d = self->d;
  auto it = d->memo.find(key);
  if (it != d->memo.end()) return it->second;
  be_ptr result = expr;
  if (!Be_is_constant(self->be_mgr, expr)) {
    result = Be_LogicalVarSubst(self->be_mgr, expr, d->subst.data(), d->log2phy.data(),
                                d->phy2log.data());
  }
  d->memo[key] = result;
  return result;
}

be_ptr be_enc_shift_exp_at_times(const BeEnc_ptr self, be_ptr expr, int ctime, int ftime,
                                 int itime, int ntime)
{
  BeEncData* d = self->d;
  /* current and next take every special time; frozen and input only a
     time, "as is" and "forbidden" */
  if (ctime < BE_TIME_FORBIDDEN || ntime < BE_TIME_FORBIDDEN ||
      ftime == BE_TIME_NEXT_UNTIMED || ftime == BE_TIME_CURRENT_UNTIMED ||
      ftime < BE_TIME_FORBIDDEN || itime == BE_TIME_NEXT_UNTIMED ||
      itime == BE_TIME_CURRENT_UNTIMED || itime < BE_TIME_FORBIDDEN) {
    be_enc_invalid(__LINE__, "be_enc_shift_exp_at_times");
  }
  int top = ctime;
  for (int t : {ftime, itime, ntime}) top = t > top ? t : top;
  if (top >= 0) be_enc_extend_timed_blocks(self, top);
  const ShiftKey key = {expr, ctime, ftime, itime, ntime};
  auto it = d->memo.find(key);
  if (it != d->memo.end()) return it->second;
  if (Be_is_constant(self->be_mgr, expr)) {
    d->memo[key] = expr;
    return expr;
  }
  const int S = d->S, F = d->F, B = be_B(d), U = be_untimed_len(d);
  if ((int)d->subst.size() < U) d->subst.resize((size_t)U);
  const int forbidden = INT_MAX;
  for (int i = 0; i < U; ++i) {
    int r;
    if (i < S) {
      r = ctime >= 0 ? be_base(d, ctime) + i
          : ctime == BE_TIME_NEXT_UNTIMED ? B + i
          : ctime == BE_TIME_FORBIDDEN ? forbidden : i;
    }
    else if (i < B) {
      const int t = i < S + F ? ftime : itime;
      r = t >= 0 ? be_base(d, t) + i : t == BE_TIME_FORBIDDEN ? forbidden : i;
    }
    else {
      r = ntime >= 0 ? be_base(d, ntime) + i - B
          : ntime == BE_TIME_CURRENT_UNTIMED ? i - B
          : ntime == BE_TIME_FORBIDDEN ? forbidden : i;
    }
    d->subst[(size_t)i] = r;
  }
  return be_enc_substitute(self, expr, key);
}

be_ptr BeEnc_untimed_curr_to_next(const BeEnc_ptr self, be_ptr expr)
{
  BeEncData* d = self->d;
  const ShiftKey key = {expr, BE_TIME_NEXT_UNTIMED, BE_TIME_AS_IS, BE_TIME_FORBIDDEN,
                        BE_TIME_FORBIDDEN};
  auto it = d->memo.find(key);
  if (it != d->memo.end()) return it->second;
  const int S = d->S, F = d->F, B = be_B(d), U = be_untimed_len(d);
  if ((int)d->subst.size() < U) d->subst.resize((size_t)U);
  for (int i = 0; i < U; ++i) {
    d->subst[(size_t)i] = i < S ? B + i : i < S + F ? i : INT_MAX;
  }
  return be_enc_substitute(self, expr, key);
}

be_ptr BeEnc_timed_conjunction(const BeEnc_ptr self, be_ptr expr, int from, int to)
{
  if (to < from) return Be_true(self->be_mgr);
  be_ptr rest = BeEnc_timed_conjunction(self, expr, from, to - 1);
  return Be_and(self->be_mgr, rest, BeEnc_untimed_expr_to_timed(self, expr, to));
}

be_ptr BeEnc_timed_disjunction(const BeEnc_ptr self, be_ptr expr, int from, int to)
{
  if (to < from) return Be_false(self->be_mgr);
  be_ptr first = BeEnc_untimed_expr_to_timed(self, expr, from);
  return Be_or(self->be_mgr, first, BeEnc_timed_disjunction(self, expr, from + 1, to));
}
