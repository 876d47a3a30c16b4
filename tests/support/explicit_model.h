/* An explicit-state reference for the BDD model checkers.

   ExplicitModel enumerates a BDD FSM: its legal inputs, its initial states
   and every state reachable from them, with the moves (input, successor)
   of each state. States and inputs are numbered from 0 in the order met
   (a breadth-first walk from the initial states in the order of the
   encoding's picks); sets of states are Bits indexed by state number.

   Graph helpers work on the moves: backward reachability within a set,
   strongly connected components, the states on fair cycles (justice and
   compassion) and the fair states.

   ExplicitCtl decides fair CTL on the reachable states (justice only, as
   the BDD checker does; compassion on request), the bounded operators,
   and the MIN and MAX counts by breadth-first and longest-path search.
   Values are meaningful on fair reachable states: the BDD checker and the
   reference may differ elsewhere. */
#ifndef TESK_TESTS_SUPPORT_EXPLICIT_MODEL_H
#define TESK_TESTS_SUPPORT_EXPLICIT_MODEL_H

#include <algorithm>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/core/dd/DDMgr.h"
#include "base/core/enc/BaseEnc.h"
#include "base/core/enc/bdd/BddEnc.h"
#include "base/core/enc/bdd/BddEnc_eval.h"
#include "base/core/enc/bdd/BddEnc_read.h"
#include "base/core/fsm/bdd/BddFsm.h"
#include "base/core/fsm/bdd/FairnessList.h"
#include "base/core/node/NodeMgr.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/utils/EnvObject.h"
#include "base/core/utils/node_types.h"

typedef std::vector<bool> Bits;

inline Bits bits_and(const Bits& a, const Bits& b)
{
  Bits r(a.size());
  for (size_t k = 0; k < a.size(); ++k) r[k] = a[k] && b[k];
  return r;
}
inline Bits bits_or(const Bits& a, const Bits& b)
{
  Bits r(a.size());
  for (size_t k = 0; k < a.size(); ++k) r[k] = a[k] || b[k];
  return r;
}
inline Bits bits_not(const Bits& a)
{
  Bits r(a.size());
  for (size_t k = 0; k < a.size(); ++k) r[k] = !a[k];
  return r;
}
inline bool bits_any(const Bits& a) { return std::find(a.begin(), a.end(), true) != a.end(); }

struct ExplicitMove {
  int input;
  int next;
};

