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
#include "tests/support/run_program.h"
#include "tests/support/temp_file.h"

namespace {

using tblt::Number;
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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.run();
  }
}

}  // namespace
