#include "base/core/bmc/sbmc/sbmcTableauInc.h"

#include <stdarg.h>
#include <stdlib.h>

#include <algorithm>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "base/core/enc/BaseEnc.h"
#include "base/core/node/NodeMgr.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/opt/opt.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/Logger.h"
#include "base/core/utils/OptsHandler.h"
#include "base/core/utils/StreamMgr.h"
#include "base/core/utils/node_types.h"

namespace {

/* ---------------------------------------------------------------------- */
/* Node roles                                                             */

bool is_prop(int t) { return t == ATOM || t == DOT || t == ARRAY || t == BIT; }
bool is_const(int t) { return t == TRUEEXP || t == FALSEEXP; }
bool is_unary(int t)
{
  switch (t) {
  case NOT: case OP_NEXT: case OP_GLOBAL: case OP_FUTURE:
  case OP_PREC: case OP_NOTPRECNOT: case OP_HISTORICAL: case OP_ONCE:
    return true;
  default:
    return false;
  }
}
bool is_binary(int t)
{
  switch (t) {
  case AND: case OR: case IMPLIES: case IFF: case XOR: case XNOR:
  case UNTIL: case RELEASES: case SINCE: case TRIGGERED:
    return true;
  default:
    return false;
  }
}
bool is_not_nnf(int t) { return t == IMPLIES || t == IFF || t == XOR || t == XNOR; }
bool is_future(int t)
{
  return t == OP_NEXT || t == OP_GLOBAL || t == OP_FUTURE || t == UNTIL || t == RELEASES;
}
bool is_past(int t)
{
  return t == OP_PREC || t == OP_NOTPRECNOT || t == OP_HISTORICAL || t == OP_ONCE ||
         t == SINCE || t == TRIGGERED;
}
bool is_temporal(int t) { return is_future(t) || is_past(t); }

KavloEnv_ptr env_of(BeEnc_ptr be_enc) { return EnvObject_get_environment(ENV_OBJECT(be_enc)); }

/* Post-order walk: operands before the node, the right operand first, each
   distinct node once. `known` tells whether an operand needs no visit
   (done before); the visitor is called on each node once. */
void walk_formula(KavloEnv_ptr env, node_ptr formula, const std::function<void(node_ptr)>& visit,
                  const std::function<void(node_ptr)>& reject)
{
  if (formula == Nil) {
    ErrorMgr_internal_error(ErrorMgr_get(env), "%s:%d: Should not happen", __FILE__, __LINE__);
  }
  std::unordered_set<node_ptr> done;
  std::vector<node_ptr> stack{formula};
  while (!stack.empty()) {
    node_ptr n = stack.back();
    if (done.count(n) > 0) {
      stack.pop_back();
      continue;
    }
    const int t = node_get_type(n);
    bool pushed = false;
    if (is_unary(t) || is_binary(t)) {
      node_ptr l = node_get_left(n);
      if (done.count(l) == 0) {
        stack.push_back(l);
        pushed = true;
      }
      if (is_binary(t)) {
        node_ptr r = node_get_right(n);
        if (done.count(r) == 0) {
          stack.push_back(r);
          pushed = true;
        }
      }
    }
    else if (!is_prop(t) && !is_const(t)) {
      reject(n);
    }
    if (pushed) continue;
    visit(n);
    done.insert(n);
    stack.pop_back();
  }
}

/* Rejections of the passes after the past-depth walk. */
[[noreturn]] void reject_not_nnf_or_unknown(KavloEnv_ptr env, node_ptr n, const char* unknown)
{
  if (is_not_nnf(node_get_type(n))) {
    ErrorMgr_internal_error(ErrorMgr_get(env), "%s:%d: Formula not in NNF\n", __FILE__, __LINE__);
  }
  StreamMgr_nprint_error(StreamMgr_get(env), MasterPrinter_get(env), "%N", n);
  ErrorMgr_internal_error(ErrorMgr_get(env), unknown, __FILE__, __LINE__);
}

std::function<void(node_ptr)> rejecter(KavloEnv_ptr env, const char* unknown)
{
  return [env, unknown](node_ptr n) { reject_not_nnf_or_unknown(env, n, unknown); };
}

SbmcNodeInfo* info_of(KavloEnv_ptr env, SbmcNodeInfoMap_ptr map, node_ptr n)
{
  SbmcNodeInfo* info = SbmcNodeInfoMap_lookup(map, n);
  if (info == NULL) {
    ErrorMgr_internal_error(ErrorMgr_get(env), "%s:%d: Should not happen", __FILE__, __LINE__);
  }
  return info;
}

/* Entry d of slot t of the record; a missing slot is a broken call order. */
be_ptr entry(KavloEnv_ptr env, SbmcNodeInfo* info, int t, int d)
{
  if (t < 0 || t >= info->trans_bes_size || info->trans_bes[t] == NULL || d < 0 ||
      d > info->past_depth) {
    ErrorMgr_internal_error(ErrorMgr_get(env), "%s:%d: Should not happen", __FILE__, __LINE__);
  }
  return info->trans_bes[t][d];
}

std::string vformat(const char* fmt, va_list args)
{
  va_list copy;
  va_copy(copy, args);
  const int n = vsnprintf(NULL, 0, fmt, copy);
  va_end(copy);
  std::string s(n > 0 ? (size_t)n : 0, '\0');
  if (n > 0) vsnprintf(&s[0], (size_t)n + 1, fmt, args);
  return s;
}

/* Collects constraints at the front of a list, logging each at verbose
   level 6 and above by its text and the printed expression. */
class Constraints {
 public:
  explicit Constraints(BeEnc_ptr be_enc)
      : env(env_of(be_enc)),
        mgr(BeEnc_get_be_manager(be_enc)),
        verbose6(opt_verbose_level_ge(OptsHandler_get(env), 6)),
        list(lsCreate())
  {}
  ~Constraints()
  {
    if (list != NULL) lsDestroy(list, NULL);
  }

  void add(be_ptr c, const char* fmt, ...)
  {
    if (verbose6) {
      va_list args;
      va_start(args, fmt);
      const std::string text = vformat(fmt, args);
      va_end(args);
      dump(text, c);
    }
    lsPrepend(list, (lsGeneric)c, NULL);
  }
  void dump(const std::string& text, be_ptr c)
  {
    Logger_ptr logger = Logger_get(env);
    Logger_log(logger, "%s", text.c_str());
    Be_DumpSexpr(mgr, c, Logger_get_stream(logger));
    Logger_log(logger, "\n");
  }
  void note(const char* fmt, node_ptr n)
  {
    if (verbose6) Logger_nlog(Logger_get(env), MasterPrinter_get(env), fmt, n);
  }
  lsList release()
  {
    lsList l = list;
    list = NULL;
    return l;
  }