class ExplicitModel {
 public:
  ExplicitModel(BddFsm_ptr fsm, BddEnc_ptr enc)
      : fsm_(fsm), enc_(enc), dd_(BddEnc_get_dd_manager(enc))
  {
    bdd_ptr inputs = BddEnc_get_input_mask_bdd(enc);
    bdd_ptr constraints = BddFsm_get_input_constraints(fsm);
    bdd_and_accumulate(dd_, &inputs, constraints);
    bdd_free(dd_, constraints);
    for_each_pick(inputs, true, [&](bdd_ptr i) { inputs_.push_back(i); });
    bdd_free(dd_, inputs);

    bdd_ptr init = BddFsm_get_init(fsm);
    bdd_ptr invar = BddFsm_get_state_constraints(fsm);
    bdd_and_accumulate(dd_, &init, invar);
    bdd_free(dd_, invar);
    for_each_pick(init, false, [&](bdd_ptr s) { initial_.push_back(add_state(s)); });
    bdd_free(dd_, init);

    for (size_t s = 0; s < states_.size(); ++s) {
      std::vector<ExplicitMove> moves;
      for (size_t i = 0; i < inputs_.size(); ++i) {
        bdd_ptr image = BddFsm_get_constrained_forward_image(fsm, states_[s], inputs_[i]);
        for_each_pick(image, false, [&](bdd_ptr t) { moves.push_back({(int)i, add_state(t)}); });
        bdd_free(dd_, image);
      }
      moves_.push_back(moves);
    }
    succ_.resize(states_.size());
    pred_.resize(states_.size());
    for (size_t s = 0; s < states_.size(); ++s) {
      for (const ExplicitMove& m : moves_[s]) succ_[s].push_back(m.next);
      std::sort(succ_[s].begin(), succ_[s].end());
      succ_[s].erase(std::unique(succ_[s].begin(), succ_[s].end()), succ_[s].end());
      for (int t : succ_[s]) pred_[(size_t)t].push_back((int)s);
    }

    BddJusticeList_ptr justice = BddFsm_get_justice(fsm);
    if (justice != NULL) {
      for (FairnessListIterator_ptr it = BddFairnessList_begin(BDD_FAIRNESS_LIST(justice));
           !BddFairnessListIterator_is_end(it); it = BddFairnessListIterator_next(it)) {
        bdd_ptr p = BddJusticeList_get_p(justice, it);
        justice_.push_back(holds(p));
        bdd_free(dd_, p);
      }
    }
    BddCompassionList_ptr compassion = BddFsm_get_compassion(fsm);
    if (compassion != NULL) {
      for (FairnessListIterator_ptr it = BddFairnessList_begin(BDD_FAIRNESS_LIST(compassion));
           !BddFairnessListIterator_is_end(it); it = BddFairnessListIterator_next(it)) {
        bdd_ptr p = BddCompassionList_get_p(compassion, it);
        bdd_ptr q = BddCompassionList_get_q(compassion, it);
        compassion_.push_back({holds(p), holds(q)});
        bdd_free(dd_, p);
        bdd_free(dd_, q);
      }
    }
  }

  ~ExplicitModel()
  {
    for (bdd_ptr s : states_) bdd_free(dd_, s);
    for (bdd_ptr i : inputs_) bdd_free(dd_, i);
  }
  ExplicitModel(const ExplicitModel&) = delete;
  ExplicitModel& operator=(const ExplicitModel&) = delete;

  int size() const { return (int)states_.size(); }
  int inputs() const { return (int)inputs_.size(); }
  const std::vector<int>& initial() const { return initial_; }
  const std::vector<ExplicitMove>& moves(int s) const { return moves_[(size_t)s]; }
  const std::vector<int>& successors(int s) const { return succ_[(size_t)s]; }
  const std::vector<int>& predecessors(int s) const { return pred_[(size_t)s]; }
  bdd_ptr state_bdd(int s) const { return states_[(size_t)s]; }
  bdd_ptr input_bdd(int i) const { return inputs_[(size_t)i]; }
  const std::vector<Bits>& justice() const { return justice_; }
  const std::vector<std::pair<Bits, Bits>>& compassion() const { return compassion_; }
  BddFsm_ptr fsm() const { return fsm_; }
  BddEnc_ptr enc() const { return enc_; }
  DDMgr_ptr dd() const { return dd_; }

  Bits all() const { return Bits(states_.size(), true); }
  Bits none() const { return Bits(states_.size(), false); }
  Bits initial_bits() const
  {
    Bits r = none();
    for (int s : initial_) r[(size_t)s] = true;
    return r;
  }

