/* The kernel-level reachability workloads: breadth-first reachability of
   an N-bit binary counter and of an asynchronous token ring of N cells on
   the bare decision-diagram package. kdd_bench runs them on their own;
   reach_bench runs them next to the tool's path on the same models and
   prints how the two compare. */
#ifndef TESK_BENCH_KDD_REACH_H
#define TESK_BENCH_KDD_REACH_H

#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include <chrono>
#include <string>
#include <vector>

#include "kdd/kdd.h"
#include "kdd/kddInt.h"

namespace kddbench {

/* Leaf values: the package only compares their addresses. */
inline int g_leaf_values[4];

inline void bench_fatal(DdKernel*, FILE*, const char* msg, void*)
{
  fprintf(stderr, "kernel workload: %s\n", msg);
  exit(2);
}

/* A manager sized as the system creates its own: 256 buckets per level,
   262144 computed-table slots, memory bounds from the data-size limit. */
inline DdKernel* new_kernel(int vars)
{
  node_ptr v[4];
  for (int i = 0; i < 4; i++) v[i] = (node_ptr)(void*)&g_leaf_values[i];
  DdKernel* k = Kdd_Create((unsigned)vars, 0, 256, 1u << 18, 0, v[0], v[1], v[2],
                           v[3], nullptr, nullptr, nullptr, bench_fatal, nullptr);
  if (k == nullptr) {
    fprintf(stderr, "kernel workload: cannot create the manager\n");
    exit(2);
  }
  return k;
}

inline DdEdge check(DdKernel* k, DdEdge r, const char* what)
{
  if (r == nullptr) {
    fprintf(stderr, "kernel workload: %s failed (error %d)\n", what, Kdd_GetErrorCode(k));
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

inline Bdd var(DdKernel* k, int i) { return Bdd(k, Kdd_bddVarOfIndex(k, i)); }
inline Bdd one(DdKernel* k) { return Bdd(k, k->leaf_true); }
inline Bdd zero(DdKernel* k) { return Bdd(k, Kdd_Not(k->leaf_true)); }

inline void finish(DdKernel* k)
{
  if (Kdd_CountUnexpectedRefs(k) != 0) {
    fprintf(stderr, "kernel workload: references left behind\n");
    exit(2);
  }
  Kdd_Destroy(k);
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

inline double reach(DdKernel* k, int bits, const Bdd& init, const Bdd& trans, ImageOf from, int* steps)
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

/* What one run of a workload gives: the number of reachable states, the
   number of steps, the time from the built kernel to the count, and the
   kernel's peak of live vertices. */
struct ReachRun {
  double states = 0;
  int steps = 0;
  double seconds = 0;
  long peak_live = 0;
};

inline ReachRun counter_reach(int bits)
{
  ReachRun run;
  DdKernel* k = new_kernel(2 * bits);
  const auto t0 = std::chrono::steady_clock::now();
  {
    /* y_i = x_i xor (x_0 and ... and x_(i-1)) */
    Bdd trans = one(k), all_below = one(k), init = one(k);
    for (int i = 0; i < bits; i++) {
      Bdd x = var(k, 2 * i), y = var(k, 2 * i + 1);
      trans = trans & ~(y ^ (x ^ all_below));
      all_below = all_below & x;
      init = init & ~x;
    }
    run.states = reach(k, bits, init, trans, ImageOf::NewStates, &run.steps);
  }
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  run.peak_live = (long)Kdd_PeakLiveCount(k);
  finish(k);
  return run;
}

inline ReachRun ring_reach(int cells)
{
  ReachRun run;
  DdKernel* k = new_kernel(2 * cells);
  const auto t0 = std::chrono::steady_clock::now();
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
    run.states = reach(k, cells, init, trans, ImageOf::AllReached, &run.steps);
  }
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  run.peak_live = (long)Kdd_PeakLiveCount(k);
  finish(k);
  return run;
}

}  // namespace kddbench

#endif