  KavloEnv_ptr env;
  BeMgr_ptr mgr;
  bool verbose6;

 private:
  lsList list;
};

bool name_is_input(BeEnc_ptr be_enc, node_ptr name)
{
  const int index = BeEnc_index_of_name(be_enc, name);
  return index >= 0 && BeEnc_index_is_input(be_enc, index);
}

be_ptr timed(BeEnc_ptr be_enc, node_ptr name, int t) { return BeEnc_timed_var_of_name(be_enc, name, t); }

void log_level(KavloEnv_ptr env, int level, const char* fmt, int value)
{
  if (!opt_verbose_level_ge(OptsHandler_get(env), level)) return;
  Logger_log(Logger_get(env), fmt, value);
  fflush(StreamMgr_get_error_stream(StreamMgr_get(env)));
}

}  // namespace

/* ---------------------------------------------------------------------- */
/* Subformula information                                                 */

SbmcNodeInfoMap_ptr sbmc_init_LTL_info(KavloEnv_ptr env, SymbLayer_ptr layer, node_ptr formula,
                                       lsList translation_vars_pd0, lsList translation_vars_pdx,
                                       lsList translation_vars_aux,
                                       boolean do_virtual_unrolling)
{
  OptsHandler_ptr opts = OptsHandler_get(env);
  MasterPrinter_ptr printer = MasterPrinter_get(env);
  Logger_ptr logger = Logger_get(env);
  if (opt_verbose_level_ge(opts, 4)) {
    Logger_nlog(logger, printer,
                "Computing the past depth information and allocating variables for %N\n",
                formula);
  }
  SbmcNodeInfoMap_ptr map = SbmcNodeInfoMap_create();
  unsigned int counter = 0;
  auto pd_of = [&](node_ptr n) { return info_of(env, map, n)->past_depth; };
  auto alloc_vars = [&](node_ptr n, SbmcNodeInfo* info) {
    sbmc_node_info_alloc_trans_vars(env, info, layer, translation_vars_pd0, translation_vars_pdx,
                                    &counter);
    sbmc_log_trans_vars(env, n, info);
  };
  auto visit = [&](node_ptr n) {
    const int t = node_get_type(n);
    int pd = 0;
    if (do_virtual_unrolling && !is_prop(t) && !is_const(t)) {
      node_ptr l = node_get_left(n);
      if (is_unary(t)) pd = pd_of(l) + (is_past(t) ? 1 : 0);
      else {
        pd = std::max(pd_of(l), pd_of(node_get_right(n))) +
             ((t == SINCE || t == TRIGGERED) ? 1 : 0);
      }
    }
    SbmcNodeInfo* info = SbmcNodeInfo_create(pd);
    SbmcNodeInfoMap_insert(map, n, info);
    if (is_temporal(t)) alloc_vars(n, info);
    if (t == OP_NEXT || t == OP_PREC || t == OP_NOTPRECNOT) {
      node_ptr a = node_get_left(n);
      SbmcNodeInfo* ai = info_of(env, map, a);
      if (ai->trans_vars == NULL) alloc_vars(a, ai);
    }
    if (t == UNTIL || t == OP_FUTURE) {
      node_ptr a = t == UNTIL ? node_get_right(n) : node_get_left(n);
      SbmcNodeInfo* ai = info_of(env, map, a);
      if (ai->aux_F_node == Nil) {
        ai->aux_F_node = sbmc_1_fresh_state_var(env, layer, &counter);
        lsPrepend(translation_vars_aux, (lsGeneric)ai->aux_F_node, NULL);
        sbmc_log_F_var(env, a, ai->aux_F_node);
      }
    }
    if (t == RELEASES || t == OP_GLOBAL) {
      node_ptr a = t == RELEASES ? node_get_right(n) : node_get_left(n);
      SbmcNodeInfo* ai = info_of(env, map, a);
      if (ai->aux_G_node == Nil) {
        ai->aux_G_node = sbmc_1_fresh_state_var(env, layer, &counter);
        lsPrepend(translation_vars_aux, (lsGeneric)ai->aux_G_node, NULL);
        sbmc_log_G_var(env, a, ai->aux_G_node);
      }
    }
    if (opt_verbose_level_ge(opts, 6)) {
      Logger_nlog(logger, printer, " The past depth of %N is %u\n", n, (unsigned int)pd);
    }
  };
  auto reject = [&](node_ptr) {
    SbmcNodeInfoMap_destroy(&map);
    ErrorMgr_internal_error(ErrorMgr_get(env), "%s:%d: Something not yet implemented\n",
                            __FILE__, __LINE__);
  };
  try {
    walk_formula(env, formula, visit, reject);
  }
  catch (...) {
    SbmcNodeInfoMap_destroy(&map);
    throw;
  }
  return map;
}

