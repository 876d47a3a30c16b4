/* Shared by the circuit tests: a fixture with a manager, random formulas
   over a few variables with their reference truth tables, and evaluation
   of a circuit under an assignment. */
#ifndef TESK_BASE_CORE_RBC_TESTS_RBC_ENV_H
#define TESK_BASE_CORE_RBC_TESTS_RBC_ENV_H

#include <stdint.h>

#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/core/rbc/rbc.h"
#include "tests/support/core_env.h"

/* A formula tree: op is 'v' (variable var), 'T', 'F', '!', '&', '|', '=',
   '^', '?' (if-then-else). */
struct Formula {
  char op;
  int var = 0;
  std::vector<Formula> kids;

  bool eval(uint32_t a) const
  {
    switch (op) {
      case 'v': return (a >> var) & 1u;
      case 'T': return true;
      case 'F': return false;
      case '!': return !kids[0].eval(a);
      case '&': return kids[0].eval(a) && kids[1].eval(a);
      case '|': return kids[0].eval(a) || kids[1].eval(a);
      case '=': return kids[0].eval(a) == kids[1].eval(a);
      case '^': return kids[0].eval(a) != kids[1].eval(a);
      default: return kids[0].eval(a) ? kids[1].eval(a) : kids[2].eval(a);
    }
  }
};

/* A random formula of about the given depth over variables 0..nvars-1. */
inline Formula random_formula(std::mt19937& rng, int nvars, int depth)
{
  std::uniform_int_distribution<int> pick(0, 99);
  if (depth == 0 || pick(rng) < 15) {
    const int r = pick(rng);
    if (r < 4) return Formula{r < 2 ? 'T' : 'F', 0, {}};
    return Formula{'v', (int)(rng() % (unsigned)nvars), {}};
  }
  static const char ops[] = "!&&&||=^?";
  const char op = ops[rng() % 9];
  Formula f{op, 0, {}};
  const int n = op == '!' ? 1 : op == '?' ? 3 : 2;
  for (int i = 0; i < n; i++) f.kids.push_back(random_formula(rng, nvars, depth - 1));
  return f;
}

/* Builds the circuit of the formula; variable i of the formula is circuit
   variable var_of(i). */
inline Rbc_t build(RbcManager_ptr m, const Formula& f,
                   const std::function<int(int)>& var_of = [](int i) { return i; })
{
  switch (f.op) {
    case 'v': return Rbc_GetIthVar(m, var_of(f.var));
    case 'T': return Rbc_GetOne(m);
    case 'F': return Rbc_GetZero(m);
    case '!': return Rbc_MakeNot(m, build(m, f.kids[0], var_of));
    case '&': return Rbc_MakeAnd(m, build(m, f.kids[0], var_of), build(m, f.kids[1], var_of), 0);
    case '|': return Rbc_MakeOr(m, build(m, f.kids[0], var_of), build(m, f.kids[1], var_of), 0);
    case '=': return Rbc_MakeIff(m, build(m, f.kids[0], var_of), build(m, f.kids[1], var_of), 0);
    case '^': return Rbc_MakeXor(m, build(m, f.kids[0], var_of), build(m, f.kids[1], var_of), 0);
    default:
      return Rbc_MakeIte(m, build(m, f.kids[0], var_of), build(m, f.kids[1], var_of),
                         build(m, f.kids[2], var_of), 0);
  }
}

/* The value of the circuit when variable i has value(i). */
inline bool eval_rbc(Rbc_t f, const std::function<bool(int)>& value)
{
  std::unordered_map<DagVertex*, bool> memo;
  std::function<bool(Rbc_t)> ev = [&](Rbc_t h) -> bool {
    DagVertex* v = Dag_VertexGetRef(h);
    const bool neg = Dag_VertexIsSet(h);
    auto it = memo.find(v);
    bool r;
    if (it != memo.end()) {
      r = it->second;
    }
    else {
      switch (v->symbol) {
        case RBCTOP: r = true; break;
        case RBCVAR: r = value((int)v->data); break;
        case RBCAND: r = ev(v->children[0]) && ev(v->children[1]); break;
        case RBCIFF: r = ev(v->children[0]) == ev(v->children[1]); break;
        default: r = ev(v->children[0]) ? ev(v->children[1]) : ev(v->children[2]); break;
      }
      memo[v] = r;
    }
    return r != neg;
  };
  return ev(f);
}

