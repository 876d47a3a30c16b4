#include "base/core/sat/sat.h"

#include <gtest/gtest.h>
#include <limits.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "base/core/sat/SatIncSolver.h"
#include "base/core/utils/KavloEnv.h"
#include "base/core/utils/Object_private.h"
#include "tests/support/core_env.h"

namespace {

typedef std::vector<int> Clause;

/* A CNF record of the given clauses (formula literal f, INT_MAX for a
   constant). */
BeCnf_ptr make_cnf(const std::vector<Clause>& clauses, int formula_literal)
{
  BeCnf_ptr cnf = BeCnf_create(nullptr);
  /* pushed at the head: add them backwards to keep their order */
  for (auto it = clauses.rbegin(); it != clauses.rend(); ++it) {
    BeCnf_add_clause(cnf, it->data(), (int)it->size());
  }
  BeCnf_set_formula_literal(cnf, formula_literal);
  return cnf;
}

std::vector<int> ints_of(Slist_ptr list)
{
  std::vector<int> v;
  for (SlistIter it = Slist_first(list); !SlistIter_is_end(it); it = SlistIter_next(it)) {
    v.push_back(PTR_TO_INT(SlistIter_element(it)));
  }
  return v;
}

Slist_ptr slist_of(const std::vector<int>& v)
{
  Slist_ptr list = Slist_create();
  for (auto it = v.rbegin(); it != v.rend(); ++it) Slist_push(list, PTR_FROM_INT(void*, *it));
  return list;
}

class SatTest : public CoreEnvTest {
 protected:
  void SetUp() override
  {
    CoreEnvTest::SetUp();
    Sat_Init(env);
  }
};

/* A stand-in for the simulation state: counts its destructions. */
struct CountedObject {
  Object base;
  int* destroyed;
};

void counted_finalize(Object_ptr self, void* arg)
{
  (void)arg;
  CountedObject* o = (CountedObject*)self;
  ++*o->destroyed;
  object_deinit(self);
  delete o;
}

TEST_F(SatTest, QuitDestroysTheSimulationStateWhenPresent)
{
  Sat_Quit(env); /* none there: nothing to do */
  int destroyed = 0;
  CountedObject* o = new CountedObject;
  object_init(&o->base);
  o->base.finalize = counted_finalize;
  o->destroyed = &destroyed;
  KavloEnv_set_value(env, "esimulatestate", o);
  Sat_Quit(env);
  EXPECT_EQ(destroyed, 1);
  EXPECT_FALSE(KavloEnv_has_value(env, "esimulatestate"));
  Sat_Quit(env);
  EXPECT_EQ(destroyed, 1);
}

TEST_F(SatTest, SolversAreCreatedByNameWithTheirMessages)
{
  capture_log();
  SatSolver_ptr s = Sat_create_solver(env, "minisat");
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(SatSolver_get_name(s), "MiniSat");
  EXPECT_EQ(take_log(), "");
  SatSolver_destroy(s);
  EXPECT_EQ(Sat_create_solver(env, "zchaff"), nullptr);

  set_verbose_level(opts(), 1);
  s = Sat_create_solver(env, "minisat");
  SatSolver_destroy(s);
  EXPECT_EQ(take_log(),
            "Creating a SAT solver instance 'minisat' ...\n"
            "Created an SAT solver instance 'minisat'\n"
            "Destroying a SAT solver instance 'MiniSat'\n"
            "Done\n");
  SatIncSolver_ptr inc = Sat_create_incremental_solver(env, "MINISAT");
  ASSERT_NE(inc, nullptr);
  SatIncSolver_destroy(inc);
  EXPECT_EQ(Sat_create_incremental_solver_flagged(env, "foo"), nullptr);
  EXPECT_EQ(take_log(),
            "Creating an incremental SAT solver instance 'MINISAT'...\n"
            "Created an incremental SAT solver instance 'MINISAT'\n"
            "Destroying a SAT solver instance 'MiniSat'\n"
            "Done\n"
            "Creating an incremental SAT solver instance 'foo'...\n"
            "Failed: 'foo' is not available\n");
}

TEST_F(SatTest, TheOptionTakesTheSolverNames)
{
  EXPECT_STREQ(Sat_normalize_solver_name("MINIsat"), "MiniSat");
  EXPECT_EQ(Sat_normalize_solver_name("foo"), nullptr);
  char* names = Sat_get_available_solvers();
  EXPECT_STREQ(names, "MiniSat ");
  Mem_free(names);
  EXPECT_TRUE(set_sat_solver(opts(), "minisat"));
  EXPECT_STREQ(get_sat_solver(opts()), "MiniSat");
  EXPECT_FALSE(set_sat_solver(opts(), "foo"));
  EXPECT_EQ(take_err(), "The available SAT solvers are: MiniSat \n");
}

TEST_F(SatTest, ConstantsMarkGroupsUnsatisfiable)
{
  SatIncSolver_ptr inc = Sat_create_incremental_solver(env, "MiniSat");
  SatSolver_ptr s = SAT_SOLVER_PTR(inc);
  BeCnf_ptr t = make_cnf({}, INT_MAX);
  BeCnf_ptr f = make_cnf({{}}, INT_MAX);
  const int g = SatIncSolver_create_group(inc);
  SatSolver_add(s, f, g); /* constants are ignored by add */
  SatSolver_set_polarity(s, t, 1, g);
  EXPECT_EQ(SatSolver_solve_all_groups(s), SAT_RESULT_SAT);
  SatSolver_set_polarity(s, t, -1, g);
  EXPECT_EQ(SatSolver_solve_all_groups(s), SAT_RESULT_UNSAT);
  Olist_ptr none = Olist_create();
  EXPECT_EQ(SatIncSolver_solve_groups(inc, none), SAT_RESULT_SAT);
  SatIncSolver_destroy_group(inc, g);
  EXPECT_EQ(SatSolver_solve_all_groups(s), SAT_RESULT_SAT);
  SatSolver_set_polarity(s, f, 1, SatSolver_get_permanent_group(s));
  EXPECT_EQ(SatSolver_solve_all_groups(s), SAT_RESULT_UNSAT);
  EXPECT_LE(SatSolver_get_last_solving_time(s), 1);
  EXPECT_EQ(SatIncSolver_solve_groups(inc, none), SAT_RESULT_UNSAT);
  Olist_destroy(none);
  BeCnf_destroy(t);
  BeCnf_destroy(f);
  SatIncSolver_destroy(inc);
}

TEST_F(SatTest, ModelsAreCachedUntilTheNextSolve)
{
  SatSolver_ptr s = Sat_create_solver(env, "MiniSat");
  BeCnf_ptr cnf = make_cnf({{1, -2}, {2}}, 1);
  SatSolver_add(s, cnf, SatSolver_get_permanent_group(s));
  ASSERT_EQ(SatSolver_solve_all_groups(s), SAT_RESULT_SAT);
  Slist_ptr m = SatSolver_get_model(s);
  EXPECT_EQ(SatSolver_get_model(s), m);
  std::vector<int> v = ints_of(m);
  std::sort(v.begin(), v.end());
  EXPECT_EQ(v, (std::vector<int>{1, 2}));
  ASSERT_EQ(SatSolver_solve_all_groups(s), SAT_RESULT_SAT);
  Slist_ptr again = SatSolver_get_model(s);
  EXPECT_EQ(ints_of(again).size(), 2u);
  BeCnf_destroy(cnf);
  SatSolver_destroy(s);
}

/* Every solve recomputes the conflicts: a group solve after an
   assumption solve has none, whether the solver ran or not. */
TEST_F(SatTest, ConflictsBelongToTheLastSolve)
{
  SatIncSolver_ptr inc = Sat_create_incremental_solver(env, "MiniSat");
  SatSolver_ptr s = SAT_SOLVER_PTR(inc);
  BeCnf_ptr perm = make_cnf({{-1}}, 1);
  SatSolver_add(s, perm, SatSolver_get_permanent_group(s));
  const int g = SatIncSolver_create_group(inc);
  const int h = SatIncSolver_create_group(inc);
  BeCnf_ptr contradiction = make_cnf({{2}, {-2}}, 2);
  SatSolver_add(s, contradiction, g);
  BeCnf_ptr t = make_cnf({}, INT_MAX);
  SatSolver_set_polarity(s, t, -1, h);
  Slist_ptr a = slist_of({3, 1});
  Olist_ptr only_g = Olist_create();
  Olist_append(only_g, PTR_FROM_INT(void*, g));
  Olist_ptr only_h = Olist_create();
  Olist_append(only_h, PTR_FROM_INT(void*, h));

  ASSERT_EQ(SatSolver_solve_all_groups_assume(s, a), SAT_RESULT_UNSAT);
  EXPECT_EQ(ints_of(SatSolver_get_conflicts(s)), (std::vector<int>{1}));
  ASSERT_EQ(SatIncSolver_solve_groups(inc, only_h), SAT_RESULT_UNSAT); /* solver not called */
  EXPECT_EQ(ints_of(SatSolver_get_conflicts(s)), (std::vector<int>{}));
  ASSERT_EQ(SatSolver_solve_all_groups_assume(s, a), SAT_RESULT_UNSAT);
  EXPECT_EQ(ints_of(SatSolver_get_conflicts(s)), (std::vector<int>{1}));
  ASSERT_EQ(SatIncSolver_solve_groups(inc, only_g), SAT_RESULT_UNSAT); /* solver called */
  EXPECT_EQ(ints_of(SatSolver_get_conflicts(s)), (std::vector<int>{}));
  ASSERT_EQ(SatSolver_solve_all_groups_assume(s, a), SAT_RESULT_UNSAT);
  EXPECT_EQ(ints_of(SatSolver_get_conflicts(s)), (std::vector<int>{1}));
  ASSERT_EQ(SatSolver_solve_all_groups(s), SAT_RESULT_UNSAT); /* h: not called */
  EXPECT_EQ(ints_of(SatSolver_get_conflicts(s)), (std::vector<int>{}));

  Olist_destroy(only_g);
  Olist_destroy(only_h);
  Slist_destroy(a);
  BeCnf_destroy(t);
  BeCnf_destroy(contradiction);
  BeCnf_destroy(perm);
  SatIncSolver_destroy(inc);
}

TEST_F(SatTest, PolarityModesAndPreferredVariablesSteerTheModel)
{
  SatSolver_ptr s = Sat_create_solver(env, "MiniSat");
  BeCnf_ptr cnf = make_cnf({{1, 2}, {3, -3}}, 1);
  SatSolver_add(s, cnf, SatSolver_get_permanent_group(s));
  auto model = [&] {
    EXPECT_EQ(SatSolver_solve_all_groups(s), SAT_RESULT_SAT);
    std::vector<int> v = ints_of(SatSolver_get_model(s));
    std::sort(v.begin(), v.end(), [](int a, int b) { return abs(a) < abs(b); });
    return v;
  };
  EXPECT_EQ(SatSolver_get_polarity_mode(s), 1);
  Slist_ptr pref = slist_of({1});
  SatSolver_set_preferred_variables(s, pref);
  EXPECT_EQ(model(), (std::vector<int>{-1, 2, -3}));
  SatSolver_clear_preferred_variables(s);
  Slist_destroy(pref);
  pref = slist_of({2, 1});
  SatSolver_set_preferred_variables(s, pref);
  EXPECT_EQ(model(), (std::vector<int>{1, -2, -3}));
  Slist_destroy(pref);
  SatSolver_set_polarity_mode(s, 0);
  EXPECT_EQ(SatSolver_get_polarity_mode(s), 0);
  EXPECT_EQ(model(), (std::vector<int>{1, 2, 3}));
  SatSolver_set_random_mode(s, 0.0);
  EXPECT_EQ(SatSolver_get_polarity_mode(s), 2);
  SatSolver_set_random_mode(s, 17.0);
  EXPECT_EQ(SatSolver_get_polarity_mode(s), 3);
  BeCnf_destroy(cnf);
  SatSolver_destroy(s);
}

TEST_F(SatTest, InterpolationStopsThroughThePlaceholder)
{
  SatSolver_ptr s = Sat_create_solver(env, "MiniSat");
  EXPECT_EXIT(SatSolver_new_itp_group(s), testing::ExitedWithCode(4),
              "sat_solver_new_itp_group: reached invalid code");
  EXPECT_EXIT(SatSolver_curr_itp_group(s), testing::ExitedWithCode(4),
              "sat_solver_curr_itp_group: reached invalid code");
  SatSolver_destroy(s);
}

/* ---------------------------------------------------------------------- */
/* Random scenarios against brute force                                    */

const int kVars = 6;

bool satisfies(unsigned bits, const Clause& c)
{
  for (int l : c) {
    const bool value = (bits >> (abs(l) - 1)) & 1u;
    if ((l > 0) == value) return true;
  }
  return false;
}

/* Whether the clauses and the unit literals have a model over kVars. */
bool brute_sat(const std::vector<Clause>& clauses, const std::vector<int>& units)
{
  for (unsigned bits = 0; bits < (1u << kVars); ++bits) {
    bool ok = true;
    for (const Clause& c : clauses) ok = ok && satisfies(bits, c);
    for (int u : units) ok = ok && satisfies(bits, Clause{u});
    if (ok) return true;
  }
  return false;
}

struct Group {
  int id;
  std::vector<Clause> clauses;
};

TEST_F(SatTest, RandomGroupScenariosAgreeWithBruteForce)
{
  std::mt19937 rng(4711);
  auto pick = [&](int n) { return (int)(rng() % (unsigned)n); };
  auto random_clause = [&] {
    Clause c;
    const int len = 1 + pick(3);
    for (int i = 0; i < len; ++i) c.push_back((1 + pick(kVars)) * (pick(2) ? 1 : -1));
    return c;
  };
  int checks = 0;
  for (int round = 0; round < 60; ++round) {
    SatIncSolver_ptr inc = Sat_create_incremental_solver(env, "MiniSat");
    SatSolver_ptr s = SAT_SOLVER_PTR(inc);
    std::vector<Clause> permanent;
    std::vector<Group> groups;
    for (int step = 0; step < 25; ++step) {
      const int action = pick(10);
      if (action == 0 || groups.empty()) {
        groups.push_back({SatIncSolver_create_group(inc), {}});
      }
      else if (action <= 3) {
        /* clauses into the permanent group or a group */
        std::vector<Clause> cs = {random_clause(), random_clause()};
        const bool perm = pick(3) == 0;
        Group& g = groups[(size_t)pick((int)groups.size())];
        BeCnf_ptr cnf = make_cnf(cs, 1);
        SatSolver_add(s, cnf, perm ? SatSolver_get_permanent_group(s) : g.id);
        BeCnf_destroy(cnf);
        auto& target = perm ? permanent : g.clauses;
        target.insert(target.end(), cs.begin(), cs.end());
      }
      else if (action == 4) {
        /* a formula literal asserted with a polarity */
        const int lit = (1 + pick(kVars)) * (pick(2) ? 1 : -1);
        const int pol = pick(2) ? 1 : -1;
        Group& g = groups[(size_t)pick((int)groups.size())];
        BeCnf_ptr cnf = make_cnf({}, lit);
        SatSolver_set_polarity(s, cnf, pol, g.id);
        BeCnf_destroy(cnf);
        g.clauses.push_back({pol * lit});
      }
      else if (action == 5) {
        const size_t i = (size_t)pick((int)groups.size());
        if (pick(2)) {
          SatIncSolver_destroy_group(inc, groups[i].id);
        }
        else {
          SatIncSolver_move_to_permanent_and_destroy_group(inc, groups[i].id);
          permanent.insert(permanent.end(), groups[i].clauses.begin(), groups[i].clauses.end());
        }
        groups.erase(groups.begin() + (long)i);
      }
      else {
        /* a solve: all groups, some groups, without some, or assumptions */
        const int kind = pick(4);
        std::vector<Clause> active = permanent;
        std::vector<int> assumptions;
        Olist_ptr listed = Olist_create();
        std::set<int> chosen;
        for (const Group& g : groups) {
          if (pick(2)) {
            chosen.insert(g.id);
            Olist_append(listed, PTR_FROM_INT(void*, g.id));
          }
        }
        SatSolverResult r;
        if (kind == 0) {
          for (const Group& g : groups) active.insert(active.end(), g.clauses.begin(), g.clauses.end());
          r = SatSolver_solve_all_groups(s);
        }
        else if (kind == 1) {
          for (const Group& g : groups) {
            if (chosen.count(g.id)) active.insert(active.end(), g.clauses.begin(), g.clauses.end());
          }
          r = SatIncSolver_solve_groups(inc, listed);
        }
        else if (kind == 2) {
          for (const Group& g : groups) {
            if (!chosen.count(g.id)) active.insert(active.end(), g.clauses.begin(), g.clauses.end());
          }
          r = SatIncSolver_solve_without_groups(inc, listed);
        }
        else {
          const int n = pick(4);
          for (int i = 0; i < n; ++i) assumptions.push_back((1 + pick(kVars)) * (pick(2) ? 1 : -1));
          Slist_ptr a = slist_of(assumptions);
          r = SatSolver_solve_all_groups_assume(s, a);
          Slist_destroy(a);
        }
        Olist_destroy(listed);
        const bool expected = brute_sat(active, assumptions);
        ASSERT_EQ(r, expected ? SAT_RESULT_SAT : SAT_RESULT_UNSAT)
            << "round " << round << " step " << step << " kind " << kind;
        ++checks;
        if (expected) {
          /* the model: CNF literals only, each variable once, satisfying */
          unsigned bits = 0;
          std::set<int> seen;
          for (int l : ints_of(SatSolver_get_model(s))) {
            ASSERT_TRUE(l != 0 && abs(l) <= kVars) << l;
            ASSERT_TRUE(seen.insert(abs(l)).second);
            if (l > 0) bits |= 1u << (l - 1);
          }
          for (const Clause& c : active) {
            ASSERT_TRUE(satisfies(bits, c));
          }
          for (int u : assumptions) ASSERT_TRUE(seen.count(abs(u)) && satisfies(bits, Clause{u}));
        }
        else {
          /* the conflicts: assumptions of this solve that alone are
             inconsistent with the active clauses */
          std::vector<int> conflict = ints_of(SatSolver_get_conflicts(s));
          EXPECT_EQ(SatSolver_get_conflicts(s), SatSolver_get_conflicts(s));
          for (int l : conflict) {
            ASSERT_NE(std::find(assumptions.begin(), assumptions.end(), l), assumptions.end())
                << "stale or foreign conflict literal " << l;
          }
          if (kind == 3) {
            ASSERT_FALSE(brute_sat(active, conflict));
          }
        }
      }
    }
    SatIncSolver_destroy(inc);
  }
  EXPECT_GT(checks, 300);
}

}  // namespace
