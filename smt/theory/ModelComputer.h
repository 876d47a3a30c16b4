/* What the array theory's model builder reads of the other theories'
   models, and the theory manager's answer to it.

   The array model builder asks for the value of an index or element term,
   for the decision level that fixed the value of an array read, for the
   default element of an array sort, for a refresh of the theory models
   after a final check, and registers the terms it shares with the other
   theories. TManagerModelComputer answers by asking the solvers that the
   theory manager owns, with the array solver switched off while a value
   is computed so that the question never comes back to it. */
#ifndef TESK_SMT_THEORY_MODELCOMPUTER_H
#define TESK_SMT_THEORY_MODELCOMPUTER_H

#include <stdint.h>

#include "smt/HashTable.h"
#include "smt/Term.h"
#include "smt/Type.h"

namespace tblt {

class TheoryManager;
class TheorySolver;

namespace arr {

class ModelComputer {
 public:
  virtual ~ModelComputer() {}
  /* Rebuilds the theory models when a final check has passed since the
     last rebuild; whether it did. */
  virtual bool update_models() = 0;
  /* The value of t in the combined model, or null. */
  virtual Term* get_value(Term* t) = 0;
  /* Makes the solvers that handle t's type treat it as an interface
     term, undone with the manager's trail. */
  virtual void add_shared_term(Term* t) = 0;
  /* For an array read, the level at which its owner fixed its value;
     else -1. */
  virtual int get_value_level(Term* t) = 0;
  /* The constant array of the array type whose elements are the default
     value of the element type. */
  virtual Term* get_default_value(Type* array_type) = 0;
};

}  // namespace arr

class TManagerModelComputer : public arr::ModelComputer {
 public:
  TManagerModelComputer(TheoryManager* manager, uint64_t array_solver_index);
  ~TManagerModelComputer() override;
  TManagerModelComputer(const TManagerModelComputer&) = delete;
  TManagerModelComputer& operator=(const TManagerModelComputer&) = delete;

  bool update_models() override;
  Term* get_value(Term* t) override;
  void add_shared_term(Term* t) override;
  int get_value_level(Term* t) override;
  Term* get_default_value(Type* array_type) override;

  /* Whether the solver does not handle values of the symbol's result
     type, tested on one representative constant per type. */
  bool is_alien_type(TheorySolver* solver, Symbol* s);
  /* Set by the final check when the assignment stands. */
  void set_models_stale() { models_stale_ = true; }
  bool models_stale() const { return models_stale_; }
  uint64_t array_solver_index() const { return array_solver_index_; }

 private:
  struct TypeIdHash {
    uint64_t operator()(const Type* t) const { return t->id; }
  };
  /* The solver whose model gives an array read its value, or null. */
  TheorySolver* owner_of(Term* t);

  TheoryManager* manager_;
  bool models_stale_;
  uint64_t array_solver_index_;
  HashTable<Type*, Term*, TypeIdHash> type_representatives_;
};

}  // namespace tblt

#endif
