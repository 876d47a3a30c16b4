/* The tableau translator: the shape of tableaux, names, errors, placement
   into flat hierarchies, and, on random future and past formulas, that the
   tableau has a fair path from a letter exactly when some word starting
   with that letter satisfies the formula (explicit product against lasso
   enumeration). */
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "base/core/compile/tests/compile_model_env.h"
#include "base/core/ltl/ltl.h"
#include "base/core/mc/mc.h"
#include "base/core/ltl/ltl2zdl.h"

namespace {

/* The sections of a tableau module, printed. */
struct Sections {
  std::vector<std::string> vars, defines, inits, trans, justice, invarspecs;
  std::string name;
};

class LtlTest : public CompileModelTest {
 protected:
  void model(const char* text = "MODULE main VAR p : boolean; q : boolean;")
  {
    ASSERT_TRUE(flatten(text)) << take_err();
  }

  node_ptr p() { return atom("p"); }
  node_ptr q() { return atom("q"); }
  node_ptr un(int type, node_ptr a) { return n(type, a, Nil); }

  node_ptr translate(node_ptr f, int flags = LTL2ZDL_FLAG_POLARITY, unsigned int spec = 0,
                     Ltl2zdlVars_ptr out = nullptr)
  {
    return ltl2zdl_translate(st, spec, f, NULL, flags, out);
  }