void sbmc_init_state_vector(BeEnc_ptr be_enc, node_ptr formula, SbmcNodeInfoMap_ptr info_map,
                            int time, node_ptr LastState_var, be_ptr be_LoopExists)
{
  KavloEnv_ptr env = env_of(be_enc);
  BeMgr_ptr mgr = BeEnc_get_be_manager(be_enc);
  OptsHandler_ptr opts = OptsHandler_get(env);
  char* tname = sbmc_time_name(time);
  const std::string name(tname);
  free(tname);
  const char* tn = name.c_str();
  if (opt_verbose_level_ge(opts, 2)) {
    Logger_log(Logger_get(env), "Initializing state vector at time %s\n", tn);
    fflush(StreamMgr_get_error_stream(StreamMgr_get(env)));
  }
  Constraints log(be_enc);
  be_ptr not_last_or_loop =
      Be_or(mgr, Be_not(mgr, timed(be_enc, LastState_var, time)), be_LoopExists);

  auto visit = [&](node_ptr n) {
    const int t = node_get_type(n);
    SbmcNodeInfo* info = info_of(env, info_map, n);
    SbmcNodeInfo_assure_time_slot(info, time);
    const int pd = info->past_depth;
    if (info->trans_bes[time] == NULL) {
      info->trans_bes[time] = (be_ptr*)calloc((size_t)pd + 1, sizeof(be_ptr));
    }
    be_ptr* slot = info->trans_bes[time];
    log.note(" %N\n", n);
    if (info->trans_vars != NULL) {
      for (int d = 0; d <= pd; ++d) {
        slot[d] = timed(be_enc, info->trans_vars[d], time);
        if (log.verbose6) {
          if (is_prop(t) || t == FALSEEXP) log.dump("  at depth 0: ", slot[d]);
          else log.dump("  at depth " + std::to_string(t == TRUEEXP ? 0 : d) + ": ", slot[d]);
        }
      }
      return;
    }
    if (is_prop(t)) {
      be_ptr v = timed(be_enc, n, time);
      if (name_is_input(be_enc, n)) {
        slot[0] = Be_and(mgr, v, not_last_or_loop);
        if (log.verbose6) {
          log.dump("  [[p]]_" + name + "^0 := p_" + name + " & (!LastState_" + name +
                       " | LoopExists): ",
                   slot[0]);
        }
      }
      else {
        slot[0] = v;
        if (log.verbose6) log.dump("  [[p]]_" + name + "^0 := p_" + name + ": ", slot[0]);
      }
      return;
    }
    switch (t) {
    case TRUEEXP:
      slot[0] = Be_true(mgr);
      if (log.verbose6) log.dump("  [[TRUE]]_" + name + "^0 := TRUE: ", slot[0]);
      return;
    case FALSEEXP:
      slot[0] = Be_false(mgr);
      if (log.verbose6) log.dump("  [[FALSE]]_" + name + "^0 := FALSE: ", slot[0]);
      return;
    case NOT: {
      node_ptr a = node_get_left(n);
      SbmcNodeInfo* ai = info_of(env, info_map, a);
      const bool input = is_prop(node_get_type(a)) && name_is_input(be_enc, a);
      for (int d = 0; d <= pd; ++d) {
        be_ptr v = Be_not(mgr, entry(env, ai, time, std::min(d, ai->past_depth)));
        if (input) v = Be_and(mgr, v, not_last_or_loop);
        slot[d] = v;
        if (log.verbose6) {
          const std::string ds = std::to_string(d);
          log.dump("  [!f]]_" + name + "^" + ds + " := ![[f]]_" + name + "^" + ds +
                       (input ? " & (!LastState_" + name + " | LoopExists): " : ": "),
                   v);
        }
      }
      return;
    }
    case AND:
    case OR: {
      SbmcNodeInfo* fi = info_of(env, info_map, node_get_left(n));
      SbmcNodeInfo* gi = info_of(env, info_map, node_get_right(n));
      for (int d = 0; d <= pd; ++d) {
        const int df = std::min(d, fi->past_depth), dg = std::min(d, gi->past_depth);
        be_ptr a = entry(env, fi, time, df), b = entry(env, gi, time, dg);
        slot[d] = t == AND ? Be_and(mgr, a, b) : Be_or(mgr, a, b);
        if (log.verbose6) {
          const char* op = t == AND ? " & " : " | ";
          log.dump(std::string("  [[f") + op + "g]]_" + name + "^" + std::to_string(d) +
                       " := [[f]]_" + name + "^" + std::to_string(df) + op + "[[g]]_" + name +
                       "^" + std::to_string(dg) + ": ",
                   slot[d]);
        }
      }
      return;
    }
    default:
      reject_not_nnf_or_unknown(env, n, "%s:%d: Something not implemented");
    }
  };
  walk_formula(env, formula, visit, rejecter(env, "%s:%d: Something not implemented"));
}

/* ---------------------------------------------------------------------- */
/* Base and bound-dependent formula constraints                           */

