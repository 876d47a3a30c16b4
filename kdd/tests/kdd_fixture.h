/* Test support for the decision-diagram package: stand-in expression nodes,
   truth tables over up to 10 variables, builders and evaluators, and a
   fixture that ends every test with the consistency check and the
   reference audit. */
#ifndef TESK_KDD_TESTS_KDD_FIXTURE_H
#define TESK_KDD_TESTS_KDD_FIXTURE_H

#include <stdio.h>
#include <stdlib.h>

#include <gtest/gtest.h>

#include <bitset>
#include <random>
#include <string>
#include <vector>

#include "kdd/kdd.h"
#include "kdd/kddInt.h"

namespace kddtest {

constexpr int kVars = 10;
constexpr int kRows = 1 << kVars;
using TT = std::bitset<kRows>; /* bit a: value under assignment a (bit i = variable i) */

/* Stand-in expression nodes: distinct addresses the package only compares.
   Numbers -500 .. 1499, TRUE, FALSE and a few failure nodes. */
struct Exprs {
  int numbers[2000];
  int truth[2];
  int failures[4];
  Exprs()
  {
    for (int i = 0; i < 2000; i++) numbers[i] = i - 500;
    truth[0] = 0;
    truth[1] = 1;
    for (int i = 0; i < 4; i++) failures[i] = i;
  }
  node_ptr num(int n) { return (node_ptr)(void*)&numbers[n + 500]; }
  bool is_num(node_ptr p) const
  {
    const int* q = (const int*)(const void*)p;
    return q >= numbers && q < numbers + 2000;
  }
  int value(node_ptr p) const { return *(const int*)(const void*)p; }
  node_ptr t() { return (node_ptr)(void*)&truth[1]; }
  node_ptr f() { return (node_ptr)(void*)&truth[0]; }
  node_ptr failure(int kind) { return (node_ptr)(void*)&failures[kind]; }
  bool is_failure(node_ptr p) const
  {
    const int* q = (const int*)(const void*)p;
    return q >= failures && q < failures + 4;
  }
};

inline Exprs& exprs()
{
  static Exprs e;
  return e;
}

inline int test_is_failure(node_ptr p) { return exprs().is_failure(p); }

struct Calls {
  int type_errors = 0;
  node_ptr last_type_error = nullptr;
  int fatals = 0;
  std::string last_fatal;
};

inline void test_type_error(DdKernel*, FILE*, node_ptr e, void* client)
{
  Calls* c = (Calls*)client;
  c->type_errors++;
  c->last_type_error = e;
}

inline void test_fatal(DdKernel*, FILE*, const char* msg, void* client)
{
  Calls* c = (Calls*)client;
  c->fatals++;
  c->last_fatal = msg;
}

inline DdKernel* make_kernel(Calls* calls, unsigned vars = kVars, unsigned memo = 1u << 12,
                             uint64_t max_memory = 1u << 24)
{
  Exprs& x = exprs();
  DdKernel* k = Kdd_Create(vars, 0, 0, memo, max_memory, x.num(0), x.num(1), x.f(), x.t(), nullptr,
                           nullptr, test_type_error, test_fatal, calls);
  if (k != nullptr) Kdd_SetFailureTest(k, test_is_failure);
  return k;
}

/* Value of a BDD under an assignment. */
inline bool eval_bdd(DdKernel* k, DdEdge f, unsigned a)
{
  int comp = 0;
  while (!Kdd_IsLeaf(f)) {
    comp ^= Kdd_IsComplement(f);
    DdVertex* v = Kdd_Regular(f);
    f = (a >> v->var_index) & 1 ? v->then_edge : v->else_edge;
  }
  comp ^= Kdd_IsComplement(f);
  EXPECT_EQ(Kdd_Regular(f), Kdd_Regular(k->leaf_true));
  return !comp;
}

inline TT table_of(DdKernel* k, DdEdge f)
{
  TT t;
  for (unsigned a = 0; a < kRows; a++) t[a] = eval_bdd(k, f, a);
  return t;
}

/* Leaf value of an ADD under an assignment. */
inline node_ptr eval_add(DdEdge f, unsigned a)
{
  while (!Kdd_IsLeaf(f)) f = (a >> f->var_index) & 1 ? f->then_edge : f->else_edge;
  return Kdd_LeafValue(f);
}

inline TT var_table(int i)
{
  TT t;
  for (unsigned a = 0; a < kRows; a++) t[a] = (a >> i) & 1;
  return t;
}

/* Referenced BDD of a truth table, built by Shannon expansion from the top
   level down. */
inline DdEdge build_rec(DdKernel* k, const TT& t, int level, unsigned fixed)
{
  if (level == kVars) {
    DdEdge r = t[fixed] ? k->leaf_true : Kdd_Not(k->leaf_true);
    Kdd_IncRef(r);
    return r;
  }
  int var = k->var_at_level[level];
  DdEdge hi = build_rec(k, t, level + 1, fixed | (1u << var));
  DdEdge lo = build_rec(k, t, level + 1, fixed);
  DdEdge r = Kdd_bddIfThenElse(k, k->projections[var], hi, lo);
  EXPECT_NE(r, nullptr);
  Kdd_IncRef(r);
  Kdd_DecRefRecursive(k, hi);
  Kdd_DecRefRecursive(k, lo);
  return r;
}

inline DdEdge build(DdKernel* k, const TT& t) { return build_rec(k, t, 0, 0); }

/* A random function depending on a random subset of the variables. */
inline TT random_table(std::mt19937& rng)
{
  unsigned mask = rng() & (kRows - 1);
  int pick = rng() % 4;
  TT t;
  std::vector<uint8_t> small(kRows);
  for (unsigned a = 0; a < kRows; a++) small[a] = (rng() % 5) < (unsigned)(1 + pick);
  for (unsigned a = 0; a < kRows; a++) t[a] = small[a & mask];
  return t;
}

/* Referenced positive cube of the variables in mask. */
inline DdEdge cube_of(DdKernel* k, unsigned mask)
{
  DdEdge c = k->leaf_true;
  Kdd_IncRef(c);
  for (int i = 0; i < kVars; i++) {
    if (!((mask >> i) & 1)) continue;
    DdEdge n = Kdd_bddConj(k, c, k->projections[i]);
    Kdd_IncRef(n);
    Kdd_DecRefRecursive(k, c);
    c = n;
  }
  return c;
}

inline TT exists_table(const TT& f, unsigned mask)
{
  TT r;
  for (unsigned a = 0; a < kRows; a++) {
    bool any = false;
    for (unsigned s = mask;; s = (s - 1) & mask) {
      if (f[(a & ~mask) | s]) {
        any = true;
        break;
      }
      if (s == 0) break;
    }
    r[a] = any;
  }
  return r;
}

/* Truth table of a cube array (0, 1 or 2 per variable index). */
template <typename Entry>
inline TT cube_array_table(const Entry* cube)
{
  TT t;
  for (unsigned a = 0; a < kRows; a++) {
    bool in = true;
    for (int i = 0; i < kVars && in; i++) {
      if (cube[i] != 2 && (int)((a >> i) & 1) != (int)cube[i]) in = false;
    }
    t[a] = in;
  }
  return t;
}

/* Number of vertices whose visit mark (lowest bit of the chain link) is
   set: read-only walks must leave none behind. */
inline int count_marked(DdKernel* k)
{
  int n = 0;
  for (int i = 0; i < k->var_count; i++) {
    const DdLevelTable* lt = &k->levels[i];
    for (uint32_t j = 0; j < lt->bucket_count; j++) {
      DdVertex* v = lt->buckets[j];
      while (v != &k->chain_end) {
        n += ((uintptr_t)v->chain & 1) != 0;
        v = (DdVertex*)((uintptr_t)v->chain & ~(uintptr_t)1);
      }
    }
  }
  const DdLevelTable* lt = &k->leaf_table;
  for (uint32_t j = 0; j < lt->bucket_count; j++) {
    DdVertex* v = lt->buckets[j];
    while (v != nullptr) {
      n += ((uintptr_t)v->chain & 1) != 0;
      v = (DdVertex*)((uintptr_t)v->chain & ~(uintptr_t)1);
    }
  }
  return n;
}

/* A reordering entry that only reports a reordering every `reorder_every`
   new vertices: the operation under way is abandoned and started again. */
inline int& fake_reorder_count()
{
  static int n = 0;
  return n;
}
inline int fake_reorder_entry(DdKernel* k, int, int)
{
  fake_reorder_count()++;
  k->reorder_state = 1;
  k->next_reorder_at = k->node_total + 150;
  kddMemoFlush(k);
  return 1;
}
/* Interrupts the next operations by fake reorderings. */
inline void interrupt_operations(DdKernel* k)
{
  Kdd_SetReorderEntries(k, fake_reorder_entry, nullptr);
  Kdd_AutoReorderOn(k, DD_REORDER_SAME);
  Kdd_SetNextReorder(k, k->node_total - k->dead_total + 1);
}

/* Referenced conjunction of (x_i <-> x_{i+10}) for i in [lo, hi): with all
   of 0..9 above 10..19 its size doubles with every pair. */
inline DdEdge pairs_equal(DdKernel* k, int lo, int hi)
{
  DdEdge acc = k->leaf_true;
  Kdd_IncRef(acc);
  for (int i = lo; i < hi; i++) {
    DdEdge eq = Kdd_bddNotExor(k, Kdd_bddVarOfIndex(k, i), Kdd_bddVarOfIndex(k, i + 10));
    Kdd_IncRef(eq);
    DdEdge n = Kdd_bddConj(k, acc, eq);
    Kdd_IncRef(n);
    Kdd_DecRefRecursive(k, eq);
    Kdd_DecRefRecursive(k, acc);
    acc = n;
  }
  return acc;
}

/* Runs body with the kernel's error stream sent to memory; returns what
   was written to it. */
template <class Body>
std::string capture_error_stream(DdKernel* k, Body&& body)
{
  char* buf = nullptr;
  size_t len = 0;
  FILE* err = open_memstream(&buf, &len);
  FILE* saved = Kdd_GetErrorStream(k);
  Kdd_SetErrorStream(k, err);
  body();
  Kdd_SetErrorStream(k, saved);
  fclose(err);
  std::string s(buf, len);
  free(buf);
  return s;
}

/* Fixture: a kernel of 10 variables; every test ends with the consistency
   check and a zero reference audit. */
class KddTest : public ::testing::Test {
 protected:
  Calls calls;
  DdKernel* k = nullptr;
  std::mt19937 rng{20240611};

