/* The and-inverter graph: its simplifying conjunction, cut mapping,
   clause table and AIGER writer; the two CNF conversions of graph cones;
   and the term-AIG converter. */
#include <gtest/gtest.h>
#include <stdint.h>

#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bv_support.h"
#include "smt/Configuration.h"
#include "smt/TermManager.h"
#include "smt/bv/Aig.h"
#include "smt/bv/AigWordClausifier.h"
#include "smt/bv/TermAigConverter.h"

namespace {

using bv_support::RecordingSink;
using bv_support::Solver;
using tblt::Aig;
using tblt::AigCnfTable;
using tblt::AigCut;
using tblt::AigEdge;
using tblt::AigFanoutMap;
using tblt::Term;
using tblt::TermAigConverter;
using tblt::TermManager;
using tblt::bv::AigCnfContext;
using tblt::bv::AigWordClausifier;
using tblt::bv::Lit;
using tblt::bv::lit_undef;

AigEdge flip(AigEdge e) { return Aig::flip(e); }

/* The value of an edge under values of the input indices. */
bool eval(AigEdge e, const std::function<bool(int64_t)>& input)
{
  const tblt::AigNode* n = Aig::node(e);
  bool v;
  if (n->right != 0)
    v = eval(n->left, input) && eval(n->right, input);
  else
    v = n->left == 0 ? true : input(static_cast<int64_t>(n->left));
  return Aig::is_complemented(e) ? !v : v;
}

TEST(Aig, SimplifyingConjunction)
{
  Aig g;
  const AigEdge T = g.true_edge(), F = g.false_edge();
  const AigEdge x = g.make_var(1), y = g.make_var(2), z = g.make_var(3);
  EXPECT_EQ(g.make_and(x, x), x);
  EXPECT_EQ(g.make_and(x, flip(x)), F);
  EXPECT_EQ(g.make_and(x, T), x);
  EXPECT_EQ(g.make_and(T, F), F);
  const AigEdge xy = g.make_and(x, y);
  EXPECT_EQ(g.make_and(y, x), xy);
  EXPECT_EQ(Aig::node(xy)->left, x);
  EXPECT_EQ(g.make_and(flip(xy), flip(g.make_and(x, flip(y)))), flip(x));  // resolution
  EXPECT_EQ(g.make_and(x, flip(g.make_and(flip(x), y))), x);                // subsumption
  EXPECT_EQ(g.make_and(x, flip(xy)), g.make_and(x, flip(y)));               // substitution
  EXPECT_EQ(g.make_and(xy, flip(xy)), F);
  const AigEdge xz = g.make_and(x, z);
  const AigEdge both = g.make_and(xy, xz);
  EXPECT_TRUE(Aig::is_and(both));
  EXPECT_EQ(Aig::node_edge(Aig::node(both)->left), xy);
  EXPECT_EQ(Aig::node_edge(Aig::node(both)->right), xz);
  const size_t before = g.node_count();
  const AigEdge kept = g.make_and(flip(x), flip(xy));
  EXPECT_TRUE(Aig::is_and(kept));
  EXPECT_EQ(g.node_count(), before + 1);
  EXPECT_EQ(g.make_var(5), g.make_var(5));
  EXPECT_EQ(g.make_var(0), T);
  EXPECT_EQ(g.to_string(flip(g.make_and(x, flip(y)))), "(not (and v1 (not v2)))");
  EXPECT_EQ(g.to_string(F), "(not v0)");
}

TEST(Aig, RandomConjunctionsKeepTheirFunction)
{
  std::mt19937 rng(7);
  for (int round = 0; round < 30; ++round) {
    Aig g;
    std::vector<AigEdge> edges;
    std::vector<uint16_t> tables;  // truth tables over inputs 1..4
    for (int i = 1; i <= 4; ++i) {
      edges.push_back(g.make_var(i));
      uint16_t t = 0;
      for (int r = 0; r < 16; ++r)
        if ((r >> (i - 1)) & 1) t = static_cast<uint16_t>(t | (1u << r));
      tables.push_back(t);
    }
    edges.push_back(g.true_edge());
    tables.push_back(0xFFFF);
    for (int k = 0; k < 60; ++k) {
      size_t a = rng() % edges.size(), b = rng() % edges.size();
      AigEdge ea = edges[a], eb = edges[b];
      uint16_t ta = tables[a], tb = tables[b];
      if (rng() & 1) {
        ea = flip(ea);
        ta = static_cast<uint16_t>(~ta);
      }
      if (rng() & 1) {
        eb = flip(eb);
        tb = static_cast<uint16_t>(~tb);
      }
      const AigEdge r = g.make_and(ea, eb);
      uint16_t got = 0;
      for (int row = 0; row < 16; ++row)
        if (eval(r, [&](int64_t i) { return ((row >> (i - 1)) & 1) != 0; }))
          got = static_cast<uint16_t>(got | (1u << row));
      ASSERT_EQ(got, static_cast<uint16_t>(ta & tb)) << g.to_string(ea) << " and " << g.to_string(eb);
      edges.push_back(r);
      tables.push_back(got);
    }
  }
}

TEST(Aig, UniqueTableGrowsAtLoadSevenTenths)
{
  Aig g;
  std::vector<AigEdge> vars;
  for (int i = 1; i <= 21; ++i) vars.push_back(g.make_var(i));
  EXPECT_EQ(g.node_count(), 22u);
  EXPECT_EQ(g.bucket_count(), 31u);
  EXPECT_EQ(g.make_var(1), vars[0]);
  EXPECT_EQ(g.bucket_count(), 73u);
  for (int i = 1; i <= 21; ++i) EXPECT_EQ(g.make_var(i), vars[i - 1]);
  EXPECT_EQ(g.node_count(), 22u);
}

TEST(AigCuts, FanoutsMergeTruthTablesShrinkDominance)
{
  Aig g;
  std::vector<AigEdge> scratch;
  const AigEdge x = g.make_var(1), y = g.make_var(2);
  {
    AigFanoutMap f;
    g.count_fanouts(scratch, x, f);
    EXPECT_EQ(f.size(), 1u);
    EXPECT_EQ(f.find(x)->value, 0);
  }
  const AigEdge xy = g.make_and(x, y);
  {
    AigFanoutMap f;
    g.count_fanouts(scratch, xy, f);
    EXPECT_EQ(f.size(), 3u);
    EXPECT_EQ(f.find(xy)->value, 0);
    EXPECT_EQ(f.find(x)->value, 1);
    EXPECT_EQ(f.find(y)->value, 1);
    const AigEdge top = g.make_and(g.make_and(xy, g.make_var(3)), g.make_and(xy, g.make_var(4)));
    AigFanoutMap f2;
    g.count_fanouts(scratch, top, f2);
    EXPECT_EQ(f2.find(xy)->value, 2);
  }
  auto cut = [](std::initializer_list<AigEdge> leaves) {
    AigCut c{};
    for (AigEdge l : leaves) {
      c.leaves[c.count++] = l;
      c.signature |= uint32_t(1) << (l % 32);
    }
    c.truth = 0xAAAA;
    return c;
  };
  Aig h;
  const AigEdge a = h.make_var(1), b = h.make_var(2), c = h.make_var(3), d = h.make_var(4),
                e = h.make_var(5);
  AigCut m{};
  ASSERT_TRUE(AigCut::merge(cut({c, a}), cut({b}), m));
  ASSERT_EQ(m.count, 3);
  EXPECT_EQ(m.leaves[0], c);
  EXPECT_EQ(m.leaves[1], b);
  EXPECT_EQ(m.leaves[2], a);
  EXPECT_FALSE(AigCut::merge(cut({d, c, b, a}), cut({e}), m));
  ASSERT_TRUE(AigCut::merge(cut({d, c, b, a}), cut({d, c, b, a}), m));
  EXPECT_EQ(m.count, 4);
  ASSERT_TRUE(AigCut::merge(AigCut{}, AigCut{}, m));
  EXPECT_EQ(m.count, 0);
  // x before y: the merged leaves are y, x.
  AigCut cx = cut({a}), cy = cut({b}), cxy{};
  ASSERT_TRUE(AigCut::merge(cx, cy, cxy));
  EXPECT_EQ(AigCut::merged_truth_table(cxy, cx, false, cy, false), 0x8888);
  EXPECT_EQ(AigCut::merged_truth_table(cxy, cx, true, cy, false), 0x2222);
  AigCut s = cut({b, a});
  s.truth = 0xCCCC;
  EXPECT_TRUE(AigCut::shrink(s, false));
  EXPECT_EQ(s.count, 1);
  EXPECT_EQ(s.leaves[0], a);
  EXPECT_EQ(s.truth, 0xAAAA);
  AigCut all = cut({c, b, a});
  all.truth = 0x8080;  // c and b and a
  EXPECT_FALSE(AigCut::shrink(all, true));
  AigCut k = cut({a});
  k.truth = 0xFFFF;
  EXPECT_FALSE(AigCut::shrink(k, false));
  EXPECT_TRUE(AigCut::shrink(k, true));
  EXPECT_EQ(k.count, 0);
  std::vector<AigCut> v = {cut({c, b, a}), cut({b})};
  EXPECT_TRUE(AigCut::is_dominated(cut({b, a}), v));
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0].leaves[0], b);
}

