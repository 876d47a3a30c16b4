/* Fixture of the BDD FSM tests: a small model read, flattened and encoded
   into BDDs (layer "model" of the model class), its FSM built from INIT,
   INVAR and the conjuncts of TRANS, and an explicit reference machine
   obtained by enumerating every assignment of the encoding's bits and
   evaluating the same BDDs. Every BDD taken with keep() is freed at
   tear-down, before the zero reference audit of the manager. */
#ifndef TESK_BASE_CORE_FSM_BDD_TESTS_BDD_FSM_ENV_H
#define TESK_BASE_CORE_FSM_BDD_TESTS_BDD_FSM_ENV_H

#include <set>
#include <string>
#include <vector>

#include "base/core/enc/bdd/BddEnc_read.h"
#include "base/core/fsm/bdd/BddFsm.h"
#include "base/core/trans/tests/trans_env.h"
#include "base/core/utils/Logger.h"

/* On the transition-relation fixture (model encoding, keep(), bdd_of(),
   conjuncts(), cluster lists). */
class BddFsmTest : public TransTest {
 protected:
  BddFsm_ptr fsm = nullptr;

  void SetUp() override
  {
    TransTest::SetUp();
    capture_output();
    capture_log();
  }

  void TearDown() override
  {
    if (fsm != nullptr) BddFsm_destroy(fsm);
    fsm = nullptr;
    TransTest::TearDown();
  }

  /* Reads, flattens and encodes the model, its layer in the model class. */
  void encode(const std::string& text)
  {
    TransTest::encode(text);
    SymbTable_layer_add_to_class(st, "model", MODEL_LAYERS_CLASS);
    SymbTable_set_default_layers_class_name(st, MODEL_LAYERS_CLASS);
  }

  /* The BDD of an expression of the model (TRUE for Nil). */
  bdd_ptr eval(node_ptr e) { return keep(BddEnc_expr_to_bdd(enc, e, Nil)); }

  /* A relation over one cluster per conjunct of the model's TRANS. */
  BddTrans_ptr make_trans(TransType kind = TRANS_THRESHOLD)
  {
    ClusterList_ptr list = list_of(trans_conjuncts());
    ClusterOptions_ptr options = ClusterOptions_create(opts());
    BddTrans_ptr trans =
        BddTrans_create(dd, list, state_cube(), input_cube(), next_cube(), kind, options);
    ClusterOptions_destroy(options);
    ClusterList_destroy(list);
    return trans;
  }

  /* A new FSM of the encoded model with the justice constraints given
     (listed in this order). */
  BddFsm_ptr make_fsm(const std::vector<const char*>& justice = {},
                      TransType kind = TRANS_THRESHOLD)
  {
    BddJusticeList_ptr j = BddJusticeList_create(dd);
    for (auto it = justice.rbegin(); it != justice.rend(); ++it) {
      BddJusticeList_append_p(j, bdd_of(*it));
    }
    BddCompassionList_ptr c = BddCompassionList_create(dd);
    bdd_ptr input = eval(FlatHierarchy_get_input(hierarchy()));
    return BddFsm_create(enc, eval(FlatHierarchy_get_init(hierarchy())),
                         eval(FlatHierarchy_get_invar(hierarchy())), input, make_trans(kind), j, c);
  }

  /* Encodes the model and builds fsm. */
  void build(const std::string& text, const std::vector<const char*>& justice = {})
  {
    encode(text);
    fsm = make_fsm(justice);
  }

  /* ---- Explicit reference machine ---- */

  /* The indices of the state bits, then of the frozen bits: bit k of an
     explicit state is the value of variable k of this list. */
  std::vector<int> state_frozen_indices()
  {
    std::vector<int> result = indices_of(state_cube());
    std::vector<int> frozen = indices_of(keep(BddEnc_get_frozen_cube(enc)));
    result.insert(result.end(), frozen.begin(), frozen.end());
    return result;
  }

