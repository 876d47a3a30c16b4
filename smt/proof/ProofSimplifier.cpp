#include "smt/proof/ProofSimplifier.h"

#include "smt/Exception.h"
#include "smt/dpll/DpllProof.h"

namespace tblt {
namespace proof {

typedef dpll::proof::BooleanResolutionChain Chain;
typedef ProofSimplifier::BinRes BinRes;

ProofSimplifier::BinRes::BinRes(Proof* l, int32_t p, Proof* r) : pivot(p), left(l), right(r), parent_count(0)
{
  if (auto* b = dynamic_cast<BinRes*>(left)) ++b->parent_count;
  if (auto* b = dynamic_cast<BinRes*>(right)) ++b->parent_count;
}

Proof* ProofSimplifier::image(Proof* p) const
{
  auto it = binary_of.find(p);
  return it != binary_of.end() && it->second ? it->second : p;
}

Proof* ProofSimplifier::simplify(Proof* proof)
{
  Proof* bin = nullptr;
  try {
    bin = to_binary(proof);
    if (!bin) {
      proof->acquire();
      reset();
      return proof;
    }
    Proof* result;
    if (prune(bin)) {
      result = rebuild(bin);
    } else {
      proof->acquire();
      result = proof;
    }
    release_binary(bin);
    reset();
    return result;
  } catch (...) {
    for (auto it = created.rbegin(); it != created.rend(); ++it) Proof::release(*it);
    created.clear();
    if (bin) release_binary(bin);
    reset();
    throw;
  }
}

Proof* ProofSimplifier::to_binary(Proof* root)
{
  work_stack.push_back(root);
  while (!work_stack.empty()) {
    Proof* t = work_stack.back();
    if (binary_of.count(t)) {
      work_stack.pop_back();
      continue;
    }
    auto* c = dynamic_cast<Chain*>(t);
    if (!c) {
      binary_of[t] = nullptr;
      work_stack.pop_back();
      continue;
    }
    bool pushed = false;
    if (!binary_of.count(c->first)) {
      work_stack.push_back(c->first);
      pushed = true;
    }
    for (auto& s : c->steps)
      if (!binary_of.count(s.second)) {
        work_stack.push_back(s.second);
        pushed = true;
      }
    if (pushed) continue;
    work_stack.pop_back();
    Proof* r = image(c->first);
    for (auto& s : c->steps) {
      Proof* x = image(s.second);
      x->acquire();
      r->acquire();
      const int32_t p = s.first & ~1;
      if ((s.first & 1) == 0)
        r = new BinRes(r, p, x);
      else
        r = new BinRes(x, p, r);
      created.push_back(r);
    }
    binary_of[t] = r;
  }
  Proof* bin = nullptr;
  if (dynamic_cast<Chain*>(root)) {
    bin = image(root);
    bin->acquire();
  }
  for (auto it = created.rbegin(); it != created.rend(); ++it) Proof::release(*it);
  created.clear();
  return bin;
}

bool ProofSimplifier::prune(Proof* root)
{
  changed = false;
  work_stack.assign(1, root);
  work_states.assign(1, 0);
  while (!work_stack.empty()) {
    Proof* n = work_stack.back();
    const int32_t state = work_states.back();
    auto* b = dynamic_cast<BinRes*>(n);
    if (state == 0 || state == 1) {
      if (!b) {
        work_stack.pop_back();
        work_states.pop_back();
        continue;
      }
      work_states.back() = state + 1;
      const LiteralSet safe = literal_sets[n];
      const int32_t lit = state == 0 ? b->pivot : (b->pivot | 1);
      Proof*& premise = state == 0 ? b->left : b->right;
      if (premise && safe.contains(lit)) {
        Proof* cut = premise;
        premise = nullptr;
        if (auto* pb = dynamic_cast<BinRes*>(cut)) --pb->parent_count;
        work_stack.push_back(cut);
        work_states.push_back(3);
      }
      continue;
    }
    if (state == 2) {
      const LiteralSet safe = literal_sets[n];
      work_stack.pop_back();
      work_states.pop_back();
      Proof* premises[2] = {b->left, b->right};
      const int32_t edge[2] = {b->pivot | 1, b->pivot};
      for (int k = 0; k < 2; ++k) {
        Proof* q = premises[k];
        if (!q) continue;
        uint32_t& c = counts[q];
        LiteralSet& set = literal_sets[q];
        if (c == 0) {
          set = safe;
          set.insert(edge[k]);
        } else {
          set.intersect_with(safe, edge[k]);
        }
        ++c;
      }
      for (int k = 0; k < 2; ++k) {
        auto* qb = dynamic_cast<BinRes*>(premises[k]);
        if (qb && counts[qb] == static_cast<uint32_t>(qb->parent_count)) {
          work_stack.push_back(qb);
          work_states.push_back(0);
        }
      }
      continue;
    }
    // state 3: n has just lost a parent edge
    changed = true;
    if (b && b->parent_count > 0) {
      if (counts[n] == static_cast<uint32_t>(b->parent_count)) {
        work_states.back() = 0;
      } else {
        work_stack.pop_back();
        work_states.pop_back();
      }
      Proof::release(n);
    } else if (b) {
      work_stack.pop_back();
      work_states.pop_back();
      Proof* premises[2] = {b->left, b->right};
      for (Proof* q : premises)
        if (auto* qb = dynamic_cast<BinRes*>(q)) --qb->parent_count;
      for (Proof* q : premises)
        if (q) {
          work_stack.push_back(q);
          work_states.push_back(3);
        }
      Proof::release(n);
    } else {
      work_stack.pop_back();
      work_states.pop_back();
      Proof::release(n);
    }
  }
  return changed;
}

Proof* ProofSimplifier::rebuild(Proof* root)
{
  literal_sets.clear();
  counts.clear();
  work_stack.assign(1, root);
  while (!work_stack.empty()) {
    Proof* n = work_stack.back();
    if (rebuilt_of.count(n)) {
      work_stack.pop_back();
      continue;
    }
    if (auto* b = dynamic_cast<BinRes*>(n)) {
      bool pushed = false;
      if (b->left && !rebuilt_of.count(b->left)) {
        work_stack.push_back(b->left);
        pushed = true;
      }
      if (b->right && !rebuilt_of.count(b->right)) {
        work_stack.push_back(b->right);
        pushed = true;
      }
      if (pushed) continue;
      uint32_t size = 1;
      if (b->left) size += counts[b->left];
      if (b->right) size += counts[b->right];
      counts[n] = size;
      work_stack.pop_back();
      const int32_t p = b->pivot;
      Proof* keep = nullptr;
      if (b->left && b->right) {
        const bool hasL = literal_sets[b->left].contains(p | 1);
        const bool hasR = literal_sets[b->right].contains(p);
        if (hasL && hasR) {
          Proof* first = rebuilt_of[b->left];
          Proof* second = rebuilt_of[b->right];
          first->acquire();
          auto* chain = new Chain(first);
          created.push_back(chain);
          second->acquire();
          chain->add_step(p, second);
          rebuilt_of[n] = chain;
          LiteralSet clause = literal_sets[b->left];
          clause.union_with(literal_sets[b->right]);
          clause.remove(p);
          clause.remove(p | 1);
          literal_sets[n] = clause;
          continue;
        }
        if (hasR)
          keep = b->left;
        else if (hasL)
          keep = b->right;
        else
          keep = counts[b->left] < counts[b->right] ? b->left : b->right;
      } else {
        keep = b->left ? b->left : b->right;
      }
      rebuilt_of[n] = rebuilt_of[keep];
      const LiteralSet clause = literal_sets[keep];
      literal_sets[n] = clause;
      continue;
    }
    rebuilt_of[n] = n;
    work_stack.pop_back();
    const dpll::Clause* c = nullptr;
    if (auto* h = dynamic_cast<dpll::proof::ClauseHyp*>(n))
      c = h->clause;
    else if (auto* l = dynamic_cast<dpll::proof::TheoryLemma*>(n))
      c = l->clause;
    else
      throw Exception("unknown proof node");
    LiteralSet clause;
    for (uint32_t k = 0; k < c->size(); ++k) clause.insert((*c)[k]);
    literal_sets[n] = clause;
    counts[n] = 1;
  }
  Proof* result = rebuilt_of[root];
  result->acquire();
  for (auto it = created.rbegin(); it != created.rend(); ++it) Proof::release(*it);
  created.clear();
  rebuilt_of.clear();
  return result;
}

void ProofSimplifier::release_binary(Proof* root)
{
  std::vector<Proof*> stack{root};
  while (!stack.empty()) {
    Proof* n = stack.back();
    stack.pop_back();
    auto* b = dynamic_cast<BinRes*>(n);
    if (!b) {
      Proof::release(n);
      continue;
    }
    if (--b->ref_count > 0) continue;
    Proof* premises[2] = {b->left, b->right};
    for (Proof* q : premises) {
      if (!q) continue;
      if (auto* qb = dynamic_cast<BinRes*>(q)) --qb->parent_count;
      stack.push_back(q);
    }
    delete b;
  }
}

void ProofSimplifier::reset()
{
  counts.clear();
  work_stack.clear();
  work_states.clear();
  literal_sets.clear();
  rebuilt_of.clear();
  binary_of.clear();
}

}  // namespace proof
}  // namespace tblt