TEST(AigCuts, EveryTableEntryIsTheComplementOfItsFunction)
{
  AigCnfTable table;
  table.load();
  ASSERT_EQ(table.size(), 65536u);
  EXPECT_EQ(table.entry(0).size(), 0u);
  for (uint32_t u = 0; u < 65536; ++u) {
    // Rows where some clause fails: exactly the rows of u.
    uint32_t falsified = 0;
    for (uint8_t k : table.entry(u)) {
      ASSERT_LT(k, 81);
      const int d[4] = {k / 27, (k / 9) % 3, (k / 3) % 3, k % 3};
      static const uint16_t half[4] = {0x5555, 0x3333, 0x0F0F, 0x00FF};
      for (int j = 0; j < 4; ++j) {
        const bool ignores = ((u >> (1 << j)) & half[j]) == (u & half[j]);
        if (ignores) {
          ASSERT_EQ(d[j], 2) << "entry " << u << " mentions ignored leaf " << j;
        }
      }
      for (int r = 0; r < 16; ++r) {
        bool clause_false = true;
        for (int j = 0; j < 4; ++j) {
          const int bit = (r >> j) & 1;
          if ((d[j] == 0 && bit == 1) || (d[j] == 1 && bit == 0)) clause_false = false;
        }
        if (clause_false) falsified |= 1u << r;
      }
    }
    ASSERT_EQ(falsified, u) << "entry " << u;
  }
}