/* The truth table over nvars variables: bit a is the value under a (bit i
   of a the value of variable var_of(i)). All assignments are evaluated at
   once, one bit each. */
inline std::vector<bool> table_of(Rbc_t f, int nvars,
                                  const std::function<int(int)>& var_of = [](int i) { return i; })
{
  const size_t bits = (size_t)1 << nvars;
  const size_t words = (bits + 63) / 64;
  using Bits = std::vector<uint64_t>;
  std::unordered_map<DagVertex*, Bits> memo;
  std::function<Bits(Rbc_t)> ev = [&](Rbc_t h) -> Bits {
    DagVertex* v = Dag_VertexGetRef(h);
    auto it = memo.find(v);
    Bits r(words, 0);
    if (it != memo.end()) {
      r = it->second;
    }
    else {
      switch (v->symbol) {
        case RBCTOP: r.assign(words, ~0ull); break;
        case RBCVAR: {
          int i = 0;
          while (i < nvars && var_of(i) != (int)v->data) i++;
          if (i == nvars) ADD_FAILURE() << "variable " << v->data << " outside the formula";
          for (size_t a = 0; a < bits && i < nvars; a++) {
            if ((a >> i) & 1u) r[a / 64] |= 1ull << (a % 64);
          }
          break;
        }
        case RBCAND: {
          const Bits x = ev(v->children[0]), y = ev(v->children[1]);
          for (size_t w = 0; w < words; w++) r[w] = x[w] & y[w];
          break;
        }
        case RBCIFF: {
          const Bits x = ev(v->children[0]), y = ev(v->children[1]);
          for (size_t w = 0; w < words; w++) r[w] = ~(x[w] ^ y[w]);
          break;
        }
        default: {
          const Bits c = ev(v->children[0]), t = ev(v->children[1]), e = ev(v->children[2]);
          for (size_t w = 0; w < words; w++) r[w] = (c[w] & t[w]) | (~c[w] & e[w]);
          break;
        }
      }
      memo[v] = r;
    }
    if (Dag_VertexIsSet(h)) {
      for (uint64_t& w : r) w = ~w;
    }
    return r;
  };
  const Bits r = ev(f);
  std::vector<bool> t(bits);
  for (size_t a = 0; a < bits; a++) t[a] = (r[a / 64] >> (a % 64)) & 1u;
  return t;
}

inline std::vector<bool> table_of(const Formula& f, int nvars)
{
  std::vector<bool> t;
  for (uint32_t a = 0; a < (1u << nvars); a++) t.push_back(f.eval(a));
  return t;
}

class RbcTest : public CoreEnvTest {
 protected:
  RbcManager_ptr m = nullptr;
  void SetUp() override
  {
    CoreEnvTest::SetUp();
    m = Rbc_ManagerCreate(env, 4);
  }
  void TearDown() override
  {
    Rbc_ManagerDestroy(m);
    CoreEnvTest::TearDown();
  }
  Rbc_t var(int i) { return Rbc_GetIthVar(m, i); }
  Rbc_t NOT(Rbc_t f) { return Rbc_MakeNot(m, f); }
  Rbc_t AND(Rbc_t a, Rbc_t b) { return Rbc_MakeAnd(m, a, b, 0); }
  Rbc_t OR(Rbc_t a, Rbc_t b) { return Rbc_MakeOr(m, a, b, 0); }
  Rbc_t IFF(Rbc_t a, Rbc_t b) { return Rbc_MakeIff(m, a, b, 0); }
  Rbc_t ITE(Rbc_t c, Rbc_t t, Rbc_t e) { return Rbc_MakeIte(m, c, t, e, 0); }
  Rbc_t T() { return Rbc_GetOne(m); }
  Rbc_t F() { return Rbc_GetZero(m); }
  std::string sexpr(Rbc_t f)
  {
    return written_by([&](FILE* out) { Rbc_OutputSexpr(m, f, out); });
  }
};

#endif
