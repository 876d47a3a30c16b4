/* Scoped references: what each operation does to the reference count of
   the diagram, and that an error unwinding through handles gives every
   reference back (the fixture's tear-down audits the manager). */
#include <utility>
#include <vector>

#include "base/core/dd/DdRef.h"
#include "base/core/dd/tests/dd_env.h"

namespace {

class DdRefTest : public DdEnvTest {
 protected:
  BddRef a, b;

  void SetUp() override
  {
    DdEnvTest::SetUp();
    a = BddRef(dd, bdd_new_var_with_index(dd, 0));
    b = BddRef(dd, bdd_new_var_with_index(dd, 1));
  }
  void TearDown() override
  {
    a.reset();
    b.reset();
    DdEnvTest::TearDown();
  }
  int refs(bdd_ptr f) { return bdd_get_ref_count(dd, f); }
};

TEST_F(DdRefTest, ScopeMoveReleaseAndReset)
{
  bdd_ptr f = bdd_and(dd, a.get(), b.get());
  const int held = refs(f); /* the one reference made by bdd_and */
  {
    BddRef r(dd, f);
    EXPECT_EQ(r.get(), f);
    EXPECT_EQ(r.manager(), dd);
    EXPECT_EQ(refs(f), held);
  }
  /* The scope gave the reference back: one more, and the same again. */
  f = bdd_and(dd, a.get(), b.get());
  EXPECT_EQ(refs(f), held);

  BddRef r(dd, f);
  BddRef moved(std::move(r));
  EXPECT_EQ(r.get(), nullptr);
  EXPECT_EQ(moved.get(), f);
  EXPECT_EQ(refs(f), held);

  /* Move assignment frees what the target held. */
  BddRef other(dd, bdd_dup(a.get()));
  const int a_refs = refs(a.get());
  other = std::move(moved);
  EXPECT_EQ(refs(a.get()), a_refs - 1);
  EXPECT_EQ(other.get(), f);
  EXPECT_EQ(moved.get(), nullptr);
  other = std::move(other); /* itself: nothing changes */
  EXPECT_EQ(other.get(), f);
  EXPECT_EQ(refs(f), held);

  /* release hands the reference over. */
  bdd_ptr owned = other.release();
  EXPECT_EQ(other.get(), nullptr);
  EXPECT_EQ(refs(owned), held);

  /* reset frees the diagram held and takes the new one; reset() empties. */
  BddRef acc(dd, owned);
  acc.reset(bdd_or(dd, a.get(), b.get()));
  EXPECT_NE(acc.get(), owned);
  acc.reset();
  EXPECT_EQ(acc.get(), nullptr);
  acc.reset(); /* empty: nothing to free */
  EXPECT_EQ(dd_check_zero_ref(dd), 2); /* only a and b */
}

TEST_F(DdRefTest, SlotTakesInPlaceOperations)
{
  BddRef acc(dd, bdd_true(dd));
  bdd_and_accumulate(dd, acc.slot(), a.get());
  bdd_and_accumulate(dd, acc.slot(), b.get());
  bdd_ptr f = bdd_and(dd, a.get(), b.get());
  EXPECT_EQ(acc.get(), f);
  bdd_free(dd, f);
  AddRef sum(dd, add_false(dd));
  AddRef v(dd, add_new_var_with_index(dd, 2));
  add_or_accumulate(dd, sum.slot(), v.get());
  EXPECT_EQ(sum.get(), v.get());
}

/* A function holding diagrams when a wrapper reports an error: the guard
   gets the error, and every reference is back. */
TEST_F(DdRefTest, ErrorUnwindingFreesEveryHandle)
{
  const int a_refs = refs(a.get());
  std::vector<BddRef> many;
  const std::string s = reported([&] {
    BddRef f(dd, bdd_and(dd, a.get(), b.get()));
    AddRef g(dd, bdd_to_add(dd, f.get()));
    many.emplace_back(dd, bdd_dup(a.get()));
    BddRef t(dd, bdd_true(dd));
    bdd_then(dd, t.get()); /* reports an error */
    f.release();           /* not reached */
  });
  EXPECT_NE(s.find("bdd_then: called on a constant bdd."), std::string::npos) << s;
  EXPECT_EQ(refs(a.get()), a_refs + 1); /* the one the vector keeps */
  many.clear();
  EXPECT_EQ(refs(a.get()), a_refs);
  EXPECT_EQ(dd_check_zero_ref(dd), 2);
}

}  // namespace
