/* The congruence-closure engine (the e-graph) of equality reasoning.

   Terms are stored as chains of two-child nodes so that congruence only
   compares pairs: f(a1, ..., an) is a TERM node with head the SYMB node of
   f and tail CONS(a1, CONS(a2, ... CONS(an, nil))); a constant has the
   shared nil node as tail. Nodes form classes (a ring through
   next_in_class, every member pointing at its root), parents are found
   through use rings, congruent applications through the signature table
   keyed by the labels of the head's and the tail's roots. Disequalities
   are cell rings at the roots. Every change is recorded on the undo
   trail; the explanation forest (explain_parent edges between TERM nodes)
   records which pairs were merged so that every equality and conflict can
   be explained by the atoms it rests on. */
#ifndef TESK_SMT_EUF_EGRAPH_H
#define TESK_SMT_EUF_EGRAPH_H

#include <stdint.h>

#include <deque>
#include <utility>
#include <vector>

#include "smt/HashTable.h"
#include "smt/Term.h"
#include "smt/TermManager.h"
#include "smt/euf/EqProof.h"

namespace tblt {

class TermManager;
class Logger;

namespace euf {

/* Chooses the surviving root of a union: reorders the two roots so that
   the first survives. */
class EqRootSelector;

/* Told about every equality that the e-graph derives (not the asserted
   ones): the two terms and the trail size plus one. */
class EqPropagator {
 public:
  virtual ~EqPropagator() {}
  virtual void propagate(Term* a, Term* b, uint64_t stamp) = 0;
};

class Solver {
 public:
  enum NodeKind : uint32_t { TERM = 0, SYMB = 1, CONS = 2 };
  enum RecordKind : uint8_t {
    CHECKPOINT = 0,
    SYMBOL = 1,
    CONS_NODE = 2,
    TELL = 3,
    MERGE = 4,
    EQ = 5,
    NEQ = 6,
    PROOF = 7,
    CONSTR = 8
  };

  struct DiseqCell;

  struct Node {
    int32_t label;
    int32_t id;
    uint32_t kind;
    uint32_t class_size;
    Node* root;
    Node* next_in_class;
    Node* congruence_rep;
    Node* use_list;
    uint32_t use_count;
    uint32_t mark;
    Node* head;
    Node* tail;
    Node* next_use_by_head;
    Node* next_use_by_tail;
    /* TERM: the term; SYMB: the symbol key; CONS: 0 */
    uintptr_t term;
    Node* explain_parent;
    DiseqCell* diseqs;

    Term* get_term() const { return reinterpret_cast<Term*>(term); }
  };

  struct DiseqCell {
    Node* other;
    Term* reason;
    DiseqCell* next;
  };

  struct Record {
    uint8_t kind;
    uintptr_t first, second, third, fourth;
  };

  /* The undo stack; positions count from 0, the oldest record. */
  class Trail {
   public:
    size_t size() const { return records_.size(); }
    bool empty() const { return records_.empty(); }
    const Record& at(size_t position) const { return records_[position]; }
    const Record& top() const { return records_.back(); }
    void push(uint8_t kind, uintptr_t a = 0, uintptr_t b = 0, uintptr_t c = 0, uintptr_t d = 0)
    {
      records_.push_back(Record{kind, a, b, c, d});
    }
    void pop() { records_.pop_back(); }

   private:
    std::vector<Record> records_;
  };

  /* A walk over a class ring, from the root once around. */
  class ClassIterator {
   public:
    ClassIterator() : current_(nullptr), first_(nullptr) {}
    ClassIterator(Node* current, Node* first) : current_(current), first_(first) {}
    Term* operator*() const { return current_->get_term(); }
    Node* node() const { return current_; }
    ClassIterator& operator++()
    {
      current_ = current_->next_in_class;
      if (current_ == first_) current_ = first_ = nullptr;
      return *this;
    }
    bool operator==(const ClassIterator& o) const { return current_ == o.current_; }
    bool operator!=(const ClassIterator& o) const { return current_ != o.current_; }

   private:
    Node* current_;
    Node* first_;
  };

