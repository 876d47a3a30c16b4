/* The conversion of graph cones into clauses, and the interface
   operations that produce clauses. */
#include "smt/TermManager.h"
#include "smt/bv/AigWordClausifier.h"

namespace tblt {
namespace bv {

AigCnfContext AigWordClausifier::context(ClauseSink* sink)
{
  AigCnfContext c;
  c.sink = sink;
  c.edge_literals = &edge_literals_;
  c.level_list = levels_.empty() ? nullptr : &levels_.back();
  c.result = lit_undef;
  c.designated_node = 0;
  c.designated_literal = lit_undef;
  return c;
}

void AigWordClausifier::new_node_literal(AigCnfContext& c, AigEdge n)
{
  const Lit l = (c.designated_literal != lit_undef && n == c.designated_node) ? c.designated_literal
                                                                               : c.sink->new_var();
  c.edge_literals->find_or_insert(n).first->value = l;
  if (c.level_list != nullptr) c.level_list->push_back(n);
}

Lit AigWordClausifier::lit_of(const AigCnfContext& c, AigEdge e)
{
  auto* entry = c.edge_literals->find(Aig::node_edge(e));
  const Lit l = entry == nullptr ? lit_undef : entry->value;
  return Aig::is_complemented(e) ? -l : l;
}

void AigWordClausifier::convert(AigEdge root, AigCnfContext& c)
{
  if (logic_synthesis_cnf_)
    cut_cnf(root, c);
  else
    tseitin_cnf(root, c);
}

void AigWordClausifier::tseitin_cnf(AigEdge root, AigCnfContext& c)
{
  AigFanoutMap fanout;
  std::vector<AigEdge> scratch;
  aig_.count_fanouts(scratch, root, fanout);
  auto has_lit = [&](AigEdge n) { return c.edge_literals->find(n) != nullptr; };
  auto fan = [&](AigEdge n) -> int32_t {
    auto* e = fanout.find(n);
    return e == nullptr ? -1 : e->value;
  };
  std::vector<AigEdge> S, T, L;
  S.push_back(root);
  while (!S.empty()) {
    const AigEdge d = Aig::node_edge(S.back());
    if (has_lit(d)) {
      S.pop_back();
      continue;
    }
    if (!Aig::is_and(d)) {
      new_node_literal(c, d);
      continue;
    }
    bool ready = true;
    T.clear();
    T.push_back(Aig::node(d)->left);
    T.push_back(Aig::node(d)->right);
    while (!T.empty()) {
      const AigEdge e = T.back();
      T.pop_back();
      const AigEdge n = Aig::node_edge(e);
      if (has_lit(n)) continue;
      if (!Aig::is_and(n) || Aig::is_complemented(e) || fan(n) > 1) {
        S.push_back(e);
        ready = false;
      } else {
        T.push_back(Aig::node(n)->left);
        T.push_back(Aig::node(n)->right);
      }
    }
    if (!ready) continue;
    T.clear();
    L.clear();
    T.push_back(d);
    while (!T.empty()) {
      const AigEdge e = T.back();
      T.pop_back();
      const AigEdge n = Aig::node_edge(e);
      if (has_lit(n) || Aig::is_complemented(e) || !Aig::is_and(n)) {
        L.push_back(e);
      } else if (n == d || fan(n) <= 1) {
        T.push_back(Aig::node(n)->left);
        T.push_back(Aig::node(n)->right);
      } else {
        L.push_back(e);
      }
    }
    new_node_literal(c, d);
    const Lit v = lit_of(c, d);
    for (AigEdge e : L) c.sink->add_clause(-v, lit_of(c, e));
    c.sink->clause.clear();
    c.sink->clause.push_back(v);
    for (AigEdge e : L) c.sink->clause.push_back(-lit_of(c, e));
    c.sink->add_clause();
  }
  c.result = lit_of(c, root);
}

void AigWordClausifier::cut_cnf(AigEdge root, AigCnfContext& c)
{
  const AigCnfTable& table = aig_.cnf_table();
  AigFanoutMap fanout;
  std::vector<AigEdge> scratch;
  aig_.count_fanouts(scratch, root, fanout);
  const size_t N = fanout.size();
  const size_t limit = N > 1000000 ? 4 : N > 500000 ? 5 : N > 100000 ? 8 : 10;
  auto has_lit = [&](AigEdge n) { return c.edge_literals->find(n) != nullptr; };
  auto trivial = [](AigEdge n) {
    AigCut k;
    k.truth = 0xAAAA;
    k.count = 1;
    k.signature = uint32_t(1) << (n % 32);
    k.leaves[0] = n;
    k.leaves[1] = k.leaves[2] = k.leaves[3] = 0;
    return k;
  };
  AigCutMap cuts;
  {
    AigCut k;
    k.truth = 0xFFFF;
    k.count = 0;
    k.signature = 0;
    k.leaves[0] = k.leaves[1] = k.leaves[2] = k.leaves[3] = 0;
    cuts.find_or_insert(aig_.true_edge()).first->value.push_back(k);
  }
  std::vector<AigEdge> S;
  S.push_back(Aig::node_edge(root));
  while (!S.empty()) {
    const AigEdge t = S.back();
    if (cuts.find(t) != nullptr) {
      S.pop_back();
      continue;
    }
    if (!Aig::is_and(t) || has_lit(t)) {
      cuts.find_or_insert(t).first->value.push_back(trivial(t));
      S.pop_back();
      continue;
    }
    const AigNode* tn = Aig::node(t);
    const AigEdge l = Aig::node_edge(tn->left), r = Aig::node_edge(tn->right);
    bool pushed = false;
    if (cuts.find(l) == nullptr) {
      S.push_back(l);
      pushed = true;
    }
    if (cuts.find(r) == nullptr) {
      S.push_back(r);
      pushed = true;
    }
    if (pushed) continue;
    S.pop_back();
    std::vector<AigCut>& K = cuts.find_or_insert(t).first->value;
    K.reserve(limit);
    K.push_back(trivial(t));
    const std::vector<AigCut>& cl = cuts.find(l)->value;
    const std::vector<AigCut>& cr = cuts.find(r)->value;
    bool full = false;
    for (size_t i = 0; i < cl.size() && !full; ++i) {
      for (size_t j = 0; j < cr.size() && !full; ++j) {
        AigCut m;
        m.truth = 0;
        m.leaves[0] = m.leaves[1] = m.leaves[2] = m.leaves[3] = 0;
        if (!AigCut::merge(cl[i], cr[j], m)) continue;
        for (int k = m.count; k < 4; ++k) m.leaves[k] = 0;
        if (AigCut::is_dominated(m, K)) continue;
        m.truth = AigCut::merged_truth_table(m, cl[i], Aig::is_complemented(tn->left), cr[j],
                                             Aig::is_complemented(tn->right));
        if (AigCut::shrink(m, true)) AigCut::is_dominated(m, K);
        K.push_back(m);
        if (K.size() >= limit) full = true;
      }
    }
  }
  aig_.choose_best_cuts(scratch, root, cuts, fanout, table);
  std::vector<AigEdge> cover;
  aig_.collect_cover(scratch, root, cuts, cover);
  for (size_t ci = cover.size(); ci-- > 0;) {
    const AigEdge t = cover[ci];
    if (has_lit(t)) continue;
    new_node_literal(c, t);
    const Lit lt = lit_of(c, t);
    const AigCut cut = cuts.find(t)->value.front();
    if (cut.count == 0) {
      c.sink->clause.clear();
      c.sink->clause.push_back(cut.truth != 0 ? lt : -lt);
      c.sink->add_clause();
      continue;
    }
    for (int phase = 0; phase < 2; ++phase) {
      const uint16_t u = phase == 0 ? static_cast<uint16_t>(~cut.truth) : cut.truth;
      for (uint8_t k : table.entry(u)) {
        const int d[4] = {k / 27, (k / 9) % 3, (k / 3) % 3, k % 3};
        Lit leaf_lits[4] = {0, 0, 0, 0};
        for (int j = 3; j >= 0; --j) {
          if (d[j] == 2) continue;
          if (!has_lit(cut.leaves[j])) new_node_literal(c, cut.leaves[j]);
          leaf_lits[j] = lit_of(c, cut.leaves[j]);
        }
        c.sink->clause.clear();
        c.sink->clause.push_back(phase == 0 ? -lt : lt);
        for (int j = 3; j >= 0; --j) {
          if (d[j] == 0) c.sink->clause.push_back(leaf_lits[j]);
          if (d[j] == 1) c.sink->clause.push_back(-leaf_lits[j]);
        }
        c.sink->add_clause();
      }
    }
  }
  if (!has_lit(Aig::node_edge(root))) new_node_literal(c, Aig::node_edge(root));
  c.result = lit_of(c, root);
}

// ---------------------------------------------------------------- interface

Lit AigWordClausifier::clausify(Term* t, ClauseSink* sink)
{
  const AigEdge e = bit_blast_edge(t);
  if (e == aig_.true_edge()) return lit_true;
  if (e == aig_.false_edge()) return lit_false;
  Lit a = lit_undef;
  Lit l;
  if (sink->get_atom_lit(t, l)) a = l;
  AigCnfContext c = context(sink);
  if (a != lit_undef && edge_literal(e) == lit_undef) {
    c.designated_node = Aig::node_edge(e);
    c.designated_literal = Aig::is_complemented(e) ? -a : a;
    a = lit_undef;
  }
  if (log_on(4)) log(4) << "bit blasting term: " << t->id << Logger::endl;
  convert(e, c);
  const Lit r = c.result;
  if (a == lit_undef) return r;
  sink->add_clause(-r, a);
  sink->add_clause(-a, r);
  return a;
}

void AigWordClausifier::set_bits(Term* t, ClauseSink* sink, const std::vector<Lit>& v)
{
  std::vector<AigEdge>* level_list = levels_.empty() ? nullptr : &levels_.back();
  AigWord* w = find_word(t);
  if (w != nullptr) {
    std::vector<Lit> b;
    get_bits(t, b);
    for (size_t i = 0; i < b.size() && i < v.size(); ++i) {
      if (b[i] == lit_undef) {
        edge_literals_.find_or_insert((*w)[i]).first->value = v[i];
        if (level_list != nullptr) level_list->push_back((*w)[i]);
      } else {
        sink->add_clause(-b[i], v[i]);
        sink->add_clause(b[i], -v[i]);
      }
    }
    return;
  }
  if (!generic_variable(t)) {
    error err("not supported! ");
    err << term_to_shallow_string(t);
    throw Exception(err);
  }
  w = find_word(t);
  for (size_t i = 0; i < v.size() && i < w->size(); ++i) {
    edge_literals_.find_or_insert((*w)[i]).first->value = v[i];
    if (level_list != nullptr) level_list->push_back((*w)[i]);
  }
}

bool AigWordClausifier::encode_equality(Lit a, Term* p, Term* q, ClauseSink* sink)
{
  const AigWord& wp = *bit_blast(p);
  const AigWord& wq = *bit_blast(q);
  AigEdge b = aig_.true_edge();
  for (size_t i = 0; i < wp.size() && i < wq.size(); ++i)
    b = aig_.make_and(b, aig_.make_iff(wp[i], wq[i]));
  if (b == aig_.false_edge()) return false;
  if (b == aig_.true_edge()) {
    sink->clause.clear();
    sink->clause.push_back(a);
    sink->add_clause();
    return true;
  }
  AigCnfContext c = context(sink);
  if (edge_literal(b) == lit_undef) {
    c.designated_node = Aig::node_edge(b);
    c.designated_literal = Aig::is_complemented(b) ? -a : a;
    a = lit_undef;
  }
  convert(b, c);
  if (a == lit_undef) return true;
  sink->add_clause(-c.result, a);
  sink->add_clause(-a, c.result);
  return true;
}

bool AigWordClausifier::make_bit_copies(Term* t, std::vector<Lit>& v, ClauseSink* sink)
{
  const AigWord& w = *find_word(t);
  AigWord f(w.size());
  for (auto& b : f) b = fresh_input();
  AigWord* eq = word_equal(f, w);
  const AigEdge e = (*eq)[0];
  word_pool_.release_word(eq);
  AigCnfContext c = context(sink);
  convert(e, c);
  sink->clause.clear();
  sink->clause.push_back(c.result);
  sink->add_clause();
  v.resize(f.size(), lit_undef);
  for (size_t i = 0; i < f.size(); ++i) {
    const Lit l = edge_literal(f[i]);
    if (l == lit_undef) return false;
    v[i] = l;
  }
  return true;
}

}  // namespace bv
}  // namespace tblt
