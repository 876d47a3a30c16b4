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
#include "bench/kdd_reach.h"

namespace {

using kddbench::Bdd;
using kddbench::check;
using kddbench::finish;
using kddbench::new_kernel;
using kddbench::one;
using kddbench::var;
using kddbench::zero;

using Clock = std::chrono::steady_clock;

double since(Clock::time_point t0)
{
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

void report_run(const char* name, const std::string& text, double seconds, long peak_live)
{
  printf("%-22s %-34s %8.3f s  (peak live %ld vertices)\n", name, text.c_str(), seconds, peak_live);
  fflush(stdout);
}

void report(const char* name, const std::string& text, double seconds, DdKernel* k)
{
  report_run(name, text, seconds, (long)Kdd_PeakLiveCount(k));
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

std::string count_text(double states)
{
  char buf[64];
  if (states < 1e15) snprintf(buf, sizeof buf, "%.0f", states);
  else snprintf(buf, sizeof buf, "%.6e", states);
  return buf;
}

void counter(int bits)
{
  const kddbench::ReachRun run = kddbench::counter_reach(bits);
  report_run(("counter N=" + std::to_string(bits)).c_str(),
             "states " + count_text(run.states) + " in " + std::to_string(run.steps) + " steps",
             run.seconds, run.peak_live);
}

void token_ring(int cells)
{
  const kddbench::ReachRun run = kddbench::ring_reach(cells);
  report_run(("token ring N=" + std::to_string(cells)).c_str(),
             "states " + count_text(run.states) + " in " + std::to_string(run.steps) + " steps",
             run.seconds, run.peak_live);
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