  Sections sections(node_ptr module)
  {
    Sections s;
    s.name = str(node_get_left(node_get_left(module)));
    for (node_ptr l = node_get_right(module); l != Nil; l = node_get_right(l)) {
      node_ptr sec = node_get_left(l);
      node_ptr body = node_get_left(sec);
      switch (node_get_type(sec)) {
      case VAR:
        for (node_ptr v = body; v != Nil; v = node_get_right(v)) s.vars.push_back(str(node_get_left(node_get_left(v))));
        break;
      case DEFINE:
        for (node_ptr d = body; d != Nil; d = node_get_right(d))
          s.defines.push_back(str(node_get_left(node_get_left(d))) + " := " + str(node_get_right(node_get_left(d))));
        break;
      case INIT: s.inits.push_back(str(body)); break;
      case TRANS: s.trans.push_back(str(body)); break;
      case JUSTICE: s.justice.push_back(str(body)); break;
      case INVARSPEC: s.invarspecs.push_back(str(body)); break;
      default: ADD_FAILURE() << "unexpected section " << node_get_type(sec);
      }
    }
    return s;
  }
};

TEST_F(LtlTest, GloballyAndItsNegation)
{
  model();
  Sections g = sections(translate(un(OP_GLOBAL, p())));
  EXPECT_EQ("ltl_spec_0", g.name);
  ASSERT_EQ(1u, g.vars.size());
  EXPECT_EQ("LTL_0_SPECF_1", g.vars[0]);
  ASSERT_EQ(1u, g.defines.size());
  EXPECT_EQ("LTL_0_SPECF_0 := (!p | LTL_0_SPECF_1)", g.defines[0]);
  EXPECT_EQ(1u, g.trans.size());
  EXPECT_EQ(std::vector<std::string>{"!LTL_0_SPECF_0"}, g.inits);
  EXPECT_TRUE(g.justice.empty());

  Sections ng = sections(translate(un(NOT, un(OP_GLOBAL, p()))));
  EXPECT_EQ(g.vars, ng.vars);
  EXPECT_EQ(g.defines, ng.defines);
  EXPECT_EQ(g.trans, ng.trans);
  EXPECT_EQ(std::vector<std::string>{"LTL_0_SPECF_0"}, ng.inits);
  EXPECT_EQ(std::vector<std::string>{"(!LTL_0_SPECF_0 | !p)"}, ng.justice);
}

TEST_F(LtlTest, SharedShapes)
{
  model();
  /* F p and TRUE U p give the same tableau */
  Sections f = sections(translate(un(OP_FUTURE, p())));
  Sections u = sections(translate(n(UNTIL, n(TRUEEXP), p())));
  EXPECT_EQ(f.vars, u.vars);
  EXPECT_EQ(f.defines, u.defines);
  EXPECT_EQ(f.trans, u.trans);
  EXPECT_EQ(f.justice, u.justice);
  EXPECT_EQ(1u, f.justice.size());

  /* X X p: two future variables chained */
  Sections xx = sections(translate(un(OP_NEXT, un(OP_NEXT, p()))));
  EXPECT_EQ(2u, xx.vars.size());
  EXPECT_EQ(2u, xx.trans.size());

  /* a repeated sub-formula gets one variable */
  node_ptr fp = un(OP_FUTURE, p());
  Sections rep = sections(translate(n(OR, fp, un(OP_NEXT, fp))));
  EXPECT_EQ(1u, rep.vars.size()); /* X(F p) is the variable of the until */
  EXPECT_EQ(1u, rep.justice.size());
}

TEST_F(LtlTest, PastVariablesAndTheirInit)
{
  model();
  Sections s = sections(translate(n(SINCE, p(), q())));
  ASSERT_EQ(1u, s.vars.size());
  ASSERT_EQ(2u, s.inits.size());
  EXPECT_EQ(s.vars[0] + " = FALSE", s.inits[0]);

  Ltl2zdlVars out{nullptr, nullptr};
  Sections m = sections(translate(n(SINCE, p(), q()), LTL2ZDL_FLAG_NO_PAST_INIT | LTL2ZDL_FLAG_RETURN_VARS, 0, &out));
  EXPECT_EQ(1u, m.inits.size());
  ASSERT_NE(nullptr, out.past_vars);
  EXPECT_EQ(1, NodeList_get_length(out.past_vars));
  EXPECT_EQ(0, NodeList_get_length(out.future_vars));
  NodeList_destroy(out.past_vars);
  NodeList_destroy(out.future_vars);
}

TEST_F(LtlTest, SingleJusticeAndSafety)
{
  model();
  node_ptr f = n(AND, un(OP_FUTURE, p()), un(OP_FUTURE, q()));
  Sections sj = sections(translate(f, LTL2ZDL_FLAG_POLARITY | LTL2ZDL_FLAG_SINGLE_JUSTICE));
  EXPECT_EQ(std::vector<std::string>{"LTL_0_SPECF__one_fairness"}, sj.justice);

  Sections safe = sections(ltl2zdl_build_safety_tableau(st, 0, un(OP_NEXT, p())));
  EXPECT_TRUE(safe.justice.empty());
  EXPECT_EQ(std::vector<std::string>{"!LTL_0_SPECF__final_condition"}, safe.invarspecs);

  std::string err = reported([&] { ltl2zdl_build_safety_tableau_strict(st, 0, un(OP_GLOBAL, p())); });
  EXPECT_NE(std::string::npos, err.find("safetyLTL reduction applied to a non-safetyLTL formula")) << err;
}

TEST_F(LtlTest, UnsupportedOperatorsAreRejected)
{
  model();
  struct Case { node_ptr formula; const char* step; };
  const std::vector<Case> cases = {
      {n(RELEASES, p(), q()), "normalise_formula"},
      {n(AND, p(), n(RELEASES, q(), p())), "normalise_formula"},
  };
  for (const Case& c : cases) {
    std::string err = reported([&] { translate(c.formula); });
    EXPECT_NE(std::string::npos, err.find(std::string("Unexpected expression found during ") + c.step)) << err;
    EXPECT_FALSE(KavloEnv_has_value(env, "l2sDefDecl"));
  }
  /* next() in an LTL formula */
  EXPECT_FALSE(reported([&] { translate(un(OP_FUTURE, un(NEXT, p()))); }).empty());
}

TEST_F(LtlTest, TakenNamesAreSkipped)
{
  model("MODULE main VAR p : boolean; q : boolean; LTL_0_SPECF_0 : boolean;");
  Sections s = sections(translate(un(OP_NEXT, p())));
  EXPECT_EQ(std::vector<std::string>{"LTL_0_SPECF_1"}, s.vars);
}

TEST_F(LtlTest, TableauxOfARunAreNumberedInOrder)
{
  model();
  SymbLayer_ptr tableau_layer = SymbTable_create_layer(st, "tableau", LAYER_INSERT_DEFAULT);
  EXPECT_EQ(0u, Ltl_get_next_spec_number(env));
  Ltl_spec_to_hierarchy(env, n(TRUEEXP), Nil, ltl2zdl_build_tableau, tableau_layer, fh);
  EXPECT_FALSE(KavloEnv_has_value(env, LTL_SPEC_COUNTER));
  for (int i = 0; i < 3; ++i) {
    Ltl_spec_to_hierarchy(env, un(OP_FUTURE, p()), Nil, ltl2zdl_build_tableau, tableau_layer, fh);
    EXPECT_NE(Nil, CompileFlatten_lookup_module(env, atom(("ltl_spec_" + std::to_string(i)).c_str())));
    EXPECT_TRUE(SymbTable_is_symbol_var(st, var(("LTL_" + std::to_string(i) + "_SPECF_1").c_str())));
  }
  EXPECT_EQ(3u, Ltl_get_next_spec_number(env));

  /* names of any length: the counter past 999999 */
  KavloEnv_set_or_replace_value(env, LTL_SPEC_COUNTER, (void*)(uintptr_t)(1000000u + 2));
  Ltl_spec_to_hierarchy(env, un(OP_FUTURE, p()), Nil, ltl2zdl_build_tableau, tableau_layer, fh);
  EXPECT_NE(Nil, CompileFlatten_lookup_module(env, atom("ltl_spec_1000000")));
  EXPECT_EQ(1000001u, Ltl_get_next_spec_number(env));

  /* a failed translation: the layer is removed cleanly afterwards */
  SymbLayer_ptr failed = SymbTable_create_layer(st, "failed", LAYER_INSERT_DEFAULT);
  EXPECT_TRUE(fails([&] { Ltl_spec_to_hierarchy(env, n(RELEASES, p(), q()), Nil, ltl2zdl_build_tableau, failed, fh); }));
  EXPECT_TRUE(fails([&] { Ltl_spec_to_hierarchy(env, un(OP_FUTURE, atom("undeclared")), Nil, ltl2zdl_build_tableau, failed, fh); }));
  SymbTable_remove_layer(st, failed);
  SymbTable_remove_layer(st, tableau_layer);
}

TEST_F(LtlTest, ListsShareDeclarations)
{
  model();
  node_ptr fp = un(OP_FUTURE, p());
  node_ptr formulas = NodeMgr_cons(nm, fp, NodeMgr_cons(nm, n(AND, fp, un(OP_FUTURE, q())), Nil));
  node_ptr modules = ltl2zdl_translate_list(st, 0, formulas, NULL, LTL2ZDL_FLAG_POLARITY, NULL);
  ASSERT_NE(Nil, modules);
  ASSERT_NE(Nil, node_get_right(modules));
  Sections first = sections(node_get_left(modules));
  Sections second = sections(node_get_left(node_get_right(modules)));
  EXPECT_EQ(first.vars, second.vars);
  EXPECT_EQ(2u, first.vars.size());
  EXPECT_EQ(1u, first.justice.size());
  EXPECT_EQ(1u, second.justice.size()); /* F p was recorded by the first */
  EXPECT_NE(first.justice, second.justice);
}

TEST_F(LtlTest, AgOnlyFragment)
{
  model();
  node_ptr ag = un(AG, p());
  struct Case { node_ptr formula; bool expected; int count; };
  const std::vector<Case> cases = {
      {ag, true, 1},
      {n(AND, un(NOT, ag), q()), true, 1},
      {n(CONTEXT, Nil, n(IMPLIES, q(), ag)), true, 1},
      {n(AND, ag, un(AG, q())), false, 2},
      {un(AG, un(AG, p())), false, 2},
      {n(OR, ag, un(EF, q())), false, 1},
      {un(AG, un(EX, p())), false, 1},
      {un(AX, p()), false, 0},
      {un(OP_GLOBAL, un(EF, p())), true, 0}, /* the walk stops at other nodes */
  };
  for (const Case& c : cases) {
    int count = 0;
    EXPECT_EQ(c.expected, (bool)Ltl_is_ag_only_formula(c.formula, &count)) << str(c.formula);
    EXPECT_EQ(c.count, count) << str(c.formula);
  }
}

/* ------------------------------------------------ semantics by brute force */

/* Letters: bit 0 is p, bit 1 is q. */
class LtlSemanticsTest : public LtlTest {
 protected:
  int past_depth(node_ptr f)
  {
    if (f == Nil || node_get_type(f) == ATOM) return 0;
    int d = std::max(past_depth(node_get_left(f)), past_depth(node_get_right(f)));
    switch (node_get_type(f)) {
    case OP_PREC: case OP_NOTPRECNOT: case SINCE: case OP_HISTORICAL: case OP_ONCE: return d + 1;
    default: return d;
    }
  }