TEST(AigCuts, ChooseBestCutsKeepsSingleCutsAndCoverIsOrdered)
{
  Aig g;
  std::vector<AigEdge> scratch;
  const AigEdge x = g.make_var(1), y = g.make_var(2);
  const AigEdge xy = g.make_and(x, y);
  tblt::AigCutMap cuts;
  AigCut own{};
  own.truth = 0xAAAA;
  own.count = 1;
  own.leaves[0] = xy;
  cuts.find_or_insert(xy).first->value.push_back(own);
  AigFanoutMap f;
  g.count_fanouts(scratch, xy, f);
  g.choose_best_cuts(scratch, xy, cuts, f, g.cnf_table());
  EXPECT_EQ(cuts.find(xy)->value.front().leaves[0], xy);
  std::vector<AigEdge> cover;
  g.collect_cover(scratch, xy, cuts, cover);
  ASSERT_EQ(cover.size(), 1u);
  EXPECT_EQ(cover[0], xy);
}

TEST(Aig, WritesAsciiAiger)
{
  Aig g;
  const AigEdge x = g.make_var(1), y = g.make_var(2);
  std::ostringstream out;
  g.write_aiger(g.make_and(x, flip(y)), out);
  EXPECT_EQ(out.str(), "aag 3 2 0 1 1\n2\n4\n6\n6 4 3\n");
  std::ostringstream t;
  g.write_aiger(g.true_edge(), t);
  EXPECT_EQ(t.str(), "aag 0 0 0 1 0\n1\n");
}

/* Converts the cone of an edge in the clausifier's current level. */
Lit convert(AigWordClausifier& c, AigEdge root, RecordingSink* sink)
{
  AigCnfContext ctx = c.context(sink);
  c.convert(root, ctx);
  return ctx.result;
}

/* Converts random cones over up to ten inputs and checks, on every input
   assignment, that the clauses force the root literal to the cone's
   value. */
