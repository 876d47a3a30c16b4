/* Random term DAGs: hash-consing in any build order, and substitution
   against a plain recursive rebuild. */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <unordered_map>
#include <vector>

#include "smt/TermManager.h"
#include "smt/tests/random_terms.h"

namespace {

using random_terms::Context;
using random_terms::RandomTerms;
using tblt::Symbol;
using tblt::Term;
using tblt::TermList;
using tblt::TermManager;
using tblt::TermMap;

/* Whether two terms of two managers are the same application, by names. */
bool same_structure(const Term* a, const Term* b, std::map<const Term*, const Term*>& seen)
{
  auto found = seen.find(a);
  if (found != seen.end()) return found->second == b;
  if (std::string(a->symbol->name) != b->symbol->name || a->arity() != b->arity()) return false;
  if (a->get_type()->to_string() != b->get_type()->to_string()) return false;
  for (size_t i = 0; i < a->arity(); ++i) {
    if (!same_structure(a->arg(i), b->arg(i), seen)) return false;
  }
  seen[a] = b;
  return true;
}

bool no_mark_set(const std::vector<bool>& marks)
{
  return std::find(marks.begin(), marks.end(), true) == marks.end();
}

TEST(TermDagTest, HashConsingHoldsInEveryBuildOrder)
{
  for (uint32_t seed : {1u, 2u, 3u}) {
    RandomTerms recipe(seed);
    recipe.grow(300);
    TermManager tm;
    Context c = RandomTerms::prepare(tm);
    const std::vector<Term*> first = recipe.build(tm, c);
    const size_t terms = tm.term_store->size();
    const size_t symbols = tm.signature->size();
    const size_t types = tm.type_universe->size();

    EXPECT_EQ(recipe.build_shuffled(tm, c, seed + 100), first) << seed;
    EXPECT_EQ(recipe.build(tm, c), first) << seed;
    EXPECT_EQ(tm.term_store->size(), terms) << "nothing new the second time";
    EXPECT_EQ(tm.signature->size(), symbols) << "every family symbol made once";
    EXPECT_EQ(tm.type_universe->size(), types) << "every type made once";

    /* ids run 1, 2, ... and every argument is older than its parent */
    std::vector<uint64_t> ids;
    for (Term* t : *tm.term_store) {
      ids.push_back(t->id);
      for (size_t i = 0; i < t->arity(); ++i) EXPECT_LT(t->arg(i)->id, t->id);
    }
    std::sort(ids.begin(), ids.end());
    for (size_t i = 0; i < ids.size(); ++i) ASSERT_EQ(ids[i], i + 1);
    EXPECT_EQ(tm.term_store->next_id(), ids.size() + 1);

    /* sorts are one type object each, whatever built them */
    for (size_t i = 0; i < first.size(); ++i) {
      const random_terms::Node& n = recipe.nodes()[i];
      tblt::Type* expected = random_terms::type_of(tm, c, n.sort);
      if (n.sort.kind == random_terms::Kind::REAL)
        EXPECT_TRUE(tm.is_subtype(first[i]->get_type(), expected));
      else
        EXPECT_EQ(first[i]->get_type(), expected) << tblt::term_to_shallow_string(first[i]);
    }

    /* another manager, another order: the same terms by name */
    TermManager other;
    Context oc = RandomTerms::prepare(other);
    const std::vector<Term*> second = recipe.build_shuffled(other, oc, seed + 200);
    std::map<const Term*, const Term*> seen;
    for (size_t i = 0; i < first.size(); ++i)
      ASSERT_TRUE(same_structure(first[i], second[i], seen))
          << tblt::term_to_shallow_string(first[i]);
    EXPECT_EQ(other.term_store->size(), terms);
    EXPECT_EQ(other.signature->size(), symbols);
  }
}

/* The substitution of a plain recursive rebuild. */
Term* rebuild(TermManager& tm, Term* t, const std::unordered_map<Term*, Term*>& pairs,
              std::unordered_map<Term*, Term*>& memo)
{
  auto p = pairs.find(t);
  if (p != pairs.end()) return p->second;
  auto m = memo.find(t);
  if (m != memo.end()) return m->second;
  TermList args;
  for (size_t i = 0; i < t->arity(); ++i) args.push_back(rebuild(tm, t->arg(i), pairs, memo));
  Term* image = t->arity() == 0 ? t : tm.make_term(t->symbol, args);
  memo[t] = image;
  return image;
}

TEST(TermDagTest, SubstitutionAgreesWithARecursiveRebuild)
{
  for (uint32_t seed : {7u, 8u}) {
    RandomTerms recipe(seed);
    recipe.grow(200);
    TermManager tm;
    Context c = RandomTerms::prepare(tm);
    const std::vector<Term*> built = recipe.build(tm, c);
    std::mt19937 rng(seed);
    for (int round = 0; round < 2; ++round) {
      /* keys and values of compatible types; a key may come twice, the
         later pair winning */
      TermList keys, values;
      std::unordered_map<Term*, Term*> pairs;
      for (size_t k = 0; k < built.size() / 15; ++k) {
        Term* key = built[rng() % built.size()];
        Term* value = built[rng() % built.size()];
        if (!tm.is_subtype(value->get_type(), key->get_type())) continue;
        keys.push_back(key);
        values.push_back(value);
        pairs[key] = value;
      }
      std::unordered_map<Term*, Term*> memo;
      TermMap shared;
      std::vector<bool> marks;
      for (Term* t : built) {
        Term* expected = rebuild(tm, t, pairs, memo);
        ASSERT_EQ(tm.substitute(t, keys, values), expected) << tblt::term_to_shallow_string(t);
        ASSERT_TRUE(no_mark_set(tm.substitution_marks));
        ASSERT_EQ(tm.substitute(t, keys, values, shared, marks), expected);
        ASSERT_TRUE(no_mark_set(marks));
        EXPECT_TRUE(tm.type_checking);
      }
      for (auto& p : pairs) EXPECT_EQ(shared.find(p.first)->value, p.second);
      /* the iterator entry point */
      Term* root = built.back();
      EXPECT_EQ(tm.substitute(root, keys.begin(), keys.end(), values.begin(), values.end()),
                rebuild(tm, root, pairs, memo));
    }
  }
}

class SubstitutionTest : public ::testing::Test {
 protected:
  SubstitutionTest()
  {
    x = constant("x", tm.real_type);
    y = constant("y", tm.real_type);
    i = constant("i", tm.int_type);
    p = constant("p", tm.bool_type);
    f = tm.declare_symbol("f", tm.get_function_type({tm.real_type, tm.real_type}, tm.real_type));
    g = tm.declare_symbol("g", tm.get_function_type({tm.real_type}, tm.real_type));
  }
  Term* constant(const char* name, tblt::Type* type)
  {
    return tm.make_constant(tm.declare_symbol(name, type));
  }
  Term* apply(Symbol* s, TermList args) { return tm.make_uninterpreted_function(s, args); }