lsList sbmc_base_constraints(BeEnc_ptr be_enc, node_ptr formula, SbmcNodeInfoMap_ptr info_map,
                             be_ptr be_LoopExists)
{
  KavloEnv_ptr env = env_of(be_enc);
  BeMgr_ptr mgr = BeEnc_get_be_manager(be_enc);
  if (opt_verbose_level_ge(OptsHandler_get(env), 2)) {
    Logger_log(Logger_get(env), "Creating the base constraints\n");
  }
  Constraints out(be_enc);
  const int E = sbmc_time_E(), L = sbmc_time_L();

  auto visit = [&](node_ptr n) {
    const int t = node_get_type(n);
    SbmcNodeInfo* info = info_of(env, info_map, n);
    const int pd = info->past_depth;
    auto N = [&](int time, int d) { return entry(env, info, time, d); };
    const bool own = info->trans_vars != NULL;
    if (is_prop(t)) {
      if (own && !name_is_input(be_enc, n)) {
        out.add(Be_iff(mgr, N(E, 0), timed(be_enc, n, E)), "  [[p]]_E^0 <=> p_E: ");
      }
    }
    else if (t == FALSEEXP) {
      if (own) out.add(Be_iff(mgr, N(E, 0), Be_false(mgr)), "  [[FALSE]]_E^0 <=> FALSE: ");
    }
    else if (t == TRUEEXP) {
      if (own) out.add(Be_iff(mgr, N(E, 0), Be_true(mgr)), "  [[TRUE]]_E^0 <=> TRUE: ");
    }
    else if (t == AND || t == OR) {
      if (own) {
        SbmcNodeInfo* fi = info_of(env, info_map, node_get_left(n));
        SbmcNodeInfo* gi = info_of(env, info_map, node_get_right(n));
        for (int d = 0; d <= pd; ++d) {
          const int df = std::min(d, fi->past_depth), dg = std::min(d, gi->past_depth);
          be_ptr a = entry(env, fi, E, df), b = entry(env, gi, E, dg);
          if (t == OR) {
            out.add(Be_iff(mgr, N(E, d), Be_or(mgr, a, b)),
                    "  [[f | g]]_E^%d <=> [[f]]_E^%d | [[g]]_E^%d: ", d, df, dg);
          }
          else {
            out.add(Be_iff(mgr, N(E, d), Be_and(mgr, a, b)),
                    "  [[f & g]]_E^%d <=> [[f]]_E^%d & [[g]]_E^%d: ", d, df, dg);
          }
        }
      }
    }
    else if (t == NOT) {
      node_ptr a = node_get_left(n);
      if (own && !(is_prop(node_get_type(a)) && name_is_input(be_enc, a))) {
        SbmcNodeInfo* ai = info_of(env, info_map, a);
        for (int d = 0; d <= pd; ++d) {
          out.add(Be_iff(mgr, N(E, d), Be_not(mgr, entry(env, ai, E, std::min(d, ai->past_depth)))),
                  "  [!f]]_E^%d <=> ![[f]]_E^%d: ", d, d);
        }
      }
    }
    else if (t == UNTIL || t == RELEASES) {
      out.note(" %N\n", n);
      SbmcNodeInfo* fi = info_of(env, info_map, node_get_left(n));
      SbmcNodeInfo* gi = info_of(env, info_map, node_get_right(n));
      if (t == UNTIL) {
        be_ptr auxF = timed(be_enc, gi->aux_F_node, E);
        out.add(Be_implies(mgr, be_LoopExists, Be_implies(mgr, N(E, pd), auxF)),
                "  LoopExists => ([[fUg]]_E^%u => <<Fg>>_E): ", (unsigned)pd);
      }
      else {
        be_ptr auxG = timed(be_enc, gi->aux_G_node, E);
        out.add(Be_implies(mgr, be_LoopExists, Be_implies(mgr, auxG, N(E, pd))),
                "  LoopExists => ([[fRg]]_E^%u <= <<Gg>>_E): ", (unsigned)pd);
      }
      for (int d = 0; d <= pd; ++d) {
        const int df = std::min(d, fi->past_depth), dg = std::min(d, gi->past_depth);
        be_ptr g = entry(env, gi, E, dg), f = entry(env, fi, E, df);
        be_ptr next = N(L, std::min(d + 1, pd));
        if (t == UNTIL) {
          out.add(Be_iff(mgr, N(E, d), Be_or(mgr, g, Be_and(mgr, f, next))),
                  "  [[fUg]]_E^%u <=> [[g]]_E^%u | ([[f]]_E^%u & [[fUg]]_L^min(%u,%u)): ",
                  (unsigned)d, (unsigned)dg, (unsigned)df, (unsigned)(d + 1), (unsigned)pd);
        }
        else {
          out.add(Be_iff(mgr, N(E, d), Be_and(mgr, g, Be_or(mgr, f, next))),
                  "  [[fRg]]_E^%u <=> [[g]]_E^%u & ([[f]]_E^%u | [[fRg]]_L^min(%u,%u)): ",
                  (unsigned)d, (unsigned)dg, (unsigned)df, (unsigned)(d + 1), (unsigned)pd);
        }
      }
    }
    else if (t == OP_NEXT) {
      out.note(" %N\n", n);
      SbmcNodeInfo* fi = info_of(env, info_map, node_get_left(n));
      for (int d = 0; d <= pd; ++d) {
        out.add(Be_iff(mgr, N(E, d), entry(env, fi, L, std::min(d + 1, pd))),
                " [[Xf]]_E^%u <=> [[f]]_L^min(%u+1,%u): ", (unsigned)d, (unsigned)d,
                (unsigned)pd);
      }
    }
    else if (t == OP_GLOBAL) {
      out.note(" %N\n", n);
      SbmcNodeInfo* fi = info_of(env, info_map, node_get_left(n));
      be_ptr auxG = timed(be_enc, fi->aux_G_node, E);
      out.add(Be_implies(mgr, be_LoopExists, Be_implies(mgr, auxG, N(E, pd))),
              "  LoopExists => ([[Gf]]_E^%d <= <<Gf>>_E^%d): ", pd, pd);
      for (int d = 0; d <= pd; ++d) {
        out.add(Be_iff(mgr, N(E, d),
                       Be_and(mgr, entry(env, fi, E, std::min(d, fi->past_depth)),
                              N(L, std::min(d + 1, pd)))),
                "  [[Gf]]_E^%u <=> [[f]]_E^%u & [[Gf]]_L^min(%u+1,%u))", (unsigned)d,
                (unsigned)d, (unsigned)d, (unsigned)pd);
      }
      for (int d = 0; d < pd; ++d) {
        out.add(Be_implies(mgr, N(E, d), N(E, d + 1)), " [[Gf]]_E^%u => [[Gf]]_E^%u: ",
                (unsigned)d, (unsigned)(d + 1));
      }
      out.add(Be_implies(mgr, N(E, pd), auxG), "  [[Gf]]_E^%d => <<Gf>>_E): ", pd);
    }
    else if (t == OP_FUTURE) {
      out.note(" %N\n", n);
      SbmcNodeInfo* fi = info_of(env, info_map, node_get_left(n));
      be_ptr auxF = timed(be_enc, fi->aux_F_node, E);
      out.add(Be_implies(mgr, be_LoopExists, Be_implies(mgr, N(E, pd), auxF)),
              "  LoopExists => ([[Ff]]_E^%d => <<Ff>>_E): ", pd);
      for (int d = 0; d <= pd; ++d) {
        out.add(Be_iff(mgr, N(E, d),
                       Be_or(mgr, entry(env, fi, E, std::min(d, fi->past_depth)),
                             N(L, std::min(d + 1, pd)))),
                "  [[Ff]]_E^%d <=> [[f]]_E^%d | [[Ff]]_L^min(%d,%d): ", d, d, d + 1, pd);
      }
      for (int d = 0; d < pd; ++d) {
        out.add(Be_implies(mgr, N(E, d + 1), N(E, d)), " [[Ff]]_E^%u => [[Ff]]_E^%u: ",
                (unsigned)(d + 1), (unsigned)d);
      }
      out.add(Be_implies(mgr, auxF, N(E, pd)), "   <<Ff>>_E => [[Ff]]_E^%d: ", pd);
    }
    else if (t == OP_HISTORICAL) {
      for (int d = 0; d < pd; ++d) {
        out.add(Be_implies(mgr, N(E, d + 1), N(E, d)), " [[Hf]]_E^%u => [[Hf]]_E^%u: ",
                (unsigned)(d + 1), (unsigned)d);
      }
    }
    else if (t == OP_ONCE) {
      for (int d = 0; d < pd; ++d) {
        out.add(Be_implies(mgr, N(E, d), N(E, d + 1)), " [[Of]]_E^%u => [[Of]]_E^%u: ",
                (unsigned)d, (unsigned)(d + 1));
      }
    }
    else if (!is_past(t)) {
      reject_not_nnf_or_unknown(env, n, "%s:%d: Something not yet implemented\n");
    }
    if (own) {
      for (int d = 0; d <= pd; ++d) {
        out.note(" f: %N\n", n);
        out.add(Be_implies(mgr, Be_not(mgr, be_LoopExists), Be_not(mgr, N(L, d))),
                "  !LoopExists => ([[f]]_L^%d <=> FALSE): ", d);
      }
    }
  };
  walk_formula(env, formula, visit, rejecter(env, "%s:%d: Something not yet implemented\n"));
  return out.release();
}