  void SetUp() override
  {
    k = make_kernel(&calls);
    ASSERT_NE(k, nullptr);
  }
  void TearDown() override
  {
    if (k == nullptr) return;
    EXPECT_EQ(kddCheckTables(k), 0);
    EXPECT_EQ(Kdd_CountUnexpectedRefs(k), 0);
    Kdd_Destroy(k);
  }
  DdEdge one() { return k->leaf_true; }
  DdEdge zero() { return Kdd_Not(k->leaf_true); }
  DdEdge x(int i) { return k->projections[i]; }
  /* Keeps a result: checks it is not null and references it. */
  DdEdge keep(DdEdge r)
  {
    EXPECT_NE(r, nullptr);
    if (r != nullptr) Kdd_IncRef(r);
    if (litter_) {
      /* Leave dead vertices behind for the next operation to collect. */
      litter_ = false;
      drop(build(k, random_table(rng)));
      litter_ = true;
    }
    return r;
  }
  void drop(DdEdge r)
  {
    if (r != nullptr) Kdd_DecRefRecursive(k, r);
  }
  /* Collection stress: without the reserve every chunk allocation first
     collects garbage, and with tight key limits and no dead floor (set
     again after every collection) new vertices collect often while
     anything is dead, in the middle of operations; every kept result
     leaves some garbage behind for the next operation. */
  static int tight_limits(DdKernel* k, const char*, void*)
  {
    k->gc_fraction = 0.0;
    k->dead_floor = 0;
    for (int i = 0; i < k->var_count; i++) {
      /* Tables that stay over their limit with nothing dead double: keep
         that bounded. */
      DdLevelTable* lt = &k->levels[i];
      if (lt->bucket_count <= 64) lt->key_limit = lt->key_count + 4;
    }
    return 1;
  }
  void stress_gc()
  {
    Mem_free(k->reserve_block);
    k->reserve_block = nullptr;
    Kdd_HookAdd(k, tight_limits, DD_POST_GC_HOOK);
    tight_limits(k, nullptr, nullptr);
    litter_ = true;
  }
  bool litter_ = false;
};

}  // namespace kddtest

#endif
