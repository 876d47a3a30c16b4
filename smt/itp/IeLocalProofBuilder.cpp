#include "smt/itp/IeLocalProofBuilder.h"

#include <utility>

#include "smt/dpll/DpllProof.h"
#include "smt/dpll/DpllSolver.h"
#include "smt/itp/AtomClassifier.h"

namespace tblt {
namespace itp {

using dpll::proof::ClauseHyp;
using dpll::proof::TheoryLemma;
typedef IeLocalProofBuilder::Proof Proof;
typedef IeLocalProofBuilder::Chain Chain;

namespace {

const dpll::Clause* record_of(Proof* n)
{
  if (auto* h = dynamic_cast<ClauseHyp*>(n)) return h->clause;
  if (auto* l = dynamic_cast<TheoryLemma*>(n)) return l->clause;
  return nullptr;
}

bool is_leaf(Proof* n) { return dynamic_cast<ClauseHyp*>(n) || dynamic_cast<TheoryLemma*>(n); }

/* A chain with at least one step: a binary node of the rewrite. */
Chain* binary(Proof* n)
{
  auto* c = dynamic_cast<Chain*>(n);
  return c && !c->steps.empty() ? c : nullptr;
}

}  // namespace

IeLocalProofBuilder::IeLocalProofBuilder(AtomClassifier* classifier) : classifier_(classifier) {}

IeLocalProofBuilder::~IeLocalProofBuilder() { clear(); }

void IeLocalProofBuilder::clear()
{
  replacements_.clear();
  node_clauses_.clear();
  raised_.clear();
  binarized_.clear();
  while (!created_.empty()) {
    Proof* p = created_.back();
    created_.pop_back();
    Proof::release(p);
  }
}

Chain* IeLocalProofBuilder::new_chain(Proof* first)
{
  first->acquire();
  Chain* c = new Chain(first);
  created_.push_back(c);
  return c;
}

bool IeLocalProofBuilder::is_mixed_var(int32_t lit)
{
  const DpllSolver* engine = classifier_->dpll_;
  Term* t = engine ? engine->var_term(lit >> 1) : nullptr;
  return t && classifier_->is_mixed_atom(t);
}

bool IeLocalProofBuilder::has_literal(Proof* node, int32_t lit)
{
  auto it = node_clauses_.find(node);
  return it != node_clauses_.end() && it->second.contains(lit);
}

void IeLocalProofBuilder::merge_clause(Proof* from, Proof* into)
{
  auto it = node_clauses_.find(from);
  if (it == node_clauses_.end()) {
    node_clauses_[into];
    return;
  }
  const proof::LiteralSet copy = it->second;  // the map may grow below
  node_clauses_[into].union_with(copy);
}

void IeLocalProofBuilder::remove_var(Proof* node, int32_t lit)
{
  proof::LiteralSet& s = node_clauses_[node];
  s.remove(lit);
  s.remove(lit ^ 1);
}

void IeLocalProofBuilder::set_record_clause(Proof* node)
{
  if (has_clause(node)) return;
  proof::LiteralSet& s = node_clauses_[node];
  if (const dpll::Clause* c = record_of(node))
    for (uint32_t i = 0; i < c->size(); ++i) s.insert((*c)[i]);
}

void IeLocalProofBuilder::set_raised(Proof* node, Proof* replacement)
{
  auto it = raised_.find(node);
  if (it != raised_.end() && it->second != node && it->second != replacement)
    throw error("set_raised on an already-raised proof");
  raised_[node] = replacement;
}

Proof* IeLocalProofBuilder::get_raised(Proof* node) const
{
  auto it = raised_.find(node);
  return it == raised_.end() ? node : it->second;
}

bool IeLocalProofBuilder::resolvent_check(const proof::LiteralSet& h, const proof::LiteralSet& p,
                                          int32_t pivot, const proof::LiteralSet& q)
{
  if (h.empty()) return true;
  static const std::vector<int32_t> none;
  const std::vector<int32_t>& pl = p.literals() ? *p.literals() : none;
  const std::vector<int32_t>& ql = q.literals() ? *q.literals() : none;
  size_t i = 0, j = 0;
  for (int32_t x : *h.literals()) {
    if (i < pl.size() && pl[i] == (pivot ^ 1)) ++i;
    if (j < ql.size() && ql[j] == pivot) ++j;
    if (i < pl.size() && pl[i] == x)
      ++i;
    else if (j < ql.size() && ql[j] == x)
      ++j;
    else
      return false;
  }
  return true;
}

Proof* IeLocalProofBuilder::resolve(Proof* left, int32_t pivot, Proof* right, Proof* hint)
{
  if (!has_literal(left, pivot ^ 1)) return left;
  if (!has_literal(right, pivot)) return right;
  if ((pivot & 1) && is_mixed_var(pivot)) {
    // The same resolution with the premises exchanged: a mixed pivot is
    // always recorded positive, as the subproof interpolation needs it.
    std::swap(left, right);
    pivot ^= 1;
  }
  Chain* n = new_chain(left);
  right->acquire();
  n->add_step(pivot, right);
  if (hint) {
    const proof::LiteralSet h = node_clauses_[hint];
    if (resolvent_check(h, node_clauses_[left], pivot, node_clauses_[right])) {
      node_clauses_[n] = h;
      return n;
    }
  }
  proof::LiteralSet s = node_clauses_[left];
  s.union_with(node_clauses_[right]);
  s.remove(pivot);
  s.remove(pivot ^ 1);
  node_clauses_[n] = s;
  return n;
}

void IeLocalProofBuilder::compute_clauses(Proof* node)
{
  std::vector<Proof*> stack{node};
  while (!stack.empty()) {
    Proof* n = stack.back();
    if (has_clause(n)) {
      stack.pop_back();
      continue;
    }
    if (is_leaf(n)) {
      set_record_clause(n);
      stack.pop_back();
      continue;
    }
    auto* c = dynamic_cast<Chain*>(n);
    if (!c) throw error("unrecognized proof step");
    bool pushed = false;
    if (!has_clause(c->first)) {
      stack.push_back(c->first);
      pushed = true;
    }
    for (const auto& step : c->steps)
      if (!has_clause(step.second)) {
        stack.push_back(step.second);
        pushed = true;
      }
    if (pushed) continue;
    stack.pop_back();
    proof::LiteralSet s = node_clauses_[c->first];
    for (const auto& step : c->steps) {
      s.union_with(node_clauses_[step.second]);
      s.remove(step.first);
      s.remove(step.first ^ 1);
    }
    node_clauses_[n] = s;
  }
}

Proof* IeLocalProofBuilder::binarize(Proof* node)
{
  std::vector<Proof*> stack{node};
  while (!stack.empty()) {
    Proof* n = stack.back();
    if (binarized_.count(n)) {
      stack.pop_back();
      continue;
    }
    auto* k = dynamic_cast<Chain*>(n);
    if (!k) {
      binarized_[n] = n;
      if (n && is_leaf(n)) set_record_clause(n);
      stack.pop_back();
      continue;
    }
    bool pushed = false;
    if (!binarized_.count(k->first)) {
      stack.push_back(k->first);
      pushed = true;
    }
    for (const auto& step : k->steps)
      if (!binarized_.count(step.second)) {
        stack.push_back(step.second);
        pushed = true;
      }
    if (pushed) continue;
    stack.pop_back();
    Proof* f = binarized_[k->first];
    f->acquire();
    Chain* b = new Chain(f);  // registered once the spine is complete
    node_clauses_[b] = node_clauses_[f];
    for (size_t i = 0; i < k->steps.size(); ++i) {
      Proof* p = binarized_[k->steps[i].second];
      const int32_t l = k->steps[i].first;
      p->acquire();
      b->add_step(l, p);
      proof::LiteralSet s = node_clauses_[b];
      s.union_with(node_clauses_[p]);
      s.remove(l);
      s.remove(l ^ 1);
      node_clauses_[b] = s;
      if (i + 1 < k->steps.size()) {
        Chain* next = new Chain(b);  // takes over b's creation reference
        node_clauses_[next] = node_clauses_[b];
        b = next;
      }
    }
    created_.push_back(b);
    binarized_[n] = b;
  }
  return binarized_[node];
}

/* One pending raise: the rewrite of q waits for the raises of its inner
   resolvents, then combines them. */
struct IeLocalProofBuilder::Frame {
  enum Form { direct, tail, one, two } form;
  Proof* q;
  Proof* in[2];
  Proof* out[2];
  int done;
  int32_t pivot;
  Proof* other;
  int needed() const { return form == direct ? 0 : form == two ? 2 : 1; }
};

IeLocalProofBuilder::Frame IeLocalProofBuilder::plan(Proof* q)
{
  Frame f;
  f.form = Frame::direct;
  f.q = q;
  f.in[0] = f.in[1] = f.out[0] = f.out[1] = nullptr;
  f.done = 0;
  f.pivot = 0;
  f.other = nullptr;
  Chain* qc = binary(q);
  if (!qc) {
    f.out[0] = q;
    return f;
  }
  Proof* r = qc->first;
  int32_t a = qc->steps[0].first;
  Proof* s = qc->steps[0].second;
  bool swapped = false;
  if (a & 1) {
    std::swap(r, s);
    a ^= 1;
    swapped = true;
  }
  auto tail = [&](Proof* x) {
    f.form = Frame::tail;
    f.in[0] = x;
  };
  auto one = [&](Proof* x, int32_t pivot, Proof* other) {
    f.form = Frame::one;
    f.in[0] = x;
    f.pivot = pivot;
    f.other = other;
  };
  auto two = [&](Proof* x, Proof* y, int32_t pivot) {
    f.form = Frame::two;
    f.in[0] = x;
    f.in[1] = y;
    f.pivot = pivot;
  };
  Chain* rc = binary(r);
  Chain* sc = binary(s);
  if (rc && !is_mixed_var(rc->steps[0].first)) {
    int32_t b = rc->steps[0].first;
    Proof* c = rc->first;
    Proof* p = rc->steps[0].second;
    if (has_literal(c, a ^ 1) && has_literal(p, a ^ 1)) {
      if (has_literal(s, b ^ 1)) {
        tail(resolve(c, a, s, nullptr));
      } else if (!has_literal(s, b)) {
        Proof* x = resolve(c, a, s, nullptr);
        Proof* y = resolve(p, a, s, nullptr);
        two(x, y, b);
      } else {
        tail(resolve(p, a, s, nullptr));
      }
      return f;
    }
    if (has_literal(c, a ^ 1)) {
      std::swap(c, p);
      b ^= 1;
    }
    if (has_literal(s, b))
      tail(resolve(p, a, s, nullptr));
    else if (has_literal(s, b ^ 1))
      tail(c);
    else
      one(resolve(p, a, s, nullptr), b ^ 1, c);
    return f;
  }
  if (sc) {
    int32_t b = sc->steps[0].first;
    Proof* p = sc->first;
    Proof* t = sc->steps[0].second;
    if (has_literal(p, a) && has_literal(t, a)) {
      if (has_literal(r, b ^ 1)) {
        tail(resolve(r, a, p, nullptr));
      } else if (!has_literal(r, b)) {
        Proof* x = resolve(r, a, p, nullptr);
        Proof* y = resolve(r, a, t, nullptr);
        two(x, y, b);
      } else {
        tail(resolve(r, a, t, nullptr));
      }
      return f;
    }
    if (has_literal(p, a)) {
      std::swap(p, t);
      b ^= 1;
    }
    if (has_literal(r, b))
      tail(resolve(r, a, t, nullptr));
    else if (has_literal(r, b ^ 1))
      tail(p);
    else
      one(resolve(r, a, t, nullptr), b ^ 1, p);
    return f;
  }
  if (!swapped) {
    f.out[0] = q;
    return f;
  }
  // a negative pivot over a leaf and a leaf or a resolution on a mixed
  // pivot: the same resolution, positive pivot
  Chain* n = new_chain(r);
  s->acquire();
  n->add_step(a, s);
  merge_clause(q, n);
  f.out[0] = n;
  return f;
}

Proof* IeLocalProofBuilder::raise(Proof* q)
{
  std::vector<Frame> stack;
  stack.push_back(plan(q));
  Proof* result = nullptr;
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.done < f.needed()) {
      Proof* child = f.in[f.done];
      stack.push_back(plan(child));  // f is not used after the push
      continue;
    }
    Proof* res = nullptr;
    switch (f.form) {
      case Frame::direct: res = f.out[0]; break;
      case Frame::tail: res = f.out[0]; break;
      case Frame::one: res = resolve(f.out[0], f.pivot, f.other, f.q); break;
      case Frame::two: res = resolve(f.out[0], f.pivot, f.out[1], f.q); break;
    }
    set_raised(f.q, res);
    stack.pop_back();
    if (stack.empty()) {
      result = res;
    } else {
      Frame& parent = stack.back();
      parent.out[parent.done++] = res;
    }
  }
  return result;
}