  /* The truth of f at every position of an unrolled lasso. */
  std::vector<bool> eval_word(node_ptr f, const std::vector<int>& letter, const std::vector<int>& succ)
  {
    const size_t n_ = letter.size();
    std::vector<bool> r(n_);
    auto L = [&] { return eval_word(node_get_left(f), letter, succ); };
    auto R = [&] { return eval_word(node_get_right(f), letter, succ); };
    switch (node_get_type(f)) {
    case ATOM: {
      const int bit = f == p() ? 1 : 2;
      for (size_t i = 0; i < n_; ++i) r[i] = (letter[i] & bit) != 0;
      return r;
    }
    case TRUEEXP: r.assign(n_, true); return r;
    case NOT: { auto a = L(); for (size_t i = 0; i < n_; ++i) r[i] = !a[i]; return r; }
    case AND: case OR: case IMPLIES: case IFF: {
      auto a = L(), b = R();
      for (size_t i = 0; i < n_; ++i) {
        switch (node_get_type(f)) {
        case AND: r[i] = a[i] && b[i]; break;
        case OR: r[i] = a[i] || b[i]; break;
        case IMPLIES: r[i] = !a[i] || b[i]; break;
        default: r[i] = a[i] == b[i]; break;
        }
      }
      return r;
    }
    case OP_NEXT: { auto a = L(); for (size_t i = 0; i < n_; ++i) r[i] = a[(size_t)succ[i]]; return r; }
    case OP_FUTURE: case OP_GLOBAL: case UNTIL: {
      const int t = node_get_type(f);
      auto a = L();
      std::vector<bool> b = t == UNTIL ? R() : a;
      if (t == OP_FUTURE) a.assign(n_, true);
      const bool g = t == OP_GLOBAL;
      r.assign(n_, g);
      for (size_t k = 0; k <= n_; ++k)
        for (size_t i = n_; i-- > 0;) r[i] = g ? (a[i] && r[(size_t)succ[i]]) : (b[i] || (a[i] && r[(size_t)succ[i]]));
      return r;
    }
    case OP_PREC: case OP_NOTPRECNOT: {
      auto a = L();
      for (size_t i = 0; i < n_; ++i) r[i] = i == 0 ? node_get_type(f) == OP_NOTPRECNOT : a[i - 1];
      return r;
    }
    case SINCE: case OP_ONCE: case OP_HISTORICAL: {
      const int t = node_get_type(f);
      auto a = L();
      std::vector<bool> b = t == SINCE ? R() : a;
      if (t == OP_ONCE) a.assign(n_, true);
      for (size_t i = 0; i < n_; ++i) {
        const bool before = i > 0 && r[i - 1];
        r[i] = t == OP_HISTORICAL ? (a[i] && (i == 0 || r[i - 1])) : (b[i] || (a[i] && before));
      }
      return r;
    }
    default: ADD_FAILURE() << "operator " << node_get_type(f); return r;
    }
  }

