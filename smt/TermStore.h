/* The store of the terms of one term manager.

   One function symbol applied to one list of argument terms exists once, so
   terms compare by address. Terms are numbered 1, 2, ... in the order they
   are created (arguments always before the terms over them); nodes of up to
   three arguments come from pools of 1024 nodes a chunk, larger ones from
   malloc. Unreachable terms are reclaimed by collect_garbage. */
#ifndef TESK_SMT_TERMSTORE_H
#define TESK_SMT_TERMSTORE_H

#include <stddef.h>
#include <stdint.h>

#include <iterator>
#include <vector>

#include "smt/HashTable.h"
#include "smt/Term.h"

namespace tblt {

class TermStore {
  struct ApplicationHash {
    uint64_t operator()(const Term* t) const;
  };
  struct ApplicationEqual {
    bool operator()(const Term* a, const Term* b) const;
  };
  typedef HashTable<Term*, void, ApplicationHash, ApplicationEqual> Table;

 public:
  /* Walks the terms in table order. */
  class iterator {
   public:
    typedef std::forward_iterator_tag iterator_category;
    typedef Term* value_type;
    typedef ptrdiff_t difference_type;
    typedef Term* const* pointer;
    typedef Term* reference;

    iterator() {}
    Term* operator*() const { return i_->key; }
    iterator& operator++()
    {
      ++i_;
      return *this;
    }
    iterator operator++(int)
    {
      iterator old = *this;
      ++i_;
      return old;
    }
    bool operator==(const iterator& o) const { return i_ == o.i_; }
    bool operator!=(const iterator& o) const { return i_ != o.i_; }

   private:
    friend class TermStore;
    explicit iterator(Table::iterator i) : i_(i) {}
    Table::iterator i_;
  };

  TermStore();
  ~TermStore();
  TermStore(const TermStore&) = delete;
  TermStore& operator=(const TermStore&) = delete;

  /* The unique term of the symbol applied to its arity of arguments (args
     may be null for a constant); created when new. Throws std::bad_alloc
     when memory runs out, leaving the store as it was. */
  Term* make_term(Symbol* symbol, Term* const* args);

  size_t size() const { return table_.size(); }
  iterator begin() const { return iterator(table_.begin()); }
  iterator end() const { return iterator(table_.end()); }

  /* Removes every term whose id is not set in live (ids beyond its end are
     dead); returns how many it removed. The next id becomes the largest
     live id plus one. */
  size_t collect_garbage(const std::vector<bool>& live);

  /* The id the next new term gets. */
  uint64_t next_id() const { return next_id_; }

  static uint64_t hash(const Term* t) { return ApplicationHash()(t); }
  static bool equal(const Term* a, const Term* b) { return ApplicationEqual()(a, b); }

 private:
  enum { POOLED_ARITIES = 4 };

  Term* allocate(size_t arity);
  void release(Term* t);

  MemPool pools_[POOLED_ARITIES]; /* nodes of 0, 1, 2 and 3 arguments */
  Table table_;
  uint64_t next_id_;
};

}  // namespace tblt

#endif