lsList sbmc_formula_dependent(BeEnc_ptr be_enc, node_ptr formula, int k,
                              SbmcNodeInfoMap_ptr info_map)
{
  KavloEnv_ptr env = env_of(be_enc);
  BeMgr_ptr mgr = BeEnc_get_be_manager(be_enc);
  log_level(env, 2, "Creating the formula specific k-dependent constraints for k=%d\n", k);
  Constraints out(be_enc);
  const int E = sbmc_time_E(), L = sbmc_time_L();
  const int tk = sbmc_real_to_time(k), tk1 = sbmc_real_to_time(k + 1);
  auto visit = [&](node_ptr n) {
    SbmcNodeInfo* info = info_of(env, info_map, n);
    const int pd = info->past_depth;
    if (info->trans_vars != NULL) {
      for (int d = 0; d <= pd; ++d) {
        out.note(" f: %N\n", n);
        out.add(Be_iff(mgr, entry(env, info, E, d), entry(env, info, tk, d)),
                "  ([[f]]_E^%d <=> [[f]]_%u^%d): ", d, (unsigned)k, d);
      }
      for (int d = 0; d <= pd; ++d) {
        const int m = std::min(d + 1, pd);
        out.note(" f: %N\n", n);
        out.add(Be_iff(mgr, entry(env, info, tk1, d), entry(env, info, L, m)),
                "  ([[f]]_%d^%d <=> [[f]]_L^%d): ", k + 1, d, m);
      }
    }
    if (info->aux_F_node != Nil) {
      out.add(Be_iff(mgr, timed(be_enc, info->aux_F_node, E), timed(be_enc, info->aux_F_node, tk)),
              "  <<Ff>>_E <=> <<Ff>>_%d: ", k);
    }
    if (info->aux_G_node != Nil) {
      out.add(Be_iff(mgr, timed(be_enc, info->aux_G_node, E), timed(be_enc, info->aux_G_node, tk)),
              "  <<Gf>>_E <=> <<Gf>>_%d: ", k);
    }
  };
  walk_formula(env, formula, visit, rejecter(env, "%s:%d: Something not implemented"));
  return out.release();
}

/* ---------------------------------------------------------------------- */
/* k-invariant unrolling                                                  */