  struct Statistics {
    uint64_t nodes_created = 0;
    uint64_t nodes_deleted = 0;
    uint64_t asserted_equalities = 0;
    uint64_t asserted_inequalities = 0;
    uint64_t merges = 0;
    uint64_t merges_undone = 0;
    uint64_t atoms_retold = 0;
  };

  /* Creates the nodes of true and of false (ids 1 to 4). */
  explicit Solver(TermManager* tm);
  ~Solver();
  Solver(const Solver&) = delete;
  Solver& operator=(const Solver&) = delete;

  // ---- assertions, merging and congruence
  Node* add_term(Term* t);
  Node* get_or_make_node(Term* t, bool create);
  void assert_atom(Term* atom, bool positive);
  void assert_term_equality(Term* s, Term* t, bool positive);
  void assert_disequality(Node* a, Node* b, Term* reason);
  void merge(Node* a, Node* b, Term* reason);
  bool find_conflict(Node* x, Node* y);

  // ---- queries
  bool is_consistent() const { return consistent; }
  Node* get_node(Term* t) const;
  /* The node of t, or null when it has none. */
  Node* find_node(Term* t) const;
  Term* get_representative(Term* t) const;
  ClassIterator class_begin(Term* t) const;
  ClassIterator class_end() const { return ClassIterator(); }
  void get_class_terms(Term* t, TermList& out) const;
  void get_representatives(TermList& out);
  bool get_symbol_key(Term* t, uint64_t& key) const;
  bool would_conflict(Term* a, Term* b);
  bool get_diseq_reasons(Term* s, Term* t, TermList& out) const;
  Term* get_asserted_reason(Term* a, Term* b) const;
  EqHyp* get_hyp_proof(Term* a, Term* b) const;
  bool next_implied(Term*& t, bool& negated, uint64_t* stamp = nullptr);

  // ---- settings
  void set_eq_propagator(EqPropagator* p) { eq_propagator = p; }
  EqPropagator* get_eq_propagator() const { return eq_propagator; }
  void set_logger(Logger* l) { logger = l; }
  void set_retell_bound(uint64_t depth);

  // ---- helpers for explanations and proofs
  bool is_predicate_atom(Term* t) const;
  EqHyp* make_hyp(Term* atom) const;
  void collect_atom(Term* atom)
  {
    if (explanation_atoms.insert(atom).second) explanation_order_.push_back(atom);
  }
  void reset_explanation_state();

  // ---- levels and undo
  void push_level();
  void pop_levels(uint64_t n);
  void backtrack_to(size_t trail_size);
  void retract_term(Term* t);
  void reset();
  void undo_record(bool retell);

  // ---- explanations
  EqProof* explain_terms(Term* t1, Term* t2, TermList& out);
  EqProof* get_conflict(TermList& out, bool& first_negated);
  EqProof* explain_implied(Term* atom, bool negated, TermList& out, bool& first_negated);
  EqProof* explain_implied_at(Term* atom, size_t trail_size, bool negated, TermList& out,
                              bool& first_negated);
  EqProof* get_proof(const TermList& literals);
  EqProof* explain(Node* u, Node* v);
  EqProof* explain_congruence(Node* u, Node* v);

  // ---- diagnostics
  /* The trail and the classes, on standard output. */
  void dump();

  const Trail& trail() const { return trail_; }
  const Statistics& statistics() const { return stats; }
  uint64_t get_level() const { return level; }
  TermManager* get_term_manager() const { return term_manager; }
  Node* get_true_node() { return true_node_(); }
  Node* get_false_node() { return false_node_(); }
  /* The shared nil node. */
  static Node* nil();

  /* The settings that the owners write after construction. */
  int32_t implied_mode;
  bool record_congruences;
  bool proofs_enabled;
  bool retell_terms;
  EqRootSelector* root_selector;

  /* Read by the dynamic Ackermann lemmas: the congruence steps of the
     last explanation, the smaller term id first, and whether no atom had
     been collected when the last one was recorded. */
  std::vector<std::pair<Term*, Term*>> congruence_pairs;
  bool congruence_atomless;