  /* The states lying in the set (of states, or of states and inputs). */
  Bits holds(bdd_ptr set) const
  {
    Bits r(states_.size());
    for (size_t s = 0; s < states_.size(); ++s) {
      bdd_ptr meet = bdd_and(dd_, states_[s], set);
      r[s] = bdd_isnot_false(dd_, meet);
      bdd_free(dd_, meet);
    }
    return r;
  }
  /* The states satisfying a propositional formula in the context. */
  Bits eval_prop(node_ptr formula, node_ptr context) const
  {
    bdd_ptr b = BddEnc_expr_to_bdd(enc_, formula, context);
    Bits r = holds(b);
    bdd_free(dd_, b);
    return r;
  }
  /* The number of the reachable state the single state BDD meets, or -1. */
  int index_of(bdd_ptr state) const
  {
    for (size_t s = 0; s < states_.size(); ++s) {
      bdd_ptr meet = bdd_and(dd_, states_[s], state);
      const bool found = bdd_isnot_false(dd_, meet);
      bdd_free(dd_, meet);
      if (found) return (int)s;
    }
    return -1;
  }
  /* A new reference: the union of the states of the set. */
  bdd_ptr to_bdd(const Bits& set) const
  {
    bdd_ptr r = bdd_false(dd_);
    for (size_t s = 0; s < states_.size(); ++s) {
      if (set[s]) bdd_or_accumulate(dd_, &r, states_[s]);
    }
    return r;
  }
  /* The state's values of the state and frozen variables ("m = a & x =
     TRUE"), for messages. Several states of the encoding may show the same
     values (bits that a value's encoding leaves free). */
  std::string describe(int s) const
  {
    KavloEnv_ptr env = EnvObject_get_environment(ENV_OBJECT(enc_));
    SymbTable_ptr st = BaseEnc_get_symb_table(BASE_ENC(enc_));
    SymbTableIter iter;
    SymbTable_gen_iter(st, &iter, SYMB_KIND_STATE_FROZEN_VARS);
    NodeList_ptr vars = NodeList_create();
    for (; !SymbTable_iter_is_end(st, &iter); SymbTable_iter_next(st, &iter)) {
      node_ptr var = SymbTable_iter_get_symbol(st, &iter);
      if (node_get_type(var) != BIT) NodeList_append(vars, var); /* no encoding bits */
    }
    node_ptr e = BddEnc_assign_symbols(enc_, states_[(size_t)s], vars, false, NULL);
    NodeList_destroy(vars);
    char* text = MasterPrinter_sprint_node(MasterPrinter_get(env), e);
    std::string r = text != NULL ? text : "?";
    FREE(text);
    NodeMgr_free_list(NodeMgr_get(env), e);
    return r;
  }

 private:
  /* Calls f with a new reference of each single state (or input) of the
     set, in the order of the encoding's picks. */
  template <typename F>
  void for_each_pick(bdd_ptr set, bool input, F f)
  {
    bdd_ptr rest = bdd_dup(set);
    while (bdd_isnot_false(dd_, rest)) {
      bdd_ptr one = input ? BddEnc_pick_input(enc_, rest) : BddEnc_pick_one_state(enc_, rest);
      bdd_ptr not_one = bdd_not(dd_, one);
      bdd_and_accumulate(dd_, &rest, not_one);
      bdd_free(dd_, not_one);
      f(one);
    }
    bdd_free(dd_, rest);
  }
  /* The number of the state (taking over the reference). */
  int add_state(bdd_ptr s)
  {
    auto found = index_.find(s);
    if (found != index_.end()) {
      bdd_free(dd_, s);
      return found->second;
    }
    const int n = (int)states_.size();
    states_.push_back(s);
    index_[s] = n;
    return n;
  }

  BddFsm_ptr fsm_;
  BddEnc_ptr enc_;
  DDMgr_ptr dd_;
  std::vector<bdd_ptr> states_;
  std::vector<bdd_ptr> inputs_;
  std::unordered_map<bdd_ptr, int> index_; /* lookups only, never walked */
  std::vector<int> initial_;
  std::vector<std::vector<ExplicitMove>> moves_;
  std::vector<std::vector<int>> succ_, pred_;
  std::vector<Bits> justice_;
  std::vector<std::pair<Bits, Bits>> compassion_;
};

/* ------------------------------------------------------------- graphs */

/* The states of within from which a path through within reaches target
   (target states must lie in within to count). */
