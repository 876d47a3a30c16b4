#include "smt/proof/ProofManager.h"

#include <stdlib.h>
#include <string.h>

#include <new>

#include "smt/TermManager.h"
#include "smt/dpll/DpllProof.h"
#include "smt/dpll/DpllSolver.h"
#include "smt/proof/Proof.h"
#include "smt/theory/TheoryManager.h"

namespace tblt {
namespace proof {

using dpll::proof::BooleanResolutionChain;
using dpll::proof::ClauseHyp;
using dpll::proof::TheoryLemma;

namespace {

/* The layout of a rule node: the head, the name, the children. */
struct RuleNode {
  ProofNode head;
  const char* name;
};

ProofNode** children_of(const ProofNode* n)
{
  return reinterpret_cast<ProofNode**>(reinterpret_cast<char*>(const_cast<ProofNode*>(n)) +
                                       sizeof(RuleNode));
}

}  // namespace

ProofManager::ProofManager(TermManager* tm, DpllSolver* dpll, TheoryManager* theory_manager,
                           Proof* root)
    : term_manager_(tm), dpll_(dpll), theory_manager_(theory_manager), root_(root), next_id_(1)
{
  if (root_ != nullptr) root_->acquire();
}

ProofManager::~ProofManager()
{
  Proof::release(root_);
  for (auto& e : proof_nodes_) Proof::release(e.key);
  for (Node* n : nodes_) free(n);
}

Term* ProofManager::term(const Node* n)
{
  return is_term(n) ? reinterpret_cast<Term*>(static_cast<uintptr_t>(n->tag & ~uint64_t(1))) : nullptr;
}

const char* ProofManager::name(const Node* n)
{
  return is_term(n) ? nullptr : reinterpret_cast<const RuleNode*>(n)->name;
}

size_t ProofManager::arity(const Node* n) { return is_term(n) ? 0 : static_cast<size_t>(n->tag >> 1); }

ProofNode* ProofManager::child(const Node* n, size_t i)
{
  return i < arity(n) ? children_of(n)[i] : nullptr;
}

ProofNode* ProofManager::find(Proof* p) const
{
  auto* e = proof_nodes_.find(p);
  return e != nullptr ? e->value : nullptr;
}

void ProofManager::record(Proof* p, Node* node)
{
  auto r = proof_nodes_.find_or_insert(p);
  if (r.second) p->acquire();
  r.first->value = node;
}

ProofNode* ProofManager::make_node(const char* rule, size_t arity, Node* const* children)
{
  nodes_.reserve(nodes_.size() + 1);
  void* block = malloc(sizeof(RuleNode) + arity * sizeof(Node*));
  if (block == nullptr) throw std::bad_alloc();
  auto* r = static_cast<RuleNode*>(block);
  r->head.id = next_id_++;
  r->head.tag = static_cast<uint64_t>(arity) << 1;
  r->name = rule;
  if (arity > 0) memcpy(children_of(&r->head), children, arity * sizeof(Node*));
  nodes_.push_back(&r->head);
  return &r->head;
}

ProofNode* ProofManager::make_hyp(Term* t)
{
  auto* e = term_nodes_.find(t);
  if (e != nullptr) return e->value;
  nodes_.reserve(nodes_.size() + 1);
  auto* n = static_cast<Node*>(malloc(sizeof(Node)));
  if (n == nullptr) throw std::bad_alloc();
  try {
    term_nodes_.find_or_insert(t).first->value = n;
  } catch (...) {
    free(n);
    throw;
  }
  n->id = next_id_++;
  n->tag = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(t)) | 1;
  nodes_.push_back(n);
  return n;
}

Term* ProofManager::literal_term(int32_t lit)
{
  Term* atom = dpll_->var_term(lit >> 1);
  if (atom == nullptr) return nullptr;
  return (lit & 1) ? term_manager_->make_not(atom) : atom;
}

void ProofManager::clause_children(const void* clause, std::vector<Node*>& out)
{
  const auto* c = static_cast<const dpll::Clause*>(clause);
  for (uint32_t i = 0; i < c->size(); ++i)
    if (Term* t = literal_term((*c)[i])) out.push_back(make_hyp(t));
}

ProofNode* ProofManager::build()
{
  if (root_ == nullptr) return nullptr;
  std::vector<Proof*> stack{root_};
  std::vector<Node*> children;
  while (!stack.empty()) {
    Proof* p = stack.back();
    if (find(p) != nullptr) {
      stack.pop_back();
      continue;
    }
    children.clear();
    Node* node = nullptr;
    if (auto* hyp = dynamic_cast<ClauseHyp*>(p)) {
      clause_children(hyp->clause, children);
      node = make_node("clause-hyp", children);
    } else if (auto* chain = dynamic_cast<BooleanResolutionChain*>(p)) {
      bool pushed = false;
      if (find(chain->first) == nullptr) {
        stack.push_back(chain->first);
        pushed = true;
      }
      for (const auto& step : chain->steps)
        if (find(step.second) == nullptr) {
          stack.push_back(step.second);
          pushed = true;
        }
      if (pushed) continue;
      children.push_back(find(chain->first));
      for (const auto& step : chain->steps) {
        Term* atom = dpll_->var_term(step.first >> 1);
        if (atom == nullptr) continue;
        children.push_back(make_hyp(atom));
        children.push_back(find(step.second));
      }
      node = make_node("res-chain", children);
    } else if (auto* lemma = dynamic_cast<TheoryLemma*>(p)) {
      clause_children(lemma->clause, children);
      if (theory_manager_ != nullptr && lemma->theory_proof != nullptr)
        if (Node* sub = theory_manager_->build_proof_node(this, lemma->theory_proof))
          children.push_back(sub);
      node = make_node("theory-lemma", children);
    } else {
      // A null premise or a node kind that has no place in a refutation:
      // refuse rather than leave a hole in the graph.
      throw error("proof graph: unrecognized proof node in the refutation");
    }
    record(p, node);
    stack.pop_back();
  }
  return find(root_);
}

}  // namespace proof
}  // namespace tblt