  /* The conflict record of the last conflict. */
  Node* conflict_a;
  Node* conflict_b;
  Term* conflict_reason;
  bool conflict_is_clash;
  Node* clash_root_a;
  Node* clash_root_b;
  Term* clash_term_a;
  Term* clash_term_b;

 private:
  struct U64Hash {
    uint64_t operator()(uint64_t k) const { return k; }
  };
  struct PairKeyHash {
    uint64_t operator()(const std::pair<Term*, Term*>& p) const
    {
      return (p.first->id << 32) | (p.second->id & 0xffffffffu);
    }
  };
  typedef std::pair<Term*, Term*> TermPair;

  static TermPair ordered_pair(Term* a, Term* b)
  {
    return a->id <= b->id ? TermPair(a, b) : TermPair(b, a);
  }
  static uint64_t pair_key(int32_t a, int32_t b)
  {
    return (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
  }
  static uint64_t node_pair_key(Node* a, Node* b)
  {
    return a->id <= b->id ? pair_key(a->id, b->id) : pair_key(b->id, a->id);
  }
  uint64_t signature(Node* n) const { return pair_key(n->head->root->label, n->tail->root->label); }
  uint64_t symbol_key(Term* t) const;

  Node* new_node(uint32_t kind);
  void free_node(Node* n);
  Node* make_app(Node* head, Node* tail, Term* t);
  static Node*& use_link(Node* n, bool by_tail)
  {
    return by_tail ? n->next_use_by_tail : n->next_use_by_head;
  }
  static bool ring_by_tail(Node* root) { return root->kind == CONS; }
  void ring_insert(Node* root, Node* n, bool by_tail);
  void ring_remove(Node* root, Node* n, bool by_tail);
  void unite(Node* p, Node* q);
  void add_forest_edge(Node* x, Node* y);
  void queue_class(Node* member, bool falsity);
  bool is_numeral(Node* n) const;
  bool is_enum_value(Node* n) const;
  Node* true_node_();
  Node* false_node_();
  void retell_pass();
  void undo_merge(Node* p, Node* q, Node* s);
  void unlink_cell(Node* root, DiseqCell* cell);
  EqProof* edge_justification(Node* x, Node* y);
  Node* common_ancestor(Node* u, Node* v);
  bool is_negation_carrying(Term* atom) const;
  bool is_equality_atom(Term* atom) const;
  void append_atoms(TermList& out) const;
  EqProof* conflict_proof(TermList& out, bool& first_negated);

  TermManager* term_manager;
  Logger* logger;
  EqPropagator* eq_propagator;
  MemPool node_pool_;
  MemPool cell_pool_;
  int32_t node_counter_;
  std::vector<std::pair<Node*, Node*>> pending_;
  std::vector<Node*> term_nodes_;
  std::vector<uint64_t> term_ids_;
  bool term_ids_sorted_;
  std::vector<bool> term_id_bits_;
  HashTable<uint64_t, Node*, U64Hash> signature_table_;
  HashTable<uint64_t, Node*, U64Hash> node_table_;
  HashTable<TermPair, EqHyp*, PairKeyHash> hyp_proofs_;
  HashTable<TermPair, Term*, PairKeyHash> asserted_eqs_;
  HashTable<uint64_t, Node*, U64Hash> symbol_nodes_;
  Trail trail_;
  bool consistent;
  TermSet explanation_atoms;
  std::vector<Term*> explanation_order_;
  HashTable<uint64_t, EqProof*, U64Hash> explanation_cache_;
  std::deque<std::pair<Term*, uint64_t>> implied_queue_;
  Node* true_node_cache_;
  Node* false_node_cache_;
  bool retracting_;
  uint64_t level;
  uint64_t retell_bound_;
  std::vector<uint64_t> retell_list_;
  std::vector<uint64_t> level0_atoms_;
  Statistics stats;

  friend class EqRootSelector;
};

class EqRootSelector {
 public:
  virtual ~EqRootSelector() {}
  virtual void choose_root(Solver::Node*& a, Solver::Node*& b) = 0;
};

}  // namespace euf
}  // namespace tblt

#endif