  /* Letters from which some lasso of at most max_len letters satisfies f. */
  std::vector<bool> brute_force(node_ptr f, int max_len)
  {
    std::vector<bool> sat(4, false);
    const int copies = past_depth(f) + 2;
    for (int len = 1; len <= max_len; ++len) {
      int words = 1 << (2 * len);
      for (int w = 0; w < words; ++w) {
        if (sat[(size_t)(w & 3)]) continue;
        for (int loop = 0; loop < len; ++loop) {
          std::vector<int> letter, succ;
          const int period = len - loop;
          const int total = loop + period * copies;
          for (int i = 0; i < total; ++i) {
            int pos = i < loop ? i : loop + (i - loop) % period;
            letter.push_back((w >> (2 * pos)) & 3);
            succ.push_back(i + 1 < total ? i + 1 : loop + period * (copies - 1));
          }
          if (eval_word(f, letter, succ)[0]) { sat[(size_t)(w & 3)] = true; break; }
        }
      }
    }
    return sat;
  }

  /* Letters from which the product of the tableau with the free model has
     an initial state that reaches a fair cycle. */
  std::vector<bool> by_tableau(node_ptr module)
  {
    std::map<node_ptr, int> vars;
    std::map<node_ptr, node_ptr> defines;
    std::vector<node_ptr> inits, trans, justice;
    for (node_ptr l = node_get_right(module); l != Nil; l = node_get_right(l)) {
      node_ptr sec = node_get_left(l);
      node_ptr body = node_get_left(sec);
      switch (node_get_type(sec)) {
      case VAR: for (node_ptr v = body; v != Nil; v = node_get_right(v)) vars.emplace(node_get_left(node_get_left(v)), (int)vars.size()); break;
      case DEFINE: for (node_ptr d = body; d != Nil; d = node_get_right(d)) defines[node_get_left(node_get_left(d))] = node_get_right(node_get_left(d)); break;
      case INIT: inits.push_back(body); break;
      case TRANS: trans.push_back(body); break;
      case JUSTICE: justice.push_back(body); break;
      default: ADD_FAILURE() << "section " << node_get_type(sec);
      }
    }
    const int nvars = (int)vars.size();
    EXPECT_LE(nvars, 10);
    const int nstates = 4 << nvars;
    std::function<bool(node_ptr, int, int)> ev = [&](node_ptr e, int cur, int nxt) -> bool {
      switch (node_get_type(e)) {
      case TRUEEXP: return true;
      case FALSEEXP: return false;
      case DOT: return ev(node_get_right(e), cur, nxt);
      case ATOM: {
        if (e == p()) return (cur & 1) != 0;
        if (e == q()) return (cur & 2) != 0;
        auto v = vars.find(e);
        if (v != vars.end()) return ((cur >> (2 + v->second)) & 1) != 0;
        auto d = defines.find(e);
        if (d != defines.end()) return ev(d->second, cur, nxt);
        ADD_FAILURE() << "unknown " << str(e);
        return false;
      }
      case NEXT: EXPECT_GE(nxt, 0); return ev(node_get_left(e), nxt, -1);
      case NOT: return !ev(node_get_left(e), cur, nxt);
      case AND: return ev(node_get_left(e), cur, nxt) && ev(node_get_right(e), cur, nxt);
      case OR: return ev(node_get_left(e), cur, nxt) || ev(node_get_right(e), cur, nxt);
      case IMPLIES: return !ev(node_get_left(e), cur, nxt) || ev(node_get_right(e), cur, nxt);
      case IFF: case EQUAL: case XNOR: return ev(node_get_left(e), cur, nxt) == ev(node_get_right(e), cur, nxt);
      case XOR: case NOTEQUAL: return ev(node_get_left(e), cur, nxt) != ev(node_get_right(e), cur, nxt);
      default: ADD_FAILURE() << "node " << node_get_type(e) << " " << str(e); return false;
      }
    };
    std::vector<std::vector<int>> succ((size_t)nstates);
    for (int s = 0; s < nstates; ++s)
      for (int t = 0; t < nstates; ++t) {
        bool ok = true;
        for (node_ptr c : trans) ok = ok && ev(c, s, t);
        if (ok) succ[(size_t)s].push_back(t);
      }
    /* fair states: greatest fixpoint Z = AND_j EX E[Z U (Z & J_j)] */
    std::vector<bool> z((size_t)nstates, true);
    auto ex = [&](const std::vector<bool>& x) {
      std::vector<bool> r((size_t)nstates, false);
      for (int s = 0; s < nstates; ++s) for (int t : succ[(size_t)s]) if (x[(size_t)t]) { r[(size_t)s] = true; break; }
      return r;
    };
    std::vector<node_ptr> js = justice;
    if (js.empty()) js.push_back(n(TRUEEXP));
    for (bool changed = true; changed;) {
      std::vector<bool> next_z = z;
      for (node_ptr j : js) {
        std::vector<bool> target((size_t)nstates);
        for (int s = 0; s < nstates; ++s) target[(size_t)s] = z[(size_t)s] && ev(j, s, -1);
        std::vector<bool> reach = target;
        for (bool grew = true; grew;) {
          grew = false;
          std::vector<bool> pre = ex(reach);
          for (int s = 0; s < nstates; ++s) if (!reach[(size_t)s] && z[(size_t)s] && pre[(size_t)s]) { reach[(size_t)s] = true; grew = true; }
        }
        std::vector<bool> step = ex(reach);
        for (int s = 0; s < nstates; ++s) next_z[(size_t)s] = next_z[(size_t)s] && step[(size_t)s];
      }
      changed = next_z != z;
      z = next_z;
    }
    std::vector<bool> sat(4, false);
    for (int s = 0; s < nstates; ++s) {
      bool init = true;
      for (node_ptr c : inits) init = init && ev(c, s, -1);
      if (init && z[(size_t)s]) sat[(size_t)(s & 3)] = true;
    }
    return sat;
  }

