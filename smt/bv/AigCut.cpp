/* Cut mapping of the and-inverter graph, its clause table and the AIGER
   writer. */
#include <stdint.h>

#include <algorithm>

#include "smt/bv/Aig.h"
#include "smt/bv/AigCnfAlphabet.h"

namespace tblt {

extern const char* const aig_cnf_table_pieces[];
extern const size_t aig_cnf_table_piece_count;

typedef HashTable<uint64_t, void, AigEdgeHash> AigEdgeSet;

void AigCnfTable::load()
{
  int16_t code[256];
  for (int i = 0; i < 256; ++i) code[i] = -1;
  char alphabet[81];
  aig_cnf_alphabet(alphabet);
  for (int i = 0; i < 81; ++i) code[static_cast<unsigned char>(alphabet[i])] = static_cast<int16_t>(i);
  offsets.reserve(65600);
  codes.reserve(400000);
  offsets.push_back(0);
  offsets.push_back(0);  // entry 0 is empty
  for (size_t p = 0; p < aig_cnf_table_piece_count; ++p) {
    for (const char* c = aig_cnf_table_pieces[p]; *c != '\0'; ++c) {
      if (*c == ' ') {
        offsets.push_back(static_cast<uint32_t>(codes.size()));
      } else if (code[static_cast<unsigned char>(*c)] >= 0) {
        codes.push_back(static_cast<uint8_t>(code[static_cast<unsigned char>(*c)]));
      }
    }
  }
  // Codes after the last blank belong to no entry.
  codes.resize(offsets.back());
}

// ---------------------------------------------------------------- cuts

static uint32_t leaf_signature(const AigCut& c)
{
  uint32_t s = 0;
  for (int i = 0; i < c.count; ++i) s |= uint32_t(1) << (c.leaves[i] % 32);
  return s;
}

static bool leaves_within(const AigCut& small, const AigCut& big)
{
  for (int i = 0; i < small.count; ++i) {
    bool found = false;
    for (int j = 0; j < big.count && !found; ++j) found = big.leaves[j] == small.leaves[i];
    if (!found) return false;
  }
  return true;
}

bool AigCut::merge(const AigCut& a, const AigCut& b, AigCut& out)
{
  const AigCut& s = a.count < b.count ? a : b;
  const AigCut& l = a.count < b.count ? b : a;
  if (l.count == 4) {
    if (s.count == 4) {
      for (int i = 0; i < 4; ++i)
        if (s.leaves[i] != l.leaves[i]) return false;
    } else {
      if ((s.signature & ~l.signature) != 0) return false;
      if (!leaves_within(s, l)) return false;
    }
    for (int i = 0; i < 4; ++i) out.leaves[i] = l.leaves[i];
    out.count = 4;
    out.signature = a.signature | b.signature;
    return true;
  }
  int i = 0, j = 0, k = 0;
  while (i < a.count || j < b.count) {
    if (k == 4) return false;
    if (j == b.count || (i < a.count && Aig::node(a.leaves[i])->id > Aig::node(b.leaves[j])->id)) {
      out.leaves[k++] = a.leaves[i++];
    } else if (i == a.count || Aig::node(b.leaves[j])->id > Aig::node(a.leaves[i])->id) {
      out.leaves[k++] = b.leaves[j++];
    } else {
      out.leaves[k++] = a.leaves[i++];
      ++j;
    }
  }
  out.count = static_cast<int16_t>(k);
  out.signature = a.signature | b.signature;
  return true;
}

/* The table of a child cut over the positions of m's leaves. */
static uint16_t stretch(const AigCut& m, const AigCut& c, uint16_t table)
{
  int pos[4] = {0, 0, 0, 0};
  for (int j = 0, p = 0; j < c.count; ++j) {
    while (m.leaves[p] != c.leaves[j]) ++p;
    pos[j] = p;
  }
  uint16_t out = 0;
  for (int r = 0; r < 16; ++r) {
    int idx = 0;
    for (int j = 0; j < c.count; ++j) idx |= ((r >> pos[j]) & 1) << j;
    if ((table >> idx) & 1) out = static_cast<uint16_t>(out | (1u << r));
  }
  return out;
}

uint16_t AigCut::merged_truth_table(const AigCut& m, const AigCut& a, bool ca, const AigCut& b,
                                    bool cb)
{
  const uint16_t ta = ca ? static_cast<uint16_t>(~a.truth) : a.truth;
  const uint16_t tb = cb ? static_cast<uint16_t>(~b.truth) : b.truth;
  return static_cast<uint16_t>(stretch(m, a, ta) & stretch(m, b, tb));
}

static bool depends_on(uint16_t t, int j)
{
  switch (j) {
    case 0:
      return ((t & 0x5555) << 1) != (t & 0xAAAA);
    case 1:
      return ((t & 0x3333) << 2) != (t & 0xCCCC);
    case 2:
      return ((t & 0x0F0F) << 4) != (t & 0xF0F0);
    default:
      return (t & 0x00FF) != (t >> 8);
  }
}

bool AigCut::shrink(AigCut& cut, bool allow_zero)
{
  int keep[4];
  int n = 0;
  for (int j = 0; j < cut.count; ++j)
    if (depends_on(cut.truth, j)) keep[n++] = j;
  if (n == cut.count) return false;
  if (n == 0 && !allow_zero) return false;
  uint16_t t = 0;
  for (int r = 0; r < 16; ++r) {
    int idx = 0;
    for (int k = 0; k < n; ++k) idx |= ((r >> k) & 1) << keep[k];
    if ((cut.truth >> idx) & 1) t = static_cast<uint16_t>(t | (1u << r));
  }
  AigEdge leaves[4];
  for (int k = 0; k < n; ++k) leaves[k] = cut.leaves[keep[k]];
  for (int k = 0; k < 4; ++k) cut.leaves[k] = k < n ? leaves[k] : 0;
  cut.count = static_cast<int16_t>(n);
  cut.truth = t;
  cut.signature = leaf_signature(cut);
  return true;
}

bool AigCut::is_dominated(const AigCut& c, std::vector<AigCut>& v)
{
  size_t i = 0;
  while (i < v.size()) {
    const AigCut& d = v[i];
    if (d.count > c.count) {
      if ((c.signature & ~d.signature) == 0 && leaves_within(c, d)) {
        v[i] = v.back();
        v.pop_back();
        continue;
      }
    } else if ((d.signature & ~c.signature) == 0 && leaves_within(d, c)) {
      return true;
    }
    ++i;
  }
  return false;
}

// ---------------------------------------------------------------- graph walks

void Aig::count_fanouts(std::vector<AigEdge>& stack, AigEdge root, AigFanoutMap& fanout) const
{
  AigEdgeSet visited;
  stack.clear();
  stack.push_back(root);
  fanout.find_or_insert(node_edge(root)).first->value = 0;
  while (!stack.empty()) {
    const AigEdge n = node_edge(stack.back());
    stack.pop_back();
    if (!visited.insert(n).second) continue;
    if (!is_and(n)) continue;
    const AigNode* x = node(n);
    stack.push_back(x->left);
    stack.push_back(x->right);
    ++fanout.find_or_insert(node_edge(x->left)).first->value;
    ++fanout.find_or_insert(node_edge(x->right)).first->value;
  }
}

void Aig::choose_best_cuts(std::vector<AigEdge>& stack, AigEdge root, AigCutMap& cuts,
                           AigFanoutMap& fanout, const AigCnfTable& table) const
{
  HashTable<uint64_t, uint32_t, AigEdgeHash> cost;
  stack.clear();
  stack.push_back(node_edge(root));
  while (!stack.empty()) {
    const AigEdge n = stack.back();
    if (cost.find(n) != nullptr) {
      stack.pop_back();
      continue;
    }
    if (!is_and(n)) {
      cost.find_or_insert(n).first->value = 0;
      stack.pop_back();
      continue;
    }
    std::vector<AigCut>& cv = cuts.find_or_insert(n).first->value;
    if (cv.size() == 1) {
      cost.find_or_insert(n).first->value = 0;
      stack.pop_back();
      continue;
    }
    const AigEdge l = node_edge(node(n)->left), r = node_edge(node(n)->right);
    bool pushed = false;
    if (cost.find(l) == nullptr) {
      stack.push_back(l);
      pushed = true;
    }
    if (cost.find(r) == nullptr) {
      stack.push_back(r);
      pushed = true;
    }
    if (pushed) continue;
    stack.pop_back();
    size_t best = 0;
    uint32_t best_cost = 0, best_weight = 0;
    for (size_t k = 1; k < cv.size(); ++k) {
      const AigCut& c = cv[k];
      uint32_t ck = 10u * static_cast<uint32_t>(table.entry(c.truth).size() +
                                                table.entry(c.truth ^ 0xFFFF).size());
      uint32_t wk = 0;
      for (int i = 0; i < c.count; ++i) {
        const uint32_t lc = cost.find(c.leaves[i])->value;
        const int32_t f = fanout.find(c.leaves[i])->value;
        ck += f == 0 ? lc : lc / static_cast<uint32_t>(f);
        wk += static_cast<uint32_t>(f);
      }
      if (best == 0 || ck < best_cost || (ck == best_cost && wk > best_weight)) {
        best = k;
        best_cost = ck;
        best_weight = wk;
      }
    }
    if (best != 0) std::swap(cv[0], cv[best]);
    cost.find_or_insert(n).first->value = best_cost;
  }
}

void Aig::collect_cover(std::vector<AigEdge>& stack, AigEdge root, AigCutMap& cuts,
                        std::vector<AigEdge>& out) const
{
  AigEdgeSet visited;
  stack.clear();
  stack.push_back(node_edge(root));
  while (!stack.empty()) {
    const AigEdge n = stack.back();
    stack.pop_back();
    if (!is_and(n) || !visited.insert(n).second) continue;
    out.push_back(n);
    const AigCut& c = cuts.find_or_insert(n).first->value.front();
    for (int i = 0; i < c.count; ++i) stack.push_back(node_edge(c.leaves[i]));
  }
  std::sort(out.begin(), out.end(),
            [](AigEdge a, AigEdge b) { return node(a)->id > node(b)->id; });
}

void Aig::write_aiger(AigEdge root, std::ostream& out) const
{
  HashTable<uint64_t, uint64_t, AigEdgeHash> number;
  std::vector<AigEdge> inputs, ands, stack;
  uint64_t next = 1;
  if (node_edge(root) != true_) stack.push_back(node_edge(root));
  while (!stack.empty()) {
    const AigEdge n = stack.back();
    if (number.find(n) != nullptr) {
      stack.pop_back();
      continue;
    }
    if (!is_and(n)) {
      inputs.push_back(n);
      number.find_or_insert(n).first->value = next++;
      stack.pop_back();
      continue;
    }
    const AigEdge l = node_edge(node(n)->left), r = node_edge(node(n)->right);
    const bool ln = number.find(l) != nullptr, rn = number.find(r) != nullptr;
    if (ln && rn) {
      ands.push_back(n);
      number.find_or_insert(n).first->value = next++;
      stack.pop_back();
      continue;
    }
    if (!ln) stack.push_back(l);
    if (!rn) stack.push_back(r);
  }
  auto lit = [&](AigEdge e) -> uint64_t {
    if (node_edge(e) == true_) return is_complemented(e) ? 0 : 1;
    return 2 * number.find(node_edge(e))->value + (is_complemented(e) ? 1 : 0);
  };
  out << "aag " << (next - 1) << " " << inputs.size() << " 0 1 " << ands.size() << "\n";
  for (AigEdge i : inputs) out << 2 * number.find(i)->value << "\n";
  out << lit(root) << "\n";
  for (AigEdge a : ands)
    out << 2 * number.find(a)->value << " " << lit(node(a)->left) << " " << lit(node(a)->right)
        << "\n";
}

}  // namespace tblt
