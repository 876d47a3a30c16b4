/* An explicit-state reference for the BDD checkers' tests: small random
   models over x : 0..3 and b : boolean (up to 8 states) with an input,
   INIT, INVAR, a transition table, JUSTICE and COMPASSION; random LTL
   formulas with future and past operators; their value on lassos; fair
   lassos of bounded length; breadth-first search for invariants.

   A lasso is a prefix u and a loop v of states (the path u v v v ...); it
   is fair when every justice set meets v and, for every compassion pair
   (p, q), q meets v when p does. */
#ifndef TESK_TESTS_SUPPORT_LASSO_CHECKER_H
#define TESK_TESTS_SUPPORT_LASSO_CHECKER_H

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace lasso {

const int kXValues = 4;
const int kStates = kXValues * 2; /* state s: x = s / 2, b = s % 2 */

inline int x_of(int s) { return s / 2; }
inline bool b_of(int s) { return (s % 2) == 1; }

inline std::string state_text(int s)
{
  return "(x = " + std::to_string(x_of(s)) + " & b = " + (b_of(s) ? "TRUE" : "FALSE") + ")";
}

typedef std::vector<bool> StateSet;

inline std::string set_text(const StateSet& set)
{
  std::string t;
  for (int s = 0; s < kStates; ++s) {
    if (!set[s]) continue;
    t += (t.empty() ? "" : " | ") + state_text(s);
  }
  return t.empty() ? std::string("FALSE") : t;
}

struct Model {
  StateSet init = StateSet(kStates);
  StateSet invar = StateSet(kStates, true);
  /* succ[s][i]: the successors of s under the input i = (i == 1) */
  std::vector<std::vector<std::vector<int>>> succ =
      std::vector<std::vector<std::vector<int>>>(kStates, std::vector<std::vector<int>>(2));
  std::vector<StateSet> justice;
  std::vector<std::pair<StateSet, StateSet>> compassion;

  bool valid(int s) const { return invar[s]; }
  bool initial(int s) const { return init[s] && invar[s]; }
  /* t follows s under some input (both within INVAR) */
  bool step(int s, int t) const
  {
    if (!valid(s) || !valid(t)) return false;
    for (int i = 0; i < 2; ++i) {
      if (std::find(succ[s][i].begin(), succ[s][i].end(), t) != succ[s][i].end()) return true;
    }
    return false;
  }
  std::vector<int> successors(int s) const
  {
    std::vector<int> r;
    for (int t = 0; t < kStates; ++t) {
      if (step(s, t)) r.push_back(t);
    }
    return r;
  }

  std::string text() const
  {
    std::string t = "MODULE main\nVAR x : 0..3; b : boolean;\nIVAR i : boolean;\n";
    t += "INIT " + set_text(init) + ";\n";
    t += "INVAR " + set_text(invar) + ";\n";
    std::string trans;
    for (int s = 0; s < kStates; ++s) {
      for (int i = 0; i < 2; ++i) {
        if (succ[s][i].empty()) continue;
        std::string next;
        for (int n : succ[s][i]) {
          next += (next.empty() ? "" : " | ") + std::string("(next(x) = ") +
                  std::to_string(x_of(n)) + " & next(b) = " + (b_of(n) ? "TRUE" : "FALSE") + ")";
        }
        trans += (trans.empty() ? "  " : "  | ") + std::string("(") + state_text(s) +
                 " & i = " + (i ? "TRUE" : "FALSE") + " & (" + next + "))\n";
      }
    }
    t += "TRANS\n" + (trans.empty() ? std::string("  FALSE\n") : trans) + ";\n";
    for (const StateSet& j : justice) t += "JUSTICE " + set_text(j) + ";\n";
    for (const auto& c : compassion) {
      t += "COMPASSION (" + set_text(c.first) + ", " + set_text(c.second) + ");\n";
    }
    return t;
  }

  /* The fairness of a loop (its states). */
  bool fair_loop(const std::vector<int>& loop) const
  {
    auto meets = [&](const StateSet& set) {
      for (int s : loop) {
        if (set[s]) return true;
      }
      return false;
    };
    for (const StateSet& j : justice) {
      if (!meets(j)) return false;
    }
    for (const auto& c : compassion) {
      if (meets(c.first) && !meets(c.second)) return false;
    }
    return true;
  }

  /* Breadth-first distances from the initial states (-1: unreachable). */
  std::vector<int> distances() const
  {
    std::vector<int> d(kStates, -1);
    std::vector<int> queue;
    for (int s = 0; s < kStates; ++s) {
      if (initial(s)) {
        d[s] = 0;
        queue.push_back(s);
      }
    }
    for (size_t k = 0; k < queue.size(); ++k) {
      for (int t : successors(queue[k])) {
        if (d[t] >= 0) continue;
        d[t] = d[queue[k]] + 1;
        queue.push_back(t);
      }
    }
    return d;
  }
};

inline StateSet random_set(std::mt19937& rng, int percent)
{
  StateSet set(kStates);
  for (int s = 0; s < kStates; ++s) set[s] = (int)(rng() % 100) < percent;
  return set;
}

inline Model random_model(std::mt19937& rng)
{
  Model m;
  m.init = random_set(rng, 30);
  m.init[rng() % kStates] = true;
  m.invar = random_set(rng, 85);
  for (int s = 0; s < kStates; ++s) {
    for (int i = 0; i < 2; ++i) {
      if (rng() % 6 == 0) continue; /* no move under this input */
      const int n = 1 + (int)(rng() % 2);
      for (int k = 0; k < n; ++k) {
        const int t = (int)(rng() % kStates);
        if (std::find(m.succ[s][i].begin(), m.succ[s][i].end(), t) == m.succ[s][i].end()) {
          m.succ[s][i].push_back(t);
        }
      }
      std::sort(m.succ[s][i].begin(), m.succ[s][i].end());
    }
  }
  const int justice = (int)(rng() % 3);
  for (int k = 0; k < justice; ++k) m.justice.push_back(random_set(rng, 50));
  if (rng() % 3 == 0) m.compassion.push_back({random_set(rng, 40), random_set(rng, 40)});
  return m;
}

/* ---- formulas -------------------------------------------------------- */

enum class Op { Atom, Not, And, Or, Implies, X, F, G, U, Y, Z, H, O, S };

struct Formula {
  Op op = Op::Atom;
  std::string atom;          /* the text of an atom */
  std::function<bool(int)> holds; /* the atom's value in a state */
  std::shared_ptr<Formula> l, r;

  std::string text() const
  {
    switch (op) {
      case Op::Atom: return atom;
      case Op::Not: return "!(" + l->text() + ")";
      case Op::And: return "(" + l->text() + " & " + r->text() + ")";
      case Op::Or: return "(" + l->text() + " | " + r->text() + ")";
      case Op::Implies: return "(" + l->text() + " -> " + r->text() + ")";
      case Op::X: return "X (" + l->text() + ")";
      case Op::F: return "F (" + l->text() + ")";
      case Op::G: return "G (" + l->text() + ")";
      case Op::U: return "(" + l->text() + " U " + r->text() + ")";
      case Op::Y: return "Y (" + l->text() + ")";
      case Op::Z: return "Z (" + l->text() + ")";
      case Op::H: return "H (" + l->text() + ")";
      case Op::O: return "O (" + l->text() + ")";
      case Op::S: return "(" + l->text() + " S " + r->text() + ")";
    }
    return "";
  }
  bool binary() const
  {
    return op == Op::And || op == Op::Or || op == Op::Implies || op == Op::U || op == Op::S;
  }
  bool past() const { return op == Op::Y || op == Op::Z || op == Op::H || op == Op::O || op == Op::S; }
  int past_depth() const
  {
    int d = 0;
    if (l) d = std::max(d, l->past_depth());
    if (r) d = std::max(d, r->past_depth());
    return d + (past() ? 1 : 0);
  }
};

typedef std::shared_ptr<Formula> FormulaPtr;

inline FormulaPtr random_atom(std::mt19937& rng)
{
  auto f = std::make_shared<Formula>();
  const int k = (int)(rng() % kXValues);
  switch (rng() % 3) {
    case 0:
      f->atom = "x = " + std::to_string(k);
      f->holds = [k](int s) { return x_of(s) == k; };
      break;
    case 1:
      f->atom = "x < " + std::to_string(k);
      f->holds = [k](int s) { return x_of(s) < k; };
      break;
    default:
      f->atom = "b";
      f->holds = [](int s) { return b_of(s); };
  }
  return f;
}

/* A formula of the given depth over atoms drawn by atom(); with past
   false, future operators only; with temporal false, a propositional
   one. */
inline FormulaPtr random_formula_over(std::mt19937& rng, int depth, bool temporal, bool past,
                                      const std::function<FormulaPtr()>& atom)
{
  if (depth == 0 || rng() % 5 == 0) return atom();
  static const Op future_ops[] = {Op::Not, Op::And, Op::Or, Op::Implies, Op::X, Op::F, Op::G,
                                  Op::U};
  static const Op past_ops[] = {Op::Y, Op::Z, Op::H, Op::O, Op::S};
  static const Op prop_ops[] = {Op::Not, Op::And, Op::Or, Op::Implies};
  auto f = std::make_shared<Formula>();
  if (!temporal) f->op = prop_ops[rng() % 4];
  else if (past && rng() % 3 == 0) f->op = past_ops[rng() % 5];
  else f->op = future_ops[rng() % 8];
  f->l = random_formula_over(rng, depth - 1, temporal, past, atom);
  if (f->binary()) f->r = random_formula_over(rng, depth - 1, temporal, past, atom);
  return f;
}

/* The same over the atoms of the models above. */
inline FormulaPtr random_formula(std::mt19937& rng, int depth, bool temporal = true,
                                 bool past = true)
{
  return random_formula_over(rng, depth, temporal, past, [&] { return random_atom(rng); });
}

/* The values of the formula at every position of a path whose last
   position is followed by position loop. */
inline std::vector<char> eval(const Formula& f, const std::vector<int>& path, size_t loop)
{
  const size_t n = path.size();
  auto next = [&](size_t i) { return i + 1 < n ? i + 1 : loop; };
  std::vector<char> v(n);
  std::vector<char> a, b;
  if (f.l) a = eval(*f.l, path, loop);
  if (f.r) b = eval(*f.r, path, loop);
  switch (f.op) {
    case Op::Atom:
      for (size_t i = 0; i < n; ++i) v[i] = f.holds(path[i]);
      break;
    case Op::Not:
      for (size_t i = 0; i < n; ++i) v[i] = !a[i];
      break;
    case Op::And:
      for (size_t i = 0; i < n; ++i) v[i] = a[i] && b[i];
      break;
    case Op::Or:
      for (size_t i = 0; i < n; ++i) v[i] = a[i] || b[i];
      break;
    case Op::Implies:
      for (size_t i = 0; i < n; ++i) v[i] = !a[i] || b[i];
      break;
    case Op::X:
      for (size_t i = 0; i < n; ++i) v[i] = a[next(i)];
      break;
    case Op::F:
    case Op::G:
    case Op::U: {
      /* least fixpoint of u = goal | (stay & X u): once backwards from
         the end, then once more round the loop */
      std::vector<char> goal(n), stay(n, 1);
      for (size_t i = 0; i < n; ++i) {
        if (f.op == Op::F) goal[i] = a[i];
        else if (f.op == Op::G) goal[i] = !a[i];
        else {
          goal[i] = b[i];
          stay[i] = a[i];
        }
      }
      std::vector<char> u(n, 0);
      for (int pass = 0; pass < 2; ++pass) {
        for (size_t k = n; k > 0; --k) {
          const size_t i = k - 1;
          u[i] = goal[i] || (stay[i] && u[next(i)]);
        }
      }
      for (size_t i = 0; i < n; ++i) v[i] = f.op == Op::G ? !u[i] : u[i];
      break;
    }
    case Op::Y:
      for (size_t i = 0; i < n; ++i) v[i] = i > 0 && a[i - 1];
      break;
    case Op::Z:
      for (size_t i = 0; i < n; ++i) v[i] = i == 0 || a[i - 1];
      break;
    case Op::H:
      for (size_t i = 0; i < n; ++i) v[i] = a[i] && (i == 0 || v[i - 1]);
      break;
    case Op::O:
      for (size_t i = 0; i < n; ++i) v[i] = a[i] || (i > 0 && v[i - 1]);
      break;
    case Op::S:
      for (size_t i = 0; i < n; ++i) v[i] = b[i] || (a[i] && i > 0 && v[i - 1]);
      break;
  }
  return v;
}

/* The value of a propositional formula in a state. */
inline bool holds_in_state(const Formula& f, int s) { return eval(f, std::vector<int>(1, s), 0)[0]; }

/* The value of the formula at the start of the lasso u v v v ...: the
   loop is unrolled so that past values repeat from one copy to the next. */
inline bool holds_on_lasso(const Formula& f, const std::vector<int>& prefix,
                           const std::vector<int>& loop)
{
  std::vector<int> path(prefix);
  const int copies = f.past_depth() + 2;
  for (int c = 0; c < copies; ++c) path.insert(path.end(), loop.begin(), loop.end());
  const size_t start = prefix.size() + (size_t)(copies - 1) * loop.size();
  return eval(f, path, start)[0];
}

struct Lasso {
  std::vector<int> prefix, loop;
};

/* The fair lassos whose prefix and loop have at most max_states states
   together, of a graph given by its initial states, the successors of a
   state and the fairness of a loop. */
inline std::vector<Lasso> fair_lassos(const std::vector<int>& initial,
                                      const std::function<std::vector<int>(int)>& successors,
                                      const std::function<bool(const std::vector<int>&)>& fair,
                                      size_t max_states)
{
  std::vector<Lasso> result;
  std::vector<int> path;
  std::function<void()> extend = [&] {
    for (int t : successors(path.back())) {
      for (size_t k = 0; k < path.size(); ++k) {
        if (path[k] != t) continue;
        Lasso l;
        l.prefix.assign(path.begin(), path.begin() + (long)k);
        l.loop.assign(path.begin() + (long)k, path.end());
        if (fair(l.loop)) result.push_back(std::move(l));
      }
      if (path.size() < max_states) {
        path.push_back(t);
        extend();
        path.pop_back();
      }
    }
  };
  for (int s : initial) {
    path.assign(1, s);
    extend();
  }
  return result;
}

/* The fair lassos of a model of this file. */
inline std::vector<Lasso> fair_lassos(const Model& m, size_t max_states)
{
  std::vector<int> initial;
  for (int s = 0; s < kStates; ++s) {
    if (m.initial(s)) initial.push_back(s);
  }
  return fair_lassos(
      initial, [&](int s) { return m.successors(s); },
      [&](const std::vector<int>& loop) { return m.fair_loop(loop); }, max_states);
}

}  // namespace lasso

#endif
