/* Verdicts of BDD monitors against brute force: on small random models
   (one variable s of three values, random initial states, transitions and
   justice) and random LTL formulas with future and past operators, every
   verdict over every observation sequence of up to four states, with and
   without a soft reset, is compared with what the fair paths of the model
   say. The property side must be non-empty exactly when some fair path
   that agrees with the observations satisfies the formula at the reset
   position (0 without one), the negation side when some such path
   violates it. Paths are enumerated as lassos. */
#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "app/app.h"
#include "base/core/compile/compile.h"
#include "base/core/compile/compileFlatten.h"
#include "base/core/compile/model/compileModelSteps.h"
#include "base/core/enc/bdd/BddEnc_eval.h"
#include "base/core/parser/parser.h"
#include "base/core/prob/prop/PropDbAccessor.h"
#include "base/core/utils/StreamMgr.h"
#include "rv/core/rvsynth/rv.h"

namespace {

const int kStates = 3;
const int kMaxObservations = 4;
const int kMaxWalk = 7;   /* states of the walk of a lasso */
const int kUnrollings = 4; /* extra copies of the loop, so that past values repeat */

struct Model {
  std::vector<bool> init = std::vector<bool>(kStates);
  std::vector<std::vector<bool>> trans =
      std::vector<std::vector<bool>>(kStates, std::vector<bool>(kStates));
  std::vector<bool> justice; /* empty: no fairness */

  std::string text() const
  {
    auto set = [](const std::vector<bool>& members) {
      std::string s;
      for (int v = 0; v < kStates; ++v) {
        if (!members[v]) continue;
        s += (s.empty() ? "" : " | ") + std::string("s = ") + std::to_string(v);
      }
      return s.empty() ? std::string("FALSE") : s;
    };
    std::string t = "MODULE main\nVAR s : 0..2;\nINIT " + set(init) + ";\nTRANS\n";
    for (int v = 0; v < kStates; ++v) {
      std::string next;
      for (int w = 0; w < kStates; ++w) {
        if (!trans[v][w]) continue;
        next += (next.empty() ? "" : " | ") + std::string("next(s) = ") + std::to_string(w);
      }
      t += (v == 0 ? "  " : "  & ") + std::string("(s = ") + std::to_string(v) + " -> (" +
           (next.empty() ? std::string("FALSE") : next) + "))\n";
    }
    t += ";\n";
    if (!justice.empty()) t += "JUSTICE " + set(justice) + ";\n";
    return t;
  }
};

Model random_model(std::mt19937& rng)
{
  Model m;
  std::uniform_int_distribution<int> coin(0, 1);
  std::uniform_int_distribution<int> die(0, 5);
  for (int v = 0; v < kStates; ++v) m.init[v] = coin(rng);
  m.init[rng() % kStates] = true;
  for (int v = 0; v < kStates; ++v) {
    if (die(rng) == 0) continue; /* a dead end now and then */
    for (int w = 0; w < kStates; ++w) m.trans[v][w] = die(rng) < 2;
    m.trans[v][rng() % kStates] = true;
  }
  if (coin(rng)) {
    m.justice.assign(kStates, false);
    for (int v = 0; v < kStates; ++v) m.justice[v] = coin(rng);
    m.justice[rng() % kStates] = true;
  }
  return m;
}

enum Op { ATOM, NOT, AND, OR, X, F, G, U, V, Y, Z, O, H, S, T };

struct Formula {
  Op op;
  int atom = 0;
  int left = -1;
  int right = -1;
};

struct FormulaTree {
  std::vector<Formula> nodes;
  int root = -1;

