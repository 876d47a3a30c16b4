#include "smt/bv/Aig.h"

#include <stdlib.h>

#include <new>
#include <sstream>

namespace tblt {

Aig::Aig()
    : buckets_(31, nullptr), count_(0), next_id_(1), table_(nullptr), chunk_size_(16),
      chunk_used_(16)
{
  AigNode* c = find_or_add(0, 0);
  true_ = reinterpret_cast<AigEdge>(c);
  false_ = flip(true_);
}

Aig::~Aig()
{
  delete table_;
  for (Slot* c : chunks_) free(c);
}

const AigCnfTable& Aig::cnf_table()
{
  if (table_ == nullptr) {
    AigCnfTable* t = new AigCnfTable();
    try {
      t->load();
    } catch (...) {
      delete t;
      throw;
    }
    table_ = t;
  }
  return *table_;
}

void Aig::grow()
{
  const size_t n = hash_prime_at_least(buckets_.size() + 1);
  std::vector<Slot*> nb(n, nullptr);
  for (Slot* head : buckets_) {
    while (head != nullptr) {
      Slot* next = head->next;
      const uint64_t key = (head->node.right << 32) + head->node.left;
      Slot*& b = nb[key % n];
      head->next = b;
      b = head;
      head = next;
    }
  }
  buckets_.swap(nb);
}

AigNode* Aig::find_or_add(uint64_t left, uint64_t right)
{
  if (static_cast<float>(count_) / static_cast<float>(buckets_.size()) > 0.7f) grow();
  const uint64_t key = (right << 32) + left;
  Slot*& head = buckets_[key % buckets_.size()];
  for (Slot* s = head; s != nullptr; s = s->next)
    if (s->node.left == left && s->node.right == right) return &s->node;
  if (chunk_used_ == chunk_size_) {
    const size_t next = chunks_.empty() ? 16 : std::min<size_t>(chunk_size_ * 2, 8192);
    Slot* c = static_cast<Slot*>(malloc(sizeof(Slot) * next));
    if (c == nullptr) throw std::bad_alloc();
    chunks_.push_back(c);
    chunk_size_ = next;
    chunk_used_ = 0;
  }
  Slot* s = chunks_.back() + chunk_used_++;
  s->node.id = next_id_++;
  s->node.left = left;
  s->node.right = right;
  ++count_;
  s->next = head;
  head = s;
  return &s->node;
}

AigEdge Aig::make_var(int32_t index)
{
  return reinterpret_cast<AigEdge>(find_or_add(static_cast<uint64_t>(static_cast<int64_t>(index)), 0));
}

AigEdge Aig::make_and_node(AigEdge a, AigEdge b)
{
  AigEdge l = a, r = b;
  if (node(b)->id < node(a)->id) {
    l = b;
    r = a;
  }
  return reinterpret_cast<AigEdge>(find_or_add(l, r));
}

AigEdge Aig::make_xor(AigEdge x, AigEdge y)
{
  const AigEdge p = make_and(flip(x), flip(y));
  const AigEdge q = make_and(x, y);
  return make_and(flip(q), flip(p));
}

AigEdge Aig::make_ite(AigEdge c, AigEdge t, AigEdge e)
{
  const AigEdge p = make_and(flip(c), e);
  const AigEdge q = make_and(c, t);
  return flip(make_and(flip(q), flip(p)));
}

namespace {

inline bool pos_and(AigEdge e) { return !Aig::is_complemented(e) && Aig::is_and(e); }
inline bool neg_and(AigEdge e) { return Aig::is_complemented(e) && Aig::is_and(e); }
inline bool leaf(AigEdge e) { return !Aig::is_and(e); }
inline AigEdge L(AigEdge e) { return Aig::node(e)->left; }
inline AigEdge R(AigEdge e) { return Aig::node(e)->right; }
inline bool has_child(AigEdge e, AigEdge c) { return L(e) == c || R(e) == c; }

}  // namespace

AigEdge Aig::make_and(AigEdge a, AigEdge b)
{
  for (;;) {
    // One-level rules.
    if (a == b) return b;
    if (a == false_ || b == false_) return false_;
    if (a == true_) return b;
    if (b == true_) return a;

    // Two-level rules.
    if (leaf(a) && leaf(b) && a == flip(b)) return false_;
    if (pos_and(a) && has_child(a, flip(b))) return false_;
    if (pos_and(b) && has_child(b, flip(a))) return false_;
    if (pos_and(a) && pos_and(b) &&
        (has_child(b, flip(L(a))) || has_child(b, flip(R(a)))))
      return false_;
    if (pos_and(a) && has_child(a, b)) return a;
    if (pos_and(b) && has_child(b, a)) return b;
    if (neg_and(a) && leaf(b) && !is_complemented(b) && has_child(a, flip(b))) return b;
    if (neg_and(b) && leaf(a) && !is_complemented(a) && has_child(b, flip(a))) return a;
    if (neg_and(a) && pos_and(b) &&
        (has_child(a, flip(L(b))) || has_child(a, flip(R(b)))))
      return b;
    if (neg_and(b) && pos_and(a) &&
        (has_child(b, flip(L(a))) || has_child(b, flip(R(a)))))
      return a;
    if (neg_and(a) && neg_and(b)) {
      const AigEdge p = L(a), q = R(a), r = L(b), s = R(b);
      if (p == r && q == flip(s)) return flip(p);
      if (p == s && q == flip(r)) return flip(p);
      if (q == r && p == flip(s)) return flip(q);
      if (q == s && p == flip(r)) return flip(q);
    }

    // Substitution rules.
    if (neg_and(a)) {
      const AigEdge p = L(a), q = R(a);
      if (b == q) {
        a = flip(p);
        continue;
      }
      if (b == p) {
        a = flip(q);
        continue;
      }
      if (pos_and(b)) {
        if (has_child(b, q)) {
          a = flip(p);
          continue;
        }
        if (has_child(b, p)) {
          a = flip(q);
          continue;
        }
      }
      if (!is_complemented(b)) return make_and_node(a, b);
    }
    if (neg_and(b)) {
      const AigEdge r = L(b), s = R(b);
      if (a == s) {
        b = flip(r);
        continue;
      }
      if (a == r) {
        b = flip(s);
        continue;
      }
      if (pos_and(a)) {
        if (has_child(a, s)) {
          b = flip(r);
          continue;
        }
        if (has_child(a, r)) {
          b = flip(s);
          continue;
        }
      }
    }
    return make_and_node(a, b);
  }
}

std::string Aig::to_string(AigEdge root) const
{
  // Iterative: the text of each edge is built after its children's.
  std::ostringstream out;
  struct Frame {
    AigEdge e;
    int stage;
  };
  std::vector<Frame> stack;
  stack.push_back({root, 0});
  while (!stack.empty()) {
    Frame& f = stack.back();
    const AigEdge e = f.e;
    if (is_complemented(e)) {
      if (f.stage == 0) {
        out << "(not ";
        f.stage = 1;
        stack.push_back({node_edge(e), 0});
      } else {
        out << ")";
        stack.pop_back();
      }
      continue;
    }
    const AigNode* n = node(e);
    if (n->right == 0) {
      out << "v" << static_cast<int64_t>(n->left);
      stack.pop_back();
      continue;
    }
    if (f.stage == 0) {
      out << "(and ";
      f.stage = 1;
      stack.push_back({n->left, 0});
    } else if (f.stage == 1) {
      out << " ";
      f.stage = 2;
      stack.push_back({n->right, 0});
    } else {
      out << ")";
      stack.pop_back();
    }
  }
  return out.str();
}

}  // namespace tblt