inline Bits explicit_backward_reach(const ExplicitModel& m, const Bits& target, const Bits& within)
{
  Bits r = bits_and(target, within);
  std::vector<int> work;
  for (int s = 0; s < m.size(); ++s) {
    if (r[(size_t)s]) work.push_back(s);
  }
  while (!work.empty()) {
    const int t = work.back();
    work.pop_back();
    for (int s : m.predecessors(t)) {
      if (within[(size_t)s] && !r[(size_t)s]) {
        r[(size_t)s] = true;
        work.push_back(s);
      }
    }
  }
  return r;
}

/* The strongly connected components of the graph restricted to within
   that hold a cycle (more than one state, or a self-loop). */
inline std::vector<std::vector<int>> explicit_cyclic_sccs(const ExplicitModel& m, const Bits& within)
{
  const int n = m.size();
  std::vector<int> index(n, -1), low(n, 0), stack;
  std::vector<bool> on_stack(n, false);
  std::vector<std::vector<int>> result;
  int counter = 0;
  std::function<void(int)> visit = [&](int v) {
    index[v] = low[v] = counter++;
    stack.push_back(v);
    on_stack[v] = true;
    for (int w : m.successors(v)) {
      if (!within[(size_t)w]) continue;
      if (index[w] < 0) {
        visit(w);
        low[v] = std::min(low[v], low[w]);
      }
      else if (on_stack[w]) {
        low[v] = std::min(low[v], index[w]);
      }
    }
    if (low[v] == index[v]) {
      std::vector<int> scc;
      int w;
      do {
        w = stack.back();
        stack.pop_back();
        on_stack[w] = false;
        scc.push_back(w);
      } while (w != v);
      const auto& succ = m.successors(v);
      const bool self_loop = std::find(succ.begin(), succ.end(), v) != succ.end();
      if (scc.size() > 1 || self_loop) result.push_back(scc);
    }
  };
  for (int v = 0; v < n; ++v) {
    if (within[(size_t)v] && index[v] < 0) visit(v);
  }
  return result;
}

/* The states of within lying on a cycle within within that meets every
   justice set and, for every compassion pair (p, q), meets q or avoids
   p. */
inline Bits explicit_fair_cycle_states(const ExplicitModel& m, const Bits& within,
                                       const std::vector<Bits>& justice,
                                       const std::vector<std::pair<Bits, Bits>>& compassion)
{
  Bits result = m.none();
  std::function<void(const Bits&)> process = [&](const Bits& region) {
    for (const std::vector<int>& scc : explicit_cyclic_sccs(m, region)) {
      auto meets = [&](const Bits& set) {
        for (int s : scc) {
          if (set[(size_t)s]) return true;
        }
        return false;
      };
      bool ok = true;
      for (const Bits& j : justice) ok = ok && meets(j);
      if (!ok) continue;
      Bits sub = m.none();
      for (int s : scc) sub[(size_t)s] = true;
      bool violated = false;
      for (const auto& pq : compassion) {
        if (meets(pq.first) && !meets(pq.second)) {
          violated = true;
          for (int s : scc) {
            if (pq.first[(size_t)s]) sub[(size_t)s] = false;
          }
        }
      }
      if (!violated) {
        for (int s : scc) result[(size_t)s] = true;
      }
      else {
        process(sub);
      }
    }
  };
  process(within);
  return result;
}

/* The states of within with an infinite fair path staying in within. */
inline Bits explicit_fair_states(const ExplicitModel& m, const Bits& within,
                                 const std::vector<Bits>& justice,
                                 const std::vector<std::pair<Bits, Bits>>& compassion)
{
  return explicit_backward_reach(m, explicit_fair_cycle_states(m, within, justice, compassion),
                                 within);
}

/* --------------------------------------------------------------- CTL */

/* Results of MIN and MAX besides a length. */
#define EXPLICIT_INFINITY -1
#define EXPLICIT_UNDEFINED -2

class ExplicitCtl {
 public:
  /* With compassion, the fair paths also respect the compassion pairs
     (the BDD CTL checker uses justice only). */
  explicit ExplicitCtl(const ExplicitModel& m, bool with_compassion = false)
      : m_(m),
        compassion_(with_compassion ? m.compassion() : std::vector<std::pair<Bits, Bits>>())
  {
    fair_ = explicit_fair_states(m_, m_.all(), m_.justice(), compassion_);
  }

