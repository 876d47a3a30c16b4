/* Helpers shared by the FSM package's sources. */
#ifndef TESK_BASE_CORE_FSM_FSMINT_H
#define TESK_BASE_CORE_FSM_FSMINT_H

#include <utility>

/* Runs its action when it goes out of scope, on a normal exit as when an
   error unwinds through it. */
template <typename Action>
class FsmOnExit {
 public:
  explicit FsmOnExit(Action action) : action_(std::move(action)) {}
  ~FsmOnExit() { action_(); }
  FsmOnExit(const FsmOnExit&) = delete;
  FsmOnExit& operator=(const FsmOnExit&) = delete;

 private:
  Action action_;
};

#endif