  std::string text(int i) const
  {
    const Formula& f = nodes[i];
    static const char* const names[] = {"", "!", "&", "|", "X", "F", "G", "U",
                                        "V", "Y", "Z", "O", "H", "S", "T"};
    switch (f.op) {
      case ATOM: return "s = " + std::to_string(f.atom);
      case AND: case OR: case U: case V: case S: case T:
        return "(" + text(f.left) + ") " + names[f.op] + " (" + text(f.right) + ")";
      default: return std::string(names[f.op]) + " (" + text(f.left) + ")";
    }
  }
  std::string text() const { return text(root); }
};

int random_formula(std::mt19937& rng, FormulaTree& tree, int depth)
{
  Formula f;
  if (depth == 0 || rng() % 4 == 0) {
    f.op = ATOM;
    f.atom = (int)(rng() % kStates);
  } else {
    static const Op ops[] = {NOT, AND, OR, X, F, G, U, V, Y, Z, O, H, S, T};
    f.op = ops[rng() % (sizeof(ops) / sizeof(ops[0]))];
    f.left = random_formula(rng, tree, depth - 1);
    if (f.op == AND || f.op == OR || f.op == U || f.op == V || f.op == S || f.op == T) {
      f.right = random_formula(rng, tree, depth - 1);
    }
  }
  tree.nodes.push_back(f);
  return (int)tree.nodes.size() - 1;
}

/* An ultimately periodic path: states at positions 0..n-1, the last
   followed by position loop. */
struct Lasso {
  std::vector<int> states;
  int loop;
};

std::vector<Lasso> fair_lassos(const Model& m)
{
  std::vector<Lasso> result;
  std::vector<int> walk;
  std::function<void()> extend = [&] {
    const int last = walk.back();
    for (int j = 0; j < (int)walk.size(); ++j) {
      if (!m.trans[last][walk[j]]) continue;
      bool fair = true;
      if (!m.justice.empty()) {
        fair = false;
        for (int p = j; p < (int)walk.size(); ++p) fair = fair || m.justice[walk[p]];
      }
      if (!fair) continue;
      Lasso l;
      l.states = walk;
      l.loop = (int)walk.size();
      for (int c = 0; c < kUnrollings; ++c) {
        for (int p = j; p < (int)walk.size(); ++p) l.states.push_back(walk[p]);
      }
      l.loop = (int)l.states.size() - ((int)walk.size() - j);
      result.push_back(l);
    }
    if ((int)walk.size() == kMaxWalk) return;
    for (int w = 0; w < kStates; ++w) {
      if (!m.trans[last][w]) continue;
      walk.push_back(w);
      extend();
      walk.pop_back();
    }
  };
  for (int v = 0; v < kStates; ++v) {
    if (!m.init[v]) continue;
    walk.assign(1, v);
    extend();
  }
  return result;
}

/* The truth of the formula at every position of the lasso. */
std::vector<bool> eval(const FormulaTree& tree, int i, const Lasso& l)
{
  const Formula& f = tree.nodes[i];
  const int n = (int)l.states.size();
  auto succ = [&](int p) { return p + 1 < n ? p + 1 : l.loop; };
  std::vector<bool> a, b, val(n);
  if (f.left >= 0) a = eval(tree, f.left, l);
  if (f.right >= 0) b = eval(tree, f.right, l);
  /* Fixpoints over the lasso: two backward passes settle the loop. */
  auto fixpoint = [&](bool start, auto step) {
    for (int p = 0; p < n; ++p) val[p] = start;
    for (int pass = 0; pass < 2; ++pass) {
      for (int p = n - 1; p >= 0; --p) val[p] = step(p, val[succ(p)]);
    }
  };
  switch (f.op) {
    case ATOM: for (int p = 0; p < n; ++p) val[p] = l.states[p] == f.atom; break;
    case NOT: for (int p = 0; p < n; ++p) val[p] = !a[p]; break;
    case AND: for (int p = 0; p < n; ++p) val[p] = a[p] && b[p]; break;
    case OR: for (int p = 0; p < n; ++p) val[p] = a[p] || b[p]; break;
    case X: for (int p = 0; p < n; ++p) val[p] = a[succ(p)]; break;
    case F: fixpoint(false, [&](int p, bool next) { return a[p] || next; }); break;
    case G: fixpoint(true, [&](int p, bool next) { return a[p] && next; }); break;
    case U: fixpoint(false, [&](int p, bool next) { return b[p] || (a[p] && next); }); break;
    case V: fixpoint(true, [&](int p, bool next) { return b[p] && (a[p] || next); }); break;
    case Y: for (int p = 0; p < n; ++p) val[p] = p > 0 && a[p - 1]; break;
    case Z: for (int p = 0; p < n; ++p) val[p] = p == 0 || a[p - 1]; break;
    case O: for (int p = 0; p < n; ++p) val[p] = a[p] || (p > 0 && val[p - 1]); break;
    case H: for (int p = 0; p < n; ++p) val[p] = a[p] && (p == 0 || val[p - 1]); break;
    case S: for (int p = 0; p < n; ++p) val[p] = b[p] || (a[p] && p > 0 && val[p - 1]); break;
    case T: for (int p = 0; p < n; ++p) val[p] = b[p] && (a[p] || p == 0 || val[p - 1]); break;
  }
  return val;
}

class RvVerdictTest : public testing::Test {
 protected:
  KavloEnv_ptr env = nullptr;
  std::string path;