  const Bits& fair() const { return fair_; }

  /* Some fair successor in the set. */
  Bits ex(const Bits& f) const
  {
    Bits r = m_.none();
    for (int s = 0; s < m_.size(); ++s) {
      for (int t : m_.successors(s)) {
        if (f[(size_t)t] && fair_[(size_t)t]) r[(size_t)s] = true;
      }
    }
    return r;
  }
  Bits eu(const Bits& f, const Bits& g) const
  {
    Bits target = bits_and(g, fair_);
    return explicit_backward_reach(m_, target, bits_or(target, f));
  }
  Bits eg(const Bits& g) const { return explicit_fair_states(m_, g, m_.justice(), compassion_); }
  Bits au(const Bits& f, const Bits& g) const
  {
    Bits ng = bits_not(g);
    return bits_not(bits_or(eu(ng, bits_and(bits_not(f), ng)), eg(ng)));
  }
  /* A fair path reaches g at a step in [lo, hi] through f before. */
  Bits ebu(const Bits& f, const Bits& g, int lo, int hi) const
  {
    if (hi < lo || lo < 0) return m_.none();
    Bits exactly = bits_and(g, fair_); /* paths of exactly j steps */
    Bits r = lo == 0 ? exactly : m_.none();
    for (int j = 1; j <= hi; ++j) {
      exactly = bits_and(f, ex(exactly));
      if (j >= lo) r = bits_or(r, exactly);
    }
    return r;
  }
  /* A fair path with g at every step in [lo, hi]. */
  Bits ebg(const Bits& g, int lo, int hi) const
  {
    if (hi < lo || lo < 0) return m_.all();
    Bits r = bits_and(g, fair_);
    for (int k = 0; k < hi - lo; ++k) r = bits_and(bits_and(g, fair_), ex(r));
    for (int k = 0; k < lo; ++k) r = ex(r);
    return r;
  }
  /* Every fair path reaches g at a step in [lo, hi] through f before. */
  Bits abu(const Bits& f, const Bits& g, int lo, int hi) const
  {
    if (hi < lo || lo < 0) return m_.none();
    auto ax = [&](const Bits& y) { return bits_not(ex(bits_not(y))); };
    Bits r = bits_and(g, fair_);
    for (int k = 0; k < hi - lo; ++k) r = bits_or(r, bits_and(f, ax(r)));
    for (int k = 0; k < lo; ++k) r = bits_and(f, ax(r));
    return r;
  }

