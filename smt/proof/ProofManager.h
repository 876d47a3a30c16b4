/* A read-only graph of an unsatisfiability proof for API clients: every
   node is either a term (a hypothesis leaf) or a rule application with a
   rule name and ordered children. The DPLL engine's refutation is
   translated here ("clause-hyp", "res-chain", "theory-lemma"); the theory
   manager and the theory solvers translate their own proofs below theory
   lemmas through find, record, make_node and make_hyp.

   Nodes belong to the builder and live until it is destroyed. Ids count
   from 1 in creation order, shared by term and rule nodes. Every proof
   object is translated once, so the graph keeps the proof's DAG shape. */
#ifndef TESK_SMT_PROOF_PROOFMANAGER_H
#define TESK_SMT_PROOF_PROOFMANAGER_H

#include <stdint.h>

#include <string>
#include <vector>

#include "smt/Exception.h"
#include "smt/HashTable.h"
#include "smt/Term.h"

namespace tblt {

class TermManager;
class DpllSolver;
class TheoryManager;

namespace proof {

class Proof;

/* The common head of a node. A term node is just this: the term pointer
   with bit 0 set in tag. A rule node has tag = 2 * arity, followed in the
   same block by its name and its children. */
class ProofNode {
 public:
  uint64_t id;
  uint64_t tag;
};

class ProofManager {
 public:
  typedef ProofNode Node;
  class error : public Exception {
   public:
    using Exception::Exception;
  };

  /* Takes one reference to root. */
  ProofManager(TermManager* tm, DpllSolver* dpll, TheoryManager* theory_manager, Proof* root);
  ~ProofManager();
  ProofManager(const ProofManager&) = delete;
  ProofManager& operator=(const ProofManager&) = delete;

  /* Translates the root (once) and returns its node. A proof object of a
     kind that has no translation throws error. */
  Node* build();

  // ---- building operations
  Node* find(Proof* p) const;
  /* Records (or replaces) the node of p; the builder keeps one reference
     to p from the first record on. */
  void record(Proof* p, Node* node);
  Node* make_node(const char* name, size_t arity, Node* const* children);
  Node* make_node(const char* name, const std::vector<Node*>& children)
  {
    return make_node(name, children.size(), children.data());
  }
  Node* make_hyp(Term* t);

  // ---- access
  static uint64_t id(const Node* n) { return n->id; }
  static bool is_term(const Node* n) { return (n->tag & 1) != 0; }
  static Term* term(const Node* n);
  static const char* name(const Node* n);
  static size_t arity(const Node* n);
  static Node* child(const Node* n, size_t i);

  /* Every node, in creation order. */
  const std::vector<Node*>& nodes() const { return nodes_; }

 private:
  struct PtrHash {
    uint64_t operator()(const Proof* p) const { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p)); }
  };
  /* The term of a DPLL literal, or null when its variable has no atom. */
  Term* literal_term(int32_t lit);
  /* Appends the term nodes of a clause record's literals. */
  void clause_children(const void* clause, std::vector<Node*>& out);

  TermManager* term_manager_;
  DpllSolver* dpll_;
  TheoryManager* theory_manager_;
  Proof* root_;
  uint64_t next_id_;
  HashTable<Proof*, Node*, PtrHash> proof_nodes_;
  HashTable<Term*, Node*, TermHash> term_nodes_;
  std::vector<Node*> nodes_;
};

}  // namespace proof
}  // namespace tblt

#endif