lsList sbmc_unroll_invariant_f(BeEnc_ptr be_enc, node_ptr formula, int i,
                               SbmcNodeInfoMap_ptr info_map, be_ptr be_InLoop_i, be_ptr be_l_i,
                               be_ptr be_LastState_i, be_ptr be_LoopExists)
{
  KavloEnv_ptr env = env_of(be_enc);
  BeMgr_ptr mgr = BeEnc_get_be_manager(be_enc);
  log_level(env, 2, "Unrolling k-invariant future stuff at time %u\n", i);
  Constraints out(be_enc);
  const int E = sbmc_time_E(), L = sbmc_time_L();
  const int ti = sbmc_real_to_time(i), tn = sbmc_real_to_time(i + 1),
            tp = sbmc_real_to_time(i - 1);
  const unsigned ui = (unsigned)i;
  be_ptr not_last_or_loop = Be_or(mgr, Be_not(mgr, be_LastState_i), be_LoopExists);

  auto visit = [&](node_ptr n) {
    const int t = node_get_type(n);
    SbmcNodeInfo* info = info_of(env, info_map, n);
    const int pd = info->past_depth;
    const bool own = info->trans_vars != NULL;
    auto N = [&](int time, int d) { return entry(env, info, time, d); };
    if (out.verbose6 && (is_prop(t) || is_const(t) || t == NOT || t == AND || t == OR ||
                         is_future(t))) {
      Logger_nlog(Logger_get(env), MasterPrinter_get(env),
                  " Translating formula %N at timestep %u\n", n, ui);
    }
    if (is_prop(t)) {
      if (own) {
        if (name_is_input(be_enc, n)) {
          out.add(Be_iff(mgr, N(ti, 0), Be_and(mgr, timed(be_enc, n, ti), not_last_or_loop)), "");
        }
        else {
          out.add(Be_iff(mgr, N(ti, 0), timed(be_enc, n, ti)), "  [[p]]_%d^0 <=> p_%d: ", i, i);
        }
      }
    }
    else if (t == FALSEEXP) {
      if (own) out.add(Be_iff(mgr, N(ti, 0), Be_false(mgr)), "  [[FALSE]]_%d^0 <=> FALSE: ", i);
    }
    else if (t == TRUEEXP) {
      if (own) out.add(Be_iff(mgr, N(ti, 0), Be_true(mgr)), "  [[TRUE]]_%d^0 <=> TRUE: ", i);
    }
    else if (t == AND || t == OR) {
      if (own) {
        SbmcNodeInfo* fi = info_of(env, info_map, node_get_left(n));
        SbmcNodeInfo* gi = info_of(env, info_map, node_get_right(n));
        for (int d = 0; d <= pd; ++d) {
          const int df = std::min(d, fi->past_depth), dg = std::min(d, gi->past_depth);
          be_ptr a = entry(env, fi, ti, df), b = entry(env, gi, ti, dg);
          if (t == OR) {
            out.add(Be_iff(mgr, N(ti, d), Be_or(mgr, a, b)),
                    "  [[f | g]]_%d^%d <=> [[f]]_%d^%d | [[g]]_%d^%d: ", i, d, i, df, i, dg);
          }
          else {
            out.add(Be_iff(mgr, N(ti, d), Be_and(mgr, a, b)),
                    "  [[f & g]]_%d^%d <=> [[f]]_%d^%d & [[g]]_%d^%d: ", i, d, i, df, i, dg);
          }
        }
      }
    }
    else if (t == NOT) {
      if (own) {
        node_ptr a = node_get_left(n);
        SbmcNodeInfo* ai = info_of(env, info_map, a);
        const bool input = is_prop(node_get_type(a)) && name_is_input(be_enc, a);
        for (int d = 0; d <= pd; ++d) {
          be_ptr v = Be_not(mgr, entry(env, ai, ti, std::min(d, ai->past_depth)));
          if (input) {
            out.add(Be_iff(mgr, N(ti, d), Be_and(mgr, v, not_last_or_loop)),
                    "  [!f]]_%d^%d <=> ![[f]]_%d^%d & (!LastState_%d | LoopExists): ", i, d, i,
                    d, i);
          }
          else {
            out.add(Be_iff(mgr, N(ti, d), v), "  [!f]]_%d^%d <=> ![[f]]_%d^%d: ", i, d, i, d);
          }
        }
      }
    }
    else if (t == UNTIL || t == RELEASES) {
      SbmcNodeInfo* fi = info_of(env, info_map, node_get_left(n));
      SbmcNodeInfo* gi = info_of(env, info_map, node_get_right(n));
      for (int d = 0; d <= pd; ++d) {
        const int df = std::min(d, fi->past_depth), dg = std::min(d, gi->past_depth);
        be_ptr g = entry(env, gi, ti, dg), f = entry(env, fi, ti, df);
        if (t == UNTIL) {
          out.add(Be_iff(mgr, N(ti, d), Be_or(mgr, g, Be_and(mgr, f, N(tn, d)))),
                  " [[f U g]]_%u^%d <=> [[g]]_%u^%d | ([[f]]_%u^%d & [[f U g]]_%u^%d): ", ui, d,
                  ui, dg, ui, df, ui + 1, d);
        }
        else {
          out.add(Be_iff(mgr, N(ti, d), Be_and(mgr, g, Be_or(mgr, f, N(tn, d)))),
                  " [[f R g]]_%u^%d <=> [[g]]_%u^%d & ([[f]]_%u^%d | [[f R g]]_%u^%d): ", ui, d,
                  ui, dg, ui, df, ui + 1, d);
        }
      }
    }
    else if (t == OP_NEXT) {
      SbmcNodeInfo* fi = info_of(env, info_map, node_get_left(n));
      for (int d = 0; d <= pd; ++d) {
        out.add(Be_iff(mgr, N(ti, d), entry(env, fi, tn, std::min(d, fi->past_depth))),
                "  [Xf]]_%d^%d <=> [[f]]_%d^%d: ", i, d, i + 1, d);
      }
    }
    else if (t == OP_GLOBAL) {
      SbmcNodeInfo* fi = info_of(env, info_map, node_get_left(n));
      for (int d = 0; d <= pd; ++d) {
        out.add(Be_iff(mgr, N(ti, d),
                       Be_and(mgr, entry(env, fi, ti, std::min(d, fi->past_depth)), N(tn, d))),
                "  [[Gf]]_%u^%d <=> [[f]]_%u^%d & [[Gf]]_%u^%d: ", ui, d, ui, d, ui + 1, d);
      }
      out.add(Be_implies(mgr, N(ti, pd), timed(be_enc, fi->aux_G_node, ti)),
              "  [[Gf]]_%u^%u => <<Gf>>_%u: ", ui, (unsigned)pd, ui);
      for (int d = 0; d < pd; ++d) {
        out.add(Be_implies(mgr, be_InLoop_i, Be_implies(mgr, N(ti, d), N(ti, d + 1))),
                "  InLoop_%u => ([[Gf]]_%u^%d => [[Gf]]_%u^%d): ", ui, ui, d, ui, d + 1);
      }
      for (int d = 0; d < pd; ++d) {
        out.add(Be_implies(mgr, N(ti, d), N(E, d)), "  [[Gf]]_%u^%u => [[Gf]]_E^%u: ", ui,
                (unsigned)d, (unsigned)d);
      }
    }
    else if (t == OP_FUTURE) {
      SbmcNodeInfo* fi = info_of(env, info_map, node_get_left(n));
      for (int d = 0; d <= pd; ++d) {
        out.add(Be_iff(mgr, N(ti, d),
                       Be_or(mgr, entry(env, fi, ti, std::min(d, fi->past_depth)), N(tn, d))),
                " [[F f]]_%d^%d <=> [[f]]_%d^%d | [[F f]]_%d^%d: ", i, d, i, d, i + 1, d);
      }
      out.add(Be_implies(mgr, timed(be_enc, fi->aux_F_node, ti), N(ti, pd)),
              "  <<Ff>>_%u => [[Ff]]_%u^%u: ", ui, ui, (unsigned)pd);
      for (int d = 0; d < pd; ++d) {
        out.add(Be_implies(mgr, be_InLoop_i, Be_implies(mgr, N(ti, d + 1), N(ti, d))),
                "  InLoop_%u => ([[Ff]]_%u^%d => [[Ff]]_%u^%d): ", ui, ui, d + 1, ui, d);
      }
      for (int d = 0; d < pd; ++d) {
        out.add(Be_implies(mgr, N(E, d), N(ti, d)), "  [[Ff]]_E^%u => [[Ff]]_%u^%u: ",
                (unsigned)d, ui, (unsigned)d);
      }
    }
    else if (!is_past(t)) {
      reject_not_nnf_or_unknown(env, n, "%s:%d: Something not yet implemented\n");
    }

    if (info->aux_F_node != Nil) {
      if (out.verbose6) {
        StreamMgr_nprint_error(StreamMgr_get(env), MasterPrinter_get(env),
                               " Doing <<F f>> translation for %N\n", n);
      }
      be_ptr F_i = timed(be_enc, info->aux_F_node, ti);
      if (i == 0) out.add(Be_iff(mgr, F_i, Be_false(mgr)), "  <<F f>>_0 <=> FALSE: ");
      else {
        out.add(Be_iff(mgr, F_i,
                       Be_or(mgr, timed(be_enc, info->aux_F_node, tp),
                             Be_and(mgr, be_InLoop_i, N(ti, pd)))),
                "  <<F f>>_%u <=> <<F f>>_%u | (InLoop_%u & [[f]]_%u^%d): ", ui, ui - 1, ui, ui,
                pd);
      }
      out.add(Be_implies(mgr, F_i, timed(be_enc, info->aux_F_node, E)), "");
    }
    if (info->aux_G_node != Nil) {
      if (out.verbose6) {
        StreamMgr_nprint_error(StreamMgr_get(env), MasterPrinter_get(env),
                               " Doing <<G f>> translation for %N\n", n);
      }
      be_ptr G_i = timed(be_enc, info->aux_G_node, ti);
      if (i == 0) out.add(Be_iff(mgr, G_i, Be_true(mgr)), "  <<G f>>_0 <=> TRUE: ");
      else {
        out.add(Be_iff(mgr, G_i,
                       Be_and(mgr, timed(be_enc, info->aux_G_node, tp),
                              Be_or(mgr, Be_not(mgr, be_InLoop_i), N(ti, pd)))),
                "  <<G f>>_%u <=> <<G f>>_%u & (!InLoop_%u | [[f]]_%u^%d): ", ui, ui - 1, ui, ui,
                pd);
      }
      out.add(Be_implies(mgr, timed(be_enc, info->aux_G_node, E), G_i), "");
    }
    if (own) {
      out.note(" Doing binding to L for %N\n", n);
      for (int d = 0; d <= pd; ++d) {
        out.add(Be_implies(mgr, be_l_i, Be_iff(mgr, N(L, d), N(ti, d))),
                "  l_%u => ([[f]]_L_%d <=> [[f]]_%u^%d): ", ui, d, ui, d);
      }
    }
  };
  walk_formula(env, formula, visit, rejecter(env, "%s:%d: Something not yet implemented\n"));
  return out.release();
}

