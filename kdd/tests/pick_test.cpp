/* Picking cubes and minterms, the random generator, widest cubes and
   prime expansion against brute force on random functions. */
#include <set>
#include <string>

#include "kdd/tests/kdd_fixture.h"

namespace kddtest {
namespace {

/* Literals of a cube (a conjunction of literals), or -1 when it is none. */
static int cube_literals(DdKernel* k, DdEdge c)
{
  int n = 0;
  DdEdge zero = Kdd_Not(k->leaf_true);
  while (c != k->leaf_true) {
    if (Kdd_IsLeaf(c)) return -1;
    DdEdge t, e;
    kddNodeBranches(c, &t, &e);
    if (t == zero) c = e;
    else if (e == zero) c = t;
    else return -1;
    n++;
  }
  return n;
}

/* Is the table an implicant (cube) of f none of whose literals can be
   dropped? Literals given by the variables the cube depends on. */
static bool is_prime(const TT& cube, const TT& f)
{
  if ((cube & ~f).any()) return false;
  for (int i = 0; i < kVars; i++) {
    TT widened;
    bool depends = false;
    for (unsigned a = 0; a < kRows; a++) {
      bool v = cube[a] || cube[a ^ (1u << i)];
      widened[a] = v;
      depends |= cube[a] != cube[a ^ (1u << i)];
    }
    if (depends && (widened & ~f).none()) return false;
  }
  return true;
}

class Pick : public KddTest {};

TEST_F(Pick, RandomGeneratorSeeds)
{
  auto draw = [](int32_t seed) {
    Kdd_SeedRandom(seed);
    std::vector<int32_t> v;
    for (int i = 0; i < 200; i++) v.push_back(Kdd_NextRandom());
    return v;
  };
  std::vector<int32_t> s0 = draw(0), s1 = draw(1), s7 = draw(7), sm7 = draw(-7);
  EXPECT_EQ(s0, s1);
  EXPECT_EQ(s7, sm7);
  EXPECT_NE(s1, s7);
  EXPECT_EQ(draw(12345), draw(12345));
  std::set<int32_t> distinct(s7.begin(), s7.end());
  EXPECT_GT(distinct.size(), 190u);
  int high = 0;
  for (int32_t r : draw(99)) {
    EXPECT_GE(r, 0);
    EXPECT_LE(r, 2147483561);
    high += r > 1073741780;
  }
  EXPECT_GT(high, 60);
  EXPECT_LT(high, 140);
  draw(INT32_MIN); /* |seed| does not overflow */
}

TEST_F(Pick, CubesAndMintermsLieInTheFunction)
{
  Kdd_SeedRandom(4242);
  char s[kVars];
  DdEdge all[kVars];
  for (int i = 0; i < kVars; i++) all[i] = x(i);
  for (int trial = 0; trial < 30; trial++) {
    TT tf = random_table(rng);
    DdEdge f = build(k, tf);
    if (tf.none()) {
      EXPECT_EQ(Kdd_bddPickCube(k, f, s), 0);
      EXPECT_EQ(Kdd_bddRandomCube(k, f, s), 0);
      EXPECT_EQ(Kdd_bddPickMinterm(k, f, all, kVars), nullptr);
      EXPECT_EQ(Kdd_bddRandomMinterm(k, f, all, kVars), nullptr);
      drop(f);
      continue;
    }
    ASSERT_EQ(Kdd_bddPickCube(k, f, s), 1);
    TT c = cube_array_table(s);
    EXPECT_TRUE((c & ~tf).none());
    std::set<std::string> seen;
    for (int i = 0; i < 12; i++) {
      ASSERT_EQ(Kdd_bddPickOneCube(k, f, s), 1);
      EXPECT_TRUE((cube_array_table(s) & ~tf).none());
      seen.insert(std::string(s, kVars));
    }
    DdEdge m = keep(Kdd_bddPickMinterm(k, f, all, kVars));
    EXPECT_EQ(Kdd_MintermCount(k, m, kVars), 1.0);
    EXPECT_TRUE(Kdd_bddImplies(k, m, f));
    DdEdge r = keep(Kdd_bddRandomMinterm(k, f, all, kVars));
    EXPECT_EQ(Kdd_MintermCount(k, r, kVars), 1.0);
    EXPECT_TRUE(Kdd_bddImplies(k, r, f));
    /* Over the first half of the variables: a cube over them meeting f. */
    DdEdge half = keep(Kdd_bddRandomMinterm(k, f, all, kVars / 2));
    EXPECT_EQ(cube_literals(k, half), kVars / 2);
    EXPECT_LT(Kdd_bddDeepestVar(k, half), kVars / 2);
    DdEdge meet = keep(Kdd_bddConj(k, half, f));
    EXPECT_NE(meet, zero());
    for (DdEdge e : {m, r, half, meet, f}) drop(e);
  }
}

TEST_F(Pick, RandomPicksReachEveryCube)
{
  /* x0 xor x1 xor x2 has four cubes (paths) to one. */
  DdEdge a = keep(Kdd_bddExor(k, x(0), x(1)));
  DdEdge f = keep(Kdd_bddExor(k, a, x(2)));
  Kdd_SeedRandom(3);
  char s[kVars];
  std::set<std::string> seen;
  for (int i = 0; i < 200; i++) {
    ASSERT_EQ(Kdd_bddRandomCube(k, f, s), 1);
    seen.insert(std::string(s, 3));
  }
  EXPECT_EQ(seen.size(), 4u);
  drop(f);
  drop(a);
}

TEST_F(Pick, WidestCubeIsAShortestPath)
{
  for (int trial = 0; trial < 30; trial++) {
    TT tf = random_table(rng);
    DdEdge f = build(k, tf);
    int length = -1;
    DdEdge c = keep(Kdd_bddWidestCube(k, f, &length));
    if (tf.none()) {
      EXPECT_EQ(c, zero());
      EXPECT_EQ(length, DD_NO_PATH);
      drop(c);
      drop(f);
      continue;
    }
    EXPECT_EQ(cube_literals(k, c), length);
    EXPECT_TRUE(Kdd_bddImplies(k, c, f));
    /* Fewest literals over every path of the diagram. */
    int best = DD_NO_PATH;
    int32_t* cube = nullptr;
    node_ptr value = nullptr;
    DdGenerator* gen = Kdd_CubeGenFirst(k, f, &cube, &value);
    for (; !Kdd_GenExhausted(gen); Kdd_CubeGenNext(gen, &cube, &value)) {
      int n = 0;
      for (int i = 0; i < kVars; i++) n += cube[i] != 2;
      if (n < best) best = n;
    }
    Kdd_GenDestroy(gen);
    EXPECT_EQ(length, best);
    drop(c);
    drop(f);
  }
}

TEST_F(Pick, ExpansionGivesPrimeImplicants)
{
  char s[kVars];
  for (int trial = 0; trial < 30; trial++) {
    TT tf = random_table(rng);
    if (tf.none()) continue;
    DdEdge f = build(k, tf);
    ASSERT_EQ(Kdd_bddPickCube(k, f, s), 1);
    /* Narrow the cube to a minterm over every variable, then widen it. */
    for (int i = 0; i < kVars; i++) {
      if (s[i] == 2) s[i] = (char)(rng() & 1);
    }
    TT mt = cube_array_table(s);
    DdEdge m = build(k, mt);
    DdEdge p = keep(Kdd_bddExpandToPrime(k, m, f));
    TT tp = table_of(k, p);
    EXPECT_TRUE((mt & ~tp).none()) << "the prime contains the cube";
    EXPECT_TRUE(is_prime(tp, tf));
    EXPECT_GE(cube_literals(k, p), 0);
    /* A cube outside f is refused. */
    if ((~tf).any()) {
      DdEdge out = keep(Kdd_bddPickMinterm(k, Kdd_Not(f), k->projections, kVars));
      EXPECT_EQ(Kdd_bddExpandToPrime(k, out, f), nullptr);
      drop(out);
    }
    for (DdEdge e : {m, p, f}) drop(e);
  }
}

TEST_F(Pick, EdgeCases)
{
  char s[kVars];
  DdEdge x_or_y = keep(Kdd_bddDisj(k, x(0), x(1)));
  DdEdge xy = keep(Kdd_bddConj(k, x(0), x(1)));
  DdEdge z = x(2);
  DdEdge xy_or_z = keep(Kdd_bddDisj(k, xy, z));
  ASSERT_EQ(Kdd_bddPickCube(k, x_or_y, s), 1);
  EXPECT_EQ(s[0], 1);
  EXPECT_EQ(s[1], 2);
  EXPECT_EQ(Kdd_bddPickCube(k, zero(), s), 0);
  EXPECT_EQ(Kdd_bddPickCube(k, one(), s), 1);
  EXPECT_EQ(std::string(s, kVars), std::string(kVars, 2));
  EXPECT_EQ(Kdd_bddPickCube(k, x_or_y, nullptr), 0);
  EXPECT_EQ(Kdd_bddPickOneCube(k, nullptr, s), 0);

  DdEdge vx[1] = {x(0)};
  DdEdge vxy[2] = {x(0), x(1)};
  EXPECT_EQ(Kdd_bddPickMinterm(k, xy, vx, 1), nullptr);
  EXPECT_EQ(Kdd_bddPickMinterm(k, xy, vxy, 2), xy);
  EXPECT_EQ(Kdd_bddRandomMinterm(k, x(5), nullptr, 0), one());

  int length = -1;
  EXPECT_EQ(Kdd_bddWidestCube(k, x_or_y, &length), x(0));
  EXPECT_EQ(length, 1);
  EXPECT_EQ(Kdd_bddWidestCube(k, xy_or_z, &length), xy);
  EXPECT_EQ(length, 2);
  EXPECT_EQ(Kdd_bddWidestCube(k, one(), &length), one());
  EXPECT_EQ(length, 0);
  EXPECT_EQ(Kdd_bddWidestCube(k, zero(), &length), zero());
  EXPECT_EQ(length, DD_NO_PATH);

  EXPECT_EQ(Kdd_bddExpandToPrime(k, xy, x(0)), x(0));
  EXPECT_EQ(Kdd_bddExpandToPrime(k, x(0), xy), nullptr);
  /* Not a cube: refused. */
  EXPECT_EQ(Kdd_bddExpandToPrime(k, x_or_y, one()), nullptr);
  for (DdEdge e : {x_or_y, xy, xy_or_z}) drop(e);
}

}  // namespace
}  // namespace kddtest
