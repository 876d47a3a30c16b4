/* The view of the LA vocabulary that the interpolator works on: variable
   ids that stand for terms and constraint ids that stand for atoms. The
   LA solver's own ids (from 0 up) come from its linear term mapper; the
   interpolation mapper adds ids of its own, from -2 downwards, for the
   shared terms and the invented hypotheses of proof splitting, and knows
   the interface equalities that the solver made for theory combination.
   -1 is reserved: it is both the strictness variable and the id of the
   trivial hypothesis. */
#ifndef TESK_SMT_LA_ITPMAPPER_H
#define TESK_SMT_LA_ITPMAPPER_H

#include <stdint.h>

#include "smt/Exception.h"
#include "smt/HashTable.h"
#include "smt/Term.h"
#include "smt/la/LinearRelation.h"
#include "smt/la/LinearTermMapper.h"

namespace tblt {

class TermManager;

namespace la {

/* The error of the LA interpolator and of its mapper. */
class InterpolatorError : public Exception {
 public:
  using Exception::Exception;
};

class ItpLinearTermMapper {
 public:
  virtual ~ItpLinearTermMapper();
  virtual LinearRelation get_relation(int32_t id) = 0;
  virtual LinearRelation get_literal_relation(uintptr_t literal) = 0;
  /* The constraint id of an atom literal, 0 when none. */
  virtual int32_t get_constraint_id(uintptr_t literal) = 0;
  /* The atom literal of a constraint id, 0 when none. */
  virtual uintptr_t get_atom(int32_t id) = 0;
  virtual Term* get_term(int32_t var) = 0;
  virtual int32_t get_var(Term* t, bool include_local) = 0;
  virtual int32_t new_constraint(uintptr_t literal) = 0;
  virtual int32_t new_var(Term* t) = 0;
  virtual int32_t delta_var() = 0;
  virtual int32_t true_constraint_id() = 0;
};

/* Constraint id -> the two sides of an interface equality of the solver. */
typedef HashTable<int32_t, LinearTermMapper::TermPair> InterfaceEqTable;

class LaItpMapper : public ItpLinearTermMapper {
 public:
  /* The table of interface equalities may be null (none). */
  LaItpMapper(TermManager* tm, LinearTermMapper* linear_mapper, const InterfaceEqTable* interface_eqs);
  ~LaItpMapper() override;
  LaItpMapper(const LaItpMapper&) = delete;
  LaItpMapper& operator=(const LaItpMapper&) = delete;

  LinearRelation get_relation(int32_t id) override;
  LinearRelation get_literal_relation(uintptr_t literal) override;
  int32_t get_constraint_id(uintptr_t literal) override;
  uintptr_t get_atom(int32_t id) override;
  Term* get_term(int32_t var) override;
  int32_t get_var(Term* t, bool include_local) override;
  int32_t new_constraint(uintptr_t literal) override;
  int32_t new_var(Term* t) override;
  int32_t delta_var() override { return -1; }
  int32_t true_constraint_id() override { return -1; }

 private:
  /* The positive literal of the interface equality of id, or 0. */
  uintptr_t interface_atom(int32_t id);

  TermManager* term_manager_;
  LinearTermMapper* linear_mapper_;
  const InterfaceEqTable* interface_eqs_;
  int32_t next_constraint_id_;
  int32_t next_var_;
  HashTable<int32_t, Term*> local_terms_;
  HashTable<Term*, int32_t, TermHash> local_vars_;
  HashTable<int32_t, uintptr_t> local_atoms_;
  HashTable<uintptr_t, int32_t> local_ids_;
};

}  // namespace la
}  // namespace tblt

#endif