lsList sbmc_unroll_invariant_p(BeEnc_ptr be_enc, node_ptr formula, int i,
                               SbmcNodeInfoMap_ptr info_map, be_ptr be_InLoop_i, be_ptr be_l_i)
{
  KavloEnv_ptr env = env_of(be_enc);
  BeMgr_ptr mgr = BeEnc_get_be_manager(be_enc);
  log_level(env, 2, "Unrolling k-invariant past stuff at time %u\n", i);
  Constraints out(be_enc);
  const int E = sbmc_time_E();
  const int ti = sbmc_real_to_time(i), tp = sbmc_real_to_time(i - 1);
  const unsigned ui = (unsigned)i;

  auto visit = [&](node_ptr n) {
    const int t = node_get_type(n);
    if (!is_past(t)) {
      if (is_not_nnf(t)) reject_not_nnf_or_unknown(env, n, "");
      return;
    }
    if (out.verbose6) {
      Logger_nlog(Logger_get(env), MasterPrinter_get(env),
                  " Translating formula %N at timestep %u\n", n, ui);
    }
    SbmcNodeInfo* info = info_of(env, info_map, n);
    const int pd = info->past_depth;
    auto N = [&](int time, int d) { return entry(env, info, time, d); };
    SbmcNodeInfo* fi = info_of(env, info_map, node_get_left(n));
    SbmcNodeInfo* gi = (t == SINCE || t == TRIGGERED) ? info_of(env, info_map, node_get_right(n))
                                                      : NULL;
    auto f_at = [&](int time, int d) { return entry(env, fi, time, std::min(d, fi->past_depth)); };
    auto g_at = [&](int time, int d) { return entry(env, gi, time, std::min(d, gi->past_depth)); };
    /* the node's previous value at depth d, and its stable form */
    auto P = [&](int d) {
      return d == 0 ? N(tp, 0) : Be_ite(mgr, be_l_i, N(E, d - 1), N(tp, d));
    };
    be_ptr Q = i > 0 ? Be_ite(mgr, be_l_i, N(E, pd), N(tp, pd)) : NULL;
    /* the value at depth d from the operands and a previous value */
    auto step = [&](int d, be_ptr prev) -> be_ptr {
      switch (t) {
      case SINCE: return Be_or(mgr, g_at(ti, d), Be_and(mgr, f_at(ti, d), prev));
      case TRIGGERED: return Be_and(mgr, g_at(ti, d), Be_or(mgr, f_at(ti, d), prev));
      case OP_HISTORICAL: return Be_and(mgr, f_at(ti, d), prev);
      default: return Be_or(mgr, f_at(ti, d), prev);  /* OP_ONCE */
      }
    };
    const char* text = "  Adding constraint at depth %u: ";
    if (i == 0) {
      for (int d = 0; d <= pd; ++d) {
        be_ptr v;
        switch (t) {
        case SINCE: case TRIGGERED: v = entry(env, gi, ti, 0); break;
        case OP_HISTORICAL: case OP_ONCE: v = entry(env, fi, ti, 0); break;
        case OP_PREC: v = Be_false(mgr); break;
        default: v = Be_true(mgr); break;  /* OP_NOTPRECNOT */
        }
        out.add(Be_iff(mgr, N(ti, d), v), text, (unsigned)d);
      }
    }
    else if (t == OP_PREC || t == OP_NOTPRECNOT) {
      for (int d = 0; d <= pd; ++d) {
        be_ptr v = d == 0 ? entry(env, fi, tp, 0)
                          : Be_ite(mgr, be_l_i, entry(env, fi, E, d - 1), f_at(tp, d));
        out.add(Be_iff(mgr, N(ti, d), v), text, (unsigned)d);
      }
      const int m = std::min(pd, fi->past_depth);
      out.add(Be_iff(mgr, N(ti, pd), Be_ite(mgr, be_l_i, entry(env, fi, E, m), entry(env, fi, tp, m))),
              text, (unsigned)pd);
    }
    else {
      for (int d = 0; d <= pd; ++d) out.add(Be_iff(mgr, N(ti, d), step(d, P(d))), text, (unsigned)d);
      out.add(Be_iff(mgr, N(ti, pd), step(pd, Q)), text, (unsigned)pd);
    }
    if (t == OP_HISTORICAL) {
      for (int d = 0; d < pd; ++d) {
        out.add(Be_implies(mgr, be_InLoop_i, Be_implies(mgr, N(ti, d + 1), N(ti, d))),
                "  InLoop_%u => ([[Hf]]_%d^%d => [[Hf]]_%d^%d): ", ui, i, d + 1, i, d);
        out.add(Be_implies(mgr, be_InLoop_i, Be_implies(mgr, N(E, d), N(ti, d))),
                "  InLoop_%u => ([[Hf]]_E^%d => [[Hf]]_%d^%d): ", ui, d, i, d);
      }
    }
    else if (t == OP_ONCE) {
      for (int d = 0; d < pd; ++d) {
        out.add(Be_implies(mgr, be_InLoop_i, Be_implies(mgr, N(ti, d), N(ti, d + 1))),
                "  InLoop_%u => ([[Of]]_%d^%d => [[Of]]_%d^%d): ", ui, i, d, i, d + 1);
        out.add(Be_implies(mgr, be_InLoop_i, Be_implies(mgr, N(ti, d), N(E, d))),
                "  InLoop_%u => ([[Of]]_%d^%d => [[Of]]_E^%d): ", ui, i, d, d);
      }
    }
  };
  walk_formula(env, formula, visit, rejecter(env, "%s:%d: Something not yet implemented\n"));
  return out.release();
}

/* ---------------------------------------------------------------------- */
/* Loop and path constraints                                              */

namespace {

be_ptr in_loop_at(KavloEnv_ptr env, SbmcInLoopArray& InLoop, int i)
{
  if (i < 0 || (size_t)i >= InLoop.size() || InLoop[(size_t)i] == NULL) {
    ErrorMgr_internal_error(ErrorMgr_get(env), "%s:%d: Should not happen", __FILE__, __LINE__);
  }
  return InLoop[(size_t)i];
}

/* "text" at level 2, ": " and the expression at level 6, "\n" at level 2. */
void log_built(BeEnc_ptr be_enc, const std::string& text, be_ptr be)
{
  KavloEnv_ptr env = env_of(be_enc);
  OptsHandler_ptr opts = OptsHandler_get(env);
  if (!opt_verbose_level_ge(opts, 2)) return;
  Logger_ptr logger = Logger_get(env);
  Logger_log(logger, "%s", text.c_str());
  if (opt_verbose_level_ge(opts, 6)) {
    Logger_log(logger, ": ");
    Be_DumpSexpr(BeEnc_get_be_manager(be_enc), be, Logger_get_stream(logger));
  }
  Logger_log(logger, "\n");
}

std::string fmt(const char* f, ...)
{
  va_list args;
  va_start(args, f);
  std::string s = vformat(f, args);
  va_end(args);
  return s;
}

}  // namespace