  /* The states satisfying the CTL formula in the context. */
  Bits eval(node_ptr n, node_ptr context) const
  {
    if (n == Nil) return m_.all();
    auto l = [&] { return eval(node_get_left(n), context); };
    auto r = [&] { return eval(node_get_right(n), context); };
    auto bound = [&](node_ptr e) { return BddEnc_eval_num(m_.enc(), e, context); };
    switch (node_get_type(n)) {
      case CONTEXT: return eval(node_get_right(n), node_get_left(n));
      case NOT: return bits_not(l());
      case AND: return bits_and(l(), r());
      case OR: return bits_or(l(), r());
      case IMPLIES: return bits_or(bits_not(l()), r());
      case IFF:
      case XNOR: {
        Bits a = l(), b = r(), x(a.size());
        for (size_t k = 0; k < a.size(); ++k) x[k] = a[k] == b[k];
        return x;
      }
      case XOR: {
        Bits a = l(), b = r(), x(a.size());
        for (size_t k = 0; k < a.size(); ++k) x[k] = a[k] != b[k];
        return x;
      }
      case EX: return ex(l());
      case AX: return bits_not(ex(bits_not(l())));
      case EF: return eu(m_.all(), l());
      case AF: return bits_not(eg(bits_not(l())));
      case EG: return eg(l());
      case AG: return bits_not(eu(m_.all(), bits_not(l())));
      case EU: return eu(l(), r());
      case AU: return au(l(), r());
      case EBF:
      case ABF:
      case EBG:
      case ABG: {
        node_ptr range = node_get_right(n);
        const int lo = bound(node_get_left(range)), hi = bound(node_get_right(range));
        switch (node_get_type(n)) {
          case EBF: return ebu(m_.all(), l(), lo, hi);
          case ABF: return bits_not(ebg(bits_not(l()), lo, hi));
          case EBG: return ebg(l(), lo, hi);
          default: return bits_not(ebu(m_.all(), bits_not(l()), lo, hi));
        }
      }
      case EBU:
      case ABU: {
        node_ptr until = node_get_left(n);
        node_ptr range = node_get_right(n);
        const int lo = bound(node_get_left(range)), hi = bound(node_get_right(range));
        Bits f = eval(node_get_left(until), context), g = eval(node_get_right(until), context);
        return node_get_type(n) == EBU ? ebu(f, g, lo, hi) : abu(f, g, lo, hi);
      }
      default: return m_.eval_prop(n, context);
    }
  }

  /* The length of a shortest path through fair states from a fair start
     state to a fair final state; EXPLICIT_INFINITY when there is none. */
  int min_distance(const Bits& start, const Bits& final_states) const
  {
    std::vector<int> dist((size_t)m_.size(), -1), queue;
    for (int s = 0; s < m_.size(); ++s) {
      if (start[(size_t)s] && fair_[(size_t)s]) {
        dist[(size_t)s] = 0;
        queue.push_back(s);
      }
    }
    for (size_t k = 0; k < queue.size(); ++k) {
      const int s = queue[k];
      if (final_states[(size_t)s]) return dist[(size_t)s];
      for (int t : m_.successors(s)) {
        if (fair_[(size_t)t] && dist[(size_t)t] < 0) {
          dist[(size_t)t] = dist[(size_t)s] + 1;
          queue.push_back(t);
        }
      }
    }
    return EXPLICIT_INFINITY;
  }

  /* The number of states of a longest path of fair non-final states from
     a start state; EXPLICIT_INFINITY when such a path can go on for ever;
     EXPLICIT_UNDEFINED without fair start or fair final states. */
  int max_distance(const Bits& start, const Bits& final_states) const
  {
    const bool no_fair = !bits_any(fair_);
    Bits cut = no_fair ? m_.all() : fair_;
    if (!bits_any(bits_and(start, cut)) || !bits_any(bits_and(final_states, cut))) {
      return EXPLICIT_UNDEFINED;
    }
    Bits non_final = bits_and(bits_not(final_states), fair_);
    Bits cyclic = m_.none();
    for (const std::vector<int>& scc : explicit_cyclic_sccs(m_, non_final)) {
      for (int s : scc) cyclic[(size_t)s] = true;
    }
    Bits endless = explicit_backward_reach(m_, cyclic, non_final);
    std::vector<int> memo((size_t)m_.size(), 0);
    std::function<int(int)> longest = [&](int s) {
      if (memo[(size_t)s] > 0) return memo[(size_t)s];
      int best = 0;
      for (int t : m_.successors(s)) {
        if (non_final[(size_t)t]) best = std::max(best, longest(t));
      }
      return memo[(size_t)s] = best + 1;
    };
    int result = 0;
    for (int s = 0; s < m_.size(); ++s) {
      if (!start[(size_t)s] || !non_final[(size_t)s]) continue;
      if (endless[(size_t)s]) return EXPLICIT_INFINITY;
      result = std::max(result, longest(s));
    }
    return result;
  }

 private:
  const ExplicitModel& m_;
  std::vector<std::pair<Bits, Bits>> compassion_;
  Bits fair_;
};

#endif