  struct Explicit {
    int nstates = 0; /* assignments of the state and frozen bits */
    int ninputs = 0;
    std::vector<bool> init;
    std::vector<bool> legal;                             /* within the encoding's mask */
    std::vector<bool> legal_input;                       /* within the input mask */
    std::vector<std::vector<int>> succ;                  /* by state, successors (any input) */
    std::vector<std::vector<std::pair<int, int>>> moves; /* (input, successor) */
  };

  /* Enumerates the model: states are the assignments of the state and
     frozen bits, inputs those of the input bits; a move (s, i, s') exists
     when INVAR holds in s and s', the input constraints hold and TRANS
     holds, frozen bits being kept. */
  Explicit enumerate()
  {
    Explicit m;
    std::vector<int> state = indices_of(state_cube());
    std::vector<int> inputs = indices_of(input_cube());
    std::vector<int> next;
    for (int v : state) {
      bdd_ptr var = keep(bdd_new_var_with_index(dd, v));
      next.push_back(bdd_index(dd, keep(BddEnc_state_var_to_next_state_var(enc, var))));
    }
    std::vector<int> sf = state_frozen_indices();
    const int nsf = (int)sf.size();
    m.nstates = 1 << nsf;
    m.ninputs = 1 << inputs.size();
    bdd_ptr init = eval(FlatHierarchy_get_init(hierarchy()));
    bdd_ptr invar = eval(FlatHierarchy_get_invar(hierarchy()));
    bdd_ptr input = eval(FlatHierarchy_get_input(hierarchy()));
    bdd_ptr trans = conjunction(trans_conjuncts());
    bdd_ptr mask = keep(BddEnc_get_state_frozen_mask_bdd(enc));

    std::vector<int> values((size_t)dd_get_size(dd), 0);
    auto set_state = [&](int s, bool as_next) {
      for (int b = 0; b < nsf; ++b) {
        const int bit = (s >> b) & 1;
        if (b < (int)state.size())
          values[(size_t)(as_next ? next[(size_t)b] : state[(size_t)b])] = bit;
        else if (!as_next)
          values[(size_t)sf[(size_t)b]] = bit;
      }
    };
    auto frozen_of = [&](int s) { return s >> state.size(); };
    auto holds = [&](bdd_ptr f) { return bdd_eval(dd, f, values.data()) != 0; };

    std::vector<bool> inv((size_t)m.nstates);
    m.init.resize((size_t)m.nstates);
    m.legal.resize((size_t)m.nstates);
    for (int s = 0; s < m.nstates; ++s) {
      set_state(s, false);
      inv[(size_t)s] = holds(invar);
      m.init[(size_t)s] = inv[(size_t)s] && holds(init);
      m.legal[(size_t)s] = holds(mask);
    }
    m.succ.resize((size_t)m.nstates);
    m.moves.resize((size_t)m.nstates);
    for (int s = 0; s < m.nstates; ++s) {
      if (!inv[(size_t)s]) continue;
      set_state(s, false);
      std::set<int> targets;
      for (int i = 0; i < m.ninputs; ++i) {
        for (size_t b = 0; b < inputs.size(); ++b) values[(size_t)inputs[b]] = (i >> b) & 1;
        if (!holds(input)) continue;
        for (int t = 0; t < m.nstates; ++t) {
          if (!inv[(size_t)t] || frozen_of(t) != frozen_of(s)) continue;
          set_state(t, true);
          if (!holds(trans)) continue;
          m.moves[(size_t)s].emplace_back(i, t);
          targets.insert(t);
        }
      }
      m.succ[(size_t)s].assign(targets.begin(), targets.end());
    }
    bdd_ptr input_mask = keep(BddEnc_get_input_mask_bdd(enc));
    for (int i = 0; i < m.ninputs; ++i) {
      for (size_t b = 0; b < inputs.size(); ++b) values[(size_t)inputs[b]] = (i >> b) & 1;
      m.legal_input.push_back(holds(input_mask));
    }
    return m;
  }