be_ptr sbmc_extend_InLoop(BeEnc_ptr be_enc, SbmcStateVars_ptr svars, SbmcInLoopArray& InLoop,
                          int i)
{
  KavloEnv_ptr env = env_of(be_enc);
  BeMgr_ptr mgr = BeEnc_get_be_manager(be_enc);
  if ((size_t)i >= InLoop.size()) InLoop.resize((size_t)i + 1, NULL);
  if (i == 0) {
    if (InLoop[0] != NULL) return NULL;
    InLoop[0] = Be_false(mgr);
    log_built(be_enc, "Constructed InLoop_0 := FALSE", InLoop[0]);
    return NULL;
  }
  be_ptr prev = in_loop_at(env, InLoop, i - 1);
  be_ptr l_i = timed(be_enc, SbmcStateVars_get_l_var(svars), sbmc_real_to_time(i));
  be_ptr c = Be_implies(mgr, prev, Be_not(mgr, l_i));
  log_built(be_enc, fmt("Created the constraint (InLoop_%d => !l_%d)", i - 1, i), c);
  if (InLoop[(size_t)i] == NULL) {
    InLoop[(size_t)i] = Be_or(mgr, prev, l_i);
    log_built(be_enc, fmt("Constructed InLoop_%d := InLoop_%d | l_%d", i, i - 1, i),
              InLoop[(size_t)i]);
  }
  return c;
}

lsList sbmc_simple_path_constraints(BeEnc_ptr be_enc, SbmcStateVars_ptr svars,
                                    SbmcInLoopArray& InLoop, int j)
{
  KavloEnv_ptr env = env_of(be_enc);
  BeMgr_ptr mgr = BeEnc_get_be_manager(be_enc);
  lsList result = lsCreate();
  const int tj = sbmc_real_to_time(j);
  be_ptr in_j = j > 0 || !InLoop.empty() ? in_loop_at(env, InLoop, j) : NULL;
  for (int i = 0; i < j; ++i) {
    const int ti = sbmc_real_to_time(i);
    be_ptr in_i = in_loop_at(env, InLoop, i);
    auto differ = [&](lsList vars) { return Be_not(mgr, sbmc_vars_equal(be_enc, vars, ti, tj)); };
    be_ptr c = Be_or(
        mgr, differ(SbmcStateVars_get_simple_path_system_vars(svars)),
        Be_or(mgr, Be_not(mgr, Be_iff(mgr, in_i, in_j)),
              Be_or(mgr, differ(SbmcStateVars_get_translation_vars_pd0(svars)),
                    Be_and(mgr, Be_and(mgr, in_i, in_j),
                           Be_or(mgr, differ(SbmcStateVars_get_translation_vars_pdx(svars)),
                                 differ(SbmcStateVars_get_translation_vars_aux(svars)))))));
    lsAppend(result, (lsGeneric)c, NULL);
    log_built(be_enc, fmt("Created SimplePath_{%d,%d}", i, j), c);
  }
  return result;
}

lsList sbmc_unroll_invariant_range(BeEnc_ptr be_enc, node_ptr formula, int prev_k, int k,
                                   SbmcStateVars_ptr svars, SbmcInLoopArray& InLoop,
                                   SbmcNodeInfoMap_ptr info_map, be_ptr be_LoopExists)
{
  KavloEnv_ptr env = env_of(be_enc);
  lsList result = lsCreate();
  for (int i = prev_k < 0 ? 0 : prev_k + 1; i <= k; ++i) {
    be_ptr in_i = in_loop_at(env, InLoop, i);
    const int ti = sbmc_real_to_time(i);
    be_ptr l_i = timed(be_enc, SbmcStateVars_get_l_var(svars), ti);
    be_ptr last_i = timed(be_enc, SbmcStateVars_get_LastState_var(svars), ti);
    lsList f = sbmc_unroll_invariant_f(be_enc, formula, i, info_map, in_i, l_i, last_i,
                                       be_LoopExists);
    lsList p = sbmc_unroll_invariant_p(be_enc, formula, i, info_map, in_i, l_i);
    for (lsList part : {f, p}) {
      lsGenerator gen = lsGenCreate(part);
      lsGeneric data;
      while (lsGenNext(gen, &data, NULL) == LS_STATUS_OK) lsAppend(result, data, NULL);
      lsGenFree(gen);
      lsDestroy(part, NULL);
    }
  }
  return result;
}

lsList sbmc_k_dependent_constraints(BeEnc_ptr be_enc, node_ptr formula, int k,
                                    SbmcStateVars_ptr svars, SbmcInLoopArray& InLoop,
                                    be_ptr be_LoopExists, SbmcNodeInfoMap_ptr info_map)
{
  KavloEnv_ptr env = env_of(be_enc);
  BeMgr_ptr mgr = BeEnc_get_be_manager(be_enc);
  lsList result = lsCreate();
  be_ptr l_k1 = timed(be_enc, SbmcStateVars_get_l_var(svars), sbmc_real_to_time(k + 1));
  be_ptr c1 = Be_iff(mgr, l_k1, Be_false(mgr));
  lsAppend(result, (lsGeneric)c1, NULL);
  log_built(be_enc, fmt("Forced (l_%d <=> FALSE)", k + 1), c1);
  be_ptr c2 = sbmc_vars_equal(be_enc, SbmcStateVars_get_simple_path_system_vars(svars),
                              sbmc_time_E(), sbmc_real_to_time(k));
  lsAppend(result, (lsGeneric)c2, NULL);
  log_built(be_enc, fmt("Forced (s_E = s_%d)", k), c2);
  be_ptr c3 = Be_iff(mgr, be_LoopExists, in_loop_at(env, InLoop, k));
  lsAppend(result, (lsGeneric)c3, NULL);
  log_built(be_enc, fmt("Forced (LoopExists <=> InLoop_%d)", k), c3);
  lsList fd = sbmc_formula_dependent(be_enc, formula, k, info_map);
  lsGenerator gen = lsGenCreate(fd);
  lsGeneric data;
  while (lsGenNext(gen, &data, NULL) == LS_STATUS_OK) lsAppend(result, data, NULL);
  lsGenFree(gen);
  lsDestroy(fd, NULL);
  return result;
}