void check_random_cones(int mode)
{
  std::mt19937 rng(11 + mode);
  TermManager tm;
  tblt::BvConfig config;
  config.bit_blast_mode = mode;
  for (int round = 0; round < 12; ++round) {
    AigWordClausifier c(&tm, &config);
    Aig& g = c.aig();
    const int n = 1 + round % 10;
    std::vector<AigEdge> edges;
    for (int i = 0; i < n; ++i) edges.push_back(g.make_var(100 + i));
    for (int k = 0; k < 40; ++k) {
      AigEdge a = edges[rng() % edges.size()], b = edges[rng() % edges.size()];
      if (rng() & 1) a = flip(a);
      if (rng() & 1) b = flip(b);
      edges.push_back(rng() % 3 == 0 ? g.make_xor(a, b) : g.make_and(a, b));
    }
    RecordingSink sink;
    // Convert two overlapping cones: the second stops at the first's nodes.
    std::vector<AigEdge> roots;
    for (AigEdge r : {edges[edges.size() / 2], edges.back()})
      if (Aig::node_edge(r) != g.true_edge()) roots.push_back(r);
    std::vector<Lit> root_lits;
    for (AigEdge r : roots) root_lits.push_back(convert(c, r, &sink));
    Solver solver(sink);
    for (uint32_t row = 0; row < (1u << n); ++row) {
      std::vector<Lit> fixed;
      for (int i = 0; i < n; ++i) {
        const Lit l = c.edge_literal(g.make_var(100 + i));
        if (l != lit_undef) fixed.push_back(((row >> i) & 1) ? l : -l);
      }
      for (size_t k = 0; k < roots.size(); ++k) {
        ASSERT_TRUE(solver.propagate(fixed));
        const bool expect = eval(roots[k], [&](int64_t i) { return ((row >> (i - 100)) & 1) != 0; });
        const Lit r = root_lits[k];
        const int v = solver.value(r);
        if (v >= 0) {
          ASSERT_EQ(v, expect ? 1 : 0) << "round " << round << " row " << row;
        } else {
          ASSERT_FALSE(solver.sat(fixed, {expect ? -r : r}));
        }
        ASSERT_TRUE(solver.sat(fixed, {expect ? r : -r}));
      }
    }
  }
}

TEST(AigCnf, TseitinRootIsEquivalentToTheCone) { check_random_cones(1); }
TEST(AigCnf, CutCoverRootIsEquivalentToTheCone) { check_random_cones(2); }

TEST(AigCnf, TseitinMakesOneGateOfAnUnsharedChain)
{
  TermManager tm;
  tblt::BvConfig config;
  AigWordClausifier c(&tm, &config);
  Aig& g = c.aig();
  const AigEdge x = g.make_var(10), y = g.make_var(11), z = g.make_var(12);
  const AigEdge d = g.make_and(g.make_and(x, y), z);
  RecordingSink sink;
  const Lit v = convert(c, d, &sink);
  const AigEdge inner = Aig::is_and(Aig::node(d)->left) ? Aig::node(d)->left : Aig::node(d)->right;
  EXPECT_EQ(c.edge_literal(inner), lit_undef);
  // The leaves in the right-first order of the leaf pass, then the long
  // clause.
  std::vector<AigEdge> T = {d}, L;
  while (!T.empty()) {
    const AigEdge e = T.back();
    T.pop_back();
    if (Aig::is_and(e) && !Aig::is_complemented(e)) {
      T.push_back(Aig::node(e)->left);
      T.push_back(Aig::node(e)->right);
    } else {
      L.push_back(e);
    }
  }
  ASSERT_EQ(L.size(), 3u);
  ASSERT_EQ(sink.clauses.size(), 4u);
  std::vector<Lit> longc = {v};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(sink.clauses[i], (std::vector<Lit>{-v, c.edge_literal(L[i])}));
    longc.push_back(-c.edge_literal(L[i]));
  }
  EXPECT_EQ(sink.clauses[3], longc);
  // A second conversion of the same cone adds nothing; after a popped
  // level it is converted again, with new variables.
  convert(c, d, &sink);
  EXPECT_EQ(sink.clauses.size(), 4u);
  const AigEdge e = g.make_and(d, g.make_var(13));
  c.push();
  const Lit first = convert(c, e, &sink);
  const size_t n = sink.clauses.size();
  EXPECT_GT(n, 4u);
  c.pop();
  EXPECT_EQ(c.edge_literal(e), lit_undef);
  const Lit second = convert(c, e, &sink);
  EXPECT_NE(first, second);
  EXPECT_EQ(sink.clauses.size(), n + (n - 4));
  // A second parent makes the inner node a gate of its own.
  AigWordClausifier c2(&tm, &config);
  Aig& g2 = c2.aig();
  const AigEdge x2 = g2.make_var(10), y2 = g2.make_var(11), z2 = g2.make_var(12);
  const AigEdge in2 = g2.make_and(x2, y2);
  const AigEdge top2 = g2.make_and(g2.make_and(in2, z2), g2.make_and(in2, g2.make_var(14)));
  RecordingSink sink2;
  convert(c2, top2, &sink2);
  EXPECT_NE(c2.edge_literal(in2), lit_undef);
}

