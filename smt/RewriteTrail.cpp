#include "smt/RewriteTrail.h"

namespace tblt {

RewriteTrail::~RewriteTrail()
{
  for (RewriteStep* s : entries_) {
    if (s != nullptr) s->destroy();
  }
}

void RewriteTrail::record(const RewriteStep& step)
{
  /* the slot first, so that a copy is never lost to a failed append */
  entries_.push_back(nullptr);
  try {
    entries_.back() = step.clone();
  } catch (...) {
    entries_.pop_back();
    throw;
  }
}

void RewriteTrail::push_marker() { entries_.push_back(nullptr); }

void RewriteTrail::pop_to_marker()
{
  while (!entries_.empty()) {
    RewriteStep* s = entries_.back();
    entries_.pop_back();
    if (s == nullptr) return;
    s->undo();
    s->destroy();
  }
}

}  // namespace tblt