void IeLocalProofBuilder::make_local(Chain* a)
{
  Proof* r = binarize(a);
  std::vector<Proof*> stack{r};
  while (!stack.empty()) {
    Proof* n = stack.back();
    if (raised_.count(n)) {
      stack.pop_back();
      continue;
    }
    auto* c = dynamic_cast<Chain*>(n);
    if (!c) {
      set_raised(n, n);
      stack.pop_back();
      continue;
    }
    Proof* l = c->first;
    Proof* rp = c->steps.empty() ? nullptr : c->steps[0].second;
    bool pushed = false;
    if (!raised_.count(l)) {
      stack.push_back(l);
      pushed = true;
    }
    if (rp && !raised_.count(rp)) {
      stack.push_back(rp);
      pushed = true;
    }
    if (pushed) continue;
    stack.pop_back();
    Proof* l2 = get_raised(l);
    Proof* h = nullptr;
    if (!rp) {
      // a chain without steps stands for its first premise
      h = l2;
    } else {
      Proof* r2 = get_raised(rp);
      const int32_t g = c->steps[0].first;
      if (is_mixed_var(g)) {
        h = resolve(l2, g, r2, n);
        if (h != l2 && h != r2) h = raise(h);
      } else {
        h = (l2 == l && r2 == rp) ? n : resolve(l2, g, r2, n);
      }
    }
    set_raised(n, h);
  }
  replacements_[a] = get_raised(r);
}