// ---------------------------------------------------------------- converter

/* The value of a Boolean formula under values of its atoms. */
bool eval_term(TermManager& tm, Term* t, const std::function<bool(Term*)>& atom)
{
  if (t == tm.true_term) return true;
  if (t == tm.false_term) return false;
  switch (tm.get_decl_tag(t->symbol)) {
    case tblt::SymbolTag::AND:
      return eval_term(tm, t->arg(0), atom) && eval_term(tm, t->arg(1), atom);
    case tblt::SymbolTag::OR:
      return eval_term(tm, t->arg(0), atom) || eval_term(tm, t->arg(1), atom);
    case tblt::SymbolTag::NOT:
      return !eval_term(tm, t->arg(0), atom);
    case tblt::SymbolTag::IFF:
      return eval_term(tm, t->arg(0), atom) == eval_term(tm, t->arg(1), atom);
    default:
      return atom(t);
  }
}

TEST(TermAigConverter, RoundTripsKeepRandomFormulasEquivalent)
{
  TermManager tm;
  std::vector<Term*> atoms;
  for (int i = 0; i < 5; ++i)
    atoms.push_back(tm.make_constant(tm.declare_symbol("p" + std::to_string(i), tm.bool_type)));
  std::mt19937 rng(3);
  TermAigConverter conv(&tm);
  for (int round = 0; round < 200; ++round) {
    std::vector<Term*> pool = atoms;
    pool.push_back(tm.true_term);
    pool.push_back(tm.false_term);
    for (int k = 0; k < 8; ++k) {
      Term* a = pool[rng() % pool.size()];
      Term* b = pool[rng() % pool.size()];
      switch (rng() % 4) {
        case 0:
          pool.push_back(tm.make_and(a, b));
          break;
        case 1:
          pool.push_back(tm.make_or(a, b));
          break;
        case 2:
          pool.push_back(tm.make_not(a));
          break;
        default:
          pool.push_back(tm.make_iff(a, b));
          break;
      }
    }
    Term* f = pool.back();
    Term* s = conv.simplify(f);
    for (int row = 0; row < 32; ++row) {
      auto val = [&](Term* t) {
        for (int i = 0; i < 5; ++i)
          if (t == atoms[i]) return ((row >> i) & 1) != 0;
        ADD_FAILURE() << "unknown atom " << tblt::term_to_string(t);
        return false;
      };
      ASSERT_EQ(eval_term(tm, f, val), eval_term(tm, s, val))
          << tblt::term_to_string(f) << " became " << tblt::term_to_string(s);
    }
  }
}

TEST(TermAigConverter, SharedStructureInputIdsAndDump)
{
  TermManager tm;
  Term* a = tm.make_constant(tm.declare_symbol("a", tm.bool_type));
  Term* b = tm.make_constant(tm.declare_symbol("b", tm.bool_type));
  {
    TermAigConverter conv(&tm);
    EXPECT_EQ(conv.term_to_aig(tm.true_term), conv.aig()->true_edge());
    EXPECT_EQ(conv.aig_to_term(conv.aig()->false_edge()), tm.false_term);
    const AigEdge e = conv.term_to_aig(tm.make_and(a, b));
    // The last argument is converted first.
    EXPECT_EQ(conv.term_of_input(1), b);
    EXPECT_EQ(conv.term_of_input(2), a);
    EXPECT_EQ(conv.simplify(tm.make_and(a, b)), conv.simplify(tm.make_and(b, a)));
    EXPECT_EQ(conv.simplify(tm.make_not(tm.make_not(a))), a);
    Term* d = conv.simplify(tm.make_or(a, b));
    EXPECT_EQ(d->symbol, tm.or_symbol);
    const std::string text = conv.dump(e);
    const std::string expect_tail = "1 --> " + tblt::term_to_string(b) + "\n2 --> " +
                                    tblt::term_to_string(a) + "\n";
    ASSERT_GE(text.size(), expect_tail.size());
    EXPECT_EQ(text.substr(text.size() - expect_tail.size()), expect_tail);
    EXPECT_EQ(text.substr(0, text.find('\n')), conv.aig()->to_string(e));
  }
  // A graph shared with other users: an input the converter never gave is
  // refused.
  Aig g;
  TermAigConverter conv(&tm, &g);
  EXPECT_THROW(conv.aig_to_term(g.make_var(9)), tblt::Exception);
}

}  // namespace
