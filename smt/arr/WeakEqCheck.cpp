/* The check of the weak-equivalence engine and its stages: write-lemma
   completion, constant-array propagation, read propagation (or frugal
   read-over-write instantiation), and extensionality with its witness
   search. Every stage queues lemmas; none reports a conflict. */
#include "smt/Configuration.h"
#include "smt/Logger.h"
#include "smt/Number.h"
#include "smt/TermManager.h"
#include "smt/arr/LemmaProof.h"
#include "smt/arr/WeakEqSolver.h"
#include "smt/euf/EGraph.h"
#include "smt/itp/AtomClassifier.h"
#include "smt/printers/TermPrinter.h"
#include "smt/theory/InterfaceEquality.h"

namespace tblt {
namespace arr {

void WeakEqSolver::explain(Term* s, Term* t)
{
  if (s == t) return;
  if (egraph_->find_node(s) == nullptr || egraph_->find_node(t) == nullptr)
    throw TheorySolver::error("arr: no e-graph node to explain an equality");
  euf::EqProof* p = egraph_->explain_terms(s, t, explanation_);
  proof::Proof::release(p);
}

bool WeakEqSolver::check(bool partial)
{
  if (partial) return true;
  if (!abstract_model_built_) return true;
  if (!pending_lemmas_.empty()) return true;
  if (instantiate_write_lemmas()) return true;
  if (propagate_consts()) return true;
  if (options_->mode == 2) {
    if (instantiate_frugal_lemmas()) return true;
    // the model builder learns which reads reach which arrays from read
    // propagation only; with the frugal lemmas in force it finds nothing
    // new, and what it finds is sound
    if (model_builder_ != nullptr && propagate_reads()) return true;
  } else if (propagate_reads()) {
    return true;
  }
  instantiate_ext_lemmas();
  return true;
}

// ---------------------------------------------------------------------------
// read propagation

bool WeakEqSolver::propagate_reads()
{
  if (array_terms_.empty()) return false;
  bool any = false;
  // a lemma's literals can tell new reads only later, through the theory
  // manager, so the table does not change during the walk
  for (auto& e : reads_) {
    if (!propagate_read(e.first)) {
      if (options_->lazy_lemmas) return true;
      any = true;
    }
  }
  return any;
}

bool WeakEqSolver::propagate_read(Term* r)
{
  poll();
  if (log_on(4)) log(4) << "propagating read: " << TermRef(mgr_, r) << Logger::endl;
  Term* a = r->arg(0);
  Term* i = r->arg(1);
  Term* ra = rep(a);
  Term* ri = rep(i);
  Term* rr = rep(r);
  queue_.clear();
  visited_.clear();
  visited_[ra] = VisitEntry{nullptr, nullptr, false};
  queue_.push_back(ra);
  TermList members;
  while (!queue_.empty()) {
    Term* x = queue_.front();
    queue_.pop_front();
    if (model_builder_ != nullptr && x != nullptr) model_builder_->add_class_read(r, x);
    if (x == nullptr) continue;
    egraph_->get_class_terms(x, members);
    if (x != ra) {
      if (log_on(5)) log(5) << "  checking class of: " << TermRef(mgr_, x) << Logger::endl;
      for (Term* w : members) {
        if (log_on(5)) log(5) << "    looking at: " << TermRef(mgr_, w) << Logger::endl;
        auto ro = reads_of_.find(w);
        if (ro != reads_of_.end()) {
          for (auto& pe : ro->second) {
            Term* p = pe.first;
            Term* q = rep(p->arg(1));
            if (log_on(5))
              log(5) << "      found read: " << TermRef(mgr_, p) << " on index: " << TermRef(mgr_, q)
                     << Logger::endl;
            if (q == ri && rep(p) != rr) {
              if (log_on(4)) log(4) << "conflict on index: " << TermRef(mgr_, ri) << Logger::endl;
              if (add_row_lemma_on_path(x, p, r)) return false;
            }
          }
        }
        if (const_arrays_.count(w) != 0 && rep(w->arg(0)) != rr) {
          if (log_on(4)) log(4) << "conflict on const: " << TermRef(mgr_, w) << Logger::endl;
          if (add_row_lemma_on_path(x, w, r)) return false;
        }
      }
    }
    if (log_on(5)) log(5) << "  propagating the read" << Logger::endl;
    for (Term* m : members) {
      if (log_on(5)) log(5) << "    looking at: " << TermRef(mgr_, m) << Logger::endl;
      if (writes_.count(m) != 0) {
        Term* B = rep(m->arg(0));
        Term* K = rep(m->arg(1));
        if (log_on(5)) log(5) << "      found: " << TermRef(mgr_, B) << " -> " << TermRef(mgr_, K) << Logger::endl;
        if (K != ri && visited_.count(B) == 0) {
          visited_[B] = VisitEntry{x, m, true};
          queue_.push_back(B);
          if (log_on(5)) log(5) << "       propagating" << Logger::endl;
        }
      }
      auto over = writes_over_.find(m);
      if (over != writes_over_.end()) {
        for (auto& se : over->second) {
          Term* s = se.first;
          Term* U = rep(s);
          Term* V = rep(s->arg(1));
          if (log_on(5)) log(5) << "      found: " << TermRef(mgr_, U) << " -> " << TermRef(mgr_, V) << Logger::endl;
          if (V != ri && visited_.count(U) == 0) {
            visited_[U] = VisitEntry{x, s, false};
            queue_.push_back(U);
            if (log_on(5)) log(5) << "       propagating" << Logger::endl;
          }
        }
      }
    }
  }
  return true;
}

bool WeakEqSolver::add_row_lemma_on_path(Term* x, Term* c, Term* r)
{
  Term* a = r->arg(0);
  Term* i = r->arg(1);
  Term* X = nullptr;
  Term* Y = nullptr;
  const bool is_const = mgr_->is_array_const(c->symbol);
  if (is_const) {
    if (!pick_colorable_member(c, r, &Y)) return false;
    X = c->arg(0);
  } else if (!pick_colorable_pair(c, r, &X, &Y)) {
    return false;
  }
  pending_lemmas_.emplace_back();
  try {
    Lemma& l = pending_lemmas_.back();
    l.literals.push_back(make_term_lit(mgr_->make_equal(X, Y), false));
    explanation_.clear();
    index_eqs_.clear();
    Term* p = x;
    Term* j = i;
    explain(is_const ? c : c->arg(0), x);
    explain(r, Y);
    if (!is_const) {
      explain(c, X);
      explain(c->arg(1), i);
      j = c->arg(1);
    }
    for (;;) {
      const VisitEntry& v = visited_.at(p);
      if (v.parent == nullptr) break;
      Term* w = v.via;
      Term* b = w->arg(0);
      Term* k = w->arg(1);
      Term* j2 = nullptr;
      Term* k2 = nullptr;
      if (!pick_colorable_pair(j, k, &j2, &k2)) {
        pending_lemmas_.pop_back();
        return false;
      }
      Term* ieq = mgr_->make_equal(j2, k2);
      if (ieq != mgr_->false_term) index_eqs_.push_back(ieq);
      explain(j, j2);
      explain(k, k2);
      if (v.down) {
        explain(p, b);
        explain(v.parent, w);
      } else {
        explain(p, w);
        explain(v.parent, b);
      }
      p = v.parent;
    }
    explain(p, a);
    for (Term* e : explanation_) l.literals.push_back(make_term_lit(e, true));
    for (Term* e : index_eqs_) l.literals.push_back(make_term_lit(e, false));
    if (proofs_on()) l.proof = new RoWProof(l.literals);
  } catch (...) {
    proof::Proof::release(pending_lemmas_.back().proof);
    pending_lemmas_.pop_back();
    throw;
  }
  ++row_lemmas_added_;
  return true;
}

// ---------------------------------------------------------------------------
// write-lemma completion and frugal instantiation

bool WeakEqSolver::instantiate_write_lemmas()
{
  poll();
  bool any = false;
  for (auto& e : writes_) {
    Term* w = e.first;
    if (write_lemma_done_.insert(w).second) {
      queue_lemma(make_write_lemma(w, w->arg(1)));
      any = true;
    }
  }
  return any;
}

bool WeakEqSolver::instantiate_frugal_lemmas()
{
  if (array_terms_.empty()) return false;
  TermSet seen;
  for (Term* rd : row_lemma_done_) {
    Term* x = rd->arg(0);
    Term* j = rd->arg(1);
    Term* jr = rep(j);
    if (jr == nullptr) jr = j;
    if (mgr_->is_array_const(x->symbol))
      seen.insert(x->arg(0));
    else
      seen.insert(make_read(x, jr));
  }
  bool result = false;
  for (auto& e : writes_) {
    Term* w = e.first;
    poll();
    const bool r1 = frugal_lemmas_for(w, w->arg(0), seen);
    const bool r2 = frugal_lemmas_for(w, w, seen);
    result = result || r1 || r2;
  }
  return result;
}

bool WeakEqSolver::frugal_lemmas_for(Term* w, Term* x, TermSet& seen)
{
  if (egraph_->find_node(x) == nullptr || reads_of_.empty()) return false;
  Term* i = w->arg(1);
  bool result = false;
  TermList members;
  egraph_->get_class_terms(x, members);
  for (Term* t : members) {
    auto ro = reads_of_.find(t);
    if (ro == reads_of_.end()) continue;
    // the set may not change while it is walked: collect first
    TermList reads;
    for (auto& re : ro->second) reads.push_back(re.first);
    for (Term* rd : reads) {
      Term* j = rd->arg(1);
      if (egraph_->find_node(j) == nullptr) continue;
      Term* e = rep(j);
      if (e == i) continue;
      Term* e2 = nullptr;
      if (!pick_colorable_member(w, e, &e2)) continue;
      Term* p = make_read(w, e2);
      if (!seen.insert(p).second) continue;
      Lemma l = make_row_lemma(w, e2);
      row_lemma_done_.insert(l.origin);
      queue_lemma(std::move(l));
      result = true;
    }
  }
  return result;
}

// ---------------------------------------------------------------------------
// constant-array propagation

bool WeakEqSolver::propagate_consts()
{
  poll();
  if (const_arrays_.empty()) return false;
  bool any = false;
  TermList members;
  for (auto& ce : const_arrays_) {
    Term* c = ce.first;
    Term* v = c->arg(0);
    Term* rv = rep(v);
    egraph_->get_class_terms(c, members);
    for (Term* f : members) {
      if (reads_of_.empty()) continue;
      auto ro = reads_of_.find(f);
      if (ro == reads_of_.end()) continue;
      TermList reads;
      for (auto& re : ro->second) reads.push_back(re.first);
      for (Term* l : reads) {
        if (rep(l) == rv) continue;
        // a read of the constant array itself equals its value outright
        // (no other stage relates the two)
        Term* o = f == c ? mgr_->true_term : make_interface_equality(mgr_, c, f);
        Term* t = mgr_->make_equal(v, l);
        if (!colorable_only_ || itp_groups_ == nullptr || itp_groups_->have_common_group(o, t, false)) {
          queue_lemma(make_const_lemma(o, t));
          any = true;
        }
      }
    }
  }
  if (any) return true;
  uint64_t conflicts = 0;
  for (auto& ce : const_arrays_) {
    if (!propagate_const(ce.first)) {
      ++conflicts;
      if (options_->lazy_lemmas) return true;
    }
  }
  return conflicts != 0;
}

bool WeakEqSolver::propagate_const(Term* c)
{
  poll();
  if (log_on(4)) log(4) << "propagating const: " << TermRef(mgr_, c) << Logger::endl;
  Term* ec = rep(c);
  Term* rv = rep(c->arg(0));
  queue_.clear();
  visited_.clear();
  visited_[ec] = VisitEntry{nullptr, nullptr, false};
  queue_.push_back(ec);
  TermList members;
  while (!queue_.empty()) {
    Term* x = queue_.front();
    queue_.pop_front();
    if (x == nullptr) continue;
    if (model_builder_ != nullptr) model_builder_->add_base_value(c, x);
    egraph_->get_class_terms(x, members);
    // c's own class is scanned too: two constant arrays equal with
    // different values are a conflict without any write between them
    // (nothing else relates their values when no read is registered)
    if (log_on(5)) log(5) << "  checking class of: " << TermRef(mgr_, x) << Logger::endl;
    for (Term* u : members) {
      if (log_on(5)) log(5) << "    looking at: " << TermRef(mgr_, u) << Logger::endl;
      if (const_arrays_.count(u) != 0 && rep(u->arg(0)) != rv) {
        if (log_on(4)) log(4) << "conflict on const: " << TermRef(mgr_, u) << Logger::endl;
        if (make_const_conflict_lemma(x, u, c)) return false;
      }
    }
    if (log_on(5)) log(5) << "  propagating the const" << Logger::endl;
    for (Term* h : members) {
      if (log_on(5)) log(5) << "    looking at: " << TermRef(mgr_, h) << Logger::endl;
      if (!writes_.empty() && writes_.count(h) != 0) {
        Term* ra = rep(h->arg(0));
        if (log_on(5))
          log(5) << "      found: " << TermRef(mgr_, ra) << " -> " << TermRef(mgr_, rep(h->arg(1))) << Logger::endl;
        if (visited_.count(ra) == 0) {
          visited_[ra] = VisitEntry{x, h, true};
          queue_.push_back(ra);
          if (log_on(5)) log(5) << "       propagating" << Logger::endl;
        }
      }
      auto over = writes_over_.find(h);
      if (over != writes_over_.end()) {
        for (auto& se : over->second) {
          Term* r = se.first;
          Term* rr = rep(r);
          if (log_on(5))
            log(5) << "      found: " << TermRef(mgr_, rr) << " -> " << TermRef(mgr_, rep(r->arg(1))) << Logger::endl;
          if (visited_.count(rr) == 0) {
            visited_[rr] = VisitEntry{x, r, false};
            queue_.push_back(rr);
            if (log_on(5)) log(5) << "       propagating" << Logger::endl;
          }
        }
      }
    }
  }
  return true;
}

bool WeakEqSolver::make_const_conflict_lemma(Term* x, Term* u, Term* c)
{
  Term* v2 = u->arg(0);
  Term* v = c->arg(0);
  Term* out = nullptr;
  if (!pick_colorable_member(v2, v, &out)) return false;
  pending_lemmas_.emplace_back();
  try {
    Lemma& l = pending_lemmas_.back();
    explanation_.clear();
    Term* eq = mgr_->make_equal(v2, out);
    if (eq != mgr_->false_term) l.literals.push_back(make_term_lit(eq, false));
    if (out != v) explain(v, out);
    Term* out2 = nullptr;
    if (!pick_colorable_member(u, c, &out2)) {
      pending_lemmas_.pop_back();
      return false;
    }
    if (out2 != c) explain(c, out2);
    path_indices_.clear();
    Type* index = nullptr;
    Number card;
    bool finite = false;
    if (mgr_->is_array_type(c->get_type(), &index)) finite = mgr_->get_type_cardinality(index, &card);
    if (u != x) explain(u, x);
    Term* h = x;
    for (;;) {
      const VisitEntry& e = visited_.at(h);
      if (e.parent == nullptr) break;
      Term* m = e.via;
      Term* a = m->arg(0);
      if (finite) path_indices_.insert(m->arg(1));
      if (e.down) {
        if (h != a) explain(h, a);
        if (e.parent != m) explain(e.parent, m);
      } else {
        if (h != m) explain(h, m);
        if (e.parent != a) explain(e.parent, a);
      }
      h = e.parent;
    }
    if (h != out2) explain(h, out2);
    for (Term* t : explanation_) l.literals.push_back(make_term_lit(t, true));
    if (explanation_.empty()) {
      pending_lemmas_.pop_back();
      return false;
    }
    if (finite && !(Number(static_cast<int64_t>(path_indices_.size())) < card)) {
      TermList values;
      mgr_->get_type_values(index, values);
      const size_t base = l.literals.size();
      for (Term* k : values) {
        l.literals.resize(base);
        bool covered = false;
        for (Term* j : path_indices_) {
          if (rep(k) == rep(j) && rep(k) != nullptr) {
            covered = true;
            break;
          }
          Term* ie = make_interface_equality(mgr_, k, j);
          if (ie != mgr_->false_term) l.literals.push_back(make_term_lit(ie, false));
        }
        if (!covered) {
          if (proofs_on()) l.proof = new RoWProof(l.literals);
          ++const_lemmas_added_;
          return true;
        }
      }
      pending_lemmas_.pop_back();
      return false;
    }
    if (proofs_on()) l.proof = new RoWProof(l.literals);
  } catch (...) {
    proof::Proof::release(pending_lemmas_.back().proof);
    pending_lemmas_.pop_back();
    throw;
  }
  ++const_lemmas_added_;
  return true;
}

// ---------------------------------------------------------------------------
// witness search

const WeakEqSolver::TermSet& WeakEqSolver::class_reads(Term* x)
{
  auto e = class_reads_.find(x);
  if (e != class_reads_.end()) return e->second;
  TermSet& reads = class_reads_[x];
  if (x == nullptr || reads_of_.empty()) return reads;
  TermList members;
  egraph_->get_class_terms(x, members);
  for (Term* m : members) {
    auto ro = reads_of_.find(m);
    if (ro != reads_of_.end())
      for (auto& re : ro->second) reads.insert(re.first);
  }
  return reads;
}

bool WeakEqSolver::find_witness(Term* a, Term* b)
{
  if (log_on(5)) log(5) << "find_witness: for a=" << TermRef(mgr_, a) << Logger::endl;
  const TermSet& A = class_reads(a);
  if (log_on(5)) log(5) << "find_witness: for b=" << TermRef(mgr_, b) << Logger::endl;
  const TermSet& B = class_reads(b);
  Term* L = weak_class_of(a);
  const bool r = unmergeable_indicies(A, B, L);
  if (r && log_on(5))
    log(5) << "find_witness: " << "Unmergeable indices prevented an instantiation." << Logger::endl;
  return r;
}

bool WeakEqSolver::unmergeable_indicies(const TermSet& A, const TermSet& B, Term* L)
{
  poll();
  auto witness = [this, L](Term* ra, Term* rb) {
    if (log_on(5))
      log(5) << "unmergeable_indicies: " << "Check merging terms:" << TermRef(mgr_, ra) << " <=merge=> "
             << TermRef(mgr_, rb) << Logger::endl;
    if (egraph_->would_conflict(ra, rb) && !class_mentions(L, ra) && !class_mentions(L, rb)) {
      if (log_on(5)) log(5) << "unmergeable indicies: " << "cannot merge. " << Logger::endl;
      return true;
    }
    return false;
  };
  if (!log_on(5)) {
    // the same search, with the reads of B grouped by index class
    std::map<Term*, TermList, TermIdLess> by_index;
    for (Term* rb : B) by_index[rep(rb->arg(1))].push_back(rb);
    for (Term* ra : A) {
      auto e = by_index.find(rep(ra->arg(1)));
      if (e == by_index.end()) continue;
      for (Term* rb : e->second)
        if (witness(ra, rb)) return true;
    }
    return false;
  }
  for (Term* ra : A) {
    Term* ia = rep(ra->arg(1));
    for (Term* rb : B) {
      Term* ib = rep(rb->arg(1));
      log(5) << "unmergeable_indicies: " << "Compare representatives:" << TermRef(mgr_, ia) << " == "
             << TermRef(mgr_, ib) << Logger::endl;
      if (ia == ib && witness(ra, rb)) return true;
    }
  }
  return false;
}

bool WeakEqSolver::class_mentions(Term* L, Term* t)
{
  if (egraph_->find_node(t) == nullptr) return false;
  // the answer is the class's: remembered for the extensionality stage
  auto key = pair_key(L, rep(t));
  auto known = mentions_memo_.find(key);
  if (known != mentions_memo_.end()) return known->second;
  TermList members;
  egraph_->get_class_terms(t, members);
  bool found = false;
  for (Term* m : members) {
    if (m == L || (L != nullptr && L->id < m->id && contains_term(m, L))) {
      found = true;
      break;
    }
  }
  mentions_memo_[key] = found;
  return found;
}

bool WeakEqSolver::contains_term(Term* t, Term* L)
{
  // whether L is a subterm of t, remembered for the extensionality stage;
  // a subterm is older than every term over it, so nothing below L's id
  // can contain L
  std::map<Term*, bool, TermIdLess>& memo = contains_memo_[L];
  std::vector<std::pair<Term*, size_t>> stack(1, std::make_pair(t, size_t(0)));
  bool found = false;
  while (!stack.empty()) {
    Term* u = stack.back().first;
    size_t& next = stack.back().second;
    if (u == L) found = true;
    if (!found) {
      while (next < u->arity()) {
        Term* c = u->arg(next++);
        if (c->id < L->id) continue;
        if (c == L) {
          found = true;
          break;
        }
        auto e = memo.find(c);
        if (e != memo.end()) {
          if (e->second) found = true;
          if (found) break;
          continue;
        }
        stack.emplace_back(c, 0);
        break;
      }
      if (!found && stack.back().first != u) continue;
    }
    memo[u] = found;
    stack.pop_back();
  }
  return found;
}

// ---------------------------------------------------------------------------
// extensionality

void WeakEqSolver::compute_weak_classes()
{
  weak_class_of_.clear();
  std::map<Term*, TermList, TermIdLess> sets;
  TermList reps, members;
  egraph_->get_representatives(reps);
  for (Term* X : reps) {
    egraph_->get_class_terms(X, members);
    TermList& s = sets[X];
    for (Term* m : members) {
      s.push_back(m);
      weak_class_of_[m] = X;
    }
  }
  for (auto& we : writes_) {
    Term* w = we.first;
    Term*& la_slot = weak_class_of_[w->arg(0)];
    Term* la = la_slot;
    Term* lw = weak_class_of_[w];
    if (la == lw) continue;
    TermList& sa = sets[la];
    TermList& sw = sets[lw];
    Term* keep = sa.size() >= sw.size() ? la : lw;
    Term* drop = keep == la ? lw : la;
    TermList& sk = sets[keep];
    TermList& sd = sets[drop];
    for (Term* m : sd) {
      weak_class_of_[m] = keep;
      sk.push_back(m);
    }
    sd.clear();
  }
}

bool WeakEqSolver::instantiate_ext_lemmas()
{
  poll();
  if (array_terms_.empty() || colorable_only_) return false;
  compute_weak_classes();
  class_reads_.clear();
  contains_memo_.clear();
  mentions_memo_.clear();
  PairSet pairs;
  for (auto& e : ext_pairs_) {
    Term* x = rep(e.second.first);
    Term* y = rep(e.second.second);
    if (x != nullptr && y != nullptr && y->id < x->id) std::swap(x, y);
    pairs.emplace(pair_key(x, y), std::make_pair(x, y));
  }
  bool r = ext_pass(pairs, false);
  if (!r) r = ext_pass(pairs, true);
  return r;
}

bool WeakEqSolver::ext_pass(PairSet& pairs, bool across)
{
  const uint64_t limit =
      options_->lazy_lemmas ? static_cast<uint64_t>(static_cast<int64_t>(options_->max_ext_lemmas)) : 0;
  uint64_t count = 0;
  if (options_->enable_ext_arg) {
    fun_arg_arrays_by_class_.clear();
    for (auto& e : fun_arg_arrays_) {
      PositionMap& m = fun_arg_arrays_by_class_[rep(e.first)];
      for (auto& f : e.second) m.emplace(f.first, f.second);
    }
  }
  for (auto ia = array_terms_.begin(); ia != array_terms_.end(); ++ia) {
    Term* a = ia->first;
    poll();
    Term* ra = rep(a);
    auto ib = ia;
    for (++ib; ib != array_terms_.end(); ++ib) {
      Term* b = ib->first;
      if (a->get_type() != b->get_type()) continue;
      Term* rb = rep(b);
      Term* first = ra;
      Term* second = rb;
      if (first != nullptr && second != nullptr && second->id < first->id) std::swap(first, second);
      Term* Q = weak_class_of(first);
      Term* R = weak_class_of(second);
      if (Q != R) {
        if (!across) continue;
        Type* index = nullptr;
        if (Q != nullptr) mgr_->is_array_type(Q->get_type(), &index);
        const bool finite = index != nullptr && mgr_->get_type_cardinality(index);
        if (!finite && model_computer_ == nullptr) continue;
      }
      if (!pairs.emplace(pair_key(first, second), std::make_pair(first, second)).second) continue;
      if (options_->enable_witness && find_witness(ra, rb)) continue;
      if (first == nullptr || second == nullptr) continue;
      if (egraph_->would_conflict(ra, rb)) {
        if (ext_polarity_holds(ra, rb)) continue;
        ext_pairs_.emplace(pair_key(first, second), std::make_pair(first, second));
        queue_lemma(make_ext_lemma(first, second));
        ++count;
      } else {
        if (ra == rb || !ext_arg_holds(ra, rb)) continue;
        ext_pairs_.emplace(pair_key(first, second), std::make_pair(first, second));
        queue_lemma(make_ext_lemma(first, second));
        if (limit - 1 < count) return true;
        ++count;
      }
    }
  }
  return count != 0;
}

}  // namespace arr
}  // namespace tblt
