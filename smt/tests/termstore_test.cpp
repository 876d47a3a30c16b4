/* The term store: hash-consing, ids, large nodes and garbage collection. */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <unordered_map>
#include <vector>

#include "smt/TermStore.h"

namespace {

using tblt::Symbol;
using tblt::Term;
using tblt::TermStore;

/* Symbols with ids 1, 2, ... in the given arities. */
std::vector<Symbol> symbols(const std::vector<uint64_t>& arities)
{
  std::vector<Symbol> result;
  for (size_t i = 0; i < arities.size(); ++i) result.push_back(Symbol{i + 1, arities[i]});
  return result;
}

TEST(TermStoreTest, SameApplicationSameTerm)
{
  std::vector<Symbol> s = symbols({0, 0, 2, 5});
  TermStore store;
  EXPECT_EQ(store.size(), 0u);
  Term* a = store.make_term(&s[0], nullptr);
  EXPECT_EQ(a->id, 1u);
  EXPECT_EQ(store.make_term(&s[0], nullptr), a);
  EXPECT_EQ(store.next_id(), 2u);
  Term* b = store.make_term(&s[1], nullptr);
  Term* ab[] = {a, b};
  Term* ba[] = {b, a};
  Term* f_ab = store.make_term(&s[2], ab);
  Term* f_ba = store.make_term(&s[2], ba);
  EXPECT_NE(f_ab, f_ba);
  EXPECT_EQ(store.make_term(&s[2], ab), f_ab);
  EXPECT_EQ(f_ab->arg(0), a);
  EXPECT_EQ(f_ab->arg(1), b);
  EXPECT_EQ(f_ab->id, 3u);
  EXPECT_EQ(f_ba->id, 4u);
  /* five arguments: a node of its own */
  Term* five[] = {a, b, f_ab, f_ba, a};
  Term* g = store.make_term(&s[3], five);
  EXPECT_EQ(store.make_term(&s[3], five), g);
  EXPECT_EQ(g->arity(), 5u);
  EXPECT_EQ(g->arg(4), a);
  EXPECT_EQ(store.size(), 5u);
  std::set<Term*> walked(store.begin(), store.end());
  EXPECT_EQ(walked, (std::set<Term*>{a, b, f_ab, f_ba, g}));
}

TEST(TermStoreTest, ConstantsHashBySymbolIdButCompareBySymbol)
{
  Symbol p{7, 0}, q{7, 0};
  TermStore store;
  Term* tp = store.make_term(&p, nullptr);
  Term* tq = store.make_term(&q, nullptr);
  EXPECT_NE(tp, tq);
  EXPECT_EQ(TermStore::hash(tp), 7u);
  EXPECT_EQ(TermStore::hash(tq), 7u);
  EXPECT_FALSE(TermStore::equal(tp, tq));
  EXPECT_EQ(store.size(), 2u);
}

TEST(TermStoreTest, HashMixesArgumentIds)
{
  Symbol c{1, 0}, d{2, 0}, f{9, 2};
  TermStore store;
  Term* args[] = {store.make_term(&c, nullptr), store.make_term(&d, nullptr)};
  Term* t = store.make_term(&f, args);
  uint64_t h = 9;
  h ^= (h << 6) + (h >> 2) + 1;
  h ^= (h << 6) + (h >> 2) + 2;
  EXPECT_EQ(TermStore::hash(t), h);
}

TEST(TermStoreTest, CollectionRemovesLargestIdsFirst)
{
  std::vector<Symbol> s = symbols(std::vector<uint64_t>(18, 0));
  TermStore store;
  std::vector<Term*> t(11, nullptr);
  for (int i = 1; i <= 10; ++i) t[i] = store.make_term(&s[i - 1], nullptr);
  std::vector<bool> live(11, false);
  live[3] = live[7] = true;
  EXPECT_EQ(store.collect_garbage(live), 8u);
  EXPECT_EQ(store.size(), 2u);
  EXPECT_EQ(store.next_id(), 8u);
  EXPECT_EQ(t[3]->id, 3u);
  EXPECT_EQ(t[7]->id, 7u);
  /* freed nodes are reused last freed first: the nodes come back in the
     reverse of the removal order 10, 9, 8, 6, 5, 4, 2, 1 */
  const int reverse_removal[] = {1, 2, 4, 5, 6, 8, 9, 10};
  for (int k = 0; k < 8; ++k) {
    Term* fresh = store.make_term(&s[10 + k], nullptr);
    EXPECT_EQ(fresh, t[reverse_removal[k]]) << k;
    EXPECT_EQ(fresh->id, 8u + k);
  }
}

TEST(TermStoreTest, CollectionEdges)
{
  std::vector<Symbol> s = symbols({0, 0, 1, 5});
  TermStore store;
  Term* a = store.make_term(&s[0], nullptr);
  Term* b = store.make_term(&s[1], nullptr);
  Term* fa = store.make_term(&s[2], &a);
  Term* five[] = {a, b, fa, fa, b};
  Term* g = store.make_term(&s[3], five);
  ASSERT_EQ(g->id, 4u);
  /* a live set shorter than the ids: the ids beyond it are dead (the large
     node is freed; the sanitizer sees any leak) */
  std::vector<bool> live(4, true);
  EXPECT_EQ(store.collect_garbage(live), 1u);
  EXPECT_EQ(store.next_id(), 4u);
  EXPECT_EQ(store.make_term(&s[2], &a), fa);
  /* the empty live set removes everything and restarts the ids */
  EXPECT_EQ(store.collect_garbage(std::vector<bool>()), 3u);
  EXPECT_EQ(store.size(), 0u);
  EXPECT_EQ(store.next_id(), 1u);
  EXPECT_EQ(store.make_term(&s[1], nullptr)->id, 1u);
  /* the store's destructor frees the large nodes still in it */
  Term* c = store.make_term(&s[0], nullptr);
  Term* again[] = {c, c, c, c, c};
  store.make_term(&s[3], again);
}

/* A random DAG of applications: each is a symbol and earlier applications
   as arguments; about a fifth repeat an earlier application through other
   but equal arguments. */
struct Application {
  size_t symbol;
  std::vector<size_t> args;
};

class TermStoreStress : public ::testing::Test {
 protected:
  struct KeyHash {
    size_t operator()(const std::vector<size_t>& key) const
    {
      size_t h = 0;
      for (size_t x : key) h = h * 1000003 + x;
      return h;
    }
  };

