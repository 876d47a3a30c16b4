/* The solver's and-inverter graph: hash-consed two-input AND nodes over
   numbered Boolean inputs, with complemented edges. An edge is the address
   of its node with the complement flag in bit 0. Every conjunction is
   simplified when it is made by one- and two-level structural rules. The
   graph also offers its cut mapping (4-input cuts over a precomputed
   clause table, for the CNF conversion of the bit-blaster) and a writer
   of a cone in the ASCII AIGER format. */
#ifndef TESK_SMT_BV_AIG_H
#define TESK_SMT_BV_AIG_H

#include <stdint.h>

#include <ostream>
#include <string>
#include <vector>

#include "smt/HashTable.h"

namespace tblt {

typedef uint64_t AigEdge;

struct AigNode {
  uint64_t id;
  /* AND node: the first child edge; input: its index; constant node: 0 */
  uint64_t left;
  /* AND node: the second child edge; 0 otherwise */
  uint64_t right;
};

/* Edges as keys of the solver's hash tables: by their value. */
struct AigEdgeHash {
  uint64_t operator()(uint64_t e) const { return e; }
};

/* Clause codes of every 16-bit truth table: entry u lists one byte per
   clause, four base-3 digits (27 d0 + 9 d1 + 3 d2 + d3; digit j for leaf
   j: 0 the leaf, 1 its negation, 2 absent) whose conjunction is the
   complement of u. */
class AigCnfTable {
 public:
  /* The clause codes of one entry. */
  struct Entry {
    const uint8_t* first;
    const uint8_t* last;
    const uint8_t* begin() const { return first; }
    const uint8_t* end() const { return last; }
    size_t size() const { return static_cast<size_t>(last - first); }
  };
  /* Reads the stored table (once; the table starts empty). */
  void load();
  size_t size() const { return offsets.empty() ? 0 : offsets.size() - 1; }
  Entry entry(size_t u) const { return Entry{codes.data() + offsets[u], codes.data() + offsets[u + 1]}; }

  /* Every entry's codes one after the other; entry u is
     codes[offsets[u] .. offsets[u + 1]). */
  std::vector<uint8_t> codes;
  std::vector<uint32_t> offsets;
};

struct AigCut {
  uint16_t truth;
  int16_t count;
  uint32_t signature;
  AigEdge leaves[4];

  /* The union of the leaves of a and b into out; false when more than
     four leaves are needed. */
  static bool merge(const AigCut& a, const AigCut& b, AigCut& out);
  static uint16_t merged_truth_table(const AigCut& m, const AigCut& a, bool ca, const AigCut& b,
                                     bool cb);
  /* Drops the leaves the function ignores; true when the cut changed. */
  static bool shrink(AigCut& cut, bool allow_zero);
  /* Whether a cut of v dominates c; removes the cuts that c dominates. */
  static bool is_dominated(const AigCut& c, std::vector<AigCut>& v);
};

typedef HashTable<uint64_t, std::vector<AigCut>, AigEdgeHash> AigCutMap;
typedef HashTable<uint64_t, int32_t, AigEdgeHash> AigFanoutMap;

class Aig {
 public:
  Aig();
  ~Aig();
  Aig(const Aig&) = delete;
  Aig& operator=(const Aig&) = delete;

  AigEdge true_edge() const { return true_; }
  AigEdge false_edge() const { return false_; }
  static AigEdge flip(AigEdge e) { return e ^ 1; }
  static bool is_complemented(AigEdge e) { return (e & 1) != 0; }
  static AigEdge node_edge(AigEdge e) { return e & ~uint64_t(1); }
  static AigNode* node(AigEdge e) { return reinterpret_cast<AigNode*>(e & ~uint64_t(1)); }
  static bool is_and(AigEdge e) { return node(e)->right != 0; }

  /* The input of that index (0 gives TRUE). */
  AigEdge make_var(int32_t index);
  AigEdge make_and(AigEdge a, AigEdge b);
  AigEdge make_or(AigEdge a, AigEdge b) { return flip(make_and(flip(a), flip(b))); }
  AigEdge make_xor(AigEdge a, AigEdge b);
  AigEdge make_iff(AigEdge a, AigEdge b) { return flip(make_xor(a, b)); }
  AigEdge make_ite(AigEdge c, AigEdge t, AigEdge e);
  AigEdge make_and_node(AigEdge a, AigEdge b);
  AigNode* find_or_add(uint64_t left, uint64_t right);
  std::string to_string(AigEdge e) const;

  size_t node_count() const { return count_; }
  size_t bucket_count() const { return buckets_.size(); }

  // ---- cut mapping and output
  void count_fanouts(std::vector<AigEdge>& stack, AigEdge root, AigFanoutMap& fanout) const;
  void choose_best_cuts(std::vector<AigEdge>& stack, AigEdge root, AigCutMap& cuts,
                        AigFanoutMap& fanout, const AigCnfTable& table) const;
  void collect_cover(std::vector<AigEdge>& stack, AigEdge root, AigCutMap& cuts,
                     std::vector<AigEdge>& out) const;
  void write_aiger(AigEdge root, std::ostream& out) const;

  /* The clause table, loaded on first use; owned by the graph. */
  const AigCnfTable& cnf_table();

 private:
  struct Slot {
    Slot* next;
    AigNode node;
  };
  void grow();

  std::vector<Slot*> buckets_;
  size_t count_;
  uint64_t next_id_;
  AigEdge true_;
  AigEdge false_;
  AigCnfTable* table_;
  std::vector<Slot*> chunks_;
  size_t chunk_size_;
  size_t chunk_used_;
};

}  // namespace tblt

#endif
