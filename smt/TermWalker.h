/* The depth-first walk over a term DAG shared by the preprocessing stages.

   The visitor's visit(term, pre) answers 0 to stop the whole walk, 1 to
   skip the arguments of the term, 2 to descend into them. Every term is
   pre-visited and post-visited at most once per walk. Marks are two bits a
   term id (2·id "done", 2·id+1 "entered"), in the walker's own vector or in
   one the user points it at; walks over one vector must not nest. */
#ifndef TESK_SMT_TERMWALKER_H
#define TESK_SMT_TERMWALKER_H

#include <stddef.h>

#include <vector>

#include "smt/Term.h"

namespace tblt {

template <class Visitor>
class TermWalker {
 public:
  explicit TermWalker(Visitor* visitor) : visitor_(visitor), marks_(&own_marks_) {}
  TermWalker(const TermWalker&) = delete;
  TermWalker& operator=(const TermWalker&) = delete;

  void use_own_marks() { marks_ = &own_marks_; }
  void use_marks(std::vector<bool>* marks) { marks_ = marks; }

  void walk(Term* root, bool clear)
  {
    if (!clear) {
      run(root);
      return;
    }
    try {
      run(root);
    } catch (...) {
      clear_marks();
      throw;
    }
    clear_marks();
  }

  /* Clears the marks of the terms entered since the last clearing. */
  void clear_marks()
  {
    std::vector<bool>& m = *marks_;
    for (Term* t : entered_) {
      const size_t i = 2 * (size_t)t->id;
      if (i + 1 < m.size()) {
        m[i] = false;
        m[i + 1] = false;
      }
    }
    entered_.clear();
  }

  const std::vector<Term*>& entered() const { return entered_; }

 private:
  bool bit(const Term* t, size_t which) const
  {
    const size_t i = 2 * (size_t)t->id + which;
    return i < marks_->size() && (*marks_)[i];
  }
  void set_bit(const Term* t, size_t which)
  {
    const size_t i = 2 * (size_t)t->id + which;
    std::vector<bool>& m = *marks_;
    if (i >= m.size()) {
      size_t n = m.size() * 2;
      if (n < 2 * (size_t)t->id + 2) n = 2 * (size_t)t->id + 2;
      m.resize(n, false);
    }
    m[i] = true;
  }

  void run(Term* root)
  {
    stack_.clear();
    stack_.push_back(root);
    while (!stack_.empty()) {
      Term* t = stack_.back();
      if (bit(t, 0)) {
        stack_.pop_back();
        continue;
      }
      if (!bit(t, 1)) {
        const int r = visitor_->visit(t, true);
        set_bit(t, 1);
        entered_.push_back(t);
        if (r == 0) return;
        if (r == 2) {
          bool pushed = false;
          const size_t n = t->arity();
          for (size_t i = 0; i < n; ++i) {
            Term* a = t->arg(i);
            if (!bit(a, 0)) {
              stack_.push_back(a);
              pushed = true;
            }
          }
          if (pushed) continue;
        }
      }
      const int r = visitor_->visit(t, false);
      set_bit(t, 0);
      if (r == 0) return;
      stack_.pop_back();
    }
  }

  Visitor* visitor_;
  std::vector<bool> own_marks_;
  std::vector<bool>* marks_;
  std::vector<Term*> entered_;
  std::vector<Term*> stack_;
};

}  // namespace tblt

#endif
