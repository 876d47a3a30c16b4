#include "smt/TermStore.h"

#include <stdlib.h>

#include <algorithm>
#include <new>

namespace tblt {

namespace {

const uint64_t TERM_CHUNK_NODES = 1024;

size_t node_bytes(size_t arity) { return sizeof(Term) + sizeof(Term*) * arity; }

}  // namespace

uint64_t TermStore::ApplicationHash::operator()(const Term* t) const
{
  uint64_t h = t->symbol->id;
  const size_t k = t->arity();
  for (size_t i = 0; i < k; ++i) h ^= (h << 6) + (h >> 2) + t->arg(i)->id;
  return h;
}

/* Arguments are hash-consed, so equal ids mean the same argument term. */
bool TermStore::ApplicationEqual::operator()(const Term* a, const Term* b) const
{
  if (a->symbol != b->symbol) return false;
  const size_t k = a->arity();
  for (size_t i = 0; i < k; ++i) {
    if (a->arg(i) != b->arg(i)) return false;
  }
  return true;
}

TermStore::TermStore()
    : pools_{MemPool(node_bytes(0)), MemPool(node_bytes(1)), MemPool(node_bytes(2)),
             MemPool(node_bytes(3))},
      next_id_(1)
{
  for (MemPool& pool : pools_) {
    pool.chunk_nodes = TERM_CHUNK_NODES;
    pool.growth = 1.0f;
    pool.max_chunk_nodes = 0;
  }
}

TermStore::~TermStore()
{
  /* pooled nodes go with their pools' chunks; only the large ones are freed
     one by one */
  for (Table::iterator i = table_.begin(); i != table_.end(); ++i) {
    if (i->key->arity() >= POOLED_ARITIES) free(i->key);
  }
}

Term* TermStore::allocate(size_t arity)
{
  void* node = arity < POOLED_ARITIES ? pools_[arity].allocate()
                                      : checked_malloc(node_bytes(arity));
  return static_cast<Term*>(node);
}

void TermStore::release(Term* t)
{
  const size_t arity = t->arity();
  if (arity < POOLED_ARITIES)
    pools_[arity].release(t);
  else
    free(t);
}

Term* TermStore::make_term(Symbol* symbol, Term* const* args)
{
  const size_t arity = (size_t)symbol->arity;
  Term* t = allocate(arity);
  t->id = 0;
  t->symbol = symbol;
  Term** slots = t->args();
  for (size_t i = 0; i < arity; ++i) slots[i] = args[i];
  std::pair<Table::Entry*, bool> found;
  try {
    found = table_.insert(t);
  } catch (...) {
    release(t);
    throw;
  }
  if (!found.second) {
    release(t);
    return found.first->key;
  }
  t->id = next_id_++;
  return t;
}

size_t TermStore::collect_garbage(const std::vector<bool>& live)
{
  uint64_t largest_live = 0;
  std::vector<Term*> dead;
  for (Table::iterator i = table_.begin(); i != table_.end(); ++i) {
    Term* t = i->key;
    if (t->id < live.size() && live[t->id])
      largest_live = std::max(largest_live, t->id);
    else
      dead.push_back(t);
  }
  /* the largest ids first: the arguments of a term, whose ids are smaller,
     are intact while it is hashed for its removal */
  std::sort(dead.begin(), dead.end(), [](const Term* a, const Term* b) { return a->id > b->id; });
  for (Term* t : dead) {
    table_.erase(t);
    release(t);
  }
  next_id_ = largest_live + 1;
  return dead.size();
}

}  // namespace tblt
