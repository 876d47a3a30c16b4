/* The Diophantine tableau of the integer solver with its constraint
   operations and fresh-variable provider: a table of the small cases, then
   random systems added, retracted and re-added, each answer compared with
   the z3 program, conflicts and definitions checked by exact arithmetic,
   and a stop requested inside the elimination. */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "smt/Number.h"
#include "smt/TermManager.h"
#include "smt/la/LinearTermMapper.h"
#include "smt/la/NumberUtil.h"
#include "smt/laz/ConstraintOps.h"
#include "smt/laz/DiophantineTableau.h"
#include "smt/laz/FreshVarProvider.h"
#include "smt/laz/LaZProof.h"
#include "smt/laz/SolverValues.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_file.h"

namespace {

using tblt::Number;
using tblt::Term;
using tblt::la::LinearConstraint;
using namespace tblt::laz;

Number q(long n, long d = 1) { return Number(n) / Number(d); }

/* The value in the big form. */
Number big_form(const Number& v)
{
  Number b = Number::pow2(70);
  b = v;
  return b;
}

/* sum of coef * x(var), without a constant. */
LinearConstraint lc(const std::vector<std::pair<int32_t, Number>>& terms)
{
  LinearConstraint c;
  for (auto& t : terms) add_term(c, t.first, t.second);
  return c;
}
/* The same with a constant (present even when it is 0). */
LinearConstraint lc(const std::vector<std::pair<int32_t, Number>>& terms, long constant)
{
  LinearConstraint c = lc(terms);
  add_to_constant(c, Number(constant));
  return c;
}

std::string text(const LinearConstraint& c) { return to_string(c); }

/* Hands out ids from a counter and records what it draws and releases. */
struct CountingProvider : FreshVarProvider {
  explicit CountingProvider(int32_t first) : next(first) {}
  int32_t new_var() override
  {
    drawn.push_back(next);
    return next++;
  }
  void release_var(int32_t v) override { released.push_back(v); }
  int32_t next;
  std::vector<int32_t> drawn, released;
};

/* The mapper's provider, recording what passes through it. */
struct RecordingProvider : FreshVarProvider {
  explicit RecordingProvider(tblt::la::LinearTermMapper* m) : inner(m) {}
  int32_t new_var() override
  {
    const int32_t v = inner.new_var();
    drawn.push_back(v);
    return v;
  }
  void release_var(int32_t v) override
  {
    released.push_back(v);
    inner.release_var(v);
  }
  TermMapperFreshVarProvider inner;
  std::vector<int32_t> drawn, released;
};

/* A proof node that tells when it is destroyed. */
struct WatchedProof : tblt::proof::Proof {
  explicit WatchedProof(bool* d) : destroyed(d) {}
  ~WatchedProof() override { *destroyed = true; }
  bool* destroyed;
};

tblt::la::DeltaValue dv(const Number& r, long k = 0) { return tblt::la::DeltaValue(r, Number(k)); }

/* A branch-and-bound simplex of the value helpers holding the values. */
void set_bb_values(SolverValues& v, std::unique_ptr<tblt::la::Solver>& owner,
                   const std::vector<std::pair<int32_t, tblt::la::DeltaValue>>& values)
{
  owner.reset(v.make_bb_solver());
  int32_t index = 1;
  for (const auto& x : values) {
    owner->add_equality(index, x.first, x.second);
    ASSERT_TRUE(owner->push_constraint(index++));
  }
  ASSERT_TRUE(owner->full_check(false));
  owner->build_model(std::vector<LinearConstraint>());
  v.bb_simplex_ = owner.get();
}

std::string dump_text(const DiophantineTableau& t)
{
  std::ostringstream s;
  t.print(s);
  return s.str();
}

struct Case {
  const char* name;
  std::function<void()> run;
};

TEST(LazTableau, Cases)
{
  const std::vector<Case> cases = {
      // constraint operations
      {"add_term of 0 and of the opposite coefficient",
       [] {
         LinearConstraint c = lc({{1, q(3)}}, 5);
         add_term(c, 2, q(0));
         EXPECT_EQ(text(c), "3*x1 + 5 = 0");
         add_term(c, 1, q(-3));
         EXPECT_EQ(text(c), "5 = 0");
       }},
      {"add_to_constant makes a constant 0 and removes a cancelled one",
       [] {
         LinearConstraint c = lc({{1, q(1)}});
         add_to_constant(c, q(0));
         EXPECT_TRUE(c.has_constant());
         EXPECT_EQ(text(c), "1*x1 + 0 = 0");
         add_to_constant(c, q(4));
         add_to_constant(c, q(-4));
         EXPECT_FALSE(c.has_constant());
       }},
      {"gcd test",
       [] {
         const struct {
           LinearConstraint c;
           bool fails;
         } rows[] = {
             {lc({{1, q(2)}, {2, q(4)}}, 3), true},
             {lc({{1, q(2)}, {2, q(4)}}, 6), false},
             {lc({{-3, q(1)}}, 5), true},
             {lc({{-3, q(1)}}), false},
             {lc({{-3, q(1)}, {1, q(2)}}, 1), true},
             {lc({{1, q(6)}, {2, q(0)}}), false},
             {lc({{1, big_form(q(6))}, {2, Number::pow2(80) * q(3)}}, 9), true},
             {lc({{1, Number::pow2(70) * q(3)}, {2, Number::pow2(71) * q(3)}}, 0), false},
         };
         for (const auto& r : rows) EXPECT_EQ(has_no_integer_solution(r.c), r.fails) << text(r.c);
       }},
      {"text form",
       [] {
         EXPECT_EQ(text(lc({{1, q(3)}, {4, q(-2)}}, 5)), "3*x1 + -2*x4 + 5 = 0");
         EXPECT_EQ(text(lc({}, 5)), "5 = 0");
         EXPECT_EQ(text(lc({{2, q(1, 2)}})), "1/2*x2 = 0");
         EXPECT_EQ(text(LinearConstraint()), "EMPTY");
         std::ostringstream s;
         s << lc({{-1, q(1)}}, -7);
         EXPECT_EQ(s.str(), "1*x-1 + -7 = 0");
       }},
      {"split_integer_part in both forms",
       [] {
         Number v = q(-5, 3);
         ASSERT_TRUE(v.is_small_form());
         EXPECT_EQ(split_integer_part(v), q(-1));
         EXPECT_EQ(v, q(-2, 3));
         Number b = big_form(q(-5, 3));
         ASSERT_FALSE(b.is_small_form());
         EXPECT_EQ(split_integer_part(b), q(-2));
         EXPECT_EQ(b, q(1, 3));
         Number seven = q(7);
         EXPECT_EQ(split_integer_part(seven), q(7));
         EXPECT_EQ(seven, q(0));
         Number huge = Number::pow2(90) + q(1, 2);
         EXPECT_EQ(split_integer_part(huge), Number::pow2(90));
         EXPECT_EQ(huge, q(1, 2));
       }},
      {"substitute and add_scaled",
       [] {
         LinearConstraint c = lc({{1, q(4)}, {2, q(1)}});
         substitute(c, 1, lc({{1, q(-1)}, {2, q(2)}}, 3));
         EXPECT_EQ(text(c), "9*x2 + 12 = 0");
         LinearConstraint d = lc({{1, q(1)}, {3, q(2)}}, 0);  // constant 0 kept
         substitute(d, 1, lc({{1, q(-1)}, {3, q(-2)}}, 0));
         EXPECT_EQ(text(d), "0 = 0");
         LinearConstraint e = lc({{1, q(1)}}, 3);
         add_scaled(e, lc({{1, q(1)}, {2, q(1)}}, 3), q(-1));
         EXPECT_EQ(text(e), "-1*x2 = 0");
         LinearConstraint f = lc({{1, q(2)}});
         add_scaled(f, lc({{1, q(1)}}, 1), q(1, 2));
         EXPECT_EQ(text(f), "5/2*x1 + 1/2 = 0");
       }},
      // fresh-variable provider
      {"provider draws consecutive ids and releases only its own",
       [] {
         tblt::TermManager tm;
         tblt::la::LinearTermMapper mapper(&tm);
         mapper.next_var = 5;
         mapper.add_fresh_var(3);  // another provider's
         std::unique_ptr<TermMapperFreshVarProvider> p(new TermMapperFreshVarProvider(&mapper));
         EXPECT_EQ(p->new_var(), 5);
         EXPECT_EQ(p->new_var(), 6);
         p->release_var(3);
         EXPECT_EQ(mapper.fresh_vars, (std::vector<int32_t>{3, 5, 6}));
         p->release_var(5);
         p->release_var(5);
         EXPECT_EQ(mapper.fresh_vars, (std::vector<int32_t>{3, 6}));
         EXPECT_EQ(p->new_var(), 7);
         EXPECT_EQ(p->new_var(), 8);
         EXPECT_EQ(mapper.next_var, 9);
         p.reset();
         EXPECT_EQ(mapper.fresh_vars, (std::vector<int32_t>{3}));
         EXPECT_EQ(mapper.next_var, 9);
       }},
      // tableau
      {"new tableau",
       [] {
         CountingProvider p(10);
         DiophantineTableau t(&p, true);
         EXPECT_TRUE(t.solve());
         EXPECT_EQ(t.last_equation_id(), 0);
         EXPECT_FALSE(t.is_fresh_var(10, true));
         EXPECT_EQ(dump_text(t),
                   "BEGIN DIOPHANTINE TABLEAU\nequations:\n\nsubstituted_vars:\n\nsubstituted_eqs:\n\n"
                   "var_queue:\n\nequations_stack:\nEND DIOPHANTINE TABLEAU\n");
       }},
      {"is_fresh_var on 0 and negative variables",
       [] {
         CountingProvider p(10);
         DiophantineTableau t(&p, true);
         ASSERT_TRUE(t.add_equation(1, lc({{1, q(2)}, {2, q(3)}}, 1)));
         t.save_substitutions();
         EXPECT_TRUE(t.is_fresh_var(10, false));
         EXPECT_TRUE(t.is_fresh_var(10, true));
         for (int32_t v : {0, -1, -10}) {
           EXPECT_FALSE(t.is_fresh_var(v, false));
           EXPECT_FALSE(t.is_fresh_var(v, true));
         }
       }},
      {"label term and dump line; replacing a stored equation",
       [] {
         CountingProvider p(10);
         DiophantineTableau t(&p, false);
         ASSERT_TRUE(t.add_equation(7, lc({{3, q(1)}, {4, q(-2)}})));
         EXPECT_EQ(text(t.equations.find(7)->value), "1*x-7 + 1*x3 + -2*x4 = 0");
         EXPECT_NE(dump_text(t).find("\n7 : 1*x-7 + 1*x3 + -2*x4 = 0\n"), std::string::npos);
         ASSERT_TRUE(t.add_equation(7, lc({{3, q(5)}})));
         EXPECT_EQ(text(t.equations.find(7)->value), "1*x-7 + 5*x3 = 0");
         EXPECT_EQ(t.equations.size(), 1u);
       }},
      {"retraction undoes exactly one add",
       [] {
         CountingProvider p(10);
         DiophantineTableau t(&p, true);
         ASSERT_TRUE(t.add_equation(3, lc({{1, q(1)}, {2, q(-3)}})));
         EXPECT_TRUE(p.drawn.empty());
         ASSERT_TRUE(t.add_equation(5, lc({{2, q(3)}, {4, q(5)}}, 7)));
         EXPECT_EQ(t.last_equation_id(), 5);
         ASSERT_FALSE(p.drawn.empty());
         const std::vector<int32_t> drawn = p.drawn;
         EXPECT_EQ(t.retract_last_equation(), 5);
         std::vector<int32_t> released = p.released;
         std::reverse(released.begin(), released.end());
         EXPECT_EQ(released, drawn);
         EXPECT_EQ(t.last_equation_id(), 3);
         EXPECT_EQ(t.equations.size(), 1u);
         EXPECT_TRUE(t.is_substituted(1));
         EXPECT_FALSE(t.is_substituted(2));
         EXPECT_TRUE(t.fresh_vars.empty());
         EXPECT_EQ(t.retract_last_equation(), 3);
         EXPECT_EQ(t.last_equation_id(), 0);
         EXPECT_TRUE(t.equations.empty());
         EXPECT_TRUE(t.substituted_vars.empty());
         EXPECT_EQ(t.retract_last_equation(), 0);  // nothing left to undo
         EXPECT_TRUE(t.solve());
       }},
      {"reset releases in reverse order",
       [] {
         CountingProvider p(10);
         DiophantineTableau t(&p, false);
         ASSERT_TRUE(t.add_equation(1, lc({{1, q(6)}, {2, q(10)}, {3, q(15)}}, 1)));
         ASSERT_TRUE(t.solve());
         ASSERT_GE(p.drawn.size(), 2u);
         t.reset();
         std::vector<int32_t> released = p.released;
         std::reverse(released.begin(), released.end());
         EXPECT_EQ(released, p.drawn);
         EXPECT_TRUE(t.equations.empty());
         EXPECT_TRUE(t.solve());
       }},
      // substitution services
      {"apply_substitutions without eliminated variables",
       [] {
         CountingProvider p(10);
         DiophantineTableau t(&p, true);
         LinearConstraint out;
         const LinearConstraint in = lc({{1, q(2)}, {-4, q(1)}}, 3);
         EXPECT_FALSE(t.apply_substitutions(in, out));
         EXPECT_EQ(text(out), text(in));
       }},
      {"substitute_and_normalize",
       [] {
         CountingProvider p(10);
         DiophantineTableau t(&p, true);
         std::vector<int32_t> ids{99};
         std::vector<Number> coeffs;
         Number g(77);
         LinearConstraint out;
         EXPECT_FALSE(t.substitute_and_normalize(lc({}, 4), out, ids, &g, &coeffs));
         EXPECT_TRUE(ids.empty());
         EXPECT_EQ(g, q(0));
         EXPECT_EQ(text(out), "4 = 0");
         out = LinearConstraint();
         EXPECT_FALSE(t.substitute_and_normalize(lc({{1, q(4)}, {2, q(6)}}, 3), out, ids, &g, nullptr));
         EXPECT_EQ(g, q(2));
         EXPECT_EQ(text(out), "2*x1 + 3*x2 + 3/2 = 0");
         // x1 = 2*x2 - x(-5), by the equation stored under 5
         t.equations.find_or_insert(5).first->value = lc({{-5, q(-1)}, {1, q(-1)}, {2, q(2)}}, 0);
         t.substituted_vars.find_or_insert(1).first->value = 5;
         t.substituted_eqs.find_or_insert(5).first->value = 1;
         out = LinearConstraint();
         EXPECT_TRUE(t.substitute_and_normalize(lc({{1, q(3)}}, 1), out, ids, &g, &coeffs));
         EXPECT_EQ(ids, std::vector<int32_t>{5});
         EXPECT_EQ(coeffs, std::vector<Number>{q(-3)});
         EXPECT_EQ(g, q(6));
         EXPECT_EQ(text(out), "1*x2 + 1/6 = 0");
       }},
      {"saved definitions describe the moment they were saved",
       [] {
         CountingProvider p(10);
         DiophantineTableau t(&p, true);
         ASSERT_TRUE(t.add_equation(1, lc({{1, q(1)}, {2, q(-2)}}, -1)));  // x1 = 2*x2 + 1
         t.save_substitutions();
         ASSERT_TRUE(t.add_equation(2, lc({{2, q(1)}, {3, q(-1)}})));  // x2 = x3
         LinearConstraint d;
         EXPECT_FALSE(t.get_saved_definition(2, d));
         EXPECT_TRUE(d.entries.empty());
         ASSERT_TRUE(t.get_saved_definition(1, d));
         EXPECT_EQ(text(d), "2*x2 + 1 = 0");
         t.save_substitutions();
         LinearConstraint d2;
         ASSERT_TRUE(t.get_saved_definition(1, d2));
         EXPECT_EQ(text(d2), "2*x3 + 1 = 0");
         LinearConstraint c = lc({{1, q(1)}, {2, q(1)}, {-9, q(4)}});
         EXPECT_TRUE(t.apply_saved_substitutions(c));
         EXPECT_EQ(text(c), "3*x3 + 1 = 0");
         t.retract_last_equation();
         EXPECT_TRUE(t.get_saved_definition(2, d));  // the saved tables stay
       }},
      {"conflict explanation by descending ids",
       [] {
         CountingProvider p(10);
         DiophantineTableau t(&p, true);
         ASSERT_TRUE(t.add_equation(3, lc({{1, q(1)}, {2, q(-2)}})));
         EXPECT_FALSE(t.add_equation(7, lc({{1, q(1)}}, 1)));  // 2*x2 + 1 = 0
         std::vector<int32_t> ids;
         std::vector<Number> coeffs;
         t.get_conflict_explanation(ids, &coeffs);
         EXPECT_EQ(ids, (std::vector<int32_t>{7, 3}));
         EXPECT_EQ(coeffs.size(), 2u);
         EXPECT_FALSE(t.is_consistent());
       }},
      // elimination
      {"gcd failure of an added equation",
       [] {
         CountingProvider p(10);
         DiophantineTableau t(&p, true);
         EXPECT_FALSE(t.add_equation(1, lc({{1, q(2)}, {2, q(4)}}, 3)));
         EXPECT_EQ(text(t.get_conflict_equation()), "1*x-1 + 2*x1 + 4*x2 + 3 = 0");
         EXPECT_EQ(t.last_equation_id(), 1);
       }},
      {"coefficient -1 and 1 need no fresh variable",
       [] {
         CountingProvider p(10);
         DiophantineTableau t(&p, true);
         ASSERT_TRUE(t.add_equation(1, lc({{1, q(-1)}, {2, q(2)}}, 1)));
         EXPECT_EQ(text(t.equations.find(1)->value), "1*x-1 + -1*x1 + 2*x2 + 1 = 0");
         DiophantineTableau u(&p, true);
         ASSERT_TRUE(u.add_equation(1, lc({{1, q(1)}, {2, q(2)}}, 1)));
         EXPECT_EQ(text(u.equations.find(1)->value), "-1*x-1 + -1*x1 + -2*x2 + -1 = 0");
         EXPECT_TRUE(p.drawn.empty());
         EXPECT_TRUE(u.is_substituted(1));
       }},
      {"definition with a fresh variable and its residual",
       [] {
         CountingProvider p(9);
         DiophantineTableau t(&p, true);
         LinearConstraint E = lc({{-4, q(1)}, {1, q(3)}, {2, q(5)}}, 7);
         int32_t fresh = 0;
         const LinearConstraint R = t.make_definition(1, E, fresh);
         EXPECT_EQ(fresh, 9);
         EXPECT_EQ(text(E), "0*x-4 + -1*x1 + -1*x2 + 1*x9 + -2 = 0");
         EXPECT_EQ(text(R), "1*x-4 + 2*x2 + 3*x9 + 1 = 0");
         CountingProvider p2(9);
         DiophantineTableau u(&p2, true);
         ASSERT_TRUE(u.add_equation(4, lc({{1, q(3)}, {2, q(5)}}, 7)));
         EXPECT_EQ(text(u.equations.find(4)->value), "0*x-4 + -1*x1 + -1*x2 + 1*x9 + -2 = 0");
         EXPECT_EQ(u.substituted_vars.find(1)->value, 4);
         EXPECT_EQ(u.equations_stack.front(), 4);
         EXPECT_EQ(u.equations_stack[1], -9);
         EXPECT_TRUE(u.is_substituted(2));  // the residual went on with x2
       }},
      {"queue order and pivot rows",
       [] {
         CountingProvider p(10);
         DiophantineTableau t(&p, false);
         push_row_pivot(t, lc({{3, q(2)}, {4, q(7)}}), 1);
         push_row_pivot(t, lc({{1, q(-2)}, {2, q(5)}}), 2);
         EXPECT_EQ(t.var_queue.front().var, 1);
         push_row_pivot(t, lc({{-6, q(1)}, {1, q(2)}}), -4);
         EXPECT_EQ(t.var_queue.front().eq_id, -4);
         push_row_pivot(t, lc({{-1, q(1)}, {2, q(0)}}), 5);  // labels and zeros only
         EXPECT_EQ(t.var_queue.size(), 3u);
         DiophantineTableau u(&p, false);
         push_row_pivot(u, lc({{1, q(3)}, {2, q(-2)}, {3, q(2)}}), 8);
         ASSERT_EQ(u.var_queue.size(), 1u);
         EXPECT_EQ(u.var_queue[0].var, 2);
         EXPECT_EQ(u.var_queue[0].coeff, q(-2));
         EXPECT_EQ(u.var_queue[0].eq_id, 8);
       }},
      {"stale queue entries are skipped",
       [] {
         CountingProvider p(10);
         DiophantineTableau t(&p, true);
         ASSERT_TRUE(t.add_equation(1, lc({{1, q(1)}, {2, q(-2)}})));  // defines x1
         ASSERT_TRUE(t.add_equation(2, lc({{3, q(1)}, {4, q(-1)}})));  // defines x3
         const std::string before = dump_text(t);
         push_row_pivot(t, lc({{1, q(1)}}), 2);             // x1 is eliminated
         push_row_pivot(t, lc({{2, q(1)}}), 1);             // 1 is a definition
         t.var_queue.push_back({q(1), 5, 2});               // x5 is not in equation 2
         std::push_heap(t.var_queue.begin(), t.var_queue.end(), [](const auto& a, const auto& b) {
           return tblt::la::abs_of(b.coeff) < tblt::la::abs_of(a.coeff);
         });
         EXPECT_TRUE(t.solve());
         EXPECT_EQ(dump_text(t), before);
       }},
      {"an equation of labels only stays stored and unqueued",
       [] {
         CountingProvider p(10);
         DiophantineTableau t(&p, true);
         ASSERT_TRUE(t.add_equation(1, lc({{1, q(1)}, {2, q(-1)}})));
         ASSERT_TRUE(t.add_equation(2, lc({{1, q(2)}, {2, q(-2)}})));
         EXPECT_EQ(text(t.equations.find(2)->value), "1*x-2 + -2*x-1 = 0");
         EXPECT_TRUE(t.var_queue.empty());
         EXPECT_FALSE(t.is_substituted(2));
       }},
      // proof nodes
      {"proof nodes keep exact copies",
       [] {
         std::unique_ptr<LaZConflict, void (*)(LaZConflict*)> conflict(
             new LaZConflict(std::vector<int32_t>{4}), [](LaZConflict* p) { tblt::proof::Proof::release(p); });
         EXPECT_EQ(conflict->conflict, std::vector<int32_t>{4});
         LaZEqSubProof* node = nullptr;
         std::vector<Number> expected;
         {
           CountingProvider p(10);
           DiophantineTableau t(&p, true);
           const Number big = Number::pow2(70);
           ASSERT_TRUE(t.add_equation(1, lc({{1, big}, {2, q(-1)}})));  // x2 = 2^70 * x1
           ASSERT_FALSE(t.add_equation(2, lc({{2, q(2)}, {3, big * q(2)}}, 1)));
           std::vector<int32_t> ids;
           t.get_conflict_explanation(ids, &expected);
           node = new LaZEqSubProof(ids, expected);
           EXPECT_EQ(ids, (std::vector<int32_t>{2, 1}));
         }
         EXPECT_EQ(node->coefficients, expected);
         EXPECT_EQ(node->coefficients.size(), node->ids.size());
         tblt::proof::Proof::release(node);
         LaZTighteningProof* tight = new LaZTighteningProof({5, 9}, {Number::pow2(80)}, q(6), 31);
         EXPECT_EQ(tight->coefficients[0], Number::pow2(80));
         EXPECT_EQ(tight->ids.back(), 9);
         tblt::proof::Proof::release(tight);
         const LaZBBLemma two(8, 10, 0), three(8, 10, 13);
         EXPECT_EQ(two.literals[2], 0u);
         EXPECT_EQ(three.literals[2], 13u);
       }},
      {"branch-and-bound node owns its branches and relations",
       [] {
         bool left_gone = false, right_gone = false;
         auto* left = new WatchedProof(&left_gone);
         auto* right = new WatchedProof(&right_gone);
         tblt::la::LinearRelation rel;
         rel.kind = tblt::la::LinearRelation::LE;
         rel.lhs = lc({{1, q(1)}});
         rel.rhs = Number::pow2(90);
         auto* node = new LaZInternalBBProof(left, right, 3, 4, rel, rel);
         tblt::proof::Proof::release(left);  // the node holds the only reference now
         rel = tblt::la::LinearRelation();      // the solver pops its branch
         EXPECT_EQ(node->left_relation.rhs, Number::pow2(90));
         EXPECT_EQ(text(node->right_relation.lhs), "1*x1 = 0");
         EXPECT_EQ(right->ref_count, 2);
         tblt::proof::Proof::release(node);
         EXPECT_TRUE(left_gone);
         EXPECT_FALSE(right_gone);
         EXPECT_EQ(right->ref_count, 1);
         tblt::proof::Proof::release(right);
         EXPECT_TRUE(right_gone);
       }},
      // value helpers
      {"rounding of model and delta values",
       [] {
         const struct {
           Number v;
           Number rounded;
         } values[] = {{q(5, 2), q(2)}, {q(-5, 2), q(-3)}, {q(7, 2), q(3)}, {q(8, 3), q(3)}, {q(-4), q(-4)}};
         for (const auto& r : values) EXPECT_EQ(round_model_value(r.v), r.rounded) << r.v;
         const struct {
           tblt::la::DeltaValue v;
           Number rounded;
         } deltas[] = {{dv(q(3), -1), q(3)}, {dv(q(5, 2), 1), q(3)}, {dv(q(5, 2), -1), q(2)},
                       {dv(q(5, 2)), q(2)}, {dv(q(3), 1), q(3)}, {dv(q(-1, 2), -1), q(-1)}};
         for (const auto& r : deltas) {
           const tblt::la::DeltaValue got = round_delta_value(r.v);
           EXPECT_EQ(got.value(), r.rounded) << r.v;
           EXPECT_EQ(got.delta(), q(0)) << r.v;
         }
       }},
      {"branch-and-bound values by model state",
       [] {
         tblt::TermManager tm;
         tblt::la::LinearTermMapper mapper(&tm);
         const int32_t x = mapper.get_var(tm.make_constant(tm.declare_symbol("x", tm.int_type)));
         const int32_t r = mapper.get_var(tm.make_constant(tm.declare_symbol("r", tm.real_type)));
         CountingProvider p(100);
         DiophantineTableau t(&p, true);
         SolverValues v(&tm, &mapper, &t);
         std::unique_ptr<tblt::la::Solver> bb;
         set_bb_values(v, bb, {{x, dv(q(5, 2))}, {r, dv(q(7, 2))}});
         Number out(-1);
         EXPECT_FALSE(v.get_bb_model_value(77, out));
         EXPECT_EQ(out, q(-1));
         v.model_state_ = 3;
         ASSERT_TRUE(v.get_bb_model_value(x, out));
         EXPECT_EQ(out, q(5, 2));
         v.model_state_ = 4;
         ASSERT_TRUE(v.get_bb_model_value(x, out));
         EXPECT_EQ(out, q(2));
         ASSERT_TRUE(v.get_bb_model_value(r, out));
         EXPECT_EQ(out, q(7, 2));
         tblt::la::DeltaValue d;
         ASSERT_TRUE(v.get_bb_delta_value(x, d));
         EXPECT_EQ(d.value(), q(2));
         ASSERT_TRUE(v.get_bb_delta_value(r, d));
         EXPECT_EQ(d.value(), q(7, 2));
         v.abstract_group_values_.insert({x, q(7)});
         ASSERT_TRUE(v.get_bb_delta_value(x, d));
         EXPECT_EQ(d.value(), q(7));
         EXPECT_EQ(d.delta(), q(0));
         // a fresh variable of the tableau counts as an integer variable
         set_bb_values(v, bb, {{100, dv(q(7, 2))}});
         ASSERT_TRUE(t.add_equation(1, lc({{x, q(2)}, {r, q(3)}}, 1)));
         ASSERT_TRUE(t.is_fresh_var(100, false));
         t.save_substitutions();
         ASSERT_TRUE(v.get_bb_model_value(100, out));
         EXPECT_EQ(out, q(3));
       }},
      {"relations, definitions, substitutions and numerals",
       [] {
         tblt::TermManager tm;
         tblt::la::LinearTermMapper mapper(&tm);
         Term* xt = tm.make_constant(tm.declare_symbol("x", tm.int_type));
         Term* yt = tm.make_constant(tm.declare_symbol("y", tm.int_type));
         const int32_t x = mapper.get_var(xt), y = mapper.get_var(yt);
         const int32_t product = mapper.get_var(tm.make_times(xt, yt));
         CountingProvider p(100);
         DiophantineTableau t(&p, true);
         SolverValues v(&tm, &mapper, &t);
         EXPECT_TRUE(v.is_integral_definition(product));
         const struct {
           Number coeff, rhs;
           bool integral;
         } rows[] = {{q(2), q(1, 2), false}, {q(2), q(4), true}, {q(1, 3), q(4), false}};
         for (const auto& row : rows) {
           tblt::la::LinearRelation& rel = v.relations_.find_or_insert(50).first->value;
           rel.kind = tblt::la::LinearRelation::EQ;
           rel.lhs = lc({{x, row.coeff}, {y, q(3)}});
           rel.rhs = row.rhs;
           EXPECT_EQ(v.is_integral_definition(50), row.integral) << row.coeff << " " << row.rhs;
           EXPECT_EQ(&v.get_relation(50), &rel);
         }
         EXPECT_EQ(v.lookup_substitution(8), -1);
         v.subst_cache_.insert({8, 0});
         v.subst_cache_.insert({9, 12});
         EXPECT_EQ(v.lookup_substitution(8), 0);
         EXPECT_EQ(v.lookup_substitution(9), 12);
         Term* seven = v.get_numeral(q(7, 2));
         EXPECT_EQ(seven, tm.make_number(q(7, 2)));
         EXPECT_EQ(v.get_numeral(q(7, 2)), seven);
         v.numerals_.insert({q(9), xt});  // a cached term is not asked again
         EXPECT_EQ(v.get_numeral(q(9)), xt);
         std::unique_ptr<tblt::la::Solver> bb(v.make_bb_solver());
         EXPECT_NE(bb.get(), nullptr);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.run();
  }
}

/* Stops the elimination at its n-th step. */
struct StopAt : tblt::TerminationTest {
  explicit StopAt(int n) : left(n) {}
  bool active() const override { return true; }
  void check() override
  {
    if (--left == 0) throw terminated("stopped");
  }
  int left;
};

TEST(LazTableau, StopInsideTheEliminationLeavesNothingBehind)
{
  const LinearConstraint first = lc({{1, q(1)}, {2, q(-1)}});  // x1 = x2
  const LinearConstraint hard = lc({{2, q(1001)}, {3, q(1003)}, {4, q(1007)}, {5, q(-1009)}}, 13);
  const LinearConstraint contra = lc({{1, q(2)}, {2, q(-2)}}, 1);  // 0 = 1 given x1 = x2
  int stopped = 0;
  for (int n = 1; n < 60; ++n) {
    tblt::TermManager tm;
    tblt::la::LinearTermMapper mapper(&tm);
    mapper.next_var = 10;
    RecordingProvider provider(&mapper);
    StopAt stop(-1);
    DiophantineTableau t(&provider, true);
    t.set_termination_test(&stop);
    ASSERT_FALSE(t.add_equation(1, contra));
    std::vector<int32_t> ids;
    std::vector<Number> coeffs;
    t.get_conflict_explanation(ids, &coeffs);
    // a proof made from the conflict outlives the stop
    auto* proof = new LaZEqSubProof(ids, coeffs);
    auto* bb = new LaZInternalBBProof(proof, proof, 1, 2, tblt::la::LinearRelation(), tblt::la::LinearRelation());
    tblt::proof::Proof::release(proof);
    t.retract_last_equation();
    ASSERT_TRUE(t.add_equation(2, first));
    stop.left = n;
    bool terminated = false;
    try {
      t.add_equation(3, hard);
    } catch (const tblt::TerminationTest::terminated&) {
      terminated = true;
    }
    tblt::proof::Proof::release(bb);
    if (!terminated) {
      EXPECT_GT(n, 2);
      break;
    }
    ++stopped;
    // the stopped level is retracted like any other and the tableau goes on
    EXPECT_EQ(t.retract_last_equation(), 3);
    t.set_termination_test(nullptr);
    EXPECT_EQ(mapper.fresh_vars, std::vector<int32_t>{});
    EXPECT_TRUE(t.add_equation(3, hard));
    EXPECT_FALSE(t.add_equation(4, contra));
    std::vector<int32_t> why;
    t.get_conflict_explanation(why, nullptr);
    EXPECT_EQ(why, (std::vector<int32_t>{4, 2}));
    // the batch tableau stopped inside solve
    DiophantineTableau b(&provider, false);
    StopAt again(n);
    b.set_termination_test(&again);
    ASSERT_TRUE(b.add_equation(3, hard));
    EXPECT_THROW(b.solve(), tblt::TerminationTest::terminated);
    b.reset();
    b.set_termination_test(nullptr);
    ASSERT_TRUE(b.add_equation(3, hard));
    EXPECT_TRUE(b.solve());
  }
  EXPECT_GT(stopped, 2);
}

/* ---- random systems against z3 ---- */

/* A system of equations over x1..x(vars), integer coefficients and
   constants, without labels. */
struct System {
  int vars = 0;
  std::vector<LinearConstraint> eqs;
};

System random_system(std::mt19937_64& rng)
{
  auto pick = [&rng](long lo, long hi) { return lo + static_cast<long>(rng() % static_cast<uint64_t>(hi - lo + 1)); };
  System s;
  s.vars = static_cast<int>(pick(2, 6));
  const int count = static_cast<int>(pick(1, 5));
  const Number huge = Number::pow2(64) + q(7);
  for (int i = 0; i < count; ++i) {
    LinearConstraint c;
    const long scale = pick(0, 2) == 0 ? std::vector<long>{2, 3, 4, 6}[pick(0, 3)] : 1;
    while (c.entries.empty()) {
      for (int v = 1; v <= s.vars; ++v)
        if (pick(0, 9) < 6) add_term(c, v, q(pick(-50, 50) * scale));
    }
    add_to_constant(c, q(pick(-50, 50)));
    const long kind = pick(0, 19);
    if (kind == 0) {
      c.multiply(huge);  // the same solutions, in big numbers
    } else if (kind == 1) {
      Number big = Number::pow2(65) + q(pick(-50, 50));
      if (pick(0, 1)) big.negate();
      add_term(c, static_cast<int32_t>(pick(1, s.vars)), big);
    }
    s.eqs.push_back(c);
  }
  return s;
}

/* c without zero terms and with a zero constant dropped, as text. */
std::string normal_text(const LinearConstraint& c, bool keep_labels)
{
  LinearConstraint n;
  for (const auto& t : c.entries)
    if ((keep_labels || t.var >= 0) && !tblt::la::is_zero(t.coef)) add_term(n, t.var, t.coef);
  if (c.has_constant() && !tblt::la::is_zero(c.constant())) add_to_constant(n, c.constant());
  return to_string(n);
}

bool is_integral(const LinearConstraint& c)
{
  for (const auto& t : c.entries)
    if (!tblt::la::is_integer(t.coef)) return false;
  return !c.has_constant() || tblt::la::is_integer(c.constant());
}

/* After a failure: the explanation's multipliers sum the input equations
   to an equation that fails the gcd test; it is the conflict equation
   itself unless that mentions fresh variables. */
void check_conflict(const DiophantineTableau& t, const System& sys, const std::string& where)
{
  SCOPED_TRACE(where);
  std::vector<int32_t> ids;
  std::vector<Number> coeffs;
  t.get_conflict_explanation(ids, &coeffs);
  ASSERT_FALSE(ids.empty());
  ASSERT_EQ(ids.size(), coeffs.size());
  LinearConstraint sum;
  for (size_t k = 0; k < ids.size(); ++k) {
    ASSERT_GE(ids[k], 1);
    ASSERT_LE(ids[k], static_cast<int32_t>(sys.eqs.size()));
    add_scaled(sum, sys.eqs[ids[k] - 1], coeffs[k]);
  }
  const LinearConstraint& conflict = t.get_conflict_equation();
  EXPECT_TRUE(has_no_integer_solution(conflict)) << to_string(conflict);
  bool fresh = false;
  for (const auto& e : conflict.entries) fresh = fresh || (e.var > sys.vars && !tblt::la::is_zero(e.coef));
  if (!fresh) {
    EXPECT_EQ(normal_text(sum, false), normal_text(conflict, false));
  }
  EXPECT_TRUE(is_integral(sum)) << to_string(sum);
  if (is_integral(sum)) {
    EXPECT_TRUE(has_no_integer_solution(sum)) << to_string(sum);
  }
}

/* After a success: the saved definitions turn every input equation of the
   stack into 0 = 0, and each gives its variable an integral expression, so
   any integers for the variables left free make an integer solution. */
void check_solution(DiophantineTableau& t, const System& sys, const std::vector<int>& stack,
                    const std::string& where)
{
  SCOPED_TRACE(where);
  t.save_substitutions();
  for (int i : stack) {
    LinearConstraint c = sys.eqs[i];
    t.apply_saved_substitutions(c);
    EXPECT_EQ(normal_text(c, true), "EMPTY") << "equation " << i + 1 << ": " << to_string(sys.eqs[i]);
  }
  for (int32_t v = 1; v <= sys.vars; ++v) {
    LinearConstraint d;
    if (t.get_saved_definition(v, d)) {
      EXPECT_TRUE(is_integral(d)) << "x" << v << " = " << to_string(d);
    }
  }
}

std::string smt_number(const Number& n)
{
  return tblt::la::is_negative(n) ? "(- " + (-n).to_str() + ")" : n.to_str();
}

std::string smt_equation(const LinearConstraint& c)
{
  std::string sum;
  for (const auto& t : c.entries) sum += " (* " + smt_number(t.coef) + " x" + std::to_string(t.var) + ")";
  return "(assert (= (+ 0" + sum + ") " + smt_number(-c.constant()) + "))";
}

/* z3's answers (1 sat, 0 unsat, -1 unknown) to the conjunctions, each a
   list of equations, in runs of at most 2000 queries. Some systems of a
   few equations without bounds keep z3 (and cvc5) searching for good: each
   query gets half a second. */
std::vector<int> z3_answers(const std::vector<std::vector<const LinearConstraint*>>& queries)
{
  std::vector<int> answers;
  for (size_t first = 0; first < queries.size(); first += 2000) {
    std::ostringstream script;
    script << "(set-option :timeout 500)\n(set-logic QF_LIA)\n";
    for (int v = 1; v <= 6; ++v) script << "(declare-const x" << v << " Int)\n";
    const size_t last = std::min(queries.size(), first + 2000);
    for (size_t i = first; i < last; ++i) {
      script << "(push 1)\n";
      for (const LinearConstraint* c : queries[i]) script << smt_equation(*c) << "\n";
      script << "(check-sat)\n(pop 1)\n";
    }
    TempFile file(script.str());
    std::string out;
    EXPECT_EQ(run_program({"z3", "-smt2", file.path}, &out), 0) << out;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
      if (line == "sat")
        answers.push_back(1);
      else if (line == "unsat")
        answers.push_back(0);
      else if (line == "unknown")
        answers.push_back(-1);
      else
        ADD_FAILURE() << "z3 said: " << line;
    }
  }
  EXPECT_EQ(answers.size(), queries.size());
  return answers;
}

/* 2000 systems; 100 under the sanitizers, where the big-number
   arithmetic is many times slower. TESK_LAZ_SYSTEMS sets it. */
int system_count()
{
  if (const char* n = getenv("TESK_LAZ_SYSTEMS")) return std::max(1, atoi(n));
#if defined(__SANITIZE_ADDRESS__)
  return 100;
#else
  return 2000;
#endif
}

TEST(LazTableau, RandomSystemsAgreeWithZ3)
{
  if (access("/usr/bin/z3", X_OK) != 0) GTEST_SKIP() << "z3 is not installed";
  std::mt19937_64 rng(20261217);
  const int count = system_count();
  std::vector<System> systems;
  systems.reserve(count);
  std::vector<std::vector<const LinearConstraint*>> queries;
  struct Answer {
    int incremental, batch;
    std::string where;
  };
  std::vector<Answer> answers;
  tblt::TermManager tm;
  for (int n = 0; n < count; ++n) {
    systems.push_back(random_system(rng));
    const System& sys = systems.back();
    tblt::la::LinearTermMapper mapper(&tm);
    mapper.next_var = sys.vars + 1;
    RecordingProvider provider(&mapper);
    DiophantineTableau inc(&provider, true);
    DiophantineTableau batch(&provider, false);
    std::vector<int> stack;
    std::vector<std::vector<int32_t>> level_draws;
    bool failed = false;
    const int ops = 4 + static_cast<int>(rng() % 8);
    auto check_fresh_list = [&]() {
      std::vector<int32_t> expected(batch.fresh_stack.begin(), batch.fresh_stack.end());
      for (const auto& l : level_draws) expected.insert(expected.end(), l.begin(), l.end());
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(mapper.fresh_vars, expected);
    };
    for (int op = 0; op < ops; ++op) {
      const std::string where = "system " + std::to_string(n) + " op " + std::to_string(op);
      const bool retract =
          !stack.empty() && (failed || stack.size() == sys.eqs.size() || rng() % 3 == 0);
      if (retract) {
        ASSERT_EQ(inc.last_equation_id(), stack.back() + 1) << where;
        const size_t before = provider.released.size();
        EXPECT_EQ(inc.retract_last_equation(), stack.back() + 1) << where;
        std::vector<int32_t> released(provider.released.begin() + before, provider.released.end());
        std::reverse(released.begin(), released.end());
        EXPECT_EQ(released, level_draws.back()) << where;
        stack.pop_back();
        level_draws.pop_back();
        failed = false;
        EXPECT_EQ(inc.last_equation_id(), stack.empty() ? 0 : stack.back() + 1) << where;
        check_fresh_list();
        continue;
      }
      std::vector<int> free;
      for (int i = 0; i < static_cast<int>(sys.eqs.size()); ++i)
        if (std::find(stack.begin(), stack.end(), i) == stack.end()) free.push_back(i);
      const int i = free[rng() % free.size()];
      const size_t before = provider.drawn.size();
      const bool ok = inc.add_equation(i + 1, sys.eqs[i]);
      stack.push_back(i);
      level_draws.emplace_back(provider.drawn.begin() + before, provider.drawn.end());
      EXPECT_EQ(inc.is_consistent(), ok) << where;
      if (ok) {
        EXPECT_TRUE(inc.solve()) << where;
        check_solution(inc, sys, stack, where + " incremental");
      } else {
        check_conflict(inc, sys, where + " incremental");
        failed = true;
      }
      batch.reset();
      bool batch_ok = true;
      for (int j : stack) batch_ok = batch.add_equation(j + 1, sys.eqs[j]) && batch_ok;
      if (batch_ok) batch_ok = batch.solve();
      if (batch_ok)
        check_solution(batch, sys, stack, where + " batch");
      else
        check_conflict(batch, sys, where + " batch");
      check_fresh_list();
      std::vector<const LinearConstraint*> query;
      for (int j : stack) query.push_back(&sys.eqs[j]);
      queries.push_back(query);
      answers.push_back({ok ? 1 : 0, batch_ok ? 1 : 0, where});
    }
    while (!stack.empty()) {
      inc.retract_last_equation();
      stack.pop_back();
      level_draws.pop_back();
    }
    batch.reset();
    EXPECT_TRUE(mapper.fresh_vars.empty()) << "system " << n;
  }
  const std::vector<int> expected = z3_answers(queries);
  ASSERT_EQ(expected.size(), answers.size());
  // Where z3 gives up, the checks of the conflict and of the definitions
  // above stand for it.
  int sat = 0, unknown = 0, mismatches = 0;
  for (size_t k = 0; k < answers.size(); ++k) {
    if (expected[k] < 0) {
      ++unknown;
      continue;
    }
    sat += expected[k];
    if (answers[k].incremental != expected[k] || answers[k].batch != expected[k]) {
      if (++mismatches <= 10)
        ADD_FAILURE() << answers[k].where << ": z3 " << expected[k] << ", incremental "
                      << answers[k].incremental << ", batch " << answers[k].batch;
    }
  }
  RecordProperty("queries", static_cast<int>(answers.size()));
  RecordProperty("z3_unknown", unknown);
  EXPECT_EQ(mismatches, 0);
  EXPECT_LT(unknown, static_cast<int>(answers.size()) / 20 + 1);
  // both answers occur often enough to mean something
  EXPECT_GT(sat, static_cast<int>(answers.size()) / 10);
  EXPECT_LT(sat, static_cast<int>(answers.size()) * 9 / 10);
}

}  // namespace
