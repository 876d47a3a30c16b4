/* The partial interpolant of an equality conflict from its coloured
   congruence graph. */
#include "smt/euf/Interpolator.h"

#include "smt/TermManager.h"
#include "smt/itp/TermClassifier.h"
#include "smt/theory/InterfaceEquality.h"

namespace tblt {
namespace euf {

namespace {

bool occurs_in_b(int32_t color) { return itp::TermClassifier::occurs_in_b(color); }

/* Evaluates memo[start] bottom-up without recursion: needs(p, out) lists
   the paths whose values p's value is made of, value(p, needs) makes it
   once all of them are known. */
template <class Memo, class Needs, class Value>
void evaluate(Path* start, Memo& memo, Needs needs, Value value)
{
  std::vector<Path*> stack(1, start);
  std::vector<Path*> need;
  while (!stack.empty()) {
    Path* p = stack.back();
    if (memo.count(p) != 0) {
      stack.pop_back();
      continue;
    }
    need.clear();
    needs(p, need);
    bool waiting = false;
    for (Path* q : need) {
      if (memo.count(q) == 0) {
        stack.push_back(q);
        waiting = true;
      }
    }
    if (waiting) continue;
    auto v = value(p, need);
    memo.emplace(p, std::move(v));
    stack.pop_back();
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// the graph

CongruenceGraph::~CongruenceGraph()
{
  std::unordered_set<Path*> owned;
  if (path != nullptr) owned.insert(path);
  for (auto& e : parents_)
    for (Path* p : e.second)
      if (p != nullptr) owned.insert(p);
  for (Path* p : owned) delete p;
}

const std::vector<Path*>* CongruenceGraph::find_parents(const Edge& e) const
{
  auto it = parent_index_.find(e);
  return it == parent_index_.end() ? nullptr : &parents_[it->second].second;
}

std::vector<Path*>& CongruenceGraph::parents_of(const Edge& e)
{
  auto it = parent_index_.find(e);
  if (it != parent_index_.end()) return parents_[it->second].second;
  parent_index_.emplace(e, parents_.size());
  parents_.emplace_back(e, std::vector<Path*>());
  return parents_.back().second;
}

bool CongruenceGraph::is_b_edge(const Edge& e) const
{
  auto it = color_index_.find(e);
  return it != color_index_.end() && colors_[it->second].second;
}

void CongruenceGraph::set_color(const Edge& e, bool b_edge)
{
  auto it = color_index_.find(e);
  if (it != color_index_.end()) {
    colors_[it->second].second = b_edge;
    return;
  }
  color_index_.emplace(e, colors_.size());
  colors_.emplace_back(e, b_edge);
}

void CongruenceGraph::clear_entries()
{
  parents_.clear();
  parent_index_.clear();
  colors_.clear();
  color_index_.clear();
}

// ---------------------------------------------------------------------------
// the interpolator

Interpolator::Interpolator(TermManager* tm, Solver* egraph)
    : term_manager(tm),
      solver_egraph(egraph),
      classifier(nullptr),
      derivation_egraph(tm),
      splitting_egraph(tm)
{
  for (Solver* g : {&derivation_egraph, &splitting_egraph}) {
    g->proofs_enabled = true;
    g->implied_mode = 0;
  }
}

Interpolator::~Interpolator() { clear_segments(); }

void Interpolator::clear_segments()
{
  for (auto& e : segment_memo_)
    for (Segment& s : e.second) delete s.path;
  segment_memo_.clear();
  interpolant_memo_.clear();
}

Path* Interpolator::own(Path* p)
{
  scratch_paths_.emplace_back(p);
  return p;
}

Term* Interpolator::get_interpolant(itp::TermClassifier* c, proof::Proof* p)
{
  set_classifier(c);
  middle_terms_.clear();
  middle_index_.clear();
  Term* diseq = nullptr;
  bool diseq_in_b = false;
  EqProof* equality = nullptr;
  if (auto* n = dynamic_cast<EqNeq*>(p)) {
    diseq = n->atom;
    const int32_t color =
        diseq == nullptr ? itp::TermClassifier::UNKNOWN : classifier->get_color(diseq);
    if (color == itp::TermClassifier::AB_MIXED || color == itp::TermClassifier::UNKNOWN)
      throw error("AB-mixed term in get_interpolant");
    diseq_in_b = occurs_in_b(color);
    equality = n->proof;
  } else if (auto* n = dynamic_cast<EqNumericNeq*>(p)) {
    diseq_in_b = occurs_in_b(classifier->compute_color(n->lhs, true)) &&
                 occurs_in_b(classifier->compute_color(n->rhs, true));
    equality = n->proof;
  } else if (dynamic_cast<EqNumericRel*>(p) != nullptr) {
    throw error("EqNumericRel unsupported");
  } else {
    throw error("unrecognized proof");
  }

  CongruenceGraph graph;
  build_graph(diseq, equality, graph);
  std::unique_ptr<CongruenceGraph> normal = normalize_graph(graph);

  struct Cleanup {
    Interpolator* self;
    ~Cleanup()
    {
      self->clear_premises();
      self->clear_segments();
      self->scratch_paths_.clear();
      self->graph_ = nullptr;
    }
  } cleanup{this};
  clear_premises();
  clear_segments();
  graph_ = normal.get();
  Term* result = diseq_in_b ? path_interpolant(normal->path) : a_side_interpolant(*normal);

  if (!middle_terms_.empty()) {
    TermList keys, values;
    for (auto& m : middle_terms_) {
      keys.push_back(m.first);
      values.push_back(m.second);
    }
    result = term_manager->substitute(result, keys, values);
  }
  middle_terms_.clear();
  middle_index_.clear();
  return result;
}

Term* Interpolator::path_equality(const Path* p)
{
  if (p == nullptr || p->empty()) return term_manager->true_term;
  Term* s = p->front().first;
  Term* t = p->back().second;
  if (s->get_type() == term_manager->bool_type) return term_manager->make_iff(s, t);
  return make_interface_equality(term_manager, s, t);
}

const Interpolator::SegmentList& Interpolator::segments(Path* p)
{
  auto it = segment_memo_.find(p);
  if (it != segment_memo_.end()) return it->second;
  SegmentList list;
  const size_t n = p->size();
  for (size_t i = 0; i < n;) {
    const bool b = graph_->is_b_edge((*p)[i]);
    size_t j = i + 1;
    while (j < n && graph_->is_b_edge((*p)[j]) == b) ++j;
    Path* run = i == 0 && j == n ? nullptr : new Path(p->begin() + i, p->begin() + j);
    try {
      list.push_back(Segment{run, b});
    } catch (...) {
      delete run;
      for (Segment& s : list) delete s.path;
      throw;
    }
    i = j;
  }
  return segment_memo_.emplace(p, std::move(list)).first->second;
}

const std::vector<Path*>& Interpolator::b_premises(Path* start)
{
  auto needs = [this](Path* p, std::vector<Path*>& out) {
    const SegmentList& segs = segments(p);
    if (segs.size() == 1 && segs[0].b_edge) return;
    if (segs.size() == 1) {
      for (const Edge& e : *p)
        if (const std::vector<Path*>* args = graph_->find_parents(e))
          for (Path* q : *args)
            if (q != nullptr) out.push_back(q);
      return;
    }
    for (const Segment& s : segs) out.push_back(s.path);
  };
  auto value = [this](Path* p, const std::vector<Path*>& need) {
    const SegmentList& segs = segments(p);
    std::vector<Path*> result;
    if (segs.size() == 1 && segs[0].b_edge) {
      result.push_back(p);
      return result;
    }
    std::unordered_set<Path*> seen;
    for (Path* q : need)
      for (Path* r : premise_memo_.at(q))
        if (seen.insert(r).second) result.push_back(r);
    return result;
  };
  evaluate(start, premise_memo_, needs, value);
  return premise_memo_.at(start);
}

Term* Interpolator::summary(Path* p)
{
  TermManager* tm = term_manager;
  Term* e = tm->true_term;
  for (Path* q : b_premises(p)) e = tm->make_and(e, path_equality(q));
  return tm->make_or(tm->make_not(e), path_equality(p));
}

Term* Interpolator::path_interpolant(Path* start)
{
  TermManager* tm = term_manager;
  auto needs = [this](Path* p, std::vector<Path*>& out) {
    const SegmentList& segs = segments(p);
    if (segs.size() == 1 && segs[0].b_edge) {
      for (const Edge& e : *p)
        if (const std::vector<Path*>* args = graph_->find_parents(e))
          for (Path* q : *args)
            if (q != nullptr) out.push_back(q);
    } else if (segs.size() == 1) {
      const std::vector<Path*>& premises = b_premises(p);
      out.insert(out.end(), premises.begin(), premises.end());
    } else {
      for (const Segment& s : segs) out.push_back(s.path);
    }
  };
  auto value = [this, tm](Path* p, const std::vector<Path*>& need) {
    const SegmentList& segs = segments(p);
    Term* r = segs.size() == 1 && !segs[0].b_edge ? summary(p) : tm->true_term;
    for (Path* q : need) r = tm->make_and(r, interpolant_memo_.at(q));
    return r;
  };
  evaluate(start, interpolant_memo_, needs, value);
  return interpolant_memo_.at(start);
}

Term* Interpolator::a_side_interpolant(CongruenceGraph& graph)
{
  TermManager* tm = term_manager;
  Path& main = *graph.path;
  const size_t n = main.size();
  size_t first_b = n;
  size_t last_b = n; /* n: none */
  for (size_t k = 0; k < n; ++k) {
    if (graph.is_b_edge(main[k])) {
      if (first_b == n) first_b = k;
      last_b = k;
    }
  }
  if (n == 0 || (first_b == 0 && last_b == n - 1))
    return tm->make_and(path_interpolant(&main), tm->make_not(path_equality(&main)));
  Path* lead = nullptr;
  Path* middle = nullptr;
  Path* trail = nullptr;
  if (first_b == n) {
    lead = own(new Path(main));
  } else {
    if (first_b > 0) lead = own(new Path(main.begin(), main.begin() + first_b));
    middle = own(new Path(main.begin() + first_b, main.begin() + last_b + 1));
    if (last_b + 1 < n) trail = own(new Path(main.begin() + last_b + 1, main.end()));
  }
  Term* im = middle == nullptr ? tm->true_term : path_interpolant(middle);
  Term* s = tm->true_term;
  Term* e = tm->true_term;
  for (Path* part : {lead, trail}) {
    if (part == nullptr) continue;
    const std::vector<Path*> premises = b_premises(part);
    for (Path* q : premises) {
      s = tm->make_and(s, path_interpolant(q));
      e = tm->make_and(e, path_equality(q));
    }
  }
  return tm->make_and(
      im, tm->make_and(s, tm->make_or(tm->make_not(e), tm->make_not(path_equality(middle)))));
}

}  // namespace euf
}  // namespace tblt