  static constexpr size_t COUNT = 100000;
  std::vector<Symbol> syms;
  std::vector<Application> apps;
  std::vector<size_t> cls; /* equal applications share a class */
  size_t classes = 0;

  void SetUp() override
  {
    /* six constants, then three symbols of each arity 1 to 6 */
    std::vector<uint64_t> arities(6, 0);
    for (uint64_t k = 1; k <= 6; ++k)
      for (int j = 0; j < 3; ++j) arities.push_back(k);
    syms = symbols(arities);
    std::mt19937_64 rng(20261217);
    std::unordered_map<std::vector<size_t>, size_t, KeyHash> seen; /* symbol, classes */
    seen.reserve(COUNT);
    std::vector<size_t> first, last; /* the first and latest application of each class */
    for (size_t i = 0; i < COUNT; ++i) {
      Application a;
      if (i > 10 && rng() % 5 == 0) {
        /* an earlier application again, each argument swapped for an equal
           one */
        a = apps[rng() % i];
        for (size_t& x : a.args) x = rng() % 2 ? first[cls[x]] : last[cls[x]];
      } else {
        a.symbol = i < 6 ? i : rng() % syms.size();
        for (uint64_t k = 0; k < syms[a.symbol].arity; ++k) {
          /* mostly recent arguments, some from anywhere */
          const size_t window = std::min<size_t>(i, 50);
          a.args.push_back(rng() % 4 == 0 ? rng() % i : i - 1 - rng() % window);
        }
      }
      std::vector<size_t> key(1, a.symbol);
      for (size_t x : a.args) key.push_back(cls[x]);
      auto ins = seen.emplace(std::move(key), classes);
      if (ins.second) {
        ++classes;
        first.push_back(i);
        last.push_back(i);
      }
      cls.push_back(ins.first->second);
      last[cls.back()] = i;
      apps.push_back(a);
    }
  }