Chain* IeLocalProofBuilder::build(Proof* root)
{
  clear();
  if (!root) throw error("unrecognized proof rule");
  // the chains with a mixed pivot, each after the chains below it
  std::vector<Chain*> mixed;
  {
    std::vector<Proof*> stack{root};
    while (!stack.empty()) {
      Proof* n = stack.back();
      if (replacements_.count(n)) {
        stack.pop_back();
        continue;
      }
      if (auto* c = dynamic_cast<Chain*>(n)) {
        bool pushed = false;
        if (!replacements_.count(c->first)) {
          stack.push_back(c->first);
          pushed = true;
        }
        for (const auto& step : c->steps)
          if (!replacements_.count(step.second)) {
            stack.push_back(step.second);
            pushed = true;
          }
        if (pushed) continue;
        for (size_t i = c->steps.size(); i-- > 0;)
          if (is_mixed_var(c->steps[i].first)) {
            mixed.push_back(c);
            break;
          }
      }
      replacements_[n] = n;
      stack.pop_back();
    }
    replacements_.clear();
  }
  Proof* result = root;
  if (!mixed.empty()) {
    for (Chain* c : mixed) make_local(c);
    std::vector<Proof*> stack{root};
    while (!stack.empty()) {
      Proof* d = stack.back();
      if (replacements_.count(d)) {
        stack.pop_back();
        continue;
      }
      if (d && is_leaf(d)) {
        replacements_[d] = d;
        stack.pop_back();
        continue;
      }
      auto* c = dynamic_cast<Chain*>(d);
      if (!c) throw error("unrecognized proof rule");
      bool pushed = false;
      if (!replacements_.count(c->first)) {
        stack.push_back(c->first);
        pushed = true;
      }
      for (const auto& step : c->steps)
        if (!replacements_.count(step.second)) {
          stack.push_back(step.second);
          pushed = true;
        }
      if (pushed) continue;
      stack.pop_back();
      Proof* nf = replacements_[c->first];
      bool changed = nf != c->first;
      bool clauses = has_clause(nf);
      std::vector<Proof*> np;
      for (const auto& step : c->steps) {
        Proof* p = replacements_[step.second];
        np.push_back(p);
        changed = changed || p != step.second;
        clauses = clauses || has_clause(p);
      }
      if (!changed) {
        replacements_[d] = d;
        continue;
      }
      Chain* acc = new_chain(nf);
      if (!clauses) {
        for (size_t i = 0; i < np.size(); ++i) {
          np[i]->acquire();
          acc->add_step(c->steps[i].first, np[i]);
        }
        replacements_[d] = acc;
        continue;
      }
      compute_clauses(nf);
      for (Proof* p : np) compute_clauses(p);
      node_clauses_[acc] = node_clauses_[nf];
      for (size_t i = 0; i < np.size(); ++i) {
        const int32_t v = c->steps[i].first;
        Proof* u = np[i];
        if (!has_literal(acc, v ^ 1)) continue;
        if (!has_literal(u, v)) {
          acc = new_chain(u);
          node_clauses_[acc] = node_clauses_[u];
          continue;
        }
        u->acquire();
        acc->add_step(v, u);
        merge_clause(u, acc);
        remove_var(acc, v);
      }
      replacements_[d] = acc->steps.empty() ? acc->first : acc;
    }
    result = replacements_[root];
  }
  result->acquire();
  clear();
  if (auto* c = dynamic_cast<Chain*>(result)) return c;
  return new Chain(result);  // takes over the reference taken above
}

}  // namespace itp
}  // namespace tblt
