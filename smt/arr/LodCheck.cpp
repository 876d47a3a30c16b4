/* The lemmas-on-demand array engine: the final check with its read
   propagation, and the refinement lemmas built from propagation paths. */
#include <algorithm>
#include <deque>
#include <string>
#include <unordered_map>

#include "smt/Logger.h"
#include "smt/TermManager.h"
#include "smt/arr/LodSolver.h"
#include "smt/arr/ModelComputer.h"
#include "smt/euf/EGraph.h"
#include "smt/euf/EufSolver.h"
#include "smt/itp/AtomClassifier.h"
#include "smt/printers/TermPrinter.h"

namespace tblt {
namespace arr {

// ---------------------------------------------------------------------------
// model values

namespace {

/* The values for an engine with an EUF solver of its own: the theory
   manager then has no EUF model, so an array term that the engine's EUF
   solver knows is valued by its class there (an array equality that a
   lemma concluded makes its two sides one value); everything else is the
   model computer's. */
class OwnEufValues : public ModelComputer {
 public:
  OwnEufValues(TermManager* tm, ModelComputer* base, euf::Solver* graph) : tm_(tm), base_(base), graph_(graph) {}
  bool update_models() override { return base_->update_models(); }
  Term* get_value(Term* t) override
  {
    if (tm_->is_array_type(t->get_type())) {
      if (Term* r = graph_->get_representative(t)) return r;
    }
    return base_->get_value(t);
  }
  void add_shared_term(Term* t) override { base_->add_shared_term(t); }
  int get_value_level(Term* t) override { return base_->get_value_level(t); }
  Term* get_default_value(Type* t) override { return base_->get_default_value(t); }