  /* Builds the applications in the order given (every argument before its
     parents) and returns the term of each. */
  std::vector<Term*> build(TermStore& store, const std::vector<size_t>& order)
  {
    std::vector<Term*> term(COUNT, nullptr);
    std::vector<Term*> args;
    for (size_t i : order) {
      args.clear();
      for (size_t x : apps[i].args) {
        EXPECT_NE(term[x], nullptr);
        args.push_back(term[x]);
      }
      term[i] = store.make_term(&syms[apps[i].symbol], args.empty() ? nullptr : args.data());
    }
    return term;
  }

  /* A topological order other than the natural one: depth-first from the
     applications taken in a random order. */
  std::vector<size_t> shuffled_order()
  {
    std::vector<size_t> roots(COUNT);
    for (size_t i = 0; i < COUNT; ++i) roots[i] = i;
    std::mt19937_64 rng(7);
    std::shuffle(roots.begin(), roots.end(), rng);
    std::vector<char> done(COUNT, 0);
    std::vector<size_t> order;
    std::vector<std::pair<size_t, size_t> > stack;
    for (size_t r : roots) {
      if (done[r]) continue;
      stack.emplace_back(r, 0);
      while (!stack.empty()) {
        std::pair<size_t, size_t>& top = stack.back();
        const Application& a = apps[top.first];
        if (top.second < a.args.size()) {
          const size_t x = a.args[a.args.size() - 1 - top.second++];
          if (!done[x]) stack.emplace_back(x, 0);
        } else {
          if (!done[top.first]) {
            done[top.first] = 1;
            order.push_back(top.first);
          }
          stack.pop_back();
        }
      }
    }
    return order;
  }

  /* One node per class, ids 1 .. classes, arguments older than parents. */
  void check(const TermStore& store, const std::vector<Term*>& term)
  {
    ASSERT_EQ(store.size(), classes);
    std::vector<Term*> of_class(classes, nullptr);
    for (size_t i = 0; i < COUNT; ++i) {
      Term*& t = of_class[cls[i]];
      if (t == nullptr) t = term[i];
      ASSERT_EQ(term[i], t) << "application " << i;
    }
    std::vector<bool> id_seen(classes + 1, false);
    for (TermStore::iterator it = store.begin(); it != store.end(); ++it) {
      const Term* t = *it;
      ASSERT_GE(t->id, 1u);
      ASSERT_LE(t->id, classes);
      ASSERT_FALSE(id_seen[t->id]);
      id_seen[t->id] = true;
      for (size_t k = 0; k < t->arity(); ++k) ASSERT_LT(t->arg(k)->id, t->id);
    }
    EXPECT_EQ(store.next_id(), classes + 1);
  }
};

TEST_F(TermStoreStress, RandomDagBuiltTwiceInDifferentOrders)
{
  /* the repeats make the classes fewer than the applications */
  ASSERT_LT(classes, COUNT * 9 / 10);
  std::vector<size_t> natural(COUNT);
  for (size_t i = 0; i < COUNT; ++i) natural[i] = i;
  const std::vector<size_t> other = shuffled_order();
  ASSERT_EQ(other.size(), COUNT);
  ASSERT_NE(other, natural);

  TermStore first;
  const std::vector<Term*> t1 = build(first, natural);
  check(first, t1);
  /* again in the other order into the same store: nothing new */
  EXPECT_EQ(build(first, other), t1);
  EXPECT_EQ(first.size(), classes);

  TermStore second;
  const std::vector<Term*> t2 = build(second, other);
  check(second, t2);

  /* keep the terms of every other class of the first store, through their
     arguments: the collection leaves exactly the closure */
  std::vector<bool> live(classes + 1, false);
  std::vector<const Term*> todo;
  for (size_t i = 0; i < COUNT; ++i)
    if (cls[i] % 2 == 0) todo.push_back(t1[i]);
  size_t kept = 0;
  uint64_t largest = 0;
  while (!todo.empty()) {
    const Term* t = todo.back();
    todo.pop_back();
    if (live[t->id]) continue;
    live[t->id] = true;
    ++kept;
    largest = std::max(largest, t->id);
    for (size_t k = 0; k < t->arity(); ++k) todo.push_back(t->arg(k));
  }
  EXPECT_EQ(first.collect_garbage(live), classes - kept);
  EXPECT_EQ(first.size(), kept);
  EXPECT_EQ(first.next_id(), largest + 1);
  for (TermStore::iterator it = first.begin(); it != first.end(); ++it) EXPECT_TRUE(live[(*it)->id]);
}

}  // namespace
