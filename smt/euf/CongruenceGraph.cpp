/* The congruence graph of an equality proof: construction from the proof
   (proving the equality again when the proof's congruences use terms the
   conflict does not know), and normalisation, which splits every
   congruence edge between an A-only and a B-only term through a middle
   term and colours the congruence edges. */
#include "smt/TermManager.h"
#include "smt/euf/Interpolator.h"
#include "smt/itp/TermClassifier.h"

namespace tblt {
namespace euf {

namespace {

bool occurs_in_b(int32_t color) { return itp::TermClassifier::occurs_in_b(color); }

/* Restores the term manager's simplification switch on every exit. */
struct SimplificationOff {
  explicit SimplificationOff(TermManager* tm) : tm(tm), saved(tm->simplification)
  {
    tm->simplification = false;
  }
  ~SimplificationOff() { tm->simplification = saved; }
  TermManager* tm;
  bool saved;
};

/* Undoes the level opened on an e-graph on every exit. */
struct LevelGuard {
  explicit LevelGuard(Solver& g) : g(g) { g.push_level(); }
  ~LevelGuard() { g.pop_levels(1); }
  Solver& g;
};

}  // namespace

void Interpolator::collect_subterms(Term* t, std::unordered_set<Term*>& out)
{
  std::vector<Term*> stack(1, t);
  while (!stack.empty()) {
    Term* u = stack.back();
    stack.pop_back();
    if (!out.insert(u).second) continue;
    if (term_manager->is_term_ite(u->symbol)) continue;
    for (size_t i = 0; i < u->arity(); ++i) stack.push_back(u->arg(i));
  }
}

void Interpolator::build_graph(Term* diseq, EqProof* proof, CongruenceGraph& graph)
{
  if (try_build_graph(diseq, proof, graph, nullptr)) return;
  std::vector<Term*> known;
  EqProof* again = rederive_proof(diseq, proof, known);
  bool ok = false;
  try {
    ok = try_build_graph(diseq, again, graph, &known);
  } catch (...) {
    proof::Proof::release(again);
    throw;
  }
  proof::Proof::release(again);
  if (!ok) throw error("impossible to build a suitable congruence graph!");
}

bool Interpolator::try_build_graph(Term* diseq, EqProof* proof, CongruenceGraph& graph,
                                   const std::vector<Term*>* known)
{
  std::unordered_set<Term*> k;
  if (known != nullptr) {
    for (Term* t : *known) collect_subterms(t, k);
  } else if (diseq != nullptr) {
    collect_subterms(diseq, k);
  }
  std::vector<Term*> congruence_terms;
  std::unordered_map<const EqProof*, Path*> memo;
  std::vector<std::unique_ptr<Path>> made;
  std::unordered_set<Path*> used;
  auto new_path = [&made]() {
    made.emplace_back(new Path());
    return made.back().get();
  };
  /* On every exit the paths the graph does not keep are freed by made. */
  struct Keep {
    std::vector<std::unique_ptr<Path>>& made;
    std::unordered_set<Path*>& used;
    ~Keep()
    {
      for (auto& p : made)
        if (used.count(p.get()) != 0) p.release();
    }
  } keep{made, used};

  try {
    std::vector<EqProof*> stack(1, proof);
    while (!stack.empty()) {
      EqProof* node = stack.back();
      if (node != nullptr && memo.count(node) != 0) {
        stack.pop_back();
        continue;
      }
      if (auto* h = dynamic_cast<EqHyp*>(node)) {
        Path* p = new_path();
        p->emplace_back(h->lhs, h->rhs);
        if (known == nullptr) collect_subterms(h->atom, k);
        const int32_t color = classifier->get_color(h->atom);
        if (color == itp::TermClassifier::AB_MIXED || color == itp::TermClassifier::UNKNOWN)
          throw error("AB-mixed or UNKNOWN basic edge");
        graph.set_color(Edge(h->lhs, h->rhs), occurs_in_b(color));
        memo.emplace(node, p);
        stack.pop_back();
      } else if (auto* t = dynamic_cast<EqTrans*>(node)) {
        bool waiting = false;
        for (EqProof* s : t->steps) {
          if (s == nullptr || memo.count(s) == 0) {
            stack.push_back(s);
            waiting = true;
          }
        }
        if (waiting) continue;
        Path* p = new_path();
        Term* end = t->lhs;
        for (EqProof* s : t->steps) {
          const Path* q = memo.at(s);
          if (q->empty()) continue;
          if (q->front().first == end) {
            p->insert(p->end(), q->begin(), q->end());
          } else {
            for (size_t i = q->size(); i-- > 0;) p->emplace_back((*q)[i].second, (*q)[i].first);
          }
          end = p->back().second;
        }
        memo.emplace(node, p);
        stack.pop_back();
      } else if (auto* g = dynamic_cast<EqCongr*>(node)) {
        bool waiting = false;
        for (EqProof* a : g->args) {
          if (a != nullptr && memo.count(a) == 0) {
            stack.push_back(a);
            waiting = true;
          }
        }
        if (waiting) continue;
        congruence_terms.push_back(g->lhs);
        congruence_terms.push_back(g->rhs);
        std::vector<Path*>& list = graph.parents_of(Edge(g->lhs, g->rhs));
        for (EqProof* a : g->args) {
          Path* q = a == nullptr ? nullptr : memo.at(a);
          list.push_back(q);
          if (q != nullptr) used.insert(q);
        }
        Path* p = new_path();
        p->emplace_back(g->lhs, g->rhs);
        memo.emplace(node, p);
        stack.pop_back();
      } else {
        throw error("Unrecognized proof step");
      }
    }
  } catch (...) {
    /* the graph keeps nothing of a failed attempt */
    used.clear();
    graph.clear_entries();
    throw;
  }
  for (Term* t : congruence_terms) {
    if (k.count(t) == 0) {
      used.clear();
      graph.clear_entries();
      return false;
    }
  }
  graph.path = memo.at(proof);
  used.insert(graph.path);
  return true;
}

EqProof* Interpolator::rederive_proof(Term* diseq, EqProof* proof, std::vector<Term*>& known)
{
  Solver& g = derivation_egraph;
  LevelGuard level(g);
  std::unordered_set<Term*> in_known(known.begin(), known.end());
  std::unordered_set<const EqProof*> visited;
  std::vector<EqProof*> stack(1, proof);
  while (!stack.empty()) {
    EqProof* node = stack.back();
    stack.pop_back();
    if (node != nullptr && !visited.insert(node).second) continue;
    if (auto* h = dynamic_cast<EqHyp*>(node)) {
      g.add_term(h->atom);
      g.assert_atom(h->atom, true);
      if (in_known.insert(h->atom).second) known.push_back(h->atom);
    } else if (auto* t = dynamic_cast<EqTrans*>(node)) {
      for (EqProof* s : t->steps) stack.push_back(s);
    } else if (auto* c = dynamic_cast<EqCongr*>(node)) {
      for (EqProof* a : c->args)
        if (a != nullptr) stack.push_back(a);
    } else {
      throw error("Unrecognized proof step");
    }
  }
  if (diseq != nullptr) {
    g.add_term(diseq);
    if (in_known.insert(diseq).second) known.push_back(diseq);
  }
  explanation_scratch_.clear();
  if (g.is_consistent()) {
    Term* lhs = proof->get_lhs();
    Term* rhs = proof->get_rhs();
    g.add_term(lhs);
    g.add_term(rhs);
    if (g.get_representative(lhs) != g.get_representative(rhs))
      throw error("impossible to build a suitable congruence graph!");
    return g.explain_terms(lhs, rhs, explanation_scratch_);
  }
  bool first_negated = false;
  EqProof* conflict = g.get_conflict(explanation_scratch_, first_negated);
  auto* numeric = dynamic_cast<EqNumericNeq*>(conflict);
  if (numeric == nullptr || numeric->proof == nullptr) {
    proof::Proof::release(conflict);
    throw error("impossible to build a suitable congruence graph!");
  }
  EqProof* result = numeric->proof;
  result->acquire();
  proof::Proof::release(conflict);
  return result;
}

bool Interpolator::is_colorable_edge(Term* x, Term* y)
{
  const int32_t cx = classifier->compute_color(x, true);
  const int32_t cy = classifier->compute_color(y, true);
  if (cx == itp::TermClassifier::UNKNOWN || cy == itp::TermClassifier::UNKNOWN)
    throw error("UKNOWN reported by the classifier");
  if (cx == itp::TermClassifier::AB_MIXED || cy == itp::TermClassifier::AB_MIXED) return false;
  if (occurs_in_b(cx) && occurs_in_b(cy)) return true;
  return itp::TermClassifier::occurs_in_a(cx) && itp::TermClassifier::occurs_in_a(cy);
}

Term* Interpolator::split_path(const Path& path, Path*& before, Path*& after)
{
  before = after = nullptr;
  auto qualifies = [this](Term* t) {
    const int32_t c = classifier->compute_color(t, true);
    return c == itp::TermClassifier::AB_COMMON ||
           (c == itp::TermClassifier::UNKNOWN && term_manager->is_number(t->symbol));
  };
  for (size_t k = 0; k < path.size(); ++k) {
    Term* t = path[k].first;
    if (!qualifies(t)) continue;
    std::unique_ptr<Path> head(k == 0 ? nullptr : new Path(path.begin(), path.begin() + k));
    after = new Path(path.begin() + k, path.end());
    before = head.release();
    return t;
  }
  if (!path.empty() && qualifies(path.back().second)) {
    before = new Path(path);
    return path.back().second;
  }
  throw error("could not split AB-mixed path");
}

Term* Interpolator::make_middle_term(Symbol* f, TermList& args)
{
  TermManager* tm = term_manager;
  switch (tm->get_decl_tag(f)) {
    case SymbolTag::PLUS:
    case SymbolTag::TIMES:
    case SymbolTag::LEQ:
      if (args.size() >= 2 && args[0]->get_type() != args[1]->get_type()) {
        const SymbolTag tag = tm->get_decl_tag(f);
        f = tag == SymbolTag::PLUS    ? tm->real_plus_symbol
            : tag == SymbolTag::TIMES ? tm->real_times_symbol
                                      : tm->real_leq_symbol;
      }
      break;
    case SymbolTag::EQ:
      if (args.size() >= 2 && args[0]->get_type() != args[1]->get_type() &&
          tm->is_subtype(args[0]->get_type(), tm->real_type))
        f = tm->get_equal_symbol(tm->real_type);
      break;
    case SymbolTag::ITE:
      if (args.size() >= 3 && args[1]->get_type() != args[2]->get_type() &&
          tm->is_subtype(args[1]->get_type(), tm->real_type))
        f = tm->get_term_ite_symbol(tm->real_type);
      break;
    default:
      break;
  }
  TermList copy(args);
  Term* simplified = tm->build_term(f, copy);
  Term* raw;
  {
    SimplificationOff off(tm);
    TermList plain(args);
    raw = tm->build_term(f, plain);
  }
  if (raw != simplified && middle_index_.emplace(raw, middle_terms_.size()).second)
    middle_terms_.emplace_back(raw, simplified);
  return raw;
}

std::unique_ptr<CongruenceGraph> Interpolator::normalize_graph(const CongruenceGraph& graph)
{
  std::unique_ptr<CongruenceGraph> normal(new CongruenceGraph());
  std::unordered_map<const Path*, Path*> converted;
  std::vector<std::unique_ptr<Path>> made;
  auto adopt = [&made](Path* p) {
    if (p != nullptr) made.emplace_back(p);
    return p;
  };
  struct Release {
    CongruenceGraph& normal;
    std::vector<std::unique_ptr<Path>>& made;
    bool done = false;
    ~Release()
    {
      /* the paths the new graph owns leave made; the others are freed */
      if (!done) return;
      std::unordered_set<Path*> owned;
      if (normal.path != nullptr) owned.insert(normal.path);
      for (auto& e : normal.parent_entries())
        for (Path* p : e.second)
          if (p != nullptr) owned.insert(p);
      for (auto& p : made)
        if (owned.count(p.get()) != 0) p.release();
    }
  } release{*normal, made};

  try {
    std::vector<const Path*> stack(1, graph.path);
    while (!stack.empty()) {
      const Path* p = stack.back();
      if (converted.count(p) != 0) {
        stack.pop_back();
        continue;
      }
      bool waiting = false;
      for (const Edge& e : *p)
        if (const std::vector<Path*>* args = graph.find_parents(e))
          for (Path* q : *args)
            if (q != nullptr && converted.count(q) == 0) {
              stack.push_back(q);
              waiting = true;
            }
      if (waiting) continue;
      Path* out = adopt(new Path());
      for (const Edge& e : *p) {
        Term* x = e.first;
        Term* y = e.second;
        const std::vector<Path*>* args = graph.find_parents(e);
        if (args == nullptr) {
          out->push_back(e);
          normal->set_color(e, graph.is_b_edge(e));
        } else if (is_colorable_edge(x, y)) {
          out->push_back(e);
          std::vector<Path*>& list = normal->parents_of(e);
          for (Path* q : *args) list.push_back(q == nullptr ? nullptr : converted.at(q));
          normal->set_color(e, occurs_in_b(classifier->compute_color(x, true)) &&
                                   occurs_in_b(classifier->compute_color(y, true)));
        } else {
          const size_t n = x->arity();
          TermList middle_args;
          std::vector<Path*> lefts, rights;
          for (size_t i = 0; i < n; ++i) {
            Path* w = i < args->size() && (*args)[i] != nullptr ? converted.at((*args)[i]) : nullptr;
            Path* left = nullptr;
            Path* right = nullptr;
            Term* t;
            if (w == nullptr) {
              t = x->arg(i);
            } else {
              t = split_path(*w, left, right);
              adopt(left);
              adopt(right);
              if (w->empty() || w->front().first != x->arg(i)) std::swap(left, right);
            }
            middle_args.push_back(t);
            lefts.push_back(left);
            rights.push_back(right);
          }
          Term* o = make_middle_term(x->symbol, middle_args);
          const Edge to_middle(x, o), from_middle(o, y);
          out->push_back(to_middle);
          out->push_back(from_middle);
          if (!normal->has_parents(to_middle)) normal->parents_of(to_middle) = lefts;
          if (!normal->has_parents(from_middle)) normal->parents_of(from_middle) = rights;
          normal->set_color(to_middle, occurs_in_b(classifier->compute_color(x, true)));
          normal->set_color(from_middle, occurs_in_b(classifier->compute_color(y, true)));
        }
      }
      converted.emplace(p, out);
      stack.pop_back();
    }
    normal->path = converted.at(graph.path);
  } catch (...) {
    /* made frees every path; the new graph must not free them again */
    normal->clear_entries();
    normal->path = nullptr;
    throw;
  }
  release.done = true;
  return normal;
}

}  // namespace euf
}  // namespace tblt