  int count_vars(node_ptr module)
  {
    int count = 0;
    for (node_ptr l = node_get_right(module); l != Nil; l = node_get_right(l)) {
      if (node_get_type(node_get_left(l)) != VAR) continue;
      for (node_ptr v = node_get_left(node_get_left(l)); v != Nil; v = node_get_right(v)) ++count;
    }
    return count;
  }

  node_ptr random_formula(std::mt19937& rng, int depth)
  {
    static const int unary[] = {NOT, OP_NEXT, OP_GLOBAL, OP_FUTURE, OP_PREC, OP_NOTPRECNOT, OP_HISTORICAL, OP_ONCE};
    static const int binary[] = {AND, OR, IMPLIES, IFF, UNTIL, SINCE};
    const int pick = (int)(rng() % 10);
    if (depth == 0 || pick < 2) return rng() % 2 ? p() : q();
    if (pick < 6) return un(unary[rng() % 8], random_formula(rng, depth - 1));
    int t = binary[rng() % 6];
    node_ptr a = random_formula(rng, depth - 1);
    return n(t, a, random_formula(rng, depth - 1));
  }
};

TEST_F(LtlSemanticsTest, TableauAgreesWithLassoEnumeration)
{
  model();
  std::mt19937 rng(20261217);
  const int flag_sets[] = {LTL2ZDL_FLAG_POLARITY, 0, LTL2ZDL_FLAG_POLARITY | LTL2ZDL_FLAG_SINGLE_JUSTICE,
                           LTL2ZDL_FLAG_POLARITY | LTL2ZDL_FLAG_IMPLICATIONS};
  int checked = 0;
  for (int i = 0; checked < 30; ++i) {
    node_ptr f = random_formula(rng, 3);
    std::vector<node_ptr> modules;
    for (int flags : flag_sets) modules.push_back(translate(f, flags, (unsigned int)i));
    if (count_vars(modules[0]) > 5) continue; /* keep the products small */
    ++checked;
    std::vector<bool> expected = brute_force(f, 5);
    for (size_t k = 0; k < modules.size(); ++k) {
      EXPECT_EQ(expected, by_tableau(modules[k])) << "formula " << str(f) << " flags " << flag_sets[k];
    }
  }
}

}  // namespace