 private:
  TermManager* tm_;
  ModelComputer* base_;
  euf::Solver* graph_;
};

}  // namespace

Term* LodSolver::value_of(Term* t)
{
  if (model_computer_ == nullptr) return t;
  auto known = value_memo_.find(t);
  if (known != value_memo_.end()) return known->second;
  OwnEufValues own(mgr_, model_computer_, euf_->get_egraph());
  TermEvaluator evaluator(mgr_, &value_memo_, owns_euf_ ? &own : model_computer_);
  // depth first, each term once per check: the evaluator runs before and
  // after the arguments
  std::vector<std::pair<Term*, bool>> stack{{t, true}};
  while (!stack.empty()) {
    auto top = stack.back();
    stack.pop_back();
    Term* u = top.first;
    if (!top.second) {
      evaluator.visit(u, false);
      continue;
    }
    if (u->id < eval_marks_.size() && eval_marks_[u->id]) continue;
    if (u->id >= eval_marks_.size()) eval_marks_.resize(std::max<size_t>(2 * eval_marks_.size(), u->id + 1));
    eval_marks_[u->id] = true;
    const int go_on = evaluator.visit(u, true);
    if (go_on == 1) {
      // already valued, or an if-then-else: no descent, but the second
      // visit still gives an if-then-else its value
      if (value_memo_.find(u) == value_memo_.end()) evaluator.visit(u, false);
      continue;
    }
    stack.emplace_back(u, false);
    for (size_t i = u->arity(); i-- > 0;) stack.emplace_back(u->arg(i), true);
  }
  auto found = value_memo_.find(t);
  return found != value_memo_.end() ? found->second : nullptr;
}

// ---------------------------------------------------------------------------
// check

void LodSolver::queue_clause()
{
  refinement_queue_.push_back(TermLitList());
  refinement_queue_.back().swap(clause_);
  clause_.clear();
}

bool LodSolver::check(bool partial)
{
  delete model_builder_;
  model_builder_ = nullptr;
  if (owns_euf_ && !euf_->check(partial)) {
    euf_conflict_ = true;
    ++euf_conflicts_;
    return false;
  }
  if (partial) return true;
  value_memo_.clear();
  eval_marks_.clear();
  if (model_computer_ == nullptr) return true;
  // Array reasoning needs the values of the current assignment: without a
  // fresh model from the computer the values at hand may be those of an
  // older assignment, whose lemmas can already hold now and would be
  // handed out again and again. The theory manager marks the models fresh
  // before the check that decides a complete assignment.
  if (!model_computer_->update_models()) return true;
  dirty_ = false;

  // constant bases of arrays that EUF holds equal
  const size_t phase_a_start = refinement_queue_.size();
  euf::Solver* euf_graph = euf_->get_egraph();
  TermList members;
  for (const auto& entry : const_bases_) {
    Term* x = entry.key;
    Term* v = entry.value->arg(0);
    if (euf_graph->find_node(x) == nullptr) continue;
    euf_graph->get_class_terms(x, members);
    for (Term* y : members) {
      if (y == x) continue;
      auto* other = const_bases_.find(y);
      if (other == nullptr) continue;
      Term* w = other->value->arg(0);
      if (same_value(v, w)) continue;
      clause_.clear();
      explanation_.clear();
      euf_->explain_equality(x, y, explanation_, nullptr);
      for (TermLit l : explanation_) clause_.push_back(negate_term_lit(l));
      // over a finite index sort the writes down to the two constant
      // arrays may cover every index
      TermList written;
      for (Term* t : {x, y})
        for (; mgr_->is_array_write(t->symbol); t = t->arg(0)) written.push_back(t->arg(1));
      if (!uncovered_index(x->get_type(), written)) {
        clause_.clear();
        continue;
      }
      Term* e = mgr_->make_equal(v, w);
      if (!is_false(e)) append(e, false);
      queue_clause();
    }
  }
  connect_const_bases(phase_a_start);
  const size_t phase_a = refinement_queue_.size();

  egraph_->push_level();
  for (auto& table : read_tables_) ReadTable().swap(table.value);
  worklist_.clear();
  candidates_.clear();
  for (const auto& entry : read_atoms_) candidates_.push_back(entry.key);
  for (TermLit l : trail_) {
    if (l == 0 || term_lit_negated(l)) continue;
    Term* atom = term_lit_atom(l);
    if (!is_array_eq(atom)) continue;
    PropNode n;
    n.read = atom;
    n.kind = DOWN;
    worklist_.push_back(n);
  }
  if (candidates_.empty() && worklist_.empty()) {
    egraph_->pop_levels(1);
    if (!has_lemma()) separate_fun_args();
    return true;
  }
  const bool model_generation = options_->owner != nullptr && options_->owner->owner != nullptr &&
                                options_->owner->owner->model_generation;
  if (model_generation) {
    model_builder_ = new ModelBuilder(mgr_, model_computer_, euf_graph);
    if (!owns_logger_) model_builder_->set_logger(logger_);
  }

  decltype(ranks_)().swap(ranks_);
  int32_t n = 0;
  for (TermLit l : trail_) {
    if (l == 0)
      ++n;
    else
      ranks_.find_or_insert(term_lit_atom(l)).first->value = n;
  }
  for (Term* r : candidates_) {
    int32_t c = model_computer_->get_value_level(r);
    if (c == -1) {
      for (const auto& a : read_atoms_.find(r)->value) {
        auto* rank = ranks_.find(a.key);
        if (rank != nullptr && (c == -1 || rank->value < c)) c = rank->value;
      }
    }
    ranks_.find_or_insert(r).first->value = c;
  }
  // a read without a rank counts as rank 0
  auto rank_of = [this](Term* r) {
    auto* e = ranks_.find(r);
    return e == nullptr || e->value < 0 ? 0 : e->value;
  };
  std::sort(candidates_.begin(), candidates_.end(), [&](Term* a, Term* b) {
    const int32_t ra = rank_of(a), rb = rank_of(b);
    return ra != rb ? ra < rb : a->id < b->id;
  });

  clause_.clear();
  Set congruent_witnesses;
  const bool lazy = options_->lazy_lemmas;
  int32_t w = candidates_.empty() ? 0 : rank_of(candidates_.front());
  bool stopped = false;
  for (Term* r : candidates_) {
    const int32_t x = rank_of(r);
    if (x != w && !propagate() && (!color_restricted_ || color_state_ != 0)) {
      queue_clause();
      if (lazy && (!color_restricted_ || color_state_ == 1)) {
        while (refinement_queue_.size() > phase_a + 1) refinement_queue_.pop_back();
        worklist_.clear();
        stopped = true;
        break;
      }
    }
    auto* witness = witness_reads_.find(r);
    if (witness != nullptr) {
      Term* eq = witness->value;
      if (euf_->check_equality(eq->arg(0), eq->arg(1)) == MODEL_TRUE) {
        // the manager's EUF solver makes the two witness reads equal by
        // congruence; the engine's own one sees array equalities only
        if (owns_euf_ && congruent_witnesses.insert(eq).second) witness_congruence(eq);
        w = x;
        continue;
      }
    }
    PropNode init;
    init.read = r;
    init.array = r->arg(0);
    init.kind = INIT;
    worklist_.push_back(init);
    w = x;
  }
  if (!stopped && !propagate() && (!color_restricted_ || color_state_ != 0)) queue_clause();
  egraph_->pop_levels(1);
  if (!has_lemma()) separate_fun_args();
  return true;
}

/* Two constant arrays that a chain of EUF equalities and registered writes
   links (each write changes one index) hold equal elements, unless the
   writes of the chain cover every index of a finite index sort. The model
   spreads a constant array over everything it is linked to, and a read
   need not exist at an index that would show the difference, so a chain
   between constant arrays with different element values gets the lemma
   (not chain) or (k = j1) or ... or (k = jn) or (v = v'), with k an index
   value that no write index j of the chain has in the model (no index
   literals over an infinite index sort). One lemma per constant array at
   most, and only when the constant bases of the classes gave none. */
bool LodSolver::connect_const_bases(size_t queued_before)
{
  if (refinement_queue_.size() != queued_before || const_array_refs_.empty()) return false;
  euf::Solver* graph = euf_->get_egraph();
  struct Step {
    Term* write;
    Term* here;  /* the write or its base, in the class left */
    Term* there; /* the other one, in the class entered */
  };
  std::unordered_map<Term*, std::vector<Step>, TermHash> steps;
  TermList writes;
  for (const auto& w : registered_writes_) writes.push_back(w.key);
  std::sort(writes.begin(), writes.end(), [](Term* a, Term* b) { return a->id < b->id; });
  for (Term* w : writes) {
    Term* a = w->arg(0);
    Term* rw = graph->get_representative(w);
    Term* ra = graph->get_representative(a);
    if (rw == nullptr || ra == nullptr || rw == ra) continue;
    steps[rw].push_back(Step{w, w, a});
    steps[ra].push_back(Step{w, a, w});
  }
  TermList consts;
  for (const auto& c : const_array_refs_)
    if (graph->get_representative(c.key) != nullptr) consts.push_back(c.key);
  std::sort(consts.begin(), consts.end(), [](Term* a, Term* b) { return a->id < b->id; });
  std::unordered_map<Term*, TermList, TermHash> consts_of;
  for (Term* c : consts) consts_of[graph->get_representative(c)].push_back(c);

  bool queued = false;
  for (Term* c : consts) {
    Term* v = c->arg(0);
    struct Visit {
      Term* parent;
      Step step;
    };
    std::unordered_map<Term*, Visit, TermHash> visited;
    std::deque<Term*> queue;
    Term* start = graph->get_representative(c);
    visited[start] = Visit{nullptr, Step{nullptr, nullptr, nullptr}};
    queue.push_back(start);
    Term* other = nullptr;
    Term* found = nullptr;
    while (!queue.empty() && other == nullptr) {
      Term* x = queue.front();
      queue.pop_front();
      if (x != start) {
        for (Term* d : consts_of[x]) {
          if (!same_value(d->arg(0), v)) {
            other = d;
            found = x;
            break;
          }
        }
        if (other != nullptr) break;
      }
      auto out = steps.find(x);
      if (out == steps.end()) continue;
      for (const Step& st : out->second) {
        Term* y = graph->get_representative(st.there);
        if (visited.count(y) != 0) continue;
        visited[y] = Visit{x, st};
        queue.push_back(y);
      }
    }
    if (other == nullptr) continue;
    // the chain from c to other, first step first
    std::vector<Step> chain;
    for (Term* x = found; visited.at(x).parent != nullptr; x = visited.at(x).parent)
      chain.push_back(visited.at(x).step);
    std::reverse(chain.begin(), chain.end());
    clause_.clear();
    auto explain = [this](Term* s, Term* t) {
      if (s == t) return;
      explanation_.clear();
      euf_->explain_equality(s, t, explanation_, nullptr);
      for (TermLit l : explanation_) clause_.push_back(negate_term_lit(l));
    };
    Term* at = c;
    for (const Step& st : chain) {
      explain(at, st.here);
      at = st.there;
    }
    explain(at, other);
    TermList written;
    for (const Step& st : chain) written.push_back(st.write->arg(1));
    if (!uncovered_index(c->get_type(), written)) {
      clause_.clear();
      continue;
    }
    Term* e = mgr_->make_equal(v, other->arg(0));
    if (!is_false(e)) append(e, false);
    if (clause_.empty()) continue;
    queue_clause();
    queued = true;
  }
  return queued;
}

/* For two arrays that agree wherever the writes at the indices j1 ... jn
   do not write: over an infinite index sort there is always another
   index; over a finite one, the literals (k = j1) ... (k = jn) go into
   clause_ for the first index value k that no j has in the model. False
   when the j take every value. */
bool LodSolver::uncovered_index(Type* array_type, const TermList& written)
{
  Type* index = array_type->components[1];
  if (!mgr_->get_type_cardinality(index)) return true;
  TermList values;
  mgr_->get_type_values(index, values);
  for (Term* k : values) {
    bool covered = false;
    for (Term* j : written) covered = covered || value_of(j) == value_of(k);
    if (covered) continue;
    for (Term* j : written) {
      Term* ie = mgr_->make_equal(k, j);
      if (!is_false(ie)) append(ie, false);
    }
    return true;
  }
  return false;
}

/* Two arrays under one uninterpreted function whose applications the EUF
   solver holds different must be different arrays, but reads alone never
   tell them apart: their values can coincide, and arrays that the writes
   make equal can stand under different applications. The equality of two
   such arguments that is not yet registered is registered now, which
   queues its extensionality lemma: the search then decides the equality,
   and when it is false the witness reads keep the two values apart. */
bool LodSolver::separate_fun_args()
{
  if (fun_apps_.empty()) return false;
  euf::Solver* graph = euf_->get_egraph();
  TermList apps;
  for (const auto& e : fun_apps_) apps.push_back(e.key);
  std::sort(apps.begin(), apps.end(), [](Term* a, Term* b) { return a->id < b->id; });
  bool queued = false;
  for (size_t n = 0; n < apps.size(); ++n) {
    Term* p = apps[n];
    Term* rp = graph->get_representative(p);
    if (rp == nullptr) continue;
    for (size_t m = n + 1; m < apps.size(); ++m) {
      Term* q = apps[m];
      if (q->symbol != p->symbol) continue;
      Term* rq = graph->get_representative(q);
      if (rq == nullptr || rq == rp) continue;
      for (size_t k = 0; k < p->arity(); ++k) {
        Term* x = p->arg(k);
        Term* y = q->arg(k);
        if (x == y || !is_array_type(x->get_type())) continue;
        Term* rx = graph->get_representative(x);
        if (rx != nullptr && rx == graph->get_representative(y)) continue;
        Term* eq = mgr_->make_equal(x->id < y->id ? x : y, x->id < y->id ? y : x);
        if (!is_array_eq(eq) || registered_array_eqs_.find(eq) != nullptr) continue;
        if (log_on(4)) log(4) << "separate: " << TermRef(mgr_, eq) << Logger::endl;
        register_term(eq, nullptr);
        queued = true;
      }
    }
  }
  return queued;
}

std::string LodSolver::node_text(const PropNode& n) const
{
  auto part = [](Term* t) {
    if (t == nullptr) return std::string("X");
    return term_to_shallow_string(t) + " (" + std::to_string(t->id) + ") ";
  };
  const char* kind = n.kind == DOWN ? "DOWN" : n.kind == UP ? "UP" : n.kind == EQ ? "EQ" : "INIT";
  return "[r:" + part(n.read) + " c:" + part(n.array) + " p:" + part(n.from) + " t: " + kind + " ]";
}

/* The witness reads of an array equality a = b that the engine's own EUF
   solver holds: when their values differ, the lemma (not a = b, as that
   solver explains it) or (the witness reads are equal). */
void LodSolver::witness_congruence(Term* eq)
{
  Term* ra;
  Term* rb;
  Term* e;
  {
    NoSimplification plain(mgr_);
    Term* k = witness_constant(eq);
    ra = make_read(eq->arg(0), k, true);
    rb = make_read(eq->arg(1), k, true);
    e = mgr_->make_equal(rb, ra);
  }
  if (same_read_value(ra, rb, value_of(rb))) return;
  TermLitList clause;
  explanation_.clear();
  euf_->explain_equality(eq->arg(0), eq->arg(1), explanation_, nullptr);
  for (TermLit l : explanation_) clause.push_back(negate_term_lit(l));
  clause.push_back(make_term_lit(e, false));
  refinement_queue_.push_back(clause);
}

/* Whether x has the value uv of the read u. An array-valued read has no
   value of its own when the engine owns its EUF solver: that solver sees
   array equalities only, so it does not know that reads of one array at
   equal indices are equal, and their images under the model can coincide
   while nothing links the reads over them. Such arrays have one value
   only when the EUF solver holds them equal; otherwise the lemma that
   concludes their equality makes it so. */
bool LodSolver::same_read_value(Term* x, Term* u, Term* uv)
{
  if (!owns_euf_ || !is_array_type(u->get_type())) return value_of(x) == uv;
  if (x == u) return true;
  euf::Solver* graph = euf_->get_egraph();
  Term* rx = graph->get_representative(x);
  return rx != nullptr && rx == graph->get_representative(u);
}

bool LodSolver::propagate()
{
  TermList members;
  while (!worklist_.empty()) {
    const PropNode node = worklist_.front();
    worklist_.pop_front();
    if (log_on(4)) log(4) << "Handling " << node_text(node) << " .." << Logger::endl;
    if (mgr_->equal_symbols.find(node.read->symbol) != nullptr) {
      Term* eq = node.read;
      Term* a = eq->arg(0);
      Term* b = eq->arg(1);
      egraph_->add_term(eq);
      egraph_->assert_atom(eq, true);
      std::vector<PropNode> steps;
      for (const auto& m : read_tables_.find_or_insert(a).first->value)
        steps.push_back(PropNode{m.value.read, b, a, EQ});
      for (const auto& m : read_tables_.find_or_insert(b).first->value)
        steps.push_back(PropNode{m.value.read, a, b, EQ});
      for (const PropNode& s : steps) worklist_.push_back(s);
      continue;
    }
    Term* u = node.read;
    Term* s = node.array;
    Term* j = u->arg(1);
    if (model_builder_ != nullptr) model_builder_->add_class_read(u, s);
    Term* iv = value_of(j);
    Term* uv = value_of(u);
    if (mgr_->is_array_const(s->symbol) && !same_read_value(s->arg(0), u, uv)) {
      const_conflict(node, s->arg(0));
      return false;
    }
    ReadTable& table = read_tables_.find_or_insert(s).first->value;
    if (auto* recorded = table.find(iv)) {
      if (same_read_value(recorded->value.read, u, uv)) continue;
      const PropNode m = recorded->value;
      read_conflict(m, node);
      return false;
    }
    table.find_or_insert(iv).first->value = node;
    if (mgr_->is_array_write(s->symbol) && iv != value_of(s->arg(1)))
      worklist_.push_back(PropNode{u, s->arg(0), s, DOWN});
    TermList ups;
    for (const auto& p : write_parents_.find_or_insert(s).first->value) ups.push_back(p.key);
    for (Term* wr : ups)
      if (iv != value_of(wr->arg(1))) worklist_.push_back(PropNode{u, wr, s, UP});
    // Across equalities: those asserted during this check, and those that
    // the EUF solver derives by congruence (two reads of an array of
    // arrays at equal indices, a read of a write at its own index). The
    // model gives every member of an EUF class one value, so a read that
    // reaches one member has to meet the reads of all the others.
    Set across;
    if (egraph_->find_node(s) != nullptr) {
      egraph_->get_class_terms(s, members);
      for (Term* y : members)
        if (y != s && across.insert(y).second) worklist_.push_back(PropNode{u, y, s, EQ});
    }
    euf::Solver* euf_graph = euf_->get_egraph();
    if (euf_graph->find_node(s) != nullptr) {
      euf_graph->get_class_terms(s, members);
      for (Term* y : members)
        if (y != s && is_array_type(y->get_type()) && across.insert(y).second)
          worklist_.push_back(PropNode{u, y, s, EQ});
    }
  }
  return true;
}

// ---------------------------------------------------------------------------
// lemma construction

std::vector<uint32_t> LodSolver::groups_of(Term* t) const
{
  std::vector<uint32_t> out;
  if (itp_groups_ == nullptr) return out;
  for (int32_t g : itp_groups_->groups_of_term(t, false)) out.push_back(static_cast<uint32_t>(g));
  return out;
}

bool LodSolver::intersect_groups(Term* t)
{
  const std::vector<uint32_t> mine = groups_of(t);
  HashTable<uint32_t, void, U32Hash> result;
  for (uint32_t g : mine)
    if (common_groups_.find(g) != nullptr) result.insert(g);
  common_groups_.swap(result);
  return !common_groups_.empty();
}

size_t LodSolver::count_common(Term* t) const
{
  size_t n = 0;
  for (uint32_t g : groups_of(t))
    if (common_groups_.find(g) != nullptr) ++n;
  return n;
}

void LodSolver::lemma_start(Term* x, Term* y)
{
  color_state_ = 0;
  if (color_restricted_ && itp_groups_ != nullptr) {
    decltype(common_groups_)().swap(common_groups_);
    for (uint32_t g : groups_of(x)) common_groups_.insert(g);
    if (intersect_groups(y)) color_state_ = 1;
  }
  Set().swap(emitted_premises_);
}

void LodSolver::write_step_premise(Term* i, Term* j, Term* k)
{
  if (k == nullptr) {
    Term* p = mgr_->make_equal(i, j);
    if (color_state_ != 0) {
      if (count_common(p) > 0) {
        intersect_groups(p);
      } else {
        color_state_ = 2;
        p = mgr_->make_equal(i, value_of(j));
      }
    }
    append(p, false);
    return;
  }
  Term* f = mgr_->make_equal(k, i);
  Term* g = mgr_->make_equal(j, i);
  Term* chosen;
  if (color_state_ != 0) {
    const size_t nf = count_common(f);
    const size_t ng = count_common(g);
    if (ng > nf) {
      chosen = g;
      intersect_groups(g);
    } else if (nf > 0) {
      chosen = f;
      intersect_groups(f);
    } else {
      color_state_ = 2;
      chosen = mgr_->make_equal(i, value_of(k));
    }
  } else {
    if (is_false(f) || emitted_premises_.find(f) != nullptr || is_false(g) ||
        emitted_premises_.find(g) != nullptr)
      return;
    if (told_atoms_.find(f) == nullptr)
      chosen = g;
    else if (told_atoms_.find(g) == nullptr)
      chosen = f;
    else
      chosen = g->id < f->id ? g : f;
  }
  append(chosen, false);
  emitted_premises_.insert(chosen);
  told_atoms_.insert(chosen);
}

void LodSolver::eq_step_premises(Term* a, Term* b)
{
  explanation_.clear();
  Term* ra = egraph_->find_node(a) != nullptr ? egraph_->get_representative(a) : nullptr;
  if (ra != nullptr && ra == egraph_->get_representative(b)) {
    TermList atoms;
    proof::Proof::release(egraph_->explain_terms(a, b, atoms));
    for (Term* l : atoms) explanation_.push_back(make_term_lit(l, false));
  } else {
    // an equality that only the EUF solver knows: the literals it rests on
    euf_->explain_equality(a, b, explanation_, nullptr);
  }
  for (TermLit l : explanation_) {
    if (color_state_ != 0 && !intersect_groups(term_lit_atom(l))) color_state_ = 0;
    clause_.push_back(negate_term_lit(l));
  }
}

void LodSolver::path_premises(const PropNode& start, Term* j, Term* k)
{
  PropNode node = start;
  while (node.from != nullptr) {
    if (node.kind == UP)
      write_step_premise(node.array->arg(1), j, k);
    else if (node.kind == DOWN)
      write_step_premise(node.from->arg(1), j, k);
    else if (node.kind == EQ)
      eq_step_premises(node.array, node.from);
    ReadTable& table = read_tables_.find_or_insert(node.from).first->value;
    auto entry = table.find_or_insert(value_of(node.read->arg(1)));
    if (entry.second) break;  // no recorded step: the walk ends
    node = entry.first->value;
  }
}

void LodSolver::index_premise(Term* k, Term* j)
{
  if (k == j) return;
  Term* p = mgr_->make_equal(k, j);
  if (color_state_ != 0) {
    if (count_common(p) > 0) {
      intersect_groups(p);
    } else {
      color_state_ = 2;
      Term* s = value_of(k);
      Term* e1 = mgr_->make_equal(k, s);
      Term* e2 = mgr_->make_equal(s, j);
      if (!is_true(e1) && k != s) append(e1, true);
      if (!is_true(e2) && s != j) append(e2, true);
      return;
    }
  }
  if (!is_true(p)) append(p, true);
}

void LodSolver::conclusion(Term* x, Term* y) { append(mgr_->make_equal(x, y), false); }

void LodSolver::read_conflict(const PropNode& recorded, const PropNode& current)
{
  Term* kr = recorded.read;
  Term* u = current.read;
  Term* k = kr->arg(1);
  Term* j = u->arg(1);
  lemma_start(kr, u);
  path_premises(recorded, j, k);
  path_premises(current, j, k);
  index_premise(k, j);
  conclusion(kr, u);
}

void LodSolver::const_conflict(const PropNode& current, Term* v)
{
  Term* u = current.read;
  lemma_start(v, u);
  path_premises(current, u->arg(1), nullptr);
  conclusion(v, u);
}

}  // namespace arr
}  // namespace tblt