  TermManager tm;
  Term *x, *y, *i, *p;
  Symbol *f, *g;
};

class CountingSimplifier : public tblt::TermSimplifier {
 public:
  Term* simplify(Symbol*, TermList&) override
  {
    if (++calls == throw_at) throw tblt::Exception("simplifier failure");
    return nullptr;
  }
  int calls = 0;
  int throw_at = -1;
};

TEST_F(SubstitutionTest, OneParallelStep)
{
  Term* gx = apply(g, {x});
  Term* fxgx = apply(f, {x, gx});
  TermMap map;
  std::vector<bool>& marks = tm.substitution_marks;
  Term* result = tm.substitute(fxgx, {x}, {y}, map, marks);
  EXPECT_EQ(result, apply(f, {y, apply(g, {y})}));
  EXPECT_EQ(map.find(gx)->value, apply(g, {y}));
  EXPECT_EQ(map.find(fxgx)->value, result);

  /* the key itself: its value, nothing visited below */
  TermMap m2;
  EXPECT_EQ(tm.substitute(fxgx, {fxgx}, {x}, m2, marks), x);
  EXPECT_EQ(m2.size(), 1u);
  /* no pairs: the term itself */
  EXPECT_EQ(tm.substitute(fxgx, TermList(), TermList()), fxgx);
  /* values are not walked */
  EXPECT_EQ(tm.substitute(gx, {x}, {gx}), apply(g, {gx}));
  /* a pair (t, t) protects t and what is below it */
  EXPECT_EQ(tm.substitute(fxgx, {gx, x}, {gx, y}), apply(f, {y, gx}));
  /* an Int value for a Real key; the symbol stays as it was */
  Term* sum = tm.make_plus(x, y);
  Term* replaced = tm.substitute(sum, {x, y}, {i, i});
  EXPECT_EQ(replaced->symbol, tm.real_plus_symbol);
  EXPECT_EQ(replaced->arg(0), i);
  /* a Bool value for a Real key: refused while checked, applied when not */
  EXPECT_THROW(tm.substitute(sum, {x}, {p}), TermManager::error);
  TermMap unchecked;
  unchecked.insert(TermMap::Entry(x, p));
  EXPECT_THROW(tm.substitute_map(sum, unchecked, marks, true), TermManager::error);
  EXPECT_EQ(unchecked.size(), 1u);
  Term* odd = tm.substitute_map(sum, unchecked, marks, false);
  EXPECT_EQ(odd->arg(0), p);
  EXPECT_TRUE(tm.type_checking);
  tm.type_checking = false;
  EXPECT_EQ(tm.substitute(sum, {x}, {p})->arg(0), p);
  EXPECT_FALSE(tm.type_checking) << "the switch gets its old value back";
  tm.type_checking = true;
  EXPECT_TRUE(no_mark_set(marks));
}

TEST_F(SubstitutionTest, SharedMapsRebuildOnceAndFailuresCleanUp)
{
  Term* gx = apply(g, {x});
  Term* ggx = apply(g, {gx});
  Term* big = apply(f, {ggx, ggx});
  Term* other = apply(f, {ggx, y});
  CountingSimplifier simplifier;
  tm.simplifier = &simplifier;
  tm.simplification = true;
  TermMap map;
  std::vector<bool> marks;
  Term* first = tm.substitute(big, {x}, {y}, map, marks);
  EXPECT_EQ(simplifier.calls, 3) << "g(x), g(g(x)) and the f over them, once each";
  Term* second = tm.substitute(other, {x}, {y}, map, marks);
  EXPECT_EQ(simplifier.calls, 5) << "only y and the new f are rebuilt";
  EXPECT_EQ(first->arg(0), second->arg(0));

  /* a failure in the middle of a walk: images so far stay, marks clear,
     the switch restored */
  TermMap partial;
  simplifier.calls = 0;
  simplifier.throw_at = 3;
  EXPECT_THROW(tm.substitute_map(big, partial, tm.substitution_marks, true), tblt::Exception);
  EXPECT_TRUE(no_mark_set(tm.substitution_marks));
  EXPECT_TRUE(tm.type_checking);
  EXPECT_EQ(partial.size(), 2u) << "x and g(x)";
  simplifier.throw_at = 1;
  simplifier.calls = 0;
  tm.type_checking = false;
  TermMap failing;
  EXPECT_THROW(tm.substitute(big, {x}, {y}, failing, marks), tblt::Exception);
  EXPECT_FALSE(tm.type_checking);
  EXPECT_TRUE(no_mark_set(marks));
  tm.type_checking = true;
  tm.simplification = false;
  tm.simplifier = nullptr;
}

}  // namespace
