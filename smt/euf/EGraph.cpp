#include "smt/euf/EGraph.h"

#include <algorithm>

#include "smt/Logger.h"
#include "smt/TermManager.h"
#include "smt/theory/InterfaceEquality.h"

namespace tblt {
namespace euf {

namespace {

const uint64_t FALSITY_BIT = uint64_t(1) << 63;
const size_t POOL_CHUNK_BYTES = 1048576;

}  // namespace

Solver::Node* Solver::nil()
{
  static Node node = [] {
    Node n;
    n.label = 0;
    n.id = 0;
    n.kind = CONS;
    n.class_size = 1;
    n.root = nullptr;
    n.next_in_class = nullptr;
    n.congruence_rep = nullptr;
    n.use_list = nullptr;
    n.use_count = 0;
    n.mark = 0;
    n.head = nullptr;
    n.tail = nullptr;
    n.next_use_by_head = nullptr;
    n.next_use_by_tail = nullptr;
    n.term = 0;
    n.explain_parent = nullptr;
    n.diseqs = nullptr;
    return n;
  }();
  if (node.root == nullptr) node.root = node.next_in_class = node.congruence_rep = &node;
  return &node;
}

Solver::Solver(TermManager* tm)
    : implied_mode(2),
      record_congruences(false),
      proofs_enabled(false),
      retell_terms(false),
      root_selector(nullptr),
      congruence_atomless(false),
      conflict_a(nullptr),
      conflict_b(nullptr),
      conflict_reason(nullptr),
      conflict_is_clash(false),
      clash_root_a(nullptr),
      clash_root_b(nullptr),
      clash_term_a(nullptr),
      clash_term_b(nullptr),
      term_manager(tm),
      logger(nullptr),
      eq_propagator(nullptr),
      node_pool_(sizeof(Node)),
      cell_pool_(sizeof(DiseqCell)),
      node_counter_(0),
      term_ids_sorted_(true),
      consistent(true),
      true_node_cache_(nullptr),
      false_node_cache_(nullptr),
      retracting_(false),
      level(0),
      retell_bound_(0)
{
  node_pool_.chunk_nodes = POOL_CHUNK_BYTES / node_pool_.node_size();
  node_pool_.growth = 1.0f;
  node_pool_.max_chunk_nodes = 0;
  cell_pool_.chunk_nodes = POOL_CHUNK_BYTES / cell_pool_.node_size();
  cell_pool_.growth = 1.0f;
  cell_pool_.max_chunk_nodes = 0;
  nil();
  true_node_();
  false_node_();
}

Solver::~Solver()
{
  reset();
  for (auto& e : hyp_proofs_) proof::Proof::release(e.value);
  for (auto& e : explanation_cache_) proof::Proof::release(e.value);
}

// ---------------------------------------------------------------------------
// nodes

uint64_t Solver::symbol_key(Term* t) const
{
  const TermManager* tm = term_manager;
  Symbol* s = t->symbol;
  if (tm->is_term_ite(s)) return static_cast<uint64_t>(-static_cast<int64_t>(t->id));
  if (s == tm->int_plus_symbol && tm->real_plus_symbol) return tm->real_plus_symbol->id;
  if (s == tm->int_times_symbol && tm->real_times_symbol) return tm->real_times_symbol->id;
  if (s == tm->int_leq_symbol && tm->real_leq_symbol) return tm->real_leq_symbol->id;
  return s->id;
}

Solver::Node* Solver::new_node(uint32_t kind)
{
  Node* n = static_cast<Node*>(node_pool_.allocate());
  n->label = n->id = ++node_counter_;
  n->kind = kind;
  n->class_size = 1;
  n->root = n->next_in_class = n->congruence_rep = n;
  n->use_list = nullptr;
  n->use_count = 0;
  n->mark = 0;
  n->head = n->tail = nullptr;
  n->next_use_by_head = n->next_use_by_tail = nullptr;
  n->term = 0;
  n->explain_parent = nullptr;
  n->diseqs = nullptr;
  ++stats.nodes_created;
  return n;
}

void Solver::free_node(Node* n)
{
  node_pool_.release(n);
  ++stats.nodes_deleted;
}

void Solver::ring_insert(Node* root, Node* n, bool by_tail)
{
  if (root->use_list == nullptr) {
    root->use_list = n;
    use_link(n, by_tail) = n;
  } else {
    Node* e = root->use_list;
    use_link(n, by_tail) = use_link(e, by_tail);
    use_link(e, by_tail) = n;
  }
  ++root->use_count;
}

void Solver::ring_remove(Node* root, Node* n, bool by_tail)
{
  Node* e = root->use_list;
  if (use_link(e, by_tail) == e) {
    root->use_list = nullptr;
  } else {
    Node* pred = e;
    while (use_link(pred, by_tail) != n) pred = use_link(pred, by_tail);
    use_link(pred, by_tail) = use_link(n, by_tail);
    if (root->use_list == n) root->use_list = use_link(n, by_tail);
  }
  --root->use_count;
}

Solver::Node* Solver::add_term(Term* t)
{
  trail_.push(TELL, 0, 0, 0, reinterpret_cast<uintptr_t>(t));
  return get_or_make_node(t, true);
}

Solver::Node* Solver::find_node(Term* t) const
{
  return t->id < term_nodes_.size() ? term_nodes_[t->id] : nullptr;
}

Solver::Node* Solver::get_node(Term* t) const { return find_node(t); }

Solver::Node* Solver::get_or_make_node(Term* t, bool create)
{
  if (t->id >= term_nodes_.size()) term_nodes_.resize(t->id + 1, nullptr);
  if (Node* n = term_nodes_[t->id]) return n;
  if (!create) return nullptr;
  const uint64_t key = symbol_key(t);
  Node* sym;
  if (auto* e = symbol_nodes_.find(key)) {
    sym = e->value;
  } else {
    sym = new_node(SYMB);
    sym->term = static_cast<uintptr_t>(key);
    symbol_nodes_.insert({key, sym});
    trail_.push(SYMBOL, 0, 0, 0, reinterpret_cast<uintptr_t>(t));
  }
  Node* list = nil();
  if (t->arity() > 0 && !term_manager->is_term_ite(t->symbol)) {
    for (size_t i = t->arity(); i-- > 0;) {
      Node* a = get_or_make_node(t->arg(i), true);
      list = make_app(a, list, nullptr);
    }
  }
  Node* n = make_app(sym, list, t);
  term_nodes_[t->id] = n;
  if (t->id >= term_id_bits_.size()) term_id_bits_.resize(std::max<size_t>(t->id + 1, 2 * term_id_bits_.size()), false);
  if (!term_id_bits_[t->id]) {
    term_id_bits_[t->id] = true;
    if (!term_ids_.empty() && t->id < term_ids_.back()) term_ids_sorted_ = false;
    term_ids_.push_back(t->id);
  }
  return n;
}

Solver::Node* Solver::make_app(Node* head, Node* tail, Term* t)
{
  const uint64_t key = pair_key(head->id, tail->id);
  if (auto* e = node_table_.find(key)) return e->value;
  Node* n = new_node(t != nullptr ? TERM : CONS);
  n->head = head;
  n->tail = tail;
  n->term = reinterpret_cast<uintptr_t>(t);
  ring_insert(head->root, n, false);
  if (tail != nil()) ring_insert(tail->root, n, true);
  node_table_.insert({key, n});
  trail_.push(CONS_NODE, reinterpret_cast<uintptr_t>(head), reinterpret_cast<uintptr_t>(tail));
  const uint64_t sig = signature(n);
  auto* e = signature_table_.find(sig);
  if (e != nullptr && e->value != nullptr) {
    Node* w = e->value;
    n->congruence_rep = w;
    merge(n, w, nullptr);
  } else if (e != nullptr) {
    e->value = n;
  } else {
    signature_table_.insert({sig, n});
  }
  return n;
}

Solver::Node* Solver::true_node_()
{
  if (true_node_cache_ == nullptr) true_node_cache_ = get_or_make_node(term_manager->true_term, true);
  return true_node_cache_;
}

Solver::Node* Solver::false_node_()
{
  if (false_node_cache_ == nullptr)
    false_node_cache_ = get_or_make_node(term_manager->false_term, true);
  return false_node_cache_;
}

bool Solver::is_numeral(Node* n) const
{
  return n->kind == TERM && term_manager->is_number(n->get_term()->symbol);
}

bool Solver::is_enum_value(Node* n) const
{
  return n->kind == TERM && term_manager->is_enum_constant(n->get_term()->symbol);
}

// ---------------------------------------------------------------------------
// assertions

bool Solver::is_equality_atom(Term* atom) const
{
  return term_manager->equal_symbols.find(atom->symbol) != nullptr;
}

void Solver::assert_atom(Term* atom, bool positive)
{
  TermManager* tm = term_manager;
  if (level == 0 && retell_terms && proofs_enabled)
    trail_.push(CONSTR, 0, 0, 0, reinterpret_cast<uintptr_t>(atom) | (positive ? 1 : 0));
  const size_t before = implied_queue_.size();
  Symbol* s = atom->symbol;
  Node* n = get_node(atom);
  if (atom->get_type() != tm->bool_type || is_equality_atom(atom)) {
    Node* a = get_node(atom->arg(0));
    Node* b = get_node(atom->arg(1));
    if (positive) {
      merge(a, b, atom);
      merge(n, true_node_(), atom);
    } else {
      assert_disequality(a, b, atom);
      merge(n, false_node_(), atom);
    }
  } else if (s == tm->int_leq_symbol || s == tm->real_leq_symbol) {
    if (positive) {
      merge(n, true_node_(), atom);
    } else {
      assert_disequality(get_node(atom->arg(0)), get_node(atom->arg(1)), atom);
      assert_disequality(n, true_node_(), atom);
      merge(n, false_node_(), atom);
    }
  } else {
    if (positive) {
      merge(n, true_node_(), atom);
    } else {
      assert_disequality(n, true_node_(), atom);
      merge(n, false_node_(), atom);
    }
  }
  const uint64_t stamp = trail_.size();
  for (size_t i = before; i < implied_queue_.size(); ++i)
    implied_queue_[i].second = (implied_queue_[i].second & FALSITY_BIT) | stamp;
}

void Solver::assert_term_equality(Term* s, Term* t, bool positive)
{
  Term* eq = make_interface_equality(term_manager, s, t);
  Node* n = get_or_make_node(eq, true);
  if (positive) {
    merge(get_node(s), get_node(t), eq);
    merge(n, true_node_(), eq);
  } else {
    assert_disequality(get_node(s), get_node(t), eq);
    merge(n, false_node_(), eq);
  }
}

void Solver::assert_disequality(Node* a, Node* b, Term* reason)
{
  ++stats.asserted_inequalities;
  if (!consistent) return;
  Node* ra = a->root;
  Node* rb = b->root;
  if (ra == rb) {
    consistent = false;
    conflict_a = a;
    conflict_b = b;
    conflict_reason = reason;
    conflict_is_clash = false;
    clash_root_a = clash_root_b = nullptr;
    clash_term_a = clash_term_b = nullptr;
    return;
  }
  TermManager* tm = term_manager;
  if (ra->kind == TERM && rb->kind == TERM && reason != nullptr &&
      (reason->symbol == tm->int_leq_symbol || reason->symbol == tm->real_leq_symbol)) {
    Number va, vb;
    if (tm->is_number(ra->get_term()->symbol, &va) && tm->is_number(rb->get_term()->symbol, &vb)) {
      consistent = vb < va;
      if (!consistent) {
        conflict_a = a;
        conflict_b = b;
        conflict_reason = reason;
        conflict_is_clash = true;
        clash_root_a = clash_root_b = nullptr;
        clash_term_a = ra->get_term();
        clash_term_b = rb->get_term();
      }
      return;
    }
  }
  DiseqCell* in_b = static_cast<DiseqCell*>(cell_pool_.allocate());
  in_b->other = ra;
  in_b->reason = reason;
  DiseqCell* in_a = static_cast<DiseqCell*>(cell_pool_.allocate());
  in_a->other = rb;
  in_a->reason = reason;
  if (rb->diseqs == nullptr) {
    rb->diseqs = in_b;
    in_b->next = in_b;
  } else {
    in_b->next = rb->diseqs->next;
    rb->diseqs->next = in_b;
  }
  if (ra->diseqs == nullptr) {
    ra->diseqs = in_a;
    in_a->next = in_a;
  } else {
    in_a->next = ra->diseqs->next;
    ra->diseqs->next = in_a;
  }
  trail_.push(NEQ, reinterpret_cast<uintptr_t>(ra), reinterpret_cast<uintptr_t>(rb),
              reinterpret_cast<uintptr_t>(in_b), reinterpret_cast<uintptr_t>(in_a));
}

void Solver::queue_class(Node* member, bool falsity)
{
  Node* r = member->root;
  Node* m = r;
  do {
    if (m->kind == TERM)
      implied_queue_.emplace_back(m->get_term(), falsity ? FALSITY_BIT : uint64_t(0));
    m = m->next_in_class;
  } while (m != r);
}

void Solver::merge(Node* a, Node* b, Term* reason)
{
  ++stats.asserted_equalities;
  if (!consistent) return;
  if (reason != nullptr) {
    if (a->root == b->root) return;
    const TermPair key = ordered_pair(a->get_term(), b->get_term());
    if (asserted_eqs_.find(key) != nullptr) return;
    trail_.push(EQ, reinterpret_cast<uintptr_t>(a), reinterpret_cast<uintptr_t>(b));
    asserted_eqs_.insert({key, reason});
    if (proofs_enabled) {
      auto r = hyp_proofs_.find_or_insert(key);
      EqHyp*& hyp = r.first->value;
      if (hyp == nullptr || hyp->atom != reason) {
        proof::Proof::release(hyp);
        hyp = nullptr;
        hyp = make_hyp(reason);
      }
    }
  }
  pending_.emplace_back(a, b);
  bool asserted_pair = reason != nullptr;
  while (!pending_.empty()) {
    Node* x = pending_.back().first;
    Node* y = pending_.back().second;
    pending_.pop_back();
    const bool is_asserted = asserted_pair;
    asserted_pair = false;
    if (x->root == y->root) continue;
    if (find_conflict(x, y)) consistent = false;
    if (x->kind == TERM && y->kind == TERM) {
      add_forest_edge(x, y);
      trail_.push(PROOF, reinterpret_cast<uintptr_t>(x), reinterpret_cast<uintptr_t>(y));
      if (consistent) {
        Node* false_root = false_node_cache_ != nullptr ? false_node_cache_->root : nullptr;
        if (!is_asserted && eq_propagator != nullptr && x != false_root && y != false_root)
          eq_propagator->propagate(x->get_term(), y->get_term(), trail_.size() + 1);
        if (reason != nullptr && implied_mode > 0) {
          Node* true_root = true_node_cache_ != nullptr ? true_node_cache_->root : nullptr;
          if (true_root != nullptr && true_root == y->root) {
            queue_class(x, false);
          } else if (true_root != nullptr && true_root == x->root) {
            queue_class(y, false);
          } else if (implied_mode > 1 && false_root != nullptr) {
            if (false_root == y->root)
              queue_class(x, true);
            else if (false_root == x->root)
              queue_class(y, true);
          }
        }
      }
    }
    unite(x->root, y->root);
    if (!consistent) {
      pending_.clear();
      return;
    }
  }
}

bool Solver::find_conflict(Node* x, Node* y)
{
  Node* rx = x->root;
  Node* ry = y->root;
  if (rx == ry) return false;
  if (rx->kind == TERM && ry->kind == TERM) {
    bool clash = false;
    Number vx, vy;
    if (term_manager->is_number(rx->get_term()->symbol, &vx) &&
        term_manager->is_number(ry->get_term()->symbol, &vy) && !(vx == vy)) {
      clash = true;
    } else {
      Node* tr = true_node_cache_ != nullptr ? true_node_cache_->root : nullptr;
      Node* fr = false_node_cache_ != nullptr ? false_node_cache_->root : nullptr;
      if (tr != nullptr && fr != nullptr && ((rx == tr && ry == fr) || (rx == fr && ry == tr))) {
        Node* f = rx == fr ? x : y;
        Node* t = f == x ? y : x;
        Node* F = false_node_cache_;
        Node* first = t;
        if (f != F) {
          for (Node* n = f; n != nullptr; n = n->explain_parent) {
            n->mark = 1;
            if (n == F) break;
          }
          Node* c = F;
          while (c != nullptr && !c->mark) c = c->explain_parent;
          Node* below = nullptr;
          for (Node* n = f; n != nullptr; n = n->explain_parent) {
            if (n->explain_parent == F) below = n;
            n->mark = 0;
            if (n == F) break;
          }
          first = c != F ? F->explain_parent : below;
        }
        conflict_a = first;
        conflict_b = t;
        conflict_reason = nullptr;
        conflict_is_clash = false;
        clash_root_a = clash_root_b = nullptr;
        clash_term_a = clash_term_b = nullptr;
        return true;
      }
      if (is_enum_value(rx) && is_enum_value(ry)) clash = true;
    }
    if (clash) {
      conflict_a = x;
      conflict_b = y;
      conflict_reason = nullptr;
      conflict_is_clash = true;
      clash_root_a = rx;
      clash_root_b = ry;
      clash_term_a = rx->get_term();
      clash_term_b = ry->get_term();
      return true;
    }
  }
  DiseqCell* ca = rx->diseqs;
  DiseqCell* cb = ry->diseqs;
  if (ca != nullptr && cb != nullptr) {
    DiseqCell* sa = ca;
    DiseqCell* sb = cb;
    do {
      DiseqCell* hit = nullptr;
      if (ca->other->root == ry)
        hit = ca;
      else if (cb->other->root == rx)
        hit = cb;
      if (hit != nullptr) {
        conflict_a = x;
        conflict_b = y;
        conflict_reason = hit->reason;
        conflict_is_clash = false;
        clash_root_a = clash_root_b = nullptr;
        clash_term_a = clash_term_b = nullptr;
        return true;
      }
      ca = ca->next;
      cb = cb->next;
    } while (ca != sa && cb != sb);
  }
  return false;
}

void Solver::add_forest_edge(Node* x, Node* y)
{
  if (x->explain_parent == nullptr) {
    x->explain_parent = y;
  } else if (y->explain_parent == nullptr) {
    y->explain_parent = x;
  } else {
    Node* r = x->root->class_size < y->root->class_size ? x : y;
    Node* other = r == x ? y : x;
    Node* prev = nullptr;
    Node* cur = r;
    while (cur != nullptr) {
      Node* next = cur->explain_parent;
      cur->explain_parent = prev;
      prev = cur;
      cur = next;
    }
    r->explain_parent = other;
  }
}

void Solver::unite(Node* p, Node* q)
{
  ++stats.merges;
  if (root_selector != nullptr) {
    root_selector->choose_root(p, q);
  } else {
    if (q->id < p->id) std::swap(p, q);
    if (q->class_size > p->class_size) std::swap(p, q);
    if (q->kind == TERM) {
      const bool qn = is_numeral(q);
      if (qn && !is_numeral(p))
        std::swap(p, q);
      else if (!qn && is_enum_value(q) && !is_enum_value(p))
        std::swap(p, q);
    }
  }
  // disequality rings
  if (q->diseqs != nullptr) {
    if (p->diseqs == nullptr)
      p->diseqs = q->diseqs;
    else
      std::swap(p->diseqs->next, q->diseqs->next);
  }
  // the parents of the class with fewer parents leave the signature table
  Node* s = p->use_count < q->use_count ? p : q;
  const bool s_tail = ring_by_tail(s);
  if (Node* e = s->use_list) {
    Node* u = e;
    do {
      if (u->congruence_rep == u) signature_table_.erase(signature(u));
      u = use_link(u, s_tail);
    } while (u != e);
  }
  // the members of q join p
  Node* m = q;
  do {
    m->root = p;
    m = m->next_in_class;
  } while (m != q);
  std::swap(p->next_in_class, q->next_in_class);
  p->class_size += q->class_size;
  if (p->use_count < q->use_count) std::swap(p->label, q->label);
  // re-hash the parents of s
  if (Node* e = s->use_list) {
    Node* u = e;
    do {
      if (u->congruence_rep == u) {
        const uint64_t sig = signature(u);
        auto* w = signature_table_.find(sig);
        if (w != nullptr && w->value != nullptr && w->value != u) {
          u->congruence_rep = w->value;
          pending_.emplace_back(u, w->value);
        } else if (w != nullptr) {
          w->value = u;
        } else {
          signature_table_.insert({sig, u});
        }
      }
      u = use_link(u, s_tail);
    } while (u != e);
  }
  // join the use rings
  const bool by_tail = p->kind != TERM || q->kind != TERM;
  if (q->use_list != nullptr) {
    if (p->use_list == nullptr)
      p->use_list = q->use_list;
    else
      std::swap(use_link(p->use_list, by_tail), use_link(q->use_list, by_tail));
  }
  p->use_count += q->use_count;
  trail_.push(MERGE, reinterpret_cast<uintptr_t>(p), reinterpret_cast<uintptr_t>(q),
              reinterpret_cast<uintptr_t>(s));
}

// ---------------------------------------------------------------------------
// queries

Term* Solver::get_representative(Term* t) const
{
  Node* n = find_node(t);
  return n != nullptr ? n->root->get_term() : nullptr;
}

Solver::ClassIterator Solver::class_begin(Term* t) const
{
  Node* n = find_node(t);
  if (n == nullptr) return ClassIterator();
  return ClassIterator(n->root, n->root);
}

void Solver::get_class_terms(Term* t, TermList& out) const
{
  out.clear();
  Node* n = find_node(t);
  if (n == nullptr) return;
  Node* r = n->root;
  Node* m = r;
  do {
    out.push_back(m->get_term());
    m = m->next_in_class;
  } while (m != r);
}

void Solver::get_representatives(TermList& out)
{
  out.clear();
  if (!term_ids_sorted_) {
    std::sort(term_ids_.begin(), term_ids_.end());
    term_ids_sorted_ = true;
  }
  size_t kept = 0;
  for (uint64_t id : term_ids_) {
    Node* n = id < term_nodes_.size() ? term_nodes_[id] : nullptr;
    if (n == nullptr) {
      term_id_bits_[id] = false;
      continue;
    }
    term_ids_[kept++] = id;
    if (n->root == n) out.push_back(n->get_term());
  }
  term_ids_.resize(kept);
}

bool Solver::get_symbol_key(Term* t, uint64_t& key) const
{
  const uint64_t k = symbol_key(t);
  if (symbol_nodes_.find(k) == nullptr) return false;
  key = k;
  return true;
}

bool Solver::would_conflict(Term* a, Term* b)
{
  Node* x = find_node(a);
  Node* y = find_node(b);
  if (x == nullptr || y == nullptr) return false;
  return find_conflict(x, y);
}

bool Solver::get_diseq_reasons(Term* s, Term* t, TermList& out) const
{
  if (conflict_a == nullptr || conflict_b == nullptr || conflict_reason == nullptr) return false;
  Node* n = find_node(s);
  Node* tn = find_node(t);
  if (n == nullptr || tn == nullptr) return false;
  bool any = false;
  if (DiseqCell* e = n->diseqs) {
    DiseqCell* c = e;
    do {
      if (c->other->root == tn->root) {
        out.push_back(c->reason);
        any = true;
      }
      c = c->next;
    } while (c != e);
  }
  return any;
}

Term* Solver::get_asserted_reason(Term* a, Term* b) const
{
  auto* e = asserted_eqs_.find(ordered_pair(a, b));
  return e != nullptr ? e->value : nullptr;
}

EqHyp* Solver::get_hyp_proof(Term* a, Term* b) const
{
  auto* e = hyp_proofs_.find(ordered_pair(a, b));
  if (e == nullptr || e->value == nullptr) return nullptr;
  e->value->acquire();
  return e->value;
}

bool Solver::next_implied(Term*& t, bool& negated, uint64_t* stamp)
{
  if (implied_queue_.empty()) return false;
  const auto entry = implied_queue_.front();
  implied_queue_.pop_front();
  t = entry.first;
  negated = (entry.second & FALSITY_BIT) != 0;
  if (stamp != nullptr) *stamp = entry.second & ~FALSITY_BIT;
  return true;
}

bool Solver::is_predicate_atom(Term* t) const
{
  return t->get_type() == term_manager->bool_type && !is_equality_atom(t);
}

EqHyp* Solver::make_hyp(Term* atom) const
{
  if (is_equality_atom(atom)) return new EqHyp(atom->arg(0), atom->arg(1), atom);
  return new EqHyp(atom, term_manager->true_term, atom);
}

// ---------------------------------------------------------------------------
// levels and undo

void Solver::push_level()
{
  trail_.push(CHECKPOINT);
  ++level;
  implied_queue_.clear();
  retell_pass();
}

void Solver::pop_levels(uint64_t n)
{
  for (uint64_t i = 0; i < n; ++i) {
    const uint64_t closed = level;
    while (!trail_.empty()) {
      const uint8_t kind = trail_.top().kind;
      undo_record(retell_terms);
      if (kind == CHECKPOINT) break;
    }
    if (retell_terms) retell_list_.push_back(2 * closed + 1);
  }
  implied_queue_.clear();
  consistent = true;
  retell_pass();
}

void Solver::backtrack_to(size_t size)
{
  while (trail_.size() > size) {
    const uint8_t kind = trail_.top().kind;
    const uint64_t closed = level;
    undo_record(retell_terms);
    if (kind == CHECKPOINT && retell_terms) retell_list_.push_back(2 * closed + 1);
  }
  implied_queue_.clear();
  consistent = true;
  retell_pass();
}

void Solver::retract_term(Term* t)
{
  while (!trail_.empty()) {
    const Record r = trail_.top();
    retracting_ = true;
    try {
      undo_record(false);
    } catch (...) {
      retracting_ = false;
      throw;
    }
    retracting_ = false;
    if (r.kind == TELL && reinterpret_cast<Term*>(r.fourth) == t) break;
  }
}

void Solver::reset()
{
  while (!trail_.empty()) undo_record(false);
  implied_queue_.clear();
  retell_list_.clear();
  consistent = true;
}

void Solver::set_retell_bound(uint64_t depth)
{
  if (depth < retell_bound_) {
    uint64_t marker_level = 0;
    bool have_marker = false;
    for (size_t i = retell_list_.size(); i-- > 0;) {
      const uint64_t w = retell_list_[i];
      if (w & 1) {
        marker_level = w / 2;
        have_marker = true;
      } else if (w != 0 && have_marker && marker_level > depth) {
        retell_list_[i] = 0;
      }
    }
  }
  retell_bound_ = depth;
}

void Solver::retell_pass()
{
  while (!retell_list_.empty()) {
    const uint64_t w = retell_list_.back();
    if (w & 1) {
      const uint64_t l = w / 2;
      if (level < l && level < retell_bound_) break;
      retell_list_.pop_back();
      continue;
    }
    retell_list_.pop_back();
    if (w == 0) continue;
    add_term(reinterpret_cast<Term*>(w));
    ++stats.atoms_retold;
  }
}

void Solver::unlink_cell(Node* root, DiseqCell* cell)
{
  DiseqCell* e = root->diseqs;
  if (cell->next == cell) {
    root->diseqs = nullptr;
  } else {
    DiseqCell* pred = e;
    while (pred->next != cell) pred = pred->next;
    pred->next = cell->next;
    if (root->diseqs == cell) root->diseqs = cell->next;
  }
  cell_pool_.release(cell);
}

void Solver::undo_merge(Node* p, Node* q, Node* s)
{
  ++stats.merges_undone;
  p->use_count -= q->use_count;
  const bool by_tail = p->kind != TERM || q->kind != TERM;
  if (q->use_list != nullptr) {
    if (p->use_list == q->use_list)
      p->use_list = nullptr;
    else
      std::swap(use_link(p->use_list, by_tail), use_link(q->use_list, by_tail));
  }
  const bool s_tail = ring_by_tail(s);
  if (Node* e = s->use_list) {
    Node* u = e;
    do {
      if (u->congruence_rep == u) {
        auto* w = signature_table_.find(signature(u));
        if (w != nullptr && w->value == u) signature_table_.erase(signature(u));
      }
      u = use_link(u, s_tail);
    } while (u != e);
  }
  if (p->use_count < q->use_count) std::swap(p->label, q->label);
  p->class_size -= q->class_size;
  std::swap(p->next_in_class, q->next_in_class);
  Node* m = q;
  do {
    m->root = q;
    m = m->next_in_class;
  } while (m != q);
  if (Node* e = s->use_list) {
    Node* u = e;
    do {
      Node* c = u->congruence_rep;
      if (c == u || c->head->root != u->head->root || c->tail->root != u->tail->root) {
        u->congruence_rep = u;
        auto r = signature_table_.find_or_insert(signature(u));
        r.first->value = u;
      }
      u = use_link(u, s_tail);
    } while (u != e);
  }
  if (p->diseqs != nullptr && p->diseqs == q->diseqs)
    p->diseqs = nullptr;
  else if (q->diseqs != nullptr)
    std::swap(p->diseqs->next, q->diseqs->next);
}

void Solver::undo_record(bool retell)
{
  const Record r = trail_.top();
  trail_.pop();
  switch (r.kind) {
    case CHECKPOINT:
      if (level > 0) --level;
      break;
    case SYMBOL: {
      const uint64_t key = symbol_key(reinterpret_cast<Term*>(r.fourth));
      auto* e = symbol_nodes_.find(key);
      if (e != nullptr) {
        Node* n = e->value;
        symbol_nodes_.erase(key);
        free_node(n);
      }
      break;
    }
    case CONS_NODE: {
      Node* head = reinterpret_cast<Node*>(r.first);
      Node* tail = reinterpret_cast<Node*>(r.second);
      const uint64_t key = pair_key(head->id, tail->id);
      auto* e = node_table_.find(key);
      if (e == nullptr) break;
      Node* n = e->value;
      if (n == true_node_cache_) true_node_cache_ = nullptr;
      if (n == false_node_cache_) false_node_cache_ = nullptr;
      if (tail != nil()) ring_remove(tail->root, n, true);
      ring_remove(head->root, n, false);
      node_table_.erase(key);
      const uint64_t sig = signature(n);
      auto* owner = signature_table_.find(sig);
      if (owner != nullptr && owner->value == n) signature_table_.erase(sig);
      if (n->kind == TERM) {
        Term* t = n->get_term();
        if (t->id < term_nodes_.size() && term_nodes_[t->id] == n) term_nodes_[t->id] = nullptr;
      }
      free_node(n);
      break;
    }
    case TELL:
      if (retell) retell_list_.push_back(static_cast<uint64_t>(r.fourth));
      break;
    case MERGE:
      undo_merge(reinterpret_cast<Node*>(r.first), reinterpret_cast<Node*>(r.second),
                 reinterpret_cast<Node*>(r.third));
      break;
    case EQ: {
      Node* a = reinterpret_cast<Node*>(r.first);
      Node* b = reinterpret_cast<Node*>(r.second);
      const TermPair key = ordered_pair(a->get_term(), b->get_term());
      asserted_eqs_.erase(key);
      if (proofs_enabled && retracting_) {
        auto* e = hyp_proofs_.find(key);
        if (e != nullptr) {
          EqHyp* h = e->value;
          hyp_proofs_.erase(key);
          proof::Proof::release(h);
        }
      }
      break;
    }
    case NEQ: {
      Node* ra = reinterpret_cast<Node*>(r.first);
      Node* rb = reinterpret_cast<Node*>(r.second);
      unlink_cell(rb, reinterpret_cast<DiseqCell*>(r.third));
      unlink_cell(ra, reinterpret_cast<DiseqCell*>(r.fourth));
      break;
    }
    case PROOF: {
      Node* x = reinterpret_cast<Node*>(r.first);
      Node* y = reinterpret_cast<Node*>(r.second);
      if (x->explain_parent == y)
        x->explain_parent = nullptr;
      else if (y->explain_parent == x)
        y->explain_parent = nullptr;
      break;
    }
    case CONSTR:
      if (retell) level0_atoms_.push_back(static_cast<uint64_t>(r.fourth));
      break;
    default:
      break;
  }
}

}  // namespace euf
}  // namespace tblt
