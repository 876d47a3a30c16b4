/* Rewrite steps and the trail that records them.

   A step is one equation lhs = rhs that a preprocessing stage introduced,
   with the direction in which model values flow across it. The trail keeps
   heap copies of the recorded steps in recording order, with null entries
   as backtrack markers; a pop undoes and drops the steps of the innermost
   scope. */
#ifndef TESK_SMT_REWRITETRAIL_H
#define TESK_SMT_REWRITETRAIL_H

#include <stddef.h>

#include <vector>

#include "smt/Term.h"

namespace tblt {

class RewriteStep {
 public:
  virtual ~RewriteStep() {}
  /* Takes back the step's effect on the component that recorded it. */
  virtual void undo() = 0;
  /* The eliminated or abstracted term. */
  virtual Term* get_lhs() const = 0;
  /* What the left term was rewritten into. */
  virtual Term* get_rhs() const = 0;
  virtual RewriteStep* clone() const = 0;
  virtual void destroy() { delete this; }
  /* false: the lhs takes the model value of the rhs; true: the rhs is
     made to take the value of the lhs. */
  virtual bool solves_rhs() const = 0;
  virtual bool is_active() const { return true; }
};

class RewriteTrail {
 public:
  class iterator {
   public:
    iterator(const RewriteTrail* trail, size_t position) : trail_(trail), position_(position)
    {
      skip_markers();
    }
    RewriteStep* operator*() const { return trail_->entries_[position_]; }
    iterator& operator++()
    {
      ++position_;
      skip_markers();
      return *this;
    }
    iterator operator++(int)
    {
      iterator old = *this;
      ++*this;
      return old;
    }
    bool operator==(const iterator& o) const
    {
      return trail_ == o.trail_ && position_ == o.position_;
    }
    bool operator!=(const iterator& o) const { return !(*this == o); }

   private:
    void skip_markers()
    {
      while (position_ < trail_->entries_.size() && trail_->entries_[position_] == nullptr)
        ++position_;
    }
    const RewriteTrail* trail_;
    size_t position_;
  };

  RewriteTrail() {}
  /* Destroys the steps without undoing them. */
  ~RewriteTrail();
  RewriteTrail(const RewriteTrail&) = delete;
  RewriteTrail& operator=(const RewriteTrail&) = delete;

  /* Appends a copy of the step; the caller keeps its own object. */
  void record(const RewriteStep& step);
  void push_marker();
  /* Undoes and destroys the steps back to the last marker, which goes as
     well; without a marker the trail empties. */
  void pop_to_marker();

  iterator begin() const { return iterator(this, 0); }
  iterator end() const { return iterator(this, entries_.size()); }
  /* Steps and markers together. */
  size_t entry_count() const { return entries_.size(); }

 private:
  std::vector<RewriteStep*> entries_;
};

}  // namespace tblt

#endif
