/* Visiting and substituting whole term graphs through the function API.
   Both borrow the handle's mark table; a walk started while it is lent
   (from a visit callback) uses a table of its own. */
#include <vector>

#include "smt/api/ApiInternal.h"

using namespace tblt;
using namespace tblt::api;

namespace {

bool mark(const std::vector<bool>& marks, size_t bit) { return bit < marks.size() && marks[bit]; }

void set_mark(std::vector<bool>& marks, size_t bit, bool value)
{
  if (bit >= marks.size()) {
    if (!value) return;
    marks.resize(bit + 1 + marks.size() / 2);
  }
  marks[bit] = value;
}

/* The walk of tblt_visit_term: bit 2 id finished, 2 id + 1 started. */
class VisitWalk {
 public:
  VisitWalk(tblt_env e, tblt_visit_term_callback func, void* user_data, std::vector<bool>& marks,
            bool skip_finished)
      : e_(e), func_(func), user_data_(user_data), marks_(marks), skip_finished_(skip_finished)
  {
  }
  ~VisitWalk() { clear(); }

  void run(Term* root)
  {
    stack_.push_back(root);
    while (!stack_.empty()) {
      Term* t = stack_.back();
      const size_t finished = 2 * t->id, started = 2 * t->id + 1;
      if (skip_finished_ && mark(marks_, finished)) {
        stack_.pop_back();
        continue;
      }
      if (!mark(marks_, started)) {
        const int answer = func_(e_, wrap(t), 1, user_data_);
        set_mark(marks_, started, true);
        marked_.push_back(t);
        if (answer != 0 && answer != 1) return;
        if (answer == 0) {
          bool pushed = false;
          for (size_t i = 0; i < t->arity(); ++i) {
            Term* a = t->arg(i);
            if (!skip_finished_ || !mark(marks_, 2 * a->id)) {
              stack_.push_back(a);
              pushed = true;
            }
          }
          if (pushed) continue;
        }
      }
      const int answer = func_(e_, wrap(t), 0, user_data_);
      if (skip_finished_)
        set_mark(marks_, finished, true);
      else
        set_mark(marks_, started, false);
      if (answer != 0 && answer != 1) return;
      stack_.pop_back();
    }
  }

 private:
  void clear()
  {
    for (Term* t : marked_) {
      set_mark(marks_, 2 * t->id, false);
      set_mark(marks_, 2 * t->id + 1, false);
    }
    marked_.clear();
  }

  tblt_env e_;
  tblt_visit_term_callback func_;
  void* user_data_;
  std::vector<bool>& marks_;
  bool skip_finished_;
  TermList stack_;
  TermList marked_;
};

/* Lends the handle's table when it is free, else a fresh one; gives it
   back on every exit. */
class BorrowedMarks {
 public:
  explicit BorrowedMarks(TbltEnvRecord* r) : r_(r), was_free_(r->marks_free)
  {
    r_->marks_free = false;
  }
  ~BorrowedMarks() { r_->marks_free = was_free_; }
  std::vector<bool>& table() { return was_free_ ? r_->marks : own_; }
  bool lent() const { return was_free_; }

 private:
  TbltEnvRecord* r_;
  bool was_free_;
  std::vector<bool> own_;
};

}  // namespace

extern "C" {

int tblt_visit_term(tblt_env e, tblt_term t, tblt_visit_term_callback func, void* user_data)
{
  return guarded(e, -1, [&]() {
    BorrowedMarks marks(rec(e));
    VisitWalk walk(e, func, user_data, marks.table(), true);
    walk.run(unwrap(t));
    return 0;
  });
}

tblt_term tblt_apply_substitution(tblt_env e, tblt_term t, size_t n, tblt_term* to_replace,
                                  tblt_term* replacements)
{
  return guarded(e, error_term(), [&]() {
    TermManager& tm = *tm_of(e);
    TermMap map;
    for (size_t j = 0; j < n; ++j) map.find_or_insert(unwrap(to_replace[j])).first->value = unwrap(replacements[j]);
    BorrowedMarks marks(rec(e));
    if (marks.lent()) {
      /* substitute_map leaves its marks clear, as the table must be */
      return wrap(tm.substitute_map(unwrap(t), map, marks.table(), true));
    }
    std::vector<bool> fresh;
    return wrap(tm.substitute_map(unwrap(t), map, fresh, true));
  });
}

}  // extern "C"
