/* Benchmark of the decision-diagram package: N-queens, an adder with a
   poor order improved by one reordering pass of each method, breadth-first reachability of a
   binary counter and of an asynchronous token ring. One line per workload
   with its result and its time. */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <chrono>
#include <string>
#include <vector>

#include "kdd/kdd.h"
#include "kdd/kddInt.h"

namespace {

/* Leaf values: the package only compares their addresses. */
int g_leaf_values[4];

void bench_fatal(DdKernel*, FILE*, const char* msg, void*)
{
  fprintf(stderr, "kdd_bench: %s\n", msg);
  exit(2);
}

/* A manager sized as the system creates its own: 256 buckets per level,
   262144 computed-table slots, memory bounds from the data-size limit. */
DdKernel* new_kernel(int vars)
{
  node_ptr v[4];
  for (int i = 0; i < 4; i++) v[i] = (node_ptr)(void*)&g_leaf_values[i];
  DdKernel* k = Kdd_Create((unsigned)vars, 0, 256, 1u << 18, 0, v[0], v[1], v[2],
                           v[3], nullptr, nullptr, nullptr, bench_fatal, nullptr);
  if (k == nullptr) {
    fprintf(stderr, "kdd_bench: cannot create the manager\n");
    exit(2);
  }
  return k;
}

DdEdge check(DdKernel* k, DdEdge r, const char* what)
{
  if (r == nullptr) {
    fprintf(stderr, "kdd_bench: %s failed (error %d)\n", what, Kdd_GetErrorCode(k));
    exit(2);
  }
  return r;
}

/* Referenced result holder: a = op(...), releasing the previous value. */
struct Bdd {
  DdKernel* k;
  DdEdge e;
  Bdd(DdKernel* k_, DdEdge e_) : k(k_), e(e_) { Kdd_IncRef(e); }
  Bdd(const Bdd& o) : k(o.k), e(o.e) { Kdd_IncRef(e); }
  Bdd& operator=(const Bdd& o)
  {
    Kdd_IncRef(o.e);
    Kdd_DecRefRecursive(k, e);
    e = o.e;
    return *this;
  }
  ~Bdd() { Kdd_DecRefRecursive(k, e); }
  Bdd operator&(const Bdd& o) const { return Bdd(k, check(k, Kdd_bddConj(k, e, o.e), "and")); }
  Bdd operator|(const Bdd& o) const { return Bdd(k, check(k, Kdd_bddDisj(k, e, o.e), "or")); }
  Bdd operator^(const Bdd& o) const { return Bdd(k, check(k, Kdd_bddExor(k, e, o.e), "xor")); }
  Bdd operator~() const { return Bdd(k, Kdd_Not(e)); }
  bool operator==(const Bdd& o) const { return e == o.e; }
};

Bdd var(DdKernel* k, int i) { return Bdd(k, Kdd_bddVarOfIndex(k, i)); }
Bdd one(DdKernel* k) { return Bdd(k, k->leaf_true); }
Bdd zero(DdKernel* k) { return Bdd(k, Kdd_Not(k->leaf_true)); }

using Clock = std::chrono::steady_clock;

double since(Clock::time_point t0)
{
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

void report(const char* name, const std::string& text, double seconds, DdKernel* k)
{
  printf("%-22s %-34s %8.3f s  (peak live %ld vertices)\n", name, text.c_str(), seconds,
         (long)Kdd_PeakLiveCount(k));
  fflush(stdout);
}

void finish(DdKernel* k)
{
  if (Kdd_CountUnexpectedRefs(k) != 0) {
    fprintf(stderr, "kdd_bench: references left behind\n");
    exit(2);
  }
  Kdd_Destroy(k);
}

/* ------------------------------------------------------------------ */
/* N-queens: variable i*N+j is a queen at row i, column j.             */
/* ------------------------------------------------------------------ */

void queens(int n)
{
  DdKernel* k = new_kernel(n * n);
  auto t0 = Clock::now();
  {
    auto X = [&](int i, int j) { return var(k, i * n + j); };
    Bdd board = one(k);
    for (int i = 0; i < n; i++) {
      Bdd row = zero(k);
      for (int j = 0; j < n; j++) row = row | X(i, j);
      board = board & row;
    }
    for (int i = 0; i < n; i++) {
      for (int j = 0; j < n; j++) {
        /* A queen at (i, j) excludes every queen it attacks. */
        Bdd free_lines = one(k);
        for (int l = 0; l < n; l++) {
          if (l != j) free_lines = free_lines & ~X(i, l);
        }
        for (int l = 0; l < n; l++) {
          if (l != i) free_lines = free_lines & ~X(l, j);
        }
        for (int l = 0; l < n; l++) {
          int up = j + l - i, down = i + j - l;
          if (l != i && up >= 0 && up < n) free_lines = free_lines & ~X(l, up);
          if (l != i && down >= 0 && down < n) free_lines = free_lines & ~X(l, down);
        }
        board = board & (~X(i, j) | free_lines);
      }
    }
    double count = Kdd_MintermCount(k, board.e, n * n);
    report(("queens N=" + std::to_string(n)).c_str(), "solutions " + std::to_string((long)count),
           since(t0), k);
  }
  finish(k);
}

/* ------------------------------------------------------------------ */
/* Adder: a0..a(n-1) above b0..b(n-1), then one reordering pass by     */
/* sifting, annealing, the genetic method, and (small adders) exact.   */
/* ------------------------------------------------------------------ */

/* Vertices shared by the outputs. */
long shared_size(std::vector<Bdd>& outs)
{
  long n = 0;
  for (Bdd& o : outs) n += kddMarkAndCount(Kdd_Regular(o.e));
  for (Bdd& o : outs) kddUnmarkNodes(Kdd_Regular(o.e));
  return n;
}

/* Builds the adder and reorders it with the method (none: 0); the time
   covers the reordering alone. */
void adder_with(int n, int method, const char* name)
{
  DdKernel* k = new_kernel(2 * n);
  std::string text;
  double seconds = 0.0;
  {
    std::vector<Bdd> outs;
    Bdd carry = zero(k);
    for (int i = 0; i < n; i++) {
      Bdd a = var(k, i), b = var(k, n + i);
      outs.push_back(a ^ b ^ carry);
      carry = (a & b) | (carry & (a | b));
    }
    outs.push_back(carry);
    long before = shared_size(outs);
    text = "vertices " + std::to_string(before);
    if (method != 0) {
      Kdd_SeedRandom(1);
      auto t0 = Clock::now();
      if (!Kdd_ReorderVariables(k, method, 0)) {
        fprintf(stderr, "kdd_bench: %s failed\n", name);
        exit(2);
      }
      seconds = since(t0);
      text += " -> " + std::to_string(shared_size(outs)) + " " + name;
    }
  }
  report(("adder n=" + std::to_string(n)).c_str(), text, seconds, k);
  finish(k);
}

void adder(int n)
{
#ifdef KDD_BENCH_HAVE_SIFT
  adder_with(n, DD_REORDER_SIFT, "sifted");
#else
  adder_with(n, 0, "(sifting pass missing)");
#endif
#ifdef KDD_BENCH_HAVE_SEARCH
  adder_with(n, DD_REORDER_ANNEALING, "annealing");
  adder_with(n, DD_REORDER_GENETIC, "genetic");
  /* Exact reordering keeps C(m, m/2) orders of m variables per step: only
     small adders. */
  if (2 * n <= 16) adder_with(n, DD_REORDER_EXACT, "exact");
#endif
}

/* ------------------------------------------------------------------ */
/* Breadth-first reachability by relational product and renaming;     */
/* current-state variable 2i, next-state variable 2i+1.                */
/* ------------------------------------------------------------------ */

/* The set whose image gives the next breadth-first layer: the states new
   at the last step, or every state reached so far (the textbook loop).
   Both give the same layers; which is cheaper depends on the system: a
   counter's new states are one minterm, while the token ring's reached
   sets are small and their images share most subproblems with those of
   the step before, which the computed table still holds. */
enum class ImageOf { NewStates, AllReached };

double reach(DdKernel* k, int bits, const Bdd& init, const Bdd& trans, ImageOf from, int* steps)
{
  std::vector<DdEdge> cur, next;
  for (int i = 0; i < bits; i++) {
    cur.push_back(Kdd_bddVarOfIndex(k, 2 * i));
    next.push_back(Kdd_bddVarOfIndex(k, 2 * i + 1));
  }
  Kdd_InstallVariableMap(k, cur.data(), next.data(), bits);
  Bdd cube = one(k);
  for (int i = bits - 1; i >= 0; i--) cube = cube & var(k, 2 * i);
  Bdd reached = init, frontier = init;
  /* The image and its renamed copy of the previous step stay referenced
     until the next ones exist: most of their vertices reappear in them,
     and releasing them first would only have every step mark those
     vertices dead and bring them back from the computed table. */
  Bdd img = zero(k), renamed = zero(k);
  *steps = 0;
  for (;;) {
    const Bdd& source = from == ImageOf::NewStates ? frontier : reached;
    Bdd next_img(k, check(k, Kdd_bddRelProduct(k, trans.e, source.e, cube.e), "image"));
    Bdd next_renamed(k, check(k, Kdd_bddApplyVariableMap(k, next_img.e), "renaming"));
    img = next_img;
    renamed = next_renamed;
    if (from == ImageOf::NewStates) {
      frontier = renamed & ~reached;
      if (frontier == zero(k)) break;
      reached = reached | frontier;
    }
    else {
      Bdd grown = reached | renamed;
      if (grown == reached) break;
      reached = grown;
    }
    (*steps)++;
  }
  return Kdd_MintermCount(k, reached.e, 2 * bits) / pow(2.0, bits);
}

std::string count_text(double states)
{
  char buf[64];
  if (states < 1e15) snprintf(buf, sizeof buf, "%.0f", states);
  else snprintf(buf, sizeof buf, "%.6e", states);
  return buf;
}

void counter(int bits)
{
  DdKernel* k = new_kernel(2 * bits);
  auto t0 = Clock::now();
  double states = 0;
  int steps = 0;
  {
    /* y_i = x_i xor (x_0 and ... and x_(i-1)) */
    Bdd trans = one(k), all_below = one(k), init = one(k);
    for (int i = 0; i < bits; i++) {
      Bdd x = var(k, 2 * i), y = var(k, 2 * i + 1);
      trans = trans & ~(y ^ (x ^ all_below));
      all_below = all_below & x;
      init = init & ~x;
    }
    states = reach(k, bits, init, trans, ImageOf::NewStates, &steps);
  }
  report(("counter N=" + std::to_string(bits)).c_str(),
         "states " + count_text(states) + " in " + std::to_string(steps) + " steps", since(t0), k);
  finish(k);
}

void token_ring(int cells)
{
  DdKernel* k = new_kernel(2 * cells);
  auto t0 = Clock::now();
  double states = 0;
  int steps = 0;
  {
    /* Cell i passes its token to cell i+1 when that one is empty; every
       other cell keeps its value. The frame conditions of the moves come
       from products of the cells before and after the pair that moves:
       before[c] keeps cells 0 .. c-1, after[c] keeps cells c .. N-1. */
    std::vector<Bdd> same, before, after;
    for (int i = 0; i < cells; i++) same.push_back(~(var(k, 2 * i) ^ var(k, 2 * i + 1)));
    before.push_back(one(k));
    for (int i = 0; i < cells; i++) before.push_back(before.back() & same[(size_t)i]);
    after.assign((size_t)cells + 1, one(k));
    for (int i = cells - 1; i >= 0; i--) after[(size_t)i] = same[(size_t)i] & after[(size_t)i + 1];
    Bdd trans = zero(k);
    for (int i = 0; i < cells; i++) {
      int j = (i + 1) % cells;
      Bdd t = var(k, 2 * i) & ~var(k, 2 * j) & ~var(k, 2 * i + 1) & var(k, 2 * j + 1);
      if (j != 0) {
        t = t & before[(size_t)i] & after[(size_t)j + 1];
      }
      else {
        /* The last cell hands its token to cell 0: cells 1 .. N-2 keep. */
        Bdd middle = one(k);
        for (int c = cells - 2; c >= 1; c--) middle = same[(size_t)c] & middle;
        t = t & middle;
      }
      trans = trans | t;
    }
    Bdd init = one(k);
    for (int i = 0; i < cells; i++) init = init & (i < cells / 2 ? var(k, 2 * i) : ~var(k, 2 * i));
    states = reach(k, cells, init, trans, ImageOf::AllReached, &steps);
  }
  report(("token ring N=" + std::to_string(cells)).c_str(),
         "states " + count_text(states) + " in " + std::to_string(steps) + " steps", since(t0), k);
  finish(k);
}

}  // namespace

int main(int argc, char** argv)
{
  /* Optional arguments: the workloads to run (letters q, a, c, r; all by
     default) and one size to run them at instead of their usual sizes. */
  const char* which = argc > 1 ? argv[1] : "qacr";
  int only = argc > 2 ? atoi(argv[2]) : 0;
  struct Workload {
    char letter;
    void (*run)(int);
    std::vector<int> sizes;
  } workloads[] = {{'q', queens, {10, 11, 12}},
                   {'a', adder, {8, 16, 18}},
                   {'c', counter, {18, 20}},
                   {'r', token_ring, {60, 64, 70}}};
  printf("kdd_bench: %zu bytes per vertex\n", sizeof(DdVertex));
  for (const Workload& w : workloads) {
    if (strchr(which, w.letter) == nullptr) continue;
    if (only > 0) w.run(only);
    else for (int n : w.sizes) w.run(n);
  }
  return 0;
}