  /* Breadth-first layers of the explicit machine: the states first met at
     each distance. */
  static std::vector<std::vector<int>> bfs(const Explicit& m)
  {
    std::vector<std::vector<int>> layers;
    std::vector<bool> seen((size_t)m.nstates, false);
    std::vector<int> frontier;
    for (int s = 0; s < m.nstates; ++s) {
      if (m.init[(size_t)s]) {
        seen[(size_t)s] = true;
        frontier.push_back(s);
      }
    }
    while (!frontier.empty()) {
      layers.push_back(frontier);
      std::vector<int> next;
      for (int s : frontier) {
        for (int t : m.succ[(size_t)s]) {
          if (!seen[(size_t)t]) {
            seen[(size_t)t] = true;
            next.push_back(t);
          }
        }
      }
      frontier = next;
    }
    return layers;
  }

  /* The states reached from the initial states. */
  static std::vector<bool> reached(const Explicit& m)
  {
    std::vector<bool> result((size_t)m.nstates, false);
    for (const auto& layer : bfs(m)) {
      for (int s : layer) result[(size_t)s] = true;
    }
    return result;
  }

  /* The states from which an infinite path visits every set of states
     infinitely often (restricted to the allowed states). */
  static std::vector<bool> fair_states(const Explicit& m,
                                       const std::vector<std::vector<bool>>& justice,
                                       const std::vector<bool>& allowed)
  {
    const int n = m.nstates;
    /* Reachability by paths within the allowed states (reach[a][b]: a
       path of at least one step). */
    std::vector<std::vector<bool>> reach((size_t)n, std::vector<bool>((size_t)n, false));
    for (int s = 0; s < n; ++s) {
      if (!allowed[(size_t)s]) continue;
      for (int t : m.succ[(size_t)s]) {
        if (allowed[(size_t)t]) reach[(size_t)s][(size_t)t] = true;
      }
    }
    for (int k = 0; k < n; ++k) {
      for (int a = 0; a < n; ++a) {
        if (!reach[(size_t)a][(size_t)k]) continue;
        for (int b = 0; b < n; ++b) {
          if (reach[(size_t)k][(size_t)b]) reach[(size_t)a][(size_t)b] = true;
        }
      }
    }
    /* A state on a cycle whose strongly connected component meets every
       constraint anchors a fair path. */
    std::vector<bool> anchor((size_t)n, false);
    for (int s = 0; s < n; ++s) {
      if (!reach[(size_t)s][(size_t)s]) continue;
      bool all = true;
      for (const std::vector<bool>& j : justice) {
        bool met = false;
        for (int t = 0; t < n && !met; ++t) {
          met = j[(size_t)t] && reach[(size_t)s][(size_t)t] && reach[(size_t)t][(size_t)s];
        }
        all = all && met;
      }
      anchor[(size_t)s] = all;
    }
    std::vector<bool> fair((size_t)n, false);
    for (int s = 0; s < n; ++s) {
      if (!allowed[(size_t)s]) continue;
      fair[(size_t)s] = anchor[(size_t)s];
      for (int t = 0; t < n && !fair[(size_t)s]; ++t)
        fair[(size_t)s] = reach[(size_t)s][(size_t)t] && anchor[(size_t)t];
    }
    return fair;
  }

  /* The explicit states where a BDD over state variables holds. */
  std::vector<bool> states_of(const Explicit& m, bdd_ptr b)
  {
    std::vector<int> state = state_frozen_indices();
    std::vector<int> values((size_t)dd_get_size(dd), 0);
    std::vector<bool> result((size_t)m.nstates);
    for (int s = 0; s < m.nstates; ++s) {
      for (size_t k = 0; k < state.size(); ++k) values[(size_t)state[k]] = (s >> k) & 1;
      result[(size_t)s] = bdd_eval(dd, b, values.data()) != 0;
    }
    return result;
  }

  static int count(const std::vector<bool>& v)
  {
    int n = 0;
    for (bool b : v) n += b ? 1 : 0;
    return n;
  }
};

#endif