  void SetUp() override
  {
    KavloCore_init_data();
    env = KavloEnv_create();
    FP_V_E pairs[][2] = {{TeskLite_Init, TeskLite_Quit}};
    KavloCore_init(env, pairs, 1);
    char name[] = "/tmp/rv_verdict_XXXXXX";
    const int fd = mkstemp(name);
    if (fd >= 0) close(fd);
    path = name;
  }
  void TearDown() override
  {
    KavloCore_quit(env);
    KavloEnv_destroy(env);
    unlink(path.c_str());
  }

  void load(const Model& m)
  {
    FILE* f = fopen(path.c_str(), "w");
    fputs(m.text().c_str(), f);
    fclose(f);
    ASSERT_EQ(0, Parser_read_model(env, path.c_str()));
    ASSERT_EQ(0, Compile_flatten_model(env, true));
    ASSERT_EQ(0, Compile_encode_variables(env, NULL, false));
    ASSERT_EQ(0, Compile_build_model(env, TRANS_TYPE_INVALID));
  }
};

}  // namespace

TEST_F(RvVerdictTest, VerdictsMatchTheFairPathsOfRandomModels)
{
  std::mt19937 rng(20261217);
  const int models = 6;
  const int formulas = 8;
  for (int mi = 0; mi < models; ++mi) {
    if (mi > 0) KavloCore_reset(env);
    const Model model = random_model(rng);
    ASSERT_NO_FATAL_FAILURE(load(model));
    const std::vector<Lasso> lassos = fair_lassos(model);
    BddEnc_ptr enc = BddEnc_get(env);
    DDMgr_ptr dd = BddEnc_get_dd_manager(enc);
    SymbTable_ptr st = SymbTable_get(env);
    std::vector<bdd_ptr> obs;
    for (int v = 0; v < kStates; ++v) {
      node_ptr e = Compile_compile_simpwff_from_string(env, st, ("s = " + std::to_string(v)).c_str());
      obs.push_back(BddEnc_expr_to_bdd(enc, e, Nil));
    }
    PropDbAccessor_ptr db = PropDbAccessor_get(env);

    for (int fi = 0; fi < formulas; ++fi) {
      FormulaTree tree;
      tree.root = random_formula(rng, tree, 3);
      const std::string text = tree.text();
      const int index = PropDbAccessor_prop_parse_and_add(db, st, text.c_str(), Prop_Ltl, Nil);
      ASSERT_GE(index, 0) << text;
      Prop_ptr prop = PropDbAccessor_get_prop_at_index(db, index);
      RV_monitor_ptr monitor = NULL;
      ASSERT_TRUE(ErrorMgr_guard(ErrorMgr_get(env), [&] {
        monitor = RV_build_monitor_from_props(env, lsSingleton(prop, NULL), false, NULL, NULL);
      })) << text;

      std::vector<std::vector<bool>> values;
      for (const Lasso& l : lassos) values.push_back(eval(tree, tree.root, l));

      /* Sequences that the model refutes are not extended: their verdict
         stays "error". */
      std::vector<int> seq;
      std::function<void()> visit = [&] {
        const int k = (int)seq.size();
        bool refuted = false;
        for (int r = 0; r < k; ++r) { /* r = 0: no soft reset */
          bool pos = false, neg = false;
          for (size_t li = 0; li < lassos.size(); ++li) {
            bool agrees = true;
            for (int t = 0; t < k && agrees; ++t) agrees = lassos[li].states[t] == seq[t];
            if (!agrees) continue;
            (values[li][r] ? pos : neg) = true;
          }
          const RV_value expected = pos && neg ? RV_UNKNOWN : pos ? RV_TRUE : neg ? RV_FALSE
                                                                                 : RV_ERROR;
          refuted = expected == RV_ERROR;
          RV_reset_internal(monitor, true);
          for (int t = 0; t < k; ++t) {
            if (r > 0 && t == r) RV_reset_internal(monitor, false);
            RV_heartbeat_internal(monitor, obs[seq[t]]);
          }
          std::string trace;
          for (int v : seq) trace += std::to_string(v);
          ASSERT_EQ(expected, RV_output_value(monitor))
              << "model:\n" << model.text() << "formula: " << text << "\nobservations: " << trace
              << " soft reset at: " << r;
        }
        if (k == kMaxObservations || refuted) return;
        for (int v = 0; v < kStates; ++v) {
          seq.push_back(v);
          visit();
          seq.pop_back();
          if (HasFatalFailure()) return;
        }
      };
      visit();
      if (HasFatalFailure()) return;
    }
    for (bdd_ptr b : obs) bdd_free(dd, b);
  }
}
